/*
 * Answers a module's calls without a real terminal behind it. The constructor reads the settings
 * once into maps and answer lists, and the later queries are lookups in those copies, while
 * notifications become tagged lines handed to the output function. Values, data entries and
 * pointer blocks are keyed by name and shared between the login, the setters and the getters. Two
 * handlers installed in the application capture this object, so it has to stay in place from
 * construction until its destructor removes them.
 */
#include "Host/TerminalHost.h"

#include <cstdlib>

#include "Host/DisplayDialogs.h"
#include "Host/HostChannels.h"
#include "Host/MessageBoxForm.h"
#include "Platform/Base/Format.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Data/Field.h"
#include "Platform/Data/MemTable.h"
#include "Platform/VCL/Dialogs.h"
#include "Platform/VCL/Forms.h"
#include "Source/Units/uModuleFrame.h"

namespace {
// Values never echoed to the output.
bool IsSecret(const std::string& name)
{
    // The comparison is exact, and SetValue is the method that asks; SetLogin writes to the map
    // directly and so echoes nothing.
    return name == "Trade.Password";
}
} // namespace

TTerminalHost::TTerminalHost(const THostSettings& settings, TOutput output)
    : FOutput(std::move(output)),
      FValues(settings.Section("Values")),
      FSkin(settings.Section("Skin")),
      FUserDataDir(settings.Folder("Folders", "UserData")),
      FCommonRoot(settings.Folder("Folders", "CommonRoot")),
      FUserRoot(settings.Folder("Folders", "UserRoot")),
      FDataDir(settings.Folder("Folders", "Data"))
{
    // Keyed by the code as text: QueryData looks up std::to_string(code), so an entry named 7 is
    // found for code 7 and one named 07 is not.
    FSimpleAnswers = settings.Section("PBTrade.Simple");
    // The entry names are dropped and the answers are used in the section's iteration order; a
    // text that is no number counts as 0.
    for (const auto& [name, text] : settings.Section("Ask"))
        FAskAnswers.push_back(std::atoi(text.c_str()));
    // A relative name is appended to BaseDir with no separator added; an absolute or an empty one
    // is kept as it stands.
    for (const auto& [name, path] : settings.Section("FileDialog"))
        FFileAnswers.push_back(!path.empty() && path[0] != '/' ? settings.BaseDir() + path : path);
    // The reply is IDOK whatever buttons the flags ask for.
    Application->SetMessageBoxHandler([this](const std::string& text, const std::string& caption, int flags) {
        FOutput("[box " + std::to_string(flags) + "] " + caption + ": " + text);
        return IDOK;
    });
    // A request uses up one prepared name. Once they are gone the dialog counts as cancelled and
    // request.FileName is left untouched.
    Application->SetFileDialogHandler([this](TFileDialogRequest& request) {
        if (FFileIndex >= FFileAnswers.size()) {
            FOutput("[file dialog] " + request.Filter + " -> cancel");
            return false;
        }
        request.FileName = FFileAnswers[FFileIndex++];
        FOutput("[file dialog] " + request.Filter + " -> " + request.FileName);
        return true;
    });
    FState.ActiveModuleCaption = settings.Get("State", "ActiveModuleCaption");
    FState.QuoteBoard = settings.GetInt("State", "QuoteBoard", 0) != 0;
    FState.QueryOnly = settings.GetInt("State", "QueryOnly", 0) != 0;
    FState.BuySellColor = settings.GetInt("State", "BuySellColor", 0) != 0;
    FState.LetterSubstitution = settings.GetInt("State", "LetterSubstitution", 0) != 0;
    FState.ShowIcon = settings.GetInt("State", "ShowIcon", 0) != 0;
    FState.ScrollInterval = settings.GetInt("State", "ScrollInterval", 0);
    FState.TraderID = settings.Get("State", "TraderID");
    FState.KindText = settings.Get("State", "KindText");
    FState.LinkTemplate1 = settings.Get("State", "LinkTemplate1");
    FState.LinkTemplate2 = settings.Get("State", "LinkTemplate2");
    FState.LinkArgument = settings.Get("State", "LinkArgument");
}

TTerminalHost::~TTerminalHost()
{
    // Both handlers hold this object's address, so they go before its members do.
    Application->SetMessageBoxHandler(nullptr);
    Application->SetFileDialogHandler(nullptr);
    // Searched with find, because operator[] would create an entry just to wipe it.
    auto password = FValues.find("Trade.Password");
    if (password != FValues.end())
        WipeString(password->second);
}

void TTerminalHost::SetLogin(const THostLoginResult& login, const std::string& password)
{
    // The bytes are copied first, because the entry below points into this member. A later login
    // overwrites the same array, so a pointer handed out earlier then shows the new record.
    FLoginRecord = login.Record.Bytes;
    FData["Trade.LoginRet"] =
        TDataInfo{"Trade.LoginRet", dkPointer, "", FLoginRecord.data(), FLoginRecord.size(), {}, {}, nullptr};
    FValues["Trade.TraderID"] = login.TraderID;
    FValues["Trade.Password"] = password;
    FValues["Trade.DogID"] = login.DogID;
    FValues["Trade.JQSection"] = login.Section;
}

// The two interfaces are asked for separately: one the module does not offer leaves its pointer as
// it was, and a null module changes nothing.
void TTerminalHost::RegisterModule(IInterface* module)
{
    void* info = nullptr;
    void* identity = nullptr;
    if (module != nullptr && module->QueryInterface(IModuleInfo::IID, &info) == S_OK)
        FModuleInfo = static_cast<IModuleInfo*>(info);
    if (module != nullptr && module->QueryInterface(IModuleIdentity::IID, &identity) == S_OK)
        FModuleIdentity = static_cast<IModuleIdentity*>(identity);
}

// The host keeps the bare pointer, so the class object must outlive the registration; a repeated
// name replaces the earlier class.
void TTerminalHost::RegisterFormClass(const std::string& name, const TMetaClass* formClass)
{
    FFormClasses[name] = formClass;
}

const TMetaClass* TTerminalHost::GetFormClass(const std::string& name)
{
    auto it = FFormClasses.find(name);
    return it == FFormClasses.end() ? nullptr : it->second;
}

ITCPService* TTerminalHost::GetTCPService(const std::string& name)
{
    return FChannels != nullptr ? FChannels->Find(name) : nullptr;
}

// Works in two passes: the answer text is split into cells, then a table is built from them. On
// failure only info.Text is written, with the reason.
bool TTerminalHost::QueryData(const std::string& name, int code, TDataInfo& info)
{
    auto answer = name == "PBTrade.Simple" ? FSimpleAnswers.find(std::to_string(code)) : FSimpleAnswers.end();
    if (answer == FSimpleAnswers.end()) {
        info.Text = Format("没有%s的%d号数据", {name, code});
        return false;
    }
    std::vector<std::pair<std::string, std::string>> cells;
    // For "A:1;B;:9" this yields A with 1 and B with an empty value, and drops the last cell
    // because its name is empty. Only the first colon splits, so "T:10:30" gives T the value
    // 10:30.
    for (std::string_view rest = answer->second; !rest.empty();) {
        const std::size_t end = rest.find(';');
        const std::string_view cell = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const std::size_t colon = cell.find(':');
        const std::string field = Trim(cell.substr(0, colon));
        if (!field.empty())
            cells.emplace_back(field, colon == std::string_view::npos ? std::string() : Trim(cell.substr(colon + 1)));
    }
    auto data = std::make_shared<TMemTable>();
    // A repeated name gets one column, and the later value overwrites the earlier one when the row
    // is filled.
    for (const auto& [field, value] : cells)
        if (data->FieldDefs().IndexOf(field) < 0)
            data->FieldDefs().Add(field, ftString, 50);
    // Reached with an empty answer or one made of separators alone.
    if (data->FieldDefs().Count() == 0) {
        info.Text = Format("%s的%d号数据没有字段", {name, code});
        return false;
    }
    // The columns must be defined before the table is created, and the row is opened, filled and
    // posted in that order.
    data->CreateDataSet();
    data->Append();
    for (const auto& [field, value] : cells)
        data->FieldByName(field)->SetAsString(value);
    data->Post();
    data->First();
    info.Kind = dkDataSet;
    info.DataSet = std::move(data);
    info.Text.clear();
    return true;
}

// The caller gets a copy of the entry, but a pointer in it still refers to the host's bytes, which
// the next SetData for that name may move or free.
bool TTerminalHost::GetData(const std::string& name, TDataInfo& info)
{
    auto it = FData.find(name);
    if (it == FData.end())
        return false;
    info = it->second;
    return true;
}

std::string TTerminalHost::GetValue(const std::string& name)
{
    auto it = FValues.find(name);
    return it == FValues.end() ? std::string() : it->second;
}

void TTerminalHost::SetData(const std::string& name, const TDataInfo& info)
{
    TDataInfo kept = info;
    if ((info.Kind & dkPointer) != 0 && info.Pointer != nullptr) {
        const auto* bytes = static_cast<const std::uint8_t*>(info.Pointer);
        // Map nodes stay put, so adding a block under another name leaves the pointers in existing
        // entries valid.
        std::vector<std::uint8_t>& block = FDataBlocks[name];
        block.assign(bytes, bytes + info.PointerSize);
        kept.Pointer = block.data();
    } else {
        // The entry that pointed into the dropped block is overwritten just below.
        FDataBlocks.erase(name);
    }
    FData[name] = kept;
}

void TTerminalHost::SetValue(const std::string& name, const std::string& value)
{
    FValues[name] = value;
    if (!IsSecret(name))
        FOutput("[value] " + name + "=" + value);
}

void TTerminalHost::ShowInfo(const std::string& text)
{
    FOutput("[info] " + text);
    if (TDisplayDialogs::InForce())
        ShowMessageBoxForm(text, "提示", MB_OK | MB_ICONINFORMATION);
}

void TTerminalHost::ShowError(const std::string& text)
{
    FOutput("[error] " + text);
    if (TDisplayDialogs::InForce())
        ShowMessageBoxForm(text, "错误", MB_OK | MB_ICONERROR);
}

int TTerminalHost::Ask(const std::string& text, int)
{
    int answer = 0;
    // A real box leaves the scripted answers unused. Without one they are taken in order, and 1 is
    // returned once they run out: after 1 and 7, the third question gets 1.
    if (TDisplayDialogs::InForce())
        answer = ShowMessageBoxForm(text, "确认", MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : IDNO;
    else
        answer = FAskIndex < FAskAnswers.size() ? FAskAnswers[FAskIndex++] : 1;
    FOutput("[ask] " + text + " -> " + std::to_string(answer));
    return answer;
}

void TTerminalHost::ShowStatus(const std::string& text, int kind)
{
    FOutput(std::string(kind == 1 ? "[status failure] " : "[status] ") + text);
}

void TTerminalHost::WriteLog(const std::string& text)
{
    FOutput("[log] " + text);
}

void TTerminalHost::ShowProgress(const std::string& text, int)
{
    FOutput("[progress] " + text);
}

void TTerminalHost::EndProgress(int)
{
    FOutput("[progress end]");
}

// The line puts the position first: a total of 10 and a position of 3 print 3/10.
void TTerminalHost::UpdateProgress(int total, int position)
{
    FOutput("[progress] " + std::to_string(position) + "/" + std::to_string(total));
}

TApplication* TTerminalHost::GetApplication()
{
    return Application;
}

TScreen* TTerminalHost::GetScreen()
{
    return Screen;
}

// The local clock stands in for the server's time.
TDateTime TTerminalHost::GetServerTime()
{
    return Clock::Current().LocalNow();
}

void TTerminalHost::EnterFullScreen()
{
    FOutput("[full screen on]");
}

void TTerminalHost::ExitFullScreen()
{
    FOutput("[full screen off]");
}

std::intptr_t TTerminalHost::HostCommand(std::intptr_t a, std::intptr_t b, std::intptr_t c)
{
    FOutput("[command] " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
    return 0;
}

void TTerminalHost::RegisterForm(TObject*, int) {}

std::int32_t TTerminalHost::GetColor(const std::string& key, std::int32_t defaultColor)
{
    auto it = FSkin.find(key);
    if (it == FSkin.end())
        return defaultColor;
    char* end = nullptr;
    // Base 0 accepts hex and octal: 0x10 is 16 and 010 is 8. The whole text must be a number, so
    // trailing characters or an empty text fall back to the default.
    long value = std::strtol(it->second.c_str(), &end, 0);
    return end != it->second.c_str() && *end == '\0' ? static_cast<std::int32_t>(value) : defaultColor;
}

int TTerminalHost::GetInteger(const std::string& key, int defaultValue)
{
    auto it = FSkin.find(key);
    // The default covers a missing key only. A text that is no number gives 0, and so does 0x10,
    // since atoi reads decimal and stops at the x.
    return it == FSkin.end() ? defaultValue : std::atoi(it->second.c_str());
}

void TTerminalHost::RegisterWindow(HWND, const UINT*, int) {}

void TTerminalHost::Forward(UINT message, WPARAM, LPARAM)
{
    FOutput("[forward] " + std::to_string(message));
}
