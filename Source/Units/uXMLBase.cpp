#include "Source/Units/uXMLBase.h"

#include <array>
#include <cstdio>
#include <unistd.h>

#include "Platform/Base/Files.h"
#include "Platform/Base/Format.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/StringList.h"
#include "Platform/Base/SysUtils.h"
#include "Source/Units/uPaths.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSysLogManager.h"
#include "Source/Units/uWordReplace.h"

namespace {

constexpr const char* DefaultDictionaryName = "DictData.dat";

TFatalDictionaryHandler& FatalHandler()
{
    static TFatalDictionaryHandler handler;
    return handler;
}

// The module cannot run without its texts, so it stops the host with it, as it always did;
// only the exit code now says that it failed.
[[noreturn]] void EndProcessOnDamagedDictionary(const std::string& message, const std::string& fileName,
                                                const std::string& cause)
{
    std::fprintf(stderr, "%s: %s\n", fileName.c_str(), cause.c_str());
    if (ModuleHost)
        ModuleHost->ShowError(message);
    else
        std::fprintf(stderr, "%s\n", message.c_str());
    ShutdownSysLogManager();
    std::fflush(nullptr);
    ::_exit(1);
}

std::string_view TrimView(std::string_view s)
{
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

std::string Fit(std::string text, std::size_t width)
{
    // A GBK text is never longer than its UTF-8 form, so a short one needs no measuring.
    return text.size() <= width ? text : Gbk::Cut(text, width);
}

std::string Replaced(std::string text)
{
    // Most installations carry no word lists: then every text stays as it is.
    const TWordReplaceClass* words = GetWordReplace();
    if (words->ExactList().empty() && words->PartList().empty())
        return text;
    return words->Replace(text);
}

std::string Upper(const std::string& text, std::size_t width)
{
    return Fit(UpperCase(text), width);
}

std::string UpperReplaced(const std::string& text, std::size_t width)
{
    return Fit(Replaced(UpperCase(text)), width);
}

bool ItemBool(std::string_view text)
{
    return SameText(text, "TRUE") || text == "1";
}

int ItemInt(const std::string& text, int defaultValue)
{
    return StrToIntDef(text, defaultValue);
}

std::uint8_t ItemByte(const std::string& text, int defaultValue)
{
    // An 8-bit field keeps the low byte, as the record's field did.
    return static_cast<std::uint8_t>(ItemInt(text, defaultValue) & 0xFF);
}

// The attributes of one element read in one pass, by their position in the class's list.
template <std::size_t N>
struct TAttributes {
    explicit TAttributes(TXmlNode node, const std::array<std::string_view, N>& names) { node.ReadAttributes(names, Values); }
    std::string& operator[](std::size_t i) { return Values[i]; }
    std::array<std::string, N> Values;
};

// The runtime's boolean texts: a number (0 false, others true) or True / False in any case.
bool TryStrToBool(std::string_view text, bool& value)
{
    long double number = 0;
    if (TryStrToFloat(text, number)) {
        value = number != 0;
        return true;
    }
    if (SameText(text, "True")) {
        value = true;
        return true;
    }
    if (SameText(text, "False")) {
        value = false;
        return true;
    }
    return false;
}

bool StrToBool(std::string_view text)
{
    bool value = false;
    if (!TryStrToBool(text, value))
        throw EConvertError(Format("'%s' is not a valid boolean value", text));
    return value;
}

[[noreturn]] void ReportDamaged(const std::string& fileName, const std::string& cause)
{
    const std::string message = Format("配置文件[%s]已损坏,系统无法正常启动!", fileName);
    if (const TFatalDictionaryHandler& handler = FatalHandler())
        handler(message, fileName, cause);
    else
        EndProcessOnDamagedDictionary(message, fileName, cause);
    throw EDictionaryError(message);
}

constexpr std::array<std::string_view, 3> EntryAttributes = {"Code", "Name", "AllowEdit"};

template <class TInfo>
void ReadEntryHeader(TXmlNode element, TInfo& entry)
{
    TAttributes a(element, EntryAttributes);
    entry.Code = std::move(a[0]);
    entry.Name = std::move(a[1]);
    entry.AllowEdit = StrToBool(a[2].empty() ? "False" : a[2]);
    entry.Element = element;
}

constexpr std::array<std::string_view, 2> DictItemAttributes = {"Code", "Desc"};

constexpr std::array<std::string_view, 20> GridItemAttributes = {
    "AEntityID", "TableName",     "FieldName", "FieldDesc", "DataField", "Visible", "SysVisible",
    "ColIndex",  "ColWidth",      "FieldType", "FieldSize", "Alignment", "CalcType", "DisplayFormat",
    "DictCode",  "ColFont",       "ColKind",   "ColButtonBMP", "ColFilter", "ColColor",
};

constexpr std::array<std::string_view, 10> ProtocolItemAttributes = {
    "EntityID", "FieldName", "FieldDesc", "Usable", "Need", "ColIndex", "FieldType", "FieldSize", "Unit", "Expressions",
};

constexpr std::array<std::string_view, 10> FunctionCodeItemAttributes = {
    "FunctionCode", "FunctionAlias", "FunctionName", "ProtocolID", "FormID",
    "FormCaption",  "GridID",        "Comm1",        "Comm2",      "Comm3",
};

} // namespace

bool StrToBoolDef(std::string_view text, bool defaultValue)
{
    bool value = false;
    return TryStrToBool(text, value) ? value : defaultValue;
}


void SetFatalDictionaryHandler(TFatalDictionaryHandler handler)
{
    FatalHandler() = std::move(handler);
}

TXMLFieldType FieldTypeOfCode(int code)
{
    switch (code) {
    case 1: return TXMLFieldType::Integer;
    case 2: return TXMLFieldType::Float;
    case 3: return TXMLFieldType::Currency;
    case 4: return TXMLFieldType::Boolean;
    case 5: return TXMLFieldType::Date;
    case 6: return TXMLFieldType::Time;
    case 7: return TXMLFieldType::DateTime;
    case 8: return TXMLFieldType::Memo;
    case 9: return TXMLFieldType::Graphic;
    default: return TXMLFieldType::String;
    }
}

int CodeOfFieldType(TXMLFieldType type)
{
    switch (type) {
    case TXMLFieldType::String: return 0;
    case TXMLFieldType::Integer: return 1;
    case TXMLFieldType::Float: return 2;
    case TXMLFieldType::Currency: return 3;
    case TXMLFieldType::Boolean: return 4;
    case TXMLFieldType::Date: return 5;
    case TXMLFieldType::Time: return 6;
    case TXMLFieldType::DateTime: return 7;
    case TXMLFieldType::Memo: return 8;
    case TXMLFieldType::Graphic: return 9;
    }
    return 0;
}

std::size_t TCodeIndex::Hash(std::string_view code)
{
    // FNV-1a over the letters folded as SameText folds them.
    std::uint64_t h = 14695981039346656037ull;
    for (char c : code) {
        const auto b = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        h = (h ^ b) * 1099511628211ull;
    }
    return static_cast<std::size_t>(h ^ (h >> 29));
}

TXMLSource TXMLSource::Open(const std::string& fileName)
{
    const std::string name =
        Trim(fileName).empty() ? ExtractFilePath(GetPathsModuleFile()) + DefaultDictionaryName : fileName;
    if (!FileExists(name))
        throw Exception(Format("%s文件没有找到!", name));
    std::string bytes;
    try {
        bytes = ReadWholeFile(name);
    } catch (const Exception& e) {
        ReportDamaged(name, e.Message());
    }
    return TXMLSource(std::move(bytes), name);
}

TXMLSource TXMLSource::FromData(std::string_view bytes, const std::string& fileName)
{
    return TXMLSource(std::string(bytes), fileName);
}

TXMLSource::TXMLSource(std::string bytes, const std::string& fileName) : FFileName(fileName)
{
    try {
        FDocument.LoadFromBuffer(std::move(bytes));
    } catch (const Exception& e) {
        ReportDamaged(fileName, e.Message());
    }
    FDocument.SetLineBreak("\r\n");
    FDocument.Root().SetName("Root");
}

TXmlNode TXMLSource::FindSection(std::string_view name) const
{
    static constexpr std::array<std::string_view, 5> Sections = {"Dict", "String", "Grid", "Protocol", "FunctionCode"};
    if (FSections.empty()) {
        FSections.resize(Sections.size());
        FDocument.Root().FindElements(Sections, FSections);
    }
    for (std::size_t i = 0; i < Sections.size(); ++i)
        if (SameText(name, Sections[i]))
            return FSections[i];
    return FDocument.Root().FindElement(name);
}

void TXMLBase::Attach(const TXMLSource& source)
{
    FDocument.Share(source.Document());
    FRoot = FDocument.Root();
    FFileName = source.FileName();
    FSource = &source;
}

TXmlNode TXMLBase::FindSectionNode(std::string_view name) const
{
    return FSource ? FSource->FindSection(name) : FRoot.FindElement(name);
}

void TXMLBase::OwnDocument() const
{
    if (FOwned)
        return;
    FOwned = true;
    std::vector<TXmlNode*> nodes;
    CollectNodes(nodes);
    FDocument.Unshare(nodes);
    DocumentOwned();
}

void TXMLBase::CollectNodes(std::vector<TXmlNode*>& nodes) const
{
    nodes.push_back(&FRoot);
}

TContainerXml& TXMLBase::Document()
{
    OwnDocument();
    return FDocument;
}

const TContainerXml& TXMLBase::Document() const
{
    OwnDocument();
    return FDocument;
}

TXmlNode TXMLBase::Root() const
{
    OwnDocument();
    return FRoot;
}

void TXMLBase::Save()
{
    SaveAs(FFileName);
}

void TXMLBase::SaveAs(const std::string& fileName)
{
    // Sections the file lacked are written as the empty elements they were given.
    OwnDocument();
    FDocument.SaveToFile(Trim(fileName).empty() ? FFileName : fileName);
}

TXmlNode TXMLBase::FindOrAddNode(std::string_view name)
{
    OwnDocument();
    if (TXmlNode found = FRoot.FindElement(name))
        return found;
    return FRoot.AddElement(name);
}

template <class TInfo>
void TXMLManager<TInfo>::ClearItems()
{
    FEntries.clear();
    FEntryIndex.Clear();
}

template <class TInfo>
const typename TXMLManager<TInfo>::TEntries& TXMLManager<TInfo>::Entries() const
{
    // The records hold their elements.
    OwnDocument();
    for (const auto& entry : FEntries)
        ReadItemsOnce(*entry);
    return FEntries;
}

template <class TInfo>
TXmlNode TXMLManager<TInfo>::Section() const
{
    OwnDocument();
    return FSection;
}

template <class TInfo>
void TXMLManager<TInfo>::SetSection(std::string_view name)
{
    FSectionName = std::string(name);
    FSection = FindSectionNode(name);
    if (!FSection)
        FMissingSections.push_back(FSectionName);
}

template <class TInfo>
void TXMLManager<TInfo>::CollectNodes(std::vector<TXmlNode*>& nodes) const
{
    TXMLBase::CollectNodes(nodes);
    nodes.push_back(&FSection);
    for (const auto& entry : FEntries)
        nodes.push_back(&entry->Element);
}

template <class TInfo>
void TXMLManager<TInfo>::DocumentOwned() const
{
    TXmlNode root = RootNode();
    for (const std::string& name : FMissingSections) {
        TXmlNode section = root.FindElement(name);
        if (!section)
            section = root.AddElement(name);
        if (name == FSectionName)
            FSection = section;
    }
    FMissingSections.clear();
}

template <class TInfo>
void TXMLManager<TInfo>::LoadItems()
{
    for (TXmlNode element = FSection.FirstElement(); element; element = element.NextElement()) {
        auto entry = std::make_unique<TInfo>();
        ReadEntryHeader(element, *entry);
        FEntries.push_back(std::move(entry));
    }
    FEntryIndex.Build(
        FEntries.size(), [this](std::size_t i) -> std::string_view { return FEntries[i]->Code; },
        TCodeIndex::TDuplicates::KeepFirst);
}

template <class TInfo>
void TXMLManager<TInfo>::LoadEntryItems(TInfo& entry) const
{
    entry.Items.clear();
    // Sized first: a growing array would take twice the memory it keeps.
    entry.Items.reserve(static_cast<std::size_t>(entry.Element.ElementCount()));
    for (TXmlNode node = entry.Element.FirstElement(); node; node = node.NextElement())
        ReadItem(node, entry.Items.emplace_back());
    entry.ItemCount = static_cast<int>(entry.Items.size());
    entry.ItemsRead = true;
    IndexItems(entry);
}

template <class TInfo>
void TXMLManager<TInfo>::ReadItemsOnce(TInfo& entry) const
{
    if (!entry.ItemsRead)
        LoadEntryItems(entry);
}

template <class TInfo>
TInfo* TXMLManager<TInfo>::FindHeader(std::string_view code) const
{
    if (TrimView(code).empty())
        return nullptr;
    const int at = FEntryIndex.Find(code, [this](std::size_t i) -> std::string_view { return FEntries[i]->Code; });
    return at < 0 ? nullptr : FEntries[static_cast<std::size_t>(at)].get();
}

template <class TInfo>
TInfo* TXMLManager<TInfo>::FindByCode(std::string_view code) const
{
    TInfo* entry = FindHeader(code);
    if (entry)
        ReadItemsOnce(*entry);
    return entry;
}

template class TXMLManager<TDictInfo>;
template class TXMLManager<TGridInfo>;
template class TXMLManager<TProtInfo>;
template class TXMLManager<TFunctionCodeInfo>;

void TDictXML::Init()
{
    SetSection("Dict");
    LoadItems();
}

void TDictXML::ReadItem(TXmlNode node, TDictItem& item) const
{
    TAttributes a(node, DictItemAttributes);
    item.Code = std::move(a[0]);
    item.Desc = Replaced(std::move(a[1]));
}

void TDictXML::IndexItems(TDictInfo& entry) const
{
    entry.ItemIndex.Build(
        entry.Items.size(), [&entry](std::size_t i) { return TrimView(entry.Items[i].Code); },
        TCodeIndex::TDuplicates::KeepLast);
}

bool TDictXML::FindEntry(std::string_view code, const TDictInfo*& entry) const
{
    // The record holds its element.
    OwnDocument();
    entry = FindByCode(code);
    return entry != nullptr;
}

bool TDictXML::EntryExists(std::string_view code) const
{
    return FindHeader(code) != nullptr;
}

void TDictXML::GetItems(std::string_view entryCode, TStringList* codes, TStringList* descs) const
{
    if (!codes || !descs)
        return;
    codes->Clear();
    descs->Clear();
    if (const TDictInfo* entry = FindByCode(entryCode)) {
        for (const TDictItem& item : entry->Items) {
            codes->Add(std::string(TrimView(item.Code)));
            descs->Add(std::string(TrimView(item.Desc)));
        }
    }
}

void TDictXML::GetDescs(std::string_view entryCode, TStringList* list) const
{
    if (!list)
        return;
    list->Clear();
    if (const TDictInfo* entry = FindByCode(entryCode))
        for (const TDictItem& item : entry->Items)
            list->Add(std::string(TrimView(item.Desc)));
}

void TDictXML::GetNameValues(std::string_view entryCode, TStringList* list) const
{
    if (!list)
        return;
    list->Clear();
    if (const TDictInfo* entry = FindByCode(entryCode))
        for (const TDictItem& item : entry->Items)
            list->Add(Format("%s=%s", TrimView(item.Code), TrimView(item.Desc)));
}

std::string TDictXML::ReadString(std::string_view entryCode, std::string_view itemCode,
                                 std::string_view defaultValue) const
{
    const TDictInfo* entry = FindByCode(entryCode);
    if (!entry)
        return std::string(defaultValue);
    const int at = entry->ItemIndex.Find(itemCode, [entry](std::size_t i) { return TrimView(entry->Items[i].Code); });
    return at < 0 ? std::string(defaultValue) : entry->Items[static_cast<std::size_t>(at)].Desc;
}

bool TDictXML::ReadBool(std::string_view entryCode, std::string_view itemCode, bool defaultValue) const
{
    return StrToBoolDef(ReadString(entryCode, itemCode, defaultValue ? "True" : "False"), defaultValue);
}

int TDictXML::ReadInteger(std::string_view entryCode, std::string_view itemCode, int defaultValue) const
{
    return StrToIntDef(ReadString(entryCode, itemCode, IntToStr(defaultValue)), defaultValue);
}

void TStringXML::Init()
{
    // Both sections go into one list without clearing: Dict entries are found first.
    SetSection("Dict");
    LoadItems();
    SetSection("String");
    LoadItems();
}

void TGridXML::Init()
{
    SetSection("Grid");
    LoadItems();
}

void TGridXML::LoadItems()
{
    ClearItems();
    TXMLManager<TGridInfo>::LoadItems();
}

void TGridXML::ReadItem(TXmlNode node, TGridItem& item) const
{
    TAttributes a(node, GridItemAttributes);
    item.AEntityID = Upper(std::move(a[0]), 30);
    item.TableName = Upper(std::move(a[1]), 60);
    item.FieldName = Upper(std::move(a[2]), 30);
    item.FieldDesc = UpperReplaced(std::move(a[3]), 100);
    item.DataField = Upper(std::move(a[4]), 100);
    item.Visible = ItemBool(a[5]);
    item.SysVisible = ItemBool(a[6]);
    item.ColIndex = ItemInt(a[7], 0);
    item.ColWidth = ItemInt(a[8], 80);
    item.FieldType = FieldTypeOfCode(ItemInt(a[9], 0));
    item.FieldSize = ItemInt(a[10], 30);
    item.Alignment = ItemByte(a[11], 2);
    item.CalcType = ItemByte(a[12], 0);
    item.DisplayFormat = Fit(std::move(a[13]), 30);
    item.DictCode = Fit(std::move(a[14]), 30);
    item.ColFont = Fit(std::move(a[15]), 100);
    item.ColKind = ItemInt(a[16], 0);
    item.ColButtonBMP = Fit(std::move(a[17]), 100);
    item.ColFilter = ItemBool(a[18]);
    item.ColColor = Fit(std::move(a[19]), 30);
}

bool TGridXML::FindGrid(std::string_view gridName, TGridInfo*& entry) const
{
    // The record holds its element, which the grid formatter rewrites.
    OwnDocument();
    entry = FindByCode(gridName);
    return entry != nullptr;
}

void TGridXML::ReloadColumns(TGridInfo* entry)
{
    OwnDocument();
    if (!entry) {
        LoadItems();
        return;
    }
    LoadEntryItems(*entry);
}

void TGridXML::WriteColumns(TGridInfo& entry, const std::vector<TGridItem>& columns)
{
    OwnDocument();
    entry.Element.RemoveElements();
    for (const TGridItem& column : columns)
        WriteGridItem(entry.Element.AddElement("Field"), column);
}

void TGridXML::WriteGridItem(TXmlNode element, const TGridItem& item)
{
    auto text = [&](const char* name, const std::string& value) { element.WriteAttributeString(name, Trim(value)); };
    auto number = [&](const char* name, int value) { element.WriteAttributeString(name, IntToStr(value)); };
    auto flag = [&](const char* name, bool value) { element.WriteAttributeString(name, value ? "True" : "False"); };
    text("AEntityID", item.AEntityID);
    text("TableName", item.TableName);
    text("FieldName", item.FieldName);
    text("FieldDesc", item.FieldDesc);
    text("DataField", item.DataField);
    flag("Visible", item.Visible);
    flag("SysVisible", item.SysVisible);
    number("ColIndex", item.ColIndex);
    number("ColWidth", item.ColWidth);
    number("FieldType", CodeOfFieldType(item.FieldType));
    number("FieldSize", item.FieldSize);
    number("Alignment", item.Alignment);
    number("CalcType", item.CalcType);
    text("DisplayFormat", item.DisplayFormat);
    text("DictCode", item.DictCode);
    text("ColFont", item.ColFont);
    text("ColColor", item.ColColor);
    number("ColKind", item.ColKind);
    text("ColButtonBMP", item.ColButtonBMP);
    flag("ColFilter", item.ColFilter);
}

void TProtocolXML::Init()
{
    SetSection("Protocol");
    LoadItems();
}

void TProtocolXML::ReadItem(TXmlNode node, TProtItem& item) const
{
    TAttributes a(node, ProtocolItemAttributes);
    item.EntityID = Upper(std::move(a[0]), 50);
    item.FieldName = Upper(std::move(a[1]), 50);
    item.FieldDesc = UpperReplaced(std::move(a[2]), 255);
    item.Usable = ItemBool(a[3]);
    item.Need = ItemBool(a[4]);
    item.ColIndex = ItemInt(a[5], 0);
    item.FieldType = ItemInt(a[6], 0) == 1 ? TXMLFieldType::Integer : TXMLFieldType::String;
    item.FieldSize = ItemInt(a[7], 30);
    item.Unit = Fit(std::move(a[8]), 30);
    item.Expressions = Fit(std::move(a[9]), 50);
}

void TFunctionCodeXML::Init()
{
    SetSection("FunctionCode");
    LoadItems();
}

void TFunctionCodeXML::ReadItem(TXmlNode node, TFunctionCodeItem& item) const
{
    TAttributes a(node, FunctionCodeItemAttributes);
    item.FunctionCode = Upper(std::move(a[0]), 50);
    item.FunctionAlias = Upper(std::move(a[1]), 100);
    item.FunctionName = Fit(std::move(a[2]), 200);
    item.ProtocolID = Upper(std::move(a[3]), 30);
    item.FormID = Upper(std::move(a[4]), 100);
    item.FormCaption = Fit(Trim(a[5]), 100);
    item.GridID = Upper(std::move(a[6]), 200);
    item.Comm1 = Fit(std::move(a[7]), 100);
    item.Comm2 = Fit(std::move(a[8]), 100);
    item.Comm3 = Fit(std::move(a[9]), 100);
}
