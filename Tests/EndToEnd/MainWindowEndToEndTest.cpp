// The main window as the host makes it, against the market server over loopback: the ware-kind
// tabs of the server's ware list, the ware menu of a kind with several wares, the state labels
// from the login record, the query pages of the guide file, Esc, and the window's picture with
// the test font against a golden.
#include <gtest/gtest.h>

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
#include "MarketSim/Traders.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Gfx/TextRender.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Input.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Frames/uJQFormMain.h"
#include "Source/Units/uModuleFrame.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSocketPacket.h"
#include "Source/Units/uTradeInstances.h"
#include "Tests/EndToEnd/EndToEndSupport.h"
#include "Tests/Support/FakeModuleHost.h"
#include "Tests/Support/GoldenPicture.h"
#include "Tests/Support/JQSandbox.h"
#include "Tests/Support/LineLog.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Lines = std::vector<std::string>;

const std::string Password = "Main-pw#5425";

class MainWindowEndToEndTest : public testing::Test, protected VclTest::TOwnWorld {
protected:
    MainWindowEndToEndTest()
    {
        // The maximised window takes the work area: small enough for a golden.
        OwnScreen.SetWorkAreaRect({0, 0, 960, 600});

        TMarketServer::TOptions options;
        options.RequiredPassword = Password;
        options.Log = ServerLog.Sink();
        Server = std::make_unique<TMarketServer>(options, TTraderTable::Load(EndToEnd::MarketData() + "/"),
                                                 TMarketData::Load(EndToEnd::MarketData() + "/"));
        Server->Start();
        Trade = OpenChannel("Trade");
        Market = OpenChannel("Market");
    }
    ~MainWindowEndToEndTest() override
    {
        delete Form;
        fs::current_path(OldDir);
        Sandbox.Remove();
        Trade.reset();
        Market.reset();
        Server.reset();
        Restore();
    }

    void SetUp() override
    {
        ASSERT_TRUE(Trade->Connected()) << Trade->GetLastError();
        THostLoginResult login = LoginTrader(*Trade, "T0001", Password, "");
        ASSERT_TRUE(login.Accepted) << login.Error;
        ASSERT_TRUE(Sandbox.Make("yj-main-e2e", Host));
        fs::copy(EndToEnd::SourceDir() + "/Install/Module/", Sandbox.Root() + "module/",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        Host.Channels["Trade"] = Trade.get();
        Host.Channels["Market"] = Market.get();
        Host.DataDir = EndToEnd::SourceDir() + "/Install/Data/";
        Host.Values["Trade.TraderID"] = login.TraderID;
        Host.Values["Trade.Password"] = Password;
        Host.Values["Trade.DogID"] = login.DogID;
        Login = login.Record;
        Host.Data["Trade.LoginRet"] =
            TDataInfo{"Trade.LoginRet", dkPointer, "", Login.Bytes.data(), Login.Bytes.size(), {}, {}, nullptr};
        OldDir = fs::current_path();
        fs::create_directories(Sandbox.Root() + "run");
        fs::current_path(Sandbox.Root() + "run");
    }

    std::unique_ptr<TTcpChannel> OpenChannel(const std::string& name)
    {
        TTcpChannelSettings settings;
        settings.Address = Server->Address();
        settings.RequestTimeoutMs = 3000;
        auto channel = std::make_unique<TTcpChannel>(name, settings, ChannelLog.Sink(), WindowSystem());
        channel->Open();
        channel->WaitConnected(3000);
        return channel;
    }

    // Network answers arrive when they arrive: the UI loop runs until the condition holds.
    static bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s)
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

    // The window as the host makes it: from the module object's class, owned by the application.
    void MakeShown()
    {
        InstallMainFormClass();
        const TMetaClass* cls = GetModuleFrame()->GetMainFormClass();
        ASSERT_NE(cls, nullptr);
        ASSERT_EQ(cls->ClassName, "TfrmJQFormMain");
        Form = static_cast<TfrmJQFormMain*>(cls->Create(Application));
        Form->Show();
        ASSERT_TRUE(PumpUntil([this] { return Form->tc_Market->ShownTabCount() > 1; })) << "no ware kinds";
    }

    Lines WareTabs() const
    {
        Lines out;
        for (int i = 0; i < Form->tc_Market->ShownTabCount(); ++i)
            out.push_back(Form->tc_Market->ShownTabCaption(i));
        return out;
    }
    Lines QueryTabs() const
    {
        Lines out;
        for (int i = 0; i < Form->pc_Query->ShownTabCount(); ++i)
            out.push_back(Trim(Form->pc_Query->ShownTabCaption(i)));
        return out;
    }
    // Every answer and push the server sent before now has come and is handled: the server
    // answers a connection's requests in order, so an echo through each channel comes after
    // them.
    void Settle()
    {
        for (TTcpChannel* channel : {Trade.get(), Market.get()}) {
            TSocketPacket echo(0, 4);
            echo.SetBodyText("settle");
            TSocketPacket answer;
            ASSERT_EQ(channel->Request(echo, &answer), 1) << channel->GetLastError();
        }
        Application->ProcessMessages();
    }
    void ClickTab(int index)
    {
        TRect r = Form->tc_Market->TabRect(index);
        Input::Click(Form->tc_Market, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        Application->ProcessMessages();
    }

    void ExpectLooksLikeGolden(const std::string& name)
    {
        Form->PaintNow();
        TestSupport::ExpectGolden(Form->Surface(), "Tests/EndToEnd/Goldens", name);
    }

    TLines ServerLog;
    TLines ChannelLog;
    std::unique_ptr<TMarketServer> Server;
    std::unique_ptr<TTcpChannel> Trade;
    std::unique_ptr<TTcpChannel> Market;
    FakeModuleHost Host;
    ScopedModuleHost HostScope{Host};
    TJQSandbox Sandbox;
    TTradeLoginRecord Login;
    fs::path OldDir;
    TfrmJQFormMain* Form = nullptr;
};

TEST_F(MainWindowEndToEndTest, TheServersWareKindsStateAndTheGuideFilesPagesMakeTheWindow)
{
    MakeShown();
    EXPECT_EQ(Form->BoundsRect(), (TRect{0, 0, 960, 600}));
    // One tab per kind of the server's wares of type 8, in its order; the kind of two wares
    // marked.
    EXPECT_EQ(WareTabs(), (Lines{"所有货物", "有色金属 ▲", "农产品"}));
    EXPECT_EQ(WareNameList->Text(), "A001=电解铜\r\nA002=锌锭\r\nB001=玉米\r\n");
    // The home page's query pages: the main group of the guide file.
    EXPECT_EQ(QueryTabs(), (Lines{"成交回报", "资金信息", "挂牌查询", "成交查询"}));

    // The labels take the login record's states at the next tick: the sample trader logs in
    // before the market opens (trading state 1), so both are grey.
    ASSERT_TRUE(PumpUntil([this] { return Form->lb_TradeState->Caption() != "开市"; }));
    EXPECT_EQ(Form->lb_TradeState->Font()->Color(), StateOffColor);
    EXPECT_EQ(Form->lb_SetState->Font()->Color(), StateOffColor);
    Settle();
    ExpectLooksLikeGolden("MainWindow-start");

    // The market opens: the same record in the host's memory, read again.
    Login.Bytes[TTradeLoginRecord::TradeStateOffset] = '3';
    Login.Bytes[TTradeLoginRecord::SettleStateOffset] = '8';
    ASSERT_TRUE(PumpUntil([this] { return Form->lb_TradeState->Font()->Color() == StateOnColor; }));
    EXPECT_EQ(Form->lb_SetState->Font()->Color(), StateOnColor);

    // The kind of two wares opens its menu and keeps the first tab.
    ClickTab(1);
    EXPECT_EQ(Form->tc_Market->TabIndex(), 0);
    ASSERT_EQ(Form->pm_WareList->Items()->Count(), 2);
    EXPECT_EQ(Form->pm_WareList->Items()->Items(0)->Caption(), "电解铜");
    EXPECT_EQ(Form->pm_WareList->Items()->Items(1)->Hint(), "A002");
    // The menu takes the keyboard while it is open: Esc closes it.
    Input::Key(VK_ESCAPE);
    Application->ProcessMessages();

    // The kind of one ware: its tab, the quote page, the order bar and the listing mode's pages.
    int homePercent = Form->Splitter->Percent();
    ClickTab(2);
    EXPECT_EQ(Form->tc_Market->TabIndex(), 2);
    EXPECT_EQ(Form->WareID(), "B001");
    EXPECT_TRUE(Form->pc_Order->Visible());
    EXPECT_EQ(QueryTabs().size(), 8u);
    Settle();
    ExpectLooksLikeGolden("MainWindow-ware");

    // Esc: the first tab and the home page's splitter percentage again.
    Input::Key(VK_ESCAPE);
    Application->ProcessMessages();
    EXPECT_EQ(Form->tc_Market->TabIndex(), 0);
    EXPECT_EQ(Form->Splitter->Percent(), homePercent);
    EXPECT_EQ(Form->pc_Market->ActivePage(), Form->ts_Home);
    EXPECT_EQ(QueryTabs(), (Lines{"成交回报", "资金信息", "挂牌查询", "成交查询"}));
    EXPECT_FALSE(Form->pc_Order->Visible());
    // The window looks as it did before the first ware was chosen, the market's states apart.
    Login.Bytes[TTradeLoginRecord::TradeStateOffset] = '1';
    Login.Bytes[TTradeLoginRecord::SettleStateOffset] = '0';
    ASSERT_TRUE(PumpUntil([this] { return Form->lb_TradeState->Font()->Color() == StateOffColor; }));
    Settle();
    ExpectLooksLikeGolden("MainWindow-start");

    // What went wrong on the way: only the query pages whose frames this module does not have.
    for (const std::string& error : Errors)
        EXPECT_EQ(error.rfind("没有配置活动的Frame [", 0), 0u) << error;
}

} // namespace
