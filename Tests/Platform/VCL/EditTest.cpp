/*
 * Types, clicks and pastes into a single-line edit and checks its text, its selection and the
 * clipboard. Text goes in and comes out as UTF-8, while lengths and positions count GBK bytes, so
 * a Chinese character takes two. The fixture shows a form with two edits and focuses the first,
 * which is where untargeted keys arrive; the second is there to take the focus away. Sound device,
 * clipboard, screen and beep counter are shared by the program, so tests that replace one put it
 * back, and beeps are measured as differences.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Base/Gbk.h"
#include "Platform/Sys/Sound.h"
#include "Platform/Sys/SystemParams.h"
#include "Platform/VCL/SystemMetrics.h"
#include "Platform/VCL/Clipboard.h"
#include "Platform/VCL/Edit.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Input.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

class EditTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Previous = TSoundDevice::Install(&Silent);
        Form.SetBounds(0, 0, 300, 200);
        // Edit is added before Other, so Tab leads from the first to the second.
        Edit = Add(10, 10);
        Other = Add(10, 50);
        Form.Show();
        Edit->SetFocus();
        // The clipboard may hold text from an earlier test, and several tests expect it to be
        // empty at the start.
        Clipboard().Clear();
        // The beep counter runs on across tests; this start value lets NewBeeps count those of the
        // current test alone.
        Beeps = MessageBeepCount();
    }
    void TearDown() override { TSoundDevice::Install(Previous); }
    TEdit* Add(int left, int top)
    {
        auto* e = new TEdit(&Form);
        e->SetBounds(left, top, 121, 21);
        e->SetParent(&Form);
        return e;
    }
    int NewBeeps() const { return static_cast<int>(MessageBeepCount() - Beeps); }
    // Byte positions of the GBK text, for selection expectations.
    static int Bytes(const std::string& utf8) { return static_cast<int>(Gbk::Length(utf8)); }

    TSilentSoundDevice Silent;
    TSoundDevice* Previous = nullptr;
    TForm Form{nullptr};
    TEdit* Edit = nullptr;
    TEdit* Other = nullptr;
    std::uint64_t Beeps = 0;
};

// The text is 1 + 2 + 2 + 1 = 6 bytes long. Two Left keys take the caret from 6 to 5 and then to
// 3, never into the middle of a character; Backspace and Delete remove whole characters in the
// same way.
TEST_F(EditTest, TypedGbkTextCountsBytesAndMovesByWholeCharacters)
{
    Input::Type("a中文b");
    EXPECT_EQ(Edit->Text(), "a中文b");
    EXPECT_EQ(Edit->TextLength(), 6);
    EXPECT_EQ(Edit->SelStart(), 6);
    Input::Key(VK_LEFT);
    Input::Key(VK_LEFT);
    EXPECT_EQ(Edit->SelStart(), 3) << "one Left steps over the whole double-byte character";
    Input::Key(VK_HOME, {ssShift});
    EXPECT_EQ(Edit->SelStart(), 0);
    EXPECT_EQ(Edit->SelLength(), 3);
    EXPECT_EQ(Edit->SelText(), "a中");
    Input::Key(VK_END);
    Input::Key(VK_BACK);
    Input::Key(VK_BACK);
    EXPECT_EQ(Edit->Text(), "a中") << "Backspace takes both bytes of 文";
    Input::Key(VK_HOME);
    Input::Key(VK_DELETE);
    EXPECT_EQ(Edit->Text(), "中");
}

TEST_F(EditTest, SelectionPositionsSnapToCharacterBoundaries)
{
    Edit->SetText("中文");
    // In "中文" the valid positions are 0, 2 and 4. Both ends are rounded down, 1 to 0 and 3 to 2,
    // which selects the first character.
    Edit->SetSel(1, 3);
    EXPECT_EQ(Edit->SelStart(), 0);
    EXPECT_EQ(Edit->SelLength(), 2);
    // A position past the end is cut back to the text length.
    Edit->SetSelStart(99);
    EXPECT_EQ(Edit->SelStart(), 4);
}

TEST_F(EditTest, MaxLengthCountsGbkBytesAndNeverCutsACharacter)
{
    struct Case {
        const char* Before;
        int MaxLength;
        const char* Typed;
        const char* After;
        // One beep is expected for a character that is refused because it doesn't fit.
        int Beeps;
    };
    const Case cases[] = {
        {"", 3, "a中文", "a中", 1},  // 文 would take bytes 4 and 5
        {"ab", 3, "中", "ab", 1},    // one byte free: half of 中 is never inserted
        {"", 4, "中文", "中文", 0},
        {"", 0, "中文字", "中文字", 0}, // 0: no limit
    };
    for (const Case& c : cases) {
        Edit->SetText(c.Before);
        Edit->SetMaxLength(c.MaxLength);
        // Puts the caret at the end, so that the typed text is appended to what is already there.
        Edit->SetSelStart(Edit->TextLength());
        // Taken anew for each case, so beeps from the cases before don't count.
        std::uint64_t before = MessageBeepCount();
        Input::Type(c.Typed);
        EXPECT_EQ(Edit->Text(), c.After) << c.Typed;
        EXPECT_EQ(static_cast<int>(MessageBeepCount() - before), c.Beeps) << c.Typed;
    }
}

// With a limit of 5 and one byte present, 中 and 文 fill the remaining four bytes and 字 is dropped.
// Without a limit the paste still stops at the line break. Both the key and the method are tried.
TEST_F(EditTest, PasteIsCutToMaxLengthOnWholeCharactersAndToTheFirstLine)
{
    Edit->SetMaxLength(5);
    Edit->SetText("a");
    Edit->SetSelStart(1);
    Clipboard().SetAsText("中文字\r\nrest");
    Input::Key('V', {ssCtrl});
    EXPECT_EQ(Edit->Text(), "a中文");
    Edit->SetMaxLength(0);
    Edit->SetText("");
    Edit->PasteFromClipboard();
    EXPECT_EQ(Edit->Text(), "中文字");
}

TEST_F(EditTest, ALeadByteWithoutItsTrailIsDropped)
{
    // 0xD6 is the first byte of a double-byte character; the edit holds it back until the second
    // byte decides what to do with it.
    Input::Char(static_cast<char>(0xD6));
    EXPECT_TRUE(Edit->HasPendingLeadByte());
    EXPECT_EQ(Edit->Text(), "") << "nothing is shown while the trail byte is awaited";
    // '1' can be no trail byte: the lead is dropped and the digit typed.
    Input::Char('1');
    EXPECT_EQ(Edit->Text(), "1");
    // A lead byte still waiting when the focus leaves never arrives whole.
    Input::Char(static_cast<char>(0xD6));
    // Losing the focus drops the waiting byte. If it were kept, the next 0xD6 would be paired with
    // it and 中 would not come out.
    Other->SetFocus();
    Edit->SetFocus();
    // Puts the caret after the "1", wherever the return of the focus left it.
    Edit->SetSelStart(1);
    Input::Char(static_cast<char>(0xD6));
    Input::Char(static_cast<char>(0xD0));
    EXPECT_EQ(Edit->Text(), "1中");
}

// Read-only blocks the user's keys for typing, deleting, cutting and pasting, while Ctrl+C still
// works.
TEST_F(EditTest, ReadOnlyCopiesButNeitherTypesNorCutsNorPastes)
{
    Edit->SetText("abc");
    Edit->SetReadOnly(true);
    Edit->SelectAll();
    Input::Type("x");
    Input::Key(VK_BACK);
    Input::Key(VK_DELETE);
    Input::Key('X', {ssCtrl});
    EXPECT_EQ(Edit->Text(), "abc");
    // The refused cut doesn't even copy: the clipboard stays empty.
    EXPECT_FALSE(Clipboard().HasText());
    Input::Key('C', {ssCtrl});
    EXPECT_EQ(Clipboard().AsText(), "abc");
    Clipboard().SetAsText("zz");
    Input::Key(VK_INSERT, {ssShift});
    EXPECT_EQ(Edit->Text(), "abc");
}

// Covers both sets of keys: Ctrl+X and Shift+Delete cut, Shift+Insert pastes. "买入" moves from the
// front to the end, giving "卖出买入", and then 卖 alone is cut.
TEST_F(EditTest, CutCopyAndPasteThroughKeysAndMessages)
{
    Input::Type("买入卖出");
    Edit->SetSel(0, Bytes("买入"));
    Input::Key('X', {ssCtrl});
    EXPECT_EQ(Clipboard().AsText(), "买入");
    EXPECT_EQ(Edit->Text(), "卖出");
    Input::Key(VK_END);
    Input::Key(VK_INSERT, {ssShift});
    EXPECT_EQ(Edit->Text(), "卖出买入");
    Edit->SetSel(0, Bytes("卖"));
    Input::Key(VK_DELETE, {ssShift});
    EXPECT_EQ(Edit->Text(), "出买入");
    EXPECT_EQ(Clipboard().AsText(), "卖");
}

// Copy and cut both do nothing in a password edit; the cut leaves the text in place as well.
TEST_F(EditTest, APasswordEditNeverGivesItsTextAway)
{
    Edit->SetPasswordChar('*');
    Input::Type("secret");
    Edit->SelectAll();
    Edit->CopyToClipboard();
    Edit->CutToClipboard();
    EXPECT_FALSE(Clipboard().HasText());
    EXPECT_EQ(Edit->Text(), "secret");
}

TEST_F(EditTest, CharCaseChangesOnlyAsciiLetters)
{
    Edit->SetCharCase(ecUpperCase);
    Input::Type("ab中c");
    EXPECT_EQ(Edit->Text(), "AB中C");
    // A change of the case setting also converts the text already there, without touching the
    // Chinese character.
    Edit->SetCharCase(ecLowerCase);
    EXPECT_EQ(Edit->Text(), "ab中c");
}

TEST_F(EditTest, OnChangeFiresForEveryChangeOfTheText)
{
    int changes = 0;
    Edit->OnChange = [&](TObject*) { ++changes; };
    Input::Type("ab");
    Edit->SetText("x");
    Input::Key(VK_LEFT);
    // Two typed letters and one SetText make three; moving the caret changes no text and isn't
    // counted.
    EXPECT_EQ(changes, 3);
}

// Entering by Tab selects all five characters. A click enters too, but it places the caret
// instead, here before the first letter because x = 1 is at the very left.
TEST_F(EditTest, AutoSelectSelectsAllOnTabButNotOnAClick)
{
    Other->SetText("12345");
    Input::Key(VK_TAB);
    ASSERT_TRUE(Other->Focused());
    EXPECT_EQ(Other->SelLength(), 5);
    Edit->SetText("abc");
    Input::Click(Edit, 1, 5);
    ASSERT_TRUE(Edit->Focused());
    EXPECT_EQ(Edit->SelLength(), 0);
    EXPECT_EQ(Edit->SelStart(), 0);
}

// Pressing at 12 pixels gives position 12 / 6 = 2 and dragging to 30 gives 5, so three characters
// are selected.
TEST_F(EditTest, AClickPlacesTheCaretAndADragSelects)
{
    Edit->SetText("abcdef");
    // The test font: 6 pixels a character, text from the left margin.
    int left = Edit->LeftMargin();
    Input::MouseMove(Edit, left + 12, 5);
    Input::MouseDown(Edit, left + 12, 5);
    Input::MouseMove(Edit, left + 30, 5, {ssLeft});
    Input::MouseUp(Edit, left + 30, 5);
    EXPECT_EQ(Edit->SelStart(), 2);
    EXPECT_EQ(Edit->SelLength(), 3);
}

TEST_F(EditTest, MarginsMoveTheTextArea)
{
    Edit->SetText("a");
    // The low word of the last parameter is the left margin and the high word the right one.
    Edit->Perform(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, 19));
    EXPECT_EQ(Edit->LeftMargin(), 0);
    EXPECT_EQ(Edit->RightMargin(), 19);
    Edit->SetRightAligned(true);
    Form.PaintNow();
    // The right-aligned 'a' ends 19 pixels before the client area's right edge; its box of
    // ink leaves the cell's last column empty.
    TBitmap& surface = Form.Surface();
    // The pixels are read from the form's surface, so the edit's client origin is converted to the
    // form's coordinates first.
    TPoint origin = Form.ScreenToClient(Edit->ClientToScreen({0, 0}));
    // First column of the right margin. The letter's cell ends at right - 1, its empty column, so
    // ink is looked for at right - 2.
    int right = origin.X + Edit->ClientWidth() - 19;
    int y = origin.Y + Edit->ClientHeight() / 2;
    EXPECT_NE(surface.Pixel(right - 2, y), clWindow);
    EXPECT_EQ(ColorToRGB(surface.Pixel(right + 1, y)), ColorToRGB(clWindow));
}

TEST_F(EditTest, TheBorderIsNonClientAreaWithTheArrowAndTheTextTheIBeam)
{
    std::vector<UINT> seen;
    // The old procedure is kept both to pass messages on and to be put back at the end, since the
    // replacement uses locals of this test.
    TWndMethod old = Edit->WindowProc;
    Edit->WindowProc = [&](TMessage& m) {
        if (m.Msg == WM_NCLBUTTONDOWN || m.Msg == WM_LBUTTONDOWN || m.Msg == WM_NCHITTEST)
            seen.push_back(m.Msg);
        old(m);
    };
    // (-1, -1) of the client area is the sunken edge.
    Input::MouseMove(Edit, -1, -1);
    EXPECT_EQ(Mouse->ShownCursor(), crArrow);
    Input::MouseDown(Edit, -1, -1);
    Input::MouseUp(Edit, -1, -1);
    // One hit test each for the move, the press and the release; on the edge the press arrives as
    // a non-client message.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_NCHITTEST, WM_NCHITTEST, WM_NCLBUTTONDOWN, WM_NCHITTEST}));
    seen.clear();
    Input::MouseDown(Edit, 5, 5);
    Input::MouseUp(Edit, 5, 5);
    // In the client area only the press asks for a hit test; the release adds none, unlike on the
    // edge.
    EXPECT_EQ(seen, (std::vector<UINT>{WM_NCHITTEST, WM_LBUTTONDOWN}));
    Input::MouseMove(Edit, 5, 5);
    EXPECT_EQ(Mouse->ShownCursor(), crIBeam);
    Edit->WindowProc = old;
}

TEST_F(EditTest, APostedTabMovesTheFocusWhenThePumpReachesIt)
{
    Input::PostKeyDown(Edit, VK_TAB);
    // Posting only queues the key, so the focus stays until the messages are processed.
    EXPECT_TRUE(Edit->Focused());
    Application->ProcessMessages();
    EXPECT_TRUE(Other->Focused());
    // A window gone before the pump gets there is passed over.
    Input::PostKeyDown(Other, VK_TAB);
    Other->Free();
    Application->ProcessMessages();
    EXPECT_TRUE(Errors.empty());
}

TEST_F(EditTest, TheClipboardBelongsToTheScreenAndAStoreCanTakeItOver)
{
    Clipboard().SetAsText("host");
    TScreen other;
    TScreen* mine = Screen;
    // The clipboard is looked up through the current screen, so swapping the screen swaps the
    // clipboard. The swap must be undone before the local screen goes out of scope.
    Screen = &other;
    EXPECT_FALSE(Clipboard().HasText()) << "another screen, another clipboard";
    Screen = mine;
    EXPECT_EQ(Clipboard().AsText(), "host");

    // Keeps the text in a string, so the test can see directly what a copy hands to the store.
    class TSelection : public TClipboardStore {
    public:
        std::string Kept;
        bool HasText() override { return !Kept.empty(); }
        std::string Text() override { return Kept; }
        void SetText(const std::string& utf8) override { Kept = utf8; }
        void Clear() override { Kept.clear(); }
    } selection;
    TClipboard::InstallStore(&selection);
    Input::Type("选择");
    Edit->SelectAll();
    Edit->CopyToClipboard();
    EXPECT_EQ(selection.Kept, "选择");
    // Removing the store returns it, and the screen's own clipboard comes back with its text
    // untouched by the copy made in between.
    EXPECT_EQ(TClipboard::InstallStore(nullptr), &selection);
    EXPECT_EQ(Clipboard().AsText(), "host");
}

TEST_F(EditTest, MessageBeepIsCountedAndReachesTheSoundDevice)
{
    TRecordingSoundDevice recorder;
    TSoundDevice* silent = TSoundDevice::Install(&recorder);
    MessageBeep(0);
    // The silent device returns before the local recorder is destroyed.
    TSoundDevice::Install(silent);
    EXPECT_EQ(NewBeeps(), 1);
    EXPECT_EQ(recorder.Calls().size(), 1u);
    EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 17);
    // Holds only as long as tests that change the scroll lines set them back to 3.
    EXPECT_EQ(WheelScrollLines(), 3u);
}

} // namespace
