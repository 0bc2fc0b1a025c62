/*
 * Checks how the preference groups load from and save to a pair of Config.ini files, one common
 * and one per-user. The fixture lays out the folders; tests write raw INI text, create groups from
 * a TPreferenceFolders, and then compare getters, exact file bytes or log lines. Reads try the
 * user file, then the common one, then a built-in default, while saves go to the user file. Log
 * output has to be flushed through GetSysLogManager() before a test reads it. The sound device,
 * module file and caption words are process-wide and are put back after use.
 */
#include "Source/Units/uPreferences.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/Base/FloatFormat.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Sys/Sound.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uPaths.h"
#include "Source/Units/uCommon.h"
#include "Source/Units/uSysLogManager.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uWordReplace.h"
#include "Source/Units/uXMLBase.h"
#include "Tests/Support/FakeModuleHost.h"

namespace {

namespace fs = std::filesystem;

// Reads in binary so the CR LF line ends survive and tests can compare whole files byte for byte.
// A file that cannot be opened gives an empty string.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The text is written as the GBK bytes an installation's file holds.
void WriteIni(const std::string& path, const std::string& utf8)
{
    fs::create_directories(fs::path(path).parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are on disk before a
    // group is created from the file.
    std::ofstream(path, std::ios::binary) << Gbk::FromUtf8(utf8);
}

// Returns only lines ended by CR LF; an unfinished tail is dropped, so "a\r\nb\r\nc" gives "a" and
// "b". A missing log gives an empty list. Splitting comes before the conversion to UTF-8, which
// works because neither byte of a two-byte GBK character can be CR or LF.
std::vector<std::string> LogLines(const std::string& path)
{
    std::vector<std::string> lines;
    const std::string bytes = ReadFile(path);
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", pos);
        if (end == std::string::npos)
            break;
        lines.push_back(Gbk::ToUtf8(bytes.substr(pos, end - pos)));
        pos = end + 2;
    }
    return lines;
}

// A common and a per-user module folder under a fresh root; Dir(n) gives further pairs.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "yj-prefs-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FRoot = pattern + "/";
        FFolders = Folders("main");
        // Every sound played during a test is recorded in FSounds and doesn't reach the previous
        // device, which is kept for TearDown.
        FPreviousDevice = TSoundDevice::Install(&FSounds);
    }
    void TearDown() override
    {
        // FSounds is a member of the fixture and dies with it, so the global device must stop
        // pointing at it first.
        TSoundDevice::Install(FPreviousDevice);
        std::error_code ec;
        fs::remove_all(FRoot, ec);
    }

    // Builds the folder pair for one name and creates both Logs folders, but no Config.ini, so a
    // group created from it starts from the defaults until a test writes a file. The same name
    // gives the same paths again.
    TPreferenceFolders Folders(const std::string& name)
    {
        TPreferenceFolders folders;
        folders.CommonDir = FRoot + name + "/common/Quarlen/";
        folders.UserDir = FRoot + name + "/user/Quarlen/";
        // A fixed log name inside the common folder, where tests look for the lines that failed
        // saves leave behind.
        folders.ModuleLogFile = folders.CommonDir + "Logs/2026-12-26.Log";
        fs::create_directories(folders.CommonDir + "Logs");
        fs::create_directories(folders.UserDir + "Logs");
        return folders;
    }
    std::string CommonIni() const { return FFolders.CommonDir + "Config.ini"; }
    std::string UserIni() const { return FFolders.UserDir + "Config.ini"; }

    std::string FRoot;
    TPreferenceFolders FFolders;
    TRecordingSoundDevice FSounds;
    TSoundDevice* FPreviousDevice = nullptr;
};

// Reads [Test] Key through the typed reader that the case names and turns the answer back into
// text, so one table can hold all types. The default travels the same way: for "float" the text
// "5" goes in as 5.0 and comes back as "5". Any other type name is read as text.
std::string ReadAs(const TTacticClass& tactic, const std::string& type, const std::string& defaultText)
{
    if (type == "bool")
        return tactic.ReadBool("Test", "Key", defaultText == "1") ? "1" : "0";
    if (type == "int")
        return std::to_string(tactic.ReadInteger("Test", "Key", std::stoi(defaultText)));
    if (type == "float")
        return FloatToStr(tactic.ReadFloat("Test", "Key", std::stod(defaultText)));
    return tactic.ReadString("Test", "Key", defaultText);
}

TEST_F(PreferencesTest, PerUserWinsOverCommonWhichWinsOverTheDefault)
{
    // An empty optional means that the key isn't written at all. That differs from "", which
    // writes "Key=" with nothing after it.
    const std::optional<std::string> absent;
    struct Case {
        const char* Name;
        std::string Type;
        std::optional<std::string> User;
        std::optional<std::string> Common;
        std::string Default;
        std::string Expected;
    };
    // Numbers and flags skip a value they cannot parse and try the next source: a user "7a" over a
    // common "8" gives 8, and an "x" in the common file gives the default. Text has no unreadable
    // form, so an empty text counts as a value and stops the search.
    const std::vector<Case> cases = {
        {"bool: per-user over common", "bool", "0", "1", "1", "0"},
        {"bool: common only", "bool", absent, "1", "0", "1"},
        {"bool: neither", "bool", absent, absent, "1", "1"},
        {"bool: any non-zero number", "bool", "2", "0", "0", "1"},
        {"bool: empty per-user falls through", "bool", "", "1", "0", "1"},
        {"bool: unreadable per-user falls through", "bool", "yes", "1", "0", "1"},
        {"bool: unreadable in both gives the default", "bool", "on", "", "1", "1"},
        {"int: per-user over common", "int", "7", "8", "6", "7"},
        {"int: common only", "int", absent, "8", "6", "8"},
        {"int: neither", "int", absent, absent, "6", "6"},
        {"int: hexadecimal", "int", "0x10", absent, "6", "16"},
        {"int: empty per-user falls through", "int", "", "8", "6", "8"},
        {"int: unreadable per-user falls through", "int", "7a", "8", "6", "8"},
        {"int: unreadable common falls through", "int", absent, "x", "6", "6"},
        {"float: per-user over common", "float", "2.5", "3", "5", "2.5"},
        {"float: common only", "float", absent, "3.25", "5", "3.25"},
        {"float: neither", "float", absent, absent, "5", "5"},
        {"float: a comma is no decimal point", "float", "1,5", "3", "5", "3"},
        {"float: empty per-user falls through", "float", "", "3", "5", "3"},
        {"text: per-user over common", "text", "mine", "ours", "dflt", "mine"},
        {"text: common only", "text", absent, "ours", "dflt", "ours"},
        {"text: neither", "text", absent, absent, "dflt", "dflt"},
        {"text: an empty per-user text wins", "text", "", "ours", "dflt", ""},
        {"text: an empty common text wins", "text", absent, "", "dflt", ""},
        {"text: GBK is read as text", "text", "单项议价", absent, "dflt", "单项议价"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A fresh pair of files per case.
        const TPreferenceFolders folders = Folders("case" + std::to_string(n++));
        // The user file always has its [Test] section, even when the key is absent, so a section
        // without the key must fall through as well. The common file is not created at all when it
        // has no value.
        WriteIni(folders.UserDir + "Config.ini", "[Test]\r\n" + (c.User ? "Key=" + *c.User + "\r\n" : std::string()));
        if (c.Common)
            WriteIni(folders.CommonDir + "Config.ini", "[Test]\r\nKey=" + *c.Common + "\r\n");
        const TTacticClass tactic(folders, "Test");
        EXPECT_EQ(ReadAs(tactic, c.Type, c.Default), c.Expected) << c.Name;
    }
}

TEST_F(PreferencesTest, AKeyOnlyInTheCommonFileCountsUntilTheTraderChangesIt)
{
    WriteIni(CommonIni(), "[Config]\r\nOneKeyOrderFlag=1\r\n");
    EXPECT_TRUE(TTacticClass::Create<uPreferences::TConfig>(FFolders)->OneKeyOrderFlag());

    // Section and key are in lower case here, so the lookup has to ignore letter case. A new
    // object is created for each check, which makes it load the files as they are now.
    WriteIni(UserIni(), "[config]\r\nonekeyorderflag=0\r\n");
    EXPECT_FALSE(TTacticClass::Create<uPreferences::TConfig>(FFolders)->OneKeyOrderFlag());
}

TEST_F(PreferencesTest, WritesLandInThePerUserFileOnly)
{
    // The comment line is there so that the byte comparison further down would notice even a
    // rewrite that kept the values.
    WriteIni(CommonIni(), "; shared\r\n[NumTactic]\r\nBuyNum=300\r\n");
    const std::string commonBefore = ReadFile(CommonIni());
    auto num = TTacticClass::Create<TNumTactic>(FFolders);
    EXPECT_EQ(num->BuyNum(), 300);
    num->SetSaleNum(250);
    num->SetBuyOfMoney(2500.5);
    num->Save();

    EXPECT_EQ(ReadFile(CommonIni()), commonBefore);
    // Save writes the whole group and not just what changed: BuyNum=300 was read from the common
    // file and is now fixed in the user file, where it hides later changes to the common value.
    EXPECT_EQ(ReadFile(UserIni()), "[NumTactic]\r\nBuyNumTacticKind=0\r\nSaleNumTacticKind=0\r\nBuyNum=300\r\n"
                                   "SaleNum=250\r\nBuyOfMoney=2500.5\r\n");

    // Another group on the same file sees the write at once.
    auto config = TTacticClass::Create<uPreferences::TConfig>(FFolders);
    auto other = TTacticClass::Create<uPreferences::TConfig>(FFolders);
    // No Save is called, and the other object was created before this write. The setter must
    // therefore store the value itself, and the getter must read the shared file state instead of
    // a copy taken at creation.
    config->SetTransferAutoFillHoldNum(true);
    EXPECT_TRUE(other->TransferAutoFillHoldNum());
}

TEST_F(PreferencesTest, AnInstallationsFileNameInAnotherCaseIsTheFileUsed)
{
    // On a case-sensitive file system this is a different name from the Config.ini the groups ask
    // for, so it has to be found by ignoring case.
    WriteIni(FFolders.UserDir + "CONFIG.INI", "[DownOrderTactic]\r\nOrderWayKind=2\r\n");
    auto order = TTacticClass::Create<TDownOrderTactic>(FFolders);
    EXPECT_EQ(order->OrderWayKind(), 2);
    order->Save();
    // A second file differing only in case would leave two sets of settings, with the one in use
    // depending on the lookup.
    EXPECT_FALSE(fs::exists(UserIni()));
    EXPECT_NE(ReadFile(FFolders.UserDir + "CONFIG.INI").find("SystemAutoBack=1"), std::string::npos);
}

// What a save of each group with no files writes: the defaults, as the files hold them.
TEST_F(PreferencesTest, EveryDefaultAsSaved)
{
    struct Row {
        const char* Section;
        const char* Key;
        const char* Text;
    };
    // One row for each key that a save writes, with its exact text. A new saved key needs a row
    // here, because the counts at the end of the test reject extra keys as well as missing ones.
    const std::vector<Row> rows = {
        {"Config", "FirstShowFrameID", "0"},
        {"Config", "AutoQueryWareIDLen", "6"},
        {"Config", "AutoQuery", "1"},
        {"Config", "QueryToolFlag", "0"},
        {"Config", "QueryTotalFlag", "1"},
        {"Config", "CheckBankLogin", "0"},
        {"Config", "BankWindowsMode", "0"},
        {"Config", "DefaultDecimalDigits", "0"},
        {"Config", "MarketLinkageFlag", "1"},
        {"Config", "SavePrepBillFlag", "1"},
        {"Config", "SaveIfBillFlag", "1"},
        {"Config", "CallBoardSetInFlag", "1"},
        {"Config", "RollTextSpeed", "10"},
        {"Config", "ShowMinMarketFlag", "0"},
        {"Config", "DefaultMarketPage", ""},
        {"Config", "TimerQueryInterval", "5000"},
        {"Config", "TimerQueryFlag", "1"},
        {"Config", "RealTimeHoldTotal", "0"},
        {"Config", "OneKeyOrderFlag", "0"},
        {"Config", "OneKeyOrderClearNum", "0"},
        {"Config", "MarketScrollHint", "1"},
        {"PriceNumTactic", "PriceTactic", "0"},
        {"PriceNumTactic", "NumTactic", "0"},
        {"PriceNumTactic", "BuyPriceUp", "5"},
        {"PriceNumTactic", "SalePriceDown", "5"},
        {"PriceNumTactic", "NumUp", "100000"},
        {"PriceNumTactic", "BuyMinNumFlag", "0"},
        {"PriceNumTactic", "SaleMinNumFlag", "0"},
        {"PriceNumTactic", "BuyMinNum", "100"},
        {"PriceNumTactic", "SaleMinNum", "100"},
        {"NumTactic", "BuyNumTacticKind", "0"},
        {"NumTactic", "SaleNumTacticKind", "0"},
        {"NumTactic", "BuyNum", "100"},
        {"NumTactic", "SaleNum", "100"},
        {"NumTactic", "BuyOfMoney", "100000"},
        {"ShortcutTactic", "ShortCutKind", "0"},
        {"LogsTactic", "OrderLogFlag", "1"},
        {"LogsTactic", "CancelLogFlag", "1"},
        {"LogsTactic", "ModiPassLogFlag", "1"},
        {"LogsTactic", "MarketLogFlag", "0"},
        {"LogsTactic", "LoginLogFlag", "1"},
        {"LogsTactic", "ReportLogFlag", "1"},
        {"LogsTactic", "ClearLogFileFlag", "0"},
        {"LogsTactic", "AutoBackLogFlag", "1"},
        {"LogsTactic", "DepotLogFlag", "1"},
        {"LogsTactic", "JSLogFlag", "1"},
        {"DownOrderTactic", "SystemAutoBack", "1"},
        {"DownOrderTactic", "DisplayHoldQuery", "0"},
        {"DownOrderTactic", "DisplayContQuery", "0"},
        {"DownOrderTactic", "DisplayOrderQuery", "1"},
        {"DownOrderTactic", "DisplayNoContQuery", "1"},
        {"DownOrderTactic", "DisplayHoldTotalQuery", "1"},
        {"DownOrderTactic", "DisplayContTotalQuery", "1"},
        {"DownOrderTactic", "DisplayEarnQuery", "1"},
        {"DownOrderTactic", "OrderWayKind", "0"},
        {"DownOrderTactic", "OrderSimpleWayKind", "0"},
        {"Sound", "OFF", "0"},
        {"Sound", "Box", "0"},
        {"Sound", "HintSoundFile", ""},
        {"Sound", "ErrorSoundFile", ""},
        {"Sound", "WarningSoundFile", ""},
        {"Sound", "OrderSucceedSoundFile", ""},
        {"Sound", "OrderUnSucceedSoundFile", ""},
        {"Sound", "RemoveSucceedSoundFile", ""},
        {"Sound", "RemoveUnSucceedSoundFile", ""},
        {"Sound", "DataChangingSoundFile", ""},
    };
    {
        // The groups live in an inner block because the sound player writes its settings back when
        // they are destroyed. The file is opened only after that last write.
        auto groups = TPreferenceGroups::Create(FFolders);
        groups->Config()->Save();
        groups->PriceNumTactic()->Save();
        groups->NumTactic()->Save();
        groups->ShortcutTactic()->Save();
        groups->SoundTactic()->Save();
        groups->LogsTactic()->Save();
        groups->DownOrderTactic()->Save();
        groups->CustomOrderWareTactic()->Save();
        groups->CustomWareHotKeyTactic()->Save();
    }
    const TIniFile saved(UserIni());
    std::map<std::string, int> perSection;
    for (const Row& row : rows) {
        // The "<absent>" fallback separates a missing key from one saved with an empty value, such
        // as HintSoundFile.
        EXPECT_EQ(saved.ReadString(row.Section, row.Key, "<absent>"), row.Text) << row.Section << " " << row.Key;
        ++perSection[row.Section];
    }
    TStringList sections;
    saved.ReadSections(sections);
    // The two custom lists were saved too, but empty, and must not leave a section behind.
    // ShortcutTactic has just its kind key, since the default kind 0 doesn't write its switches.
    EXPECT_EQ(sections.Count(), static_cast<int>(perSection.size())) << sections.CommaText();
    for (const auto& [section, count] : perSection) {
        TStringList keys;
        saved.ReadSection(section, keys);
        EXPECT_EQ(keys.Count(), count) << section << ": " << keys.CommaText();
    }
}

// The keys a save leaves out, and the values that are no keys at all.
TEST_F(PreferencesTest, EveryDefaultThatIsNotSaved)
{
    auto groups = TPreferenceGroups::Create(FFolders);
    // The row functions capture this reference and the groups pointer by reference, so both have
    // to stay alive until the rows have been run.
    const uPreferences::TConfig& config = *groups->Config();
    struct Row {
        const char* Name;
        std::function<std::string()> Actual;
        std::string Expected;
    };
    auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
    const std::vector<Row> rows = {
        {"SplitterPercent", [&] { return std::to_string(config.SplitterPercent()); }, "0"},
        {"DoubleOrderFlag", [&] { return flag(config.DoubleOrderFlag()); }, "1"},
        {"ModuleCaption", [&] { return config.ModuleCaption(); }, "单项议价"},
        {"TradeTCPManagerMask", [&] { return config.TradeTCPManagerMask(); }, "Trade"},
        {"MarketTCPManagerMask", [&] { return config.MarketTCPManagerMask(); }, "Market"},
        {"FTPTCPManagerMask", [&] { return config.FTPTCPManagerMask(); }, "FTP"},
        {"OperationTCPManagerMask", [&] { return config.OperationTCPManagerMask(); }, "Operation"},
        {"V5Style", [&] { return flag(config.V5Style()); }, "0"},
        {"TransferAutoFillHoldNum", [&] { return flag(config.TransferAutoFillHoldNum()); }, "0"},
        {"quote depth", [&] { return std::to_string(config.QuoteDepth()); }, "5"},
        {"quote-list flag", [&] { return flag(config.QuoteListFlag()); }, "0"},
        {"reference price kind", [&] { return std::to_string(groups->PriceNumTactic()->ReferencePriceKind()); }, "0"},
        {"OrderSucceedCursorKind", [&] { return std::to_string(groups->ShortcutTactic()->OrderSucceedCursorKind()); }, "0"},
        {"DisplayLogsTactic", [&] { return flag(groups->LogsTactic()->GetFlag(lfDisplayLogsTactic)); }, "0"},
        {"sound on", [&] { return flag(groups->SoundTactic()->PlaySound()->SoundOn()); }, "1"},
        {"beeps", [&] { return flag(groups->SoundTactic()->PlaySound()->BeepMode()); }, "1"},
        {"custom wares", [&] { return groups->CustomOrderWareTactic()->Wares().CommaText(); }, ""},
        {"hot keys", [&] { return groups->CustomWareHotKeyTactic()->HotKeys().CommaText(); }, ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.Actual(), row.Expected) << row.Name;
    // Loading groups and reading values must not create a user file. The check runs while the
    // groups still exist, before the sound player's write-back on destruction.
    EXPECT_FALSE(fs::exists(UserIni()));
}

TEST_F(PreferencesTest, SavedValuesComeBackAndTheAlwaysOnKeysStayOn)
{
    {
        auto config = TTacticClass::Create<uPreferences::TConfig>(FFolders);
        // These three flags are turned off and saved to show that a later load does not follow
        // them.
        config->SetAutoQuery(false);
        config->SetSavePrepBillFlag(false);
        config->SetSaveIfBillFlag(false);
        config->SetTimerQueryInterval(7000);
        config->SetDefaultMarketPage("现货");
        // The splitter value isn't among the saved keys, so it is lost with this object and the
        // next one reports 0 again.
        config->SetSplitterPercent(40);
        config->Save();
    }
    // The file really holds 0, yet the object loaded next answers true. So the stored text for
    // these keys says nothing about the value in use.
    EXPECT_NE(ReadFile(UserIni()).find("AutoQuery=0\r\n"), std::string::npos);
    auto config = TTacticClass::Create<uPreferences::TConfig>(FFolders);
    EXPECT_TRUE(config->AutoQuery());
    EXPECT_TRUE(config->SavePrepBillFlag());
    EXPECT_TRUE(config->SaveIfBillFlag());
    EXPECT_EQ(config->TimerQueryInterval(), 7000);
    EXPECT_EQ(config->DefaultMarketPage(), "现货");
    EXPECT_EQ(config->SplitterPercent(), 0);

    auto price = TTacticClass::Create<TPriceNumTactic>(FFolders);
    price->SetBuyPriceUp(2.75);
    price->Save();
    // 2.75 has an exact binary form, so the comparison tests the trip through the file's text and
    // not rounding.
    EXPECT_DOUBLE_EQ(TTacticClass::Create<TPriceNumTactic>(FFolders)->BuyPriceUp(), 2.75);
}

TEST_F(PreferencesTest, TheModuleCaptionGoesThroughTheCaptionWords)
{
    const std::string words = FRoot + "words/";
    WriteIni(words + "WordList.ini", "[WordList]\r\n单项议价=挂牌交易\r\n");
    WriteIni(UserIni(), "[Config]\r\nModuleCaption=单项议价\r\n");
    // The replacement words are process-wide. They must be loaded before the group is created,
    // because the caption is read in the next statement.
    GetWordReplace()->Load(words, "");
    // The caption is copied into a local string because the group is a temporary that is gone
    // after this statement.
    const std::string caption = TTacticClass::Create<uPreferences::TConfig>(FFolders)->ModuleCaption();
    // Reloads the words from the module folder before the check, so a failed comparison cannot
    // leave this test's word list active for others.
    GetWordReplace()->Load(GetModuleDir(), "");
    EXPECT_EQ(caption, "挂牌交易");
}

TEST_F(PreferencesTest, FlagIndexesNameTheirKeys)
{
    // The position in this list is the flag's index, and the digit at the same position in the
    // defaults string is its default. Index 4, OrderErrorClearFlag, has '0' and so starts off.
    // Inserting a flag in the middle shifts each one after it.
    const std::vector<std::string> shortcutKeys = {
        "OrderMsgBoxFlag",        "OrderOverMsgBoxFlag",    "OrderErrorOverMsgBoxFlag", "OrderSucceedClearFlag",
        "OrderErrorClearFlag",    "OrderOpenWorkLogsFlag",  "OrderPrepDeleteFlag",      "CancelMsgBoxFlag",
        "CancelMsgBox2Flag",      "CancelOverMsgBoxFlag",   "CancelErrorOverMsgBoxFlag", "CancelOpenWorkLogsFlag",
        "FillPriceNumFlag",       "NoChangeBSFlag",         "OrderSucceedCursorFlag",   "QueryNoHintFlag",
        "NoProcessBarFlag",       "LockPriceNumChangeFlag", "AutoFillWareIDFlag",       "ShowShortcutToolsFlag",
        "DelSendOverPrepBillFlag", "DelSendOverIfBillFlag", "ClickMarketFillPriceFlag", "ClickMarketFillNumFlag",
        "ClickHoldToOrderFlag",   "DBOrderTabStop",         "CommitBtnTabStop"};
    const std::string shortcutDefaults = "111101110111101001001011111";
    const std::vector<std::string> logsKeys = {"OrderLogFlag",    "CancelLogFlag",     "ModiPassLogFlag", "MarketLogFlag",
                                               "LoginLogFlag",    "ReportLogFlag",     "ClearLogFileFlag", "AutoBackLogFlag",
                                               "DepotLogFlag",    "JSLogFlag",         "DisplayLogsTactic"};
    const std::string logsDefaults = "11101101110";
    // The loops index the key list and the defaults string together, so unequal lengths must stop
    // the test before they run.
    ASSERT_EQ(shortcutKeys.size(), shortcutDefaults.size());
    ASSERT_EQ(logsKeys.size(), logsDefaults.size());

    // One key turned against its default at a time: exactly its index turns.
    for (std::size_t i = 0; i < shortcutKeys.size(); ++i) {
        const TPreferenceFolders folders = Folders("shortcut" + std::to_string(i));
        const char flipped = shortcutDefaults[i] == '1' ? '0' : '1';
        // Kind 1 makes the switches come from [ShortCutFastTactic], so the flipped key goes there.
        // flipped is a char, and adding it to the string appends the digit '0' or '1' itself.
        WriteIni(folders.CommonDir + "Config.ini", "[ShortcutTactic]\r\nShortCutKind=1\r\n[ShortCutFastTactic]\r\n" +
                                                       shortcutKeys[i] + "=" + flipped + "\r\n");
        auto tactic = TTacticClass::Create<TShortcutTactic>(folders);
        std::string flags;
        // All flags are read back, not just the flipped one. Two swapped indexes would show up as
        // one wrong digit where the change was expected and another where it was not.
        for (int index = 0; index < ShortcutFlagCount; ++index)
            flags += tactic->GetFlag(index) ? '1' : '0';
        std::string expected = shortcutDefaults;
        expected[i] = flipped;
        EXPECT_EQ(flags, expected) << shortcutKeys[i];
        EXPECT_EQ(TShortcutTactic::FlagKey(static_cast<int>(i)), shortcutKeys[i]);
    }
    for (std::size_t i = 0; i < logsKeys.size(); ++i) {
        const TPreferenceFolders folders = Folders("logs" + std::to_string(i));
        const char flipped = logsDefaults[i] == '1' ? '0' : '1';
        // The log switches have no kind, so a single section is enough. This loop writes the user
        // file where the first wrote the common one, so loading flags is covered from both.
        WriteIni(folders.UserDir + "Config.ini", "[LogsTactic]\r\n" + logsKeys[i] + "=" + flipped + "\r\n");
        auto tactic = TTacticClass::Create<TLogsTactic>(folders);
        std::string flags;
        for (int index = 0; index < LogsFlagCount; ++index)
            flags += tactic->GetFlag(index) ? '1' : '0';
        std::string expected = logsDefaults;
        expected[i] = flipped;
        EXPECT_EQ(flags, expected) << logsKeys[i];
    }
}

TEST_F(PreferencesTest, IndexesOutsideTheFlagsReadFalseAndWriteNothing)
{
    auto shortcut = TTacticClass::Create<TShortcutTactic>(FFolders);
    auto logs = TTacticClass::Create<TLogsTactic>(FFolders);
    // The shortcut flags use 0 to 26, so 27 is the first index past the end; for the log flags,
    // with 0 to 10, it is 11.
    for (int index : {-1, 27, 1000}) {
        shortcut->SetFlag(index, true);
        EXPECT_FALSE(shortcut->GetFlag(index)) << index;
    }
    for (int index : {-1, 11}) {
        logs->SetFlag(index, true);
        EXPECT_FALSE(logs->GetFlag(index)) << index;
    }
    // The last shortcut flag and log flag 9 are on by default and must still be on after the
    // rejected writes. Log flag 10 would prove little here, as it is off by default.
    EXPECT_TRUE(shortcut->GetFlag(26));
    EXPECT_TRUE(logs->GetFlag(9));
}

TEST_F(PreferencesTest, TheKindChoosesTheSectionOfTheSwitches)
{
    // Each section holds a different mix of values, so the answers reveal which one was read:
    // cursor kind 1 can only come from the normal section and 2 only from the best one.
    WriteIni(CommonIni(), "[ShortcutTactic]\r\nShortCutKind=2\r\nOrderMsgBoxFlag=0\r\n"
                          "[ShortcutNormallyTactic]\r\nOrderSucceedCursorKind=1\r\n"
                          "[ShortcutBestTactic]\r\nOrderSucceedCursorKind=2\r\nOrderMsgBoxFlag=0\r\n");
    auto tactic = TTacticClass::Create<TShortcutTactic>(FFolders);
    EXPECT_EQ(tactic->ShortCutKind(), 2);
    EXPECT_EQ(tactic->OrderSucceedCursorKind(), 2);
    EXPECT_FALSE(tactic->GetFlag(sfOrderMsgBox));

    // Changing the kind reloads the switches at once. The section for kind 0 has no
    // OrderMsgBoxFlag, so the flag goes to its default of on and doesn't keep the 0 read for kind
    // 2.
    tactic->SetShortCutKind(0);
    EXPECT_EQ(tactic->OrderSucceedCursorKind(), 1);
    EXPECT_TRUE(tactic->GetFlag(sfOrderMsgBox));

    // A kind without a section of its own reads [ShortcutTactic] itself.
    tactic->SetShortCutKind(7);
    // [ShortcutTactic] has no cursor key, which gives the default 0, but it does have
    // OrderMsgBoxFlag=0, which shows that this section was really read.
    EXPECT_EQ(tactic->OrderSucceedCursorKind(), 0);
    EXPECT_FALSE(tactic->GetFlag(sfOrderMsgBox));
    EXPECT_EQ(TShortcutTactic::KindSection(1), "ShortCutFastTactic");
    EXPECT_EQ(TShortcutTactic::KindSection(3), "ShortcutCustomTactic");
    EXPECT_EQ(TShortcutTactic::KindSection(-1), "ShortcutTactic");
}

TEST_F(PreferencesTest, SwitchingKindsBringsBackTheCustomSwitchesAsLastSaved)
{
    auto tactic = TTacticClass::Create<TShortcutTactic>(FFolders);
    // Kind 3 is the custom kind, the one whose switches are written by Save.
    tactic->SetShortCutKind(3);
    tactic->SetFlag(sfCancelMsgBox2, true);
    tactic->SetOrderSucceedCursorKind(3);
    tactic->Save();

    // These two changes are never saved. Leaving kind 3 discards them, and coming back restores
    // the saved state: CancelMsgBox2 on, OrderMsgBox on, cursor kind 3.
    tactic->SetFlag(sfCancelMsgBox2, false);
    tactic->SetFlag(sfOrderMsgBox, false);
    tactic->SetShortCutKind(0);
    EXPECT_TRUE(tactic->GetFlag(sfOrderMsgBox));
    tactic->SetShortCutKind(3);
    EXPECT_TRUE(tactic->GetFlag(sfCancelMsgBox2));
    EXPECT_TRUE(tactic->GetFlag(sfOrderMsgBox));
    EXPECT_EQ(tactic->OrderSucceedCursorKind(), 3);

    // Setting the kind it already has keeps the switches in memory.
    tactic->SetFlag(sfOrderMsgBox, false);
    // A setter that reloaded even for an unchanged kind would silently drop the user's unsaved
    // switches.
    tactic->SetShortCutKind(3);
    EXPECT_FALSE(tactic->GetFlag(sfOrderMsgBox));
}

TEST_F(PreferencesTest, OnlyTheCustomKindWritesItsSwitches)
{
    auto tactic = TTacticClass::Create<TShortcutTactic>(FFolders);
    tactic->SetShortCutKind(1);
    // This change to a preset kind lives in memory only; the file below holds the kind and no
    // trace of the flag.
    tactic->SetFlag(sfOrderMsgBox, false);
    tactic->Save();
    EXPECT_EQ(ReadFile(UserIni()), "[ShortcutTactic]\r\nShortCutKind=1\r\n");

    tactic->SetShortCutKind(3);
    tactic->Save();
    const TIniFile saved(UserIni());
    TStringList sections, keys;
    saved.ReadSections(sections);
    EXPECT_EQ(sections.CommaText(), "ShortcutTactic,ShortcutCustomTactic");
    saved.ReadSection("ShortcutCustomTactic", keys);
    // The cursor kind plus the 27 switches make 28 keys.
    EXPECT_EQ(keys.Count(), 28);
    EXPECT_EQ(keys.Strings(0), "OrderSucceedCursorKind");
}

TEST_F(PreferencesTest, NamedLogFilesAndTheirLines)
{
    auto logs = TTacticClass::Create<TLogsTactic>(FFolders);
    const std::vector<std::string> names = {"OrderLog",  "CancelLog",   "PassWordLog", "MarketLog",
                                            "LoginLog",  "ReportLog",   "IOMoneyLog",  "AutoBackLog",
                                            "DepotLog",  "JSLog",       "Quarlen"};
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(logs->GetLogFileName(static_cast<int>(i)), FFolders.UserDir + "Logs/" + names[i] + ".Log");
    // Starts with text in it to show that an index without a log file empties the caller's string
    // and doesn't leave the old content there.
    std::string none = "stale";
    logs->GetLogFileName(11, none);
    EXPECT_EQ(none, "");
    EXPECT_EQ(logs->GetLogFileName(-1), "");

    // The markup is removed on the way to the log: the B tags vanish, BR becomes one blank, and
    // the blank before 12 is dropped.
    logs->AppendLine("<B>委托</B>成功<BR>编号 12", nlOrderLog);
    // Index 11 has no file, so this line must go nowhere; the count of one line below would notice
    // it landing in the order log.
    logs->AppendLine("nowhere", 11);
    GetSysLogManager()->Flush();
    const std::vector<std::string> lines = LogLines(FFolders.UserDir + "Logs/OrderLog.Log");
    ASSERT_EQ(lines.size(), 1u);
    // Fields are separated by the byte 1. The level comes first, so "lgInfo" plus the separator is
    // 7 characters, and the message is what follows the last separator.
    EXPECT_EQ(lines[0].substr(0, 7), "lgInfo\x01");
    EXPECT_EQ(lines[0].substr(lines[0].rfind('\x01') + 1), "委托成功 编号12");
}

TEST_F(PreferencesTest, AFailedSaveLeavesOneLineInTheModuleLog)
{
    // The per-user folder cannot be made: a file stands where it would be.
    WriteIni(FRoot + "blocked", "not a folder");
    // Only the user folder is replaced in this copy. The module log stays in the common folder,
    // which can be written, so the failures have somewhere to be recorded.
    TPreferenceFolders folders = FFolders;
    folders.UserDir = FRoot + "blocked/Quarlen/";
    auto config = TTacticClass::Create<uPreferences::TConfig>(folders);
    config->Save();
    // This setter writes straight away, so it fails by itself and accounts for the second of the
    // three log lines.
    config->SetTransferAutoFillHoldNum(true);
    auto wares = TTacticClass::Create<TCustomOrderWareTactic>(folders);
    wares->Wares().Add("0001");
    wares->Save();
    GetSysLogManager()->Flush();

    const std::vector<std::string> lines = LogLines(folders.ModuleLogFile);
    // A failed Save is noted once for the whole group, not once per key, or the 21 keys of Config
    // alone would give 21 lines.
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : lines) {
        EXPECT_EQ(line.substr(0, 8), "lgError\x01") << line;
        EXPECT_NE(line.find(folders.UserDir + "Config.ini"), std::string::npos) << line;
    }
    // The message for a group names its section and the number of items not written. 21 is the
    // number of Config keys a save writes, so this figure has to change when a saved key is added.
    EXPECT_NE(lines[0].find("[Config]共21项"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("[Config]TransferAutoFillHoldNum"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("[CustomOrderWareTactic]共1项"), std::string::npos) << lines[2];
}

TEST_F(PreferencesTest, APerUserFileOverTheIniLimitStopsNothingAndLosesNothing)
{
    // One line over 16 MiB: the file reads as empty and refuses every write.
    const std::string huge = "[Config]\r\nAutoQueryWareIDLen=9\r\nNote=" + std::string(16u << 20, 'x') + "\r\n";
    fs::create_directories(FFolders.UserDir);
    std::ofstream(UserIni(), std::ios::binary) << huge;
    // The same key is in both files with different values, so 7 below shows that the oversized
    // user file's 9 was ignored and the search went on to the common file.
    WriteIni(CommonIni(), "[Config]\r\nAutoQueryWareIDLen=7\r\n[Sound]\r\nBox=1\r\n");
    {
        auto groups = TPreferenceGroups::Create(FFolders);
        EXPECT_EQ(groups->Config()->AutoQueryWareIDLen(), 7);
        groups->Config()->Save();
        groups->NumTactic()->Save();
        groups->CustomOrderWareTactic()->Wares().Add("0001");
        groups->CustomOrderWareTactic()->Save();
    }
    // Placed after the block, so the line written while the groups are destroyed is flushed
    // together with the others.
    GetSysLogManager()->Flush();

    // Three saves, and the sound player's write-back as the groups go: one line each.
    const std::vector<std::string> lines = LogLines(FFolders.ModuleLogFile);
    ASSERT_EQ(lines.size(), 4u);
    // The sound line is last because it is written on destruction, after the three explicit saves.
    EXPECT_NE(lines[3].find("[Sound]"), std::string::npos) << lines[3];
    for (const std::string& line : lines) {
        EXPECT_EQ(line.substr(0, 8), "lgError\x01") << line;
        EXPECT_NE(line.find(UserIni()), std::string::npos) << line;
        EXPECT_NE(line.find("toolarge"), std::string::npos) << line;  // the log text loses its blanks
    }
    // A refused write must leave the file as it was. Starting a new file from the empty reading
    // would wipe the trader's data.
    EXPECT_EQ(fs::file_size(UserIni()), huge.size());
}

TEST_F(PreferencesTest, AValueThatWouldPassTheIniLimitIsRefusedAndNoted)
{
    // An existing section with its own value shows that neither the refused line nor the accepted
    // one disturbs what is already there.
    WriteIni(UserIni(), "[NumTactic]\r\nBuyNum=5\r\n");
    auto wares = TTacticClass::Create<TCustomOrderWareTactic>(FFolders);
    wares->Wares().Add("0001");
    // The value alone is 16 MiB, so the file would exceed the limit whatever else it holds.
    wares->Wares().Add(std::string(16u << 20, '9'));
    wares->Save();
    GetSysLogManager()->Flush();
    // The first line went in; the second would have made the file unreadable.
    EXPECT_EQ(ReadFile(UserIni()), "[NumTactic]\r\nBuyNum=5\r\n\r\n[CustomOrderWareTactic]\r\nValues0=0001\r\n");
    // The save as a whole leaves one log line even though part of it succeeded, so a logged
    // failure doesn't mean that nothing was written.
    EXPECT_EQ(LogLines(FFolders.ModuleLogFile).size(), 1u);
}

TEST_F(PreferencesTest, AValueThatCannotBeALineIsRefusedAndNoted)
{
    auto wares = TTacticClass::Create<TCustomOrderWareTactic>(FFolders);
    wares->Wares().Add("0001");
    // Written as it is, the line break would end the value at "bad" and turn "line" into a
    // separate line of the file. The entry is refused whole, and the one before it stays.
    wares->Wares().Add("bad\r\nline");
    wares->Save();
    GetSysLogManager()->Flush();
    EXPECT_EQ(ReadFile(UserIni()), "[CustomOrderWareTactic]\r\nValues0=0001\r\n");
    EXPECT_EQ(LogLines(FFolders.ModuleLogFile).size(), 1u);
}

TEST_F(PreferencesTest, CustomWareListsComeFromThePerUserFileAndLeaveNoStaleLines)
{
    // Unlike the single values, these lists are not looked up in the common file as well: 9999
    // must not appear in the result.
    WriteIni(CommonIni(), "[CustomOrderWareTactic]\r\nValues0=9999\r\n");
    // Key names play no part on reading. The values are taken in file order whatever the key is
    // called, here even "x", and outer blanks are trimmed.
    WriteIni(UserIni(), "[CustomOrderWareTactic]\r\nValues0= 0001 \r\nx=0002\r\nValues2=0003\r\n");
    auto wares = TTacticClass::Create<TCustomOrderWareTactic>(FFolders);
    EXPECT_EQ(wares->Wares().CommaText(), "0001,0002,0003");

    wares->Wares().Delete(1);
    wares->Save();
    // Save replaces the section and numbers the keys from 0 again. Overwriting key by key would
    // leave the old x and Values2 lines behind, and the deleted ware would return on the next
    // load.
    EXPECT_EQ(ReadFile(UserIni()), "[CustomOrderWareTactic]\r\nValues0=0001\r\nValues1=0003\r\n");

    TStringList list;
    wares->ReadSectionList("Custom", &list);
    // A section that doesn't exist gives an empty list.
    EXPECT_EQ(list.Count(), 0);
    list.Add("A1");
    wares->WriteSectionValues("Custom", list);
    wares->ReadSectionList("Custom", &list);
    EXPECT_EQ(list.CommaText(), "A1");
    // A null list is accepted, and the call does nothing that could crash.
    wares->ReadSectionList("Custom", nullptr);
}

TEST_F(PreferencesTest, SectionPairsComeFromTheCommonFile)
{
    // The blanks around the name and value are there to be trimmed, and the second line has two
    // "=" signs to show where the split happens.
    WriteIni(CommonIni(), "[InitShowFrames]\r\n 1 = 首页 \r\n2=查询=委托\r\n");
    WriteIni(UserIni(), "[InitShowFrames]\r\n9=mine\r\n");
    auto config = TTacticClass::Create<uPreferences::TConfig>(FFolders);
    TStringList names, values;
    // The old entry must be gone after the call, since the lists are replaced and not added to.
    names.Add("old");
    config->ReadSectionPairs("InitShowFrames", &names, &values);
    EXPECT_EQ(names.CommaText(), "1,2");
    EXPECT_EQ(values.Strings(0), "首页");
    // Only the first "=" separates name from value, so the rest of the line stays in the value.
    EXPECT_EQ(values.Strings(1), "查询=委托");

    TStringList untouched;
    untouched.Add("kept");
    // The two lists belong together: when one is null the other is left alone, its old content
    // included.
    config->ReadSectionPairs("InitShowFrames", &untouched, nullptr);
    EXPECT_EQ(untouched.CommaText(), "kept");
}

TEST_F(PreferencesTest, HotKeysFindTheirWaresAndSaveOnlyWholeLines)
{
    // Each line maps a ware to its hot key, so FindWare searches the values and returns the name.
    WriteIni(UserIni(), "[CustomWareHotKeyTactic]\r\n0001=A\r\n0002=b\r\n0003=7\r\n");
    auto keys = TTacticClass::Create<TCustomWareHotKeyTactic>(FFolders);
    struct Case {
        const char* Key;
        const char* Ware;
    };
    // Matching ignores letter case and outer blanks in both directions: "a" finds the stored "A"
    // and "B" the stored "b". A blank key gives an empty result, as does one that nobody uses.
    for (const Case& c : {Case{"a", "0001"}, Case{"B", "0002"}, Case{" 7 ", "0003"}, Case{"", ""}, Case{" ", ""},
                          Case{"Z", ""}})
        EXPECT_EQ(keys->FindWare(c.Key), c.Ware) << "'" << c.Key << "'";

    keys->HotKeys().Delete(1);
    // A line without a key and one without a ware are both left out by Save, while the line with
    // blanks is trimmed to "0005=D".
    keys->HotKeys().Add("0004=");
    keys->HotKeys().Add("=C");
    keys->HotKeys().Add(" 0005 = D ");
    keys->Save();
    EXPECT_EQ(ReadFile(UserIni()), "[CustomWareHotKeyTactic]\r\n0001=A\r\n0003=7\r\n0005=D\r\n");
    auto again = TTacticClass::Create<TCustomWareHotKeyTactic>(FFolders);
    // The deleted ware's key is free again after a reload, which shows that its line left the file
    // and not just the list.
    EXPECT_EQ(again->FindWare("b"), "");
    EXPECT_EQ(again->FindWare("d"), "0005");
}

TEST_F(PreferencesTest, TheSoundGroupReadsAndWritesOnlyTheSoundSection)
{
    const std::string wav = FFolders.UserDir + "ok.wav";
    // The content does not matter; the helper is used simply to make the sound file exist at that
    // path.
    WriteIni(wav, "RIFF");
    WriteIni(UserIni(), "[NumTactic]\r\nBuyNum=5\r\n[Sound]\r\nBox=1\r\nOrderSucceedSoundFile=" + wav + "\r\n");
    {
        auto sound = TTacticClass::Create<TSoundTactic>(FFolders);
        TPlaySound& player = *sound->PlaySound();
        EXPECT_EQ(player.SettingsFile(), UserIni());
        player.Play(seOrderSucceed);
        // The recorded call must hold the path from the INI file, which shows that the player uses
        // the settings this group loaded.
        EXPECT_EQ(FSounds.Calls(), std::vector<TRecordingSoundDevice::TCall>{TRecordingSoundDevice::FileCall(wav)});
        // The file stores the opposite sense: switching the sound on flag to false is saved as
        // OFF=1.
        player.SetSoundOn(false);
        sound->Save();
    }
    const TIniFile saved(UserIni());
    // The other section in the same file must survive the save, because all groups share one
    // Config.ini.
    EXPECT_EQ(saved.ReadString("NumTactic", "BuyNum", ""), "5");
    EXPECT_EQ(saved.ReadString("Sound", "OFF", ""), "1");
    EXPECT_EQ(saved.ReadString("Sound", "OrderSucceedSoundFile", ""), wav);
}

TEST_F(PreferencesTest, TheFoldersOfAParameterObject)
{
    SetPathsModuleFile(FRoot + "host/module/Quarlen.so");
    {
        auto params = TParams::Create();
        // The common root is given without a trailing separator and the user root with one; both
        // folders must come out with it.
        params->Paths()->SetRoots(FRoot + "host/common", FRoot + "host/user/");
        const TPreferenceFolders folders = PreferenceFoldersOf(*params);
        EXPECT_EQ(folders.CommonDir, FRoot + "host/common/Quarlen/");
        EXPECT_EQ(folders.UserDir, FRoot + "host/user/Quarlen/");
        EXPECT_EQ(folders.ModuleName, "Quarlen");
        EXPECT_EQ(folders.ModuleLogFile, params->Paths()->GetLogFileName());
        // No user log exists for the current day, so the log path is the one in the common folder.
        EXPECT_EQ(ExtractFilePath(folders.ModuleLogFile), folders.CommonDir + "Logs/");
    }
    // Cleared only after the block, so the parameter object is gone before its module file is
    // reset.
    SetPathsModuleFile("");
}

TEST_F(PreferencesTest, ThePreferencesObjectCarriesTheGroupsLoadedFromItsFolders)
{
    FakeModuleHost host;
    host.CommonRoot = FRoot + "host/common/";
    host.UserRoot = FRoot + "host/user/";
    host.UserDataDir = FRoot + "host/data/";
    SetPathsModuleFile(FRoot + "host/module/Quarlen.so");
    // An empty handler takes the place of the default reaction to a fatal dictionary problem, so
    // that one cannot interrupt the test run.
    SetFatalDictionaryHandler([](const std::string&, const std::string&, const std::string&) {});
    // A minimal dictionary with an empty root element, stored under the module's default .dat name
    // in the common folder.
    WriteIni(host.CommonRoot + "Quarlen/Quarlen.dat", "<?xml version=\"1.0\" encoding=\"GBK\"?><Root/>");
    WriteIni(host.CommonRoot + "Quarlen/Config.ini", "[ShortcutTactic]\r\nShortCutKind=2\r\n[Config]\r\nRollTextSpeed=3\r\n");
    // The user file overrides only the kind. The expected 3 for ShortCutKind and 3 for
    // RollTextSpeed therefore come from different files, the second from the common one.
    WriteIni(host.UserRoot + "Quarlen/Config.ini", "[ShortcutTactic]\r\nShortCutKind=3\r\n");
    {
        // The fake host is in force for this block only, so the parameter objects must be both
        // created and freed inside it.
        ScopedModuleHost scope(host);
        TSelfParams* params = GetSelfParams();
        ASSERT_NE(params->Preferences(), nullptr);
        EXPECT_EQ(params->ShortcutTactic()->ShortCutKind(), 3);
        EXPECT_EQ(params->Config()->RollTextSpeed(), 3);
        EXPECT_EQ(params->LogsTactic()->GetLogFileName(nlOrderLog), host.UserRoot + "Quarlen/Logs/OrderLog.Log");
        EXPECT_TRUE(params->SoundTactic()->PlaySound()->BeepMode());
        // The shared objects are freed by hand while the host is still installed. Left alive, they
        // would carry this test's folders into the next one.
        FreeSelfParams();
        FreeParams();
    }
    SetFatalDictionaryHandler(nullptr);
    SetPathsModuleFile("");
}

} // namespace
