#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Sys/Sound.h"
#include "Platform/Sys/SystemParams.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Input.h"
#include "Platform/VCL/TypInfo.h"
#include "Source/Controls/Qel_Edits.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

class QelEditsTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Previous = TSoundDevice::Install(&Silent);
        Form.SetBounds(0, 0, 400, 300);
        Form.SetColor(clWhite);
        Edit = Add<TQelEdit>(100, 20);
        Number = Add<TQelNumericEdit>(100, 60);
        Last = Add<TQelEdit>(100, 100);
        Form.Show();
        Edit->SetFocus();
    }
    void TearDown() override { TSoundDevice::Install(Previous); }
    template <class T>
    T* Add(int left, int top)
    {
        auto* e = new T(&Form);
        e->SetParent(&Form);
        e->SetBounds(left, top, 121, 21);
        return e;
    }
    int BeepsDuring(const std::function<void()>& work)
    {
        std::uint64_t before = MessageBeepCount();
        work();
        return static_cast<int>(MessageBeepCount() - before);
    }
    TPoint OnForm(TControl* c, TPoint p) { return Form.ScreenToClient(c->ClientToScreen(p)); }

    TSilentSoundDevice Silent;
    TSoundDevice* Previous = nullptr;
    TForm Form{nullptr};
    TQelEdit* Edit = nullptr;
    TQelNumericEdit* Number = nullptr;
    TQelEdit* Last = nullptr;
};

TEST_F(QelEditsTest, AFocusColourEqualToTheColourFollowsIt)
{
    Last->SetColor(clYellow);
    EXPECT_EQ(Last->FocusColor(), clYellow);
    Last->SetFocus();
    EXPECT_EQ(Last->GetColor(), clYellow);
    Last->SetFocusColor(clAqua);
    EXPECT_EQ(Last->GetColor(), clAqua);
    Last->SetColor(clLime);
    EXPECT_EQ(Last->FocusColor(), clAqua) << "a focus colour set apart stays apart";
    Edit->SetFocus();
    EXPECT_EQ(Last->GetColor(), clLime);
}

TEST_F(QelEditsTest, ADisabledEditShowsTheDisabledColour)
{
    Last->SetFocusColor(clAqua);
    Last->SetEnabled(false);
    EXPECT_EQ(Last->GetColor(), clBtnFace);
    Last->SetDisabledColor(clSilver);
    EXPECT_EQ(Last->GetColor(), clSilver);
    Last->SetEnabled(true);
    EXPECT_EQ(Last->GetColor(), clWindow);
    EXPECT_EQ(Last->BoundLabel()->Enabled(), true);
}

TEST_F(QelEditsTest, SwitchingHotTrackingOnFramesAllFourSides)
{
    Edit->SetFrameSides({sdBottom});
    Edit->SetFrameHotTrack(true);
    EXPECT_EQ(Edit->FrameSides(), AllSides);
}

TEST_F(QelEditsTest, TheLabelStandsLeftOrAbove)
{
    TBoundLabel* label = Edit->BoundLabel();
    EXPECT_EQ(label->Name(), "SubLabel");
    EXPECT_EQ(label->FocusControl(), Edit);
    EXPECT_EQ(label->Parent(), &Form);
    label->SetAutoSize(false);
    label->SetBounds(0, 0, 40, 12);
    Edit->SetLabelSpacing(8);
    EXPECT_EQ(label->Left(), 100 - 40 - 8);
    EXPECT_EQ(label->Top(), 20 + 4) << "(21 - 12) div 2";
    Edit->SetLabelPosition(lpAbove);
    EXPECT_EQ(label->Left(), 100);
    EXPECT_EQ(label->Top(), 20 - 12 - 8);
    Edit->SetLeft(150);
    EXPECT_EQ(label->Left(), 150);
    // A label sizing itself to a new caption is placed again.
    label->SetAutoSize(true);
    Edit->SetLabelPosition(lpLeft);
    Edit->SetCaption("价格");
    EXPECT_EQ(label->Left() + label->Width() + 8, 150);
}

TEST_F(QelEditsTest, EnterMovesOnAsTabWithoutReachingOnKeyPress)
{
    std::vector<char> pressed;
    Edit->OnKeyPress = [&](TObject*, char& key) { pressed.push_back(key); };
    Edit->SetTabOnEnter(true);
    Input::Key(VK_RETURN);
    Input::Key('A');
    Application->ProcessMessages();
    EXPECT_EQ(pressed, std::vector<char>{'a'});
    EXPECT_TRUE(Number->Focused());
}

TEST_F(QelEditsTest, TheFrameIsPaintedOnTheChosenSidesInTheHotColourWhileHot)
{
    Last->SetFrameColor(clRed);
    Last->SetFrameHotColor(clBlue);
    Last->SetFrameSides({sdBottom});
    Form.PaintNow();
    TBitmap& s = Form.Surface();
    TPoint topLeft = OnForm(Last, {-2, -2});
    EXPECT_EQ(s.Pixel(topLeft.X + 10, topLeft.Y + 20), clRed) << "the bottom line";
    EXPECT_EQ(ColorToRGB(s.Pixel(topLeft.X + 10, topLeft.Y)), ColorToRGB(clWindow)) << "the top edge in the edit's colour";
    Last->SetFrameHotTrack(true);
    Last->SetFocus();
    Form.PaintNow();
    EXPECT_EQ(s.Pixel(topLeft.X + 10, topLeft.Y), clBlue);
    EXPECT_EQ(s.Pixel(topLeft.X, topLeft.Y + 10), clBlue);
}

TEST_F(QelEditsTest, APressOnTheFlatBorderOnlyFocuses)
{
    Last->SetText("abcdef");
    int downs = 0;
    Last->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { ++downs; };
    Input::MouseMove(Last, -1, 5);
    EXPECT_EQ(Mouse->ShownCursor(), crArrow);
    Input::MouseDown(Last, -1, 5, mbRight);
    Input::MouseUp(Last, -1, 5, mbRight);
    EXPECT_FALSE(Last->Focused());
    Input::MouseDown(Last, -1, 5);
    Input::MouseUp(Last, -1, 5);
    EXPECT_TRUE(Last->Focused());
    EXPECT_EQ(downs, 0);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    Input::MouseMove(Last, 20, 5);
    EXPECT_EQ(Mouse->ShownCursor(), crIBeam);
}

TEST_F(QelEditsTest, TheKitPublishesWhatTheFrameControllerAndTheFrameKeysSet)
{
    for (const char* name : {"Color", "DisabledColor", "FocusColor", "FrameColor", "FrameHotColor", "FrameHotTrack",
                             "FrameSides", "ParentColor", "TabOnEnter", "OnKeyDown", "OnKeyUp", "LabelFont"})
        EXPECT_NE(GetPropInfo(Number, name), nullptr) << name;
    EXPECT_TRUE(Number->InheritsFrom(TQelCustomEdit::StaticClass()));
    for (const char* name : {"Caption", "FocusControl", "Layout", "Transparent", "Height", "Font"})
        EXPECT_NE(GetPropInfo(Edit->BoundLabel(), name), nullptr) << name;
    EXPECT_EQ(std::string(Edit->ClassName()), "TQelEdit");
}

TEST_F(QelEditsTest, ANewNumericEditShowsZero)
{
    EXPECT_EQ(Number->GetText(), "0");
    EXPECT_EQ(Number->GetValue(), 0);
    EXPECT_EQ(Number->Alignment(), taRightJustify);
}

TEST_F(QelEditsTest, ParseTextKeepsDigitsAndSeparatorAndReadsASign)
{
    struct Case {
        const char* Text;
        long double Value;
    };
    const Case cases[] = {
        {"(1,234.5)", -1234.5L}, {"12a3", 123}, {"", 0}, {"1-2", -12}, {"abc", 0}, {"+7", 7}, {"-0.25", -0.25L},
    };
    for (const Case& c : cases) {
        Number->SetText(c.Text);
        EXPECT_EQ(Number->ParseText(), c.Value) << c.Text;
    }
    Number->SetText("1.2.3");
    EXPECT_EQ(BeepsDuring([&] { EXPECT_EQ(Number->ParseText(), 0); }), 1) << "an unreadable number beeps";
}

TEST_F(QelEditsTest, IsValidCharWeighsSeparatorAndSignAgainstTheSelection)
{
    struct Case {
        const char* Text;
        int SelStart;
        int SelLength;
        char Key;
        bool IntegersOnly;
        bool Valid;
    };
    const Case cases[] = {
        {"12", 2, 0, '.', true, false},
        {"12", 2, 0, '.', false, true},
        {"1.2", 3, 0, '.', false, false},
        {"1.2", 0, 2, '.', false, true},  // over a selection holding the separator
        {"-5", 0, 0, '7', true, false},   // nothing in front of the sign
        {"-5", 0, 1, '+', true, true},    // the selected sign replaced
        {"5", 0, 0, '-', true, true},
        {"5", 1, 0, '-', true, false},
        {"-5", 0, 2, '-', true, true},    // the whole text selected
        {"5", 1, 0, 'a', true, false},
        {"5", 1, 0, '\r', true, false},
        {"5", 1, 0, '\b', true, true},
    };
    for (const Case& c : cases) {
        Number->SetIntegersOnly(c.IntegersOnly);
        Number->SetText(c.Text);
        Number->SetSel(c.SelStart, c.SelStart + c.SelLength);
        EXPECT_EQ(Number->IsValidChar(c.Key), c.Valid) << c.Text << " " << c.Key;
    }
}

TEST_F(QelEditsTest, TypingRefusesWithABeepWhatNoNumberHolds)
{
    Number->SetFocus();
    EXPECT_EQ(BeepsDuring([] { Input::Type("1.5"); }), 1);
    EXPECT_EQ(Number->GetText(), "15");
    EXPECT_EQ(BeepsDuring([] { Input::Key(VK_RETURN); }), 1) << "Enter is no character of a number";
    EXPECT_EQ(BeepsDuring([] { Input::Type("中"); }), 2) << "both bytes are refused";
    EXPECT_EQ(Number->GetText(), "15");
}

TEST_F(QelEditsTest, LeavingCorrectsTheValueToTheNearerBound)
{
    Number->SetMin(1);
    Number->SetMax(100);
    Number->SetFocus();
    Number->SetText("250");
    Last->SetFocus();
    EXPECT_EQ(Number->GetText(), "100");
    Number->SetFocus();
    Number->SetText("-3");
    Last->SetFocus();
    EXPECT_EQ(Number->GetText(), "1");
}

TEST_F(QelEditsTest, ARangeHandlerRefusingTheCorrectionKeepsTheFocus)
{
    Number->SetMin(1);
    Number->SetMax(100);
    std::vector<long double> reported;
    Number->OnRangeError = [&](TObject*, long double entered, long double adjusted, bool& autoCorrect) {
        reported = {entered, adjusted};
        autoCorrect = false;
    };
    int exits = 0;
    Number->OnExit = [&](TObject*) { ++exits; };
    Number->SetFocus();
    Number->SetText("250");
    Input::Key(VK_TAB);
    EXPECT_TRUE(Number->Focused());
    EXPECT_EQ(Number->GetText(), "250");
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(reported, (std::vector<long double>{250, 100}));
}

TEST_F(QelEditsTest, EqualBoundsCheckNothingUnlessAsked)
{
    Number->SetFocus();
    Number->SetText("250");
    Last->SetFocus();
    EXPECT_EQ(Number->GetText(), "250");
    Number->SetCheckRange(true);
    Number->SetFocus();
    Last->SetFocus();
    EXPECT_EQ(Number->GetText(), "0");
}

TEST_F(QelEditsTest, TheDisplayFormatShapesTheShownValue)
{
    Number->SetDisplayFormat("0.##");
    Number->SetValue(3.14159L);
    EXPECT_EQ(Number->GetText(), "3.14");
    EXPECT_NEAR(static_cast<double>(Number->GetValue()), 3.14, 1e-12);
    Number->SetDisplayFormat("0");
    EXPECT_EQ(Number->GetText(), "3");
}

TEST_F(QelEditsTest, ReadingAnEmptyEditFillsItWithTheMinimum)
{
    Number->SetMin(5);
    Number->SetText("");
    EXPECT_EQ(Number->GetValue(), 5);
    EXPECT_EQ(Number->GetText(), "5");
    Number->SetAllowBlank(true);
    Number->SetBlankValue(-1);
    Number->SetText("");
    EXPECT_EQ(Number->GetValue(), -1);
    EXPECT_EQ(Number->GetText(), "");
}

TEST_F(QelEditsTest, BoundsPushEachOtherAndIntegersRoundHalfToEven)
{
    Number->SetMax(10);
    Number->SetMin(20);
    EXPECT_EQ(Number->Max(), 20);
    Number->SetMax(5);
    EXPECT_EQ(Number->Min(), 5);
    Number->SetIntegersOnly(false);
    Number->SetValue(2.5L);
    Number->SetIntegersOnly(true);
    EXPECT_EQ(Number->GetText(), "2");
    Number->SetIntegerValue(7);
    EXPECT_EQ(Number->GetIntegerValue(), 7);
}

} // namespace

namespace {

class QelMemoTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Form.SetBounds(0, 0, 500, 300);
        Memo = new TQelCustomMemo(&Form);
        Memo->SetParent(&Form);
        Memo->SetBounds(100, 20, 265, 4 * 11 + 6);
        Memo->OnLineColChange = [this](TObject*, int line, int column) {
            Reports.push_back(std::to_string(line) + ":" + std::to_string(column));
        };
        Next = new TQelEdit(&Form);
        Next->SetParent(&Form);
        Next->SetBounds(100, 200, 100, 21);
        Form.Show();
        Memo->SetFocus();
    }

    TForm Form{nullptr};
    TQelCustomMemo* Memo = nullptr;
    TQelEdit* Next = nullptr;
    std::vector<std::string> Reports;
};

TEST_F(QelMemoTest, TheCaretsLineAndColumnAreReportedAfterChangesAndKeys)
{
    Input::Type("ab");
    Input::Key(VK_RETURN);
    Input::Type("中");
    ASSERT_FALSE(Reports.empty());
    EXPECT_EQ(Reports.back(), "2:3") << "column in bytes of the line";
    Input::Key(VK_UP);
    EXPECT_EQ(Reports.back(), "1:3");
    Memo->SetColumn(9);
    EXPECT_EQ(Memo->GetColumn(), 3) << "past the line's end + 1: nothing";
    Memo->SetColumn(2);
    EXPECT_EQ(Reports.back(), "1:2");
}

TEST_F(QelMemoTest, OnlyTheFrameSettingsArePublished)
{
    for (const char* name : {"Color", "DisabledColor", "FocusColor", "FrameColor", "FrameController", "FrameHotColor",
                             "FrameHotTrack", "FrameSides", "TabOnEnter", "OnLineColChange", "OnClipboardChange",
                             "OnMouseWheelUp", "OnMouseWheelDown"})
        EXPECT_NE(GetPropInfo(Memo, name), nullptr) << name;
}

TEST_F(QelMemoTest, SetLineScrollsTheLineToTheTop)
{
    for (int i = 0; i < 12; ++i)
        Memo->Lines()->Add("line");
    Memo->SetLine(6);
    EXPECT_EQ(Memo->GetLine(), 6);
    EXPECT_EQ(Memo->TopLine(), 5);
    EXPECT_EQ(Reports.back(), "6:1");
}

TEST_F(QelMemoTest, TheWheelScrollsOneLineANotchAndTheSystemsLinesWithCtrl)
{
    for (int i = 0; i < 20; ++i)
        Memo->Lines()->Add("line");
    Input::MouseWheel(Memo, 5, 5, -WHEEL_DELTA);
    EXPECT_EQ(Memo->TopLine(), 1);
    Input::MouseWheel(Memo, 5, 5, -WHEEL_DELTA, {ssCtrl});
    EXPECT_EQ(Memo->TopLine(), 1 + static_cast<int>(WheelScrollLines()));
}

TEST_F(QelMemoTest, TheLabelStandsLeftAtTheTopAndEnterCanMoveOn)
{
    TBoundLabel* label = Memo->BoundLabel();
    label->SetAutoSize(false);
    label->SetBounds(0, 0, 30, 12);
    Memo->SetLabelSpacing(8);
    EXPECT_EQ(label->Left(), 100 - 30 - 8);
    EXPECT_EQ(label->Top(), 20 + 4);
    Memo->SetTabOnEnter(true);
    Input::Key(VK_RETURN);
    Application->ProcessMessages();
    EXPECT_TRUE(Next->Focused());
    EXPECT_EQ(Memo->Lines()->Count(), 0);
}

} // namespace

namespace {

TEST(QelButtonKindGlyphTest, EveryKindButCustomHasItsNamedPicture)
{
    EXPECT_EQ(ButtonKindGlyph(bkCustom), nullptr);
    EXPECT_STREQ(ButtonKindResourceName(bkLookup), "QelBTNEDT_LOOKUP");
    EXPECT_STREQ(ButtonKindResourceName(bkSearch), "QelBTNEDT_SEARCH");
    EXPECT_STREQ(ButtonKindResourceName(bkCalc), "QelBTNEDT_CALC");
    std::vector<std::string> seen;
    for (int k = bkLookup; k <= bkCalc; ++k) {
        const TBitmap* glyph = ButtonKindGlyph(static_cast<TButtonKind>(k));
        ASSERT_NE(glyph, nullptr);
        EXPECT_EQ(glyph, ButtonKindGlyph(static_cast<TButtonKind>(k))) << "made once";
        EXPECT_EQ(glyph->Width(), 11);
        EXPECT_EQ(glyph->TransparentColor(), clOlive);
        std::string art;
        for (int y = 0; y < glyph->Height(); ++y)
            for (int x = 0; x < glyph->Width(); ++x)
                art += glyph->Pixel(x, y) == clBlack ? '#' : '.';
        EXPECT_EQ(std::count(seen.begin(), seen.end(), art), 0) << "each kind looks different";
        seen.push_back(art);
    }
}

} // namespace
