// The road of one negotiated order, from keystroke to the market's book and back: two traders'
// terminals against the market server program (yjmarket, with its request journal), each a host
// (TTerminalHost) with its own TCP channels and login, and the module's listing quote panel,
// order bar and answer line wired as the main window wires them, the auto-report page opened by
// the launcher from the guide file.
//
// The module keeps one host and one set of trading instances per process, so the two traders
// cannot both run it in this process at once. The road therefore runs the module twice, while
// both logins stay live on connections of their own:
//  1. T0001's terminal starts the module, lists a sell order by keys; its screens are checked.
//  2. T0001's module is closed (frames destroyed, trading instances freed, host references
//     released); its host, channels and login stay, and the test's listeners on them keep the
//     pushes and feeds subscribed.
//  3. T0002's terminal (a second host, connections and login) starts the module, picks that order
//     from the queue by mouse and keys; the deal is checked on T0002's screens and pushes and on
//     T0001's live connections (the deal notice and order report reach a trader's connections
//     only while it is logged in there).
// Waits are on conditions with a deadline; only the time-out case waits for the channel's own
// time-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Host/HostChannels.h"
#include "Host/HostLogin.h"
#include "Host/HostSettings.h"
#include "Host/TerminalHost.h"
#include "Platform/Base/DateUtils.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Packs/RzTabs.h"
#include "Platform/Sys/Sound.h"
#include "Platform/VCL/Input.h"
#include "Source/Frames/uFrameAnswer.h"
#include "Source/Frames/uFrameAutoBack.h"
#include "Source/Frames/uFrameLaunch.h"
#include "Source/Frames/uYJFrameOrder.h"
#include "Source/Frames/uYJFrameSpotMarket.h"
#include "Source/Units/uCustomPacket.h"
#include "Source/Units/uJQQueryDataBase.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uPaths.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSocketPacket.h"
#include "Source/Units/uSysLogManager.h"
#include "Source/Units/uTradeInstances.h"
#include "Source/Units/uXMLGrid.h"
#include "Tests/EndToEnd/EndToEndSupport.h"
#include "Tests/Platform/VCL/VclTestUtil.h"
#include "Tests/Support/LineLog.h"
#include "Tests/Support/ModuleSandbox.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const std::string Password = "Road-pw#5152";
const TRecordingSoundDevice::TCall PlainBeep = TRecordingSoundDevice::BeepCall(750, 100);

// Every pushed packet a connection's listener heard, by code, in order (bodies as GBK bytes).
struct TPushes : IChannelListener {
    std::map<int, std::vector<std::string>> Bodies;
    void PacketArrived(TSocketPacket& packet) override { Bodies[packet.GetFunctionCode()].push_back(packet.GetBodyText()); }
    std::size_t Count(int code) { return Bodies[code].size(); }
    std::string Last(int code) { return Bodies[code].empty() ? std::string() : Gbk::ToUtf8(Bodies[code].back()); }
};

// One line of the request journal: NUMBER CONNECTION TRADER CODE BODY.
struct TJournalLine {
    std::string Connection;
    std::string Trader;
    int Code = 0;
    std::string Body;
};

std::vector<TJournalLine> ReadJournal(const std::string& text)
{
    std::vector<TJournalLine> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string number;
        TJournalLine entry;
        fields >> number >> entry.Connection >> entry.Trader >> entry.Code;
        std::getline(fields, entry.Body);
        if (!entry.Body.empty() && entry.Body[0] == ' ')
            entry.Body.erase(0, 1);
        lines.push_back(entry);
    }
    return lines;
}

// One trader's terminal: its folders (copies of the sample installation's common and per-user
// module folders), the host with its settings file, the four channels and the login. It outlives
// the module runs made on it.
class TTerminal {
public:
    TTerminal(const std::string& root, const std::string& market, const std::string& trader, const std::string& dogId,
              int requestTimeoutMs)
        : Root(root)
    {
        const std::string install = EndToEnd::SourceDir() + "/Install/";
        fs::create_directories(root);
        fs::copy(install + "Common", root + "common", fs::copy_options::recursive);
        fs::copy(install + "User", root + "user", fs::copy_options::recursive);
        fs::create_directories(root + "userdata");
        fs::create_directories(root + "run");
        WriteWholeFile(root + "Host.ini", "[Folders]\nCommonRoot=common\nUserRoot=user\nUserData=userdata\nData=" +
                                              install + "Data\n[Values]\nTrade.TraderID=" + trader + "\nTrade.DogID=" +
                                              dogId + "\n[Channels]\nAddress=" + market + "\nRequestTimeout=" +
                                              std::to_string(requestTimeoutMs) + "\nReconnectMin=20\nReconnectMax=100\n");
        const THostSettings settings = THostSettings::Load(root + "Host.ini");
        Channels = std::make_unique<THostChannels>(settings, "", ChannelLog.Sink());
        Host = std::make_unique<TTerminalHost>(settings, Output.Sink());
        Host->SetChannels(Channels.get());
        Channels->OpenAll();
        for (const auto& channel : Channels->All())
            channel->WaitConnected(5000);
        Login = LoginTrader(*Trade(), trader, Password, dogId);
        if (Login.Accepted)
            Host->SetLogin(Login, Password);
    }

    ~TTerminal()
    {
        Trade()->Unsubscribe(&TradePushes);
        Market()->Unsubscribe(&MarketPushes);
        Channels->CloseAll();
    }

    TTcpChannel* Trade() const { return Channels->Find("Trade"); }
    TTcpChannel* Market() const { return Channels->Find("Market"); }

    // The test's own ears on the connections: order reports and notices, the feeds' updates. A
    // subscription has reached the server once an answer on the same connection is back.
    void Listen()
    {
        for (int code : {5633, 5648, 5649})
            Trade()->Subscribe(&TradePushes, code);
        for (int code : {25621, 25622})
            Market()->Subscribe(&MarketPushes, code);
        for (TTcpChannel* channel : {Trade(), Market()})
            EXPECT_EQ(Exchange(*channel, 4, "sync"), "00000");
    }

    // The return code of an exchange on a channel, "none" without an answer.
    static std::string Exchange(TTcpChannel& channel, std::uint16_t code, const std::string& body)
    {
        TSocketPacket request(0, code);
        request.SetBodyText(body);
        TSocketPacket answer;
        return channel.Request(request, &answer) == 1 ? answer.GetReturnCode() : "none";
    }

    // Whether the host wrote a line starting with the text.
    bool Said(const std::string& start)
    {
        const auto lines = Output.Copy();
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    }

    std::string Root;
    TLines Output;
    TLines ChannelLog;
    TPushes TradePushes;
    TPushes MarketPushes;
    std::unique_ptr<THostChannels> Channels;
    std::unique_ptr<TTerminalHost> Host;
    THostLoginResult Login;
};

// The module's share of the main window for this road, made and wired in the main window's order:
// the launcher on the query pages, the trading start-up, the shared goods query 5426, the listing
// panel, the answer line and the order bar set up and connected both ways, the auto-report
// declaration owned by the window, the launcher's "Main" pages (the auto-report log among them),
// then a ware chosen as a ware tab does: the panel and the bar connected, the "Spot" pages, the
// ware set on the panel and on the bar.
class TModuleRun {
public:
    explicit TModuleRun(TTerminal& terminal)
    {
        ModuleHost = terminal.Host.get();
        // The local stores lie in the current folder.
        fs::current_path(terminal.Root + "run");
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(0, 0, 1280, 600);
        Form->Show();
        auto* market = new TPanel(Form.get());
        market->SetParent(Form.get());
        market->SetAlign(alTop);
        market->SetHeight(262);
        auto* order = new TPanel(Form.get());
        order->SetParent(Form.get());
        order->SetAlign(alTop);
        order->SetTop(262);
        order->SetHeight(80);
        pc_Query = new TRzPageControl(Form.get());
        pc_Query->SetParent(Form.get());
        pc_Query->SetAlign(alClient);
        Launch = new TFrameLaunch(Form.get(), GetParams()->Paths()->ModuleDir());
        Launch->Attach(pc_Query);

        InitTradeInstances();
        GlobalQueryPacket = TDataBase::Create<TQueryPacket>(5426);
        GlobalQueryPacket->Send();

        Spot = TYJFrameSpotMarket::Create(Form.get());
        Spot->SetParent(market);
        Spot->SetAlign(alClient);
        Answer = TFrameAnswer::Create(Form.get());
        Answer->SetParent(order);
        Answer->SetAlign(alTop);
        Answer->SetHeight(32);
        Order = TYJFrameOrder::Create(Form.get());
        Order->SetParent(order);
        Order->SetAlign(alClient);
        Spot->InitOnce();
        Spot->SetWareImageDir(GetParams()->Paths()->ModuleDir() + "WareImg/");
        Spot->SetNotifyWindow(Form->Handle());
        Answer->InitOnce();
        Order->InitOnce();
        Order->SetAnswerFrame(Answer);
        GlobalAutoBackDeclare->SetOwnerHandle(Form->Handle());
        Launch->ShowKind(LaunchKindMain);
        // The auto-report page is the first of the home page's, already the active one, so no
        // change of page makes its frame: it is made as the launcher makes a page's frame on
        // its first show.
        if (TFrameItem* log = Launch->FindItem("成交回报", "TFrameAutoBack"); log != nullptr && log->FrameInstance == nullptr)
            Launch->CreateFrame(log);
    }

    ~TModuleRun()
    {
        Form->DestroyComponents();
        Form.reset();
        FreeTradeInstances();
        GetSysLogManager()->Flush();
        ReleaseHostReferences();
    }

    void SelectWare(const std::string& ware)
    {
        Spot->OnQueueItemClick = [this](const TBSQueueItem* item) { Order->FillFromQueueItem(item); };
        Spot->OnBestPriceChange = [this](const std::string& w, const std::string& s, const std::string& p) {
            Order->BestPriceChanged(w, s, p);
        };
        Order->OnTradeModeChange = [this](const std::string& w, const std::string& k, const std::string& s) {
            Spot->SetTradeMode(w, k, s);
        };
        Order->OnOrderSent = [this](TObject*) { Spot->ClearQueue(); };
        Launch->ShowKind(LaunchKindSpot);
        Spot->SetWare(ware);
        Order->SetWare(ware);
    }

    std::string LogLine(int index) const
    {
        TFrameAutoBack* log = AutoBackFrame();
        return log != nullptr && index < log->mmoRecvLogs->Lines()->Count() ? log->mmoRecvLogs->Lines()->Strings(index)
                                                                             : std::string("(none)");
    }

    std::unique_ptr<TForm> Form;
    TRzPageControl* pc_Query = nullptr;
    TFrameLaunch* Launch = nullptr;
    TYJFrameSpotMarket* Spot = nullptr;
    TFrameAnswer* Answer = nullptr;
    TYJFrameOrder* Order = nullptr;
};

class OrderRoadTest : public VclTest::World {
protected:
    OrderRoadTest()
    {
        Fake.SetNow(EncodeDate(2026, 3, 5) + EncodeTime(9, 30, 5, 0));
        Screen->SetWorkAreaRect({0, 0, 1280, 700});
        PreviousSound = TSoundDevice::Install(&Sounds);
    }

    ~OrderRoadTest() override { TSoundDevice::Install(PreviousSound); }

    void SetUp() override
    {
        ASSERT_TRUE(Sandbox.Make("yj-order-road"));
        OldDir = fs::current_path();
        fs::copy(EndToEnd::SourceDir() + "/Install/Module", Sandbox.ModuleDir(), fs::copy_options::recursive);
        JournalPath = Sandbox.Root() + "journal.txt";
        Market = std::make_unique<EndToEnd::TMarketProcess>(std::vector<std::string>{"--control", "--journal", JournalPath},
                                                            std::vector<std::string>{"YJ_MARKET_PASSWORD=" + Password});
        ASSERT_FALSE(Market->Address.empty()) << Market->Output();
    }

    void TearDown() override
    {
        Run.reset();
        std::vector<std::string> seen = Errors;
        for (TTerminal* terminal : {Trader1.get(), Trader2.get()}) {
            if (terminal == nullptr)
                continue;
            for (const auto& line : terminal->Output.Copy())
                seen.push_back(line);
            for (const auto& line : terminal->ChannelLog.Copy())
                seen.push_back(line);
        }
        Trader2.reset();
        Trader1.reset();
        if (Market)
            Market->Signal(SIGTERM);
        if (Market)
            Market->Wait(5000);
        seen.push_back(Market ? Market->Output() : std::string());
        for (const auto& entry : fs::recursive_directory_iterator(Sandbox.Root()))
            if (entry.is_regular_file())
                seen.push_back(ReadWholeFile(entry.path().string()));
        for (const std::string& text : seen)
            EXPECT_EQ(text.find(Password), std::string::npos) << "a password in the output or a file";
        EXPECT_TRUE(Errors.empty()) << Errors.front();
        Market.reset();
        if (!OldDir.empty())
            fs::current_path(OldDir);
        Sandbox.Remove();
    }

    std::unique_ptr<TTerminal> Terminal(const std::string& trader, const std::string& dogId, int requestTimeoutMs = 5000)
    {
        auto terminal = std::make_unique<TTerminal>(Sandbox.Root() + trader + "/", Market->Address, trader, dogId,
                                                    requestTimeoutMs);
        EXPECT_TRUE(terminal->Login.Accepted) << terminal->Login.Error;
        return terminal;
    }

    bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s)
    {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            Application->ProcessMessages();
            if (done())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        Application->ProcessMessages();
        return done();
    }

    // The module started on the terminal, the goods lots and both feeds' snapshots in, and ware
    // A001 chosen with its parameters and information answered.
    void Start(TTerminal& terminal)
    {
        Run = std::make_unique<TModuleRun>(terminal);
        ASSERT_TRUE(Eventually([] { return GlobalQueryPacket->GetDataSet()->RecordCount() > 0; })) << "no goods lots";
        ASSERT_TRUE(Eventually([this] { return !Run->Spot->BuyRecord("A001").empty() && !Run->Spot->SellRecord("A001").empty(); }))
            << "no snapshots";
        WareNameList->Add("A001=电解铜");  // what the main window's ware list (5425) fills
        Run->SelectWare("A001");
        ASSERT_TRUE(Eventually([this] { return Run->Order->LimitUp() != Currency() && Run->Spot->lbl_Brand->Caption() != ""; }))
            << "no ware parameters";
    }

    // The answer line once the ware parameters are shown again after entering an empty edit.
    bool ParamsShown()
    {
        return Eventually([this] { return Run->Answer->Text() == ParamsLine; });
    }

    // T0001 lists 30 of A001 for sale at 4650 by keys: the kind list, the price, the quantity,
    // Enter; entering an empty price or quantity asks for the ware parameters again, whose
    // answer is awaited so that it cannot overwrite the order's answer later.
    void ListForSaleByKeys()
    {
        ASSERT_TRUE(Run->Order->cb_BS->Focused());
        Input::Key(VK_RIGHT);
        ASSERT_TRUE(Run->Order->cb_Kind->Focused());
        // The last kind; a new kind sends the focus on to the price.
        Input::Key(VK_END);
        ASSERT_EQ(Run->Order->cb_Kind->Text(), "挂牌卖出");
        ASSERT_TRUE(Run->Order->ed_Price->Focused());
        ASSERT_TRUE(ParamsShown());
        Input::Type("4650");
        Input::Key(VK_RIGHT);
        ASSERT_TRUE(Run->Order->ed_Num->Focused());
        ASSERT_TRUE(ParamsShown());
        Input::Type("30");
        Input::Key(VK_RETURN);
    }

    std::vector<TJournalLine> Journal(int code)
    {
        std::vector<TJournalLine> lines;
        for (const TJournalLine& line : ReadJournal(EndToEnd::ReadFile(JournalPath)))
            if (line.Code == code)
                lines.push_back(line);
        return lines;
    }
    std::vector<TJournalLine> Orders() { return Journal(5152); }

    // The sounds played, but for the plain beep an edit gives for a key it refuses (the Enter
    // that submits is also typed into the quantity, which takes no Enter).
    std::vector<TRecordingSoundDevice::TCall> OrderSounds() const
    {
        std::vector<TRecordingSoundDevice::TCall> calls = Sounds.Calls();
        std::erase_if(calls, [](const TRecordingSoundDevice::TCall& c) { return c == PlainBeep; });
        return calls;
    }

    std::vector<TRecordingSoundDevice::TCall> Beeps(std::initializer_list<unsigned> frequencies)
    {
        std::vector<TRecordingSoundDevice::TCall> calls;
        for (unsigned f : frequencies)
            calls.push_back(TRecordingSoundDevice::BeepCall(f, 100));
        return calls;
    }

    const std::string ParamsLine = "09:30:05 商品[A001] 涨停价:5115.00 跌停价:4185.00 最小交易量:10 最小变动价位:5.00 单笔最大量:500";
    const std::string ListingAsk =
        "[ask] 确定要提交委托吗? 商品:A001 方式:挂牌 类型:挂牌卖出 价格:4650 数量:30 货物:鑫华/1#电解铜/上海一号库 -> 1";

    TRecordingSoundDevice Sounds;
    TSoundDevice* PreviousSound = nullptr;
    TModuleSandbox Sandbox;
    fs::path OldDir;
    std::string JournalPath;
    std::unique_ptr<EndToEnd::TMarketProcess> Market;
    std::unique_ptr<TTerminal> Trader1;
    std::unique_ptr<TTerminal> Trader2;
    std::unique_ptr<TModuleRun> Run;
};

TEST_F(OrderRoadTest, ASellListingIsPickedByAnotherTraderAndBothSeeTheDeal)
{
    Trader1 = Terminal("T0001", "");
    ASSERT_TRUE(Trader1->Login.Accepted);
    Trader1->Listen();
    ASSERT_NO_FATAL_FAILURE(Start(*Trader1));
    TModuleRun& run1 = *Run;
    // The ware as the server has it, before anything is listed.
    EXPECT_EQ(run1.Spot->lb_WareName->Caption(), "电解铜 A001");
    EXPECT_EQ(run1.Spot->lbl_Brand->Caption(), " 鑫华");
    EXPECT_EQ(run1.Order->cb_Params->Text(), "鑫华/1#电解铜/上海一号库");
    EXPECT_EQ(run1.Spot->bt_Sale->Caption(), "挂卖价");
    EXPECT_EQ(Trader1->Host->GetValue("YJ.SpotMarket.A001.SP1"), "");
    ASSERT_NE(AutoBackFrame(), nullptr) << "the launcher opened no auto-report page";
    EXPECT_EQ(run1.pc_Query->ActivePage()->Caption(), " 成交回报 ");

    ASSERT_NO_FATAL_FAILURE(ListForSaleByKeys());
    EXPECT_TRUE(Trader1->Said(ListingAsk));
    EXPECT_EQ(run1.Answer->Text(), "09:30:05 委托成功,委托号:N0000001");
    EXPECT_EQ(run1.Answer->TextColor(), AnswerInfoColor);
    EXPECT_EQ(run1.LogLine(0), " 09:30:05 A001价格:4650.00数量:30挂牌挂牌卖出委托号:N0000001");
    EXPECT_EQ(OrderSounds(), Beeps({3300}));
    EXPECT_EQ(run1.Order->ed_Num->Text(), "");
    EXPECT_EQ(run1.Order->ed_Price->Text(), "");
    EXPECT_EQ(run1.Order->cb_Kind->Text(), "挂牌卖出");
    EXPECT_TRUE(run1.Order->cb_BS->Focused());
    EXPECT_FALSE(Trader1->Said("[error]"));
    // The sell feed's update publishes the best sell price and shows the listing in the depth.
    ASSERT_TRUE(Eventually([&] { return Trader1->Host->GetValue("YJ.SpotMarket.A001.SP1") == "4650.00"; }));
    EXPECT_TRUE(Trader1->Said("[value] YJ.SpotMarket.A001.SP1=4650.00"));
    EXPECT_EQ(run1.Spot->lb_SalePrice[0]->Caption(), "4650.00");
    EXPECT_EQ(run1.Spot->lb_SaleNum[0]->Caption(), "30");
    EXPECT_EQ(run1.Spot->bt_Sale->Caption(), "挂卖价 4650.00");
    ASSERT_TRUE(Eventually([&] { return Trader1->TradePushes.Count(5633) == 1; }));

    // T0001's module closes; its login stays live on its connections.
    Run.reset();
    Trader2 = Terminal("T0002", "K0002");
    ASSERT_TRUE(Trader2->Login.Accepted);
    Trader2->Listen();
    ASSERT_NO_FATAL_FAILURE(Start(*Trader2));
    TModuleRun& run2 = *Run;
    EXPECT_EQ(Trader2->Host->GetValue("YJ.SpotMarket.A001.SP1"), "4650.00");
    EXPECT_EQ(run2.Spot->lb_SaleNum[0]->Caption(), "30");

    // Picking mode, then a click on the sell side asks for its queue.
    ASSERT_TRUE(run2.Order->cb_BS->Focused());
    Input::Key(VK_DOWN);
    ASSERT_EQ(run2.Order->Mode(), YJModePicking);
    EXPECT_EQ(run2.Order->cb_Kind->Text(), "摘牌买入");
    EXPECT_FALSE(run2.Order->ed_Price->Enabled());
    EXPECT_EQ(run2.Order->ed_Price->Value(), 4650);
    EXPECT_TRUE(run2.Spot->img_Sale->Visible());
    Input::Click(run2.Spot->bt_Sale, 5, 5);
    TListView* queue = run2.Spot->lv_OrderList;
    ASSERT_TRUE(Eventually([&] { return queue->Items()->Count() == 1; })) << "no queue";
    EXPECT_TRUE(queue->Visible());
    TListItem* row = queue->Items()->Item(0);
    EXPECT_EQ(row->Caption(), "F0001");
    EXPECT_EQ(row->SubItems()->Strings(0), "30");
    EXPECT_EQ(row->SubItems()->Strings(1), "鑫华/1#电解铜/上海一号库");
    const std::string listedOn = row->DataAs<TBSQueueItem>()->ORDDATE;
    EXPECT_EQ(listedOn.size(), 8u);

    // A click on the row picks it: the listing's firm, quantity and goods lot, the best sell price.
    Input::Click(queue, 20, row->DisplayRect().Top + 2);
    EXPECT_EQ(run2.Order->PickedOrderNo(), "N0000001");
    EXPECT_EQ(run2.Order->lb_FirmID->Caption(), "F0001");
    EXPECT_TRUE(run2.Order->pl_Trader->Visible());
    EXPECT_EQ(run2.Order->cb_Kind->Text(), "摘牌买入");
    EXPECT_EQ(run2.Order->ed_Num->Text(), "30");
    EXPECT_EQ(run2.Order->cb_Params->GetValue(), "A00101");
    EXPECT_FALSE(run2.Order->cb_Params->Enabled());
    EXPECT_FALSE(run2.Order->ed_Price->Enabled());
    EXPECT_EQ(run2.Order->ed_Price->Value(), 4650);
    EXPECT_EQ(run2.Order->lb_UsableNum->Caption(), "30");

    // 20 of the 30, Enter.
    Input::Click(run2.Order->ed_Num, 5, 5);
    ASSERT_TRUE(run2.Order->ed_Num->Focused());
    Input::Key(VK_END);
    Input::Key(VK_BACK);
    Input::Key(VK_BACK);
    Input::Type("20");
    Sounds.Clear();
    Input::Key(VK_RETURN);
    EXPECT_TRUE(Trader2->Said(
        "[ask] 确定要提交委托吗? 商品:A001 方式:摘牌 类型:摘牌买入 价格:4650 数量:20 货物:鑫华/1#电解铜/上海一号库 -> 1"));
    EXPECT_EQ(run2.Answer->Text(), "09:30:05 委托成功,委托号:N0000002");
    EXPECT_EQ(run2.Answer->TextColor(), AnswerInfoColor);
    EXPECT_EQ(run2.LogLine(0), " 09:30:05 A001价格:4650.00数量:20摘牌摘牌买入委托号:N0000002");
    EXPECT_EQ(OrderSounds(), Beeps({3300}));
    EXPECT_EQ(run2.Order->ed_Num->Text(), "");
    EXPECT_EQ(run2.Order->PickedOrderNo(), "");
    EXPECT_FALSE(run2.Order->pl_Trader->Visible());
    EXPECT_EQ(run2.Order->Mode(), YJModePicking);
    EXPECT_TRUE(run2.Order->cb_BS->Focused());
    EXPECT_EQ(queue->Items()->Count(), 0);

    // The deal as T0002's feeds show it: the day's first deal, 10 left on the sell side.
    ASSERT_TRUE(Eventually([&] { return run2.Spot->lb_SaleNum[0]->Caption() == "10"; }));
    EXPECT_EQ(run2.Spot->lb_SalePrice[0]->Caption(), "4650.00");
    for (auto* cells : {&run2.Spot->lg_Sale, &run2.Spot->lg_Buy}) {
        EXPECT_EQ((*cells)[0]->Value(), "4650.00");  // NP
        EXPECT_EQ((*cells)[2]->Value(), "20");       // RN
        EXPECT_EQ((*cells)[3]->Value(), "20");       // CN
    }
    // ... and as both traders' pushes tell it, each its own order of the deal.
    ASSERT_TRUE(Eventually([&] { return Trader2->TradePushes.Count(5649) == 1 && Trader1->TradePushes.Count(5649) == 1; }));
    EXPECT_EQ(Trader1->TradePushes.Last(5649), "\x06" "CONTNO\x01ORDNO\x01WAREID\x01" "BUYORSAL\x01PRICE\x01" "CONTNUM"
                                               "\x06M0000001\x01N0000001\x01" "A001\x01S\x01" "4650.00\x01" "20");
    EXPECT_EQ(Trader2->TradePushes.Last(5649), "\x06" "CONTNO\x01ORDNO\x01WAREID\x01" "BUYORSAL\x01PRICE\x01" "CONTNUM"
                                               "\x06M0000001\x01N0000002\x01" "A001\x01" "B\x01" "4650.00\x01" "20");
    ASSERT_TRUE(Eventually([&] { return Trader1->TradePushes.Count(5633) == 2 && Trader2->TradePushes.Count(5633) == 1; }));
    const std::string listing = Trader1->TradePushes.Last(5633);
    ASSERT_EQ(listing.size(), 139u);
    EXPECT_EQ(listing.substr(24, 17), "N0000001A001    S");
    EXPECT_EQ(listing.substr(56, 12), "30    20    ");
    EXPECT_EQ(listing[107], 'B');
    ASSERT_TRUE(Eventually([&] { return Trader1->MarketPushes.Count(25622) == 2; }));
    EXPECT_NE(Trader1->MarketPushes.Last(25622).find("\x06WAREID=A001\x01NP=4650.00\x01OP=4650.00\x01RN=20\x01" "CN=20\x01"),
              std::string::npos);
    EXPECT_NE(Trader1->MarketPushes.Last(25622).find("\x01SP1=4650.00\x01SP2=\x01"), std::string::npos);
    EXPECT_NE(Trader1->MarketPushes.Last(25622).find("\x01SN1=10\x01SN2=\x01"), std::string::npos);

    // The journal: the two orders with the fields the order bar built, on two connections, and
    // no password.
    const std::vector<TJournalLine> orders = Orders();
    ASSERT_EQ(orders.size(), 2u);
    EXPECT_EQ(orders[0].Trader, "T0001");
    EXPECT_EQ(orders[0].Body, "ISHANG=Y\\x04" "BUYORSAL=S\\x04WAREID=A001\\x04SUBWAREID=A00101\\x04PRICE=465000\\x04"
                              "ORDVOLUME=30\\x04OPENFLAT=A\\x04LOANFLAG=N\\x04IPADDRESS=127.0.0.1\\x04TRADERID=T0001\\x04"
                              "TRADPWD=\\x04");
    EXPECT_EQ(orders[1].Trader, "T0002");
    EXPECT_EQ(orders[1].Body, "ISHANG=N\\x04" "BUYORSAL=B\\x04WAREID=A001\\x04SUBWAREID=A00101\\x04PRICE=465000\\x04"
                              "ORDVOLUME=20\\x04OPENFLAT=A\\x04LOANFLAG=N\\x04ORDDATE=" + listedOn +
                              "\\x04ORDNO=N0000001\\x04IPADDRESS=127.0.0.1\\x04TRADERID=T0002\\x04TRADPWD=\\x04"
                              "DOGNO=K0002\\x04");
    EXPECT_NE(orders[0].Connection, orders[1].Connection);
    const std::vector<TJournalLine> queues = Journal(5444);
    ASSERT_EQ(queues.size(), 1u);
    EXPECT_EQ(queues[0].Connection, orders[1].Connection);
    EXPECT_EQ(queues[0].Body, "WAREID=A001\\x04" "BORS=S\\x04TRADERID=T0002\\x04TRADPWD=\\x04" "DOGNO=K0002\\x04");
    EXPECT_EQ(EndToEnd::ReadFile(JournalPath).find(Password), std::string::npos);
}

TEST_F(OrderRoadTest, ARefusedListingShowsTheServersReasonAndKeepsTheInputs)
{
    Trader1 = Terminal("T0001", "");
    ASSERT_TRUE(Trader1->Login.Accepted);
    ASSERT_NO_FATAL_FAILURE(Start(*Trader1));
    // The switch acts on the connection that sets it: the module's own trade channel.
    ASSERT_EQ(TTerminal::Exchange(*Trader1->Trade(), 6, "refuse:5152:E0001#1"), "00000");
    ASSERT_NO_FATAL_FAILURE(ListForSaleByKeys());
    EXPECT_EQ(Run->Answer->Text(), "09:30:05 委托失败:服务器拒绝(模拟故障)");
    EXPECT_EQ(Run->Answer->TextColor(), AnswerErrorColor);
    EXPECT_TRUE(Trader1->Said("[error] 服务器拒绝(模拟故障)"));
    EXPECT_EQ(OrderSounds(), Beeps({4200}));
    EXPECT_EQ(Run->LogLine(0), "(none)");
    EXPECT_EQ(Run->Order->ed_Num->Text(), "30");
    EXPECT_EQ(Run->Order->ed_Price->Text(), "4650");
    EXPECT_TRUE(Run->Order->ed_Num->Focused());
    // The inputs kept, Enter again: the switch has fired its once, the order goes through.
    Input::Key(VK_RETURN);
    EXPECT_EQ(Run->Answer->Text(), "09:30:05 委托成功,委托号:N0000001");
    EXPECT_EQ(OrderSounds(), Beeps({4200, 3300}));
    EXPECT_EQ(Orders().size(), 2u);
}

TEST_F(OrderRoadTest, AnAnswerLaterThanTheTimeOutShowsTheChannelsText)
{
    Trader1 = Terminal("T0001", "", 2000);
    ASSERT_TRUE(Trader1->Login.Accepted);
    ASSERT_NO_FATAL_FAILURE(Start(*Trader1));
    ASSERT_EQ(TTerminal::Exchange(*Trader1->Trade(), 6, "delay:5152:3000#1"), "00000");
    ASSERT_NO_FATAL_FAILURE(ListForSaleByKeys());
    const std::string text = "no answer to function code 5152 within 2000 ms";
    EXPECT_EQ(Run->Answer->Text(), "09:30:05 委托失败:" + text);
    EXPECT_EQ(Run->Answer->TextColor(), AnswerErrorColor);
    EXPECT_TRUE(Trader1->Said("[error] " + text));
    EXPECT_EQ(OrderSounds(), Beeps({4200}));
    EXPECT_EQ(Run->Order->ed_Num->Text(), "30");
    // The server booked the late one; the next order gets its own answer, not the late one's.
    Input::Key(VK_RETURN);
    EXPECT_EQ(Run->Answer->Text(), "09:30:05 委托成功,委托号:N0000002");
    EXPECT_EQ(OrderSounds(), Beeps({4200, 3300}));
}

} // namespace
