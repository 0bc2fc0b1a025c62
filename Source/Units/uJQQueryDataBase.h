#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Base/Currency.h"
#include "Source/Units/uJQTradeDataBase.h"

class TStringList;

// One ware of a ware list: filled from the 150-byte ware-list record (TQueryWareList) or from a
// ware-kinds feed record (TWareKindInfo), which fill different texts.
struct TWareKind {
    std::string TextA;
    std::string WareID;
    Currency Number;
    std::string TextB;
    std::string TextC;
    std::string WareName;
    std::string TextD;
    std::string TextE;
    std::string WareKindID;
    std::string TextF;
};

// Record sizes of the fixed-width answers.
constexpr std::size_t JQWareListRecordSize = 150;
constexpr std::size_t JQWareInfoRecordSize = 764;
constexpr std::size_t JQDealRecordSize = 135;
constexpr std::size_t JQCallBoardRecordSize = 134;

// A query of the "Trade" channel with fixed-width records: subscribed to its code at creation,
// so answers sent for it (and pushed ones) arrive through the subscription. Records are
// addresses inside the kept answer, keyed in the table; the table is rebuilt whenever the kept
// answer is replaced, so no record outlives the copy it lies in.
class TQueryDataBase : public TJQTradeDataBase {
public:
    TQueryDataBase();
    ~TQueryDataBase() override;
    std::string ClassName() const override { return "TQueryDataBase"; }

    // NewRequest, then FillRequest; a failure is logged ("数据组织失败,原因:%s") and answered
    // false, and such a request is never sent.
    bool BuildRequest();
    // Clear, then BuildRequest.
    virtual void Execute();
    // BuildRequest, then the request with the answer packet, waiting. True only when the answer
    // came with "00000".
    bool ExecuteSync();

    int Count() const { return FHashTable.Count(); }
    bool Contains(const std::string& key) const { return FHashTable.Contains(key); }
    // The record's bytes (the answer's record size) or nullptr.
    const std::uint8_t* Find(const std::string& key) const;
    const std::uint8_t* GetItem(int index) const;
    // The record's bytes as a view of the record size; empty for an unknown key or index.
    std::string_view FindRecord(const std::string& key) const;
    std::string_view RecordAt(int index) const;

    const std::string& GetBuildError() const { return FBuildError; }
    TSocketPacket& GetAnswerPacket() { return *FAnswer; }

protected:
    void ParseAnswer() override {}
    virtual void FillRequest() = 0;
    // The kept answer's body in records of the answer record size; a trailing partial record
    // is left out.
    std::vector<std::string_view> KeptRecords() const;

    std::unique_ptr<TSocketPacket> FAnswer;
    std::uint16_t FRequestBodySize = 0;
    std::string FBuildError;
};

// A general query: its request is the 64-byte identity block, its answer arrives through the
// subscription, and the owner hears 204 and a summary text after every answer.
class TQueryDataGeneralBase : public TQueryDataBase {
public:
    std::string ClassName() const override { return "TQueryDataGeneralBase"; }

    // Clear, build, note the start time and send without waiting; nothing goes out when the
    // build failed.
    void Execute() override;
    virtual void RefreshList() {}
    // Also notes a refusal's text for the summary that follows.
    void HandleAnswer(TSocketPacket& packet) override;

    std::uint32_t StartTick() const { return FStartTick; }

protected:
    void Setup() override;
    void FillRequest() override;
    // 204, then "共有%d笔%s数据 查询用时 %f秒!" or "没有%s数据!" (or nothing, by the preferences),
    // or the refusal's text when the server refused the query.
    void DoAfterReceive() override;

private:
    std::uint32_t FStartTick = 0;
    // A request went out and its answer has not come yet; an answer nobody asked for (a push)
    // took no time.
    bool FAwaiting = false;
    std::string FRefusal;
};

// The ware list (5393, "查询即期品种列表"): 150-byte records keyed by ware id, and one TWareKind
// per ware in answer order.
class TQueryWareList : public TQueryDataGeneralBase {
public:
    std::string ClassName() const override { return "TQueryWareList"; }

    // The trimmed ware name, or the ware id itself when the ware is unknown.
    std::string GetWareName(const std::string& wareID) const;
    bool HasWare(const std::string& wareID) const;
    // Both lists are emptied, then each gets every ware id in answer order.
    void FillWareLists(TStringList* list1, TStringList* list2) const;
    const std::vector<TWareKind>& WareKinds() const { return FWareKinds; }

protected:
    void Setup() override;
    void ParseAnswer() override;

private:
    std::vector<TWareKind> FWareKinds;
};

// The day's deals (5381, "查询即期成交"): 135-byte records keyed by DealKey of their date
// (bytes 0-7) and deal number (bytes 32-39); the first record of a key wins.
class TQueryCont : public TQueryDataGeneralBase {
public:
    std::string ClassName() const override { return "TQueryCont"; }
    // The two parts joined by a separator no part holds, so "AB"+"C" and "A"+"BC" differ.
    static std::string DealKey(const std::string& first, const std::string& second);

protected:
    void Setup() override;
    void ParseAnswer() override;
};

// The call board (5394, "查询即期申报公告"): keeps nothing, tells the owner 203.
class TQueryCallBoard : public TQueryDataGeneralBase {
public:
    std::string ClassName() const override { return "TQueryCallBoard"; }

protected:
    void Setup() override;
    void ParseAnswer() override;
};

// The current ware's information (5377, "查询即期品种信息"): one 764-byte record.
class TQueryWareInfo : public TQueryDataBase {
public:
    // Where the fields of the record lie: offset and width.
    struct TField {
        std::size_t Offset;
        std::size_t Width;
    };
    static constexpr TField UpperLimit{28, 15}, LowerLimit{43, 15}, AvailableFunds{58, 15}, LatestPrice{88, 15},
        SettlePrice{149, 15}, PrevSettlePrice{188, 15}, Lot{433, 8}, PriceTick{441, 15},
        TransferBuyMargin{456, 8}, TransferSellMargin{464, 8}, OpenSellMargin{472, 8}, OpenBuyMargin{480, 8},
        MaxOrderQuantity{504, 8}, OpenSellReceipt{512, 15}, TransferBuyReceipt{527, 8},
        TransferSellReceipt{535, 8}, PriceDigits{543, 2};
    static constexpr std::size_t ShortMoneyOffset = 575;
    static constexpr std::size_t ShortMoneySize = 189;
    // Depth level 1..5 of each side.
    static TField BuyPrice(int level) { return {203 + 15 * static_cast<std::size_t>(level - 1), 15}; }
    static TField BuyQuantity(int level) { return {278 + 8 * static_cast<std::size_t>(level - 1), 8}; }
    static TField SellPrice(int level) { return {318 + 15 * static_cast<std::size_t>(level - 1), 15}; }
    static TField SellQuantity(int level) { return {393 + 8 * static_cast<std::size_t>(level - 1), 8}; }

    std::string ClassName() const override { return "TQueryWareInfo"; }

    // Asks for the ware's information and waits. Accepted: the record is copied (a shorter
    // body completed with zero bytes), the owner hears 207 and the short-money block goes to the
    // host as "ShortMoney". Refused ("00000" not answered): the previous information stays, and
    // the owner gets the server's text (or the channel's error) as text 303. Answers whether
    // it was accepted.
    bool QueryWare(const std::string& wareID);
    // Sends without waiting.
    void Execute() override;

    const std::string& GetWareID() const { return FWareID; }
    // True once information has been copied.
    bool HasInfo() const { return FHasInfo; }
    std::string_view Record() const { return {reinterpret_cast<const char*>(FRecord.data()), FRecord.size()}; }
    std::string Text(TField field) const;
    Currency Decimal(TField field) const;
    std::int64_t Integer(TField field) const;

protected:
    void Setup() override;
    void FillRequest() override;

private:
    std::string FWareID;
    bool FHasInfo = false;
    std::array<std::uint8_t, JQWareInfoRecordSize> FRecord{};
};

// Pushed order reports (5633, "即期委托主动回报"): each 139-byte record goes to the owner and to
// OrderEntryHandle, as a report line too, and with the auto-report log on into that log.
class TAutoBackOrder : public TQueryDataBase {
public:
    std::string ClassName() const override { return "TAutoBackOrder"; }
    // "v2029" for the order states "B" and "C", else "v2026".
    static std::string ReportLine(std::string_view record);

protected:
    void Setup() override;
    void FillRequest() override {}
    void ParseAnswer() override;
};

// Pushed declaration notices (5634, "主动回报交收申报公告"): the owner hears 205.
class TAutoBackDeclare : public TQueryDataBase {
public:
    std::string ClassName() const override { return "TAutoBackDeclare"; }

protected:
    void Setup() override;
    void FillRequest() override {}
    void DoAfterReceive() override;
};
