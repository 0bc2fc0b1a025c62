/*
 * Types, edits, scrolls and pastes in a memo that has the focus, and checks its text, caret,
 * clipboard and painted edge. Text positions count bytes: a Chinese character takes 2 and a line
 * break, held as CR LF, takes 2 more. The fixture's memo shows four lines, on which the scrolling
 * numbers rest.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Sys/Sound.h"
#include "Platform/Sys/SystemParams.h"
#include "Platform/VCL/Clipboard.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Input.h"
#include "Platform/VCL/Memo.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

class MemoTest : public VclTest::World {
protected:
    void SetUp() override
    {
        // Keeps the device that was in place, because Silent dies with the fixture and TearDown
        // has to put the old one back before that.
        Previous = TSoundDevice::Install(&Silent);
        Form.SetBounds(0, 0, 300, 200);
        Memo = new TMemo(&Form);
        Memo->SetParent(&Form);
        // Four lines of the test font's 11 pixels, the edge and a pixel above the first.
        Memo->SetBounds(10, 10, 200, 4 * 11 + 4 + 2);
        Form.Show();
        Memo->SetFocus();
        // The clipboard is shared, so text left from before could otherwise pass for a copy.
        Clipboard().Clear();
    }
    void TearDown() override { TSoundDevice::Install(Previous); }

    TSilentSoundDevice Silent;
    TSoundDevice* Previous = nullptr;
    TForm Form{nullptr};
    TMemo* Memo = nullptr;
};

TEST_F(MemoTest, TypedLinesJoinWithCrLfAndBackspaceTakesALineBreakWhole)
{
    Input::Type("买入");
    Input::Key(VK_RETURN);
    Input::Type("ab");
    EXPECT_EQ(Memo->Text(), "买入\r\nab");
    ASSERT_EQ(Memo->Lines()->Count(), 2);
    EXPECT_EQ(Memo->LineFromChar(Memo->CaretPos()), 1);
    // Two characters of 2 bytes and the line break of 2 put the second line's start at 6.
    EXPECT_EQ(Memo->LineIndex(1), 6);
    Input::Key(VK_HOME);
    Input::Key(VK_BACK);
    EXPECT_EQ(Memo->Text(), "买入ab");
    EXPECT_EQ(Memo->CaretPos(), 4);
}

TEST_F(MemoTest, TheCaretStepsOverLineBreaksAndKeepsItsColumnBetweenLines)
{
    Memo->SetText("abcd\r\nx\r\nefgh");
    Memo->SetSelStart(3);
    Input::Key(VK_DOWN);
    // Column 3 does not exist in "x", which starts at 6, so the caret stops at its end, 7.
    EXPECT_EQ(Memo->CaretPos(), 7) << "the short line's end";
    Input::Key(VK_RIGHT);
    // The break occupies 7 and 8, so the next place for the caret is 9.
    EXPECT_EQ(Memo->CaretPos(), 9) << "over the line break in one step";
    Input::Key(VK_LEFT);
    EXPECT_EQ(Memo->CaretPos(), 7);
    Input::Key(VK_END, {ssCtrl});
    EXPECT_EQ(Memo->CaretPos(), Memo->TextLength());
    Input::Key(VK_HOME, {ssCtrl, ssShift});
    EXPECT_EQ(Memo->SelLength(), Memo->TextLength());
}

TEST_F(MemoTest, LinesInsertedAtTheTopShowFirst)
{
    Memo->Lines()->Add("older");
    Memo->Lines()->Insert(0, "newest");
    EXPECT_EQ(Memo->Text(), "newest\r\nolder");
    Form.PaintNow();
    // The surface belongs to the form, so the memo's point is converted through screen
    // coordinates.
    TPoint first = Form.ScreenToClient(Memo->ClientToScreen({2, 1}));
    EXPECT_NE(Form.Surface().Pixel(first.X + 1, first.Y + 2), Memo->Color());
}

TEST_F(MemoTest, ReadOnlyCopiesButTakesNothing)
{
    Memo->SetText("keep");
    Memo->SetReadOnly(true);
    // With everything selected, a key that got through would replace or delete the whole text and
    // be noticed.
    Memo->SelectAll();
    Input::Type("x");
    Input::Key(VK_RETURN);
    Input::Key(VK_DELETE);
    Input::Key('X', {ssCtrl});
    Input::Key('C', {ssCtrl});
    EXPECT_EQ(Memo->Text(), "keep");
    EXPECT_EQ(Clipboard().AsText(), "keep");
}

TEST_F(MemoTest, TheClipboardKeysCutCopyAndPasteWholeCharactersAndLineBreaks)
{
    Memo->SetText("买入\r\nab");
    // Takes in both characters and the whole line break: 4 + 2.
    Memo->SetSel(0, 6);
    Input::Key(VK_DELETE, {ssShift});
    EXPECT_EQ(Clipboard().AsText(), "买入\r\n");
    EXPECT_EQ(Memo->Text(), "ab");
    Input::Key(VK_END);
    Input::Key(VK_INSERT, {ssShift});
    EXPECT_EQ(Memo->Text(), "ab买入\r\n");
    Memo->SetSel(2, 4);
    Input::Key(VK_INSERT, {ssCtrl});
    EXPECT_EQ(Clipboard().AsText(), "买");
    // The clipboard holds just what is selected, so replacing it leaves the text as it was.
    Input::Key('V', {ssCtrl});
    EXPECT_EQ(Memo->Text(), "ab买入\r\n") << "the selection pasted over itself";
}

TEST_F(MemoTest, PastedLineBreaksBecomeCrLf)
{
    // A lone LF and a lone CR each count as a line break.
    Clipboard().SetAsText("a\nb\rc");
    Memo->PasteFromClipboard();
    EXPECT_EQ(Memo->Lines()->Count(), 3);
    EXPECT_EQ(Memo->Text(), "a\r\nb\r\nc");
}

TEST_F(MemoTest, TheWheelScrollsTheSystemsLinesANotch)
{
    for (int i = 0; i < 20; ++i)
        Memo->Lines()->Add("line");
    EXPECT_EQ(Memo->VisibleLines(), 4);
    Input::MouseWheel(Memo, 5, 5, -WHEEL_DELTA);
    EXPECT_EQ(Memo->TopLine(), 3);
    Input::MouseWheel(Memo, 5, 5, 2 * WHEEL_DELTA);
    EXPECT_EQ(Memo->TopLine(), 0);
    Memo->SetSelStart(Memo->LineIndex(10));
    EXPECT_EQ(Memo->TopLine(), 7) << "the caret's line is brought into view";
}

TEST_F(MemoTest, MaxLengthNeverCutsACharacterOrALineBreak)
{
    Memo->SetMaxLength(5);
    Input::Type("ab中文");
    // "ab中" takes 4 bytes; the next character would make 6, over the limit of 5, so it is left out
    // whole.
    EXPECT_EQ(Memo->Text(), "ab中");
    Memo->SetText("abc");
    Memo->SetSelStart(3);
    Input::Key(VK_RETURN);
    Input::Type("d");
    // Three letters and the break fill the 5 bytes exactly, leaving no room for the d.
    EXPECT_EQ(Memo->Text(), "abc\r\n");
}

TEST_F(MemoTest, WithoutABorderTheTextReachesTheEdge)
{
    Memo->SetColor(clWhite);
    Form.PaintNow();
    // The sunken edge takes 2 pixels on each side of the 200.
    EXPECT_EQ(Memo->ClientWidth(), 196);
    EXPECT_NE(Form.Surface().Pixel(10, 10), clWhite) << "the sunken edge";
    Memo->SetBorderStyle(bsNone);
    Form.PaintNow();
    EXPECT_EQ(Memo->ClientWidth(), 200);
    EXPECT_EQ(Memo->ClientHeight(), Memo->Height());
    EXPECT_EQ(Form.Surface().Pixel(10, 10), clWhite);
}

} // namespace
