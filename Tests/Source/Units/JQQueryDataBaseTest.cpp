#include "Source/Units/uJQQueryDataBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Base/Clock.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/StringList.h"
#include "Source/Units/uJQMarketDataBase.h"
#include "Source/Units/uModuleCodes.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSysLogManager.h"
#include "Tests/Support/FakeChannel.h"
#include "Tests/Support/FakeModuleHost.h"
#include "Tests/Support/JQSandbox.h"
#include "Tests/Support/RecordingWindow.h"

namespace {

using Received = RecordingWindow::Received;

// A fixed-width record of the given size: GBK texts put in by offset, blanks elsewhere.
class TRecord {
public:
    explicit TRecord(std::size_t size, char fill = ' ') : FBytes(size, fill) {}
    TRecord& Put(std::size_t offset, const std::string& utf8)
    {
        const std::string gbk = Gbk::FromUtf8(utf8);
        FBytes.replace(offset, gbk.size(), gbk);
        return *this;
    }
    TRecord& PutBytes(std::size_t offset, const std::string& bytes)
    {
        FBytes.replace(offset, bytes.size(), bytes);
        return *this;
    }
    const std::string& Bytes() const { return FBytes; }

private:
    std::string FBytes;
};

std::string WareRecord(const std::string& id, const std::string& name, const std::string& kind = "K1")
{
    return TRecord(JQWareListRecordSize).Put(0, id).Put(8, name).Put(30, "JQ").Put(33, "鑫华").Put(53, "上海库").Put(73, "Y").Put(74, "4650.5").Put(94, kind).Put(110, "有色金属").Bytes();
}

std::unique_ptr<TSocketPacket> Packet(std::uint16_t code, const std::string& body, const std::string& returnCode = "00000")
{
    auto packet = std::make_unique<TSocketPacket>(0, code);
    packet->SetReturnCode(returnCode);
    packet->SetBodyText(body);
    return packet;
}

class JQQueryDataBaseTest : public testing::Test {
protected:
    void SetUp() override
    {
        OldClock = Clock::Install(&Fake);
        ASSERT_TRUE(Sandbox.Make("yj-jqquery", Host, Options()));
        Host.Channels["Trade"] = &Trade;
        Host.Channels["Market"] = &Market;
        Host.Values["Trade.Password"] = "pw";
        GetParams()->User()->SetTraderID("T0001");
    }
    void TearDown() override
    {
        Sandbox.Remove();
        Clock::Install(OldClock);
        OrderEntryHandle = 0;
    }
    virtual TJQSandbox::TOptions Options() const { return {}; }

    std::vector<std::pair<LPARAM, std::string>> Texts(const std::string& window = "owner") const
    {
        std::vector<std::pair<LPARAM, std::string>> texts;
        for (const auto& m : Log)
            if (m.Msg == WM_MODULE_TEXT && m.Window == window)
                texts.emplace_back(m.LParam, m.Text);
        return texts;
    }
    std::vector<LPARAM> Notices(const std::string& window = "owner") const
    {
        std::vector<LPARAM> codes;
        for (const auto& m : Log)
            if (m.Msg == WM_MODULE_NOTIFY && m.Window == window)
                codes.push_back(m.LParam);
        return codes;
    }
    template <class T>
    std::unique_ptr<T> Make()
    {
        auto object = TDataBase::Create<T>();
        object->SetOwnerHandle(Owner.Handle());
        return object;
    }

    FakeClock Fake;
    Clock* OldClock = nullptr;
    FakeModuleHost Host;
    ScopedModuleHost Scope{Host};
    TJQSandbox Sandbox;
    FakeChannel Trade;
    FakeChannel Market;
    std::vector<Received> Log;
    RecordingWindow Owner{"owner", Log, {WM_MODULE_TEXT}};
    RecordingWindow OrderEntry{"entry", Log, {WM_MODULE_TEXT}};
};

TEST_F(JQQueryDataBaseTest, AWareListAnswerIsReadInWholeRecords)
{
    auto list = Make<TQueryWareList>();
    EXPECT_TRUE(Trade.IsSubscribed(list.get(), 5393));
    struct Case {
        std::size_t Bytes;
        int Records;
    };
    const std::string two = WareRecord("A001", "电解铜") + WareRecord("B001", "玉米");
    for (const Case& c : {Case{300, 2}, Case{299, 1}, Case{149, 0}}) {
        SCOPED_TRACE(c.Bytes);
        Trade.Push(*Packet(5393, two.substr(0, c.Bytes)));
        EXPECT_EQ(list->Count(), c.Records);
        EXPECT_EQ(static_cast<int>(list->WareKinds().size()), c.Records);
    }
    Trade.Push(*Packet(5393, two + WareRecord("A001", "重复的")));
    EXPECT_EQ(list->GetWareName("A001"), "电解铜");
    EXPECT_EQ(list->GetWareName("C009"), "C009");
    EXPECT_TRUE(list->HasWare("B001"));
    const TWareKind& kind = list->WareKinds()[0];
    EXPECT_EQ(kind.TextA, "JQ");
    EXPECT_EQ(kind.TextB, "鑫华");
    EXPECT_EQ(kind.TextD, "上海库");
    EXPECT_EQ(kind.TextE, "Y");
    EXPECT_EQ(kind.Number, Currency::Parse("4650.5"));
    EXPECT_EQ(kind.WareKindID, "K1");
    EXPECT_EQ(kind.TextF, "有色金属");
    EXPECT_EQ(kind.TextC, "");
    TStringList names, values;
    names.Add("old");
    list->FillWareLists(&names, &values);
    EXPECT_EQ(names.Count(), 2);
    EXPECT_EQ(names.Strings(1), "B001");
    EXPECT_EQ(values.Strings(0), "A001");
    // The name field cut by the server inside a double-byte character reads up to the last
    // whole character.
    std::string cut = WareRecord("A002", "");
    const std::string name = Gbk::FromUtf8("锌锭锌锭锌锭锌锭锌锭");  // 20 bytes
    // Nine characters, an 'X', then the lead byte of a character whose second byte would lie
    // beyond the field.
    cut.replace(8, 20, name.substr(0, 18) + "X" + name.substr(0, 1));
    Trade.Push(*Packet(5393, cut));
    EXPECT_EQ(list->GetWareName("A002"), "锌锭锌锭锌锭锌锭锌X");
    // Every parse tells the owner 5393, and as a general query 204.
    const auto notices = Notices();
    EXPECT_EQ(std::count(notices.begin(), notices.end(), 5393), 5);
    EXPECT_EQ(std::count(notices.begin(), notices.end(), ncQueryAnswer), 5);
}

TEST_F(JQQueryDataBaseTest, AReplacedAnswerRebuildsTheTableThatPointsIntoIt)
{
    auto deals = Make<TQueryCont>();
    const std::string first = TRecord(JQDealRecordSize).Put(0, "20261229").Put(32, "C1").Bytes() +
                              TRecord(JQDealRecordSize).Put(0, "20261229").Put(32, "C2").Bytes();
    Trade.Push(*Packet(5381, first));
    ASSERT_EQ(deals->Count(), 2);
    // Then an answer with one other deal: no record of the first answer survives.
    Trade.Push(*Packet(5381, TRecord(JQDealRecordSize).Put(0, "20261230").Put(32, "C9").Put(40, "B001").Bytes()));
    ASSERT_EQ(deals->Count(), 1);
    EXPECT_FALSE(deals->Contains(TQueryCont::DealKey("20261229", "C1")));
    const std::string_view record = deals->FindRecord(TQueryCont::DealKey("20261230", "C9"));
    ASSERT_EQ(record.size(), JQDealRecordSize);
    EXPECT_EQ(record.substr(40, 4), "B001");
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(record.data()), deals->GetKeptAnswer()->GetBody());
}

TEST_F(JQQueryDataBaseTest, DealKeysJoinTheirPartsSoThatNoTwoDealsCollide)
{
    auto deals = Make<TQueryCont>();
    const std::string body = TRecord(JQDealRecordSize).Put(0, "2026").Put(32, "12C1").Bytes() +
                             TRecord(JQDealRecordSize).Put(0, "202612").Put(32, "C1").Bytes() +
                             TRecord(JQDealRecordSize).Put(0, "202612").Put(32, "C1").Put(40, "SECOND").Bytes();
    Trade.Push(*Packet(5381, body));
    EXPECT_EQ(deals->Count(), 2);
    EXPECT_EQ(deals->FindRecord(TQueryCont::DealKey("202612", "C1")).substr(40, 6), std::string(6, ' '));
}

TEST_F(JQQueryDataBaseTest, AGeneralQuerySumsUpEachAnswerForItsOwner)
{
    auto deals = Make<TQueryCont>();
    Trade.Script(5381, {"00000", "", 1, true});
    deals->Execute();
    ASSERT_EQ(Trade.Sent.size(), 1u);
    EXPECT_FALSE(Trade.Sent[0].WithAnswer);
    const std::string request(reinterpret_cast<const char*>(Trade.Sent[0].Packet->GetBody()), 64);
    EXPECT_EQ(request, "T0001" + std::string(11, ' ') + "pw" + std::string(13, ' ') + std::string(20, ' ') + "00000" +
                           std::string(8, ' '));
    Fake.Advance(1500);
    std::string three;
    for (const char* no : {"C1", "C2", "C3"})
        three += TRecord(JQDealRecordSize).Put(0, "20261229").Put(32, no).Bytes();
    Trade.Push(*Packet(5381, three));
    // A later answer nobody asked for took no time.
    Fake.Advance(700);
    Trade.Push(*Packet(5381, three.substr(0, JQDealRecordSize)));
    Trade.Push(*Packet(5381, ""));
    Trade.Push(*Packet(5381, Gbk::FromUtf8("查询太频繁"), "E0009"));
    const std::vector<std::pair<LPARAM, std::string>> expected = {
        {tcQuerySummary, "共有3笔查询即期成交数据 查询用时 1.50秒!"},
        {tcQuerySummary, "共有1笔查询即期成交数据 查询用时 0.00秒!"},
        {tcQuerySummary, "没有查询即期成交数据!"},
        {tcQuerySummary, "查询即期成交失败,原因:查询太频繁"},
    };
    EXPECT_EQ(Texts(), expected);
    EXPECT_EQ(Notices(), (std::vector<LPARAM>{ncQueryAnswer, ncQueryAnswer, ncQueryAnswer, ncQueryAnswer}));
    // The refusal also showed on the status line, and left the records of the last answer.
    ASSERT_FALSE(Host.StatusLines.empty());
    EXPECT_EQ(Host.StatusLines.back().Text, "【单项议价】E0009:查询太频繁");
}

TEST_F(JQQueryDataBaseTest, AGeneralQueryThatCannotBeBuiltIsNotSent)
{
    GetParams()->User()->SetTraderID("T0001-MUCH-TOO-LONG");
    auto list = Make<TQueryWareList>();
    list->Execute();
    EXPECT_TRUE(Trade.Sent.empty());
    EXPECT_NE(list->GetBuildError().find("交易员代码"), std::string::npos);
}

class JQQueryNoHintTest : public JQQueryDataBaseTest {
protected:
    TJQSandbox::TOptions Options() const override
    {
        TJQSandbox::TOptions options;
        options.QueryNoHint = true;
        return options;
    }
};

TEST_F(JQQueryNoHintTest, AnEmptyAnswerGivesAnEmptyTextWhenTheHintIsOff)
{
    auto deals = Make<TQueryCont>();
    Trade.Push(*Packet(5381, ""));
    EXPECT_EQ(Texts(), (std::vector<std::pair<LPARAM, std::string>>{{tcQuerySummary, ""}}));
}

TEST_F(JQQueryDataBaseTest, WareInformationIsTakenOnlyFromAnAcceptedAnswer)
{
    auto info = Make<TQueryWareInfo>();
    TRecord record(JQWareInfoRecordSize, '\0');
    record.Put(28, "5115.00").Put(58, "100000.00").Put(88, "4650.00").Put(433, "10").Put(543, "2");
    record.Put(203, "4640").Put(278 + 8, "7").Put(575, "SHORT-MONEY");
    // The answer is shorter than the record: the rest reads as zero bytes.
    Trade.Script(5377, {"00000", record.Bytes().substr(0, 600), 1, true});
    ASSERT_TRUE(info->QueryWare("A001"));
    const std::string request(reinterpret_cast<const char*>(Trade.Sent[0].Packet->GetBody()), 68);
    EXPECT_EQ(request.substr(51, 8), std::string("A001\0\0\0\0", 8));
    EXPECT_EQ(request.substr(59), std::string(9, '\0'));
    EXPECT_EQ(info->Text(TQueryWareInfo::UpperLimit), "5115.00");
    EXPECT_EQ(info->Decimal(TQueryWareInfo::AvailableFunds), Currency::Parse("100000"));
    EXPECT_EQ(info->Integer(TQueryWareInfo::Lot), 10);
    EXPECT_EQ(info->Text(TQueryWareInfo::BuyPrice(1)), "4640");
    EXPECT_EQ(info->Text(TQueryWareInfo::BuyQuantity(2)), "7");
    EXPECT_EQ(info->Text(TQueryWareInfo::PriceDigits), "2");
    EXPECT_EQ(info->Record()[700], '\0');
    ASSERT_EQ(Host.Data.count("ShortMoney"), 1u);
    const TDataInfo shortMoney = Host.Data["ShortMoney"];
    EXPECT_EQ(shortMoney.Kind, dkPointer);
    ASSERT_EQ(shortMoney.PointerSize, 189u);
    EXPECT_EQ(std::string(static_cast<const char*>(shortMoney.Pointer), 11), "SHORT-MONEY");
    EXPECT_EQ(Notices(), std::vector<LPARAM>{ncWareInfo});

    // A refusal keeps what was there, tells the owner the server's text, publishes nothing.
    Host.Data.clear();
    Log.clear();
    FakeChannel refusing;
    refusing.Script(5377, {"20001", Gbk::FromUtf8("商品[X]不存在"), 1, true});
    TradeService = &refusing;
    auto other = Make<TQueryWareInfo>();
    ASSERT_TRUE(other->QueryWare("A001") == false);
    EXPECT_EQ(Texts(), (std::vector<std::pair<LPARAM, std::string>>{{tcWareInfoFailed, "商品[X]不存在"}}));
    EXPECT_FALSE(other->HasInfo());
    EXPECT_TRUE(Host.Data.empty());
    EXPECT_EQ(Notices(), std::vector<LPARAM>{});
    other.reset();
    TradeService = &Trade;
}

TEST_F(JQQueryDataBaseTest, PushedOrderReportsGoToTheOwnerTheOrderEntryAndTheLogOnce)
{
    OrderEntryHandle = OrderEntry.Handle();
    auto reports = Make<TAutoBackOrder>();
    auto record = [](char state, char side, char flag) {
        return TRecord(JQOrderRecordSize)
            .Put(24, "O0000042").Put(32, "A001").PutBytes(40, std::string(1, side)).Put(41, "4650.00")
            .Put(56, "20").Put(62, "5").PutBytes(74, std::string(1, flag)).PutBytes(107, std::string(1, state))
            .Bytes();
    };
    Trade.Push(*Packet(5633, record('B', 'B', 'A') + record('A', 'X', 'B') + record('C', 'S', 'Z') + "partial"));
    const std::vector<std::string> lines = {
        "A001 价4650.00 量20 买入 订立 部分成交 成交5 委托号O0000042",
        "A001 价4650.00 量20 X 转让 未成交 委托号O0000042",
        "A001 价4650.00 量20 卖出 Z 全部成交 成交5 委托号O0000042",
    };
    std::vector<std::pair<LPARAM, std::string>> expected;
    for (const auto& line : lines)
        expected.emplace_back(tcOrderReport, line);
    EXPECT_EQ(Texts("entry"), expected);
    EXPECT_EQ(Notices("owner"), (std::vector<LPARAM>{205, 205, 205}));
    EXPECT_EQ(Notices("entry"), (std::vector<LPARAM>{205, 205, 205}));
    // The owner's record address points into the kept copy.
    for (const auto& m : Log) {
        if (m.Msg == WM_MODULE_NOTIFY && m.Window == "owner") {
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.WParam) + 24, 8), "O0000042");
        }
    }
    GetSysLogManager()->Flush();
    const std::string log = Gbk::ToUtf8(ReadWholeFile(Sandbox.LogsDir() + "AutoBackLog.Log"));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
}

TEST_F(JQQueryDataBaseTest, TheDeclarationNoticeOnlyTellsItsOwner)
{
    auto declare = Make<TAutoBackDeclare>();
    Trade.Push(*Packet(5634, std::string(134, ' ')));
    EXPECT_EQ(Notices(), std::vector<LPARAM>{205});
}

TEST_F(JQQueryDataBaseTest, AFeedKeepsItsLastAcceptedTextAndTellsItsOwnerOfEveryPacket)
{
    auto feed = TDataBase::Create<TStaticMarket>();
    // Without an owner it receives nothing.
    EXPECT_TRUE(Market.CodesOf(feed.get()).empty());
    feed->SetOwnerHandle(Owner.Handle());
    EXPECT_EQ(Market.CodesOf(feed.get()), std::vector<int>{25617});
    Market.Push(*Packet(25617, "WAREID=A001\x01NAME=x"));
    Market.Push(*Packet(25617, "garbage", "E0001"));
    EXPECT_EQ(feed->GetKeptText(), "WAREID=A001\x01NAME=x");
    EXPECT_EQ(Notices(), (std::vector<LPARAM>{25617, 25617}));
    const std::vector<std::pair<std::uint16_t, std::unique_ptr<TJQMarketDataBase>>> codes = [] {
        std::vector<std::pair<std::uint16_t, std::unique_ptr<TJQMarketDataBase>>> list;
        list.emplace_back(25620, TDataBase::Create<TDynamicMarket>());
        list.emplace_back(25618, TDataBase::Create<TStaticMarket_B>());
        list.emplace_back(25621, TDataBase::Create<TDynamicMarket_B>());
        list.emplace_back(25619, TDataBase::Create<TStaticMarket_S>());
        list.emplace_back(25622, TDataBase::Create<TDynamicMarket_S>());
        list.emplace_back(25624, TDataBase::Create<TEntrustStaticMarket>());
        list.emplace_back(25623, TDataBase::Create<TEntrustDynamicMarket>());
        return list;
    }();
    for (const auto& [code, object] : codes)
        EXPECT_EQ(object->GetFunctionCode(), code) << object->ClassName();
}

TEST_F(JQQueryDataBaseTest, WareKindsComeFromAcceptedPacketsAndOwnTheirRecords)
{
    auto kinds = Make<TWareKindInfo>();
    const std::string body = Gbk::FromUtf8(
        "K1|A001|12.5|有色|C|电解铜|D|E\x06"
        "K1|A002|1|F|C|锌锭|D\x06"           // seven fields: skipped
        "K2| |1|F|C|无代码|D|E\x06"           // no ware id: skipped
        " K2 | B001 | x |F|C| 玉米 |D|E|extra\x06"
        "K3|A001|9|F|C|重复|D|E");
    Market.Push(*Packet(25603, body));
    ASSERT_EQ(kinds->Count(), 2);
    ASSERT_EQ(kinds->Kinds().size(), 2u);
    const TWareKind* corn = kinds->FindKind("B001");
    ASSERT_NE(corn, nullptr);
    EXPECT_EQ(corn->WareKindID, "K2");
    EXPECT_EQ(corn->WareName, "玉米");
    EXPECT_EQ(corn->Number, Currency(0));
    EXPECT_EQ(kinds->FindKind("A001")->WareName, "电解铜");
    EXPECT_EQ(kinds->FindKind("A001")->TextF, "有色");
    EXPECT_EQ(Host.Data["WareKindInfo"].Kind, dkText);
    EXPECT_EQ(Host.Data["WareKindInfo"].Text, Gbk::ToUtf8(body));

    // A refused packet changes nothing: neither the host's text nor the kinds.
    Market.Push(*Packet(25603, Gbk::FromUtf8("行情服务器错误"), "E0001"));
    EXPECT_EQ(kinds->Count(), 2);
    EXPECT_EQ(Host.Data["WareKindInfo"].Text, Gbk::ToUtf8(body));
    EXPECT_EQ(Notices(), (std::vector<LPARAM>{25603, 25603}));
}

TEST_F(JQQueryDataBaseTest, WareParametersNeedNineteenFieldsAndAKey)
{
    auto params = TDataBase::Create<TWareParamsInfo>();
    params->SetOwnerHandle(Owner.Handle());
    std::string full = "W1|n| a |b|c|d|1.5|2|3|A|t10|t11|B|t13|t14|t15|t16|17.25|x";
    std::string body = full + "\x06" + "W2|n|a|b|c|d|1|2|3|A|t|t|B|t|t|t|t|1" + "\x06" + "|n|a|b|c|d|1|2|3|A|t|t|B|t|t|t|t|1|2";
    Market.Push(*Packet(25604, body));
    ASSERT_EQ(params->Params().size(), 1u);
    const TWareParams& p = *params->Params()[0];
    EXPECT_EQ(p.Fields[0], "W1");
    EXPECT_EQ(p.Fields[2], " a ");
    EXPECT_EQ(p.Fields[9], "定量");
    EXPECT_EQ(p.Fields[12], "比例");
    EXPECT_EQ(p.Decimal(6), Currency::Parse("1.5"));
    EXPECT_EQ(p.Decimal(17), Currency::Parse("17.25"));
    EXPECT_EQ(p.Decimal(18), Currency(0));
}

TEST(QuoteFieldTable, NamesTheQuoteFieldsWithWareIDAtIndexFive)
{
    const auto& fields = QuoteFields();
    EXPECT_STREQ(fields[0].Name, "BITMAPEXTENDED");
    EXPECT_STREQ(fields[17].Name, "BUYPRICE1");
    EXPECT_STREQ(fields[40].Name, "MARKETTIME");
    EXPECT_STREQ(fields[41].Name, "NO USE");
    EXPECT_STREQ(fields[63].Name, "NO USE");
    EXPECT_EQ(WareIDFieldIndex(), 5);
    EXPECT_EQ(WareIDFieldMask(), 0x0400000000000000ull);
    struct Triple {
        int Index, A, B, C;
    };
    for (const Triple& t : {Triple{4, 0, 1, 0}, Triple{6, 0, 0, 2}, Triple{39, 0, 8, 0}, Triple{40, 0, 6, 0},
                            Triple{8, 0, 0, 1}, Triple{50, 0, 0, 0}}) {
        const TQuoteField& f = fields[static_cast<std::size_t>(t.Index)];
        EXPECT_EQ(std::make_tuple(f.A, f.B, f.C), std::make_tuple(t.A, t.B, t.C)) << f.Name;
    }
}

} // namespace
