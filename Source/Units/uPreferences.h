#pragma once
#include <array>
#include <memory>
#include <string>

#include "Platform/Base/IniFiles.h"
#include "Platform/Base/StringList.h"
#include "Platform/Base/TObject.h"
#include "Source/Units/uSound.h"

class TParamsBase;

constexpr const char* PreferencesFileName = "Config.ini";

// Where the preference groups find their two "Config.ini" files and their logs.
struct TPreferenceFolders {
    std::string CommonDir;              // common module folder, with a trailing '/'
    std::string UserDir;                // per-user module folder, with a trailing '/'
    std::string ModuleName = "Quarlen"; // names the last of the named logs
    std::string ModuleLogFile;          // the module log of the day; failed writes are noted there
};

// The folders of a parameter object whose trees are built, and today's module log.
TPreferenceFolders PreferenceFoldersOf(const TParamsBase& params);

// The reference price of the price limits: a run-time choice, never saved.
enum TReferencePriceKind : int { rpLast = 0, rpSellOne = 1, rpBuyOne = 2, rpSettle = 3, rpPrevSettle = 4 };

// The 27 order and cancel switches, by the index the screens ask for.
enum TShortcutFlag : int {
    sfOrderMsgBox = 0,
    sfOrderOverMsgBox = 1,
    sfOrderErrorOverMsgBox = 2,
    sfOrderSucceedClear = 3,
    sfOrderErrorClear = 4,
    sfOrderOpenWorkLogs = 5,
    sfOrderPrepDelete = 6,
    sfCancelMsgBox = 7,
    sfCancelMsgBox2 = 8,
    sfCancelOverMsgBox = 9,
    sfCancelErrorOverMsgBox = 10,
    sfCancelOpenWorkLogs = 11,
    sfFillPriceNum = 12,
    sfNoChangeBS = 13,
    sfOrderSucceedCursor = 14,
    sfQueryNoHint = 15,
    sfNoProcessBar = 16,
    sfLockPriceNumChange = 17,
    sfAutoFillWareID = 18,
    sfShowShortcutTools = 19,
    sfDelSendOverPrepBill = 20,
    sfDelSendOverIfBill = 21,
    sfClickMarketFillPrice = 22,
    sfClickMarketFillNum = 23,
    sfClickHoldToOrder = 24,
    sfDBOrderTabStop = 25,
    sfCommitBtnTabStop = 26,
};
constexpr int ShortcutFlagCount = 27;

// The log switches, by index.
enum TLogsFlag : int {
    lfOrderLog = 0,
    lfCancelLog = 1,
    lfModiPassLog = 2,
    lfMarketLog = 3,
    lfLoginLog = 4,
    lfReportLog = 5,
    lfClearLogFile = 6,
    lfAutoBackLog = 7,
    lfDepotLog = 8,
    lfJSLog = 9,
    lfDisplayLogsTactic = 10,
};
constexpr int LogsFlagCount = 11;

// The named log files, by index (their own numbering).
enum TNamedLog : int {
    nlOrderLog = 0,
    nlCancelLog = 1,
    nlPassWordLog = 2,
    nlMarketLog = 3,
    nlLoginLog = 4,
    nlReportLog = 5,
    nlIOMoneyLog = 6,
    nlAutoBackLog = 7,
    nlDepotLog = 8,
    nlJSLog = 9,
    nlModuleLog = 10,
};
constexpr int NamedLogCount = 11;

// The group TConfig shares its name with the "System" text section of the parameter object;
// the unit's namespace keeps them apart. Every other group is also declared outside it.
namespace uPreferences {

// Base of every preference group. Reads take the per-user file over the common file over the
// built-in default: a number or flag that is empty or unreadable in one file falls through to
// the next, a text present in a file wins even when empty. Writes go to the per-user file
// only; a write that fails is noted as one line in the module log and otherwise not reported.
class TTacticClass : public TObject {
public:
    TTacticClass(const TPreferenceFolders& folders, std::string section);
    ~TTacticClass() override;
    TTacticClass(const TTacticClass&) = delete;
    TTacticClass& operator=(const TTacticClass&) = delete;
    std::string ClassName() const override { return "TTacticClass"; }

    // A group made with its folders and loaded from its files.
    template <class T>
    static std::unique_ptr<T> Create(const TPreferenceFolders& folders)
    {
        auto tactic = std::make_unique<T>(folders);
        tactic->Load();
        return tactic;
    }

    // Replaces the values in memory with those of the two files.
    virtual void Load() {}
    virtual void Save() {}

    const std::string& Section() const { return FSection; }
    const TPreferenceFolders& Folders() const { return FFolders; }
    const TIniFile& CommonFile() const { return *FCommonFile; }
    const TIniFile& UserFile() const { return *FUserFile; }

    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) const;
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) const;
    double ReadFloat(const std::string& section, const std::string& key, double defaultValue) const;
    std::string ReadString(const std::string& section, const std::string& key, const std::string& defaultValue) const;
    void WriteBool(const std::string& section, const std::string& key, bool value);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    void WriteFloat(const std::string& section, const std::string& key, double value);
    void WriteString(const std::string& section, const std::string& key, const std::string& value);

    // Common file only: each line split at its first '=' into trimmed name and value. Does
    // nothing unless both lists are given; both are cleared first.
    void ReadSectionPairs(const std::string& section, TStringList* names, TStringList* values) const;
    // Per-user file only: the trimmed value of each line.
    void ReadSectionList(const std::string& section, TStringList* list) const;
    // Erases the per-user section, then writes item i under "Values<i>".
    void WriteSectionValues(const std::string& section, const TStringList& list);
    void EraseSection(const std::string& section);

protected:
    void SetSection(std::string section) { FSection = std::move(section); }
    // A write that failed at `where` ("[section]key"): one line now, or one for a whole save.
    void NoteFailure(const std::string& where, const std::string& reason);

    // Gathers the failed writes of one save into a single line of the module log.
    class TSaveScope {
    public:
        explicit TSaveScope(TTacticClass& tactic);
        ~TSaveScope();
        TSaveScope(const TSaveScope&) = delete;
        TSaveScope& operator=(const TSaveScope&) = delete;

    private:
        TTacticClass& FTactic;
    };

private:
    template <class Write>
    void Guarded(const std::string& section, const std::string& key, Write write);

    TPreferenceFolders FFolders;
    std::unique_ptr<TIniFile> FCommonFile;
    std::unique_ptr<TIniFile> FUserFile;
    std::string FSection;
    int FSaveDepth = 0;
    int FSaveFailures = 0;
    std::string FSaveReason;
};

// [Config]: the module's behaviour switches, caption and channel names.
class TConfig : public TTacticClass {
public:
    explicit TConfig(const TPreferenceFolders& folders);
    std::string ClassName() const override { return "TConfig"; }
    void Load() override;
    void Save() override;

    int FirstShowFrameID() const { return FFirstShowFrameID; }
    void SetFirstShowFrameID(int value) { FFirstShowFrameID = value; }
    int AutoQueryWareIDLen() const { return FAutoQueryWareIDLen; }
    void SetAutoQueryWareIDLen(int value) { FAutoQueryWareIDLen = value; }
    // Loading always gives true, whatever the files hold.
    bool AutoQuery() const { return FAutoQuery; }
    void SetAutoQuery(bool value) { FAutoQuery = value; }
    bool QueryToolFlag() const { return FQueryToolFlag; }
    void SetQueryToolFlag(bool value) { FQueryToolFlag = value; }
    bool QueryTotalFlag() const { return FQueryTotalFlag; }
    void SetQueryTotalFlag(bool value) { FQueryTotalFlag = value; }
    bool CheckBankLogin() const { return FCheckBankLogin; }
    void SetCheckBankLogin(bool value) { FCheckBankLogin = value; }
    int BankWindowsMode() const { return FBankWindowsMode; }
    void SetBankWindowsMode(int value) { FBankWindowsMode = value; }
    int DefaultDecimalDigits() const { return FDefaultDecimalDigits; }
    void SetDefaultDecimalDigits(int value) { FDefaultDecimalDigits = value; }
    bool MarketLinkageFlag() const { return FMarketLinkageFlag; }
    void SetMarketLinkageFlag(bool value) { FMarketLinkageFlag = value; }
    // Loading always gives true.
    bool SavePrepBillFlag() const { return FSavePrepBillFlag; }
    void SetSavePrepBillFlag(bool value) { FSavePrepBillFlag = value; }
    // Loading always gives true.
    bool SaveIfBillFlag() const { return FSaveIfBillFlag; }
    void SetSaveIfBillFlag(bool value) { FSaveIfBillFlag = value; }
    bool CallBoardSetInFlag() const { return FCallBoardSetInFlag; }
    void SetCallBoardSetInFlag(bool value) { FCallBoardSetInFlag = value; }
    int RollTextSpeed() const { return FRollTextSpeed; }
    void SetRollTextSpeed(int value) { FRollTextSpeed = value; }
    bool ShowMinMarketFlag() const { return FShowMinMarketFlag; }
    void SetShowMinMarketFlag(bool value) { FShowMinMarketFlag = value; }
    const std::string& DefaultMarketPage() const { return FDefaultMarketPage; }
    void SetDefaultMarketPage(const std::string& value) { FDefaultMarketPage = value; }
    // Read, never written.
    int SplitterPercent() const { return FSplitterPercent; }
    void SetSplitterPercent(int value) { FSplitterPercent = value; }
    // Milliseconds.
    int TimerQueryInterval() const { return FTimerQueryInterval; }
    void SetTimerQueryInterval(int value) { FTimerQueryInterval = value; }
    bool TimerQueryFlag() const { return FTimerQueryFlag; }
    void SetTimerQueryFlag(bool value) { FTimerQueryFlag = value; }
    bool RealTimeHoldTotal() const { return FRealTimeHoldTotal; }
    void SetRealTimeHoldTotal(bool value) { FRealTimeHoldTotal = value; }
    bool OneKeyOrderFlag() const { return FOneKeyOrderFlag; }
    void SetOneKeyOrderFlag(bool value) { FOneKeyOrderFlag = value; }
    bool OneKeyOrderClearNum() const { return FOneKeyOrderClearNum; }
    void SetOneKeyOrderClearNum(bool value) { FOneKeyOrderClearNum = value; }
    // Read, never written.
    bool DoubleOrderFlag() const { return FDoubleOrderFlag; }
    void SetDoubleOrderFlag(bool value) { FDoubleOrderFlag = value; }
    bool MarketScrollHint() const { return FMarketScrollHint; }
    void SetMarketScrollHint(bool value) { FMarketScrollHint = value; }
    // Through the caption word replacement after reading; never written.
    const std::string& ModuleCaption() const { return FModuleCaption; }
    void SetModuleCaption(const std::string& value) { FModuleCaption = value; }
    // The host's channel names; never written.
    const std::string& TradeTCPManagerMask() const { return FTradeTCPManagerMask; }
    const std::string& MarketTCPManagerMask() const { return FMarketTCPManagerMask; }
    const std::string& FTPTCPManagerMask() const { return FFTPTCPManagerMask; }
    const std::string& OperationTCPManagerMask() const { return FOperationTCPManagerMask; }
    // Never written.
    bool V5Style() const { return FV5Style; }
    void SetV5Style(bool value) { FV5Style = value; }
    // Not held in memory: read from and written to the files at once, for the closing dialog.
    bool TransferAutoFillHoldNum() const;
    void SetTransferAutoFillHoldNum(bool value);

    // Run-time values, not keys: set at start-up from the system parameters 1012 and 1097.
    int QuoteDepth() const { return FQuoteDepth; }
    void SetQuoteDepth(int value) { FQuoteDepth = value; }
    bool QuoteListFlag() const { return FQuoteListFlag; }
    void SetQuoteListFlag(bool value) { FQuoteListFlag = value; }

private:
    int FFirstShowFrameID = 0;
    int FAutoQueryWareIDLen = 0;
    bool FAutoQuery = true;
    bool FQueryToolFlag = false;
    bool FQueryTotalFlag = false;
    bool FCheckBankLogin = false;
    int FBankWindowsMode = 0;
    int FDefaultDecimalDigits = 0;
    bool FMarketLinkageFlag = false;
    bool FSavePrepBillFlag = true;
    bool FSaveIfBillFlag = true;
    bool FCallBoardSetInFlag = false;
    int FRollTextSpeed = 0;
    bool FShowMinMarketFlag = false;
    std::string FDefaultMarketPage;
    int FSplitterPercent = 0;
    int FTimerQueryInterval = 0;
    bool FTimerQueryFlag = false;
    bool FRealTimeHoldTotal = false;
    bool FOneKeyOrderFlag = false;
    bool FOneKeyOrderClearNum = false;
    bool FDoubleOrderFlag = false;
    bool FMarketScrollHint = false;
    std::string FModuleCaption;
    std::string FTradeTCPManagerMask;
    std::string FMarketTCPManagerMask;
    std::string FFTPTCPManagerMask;
    std::string FOperationTCPManagerMask;
    bool FV5Style = false;
    int FQuoteDepth = 5;
    bool FQuoteListFlag = false;
};

// [PriceNumTactic]: price and quantity limits of the order screens.
class TPriceNumTactic : public TTacticClass {
public:
    explicit TPriceNumTactic(const TPreferenceFolders& folders);
    std::string ClassName() const override { return "TPriceNumTactic"; }
    void Load() override;
    void Save() override;

    bool PriceTactic() const { return FPriceTactic; }
    void SetPriceTactic(bool value) { FPriceTactic = value; }
    bool NumTactic() const { return FNumTactic; }
    void SetNumTactic(bool value) { FNumTactic = value; }
    // Percent of the reference price.
    double BuyPriceUp() const { return FBuyPriceUp; }
    void SetBuyPriceUp(double value) { FBuyPriceUp = value; }
    double SalePriceDown() const { return FSalePriceDown; }
    void SetSalePriceDown(double value) { FSalePriceDown = value; }
    int NumUp() const { return FNumUp; }
    void SetNumUp(int value) { FNumUp = value; }
    bool BuyMinNumFlag() const { return FBuyMinNumFlag; }
    void SetBuyMinNumFlag(bool value) { FBuyMinNumFlag = value; }
    bool SaleMinNumFlag() const { return FSaleMinNumFlag; }
    void SetSaleMinNumFlag(bool value) { FSaleMinNumFlag = value; }
    int BuyMinNum() const { return FBuyMinNum; }
    void SetBuyMinNum(int value) { FBuyMinNum = value; }
    int SaleMinNum() const { return FSaleMinNum; }
    void SetSaleMinNum(int value) { FSaleMinNum = value; }
    // 0..4 as TReferencePriceKind.
    int ReferencePriceKind() const { return FReferencePriceKind; }
    void SetReferencePriceKind(int value) { FReferencePriceKind = value; }

private:
    bool FPriceTactic = false;
    bool FNumTactic = false;
    double FBuyPriceUp = 0;
    double FSalePriceDown = 0;
    int FNumUp = 0;
    bool FBuyMinNumFlag = false;
    bool FSaleMinNumFlag = false;
    int FBuyMinNum = 0;
    int FSaleMinNum = 0;
    int FReferencePriceKind = rpLast;
};

// [NumTactic]: default order quantities.
class TNumTactic : public TTacticClass {
public:
    explicit TNumTactic(const TPreferenceFolders& folders);
    std::string ClassName() const override { return "TNumTactic"; }
    void Load() override;
    void Save() override;

    // 0 typed, 1 all that can be bought, 2 BuyNum, 3 the quantity BuyOfMoney buys.
    int BuyNumTacticKind() const { return FBuyNumTacticKind; }
    void SetBuyNumTacticKind(int value) { FBuyNumTacticKind = value; }
    // 0 typed, 1 all that can be sold, 2 SaleNum.
    int SaleNumTacticKind() const { return FSaleNumTacticKind; }
    void SetSaleNumTacticKind(int value) { FSaleNumTacticKind = value; }
    int BuyNum() const { return FBuyNum; }
    void SetBuyNum(int value) { FBuyNum = value; }
    int SaleNum() const { return FSaleNum; }
    void SetSaleNum(int value) { FSaleNum = value; }
    double BuyOfMoney() const { return FBuyOfMoney; }
    void SetBuyOfMoney(double value) { FBuyOfMoney = value; }

private:
    int FBuyNumTacticKind = 0;
    int FSaleNumTacticKind = 0;
    int FBuyNum = 0;
    int FSaleNum = 0;
    double FBuyOfMoney = 0;
};

// Order and cancel behaviour: [ShortcutTactic] ShortCutKind picks the section the switches
// come from; the three presets are only ever read, the custom kind is also written.
class TShortcutTactic : public TTacticClass {
public:
    static constexpr int CustomKind = 3;

    explicit TShortcutTactic(const TPreferenceFolders& folders);
    std::string ClassName() const override { return "TShortcutTactic"; }
    void Load() override;
    // ShortCutKind, and only for the custom kind its cursor kind and switches.
    void Save() override;

    // "ShortcutNormallyTactic", "ShortCutFastTactic", "ShortcutBestTactic",
    // "ShortcutCustomTactic" for 0..3; "ShortcutTactic" for any other kind.
    static std::string KindSection(int kind);
    static const char* FlagKey(int index);  // "" outside 0..26

    int ShortCutKind() const { return FShortCutKind; }
    // A different kind replaces the switches in memory with those of its section.
    void SetShortCutKind(int kind);
    // 0 ware code, 1 side, 2 price, 3 quantity.
    int OrderSucceedCursorKind() const { return FOrderSucceedCursorKind; }
    void SetOrderSucceedCursorKind(int value) { FOrderSucceedCursorKind = value; }
    // False and no change outside 0..26.
    bool GetFlag(int index) const;
    void SetFlag(int index, bool value);

private:
    void ReadFlags();

    int FShortCutKind = 0;
    int FOrderSucceedCursorKind = 0;
    std::array<bool, ShortcutFlagCount> FFlags{};
};

// [LogsTactic]: which logs are kept, and the named log files in the per-user "Logs/".
class TLogsTactic : public TTacticClass {
public:
    explicit TLogsTactic(const TPreferenceFolders& folders);
    std::string ClassName() const override { return "TLogsTactic"; }
    void Load() override;
    // Every switch but DisplayLogsTactic.
    void Save() override;

    static const char* FlagKey(int index);  // "" outside 0..10

    bool GetFlag(int index) const;
    void SetFlag(int index, bool value);
    // Per-user "Logs/" + name + ".Log"; "" for an index outside 0..10.
    void GetLogFileName(int index, std::string& name) const;
    std::string GetLogFileName(int index) const;
    // Queues the text as an information line of the named log; callers test the switch first.
    void AppendLine(const std::string& text, int index) const;

private:
    std::array<bool, LogsFlagCount> FFlags{};
};

// [DownOrderTactic]: the order entry's query panes and layout.
class TDownOrderTactic : public TTacticClass {
public:
    explicit TDownOrderTactic(const TPreferenceFolders& folders);
    std::string ClassName() const override { return "TDownOrderTactic"; }
    void Load() override;
    void Save() override;

    bool SystemAutoBack() const { return FSystemAutoBack; }
    void SetSystemAutoBack(bool value) { FSystemAutoBack = value; }
    bool DisplayHoldQuery() const { return FDisplayHoldQuery; }
    void SetDisplayHoldQuery(bool value) { FDisplayHoldQuery = value; }
    bool DisplayContQuery() const { return FDisplayContQuery; }
    void SetDisplayContQuery(bool value) { FDisplayContQuery = value; }
    bool DisplayOrderQuery() const { return FDisplayOrderQuery; }
    void SetDisplayOrderQuery(bool value) { FDisplayOrderQuery = value; }
    bool DisplayNoContQuery() const { return FDisplayNoContQuery; }
    void SetDisplayNoContQuery(bool value) { FDisplayNoContQuery = value; }
    bool DisplayHoldTotalQuery() const { return FDisplayHoldTotalQuery; }
    void SetDisplayHoldTotalQuery(bool value) { FDisplayHoldTotalQuery = value; }
    bool DisplayContTotalQuery() const { return FDisplayContTotalQuery; }
    void SetDisplayContTotalQuery(bool value) { FDisplayContTotalQuery = value; }
    bool DisplayEarnQuery() const { return FDisplayEarnQuery; }
    void SetDisplayEarnQuery(bool value) { FDisplayEarnQuery = value; }
    // 0 "横向下单", 1 "竖向下单", 2 "经典版竖向下单1", 3 "经典版竖向下单2".
    int OrderWayKind() const { return FOrderWayKind; }
    void SetOrderWayKind(int value) { FOrderWayKind = value; }
    // 0 "下拉", 1 "点选".
    int OrderSimpleWayKind() const { return FOrderSimpleWayKind; }
    void SetOrderSimpleWayKind(int value) { FOrderSimpleWayKind = value; }

private:
    bool FSystemAutoBack = false;
    bool FDisplayHoldQuery = false;
    bool FDisplayContQuery = false;
    bool FDisplayOrderQuery = false;
    bool FDisplayNoContQuery = false;
    bool FDisplayHoldTotalQuery = false;
    bool FDisplayContTotalQuery = false;
    bool FDisplayEarnQuery = false;
    int FOrderWayKind = 0;
    int FOrderSimpleWayKind = 0;
};

// [CustomOrderWareTactic]: the trader's own ware list, per-user file only.
class TCustomOrderWareTactic : public TTacticClass {
public:
    explicit TCustomOrderWareTactic(const TPreferenceFolders& folders);
    std::string ClassName() const override { return "TCustomOrderWareTactic"; }
    void Load() override;
    void Save() override;

    TStringList& Wares() { return FWares; }
    const TStringList& Wares() const { return FWares; }

private:
    TStringList FWares;
};

// [CustomWareHotKeyTactic]: "ware id=hot key" lines, per-user file only.
class TCustomWareHotKeyTactic : public TTacticClass {
public:
    explicit TCustomWareHotKeyTactic(const TPreferenceFolders& folders);
    std::string ClassName() const override { return "TCustomWareHotKeyTactic"; }
    void Load() override;
    // Erases the section and writes the lines whose ware id and hot key are both non-empty.
    void Save() override;

    TStringList& HotKeys() { return FHotKeys; }
    const TStringList& HotKeys() const { return FHotKeys; }
    // The ware of the first line whose hot key equals the key ignoring case; "" for a blank
    // key or none.
    std::string FindWare(const std::string& hotKey) const;

private:
    TStringList FHotKeys;
};

// Sounds: the player, loaded from and saved to [Sound] of the per-user file.
class TSoundTactic : public TTacticClass {
public:
    explicit TSoundTactic(const TPreferenceFolders& folders);
    // The player writes its settings back as it goes; a failure is noted like a failed save.
    ~TSoundTactic() override;
    std::string ClassName() const override { return "TSoundTactic"; }
    void Load() override;
    void Save() override;

    TPlaySound* PlaySound() const { return FPlaySound.get(); }

private:
    std::unique_ptr<TPlaySound> FPlaySound;
};

// The nine groups of the preferences object, made and loaded in their order, freed in reverse.
class TPreferenceGroups : public TObject {
public:
    static std::unique_ptr<TPreferenceGroups> Create(const TPreferenceFolders& folders);
    ~TPreferenceGroups() override;
    std::string ClassName() const override { return "TPreferenceGroups"; }

    TConfig* Config() const { return FConfig.get(); }
    TPriceNumTactic* PriceNumTactic() const { return FPriceNumTactic.get(); }
    TNumTactic* NumTactic() const { return FNumTactic.get(); }
    TShortcutTactic* ShortcutTactic() const { return FShortcutTactic.get(); }
    TSoundTactic* SoundTactic() const { return FSoundTactic.get(); }
    TLogsTactic* LogsTactic() const { return FLogsTactic.get(); }
    TDownOrderTactic* DownOrderTactic() const { return FDownOrderTactic.get(); }
    TCustomOrderWareTactic* CustomOrderWareTactic() const { return FCustomOrderWareTactic.get(); }
    TCustomWareHotKeyTactic* CustomWareHotKeyTactic() const { return FCustomWareHotKeyTactic.get(); }

private:
    TPreferenceGroups() = default;

    std::unique_ptr<TConfig> FConfig;
    std::unique_ptr<TPriceNumTactic> FPriceNumTactic;
    std::unique_ptr<TNumTactic> FNumTactic;
    std::unique_ptr<TShortcutTactic> FShortcutTactic;
    std::unique_ptr<TSoundTactic> FSoundTactic;
    std::unique_ptr<TLogsTactic> FLogsTactic;
    std::unique_ptr<TDownOrderTactic> FDownOrderTactic;
    std::unique_ptr<TCustomOrderWareTactic> FCustomOrderWareTactic;
    std::unique_ptr<TCustomWareHotKeyTactic> FCustomWareHotKeyTactic;
};

} // namespace uPreferences

using uPreferences::TCustomOrderWareTactic;
using uPreferences::TCustomWareHotKeyTactic;
using uPreferences::TDownOrderTactic;
using uPreferences::TLogsTactic;
using uPreferences::TNumTactic;
using uPreferences::TPreferenceGroups;
using uPreferences::TPriceNumTactic;
using uPreferences::TShortcutTactic;
using uPreferences::TSoundTactic;
using uPreferences::TTacticClass;
