/*
 * Moves the focus on a form by keys, method calls and messages, and checks which control gets it
 * and which handlers run. The form first offers a key to the dialog rules for Tab, Enter, Escape,
 * arrows and accelerators; what these don't take goes on to the focused control. That control can
 * claim keys through its answer to WM_GETDLGCODE, which the test box lets each test choose.
 * Controls join the tab order as they are added, so the order of the Add calls matters. Showing
 * the form gives the focus to the first control that can take it, and the Log starts with that
 * entry.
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

// A focusable box that answers WM_GETDLGCODE as told.
class TFocusBox : public TCustomControl {
    YJ_CLASS(TFocusBox, TCustomControl)
public:
    explicit TFocusBox(TComponent* owner) : TCustomControl(owner)
    {
        SetTabStop(true);
        SetBounds(0, 0, 20, 20);
    }
    // The whole answer to WM_GETDLGCODE; 0 claims no keys, so the dialog rules apply to the box.
    LRESULT DialogCode = 0;

protected:
    void WndProc(TMessage& message) override
    {
        if (message.Msg == WM_GETDLGCODE) {
            // Answers without asking the base class, so nothing but DialogCode decides which keys
            // the box keeps.
            message.Result = DialogCode;
            return;
        }
        TCustomControl::WndProc(message);
    }
};

class FocusTest : public VclTest::World {
protected:
    // Creates a control that the form owns, even when its parent is a panel, and hooks its enter
    // and exit events to the Log. Setting the parent puts it at the end of that parent's tab
    // order.
    template <class T = TFocusBox>
    T* Add(TWinControl* parent, const std::string& name, int left = 0)
    {
        T* c = new T(&Form);
        c->SetName(name);
        c->SetLeft(left);
        c->SetParent(parent);
        Watch(c, name);
        return c;
    }
    void Watch(TWinControl* c, const std::string& name)
    {
        // The name is captured by value because the handlers run long after this call has
        // returned.
        c->OnEnter = [this, name](TObject*) { Log.push_back("enter " + name); };
        c->OnExit = [this, name](TObject*) { Log.push_back("exit " + name); };
    }
    // Asks the screen instead of the form, so it shows where the keys really go, even with several
    // forms.
    TWinControl* Focus() const { return Screen->ActiveControl(); }

    TForm Form{nullptr};
    std::vector<std::string> Log;
};

// Only b1, b2 and b3 can be reached: b4 is no tab stop, b5 is disabled and b6 is hidden. Tab goes
// into the panel and wraps around at the end.
TEST_F(FocusTest, TabMovesThroughTheTabStopsInTabOrder)
{
    TFocusBox* b1 = Add(&Form, "b1");
    TFocusBox* b2 = Add(&Form, "b2", 30);
    auto* panel = Add<TPanel>(&Form, "panel", 60);
    TFocusBox* b3 = Add(panel, "b3");
    TFocusBox* b4 = Add(panel, "b4", 30);
    b4->SetTabStop(false);
    TFocusBox* b5 = Add(panel, "b5", 60);
    b5->SetEnabled(false);
    TFocusBox* b6 = Add(panel, "b6", 90);
    b6->Hide();

    Form.Show();
    EXPECT_EQ(Form.ActiveControl(), b1);
    EXPECT_TRUE(b1->Focused());

    struct Step {
        TShiftState Shift;
        TWinControl* Expected;
    };
    // Starts at b1 and goes once around forward, then once around backward, ending at b1 again.
    const std::vector<Step> steps = {
        {{}, b2}, {{}, b3}, {{}, b1}, {{ssShift}, b3}, {{ssShift}, b2}, {{ssShift}, b1},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        Input::Key(VK_TAB, steps[i].Shift);
        EXPECT_EQ(Focus(), steps[i].Expected) << "step " << i;
    }

    // Moving the panel to the front pushes b1 to 1, so the cycle becomes b3, b1, b2. From b1 the
    // next stops are therefore b2, b3 and b1.
    panel->SetTabOrder(0);
    EXPECT_EQ(panel->TabOrder(), 0);
    EXPECT_EQ(b1->TabOrder(), 1);
    for (TWinControl* expected : {static_cast<TWinControl*>(b2), static_cast<TWinControl*>(b3), static_cast<TWinControl*>(b1)}) {
        Input::Key(VK_TAB);
        EXPECT_EQ(Focus(), expected);
    }
    // A tab order asked before the control has a parent is kept for when it gets one.
    auto* late = new TFocusBox(&Form);
    late->SetTabOrder(0);
    late->SetParent(&Form);
    EXPECT_EQ(late->TabOrder(), 0);
}

// Exits run from the inner control outward and enters from the outer one inward. A panel is
// reported only when the focus crosses its edge.
TEST_F(FocusTest, EnterAndExitFollowTheContainersTheFocusCrosses)
{
    TFocusBox* a = Add(&Form, "a");
    auto* p = Add<TPanel>(&Form, "p", 30);
    TFocusBox* c = Add(p, "c");
    auto* q = Add<TPanel>(&Form, "q", 60);
    TFocusBox* d = Add(q, "d");
    Form.Show();
    EXPECT_EQ(Log, (std::vector<std::string>{"enter a"}));

    struct Step {
        TWinControl* Target;
        std::vector<std::string> Expected;
    };
    // Going from c to d leaves panel p and enters panel q, so all four controls report. Focusing a
    // again while it has the focus reports nothing.
    const Step steps[] = {
        {c, {"exit a", "enter p", "enter c"}},
        {d, {"exit c", "exit p", "enter q", "enter d"}},
        {a, {"exit d", "exit q", "enter a"}},
        {a, {}},
    };
    for (const Step& s : steps) {
        // Drops the entries of the step before, so each comparison covers a single move.
        Log.clear();
        s.Target->SetFocus();
        EXPECT_EQ(Log, s.Expected) << s.Target->Name();
        EXPECT_EQ(Focus(), s.Target);
        EXPECT_EQ(Form.ActiveControl(), s.Target);
    }
}

TEST_F(FocusTest, FocusAvoidsHiddenAndDisabledControlsAndLeavesWhatDisappears)
{
    TFocusBox* a = Add(&Form, "a");
    TFocusBox* b = Add(&Form, "b", 30);
    Form.Show();
    b->Hide();
    // Asking for the focus where it cannot go is an error and not a silent no-op.
    EXPECT_THROW(b->SetFocus(), EInvalidOperation);
    b->Show();
    b->SetEnabled(false);
    EXPECT_THROW(b->SetFocus(), EInvalidOperation);
    b->SetEnabled(true);
    b->SetFocus();
    EXPECT_TRUE(b->Focused());

    Log.clear();
    // Hiding the focused control runs its exit event and leaves the form without an active
    // control. The form itself takes the focus, and no sibling is chosen in its place.
    b->Hide();
    EXPECT_EQ(Log, (std::vector<std::string>{"exit b"}));
    EXPECT_EQ(Form.ActiveControl(), nullptr);
    EXPECT_TRUE(Form.Focused());

    a->SetFocus();
    a->Free(); // focused when freed: the focus goes to the form, nothing dangles
    EXPECT_TRUE(Form.Focused());
    EXPECT_EQ(Form.ActiveControl(), nullptr);
    Input::Key(VK_TAB);
    EXPECT_EQ(Focus(), &Form); // b is hidden: nothing left to tab to

    // Without a parent a control has no form to be focused on.
    TFocusBox orphan(nullptr);
    EXPECT_FALSE(orphan.CanFocus());
    EXPECT_THROW(orphan.SetFocus(), EInvalidOperation);
}

// The second form starts with x, its first control. After y is made active, hiding the form
// returns the focus to a on the first form, and showing it again goes back to y rather than x.
TEST_F(FocusTest, AnInactiveFormKeepsItsActiveControlUntilShown)
{
    TFocusBox* a = Add(&Form, "a");
    Form.Show();
    TForm second(nullptr);
    auto* x = new TFocusBox(&second);
    x->SetParent(&second);
    auto* y = new TFocusBox(&second);
    y->SetParent(&second);
    EXPECT_THROW(second.SetActiveControl(y), EInvalidOperation); // the form is not visible yet
    second.Show();
    EXPECT_TRUE(x->Focused());
    second.SetActiveControl(y);
    EXPECT_TRUE(y->Focused());
    second.Hide();
    EXPECT_TRUE(a->Focused());
    EXPECT_EQ(Screen->ActiveForm(), &Form);
    second.Show();
    EXPECT_TRUE(y->Focused());
}

// Runs a table of keys against a box and two buttons and checks who was clicked, the form's modal
// result and whether the box saw the key.
TEST_F(FocusTest, EnterPressesTheActiveButtonAndEscapeTheCancelButton)
{
    TFocusBox* box = Add(&Form, "box");
    auto* ok = Add<TButton>(&Form, "ok", 30);
    auto* cancel = Add<TButton>(&Form, "cancel", 110);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    std::string clicked;
    ok->OnClick = [&](TObject*) { clicked += "ok"; };
    cancel->OnClick = [&](TObject*) { clicked += "cancel"; };
    std::vector<WORD> downs;
    std::string chars;
    box->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { downs.push_back(key); };
    box->OnKeyPress = [&](TObject*, char& key) { chars += key; };
    Form.Show();
    // The default button counts as active while the focus is on a control that is no button.
    EXPECT_TRUE(ok->Active());
    EXPECT_FALSE(cancel->Active());

    struct Step {
        const char* Name;
        TWinControl* Focus;
        WORD Key;
        TShiftState Shift;
        LRESULT DialogCode;
        const char* Clicked;
        TModalResult Result;
        bool BoxSawKey;
    };
    // Enter presses the focused button if there is one, otherwise the default. With Shift, or when
    // the box wants all keys, Enter goes to the box and no button is pressed. The last row needs
    // no dialog rule, since the button itself handles Space.
    const Step steps[] = {
        {"Enter on a box presses the default", box, VK_RETURN, {}, 0, "ok", mrOk, false},
        {"Escape presses the cancel button", box, VK_ESCAPE, {}, 0, "cancel", mrCancel, false},
        {"Enter on a button presses that button", cancel, VK_RETURN, {}, 0, "cancel", mrCancel, false},
        {"Shift+Enter is no dialog key", box, VK_RETURN, {ssShift}, 0, "", mrNone, true},
        {"a control that wants all keys keeps Enter", box, VK_RETURN, {}, DLGC_WANTALLKEYS, "", mrNone, true},
        {"Space on a button clicks it", ok, VK_SPACE, {}, 0, "ok", mrOk, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.Name);
        s.Focus->SetFocus();
        box->DialogCode = s.DialogCode;
        clicked.clear();
        downs.clear();
        chars.clear();
        // A click leaves its result on the form, so it is reset or the next step would see the old
        // one.
        Form.SetModalResult(mrNone);
        Input::Key(s.Key, s.Shift);
        EXPECT_EQ(clicked, s.Clicked);
        EXPECT_EQ(Form.ModalResult(), s.Result);
        EXPECT_EQ(!downs.empty(), s.BoxSawKey);
        if (!s.BoxSawKey) {
            EXPECT_EQ(chars, ""); // a key taken as a dialog key gives no character
        }
    }
    // A focused button takes over the active state from the default; it returns when the focus
    // goes back to the box and is lost once the button is no longer the default.
    cancel->SetFocus();
    EXPECT_FALSE(ok->Active());
    box->SetFocus();
    EXPECT_TRUE(ok->Active());
    ok->SetDefault(false);
    EXPECT_FALSE(ok->Active());
}

// With key preview the form's handler runs before the control's, for the key as well as for its
// character. Without it the form sees neither.
TEST_F(FocusTest, KeyPreviewLetsTheFormSeeKeysFirst)
{
    TFocusBox* box = Add(&Form, "box");
    std::vector<std::string> seen;
    WORD swallow = 0;
    Form.OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        seen.push_back("form down " + std::string(1, static_cast<char>(key)));
        // The key is passed by reference; setting it to 0 stops it before it reaches the box.
        if (key == swallow)
            key = 0;
    };
    Form.OnKeyPress = [&](TObject*, char& key) { seen.push_back(std::string("form press ") + key); };
    box->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { seen.push_back("box down " + std::string(1, static_cast<char>(key))); };
    box->OnKeyPress = [&](TObject*, char& key) { seen.push_back(std::string("box press ") + key); };
    Form.Show();

    Form.SetKeyPreview(true);
    Input::Key('A');
    // Without Shift, the key 'A' gives the character 'a'.
    EXPECT_EQ(seen, (std::vector<std::string>{"form down A", "box down A", "form press a", "box press a"}));
    seen.clear();
    swallow = 'B';
    Input::Key('B', {ssShift});
    // The key stops at the form; its character still follows, as the platform translates first.
    EXPECT_EQ(seen, (std::vector<std::string>{"form down B", "form press B", "box press B"}));
    seen.clear();
    Form.SetKeyPreview(false);
    Input::Key('C');
    EXPECT_EQ(seen, (std::vector<std::string>{"box down C", "box press c"}));
}

// The form's preview handler gets Alt+F4 before it can close the form, so swallowing the key keeps
// the form open and OnClose doesn't run. When let through, it runs OnClose once and the form
// disappears.
TEST_F(FocusTest, AltF4ClosesTheFormUnlessAKeyHandlerSwallowsIt)
{
    Add(&Form, "box");
    bool swallow = true;
    int closes = 0;
    Form.SetKeyPreview(true);
    Form.OnKeyDown = [&](TObject*, WORD& key, TShiftState shift) {
        if (swallow && key == VK_F4 && shift.Contains(ssAlt))
            key = 0;
    };
    Form.OnClose = [&](TObject*, TCloseAction&) { ++closes; };
    Form.Show();
    Input::Key(VK_F4, {ssAlt});
    EXPECT_TRUE(Form.Visible());
    EXPECT_EQ(closes, 0);
    swallow = false;
    Input::Key(VK_F4, {ssAlt});
    EXPECT_FALSE(Form.Visible());
    EXPECT_EQ(closes, 1);
}

TEST_F(FocusTest, AcceleratorsArrowsAndNextDialogControl)
{
    TFocusBox* b1 = Add(&Form, "b1");
    TFocusBox* b2 = Add(&Form, "b2", 30);
    TFocusBox* b3 = Add(&Form, "b3", 60);
    // Taken out of the tab order to show the difference between arrow keys, which still reach b2,
    // and the move to the next tab stop, which passes it by.
    b2->SetTabStop(false);
    auto* apply = Add<TButton>(&Form, "apply", 90);
    apply->SetCaption("&Apply");
    int applied = 0;
    apply->OnClick = [&](TObject*) { ++applied; };
    Form.Show();

    Input::Char('x');
    // Case doesn't matter, so 'A' clicks the button while b1 keeps the focus. The 'x' before it
    // matches no caption and does nothing.
    Input::Char('A');
    EXPECT_EQ(applied, 1);
    // Once the box asks for characters, the letter is its own input and no longer an accelerator.
    b1->DialogCode = DLGC_WANTCHARS;
    Input::Char('a');
    EXPECT_EQ(applied, 1);
    // The letter after a single & counts, in either case. A doubled && stands for a plain
    // ampersand and marks no letter.
    EXPECT_TRUE(IsAccel('a', "&Apply"));
    EXPECT_FALSE(IsAccel('A', "&&Apply"));
    EXPECT_FALSE(IsAccel('p', "&Apply"));

    b1->SetFocus();
    Input::Key(VK_RIGHT); // arrows move among siblings, tab stops or not
    EXPECT_EQ(Focus(), b2);
    Input::Key(VK_DOWN);
    EXPECT_EQ(Focus(), b3);
    Input::Key(VK_LEFT);
    EXPECT_EQ(Focus(), b2);

    b1->SetFocus();
    // With 0 as the last parameter the first one gives the direction: 0 goes forward from b1 to
    // b3, skipping b2, and 1 goes back.
    Form.Perform(WM_NEXTDLGCTL, 0, 0);
    EXPECT_EQ(Focus(), b3);
    Form.Perform(WM_NEXTDLGCTL, 1, 0);
    EXPECT_EQ(Focus(), b1);
    // With 1 as the last parameter the first one is the handle of the control to focus.
    Form.Perform(WM_NEXTDLGCTL, b3->Handle(), 1);
    EXPECT_EQ(Focus(), b3);
}

} // namespace
