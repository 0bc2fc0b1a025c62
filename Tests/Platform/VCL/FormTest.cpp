/*
 * Drives forms through modal loops, closing, activation, placement and dragging with simulated
 * input, and checks results, event order and screen state. The fixture shows Main first, so there
 * is another form that a modal dialog can disable and that becomes active again once the tested
 * form goes. ShowModal returns when the dialog has its answer, so a TModalScript has to exist
 * before that call; its handler runs inside the loop and supplies the answer. Work that must wait
 * for the queue is run by ProcessMessages or posted with PostTask.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Input.h"
#include "Platform/VCL/StdCtrls.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

// A dialog with OK (default, mrOk) and Cancel (cancel, mrCancel) buttons.
class TDialog : public TForm {
    YJ_CLASS(TDialog, TForm)
public:
    explicit TDialog(TComponent* owner) : TForm(owner)
    {
        SetBounds(0, 0, 300, 200);
        // The position at 0, 0 lasts until the form is shown, when centring replaces it; the size
        // is kept.
        SetPosition(poScreenCenter);
        Ok = new TButton(this);
        Ok->SetParent(this);
        Ok->SetBounds(100, 150, 75, 25);
        Ok->SetCaption("确 定");
        Ok->SetDefault(true);
        Ok->SetModalResult(mrOk);
        Cancel = new TButton(this);
        Cancel->SetParent(this);
        Cancel->SetBounds(200, 150, 75, 25);
        Cancel->SetCaption("取 消");
        Cancel->SetCancel(true);
        Cancel->SetModalResult(mrCancel);
    }
    TButton* Ok;
    TButton* Cancel;
};

// Counts creation and destruction through the form's own events. OnCreate is hooked inside the
// constructor because it fires as soon as construction is over, before a caller of Create could
// set it. The counters are held by reference and must outlive the form.
class TCounting : public TForm {
    YJ_CLASS(TCounting, TForm)
public:
    TCounting(TComponent* owner, int& created, int& destroyed) : TForm(owner)
    {
        OnCreate = [&created](TObject*) { ++created; };
        OnDestroy = [&destroyed](TObject*) { ++destroyed; };
    }
};

class FormTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Main.SetBounds(0, 0, 640, 480);
        Main.Show();
    }
    TForm Main{nullptr};
};

TEST_F(FormTest, AModalDialogIsAnsweredByTheScriptedHandler)
{
    TDialog dialog(nullptr);
    std::vector<std::string> seen;
    // The handler runs within ShowModal, while the dialog is up and the other forms are disabled,
    // so those states have to be checked here and not after the call.
    TModalScript script([&](TCustomForm& form) {
        seen.push_back(form.ClassName());
        EXPECT_TRUE(form.Visible());
        EXPECT_EQ(Screen->ActiveForm(), &form);
        EXPECT_FALSE(Main.Enabled()); // every other form waits
        auto& d = static_cast<TDialog&>(form);
        // The point is inside the 75 by 25 button; its modal result passes to the form and ends
        // the loop.
        Input::Click(d.Ok, 10, 10);
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(seen, (std::vector<std::string>{"TDialog"}));
    EXPECT_FALSE(dialog.Visible());
    EXPECT_TRUE(Main.Enabled());
    EXPECT_EQ(Screen->ActiveForm(), &Main);
    EXPECT_FALSE(dialog.FormState().Contains(fsModal));
    // Shown centred in the work area, the first time it was shown.
    EXPECT_EQ(dialog.Left(), (1920 - 300) / 2);
    // A work area 1920 wide and 1040 high puts the 300 by 200 dialog at 810, 420.
    EXPECT_EQ(dialog.Top(), (1040 - 200) / 2);
}

TEST_F(FormTest, KeysCloseAndCloseQueryEndTheModalLoopAsTheyShould)
{
    // One way of ending the loop: Answer runs in the script's handler, Expected is what ShowModal
    // must then return, and Name marks the case in a failure message.
    struct Case {
        const char* Name;
        std::function<void(TDialog&)> Answer;
        TModalResult Expected;
    };
    const Case cases[] = {
        {"Enter presses the default button", [](TDialog&) { Input::Key(VK_RETURN); }, mrOk},
        {"Escape presses the cancel button", [](TDialog&) { Input::Key(VK_ESCAPE); }, mrCancel},
        {"Close is a cancel", [](TDialog& d) { d.Close(); }, mrCancel},
        {"a result set directly", [](TDialog& d) { d.SetModalResult(mrYes); }, mrYes},
        {"the application ends", [](TDialog&) { Application->Terminate(); }, mrCancel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets a window system of its own. It is declared before the dialog and the
        // script, so these are destroyed first, while the system they use still exists.
        TWindowSystem system;
        TWindowSystemScope scope(system);
        TDialog dialog(nullptr);
        TModalScript script([&](TCustomForm& form) { c.Answer(static_cast<TDialog&>(form)); });
        EXPECT_EQ(dialog.ShowModal(), c.Expected);
    }
}

TEST_F(FormTest, CloseQueryCanKeepAModalDialogOpen)
{
    TDialog dialog(nullptr);
    bool veto = true;
    int asked = 0;
    // Counts the queries as well as answering them, so the test can tell a refused result from one
    // that was not asked about.
    dialog.OnCloseQuery = [&](TObject*, bool& canClose) {
        ++asked;
        canClose = !veto;
    };
    TModalScript script([&](TCustomForm& form) {
        form.SetModalResult(mrOk);
        // Posting puts the second answer off until the queue runs, after mrOk has been refused.
        // The veto is lifted before mrNo is set, so the second query passes: two queries, and mrNo
        // is returned.
        PostTask([&] {
            EXPECT_TRUE(form.Visible()); // still open after the veto
            veto = false;
            form.SetModalResult(mrNo);
        });
    });
    EXPECT_EQ(dialog.ShowModal(), mrNo);
    EXPECT_EQ(asked, 2);
}

TEST_F(FormTest, ModalDialogsNestAndAVisibleFormCannotGoModal)
{
    TDialog outer(nullptr);
    TDialog inner(nullptr);
    std::vector<std::string> order;
    // One script answers both dialogs and is entered again while it is still running: the outer
    // call opens inner, whose loop calls the handler a second time. The comparison with outer
    // tells the two apart.
    TModalScript script([&](TCustomForm& form) {
        if (&form == &outer) {
            order.push_back("outer");
            EXPECT_EQ(inner.ShowModal(), mrCancel);
            // Ending the inner loop enables outer again, while Main waits until outer itself has
            // ended.
            EXPECT_TRUE(outer.Enabled());
            order.push_back("outer again");
            outer.SetModalResult(mrOk);
        } else {
            order.push_back("inner");
            EXPECT_FALSE(outer.Enabled());
            EXPECT_FALSE(Main.Enabled());
            inner.Close();
        }
    });
    EXPECT_EQ(outer.ShowModal(), mrOk);
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner", "outer again"}));
    EXPECT_TRUE(Main.Enabled());
    // Main has been visible since SetUp, which is what makes ShowModal throw.
    EXPECT_THROW(Main.ShowModal(), EInvalidOperation);
}

TEST_F(FormTest, ShowHideAndCloseRunTheirEvents)
{
    TForm form(nullptr);
    std::vector<std::string> log;
    form.OnShow = [&](TObject*) { log.push_back("show"); };
    form.OnHide = [&](TObject*) { log.push_back("hide"); };
    form.OnActivate = [&](TObject*) { log.push_back("activate"); };
    form.OnDeactivate = [&](TObject*) { log.push_back("deactivate"); };
    // The handlers read these two by reference, so the answers can be changed between one Close
    // and the next.
    TCloseAction action = caHide;
    bool canClose = false;
    form.OnCloseQuery = [&](TObject*, bool& can) {
        log.push_back("query");
        can = canClose;
    };
    form.OnClose = [&](TObject*, TCloseAction& a) {
        log.push_back("close");
        a = action;
    };

    form.Show();
    EXPECT_EQ(log, (std::vector<std::string>{"show", "activate"}));
    log.clear();
    form.Close(); // refused
    EXPECT_TRUE(form.Visible());
    canClose = true;
    action = caNone;
    form.Close(); // asked, told to stay
    EXPECT_TRUE(form.Visible());
    action = caHide;
    form.Close();
    EXPECT_FALSE(form.Visible());
    // The first Close stops at the query, the second gets to OnClose and stays because of caNone,
    // and the third goes through with hiding and deactivation.
    EXPECT_EQ(log, (std::vector<std::string>{"query", "query", "close", "query", "close", "hide", "deactivate"}));
    EXPECT_EQ(Screen->ActiveForm(), &Main);
}

TEST_F(FormTest, ACloseWithCaFreeReleasesTheFormFromTheQueue)
{
    // On the heap because caFree makes the form delete itself; the test must not free it too.
    auto* form = new TForm(nullptr);
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    form->OnClose = [](TObject*, TCloseAction& a) { a = caFree; };
    form->Show();
    form->Close();
    EXPECT_FALSE(destroyed); // not inside its own handlers
    Application->ProcessMessages();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Screen->ActiveForm(), &Main);
}

TEST_F(FormTest, ClosingTheMainFormEndsTheApplication)
{
    TForm* made = nullptr;
    // The first form made through the application becomes its main form. The fixture's Main was
    // constructed directly and does not count.
    Application->CreateForm(made);
    EXPECT_EQ(Application->MainForm(), made);
    made->Show();
    made->Close();
    Application->ProcessMessages();
    EXPECT_TRUE(Application->Terminated());
    // Closing ended the application but left the form allocated, so it is freed here, and that
    // also clears MainForm.
    made->Free();
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(FormTest, CreateAndFreeRunOnCreateAndOnDestroyOnce)
{
    int created = 0;
    int destroyed = 0;
    TCounting* form = TCounting::Create(nullptr, created, destroyed);
    form->Show();
    EXPECT_EQ(created, 1);
    form->Free();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Screen->ActiveForm(), &Main);

    // An exception in OnCreate is reported, and the form is made all the same.
    TForm* failing = TForm::Create(nullptr);
    failing->OnCreate = [](TObject*) { throw Exception("bad set-up"); };
    // OnCreate was set after Create had finished, so the step that fires it is called by hand.
    failing->AfterConstruction();
    EXPECT_EQ(Errors, (std::vector<std::string>{"bad set-up"}));
    failing->Free();
}

TEST_F(FormTest, WindowStateAndPositionUseTheWorkArea)
{
    // Set before Show, which computes the centre: (1000 - 333) / 2 is 333 in whole pixels, and
    // (700 - 200) / 2 is 250.
    OwnScreen.SetWorkAreaRect(Rect(0, 0, 1000, 700));
    TForm form(nullptr);
    form.SetBounds(10, 20, 333, 200);
    form.SetPosition(poScreenCenter);
    form.Show();
    EXPECT_EQ(form.Left(), 333);
    EXPECT_EQ(form.Top(), 250);
    form.SetWindowState(wsMaximized);
    EXPECT_EQ(form.BoundsRect(), Rect(0, 0, 1000, 700));
    // Returns to the centred bounds held before maximizing, not to the 10, 20 first set.
    form.SetWindowState(wsNormal);
    EXPECT_EQ(form.BoundsRect(), Bounds(333, 250, 333, 200));
}

TEST_F(FormTest, AFormMovedByItsCaptionFollowsTheMouse)
{
    TForm form(nullptr);
    form.SetBounds(100, 100, 200, 100);
    form.Show();
    // This press is the point from which the later movement is measured.
    Input::MouseDown(&form, 10, 10);
    SetCaptureControl(nullptr);
    form.Perform(WM_SYSCOMMAND, 0xF012, 0);
    Input::MouseMove(&form, 30, 15); // 20 right, 5 down of the press
    // The form has moved by 20 and 5, so 10, 10 is now the same screen point as the 30, 15 of the
    // move.
    Input::MouseUp(&form, 10, 10);
    EXPECT_EQ(form.Left(), 120);
    EXPECT_EQ(form.Top(), 105);
}

} // namespace
