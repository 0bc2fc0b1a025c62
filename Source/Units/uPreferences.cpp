/*
 * Keeps the module's preferences as groups of typed values, read from and written to two
 * "Config.ini" files. Create builds each group with its folders and then calls its virtual Load,
 * which fills the fields through the base class readers: the common file's answer becomes the
 * default for the per-user file. Screens change the fields in memory, and Save writes them to the
 * per-user file alone. A failed write never stops a save; it ends in NoteFailure, which logs at
 * once or, while a TSaveScope is open, adds to one summary line. TPreferenceGroups owns the groups
 * and saves nothing itself when destroyed.
 */
#include "Source/Units/uPreferences.h"

#include "Platform/Base/Files.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"
#include "Source/Units/uCommon.h"
#include "Source/Units/uLogsClass.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uWordReplace.h"

namespace {

// Position is the TShortcutFlag value, so entry 4, "OrderErrorClearFlag", must stay
// sfOrderErrorClear. The texts are also the keys in users' files: a renamed one no longer finds
// its stored value. A list that is too short still compiles and leaves null keys at its end.
constexpr std::array<const char*, ShortcutFlagCount> ShortcutFlagKeys = {
    "OrderMsgBoxFlag",        "OrderOverMsgBoxFlag",    "OrderErrorOverMsgBoxFlag", "OrderSucceedClearFlag",
    "OrderErrorClearFlag",    "OrderOpenWorkLogsFlag",  "OrderPrepDeleteFlag",      "CancelMsgBoxFlag",
    "CancelMsgBox2Flag",      "CancelOverMsgBoxFlag",   "CancelErrorOverMsgBoxFlag", "CancelOpenWorkLogsFlag",
    "FillPriceNumFlag",       "NoChangeBSFlag",         "OrderSucceedCursorFlag",   "QueryNoHintFlag",
    "NoProcessBarFlag",       "LockPriceNumChangeFlag", "AutoFillWareIDFlag",       "ShowShortcutToolsFlag",
    "DelSendOverPrepBillFlag", "DelSendOverIfBillFlag", "ClickMarketFillPriceFlag", "ClickMarketFillNumFlag",
    "ClickHoldToOrderFlag",   "DBOrderTabStop",         "CommitBtnTabStop",
};
// Parallel to ShortcutFlagKeys, and used for each kind alike: a preset whose section is in neither
// file gets these values. Entry 4 is false, so "OrderErrorClearFlag" is off unless a file turns it
// on.
constexpr std::array<bool, ShortcutFlagCount> ShortcutFlagDefaults = {
    true, true, true, true, false, true, true, true, false, true, true, true, true, false,
    true, false, false, true, false, false, true, false, true, true, true, true, true,
};
// Position is the ShortCutKind, 0 to 3, with CustomKind last. The second name is spelt "ShortCut",
// unlike its neighbours.
constexpr std::array<const char*, 4> ShortcutKindSections = {
    "ShortcutNormallyTactic", "ShortCutFastTactic", "ShortcutBestTactic", "ShortcutCustomTactic"};
// Holds the chosen kind, not the switches, and is the section KindSection falls back to.
constexpr const char* ShortcutTacticSection = "ShortcutTactic";

// Position is the TLogsFlag value. This numbering is not that of the named logs: 6 is
// "ClearLogFileFlag" here but "IOMoneyLog" there, and 10 is a display switch here but the module's
// own log there.
constexpr std::array<const char*, LogsFlagCount> LogsFlagKeys = {
    "OrderLogFlag",    "CancelLogFlag",    "ModiPassLogFlag", "MarketLogFlag", "LoginLogFlag",      "ReportLogFlag",
    "ClearLogFileFlag", "AutoBackLogFlag", "DepotLogFlag",    "JSLogFlag",     "DisplayLogsTactic",
};
// Parallel to LogsFlagKeys; the three that start off are 3 "MarketLogFlag", 6 "ClearLogFileFlag"
// and 10 "DisplayLogsTactic".
constexpr std::array<bool, LogsFlagCount> LogsFlagDefaults = {true, true, true, false, true, true,
                                                              false, true, true, true, false};
// The last named log is the module's own, named at run time.
constexpr std::array<const char*, NamedLogCount - 1> NamedLogNames = {
    "OrderLog", "CancelLog", "PassWordLog", "MarketLog", "LoginLog", "ReportLog", "IOMoneyLog", "AutoBackLog",
    "DepotLog", "JSLog",
};

// The groups note their failed writes in the module log of the day they were made with.
void LogError(const std::string& fileName, const std::string& text)
{
    // The summary line is logged from the destructor of TSaveScope, where an escaping exception
    // would end the program.
    try {
        TLogsClass log;
        log.SetLogFileName(fileName);
        log.Error(text);
    } catch (...) {
        // A note about a failed write must not fail in turn.
    }
}

// An installation copied from another system may spell the file name in another case.
std::string ConfigFileIn(const std::string& folder)
{
    // With no match the plain name is used, so the ini object has a path even before the file
    // exists. The folder must end in '/', as the name is simply appended.
    const std::string found = FindFileCaseInsensitive(folder, PreferencesFileName);
    return found.empty() ? folder + PreferencesFileName : found;
}

// Keys count from zero: item 0 is stored as "Values0".
std::string ValuesKey(int index)
{
    return "Values" + IntToStr(index);
}

} // namespace

// The path object is dereferenced untested, so params must already hold one. The result is a
// snapshot: a later change of roots or of date does not reach groups made from it.
TPreferenceFolders PreferenceFoldersOf(const TParamsBase& params)
{
    const TPathFiles& paths = *params.Paths();
    TPreferenceFolders folders;
    folders.CommonDir = paths.CommonModuleDir();
    folders.UserDir = paths.UserModuleDir();
    folders.ModuleName = paths.ModuleName();
    folders.ModuleLogFile = paths.GetLogFileName();
    return folders;
}

namespace uPreferences {

// Opens both files but reads no values. Load is virtual and would not reach the derived group from
// here, so Create calls it once the whole object exists.
TTacticClass::TTacticClass(const TPreferenceFolders& folders, std::string section)
    : FFolders(folders),
      FCommonFile(std::make_unique<TIniFile>(ConfigFileIn(folders.CommonDir))),
      FUserFile(std::make_unique<TIniFile>(ConfigFileIn(folders.UserDir))),
      FSection(std::move(section))
{
}

TTacticClass::~TTacticClass() = default;

// The inner call runs first, and its result is the default of the outer one. With default false,
// "1" in the common file and no key in the per-user file, the inner call gives true and so does
// the outer.
bool TTacticClass::ReadBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    return FUserFile->ReadBool(section, key, FCommonFile->ReadBool(section, key, defaultValue));
}

// Same layering as ReadBool: for default 6, common 8 and per-user 4 the result is 4; without the
// per-user key it is 8.
int TTacticClass::ReadInteger(const std::string& section, const std::string& key, int defaultValue) const
{
    return FUserFile->ReadInteger(section, key, FCommonFile->ReadInteger(section, key, defaultValue));
}

double TTacticClass::ReadFloat(const std::string& section, const std::string& key, double defaultValue) const
{
    return FUserFile->ReadFloat(section, key, FCommonFile->ReadFloat(section, key, defaultValue));
}

// Differs from the numeric readers for an empty value: a per-user "key=" hides the common text.
std::string TTacticClass::ReadString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) const
{
    return FUserFile->ReadString(section, key, FCommonFile->ReadString(section, key, defaultValue));
}

// Runs one write on the per-user file and turns a std::exception into a note, so a save goes on
// with its next key. The write methods and EraseSection all pass through here; the common file is
// never handed out for writing.
template <class Write>
void TTacticClass::Guarded(const std::string& section, const std::string& key, Write write)
{
    try {
        write(*FUserFile);
    } catch (const std::exception& e) {
        // Gives for example "[Config]RollTextSpeed"; for an erased section the key is empty and
        // "[Config]" remains.
        NoteFailure("[" + section + "]" + key, e.what());
    }
}

void TTacticClass::NoteFailure(const std::string& where, const std::string& reason)
{
    // Inside a save nothing is logged yet; the outermost TSaveScope reports when it closes.
    if (FSaveDepth > 0) {
        // The count is tested before it grows, so only the first failure leaves its reason: three
        // failures give count 3 and the text of the first.
        if (FSaveFailures++ == 0)
            FSaveReason = where + ",原因:" + reason;
        return;
    }
    LogError(FFolders.ModuleLogFile, "保存配置失败:" + FUserFile->FileName() + where + ",原因:" + reason);
}

TTacticClass::TSaveScope::TSaveScope(TTacticClass& tactic) : FTactic(tactic)
{
    // A depth rather than a flag, so that closing an inner scope does not end the gathering of an
    // outer one.
    ++FTactic.FSaveDepth;
}

TTacticClass::TSaveScope::~TSaveScope()
{
    // The decrement stands first in the condition so that it happens on every exit. Only the
    // outermost scope goes on, and only when something failed.
    if (--FTactic.FSaveDepth > 0 || FTactic.FSaveFailures == 0)
        return;
    // After three failures in TConfig::Save the line ends in "[Config]共3项未写入," and the first
    // reason. The section named here is the group's own; the reason carries the section really
    // written, which for shortcut switches is another one.
    LogError(FTactic.FFolders.ModuleLogFile, "保存配置失败:" + FTactic.FUserFile->FileName() + "[" + FTactic.FSection +
                                                 "]共" + std::to_string(FTactic.FSaveFailures) + "项未写入," +
                                                 FTactic.FSaveReason);
    // Cleared so that the next save counts from zero and keeps its own first reason.
    FTactic.FSaveFailures = 0;
    FTactic.FSaveReason.clear();
}

void TTacticClass::WriteBool(const std::string& section, const std::string& key, bool value)
{
    // The lambda runs before Guarded returns, so the arguments captured by reference are still
    // alive; the other writers rely on the same.
    Guarded(section, key, [&](TIniFile& ini) { ini.WriteBool(section, key, value); });
}

void TTacticClass::WriteInteger(const std::string& section, const std::string& key, int value)
{
    Guarded(section, key, [&](TIniFile& ini) { ini.WriteInteger(section, key, value); });
}

void TTacticClass::WriteFloat(const std::string& section, const std::string& key, double value)
{
    Guarded(section, key, [&](TIniFile& ini) { ini.WriteFloat(section, key, value); });
}

void TTacticClass::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    Guarded(section, key, [&](TIniFile& ini) { ini.WriteString(section, key, value); });
}

// Only the per-user section goes. Values of the same section in the common file show through again
// in later layered reads.
void TTacticClass::EraseSection(const std::string& section)
{
    Guarded(section, "", [&](TIniFile& ini) { ini.EraseSection(section); });
}

void TTacticClass::ReadSectionPairs(const std::string& section, TStringList* names, TStringList* values) const
{
    if (!names || !values)
        return;
    names->Clear();
    values->Clear();
    TStringList lines;
    FCommonFile->ReadSectionValues(section, lines);
    // Each line adds one entry to both lists, so equal indexes in names and values belong to the
    // same line.
    for (int i = 0; i < lines.Count(); ++i) {
        std::string name, value;
        SplitNameValue(lines.Strings(i), name, value);
        names->Add(name);
        values->Add(value);
    }
}

void TTacticClass::ReadSectionList(const std::string& section, TStringList* list) const
{
    if (!list)
        return;
    TStringList lines;
    // No fallback to the common file here: an absent per-user section gives no items. Keys are
    // ignored and the order of lines counts, so "Values1=A" above "Values0=B" yields A, B.
    FUserFile->ReadSectionValues(section, lines);
    IniText::TListFill fill(*list);
    for (int i = 0; i < lines.Count(); ++i)
        list->Add(Trim(lines.ValueFromIndex(i)));
}

void TTacticClass::WriteSectionValues(const std::string& section, const TStringList& list)
{
    // Opened before the erase, so a failed erase and failed items share one log line.
    TSaveScope scope(*this);
    // Without this a shorter list would leave old items behind: going from five items to three,
    // "Values3" and "Values4" would come back at the next load.
    EraseSection(section);
    for (int i = 0; i < list.Count(); ++i)
        WriteString(section, ValuesKey(i), list.Strings(i));
}

TConfig::TConfig(const TPreferenceFolders& folders) : TTacticClass(folders, "Config") {}

// The zeros and falses of the field declarations last only until this runs: RollTextSpeed, for
// one, goes from 0 to 10 when no file has it. QuoteDepth and QuoteListFlag are not touched, so a
// reload keeps their run-time values.
void TConfig::Load()
{
    const std::string& s = Section();
    FFirstShowFrameID = ReadInteger(s, "FirstShowFrameID", 0);
    FAutoQueryWareIDLen = ReadInteger(s, "AutoQueryWareIDLen", 6);
    // A false set at run time lasts until the next Load, even though Save writes the key.
    FAutoQuery = true;
    FQueryToolFlag = ReadBool(s, "QueryToolFlag", false);
    FQueryTotalFlag = ReadBool(s, "QueryTotalFlag", true);
    FCheckBankLogin = ReadBool(s, "CheckBankLogin", false);
    FBankWindowsMode = ReadInteger(s, "BankWindowsMode", 0);
    FDefaultDecimalDigits = ReadInteger(s, "DefaultDecimalDigits", 0);
    FMarketLinkageFlag = ReadBool(s, "MarketLinkageFlag", true);
    FSavePrepBillFlag = true;
    FSaveIfBillFlag = true;
    FCallBoardSetInFlag = ReadBool(s, "CallBoardSetInFlag", true);
    FRollTextSpeed = ReadInteger(s, "RollTextSpeed", 10);
    FShowMinMarketFlag = ReadBool(s, "ShowMinMarketFlag", false);
    FDefaultMarketPage = ReadString(s, "DefaultMarketPage", "");
    FSplitterPercent = ReadInteger(s, "SplitterPercent", 0);
    FTimerQueryInterval = ReadInteger(s, "TimerQueryInterval", 5000);
    FTimerQueryFlag = ReadBool(s, "TimerQueryFlag", true);
    FRealTimeHoldTotal = ReadBool(s, "RealTimeHoldTotal", false);
    FOneKeyOrderFlag = ReadBool(s, "OneKeyOrderFlag", false);
    FOneKeyOrderClearNum = ReadBool(s, "OneKeyOrderClearNum", false);
    FDoubleOrderFlag = ReadBool(s, "DoubleOrderFlag", true);
    FMarketScrollHint = ReadBool(s, "MarketScrollHint", true);
    // The replacement is applied to whichever text was found, the built-in default included.
    FModuleCaption = GetWordReplace()->Replace(ReadString(s, "ModuleCaption", "单项议价"));
    FTradeTCPManagerMask = ReadString(s, "TradeTCPManagerMask", "Trade");
    FMarketTCPManagerMask = ReadString(s, "MarketTCPManagerMask", "Market");
    FFTPTCPManagerMask = ReadString(s, "FTPTCPManagerMask", "FTP");
    FOperationTCPManagerMask = ReadString(s, "OperationTCPManagerMask", "Operation");
    FV5Style = ReadBool(s, "V5Style", false);
}

// Writes the values in force, including those that came from the common file or a default. With
// RollTextSpeed 20 in the common file, a save stores 20 per user, and a later change of the common
// file to 30 no longer shows. Keys left out here, such as "SplitterPercent" and "ModuleCaption",
// go on following the common file.
void TConfig::Save()
{
    TSaveScope scope(*this);
    const std::string& s = Section();
    WriteInteger(s, "FirstShowFrameID", FFirstShowFrameID);
    WriteInteger(s, "AutoQueryWareIDLen", FAutoQueryWareIDLen);
    WriteBool(s, "AutoQuery", FAutoQuery);
    WriteBool(s, "QueryToolFlag", FQueryToolFlag);
    WriteBool(s, "QueryTotalFlag", FQueryTotalFlag);
    WriteBool(s, "CheckBankLogin", FCheckBankLogin);
    WriteInteger(s, "BankWindowsMode", FBankWindowsMode);
    WriteInteger(s, "DefaultDecimalDigits", FDefaultDecimalDigits);
    WriteBool(s, "MarketLinkageFlag", FMarketLinkageFlag);
    WriteBool(s, "SavePrepBillFlag", FSavePrepBillFlag);
    WriteBool(s, "SaveIfBillFlag", FSaveIfBillFlag);
    WriteBool(s, "CallBoardSetInFlag", FCallBoardSetInFlag);
    WriteInteger(s, "RollTextSpeed", FRollTextSpeed);
    WriteBool(s, "ShowMinMarketFlag", FShowMinMarketFlag);
    WriteString(s, "DefaultMarketPage", FDefaultMarketPage);
    WriteInteger(s, "TimerQueryInterval", FTimerQueryInterval);
    WriteBool(s, "TimerQueryFlag", FTimerQueryFlag);
    WriteBool(s, "RealTimeHoldTotal", FRealTimeHoldTotal);
    WriteBool(s, "OneKeyOrderFlag", FOneKeyOrderFlag);
    WriteBool(s, "OneKeyOrderClearNum", FOneKeyOrderClearNum);
    WriteBool(s, "MarketScrollHint", FMarketScrollHint);
}

bool TConfig::TransferAutoFillHoldNum() const
{
    return ReadBool(Section(), "TransferAutoFillHoldNum", false);
}

void TConfig::SetTransferAutoFillHoldNum(bool value)
{
    // No save scope is open in this call itself, so a failure normally gets its own log line at
    // once.
    WriteBool(Section(), "TransferAutoFillHoldNum", value);
}

TPriceNumTactic::TPriceNumTactic(const TPreferenceFolders& folders) : TTacticClass(folders, "PriceNumTactic") {}

// ReferencePriceKind has no key and is left alone, so a reload does not reset the user's choice.
void TPriceNumTactic::Load()
{
    const std::string& s = Section();
    FPriceTactic = ReadBool(s, "PriceTactic", false);
    FNumTactic = ReadBool(s, "NumTactic", false);
    FBuyPriceUp = ReadFloat(s, "BuyPriceUp", 5.0);
    FSalePriceDown = ReadFloat(s, "SalePriceDown", 5.0);
    FNumUp = ReadInteger(s, "NumUp", 100000);
    FBuyMinNumFlag = ReadBool(s, "BuyMinNumFlag", false);
    FSaleMinNumFlag = ReadBool(s, "SaleMinNumFlag", false);
    FBuyMinNum = ReadInteger(s, "BuyMinNum", 100);
    FSaleMinNum = ReadInteger(s, "SaleMinNum", 100);
}

void TPriceNumTactic::Save()
{
    TSaveScope scope(*this);
    const std::string& s = Section();
    WriteBool(s, "PriceTactic", FPriceTactic);
    WriteBool(s, "NumTactic", FNumTactic);
    WriteFloat(s, "BuyPriceUp", FBuyPriceUp);
    WriteFloat(s, "SalePriceDown", FSalePriceDown);
    WriteInteger(s, "NumUp", FNumUp);
    WriteBool(s, "BuyMinNumFlag", FBuyMinNumFlag);
    WriteBool(s, "SaleMinNumFlag", FSaleMinNumFlag);
    WriteInteger(s, "BuyMinNum", FBuyMinNum);
    WriteInteger(s, "SaleMinNum", FSaleMinNum);
}

TNumTactic::TNumTactic(const TPreferenceFolders& folders) : TTacticClass(folders, "NumTactic") {}

void TNumTactic::Load()
{
    const std::string& s = Section();
    // Kind 0 means a typed quantity, so the default BuyNum of 100 matters only once the kind is 2,
    // and BuyOfMoney only for kind 3. The kinds are stored as read, without a range check.
    FBuyNumTacticKind = ReadInteger(s, "BuyNumTacticKind", 0);
    FSaleNumTacticKind = ReadInteger(s, "SaleNumTacticKind", 0);
    FBuyNum = ReadInteger(s, "BuyNum", 100);
    FSaleNum = ReadInteger(s, "SaleNum", 100);
    FBuyOfMoney = ReadFloat(s, "BuyOfMoney", 100000.0);
}

void TNumTactic::Save()
{
    TSaveScope scope(*this);
    const std::string& s = Section();
    WriteInteger(s, "BuyNumTacticKind", FBuyNumTacticKind);
    WriteInteger(s, "SaleNumTacticKind", FSaleNumTacticKind);
    WriteInteger(s, "BuyNum", FBuyNum);
    WriteInteger(s, "SaleNum", FSaleNum);
    WriteFloat(s, "BuyOfMoney", FBuyOfMoney);
}

TShortcutTactic::TShortcutTactic(const TPreferenceFolders& folders) : TTacticClass(folders, ShortcutTacticSection) {}

std::string TShortcutTactic::KindSection(int kind)
{
    // Tested before the cast, since a negative kind would become a huge index. Kinds -1 and 4 both
    // give "ShortcutTactic".
    if (kind < 0 || kind >= static_cast<int>(ShortcutKindSections.size()))
        return ShortcutTacticSection;
    return ShortcutKindSections[static_cast<std::size_t>(kind)];
}

const char* TShortcutTactic::FlagKey(int index)
{
    // The pointer refers to a string literal, so callers may keep it.
    return index >= 0 && index < ShortcutFlagCount ? ShortcutFlagKeys[static_cast<std::size_t>(index)] : "";
}

// Depends on FShortCutKind, which must be set first. Overwrites the cursor kind and all switches
// in memory, unsaved edits included.
void TShortcutTactic::ReadFlags()
{
    const std::string section = KindSection(FShortCutKind);
    FOrderSucceedCursorKind = ReadInteger(section, "OrderSucceedCursorKind", 0);
    for (std::size_t i = 0; i < FFlags.size(); ++i)
        FFlags[i] = ReadBool(section, ShortcutFlagKeys[i], ShortcutFlagDefaults[i]);
}

void TShortcutTactic::Load()
{
    FShortCutKind = ReadInteger(ShortcutTacticSection, "ShortCutKind", 0);
    ReadFlags();
}

void TShortcutTactic::Save()
{
    TSaveScope scope(*this);
    WriteInteger(ShortcutTacticSection, "ShortCutKind", FShortCutKind);
    // Switches changed under a preset stay in memory only and are gone after the next load or
    // change of kind; the preset's section is never written.
    if (FShortCutKind != CustomKind)
        return;
    const std::string section = KindSection(CustomKind);
    WriteInteger(section, "OrderSucceedCursorKind", FOrderSucceedCursorKind);
    for (std::size_t i = 0; i < FFlags.size(); ++i)
        WriteBool(section, ShortcutFlagKeys[i], FFlags[i]);
}

void TShortcutTactic::SetShortCutKind(int kind)
{
    // Choosing the current kind again must not reread the files, as that would drop unsaved
    // switches. Going from 3 to 0 and back to 3 does drop them unless Save ran in between.
    if (kind == FShortCutKind)
        return;
    FShortCutKind = kind;
    ReadFlags();
}

bool TShortcutTactic::GetFlag(int index) const
{
    return index >= 0 && index < ShortcutFlagCount && FFlags[static_cast<std::size_t>(index)];
}

void TShortcutTactic::SetFlag(int index, bool value)
{
    if (index >= 0 && index < ShortcutFlagCount)
        FFlags[static_cast<std::size_t>(index)] = value;
}

TLogsTactic::TLogsTactic(const TPreferenceFolders& folders) : TTacticClass(folders, "LogsTactic") {}

const char* TLogsTactic::FlagKey(int index)
{
    return index >= 0 && index < LogsFlagCount ? LogsFlagKeys[static_cast<std::size_t>(index)] : "";
}

void TLogsTactic::Load()
{
    for (std::size_t i = 0; i < FFlags.size(); ++i)
        FFlags[i] = ReadBool(Section(), LogsFlagKeys[i], LogsFlagDefaults[i]);
}

void TLogsTactic::Save()
{
    TSaveScope scope(*this);
    // The display switch is passed over, so its value in the files survives a save, and a change
    // made through SetFlag lasts until the next Load.
    for (std::size_t i = 0; i < FFlags.size(); ++i)
        if (static_cast<int>(i) != lfDisplayLogsTactic)
            WriteBool(Section(), LogsFlagKeys[i], FFlags[i]);
}

bool TLogsTactic::GetFlag(int index) const
{
    return index >= 0 && index < LogsFlagCount && FFlags[static_cast<std::size_t>(index)];
}

void TLogsTactic::SetFlag(int index, bool value)
{
    if (index >= 0 && index < LogsFlagCount)
        FFlags[static_cast<std::size_t>(index)] = value;
}

void TLogsTactic::GetLogFileName(int index, std::string& name) const
{
    // Cleared before the range test, so a bad index cannot leave the caller's earlier name in
    // place.
    name.clear();
    if (index < 0 || index >= NamedLogCount)
        return;
    // nlModuleLog is 10, one past the ten fixed names, so it must be singled out before the array
    // is indexed.
    const std::string logName =
        index == nlModuleLog ? Folders().ModuleName : NamedLogNames[static_cast<std::size_t>(index)];
    // For a UserDir ending in "Quarlen/", index 0 gives "Quarlen/Logs/OrderLog.Log". Only the name
    // is built; no file or folder is made.
    name = Folders().UserDir + "Logs/" + logName + ".Log";
}

std::string TLogsTactic::GetLogFileName(int index) const
{
    std::string name;
    GetLogFileName(index, name);
    return name;
}

void TLogsTactic::AppendLine(const std::string& text, int index) const
{
    // An index outside the named logs gives an empty name, and the text is then dropped silently.
    const std::string fileName = GetLogFileName(index);
    if (!fileName.empty())
        TLogsClass().InfoTo(text, fileName);
}

TDownOrderTactic::TDownOrderTactic(const TPreferenceFolders& folders) : TTacticClass(folders, "DownOrderTactic") {}

void TDownOrderTactic::Load()
{
    const std::string& s = Section();
    FSystemAutoBack = ReadBool(s, "SystemAutoBack", true);
    FDisplayHoldQuery = ReadBool(s, "DisplayHoldQuery", false);
    FDisplayContQuery = ReadBool(s, "DisplayContQuery", false);
    FDisplayOrderQuery = ReadBool(s, "DisplayOrderQuery", true);
    FDisplayNoContQuery = ReadBool(s, "DisplayNoContQuery", true);
    FDisplayHoldTotalQuery = ReadBool(s, "DisplayHoldTotalQuery", true);
    FDisplayContTotalQuery = ReadBool(s, "DisplayContTotalQuery", true);
    FDisplayEarnQuery = ReadBool(s, "DisplayEarnQuery", true);
    FOrderWayKind = ReadInteger(s, "OrderWayKind", 0);
    FOrderSimpleWayKind = ReadInteger(s, "OrderSimpleWayKind", 0);
}

// Each key must be spelt exactly as in Load, because nothing ties the two lists together; a new
// setting needs a line in both.
void TDownOrderTactic::Save()
{
    TSaveScope scope(*this);
    const std::string& s = Section();
    WriteBool(s, "SystemAutoBack", FSystemAutoBack);
    WriteBool(s, "DisplayHoldQuery", FDisplayHoldQuery);
    WriteBool(s, "DisplayContQuery", FDisplayContQuery);
    WriteBool(s, "DisplayOrderQuery", FDisplayOrderQuery);
    WriteBool(s, "DisplayNoContQuery", FDisplayNoContQuery);
    WriteBool(s, "DisplayHoldTotalQuery", FDisplayHoldTotalQuery);
    WriteBool(s, "DisplayContTotalQuery", FDisplayContTotalQuery);
    WriteBool(s, "DisplayEarnQuery", FDisplayEarnQuery);
    WriteInteger(s, "OrderWayKind", FOrderWayKind);
    WriteInteger(s, "OrderSimpleWayKind", FOrderSimpleWayKind);
}

TCustomOrderWareTactic::TCustomOrderWareTactic(const TPreferenceFolders& folders)
    : TTacticClass(folders, "CustomOrderWareTactic")
{
}

void TCustomOrderWareTactic::Load()
{
    ReadSectionList(Section(), &FWares);
}

void TCustomOrderWareTactic::Save()
{
    // Needs no save scope of its own, since WriteSectionValues opens one.
    WriteSectionValues(Section(), FWares);
}

TCustomWareHotKeyTactic::TCustomWareHotKeyTactic(const TPreferenceFolders& folders)
    : TTacticClass(folders, "CustomWareHotKeyTactic")
{
}

void TCustomWareHotKeyTactic::Load()
{
    // Lines are held whole as "ware=key" and split again at each use, so edits through HotKeys()
    // need that form.
    UserFile().ReadSectionValues(Section(), FHotKeys);
}

void TCustomWareHotKeyTactic::Save()
{
    TSaveScope scope(*this);
    // The ware id is the ini key, so a ware removed from the list would otherwise keep its old
    // line in the file.
    EraseSection(Section());
    for (int i = 0; i < FHotKeys.Count(); ++i) {
        std::string ware, key;
        SplitNameValue(FHotKeys.Strings(i), ware, key);
        // Half-filled lines are left out of the file but remain in memory until the next Load.
        if (!Trim(ware).empty() && !Trim(key).empty())
            WriteString(Section(), ware, key);
    }
}

std::string TCustomWareHotKeyTactic::FindWare(const std::string& hotKey) const
{
    const std::string wanted = Trim(hotKey);
    // Without this a blank key would match the first line that has a ware but no hot key.
    if (wanted.empty())
        return {};
    for (int i = 0; i < FHotKeys.Count(); ++i) {
        std::string ware, key;
        SplitNameValue(FHotKeys.Strings(i), ware, key);
        if (SameText(Trim(key), wanted))
            return Trim(ware);
    }
    return {};
}

TSoundTactic::TSoundTactic(const TPreferenceFolders& folders)
    : TTacticClass(folders, SoundSection), FPlaySound(std::make_unique<TPlaySound>())
{
    // The callback holds a bare pointer to this group, so the player must not outlive it; the
    // group owns the player and destroys it first.
    FPlaySound->OnSaveError = [this](const std::string&, const std::string& reason) {
        NoteFailure("[" + Section() + "]", reason);
    };
}

TSoundTactic::~TSoundTactic()
{
    // The player writes back while this group can still note a failure.
    FPlaySound.reset();
}

void TSoundTactic::Load()
{
    // The player gets the per-user file name alone, so the common file takes no part in this call.
    FPlaySound->LoadSettings(UserFile().FileName());
}

void TSoundTactic::Save()
{
    // The player writes by itself and not through Guarded, so its exceptions are caught here. With
    // no save scope opened, the failure is logged at once.
    try {
        FPlaySound->SaveSettings(UserFile().FileName());
    } catch (const std::exception& e) {
        NoteFailure("[" + Section() + "]", e.what());
    }
}

TPreferenceGroups::~TPreferenceGroups()
{
    // Explicit resets fix the order here, whatever the order of the member declarations. Unsaved
    // changes in the groups are lost, apart from what the sound player writes back.
    FCustomWareHotKeyTactic.reset();
    FCustomOrderWareTactic.reset();
    FDownOrderTactic.reset();
    FLogsTactic.reset();
    FSoundTactic.reset();
    FShortcutTactic.reset();
    FNumTactic.reset();
    FPriceNumTactic.reset();
    FConfig.reset();
}

std::unique_ptr<TPreferenceGroups> TPreferenceGroups::Create(const TPreferenceFolders& folders)
{
    // The constructor is private, which std::make_unique cannot reach, hence the plain new. Should
    // a later group throw while being made, this pointer frees those already built.
    std::unique_ptr<TPreferenceGroups> groups(new TPreferenceGroups());
    groups->FConfig = TTacticClass::Create<TConfig>(folders);
    groups->FPriceNumTactic = TTacticClass::Create<TPriceNumTactic>(folders);
    groups->FNumTactic = TTacticClass::Create<TNumTactic>(folders);
    groups->FShortcutTactic = TTacticClass::Create<TShortcutTactic>(folders);
    groups->FSoundTactic = TTacticClass::Create<TSoundTactic>(folders);
    groups->FLogsTactic = TTacticClass::Create<TLogsTactic>(folders);
    groups->FDownOrderTactic = TTacticClass::Create<TDownOrderTactic>(folders);
    groups->FCustomOrderWareTactic = TTacticClass::Create<TCustomOrderWareTactic>(folders);
    groups->FCustomWareHotKeyTactic = TTacticClass::Create<TCustomWareHotKeyTactic>(folders);
    return groups;
}

} // namespace uPreferences
