/*
 * Checks which control receives mouse input: hovering, capture, clicks, double clicks, hints and
 * the wheel. The fixture lays out a form with two windowed controls and a windowless one nested in
 * the first, and Watch gives them handlers that write to a shared Log. Tests pass points in the
 * form's coordinates, while the log shows them in those of the receiving control, so an entry
 * proves both the target and the conversion. Take returns the log and empties it; tests also call
 * it just to discard entries from the set-up moves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/VCL/ExtCtrls.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Input.h"
#include "Platform/VCL/StdCtrls.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

// A windowless control that reports what the mouse does to it.
class TMouseProbe : public TGraphicControl {
    YJ_CLASS(TMouseProbe, TGraphicControl)
public:
    using TGraphicControl::TGraphicControl;
};

// In form coordinates a covers 10,10 to 60,60, b covers 100,10 to 150,60, and g, placed at 20,20
// inside a, covers 30,30 to 40,40. The points used in the tests follow from these.
class MouseTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Form.SetBounds(100, 50, 200, 100);
        Watch(&Form, "form");
        A = Add<TCustomControl>(&Form, "a", Bounds(10, 10, 50, 50));
        B = Add<TCustomControl>(&Form, "b", Bounds(100, 10, 50, 50));
        G = Add<TMouseProbe>(A, "g", Bounds(20, 20, 10, 10));
        Form.Show();
    }

    template <class T>
    T* Add(TWinControl* parent, const std::string& name, TRect bounds)
    {
        // The owner is the form whatever the parent is, so ownership and nesting are separate
        // here.
        T* c = new T(&Form);
        c->SetName(name);
        c->SetBoundsRect(bounds);
        c->SetParent(parent);
        Watch(c, name);
        return c;
    }
    // Replaces the handlers set on the control. name is captured by value, since the handlers
    // outlive the call.
    void Watch(TControl* c, const std::string& name)
    {
        c->OnMouseEnter = [this, name](TObject*) { Log.push_back("enter " + name); };
        c->OnMouseLeave = [this, name](TObject*) { Log.push_back("leave " + name); };
        c->OnClick = [this, name](TObject*) { Log.push_back("click " + name); };
        c->OnDblClick = [this, name](TObject*) { Log.push_back("dblclick " + name); };
        c->OnMouseDown = [this, name](TObject*, TMouseButton, TShiftState, int x, int y) {
            Log.push_back("down " + name + " " + std::to_string(x) + "," + std::to_string(y));
        };
        c->OnMouseUp = [this, name](TObject*, TMouseButton, TShiftState, int x, int y) {
            Log.push_back("up " + name + " " + std::to_string(x) + "," + std::to_string(y));
        };
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(Log);
        return out;
    }

    TForm Form{nullptr};
    TCustomControl* A = nullptr;
    TCustomControl* B = nullptr;
    TMouseProbe* G = nullptr;
    std::vector<std::string> Log;
};

using Lines = std::vector<std::string>;

TEST_F(MouseTest, EnterAndLeaveFollowTheMouse)
{
    struct Step {
        int X, Y;
        Lines Expected;
    };
    // The steps build on each other, since an entry depends on where the mouse was before. For
    // example, 20,20 logs nothing because the mouse is still in a, and 35,35 leaves a for its own
    // child g.
    const Step steps[] = {
        {5, 5, {"enter form"}},
        {15, 15, {"leave form", "enter a"}},
        {20, 20, {}},
        {35, 35, {"leave a", "enter g"}},
        {120, 20, {"leave g", "enter b"}},
        {190, 90, {"leave b", "enter form"}},
        {250, 20, {"leave form"}}, // outside the form's client area
    };
    for (const Step& s : steps) {
        Input::MouseMove(&Form, s.X, s.Y);
        EXPECT_EQ(Take(), s.Expected) << s.X << "," << s.Y;
    }
    EXPECT_EQ(MouseControl(), nullptr);
    // The cursor is kept in screen coordinates: 100 + 250 = 350 and 50 + 20 = 70.
    EXPECT_EQ(Mouse->CursorPos(), (TPoint{350, 70}));
}

TEST_F(MouseTest, ThePressedControlHoldsTheMouseUntilRelease)
{
    Input::MouseMove(&Form, 15, 15);
    Take();
    Input::MouseDown(&Form, 15, 15);
    EXPECT_EQ(GetCaptureControl(), A);
    EXPECT_EQ(Take(), (Lines{"down a 5,5"}));
    // While captured, other controls are not entered and the captor hears the moves.
    Input::MouseMove(&Form, 120, 20);
    // The mouse is now over b, yet only the leaving of a is reported.
    EXPECT_EQ(Take(), (Lines{"leave a"}));
    Input::MouseUp(&Form, 120, 20); // released outside: no click
    // The release still goes to a, in a's coordinates: 120 - 10 = 110 and 20 - 10 = 10. The
    // capture ends with it, and only then is b entered.
    EXPECT_EQ(Take(), (Lines{"up a 110,10", "enter b"}));
    EXPECT_EQ(GetCaptureControl(), nullptr);

    // Pressed, dragged out and back in, released inside: a click.
    Input::MouseMove(&Form, 15, 15);
    Input::MouseDown(&Form, 15, 15);
    Input::MouseMove(&Form, 150, 90);
    Input::MouseMove(&Form, 20, 20);
    // Drops the entries of the drag, so that only the release is compared.
    Take();
    Input::MouseUp(&Form, 20, 20);
    // The click is reported before the release that causes it.
    EXPECT_EQ(Take(), (Lines{"click a", "up a 10,10"}));
}

TEST_F(MouseTest, PressesGoToTheDeepestEnabledControl)
{
    // The point 35,35 is 25,25 in a and 5,5 in g. The simulated click moves the mouse first, which
    // is where the enter entry comes from.
    Input::Click(&Form, 35, 35);
    EXPECT_EQ(Take(), (Lines{"enter g", "down g 5,5", "click g", "up g 5,5"}));

    B->SetEnabled(false); // a press on a disabled control falls to its parent; hovering does not
    Input::Click(&Form, 120, 20);
    // b is still entered, but the press arrives at the form, in the form's coordinates.
    EXPECT_EQ(Take(), (Lines{"leave g", "enter b", "down form 120,20", "click form", "up form 120,20"}));

    A->SetEnabled(false); // nor does a disabled parent pass it on to its children
    Input::Click(&Form, 35, 35);
    // g itself is enabled; it is its disabled parent that sends the press on to the form.
    EXPECT_EQ(Take(), (Lines{"leave b", "enter g", "down form 35,35", "click form", "up form 35,35"}));

    // A disabled form (as under a modal dialog) takes no mouse input at all.
    Form.SetEnabled(false);
    Input::Click(&Form, 5, 5);
    // g is left, but the form is not entered in exchange.
    EXPECT_EQ(Take(), (Lines{"leave g"}));
}

TEST_F(MouseTest, DoubleClicksReachOnlyControlsThatTakeThem)
{
    Input::MouseMove(&Form, 15, 15);
    Take();
    Input::DblClick(&Form, 15, 15);
    // The second press logs dblclick before its down entry, and its release makes no second click.
    EXPECT_EQ(Take(), (Lines{"down a 5,5", "click a", "up a 5,5", "dblclick a", "down a 5,5", "up a 5,5"}));

    TControlStyle style = A->ControlStyle();
    // Without this style flag the second press counts as an ordinary one, so two full clicks come
    // out.
    A->SetControlStyle(style.Exclude(csDoubleClicks));
    Input::DblClick(&Form, 15, 15);
    EXPECT_EQ(Take(), (Lines{"down a 5,5", "click a", "up a 5,5", "down a 5,5", "click a", "up a 5,5"}));
}

TEST_F(MouseTest, APressActivatesItsFormAndCancelsTheHint)
{
    TForm other(nullptr);
    other.SetBounds(400, 400, 100, 100);
    other.Show();
    EXPECT_EQ(Screen->ActiveForm(), &other);
    // Showing the other form made it active; a press on this one, with no control involved, brings
    // the activation back.
    Input::MouseDown(&Form, 5, 5);
    Input::MouseUp(&Form, 5, 5);
    EXPECT_EQ(Screen->ActiveForm(), &Form);

    // The part before the bar is the text of the hint window, as the check of HintText shows.
    A->SetHint("Quote board|Shows the listed orders");
    A->SetShowHint(true);
    Input::MouseMove(&Form, 15, 15);
    // The hint waits 500 milliseconds: after 499 it is still absent, and one more brings it up.
    Advance(499);
    EXPECT_FALSE(Application->HintActive());
    Advance(1);
    EXPECT_TRUE(Application->HintActive());
    EXPECT_EQ(Application->HintText(), "Quote board");
    Input::MouseDown(&Form, 15, 15);
    EXPECT_FALSE(Application->HintActive());
    Input::MouseUp(&Form, 15, 15);

    // A control without ShowHint shows nothing; nor does anything while hints are off.
    Input::MouseMove(&Form, 120, 20);
    Advance(1000);
    EXPECT_FALSE(Application->HintActive());
    B->SetHint("b");
    B->SetShowHint(true);
    Application->SetShowHint(false);
    // The mouse already rests on b, so it has to leave and come back for b to get a fresh chance
    // to show its hint.
    Input::MouseMove(&Form, 5, 5);
    Input::MouseMove(&Form, 120, 20);
    Advance(1000);
    EXPECT_FALSE(Application->HintActive());
}

TEST_F(MouseTest, ControlsFreedUnderTheMouseOrWithTheCaptureLeaveNothingBehind)
{
    Input::MouseMove(&Form, 35, 35);
    Input::MouseDown(&Form, 35, 35);
    EXPECT_EQ(GetCaptureControl(), G);
    EXPECT_EQ(MouseControl(), G);
    // At this point g is both under the mouse and holding the capture, so both references must be
    // cleared although g is freed only through its parent. A and G dangle from here on.
    A->Free(); // g goes with its parent
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(MouseControl(), nullptr);
    Take();
    Input::MouseUp(&Form, 35, 35);
    // With a and g gone the same point belongs to the form, which gets the release first and is
    // entered afterwards.
    EXPECT_EQ(Take(), (Lines{"up form 35,35", "enter form"}));
}

TEST_F(MouseTest, WheelGoesToTheFocusedControlThenUpItsParents)
{
    auto* panel = new TPanel(&Form);
    panel->SetParent(&Form);
    auto* inner = new TButton(&Form);
    inner->SetParent(panel);
    inner->SetFocus();
    std::vector<std::string> wheel;
    // Listening on the window procedure, as a subclassing control would.
    TWndMethod innerProc = inner->WindowProc;
    inner->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_MOUSEWHEEL)
            wheel.push_back("inner " + std::to_string(GET_WHEEL_DELTA_WPARAM(m.WParam)));
        innerProc(m);
    };
    TWndMethod panelProc = panel->WindowProc;
    panel->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_MOUSEWHEEL) {
            wheel.push_back("panel");
            // A non-zero result marks the wheel as handled, and returning here keeps the message
            // from the panel's own procedure.
            m.Result = 1;
            return;
        }
        panelProc(m);
    };
    // The target is chosen by focus: inner sees the message first, then its parent.
    Input::MouseWheel(&Form, 5, 5, -120);
    EXPECT_EQ(wheel, (Lines{"inner -120", "panel"}));
    // The replacements refer to locals of this test, while the controls live on until the form
    // goes, so the old procedures have to be put back.
    inner->WindowProc = innerProc;
    panel->WindowProc = panelProc;
}

} // namespace
