/*
 * Drives a combo box with simulated keys, clicks and wheel turns, then compares its state with two
 * records of what it reported. Log holds the notices as the box's own window procedure receives
 * them, and Events holds the handlers that ran. The fixture builds a form with a five-item box and
 * a plain edit, shows it and focuses the box, so keys sent without a target land there. Neither
 * record is cleared during a test, so an expected list covers everything since SetUp. The list
 * tests switch the style first, while the tests of the edit part keep the style the box starts
 * with.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Sys/Sound.h"
#include "Platform/Sys/SystemParams.h"
#include "Platform/VCL/SystemMetrics.h"
#include "Platform/VCL/ComboBox.h"
#include "Platform/VCL/Edit.h"
#include "Platform/VCL/ExtCtrls.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/InputHooks.h"
#include "Platform/VCL/Input.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

// Logs its notices and the edit part's characters as the window procedure of a descendant
// sees them.
class TLoggingCombo : public TCustomComboBox {
    YJ_CLASS(TLoggingCombo, TCustomComboBox)
public:
    using TCustomComboBox::TCustomComboBox;
    std::vector<std::string> Log;
    // While true, ASCII digits are logged and stopped before the edit part can insert them.
    bool SwallowDigits = false;

protected:
    void WndProc(TMessage& message) override
    {
        if (message.Msg == CN_COMMAND) {
            // The index is the notification code itself, from 1 for selchange to 10 for
            // selendcancel. An empty name marks a code that is left out of the log, such as 3 and
            // 4 for focus changes, so focus moves don't disturb the expected lists.
            static const char* names[] = {"", "selchange", "", "", "", "editchange", "", "dropdown", "closeup", "selendok", "selendcancel"};
            WORD code = HIWORD(message.WParam);
            // The range test must come first: a code above 10 would otherwise read past the table.
            if (code < std::size(names) && *names[code])
                Log.push_back(names[code]);
        } else if (message.Msg == WM_DELETEITEM) {
            // LParam is taken as the item's object itself, not as a pointer to a structure, so the
            // object must still be alive when the message arrives.
            Log.push_back("delete " + reinterpret_cast<TObject*>(message.LParam)->ClassName());
        }
        // Passing the message on after logging puts a notice in Log before the base class can act
        // on it.
        TCustomComboBox::WndProc(message);
    }
    void EditWndProc(TMessage& message) override
    {
        if (message.Msg == WM_CHAR && SwallowDigits && message.WParam >= '0' && message.WParam <= '9') {
            Log.push_back("digit");
            // Returning without the base call is what keeps the digit out of the text.
            return;
        }
        TCustomComboBox::EditWndProc(message);
    }
};

// Gives the item objects a recognizable name, so a deletion shows up in Log as "delete TTag".
class TTag : public TObject {
public:
    std::string ClassName() const override { return "TTag"; }
};

class ComboBoxTest : public VclTest::World {
protected:
    void SetUp() override
    {
        // Install hands back the device it replaces; it is kept so that TearDown can restore it.
        Previous = TSoundDevice::Install(&Silent);
        Form.SetBounds(0, 0, 300, 300);
        Combo = new TLoggingCombo(&Form);
        Combo->SetBounds(10, 10, 120, 21);
        Combo->SetParent(&Form);
        // The order fixes the indexes used below: apple 0, banana 1, cherry 2, 买入 3, 卖出 4. The
        // list is filled before the handlers are set, so Events starts empty.
        for (const char* item : {"apple", "banana", "cherry", "买入", "卖出"})
            Combo->Items()->Add(item);
        Combo->OnChange = [this](TObject*) { Events.push_back("change"); };
        Combo->OnClick = [this](TObject*) { Events.push_back("click"); };
        Combo->OnCloseUp = [this](TObject*) { Events.push_back("closeup"); };
        Other = new TEdit(&Form);
        Other->SetBounds(10, 100, 100, 21);
        Other->SetParent(&Form);
        // The form has to be visible before a control on it can take the focus.
        Form.Show();
        Combo->SetFocus();
    }
    // Silent dies with the fixture, so the former device must be back in place before that.
    void TearDown() override { TSoundDevice::Install(Previous); }

    TSilentSoundDevice Silent;
    TSoundDevice* Previous = nullptr;
    TForm Form{nullptr};
    TLoggingCombo* Combo = nullptr;
    TEdit* Other = nullptr;
    std::vector<std::string> Events;
};

// Starting with no selection, Down picks item 0 and End picks item 4. Each real move gives one
// selchange notice, then click before change; a key that moves nothing gives neither.
TEST_F(ComboBoxTest, ListKeysMoveTheSelectionWithClickAndChange)
{
    Combo->SetStyle(csDropDownList);
    Input::Key(VK_DOWN);
    EXPECT_EQ(Combo->ItemIndex(), 0);
    EXPECT_EQ(Combo->Text(), "apple");
    Input::Key(VK_END);
    EXPECT_EQ(Combo->ItemIndex(), 4);
    Input::Key(VK_DOWN); // stays on the last item: no notice
    EXPECT_EQ(Events, (std::vector<std::string>{"click", "change", "click", "change"}));
    EXPECT_EQ(Combo->Log, (std::vector<std::string>{"selchange", "selchange"}));
    // A typed letter picks an item that begins with it, here moving from item 4 to item 1. It
    // comes after the record checks, so its own notices are not part of them.
    Input::Type("b");
    EXPECT_EQ(Combo->Text(), "banana");
}

// With no items, -1 is the only valid index. Keys, the wheel and an explicit SetItemIndex(0) must
// all leave it there without firing an event.
TEST_F(ComboBoxTest, KeysOnAnEmptyListSelectNothing)
{
    Combo->SetStyle(csDropDownList);
    Combo->Items()->Clear();
    for (WORD key : {VK_DOWN, VK_UP, VK_HOME, VK_END, VK_NEXT})
        Input::Key(key);
    Input::MouseWheel(Combo, 5, 5, -WHEEL_DELTA);
    Combo->SetItemIndex(0);
    EXPECT_EQ(Combo->ItemIndex(), -1);
    EXPECT_TRUE(Events.empty());
}

// Checks where the open list sits and how large it is, then picks from it with the mouse.
TEST_F(ComboBoxTest, TheListDropsBelowTheBoxAndAClickPicksAnItem)
{
    Combo->SetStyle(csDropDownList);
    Combo->SetDropDownCount(3);
    Combo->SetDropDownWidth(150);
    Input::Key(VK_F4);
    ASSERT_TRUE(Combo->DroppedDown());
    TComboListWindow* list = Combo->ListWindow();
    // The list window is placed in screen coordinates, so the box's lower left corner is converted
    // before comparing.
    TPoint below = Combo->ClientToScreen({0, Combo->Height()});
    EXPECT_EQ(list->Left(), below.X);
    EXPECT_EQ(list->Top(), below.Y);
    EXPECT_EQ(list->Width(), 150);
    // Three rows plus 2 pixels: with the 16-pixel rows of this style, 3 * 16 + 2 = 50.
    EXPECT_EQ(list->Height(), 3 * Combo->ItemHeight() + 2);
    TRect second = list->ItemRect(1);
    Input::Click(list, second.Left + 5, second.Top + 2);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Combo->ItemIndex(), 1);
    // The selection is reported before the list closes, and selendok marks the closing as a choice
    // rather than a cancel.
    EXPECT_EQ(Combo->Log, (std::vector<std::string>{"dropdown", "selchange", "selendok", "closeup"}));
    EXPECT_EQ(Events, (std::vector<std::string>{"click", "change", "closeup"}));
}

// Escape and a focus change both end in selendcancel followed by closeup, with no selchange, so
// neither counts as a pick.
TEST_F(ComboBoxTest, EscapeAndLeavingCloseTheListAsCancelled)
{
    Combo->SetStyle(csDropDownList);
    Combo->SetDroppedDown(true);
    Input::Key(VK_ESCAPE);
    EXPECT_FALSE(Combo->DroppedDown());
    Combo->SetDroppedDown(true);
    Other->SetFocus();
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(Combo->Log, (std::vector<std::string>{"dropdown", "selendcancel", "closeup", "dropdown", "selendcancel", "closeup"}));
}

TEST_F(ComboBoxTest, APressElsewhereClosesTheListAsCancelled)
{
    // A panel takes no focus, so only the press itself can close the list; it still gets it.
    auto* panel = new TPanel(&Form);
    panel->SetBounds(150, 150, 80, 40);
    panel->SetParent(&Form);
    int panelPresses = 0;
    panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++panelPresses; };
    Combo->SetStyle(csDropDownList);
    Combo->SetDroppedDown(true);
    Input::MouseDown(Combo->ListWindow(), 5, 5);
    EXPECT_TRUE(Combo->DroppedDown()) << "a press on the list is the list's";
    // The release is what picks the item and closes the list, which is why the list has to be
    // dropped again for the next step.
    Input::MouseUp(Combo->ListWindow(), 5, 5);
    Combo->SetDroppedDown(true);
    Input::MouseDown(panel, 5, 5);
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_EQ(panelPresses, 1);
    Input::MouseUp(panel, 5, 5);

    // Outside the program there is no control: the press only closes the list.
    Combo->SetDroppedDown(true);
    EXPECT_TRUE(InputHooks::FilterMouse({WM_LBUTTONDOWN, nullptr, {900, 900}}));
    EXPECT_FALSE(Combo->DroppedDown());
    EXPECT_FALSE(InputHooks::FilterMouse({WM_LBUTTONDOWN, nullptr, {900, 900}})) << "closed lists hold nothing";
    // The three rounds in order: a pick from the list, a press on the panel, a press outside the
    // program. The first ends in selendok and the other two in selendcancel.
    EXPECT_EQ(Combo->Log, (std::vector<std::string>{"dropdown", "selchange", "selendok", "closeup", "dropdown",
                                                     "selendcancel", "closeup", "dropdown", "selendcancel", "closeup"}));
}

TEST_F(ComboBoxTest, TheEditPartTypesAndTheListKeysFillIt)
{
    ASSERT_NE(Combo->EditPart(), nullptr);
    Input::Type("买");
    EXPECT_EQ(Combo->Text(), "买");
    // Positions count GBK bytes, so the caret stands at 2 after one Chinese character. The two
    // bytes still give a single editchange.
    EXPECT_EQ(Combo->SelStart(), 2);
    EXPECT_EQ(Combo->Log, (std::vector<std::string>{"editchange"}));
    Input::Key(VK_DOWN);
    EXPECT_EQ(Combo->ItemIndex(), 0);
    EXPECT_EQ(Combo->Text(), "apple");
    EXPECT_EQ(Combo->SelLength(), 5) << "a picked item's text is selected whole";
    // The first change comes from typing; the click and change pair comes from the Down key.
    EXPECT_EQ(Events, (std::vector<std::string>{"change", "click", "change"}));
    Combo->SetText("free text");
    EXPECT_EQ(Combo->Text(), "free text");
    EXPECT_EQ(Combo->ItemIndex(), 0) << "the item index stays while the text is edited";
}

TEST_F(ComboBoxTest, ADescendantSeesTheEditPartsCharactersFirst)
{
    Combo->SwallowDigits = true;
    Input::Type("a1b");
    EXPECT_EQ(Combo->Text(), "ab");
    // Counts the digit entries instead of comparing the whole log, because the letters a and b add
    // their own editchange notices.
    EXPECT_EQ(std::count(Combo->Log.begin(), Combo->Log.end(), "digit"), 1);
}

// The edit part is a control of its own, yet clicking it makes the box report the focus and leaves
// the list closed. A click in the button area drops the list.
TEST_F(ComboBoxTest, AClickOnTheEditPartFocusesTheBox)
{
    Other->SetFocus();
    Input::Click(Combo->EditPart(), 3, 3);
    EXPECT_TRUE(Combo->Focused());
    EXPECT_FALSE(Combo->DroppedDown());
    TRect button = Combo->ButtonArea();
    Input::Click(Combo, button.Left + 3, button.Top + 3);
    EXPECT_TRUE(Combo->DroppedDown());
}

TEST_F(ComboBoxTest, DeletingItemsWithObjectsTellsTheBox)
{
    // The object lives on the stack and is used for two items in turn, so removing an item must
    // not free its object.
    TTag tag;
    Combo->Items()->SetObjects(1, &tag);
    Combo->SetItemIndex(2);
    Combo->Items()->Delete(1);
    // Cherry was item 2; with banana gone it is item 1, and the index moves with it.
    EXPECT_EQ(Combo->ItemIndex(), 1) << "the selection follows its item";
    Combo->Items()->SetObjects(0, &tag);
    Combo->Items()->Clear();
    // Delete reports one object and Clear the other. The three remaining items carry no object and
    // so give no notice.
    EXPECT_EQ(Combo->Log, (std::vector<std::string>{"delete TTag", "delete TTag"}));
    EXPECT_EQ(Combo->ItemIndex(), -1);
    EXPECT_EQ(Combo->Text(), "");
}

// With the variable style the owner sets the height of each row, and both the size of the list and
// the painted rectangles must follow it.
TEST_F(ComboBoxTest, OwnerDrawnItemsAreMeasuredAndDrawnByTheOwner)
{
    Combo->SetStyle(csOwnerDrawVariable);
    std::vector<int> drawn;
    Combo->OnMeasureItem = [](TWinControl*, int index, int& height) { height = 10 + index; };
    Combo->OnDrawItem = [&](TWinControl*, int index, const TRect& rect, TOwnerDrawState) {
        drawn.push_back(index);
        drawn.push_back(rect.Height());
    };
    Combo->SetDropDownCount(2);
    Combo->SetDroppedDown(true);
    EXPECT_EQ(Combo->ListWindow()->Height(), 10 + 11 + 2);
    Combo->ListWindow()->PaintNow();
    // Pairs of index and row height: item 0 is 10 high and item 1 is 11. The rows outside the
    // two-item list are not drawn.
    EXPECT_EQ(drawn, (std::vector<int>{0, 10, 1, 11}));
    // The item height counts for the owner-draw styles only.
    Combo->SetItemHeight(30);
    EXPECT_EQ(Combo->ItemHeight(), 30);
    Combo->SetStyle(csDropDownList);
    // Leaving the owner-draw style brings back 16, although 30 was set before.
    EXPECT_EQ(Combo->ItemHeight(), 16);
}

// On the closed box a notch moves the selection by one item: -1, 0, 1, then back to 0. On the open
// list it scrolls by the system's line count instead.
TEST_F(ComboBoxTest, TheWheelStepsThroughTheItemsOrScrollsTheOpenList)
{
    Combo->SetStyle(csDropDownList);
    Input::MouseWheel(Combo, 5, 5, -WHEEL_DELTA);
    Input::MouseWheel(Combo, 5, 5, -WHEEL_DELTA);
    EXPECT_EQ(Combo->ItemIndex(), 1);
    Input::MouseWheel(Combo, 5, 5, WHEEL_DELTA);
    EXPECT_EQ(Combo->ItemIndex(), 0);
    Combo->SetDropDownCount(2);
    Combo->SetDroppedDown(true);
    SetWheelScrollLines(2);
    Input::MouseWheel(Combo, 5, 5, -WHEEL_DELTA);
    // The setting is shared by the whole program, so it goes back to 3 for the tests that follow.
    SetWheelScrollLines(3);
    // Five items in a two-row list allow a top index of up to 3, so 2 comes from the line count
    // and not from the end of the list.
    EXPECT_EQ(Combo->TopIndex(), 2);
}

// The match ignores case, so "CHERRY" selects item 2. A text that matches no item leaves the
// selection as it was.
TEST_F(ComboBoxTest, AListBoxTakesOnlyTheTextOfAnItem)
{
    Combo->SetStyle(csDropDownList);
    Combo->SetText("CHERRY");
    EXPECT_EQ(Combo->ItemIndex(), 2);
    Combo->SetText("plum");
    EXPECT_EQ(Combo->ItemIndex(), 2);
    EXPECT_TRUE(Events.empty()) << "setting the text in code fires nothing";
}

} // namespace
