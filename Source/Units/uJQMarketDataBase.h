#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Base/Currency.h"
#include "Source/Units/uDataBase.h"
#include "Source/Units/uJQQueryDataBase.h"

class TSocketPacket;

// Base of the quote feeds of the "Market" channel: it subscribes its code once it has an owner
// window, keeps the last accepted packet as a copy and tells the owner its function code after
// every packet, also a refused one (which leaves the kept copy as it was).
class TJQMarketDataBase : public TMarketDataBase {
public:
    TJQMarketDataBase();
    ~TJQMarketDataBase() override;
    std::string ClassName() const override { return "TJQMarketDataBase"; }

    void Clear() override;
    // "00000": the kept copy is replaced and ParseAnswer runs; anything else is ignored.
    virtual void HandleAnswer(TSocketPacket& packet);

    int Count() const { return FHashTable.Count(); }
    bool Contains(const std::string& key) const { return FHashTable.Contains(key); }
    void* Find(const std::string& key) const { return FHashTable.Find(key); }
    void* GetItem(int index) const { return FHashTable.RecordAt(index); }

    const TSocketPacket* GetKeptAnswer() const { return FKeptAnswer.get(); }
    // How many packets were accepted so far: an owner told of a refused packet sees it unchanged.
    std::uint64_t AcceptedCount() const { return FAcceptedCount; }
    // The kept packet's body as it travelled (GBK); empty before one came.
    std::string GetKeptText() const;

protected:
    void Setup() override;
    void DoReceive(TSocketPacket& packet) override;
    virtual void DoAfterReceive();
    virtual void ParseAnswer() {}

    std::unique_ptr<TSocketPacket> FRequest;
    std::unique_ptr<TSocketPacket> FKeptAnswer;
    std::uint64_t FAcceptedCount = 0;
};

// The text feeds: the owner reads the kept body itself.
class TStaticMarket : public TJQMarketDataBase {
public:
    std::string ClassName() const override { return "TStaticMarket"; }
protected:
    void Setup() override;
};

// Also appends each accepted body to the market log while that log is on.
class TDynamicMarket : public TJQMarketDataBase {
public:
    std::string ClassName() const override { return "TDynamicMarket"; }
protected:
    void Setup() override;
    void ParseAnswer() override;
};

class TStaticMarket_B : public TJQMarketDataBase {
public:
    std::string ClassName() const override { return "TStaticMarket_B"; }
protected:
    void Setup() override;
};

class TDynamicMarket_B : public TJQMarketDataBase {
public:
    std::string ClassName() const override { return "TDynamicMarket_B"; }
protected:
    void Setup() override;
};

class TStaticMarket_S : public TJQMarketDataBase {
public:
    std::string ClassName() const override { return "TStaticMarket_S"; }
protected:
    void Setup() override;
};

class TDynamicMarket_S : public TJQMarketDataBase {
public:
    std::string ClassName() const override { return "TDynamicMarket_S"; }
protected:
    void Setup() override;
};

class TEntrustStaticMarket : public TJQMarketDataBase {
public:
    std::string ClassName() const override { return "TEntrustStaticMarket"; }
protected:
    void Setup() override;
};

class TEntrustDynamicMarket : public TJQMarketDataBase {
public:
    std::string ClassName() const override { return "TEntrustDynamicMarket"; }
protected:
    void Setup() override;
};

// Splits a feed body (GBK) into records at 0x06, each trimmed and decoded, and each record into
// its fields at "|" (trimmed too when asked); empty records are left out.
std::vector<std::vector<std::string>> SplitFeedRecords(const std::string& gbkBody, bool trimFields = true);

// The ware kinds (25603, "即期品种大类信息"). Each accepted packet's text goes to the host as
// "WareKindInfo", and its records of at least 8 fields with a ware id become the table (the
// object owns them; the first record of a ware id wins). A refused packet changes nothing.
class TWareKindInfo : public TJQMarketDataBase {
public:
    std::string ClassName() const override { return "TWareKindInfo"; }
    const std::vector<std::unique_ptr<TWareKind>>& Kinds() const { return FKinds; }
    const TWareKind* FindKind(const std::string& wareID) const;

protected:
    void Setup() override;
    void ParseAnswer() override;

private:
    std::vector<std::unique_ptr<TWareKind>> FKinds;
};

// One record of the ware parameters feed: the 19 fields as texts (0 and 1 trimmed, the others
// as given), fields 9 and 12 as "定量" or "比例", and the decimal fields 6, 7, 8, 17 and 18 also
// as numbers.
struct TWareParams {
    std::array<std::string, 19> Fields;
    Currency Decimal(int index) const;
};

// The ware parameters (25604, "即期品种参数信息"): records of at least 19 fields with a key in
// field 0, owned by the object. No window owns it in this module, so it never subscribes.
class TWareParamsInfo : public TJQMarketDataBase {
public:
    std::string ClassName() const override { return "TWareParamsInfo"; }
    const std::vector<std::unique_ptr<TWareParams>>& Params() const { return FParams; }

protected:
    void Setup() override;
    void ParseAnswer() override;

private:
    std::vector<std::unique_ptr<TWareParams>> FParams;
};

// The constant quote field table: 64 entries of a name and three integers.
struct TQuoteField {
    const char* Name;
    int A;
    int B;
    int C;
};
const std::array<TQuoteField, 64>& QuoteFields();
// The index of WAREID in the table, and its bit in a mask counted from the highest bit.
int WareIDFieldIndex();
std::uint64_t WareIDFieldMask();
