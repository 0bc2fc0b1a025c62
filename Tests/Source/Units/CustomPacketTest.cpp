/*
 * Checks the way of a request from named fields to the bytes on the channel, and of an answer from
 * its bytes to rows, an error text or a notice. A request body ends each field with 0x04; an
 * answer separates records with 0x06 and values with 0x01, its first record naming the columns.
 * The fixture supplies a fake channel, a fake host and a logged-in trader, and the packets find
 * these through shared state: the parameter object, the installed host and TradeService. The last
 * part compares the parser with a slow reference on generated bodies.
 */
#include "Source/Units/uCustomPacket.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Data/DataSet.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSocketPacket.h"
#include "Source/Units/uXMLGrid.h"
#include "Tests/Support/DataSetRows.h"
#include "Tests/Support/FakeChannel.h"
#include "Tests/Support/FakeModuleHost.h"
#include "Tests/Support/RecordingWindow.h"

namespace {

using Received = RecordingWindow::Received;
using Rows = std::vector<std::vector<std::string>>;

const std::string Password = "pw-7391";
const std::string Disconnected = "指令发送失败,原因:服务器连接断开!";

std::unique_ptr<TSocketPacket> AnswerPacket(std::uint16_t code, const std::string& body, const std::string& returnCode = "00000")
{
    // The default return code marks an accepted answer; with another code the body is the text of
    // a refusal. Bodies come in as UTF-8, so a test that needs a broken GBK byte must fill its
    // packet directly.
    auto packet = std::make_unique<TSocketPacket>(0, code);
    packet->SetReturnCode(returnCode);
    packet->SetBodyText(Gbk::FromUtf8(body));
    return packet;
}

// A host with a "Trade" channel, a logged-in trader and an owner window.
class CustomPacketTest : public ::testing::Test {
protected:
    CustomPacketTest()
    {
        Host.Channels["Trade"] = &Trade;
        Host.Values["Trade.Password"] = Password;
    }
    void SetUp() override { SetIdentity("T0001", "K77"); }
    // The identity lives in the shared parameter object. Freeing it keeps one test's trader out of
    // the next, whose SetUp makes a new object through GetParams.
    void TearDown() override
    {
        if (ParamsExist())
            FreeParams();
    }

    static void SetIdentity(const std::string& trader, const std::string& key)
    {
        GetParams()->User()->SetTraderID(trader);
        GetParams()->User()->SetDeviceKeyNo(key);
    }
    std::string SentBody(std::size_t index = 0) const { return Trade.Sent.at(index).Packet->GetBodyText(); }

    // Nothing the module shows or logs may hold the password.
    void ExpectPasswordNowhere() const
    {
        for (const auto& line : Host.HostLog)
            EXPECT_EQ(line.find(Password), std::string::npos) << line;
        for (const auto& status : Host.StatusLines)
            EXPECT_EQ(status.Text.find(Password), std::string::npos) << status.Text;
        for (const auto& box : Host.Boxes)
            EXPECT_EQ(box.Text.find(Password), std::string::npos) << box.Text;
    }

    // The order matters: Trade and Host are registered with or used by Scope, and Owner writes
    // into Log. Members are destroyed in reverse, so the users go before what they use.
    FakeChannel Trade;
    FakeModuleHost Host;
    ScopedModuleHost Scope{Host};
    std::vector<Received> Log;
    RecordingWindow Owner{"owner", Log};
};

TEST_F(CustomPacketTest, RequestBodiesKeepTheFieldOrderAndAddTheIdentity)
{
    struct Case {
        std::string Name;
        std::string Trader, Key, Pwd;
        std::vector<std::pair<std::string, std::string>> Fields;
        std::string Body;  // UTF-8; sent as GBK
    };
    // Field names compare without case. In the replacing case "price" with an empty value removes
    // PRICE, and "wareid" changes the first field in place and keeps its stored spelling, which
    // gives WAREID=B002 and then ORDVOLUME=5. The identity follows the caller's fields and skips a
    // name already there, so "traderid" suppresses TRADERID. A 0x04 inside a value is dropped, so
    // the text after it stays part of that value and does not become a field of its own.
    const std::vector<Case> cases = {
        {"no identity", "", "", "", {{"WAREID", "A001"}, {"PRICE", "12300"}}, "WAREID=A001\x04PRICE=12300\x04"},
        {"identity appended",
         "T0001",
         "K77",
         Password,
         {{"WAREID", "A001"}, {"PRICE", "12300"}},
         "WAREID=A001\x04PRICE=12300\x04TRADERID=T0001\x04TRADPWD=" + Password + "\x04" + "DOGNO=K77\x04"},
        {"an empty identity value adds nothing",
         "T0001",
         "",
         Password,
         {{"WAREID", "A001"}},
         "WAREID=A001\x04TRADERID=T0001\x04TRADPWD=" + Password + "\x04"},
        {"the caller's own trader id is kept",
         "T0001",
         "",
         "",
         {{"traderid", "T0009"}, {"WAREID", "A001"}},
         "traderid=T0009\x04WAREID=A001\x04"},
        {"an empty value removes the field, a new one replaces in place",
         "",
         "",
         "",
         {{"WAREID", "A001"}, {"PRICE", "1"}, {"ORDVOLUME", "5"}, {"price", ""}, {"wareid", "B002"}},
         "WAREID=B002\x04ORDVOLUME=5\x04"},
        {"control bytes never leave their value",
         "",
         "",
         "",
         {{"WAREID", "A001\x04TRADERID=EVIL"}, {"MEMO", "a\x06\x01\r\nb\tc"}, {"EMPTY", "\x04\x04"}},
         "WAREID=A001TRADERID=EVIL\x04MEMO=abc\x04"},
        {"GBK text", "", "", "", {{"WARENAME", "电解铜"}}, "WARENAME=电解铜\x04"},
    };
    for (const Case& c : cases) {
        SetIdentity(c.Trader, c.Key);
        Host.Values["Trade.Password"] = c.Pwd;
        // SentBody() reads the first request, so the requests of earlier cases have to go.
        Trade.Sent.clear();
        auto packet = TDataBase::Create<TTradePacket>(5152);
        for (const auto& [name, value] : c.Fields)
            packet->SetValue(name, value);
        EXPECT_EQ(packet->Send(), 1) << c.Name;
        ASSERT_EQ(Trade.Sent.size(), 1u) << c.Name;
        EXPECT_EQ(SentBody(), Gbk::FromUtf8(c.Body)) << c.Name;
        EXPECT_EQ(packet->ValueCount(), 0) << c.Name << ": the fields go with the send";
    }
}

TEST_F(CustomPacketTest, RequestHeaderCarriesCodeMarkersAndSubType)
{
    auto packet = TDataBase::Create<TQueryPacket>(5424);
    packet->SetSubType(7);
    packet->SetValue("WAREID", "A001");
    packet->Send();
    const TSocketPacket& sent = Trade.LastPacket();
    const std::uint8_t* header = sent.GetHeader();
    // The code is stored high byte first: 5424 is 0x1530, as 0x15 * 256 + 0x30 = 5376 + 48.
    EXPECT_EQ(header[2], 0x15);
    EXPECT_EQ(header[3], 0x30);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(header) + 4, 5), "00000");
    EXPECT_EQ(header[9], 'N');
    EXPECT_EQ(header[10], 7);
    EXPECT_EQ(header[11], '0');
    // The length field counts the body alone, without the header.
    EXPECT_EQ(sent.GetLengthField(), sent.GetBodySize());
    // The packet stays registered under its code, which is how an answer that nobody waits for
    // finds it later.
    EXPECT_TRUE(Trade.IsSubscribed(packet.get(), 5424));
}

TEST_F(CustomPacketTest, PasswordIsReadAtEveryRequestAndWipedAfterwards)
{
    auto packet = TDataBase::Create<TTradePacket>(5152);
    packet->SetValue("WAREID", "A001");
    packet->Send();
    Host.Values["Trade.Password"] = "changed";
    packet->SetValue("WAREID", "A001");
    packet->Send();
    // The fake channel keeps its own copy of what was sent. That copy still shows the password,
    // while the packet's own body is empty once Send has returned.
    EXPECT_NE(SentBody(0).find("TRADPWD=" + Password + "\x04"), std::string::npos);
    EXPECT_NE(SentBody(1).find("TRADPWD=changed\x04"), std::string::npos);
    EXPECT_EQ(packet->GetRequestPacket().GetBodySize(), 0u);
    EXPECT_EQ(packet->GetRequestText(), "");
}

// A channel that sees the request, then raises as a broken connection may.
class RaisingChannel : public FakeChannel {
public:
    int Request(TSocketPacket& packet, TSocketPacket*) override { return Raise(packet); }
    int Send(TSocketPacket& packet) override { return Raise(packet); }
    std::string SeenBody;

private:
    int Raise(TSocketPacket& packet)
    {
        // The body is read before the exception, which proves that the password had reached the
        // channel and was wiped afterwards.
        SeenBody = packet.GetBodyText();
        throw EOSError("连接已断开");
    }
};

TEST_F(CustomPacketTest, ARaisingChannelStillLeavesNoPasswordInThePacket)
{
    RaisingChannel raising;
    Host.Channels["Trade"] = &raising;
    // Packets reach the channel through TradeService, so it is reset whenever Host.Channels
    // changes; otherwise they could go on using the channel found before.
    TradeService = nullptr;
    struct Case {
        const char* Name;
        void (*Call)(TCustomPacket&);
    };
    const Case cases[] = {
        {"Send", [](TCustomPacket& p) { p.Send(); }},
        {"Execute", [](TCustomPacket& p) { p.Execute(); }},
    };
    for (const Case& c : cases) {
        raising.SeenBody.clear();
        auto packet = TDataBase::Create<TTradePacket>(5152);
        packet->SetValue("WAREID", "A001");
        // The channel's exception has to reach the caller, and the fields, request text and body
        // have to be cleared on that path as well.
        EXPECT_THROW(c.Call(*packet), EOSError) << c.Name;
        EXPECT_NE(raising.SeenBody.find("TRADPWD=" + Password), std::string::npos) << c.Name;
        EXPECT_EQ(packet->GetRequestText(), "") << c.Name;
        EXPECT_EQ(packet->ValueCount(), 0) << c.Name;
        EXPECT_EQ(packet->GetRequestPacket().GetBodySize(), 0u) << c.Name;
    }
    // raising is a local object, so both places that may point to it are set back before it goes.
    Host.Channels["Trade"] = &Trade;
    TradeService = nullptr;
}

TEST_F(CustomPacketTest, NamesThatWouldReshapeTheRequestAreRefused)
{
    auto packet = TDataBase::Create<TTradePacket>(5152);
    packet->SetValue("WAREID", "A001");
    // A name may not be blank or hold "=" or a control byte, zero included. The literal with 0x04
    // is split because a hex escape takes all the hex digits that follow: joined to the B it would
    // be the single byte 0x4B.
    const std::vector<std::string> names = {"", "  ", "A=B", "=", "A\x04" "B", "A\nB", std::string("A\0B", 3)};
    for (const std::string& name : names)
        EXPECT_THROW(packet->SetValue(name, "x"), EInvalidArgument) << name;
    // The refused names leave the earlier field alone. The trader is logged in, yet no identity
    // shows here, because it is added at the send.
    EXPECT_EQ(packet->GetRequestText(), "WAREID=A001\x04");
}

TEST_F(CustomPacketTest, AnswersParseIntoRowsAsTheAlgorithmSays)
{
    struct Case {
        std::string Name;
        std::string Body;
        std::vector<std::string> Fields;
        Rows Expected;
    };
    // A record is trimmed of bytes up to the blank, and 0x01 is one of them. So in 0x01 xyz 0x01
    // the leading separator goes as well, and xyz lands in column A instead of B. After trimming,
    // a record under three bytes is skipped: "12" is lost and "123" is kept. Names are trimmed
    // only at the ends of the header, hence "A " and " B". A blank or repeated name gives no
    // field, but its value still takes up a place: from 1, 2, 3 the 2 is dropped and 3 goes to the
    // last field.
    const std::vector<Case> cases = {
        {"empty and one-character records skipped", "\x06" "A\x01" "B\x06" "1\x01" "2\x06\x06x", {"A", "B"}, {{"1", "2"}}},
        {"no leading 0x06", "A\x01" "B\x06" "10\x01" "20\x06" "30\x01" "40", {"A", "B"}, {{"10", "20"}, {"30", "40"}}},
        {"two-character record skipped", "\x06" "A\x06" "12\x06" "123", {"A"}, {{"123"}}},
        {"short record leaves the rest empty", "\x06" "A\x01" "B\x01" "C\x06" "abc", {"A", "B", "C"}, {{"abc", "", ""}}},
        {"long record drops the extra values", "\x06" "A\x06" "1\x01" "2\x01" "3", {"A"}, {{"1"}}},
        {"blanks around the header and records", "\x06 A\x01" "B\r\n\x06  xy\x01z  ", {"A", "B"}, {{"xy", "z"}}},
        {"names keep blanks beside a separator", "\x06 A \x01 B\x06" "1\x01" "2", {"A ", " B"}, {{"1", "2"}}},
        {"an empty first value vanishes with its separator", "\x06" "A\x01" "B\x06\x01" "xyz\x01", {"A", "B"}, {{"xyz", ""}}},
        {"blank column name", "\x06" "A\x01\x01" "C\x06" "1\x01" "2\x01" "3", {"A", "C"}, {{"1", "3"}}},
        {"repeated column name", "\x06" "A\x01" "a\x01" "B\x06" "1\x01" "2\x01" "3", {"A", "B"}, {{"1", "3"}}},
        {"no usable column name", "\x06 \x01\x06" "abc\x06" "def", {}, {}},
        {"header only", "\x06" "WAREID\x01" "WARENAME", {"WAREID", "WARENAME"}, {}},
        {"GBK values", "\x06" "WAREID\x01" "WARENAME\x06" "A001\x01电解铜\x06" "A002\x01锌", {"WAREID", "WARENAME"},
         {{"A001", "电解铜"}, {"A002", "锌"}}},
        {"a lone lead byte stays in its value", "\x06" "A\x01" "B\x06" "ab\x81\x01" "cd", {"A", "B"}, {{"ab?", "cd"}}},
    };
    for (const Case& c : cases) {
        auto packet = TDataBase::Create<TQueryPacket>(5431);
        std::string body = c.Body;
        auto answer = std::make_unique<TSocketPacket>(0, 5431);
        // The lone 0x81 must arrive as it is, so this body skips the conversion. The parser must
        // not pair that lead byte with the separator after it, or both values would run together.
        answer->SetBodyText(c.Name == "a lone lead byte stays in its value" ? body : Gbk::FromUtf8(body));
        packet->ParseAnswer(*answer);
        TMemDataSet& data = *packet->GetDataSet();
        EXPECT_EQ(FieldNames(data), c.Fields) << c.Name;
        EXPECT_EQ(RowsOf(data), c.Expected) << c.Name;
        if (!c.Expected.empty()) {
            // Filling the rows moves the cursor, so it has to be put back on the first one for
            // whoever reads them next.
            EXPECT_EQ(data.RecNo(), 1) << c.Name;
            EXPECT_EQ(data.Fields(0)->Size(), 50) << c.Name;
        }
    }
}

TEST_F(CustomPacketTest, LaterAnswersReuseTheFieldsAndAnEmptyBodyChangesNothing)
{
    auto packet = TDataBase::Create<TQueryPacket>(5431);
    packet->ParseAnswer(*AnswerPacket(5431, "\x06" "A\x01" "B\x06" "1\x01" "2\x06" "3\x01" "4"));
    // The first answer fixed the fields A and B. The second names B and C, so xyz goes to B, w has
    // no field to go to and A stays empty. The earlier rows are replaced and not added to.
    packet->ParseAnswer(*AnswerPacket(5431, "\x06" "B\x01" "C\x06" "xyz\x01" "w"));
    EXPECT_EQ(FieldNames(*packet->GetDataSet()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(RowsOf(*packet->GetDataSet()), (Rows{{"", "xyz"}}));
    packet->ParseAnswer(*AnswerPacket(5431, ""));
    EXPECT_EQ(RowsOf(*packet->GetDataSet()), (Rows{{"", "xyz"}}));
}

TEST_F(CustomPacketTest, FieldsFromALayoutTakeTheirColumnsByNameAndFixedValuesWin)
{
    TMemDataSet layout(nullptr);
    layout.FieldDefs().Add("CHECK", ftInteger);
    layout.FieldDefs().Add("ORDNO", ftString, 0 + 20);
    layout.FieldDefs().Add("PRICE", ftFloat);
    layout.FieldDefs().Add("REPEAL", ftString, 10);
    layout.FieldDefs().Add("MEMO", ftMemo);
    layout.CreateDataSet();

    auto packet = TDataBase::Create<TQueryPacket>(5430);
    packet->AssignFieldDefs(layout);
    // A fixed value beats the column of the same name, even when it is empty: the answer brings
    // CHECK 1 and REPEAL Y, but the rows show 0 and an empty text. Names match without case, as
    // "check" and "price" do here.
    packet->SetFixedValue("check", "0");
    packet->SetFixedValue("REPEAL", "");
    TMemDataSet& data = *packet->GetDataSet();
    ASSERT_EQ(FieldNames(data), (std::vector<std::string>{"CHECK", "ORDNO", "PRICE", "REPEAL", "MEMO"}));
    EXPECT_EQ(data.Fields(0)->DataType(), ftInteger);
    EXPECT_EQ(data.Fields(1)->Size(), 20);
    EXPECT_EQ(data.Fields(2)->Size(), 0);

    // The columns come in another order than the fields, so a parser that went by position would
    // put REPEAL into CHECK.
    packet->ParseAnswer(*AnswerPacket(5430, "\x06" "REPEAL\x01" "ORDNO\x01" "CHECK\x01" "WARENAME\x01" "price"
                                            "\x06Y\x01O001\x01" "1\x01铜\x01" "12.5"
                                            "\x06Y\x01O002\x01" "1\x01锌\x01" "3"));
    EXPECT_EQ(RowsOf(data), (Rows{{"0", "O001", "12.5", "", ""}, {"0", "O002", "3", "", ""}}));
    EXPECT_TRUE(data.FindField("WARENAME") == nullptr) << "columns the layout lacks are dropped";
}

TEST_F(CustomPacketTest, ACellItsFieldCannotTakeStaysEmptyAndIsLogged)
{
    TMemDataSet layout(nullptr);
    layout.FieldDefs().Add("ORDNO", ftString, 10);
    layout.FieldDefs().Add("PRICE", ftFloat);
    layout.CreateDataSet();
    auto packet = TDataBase::Create<TQueryPacket>(5430);
    packet->AssignFieldDefs(layout);
    // PRICE is a float and cannot take abc. Only that cell is lost: O1 keeps its order number, and
    // the row after it is read as usual.
    packet->ParseAnswer(*AnswerPacket(5430, "\x06" "ORDNO\x01" "PRICE\x06" "O1\x01" "abc\x06" "O2\x01" "4.5"));
    EXPECT_EQ(RowsOf(*packet->GetDataSet()), (Rows{{"O1", ""}, {"O2", "4.5"}}));
    ASSERT_EQ(Host.HostLog.size(), 1u);
    EXPECT_NE(Host.HostLog[0].find("abc"), std::string::npos);
}

TEST_F(CustomPacketTest, ExecuteParsesAnAcceptedAnswer)
{
    Trade.Script(5424, {"00000", Gbk::FromUtf8("\x06WAREID\x01LIMITUP\x06" "A001\x01" "5115.00"), 1});
    auto packet = TDataBase::Create<TQueryPacket>(5424);
    packet->SetValue("WAREID", "A001");
    EXPECT_TRUE(packet->Execute());
    EXPECT_EQ(RowsOf(*packet->GetDataSet()), (Rows{{"A001", "5115.00"}}));
    EXPECT_EQ(packet->GetLastErrorText(), "");
    EXPECT_EQ(packet->ValueCount(), 0);
    ASSERT_EQ(Trade.Sent.size(), 1u);
    EXPECT_TRUE(Trade.Sent[0].WithAnswer);
    EXPECT_TRUE(Log.empty()) << "a waited-for answer sends no notice";
}

TEST_F(CustomPacketTest, ARefusedAnswerBecomesTheLastErrorAndLeavesTheRows)
{
    auto packet = TDataBase::Create<TTradePacket>(5152);
    packet->ParseAnswer(*AnswerPacket(5152, "\x06ORDNO\x06O0001"));
    // The channel has an error text of its own, but the refusal in the answer comes first.
    // GetLastErrorText gives that text with its blanks, GetLastError gives it trimmed.
    Trade.LastError = "channel says nothing useful";
    Trade.Script(5152, {"00017", Gbk::FromUtf8(" 可用资金不足 "), 1});
    packet->SetValue("WAREID", "A001");
    EXPECT_FALSE(packet->Execute());
    EXPECT_EQ(packet->GetLastErrorText(), " 可用资金不足 ");
    EXPECT_EQ(packet->GetLastError(), "可用资金不足");
    EXPECT_EQ(RowsOf(*packet->GetDataSet()), (Rows{{"O0001"}}));
    EXPECT_EQ(packet->ValueCount(), 0);
}

TEST_F(CustomPacketTest, AFailedRequestNeverReadsThePreviousAnswerAgain)
{
    auto packet = TDataBase::Create<TTradePacket>(5152);
    Trade.LastError = "请求超时";
    Trade.Script(5152, {"00017", Gbk::FromUtf8("可用资金不足"), 1});
    // The scripted answers are used in order: first a refusal, then silence. After the second
    // request the refusal must be gone, and GetLastError falls back on the channel's own text.
    Trade.Script(5152, FakeChannel::NoAnswer());
    packet->SetValue("WAREID", "A001");
    EXPECT_FALSE(packet->Execute());
    packet->SetValue("WAREID", "A001");
    EXPECT_FALSE(packet->Execute());
    EXPECT_EQ(packet->GetLastErrorText(), "") << "the old refusal is not this request's";
    EXPECT_EQ(packet->GetLastError(), "请求超时");

    // An accepted answer whose rows the owner changed is not parsed again by a failed request.
    auto query = TDataBase::Create<TQueryPacket>(5431);
    Trade.Script(5431, {"00000", "\x06" "A\x06" "abc\x06" "def", 1});
    Trade.Script(5431, FakeChannel::NoAnswer());
    EXPECT_TRUE(query->Execute());
    query->GetDataSet()->First();
    // Deletes abc and leaves def. If the failed request parsed the kept answer again, both rows
    // would be back.
    query->GetDataSet()->Delete();
    EXPECT_FALSE(query->Execute());
    EXPECT_EQ(RowsOf(*query->GetDataSet()), (Rows{{"def"}}));
}

TEST_F(CustomPacketTest, WithoutAConnectionNothingGoesOutAndTheFieldsAreCleared)
{
    Trade.IsConnected = false;
    auto packet = TDataBase::Create<TTradePacket>(5152);
    packet->SetValue("WAREID", "A001");
    EXPECT_EQ(packet->Send(), 0);
    packet->SetValue("WAREID", "A001");
    EXPECT_FALSE(packet->Execute());
    EXPECT_EQ(packet->ValueCount(), 0);
    // One line for Send and one for Execute, so a request that cannot go out tells the trader
    // once.
    EXPECT_EQ(Host.StatusLines, (std::vector<FakeModuleHost::Status>{{Disconnected, 1}, {Disconnected, 1}}));
    // Neither an answer nor the channel has supplied a reason here, so the general text is
    // returned.
    EXPECT_EQ(packet->GetLastError(), "未知错误");

    Host.Channels.clear();
    // With no channel registered and the found one forgotten, the next packet has nothing to send
    // through. It must still clear its fields and report failure.
    TradeService = nullptr;
    auto unbound = TDataBase::Create<TTradePacket>(5152);
    unbound->SetValue("WAREID", "A001");
    EXPECT_EQ(unbound->Send(), 0);
    EXPECT_FALSE(unbound->Execute());
    EXPECT_EQ(unbound->ValueCount(), 0);
    ExpectPasswordNowhere();
}

TEST_F(CustomPacketTest, AnswersWithoutWaitingAreAnnouncedByQueryPacketsOnly)
{
    auto query = TDataBase::Create<TQueryPacket>(5424);
    auto trade = TDataBase::Create<TTradePacket>(5424);
    query->SetOwnerHandle(Owner.Handle());
    trade->SetOwnerHandle(Owner.Handle());

    // Both packets are subscribed to the code, so the push reaches two. Only the query packet
    // turns the body into rows and tells its owner, with two messages in a fixed order: the one
    // with LParam 204 first, then the one with the answer's code. The trade packet stays without
    // rows.
    EXPECT_EQ(Trade.Push(*AnswerPacket(5424, "\x06WAREID\x06" "A001")), 2);
    EXPECT_EQ(RowsOf(*query->GetDataSet()), (Rows{{"A001"}}));
    EXPECT_EQ(RowsOf(*trade->GetDataSet()), Rows{});
    ASSERT_EQ(Log.size(), 2u);
    EXPECT_EQ(Log[0].Msg, WM_MODULE_NOTIFY);
    EXPECT_EQ(Log[0].LParam, 204);
    EXPECT_EQ(Log[1].Msg, WM_MODULE_NOTIFY);
    EXPECT_EQ(Log[1].LParam, 5424);

    Log.clear();
    // A refusal that was not waited for is kept as the error text, without a notice and without
    // touching the rows. The next accepted answer clears it.
    Trade.Push(*AnswerPacket(5424, "商品不存在", "20001"));
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(query->GetLastErrorText(), "商品不存在");
    EXPECT_EQ(RowsOf(*query->GetDataSet()), (Rows{{"A001"}}));

    Trade.Push(*AnswerPacket(5424, "\x06WAREID\x06" "B001"));
    EXPECT_EQ(query->GetLastErrorText(), "");
    EXPECT_EQ(RowsOf(*query->GetDataSet()), (Rows{{"B001"}}));
}

TEST_F(CustomPacketTest, SendWaitsForNothingAndTheAnswerComesThroughTheChannel)
{
    Trade.Script(5424, {"00000", "\x06WAREID\x01" "BRAND\x06" "A001\x01" "XH", 1});
    auto query = TDataBase::Create<TQueryPacket>(5424);
    query->SetOwnerHandle(Owner.Handle());
    query->SetValue("WAREID", "A001");
    EXPECT_EQ(query->Send(), 1);
    EXPECT_FALSE(Trade.Sent[0].WithAnswer);
    // The channel holds the scripted answer back until DeliverPending, so at this point the owner
    // can have heard nothing.
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Trade.DeliverPending(), 1);
    EXPECT_EQ(RowsOf(*query->GetDataSet()), (Rows{{"A001", "XH"}}));
    EXPECT_EQ(Log.size(), 2u);
    ExpectPasswordNowhere();
}

} // namespace

namespace {

// The answer as the algorithm reads it, step by step on the GBK bytes, each value decoded on
// its own: what the one-pass parse must give for any body.
Rows ReferenceRows(const std::string& body, std::size_t columns)
{
    auto trim = [](std::string_view s) {
        // The cast matters where char is signed: a GBK byte such as 0xB5 would be negative there,
        // count as a blank and be trimmed away.
        while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
            s.remove_prefix(1);
        while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
            s.remove_suffix(1);
        return s;
    };
    Rows rows;
    // The search starts at index 1 so that a 0x06 in front of the header is not taken for its end.
    // The header itself is skipped, as the caller knows the column count.
    std::size_t pos = body.find('\x06', 1);
    while (pos != std::string::npos && pos < body.size()) {
        // npos is the largest value of its type, so min turns "no further 0x06" into the end of
        // the body, and that ends the loop.
        const std::size_t end = std::min(body.find('\x06', pos + 1), body.size());
        const std::string_view record = trim(std::string_view(body).substr(pos + 1, end - pos - 1));
        pos = end;
        if (record.size() < 3)
            continue;
        std::vector<std::string> row;
        std::size_t start = 0;
        while (row.size() < columns) {
            const std::size_t cut = record.find('\x01', start);
            // The record is cut at the separators first and each piece is decoded alone, so a lone
            // lead byte at the end of a value cannot swallow the separator.
            row.push_back(Gbk::ToUtf8(record.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start)));
            if (cut == std::string_view::npos)
                break;
            start = cut + 1;
        }
        // Fills a short record with empty values. A long one was already stopped by the loop
        // condition above.
        row.resize(columns);
        rows.push_back(std::move(row));
    }
    return rows;
}

TEST_F(CustomPacketTest, AnyAnswerParsesAsItsValuesDecodedOneByOne)
{
    // Values with GBK characters, lone lead bytes before a separator, the euro byte, blanks
    // and empty values, in records long and short, so that every value sits at every offset.
    const std::string pieces[] = {"A001", "", " ", "\xB5\xE7\xBD\xE2\xCD\xAD", "\x81", "x\xFE", "\x80", "12345678901",
                                  "\xB9\xD2\xC5\xC6 1", "\xFF", "\x81\x20" "z", "9:30", "  pad  "};
    // The fixed start value gives the same bodies in each run, so the round number printed on a
    // failure is enough to find the body again.
    std::uint32_t seed = 7;
    auto next = [&seed] {
        // Unsigned arithmetic wraps at 32 bits by rule. The lowest eight bits are shifted out
        // because in a generator of this kind they repeat after short periods, and the mask leaves
        // 0 to 65535.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    for (int round = 0; round < 40; ++round) {
        const std::size_t columns = 1 + next() % 12;
        std::string body = "\x06";
        for (std::size_t c = 0; c < columns; ++c)
            body += (c ? "\x01" : "") + std::string("C") + std::to_string(c);
        for (int r = 0, records = static_cast<int>(next() % 60); r < records; ++r) {
            body += '\x06';
            // The count runs from 0 to columns + 2, so there are empty records, short ones, full
            // ones and some with up to two values too many.
            for (std::size_t v = 0, values = next() % (columns + 3); v < values; ++v)
                body += (v ? "\x01" : "") + pieces[next() % std::size(pieces)];
        }
        auto answer = std::make_unique<TSocketPacket>(0, 5431);
        answer->SetBodyText(body);
        auto packet = TDataBase::Create<TQueryPacket>(5431);
        packet->ParseAnswer(*answer);
        ASSERT_EQ(RowsOf(*packet->GetDataSet()), ReferenceRows(body, columns)) << round;
    }
}

} // namespace
