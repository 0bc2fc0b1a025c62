/*
 * Drives real form objects through creation, showing, keys, mouse and painting, and checks the
 * state they end in. The fixture supplies a fake host, whose skin maps and flags a test fills
 * before it creates a form, because set-up already reads them. Recording forms append their steps
 * to the fixture's log through a global pointer, and a test empties that log between actions to
 * see what the last one caused. Forms are created unowned with Create(nullptr), so a test frees
 * them itself at its end.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Gfx/ImageIO.h"
#include "Platform/VCL/Input.h"
#include "Platform/VCL/InputHooks.h"
#include "Platform/VCL/SystemMetrics.h"
#include "Source/Frames/uFormDialogBase.h"
#include "Source/Frames/uJQFormBase.h"
#include "Source/Frames/uPopupMouseHook.h"
#include "Source/Units/uShare.h"
#include "Tests/Platform/Gfx/GfxTestUtil.h"
#include "Tests/Platform/VCL/VclTestUtil.h"
#include "Tests/Support/FakeModuleHost.h"

namespace {

using Lines = std::vector<std::string>;
// Points at the running test's log and is null outside a test. The recording form uses it
// unchecked, so such a form may only be created, shown or activated while a FormBaseTest exists.
Lines* Record = nullptr;

// A form that writes down its set-up steps.
class TRecordingForm : public TfrmBase {
    YJ_CLASS(TRecordingForm, TfrmBase)
public:
    explicit TRecordingForm(TComponent* owner, bool dialog = false) : TfrmBase(owner, dialog) {}
    // The base runs first, so the entry is written only once the inherited set-up has returned.
    // FirstShow keeps the same order.
    void InitForm() override
    {
        TfrmBase::InitForm();
        Record->push_back("init");
    }
    void FirstShow() override
    {
        TfrmBase::FirstShow();
        Record->push_back("first show");
    }
    void FormActivated() override { Record->push_back("activated"); }
};

// Adds nothing to the dialog base but a class of its own, with the inherited constructors, that
// the tests can create.
class TTestDialog : public TfrmDialogFormBase {
    YJ_CLASS(TTestDialog, TfrmDialogFormBase)
public:
    using TfrmDialogFormBase::TfrmDialogFormBase;
};

// A window with the own title bar that may be maximised.
class TTitledForm : public TfrmJQFormBase {
    YJ_CLASS(TTitledForm, TfrmJQFormBase)
public:
    explicit TTitledForm(TComponent* owner) : TfrmJQFormBase(owner)
    {
        // The width of 333 and height of 200 feed the centring and restore numbers in the maximise
        // test; change them together.
        SetBounds(100, 100, 333, 200);
        SetCaption("行情");
        SetBorderIcons({biSystemMenu, biMinimize, biMaximize});
        SetOwnTitleBar(true);
    }
};

class FormBaseTest : public VclTest::World {
protected:
    // Members are built before this body runs, so Log already exists here. The destructor body
    // clears the pointer before Log is destroyed.
    FormBaseTest() { Record = &Log; }
    ~FormBaseTest() override { Record = nullptr; }
    // Swapping with an empty list hands over the steps and clears the log, so the next call
    // returns only what happened in between.
    Lines Take()
    {
        Lines out;
        out.swap(Log);
        return out;
    }

    FakeModuleHost Host;
    ScopedModuleHost Scoped{Host};
    Lines Log;
};

TEST_F(FormBaseTest, SetUpOnceAndTranslationOnFirstShowOnly)
{
    auto* form = TRecordingForm::Create(nullptr);
    EXPECT_EQ(Take(), Lines{"init"});
    EXPECT_TRUE(form->DoubleBuffered());
    EXPECT_TRUE(form->KeyPreview());
    EXPECT_EQ(form->Font()->Name(), "宋体");
    EXPECT_EQ(form->Font()->Height(), -12);
    form->Show();
    // A single Show records the activation twice, after the first-show step.
    EXPECT_EQ(Take(), (Lines{"first show", "activated", "activated"}));
    form->Hide();
    form->Show();
    Lines again = Take();
    // Only the first-show entries are counted, since showing again may record activations too.
    // RepeatFirstShow below is the way to run that step again on purpose.
    EXPECT_EQ(std::count(again.begin(), again.end(), "first show"), 0); // a later show translates nothing
    form->RepeatFirstShow();
    EXPECT_EQ(Take(), Lines{"first show"});
    EXPECT_TRUE(form->FirstShown());
    form->Free();
}

TEST_F(FormBaseTest, EscClosesADialogAndAltF4IsSwallowedElsewhere)
{
    auto* dialog = TRecordingForm::Create(nullptr, true);
    EXPECT_EQ(dialog->BorderStyle(), bsDialog);
    dialog->Show();
    // Closing only hides the form: the same object is shown again below for the Esc case and is
    // freed at the end.
    Input::Key(VK_F4, {ssAlt}); // a dialog closes on Alt+F4 as usual
    EXPECT_FALSE(dialog->Visible());
    dialog->Show();
    Input::Key(VK_ESCAPE);
    EXPECT_FALSE(dialog->Visible());

    auto* plain = TRecordingForm::Create(nullptr);
    plain->Show();
    Input::Key(VK_F4, {ssAlt});
    EXPECT_TRUE(plain->Visible());
    Input::Key(VK_ESCAPE);
    EXPECT_TRUE(plain->Visible());
    dialog->Free();
    plain->Free();
}

TEST_F(FormBaseTest, ADialogClosesWithEnterAndEscThroughItsButtons)
{
    auto* dialog = TTestDialog::Create(nullptr);
    EXPECT_TRUE(dialog->OwnTitleBar());
    EXPECT_EQ(dialog->BorderStyle(), bsNone); // so Esc does not close it through the key handler
    EXPECT_TRUE(dialog->pnlDummyTitle->Visible());
    EXPECT_EQ(dialog->Caption(), " 对话框标题");
    for (WORD key : {VK_RETURN, VK_ESCAPE}) {
        // The script has to be in place before ShowModal, which does not return until the dialog
        // closes. The key it sends decides the result: Enter gives mrOk, Esc gives mrCancel.
        TModalScript script([key](TCustomForm&) { Input::Key(key); });
        EXPECT_EQ(dialog->ShowModal(), key == VK_RETURN ? mrOk : mrCancel);
    }
    dialog->Show();
    Input::Key(VK_F4, {ssAlt});
    EXPECT_TRUE(dialog->Visible());
    dialog->SetFormKind("了结");
    EXPECT_EQ(dialog->lblFormKind->Caption(), "了结");
    dialog->Free();
}

TEST_F(FormBaseTest, DialogsRegisterWithTheHostsSkinAndTheModulesOne)
{
    auto* first = TTestDialog::Create(nullptr);
    EXPECT_EQ(Host.SkinnedForms, std::vector<TObject*>{first});
    SkinProvider = &Host;
    auto* second = TTestDialog::Create(nullptr);
    // The second dialog appears twice because the module host and SkinProvider are the same Host
    // here, and it registers with both. The first was created while SkinProvider was null, so it
    // appears once.
    EXPECT_EQ(Host.SkinnedForms, (std::vector<TObject*>{first, second, second}));
    // SkinProvider outlives the test while Host does not, so it must be cleared before the fixture
    // goes away.
    SkinProvider = nullptr;
    first->Free();
    second->Free();
}

TEST_F(FormBaseTest, SkinKeysColourTheTitleAndTheFrame)
{
    // The keys are set before Create because the form takes its colours during creation; the first
    // checks make no ApplySkinColors call. Direction 5 comes out as gdVerticalEnd.
    Host.SkinIntegers["form.title.gradientdirection"] = 5;
    Host.SkinColors["form.title.text"] = 0x0000FF;
    Host.SkinColors["form.title.panel.start"] = 0x111111;
    Host.SkinColors["form.title.panel.stop"] = 0x222222;
    Host.SkinColors["form.window.frame"] = 0x333333;
    Host.SkinColors["form.bk.frame"] = 0x444444;
    Host.SkinColors["form.bk.panel"] = 0x555555;
    auto* form = TTitledForm::Create(nullptr);
    EXPECT_EQ(form->pnlDummyTitle->GradientDirection(), gdVerticalEnd);
    EXPECT_EQ(form->pnlDummyTitle->Font()->Color(), static_cast<TColor>(0x0000FF));
    EXPECT_EQ(form->pnlDummyTitle->GradientColorStart(), static_cast<TColor>(0x111111));
    EXPECT_EQ(form->pnlDummyTitle->GradientColorStop(), static_cast<TColor>(0x222222));
    EXPECT_EQ(form->QelContainer->Color(), static_cast<TColor>(0x333333));
    EXPECT_EQ(form->pl_Container->BorderColor(), static_cast<TColor>(0x444444));
    EXPECT_EQ(form->pl_Container->Color(), static_cast<TColor>(0x555555));

    // Out-of-range directions and a "no colour" answer leave what is there; Tag 99 keeps the
    // title's resource colours while the frame keys still apply.
    for (int direction : {10, -1}) {
        Host.SkinIntegers["form.title.gradientdirection"] = direction;
        form->ApplySkinColors();
        EXPECT_EQ(form->pnlDummyTitle->GradientDirection(), gdVerticalEnd);
    }
    Host.SkinColors["form.title.text"] = static_cast<std::int32_t>(clNone);
    form->ApplySkinColors();
    EXPECT_EQ(form->pnlDummyTitle->Font()->Color(), static_cast<TColor>(0x0000FF));
    // A missing key behaves like the clNone answer above: the text keeps 0x0000FF.
    Host.SkinColors.erase("form.title.text");
    form->ApplySkinColors();
    EXPECT_EQ(form->pnlDummyTitle->Font()->Color(), static_cast<TColor>(0x0000FF));
    form->pnlDummyTitle->SetTag(99);
    Host.SkinColors["form.title.panel.start"] = 0x999999;
    Host.SkinColors["form.window.frame"] = 0x777777;
    form->ApplySkinColors();
    // The new start colour 0x999999 is ignored because of the tag, so 0x111111 stays, while the
    // frame does change to 0x777777.
    EXPECT_EQ(form->pnlDummyTitle->GradientColorStart(), static_cast<TColor>(0x111111));
    EXPECT_EQ(form->QelContainer->Color(), static_cast<TColor>(0x777777));
    form->Free();
}

TEST_F(FormBaseTest, MaximiseRestoreAndTheTitleMove)
{
    Screen->SetWorkAreaRect({0, 0, 1000, 700});
    auto* form = TTitledForm::Create(nullptr);
    // The initial restore position is centred in the work area: (1000 - 333) / 2 = 333 in whole
    // pixels across, and (700 - 200) / 2 = 250 down.
    EXPECT_EQ(form->RestoredBounds().Left, 333);
    EXPECT_EQ(form->RestoredBounds().Top, 250);
    EXPECT_TRUE(form->bt_Max->Visible());
    EXPECT_TRUE(form->bt_Max2->Visible());
    form->Show();
    EXPECT_EQ(form->Height(), 200 - 22); // the first show takes the title's height off

    // The handler is called directly with bt_Max2 as sender. Maximising hides bt_Max2 and leaves
    // bt_Max showing; restoring brings bt_Max2 back.
    form->bt_MaxClick(form->bt_Max2);
    EXPECT_TRUE(form->Maximized());
    EXPECT_EQ(form->BoundsRect(), (TRect{0, 0, 1000, 700}));
    EXPECT_TRUE(form->bt_Max->Visible());
    EXPECT_FALSE(form->bt_Max2->Visible());
    EXPECT_EQ(LockedWindow(), 0u); // unlocked again
    // While maximised the title does not move the window.
    Input::MouseDown(form->pnlDummyTitle, 100, 5);
    Input::MouseMove(form->pnlDummyTitle, 150, 25);
    Input::MouseUp(form->pnlDummyTitle, 150, 25);
    EXPECT_EQ(form->Left(), 0);

    Input::DblClick(form->pnlDummyTitle, 100, 5); // a double click restores
    EXPECT_FALSE(form->Maximized());
    // Restoring returns to the place held before maximising, not the centred one: right is 100 +
    // 333 = 433, and bottom is 100 + 178 = 278, with the title's 22 already taken off.
    EXPECT_EQ(form->BoundsRect(), (TRect{100, 100, 433, 278}));
    EXPECT_TRUE(form->bt_Max2->Visible());
    // Within 200 ms of the restore a press on the title starts no move.
    Advance(150);
    Input::MouseDown(form->pnlDummyTitle, 100, 5);
    Input::MouseMove(form->pnlDummyTitle, 150, 25);
    Input::MouseUp(form->pnlDummyTitle, 150, 25);
    EXPECT_EQ(form->Left(), 100);
    // The clock now stands 250 ms after the restore, past the limit, so the same drag works: 50
    // right and 20 down takes 100, 100 to 150, 120.
    Advance(100);
    Input::MouseDown(form->pnlDummyTitle, 100, 5);
    Input::MouseMove(form->pnlDummyTitle, 150, 25);
    Input::MouseUp(form->pnlDummyTitle, 150, 25);
    EXPECT_EQ(form->Left(), 150);
    EXPECT_EQ(form->Top(), 120);
    form->Free();
}

TEST_F(FormBaseTest, WithoutTheMaximiseIconNothingMaximises)
{
    auto* dialog = TTestDialog::Create(nullptr);
    EXPECT_FALSE(dialog->bt_Max->Visible());
    EXPECT_FALSE(dialog->bt_Max2->Visible());
    TRect before = dialog->BoundsRect();
    // Calling the handler directly gets past the hidden button, so this shows that the handler
    // itself refuses when the icon is absent.
    dialog->bt_MaxClick(dialog->bt_Max);
    EXPECT_FALSE(dialog->Maximized());
    EXPECT_EQ(dialog->BoundsRect(), before);
    EXPECT_FALSE(dialog->bt_Max2->Visible());
    dialog->Show();
    Input::Click(dialog->bt_Close, 5, 5);
    EXPECT_FALSE(dialog->Visible());
    dialog->Free();
}

TEST_F(FormBaseTest, TitleTextAndIcon)
{
    Host.State.ShowIcon = true;
    auto* form = TTitledForm::Create(nullptr);
    EXPECT_TRUE(form->img_AppIcon->Visible());
    // The title gets four leading spaces while the icon is visible and one when it is hidden.
    // SetTitle looks at the icon when called, so the title is set again after hiding it.
    EXPECT_EQ(form->pnlDummyTitle->Caption(), "    行情");
    form->SetTitle("挂牌");
    EXPECT_EQ(form->Caption(), "    挂牌");
    form->img_AppIcon->SetVisible(false);
    form->SetTitle("挂牌");
    EXPECT_EQ(form->pnlDummyTitle->Caption(), " 挂牌");
    form->Free();

    // The main window keeps the system caption: no own title bar, no outer bevel after the
    // first show.
    auto* main = TfrmJQFormBase::Create(nullptr);
    EXPECT_FALSE(main->OwnTitleBar());
    EXPECT_FALSE(main->pnlDummyTitle->Visible());
    main->Show();
    EXPECT_EQ(main->pl_Container->BevelOuter(), bvNone);
    main->Free();

    auto* jq = TfrmJQDialogFormBase::Create(nullptr);
    EXPECT_FALSE(jq->PnlBottom->Transparent());
    jq->Show();
    EXPECT_EQ(jq->PnlBottom->Color(), clBtnFace);
    jq->Free();
}

TEST_F(FormBaseTest, TitleBarPixelsNormalAndMaximised)
{
    Host.SkinColors["form.title.panel.start"] = 0x4A4948;
    Host.SkinColors["form.title.panel.stop"] = 0x3B3B3A;
    Host.SkinColors["form.title.text"] = 0xFFFFFF;
    Screen->SetWorkAreaRect({0, 0, 640, 400});
    auto* form = TTitledForm::Create(nullptr);
    form->Show();
    Application->ProcessMessages();
    form->PaintNow();
    const TBitmap& normal = form->Surface();
    ImageIO::SavePngFile(normal, GfxTest::OutputDir() + "TitleBarNormal.png");
    // The title bar inside the one-pixel border: the skin's gradient (direction 0, diagonal,
    // when the skin names none), the close button's light glyph at the right.
    for (int x : {50, 200}) {
        TColor title = normal.Pixel(x, 5);
        // The low byte is red, so the bounds are the red parts of the two gradient ends, 0x3A from
        // the stop colour and 0x48 from the start.
        EXPECT_GE(title & 0xFF, 0x3Au);
        EXPECT_LE(title & 0xFF, 0x48u);
    }
    EXPECT_EQ(normal.Pixel(0, 50), static_cast<TColor>(0x999999)); // the form's colour as the frame
    TPoint close = form->bt_Close->ClientToParent({0, 0});
    int glyph = 0;
    // Counts the glyph-coloured pixels in an 18 by 18 area of the button, each match adding 1. The
    // extra 1 in both coordinates steps over the border, as the button's position is relative to
    // the client area.
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 18; ++x)
            glyph += normal.Pixel(1 + close.X + x, 1 + close.Y + y) == static_cast<TColor>(0xE0E0E0);
    EXPECT_GT(glyph, 0);
    EXPECT_EQ(close.X, form->ClientWidth() - 20);

    form->bt_MaxClick(form->bt_Max2);
    form->PaintNow();
    const TBitmap& maximised = form->Surface();
    ImageIO::SavePngFile(maximised, GfxTest::OutputDir() + "TitleBarMaximised.png");
    EXPECT_EQ(maximised.Width(), 640);
    EXPECT_EQ(form->bt_Close->ClientToParent({0, 0}).X, form->ClientWidth() - 20); // anchored right
    form->Free();
}

TEST_F(FormBaseTest, AnEmbeddedFormFillsItsParent)
{
    // The host lives on the stack and is the form's parent, so the form is freed by hand before
    // the host goes out of scope.
    TForm host(nullptr);
    host.SetBounds(0, 0, 300, 200);
    auto* form = TfrmBase::CreateEmbedded<TRecordingForm>(nullptr, &host);
    EXPECT_EQ(Take(), Lines{"init"});
    EXPECT_TRUE(form->Embedded());
    EXPECT_EQ(form->Parent(), &host);
    EXPECT_EQ(form->Align(), alClient);
    EXPECT_EQ(form->BorderStyle(), bsNone);
    EXPECT_TRUE(form->BorderIcons().Empty());
    EXPECT_EQ(form->WindowState(), wsMaximized);
    form->Show();
    EXPECT_EQ(form->BoundsRect(), host.ClientRect());
    form->Free();
}

TEST_F(FormBaseTest, ThePopupMouseHookPassesEveryPressOn)
{
    auto* form = TTitledForm::Create(nullptr);
    form->Show();
    InstallPopupMouseHook();
    // Installing twice is deliberate: the single removal below must still leave no hook, so
    // installations are not counted.
    InstallPopupMouseHook();
    EXPECT_TRUE(PopupMouseHookInstalled());
    SetPopupForm(form);
    int clicks = 0;
    // This handler replaces whatever the close button did, so the click is only counted and the
    // form stays visible.
    form->bt_Close->OnClick = [&](TObject*) { ++clicks; };
    Input::Click(form->bt_Close, 5, 5);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(form->Visible());
    // The popup form is cleared and the hook removed before the form is freed, so the hook is not
    // left with a pointer to a dead form.
    SetPopupForm(nullptr);
    RemovePopupMouseHook();
    EXPECT_FALSE(PopupMouseHookInstalled());
    form->Free();
}

} // namespace
