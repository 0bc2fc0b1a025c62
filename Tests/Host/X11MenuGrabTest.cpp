// Popup menus and the input method on the display: an open menu holds the pointer, so a click
// anywhere else closes it; without an input-method server keys still type.
#include <cstdlib>

#include "Platform/VCL/Edit.h"
#include "Platform/VCL/Menus.h"
#include "Tests/Host/X11TestUser.h"

namespace {

class X11MenuGrabTest : public XvfbTest::TX11TestUser {
protected:
    void FreeForms() override { delete form; }

    void MakeForm()
    {
        form = TForm::Create(nullptr);
        form->SetCaption("Menu test");
        form->SetBounds(40, 30, 240, 160);
        form->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int, int) {
            if (button == mbLeft)
                ++FormPresses;
        };
        menu = new TPopupMenu(form);
        for (const char* caption : {"撤单", "刷新"}) {
            auto* item = new TMenuItem(menu);
            item->SetCaption(caption);
            item->OnClick = [this, caption](TObject*) { Chosen.push_back(caption); };
            menu->Items()->Add(item);
        }
        form->SetPopupMenu(menu);
        edit = new TEdit(form);
        edit->SetParent(form);
        edit->SetBounds(16, 120, 150, 22);
    }

    // The open menu's window, once the display shows it.
    Window OpenMenu()
    {
        ClickAt(RootPointOf(form, 100, 60), 3);
        Window shown = 0;
        EXPECT_TRUE(PumpUntil([&] {
            shown = menu->IsOpen() ? Presenter->WindowOf(menu->Level(0)) : 0;
            return Viewable(shown);
        }));
        Settle();
        return shown;
    }

    bool PointerFree()
    {
        int result = XGrabPointer(User, DefaultRootWindow(User), False, ButtonPressMask, GrabModeAsync, GrabModeAsync,
                                  None, None, CurrentTime);
        if (result == GrabSuccess)
            XUngrabPointer(User, CurrentTime);
        XSync(User, False);
        return result == GrabSuccess;
    }

    TForm* form = nullptr;
    TPopupMenu* menu = nullptr;
    TEdit* edit = nullptr;
    int FormPresses = 0;
    std::vector<std::string> Chosen;
};

TEST_F(X11MenuGrabTest, AnOpenMenuHoldsThePointerAndAClickElsewhereClosesIt)
{
    StartPresenter();
    MakeForm();
    ShowAndWait(form);
    Window shown = OpenMenu();
    ASSERT_NE(shown, 0u);
    XWindowAttributes a{};
    XGetWindowAttributes(User, shown, &a);
    EXPECT_TRUE(a.override_redirect);
    EXPECT_FALSE(PointerFree()) << "the menu holds the pointer";
    // A press on the bare display, outside every window of the program.
    ClickAt({1100, 700});
    ASSERT_TRUE(PumpUntil([&] { return !menu->IsOpen(); }));
    Settle();
    EXPECT_FALSE(Viewable(shown));
    EXPECT_TRUE(PointerFree());
    EXPECT_TRUE(Chosen.empty());
    EXPECT_EQ(FormPresses, 0);

    // A press on the form itself closes the menu and goes no further either.
    shown = OpenMenu();
    ClickAt(RootPointOf(form, 200, 20));
    ASSERT_TRUE(PumpUntil([&] { return !menu->IsOpen(); }));
    EXPECT_EQ(FormPresses, 0);
    // The closed menu's window leaves the display before the next press, as it would long
    // before a trader's next click; else that press could land on it.
    Settle();
    EXPECT_FALSE(Viewable(shown));

    // An item clicked runs once the menu has closed.
    shown = OpenMenu();
    XGetWindowAttributes(User, shown, &a);
    ClickAt({a.x + 20, a.y + 2 + TMenuWindow::ItemHeight + TMenuWindow::ItemHeight / 2});
    ASSERT_TRUE(PumpUntil([&] { return !Chosen.empty(); }));
    EXPECT_EQ(Chosen, (std::vector<std::string>{"刷新"}));
    Settle();
    EXPECT_TRUE(PointerFree());
    EXPECT_TRUE(Errors.empty());
}

TEST_F(X11MenuGrabTest, WithoutTheNamedInputMethodServerKeysTypeTheLayoutsCharacters)
{
    const char* before = std::getenv("XMODIFIERS");
    std::string kept = before ? before : "";
    setenv("XMODIFIERS", "@im=nosuchserver", 1);
    StartPresenter();
    if (before)
        setenv("XMODIFIERS", kept.c_str(), 1);
    else
        unsetenv("XMODIFIERS");
    EXPECT_FALSE(Presenter->HasInputMethodServer());
    ASSERT_FALSE(Said.empty());
    EXPECT_NE(Said[0].find("XMODIFIERS=@im=nosuchserver"), std::string::npos) << Said[0];
    MakeForm();
    ShowAndWait(form);
    edit->SetFocus();
    TypeKeys("ok1");
    ASSERT_TRUE(PumpUntil([&] { return edit->Text().size() == 3; }));
    EXPECT_EQ(edit->Text(), "ok1");
}

} // namespace
