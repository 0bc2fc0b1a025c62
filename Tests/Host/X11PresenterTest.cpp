// The presenter against a real X server (Xvfb), driven as a user drives it: real X events from
// another connection (XTest for the pointer and the keys, the window manager's requests for
// size, place and closing), and the window's pixels read back through X.
#include "Host/X11Presenter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Host/HostUiLoop.h"
#include "Platform/Gfx/ImageIO.h"
#include "Platform/Gfx/TextRender.h"
#include "Platform/VCL/ComboBox.h"
#include "Platform/VCL/Edit.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/StdCtrls.h"
#include "Platform/Win/WindowSystem.h"
#include "Tests/Host/X11TestUser.h"

// Xlib declares a type called Screen and the class library a global of the same name, so the Xlib
// name is renamed while its headers are read.
#define Screen XlibScreen
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Screen

namespace {

// Fixture with one form holding a button, a label and an edit, whose handlers count what reaches
// them. Tests act through the user's own connection (User), pump the loop until the effect shows,
// then compare counters, control state or pixels.
class X11PresenterTest : public XvfbTest::TX11TestUser {
protected:
    void SetUp() override
    {
        TX11TestUser::SetUp();
        // A skip or a failed ASSERT in the base SetUp returns from that function only, so without
        // this check the form and presenter would be made with no display behind them.
        if (IsSkipped() || HasFatalFailure())
            return;
        form = TForm::Create(nullptr);
        form->SetCaption("Presenter test");
        form->SetBounds(40, 30, 240, 160);
        // Wheel keeps the signed sum of the deltas, so steps up and down cancel out.
        form->OnMouseWheel = [this](TObject*, TShiftState, int delta, TPoint, bool& handled) {
            Wheel += delta;
            handled = true;
        };
        form->OnDblClick = [this](TObject*) { ++DoubleClicks; };
        button = new TButton(form);
        button->SetParent(form);
        button->SetBounds(16, 16, 90, 28);
        button->SetCaption("Press");
        // Each press also changes the label, which gives the click tests a repaint to look for in
        // the window's pixels.
        button->OnClick = [this](TObject*) {
            ++Clicks;
            label->SetCaption("Pressed " + std::to_string(Clicks));
        };
        label = new TLabel(form);
        label->SetParent(form);
        label->SetBounds(16, 56, 120, 16);
        label->SetCaption("Waiting");
        edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetBounds(16, 84, 150, 22);
        // Records virtual key codes rather than characters, so Shift and Backspace show up here as
        // well.
        edit->OnKeyDown = [this](TObject*, WORD& key, TShiftState) { KeysDown.push_back(key); };
        StartPresenter();
    }

    void FreeForms() override
    {
        // Either pointer may be null: second is made by one test only, and the test that frees the
        // form itself clears form. Deleting null does nothing.
        delete second;
        delete form;
    }

    void ShowForm() { ShowAndWait(form); }

    // Unmapped windows are found too, so an answer of 0 means that no such window exists, not
    // merely that it is hidden.
    Window FindByTitle(const std::string& title) { return XvfbTest::TopLevelTitled(User, title); }

    void AskToClose(Window w) { XvfbTest::RequestClose(User, w); }

    // The number of pixels where the window and the form's own bitmap differ (sizes must agree);
    // the window's picture is kept beside the build for a look.
    int Differences(Window w, const std::string& pictureName)
    {
        // The form's bitmap is brought up to date first and then pushed to the display; compared
        // without this, the two sides could come from different moments.
        form->PaintNow();
        Settle();
        // Saved before the comparison, so the picture is there when the test fails.
        ImageIO::SavePngFile(*ReadBack(w), std::string(YJ_BINARY_DIR) + "/Tests/X11Presenter-" + pictureName + ".png");
        // Qualified because this overload hides the base's. The base answers -1 when the sizes
        // differ, so expecting 0 checks the size as well.
        return TX11TestUser::Differences(w, *form);
    }

    TForm* form = nullptr;
    TForm* second = nullptr;
    TButton* button = nullptr;
    TLabel* label = nullptr;
    TEdit* edit = nullptr;
    int Clicks = 0;
    int DoubleClicks = 0;
    int Wheel = 0;
    // Virtual key codes in the order in which the edit got them.
    std::vector<WORD> KeysDown;
};

TEST_F(X11PresenterTest, ShowsTheFormAsAWindowOfItsPixels)
{
    ShowForm();
    Window w = FindByTitle("Presenter test");
    ASSERT_NE(w, 0u);
    EXPECT_EQ(w, Presenter->WindowOf(form));
    XWindowAttributes a{};
    XGetWindowAttributes(User, w, &a);
    EXPECT_EQ(a.width, 240);
    EXPECT_EQ(a.height, 160);
    // An ordinary form is left to a window manager, unlike the popup and the drop-down list tested
    // further down.
    EXPECT_FALSE(a.override_redirect);
    EXPECT_EQ(Differences(w, "Shown"), 0);
    // Without a server named by XMODIFIERS the presenter says what typing can do.
    EXPECT_FALSE(Presenter->HasInputMethodServer());
    ASSERT_FALSE(Said.empty());
    EXPECT_NE(Said[0].find("Chinese text needs an input method"), std::string::npos);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(X11PresenterTest, AClickPressesTheButtonAndTheRepaintReachesTheWindow)
{
    ShowForm();
    Window w = Presenter->WindowOf(form);
    // The middle of the 90 by 28 button.
    ClickAt(RootPointOf(button, 45, 14));
    ASSERT_TRUE(PumpUntil([&] { return Clicks == 1; }));
    EXPECT_EQ(label->Caption(), "Pressed 1");
    EXPECT_EQ(Differences(w, "Clicked"), 0);
    // A click beside the button presses nothing.
    ClickAt(RootPointOf(form, 200, 20));
    // There is no change to wait for here, so the events are drained before checking that the
    // count stayed at 1.
    Settle();
    EXPECT_EQ(Clicks, 1);
}

TEST_F(X11PresenterTest, KeysTypeTheLayoutsCharactersIntoTheFocusedEdit)
{
    ShowForm();
    edit->SetFocus();
    Key(XK_a);
    Key(XK_b);
    Key(XK_1, XK_Shift_L);
    Key(XK_BackSpace);
    Key(XK_c, XK_Shift_L);
    Key(XK_Left);
    // Left is the last key sent, so once it arrives the earlier ones have been handled too.
    ASSERT_TRUE(PumpUntil([&] { return !KeysDown.empty() && KeysDown.back() == VK_LEFT; }));
    // The shifted 1 types a character that Backspace removes again, leaving a, b and C; Left then
    // moves the caret from 3 to 2.
    EXPECT_EQ(edit->Text(), "abC");
    EXPECT_EQ(edit->SelStart(), 2);
    std::vector<WORD> expected{'A', 'B', VK_SHIFT, '1', VK_BACK, VK_SHIFT, 'C', VK_LEFT};
    EXPECT_EQ(KeysDown, expected);
    EXPECT_EQ(Differences(Presenter->WindowOf(form), "Typed"), 0);
}

TEST_F(X11PresenterTest, ATypedChineseCharacterArrivesAsItsGbkBytes)
{
    // A spare key is given the character, as a layout with it would have it.
    int first = 0, last = 0;
    XDisplayKeycodes(User, &first, &last);
    // X writes a Unicode character as a keysym by adding its code point to 0x1000000.
    KeySym chinese = 0x1000000 + 0x4E70; // 买
    // The same symbol with and without Shift.
    KeySym syms[2] = {chinese, chinese};
    XChangeKeyboardMapping(User, last, 2, syms, 1);
    XSync(User, False);
    ShowForm();
    edit->SetFocus();
    // The key is pressed by its code, without a lookup of the keysym. These two requests are
    // flushed by the Key() call that follows.
    XTestFakeKeyEvent(User, static_cast<unsigned>(last), True, CurrentTime);
    XTestFakeKeyEvent(User, static_cast<unsigned>(last), False, CurrentTime);
    Key(XK_x);
    // Three bytes for the character in UTF-8 and one for x make 4, so the wait ends when both have
    // arrived.
    ASSERT_TRUE(PumpUntil([&] { return edit->Text().size() >= 4; }));
    EXPECT_EQ(edit->Text(), "买x");
}

TEST_F(X11PresenterTest, WheelAndDoubleClickComeBackAsTheirMessages)
{
    ShowForm();
    // A spot clear of the button, label and edit, so the form itself gets the events.
    TPoint empty = RootPointOf(form, 200, 130);
    // X reports the wheel as buttons, 4 for up and 5 for down: 120 + 120 - 120 = 120.
    ClickAt(empty, 4);
    ClickAt(empty, 4);
    ClickAt(empty, 5);
    ASSERT_TRUE(PumpUntil([&] { return Wheel == 120; }));
    ClickAt(empty);
    ClickAt(empty);
    ASSERT_TRUE(PumpUntil([&] { return DoubleClicks == 1; }));
}

TEST_F(X11PresenterTest, ResizeAndMoveByTheUserReachTheFormAndItsPicture)
{
    ShowForm();
    Window w = Presenter->WindowOf(form);
    XResizeWindow(User, w, 320, 200);
    ASSERT_TRUE(PumpUntil([&] { return form->Width() == 320 && form->Height() == 200; }));
    // Would be -1 if the form's bitmap had kept its old size of 240 by 160.
    EXPECT_EQ(Differences(w, "Resized"), 0);
    XMoveWindow(User, w, 100, 90);
    ASSERT_TRUE(PumpUntil([&] { return form->Left() == 100 && form->Top() == 90; }));
    // The program's own change goes to the display.
    form->SetBounds(60, 50, 250, 170);
    // Carries the new bounds to the server before the user's connection asks for them.
    Settle();
    XWindowAttributes a{};
    XGetWindowAttributes(User, w, &a);
    EXPECT_EQ(a.x, 60);
    EXPECT_EQ(a.y, 50);
    EXPECT_EQ(a.width, 250);
    EXPECT_EQ(a.height, 170);
    EXPECT_EQ(Differences(w, "Moved"), 0);
}

TEST_F(X11PresenterTest, TheCloseRequestClosesTheFormAndHidesTheWindow)
{
    ShowForm();
    Window w = Presenter->WindowOf(form);
    bool closed = false;
    form->OnClose = [&](TObject*, TCloseAction&) { closed = true; };
    AskToClose(w);
    ASSERT_TRUE(PumpUntil([&] { return closed; }));
    EXPECT_FALSE(form->Visible());
    // The window is only unmapped by closing; its id stays good, which the next step relies on.
    ASSERT_TRUE(PumpUntil([&] { return !Viewable(w); }));
    // Shown again, the same window comes back; freed, the window goes.
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return Viewable(w); }));
    delete form;
    // Cleared so that FreeForms() does not delete the form a second time.
    form = nullptr;
    Settle();
    EXPECT_EQ(FindByTitle("Presenter test"), 0u);
}

TEST_F(X11PresenterTest, FocusGivenByTheUserActivatesTheForm)
{
    ShowForm();
    second = TForm::Create(nullptr);
    second->SetCaption("Second");
    // Starts at x = 400, to the right of the first form, which ends at 280.
    second->SetBounds(400, 30, 200, 120);
    second->Show();
    Window w2 = Presenter->WindowOf(second);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(w2); }));
    Settle();
    EXPECT_TRUE(second->Active());
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(User, &focus, &revert);
    EXPECT_EQ(focus, w2);
    // The focus is moved from the user's connection, so the presenter learns of it only through
    // the server's events.
    XSetInputFocus(User, Presenter->WindowOf(form), RevertToParent, CurrentTime);
    ASSERT_TRUE(PumpUntil([&] { return form->Active(); }));
    EXPECT_FALSE(second->Active());
    // Keys now go to the first form.
    edit->SetFocus();
    Key(XK_z);
    ASSERT_TRUE(PumpUntil([&] { return edit->Text() == "z"; }));
}

TEST_F(X11PresenterTest, WindowsWithoutParentThatAreNoFormsShowUnmanagedAtTheirPlace)
{
    ShowForm();
    auto* popup = new TCustomControl(nullptr);
    // Hidden first, so that place, size and colour are set before the window appears.
    popup->SetVisible(false);
    popup->SetBounds(300, 200, 80, 60);
    popup->SetColor(clRed);
    popup->Show();
    Window w = Presenter->WindowOf(popup);
    ASSERT_NE(w, 0u);
    ASSERT_TRUE(PumpUntil([&] { return Viewable(w); }));
    XWindowAttributes a{};
    XGetWindowAttributes(User, w, &a);
    EXPECT_TRUE(a.override_redirect);
    EXPECT_EQ(a.x, 300);
    EXPECT_EQ(a.y, 200);
    Settle();
    std::unique_ptr<TBitmap> shown = ReadBack(w);
    // The middle of the 80 by 60 window.
    EXPECT_EQ(shown->Pixel(40, 30), clRed);
    popup->Hide();
    ASSERT_TRUE(PumpUntil([&] { return !Viewable(w); }));
    delete popup;
    EXPECT_EQ(Presenter->WindowOf(popup), 0u);
}

TEST_F(X11PresenterTest, AModalDialogsOwnLoopServesTheDisplay)
{
    TModalResult result = mrNone;
    Window dialogWindow = 0;
    button->OnClick = [&](TObject*) {
        TForm* dialog = TForm::Create(nullptr);
        dialog->SetCaption("Dialog");
        dialog->SetBounds(300, 100, 160, 90);
        // ShowModal() returns only when the dialog has closed, so the click handler stays on the
        // stack for as long as the dialog is open.
        result = dialog->ShowModal();
        delete dialog;
    };
    // Inside the dialog's loop the user closes it, as a window manager asks.
    HWND watcher = AllocateHWnd([&](TMessage& message) {
        // The timer does the user's part, because the test's own PumpUntil() cannot go on while
        // the dialog's loop runs. A nonzero dialogWindow means the request has been sent, so it
        // goes out once.
        if (message.Msg != WM_TIMER || dialogWindow != 0)
            return;
        Window w = FindByTitle("Dialog");
        // Early ticks find no dialog, or one not yet mapped, and leave it to a later tick.
        if (w == 0 || !Viewable(w))
            return;
        dialogWindow = w;
        AskToClose(w);
    });
    SetTimer(watcher, 1, 20);
    ShowForm();
    ClickAt(RootPointOf(button, 45, 14));
    ASSERT_TRUE(PumpUntil([&] { return result != mrNone; }));
    // Ends the ticks before the locals that the handler refers to go out of scope.
    DeallocateHWnd(watcher);
    EXPECT_EQ(result, mrCancel);
    EXPECT_NE(dialogWindow, 0u);
    Settle();
    EXPECT_EQ(FindByTitle("Dialog"), 0u);
    EXPECT_TRUE(form->Active());
}

TEST_F(X11PresenterTest, ADropDownListOpensUnderItsComboAndTakesTheClickedItem)
{
    auto* combo = new TComboBox(form);
    combo->SetParent(form);
    combo->SetBounds(16, 116, 120, 21);
    combo->SetStyle(csDropDownList);
    for (const char* item : {"A1", "B2", "C3"})
        combo->Items()->Add(item);
    ShowForm();
    // Near the right edge of the 120 wide combo, where its arrow is.
    ClickAt(RootPointOf(combo, 110, 10));
    // The user's view: an unmanaged window just below the combo.
    TPoint below = RootPointOf(combo, 0, 21);
    Window list = 0;
    XWindowAttributes a{};
    ASSERT_TRUE(PumpUntil([&] {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        // Looks through the root's children afresh on each pass, since the list window appears
        // only after the click is handled. The form is no match, as it is not override_redirect.
        XQueryTree(User, DefaultRootWindow(User), &root, &parent, &children, &count);
        for (unsigned int i = 0; i < count; ++i)
            if (XGetWindowAttributes(User, children[i], &a) && a.override_redirect && a.map_state == IsViewable)
                list = children[i];
        if (children)
            XFree(children);
        return list != 0;
    }));
    // Read again because the search loop may have overwritten the attributes with those of a later
    // child.
    XGetWindowAttributes(User, list, &a);
    EXPECT_EQ(a.x, below.X);
    EXPECT_EQ(a.y, below.Y);
    // The height without a one-pixel border at top and bottom, shared by three items. A list 50
    // high gives rows of 16, and the click lands at 1 + 16 + 8 = 25, the middle of the second row,
    // which is index 1.
    int row = (a.height - 2) / 3;
    ClickAt({a.x + 20, a.y + 1 + row + row / 2});
    ASSERT_TRUE(PumpUntil([&] { return combo->ItemIndex() == 1; }));
    EXPECT_EQ(combo->Text(), "B2");
    ASSERT_TRUE(PumpUntil([&] { return !Viewable(list); }));
    EXPECT_EQ(Differences(Presenter->WindowOf(form), "DroppedDown"), 0);
}

} // namespace
