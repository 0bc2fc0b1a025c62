/*
 * Receives the market feeds and turns their text bodies into records that can be looked up by key.
 * DoReceive runs HandleAnswer, which empties the table, stores a copy of an accepted packet and
 * calls ParseAnswer; then DoAfterReceive tells the owner. The two ware feeds cut the kept text
 * with SplitFeedRecords, own the resulting objects in a vector and put plain pointers to them in
 * FHashTable, so the table must be emptied before those objects are freed. The constant quote
 * field table at the end stands apart from this path.
 */
#include "Source/Units/uJQMarketDataBase.h"

#include "Platform/Base/Gbk.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"
#include "Source/Units/uFixedWidth.h"
#include "Source/Units/uPreferences.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSocketPacket.h"

namespace {

constexpr char FeedRecordSeparator = '\x06';
constexpr char FeedFieldSeparator = '|';
constexpr std::size_t WareKindFieldCount = 8;
constexpr std::size_t WareParamsFieldCount = 19;

} // namespace

TJQMarketDataBase::TJQMarketDataBase() : FRequest(std::make_unique<TSocketPacket>()) {}

TJQMarketDataBase::~TJQMarketDataBase() = default;

void TJQMarketDataBase::Setup()
{
    TMarketDataBase::Setup();
    FHeaderSize = TSocketPacket::HeaderSize;
}

void TJQMarketDataBase::Clear()
{
    FHashTable.Clear();
    FKeptAnswer.reset();
    FRequest->Reset(0, FFunctionCode);
}

void TJQMarketDataBase::HandleAnswer(TSocketPacket& packet)
{
    if (!packet.IsSuccess())
        return;
    // Emptied before ParseAnswer for two reasons: Add refuses a key that is already there, so old
    // entries would block the new ones, and the parsers free the objects these entries point to.
    FHashTable.Clear();
    // Stored before ParseAnswer, because the parsers read their text through GetKeptText and not
    // from the packet.
    FKeptAnswer = packet.Clone();
    ++FAcceptedCount;
    ParseAnswer();
}

void TJQMarketDataBase::DoReceive(TSocketPacket& packet)
{
    HandleAnswer(packet);
    DoAfterReceive();
}

void TJQMarketDataBase::DoAfterReceive()
{
    Notify(FFunctionCode);
}

std::string TJQMarketDataBase::GetKeptText() const
{
    return FKeptAnswer == nullptr ? std::string() : FKeptAnswer->GetBodyText();
}

// The base Setup runs first, then the class sets its own description and function code. A feed
// without a ParseAnswer of its own inherits the empty one and just keeps the packet.
#define YJ_FEED_SETUP(Class, code, description) \
    void Class::Setup()                         \
    {                                           \
        TJQMarketDataBase::Setup();             \
        SetDescription(description);            \
        SetFunctionCode(code);                  \
    }

YJ_FEED_SETUP(TStaticMarket, 25617, "单项议价静态行情")
YJ_FEED_SETUP(TDynamicMarket, 25620, "单项议价动态行情")
YJ_FEED_SETUP(TStaticMarket_B, 25618, "")
YJ_FEED_SETUP(TDynamicMarket_B, 25621, "")
YJ_FEED_SETUP(TStaticMarket_S, 25619, "")
YJ_FEED_SETUP(TDynamicMarket_S, 25622, "")
YJ_FEED_SETUP(TEntrustStaticMarket, 25624, "")
YJ_FEED_SETUP(TEntrustDynamicMarket, 25623, "")
YJ_FEED_SETUP(TWareKindInfo, 25603, "即期品种大类信息")
YJ_FEED_SETUP(TWareParamsInfo, 25604, "即期品种参数信息")

#undef YJ_FEED_SETUP

void TDynamicMarket::ParseAnswer()
{
    if (JQLogSwitch(lfMarketLog))
        JQAppendLog(Gbk::ToUtf8(GetKeptText()), nlMarketLog);
}

std::vector<std::vector<std::string>> SplitFeedRecords(const std::string& gbkBody, bool trimFields)
{
    std::vector<std::vector<std::string>> records;
    std::size_t start = 0;
    // Reaching the size itself is allowed: an empty body, or one that ends with a separator, gives
    // one last empty record, which is dropped below. The next start is then past the size and ends
    // the loop.
    while (start <= gbkBody.size()) {
        std::size_t end = gbkBody.find(FeedRecordSeparator, start);
        if (end == std::string::npos)
            end = gbkBody.size();
        // Records are cut before decoding and fields after it. The byte 0x06 is never part of a
        // GBK character, but the byte of "|" (0x7C) can be the second half of one, so looking for
        // it in the GBK text could split a character; in UTF-8 it cannot.
        const std::string record = Trim(Gbk::ToUtf8(std::string_view(gbkBody).substr(start, end - start)));
        if (!record.empty()) {
            std::vector<std::string> fields;
            std::size_t from = 0;
            // Empty fields are kept so that positions hold: "a||b" gives three fields and "a|"
            // gives two. Without trimFields the blanks inside the record stay, but those at its
            // two ends are already gone with the record's own Trim.
            for (;;) {
                const std::size_t bar = record.find(FeedFieldSeparator, from);
                const std::string_view field =
                    std::string_view(record).substr(from, bar == std::string::npos ? std::string::npos : bar - from);
                fields.push_back(trimFields ? Trim(field) : std::string(field));
                if (bar == std::string::npos)
                    break;
                from = bar + 1;
            }
            records.push_back(std::move(fields));
        }
        start = end + 1;
    }
    return records;
}

void TWareKindInfo::ParseAnswer()
{
    // The host gets the whole text, including records that the checks below leave out of the
    // table.
    if (ModuleHost != nullptr) {
        TDataInfo info;
        info.Name = "WareKindInfo";
        info.Kind = dkText;
        info.Text = Gbk::ToUtf8(GetKeptText());
        ModuleHost->SetData("WareKindInfo", info);
    }
    // HandleAnswer has emptied the table by now, so no entry still points at the objects freed
    // here.
    FKinds.clear();
    for (auto& fields : SplitFeedRecords(GetKeptText())) {
        // Guards the reads up to fields[7]. Further fields are ignored, and an empty field 0 is
        // accepted because the key is field 1.
        if (fields.size() < WareKindFieldCount || fields[1].empty())
            continue;
        auto kind = std::make_unique<TWareKind>();
        kind->WareKindID = fields[0];
        kind->WareID = fields[1];
        kind->Number = StrToCurrDef(fields[2], Currency(0));
        kind->TextF = fields[3];
        kind->TextC = fields[4];
        kind->WareName = fields[5];
        kind->TextD = fields[6];
        kind->TextE = fields[7];
        // The table gets the object's address, which stays the same when the unique_ptr moves into
        // the vector and when the vector grows. A repeated ware id leaves the object in kind,
        // which frees it at the end of this pass.
        if (FHashTable.Add(kind->WareID, kind.get()))
            FKinds.push_back(std::move(kind));
    }
}

const TWareKind* TWareKindInfo::FindKind(const std::string& wareID) const
{
    return static_cast<const TWareKind*>(FHashTable.Find(wareID));
}

Currency TWareParams::Decimal(int index) const
{
    if (index < 0 || index >= static_cast<int>(Fields.size()))
        return Currency(0);
    // Trimmed here because fields from 2 on are stored with their blanks. A text that is no number
    // gives 0, as fields 9 and 12 do after ParseAnswer has put words in them.
    return StrToCurrDef(Trim(Fields[static_cast<std::size_t>(index)]), Currency(0));
}

void TWareParamsInfo::ParseAnswer()
{
    FParams.clear();
    for (auto& fields : SplitFeedRecords(GetKeptText(), false)) {
        if (fields.size() < WareParamsFieldCount || Trim(fields[0]).empty())
            continue;
        auto params = std::make_unique<TWareParams>();
        for (std::size_t i = 0; i < WareParamsFieldCount; ++i)
            params->Fields[i] = i < 2 ? Trim(fields[i]) : fields[i];
        // Runs after the copy loop, which would overwrite the words. Only "A" becomes "定量"; any
        // other value, an empty one too, becomes "比例".
        for (std::size_t i : {std::size_t{9}, std::size_t{12}})
            params->Fields[i] = Trim(fields[i]) == "A" ? "定量" : "比例";
        if (FHashTable.Add(params->Fields[0], params.get()))
            FParams.push_back(std::move(params));
    }
}

// Built once, on first use. A name's place in the list is its index, so inserting one shifts those
// behind it and, if placed before WAREID, changes WareIDFieldMask. The 41 names fill entries 0 to
// 40; entries 41 to 63 are "NO USE".
const std::array<TQuoteField, 64>& QuoteFields()
{
    static const std::array<TQuoteField, 64> table = [] {
        std::array<TQuoteField, 64> fields{};
        const char* const names[] = {
            "BITMAPEXTENDED", "EXCHID",     "MARKWAREID", "BLOCKID",    "ZHISHU",     "WAREID",     "WARENAME",
            "OPENPRICE",      "NEWPRICE",   "RAISELOSS",  "UPRATE",     "HIGHPRICE",  "LOWERPRICE", "AVGPRICE",
            "CONTNUM",        "HOLDNUM",    "YESAVGPRICE", "BUYPRICE1", "BUYPRICE2",  "BUYPRICE3",  "BUYPRICE4",
            "BUYPRICE5",      "BUYNUM1",    "BUYNUM2",    "BUYNUM3",    "BUYNUM4",    "BUYNUM5",    "SALEPRICE1",
            "SALEPRICE2",     "SALEPRICE3", "SALEPRICE4", "SALEPRICE5", "SALENUM1",   "SALENUM2",   "SALENUM3",
            "SALENUM4",       "SALENUM5",   "CONTMONEY",  "REALNUM",    "MARKETDATE", "MARKETTIME"};
        std::size_t i = 0;
        for (const char* name : names) {
            const std::string_view n(name);
            if (n == "ZHISHU")
                fields[i] = {name, 0, 1, 0};
            else if (n == "WARENAME")
                fields[i] = {name, 0, 0, 2};
            else if (n == "MARKETDATE")
                fields[i] = {name, 0, 8, 0};
            else if (n == "MARKETTIME")
                fields[i] = {name, 0, 6, 0};
            else
                fields[i] = {name, 0, 0, 1};
            ++i;
        }
        for (; i < fields.size(); ++i)
            fields[i] = {"NO USE", 0, 0, 0};
        return fields;
    }();
    return table;
}

int WareIDFieldIndex()
{
    static const int index = [] {
        const auto& fields = QuoteFields();
        // The whole name must match, so MARKWAREID at index 2 is passed over and the result is 5.
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (std::string_view(fields[i].Name) == "WAREID")
                return static_cast<int>(i);
        return -1;
    }();
    return index;
}

std::uint64_t WareIDFieldMask()
{
    const int index = WareIDFieldIndex();
    // Index 0 is the highest bit and 63 the lowest. For index 5 the shift is 58, which gives
    // 0x0400000000000000. A missing name gives an empty mask instead of a shift by 64.
    return index < 0 ? 0 : std::uint64_t{1} << (63 - index);
}
