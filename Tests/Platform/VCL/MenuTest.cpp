/*
 * Drives a popup menu with simulated mouse and keyboard input and checks which levels are open,
 * what is highlighted, where the windows lie and which handlers ran. The fixture builds a form
 * with a focused control that carries the menu, a plain button beside it, and items whose OnClick
 * handlers append to a shared Log. A test acts, reads the menu's state, then calls Take, which
 * hands over the log and empties it, so an expectation covers only what happened since the
 * previous Take. Item positions are asked of an open level's window, so the menu has to be popped
 * up before At is used.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Gfx/ImageIO.h"
#include "Platform/Gfx/ImageList.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Input.h"
#include "Platform/VCL/InputHooks.h"
#include "Platform/VCL/Menus.h"
#include "Platform/VCL/StdCtrls.h"
#include "Tests/Platform/Gfx/GfxTestUtil.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

// The raw pointers are created with Form as owner and the fixture deletes none of them. A test
// that frees one must not use that pointer again.
class MenuTest : public VclTest::World {
protected:
    void SetUp() override
    {
        // Together with Box at 10,10 this puts Box's origin at 110,60 on the screen, which the
        // position checks rely on.
        Form.SetBounds(100, 50, 300, 200);
        Box = new TCustomControl(&Form);
        Box->SetBounds(10, 10, 100, 100);
        Box->SetParent(&Form);
        Box->SetTabStop(true);
        Other = new TButton(&Form);
        Other->SetBounds(150, 10, 80, 25);
        Other->SetParent(&Form);
        // Menu has to exist before the first call of Item, which adds to Menu->Items() when no
        // parent is given.
        Menu = new TPopupMenu(&Form);
        Open = Item("&Open");
        // The caption "-" makes a separator; no test needs its pointer, so it is not kept.
        Item("-");
        Sub = Item("Columns");
        // Passing Sub nests the item one level down; Sub is a sub-menu head only because it has
        // children.
        Deal = Item("Deal", Sub);
        Ware = Item("Ware", Sub);
        Hidden = Item("Hidden");
        Hidden->SetVisible(false);
        Off = Item("Off");
        Off->SetEnabled(false);
        Box->SetPopupMenu(Menu);
        // Shown first, then focused: the keyboard tests depend on Box being the control that gets
        // the keys when no menu is open.
        Form.Show();
        Box->SetFocus();
    }

    TMenuItem* Item(const std::string& caption, TMenuItem* parent = nullptr)
    {
        auto* item = new TMenuItem(&Form);
        item->SetCaption(caption);
        // The caption is captured by value because the parameter may be gone when the handler
        // runs. The raw caption is logged, so choosing Open gives "click &Open" with its
        // ampersand.
        item->OnClick = [this, caption](TObject*) { Log.push_back("click " + caption); };
        (parent ? parent : Menu->Items())->Add(item);
        return item;
    }
    // Swapping with an empty vector returns the entries and clears Log in one step.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(Log);
        return out;
    }
    // A point inside an item of an open level, in that window's client coordinates.
    TPoint At(int level, TMenuItem* item)
    {
        // Five pixels in from the corner is inside the row. The level must be open and must show
        // the item.
        TRect r = Menu->Level(level)->ItemRect(item);
        return {r.Left + 5, r.Top + 5};
    }

    TForm Form{nullptr};
    TCustomControl* Box = nullptr;
    TButton* Other = nullptr;
    TPopupMenu* Menu = nullptr;
    TMenuItem* Open = nullptr;
    TMenuItem* Sub = nullptr;
    TMenuItem* Deal = nullptr;
    TMenuItem* Ware = nullptr;
    TMenuItem* Hidden = nullptr;
    TMenuItem* Off = nullptr;
    std::vector<std::string> Log;
};

using Lines = std::vector<std::string>;

TEST_F(MenuTest, RightClickOpensTheControlsMenuAtTheMouse)
{
    Menu->OnPopup = [this](TObject*) { Log.push_back("popup"); };
    Input::MouseDown(Box, 20, 30, mbRight);
    // The press alone opens nothing; the menu comes with the release of the right button.
    EXPECT_FALSE(Menu->IsOpen());
    Input::MouseUp(Box, 20, 30, mbRight);
    ASSERT_TRUE(Menu->IsOpen());
    EXPECT_EQ(Take(), Lines{"popup"});
    EXPECT_EQ(Menu->PopupComponent(), Box);
    TMenuWindow* top = Menu->Level(0);
    // Form, Box and mouse offsets add up to screen coordinates: 100 + 10 + 20 = 130 across and 50
    // + 10 + 30 = 90 down.
    EXPECT_EQ(top->Left(), 100 + 10 + 20);
    EXPECT_EQ(top->Top(), 50 + 10 + 30);
    // Hidden items are not shown; the separator and the disabled item are.
    ASSERT_EQ(top->Shown().size(), 4u);
    // The shown order is Open, separator, Sub, Off. Hidden sits between Sub and Off in the item
    // list but takes no place here.
    EXPECT_EQ(top->Shown()[3], Off);
    // Above Sub lie a 2 pixel edge, one normal row for Open and one separator row, which has its
    // own height.
    EXPECT_EQ(top->ItemRect(Sub).Top, 2 + TMenuWindow::ItemHeight + TMenuWindow::LineHeight);

    Input::Click(top, At(0, Open).X, At(0, Open).Y);
    EXPECT_FALSE(Menu->IsOpen());
    EXPECT_EQ(Take(), Lines{"click &Open"});
}

TEST_F(MenuTest, AControlWithoutMenuLeavesTheRightClickToItsParent)
{
    auto* inner = new TCustomControl(&Form);
    inner->SetBounds(5, 5, 20, 20);
    inner->SetParent(Box);
    // inner has no menu of its own, so the right click below has to climb to Box to find one.
    Input::Click(inner, 1, 1); // a left click opens nothing
    EXPECT_FALSE(Menu->IsOpen());
    Input::MouseDown(inner, 2, 2, mbRight);
    Input::MouseUp(inner, 2, 2, mbRight);
    EXPECT_TRUE(Menu->IsOpen());

    Menu->CloseMenu();
    // Setting handled to true suppresses the menu although Box still has one assigned. The point
    // arrives in Box's client coordinates, hence 7,8 and not a screen position.
    Box->OnContextPopup = [this](TObject*, TPoint p, bool& handled) {
        Log.push_back("context " + std::to_string(p.X) + "," + std::to_string(p.Y));
        handled = true;
    };
    Input::MouseDown(Box, 7, 8, mbRight);
    Input::MouseUp(Box, 7, 8, mbRight);
    EXPECT_FALSE(Menu->IsOpen());
    EXPECT_EQ(Take(), Lines{"context 7,8"});
}

TEST_F(MenuTest, TheMenuKeyAndShiftF10OpenAtTheFocusedControl)
{
    // The unary plus turns each captureless lambda into a plain function pointer. Without it the
    // two lambdas would have different types and could not share one braced list.
    for (auto open : {+[] { Input::Key(VK_APPS); }, +[] { Input::Key(VK_F10, {ssShift}); }}) {
        open();
        ASSERT_TRUE(Menu->IsOpen());
        // Opened from the keyboard, the menu lies at the control's own origin and not at the mouse
        // position.
        EXPECT_EQ(Menu->Level(0)->Left(), Box->ClientOrigin().X);
        EXPECT_EQ(Menu->Level(0)->Top(), Box->ClientOrigin().Y);
        Input::Key(VK_ESCAPE);
        EXPECT_FALSE(Menu->IsOpen());
    }
}

TEST_F(MenuTest, KeysWalkTheMenuAndTheSubMenuHookFillsItsItems)
{
    int opened = 0;
    // This replaces the fixture's handler, so opening the sub-menu no longer logs "click Columns".
    // It runs before the level is shown, which is why the new items appear in it.
    Sub->OnClick = [&](TObject*) {
        // The sub-menu is made afresh each time it opens.
        ++opened;
        Sub->Clear();
        for (const char* caption : {"Price", "Volume", "Price2"}) {
            auto* item = new TMenuItem(&Form);
            item->SetCaption(caption);
            // caption points to a string literal, so copying the pointer into the handler is
            // enough.
            item->OnClick = [this, caption](TObject*) { Log.push_back(std::string("click ") + caption); };
            Sub->Add(item);
        }
    };
    Menu->Popup(400, 300);
    Input::Key(VK_DOWN);
    EXPECT_EQ(Menu->Highlighted(0), Open);
    Input::Key(VK_DOWN); // over the separator
    EXPECT_EQ(Menu->Highlighted(0), Sub);
    // Right opens the level and highlights its first item at once, whereas a mere Popup highlights
    // nothing until a key is pressed.
    Input::Key(VK_RIGHT);
    ASSERT_EQ(Menu->LevelCount(), 2);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(Menu->Highlighted(1)->Caption(), "Price");
    // The sub-menu overlaps its parent's right edge by 3 pixels.
    EXPECT_EQ(Menu->Level(1)->Left(), Menu->Level(0)->Left() + Menu->Level(0)->Width() - 3);
    // Left closes only the sub-menu. The highlight stays on Sub, so the Enter that follows acts on
    // it and runs the hook a second time.
    Input::Key(VK_LEFT);
    EXPECT_EQ(Menu->LevelCount(), 1);
    Input::Key(VK_RETURN); // Enter on a sub-menu head opens it
    ASSERT_EQ(Menu->LevelCount(), 2);
    EXPECT_EQ(opened, 2);
    // Automatic hot keys: "p" Price, "v" Volume, "r" Price2.
    EXPECT_EQ(Menu->AcceleratorOf(Menu->Level(1)->Shown()[2]), 'r');
    Input::Key('V');
    EXPECT_FALSE(Menu->IsOpen());
    EXPECT_EQ(Take(), Lines{"click Volume"});
    // Keys the open menu took never reached the focused control.
    int boxKeys = 0;
    Box->OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++boxKeys; };
    Menu->Popup(0, 0);
    // With nothing highlighted yet, Up goes to the last shown item.
    Input::Key(VK_UP);
    EXPECT_EQ(Menu->Highlighted(0), Off); // the disabled item can be highlighted, not chosen
    Input::Key(VK_RETURN);
    EXPECT_TRUE(Menu->IsOpen());
    Input::Key('O');
    EXPECT_EQ(Take(), Lines{"click &Open"});
    EXPECT_EQ(boxKeys, 0);
    // The O key chose Open and closed the menu, so this key reaches Box again and raises the count
    // from 0 to 1.
    Input::Key(VK_F2);
    EXPECT_EQ(boxKeys, 1);
}

TEST_F(MenuTest, AutomaticHotkeysTakeTheFirstFreeLetter)
{
    // The letter marked in "&Size" is reserved before automatic letters are given out, even though
    // the item comes third. Save therefore gets a and Sort gets o. The Chinese caption has no
    // letter to offer and "ss" has only the taken s, so both end up without a key, shown as a dot.
    TPopupMenu menu(nullptr);
    std::vector<TMenuItem*> items;
    for (const char* caption : {"Save", "Sort", "&Size", "卖出", "ss"}) {
        items.push_back(new TMenuItem(nullptr));
        items.back()->SetCaption(caption);
        menu.Items()->Add(items.back());
    }
    std::string keys;
    for (TMenuItem* item : items)
        keys += menu.AcceleratorOf(item) ? menu.AcceleratorOf(item) : '.';
    EXPECT_EQ(keys, "aos..");
    // With automatic letters off only the marked one remains: Save has none and Size keeps s.
    menu.SetAutoHotkeys(maManual);
    EXPECT_EQ(menu.AcceleratorOf(items[0]), 0);
    EXPECT_EQ(menu.AcceleratorOf(items[2]), 's');
    // A single ampersand is dropped and a doubled one becomes one literal ampersand.
    EXPECT_EQ(StripHotkey("&Fish && Chips"), "Fish & Chips");
}

TEST_F(MenuTest, TheMouseOpensSubMenusAndAClickOutsideCloses)
{
    Menu->Popup(200, 200);
    TMenuWindow* top = Menu->Level(0);
    // Hovering over the head is enough to open its sub-menu; no press is needed.
    Input::MouseMove(top, At(0, Sub).X, At(0, Sub).Y);
    ASSERT_EQ(Menu->LevelCount(), 2);
    TMenuWindow* sub = Menu->Level(1);
    Input::MouseMove(top, At(0, Open).X, At(0, Open).Y);
    EXPECT_EQ(Menu->LevelCount(), 1);
    Input::MouseMove(top, At(0, Sub).X, At(0, Sub).Y);
    // Moving to Open closed the first sub-menu, so its window pointer is stale and has to be
    // fetched again.
    sub = Menu->Level(1);
    Input::Click(sub, At(1, Ware).X, At(1, Ware).Y);
    // The head's OnClick runs on each opening, here twice by hovering, before the click on Ware is
    // logged.
    EXPECT_EQ(Take(), (Lines{"click Columns", "click Columns", "click Ware"}));
    EXPECT_FALSE(Menu->IsOpen());

    int clicks = 0;
    Other->OnClick = [&](TObject*) { ++clicks; };
    Menu->Popup(200, 200);
    Input::Click(Other, 5, 5); // closes the menu, and the press goes no further
    EXPECT_FALSE(Menu->IsOpen());
    EXPECT_EQ(clicks, 0);
    Input::Click(Other, 5, 5);
    EXPECT_EQ(clicks, 1);
    // A click on the disabled item or the separator keeps the menu open.
    Menu->Popup(200, 200);
    Input::Click(Menu->Level(0), At(0, Off).X, At(0, Off).Y);
    // The separator starts at 2 + ItemHeight, so this point lies 2 pixels inside it.
    Input::Click(Menu->Level(0), 5, TMenuWindow::ItemHeight + 4);
    EXPECT_TRUE(Menu->IsOpen());
    EXPECT_TRUE(Take().empty());
}

TEST_F(MenuTest, AMenuOpenedByAPressTakesTheMouseFromThePressedControl)
{
    auto* tab = new TButton(&Form);
    tab->SetBounds(10, 150, 80, 25);
    tab->SetParent(&Form);
    // The menu opens while the button is still handling its press, before the matching release has
    // arrived.
    tab->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { Menu->Popup(200, 200); };
    Input::MouseDown(tab, 5, 5);
    ASSERT_TRUE(Menu->IsOpen());
    EXPECT_EQ(GetCaptureControl(), nullptr) << "the release and the next press belong to the menu";
    // This release belongs to the press that opened the menu, and it must neither choose an item
    // nor close the menu.
    Input::MouseUp(tab, 5, 5);
    Input::Click(Menu->Level(0), At(0, Open).X, At(0, Open).Y);
    EXPECT_EQ(Take(), (Lines{"click &Open"}));
}

TEST_F(MenuTest, TheMenuStaysOnTheScreen)
{
    // Only 5 pixels are left in each direction, so the window is pushed back until its right and
    // bottom edges meet the screen's.
    Menu->Popup(Screen->Width() - 5, Screen->Height() - 5);
    TMenuWindow* top = Menu->Level(0);
    EXPECT_EQ(top->Left() + top->Width(), Screen->Width());
    EXPECT_EQ(top->Top() + top->Height(), Screen->Height());
    Input::Key(VK_DOWN);
    Input::Key(VK_DOWN);
    Input::Key(VK_RIGHT);
    ASSERT_EQ(Menu->LevelCount(), 2);
    // No room on the right: the sub-menu opens to the left of its parent.
    EXPECT_EQ(Menu->Level(1)->Left() + Menu->Level(1)->Width(), top->Left());
}

TEST_F(MenuTest, CheckedRadioItemsAndOwnership)
{
    auto* a = new TMenuItem(nullptr);
    auto* b = new TMenuItem(nullptr);
    auto* c = new TMenuItem(nullptr);
    for (TMenuItem* item : {a, b, c}) {
        item->SetRadioItem(true);
        Sub->Add(item);
    }
    // a and b keep the default group, so checking b last unchecks a but leaves c alone.
    c->SetGroupIndex(1);
    a->SetChecked(true);
    c->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->Checked());
    EXPECT_TRUE(b->Checked());
    EXPECT_TRUE(c->Checked()); // another group
    auto* toggle = new TMenuItem(nullptr);
    toggle->SetAutoCheck(true);
    Menu->Items()->Add(toggle);
    toggle->Click();
    EXPECT_TRUE(toggle->Checked());
    // toggle already has a parent; an item must be removed from one before it can be added to
    // another.
    EXPECT_THROW(Sub->Add(toggle), EMenuError);
    EXPECT_EQ(Sub->Find("deal"), Deal);
    // Find ignores case and the ampersand, so "OPEN" matches "&Open".
    EXPECT_EQ(Menu->Items()->Find("OPEN"), Open);
    EXPECT_EQ(Deal->GetParentMenu(), Menu);

    // An item freed by its owner leaves its parent; an item freed with its parent takes its
    // own items along; an open level of a freed item closes.
    Menu->Popup(10, 10);
    Input::Key(VK_DOWN);
    Input::Key(VK_DOWN);
    Input::Key(VK_RIGHT);
    ASSERT_EQ(Menu->LevelCount(), 2);
    // Deal is deleted while the level showing it is open; Ware then moves up from index 1 to 0.
    delete Deal;
    EXPECT_EQ(Sub->IndexOf(Ware), 0);
    // Remove only unlinks Sub, which closes the open menu; freeing Sub is still left to the
    // caller.
    Menu->Items()->Remove(Sub);
    EXPECT_EQ(Menu->LevelCount(), 0);
    Sub->Free(); // frees Ware, a, b and c as well
    EXPECT_EQ(Form.FindComponent("Ware"), nullptr);
}

TEST_F(MenuTest, FreeingTheMenuClearsTheControlsReferenceAndTheHooks)
{
    Menu->Popup(10, 10);
    // Freed while open, when it is still taking the keyboard. The F2 below shows that keys reach
    // Box again.
    Menu->Free();
    EXPECT_EQ(Box->PopupMenu(), nullptr);
    int keys = 0;
    Box->OnKeyDown = [&](TObject*, WORD&, TShiftState) { ++keys; };
    Input::Key(VK_F2);
    EXPECT_EQ(keys, 1);
    // No expectation follows: the right click only has to get through now that Box's menu
    // reference is null.
    Input::MouseDown(Box, 5, 5, mbRight);
    Input::MouseUp(Box, 5, 5, mbRight);
}

TEST_F(MenuTest, TheOpenMenuPaintsItsItems)
{
    Open->SetChecked(true);
    Menu->Popup(10, 10);
    // Two steps down and one right leave Sub highlighted in the top level, which gives the colour
    // checks one lit row and one plain row.
    Input::Key(VK_DOWN);
    Input::Key(VK_DOWN);
    Input::Key(VK_RIGHT);
    TMenuWindow* top = Menu->Level(0);
    top->PaintNow();
    const TBitmap& s = top->Surface();
    // The picture is for looking at; no expectation reads it back.
    ImageIO::SavePngFile(s, GfxTest::OutputDir() + "PopupMenu.png");
    TRect sub = top->ItemRect(Sub);
    EXPECT_EQ(s.Pixel(sub.Left + 2, sub.Top + 2), ColorToRGB(clHighlight));
    EXPECT_EQ(s.Pixel(5, top->ItemRect(Open).Top + 2), ColorToRGB(clMenu));
    EXPECT_EQ(s.Pixel(10, 2 + TMenuWindow::ItemHeight + TMenuWindow::LineHeight / 2), ColorToRGB(clBtnShadow));
    int mark = 0; // the check of the checked item in the gutter
    TRect open = top->ItemRect(Open);
    // Counts the text-coloured pixels in the gutter, columns 2 to 27 of the row. One is enough, so
    // the shape of the mark is left open.
    for (int y = open.Top; y < open.Bottom; ++y)
        for (int x = 2; x < 28; ++x)
            mark += s.Pixel(x, y) == ColorToRGB(clMenuText);
    EXPECT_GT(mark, 0);
}

TEST_F(MenuTest, ItemImagesComeFromTheMenusListWhileItLives)
{
    auto* images = new TImageList(16, 16);
    TBitmap pic(16, 16);
    pic.Canvas()->Brush()->SetColor(clRed);
    pic.Canvas()->FillRect({0, 0, 16, 16});
    images->Add(pic);
    Menu->SetImages(images);
    Open->SetImageIndex(0);
    // Deal sits in a sub-menu and finds the list through the menu at the root.
    EXPECT_EQ(Deal->GetImageList(), images);
    Menu->Popup(10, 10);
    Menu->Level(0)->PaintNow();
    TRect r = Menu->Level(0)->ItemRect(Open);
    // The whole 16x16 picture is red, so the exact offset does not matter as long as it falls
    // inside the image.
    EXPECT_EQ(Menu->Level(0)->Surface().Pixel(r.Left + 14, r.Top + 11), clRed);
    Menu->CloseMenu();
    // The menu has to drop its reference when the list dies. Open still has image index 0, so the
    // next paint must cope with an index but no list.
    delete images;
    EXPECT_EQ(Menu->Images(), nullptr);
    Menu->Popup(10, 10); // paints without the list
    Menu->Level(0)->PaintNow();
}

TEST_F(MenuTest, AMouseHookSeesPressesFirstAndMaySwallowThem)
{
    std::vector<UINT> seen;
    // Returning true swallows the message. The lambda holds references to locals of this test, so
    // the hook has to be removed before they go out of scope.
    int handle = InputHooks::AddMouseHook([&](const InputHooks::TMouseHookInfo& info) {
        seen.push_back(info.Message);
        return info.Target == Other && info.Message == WM_LBUTTONDOWN;
    });
    int clicks = 0;
    Other->OnClick = [&](TObject*) { ++clicks; };
    Input::Click(Other, 3, 3);
    EXPECT_EQ(clicks, 0);
    // A simulated click is a move, a press and a release. The hook sees all three, and without the
    // swallowed press the release makes no click.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
    InputHooks::RemoveMouseHook(handle);
    Input::Click(Other, 3, 3);
    EXPECT_EQ(clicks, 1);
}

} // namespace
