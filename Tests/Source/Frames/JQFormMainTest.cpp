// The main window against a fake host and channel: its start-up, the ware-kind tabs from the
// ware-list answer, changing tabs, the ware menu, the mode buttons, the state labels and its
// own painting.
#include "Source/Frames/uJQFormMain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Base/Gbk.h"
#include "Platform/Base/StringList.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/VCL/Input.h"
#include "Source/Frames/uFrameAnswer.h"
#include "Source/Frames/uFrameLaunch.h"
#include "Source/Frames/uYJFrameOrder.h"
#include "Source/Frames/uYJFrameSpotMarket.h"
#include "Source/Units/uCustomPacket.h"
#include "Source/Units/uJQQueryDataBase.h"
#include "Source/Units/uModuleCodes.h"
#include "Source/Units/uModuleFrame.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uTradeInstances.h"
#include "Tests/Platform/VCL/VclTestUtil.h"
#include "Tests/Support/FakeChannel.h"
#include "Tests/Support/FakeModuleHost.h"
#include "Tests/Support/JQSandbox.h"
#include "Tests/Support/RecordingWindow.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// A field-list answer body: the column names, then one record per row (GBK).
std::string AnswerBody(const Lines& columns, const std::vector<Lines>& rows)
{
    // Puts byte 01 between values; byte 06 then opens each record, the column names included.
    // Columns X, Y with a row 1, 2 give 06 X 01 Y 06 1 01 2.
    auto join = [](const Lines& values) {
        std::string out;
        for (std::size_t i = 0; i < values.size(); ++i)
            out += (i ? "\x01" : "") + values[i];
        return out;
    };
    std::string body = "\x06" + join(columns);
    for (const Lines& row : rows)
        body += "\x06" + join(row);
    // Converting after joining does no harm to the separators: they are single ASCII bytes, and
    // the second byte of a GBK character is never below 0x40.
    return Gbk::FromUtf8(body);
}

// The values of each row must follow this order, as they are matched to the names by position.
const Lines WareColumns{"WAREID", "WARENAME", "WARETYPE", "WAREKINDID", "WAREKINDNAME"};

// Two kinds: copper and zinc in one, soybeans alone in the other; an index row of type 1.
std::string TwoKindsAnswer()
{
    // The first kind's wares are not next to each other, so grouping has to go by the kind's id
    // and not by neighbouring rows.
    return AnswerBody(WareColumns, {{"A001", "阴极铜", "8", "K01", "有色金属"},
                                    {"B001", "大豆", "8", "K02", "农产品"},
                                    {"A901", "铜指数", "1", "K01", "有色金属"},
                                    {"A002", "锌锭", "8", "K01", "有色金属"}});
}

// The 264-byte login record with the four state bytes at 40..43.
std::vector<std::uint8_t> LoginRecord(char trade, char system, char settle, char settleSystem)
{
    // Blanks everywhere else, so just the four state bytes carry information.
    std::vector<std::uint8_t> record(264, ' ');
    record[40] = static_cast<std::uint8_t>(trade);
    record[41] = static_cast<std::uint8_t>(system);
    record[42] = static_cast<std::uint8_t>(settle);
    record[43] = static_cast<std::uint8_t>(settleSystem);
    return record;
}

// Runs the real main window with a fake host, two fake channels and a private folder. Tests put
// settings, host values and scripted answers in place, create the window with Make or MakeShown,
// then work it through real clicks and keys. The window belongs to the fixture.
class JQFormMainTest : public VclTest::World {
protected:
    JQFormMainTest()
    {
        EXPECT_TRUE(Sandbox.Make("yj-main-window", Host));
        // The module folder is copied because a test may delete a file from it. The data folder
        // below is used where it stands.
        fs::copy(std::string(YJ_SOURCE_DIR) + "/Install/Module/", Sandbox.Root() + "module/",
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        Host.DataDir = std::string(YJ_SOURCE_DIR) + "/Install/Data/";
        // The host keeps plain pointers to the two channels, which live as long as the fixture.
        Host.Channels["Trade"] = &Trade;
        Host.Channels["Market"] = &Market;
        Host.Values["Trade.TraderID"] = "T0001";
        OldDir = fs::current_path();
        fs::create_directories(Sandbox.Root() + "run");
        // Relative file names used by the window now resolve inside the sandbox. The old folder is
        // kept so the destructor can go back.
        fs::current_path(Sandbox.Root() + "run");
    }
    ~JQFormMainTest() override
    {
        // The window goes first, while host and channels still answer; Form may be null. The
        // working folder is left before it is removed.
        delete Form;
        fs::current_path(OldDir);
        Sandbox.Remove();
    }

    // Has to be called before the window is made for the settings to count at its start.
    void WriteUserConfig(const std::string& text)
    {
        fs::create_directories(Sandbox.Root() + "user/Quarlen");
        std::string path = Sandbox.Root() + "user/Quarlen/Config.ini";
        // Binary mode, so the line ends are stored just as the caller wrote them.
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fputs(Gbk::FromUtf8(text).c_str(), f);
        std::fclose(f);
    }

    TfrmJQFormMain* Make()
    {
        Form = TfrmJQFormMain::Create(nullptr);
        return Form;
    }
    TfrmJQFormMain* MakeShown()
    {
        Make();
        Form->Show();
        // Runs what Show has left in the message queue, so tests see the window after its
        // first-show work.
        Application->ProcessMessages();
        return Form;
    }
    // The ware-list answers the channel gives, in order (the last one keeps answering).
    void ScriptAnswers(const Lines& bodies)
    {
        // Function code 5425 is the ware-list request; "00000" is the result code sent along with
        // each body.
        for (const std::string& body : bodies)
            Trade.Script(5425, FakeChannel::Answer{"00000", body});
    }
    void Answer()
    {
        ScriptAnswers({TwoKindsAnswer()});
        Resend();
    }
    // The ware list asked again; the answer arrives as the channel delivers it.
    void Resend()
    {
        // Send puts out the request, DeliverPending hands over the scripted answer, and the
        // message loop lets the window deal with it. In another order the tabs would be read too
        // early.
        Form->WareListQuery()->Send();
        Trade.DeliverPending();
        Application->ProcessMessages();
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
    Lines MenuItems() const
    {
        Lines out;
        // Caption holds the ware's name and hint its id, so an entry reads like "大豆=B001".
        TMenuItem* items = Form->pm_WareList->Items();
        for (int i = 0; i < items->Count(); ++i)
            out.push_back(items->Items(i)->Caption() + "=" + items->Items(i)->Hint());
        return out;
    }
    // A press and release in the middle of a ware-kind tab.
    void ClickTab(int index)
    {
        // TabRect is in the tab control's own coordinates, which is also what Click expects.
        TRect r = Form->tc_Market->TabRect(index);
        Input::Click(Form->tc_Market, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        Application->ProcessMessages();
    }
    std::vector<int> SentCodes() const
    {
        std::vector<int> codes;
        // The function codes in the order of sending, so tests can check what was asked and when.
        for (const auto& sent : Trade.Sent)
            codes.push_back(sent.Packet->GetFunctionCode());
        return codes;
    }

    FakeModuleHost Host;
    ScopedModuleHost HostScope{Host};
    TJQSandbox Sandbox;
    FakeChannel Trade;
    FakeChannel Market;
    fs::path OldDir;
    // Deleted by the destructor. A test that deletes the window itself must set this to null.
    TfrmJQFormMain* Form = nullptr;
};

// Both groups stand in the order of the sample guide file, and they are compared element by
// element.
const Lines MainGroup{"成交回报", "资金信息", "挂牌查询", "成交查询"};
const Lines SpotGroup{"成交回报", "挂牌查询", "未成交查询", "撤单查询", "成交查询", "货物查询", "预设挂牌", "资金信息"};

TEST_F(JQFormMainTest, SetUpStartsTradingAndTheFirstShowAsksForTheWareList)
{
    Make();
    EXPECT_EQ(Form->Caption(), "即期交易模式");
    // Query pages from the guide file, hidden until a mode shows them.
    ASSERT_NE(Form->FrameLaunch(), nullptr);
    // Each item of the guide file has its page from the start, though no tab is shown yet.
    EXPECT_EQ(Form->pc_Query->PageCount(), Form->FrameLaunch()->ItemCount());
    EXPECT_GT(Form->pc_Query->PageCount(), 0);
    EXPECT_EQ(Form->pc_Query->ShownTabCount(), 0);
    // The trading start-up ran; the goods query went out at once, the ware list not yet.
    EXPECT_NE(GlobalDownOrder, nullptr);
    ASSERT_NE(GlobalQueryPacket, nullptr);
    // Goods are asked for during creation; the ware list, 5425, must wait for the first show.
    EXPECT_EQ(SentCodes(), std::vector<int>{5426});
    // The host messages reach the module's message window.
    ASSERT_EQ(Host.RoutedWindows.size(), 1u);
    EXPECT_EQ(Host.RoutedWindows[0].Ids, (std::vector<UINT>{58635, 58644, 57345, 57346, 58645}));
    EXPECT_NE(Host.RoutedWindows[0].Window, 0u);
    // Pages are switched by code only.
    for (TPageControl* pages : {static_cast<TPageControl*>(Form->pc_Market), static_cast<TPageControl*>(Form->pc_Mode),
                                static_cast<TPageControl*>(Form->pc_Order)})
        EXPECT_EQ(pages->ShownTabCount(), 0) << pages->Name();
    EXPECT_FALSE(Form->TabPictures().WareNormal.Empty());
    EXPECT_FALSE(Form->TabPictures().QueryCurrent.Empty());
    EXPECT_EQ(Form->HScrollBar->ArrowWidth(), 7);
    EXPECT_EQ(Form->HScrollBar->ArrowColor(), 0xC0C0C0);
    EXPECT_EQ(Form->HScrollBar->ScrollButtonSize(), 21);
    EXPECT_EQ(Form->HScrollBar->Width(), 181);
    EXPECT_EQ(Form->tc_Market->TabIndex(), 0);
    // Before the first answer the bar holds nothing but the tab for all wares.
    EXPECT_EQ(WareTabs(), Lines{"所有货物"});

    Form->Show();
    Application->ProcessMessages();
    EXPECT_EQ(SentCodes(), (std::vector<int>{5426, 5425}));
    // Looked at after Show, when the window that receives the answers is there.
    EXPECT_EQ(Form->WareListQuery()->GetOwnerHandle(), Form->Handle());
    EXPECT_EQ(GlobalAutoBackDeclare->GetOwnerHandle(), Form->Handle());
    // The home page shows the pages of the main group, in its order, the first one made.
    EXPECT_EQ(QueryTabs(), MainGroup);
    EXPECT_EQ(Form->pc_Market->ActivePage(), Form->ts_Home);
    // The first page of the main group is the automatic report log, so its class name is the
    // active frame.
    EXPECT_EQ(Host.Values["YJ.ActiveFrame"], "TFrameAutoBack");
    // gtest evaluates the streamed part just when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(Errors.empty()) << Errors.front();
    // The order bar writes its answers to the answer line above it.
    EXPECT_EQ(Form->YJFrameOrder1->AnswerFrame(), Form->FrameAnswer1);
    EXPECT_EQ(Form->FrameAnswer1->Parent(), Form->ts_OrderSpot);
    EXPECT_EQ(Form->YJFrameOrder1->Parent(), Form->ts_OrderSpot);

    // A page whose frame this module does not have says so when the trader opens it.
    TRect second = Form->pc_Query->TabRect(1);
    // Tab 1 of the main group is the funds page, whose frame class is not available here.
    Input::Click(Form->pc_Query, (second.Left + second.Right) / 2, (second.Top + second.Bottom) / 2);
    Application->ProcessMessages();
    ASSERT_FALSE(Errors.empty());
    EXPECT_EQ(Errors.front(), "没有配置活动的Frame [TYJFrameMoney]...");
}

TEST_F(JQFormMainTest, AGuideFileThatCannotBeReadIsReportedAndTheWindowStillShows)
{
    // Removes the sandbox copy; the installation's own file stays.
    fs::remove(Sandbox.Root() + "module/GuideTree.Dat");
    MakeShown();
    ASSERT_FALSE(Errors.empty());
    EXPECT_NE(Errors.front().find("GuideTree.Dat"), std::string::npos) << Errors.front();
    EXPECT_EQ(Form->pc_Query->PageCount(), 0);
    EXPECT_TRUE(Form->Visible());
    // A ware-list notice arriving without any scripted answer must not disturb a window that has
    // no query pages.
    SendMessage(Form->Handle(), WM_MODULE_NOTIFY, 0, 5425);
    EXPECT_EQ(WareTabs(), Lines{"所有货物"});
    // Esc on the first tab has nowhere to go back to and changes nothing.
    Input::Key(VK_ESCAPE);
    EXPECT_EQ(Form->tc_Market->TabIndex(), 0);
}

TEST_F(JQFormMainTest, TheWareListMakesOneTabPerKindAndASecondAnswerReplacesTheFirst)
{
    MakeShown();
    // Three answers for three requests: two kinds, then one kind with two wares, then a lone index
    // row.
    ScriptAnswers({TwoKindsAnswer(),
                   AnswerBody(WareColumns, {{"B001", "大豆", "8", "K02", "农产品"}, {"B002", "玉米", "8", "K02", "农产品"}}),
                   AnswerBody(WareColumns, {{"A901", "铜指数", "1", "K01", "有色金属"}})});
    Resend();
    // The mark stands on kinds with more than one ware. The first kind has A001 and A002; A901 is
    // of type 1 and does not count. Soybeans are alone in theirs.
    EXPECT_EQ(WareTabs(), (Lines{"所有货物", "有色金属 ▲", "农产品"}));
    EXPECT_EQ(Form->TabKeys(), (Lines{"All", "K01", "K02"}));
    ASSERT_EQ(Form->WareKinds().Count(), 2);
    EXPECT_EQ(Form->WareKinds().Items(0).Wares.size(), 2u);
    EXPECT_EQ(WareNameList->Text(), "A001=阴极铜\r\nB001=大豆\r\nA002=锌锭\r\n");
    // One line per ware in answer order, so a kind's key may repeat and the list must not be
    // sorted or made unique.
    EXPECT_EQ(Form->BoardGroups().Text(), "K01=A001\r\nK02=B001\r\nK01=A002\r\n");

    // The next answer stands alone: nothing of the first stays, nothing is doubled, and the
    // first tab is current again.
    ClickTab(2);
    ASSERT_EQ(Form->pc_Market->ActivePage(), Form->ts_Quote);
    Resend();
    EXPECT_EQ(Form->tc_Market->TabIndex(), 0);
    EXPECT_EQ(Form->pc_Market->ActivePage(), Form->ts_Home);
    // Corn has joined soybeans, so this kind now carries the mark it lacked before.
    EXPECT_EQ(WareTabs(), (Lines{"所有货物", "农产品 ▲"}));
    EXPECT_EQ(WareNameList->Text(), "B001=大豆\r\nB002=玉米\r\n");
    EXPECT_EQ(Form->BoardGroups().Text(), "K02=B001\r\nK02=B002\r\n");

    // Without wares of type 8 only the first tab is left.
    Resend();
    EXPECT_EQ(WareTabs(), Lines{"所有货物"});
    EXPECT_EQ(WareNameList->Count(), 0);
    EXPECT_EQ(Form->BoardGroups().Count(), 0);
}

TEST_F(JQFormMainTest, AKindOfOneWareChoosesItAndShowsTheQuotePageWithTheOrderBar)
{
    MakeShown();
    Answer();
    // Opening pages without a frame class has left entries here that do not belong to this test.
    Errors.clear();
    ClickTab(2);
    EXPECT_EQ(Form->tc_Market->TabIndex(), 2);
    EXPECT_EQ(Form->WareID(), "B001");
    EXPECT_EQ(Form->pc_Market->ActivePage(), Form->ts_Quote);
    EXPECT_TRUE(Form->pc_Order->Visible());
    EXPECT_FALSE(Form->HScrollBar->Visible());
    // The bar is locked at a fixed position on the quote page; on the home page it can be moved.
    EXPECT_TRUE(Form->Splitter->LockBar());
    EXPECT_EQ(Form->Splitter->Position(), 410);
    // Listing mode: the pages of the spot group.
    EXPECT_EQ(QueryTabs(), SpotGroup);
    // The listing panel shows the ware, its queue hidden until the trader asks for one.
    EXPECT_EQ(Form->YJSpotMarket->CurrentWare(), "B001");
    EXPECT_EQ(Form->YJSpotMarket->Parent(), Form->ts_ModeSpot);
    EXPECT_FALSE(Form->YJSpotMarket->lv_OrderList->Visible());
    // The tab bar stays at the bottom, the order bar that has just appeared above it.
    EXPECT_EQ(Form->pc_Order->Top() + Form->pc_Order->Height(), Form->pl_Tab->Top());
    EXPECT_EQ(Form->pl_Tab->Top() + Form->pl_Tab->Height(), Form->Splitter->UpperLeft()->ClientHeight());
    // With a single ware there is nothing to choose, so no menu is filled.
    EXPECT_TRUE(Form->pm_WareList->Items()->Count() == 0);
}

TEST_F(JQFormMainTest, AKindOfSeveralWaresKeepsTheTabAndOpensItsWareMenuAboveIt)
{
    MakeShown();
    Answer();
    ClickTab(1);
    // The tab does not change until a ware is chosen. Opening the menu alone leaves tab, page and
    // ware as they were.
    EXPECT_EQ(Form->tc_Market->TabIndex(), 0);
    EXPECT_EQ(Form->WareID(), "");
    EXPECT_EQ(MenuItems(), (Lines{"阴极铜=A001", "锌锭=A002"}));
    TRect tab = Form->tc_Market->TabRect(1);
    // The menu's top lies 42 pixels above the tab's top: 18 for each of the two wares and 6 more.
    // Its left side is one pixel inside the tab.
    TPoint expected{tab.Left + Form->tc_Market->Left() + 1,
                    Form->tc_Market->ClientToScreen({0, 0}).Y + tab.Top - 6 - 18 * 2};
    EXPECT_EQ(Form->pm_WareList->PopupPoint(), expected);

    // Choosing a ware, clicked in the open menu, selects its kind's tab as the window's own
    // change.
    ASSERT_TRUE(Form->pm_WareList->IsOpen());
    TMenuWindow* menu = Form->pm_WareList->Level(0);
    // Skips the 2 pixels at the top and the whole first item, then aims at the middle of the
    // second, which is A002.
    Input::Click(menu, 20, 2 + TMenuWindow::ItemHeight + TMenuWindow::ItemHeight / 2);
    Application->ProcessMessages();
    EXPECT_FALSE(Form->pm_WareList->IsOpen());
    EXPECT_EQ(Form->WareID(), "A002");
    EXPECT_EQ(Form->tc_Market->TabIndex(), 1);
    EXPECT_EQ(Form->pc_Market->ActivePage(), Form->ts_Quote);

    // A click on the current tab opens the menu again.
    Form->pm_WareList->Items()->Clear();
    // The menu was emptied beforehand, so its items can come from this click alone. The tab index
    // does not change here, so the click itself has to be noticed.
    ClickTab(1);
    EXPECT_EQ(MenuItems(), (Lines{"阴极铜=A001", "锌锭=A002"}));
    EXPECT_EQ(Form->tc_Market->TabIndex(), 1);
}

TEST_F(JQFormMainTest, OnTheQuotePageTheListingPanelAndTheOrderBarTellEachOther)
{
    MakeShown();
    Answer();
    ClickTab(2);
    TYJFrameOrder* order = Form->YJFrameOrder1;
    TYJFrameSpotMarket* listing = Form->YJSpotMarket;
    // Both sides must be wired before the handlers are called directly below; the ASSERT stops the
    // test if one is empty.
    ASSERT_TRUE(listing->OnQueueItemClick && listing->OnBestPriceChange);
    ASSERT_TRUE(order->OnTradeModeChange && order->OnOrderSent);

    // The order bar picks to buy: the listing panel offers the sell queue, which it shows.
    order->OnTradeModeChange("B001", "Z", "B");
    listing->bt_SaleClick(listing->bt_Sale);
    // A buyer picks from sellers, so the direction "B" in the order bar leads to the queue "S" in
    // the panel.
    EXPECT_EQ(listing->QueueSide(), "S");
    EXPECT_TRUE(listing->lv_OrderList->Visible());
    // A listed order picked from the queue fills the order bar.
    TBSQueueItem item{"B001", "", "20260305", "000123", "F0009", "S", "30.50", "200"};
    listing->OnQueueItemClick(&item);
    EXPECT_EQ(order->lb_FirmID->Caption(), "F0009");
    EXPECT_EQ(order->Mode(), YJModePicking);
    // An accepted order empties the queue.
    listing->lv_OrderList->Items()->Add()->SetCaption("F0009");
    // A row was put into the queue by hand just before, so the count of 0 afterwards shows a real
    // clearing.
    order->OnOrderSent(order);
    EXPECT_EQ(listing->lv_OrderList->Items()->Count(), 0);
}

TEST_F(JQFormMainTest, EscGoesBackToTheFirstTabAndTheHomePagesSplitterPercent)
{
    // 70 is the stored percentage. It is replaced by 45 further down, so the two sources can be
    // told apart.
    WriteUserConfig("[Config]\r\nSplitterPercent=70\r\n");
    MakeShown();
    EXPECT_EQ(Form->Splitter->Percent(), 70);
    Answer();
    Form->Splitter->SetPercent(45);
    ClickTab(2);
    ASSERT_EQ(Form->tc_Market->TabIndex(), 2);
    // Leaving the home page saves its percentage, before the quote page puts the bar at its own
    // position.
    EXPECT_EQ(Form->HomePercent(), 45);
    EXPECT_NE(Form->Splitter->Percent(), 45);

    Input::Key(VK_ESCAPE);
    Application->ProcessMessages();
    EXPECT_EQ(Form->tc_Market->TabIndex(), 0);
    EXPECT_EQ(Form->pc_Market->ActivePage(), Form->ts_Home);
    // The 45 of this session returns, not the 70 from the settings file.
    EXPECT_EQ(Form->Splitter->Percent(), 45);
    EXPECT_FALSE(Form->pc_Order->Visible());
    EXPECT_TRUE(Form->HScrollBar->Visible());
    // The scroll bar at the right end again, the state panel left of it.
    EXPECT_EQ(Form->HScrollBar->Left() + Form->HScrollBar->Width(), Form->pl_Tab->ClientWidth());
    EXPECT_EQ(Form->pl_State->Left() + Form->pl_State->Width(), Form->HScrollBar->Left());
    EXPECT_FALSE(Form->Splitter->LockBar());
    EXPECT_EQ(QueryTabs(), MainGroup);
}

TEST_F(JQFormMainTest, SelectWareFindsTheTabOfTheFirstKindHoldingTheWare)
{
    MakeShown();
    Answer();
    struct Case {
        std::string Ware;
        int Tab;
    };
    // "a002" shows that case is ignored. Z999 is in no kind, and A901 is in the answer but of type
    // 1 and so in no kind either; both end on the first tab.
    for (const Case& c : {Case{"a002", 1}, Case{"B001", 2}, Case{"Z999", 0}, Case{"A901", 0}}) {
        SCOPED_TRACE(c.Ware);
        Form->SelectWare(c.Ware);
        // The window keeps the id just as it was given, even when no tab holds it.
        EXPECT_EQ(Form->WareID(), c.Ware);
        EXPECT_EQ(Form->YJFrameOrder1->WareID(), c.Ware);
        EXPECT_EQ(Form->tc_Market->TabIndex(), c.Tab);
        EXPECT_EQ(Form->pc_Market->ActivePage(), c.Tab == 0 ? Form->ts_Home : Form->ts_Quote);
    }
}

TEST_F(JQFormMainTest, TheModeButtonsSwitchTheModePagesTheirLooksAndTheQueryPages)
{
    MakeShown();
    Answer();
    ClickTab(2);
    // "现货挂牌" first, then "委托受托".
    EXPECT_LT(Form->pl_Btn_Spot->Left(), Form->pl_Btn_Entrust->Left());
    // The looks are read before the switch and compared crosswise afterwards, so the test holds
    // whatever the actual colours are.
    TColor spotStart = Form->pl_Btn_Spot->GradientColorStart();
    TColor spotFont = Form->pl_Btn_Spot->Font()->Color();
    TColor entrustStart = Form->pl_Btn_Entrust->GradientColorStart();
    TColor entrustFont = Form->pl_Btn_Entrust->Font()->Color();

    Input::Click(Form->pl_Btn_Entrust, 10, 10);
    Application->ProcessMessages();
    EXPECT_EQ(Form->pc_Mode->ActivePage(), Form->ts_ModeEntrust);
    EXPECT_EQ(Form->pc_Order->ActivePage(), Form->ts_OrderEntrust);
    // The answer line belongs to the listing page, so the entrust page is lower by exactly its
    // height.
    EXPECT_EQ(Form->pc_Order->Height(), 80 - Form->FrameAnswer1->Height());
    // A ware chosen now is for the entrusted-trade entry, not the listing bar.
    Form->SelectWare("A001");
    // B001 came from the click on tab 2 and stays in the hidden listing bar, while the window
    // itself has moved on to A001.
    EXPECT_EQ(Form->YJFrameOrder1->WareID(), "B001");
    EXPECT_EQ(Form->pl_Btn_Spot->GradientColorStart(), entrustStart);
    EXPECT_EQ(Form->pl_Btn_Spot->Font()->Color(), entrustFont);
    EXPECT_EQ(Form->pl_Btn_Entrust->GradientColorStart(), spotStart);
    EXPECT_EQ(Form->pl_Btn_Entrust->Font()->Color(), spotFont);
    ASSERT_FALSE(QueryTabs().empty());
    EXPECT_EQ(QueryTabs().front(), "成交回报");
    EXPECT_EQ(QueryTabs()[1], "委托持仓");

    // Pressed again it changes nothing.
    Input::Click(Form->pl_Btn_Entrust, 10, 10);
    // A second press must not swap the looks back.
    EXPECT_EQ(Form->pl_Btn_Spot->GradientColorStart(), entrustStart);

    Input::Click(Form->pl_Btn_Spot, 10, 10);
    Application->ProcessMessages();
    EXPECT_EQ(Form->pc_Mode->ActivePage(), Form->ts_ModeSpot);
    EXPECT_EQ(Form->pc_Order->ActivePage(), Form->ts_OrderSpot);
    EXPECT_EQ(Form->pc_Order->Height(), 80);
    // The listing bar takes the current ware on coming back.
    EXPECT_EQ(Form->YJFrameOrder1->WareID(), "A001");
    EXPECT_EQ(Form->pl_Btn_Spot->GradientColorStart(), spotStart);
    EXPECT_EQ(QueryTabs(), SpotGroup);
}

TEST_F(JQFormMainTest, TheStateLabelsFollowTheLoginRecordEveryHalfSecond)
{
    // Four state characters and the two label colours they should lead to.
    struct Case {
        char Trade, System, Settle, SettleSystem;
        TColor TradeColor, SettleColor;
    };
    const Case cases[] = {
        {'3', '0', '8', '0', StateOnColor, StateOnColor},
        {'3', '1', '2', '1', StateOffColor, StateOffColor}, // suspended: grey whatever the state
        {'1', '0', '5', '0', StateOffColor, StateOffColor},
        {'4', '0', '4', '2', StateOnColor, StateOffColor},
    };
    std::vector<std::uint8_t> record = LoginRecord('3', '0', '8', '0');
    // The host entry points straight into the vector's storage, so that storage must live as long
    // as the entry is read.
    Host.Data["Trade.LoginRet"] = TDataInfo{"Trade.LoginRet", dkPointer, "", record.data(), record.size(), {}, {}, nullptr};
    MakeShown();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.Trade) + c.System + c.Settle + c.SettleSystem);
        record = LoginRecord(c.Trade, c.System, c.Settle, c.SettleSystem);
        // Assigning a new record may move the storage, so the pointer is set again. The user
        // object receives the record separately.
        Host.Data["Trade.LoginRet"].Pointer = record.data();
        GetParams()->User()->SetLoginRecord(record.data(), record.size());
        // Half a second of test time lets the window's periodic update run once for this record.
        Advance(500);
        EXPECT_EQ(Form->lb_TradeState->Font()->Color(), c.TradeColor);
        EXPECT_EQ(Form->lb_SetState->Font()->Color(), c.SettleColor);
        TStateTexts texts;
        // The expected captions are derived from the same bytes, so this part checks that the
        // labels show them and not what they say.
        ASSERT_TRUE(LoginStateTexts(record.data(), record.size(), texts));
        EXPECT_EQ(Form->lb_TradeState->Caption(), texts.Trading);
        EXPECT_EQ(Form->lb_SetState->Caption(), texts.Settlement);
    }
}

TEST_F(JQFormMainTest, WithoutALoginRecordTheLabelsKeepTheirTexts)
{
    MakeShown();
    // Several update periods pass without a record, and the starting texts must survive each of
    // them.
    Advance(1500);
    EXPECT_EQ(Form->lb_TradeState->Caption(), "开市");
    EXPECT_EQ(Form->lb_SetState->Caption(), "未开始");
}

TEST_F(JQFormMainTest, TheSplitterMovedTellsTheRefreshTargets)
{
    std::vector<RecordingWindow::Received> log;
    // Both windows write into one list, which makes the order of delivery visible: the status
    // window comes first.
    RecordingWindow status("status", log), first("first", log);
    StatusWindowHandle = status.Handle();
    RefreshTargetHandle1 = first.Handle();
    MakeShown();
    // Drops the messages that showing the window has caused.
    log.clear();
    Form->Splitter->SetPercent(33);
    // The handles are global and the windows local. They are reset before the ASSERT, which could
    // otherwise leave the test with dead handles behind.
    StatusWindowHandle = 0;
    RefreshTargetHandle1 = 0;
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], (RecordingWindow::Received{"status", WM_MODULE_REFRESH, 0, 2012, ""}));
    EXPECT_EQ(log[1], (RecordingWindow::Received{"first", WM_MODULE_REFRESH, 0, 2012, ""}));
}

TEST_F(JQFormMainTest, TheHostStateChoosesThePanesOnFirstShow)
{
    // Host state on the left, expected visibility of the upper and the lower pane on the right.
    struct Case {
        bool QueryOnly, QuoteBoard;
        std::string StateTrader, Kind;
        bool Upper, Lower;
    };
    // T0001 is the trader the fixture gives to the trade channel. With that trader, kind "1"
    // leaves the upper pane alone and kind "2" keeps both; another trader with no kind keeps both,
    // and query-only leaves the lower one.
    const Case cases[] = {
        {false, false, "T0002", "", true, true},
        {false, false, " t0001 ", "2", true, true},
        {false, false, "T0001", "1", true, false},
        {true, false, "T0002", "", false, true},
        {false, true, "T0001", "1", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.StateTrader + "/" + c.Kind);
        Host.State.QueryOnly = c.QueryOnly;
        Host.State.QuoteBoard = c.QuoteBoard;
        Host.State.TraderID = c.StateTrader;
        Host.State.KindText = c.Kind;
        MakeShown();
        EXPECT_EQ(Form->Splitter->UpperLeftVisible(), c.Upper);
        EXPECT_EQ(Form->Splitter->LowerRightVisible(), c.Lower);
        delete Form;
        // The panes are chosen at the first show, so each case needs a new window; the null keeps
        // the destructor from deleting it twice.
        Form = nullptr;
    }
}

TEST_F(JQFormMainTest, QueryOnlyWithTheV5StyleAsksTheHostForItsCommand)
{
    WriteUserConfig("[Config]\r\nV5Style=1\r\n");
    Host.State.QueryOnly = true;
    Make();
    // The fake host writes down the commands it receives as text, so the request can be searched
    // for in that list.
    EXPECT_NE(std::find(Host.Progress.begin(), Host.Progress.end(), "command 540 2 0"), Host.Progress.end());
    delete Form;
    Form = nullptr;
    // The earlier command would otherwise still be listed and the second half could not be judged.
    Host.Progress.clear();
    WriteUserConfig("[Config]\r\nV5Style=0\r\n");
    Host.State.QueryOnly = false;
    Make();
    EXPECT_TRUE(Host.Progress.empty());
}

// ---- painting ----

// A picture whose every column has its own colour: column x is (x, 0x10, 0x20).
void ColumnPicture(TBitmap& b, int width, int height)
{
    // The column number sits in the red byte, so column 5 is 0x051020 and a painted pixel tells
    // which source column it came from.
    b.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            b.ScanLine(y)[x] = static_cast<std::uint32_t>(x << 16 | 0x1020);
}

TEST(JQFormMainPaint, ATabTakesThePicturesEdgesAndStretchesItsMiddle)
{
    TBitmap picture;
    ColumnPicture(picture, 40, 10);
    for (bool nextIsCurrent : {false, true}) {
        SCOPED_TRACE(nextIsCurrent);
        TBitmap target(120, 20);
        target.Canvas()->Brush()->SetColor(0x000000);
        target.Canvas()->FillRect({0, 0, 120, 20});
        // The target is 80 wide and the picture 40, so 5 columns at either edge are copied and the
        // 30 between them are stretched.
        DrawTabPicture(*target.Canvas(), picture, {10, 5, 90, 15}, nextIsCurrent);
        // A scan line holds red in the high byte while Pixel returns it in the low one, so the low
        // byte is the source column.
        auto column = [&](int x) { return target.Pixel(x, 8) >> 0 & 0xFF; }; // TColor $BBGGRR: red byte
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(column(10 + i), i) << "left edge column " << i;
        // Beside the current tab the picture reaches the right side, with its edge on 85 to 89.
        // Otherwise the last 5 pixels stay free and the edge lies on 80 to 84.
        int gap = nextIsCurrent ? 5 : 10;
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(column(90 - gap + i), 35 + i) << "right edge column " << i;
        EXPECT_EQ(column(15), 5);
        // The last stretched pixel, 84 or 79, shows source column 34, so the middle ends right
        // where the copied edge begins.
        EXPECT_EQ(column(90 - gap - 1), 34);
        // Nothing past the right edge's copy, nothing outside the tab's rows.
        if (!nextIsCurrent) {
            EXPECT_EQ(target.Pixel(85, 8), 0);
        }
        // Row 4 is just above the tab and row 15 is its exclusive bottom; both keep the black
        // background.
        EXPECT_EQ(target.Pixel(50, 4), 0);
        EXPECT_EQ(target.Pixel(50, 15), 0);
    }
    // An empty picture paints nothing.
    TBitmap empty;
    TBitmap target(20, 20);
    target.Canvas()->Brush()->SetColor(0x123456);
    target.Canvas()->FillRect({0, 0, 20, 20});
    DrawTabPicture(*target.Canvas(), empty, {0, 0, 20, 20}, false);
    EXPECT_EQ(target.Pixel(10, 10), 0x123456);
}

TEST(JQFormMainPaint, ABackgroundPatternStartsAtTheControlsOwnOrigin)
{
    TBitmap pattern(4, 3);
    pattern.Canvas()->Brush()->SetColor(0x101010);
    pattern.Canvas()->FillRect({0, 0, 4, 3});
    // One marked pixel in the tile's corner shows where each tile starts. It is written as red
    // here and read back below as 0x0000FF.
    pattern.ScanLine(0)[0] = 0xFF0000;
    // The control's picture lies at (7, 5) of the surface it is painted into.
    TBitmap surface(40, 30);
    surface.Canvas()->SetViewportOrg({7, 5});
    FillWithPattern(*surface.Canvas(), pattern, {1, 1, 20, 12});
    // Tiles of 4 by 3 counted from the control's origin put marks at (4, 3) and (8, 9). Counted
    // from the area's corner (1, 1), the first would lie at (5, 4) instead.
    EXPECT_EQ(surface.Pixel(7 + 4, 5 + 3), 0x0000FF);
    EXPECT_EQ(surface.Pixel(7 + 8, 5 + 9), 0x0000FF);
    EXPECT_EQ(surface.Pixel(7 + 9, 5 + 9), 0x101010);
    EXPECT_EQ(surface.Pixel(7, 5), 0xFFFFFF) << "outside the area";
    // 20 is the exclusive right side of the area, so this column keeps the surface's white.
    EXPECT_EQ(surface.Pixel(7 + 20, 5 + 3), 0xFFFFFF) << "outside the area";
}

TEST(JQFormMainPaint, TheDarkThumbIsFramedFilledAndGripped)
{
    TBitmap target(60, 21);
    target.Canvas()->Brush()->SetColor(0xFFFFFF);
    target.Canvas()->FillRect({0, 0, 60, 21});
    DrawDarkScrollThumb(target.Canvas(), {0, 0, 60, 21}, sbHorizontal);
    // Inset 1, and one more across the bar: the frame runs from (1, 2) to (58, 18).
    EXPECT_EQ(target.Pixel(0, 10), 0xFFFFFF);
    EXPECT_EQ(target.Pixel(1, 10), 0x313131);
    EXPECT_EQ(target.Pixel(58, 10), 0x313131);
    EXPECT_EQ(target.Pixel(30, 1), 0xFFFFFF);
    EXPECT_EQ(target.Pixel(30, 2), 0x313131);
    EXPECT_EQ(target.Pixel(30, 18), 0x313131);
    // Four grips centred: dark, light, one pixel apart from the next.
    int dark = 0;
    // Starts and ends inside the frame, so frame pixels are not looked at.
    for (int x = 2; x < 58; ++x)
        if (target.Pixel(x, 10) == 0x222222) {
            ++dark;
            EXPECT_EQ(target.Pixel(x + 1, 10), 0x666666);
            EXPECT_EQ(target.Pixel(x, 7), 0x222222);
            EXPECT_EQ(target.Pixel(x, 13), 0x222222);
            EXPECT_NE(target.Pixel(x, 6), 0x222222) << "grips stay 4 pixels in";
            EXPECT_NE(target.Pixel(x, 14), 0x222222) << "grips stay 4 pixels in";
        }
    EXPECT_EQ(dark, 4);
    // Four grips of 2 pixels with 3 gaps of 1 are 11 wide, and (60 - 11) / 2 gives 24. The others
    // follow at 27, 30 and 33.
    EXPECT_EQ(target.Pixel(24, 10), 0x222222);
}

TEST(JQFormMainPaint, AButtonHasItsLinesOnTheSideFacingTheTrack)
{
    TBitmap target(21, 21);
    DrawDarkScrollButton(target.Canvas(), {0, 0, 21, 21}, sbHorizontal, true);
    // With true the dark line lies on the outermost right column and the lighter one beside it,
    // which suits a button whose track is to its right.
    EXPECT_EQ(target.Pixel(20, 10), 0x2B2B2B);
    EXPECT_EQ(target.Pixel(19, 10), 0x606060);
    // The line stops short of the corner and does not reach row 3.
    EXPECT_NE(target.Pixel(20, 3), 0x2B2B2B);
    // Painted over the first button in the same bitmap; the two lines now lie on the left, in
    // mirrored order.
    DrawDarkScrollButton(target.Canvas(), {0, 0, 21, 21}, sbHorizontal, false);
    EXPECT_EQ(target.Pixel(0, 10), 0x2B2B2B);
    EXPECT_EQ(target.Pixel(1, 10), 0x606060);
}

TEST(JQFormMainPaint, StateColours)
{
    // The system state comes first and must be '0' for the lit colour; '1' turns trading grey even
    // in state '3'.
    EXPECT_EQ(TradeStateColor('0', '2'), StateOnColor);
    EXPECT_EQ(TradeStateColor('1', '3'), StateOffColor);
    EXPECT_EQ(TradeStateColor('0', '8'), StateOffColor);
    // State '8' lights the settlement label but not the trading one, so the two functions cannot
    // share one list of states.
    EXPECT_EQ(SettleStateColor('0', '8'), StateOnColor);
    EXPECT_EQ(SettleStateColor('3', '2'), StateOffColor);
}

} // namespace
