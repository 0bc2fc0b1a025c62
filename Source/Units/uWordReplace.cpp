#include "Source/Units/uWordReplace.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Format.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/IniFiles.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/StringList.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/VCL/Classes.h"
#include "Platform/VCL/Controls.h"
#include "Platform/VCL/TypInfo.h"
#include "Source/Units/uCommon.h"
#include "Source/Units/uMemoryIniFile.h"
#include "Source/Units/uShare.h"

namespace {

constexpr const char* WordListFileName = "WordList.ini";
constexpr const char* WordDataFileName = "WordData.ini";
constexpr std::string_view Alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
static_assert(Alphabet.size() == 62);
static_assert(std::string_view(DefaultSubstitutionTable).size() == Alphabet.size());

// A fixed name, but an installation copied from Windows may spell it in another case.
std::string FindIn(const std::string& folder, const char* name)
{
    if (folder.empty())
        return {};
    return FindFileCaseInsensitive(folder, name);
}

void AppendSection(const TCustomIniFile& ini, const char* section, std::vector<TWordReplaceClass::TWordLine>& list)
{
    TStringList lines;
    ini.ReadSectionValues(section, lines);
    for (int i = 0; i < lines.Count(); ++i) {
        TWordReplaceClass::TWordLine line;
        SplitNameValue(lines.Strings(i), line.Key, line.Value);
        list.push_back(std::move(line));
    }
}

// The server decodes what the table encodes, so a table must name a character for each of
// the 62; printable ASCII keeps the address a plain one.
bool IsUsableTable(const std::string& table)
{
    return table.size() == Alphabet.size() &&
           std::all_of(table.begin(), table.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

std::string PercentEncode(const std::string& text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : Gbk::FromUtf8(text)) {
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
            b == '_' || b == '~') {
            out += c;
        } else {
            out += '%';
            out += Hex[b >> 4];
            out += Hex[b & 0x0F];
        }
    }
    return out;
}

std::unique_ptr<TMemoryIniFile>& WordData()
{
    static std::unique_ptr<TMemoryIniFile> data;
    return data;
}

// "Item" and the canonical decimal of a line number below count, as the key of that line
// would be spelt.
bool ItemNumber(const std::string& key, int count, int& number)
{
    if (!StartsText("Item", key))
        return false;
    const std::string digits = key.substr(4);
    if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        return false;
    number = StrToInt(digits);
    return number < count && IntToStr(number) == digits;
}

enum class TCaptionKind { Caption, BoundLabel, ImageButton, WordDataLabel };

struct TCaptionRow {
    const char* ClassName;
    TCaptionKind Kind;
};

// Looked up in this order; the date edit comes before the button edit it descends from.
constexpr TCaptionRow CaptionRows[] = {
    {"TRzPanel", TCaptionKind::Caption},          {"TQelComboBox", TCaptionKind::BoundLabel},
    {"TQelDateEdit", TCaptionKind::BoundLabel},   {"TQelNumericEdit", TCaptionKind::BoundLabel},
    {"TQelButtonEdit", TCaptionKind::BoundLabel}, {"TQelEdit", TCaptionKind::BoundLabel},
    {"TQelLabelGrid", TCaptionKind::Caption},     {"TQelBitBtn", TCaptionKind::ImageButton},
    {"TQelFlatButton", TCaptionKind::Caption},    {"TRzTabSheet", TCaptionKind::Caption},
    {"TRzLabel", TCaptionKind::WordDataLabel},    {"TRzRadioButton", TCaptionKind::WordDataLabel},
};

constexpr int ImageButtonMinHeight = 24;

const TPropInfo* PublishedCaption(const TPersistent* target)
{
    const TPropInfo* p = GetPropInfo(target, "Caption");
    return p && p->Kind == tkString && p->GetStr && p->SetStr ? p : nullptr;
}

std::string CaptionOf(TPersistent& target)
{
    if (const auto* control = dynamic_cast<const TControl*>(&target))
        return control->Caption();
    const TPropInfo* p = PublishedCaption(&target);
    return p ? p->GetStr(target) : std::string();
}

void SetCaptionOf(TPersistent& target, const std::string& caption)
{
    if (auto* control = dynamic_cast<TControl*>(&target)) {
        if (control->Caption() != caption)
            control->SetCaption(caption);
    } else if (const TPropInfo* p = PublishedCaption(&target)) {
        if (p->GetStr(target) != caption)
            p->SetStr(target, caption);
    }
}

void ReplaceCaption(TPersistent& target, const TReplaceMethod& replace)
{
    SetCaptionOf(target, replace(CaptionOf(target)));
}

// A kit edit's caption is its bound label's ("SubLabel"); its own text is what the trader typed.
void ReplaceBoundLabel(TComponent& edit, const TReplaceMethod& replace)
{
    if (auto* label = dynamic_cast<TControl*>(edit.FindComponent("SubLabel"))) {
        ReplaceCaption(*label, replace);
    } else if (const TPropInfo* p = PublishedCaption(&edit)) {
        const std::string text = p->GetStr(edit);
        const std::string replaced = replace(text);
        if (replaced != text)
            p->SetStr(edit, replaced);
    }
}

void ReplaceComponentCaption(const TComponent& owner, TComponent& component, TCaptionKind kind,
                             const TReplaceMethod& replace)
{
    switch (kind) {
    case TCaptionKind::Caption:
        ReplaceCaption(component, replace);
        break;
    case TCaptionKind::BoundLabel:
        ReplaceBoundLabel(component, replace);
        break;
    case TCaptionKind::ImageButton:
        ReplaceCaption(component, replace);
        if (auto* control = dynamic_cast<TControl*>(&component); control && control->Height() < ImageButtonMinHeight)
            control->SetHeight(ImageButtonMinHeight);
        break;
    case TCaptionKind::WordDataLabel: {
        ReplaceCaption(component, replace);
        const std::string own = Trim(ReadWordData(owner.Name() + "." + component.Name()));
        if (!own.empty())
            SetCaptionOf(component, own);
        break;
    }
    }
}

} // namespace

TWordReplaceClass::TWordReplaceClass(const std::string& moduleDir, const std::string& userDataDir)
{
    Load(moduleDir, userDataDir);
}

void TWordReplaceClass::Load(const std::string& moduleDir, const std::string& userDataDir)
{
    FExactList.clear();
    FPartList.clear();
    FUserDataDir = userDataDir;
    FSubstitutionTable = DefaultSubstitutionTable;

    std::vector<std::unique_ptr<TIniFile>> files;
    for (const std::string& folder : {moduleDir, userDataDir}) {
        const std::string path = FindIn(folder, WordListFileName);
        if (!path.empty())
            files.push_back(std::make_unique<TIniFile>(path));
    }
    for (const auto& file : files)
        AppendSection(*file, "WordList", FExactList);
    for (const auto& file : files)
        AppendSection(*file, "VagueList", FPartList);
    // The first file that names a table decides; one that cannot be a table keeps the built-in.
    for (const auto& file : files) {
        const std::string table = Trim(file->ReadString("Substitution", "Table", ""));
        if (table.empty())
            continue;
        if (IsUsableTable(table))
            FSubstitutionTable = table;
        break;
    }
}

std::string TWordReplaceClass::Replace(const std::string& text) const
{
    if (Trim(text).empty())
        return text;
    for (const TWordLine& line : FExactList) {
        if (!SameText(line.Key, text))
            continue;
        if (!Trim(line.Value).empty())
            return line.Value;
        break;
    }
    std::string result = text;
    for (const TWordLine& line : FPartList) {
        const std::string key = Trim(line.Key);
        // An empty part would match everywhere and never move on.
        if (key.empty())
            continue;
        result = StringReplace(result, key, Trim(line.Value), rfReplaceAll | rfIgnoreCase);
    }
    return result;
}

std::string TWordReplaceClass::Substitute(const std::string& text) const
{
    std::string result = text;
    for (char& c : result) {
        const std::size_t at = Alphabet.find(c);
        if (at != std::string_view::npos)
            c = FSubstitutionTable[at];
    }
    return result;
}

TWordReplaceClass* GetWordReplace()
{
    static bool readWithHost = ModuleHost != nullptr;
    static TWordReplaceClass* const instance =
        new TWordReplaceClass(GetModuleDir(), readWithHost ? ModuleHost->GetUserDataDir() : std::string());
    if (!readWithHost && ModuleHost != nullptr) {
        readWithHost = true;
        instance->Load(GetModuleDir(), ModuleHost->GetUserDataDir());
    }
    return instance;
}

void ReplaceCaptions(TComponent* owner, const TReplaceMethod& replace)
{
    if (!owner || !replace)
        return;
    for (int i = 0; i < owner->ComponentCount(); ++i) {
        TComponent* component = owner->Components(i);
        for (const TCaptionRow& row : CaptionRows) {
            if (InheritsFromClassName(component, row.ClassName)) {
                ReplaceComponentCaption(*owner, *component, row.Kind, replace);
                break;
            }
        }
    }
}

void LoadWordData()
{
    LoadWordData(GetModuleDir());
}

void LoadWordData(const std::string& moduleDir)
{
    WordData().reset();
    const std::string path = FindIn(moduleDir, WordDataFileName);
    if (path.empty())
        return;
    std::string bytes;
    try {
        bytes = ReadWholeFile(path);
    } catch (const EInOutError&) {
        // A file that cannot be read gives no words, as a missing one does.
        return;
    }
    WordData() = std::make_unique<TMemoryIniFile>(Gbk::ToUtf8(bytes));
}

void FreeWordData()
{
    WordData().reset();
}

std::string ReadWordData(const std::string& section)
{
    const TMemoryIniFile* data = WordData().get();
    if (data == nullptr)
        return {};
    const int count = data->ReadInteger(section, "Count", 0);
    if (count <= 0)
        return {};
    // Only the keys present are read: walking the section's own keys keeps a damaged Count
    // from looping over numbers that name nothing.
    TStringList keys;
    data->ReadSection(section, keys);
    std::vector<int> numbers;
    for (int i = 0; i < keys.Count(); ++i) {
        int number = 0;
        if (ItemNumber(keys.Strings(i), count, number))
            numbers.push_back(number);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::string result;
    for (const int number : numbers)
        result += data->ReadString(section, "Item" + IntToStr(number), "") + "\r\n";
    return result;
}

std::string SubstituteAlnum(const std::string& text)
{
    if (ModuleHost == nullptr || !ModuleHost->GetState().LetterSubstitution)
        return text;
    return GetWordReplace()->Substitute(text);
}

std::string FormatHostTemplate(const std::string& text, bool secondTemplate)
{
    if (Trim(text).empty() || ModuleHost == nullptr)
        return {};
    const THostState state = ModuleHost->GetState();
    const std::string substituted = state.LetterSubstitution ? GetWordReplace()->Substitute(text) : text;
    return Format(secondTemplate ? state.LinkTemplate2 : state.LinkTemplate1, PercentEncode(substituted),
                  state.LinkArgument);
}

void LanguageChanged() {}
