// The negotiated book of the market server over loopback: two traders on connections of their
// own list and pick orders through the host's TCP channels; the answers, the queue, the feeds, the
// order reports and notices, the refusals, the fault switches and the request journal.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <random>
#include <thread>

#include "Host/HostLogin.h"
#include "Host/TcpChannel.h"
#include "MarketSim/MarketData.h"
#include "MarketSim/MarketServer.h"
#include "MarketSim/Traders.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uSocketPacket.h"
#include "Tests/EndToEnd/EndToEndSupport.h"
#include "Tests/EndToEnd/LoopbackMarket.h"
#include "Tests/Support/LineLog.h"

namespace {

using namespace std::chrono_literals;

// Unusual enough that finding it in a log or a journal means the password was really written
// there.
const std::string Password = "Book-pw#5152";

// Every pushed packet a connection's listener heard, by code, in order.
struct TPushes : IChannelListener {
    std::map<int, std::vector<std::string>> Bodies;
    void PacketArrived(TSocketPacket& packet) override { Bodies[packet.GetFunctionCode()].push_back(packet.GetBodyText()); }
    // Asking for a code that was not heard yet adds an empty entry and gives 0, which the waiting
    // loops rely on.
    std::size_t Count(int code) { return Bodies[code].size(); }
    // Needs at least one body for the code, as back() of an empty vector is undefined. So wait for
    // Count first.
    const std::string& Last(int code) { return Bodies[code].back(); }
};

// The server's clock in these tests. It stands still, so dates such as 20260305 can be written
// into the expected answers.
std::time_t TradingDay()
{
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 9;
    local.tm_min = 30;
    local.tm_sec = 5;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// NAME=VALUE lines each followed by 0x04, as the terminal sends them (empty values left out).
std::string Fields(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string body;
    // Values are converted to GBK as they are added, which matters for the price with a Chinese
    // character in the refusal test. Leaving out empty values lets a test drop a field by passing
    // "".
    for (const auto& [name, value] : fields)
        if (!value.empty())
            body += name + "=" + Gbk::FromUtf8(value) + '\x04';
    return body;
}

// A feed record with no deal and no listing.
std::string EmptyRecord(const std::string& ware, const std::string& base, char side)
{
    const std::string p = side == 'B' ? "BP" : "SP";
    const std::string n = side == 'B' ? "BN" : "SN";
    // 0x06 opens the record and 0x01 separates its fields. The literals are split before C and A,
    // which would otherwise be read as further hex digits of the escape.
    std::string record = "\x06WAREID=" + ware + "\x01NP=\x01OP=\x01RN=\x01" "CN=\x01HP=\x01LP=\x01" "AP=\x01YP=" + base;
    // The five prices come first and the five volumes after them, not in pairs.
    for (int i = 1; i <= 5; ++i)
        record += "\x01" + p + std::to_string(i) + "=";
    for (int i = 1; i <= 5; ++i)
        record += "\x01" + n + std::to_string(i) + "=";
    return record;
}

class NegotiatedTradingTest : public testing::Test {
protected:
    // Starts the server and opens the channels. The logins wait for SetUp, since a gtest ASSERT
    // cannot be used in a constructor.
    NegotiatedTradingTest()
    {
        TMarketServer::TOptions options = EndToEnd::ControlledOptions(Password, ServerLog.Sink());
        // Must be set before the server starts, since the server is built from these options.
        options.Clock = [] { return TradingDay(); };
        Server = EndToEnd::StartMarketServer(options);
        // The two trading channels have the same name and are told apart by their connections and
        // logins. Trade1 opens first, which is why the journal test finds it as connection 1.
        Trade1 = Open("Trade");
        Trade2 = Open("Trade");
        Market = Open("Market");
    }

    void SetUp() override
    {
        ASSERT_TRUE(LoginTrader(*Trade1, "T0001", Password, "").Accepted);
        ASSERT_TRUE(LoginTrader(*Trade2, "T0002", Password, "K0002").Accepted);
        // 5633 brings the order reports, 5648 the order notices and 5649 the deal notices. Both
        // traders listen for the same codes, so a message sent to the wrong one would be counted.
        for (int code : {5633, 5648, 5649}) {
            Trade1->Subscribe(&Heard1, code);
            Trade2->Subscribe(&Heard2, code);
        }
        // 25618 and 25619 bring the snapshots of the buy and the sell side, 25621 and 25622 their
        // updates. This channel never logs in, so the feeds do not depend on a trader.
        for (int code : {25618, 25619, 25621, 25622})
            Market->Subscribe(&Feeds, code);
        // A subscription has reached the server once an answer on the same connection is back.
        for (TTcpChannel* channel : {Trade1.get(), Trade2.get(), Market.get()})
            ASSERT_EQ(Exchange(*channel, 4, "sync").first, "00000");
    }

    // The listeners are declared after the channels and so are destroyed before them.
    // Unsubscribing here keeps the channels from holding pointers to dead listeners. The password
    // search then covers the server log of each test of this fixture.
    void TearDown() override
    {
        Trade1->Unsubscribe(&Heard1);
        Trade2->Unsubscribe(&Heard2);
        Market->Unsubscribe(&Feeds);
        for (const std::string& line : ServerLog.Copy())
            EXPECT_EQ(line.find(Password), std::string::npos) << line;
    }

    std::unique_ptr<TTcpChannel> Open(const std::string& name, int timeoutMs = 3000)
    {
        return EndToEnd::OpenChannel(*Server, name, timeoutMs, ChannelLog.Sink(), UI);
    }

    // Return code and body (in UTF-8) of the answer; "none" and the channel's text without one.
    std::pair<std::string, std::string> Exchange(TTcpChannel& channel, std::uint16_t code, const std::string& body)
    {
        TSocketPacket request(0, code);
        request.SetBodyText(body);
        TSocketPacket answer;
        if (channel.Request(request, &answer) != 1)
            return {"none", channel.GetLastError()};
        // The control bytes that separate records and fields are the same in GBK and UTF-8, so
        // they survive the conversion.
        return {answer.GetReturnCode(), Gbk::ToUtf8(answer.GetBodyText())};
    }

    // The trader named in the body is independent of the channel, which lets a test name someone
    // other than the one logged in there. An order number brings the trading day along; without
    // one both fields are left out. The order of the fields is the one the journal test expects.
    std::pair<std::string, std::string> Order(TTcpChannel& channel, const std::string& trader, const std::string& isHang,
                                              const std::string& side, const std::string& price, const std::string& volume,
                                              const std::string& subWare = "", const std::string& orderNo = "",
                                              const std::string& loan = "N", const std::string& ware = "A001")
    {
        return Exchange(channel, 5152,
                        Fields({{"ISHANG", isHang}, {"BUYORSAL", side}, {"WAREID", ware}, {"SUBWAREID", subWare},
                                {"PRICE", price}, {"ORDVOLUME", volume}, {"OPENFLAT", "A"}, {"LOANFLAG", loan},
                                {"ORDDATE", orderNo.empty() ? "" : "20260305"}, {"ORDNO", orderNo},
                                {"IPADDRESS", "127.0.0.1"}, {"TRADERID", trader}, {"TRADPWD", Password}}));
    }

    // The side is passed on as given, so that lower-case and invalid letters can be tried.
    std::pair<std::string, std::string> Queue(TTcpChannel& channel, const std::string& trader, const std::string& side,
                                              const std::string& ware = "A001")
    {
        return Exchange(channel, 5444,
                        Fields({{"WAREID", ware}, {"BORS", side}, {"TRADERID", trader}, {"TRADPWD", Password}}));
    }

    // The value of a column in the first row of a field-list answer.
    static std::string Column(const std::string& body, const std::string& name)
    {
        std::vector<std::vector<std::string>> records;
        // Skips the leading 0x06, which would otherwise yield an empty first record and push the
        // header to row 1. Running up to and including the size ends the loop properly, because
        // after the last record start is size + 1.
        for (std::size_t start = body.empty() || body[0] != '\x06' ? 0 : 1; start <= body.size();) {
            std::size_t end = std::min(body.find('\x06', start), body.size());
            std::vector<std::string> values;
            std::string record = body.substr(start, end - start);
            // The <= keeps an empty value at the end of a record: "X", 0x01 and nothing more gives
            // two values. Without it the values would no longer line up with the header.
            for (std::size_t from = 0; from <= record.size();) {
                std::size_t bar = std::min(record.find('\x01', from), record.size());
                values.push_back(record.substr(from, bar - from));
                from = bar + 1;
            }
            records.push_back(values);
            start = end + 1;
        }
        // Does nothing unless there is a row after the header. A row shorter than the header is
        // not read past its end; both cases end in "(none)".
        for (std::size_t i = 0; records.size() > 1 && i < records[0].size(); ++i)
            if (records[0][i] == name && i < records[1].size())
                return records[1][i];
        return "(none)";
    }

    bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s)
    {
        return EndToEnd::PumpUntil(UI, done, limit);
    }

    // Destruction runs backwards: listeners, channels, server, logs and at last UI. The channels
    // thus go while the server and the logs they write to still exist.
    TWindowSystem UI;
    TLines ServerLog;
    TLines ChannelLog;
    std::unique_ptr<TMarketServer> Server;
    std::unique_ptr<TTcpChannel> Trade1;
    std::unique_ptr<TTcpChannel> Trade2;
    std::unique_ptr<TTcpChannel> Market;
    TPushes Heard1;
    TPushes Heard2;
    TPushes Feeds;
};

// The answer to an order is this header and one row. The row is split in the same way, at 0x06 and
// 0x01.
const std::string OrderHeader = "\x06WAREID\x01PRICE\x01ORDVOLUME\x01ORDMODE\x01ORDTYPE\x01ORDNO";
const std::string QueueHeader = "\x06WAREID\x01SUBWAREID\x01ORDDATE\x01ORDNO\x01" "FIRMID\x01" "BUYORSAL\x01PRICE\x01ORDVOLUME";

TEST_F(NegotiatedTradingTest, AListingPickedByAnotherTraderBecomesADealBothHearOf)
{
    // Each side's snapshot comes on subscription, every ware of Wares.txt in file order.
    ASSERT_TRUE(Eventually([&] { return Feeds.Count(25618) == 1 && Feeds.Count(25619) == 1; }));
    // Nothing is listed yet, so the records differ in the ware and its base price alone.
    EXPECT_EQ(Feeds.Last(25618),
              EmptyRecord("A001", "4650.00", 'B') + EmptyRecord("A002", "2200.00", 'B') + EmptyRecord("B001", "30.20", 'B'));
    EXPECT_EQ(Feeds.Last(25619), EmptyRecord("A001", "4650.00", 'S') + EmptyRecord("A002", "2200.00", 'S') +
                                     EmptyRecord("B001", "30.20", 'S'));

    // T0001 lists three sells; the price travels × 100.
    EXPECT_EQ(Order(*Trade1, "T0001", "Y", "S", "465000", "30", "A00101"),
              std::make_pair(std::string("00000"), OrderHeader + "\x06" "A001\x01" "4650.00\x01" "30\x01G\x01" "E\x01N0000001"));
    // Together with the order before and the one after, the sell side holds 30 and 10 at 4650.00
    // and 20 at 4660.00.
    EXPECT_EQ(Order(*Trade1, "T0001", "Y", "S", "466000", "20", "A00102").first, "00000");
    EXPECT_EQ(Order(*Trade1, "T0001", "Y", "S", "465000", "10").first, "00000");
    // T0002 lists a buy, on credit (kind B).
    EXPECT_EQ(Order(*Trade2, "T0002", "Y", "B", "460000", "10", "", "", "Y").second,
              OrderHeader + "\x06" "A001\x01" "4600.00\x01" "10\x01G\x01" "B\x01N0000004");
    // Four orders, four updates on each side: a sell also sends the buy side's record, and the
    // other way round.
    ASSERT_TRUE(Eventually([&] { return Feeds.Count(25622) == 4 && Feeds.Count(25621) == 4; }));
    // An update carries the ware that changed, alone.
    EXPECT_EQ(std::count(Feeds.Last(25622).begin(), Feeds.Last(25622).end(), '\x06'), 1);
    EXPECT_EQ(Feeds.Last(25622).rfind("\x06WAREID=A001\x01", 0), 0u);
    const std::string sellsBefore = Feeds.Last(25622);
    // The listings of 30 and 10 at the same price make one level of 40, ahead of the dearer 20.
    EXPECT_NE(sellsBefore.find("\x01SP1=4650.00\x01SP2=4660.00\x01SP3=\x01"), std::string::npos) << sellsBefore;
    EXPECT_NE(sellsBefore.find("\x01SN1=40\x01SN2=20\x01SN3=\x01"), std::string::npos) << sellsBefore;
    EXPECT_NE(Feeds.Last(25621).find("\x01" "BP1=4600.00\x01" "BP2=\x01"), std::string::npos) << Feeds.Last(25621);

    // The sell queue as T0002 sees it, in the order the listings came.
    EXPECT_EQ(Queue(*Trade2, "T0002", "S").second,
              QueueHeader + "\x06" "A001\x01" "A00101\x01" "20260305\x01N0000001\x01" "F0001\x01S\x01" "4650.00\x01" "30" +
                  "\x06" "A001\x01" "A00102\x01" "20260305\x01N0000002\x01" "F0001\x01S\x01" "4660.00\x01" "20" +
                  "\x06" "A001\x01\x01" "20260305\x01N0000003\x01" "F0001\x01S\x01" "4650.00\x01" "10");
    // A small b is taken as the buy side. The listing without a goods lot has an empty second
    // column, and so two 0x01 in a row.
    EXPECT_EQ(Queue(*Trade1, "T0001", "b").second,
              QueueHeader + "\x06" "A001\x01\x01" "20260305\x01N0000004\x01" "F0002\x01" "B\x01" "4600.00\x01" "10");

    // T0002 picks 20 of the first listing by buying.
    EXPECT_EQ(Order(*Trade2, "T0002", "N", "B", "465000", "20", "A00101", "N0000001"),
              std::make_pair(std::string("00000"), OrderHeader + "\x06" "A001\x01" "4650.00\x01" "20\x01Z\x01" "C\x01N0000005"));
    // The pushes to the two traders and to the feed travel on three connections and may come in
    // any order, so the test waits for all of them before it reads one.
    ASSERT_TRUE(Eventually([&] { return Heard1.Count(5649) == 1 && Heard2.Count(5649) == 1 && Feeds.Count(25622) == 5; }));
    // Both notices name the same deal, but each carries the receiver's own order number and side:
    // N0000001 and S for the seller, N0000005 and B for the buyer.
    EXPECT_EQ(Gbk::ToUtf8(Heard1.Last(5649)), "\x06" "CONTNO\x01ORDNO\x01WAREID\x01" "BUYORSAL\x01PRICE\x01" "CONTNUM"
                                              "\x06M0000001\x01N0000001\x01" "A001\x01S\x01" "4650.00\x01" "20");
    EXPECT_EQ(Gbk::ToUtf8(Heard2.Last(5649)), "\x06" "CONTNO\x01ORDNO\x01WAREID\x01" "BUYORSAL\x01PRICE\x01" "CONTNUM"
                                              "\x06M0000001\x01N0000005\x01" "A001\x01" "B\x01" "4650.00\x01" "20");
    // Order reports: every listing of T0001 and the one it was picked from; T0002's listing and pick.
    ASSERT_TRUE(Eventually([&] { return Heard1.Count(5633) == 4 && Heard2.Count(5633) == 2; }));
    // Reports are records of fixed width. The trader code fills bytes 8 to 23: five characters and
    // 11 blanks make 16. Four reports for T0001 are three listings and the first one again after
    // the pick.
    for (const std::string& record : Heard1.Bodies[5633])
        EXPECT_EQ(record.substr(8, 16), "T0001" + std::string(11, ' '));
    for (const std::string& record : Heard2.Bodies[5633])
        EXPECT_EQ(record.substr(8, 16), "T0002" + std::string(11, ' '));
    // The last report is the picked listing in its new state, not a fourth order.
    const std::string listing = Heard1.Last(5633);
    ASSERT_EQ(listing.size(), 139u);
    EXPECT_EQ(listing.substr(0, 8), "20260305");
    EXPECT_EQ(listing.substr(24, 8), "N0000001");
    EXPECT_EQ(listing.substr(32, 9), "A001    S");
    EXPECT_EQ(listing.substr(41, 7), "4650.00");
    // Two fields of six characters: 30 ordered, 20 taken. For the pick below both say 20.
    EXPECT_EQ(listing.substr(56, 12), "30    20    ");
    // B stands here for a listing of which 20 of 30 are taken; the pick, taken in full, has C. It
    // is not the order's kind, which is E for this listing.
    EXPECT_EQ(listing[107], 'B');
    const std::string pick = Heard2.Last(5633);
    EXPECT_EQ(pick.substr(24, 17), "N0000005A001    B");
    EXPECT_EQ(pick.substr(56, 12), "20    20    ");
    EXPECT_EQ(pick[107], 'C');
    ASSERT_TRUE(Eventually([&] { return Heard1.Count(5648) == 4 && Heard2.Count(5648) == 2; }));
    // The notices run parallel to the reports, in the same number, and the last one again tells of
    // the picked listing. CONTNUM is what has been taken of it.
    EXPECT_EQ(Column(Heard1.Last(5648), "ORDNO"), "N0000001");
    EXPECT_EQ(Column(Heard1.Last(5648), "CONTNUM"), "20");
    EXPECT_EQ(Column(Heard2.Last(5648), "ORDTYPE"), "C");

    // Both sides' feeds show the deal; the sell side what is left, levels summed by price.
    EXPECT_EQ(Feeds.Last(25622), "\x06WAREID=A001\x01NP=4650.00\x01OP=4650.00\x01RN=20\x01" "CN=20\x01HP=4650.00\x01"
                                 "LP=4650.00\x01" "AP=4650.00\x01YP=4650.00\x01SP1=4650.00\x01SP2=4660.00\x01SP3=\x01"
                                 "SP4=\x01SP5=\x01SN1=20\x01SN2=20\x01SN3=\x01SN4=\x01SN5=");
    EXPECT_EQ(Feeds.Last(25621).rfind("\x06WAREID=A001\x01NP=4650.00\x01OP=4650.00\x01RN=20\x01", 0), 0u);
    EXPECT_NE(Feeds.Last(25621).find("\x01" "BP1=4600.00\x01" "BP2=\x01"), std::string::npos);

    // The queue keeps the rest of the picked listing; the ware parameters the traders' quantities.
    EXPECT_NE(Queue(*Trade2, "T0002", "S").second.find("N0000001\x01" "F0001\x01S\x01" "4650.00\x01" "10\x06"),
              std::string::npos);
    // The quantities in this answer are those of the trader asking, so both traders ask for the
    // same ware and get different figures.
    const auto params2 = Exchange(*Trade2, 5424, Fields({{"WAREID", "A001"}, {"TRADERID", "T0002"}, {"TRADPWD", Password}}));
    EXPECT_EQ(Column(params2.second, "FSPBNUM"), "60");   // 80 less the pick of 20
    EXPECT_EQ(Column(params2.second, "MAXBNUM"), "190");  // 200 less the listing on credit
    EXPECT_EQ(Column(params2.second, "LIMITUP"), "5115.00");
    const auto params1 = Exchange(*Trade1, 5424, Fields({{"WAREID", "A001"}, {"TRADERID", "T0001"}, {"TRADPWD", Password}}));
    // The full 30, 20 and 10 count, although 20 of them are already sold: a deal gives nothing
    // back to the lister.
    EXPECT_EQ(Column(params1.second, "SPNUM"), "90");  // 150 less 60 listed
    EXPECT_EQ(Column(params1.second, "FSPBNUM"), "80");
    EXPECT_TRUE(ServerLog.Has("negotiated order N0000005 of trader T0002: C A001 20 at 4650.00, took from N0000001, deal M0000001"));
}

TEST_F(NegotiatedTradingTest, OrdersTheBookCannotTakeAreRefusedWithTheServersReason)
{
    ASSERT_EQ(Order(*Trade1, "T0001", "Y", "S", "465000", "30").first, "00000");  // N0000001
    ASSERT_EQ(Order(*Trade1, "T0001", "Y", "B", "460000", "10").first, "00000");  // N0000002
    // Waits for the reports of the two listings, so that the counts at the end show what the
    // refused orders added.
    ASSERT_TRUE(Eventually([&] { return Heard1.Count(5633) == 2; }));
    struct Case {
        const char* Name;
        // A function and not a finished answer, so each request goes out inside the loop, in the
        // order of the table and under its trace name.
        std::function<std::pair<std::string, std::string>()> Send;
        std::string Code, Text;
    };
    // The same reasons as in the book's own test, now through the server, and with those the
    // server adds: the goods lot, the trader of the login, the flags and the queue's side. The
    // orders are complete apart from the value under test, so 600000, that is 6000.00, fails on
    // the limit alone.
    const std::vector<Case> cases = {
        {"missing order", [&] { return Order(*Trade2, "T0002", "N", "B", "465000", "10", "", "N0000099"); }, "50008",
         "挂牌委托[N0000099]不存在"},
        {"own order", [&] { return Order(*Trade1, "T0001", "N", "S", "460000", "10", "", "N0000002"); }, "50009",
         "不能摘本交易商的挂牌委托[N0000002]"},
        {"price not a number", [&] { return Order(*Trade2, "T0002", "Y", "S", "4650元", "10"); }, "50002",
         "价格[4650元]不是数字"},
        {"volume not a number", [&] { return Order(*Trade2, "T0002", "Y", "S", "465000", "ten"); }, "50005",
         "数量必须是10的正整数倍"},
        {"price over the limit", [&] { return Order(*Trade2, "T0002", "Y", "S", "600000", "10"); }, "50003",
         "价格超出涨跌停板[4185.00,5115.00]"},
        {"volume over the largest order", [&] { return Order(*Trade2, "T0002", "Y", "B", "465000", "600", "", "", "Y"); },
         "50006", "数量超过单笔最大数量500"},
        {"volume over the available quantity", [&] { return Order(*Trade2, "T0002", "Y", "B", "465000", "130"); }, "50007",
         "数量超过可申报量120"},
        {"pick of more than the listing has left", [&] { return Order(*Trade2, "T0002", "N", "B", "465000", "40", "", "N0000001"); },
         "50011", "摘牌数量超过挂牌委托[N0000001]的剩余数量30"},
        {"unknown goods lot", [&] { return Order(*Trade2, "T0002", "Y", "S", "465000", "10", "B00101"); }, "50014",
         "货物[B00101]不是商品[A001]的货物"},
        {"unknown ware", [&] { return Order(*Trade2, "T0002", "Y", "S", "465000", "10", "", "", "N", "Z999"); }, "20001",
         "商品[Z999]不存在"},
        {"another trader than the login", [&] { return Order(*Trade2, "T0001", "Y", "S", "465000", "10"); }, "10004",
         "交易员代码与本连接的登录不符"},
        {"no listing flag",
         [&] { return Exchange(*Trade2, 5152, Fields({{"BUYORSAL", "S"}, {"TRADERID", "T0002"}, {"TRADPWD", Password}})); },
         "50001", "挂牌标志ISHANG[]无效"},
        {"a closing order",
         [&] {
             // Names no ware or price. The refusal for OPENFLAT shows that the flags are looked at
             // before them.
             return Exchange(*Trade2, 5152, Fields({{"ISHANG", "Y"}, {"BUYORSAL", "S"}, {"LOANFLAG", "N"}, {"OPENFLAT", "B"},
                                                    {"TRADERID", "T0002"}, {"TRADPWD", Password}}));
         },
         "50001", "开平标志OPENFLAT[B]无效:只受理订立委托(A)"},
        {"queue of no side", [&] { return Queue(*Trade2, "T0002", "X"); }, "50013", "买卖方向BORS[X]无效"},
        {"queue of an unknown ware", [&] { return Queue(*Trade2, "T0002", "S", "Z999"); }, "20001", "商品[Z999]不存在"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto answer = c.Send();
        EXPECT_EQ(answer.first, c.Code);
        EXPECT_EQ(answer.second, c.Text);
    }
    // Nothing refused was booked or announced.
    EXPECT_EQ(Queue(*Trade2, "T0002", "S").second,
              QueueHeader + "\x06" "A001\x01\x01" "20260305\x01N0000001\x01" "F0001\x01S\x01" "4650.00\x01" "30");
    // Hands over pushes that may still be waiting, before the counts are compared.
    UI.ProcessMessages();
    // Two reports and two sell updates belong to the two listings made at the start. T0002, whose
    // orders were refused, has heard nothing.
    EXPECT_EQ(Heard1.Count(5633), 2u);
    EXPECT_EQ(Heard2.Count(5633), 0u);
    EXPECT_EQ(Feeds.Count(25622), 2u);
    EXPECT_TRUE(ServerLog.Has("negotiated order of trader T0002 refused (50008): 挂牌委托[N0000099]不存在"));
}

TEST_F(NegotiatedTradingTest, TheRefusalAndDelaySwitchesActOnOrdersAsOnEveryCode)
{
    // Acts once and then is gone, which the last order of this test depends on.
    ASSERT_EQ(Exchange(*Trade1, 6, "refuse:5152:E0001#1").first, "00000");
    EXPECT_EQ(Order(*Trade1, "T0001", "Y", "S", "465000", "30"),
              std::make_pair(std::string("E0001"), std::string("服务器拒绝(模拟故障)")));
    // The header alone: the switch answered in place of the book, and the order was not booked.
    EXPECT_EQ(Queue(*Trade1, "T0001", "S").second, QueueHeader);
    // A late answer: the order is booked at once, its answer comes after the channel gave up.
    auto slow = Open("Trade", 300);
    ASSERT_TRUE(LoginTrader(*slow, "T0001", Password, "").Accepted);
    ASSERT_EQ(Exchange(*slow, 6, "delay:5152:1500#1").first, "00000");
    const auto late = Order(*slow, "T0001", "Y", "S", "465000", "30");
    EXPECT_EQ(late.first, "none");
    EXPECT_FALSE(late.second.empty());
    // The order stands in the book although its sender got no answer, so sending it again would
    // list it twice. It is N0000001 because the refused order took no number.
    EXPECT_NE(Queue(*Trade2, "T0002", "S").second.find("N0000001"), std::string::npos);
    // Switches of other connections leave this one alone.
    EXPECT_EQ(Order(*Trade1, "T0001", "Y", "S", "465000", "10").first, "00000");
}

TEST_F(NegotiatedTradingTest, TheJournalHoldsEveryRequestWithItsPasswordBlanked)
{
    ASSERT_EQ(Order(*Trade1, "T0001", "Y", "S", "465000", "30").first, "00000");
    // A record of fixed width instead of named fields: trader at 0, password at 16. Each replace
    // puts in as many characters as it takes out, so the length stays 111.
    std::string fixed(111, ' ');
    fixed.replace(0, 5, "T0001");
    fixed.replace(16, Password.size(), Password);
    // The answer does not matter here, since the request is journalled either way.
    Exchange(*Trade1, 5121, fixed);
    // An empty body reads the journal from its beginning.
    const auto journal = Exchange(*Trade2, 9, "");
    ASSERT_EQ(journal.first, "00000");
    const std::string& lines = journal.second;
    EXPECT_EQ(lines.find(Password), std::string::npos) << lines;
    // An entry holds its number, the connection, the trader, the code and the body, with control
    // bytes escaped. The login has "-" for the trader, because nobody was logged in yet when it
    // came.
    EXPECT_NE(lines.find(" 1 - 1 TRADERID=T0001\\x04TRADPWD=\\x04\n"), std::string::npos) << lines;
    // The field name stays and its value is gone, so a reader can still see that a password was
    // sent.
    EXPECT_NE(lines.find(" 1 T0001 5152 ISHANG=Y\\x04" "BUYORSAL=S\\x04WAREID=A001\\x04PRICE=465000\\x04ORDVOLUME=30\\x04"
                         "OPENFLAT=A\\x04LOANFLAG=N\\x04IPADDRESS=127.0.0.1\\x04TRADERID=T0001\\x04TRADPWD=\\x04\n"),
              std::string::npos)
        << lines;
    // The 26 blanks cover bytes 5 to 30, and with them 16 to 27, where the password stood. In a
    // record of fixed width it is overwritten and not cut out, or the fields behind it would move.
    EXPECT_NE(lines.find(" 1 T0001 5121 T0001" + std::string(26, ' ')), std::string::npos) << lines;
    // Numbered from 0; a reader goes on from where it stopped, and the journal's own reads are not in it.
    const std::size_t count = static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n'));
    EXPECT_EQ(lines.rfind("0 ", 0), 0u);
    // Entries are numbered from 0, so count - 1 is the last one and exactly one line comes back.
    const auto rest = Exchange(*Trade2, 9, std::to_string(count - 1));
    EXPECT_EQ(rest.second.rfind(std::to_string(count - 1) + " ", 0), 0u) << rest.second;
    EXPECT_EQ(std::count(rest.second.begin(), rest.second.end(), '\n'), 1);
    EXPECT_EQ(Exchange(*Trade2, 9, "-1").first, "99999");
}

TEST_F(NegotiatedTradingTest, GarbledAndShortOrdersAreRefusedAndTheServerGoesOn)
{
    // Added to most of the bodies, so that they get past the check of the trader and reach the
    // reading of the fields.
    const std::string identity = Fields({{"TRADERID", "T0002"}, {"TRADPWD", Password}});
    // "\x81" is the first half of a two-byte GBK character with nothing after it. The text with a
    // zero byte is built with its length, 20, because it would otherwise end after ISHANG=Y. The
    // two bodies of 65000 bytes consist of separators alone.
    const std::vector<std::string> bodies = {
        "", "\x04\x04\x04", "=", "ISHANG", "ISHANG=", std::string(65000, '='), std::string(65000, '\x04'),
        "ISHANG=Y\x04" + identity, "\x81", std::string("ISHANG=Y\0BUYORSAL=S\x04", 20) + identity,
        Fields({{"ISHANG", "Y"}, {"BUYORSAL", "S"}, {"LOANFLAG", "N"}, {"OPENFLAT", "A"}, {"WAREID", "A001"}}) + identity,
        Fields({{"ISHANG", "N"}, {"BUYORSAL", "B"}, {"LOANFLAG", "N"}, {"OPENFLAT", "A"}, {"WAREID", "A001"}, {"PRICE", "465000"},
                {"ORDVOLUME", "10"}, {"ORDNO", std::string(300, 'N')}}) + identity};
    for (std::uint16_t code : {5152, 5444, 5424}) {
        for (const std::string& body : bodies) {
            SCOPED_TRACE(std::to_string(code) + " " + std::to_string(body.size()));
            const auto answer = Exchange(*Trade2, code, body);
            // "none" would mean that the server closed the connection or fell silent. A refusal is
            // as good as an acceptance here.
            EXPECT_NE(answer.first, "none") << answer.second;
            // The ware parameters of a ware named among the junk are a fine answer.
            if (code != 5424 || body.find("WAREID=A001") == std::string::npos) {
                EXPECT_NE(answer.first, "00000");
                EXPECT_FALSE(answer.second.empty());
            }
        }
    }
    // Field names and values mixed at random, with the identity: every answer is an answer.
    std::mt19937 random(5152);
    const std::vector<std::string> names = {"ISHANG", "BUYORSAL", "LOANFLAG", "OPENFLAT", "WAREID", "PRICE", "ORDVOLUME",
                                            "ORDNO", "ORDDATE", "SUBWAREID", "BORS"};
    const std::vector<std::string> values = {"Y", "N", "B", "S", "A", "A001", "465000", "30", "N0000001", "-1", "4.5e3",
                                             "\xff\xfe", "99999999999999", "", " 10 ", "A00101"};
    for (int round = 0; round < 300; ++round) {
        std::string body;
        // Six fields with repetition, so a name may occur twice, be missing or carry a value meant
        // for another field.
        for (int i = 0; i < 6; ++i)
            body += names[random() % names.size()] + "=" + values[random() % values.size()] + '\x04';
        // Even rounds send an order, odd ones a queue request. A mixture may happen to be valid
        // and be booked, hence the test asks for an answer and not for a refusal.
        const auto answer = Exchange(*Trade2, round % 2 == 0 ? 5152 : 5444, body + identity);
        ASSERT_NE(answer.first, "none") << body;
    }
    // A frame cut short closes its own connection only.
    const int raw = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(Server->Port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(raw, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    // The length 12 is given because the bytes contain zeros. The last 0 is a literal of its own,
    // or it would be read as part of the escape \x00. The header is complete, but the body it
    // announces does not follow.
    const std::string header("\x10\x00\x14\x20" "00000N\x00" "0", 12);
    ASSERT_EQ(::send(raw, header.data(), header.size(), 0), static_cast<ssize_t>(header.size()));
    ::close(raw);
    EXPECT_TRUE(Eventually([&] { return ServerLog.Has("closed: closed by the client inside a packet"); }));
    // The orders booked by chance belong to T0002, so T0001 still has its whole quantity for this
    // one.
    EXPECT_EQ(Order(*Trade1, "T0001", "Y", "S", "465000", "30").first, "00000");
}

TEST(NegotiatedJournalFile, TheServerProgramWritesItsJournalWithoutPasswords)
{
    // The process number keeps test runs side by side from sharing a file; an old file of that
    // name is removed first.
    const std::string path = testing::TempDir() + "yj-journal-" + std::to_string(::getpid()) + ".txt";
    ::unlink(path.c_str());
    {
        // Runs the server as a program of its own. The block ends before the file is read, so the
        // process object is destroyed by then.
        EndToEnd::TMarketProcess market({"--journal", path, "--quiet"});
        // Without an address there is nothing to connect to; the program's output is shown to
        // explain why.
        ASSERT_FALSE(market.Address.empty()) << market.Output();
        TWindowSystem ui;
        TTcpChannelSettings s;
        s.Address = market.Address;
        s.RequestTimeoutMs = 5000;
        // Declared after ui and so destroyed before it, as the channel keeps using the window
        // system it was given.
        TTcpChannel channel("Trade", s, nullptr, ui);
        channel.Open();
        ASSERT_TRUE(channel.WaitConnected(5000));
        ASSERT_TRUE(LoginTrader(channel, "T0001", Password, "").Accepted);
        TSocketPacket request(0, 5152);
        // Leaves out the fields the order does not need, such as the goods lot and the address.
        request.SetBodyText(Fields({{"ISHANG", "Y"}, {"BUYORSAL", "S"}, {"WAREID", "A001"}, {"PRICE", "465000"},
                                    {"ORDVOLUME", "30"}, {"OPENFLAT", "A"}, {"LOANFLAG", "N"}, {"TRADERID", "T0001"},
                                    {"TRADPWD", Password}}));
        TSocketPacket answer;
        ASSERT_EQ(channel.Request(request, &answer), 1);
        EXPECT_EQ(answer.GetReturnCode(), "00000");
        channel.Close();
    }
    const std::string journal = EndToEnd::ReadFile(path);
    ::unlink(path.c_str());
    EXPECT_EQ(journal.find(Password), std::string::npos) << journal;
    // Begins with the login as entry 0 on connection 1, in the form that code 9 returns.
    EXPECT_EQ(journal.rfind("0 1 - 1 TRADERID=T0001\\x04TRADPWD=\\x04", 0), 0u) << journal;
    EXPECT_NE(journal.find("\n1 1 T0001 5152 ISHANG=Y\\x04"), std::string::npos) << journal;
    // Looks for the blanked password at the end of a line, after the trader's code. Each entry is
    // one line, since control bytes are escaped.
    EXPECT_NE(journal.find("TRADERID=T0001\\x04TRADPWD=\\x04\n"), std::string::npos) << journal;
}

} // namespace
