/*
 * Checks how a parent control lays out its children by side, anchor, constraint and inner area,
 * comparing bounds as text. The fixture holds a 200 x 100 parent, and Place adds children to it
 * one at a time, so the order of a table's rows is part of each case. Layout is observed through
 * its effects: a change to the parent or to one child is followed by a look at the bounds of the
 * others.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/VCL/Controls.h"
#include "Platform/VCL/ExtCtrls.h"
#include "Platform/VCL/Forms.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

// Text makes a failed comparison readable. Each number is followed by a comma and the last comma
// is overwritten: "(0,0,200,10," becomes "(0,0,200,10)".
std::string Str(const TRect& r)
{
    std::string s(1, '(');
    for (int v : {r.Left, r.Top, r.Right, r.Bottom})
        s += std::to_string(v) + ',';
    s.back() = ')';
    return s;
}

// Tests that check the bounds themselves leave Expected empty.
struct Child {
    TAlign Align;
    TRect Bounds;   // before alignment
    TRect Expected; // after
};

class AlignTest : public VclTest::World {
protected:
    // A 200 x 100 parent with the children placed in order.
    std::vector<TCustomControl*> Place(const std::vector<Child>& children)
    {
        std::vector<TCustomControl*> made;
        for (const Child& c : children) {
            auto* control = new TCustomControl(&Parent);
            // Bounds and side are set before the parent, so the control arrives with the thickness
            // it is to keep: a top bar of 50 x 10 keeps its 10 and is stretched to the parent's
            // width.
            control->SetBoundsRect(c.Bounds);
            control->SetAlign(c.Align);
            control->SetParent(&Parent);
            made.push_back(control);
        }
        return made;
    }

    TCustomControl Parent{nullptr};
    void SetUp() override { Parent.SetBounds(0, 0, 200, 100); }
};

TEST_F(AlignTest, SidesAreTakenTopBottomLeftRightThenClient)
{
    struct Case {
        const char* Name;
        std::vector<Child> Children;
    };
    // In the first case top and bottom take y 0-10 and 80-100, left and right share the 70 rows
    // between, and the client gets x 30-160. Among equal tops, the first bar has already moved
    // from 50 to 0 when the second arrives at 0; the newcomer wins the tie and pushes it to 15. In
    // the overlap case the left bar ends at 150 and the right one starts at 80, so the client
    // keeps its width of 5 from 150.
    const Case cases[] = {
        {"one of each",
         {{alTop, Bounds(5, 5, 50, 10), Rect(0, 0, 200, 10)},
          {alBottom, Bounds(0, 0, 50, 20), Rect(0, 80, 200, 100)},
          {alLeft, Bounds(0, 0, 30, 5), Rect(0, 10, 30, 80)},
          {alRight, Bounds(0, 0, 40, 5), Rect(160, 10, 200, 80)},
          {alClient, Bounds(0, 0, 5, 5), Rect(30, 10, 160, 80)}}},
        {"created client first",
         {{alClient, Bounds(0, 0, 5, 5), Rect(0, 10, 200, 100)}, {alTop, Bounds(0, 0, 5, 10), Rect(0, 0, 200, 10)}}},
        {"the one placed last goes first among equal tops",
         {{alTop, Bounds(0, 50, 5, 10), Rect(0, 15, 200, 25)}, {alTop, Bounds(0, 0, 5, 15), Rect(0, 0, 200, 15)}}},
        {"two bottoms stack from the bottom",
         {{alBottom, Bounds(0, 90, 5, 10), Rect(0, 90, 200, 100)}, {alBottom, Bounds(0, 0, 5, 20), Rect(0, 70, 200, 90)}}},
        {"two lefts by their left",
         {{alLeft, Bounds(100, 0, 20, 5), Rect(30, 0, 50, 100)}, {alLeft, Bounds(0, 0, 30, 5), Rect(0, 0, 30, 100)}}},
        {"sides wider than the parent overlap; a client with no room keeps its width",
         {{alLeft, Bounds(0, 0, 150, 5), Rect(0, 0, 150, 100)},
          {alRight, Bounds(0, 0, 120, 5), Rect(80, 0, 200, 100)},
          {alClient, Bounds(0, 0, 5, 5), Rect(150, 0, 155, 100)}}},
        {"unaligned stays put", {{alNone, Bounds(7, 8, 9, 10), Bounds(7, 8, 9, 10)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TCustomControl*> made = Place(c.Children);
        for (std::size_t i = 0; i < made.size(); ++i)
            EXPECT_EQ(Str(made[i]->BoundsRect()), Str(c.Children[i].Expected)) << "child " << i;
        // Children left behind would take room from the next case, as the parent is shared.
        for (TCustomControl* m : made)
            m->Free();
    }
}

TEST_F(AlignTest, ResizingTheParentLaysTheChildrenOutAgain)
{
    std::vector<TCustomControl*> made = Place({{alTop, Bounds(0, 0, 5, 10), {}},
                                               {alLeft, Bounds(0, 0, 30, 5), {}},
                                               {alClient, Bounds(0, 0, 5, 5), {}}});
    Parent.SetBounds(0, 0, 300, 150);
    EXPECT_EQ(Str(made[0]->BoundsRect()), Str(Rect(0, 0, 300, 10)));
    EXPECT_EQ(Str(made[1]->BoundsRect()), Str(Rect(0, 10, 30, 150)));
    EXPECT_EQ(Str(made[2]->BoundsRect()), Str(Rect(30, 10, 300, 150)));

    // A hidden child takes no room; showing it takes the room back.
    made[0]->Hide();
    EXPECT_EQ(Str(made[2]->BoundsRect()), Str(Rect(30, 0, 300, 150)));
    made[0]->Show();
    EXPECT_EQ(Str(made[2]->BoundsRect()), Str(Rect(30, 10, 300, 150)));
}

TEST_F(AlignTest, AnchorsKeepDistancesWhenTheParentResizes)
{
    struct Case {
        const char* Name;
        TAnchors Anchors;
        TRect Expected; // after 200 x 100 becomes 300 x 150
    };
    // The parent grows by 100 across and 50 down. Opposite anchors stretch the child, 50 + 100 =
    // 150 wide; a single far anchor moves it, 10 + 100 = 110. With neither, the centre scales: 35
    // of 200 becomes 52.5 of 300, so the left edge is 27.5, rounded to 28.
    const Case cases[] = {
        {"left top", {akLeft, akTop}, Bounds(10, 10, 50, 20)},
        {"right bottom", {akRight, akBottom}, Bounds(110, 60, 50, 20)},
        {"left right, floating vertically", {akLeft, akRight}, Bounds(10, 20, 150, 20)},
        {"all four", {akLeft, akTop, akRight, akBottom}, Bounds(10, 10, 150, 70)},
        {"none keeps the centre in proportion", {}, Bounds(28, 20, 50, 20)},
        {"top bottom", {akTop, akBottom}, Bounds(28, 10, 50, 70)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Parent.SetBounds(0, 0, 200, 100);
        auto* child = new TCustomControl(&Parent);
        child->SetParent(&Parent);
        child->SetBounds(10, 10, 50, 20);
        child->SetAnchors(c.Anchors);
        Parent.SetBounds(0, 0, 300, 150);
        EXPECT_EQ(Str(child->BoundsRect()), Str(c.Expected));
        // Going back must restore the first bounds exactly, although 27.5 was rounded to 28 on the
        // way.
        Parent.SetBounds(0, 0, 200, 100);
        EXPECT_EQ(Str(child->BoundsRect()), Str(Bounds(10, 10, 50, 20)));
        child->Free();
    }
}

TEST_F(AlignTest, ConstraintsAndInnerAreasNarrowTheLayout)
{
    // A client child that may not grow wider leaves the rest empty.
    std::vector<TCustomControl*> made = Place({{alLeft, Bounds(0, 0, 30, 5), {}}, {alClient, Bounds(0, 0, 5, 5), {}}});
    made[1]->Constraints()->SetMaxWidth(100);
    // There is room for 170 from x 30, but the limit of 100 ends the child at 130.
    EXPECT_EQ(Str(made[1]->BoundsRect()), Str(Rect(30, 0, 130, 100)));
    made[1]->Constraints()->SetMinHeight(150);
    // The minimum wins over the parent's height of 100, so the child sticks out below.
    EXPECT_EQ(made[1]->Height(), 150);

    // A panel aligns inside its bevel and border gap; a window border is outside the client area.
    TPanel panel(nullptr);
    panel.SetBounds(0, 0, 100, 60);
    panel.SetBorderWidth(2);
    // Declared after the panel, so it is destroyed first and has left the panel before the panel
    // frees its remaining controls.
    TCustomControl inner(nullptr);
    inner.SetParent(&panel);
    inner.SetAlign(alClient);
    // One pixel of bevel and two of border width make 3 on each side: 100 - 3 = 97 and 60 - 3 =
    // 57.
    EXPECT_EQ(Str(inner.BoundsRect()), Str(Rect(3, 3, 97, 57)));

    TForm form(nullptr);
    form.SetBounds(0, 0, 100, 60);
    form.SetBorderWidth(1);
    TCustomControl filling(nullptr);
    filling.SetParent(&form);
    filling.SetAlign(alClient);
    // Unlike the panel's border, the form's shrinks the client area itself, by 1 on each side, and
    // client coordinates still start at 0. The offset shows only in ClientOrigin.
    EXPECT_EQ(Str(form.ClientRect()), Str(Rect(0, 0, 98, 58)));
    EXPECT_EQ(Str(filling.BoundsRect()), Str(Rect(0, 0, 98, 58)));
    EXPECT_EQ(filling.ClientOrigin(), (TPoint{1, 1}));
}

TEST_F(AlignTest, TurningABarToAnotherSideSwapsItsExtents)
{
    std::vector<TCustomControl*> made = Place({{alTop, Bounds(0, 0, 5, 10), {}}});
    // The thickness of 10 was a height and must become the width. Without the swap the bar would
    // keep its stretched width of 200 and fill the parent.
    made[0]->SetAlign(alLeft);
    EXPECT_EQ(Str(made[0]->BoundsRect()), Str(Rect(0, 0, 10, 100)));
    made[0]->SetAlign(alClient);
    EXPECT_EQ(Str(made[0]->BoundsRect()), Str(Rect(0, 0, 200, 100)));
}

TEST_F(AlignTest, DisabledAlignmentWaitsForTheLastEnable)
{
    std::vector<TCustomControl*> made = Place({{alTop, Bounds(0, 0, 5, 10), {}}, {alClient, Bounds(0, 0, 5, 5), {}}});
    int resizes = 0;
    made[1]->OnResize = [&](TObject*) { ++resizes; };
    Parent.DisableAlign();
    // Disabling nests, so two calls need two EnableAlign calls before the layout runs.
    Parent.DisableAlign();
    made[0]->SetHeight(30);
    Parent.SetBounds(0, 0, 200, 150);
    // Still the old place: neither the bar's new height of 30 nor the parent's 150 has reached the
    // client.
    EXPECT_EQ(Str(made[1]->BoundsRect()), Str(Rect(0, 10, 200, 100)));
    Parent.EnableAlign();
    EXPECT_EQ(resizes, 0);
    Parent.EnableAlign();
    EXPECT_EQ(Str(made[1]->BoundsRect()), Str(Rect(0, 30, 200, 150)));
    // Two changes were held back, but one layout applied both, so the client was resized once.
    EXPECT_EQ(resizes, 1);
}

} // namespace
