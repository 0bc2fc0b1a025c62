/*
 * Checks the caption-and-value grid control by painting it on a form and reading pixels back, so
 * the expected numbers are exact columns and rows. The fixture builds grids whose parts each have
 * their own colour, takes a picture of the form, and scans it for the first and last pixel of a
 * colour. Most tests lean on the control's defaults, which the first test pins down, so a changed
 * default shifts the positions expected elsewhere. Other tests cover pending repaints, child
 * placement, restyling through a controller and access to properties by name. The last test
 * compares a whole table with a stored picture.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Base/Files.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/TypInfo.h"
#include "Source/Controls/Qel_Control.h"
#include "Source/Controls/Qel_Controller.h"
#include "Source/Controls/Qel_WebControl.h"
#include "Source/Controls/uUIColors.h"
#include "Tests/Platform/Gfx/GfxTestUtil.h"
#include "Tests/Platform/VCL/VclTestUtil.h"
#include "Tests/Support/GoldenPicture.h"

namespace {

// These seven colours all differ, so a pixel's colour alone tells which part painted it. Keep them
// distinct when adding one.
constexpr TColor Paper = 0x00FF00;
constexpr TColor Back = 0x0000FF;    // the value area
constexpr TColor Cell = 0xFFFF00;    // the caption cell
constexpr TColor Frame = 0xFF0000;
constexpr TColor Off = 0x808000;     // disabled
constexpr TColor ValueInk = 0x000000;
constexpr TColor CaptionInk = 0xFFFFFF;

// The test font's glyphs are boxes one pixel inside their cells, so a cell starting at x has
// its first ink at x + 1 and a 10-pixel-high cell starting at y has ink on rows y + 1 .. y + 8.
class LabelGridTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Form.SetBounds(0, 0, 300, 200);
        Form.SetColor(Paper);
        Form.Show();
    }
    // The form owns the new grid, so a test need not free it unless it wants the place for another
    // one. Both fonts are set to the 10-pixel test font, which makes a digit 6 pixels wide.
    // Caption width, margins, alignments and layout stay at their defaults.
    TQelLabelGrid* Add(TRect bounds = Bounds(0, 0, 250, 28))
    {
        auto* g = new TQelLabelGrid(&Form);
        g->SetBoundsRect(bounds);
        g->SetParent(&Form);
        g->SetColor(Back);
        g->SetFocusColor(Cell);
        g->SetFrameColor(Frame);
        g->SetDisabledColor(Off);
        g->Font()->SetHeight(-10);
        g->Font()->SetColor(CaptionInk);
        g->ValueFont()->SetHeight(-10);
        g->ValueFont()->SetColor(ValueInk);
        return g;
    }
    // Paints at once instead of waiting for messages. The result refers to the form's own surface
    // and is not a copy, so finish the checks on one picture before taking the next.
    const TBitmap& Shot()
    {
        Form.PaintNow();
        return Form.Surface();
    }
    // The first and last column holding colour on a row, -1 when none does.
    static std::pair<int, int> Ink(const TBitmap& b, int y, TColor color, int from = 0, int to = 300)
    {
        // Columns run from `from` up to but not including `to`; the default 300 is the form's
        // width. Only the outermost hits are kept, so gaps between glyphs, or a break in a line,
        // do not show in the result.
        int first = -1;
        int last = -1;
        for (int x = from; x < to; ++x)
            if (b.Pixel(x, y) == color) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return {first, last};
    }
    // Looks down a single column, so the caller must pick one that crosses a glyph's box; a column
    // in the gap between two glyphs gives -1.
    static int FirstInkRow(const TBitmap& b, int x, TColor color)
    {
        for (int y = 0; y < b.Height(); ++y)
            if (b.Pixel(x, y) == color)
                return y;
        return -1;
    }

    TForm Form{nullptr};
};

TEST_F(LabelGridTest, CreatedWithTheDocumentedSettings)
{
    TQelLabelGrid g(nullptr);
    EXPECT_EQ(g.Width(), 250);
    EXPECT_EQ(g.Height(), 28);
    EXPECT_EQ(g.CaptionWidth(), 100);
    EXPECT_EQ(g.CaptionMargin(), 10);
    EXPECT_EQ(g.CaptionAlignMent(), taCenter);
    EXPECT_EQ(g.ValueMargin(), 10);
    EXPECT_EQ(g.ValueAlignment(), taLeftJustify);
    EXPECT_EQ(g.ValueLayout(), tlCenter);
    EXPECT_FALSE(g.WordWrap());
    EXPECT_EQ(g.Color(), static_cast<TColor>(0xFFFFFF));
    EXPECT_FALSE(g.ParentColor());
    EXPECT_EQ(g.FocusColor(), static_cast<TColor>(0xF0F0F0));
    EXPECT_EQ(g.DisabledColor(), static_cast<TColor>(0xF0F0F0));
    EXPECT_EQ(g.FrameColor(), static_cast<TColor>(0x808080));
    EXPECT_EQ(g.FrameSides(), AllSides);
    EXPECT_TRUE(g.ShowMidLine());
    EXPECT_FALSE(g.TabStop());
    EXPECT_EQ(g.Value(), "");
}

TEST_F(LabelGridTest, FourSidesPutTheMidLineAt101AndTheValueAreaAt104)
{
    auto* g = Add();
    // With the default margin of 10 the digit would start at 114; at 0 it starts at 104, two
    // pixels into the value area.
    g->SetValueMargin(0);
    g->SetValue("1");
    const TBitmap& s = Shot();
    // Row 14: frame, caption cell 1..100, mid line 101, value area 102..248, frame.
    EXPECT_EQ(GfxTest::Map(s, Bounds(0, 14, 6, 1), {{'F', Frame}, {'c', Cell}, {'v', Back}}), "Fccccc\n");
    // Columns 98 to 105: three of caption cell, the mid line at 101, three of value background,
    // then the digit's first ink.
    EXPECT_EQ(GfxTest::Map(s, Bounds(98, 14, 8, 1), {{'F', Frame}, {'c', Cell}, {'v', Back}, {'i', ValueInk}}),
              "cccFvvvi\n");
    EXPECT_EQ(Ink(s, 14, ValueInk).first, 105); // the cell at 104, its box one in
    EXPECT_EQ(s.Pixel(249, 14), Frame);
    // The mid line runs the whole height; the frame is on the four edges.
    for (int y : {0, 1, 14, 26, 27})
        EXPECT_EQ(s.Pixel(101, y), Frame) << y;
    EXPECT_EQ(Ink(s, 0, Frame), std::make_pair(0, 249));
    EXPECT_EQ(Ink(s, 27, Frame), std::make_pair(0, 249));
    // The caption cell stops inside the frame.
    EXPECT_EQ(s.Pixel(1, 1), Cell);
    // Row 27 is the bottom frame, so row 26 is the last one the cell may fill.
    EXPECT_EQ(s.Pixel(1, 26), Cell);
}

TEST_F(LabelGridTest, TheValueIsPlacedByAlignmentMarginAndSides)
{
    struct Case {
        const char* Name;
        TSides Sides;
        int CaptionWidth;
        TAlignment Alignment;
        int Margin;
        int FirstInk;
        int LastInk;
    };
    // The digit's ink is 4 pixels wide in its 6-pixel cell. Dropping the left side moves it one
    // pixel, 115 to 114. Dropping the 100-pixel caption moves it by exactly 100, 115 to 15, so the
    // mid line's pixel still counts in the offset. For right alignment the margin is taken from
    // the right: last ink 246 becomes 236.
    const Case cases[] = {
        {"left, margin 10", AllSides, 100, taLeftJustify, 10, 115, 118},
        {"left, no sdLeft", {sdTop, sdBottom}, 100, taLeftJustify, 10, 114, 117},
        {"no caption cell", AllSides, 0, taLeftJustify, 10, 15, 18},
        {"no caption cell, no margin", AllSides, 0, taLeftJustify, 0, 5, 8},
        {"right, margin 10", AllSides, 100, taRightJustify, 10, 233, 236},
        {"right, margin 0", AllSides, 100, taRightJustify, 0, 243, 246},
    };
    for (const Case& c : cases) {
        auto* g = Add();
        g->SetFrameSides(c.Sides);
        g->SetCaptionWidth(c.CaptionWidth);
        g->SetValueAlignment(c.Alignment);
        g->SetValueMargin(c.Margin);
        g->SetValue("1");
        // A centred 10-pixel line has ink on rows 10 to 17 here, so row 14 cuts through the digit.
        EXPECT_EQ(Ink(Shot(), 14, ValueInk), std::make_pair(c.FirstInk, c.LastInk)) << c.Name;
        // The next case puts its grid at the same bounds, so this one has to go first.
        g->Free();
    }
}

TEST_F(LabelGridTest, WithoutACaptionWidthThereIsNoCaptionCellAndNoMidLine)
{
    auto* g = Add();
    g->SetCaptionWidth(0);
    // The caption is set on purpose: a text must not bring the cell back while its width is 0.
    g->SetCaption("X");
    const TBitmap& s = Shot();
    EXPECT_EQ(GfxTest::CountColor(s, Cell), 0);
    EXPECT_EQ(GfxTest::CountColor(s, CaptionInk), 0);
    EXPECT_EQ(s.Pixel(1, 14), Back);
}

TEST_F(LabelGridTest, TheValueLayoutMovesTheTextDownByMeasuring)
{
    // The area is rows 3..24 inside the frame; the text is 10 high and its rectangle's top is
    // raised by one after the move for centre and bottom.
    struct Case {
        TTextLayout Layout;
        int FirstRow;
    };
    for (const Case& c : {Case{tlTop, 4}, Case{tlCenter, 10}, Case{tlBottom, 18}}) {
        auto* g = Add();
        g->SetValueLayout(c.Layout);
        g->SetValue("1");
        // Column 116 lies inside the digit, whose ink spans 115 to 118 with the default margin of
        // 10. At the top layout the cell starts at row 3 and its ink at row 4.
        EXPECT_EQ(FirstInkRow(Shot(), 116, ValueInk), c.FirstRow) << c.Layout;
        g->Free();
    }
}

TEST_F(LabelGridTest, TheCaptionIsOneCentredLineAlignedInItsCell)
{
    struct Case {
        TAlignment Alignment;
        int Margin;
        int FirstInk;
        int LastInk;
    };
    // The cell's text area is x 3..97 after the frame, the mid line and the 2-pixel shrink.
    const Case cases[] = {
        {taLeftJustify, 10, 14, 23},
        {taLeftJustify, 0, 4, 13},
        {taRightJustify, 10, 77, 86},
        {taRightJustify, 0, 87, 96},
    };
    for (const Case& c : cases) {
        auto* g = Add();
        g->SetCaptionAlignMent(c.Alignment);
        g->SetCaptionMargin(c.Margin);
        g->SetCaption("AB");
        const TBitmap& s = Shot();
        EXPECT_EQ(Ink(s, 14, CaptionInk, 0, 101), std::make_pair(c.FirstInk, c.LastInk)) << c.FirstInk;
        // The line is centred in the full height: (28 - 10) / 2 = 9, and the ink begins one row
        // lower.
        EXPECT_EQ(FirstInkRow(s, c.FirstInk, CaptionInk), 10);
        g->Free();
    }
}

TEST_F(LabelGridTest, DisabledFillsTheValueAreaAndTheCaptionCellKeepsItsColour)
{
    auto* g = Add();
    g->SetEnabled(false);
    const TBitmap& s = Shot();
    EXPECT_EQ(s.Pixel(150, 14), Off);
    EXPECT_EQ(s.Pixel(50, 14), Cell);
    EXPECT_EQ(GfxTest::CountColor(s, Back), 0);
    g->SetEnabled(true);
    EXPECT_EQ(Shot().Pixel(150, 14), Back);
}

TEST_F(LabelGridTest, OnlyAChangedValueRepaints)
{
    auto* g = Add();
    g->SetValue("12");
    // Painting clears the pending area. Without it the repaints caused by building the grid would
    // hide what the next setters do.
    Shot();
    ASSERT_TRUE(Form.PendingRect().IsEmpty());
    g->SetValue("12");
    EXPECT_TRUE(Form.PendingRect().IsEmpty());
    // Both calls repeat a value already in force, 10 by default and Cell from Add, so neither may
    // ask for a repaint.
    g->SetCaptionMargin(10);
    g->SetFocusColor(Cell);
    EXPECT_TRUE(Form.PendingRect().IsEmpty());
    g->SetValue("13");
    EXPECT_FALSE(Form.PendingRect().IsEmpty());
    EXPECT_EQ(g->Value(), "13");
    Shot();
    // The font is changed directly and not through a setter of the grid, so the grid has to hear
    // of it from the font.
    g->ValueFont()->SetColor(clRed);
    EXPECT_FALSE(Form.PendingRect().IsEmpty());
    EXPECT_GT(GfxTest::CountColor(Shot(), clRed), 0);
    g->SetCaption("Price");
    EXPECT_FALSE(Form.PendingRect().IsEmpty());
}

TEST_F(LabelGridTest, ValueTextsWithTabsAndWrapping)
{
    auto* g = Add(Bounds(0, 0, 250, 60));
    g->SetValueLayout(tlTop);
    g->SetValueMargin(0);
    // This is 65 characters, or 390 pixels, far wider than the value area, so it must be cut or
    // wrapped.
    g->SetValue("1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25");
    const TBitmap& one = Shot();
    EXPECT_EQ(FirstInkRow(one, 105, ValueInk), 4);
    EXPECT_EQ(Ink(one, 15, ValueInk).first, -1); // a single line, cut at the area
    g->SetWordWrap(true);
    const TBitmap& wrapped = Shot();
    // Lines are 10 pixels apart: the second cell starts at row 13, so row 15 meets its ink and
    // misses the first line's, which ends at row 11.
    EXPECT_EQ(Ink(wrapped, 15, ValueInk).first, 105); // the second line starts at the left
    EXPECT_LE(Ink(wrapped, 5, ValueInk).second, 245);
}

TEST_F(LabelGridTest, ChildrenLieInTheValueAreaInsideTheFrame)
{
    auto* g = Add(Bounds(10, 10, 250, 28));
    auto* child = new TQelLabelGrid(&Form);
    child->SetParent(g);
    child->SetAlign(alClient);
    // Child bounds are relative to the grid, so its own offset of 10 does not appear. Left is 1
    // for the frame, 100 for the caption and 1 for the mid line; right and bottom are exclusive.
    EXPECT_EQ(child->BoundsRect(), (TRect{102, 1, 249, 27}));
    g->SetFrameSides({sdTop});
    EXPECT_EQ(child->BoundsRect(), (TRect{101, 1, 250, 28}));
    g->SetCaptionWidth(50);
    EXPECT_EQ(child->BoundsRect(), (TRect{51, 1, 250, 28}));
}

TEST_F(LabelGridTest, TheFrameControllerRestylesItAndPublishedNamesAreKept)
{
    auto* g = Add();
    // This local is destroyed when the test body ends, while the form still holds the grid
    // attached to it.
    TQelFrameController controller(nullptr);
    controller.SetFocusColor(0x112233);
    controller.SetFrameColor(0x445566);
    controller.SetFrameSides({sdBottom});
    g->SetFrameController(&controller);
    EXPECT_EQ(g->FocusColor(), static_cast<TColor>(0x112233));
    EXPECT_EQ(g->FrameColor(), static_cast<TColor>(0x445566));
    EXPECT_EQ(g->FrameSides(), TSides{sdBottom});
    // The earlier colours were taken over on attaching; this one changes afterwards and must reach
    // the grid without attaching again.
    controller.SetDisabledColor(0x778899);
    EXPECT_EQ(g->DisabledColor(), static_cast<TColor>(0x778899));

    // Names and enum values are looked up as text, so the spelling must match the published
    // property exactly, capital M included.
    SetPropText(g, "CaptionAlignMent", "taRightJustify");
    SetPropText(g, "ValueLayout", "tlBottom");
    SetPropText(g, "Value", "3890");
    SetPropText(g, "ShowMidLine", "False");
    EXPECT_EQ(g->CaptionAlignMent(), taRightJustify);
    EXPECT_EQ(g->ValueLayout(), tlBottom);
    EXPECT_EQ(g->Value(), "3890");
    EXPECT_FALSE(g->ShowMidLine());
    for (const char* name : {"Caption", "CaptionWidth", "CaptionMargin", "ValueFont", "ValueMargin",
                             "ValueAlignment", "WordWrap", "FrameController", "DisabledColor", "OnClick",
                             "OnContextPopup", "Width", "TabStop"})
        EXPECT_TRUE(IsPublishedProp(g, name)) << name;
}

// A figures table as the order and funds screens stack it, and answer labels beside it, drawn
// with the test font against a golden. YJ_UPDATE_GOLDENS=1 writes it anew; every run leaves
// its picture in the build folder.
TEST_F(LabelGridTest, FiguresTableLooks)
{
    Form.SetBounds(0, 0, 260, 170);
    Form.SetColor(UIBack);
    const char* rows[][2] = {{"可用资金", "125,000.00"}, {"冻结资金", "3,890.50"}, {"持仓", "20"}, {"价格", ""}};
    int top = 5;
    for (int i = 0; i < 4; ++i) {
        auto* g = new TQelLabelGrid(&Form);
        g->SetBoundsRect(Bounds(5, top, 250, 24));
        g->SetParent(&Form);
        g->SetCaptionAlignMent(taLeftJustify);
        g->SetValueAlignment(taRightJustify);
        g->SetCaptionWidth(110);
        g->SetCaptionMargin(0);
        g->Font()->SetHeight(-16);
        g->Font()->SetColor(clSilver);
        g->ValueFont()->SetStyle({fsBold});
        g->ValueFont()->SetColor(clWhite);
        g->SetColor(0x3B3B3A);
        g->SetFocusColor(4736838);
        g->SetFrameColor(0x555555);
        // Only the first row draws a top line; the others rely on the bottom line of the row
        // above.
        g->SetFrameSides(i == 0 ? AllSides : TSides{sdLeft, sdRight, sdBottom});
        g->SetCaption(rows[i][0]);
        g->SetValue(rows[i][1]);
        // The last row is disabled and has no value, so the picture also holds the default
        // disabled fill.
        g->SetEnabled(i != 3);
        // The rows start at 5, 29, 52 and 75. Each is 24 high, so the last ends before row 99 and
        // leaves the label at 110 clear.
        top += i == 0 ? 24 : 23;
    }
    auto* label = new TQelHTMLLabel(&Form);
    label->SetParent(&Form);
    label->SetLeft(5);
    label->SetTop(110);
    label->Font()->SetColor(clSilver);
    label->SetCaption("可用：<RED><B>0</F></C><BR>委托成功<GREEN>20</C>");
    Form.PaintNow();
    const TBitmap& shot = Form.Surface();
    const std::string name = "LabelGrid-figures";
    TestSupport::ExpectGolden(shot, "Tests/Source/Controls/Goldens", name);
}

} // namespace
