#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Platform/Base/Currency.h"
#include "Source/Units/uDataBase.h"

class TSocketPacket;
struct TPacketHeader;

// The identity block every fixed-width trade request starts with: trader id (16 bytes) at 0,
// password (15) at 16, device-key number (20) at 31, blank-filled.
constexpr std::size_t JQIdentitySize = 51;
// The identity block of the general queries: the block above, member code "00000" at 51, blanks
// to 63.
constexpr std::size_t JQGeneralIdentitySize = 64;
// One order record: the answer of an order or a cancellation, and each pushed order report.
constexpr std::size_t JQOrderRecordSize = 139;

// Where the fields of the 139-byte order record lie.
namespace OrderRecord {
constexpr std::size_t OrderNo = 24, OrderNoWidth = 8;
constexpr std::size_t LeadText = 32, LeadTextWidth = 8;
constexpr std::size_t Side = 40;
constexpr std::size_t Price = 41, PriceWidth = 15;
constexpr std::size_t Quantity = 56, QuantityWidth = 6;
constexpr std::size_t Filled = 62, FilledWidth = 6;
constexpr std::size_t OpenFlag = 74;
constexpr std::size_t State = 107;
} // namespace OrderRecord

// Base of every fixed-width object of the "Trade" channel: a request packet it builds, and the
// last accepted answer kept as a copy (records of the queries point into that copy).
class TJQTradeDataBase : public TTradeDataBase {
public:
    TJQTradeDataBase();
    ~TJQTradeDataBase() override;
    std::string ClassName() const override { return "TJQTradeDataBase"; }

    // Empties the request and drops the kept answer with every record pointing into it.
    void Clear() override;

    // Resets the request to a zero body of that size under the object's code and sub-type;
    // the flag is not used.
    TPacketHeader* NewRequest(std::size_t bodySize, char flag);
    // Writes the identity block at the start of the request body. A value longer than its
    // field raises EFieldTooLong.
    void GetIdentity(std::uint8_t* body, std::size_t bodySize) const;

    TSocketPacket& GetRequestPacket() { return *FRequest; }
    // The last accepted answer; nullptr before one came.
    const TSocketPacket* GetKeptAnswer() const { return FKeptAnswer.get(); }

    // An accepted answer ("00000") replaces the kept copy, the record table is emptied (it
    // pointed into the old copy) and ParseAnswer rebuilds it. Any other return code shows
    // "【caption】code:body" as a failure status line when both are not blank.
    virtual void HandleAnswer(TSocketPacket& packet);

protected:
    void Setup() override;
    // HandleAnswer, then DoAfterReceive, also after a refusal.
    void DoReceive(TSocketPacket& packet) override;
    virtual void DoAfterReceive() {}
    // Reads the kept answer.
    virtual void ParseAnswer() = 0;
    // Overwrites the request body (it holds the password) and empties it.
    void WipeRequest();

    std::unique_ptr<TSocketPacket> FRequest;
    std::unique_ptr<TSocketPacket> FKeptAnswer;
};

// A request that is built and sent on demand, never subscribed: orders and cancellations. It
// owns the packet the answers are awaited in.
class TOperationDataBase : public TJQTradeDataBase {
public:
    TOperationDataBase();
    ~TOperationDataBase() override;
    std::string ClassName() const override { return "TOperationDataBase"; }

    // NewRequest, then FillRequest. A failure is logged as "数据组织失败,原因:%s", kept as
    // GetBuildError and answered false; such a request is never sent.
    bool BuildRequest();
    // Clear, then BuildRequest.
    virtual void Execute();

    // Why the last build failed; empty after one that succeeded.
    const std::string& GetBuildError() const { return FBuildError; }
    TSocketPacket& GetAnswerPacket() { return *FAnswer; }

protected:
    void Setup() override;
    void ParseAnswer() override {}
    virtual void FillRequest() = 0;
    // Sends the built request and waits for its answer. Accepted only when the request was
    // answered, the return code is "00000" and the answer holds a whole order record with an
    // order number; otherwise false with the reason in `error`: the server's text, the
    // channel's error when there is no text, or what was wrong with the answer.
    bool RequestOrder(std::string& error);

    std::unique_ptr<TSocketPacket> FAnswer;
    std::uint16_t FRequestBodySize = 0;
    std::string FBuildError;
};

// Order kinds.
constexpr std::uint8_t okLimit = 0;
constexpr std::uint8_t okMarket = 1;
constexpr std::uint8_t okAppointed = 3;

// What the order senders report to their owner, and to the order log.
enum TOrderState : int { osSending = 0, osAccepted = 2, osRefused = 3 };

// A spot order: its fields, the layout of the 111-byte order body and the report of its states.
// Side "B" buy, "S" sell, "C" the double order (a buy and a sell, both opening); open/transfer
// flag "A" open, "B" transfer, "E" transfer today's first; guarantee kind "0" margin, "1"
// warehouse receipts.
class TDownOrderBase : public TOperationDataBase {
public:
    std::string ClassName() const override { return "TDownOrderBase"; }

    // Sends the order and waits for its answer; the owner hears each state (texts 2000, 2001 or
    // 2002, WM_MODULE_NOTIFY 2001 with the answer body's address on acceptance). A double order
    // sends a buy and then a sell, both opening, whatever the first one's fate, and sums them up
    // in text 301 last. The object's own fields are left as the caller set them.
    void Execute() override;
    // The state's text to the owner and, with the order log on, to the order log.
    virtual void ReportState(int state);

    std::string Side;
    std::string WareID;
    Currency Price;
    std::int32_t Quantity = 0;
    std::string OpenFlag = "A";
    std::string GuaranteeKind = "0";
    std::uint8_t OrderKind = okLimit;

    // The order number of the last accepted answer, trimmed; empty otherwise.
    std::string GetOrderNo() const;
    // The reason of the last refusal.
    const std::string& GetLastRefusal() const { return FRefusal; }

protected:
    void Setup() override;
    // The order body: identity, side, ware id, price × 100, quantity, flag, IP address, member
    // code and guarantee kind. Prices that are negative, not whole cents or over 999999.99,
    // quantities over 999999 or negative, and texts longer than their fields are refused.
    void FillRequest() override;
    // The price field's value (market orders send 0).
    virtual std::int64_t PriceCents() const;

    std::string FRefusal;

private:
    // One order of the object's fields as they stand: built, sent and reported by the two
    // reporters. Answers whether it was accepted.
    bool SendOne(std::string& error);
    void ExecuteDouble();
};

// A limit order (5121, "即期委托").
class TDownOrder : public TDownOrderBase {
public:
    std::string ClassName() const override { return "TDownOrder"; }

protected:
    void Setup() override;
};

// A market-price order (5122, "市价委托"): the order layout with price 0.
class TMarketDownOrder : public TDownOrder {
public:
    std::string ClassName() const override { return "TMarketDownOrder"; }

protected:
    void Setup() override;
    std::int64_t PriceCents() const override { return 0; }
};

// An appointed transfer (5127, "即期指定转让", 127 bytes): the order layout and two 8-byte
// deal texts.
class TAppointedTransfer : public TDownOrderBase {
public:
    std::string ClassName() const override { return "TAppointedTransfer"; }

    // "v1005" with the two deal texts goes to the order log first (with the log on).
    void Execute() override;

    std::string DealText1;
    std::string DealText2;

protected:
    void Setup() override;
    void FillRequest() override;
};

// A cancellation (5123, "即期撤单", 104 bytes): identity, order number, IP address, ware id.
class TRepealOrder : public TOperationDataBase {
public:
    std::string ClassName() const override { return "TRepealOrder"; }

    // Sends the cancellation and waits for the answer; accepted only as an order is.
    void Execute() override;
    // The same, answering the result and "v2022" (accepted) or "v2023" (refused, with the
    // reason) in text.
    bool CancelOrder(std::string& text);
    virtual void ReportState(int state);

    std::string OrderNo;
    std::string WareID;

    const std::string& GetLastRefusal() const { return FRefusal; }

protected:
    void Setup() override;
    void FillRequest() override;

private:
    bool SendCancel();
    std::string FRefusal;
};
