// The trading road of the module core over loopback: the trading start-up with the sample data
// folder, spot orders, cancellations, ware information, pushed ware lists, order reports and
// ware kinds, through the host's TCP channels to the market server running in this process.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Host/HostLogin.h"
#include "Host/TcpChannel.h"
#include "MarketSim/MarketData.h"
#include "MarketSim/MarketServer.h"
#include "MarketSim/SpotFeeds.h"
#include "MarketSim/Traders.h"
#include "Platform/Base/DateUtils.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Sys/Sound.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uJQMarketDataBase.h"
#include "Source/Units/uJQQueryDataBase.h"
#include "Source/Units/uJQTradeDataBase.h"
#include "Source/Units/uMemQueryDataBase.h"
#include "Source/Units/uModuleCodes.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSocketPacket.h"
#include "Source/Units/uSysLogManager.h"
#include "Source/Units/uTradeInstances.h"
#include "Tests/EndToEnd/EndToEndSupport.h"
#include "Tests/EndToEnd/LoopbackMarket.h"
#include "Tests/Support/FakeModuleHost.h"
#include "Tests/Support/JQSandbox.h"
#include "Tests/Support/LineLog.h"
#include "Tests/Support/RecordingWindow.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Received = RecordingWindow::Received;
using Texts = std::vector<std::pair<LPARAM, std::string>>;

// The server options, the logins and the search in TearDown share this text. It has to stay
// distinctive, since any occurrence in the output fails the test.
const std::string Password = "Spot-pw#5121";

// Runs the real trading objects against a market server in the same process. Requests leave
// through the Trade and Market channels, while pushed packets come back through the window system,
// so a test must pump messages before it can see them. The objects send their texts to Owner,
// which records them in Log, where TextsOf reads them. The trading objects are globals, so each
// test builds them in SetUp and frees them in TearDown.
class SpotTradingTest : public testing::Test {
protected:
    // The server must run before a channel can connect to it. Whether the connections succeeded is
    // checked in SetUp, because a fatal assertion cannot be used in a constructor.
    SpotTradingTest()
    {
        Server = EndToEnd::StartMarketServer(EndToEnd::ControlledOptions(Password, ServerLog.Sink()));
        Trade = OpenChannel("Trade");
        Market = OpenChannel("Market");
    }

    void SetUp() override
    {
        ASSERT_TRUE(Trade->Connected()) << Trade->GetLastError();
        ASSERT_TRUE(Market->Connected()) << Market->GetLastError();
        // As the host does: the login on the trade channel makes it the trader's connection, which
        // the order reports go to.
        const THostLoginResult login = LoginTrader(*Trade, "T0001", Password, "");
        ASSERT_TRUE(login.Accepted) << login.Error;
        ASSERT_TRUE(Sandbox.Make("yj-spot-e2e", Host));
        // The channels, folder, login values and server time must all be in the host before
        // InitTradeInstances, which builds the trading objects from them.
        Host.Channels["Trade"] = Trade.get();
        Host.Channels["Market"] = Market.get();
        Host.DataDir = EndToEnd::SourceDir() + "/Install/Data/";
        Host.Values["Trade.TraderID"] = "T0001";
        Host.Values["Trade.Password"] = Password;
        Host.Values["Trade.DogID"] = "";
        // The fraction is part of a day: 0.4 is 09:36. The date gives the store files their
        // 20260305 prefix.
        Host.ServerTime = EncodeDate(2026, 3, 5) + 0.4;
        // The login answer is a zero-filled block with the address at byte 233. Its nine
        // characters end at byte 241, and the zero after them ends the text.
        Login.assign(264, 0);
        const std::string ip = "127.0.0.1";
        std::copy(ip.begin(), ip.end(), Login.begin() + 233);
        // The host gets a pointer into Login and not a copy, so the vector must not be resized or
        // freed while the trading objects can read it.
        Host.Data["Trade.LoginRet"] = TDataInfo{"Trade.LoginRet", dkPointer, "", Login.data(), Login.size(), {}, {}, nullptr};
        OldDir = fs::current_path();
        RunDir = Sandbox.Root() + "run/";
        fs::create_directories(RunDir);
        // The current folder belongs to the whole process. It has to change before the trading
        // objects are made, because the stores take their full file names from it at that moment.
        fs::current_path(RunDir);
        InitTradeInstances();
        // Without an owner handle the texts of these two objects would not reach Log, and the
        // tests that compare texts would find none.
        GlobalDownOrder->SetOwnerHandle(Owner.Handle());
        WareInfo->SetOwnerHandle(Owner.Handle());
        // The ware list is pushed when the channel subscribes it: once it is there, every
        // subscription of the start-up has reached the server.
        ASSERT_TRUE(PumpUntil([] { return GlobalWareList->Count() > 0; })) << "no ware list";
    }

    void TearDown() override
    {
        // This also runs after the test that has already freed the objects itself, so a second
        // call must do no harm.
        FreeTradeInstances();
        // The run folder lies inside the sandbox, so the process leaves it before the sandbox is
        // removed.
        fs::current_path(OldDir);
        std::vector<std::string> seen = EndToEnd::VisibleOutput(Host, Log, ChannelLog, ServerLog);
        // Log lines still held in memory are written out first, otherwise the search through the
        // files below would miss them.
        GetSysLogManager()->Flush();
        // Every regular file under the sandbox is searched, stores as well as logs, so a new
        // output file there is covered without a change here.
        for (const auto& entry : fs::recursive_directory_iterator(Sandbox.Root()))
            if (entry.is_regular_file())
                seen.push_back(ReadWholeFile(entry.path().string()));
        for (const std::string& text : seen)
            EXPECT_EQ(text.find(Password), std::string::npos) << "a password in the output";
        Sandbox.Remove();
    }

    std::unique_ptr<TTcpChannel> OpenChannel(const std::string& name)
    {
        return EndToEnd::OpenChannel(*Server, name, 2000, ChannelLog.Sink(), WindowSystem());
    }

    // Gives back whether the condition came true within the limit. Callers assert the result, so a
    // push that does not arrive fails the test after five seconds instead of hanging it.
    static bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s)
    {
        return EndToEnd::PumpUntil(WindowSystem(), done, limit);
    }

    // A fault switch acts on the connection that sets it: the trade channel's.
    void SwitchFault(const std::string& switchText)
    {
        TSocketPacket request(0, 6);
        request.SetBodyText(switchText);
        TSocketPacket answer;
        // A fatal assertion leaves only this helper. The calling test records the failure and goes
        // on.
        ASSERT_EQ(Trade->Request(request, &answer), 1) << Trade->GetLastError();
        ASSERT_EQ(answer.GetReturnCode(), "00000") << answer.GetBodyText();
    }

    // Has the server push a packet back on the channel, to its listeners of the packet's code.
    static void PushBack(TTcpChannel& channel, const TWirePacket& packet)
    {
        TSocketPacket request(0, 5);
        // The packet travels encoded as the body of another request. The answer checked below
        // belongs to that outer request; the pushed packet itself still has to be pumped by the
        // caller.
        request.SetBodyText(Wire::Encode(packet));
        TSocketPacket answer;
        ASSERT_EQ(channel.Request(request, &answer), 1) << channel.GetLastError();
        ASSERT_EQ(answer.GetReturnCode(), "00000") << answer.GetBodyText();
    }

    // Gives the texts in the order they arrived. A negative code takes all of them, which lets a
    // test prove that no unexpected text came in between.
    Texts TextsOf(LPARAM code) const
    {
        Texts texts;
        for (const auto& m : Log)
            if (m.Msg == WM_MODULE_TEXT && (code < 0 || m.LParam == code))
                texts.emplace_back(m.LParam, m.Text);
        return texts;
    }

    // The order goes through the shared GlobalDownOrder, so its order number and refusal are those
    // of the latest call. A test that needs an earlier number must copy it first. The answer is
    // already in when Execute returns, and callers read it without pumping.
    void PlaceOrder(const char* side, const char* price, int quantity)
    {
        GlobalDownOrder->Side = side;
        GlobalDownOrder->WareID = "A001";
        GlobalDownOrder->Price = Currency::Parse(price);
        GlobalDownOrder->Quantity = quantity;
        GlobalDownOrder->OpenFlag = "A";
        GlobalDownOrder->Execute();
    }

    // Members are destroyed in reverse order. The logs stand before the server and channels that
    // write to them, and the server before its channels, so each outlives its users.
    TLines ServerLog;
    TLines ChannelLog;
    std::unique_ptr<TMarketServer> Server;
    std::unique_ptr<TTcpChannel> Trade;
    std::unique_ptr<TTcpChannel> Market;
    FakeModuleHost Host;
    // Declared after Host, so that it ends before the host it refers to.
    ScopedModuleHost Scope{Host};
    TJQSandbox Sandbox;
    std::vector<std::uint8_t> Login;
    fs::path OldDir;
    std::string RunDir;
    std::vector<Received> Log;
    // Holds a reference to Log and therefore has to follow it.
    RecordingWindow Owner{"owner", Log, {WM_MODULE_TEXT}};
};

TEST_F(SpotTradingTest, StartUpReadsTheDataFolderAndNamesTheStoresByTheServersDay)
{
    EXPECT_EQ(GetSelfParams()->Config()->QuoteDepth(), 3);
    EXPECT_TRUE(GetSelfParams()->Config()->QuoteListFlag());
    EXPECT_EQ(WareOtherParamsList->Count(), 3);
    // The name joins the folder that was current during start-up with the day of the host's server
    // time, not the day of the machine running the test.
    EXPECT_EQ(SpotPrepDataStore->FileName(), fs::current_path().string() + "/20260305SpotPrepData.Dat");
    EXPECT_EQ(GetParams()->User()->IPAddress(), "127.0.0.1");
    // The pushed ware list answers ware names.
    EXPECT_EQ(GlobalWareList->GetWareName("A001"), "电解铜");
    EXPECT_EQ(GlobalWareList->GetWareName("B001"), "玉米");
    EXPECT_EQ(GlobalWareList->WareKinds()[0].TextF, "有色金属");
    // An unknown ware code comes back as its own name, so a caller has something to show.
    EXPECT_EQ(GlobalWareList->GetWareName("Z999"), "Z999");
    // A store written now lands in the start-up folder, whatever the current folder becomes.
    fs::current_path(OldDir);
    SpotPrepDataStore->AddRecord("1|T0001|A001|A||4650|10|A|W1|memo|");
    EXPECT_TRUE(fs::exists(RunDir + "20260305SpotPrepData.Dat"));
    fs::current_path(RunDir);
}

TEST_F(SpotTradingTest, ALimitOrderIsAcceptedWithTheServersOrderNumberAndReportedOnce)
{
    PlaceOrder("B", "4650.00", 20);
    const std::string orderNo = GlobalDownOrder->GetOrderNo();
    ASSERT_EQ(orderNo.size(), 8u) << GlobalDownOrder->GetLastRefusal();
    EXPECT_EQ(orderNo[0], 'O');
    EXPECT_TRUE(ServerLog.Has("spot order " + orderNo + " of trader T0001: B A001 20 at 4650.00, state A"));
    // The full list is compared, so the sending text must come before the acceptance and no third
    // text may appear.
    const Texts expected = {{tcOrderSending, "发送委托:A001 B A 0 价格4650.00 数量20"},
                            {tcOrderAccepted, "委托成功,委托号:" + orderNo}};
    EXPECT_EQ(TextsOf(-1), expected);
    // The pushed report reaches the order-report object and its log, once.
    const std::string logName = Sandbox.LogsDir() + "AutoBackLog.Log";
    // The report is pushed separately from the order's answer and may come later, so the file is
    // polled. Each round flushes first, since the line may still be in memory, and checks that the
    // file exists before reading it.
    ASSERT_TRUE(PumpUntil([&] {
        GetSysLogManager()->Flush();
        return FileExists(logName) && Gbk::ToUtf8(ReadWholeFile(logName)).find(orderNo) != std::string::npos;
    }));
    // Handles messages still queued after the first report, so that a second report already
    // waiting would add a line and break the count below.
    ProcessMessages();
    GetSysLogManager()->Flush();
    const std::string log = Gbk::ToUtf8(ReadWholeFile(logName));
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("A001价4650.00量20买入订立未成交委托号" + orderNo), std::string::npos) << log;
}

TEST_F(SpotTradingTest, AnOrderTheServerRefusesIsReportedAsRefusedWithTheServersText)
{
    TRecordingSoundDevice sounds;
    TSoundDevice* previous = TSoundDevice::Install(&sounds);
    // The fault has to be used up by the first order: the later orders in this test must reach the
    // book's own checks.
    SwitchFault("refuse:5121:E0001#1");
    PlaceOrder("B", "4650.00", 20);
    // The recording device is a local object, so the previous one goes back before the test can
    // return.
    TSoundDevice::Install(previous);
    // The order objects play nothing: the screens choose the sound from the state they hear.
    EXPECT_TRUE(sounds.Calls().empty());
    const Texts expected = {{tcOrderSending, "发送委托:A001 B A 0 价格4650.00 数量20"},
                            {tcOrderRejected, "委托失败:服务器拒绝(模拟故障)"}};
    EXPECT_EQ(TextsOf(-1), expected);
    EXPECT_TRUE(TextsOf(tcOrderAccepted).empty());
    EXPECT_EQ(GlobalDownOrder->GetOrderNo(), "");
    // The book's own checks refuse with their code and text too.
    Log.clear();
    // The lot of A001 is 10, so a quantity of 7 is refused whatever its price.
    PlaceOrder("S", "4650.00", 7);
    EXPECT_EQ(TextsOf(tcOrderRejected), (Texts{{tcOrderRejected, "委托失败:数量必须是10的正整数倍"}}));
    Log.clear();
    // 9999.00 lies above the upper limit of 5115.00, while the quantity is valid, so only the
    // price can cause this refusal.
    PlaceOrder("S", "9999.00", 10);
    EXPECT_EQ(TextsOf(tcOrderRejected), (Texts{{tcOrderRejected, "委托失败:价格超出涨跌停板"}}));
}

TEST_F(SpotTradingTest, ADoubleOrderSendsBothSidesAndSumsThemUp)
{
    // Side C places a buy and a sell in one call. It gives one acceptance for each side and then a
    // summary of both joined by a semicolon, without a sending text.
    PlaceOrder("C", "4650.00", 10);
    const Texts texts = TextsOf(-1);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].first, tcOrderAccepted);
    EXPECT_EQ(texts[1].first, tcOrderAccepted);
    EXPECT_EQ(texts[2].first, tcDoubleOrder);
    EXPECT_EQ(texts[0].second.rfind("买单成功:O", 0), 0u) << texts[0].second;
    EXPECT_EQ(texts[1].second.rfind("卖单成功:O", 0), 0u) << texts[1].second;
    EXPECT_EQ(texts[2].second, texts[0].second + ";" + texts[1].second);
    // The log is searched by the part after the order number, since the two numbers are not read
    // in this test.
    EXPECT_TRUE(ServerLog.Has(": B A001 10 at 4650.00"));
    EXPECT_TRUE(ServerLog.Has(": S A001 10 at 4650.00"));
}

TEST_F(SpotTradingTest, ACancellationFollowsTheServersReturnCode)
{
    // The book holds no buy order to meet this one, so it rests and can be cancelled.
    PlaceOrder("S", "4700.00", 10);
    const std::string orderNo = GlobalDownOrder->GetOrderNo();
    ASSERT_FALSE(orderNo.empty());
    auto cancel = TDataBase::Create<TRepealOrder>();
    cancel->OrderNo = orderNo;
    cancel->WareID = "A001";
    std::string text;
    EXPECT_TRUE(cancel->CancelOrder(text));
    EXPECT_EQ(text, "撤单[" + orderNo + "]成功");
    // The first call has already cancelled the order. The repeat must return false and replace the
    // text with the server's reason.
    EXPECT_FALSE(cancel->CancelOrder(text));
    EXPECT_EQ(text, "撤单[" + orderNo + "]失败:委托[" + orderNo + "]已成交或已撤销,不能撤单");
    cancel->OrderNo = "O9999999";
    EXPECT_FALSE(cancel->CancelOrder(text));
    EXPECT_EQ(text, "撤单[O9999999]失败:委托[O9999999]不存在");
}

TEST_F(SpotTradingTest, WareInformationFillsFromTheServerAndARefusalKeepsIt)
{
    // A resting buy order shows in the depth.
    PlaceOrder("B", "4640.00", 30);
    ASSERT_TRUE(WareInfo->QueryWare("A001"));
    // The limits lie ten percent either side of 4650.00: 5115.00 above and 4185.00 below.
    EXPECT_EQ(WareInfo->Text(TQueryWareInfo::UpperLimit), "5115.00");
    EXPECT_EQ(WareInfo->Text(TQueryWareInfo::LowerLimit), "4185.00");
    EXPECT_EQ(WareInfo->Integer(TQueryWareInfo::Lot), 10);
    EXPECT_EQ(WareInfo->Text(TQueryWareInfo::PriceTick), "5.00");
    EXPECT_EQ(WareInfo->Text(TQueryWareInfo::BuyPrice(1)), "4640.00");
    EXPECT_EQ(WareInfo->Integer(TQueryWareInfo::BuyQuantity(1)), 30);
    EXPECT_EQ(WareInfo->Text(TQueryWareInfo::PriceDigits), "2");
    EXPECT_EQ(PriceDisplayFormat(WareInfo->Text(TQueryWareInfo::PriceDigits)), "0.##");
    EXPECT_EQ(MoneyToQuantity(Currency::Parse("46500")), 10);
    ASSERT_EQ(Host.Data.count("ShortMoney"), 1u);
    // The block is the tail of the 764-byte ware information record: it begins at byte 575 with
    // its SHORTMONEY mark, and 764 less 575 leaves 189.
    EXPECT_EQ(Host.Data["ShortMoney"].PointerSize, 189u);
    EXPECT_EQ(std::string(static_cast<const char*>(Host.Data["ShortMoney"].Pointer), 10), "SHORTMONEY");
    std::vector<LPARAM> notices;
    // TextsOf skips notices, so they are gathered here. Only the presence of ncWareInfo is
    // checked, so other notices may come as well.
    for (const auto& m : Log)
        if (m.Msg == WM_MODULE_NOTIFY)
            notices.push_back(m.LParam);
    EXPECT_NE(std::find(notices.begin(), notices.end(), ncWareInfo), notices.end());

    Log.clear();
    // Removing the entry lets the last check tell a refused query, which must not publish the
    // block, from the earlier successful one.
    Host.Data.erase("ShortMoney");
    EXPECT_FALSE(WareInfo->QueryWare("Z999"));
    EXPECT_EQ(TextsOf(-1), (Texts{{tcWareInfoFailed, "商品[Z999]不存在"}}));
    // Still the limit of A001: a refused query leaves the last good record in place.
    EXPECT_EQ(WareInfo->Text(TQueryWareInfo::UpperLimit), "5115.00");
    EXPECT_EQ(Host.Data.count("ShortMoney"), 0u);
}

TEST_F(SpotTradingTest, TheDealQueryAndPushedWareKindsArrive)
{
    // Two traders' orders do not meet here (one trader), so the deals are those of Deals.txt.
    auto deals = TDataBase::Create<TQueryCont>();
    deals->SetOwnerHandle(Owner.Handle());
    deals->Execute();
    ASSERT_TRUE(PumpUntil([&] { return deals->Count() > 0; }));
    EXPECT_EQ(deals->Count(), 3);
    ASSERT_TRUE(PumpUntil([&] { return !TextsOf(tcQuerySummary).empty(); }));
    // Only the beginning is compared, because the text ends with the time the query took.
    EXPECT_EQ(TextsOf(tcQuerySummary)[0].second.rfind("共有3笔查询即期成交数据 查询用时 ", 0), 0u);

    GlobalWareKindInfo->SetOwnerHandle(Owner.Handle());
    // The subscription has reached the server once an answer on the same connection is back.
    TSocketPacket echo(0, 4);
    TSocketPacket echoed;
    ASSERT_EQ(Market->Request(echo, &echoed), 1);
    PushBack(*Market, SpotFeeds::Packet(25603, SpotFeeds::WareKindBody(Server->MarketData())));
    ASSERT_TRUE(PumpUntil([] { return GlobalWareKindInfo->Count() == 3; }));
    EXPECT_EQ(GlobalWareKindInfo->FindKind("A002")->WareName, "锌锭");
    EXPECT_EQ(Host.Data["WareKindInfo"].Kind, dkText);
    EXPECT_NE(Host.Data["WareKindInfo"].Text.find("K02|B001|30.20|农产品||玉米"), std::string::npos);
}

TEST_F(SpotTradingTest, OrdersOfTwoTradersMeetAndBothHearOfTheirDeal)
{
    // This sell rests with 30. The second trader takes 20 and then the last 10, so both later
    // orders trade at its price.
    PlaceOrder("S", "4650.00", 30);
    const std::string sellNo = GlobalDownOrder->GetOrderNo();
    ASSERT_FALSE(sellNo.empty());

    // The second trader on a connection of its own.
    auto trade2 = OpenChannel("Trade");
    ASSERT_TRUE(trade2->Connected());
    ASSERT_TRUE(LoginTrader(*trade2, "T0002", Password, "K0002").Accepted);
    // The trading objects use the global TradeService and the current trader code. Both are
    // switched before the second trader's objects are created, and the old channel is kept to be
    // put back below.
    ITCPService* first = TradeService;
    TradeService = trade2.get();
    GetParams()->User()->SetTraderID("T0002");
    auto buy = TDataBase::Create<TDownOrder>();
    auto deals = TDataBase::Create<TQueryCont>();
    buy->Side = "B";
    buy->WareID = "A001";
    // Bids above the resting 4650.00, so the orders meet. The deal is made at 4650.00, as the deal
    // record shows further down.
    buy->Price = Currency::Parse("4700");
    buy->Quantity = 20;
    buy->Execute();
    const std::string buyNo = buy->GetOrderNo();
    ASSERT_FALSE(buyNo.empty()) << buy->GetLastRefusal();
    // The view points into the answer held by buy, so it is valid only as long as that object
    // lives and keeps this answer.
    const std::string_view record(reinterpret_cast<const char*>(buy->GetAnswerPacket().GetBody()), JQOrderRecordSize);
    // Byte 62 holds the filled quantity and byte 107 the state. All 20 are filled, which gives C.
    EXPECT_EQ(record.substr(62, 6), "20    ");
    EXPECT_EQ(record[107], 'C');
    // What a market-price order cannot fill at once does not rest.
    auto market = TDataBase::Create<TMarketDownOrder>();
    market->Side = "B";
    market->WareID = "A001";
    // Only 10 of the 30 are left, so this order for 20 fills 10 and ends in state D with the
    // remainder dropped.
    market->Quantity = 20;
    market->Execute();
    const std::string_view marketRecord(reinterpret_cast<const char*>(market->GetAnswerPacket().GetBody()), JQOrderRecordSize);
    EXPECT_EQ(marketRecord.substr(62, 6), "10    ");
    EXPECT_EQ(marketRecord[107], 'D');
    deals->Execute();
    ASSERT_TRUE(PumpUntil([&] { return deals->Count() >= 3; }));
    // The day's deal of Deals.txt and the two of the book, at the resting order's price.
    EXPECT_EQ(deals->Count(), 3);
    EXPECT_EQ(std::string(deals->RecordAt(1).substr(49, 7)), "4650.00");
    EXPECT_EQ(std::string(deals->RecordAt(1).substr(24, 8)), buyNo);
    // The second trader's objects go before TradeService and the trader code are switched back, so
    // none of them outlives the setting it was made under.
    buy.reset();
    market.reset();
    deals.reset();
    TradeService = first;
    GetParams()->User()->SetTraderID("T0001");

    // The first trader's report object heard its sell order fill in two steps.
    const std::string logName = Sandbox.LogsDir() + "AutoBackLog.Log";
    // The reports carry the running total: 20 after the first deal, then 30 and not 10 after the
    // second. Waiting for the final one means the partial report must already be in the log.
    ASSERT_TRUE(PumpUntil([&] {
        GetSysLogManager()->Flush();
        return Gbk::ToUtf8(ReadWholeFile(logName)).find("全部成交成交30委托号" + sellNo) != std::string::npos;
    })) << Gbk::ToUtf8(ReadWholeFile(logName));
    const std::string log = Gbk::ToUtf8(ReadWholeFile(logName));
    EXPECT_NE(log.find("部分成交成交20委托号" + sellNo), std::string::npos) << log;
}

TEST_F(SpotTradingTest, TheServerChecksTheIdentityOfEveryFixedWidthRequest)
{
    struct Identity {
        const char* Name;
        std::string Trader, Password;
        std::size_t Shorter;  // bytes left off the layout
        std::string Code, Text;
    };
    // Each row spoils one thing and keeps the rest valid, so the return code shows which check
    // refused it. T0002 comes with a correct password and is refused only because this connection
    // logged in as T0001.
    const std::vector<Identity> identities = {
        {"short body", "T0001", Password, 1, "30001", ""},
        {"unknown trader", "T9999", Password, 0, "10001", "交易员代码不存在"},
        {"another trader than the login", "T0002", Password, 0, "10004", "交易员代码与本连接的登录不符"},
        {"no password", "T0001", "", 0, "10002", "密码不能为空"},
        {"wrong password", "T0001", "not-the-pw", 0, "10003", "密码错误"},
    };
    // Pairs each request code with the full length of its body. Every code is tried with every
    // identity, 30 requests in all.
    const std::vector<std::pair<std::uint16_t, std::size_t>> codes = {{5121, 111}, {5122, 111}, {5127, 127},
                                                                      {5123, 104}, {5377, 68},  {5381, 64}};
    for (const auto& [code, size] : codes) {
        for (const Identity& id : identities) {
            SCOPED_TRACE(std::to_string(code) + " " + id.Name);
            std::string body(size - id.Shorter, '\0');
            // The first 51 bytes are blanks, as in a padded text field, with the trader at byte 0
            // and the password at byte 16. The rest stays zero, as these requests are to be
            // refused on identity or length.
            body.replace(0, 51, std::string(51, ' '));
            body.replace(0, id.Trader.size(), id.Trader);
            body.replace(16, id.Password.size(), id.Password);
            TSocketPacket request(0, code);
            request.SetBodyText(body);
            TSocketPacket answer;
            // A refusal is still a completed exchange: Request returns 1 and the refusal is in the
            // answer's return code.
            ASSERT_EQ(Trade->Request(request, &answer), 1) << Trade->GetLastError();
            EXPECT_EQ(answer.GetReturnCode(), id.Code);
            // An empty expected text means the text is not checked, as for the short body.
            if (!id.Text.empty()) {
                EXPECT_EQ(Gbk::ToUtf8(answer.GetBodyText()), id.Text);
            }
        }
    }
}

TEST_F(SpotTradingTest, FreeingTheTradingObjectsLeavesNoSharedReference)
{
    FreeTradeInstances();
    // Freeing must also clear the shared pointers, since a pointer left set would lead later code
    // to a destroyed object.
    EXPECT_EQ(DataResources, nullptr);
    EXPECT_EQ(GlobalWareKindInfo, nullptr);
    EXPECT_EQ(GlobalWareList, nullptr);
    EXPECT_EQ(WareInfo, nullptr);
    EXPECT_EQ(SpotPrepDataStore, nullptr);
    EXPECT_EQ(GlobalDownOrder, nullptr);
    EXPECT_EQ(GlobalAutoBackOrder, nullptr);
    EXPECT_EQ(WareOtherParamsList, nullptr);
    EXPECT_EQ(WareNameList, nullptr);
    EXPECT_FALSE(SelfParamsExist());
    // A push after the teardown finds no listener and changes nothing.
    PushBack(*Trade, SpotFeeds::Packet(5633, std::string(139, ' ')));
    ProcessMessages();
    // Handling the late push must not bring the shared parameters back to life.
    EXPECT_FALSE(ParamsExist());
}

} // namespace
