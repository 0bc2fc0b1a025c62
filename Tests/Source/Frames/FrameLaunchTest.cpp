/*
 * Checks how the launcher turns a guide file into query pages and makes their frames on demand.
 * The file lists pages in groups, one per mode; the launcher merges equal entries into items,
 * Attach gives each item a hidden tab sheet, and ShowKind shows the sheets of one group. Showing a
 * sheet makes its frame the first time and refreshes it, then passes the event on to the handler
 * that was there before. The fixture writes guide texts into a temporary folder and records
 * frames, handler calls and errors in one log, so their order can be compared.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Base/Files.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Packs/RzTabs.h"
#include "Source/Frames/uFrameLaunch.h"
#include "Source/Units/uXMLContainer.h"
#include "Tests/Platform/VCL/VclTestUtil.h"
#include "Tests/Support/FakeModuleHost.h"

namespace {

using Lines = std::vector<std::string>;
// The launcher makes the frames itself, so they reach the current test's log through this pointer.
Lines* Record = nullptr;

// Stands in for the funds page: writes down how it is made and shown.
class TYJFrameMoney : public TFrameBase {
    YJ_CLASS(TYJFrameMoney, TFrameBase)
public:
    explicit TYJFrameMoney(TComponent* owner) : TFrameBase(owner) { Record->push_back("made"); }
    void InitFrame() override
    {
        TFrameBase::InitFrame();
        // The sheet's caption carries a blank on either side, which Trim takes off.
        Record->push_back("init on " + (Parent() ? Trim(Parent()->Caption()) : std::string("nothing")));
    }
    void RefreshFrame() override { Record->push_back("refresh"); }
};

// A frame class the class library knows but the guide file may not name.
class TOtherFrame : public TFrameBase {
    YJ_CLASS(TOtherFrame, TFrameBase)
public:
    explicit TOtherFrame(TComponent* owner) : TFrameBase(owner) {}
};

// Captions and frames of a plain guide text: group element names vary, kinds in any case.
const char* const GuideText = "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n"
                              "<Root>\r\n"
                              "  <A Kind=\"Main\">\r\n"
                              "    <P Caption=\"资金信息\" Frame=\"TYJFrameMoney\"/>\r\n"
                              "    <P Caption=\"成交查询\" Frame=\"TYJFrameQueryCont\"/>\r\n"
                              "  </A>\r\n"
                              "  <B Kind=\"sPOT\">\r\n"
                              "    <P Caption=\"成交查询\" Frame=\"TYJFrameQueryCont\"/>\r\n"
                              "    <P Caption=\"挂牌查询\" Frame=\"TYJFrameQueryOrder\"/>\r\n"
                              "    <P Caption=\"货物查询\" Frame=\"TYJFrameQueryGoods\"/>\r\n"
                              "  </B>\r\n"
                              "  <C Kind=\"ENTRUST\">\r\n"
                              "    <P Caption=\"货物查询\" Frame=\"tyjframequerygoods\"/>\r\n"
                              "    <P Caption=\"资金信息\" Frame=\"TYJFrameMoney\"/>\r\n"
                              "    <P Caption=\"成交查询\" Frame=\"TYJFrameQueryCont\"/>\r\n"
                              "  </C>\r\n"
                              "</Root>\r\n";

// Holds one page control with a handler already on it, a guide folder and the launcher under test.
// One frame class is registered; the other page entries name classes that are not, which gives the
// tests both outcomes.
class FrameLaunchTest : public VclTest::World {
protected:
    FrameLaunchTest()
    {
        Record = &Log;
        std::string pattern = (std::filesystem::temp_directory_path() / "yj-launch-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer.
        if (::mkdtemp(pattern.data()))
            Dir = pattern + "/";
        EXPECT_TRUE(TFrameLaunch::RegisterFrameClass(TYJFrameMoney::StaticClass()));
        Form.SetBounds(0, 0, 400, 300);
        Pages = new TRzPageControl(&Form);
        Pages->SetParent(&Form);
        Pages->SetAlign(alClient);
        // This must be set before Attach, because the launcher takes the event over and calls the
        // handler it finds there.
        Pages->OnChange = [this](TObject*) { Log.push_back("previous handler"); };
    }
    ~FrameLaunchTest() override
    {
        // The launcher goes first, while the pages it refers to still exist. The frames follow
        // with the form, and after that their class can be unregistered.
        Launch.reset();
        Form.DestroyComponents();
        UnregisterClass(TYJFrameMoney::StaticClass());
        std::error_code ec;
        // The overload with an error code does not throw for a file system error, which would end
        // the program inside a destructor.
        std::filesystem::remove_all(Dir, ec);
        Record = nullptr;
    }
    // The guide file in the folder as GBK bytes.
    void Write(const std::string& utf8Text) { WriteWholeFile(Dir + GuideFileName, Gbk::FromUtf8(utf8Text)); }
    TFrameLaunch* Load(const std::string& utf8Text = GuideText)
    {
        Write(utf8Text);
        // The new launcher is built before the old one is released, so a pointer returned by an
        // earlier Load is dead after this line.
        Launch = std::make_unique<TFrameLaunch>(nullptr, Dir);
        return Launch.get();
    }
    Lines Take()
    {
        Lines out;
        // Handing the entries over empties the log for the next step.
        out.swap(Log);
        return out;
    }
    // The shown tabs' captions in tab order.
    Lines Tabs() const
    {
        Lines out;
        // Counts shown tabs and not pages, so hidden sheets leave no gap in the result.
        for (int i = 0; i < Pages->ShownTabCount(); ++i)
            out.push_back(Trim(Pages->ShownTabCaption(i)));
        return out;
    }
    // Runs f; an error it raises is written down.
    template <class F>
    void Guarded(F f)
    {
        try {
            f();
        } catch (const Exception& e) {
            // Errors go into the same log as frame steps and handler calls, which makes their
            // relative order visible.
            Log.push_back("error: " + e.Message());
        }
    }
    void ShowKind(int kind)
    {
        Guarded([&] { Launch->ShowKind(kind); });
    }
    void Show(TTabSheet* sheet)
    {
        Guarded([&] { Pages->SetActivePage(sheet); });
    }
    TTabSheet* Sheet(const std::string& caption, const std::string& frame)
    {
        // The item and its sheet must exist: the result of FindItem is used unchecked, and Sheet
        // is null after the page has been freed.
        return Launch->FindItem(caption, frame)->Sheet;
    }

    FakeModuleHost Host;
    ScopedModuleHost Scoped{Host};
    std::string Dir;
    TForm Form{nullptr};
    TRzPageControl* Pages = nullptr;
    std::unique_ptr<TFrameLaunch> Launch;
    // Declared last and so destroyed first. The destructor body has to take down whatever still
    // writes here, such as the page handler, before the members go.
    Lines Log;
};

TEST_F(FrameLaunchTest, ReadsGroupsAndPagesFromThePlainFile)
{
    TFrameLaunch* launch = Load();
    std::vector<std::string> order;
    // The order list keeps every line of the file, repeated entries included: 2 + 3 + 3 = 8.
    for (const auto& line : launch->OrderList())
        order.push_back(std::to_string(line.Kind) + " " + line.Line());
    EXPECT_EQ(order, (Lines{"0 资金信息=TYJFrameMoney", "0 成交查询=TYJFrameQueryCont", "1 成交查询=TYJFrameQueryCont",
                            "1 挂牌查询=TYJFrameQueryOrder", "1 货物查询=TYJFrameQueryGoods",
                            "2 货物查询=tyjframequerygoods", "2 资金信息=TYJFrameMoney",
                            "2 成交查询=TYJFrameQueryCont"}));
    // One item per distinct caption and frame, ignoring case, in order of first appearance.
    ASSERT_EQ(launch->ItemCount(), 4);
    Lines items;
    for (int i = 0; i < launch->ItemCount(); ++i)
        items.push_back(launch->Items(i)->Caption + " " + launch->Items(i)->Frame + " " +
                        std::to_string(launch->Items(i)->Kinds));
    // Kinds has one bit per group: 1 for main, 2 for spot, 4 for entrust. Funds stand in main and
    // entrust, 1 + 4 = 5; goods stand in spot and entrust, 2 + 4 = 6. The goods frame keeps the
    // spelling of its first appearance.
    EXPECT_EQ(items, (Lines{"资金信息 TYJFrameMoney 5", "成交查询 TYJFrameQueryCont 7", "挂牌查询 TYJFrameQueryOrder 2",
                            "货物查询 TYJFrameQueryGoods 6"}));
}

TEST_F(FrameLaunchTest, TheContainerFormReadsTheSame)
{
    WriteWholeFile(Dir + GuideFileName, PackContainer(Gbk::FromUtf8(GuideText)));
    TFrameLaunch launch(nullptr, Dir);
    EXPECT_EQ(launch.ItemCount(), 4);
    EXPECT_EQ(launch.OrderList().size(), 8u);
    // A damaged container is no guide file.
    std::string bytes = PackContainer(Gbk::FromUtf8(GuideText));
    // One flipped bit is enough to have the container refused, and with an exception type of its
    // own.
    bytes[20] = static_cast<char>(bytes[20] ^ 1);
    WriteWholeFile(Dir + GuideFileName, bytes);
    EXPECT_THROW(TFrameLaunch(nullptr, Dir), EDataFileError);
}

TEST_F(FrameLaunchTest, BadFilesRaiseOutOfTheConstructor)
{
    EXPECT_THROW(TFrameLaunch(nullptr, Dir), Exception); // no file
    struct Case {
        const char* text;
        const char* message;
    };
    // An unknown kind, a missing one and one with a leading blank are all refused. The third group
    // has no pages, so the kind is checked even for an empty group, and it is not trimmed.
    for (const Case& c : {Case{"<R><G Kind=\"Other\"><P Caption=\"a\" Frame=\"b\"/></G></R>", "Kind Error!"},
                          Case{"<R><G><P Caption=\"a\" Frame=\"b\"/></G></R>", "Kind Error!"},
                          Case{"<R><G Kind=\" Main\"/></R>", "Kind Error!"}}) {
        Write(c.text);
        try {
            TFrameLaunch launch(nullptr, Dir);
            // Reached when the constructor did not throw, which is a failure for each of these
            // texts.
            ADD_FAILURE() << c.text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message) << c.text;
        }
    }
    // The text breaks off inside an element, so the parser fails before a kind can be judged.
    Write("<R><G Kind=\"Main\"><P Caption=\"a\"");
    EXPECT_THROW(TFrameLaunch(nullptr, Dir), EXmlParseError);
    // Missing attributes read as empty; an empty root has no pages.
    TFrameLaunch* launch = Load("<R><G Kind=\"main\"><P/><P Caption=\"x\"/></G></R>");
    // Empty caption with empty frame and "x" with empty frame are two different pairs, hence two
    // items.
    ASSERT_EQ(launch->ItemCount(), 2);
    EXPECT_EQ(launch->Items(0)->Caption, "");
    EXPECT_EQ(launch->Items(1)->Frame, "");
    // This Load releases the launcher that the local pointer refers to, so the pointer must not be
    // used from here on.
    EXPECT_EQ(Load("<R/>")->ItemCount(), 0);
}

TEST_F(FrameLaunchTest, AttachMakesOneHiddenPagePerItem)
{
    (new TRzTabSheet(Pages))->SetPageControl(Pages); // the designer's page goes
    ASSERT_EQ(Pages->PageCount(), 1);
    Load()->Attach(Pages);
    // The one page already there is gone, and each of the four items has its own.
    ASSERT_EQ(Pages->PageCount(), 4);
    EXPECT_EQ(Pages->Pages(1)->Caption(), " 成交查询 ");
    EXPECT_EQ(Pages->Pages(3)->ClassName(), "TRzTabSheet");
    EXPECT_TRUE(Tabs().empty());
    // Before a group is shown, sheet and item share their index.
    EXPECT_EQ(Launch->ItemOfSheet(Pages->Pages(2)), Launch->Items(2));
    EXPECT_EQ(Launch->ItemOfSheet(nullptr), nullptr);
}

TEST_F(FrameLaunchTest, EachKindShowsItsGroupInFileOrder)
{
    Load()->Attach(Pages);
    ShowKind(LaunchKindSpot);
    EXPECT_EQ(Tabs(), (Lines{"成交查询", "挂牌查询", "货物查询"}));
    ShowKind(LaunchKindEntrust);
    // Goods come first in this group although their sheet was made last, so the sheets have to be
    // rearranged and not just shown or hidden.
    EXPECT_EQ(Tabs(), (Lines{"货物查询", "资金信息", "成交查询"}));
    ShowKind(LaunchKindMain);
    EXPECT_EQ(Tabs(), (Lines{"资金信息", "成交查询"}));
    ShowKind(LaunchKindSpot);
    EXPECT_EQ(Tabs(), (Lines{"成交查询", "挂牌查询", "货物查询"}));
    // A kind with no group hides every tab and raises nothing.
    ShowKind(9);
    EXPECT_TRUE(Tabs().empty());
}

TEST_F(FrameLaunchTest, AFrameIsMadeOnItsPagesFirstShowOnly)
{
    Load()->Attach(Pages);
    ShowKind(LaunchKindMain);
    // Drops what showing the group logged, so that the following steps stand alone.
    Take();
    TTabSheet* money = Sheet("资金信息", "TYJFrameMoney");
    Show(Sheet("成交查询", "TYJFrameQueryCont"));
    // The previous handler is called even when no frame can be made, and the error comes after it.
    EXPECT_EQ(Take(), (Lines{"previous handler", "error: 没有配置活动的Frame [TYJFrameQueryCont]..."}));
    Show(money);
    // On success the frame is made, set up and refreshed before the previous handler hears of the
    // change.
    EXPECT_EQ(Take(), (Lines{"made", "init on 资金信息", "refresh", "previous handler"}));
    TFrameItem* item = Launch->FindItem("资金信息", "TYJFrameMoney");
    ASSERT_NE(item->FrameInstance, nullptr);
    // The sheet owns the frame, so freeing the sheet frees the frame with it.
    EXPECT_EQ(item->FrameInstance->Owner(), money);
    EXPECT_EQ(item->FrameInstance->Parent(), money);
    EXPECT_EQ(item->FrameInstance->Align(), alClient);
    EXPECT_EQ(Host.Values["YJ.ActiveFrame"], "TYJFrameMoney");
    EXPECT_EQ(Launch->LastShown(), item);
    Show(Sheet("成交查询", "TYJFrameQueryCont"));
    Take();
    Show(money);
    // A later show refreshes the existing frame; there is no second "made".
    EXPECT_EQ(Take(), (Lines{"refresh", "previous handler"}));
    EXPECT_EQ(money->ControlCount(), 1);
    // The value stays with the page last shown when the mode changes and that page stays.
    ShowKind(LaunchKindEntrust);
    // Funds belong to both groups, so the active sheet stays and the host value has no reason to
    // change.
    EXPECT_EQ(Pages->ActivePage(), money);
    EXPECT_EQ(Host.Values["YJ.ActiveFrame"], "TYJFrameMoney");
}

// The active page hidden by a mode change gives way to the first page of the new mode's group.
TEST_F(FrameLaunchTest, AHiddenActivePageGivesWayToTheFirstOfTheMode)
{
    Load()->Attach(Pages);
    ShowKind(LaunchKindMain);
    Show(Sheet("资金信息", "TYJFrameMoney"));
    Take();
    ShowKind(LaunchKindSpot);
    EXPECT_EQ(Pages->ActivePage(), Sheet("成交查询", "TYJFrameQueryCont"));
    // The whole group is shown even though making the first page's frame raised an error.
    EXPECT_EQ(Tabs(), (Lines{"成交查询", "挂牌查询", "货物查询"}));
    // The error leaves through ShowKind itself, since the page change happens inside that call.
    EXPECT_EQ(Take(), (Lines{"previous handler", "error: 没有配置活动的Frame [TYJFrameQueryCont]..."}));
}

TEST_F(FrameLaunchTest, APageWithoutItsFrameClassSaysSoEachTime)
{
    Load()->Attach(Pages);
    ShowKind(LaunchKindSpot);
    TTabSheet* goods = Sheet("货物查询", "TYJFrameQueryGoods");
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Another page is opened first so that going to goods is a real change. Its own error is
        // dropped by the Take.
        Show(Sheet("挂牌查询", "TYJFrameQueryOrder"));
        Take();
        Show(goods);
        EXPECT_EQ(Take(), (Lines{"previous handler", "error: 没有配置活动的Frame [TYJFrameQueryGoods]..."}));
        // A failed attempt leaves no half-made control on the sheet, so the next attempt starts
        // afresh.
        EXPECT_EQ(goods->ControlCount(), 0);
        EXPECT_EQ(Pages->ActivePage(), goods);
    }
    // A class the library knows is still not one the guide file may make.
    RegisterClass(TOtherFrame::StaticClass());
    // Being in the class library is not enough: the name must also be on the launcher's own list,
    // which is why registering through the launcher is refused as well.
    EXPECT_EQ(TFrameLaunch::FindFrameClass("TOtherFrame"), nullptr);
    EXPECT_FALSE(TFrameLaunch::RegisterFrameClass(TOtherFrame::StaticClass()));
    // The class registry is shared by the whole process, so the entry is removed again.
    UnregisterClass(TOtherFrame::StaticClass());
    EXPECT_EQ(TFrameLaunch::FindFrameClass("tyjframemoney"), TYJFrameMoney::StaticClass());
    EXPECT_EQ(TFrameLaunch::FrameClassNames().size(), 17u);
}

TEST_F(FrameLaunchTest, TheLauncherGivesTheHandlerBackAndSurvivesItsPages)
{
    Load()->Attach(Pages);
    ShowKind(LaunchKindMain);
    Show(Sheet("资金信息", "TYJFrameMoney"));
    Sheet("资金信息", "TYJFrameMoney")->Free();
    // The item outlives its sheet and has to forget both the sheet and the frame that died with
    // it.
    EXPECT_EQ(Launch->FindItem("资金信息", "TYJFrameMoney")->Sheet, nullptr);
    EXPECT_EQ(Launch->FindItem("资金信息", "TYJFrameMoney")->FrameInstance, nullptr);
    EXPECT_EQ(Launch->LastShown(), nullptr);
    // Funds are in this group too, so the launcher has to cope with an item that has no sheet.
    ShowKind(LaunchKindEntrust);
    Launch.reset();
    Take();
    // Picks an index other than the current one, because a change event needs a change.
    Pages->SetActivePageIndex(Pages->ActivePageIndex() == 0 ? 1 : 0);
    // With the launcher gone, its own handling is gone too: no frame is made and no error raised.
    EXPECT_EQ(Take(), (Lines{"previous handler"}));
}

// The sample installation's guide file: GBK, every query page in its modes.
TEST_F(FrameLaunchTest, TheSampleGuideFileListsTheQueryPages)
{
    std::string bytes = ReadWholeFile(std::string(YJ_SOURCE_DIR) + "/Install/Module/GuideTree.Dat");
    // The declaration has 36 characters and CR LF makes 38. The bytes are checked directly because
    // parsing would hide a different encoding.
    EXPECT_EQ(bytes.substr(0, 38), "<?xml version=\"1.0\" encoding=\"GBK\"?>\r\n");
    EXPECT_NE(bytes.find(Gbk::FromUtf8("Caption=\"资金信息\" Frame=\"TYJFrameMoney\"")), std::string::npos);
    TFrameLaunch launch(nullptr, std::string(YJ_SOURCE_DIR) + "/Install/Module/");
    EXPECT_EQ(launch.ItemCount(), 17);
    Lines frames;
    for (int i = 0; i < launch.ItemCount(); ++i)
        frames.push_back(launch.Items(i)->Frame);
    std::sort(frames.begin(), frames.end());
    Lines all = TFrameLaunch::FrameClassNames();
    std::sort(all.begin(), all.end());
    // Both lists are sorted, so file order does not matter; a missing, extra or misspelt frame
    // name on either side does.
    EXPECT_EQ(frames, all);
    // This launcher is a local, so it is destroyed and hands the page handler back before the
    // fixture takes the pages down.
    launch.Attach(Pages);
    launch.ShowKind(LaunchKindMain);
    EXPECT_EQ(Tabs(), (Lines{"成交回报", "资金信息", "挂牌查询", "成交查询"}));
}

} // namespace
