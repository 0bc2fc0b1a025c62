#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>

#include "Platform/VCL/Forms.h"
#include "Platform/VCL/StdCtrls.h"
#include "Platform/VCL/TypInfo.h"
#include "Source/Controls/Qel_Control.h"
#include "Source/Controls/uUIColors.h"
#include "Tests/Platform/Gfx/GfxTestUtil.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

constexpr TColor Paper = 0x00FF00;
constexpr TColor Back = 0xFFFFFF;
constexpr TColor Ink = 0x000000;

// The test font at 10 pixels: a single-byte glyph is a box in a 6-pixel cell (7 bold), a
// double-byte one in a 12-pixel cell, each one pixel inside its cell on every side.
class HTMLLabelTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Form.SetBounds(0, 0, 300, 200);
        Form.SetColor(Paper);
        Form.Show();
    }
    template <class T = TQelHTMLLabel>
    T* Add(const std::string& caption, int left = 10, int top = 10)
    {
        auto* l = new T(&Form);
        l->SetParent(&Form);
        l->SetLeft(left);
        l->SetTop(top);
        l->Font()->SetHeight(-10);
        l->Font()->SetColor(Ink);
        l->SetColor(Back);
        l->SetCaption(caption);
        return l;
    }
    const TBitmap& Shot()
    {
        Form.PaintNow();
        return Form.Surface();
    }
    // The columns of a row in each colour run that is neither paper nor background.
    static std::string Runs(const TBitmap& b, int y, int from, int to)
    {
        std::string out;
        for (int x = from; x < to;) {
            TColor c = b.Pixel(x, y);
            if (c == Paper || c == Back) {
                ++x;
                continue;
            }
            int end = x;
            while (end < to && b.Pixel(end, y) == c)
                ++end;
            char colour[16];
            std::snprintf(colour, sizeof colour, "%06X", static_cast<unsigned>(c));
            out += std::to_string(x) + "-" + std::to_string(end - 1) + ":" + colour + " ";
            x = end;
        }
        return out;
    }
    static int FirstInkRow(const TBitmap& b, int x, TColor color)
    {
        for (int y = 0; y < b.Height(); ++y)
            if (b.Pixel(x, y) == color)
                return y;
        return -1;
    }

    TForm Form{nullptr};
};

TEST_F(HTMLLabelTest, CreatedWithTheDocumentedSettings)
{
    TQelHTMLLabel l(nullptr);
    EXPECT_FALSE(l.Blinking());
    EXPECT_EQ(l.Spacing(), 4);
    EXPECT_TRUE(l.AutoSize());
    EXPECT_EQ(l.Alignment(), taLeftJustify);
    EXPECT_EQ(l.Layout(), tlTop);
    EXPECT_FALSE(l.WordWrap());
    EXPECT_TRUE(l.ParentColor());
    for (const char* name : {"Blinking", "Spacing", "Caption", "Transparent", "Layout", "FocusControl",
                             "OnMouseEnter", "OnContextPopup"})
        EXPECT_TRUE(IsPublishedProp(&l, name)) << name;
}

TEST_F(HTMLLabelTest, TagsColourAndBoldenTheRuns)
{
    auto* l = Add("可用：<RED><B>0</F></C>");
    EXPECT_EQ(l->PlainText(), "可用：0");
    // Three double-byte glyphs in the font's colour, then a bold 0 (a 7-pixel cell) in the
    // scheme's red; the label is as wide as the bold run needs, one more than the plain text.
    EXPECT_EQ(l->Width(), 3 * 12 + 7);
    EXPECT_EQ(Runs(Shot(), 15, 10, 100), "11-20:000000 23-32:000000 35-44:000000 47-51:5561FD ");
    // Text after a bold run still fits: nothing wraps out of sight.
    l->SetCaption("<B>ab</F>c");
    EXPECT_EQ(l->Width(), 7 + 7 + 6);
    EXPECT_EQ(Runs(Shot(), 15, 10, 100), "11-15:000000 18-22:000000 25-28:000000 ");
    // The widest line counts, with the style carried over a line break.
    l->SetCaption("ab<B><BR>abc");
    EXPECT_EQ(l->Width(), 21);
    TCanvas* c = l->Canvas();
    c->Font()->SetStyle({fsItalic});
    EXPECT_EQ(TagTextWidth(c, "<b>a</f>b<BR>x"), 13);
    EXPECT_EQ(c->Font()->Style(), TFontStyles{fsItalic});
}

TEST_F(HTMLLabelTest, ALineBreakAddsSpacingToTheSizeAndToTheDrawnLine)
{
    auto* plain = Add<TLabel>("a\r\nb", 150);
    auto* tagged = Add("a<BR>b");
    EXPECT_EQ(tagged->Width(), plain->Width());
    EXPECT_EQ(tagged->Height(), plain->Height() + 4);
    const TBitmap& s = Shot();
    EXPECT_EQ(FirstInkRow(s, 12, Ink), 11);
    // The second line starts at the height of "|" plus the spacing.
    int second = -1;
    for (int y = 20; y < 40 && second < 0; ++y)
        if (s.Pixel(12, y) == Ink)
            second = y;
    EXPECT_EQ(second, 10 + 10 + 4 + 1);
    tagged->SetSpacing(0);
    EXPECT_EQ(tagged->Height(), plain->Height());
    tagged->SetCaption("a<BR><B>b");
    EXPECT_EQ(tagged->Width(), 7);
    tagged->SetCaption("a<BR>b");
    tagged->SetSpacing(7);
    EXPECT_EQ(tagged->Height(), plain->Height() + 7);
}

TEST_F(HTMLLabelTest, ARightAlignedAutoSizedLabelKeepsItsRightEdge)
{
    auto* l = Add("ab", 100);
    l->SetAlignment(taRightJustify);
    int right = l->Left() + l->Width();
    l->SetCaption("<B>abcd</F>");
    EXPECT_EQ(l->Width(), 28); // four bold letters
    EXPECT_EQ(l->Left() + l->Width(), right);
}

TEST_F(HTMLLabelTest, SpacingWithoutAutoSizeOnlyRepaints)
{
    auto* l = Add("a<BR>b");
    l->SetAutoSize(false);
    l->SetBounds(10, 10, 80, 40);
    Shot();
    l->SetSpacing(10);
    EXPECT_EQ(l->Height(), 40);
    EXPECT_FALSE(Form.PendingRect().IsEmpty());
    int second = -1;
    const TBitmap& s = Shot();
    for (int y = 20; y < 50 && second < 0; ++y)
        if (s.Pixel(12, y) == Ink)
            second = y;
    EXPECT_EQ(second, 10 + 10 + 10 + 1);
}

TEST_F(HTMLLabelTest, LayoutMovesTheTextByThePlainTextsHeight)
{
    struct Case {
        TTextLayout Layout;
        int FirstRow;
    };
    for (const Case& c : {Case{tlTop, 11}, Case{tlCenter, 26}, Case{tlBottom, 41}}) {
        auto* l = Add("<GREEN>x</C>");
        l->SetAutoSize(false);
        l->SetBounds(10, 10, 60, 40);
        l->SetLayout(c.Layout);
        EXPECT_EQ(FirstInkRow(Shot(), 12, UIGreen), c.FirstRow) << c.Layout;
        l->Free();
    }
}

TEST_F(HTMLLabelTest, BlinkingShowsOnlyTheBackground)
{
    auto* l = Add("<RED>0</C>");
    EXPECT_GT(GfxTest::CountColor(Shot(), UIRed), 0);
    l->SetBlinking(true);
    EXPECT_FALSE(Form.PendingRect().IsEmpty());
    const TBitmap& s = Shot();
    EXPECT_EQ(GfxTest::CountColor(s, UIRed), 0);
    EXPECT_EQ(s.Pixel(12, 15), Back);
    l->SetBlinking(true);
    EXPECT_TRUE(Form.PendingRect().IsEmpty());
    l->SetBlinking(false);
    EXPECT_GT(GfxTest::CountColor(Shot(), UIRed), 0);
}

TEST_F(HTMLLabelTest, ATransparentLabelLeavesItsBackgroundToTheParent)
{
    auto* l = Add("x");
    l->SetTransparent(true);
    const TBitmap& s = Shot();
    EXPECT_EQ(s.Pixel(10, 10), Paper);
    EXPECT_EQ(s.Pixel(12, 15), Ink);
    EXPECT_EQ(GfxTest::CountColor(s, Back), 0);
}

} // namespace
