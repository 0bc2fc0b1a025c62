/*
 * Checks page and tab controls: how the active page changes, how tabs are laid out and painted,
 * and how handlers can refuse or redirect a change. Make builds a page control with three sheets
 * and logging handlers, and BothFlavours repeats its tests for the plain and the Rz classes. A
 * change asks OnChanging first, while the old page is still active, and tells OnChange after the
 * switch; the log records that order. The last tests turn to system metrics, the window lock and
 * wheel handling.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Packs/RzTabs.h"
#include "Platform/VCL/ComCtrls.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Input.h"
#include "Platform/VCL/SystemMetrics.h"
#include "Platform/VCL/TypInfo.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

using Lines = std::vector<std::string>;

class PageControlTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Form.SetBounds(0, 0, 400, 300);
        Form.Show();
    }
    // The caller names the control and sheet classes, so one body serves both families. Tabs are
    // 60 by 24, which makes the expected rectangles easy to work out: tab n starts at 60 * n.
    template <class Pages, class Sheet>
    Pages* Make()
    {
        auto* pc = new Pages(&Form);
        pc->SetBounds(10, 10, 300, 200);
        pc->SetParent(&Form);
        pc->SetTabWidth(60);
        pc->SetTabHeight(24);
        for (const char* caption : {"A", "B", "C"}) {
            auto* sheet = new Sheet(&Form);
            sheet->SetCaption(caption);
            sheet->SetPageControl(pc);
        }
        // The handlers are attached after the sheets have joined, so the log holds only the
        // changes a test makes itself.
        pc->OnChanging = [this, pc](TObject*, bool& allow) {
            Log.push_back("changing from " + std::to_string(pc->ActivePageIndex()));
            // Clearing allow vetoes the change, and then OnChange does not run.
            allow = !Refuse;
        };
        pc->OnChange = [this, pc](TObject*) { Log.push_back("change to " + std::to_string(pc->ActivePageIndex())); };
        return pc;
    }
    Lines Take()
    {
        Lines out;
        out.swap(Log);
        return out;
    }

    TForm Form{nullptr};
    Lines Log;
    bool Refuse = false;
};

// Adds nothing to the fixture; the parameter only lets the typed suite run with each pair of
// classes.
template <class T>
class BothFlavours : public PageControlTest {};
struct Vcl {
    using Pages = TPageControl;
    using Sheet = TTabSheet;
};
struct Raize {
    using Pages = TRzPageControl;
    using Sheet = TRzTabSheet;
};
using Flavours = ::testing::Types<Vcl, Raize>;
TYPED_TEST_SUITE(BothFlavours, Flavours);

TYPED_TEST(BothFlavours, ChangesByCodeAndByClickAskAndTell)
{
    // The base class depends on a template parameter, so its members need this->, and the word
    // template tells the compiler that the angle bracket opens an argument list.
    auto* pc = this->template Make<typename TypeParam::Pages, typename TypeParam::Sheet>();
    EXPECT_EQ(pc->ActivePageIndex(), 0); // the first page joining is active
    EXPECT_TRUE(pc->Pages(0)->Visible());
    EXPECT_FALSE(pc->Pages(1)->Visible());
    pc->SetActivePageIndex(2);
    EXPECT_EQ(this->Take(), (Lines{"changing from 0", "change to 2"}));
    EXPECT_TRUE(pc->Pages(2)->Visible());
    EXPECT_FALSE(pc->Pages(0)->Visible());
    pc->SetActivePageIndex(2); // no change, no events
    EXPECT_TRUE(this->Take().empty());

    TRect tab = pc->TabRect(1);
    EXPECT_EQ(tab, (TRect{60, 0, 120, 24}));
    Input::Click(pc, tab.Left + 5, tab.Top + 5);
    EXPECT_EQ(pc->ActivePageIndex(), 1);
    EXPECT_EQ(this->Take(), (Lines{"changing from 2", "change to 1"}));

    this->Refuse = true;
    // Both ways of changing are refused, the click on tab 0 and the call after it. Each asks once
    // and neither reports a change.
    Input::Click(pc, 5, 5);
    pc->SetActivePageIndex(0);
    EXPECT_EQ(pc->ActivePageIndex(), 1);
    EXPECT_EQ(this->Take(), (Lines{"changing from 1", "changing from 1"}));
}

TYPED_TEST(BothFlavours, AChangeFromInsideOnChangeStands)
{
    auto* pc = this->template Make<typename TypeParam::Pages, typename TypeParam::Sheet>();
    // The inner change runs to its end before the outer one returns, so the outer one must not put
    // page 1 back. The test on index 1 keeps the nested call, which arrives with index 2, from
    // forwarding again.
    pc->OnChange = [this, pc](TObject*) {
        this->Log.push_back("change to " + std::to_string(pc->ActivePageIndex()));
        if (pc->ActivePageIndex() == 1)
            pc->SetActivePageIndex(2); // page 1 forwards to page 2
    };
    pc->SetActivePageIndex(1);
    EXPECT_EQ(pc->ActivePageIndex(), 2);
    EXPECT_EQ(this->Take(), (Lines{"changing from 0", "change to 1", "changing from 1", "change to 2"}));
    EXPECT_TRUE(pc->Pages(2)->Visible());
    EXPECT_FALSE(pc->Pages(1)->Visible());
}

TYPED_TEST(BothFlavours, HiddenTabsLeaveTheStripButTheirPagesCanBeShown)
{
    auto* pc = this->template Make<typename TypeParam::Pages, typename TypeParam::Sheet>();
    // Hiding its tab does not deactivate page 0. Tab indexes count shown tabs only, so page 1
    // moves to 0 while the still active page 0 has none, given as -1.
    pc->Pages(0)->SetTabVisible(false);
    EXPECT_EQ(pc->ShownTabCount(), 2);
    EXPECT_EQ(pc->Pages(1)->TabIndex(), 0);
    EXPECT_EQ(pc->Pages(0)->TabIndex(), -1);
    EXPECT_EQ(pc->ShownTabIndex(), -1);
    for (int i = 0; i < pc->PageCount(); ++i)
        pc->Pages(i)->SetTabVisible(false);
    // Without tabs the page fills the control; pages are switched by code.
    EXPECT_EQ(pc->DisplayRect(), pc->ClientRect());
    pc->SetActivePageIndex(1);
    EXPECT_EQ(pc->Pages(1)->BoundsRect(), pc->ClientRect());
    // One visible tab is enough to bring the strip back, which moves the active page down by the
    // tab height of 24.
    pc->Pages(2)->SetTabVisible(true);
    EXPECT_EQ(pc->Pages(1)->Top(), 24);
    // Moving and removing pages.
    pc->Pages(2)->SetPageIndex(0);
    EXPECT_EQ(pc->Pages(0)->Caption(), "C");
    pc->Pages(0)->Free();
    EXPECT_EQ(pc->PageCount(), 2);
    EXPECT_EQ(pc->ActivePage()->Caption(), "B");
    // Only A is left and its tab is hidden, so no page becomes active in place of B.
    pc->ActivePage()->Free();
    EXPECT_EQ(pc->ActivePage(), nullptr);
    // The last argument turns off the check for visible tabs; with a null start the search begins
    // at the first page.
    EXPECT_EQ(pc->FindNextPage(nullptr, true, false)->Caption(), "A");
}

TEST_F(PageControlTest, TabsOnTheLeftInReverseOrder)
{
    auto* pc = Make<TRzPageControl, TRzTabSheet>();
    pc->SetTabPosition(tpLeft);
    pc->SetTabSequence(tsReverse);
    // On the left side this is the width of the strip, and it replaces the tab width of 60 set by
    // Make.
    pc->SetFixedDimension(150);
    pc->SetTabHeight(30);
    EXPECT_EQ(pc->TabRect(2), (TRect{0, 0, 150, 30}));
    // Reversed, page 2 comes first and page 0 third, so its top is 2 * 30 = 60.
    EXPECT_EQ(pc->TabRect(0), (TRect{0, 60, 150, 90}));
    EXPECT_EQ(pc->Pages(0)->Left(), 150);
    // y = 35 falls in the second row, from 30 to 60, which is page 1 in either order.
    EXPECT_EQ(pc->IndexOfTabAt(10, 35), 1);
    pc->SetTabPosition(tpBottom);
    pc->SetTabSequence(tsStandard);
    // At the bottom the strip starts at 200 - 30 = 170, and the fixed dimension still sets the tab
    // width.
    EXPECT_EQ(pc->TabRect(0), (TRect{0, 200 - 30, 150, 200}));
    EXPECT_TRUE(pc->InheritsFrom("TPageControl"));
}

TEST_F(PageControlTest, OwnerDrawTabsAndTheLookColours)
{
    auto* pc = Make<TRzPageControl, TRzTabSheet>();
    pc->SetUnselectedTabColor(clWhite);
    pc->SetSelectedTabColor(clYellow);
    pc->Look().HighlightBarColor = clRed;
    Form.PaintNow();
    TBitmap& s = Form.Surface();
    // ClientOrigin gives screen coordinates. They can index the form's surface here only because
    // the form itself lies at 0,0.
    TPoint o = pc->ClientOrigin();
    EXPECT_EQ(s.Pixel(o.X + 30, o.Y + 1), clRed);     // highlight bar of the current tab
    EXPECT_EQ(s.Pixel(o.X + 5, o.Y + 20), clYellow);  // current tab
    // Tab 1 starts at 60, so x = 65 is 5 pixels inside it.
    EXPECT_EQ(s.Pixel(o.X + 65, o.Y + 20), clWhite);  // another tab

    std::vector<std::string> drawn;
    pc->SetOwnerDraw(true);
    pc->OnDrawTab = [&](TCustomTabControl*, int index, const TRect& r, bool active) {
        drawn.push_back(std::to_string(index) + (active ? "*" : "") + "@" + std::to_string(r.Left));
    };
    // Setting handled tells the control that the strip has been painted, so the blue stays visible
    // where no tab covers it.
    pc->OnDrawBackground = [&](TCustomTabControl* control, const TRect& strip, bool& handled) {
        drawn.push_back("strip " + std::to_string(strip.Right) + "x" + std::to_string(strip.Bottom));
        control->Canvas()->Brush()->SetColor(clBlue);
        control->Canvas()->FillRect(strip);
        handled = true;
    };
    pc->Repaint();
    Form.PaintNow();
    // The background is drawn once and before the tabs. The star marks the active tab, and the
    // number after @ is its left edge.
    EXPECT_EQ(drawn, (Lines{"strip 300x24", "0*@0", "1@60", "2@120"}));
    // Three tabs of 60 end at 180, so x = 250 is bare strip.
    EXPECT_EQ(Form.Surface().Pixel(o.X + 250, o.Y + 5), clBlue); // the strip beyond the tabs
}

TEST_F(PageControlTest, ThePacksLookIsSetByName)
{
    auto* pc = Make<TRzPageControl, TRzTabSheet>();
    // Properties are set by name, as text or as ordinal numbers, and read back through the
    // ordinary getters to show that both reach the same state.
    SetPropText(pc, "TabStyle", "tsRoundCorners");
    SetPropText(pc, "BoldCurrentTab", "True");
    SetOrdProp(pc, "HotTrackColor", 0xFFFFFF);
    SetOrdProp(pc, "TabHeight", 25);
    SetOrdProp(pc, "TabColorsUnselected", 0x333333);
    EXPECT_EQ(pc->Look().TabStyle, tsRoundCorners);
    EXPECT_TRUE(pc->Look().BoldCurrentTab);
    EXPECT_EQ(pc->Look().HotTrackColor, static_cast<TColor>(0xFFFFFF));
    EXPECT_EQ(pc->TabHeight(), 25);
    EXPECT_EQ(pc->UnselectedTabColor(), static_cast<TColor>(0x333333));
    // Not set above, so this reads the default.
    EXPECT_EQ(GetOrdProp(pc, "ShowShadow"), 1);
    for (const char* name : {"ShowFocusRect", "ShowFullFrame", "UseGradients", "Margin", "TabOverlap", "FlatColor",
                             "HotTrackStyle", "TabColorsShadow", "TextColorsSelected", "TextColorsUnselected",
                             "FixedDimension", "BackgroundColor", "TabOrientation", "TabSequence"})
        EXPECT_TRUE(IsPublishedProp(pc, name)) << name;
    // The current tab's caption in bold is wider with the test font.
    pc->Font()->SetColor(clBlack);
    // Both caption colours are made black, so a difference in the count can come only from the
    // weight of the font.
    pc->SetSelectedTextColor(clBlack);
    pc->SetUnselectedTextColor(clBlack);
    // Repaints the form and counts black pixels within the tab, leaving out a one pixel border so
    // that an outline does not add to the count.
    auto ink = [&](int tab) {
        Form.PaintNow();
        TPoint o = pc->ClientOrigin();
        TRect r = pc->TabRect(tab);
        int n = 0;
        for (int y = r.Top + 1; y < r.Bottom - 1; ++y)
            for (int x = r.Left + 1; x < r.Right - 1; ++x)
                n += Form.Surface().Pixel(o.X + x, o.Y + y) == clBlack;
        return n;
    };
    int bold = ink(0);
    SetPropText(pc, "BoldCurrentTab", "False");
    // Asks for a repaint, so that the second count is taken from the plain caption.
    pc->Invalidate();
    EXPECT_GT(bold, ink(0));
}

TEST_F(PageControlTest, TabControlChangesAndVeto)
{
    auto* tc = new TTabControl(&Form);
    tc->SetParent(&Form);
    tc->SetTabHeight(31);
    tc->Tabs()->Add("所有货物");
    tc->Tabs()->AddObject("Metals", nullptr);
    tc->Tabs()->Add("Grain");
    bool selfChange = false;
    tc->OnChanging = [&](TObject*, bool& allow) {
        Log.push_back("changing " + std::to_string(tc->TabIndex()));
        // A change is refused only when it starts from tab 0 without selfChange being set.
        allow = selfChange || tc->TabIndex() != 0;
    };
    tc->OnChange = [&](TObject*) {
        Log.push_back("change " + std::to_string(tc->TabIndex()));
        if (tc->TabIndex() == 2)
            tc->SetTabIndex(1);
    };
    selfChange = true;
    tc->SetTabIndex(0);
    selfChange = false;
    Input::Click(tc, tc->TabRect(2).Left + 3, 3); // refused from tab 0
    EXPECT_EQ(tc->TabIndex(), 0);
    selfChange = true;
    tc->SetTabIndex(2); // forwarded to 1 from inside OnChange
    EXPECT_EQ(tc->TabIndex(), 1);
    // In order: the first selection from -1, the refused click with no change after it, then the
    // move to 2 with the forwarding to 1 nested in its OnChange.
    EXPECT_EQ(Take(), (Lines{"changing -1", "change 0", "changing 0", "changing 0", "change 2", "changing 2",
                             "change 1"}));
    // A click on the current tab changes nothing but is a click.
    int clicks = 0;
    tc->OnClick = [&](TObject*) { ++clicks; };
    Input::Click(tc, tc->TabRect(1).Left + 3, 3);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(Take().empty());
    // The first call removes Metals, the current tab, and the second removes Grain, which has
    // moved into its place.
    tc->Tabs()->Delete(1);
    tc->Tabs()->Delete(1);
    EXPECT_EQ(tc->TabIndex(), 0);
    // An index past the end selects nothing. selfChange is still true, so the veto for tab 0 does
    // not get in the way.
    tc->SetTabIndex(7);
    EXPECT_EQ(tc->TabIndex(), -1);
}

TEST_F(PageControlTest, SystemAnswersAndTheWindowLock)
{
    EXPECT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), Screen->Width());
    EXPECT_FALSE(ThemesEnabled());
    EXPECT_TRUE(LockWindowUpdate(GetDesktopWindow()));
    // Only one window can hold the lock, so this fails and the desktop keeps it.
    EXPECT_FALSE(LockWindowUpdate(Form.Handle()));
    EXPECT_EQ(LockedWindow(), GetDesktopWindow());
    // Passing 0 releases the lock, which would otherwise outlast this test.
    EXPECT_TRUE(LockWindowUpdate(0));
    EXPECT_EQ(LockedWindow(), 0u);
}

TEST_F(PageControlTest, TheWheelAsksTheFocusedControlThenItsParents)
{
    auto* inner = new TCustomControl(&Form);
    inner->SetParent(&Form);
    inner->SetTabStop(true);
    inner->SetFocus();
    // A negative delta is a downward turn. Marking it handled ends the search, so the form logs
    // nothing for the first wheel event.
    inner->OnMouseWheelDown = [&](TObject*, TShiftState, TPoint, bool& handled) {
        Log.push_back("inner down");
        handled = true;
    };
    Form.OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled) {
        Log.push_back("form " + std::to_string(delta));
        handled = delta > 0;
    };
    Input::MouseWheel(inner, 3, 3, -120);
    Input::MouseWheel(inner, 3, 3, 120); // the inner control has no up handler
    EXPECT_EQ(Take(), (Lines{"inner down", "form 120"}));
}

} // namespace
