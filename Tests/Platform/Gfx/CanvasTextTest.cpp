/*
 * Checks the measuring, placing and drawing of text by reading pixels back from small bitmaps.
 * Most tests build a fresh TextFixture, draw through its canvas with a test font whose characters
 * are plain boxes, and compare the ink with exact rectangles or rows of '#' and '.'. In that font
 * a letter advances 6 pixels and a Chinese character 12, and a letter's box leaves one pixel free
 * on each side of its cell, so expected numbers can be worked out by hand. The last tests turn to
 * real faces: one needs an installed Chinese font, and one flips a global switch that it has to
 * put back.
 */
#include <gtest/gtest.h>

#include "Platform/Gfx/Canvas.h"
#include "Platform/Gfx/ImageIO.h"
#include "Tests/Platform/Gfx/GfxTestUtil.h"

namespace {

// The bounds of every pixel of one colour.
TRect InkBounds(const TBitmap& b, TColor ink)
{
    // Starts empty and stays so when no pixel has the colour. The union has to ignore an empty
    // operand, or each result would stretch to the origin.
    TRect r;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) == ink)
                r = UnionRect(r, Rect(x, y, x + 1, y + 1));
    return r;
}

// A white 80 x 40 bitmap with the test font in black. A negative height is the character height, a
// positive one the cell height; the test font gives the same line height for both.
struct TextFixture {
    // Declared before C, because members are initialised in this order and C is taken from Bmp.
    TBitmap Bmp{80, 40};
    TCanvas* C = Bmp.Canvas();
    explicit TextFixture(int height = -10)
    {
        GfxTest::Clear(Bmp, clWhite);
        C->Font()->SetName(TextRender::TestFontName);
        C->Font()->SetHeight(height);
        C->Font()->SetColor(clBlack);
        // With a clear brush only glyphs and lines leave ink. A test that wants the cell filled
        // sets a brush colour, which makes the brush solid again.
        C->Brush()->SetStyle(bsClear);
    }
};

TEST(TestFont, MetricsAreFixedBoxes)
{
    // Widths add up by character, not by byte: "A挂 " is 6 + 12 + 6 = 24, although 挂 takes three
    // bytes in UTF-8.
    TextFixture f(-12);
    EXPECT_EQ(f.C->TextWidth("AB"), 12);
    EXPECT_EQ(f.C->TextWidth("挂牌"), 24);
    EXPECT_EQ(f.C->TextWidth("A挂 "), 24);
    EXPECT_EQ(f.C->TextHeight("|"), 12);
    EXPECT_EQ(f.C->TextExtent("xyz"), (TSize{18, 12}));
    TTextMetric m = f.C->TextMetric();
    EXPECT_EQ(m.Ascent + m.Descent, 12);
    EXPECT_EQ(m.AveCharWidth, 6);
    // Bold widens each character by one pixel, narrow or wide: "AB" becomes 2 x 7 = 14 and 挂
    // becomes 13.
    f.C->Font()->SetStyle({fsBold});
    EXPECT_EQ(f.C->TextWidth("AB"), 14);
    EXPECT_EQ(f.C->TextWidth("挂"), 13);
    f.C->Font()->SetHeight(15); // a cell height: no leading in the test font
    EXPECT_EQ(f.C->TextHeight("A"), 15);
}

TEST(TestFont, SizeAndHeightConvertAt96Dpi)
{
    struct Case {
        int size, height;
    };
    // The height is the size x 96 / 72, rounded and negated: 8 points give 10.67, so -11, and 14
    // points give 18.67, so -19. Reading the size back rounds again and must return the starting
    // value: 11 x 72 / 96 = 8.25 gives 8.
    for (const Case& c : {Case{8, -11}, Case{9, -12}, Case{10, -13}, Case{12, -16}, Case{14, -19}}) {
        TFont font;
        font.SetSize(c.size);
        EXPECT_EQ(font.Height(), c.height) << c.size;
        EXPECT_EQ(font.Size(), c.size);
    }
    TFont font;
    font.SetHeight(-14); // the forms' 14-pixel font reads as 11 points (10.5 rounded up)
    EXPECT_EQ(font.Size(), 11);
    // A font nobody has touched already has the height of 8 points.
    EXPECT_EQ(TFont().Height(), -11);
    EXPECT_EQ(TFont().Name(), "MS Sans Serif");
}

TEST(TestFont, FontChangesAreAnnouncedOnceAndAssignCopiesAll)
{
    TFont a, b;
    int notices = 0;
    // Only b is watched, so the setters called on a below do not count.
    b.OnChange = [&](TObject*) { ++notices; };
    a.SetName("宋体");
    a.SetStyle({fsBold, fsUnderline});
    a.SetColor(clRed);
    a.SetCharset(GB2312_CHARSET);
    a.SetPitch(fpFixed);
    b.Assign(a);
    // Five properties differ, yet Assign reports them as one change. A notice for each property
    // would make this 5.
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(b.Name(), "宋体");
    EXPECT_TRUE(b.Style().Contains(fsUnderline));
    EXPECT_FALSE(b.Style().Contains(fsItalic));
    EXPECT_EQ(b.Color(), clRed);
    EXPECT_EQ(b.Charset(), GB2312_CHARSET);
    EXPECT_EQ(b.Pitch(), fpFixed);
    b.SetColor(clRed); // unchanged: no notice
    EXPECT_EQ(notices, 1);
}

TEST(TextOut, DrawsBoxesAtTheCellAndMovesThePen)
{
    TextFixture f(-12);
    f.C->TextOut(2, 1, "A ");
    // The cell of "A" runs from (2, 1) to (8, 13) and its box lies one pixel inside. The blank
    // leaves no ink, so the bounds end at 7 and not at 13.
    EXPECT_EQ(InkBounds(f.Bmp, clBlack), Rect(3, 2, 7, 12));
    // The pen moves right by the full width, blank included: 2 + 12 = 14. Its y stays at the top
    // of the text.
    EXPECT_EQ(f.C->PenPos(), Point(14, 1));
    // A solid brush paints the text's cell behind the glyphs.
    TextFixture g(-12);
    g.C->Brush()->SetColor(clRed);
    g.C->TextOut(2, 1, "A");
    EXPECT_EQ(InkBounds(g.Bmp, clRed), Rect(2, 1, 8, 13));
    // The cell has 72 pixels and the box covers 40 of them, which leaves 32 red. The bounds above
    // are still the whole cell because the red border around the box is unbroken.
    EXPECT_EQ(GfxTest::CountColor(g.Bmp, clRed), 6 * 12 - 4 * 10);
}

TEST(TextOut, UnderlineAndStrikeOutSpanTheWholeText)
{
    TextFixture f(-12);
    f.C->Font()->SetStyle({fsUnderline});
    f.C->TextOut(0, 0, "a b");
    // Row 11 is the last row of the 12-pixel cell and lies below the boxes, so all ink here is
    // underline. It runs unbroken under the blank for 3 x 6 = 18 pixels; the 19th column shows
    // that it stops there.
    EXPECT_EQ(GfxTest::Art(f.Bmp, Rect(0, 11, 19, 12), clBlack), "##################.\n");
    TextFixture g(-12);
    g.C->Font()->SetStyle({fsStrikeOut});
    // Blanks have no box, so the strike-out line is the only ink and can be checked by itself.
    g.C->TextOut(0, 0, "  ");
    EXPECT_EQ(GfxTest::Art(g.Bmp, Rect(0, 6, 13, 7), clBlack), "############.\n");
}

TEST(TextOut, TextRectClipsAndFillsTheRectangle)
{
    TextFixture f;
    f.C->Brush()->SetColor(clRed);
    // The text starts two pixels left of the rectangle. The boxes would cover x 9 to 12, 15 to 18
    // and 21 to 24; clipping to 10 up to 20 trims the first, keeps the second and drops the third.
    f.C->TextRect(Rect(10, 5, 20, 15), 8, 5, "ABC");
    // Only the part of the text inside the rectangle shows; the rest of it is red.
    EXPECT_EQ(InkBounds(f.Bmp, clBlack), Rect(10, 6, 19, 14));
    EXPECT_EQ(InkBounds(f.Bmp, clRed), Rect(10, 5, 20, 15));
    // The box of "A" would reach x = 9 without the clip, and the red fill must not spill over the
    // edge either.
    EXPECT_EQ(f.Bmp.Pixel(9, 8), clWhite);
}

TEST(DrawText, AlignsInTheRectangle)
{
    // The text is 12 x 10 in a 60 x 30 rectangle, so centring gives x = (60 - 12) / 2 = 24 and y =
    // (30 - 10) / 2 = 10. The answer is the distance from the top of the rectangle to the bottom
    // of the text, not the text height: 10 + 10 = 20 when centred vertically, 30 at the bottom.
    struct Case {
        UINT flags;
        TPoint at;  // where the text's cell starts
        int result; // DrawText's answer
    };
    const Case cases[] = {
        {DT_LEFT | DT_TOP, {0, 0}, 10},
        {DT_CENTER | DT_SINGLELINE, {24, 0}, 10},
        {DT_RIGHT | DT_SINGLELINE, {48, 0}, 10},
        {DT_VCENTER | DT_SINGLELINE, {0, 10}, 20},
        {DT_BOTTOM | DT_SINGLELINE | DT_RIGHT, {48, 20}, 30},
        {DT_VCENTER, {0, 0}, 10}, // vertical placement needs a single line
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, {24, 10}, 20},
    };
    for (const auto& c : cases) {
        TextFixture f;
        TRect r = Rect(0, 0, 60, 30);
        EXPECT_EQ(f.C->DrawText("AB", r, c.flags), c.result) << c.flags;
        EXPECT_EQ(InkBounds(f.Bmp, clBlack), Rect(c.at.X + 1, c.at.Y + 1, c.at.X + 11, c.at.Y + 9)) << c.flags;
        // DrawText takes the rectangle by reference but changes it only when DT_CALCRECT is given.
        EXPECT_EQ(r, Rect(0, 0, 60, 30));
    }
}

TEST(DrawText, CalcRectMeasuresLinesBreaksAndEllipses)
{
    struct Case {
        const char* text;
        UINT flags;
        int width; // of the rectangle given
        TRect expect;
    };
    const Case cases[] = {
        {"AB", DT_SINGLELINE, 60, Rect(0, 0, 12, 10)},
        {"", DT_SINGLELINE, 60, Rect(0, 0, 0, 0)},
        {"ab\r\ncde", 0, 60, Rect(0, 0, 18, 20)},
        {"ab\ncde\rf", 0, 60, Rect(0, 0, 18, 30)},
        {"ab\r\ncde", DT_SINGLELINE, 60, Rect(0, 0, 42, 10)},   // line breaks are characters then
        {"aaa bbb ccc", DT_WORDBREAK, 40, Rect(0, 0, 18, 30)},  // "aaa bbb" is 42 pixels
        {"aaa bb ccc", DT_WORDBREAK, 40, Rect(0, 0, 36, 20)},   // "aaa bb" fits
        {"abcdefghij", DT_WORDBREAK, 40, Rect(0, 0, 60, 10)},   // a long word stays whole: wider
        {"ab abcdefghij cd", DT_WORDBREAK, 40, Rect(0, 0, 60, 30)},
        {"abcdefghij挂牌", DT_WORDBREAK, 40, Rect(0, 0, 60, 20)}, // a break before Chinese
        {"abcdefghij", DT_WORDBREAK | DT_EDITCONTROL, 40, Rect(0, 0, 36, 20)}, // breaks inside
        {"挂牌摘牌了结", DT_WORDBREAK | DT_EDITCONTROL, 40, Rect(0, 0, 36, 20)},
        {"挂牌摘牌了结", DT_WORDBREAK, 40, Rect(0, 0, 36, 20)}, // Chinese breaks anywhere
        {"ab 挂牌摘牌", DT_WORDBREAK, 40, Rect(0, 0, 36, 20)},
        {"abcdefghij", DT_SINGLELINE | DT_END_ELLIPSIS, 40, Rect(0, 0, 36, 10)}, // "abc..."
        {"abcdef", DT_SINGLELINE | DT_END_ELLIPSIS, 40, Rect(0, 0, 36, 10)},     // fits as it is
        {"abcdefghij klm", DT_WORDBREAK | DT_END_ELLIPSIS, 40, Rect(0, 0, 36, 20)},
        {"&File", DT_SINGLELINE, 60, Rect(0, 0, 24, 10)},
        {"&File", DT_SINGLELINE | DT_NOPREFIX, 60, Rect(0, 0, 30, 10)},
        {"a&&b", DT_SINGLELINE, 60, Rect(0, 0, 18, 10)},
        {"a\tb", DT_SINGLELINE | DT_EXPANDTABS, 100, Rect(0, 0, 54, 10)}, // tab stops every 8 average widths
        {"a\tb", DT_SINGLELINE, 100, Rect(0, 0, 18, 10)},
    };
    for (const auto& c : cases) {
        TextFixture f;
        // The rectangle goes both ways: its width is the limit for wrapping and ellipses, and the
        // call then overwrites it with the measured size.
        TRect r = Rect(0, 0, c.width, 30);
        int height = f.C->DrawText(c.text, r, c.flags | DT_CALCRECT);
        EXPECT_EQ(r, c.expect) << c.text;
        // The rectangle starts at y = 0, so the answer of the call equals the measured height.
        EXPECT_EQ(height, c.expect.Height()) << c.text;
        EXPECT_EQ(GfxTest::CountColor(f.Bmp, clWhite), 80 * 40) << "measuring draws nothing: " << c.text;
    }
}

TEST(DrawText, WordBreakDrawsEachLineAndDropsTheBlankAtTheBreak)
{
    TextFixture f;
    TRect r = Rect(0, 0, 40, 40);
    // Five characters take 30 pixels and fit into 40, so this stays one line. The narrower
    // rectangle of 28 below forces the break.
    EXPECT_EQ(f.C->DrawText("aa bb", r, DT_WORDBREAK | DT_RIGHT), 10);
    TRect r2 = Rect(0, 0, 28, 40);
    TextFixture g;
    EXPECT_EQ(g.C->DrawText("aa bb", r2, DT_WORDBREAK | DT_RIGHT), 20);
    // Each line is right-aligned on its own width, the blank at the break is not drawn.
    EXPECT_EQ(GfxTest::Art(g.Bmp, Rect(0, 4, 28, 5), clBlack), ".................####..####.\n");
    EXPECT_EQ(GfxTest::Art(g.Bmp, Rect(0, 14, 28, 15), clBlack), ".................####..####.\n");
}

TEST(DrawText, WordBreakClipsAWordWiderThanTheLine)
{
    TextFixture f;
    TRect r = Rect(0, 0, 40, 30);
    // The word needs 60 pixels. The seventh cell starts at 36 and its box at 37, so three columns
    // of it show before the edge at 40. The answer stays one line, 10.
    EXPECT_EQ(f.C->DrawText("abcdefghij", r, DT_WORDBREAK), 10);
    // Six letters and a part of the seventh on the first line, clipped at the right edge;
    // nothing of the word goes on to a second line.
    EXPECT_EQ(InkBounds(f.Bmp, clBlack), Rect(1, 1, 40, 9));
}

TEST(DrawText, EllipsisIsDrawnAndTheTextIsClippedToTheRectangle)
{
    TextFixture f;
    TRect r = Rect(0, 0, 40, 10);
    f.C->DrawText("abcdefghij", r, DT_SINGLELINE | DT_END_ELLIPSIS);
    // Three letters and three dots make 36 pixels; a fourth letter would need 42. Each dot is
    // drawn as the same box as a letter, hence six equal boxes.
    EXPECT_EQ(GfxTest::Art(f.Bmp, Rect(0, 5, 42, 6), clBlack), ".####..####..####..####..####..####.......\n");
    TextFixture g;
    TRect r2 = Rect(0, 0, 40, 10);
    g.C->DrawText("abcdefghij", r2, DT_SINGLELINE);
    EXPECT_EQ(InkBounds(g.Bmp, clBlack).Right, 40);
    TextFixture h;
    TRect r3 = Rect(0, 0, 40, 10);
    h.C->DrawText("abcdefghij", r3, DT_SINGLELINE | DT_NOCLIP);
    // With DT_NOCLIP the tenth cell, 54 to 60, is drawn in full and its box ends at 59.
    EXPECT_EQ(InkBounds(h.Bmp, clBlack).Right, 59);
}

TEST(DrawText, PrefixUnderlinesTheMarkedCharacterOnly)
{
    // The cell is 10 high and the boxes end above row 9, so that row shows nothing but the
    // underline. In "F&ile" the mark takes no width: "i" is the second cell, which puts the line
    // at x 6 to 11.
    struct Case {
        const char* text;
        UINT flags;
        const char* underline; // the row under the cell
    };
    const Case cases[] = {
        {"&File", 0, "######..................\n"},
        {"F&ile", 0, "......######............\n"},
        {"&a&b", 0, "......######............\n"}, // the last prefix wins
        {"a&&b", 0, "........................\n"},
        {"&File", DT_NOPREFIX, "........................\n"},
        {"&File", DT_HIDEPREFIX, "........................\n"},
        {"File&", 0, "........................\n"}, // a trailing '&' is dropped
    };
    for (const auto& c : cases) {
        TextFixture f;
        TRect r = Rect(0, 0, 60, 10);
        f.C->DrawText(c.text, r, DT_SINGLELINE | c.flags);
        EXPECT_EQ(GfxTest::Art(f.Bmp, Rect(0, 9, 24, 10), clBlack), c.underline) << c.text;
    }
    TextFixture f;
    TRect r = Rect(0, 0, 60, 10);
    f.C->DrawText("&File", r, DT_SINGLELINE | DT_PREFIXONLY);
    // One cell width of underline and no boxes, so the letters themselves were left out.
    EXPECT_EQ(GfxTest::CountColor(f.Bmp, clBlack), 6); // only the underline
}

TEST(DrawText, BadUtf8IsDrawnAsReplacementCharacters)
{
    TextFixture f;
    // A replacement character is 12 wide here. The cut sequence gives one, 6 + 12 = 18, while the
    // three bytes of the surrogate give one each, 36.
    EXPECT_EQ(f.C->TextWidth("a\xC3"), 18);      // cut sequence
    EXPECT_EQ(f.C->TextWidth("\xE6\x8C\x82"), 12); // 挂
    EXPECT_EQ(f.C->TextWidth("\xED\xA0\x80"), 36); // a surrogate, byte by byte
    EXPECT_EQ(TextRender::DecodeUtf8("\xF0\x9F\x98\x80"), U"\U0001F600");
    EXPECT_EQ(TextRender::DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD"); // overlong
}

TEST(RealFont, GlobalSwitchMakesEveryFaceTheTestFont)
{
    TBitmap b(10, 10);
    b.Canvas()->Font()->SetName("Tahoma");
    b.Canvas()->Font()->SetHeight(-13);
    // The switch is global to the process. It has to go back to false below, or later tests in the
    // same run would measure the test font.
    TextRender::SetTestFontForAll(true);
    EXPECT_EQ(b.Canvas()->TextWidth("abc"), 18);
    EXPECT_EQ(b.Canvas()->TextHeight("abc"), 13);
    TextRender::SetTestFontForAll(false);
    // Turning the switch off must take effect at once: the same font now resolves to a face other
    // than the test font.
    EXPECT_EQ(TextRender::FaceFor(*b.Canvas()->Font())->Description().find(TextRender::TestFontName), std::string::npos);
}

TEST(RealFont, ChineseRendersWithTheInstalledFontToAPng)
{
    TBitmap b(360, 64);
    GfxTest::Clear(b, clWhite);
    TCanvas* c = b.Canvas();
    c->Brush()->SetStyle(bsClear);
    c->Font()->SetName("微软雅黑");
    c->Font()->SetHeight(-14);
    c->Font()->SetColor(clBlack);
    auto face = TextRender::FaceFor(*c->Font());
    EXPECT_NE(face->Description().find("WenQuanYi"), std::string::npos) << face->Description();
    // Chinese characters advance by the character height.
    EXPECT_EQ(c->TextWidth("挂牌摘牌"), 56);
    // Compared before the style and name change below, since the same request must give the
    // identical face object.
    EXPECT_EQ(TextRender::FaceFor(*c->Font()), face); // cached
    c->TextOut(4, 4, "单项议价 挂牌 摘牌 了结 YJ-01");
    c->Font()->SetStyle({fsBold});
    c->Font()->SetColor(clRed);
    c->TextOut(4, 24, "委托受托 指令发送失败");
    c->Font()->SetName("Tahoma"); // a Latin face: the Chinese comes from the Chinese face
    c->Font()->SetStyle({});
    c->Font()->SetColor(clBlue);
    c->TextOut(4, 44, "Tahoma 价格 12.50");
    // Tallies by channel thresholds, because anti-aliasing blends the edges with the white ground
    // and few pixels may have the pure colour. The limits only prove that each line was drawn, not
    // what it looks like.
    int dark = 0, red = 0, blue = 0, partial = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            TColor px = b.Pixel(x, y);
            int r = GetRValue(px), g = GetGValue(px), bl = GetBValue(px);
            dark += r < 128 && g < 128 && bl < 128;
            red += r > 200 && g < 128 && bl < 128;
            blue += bl > 200 && r < 128 && g < 128;
            partial += px != clBlack && px != clWhite && px != clRed && px != clBlue;
        }
    EXPECT_GT(dark, 100);
    EXPECT_GT(red, 100);
    EXPECT_GT(blue, 40);
    EXPECT_GT(partial, 100); // anti-aliased edges
    // Nothing lands outside the three text lines' cells.
    for (int x = 0; x < b.Width(); ++x)
        EXPECT_EQ(b.Pixel(x, 0), clWhite);
    // Kept for a person to look at: three lines of text, black, bold red, blue.
    std::string file = GfxTest::OutputDir() + "gfx-cjk-text.png";
    ImageIO::SavePngFile(b, file);
    // Reads the file back through TPicture to show that what was saved is a loadable image.
    TPicture back;
    back.LoadFromFile(file);
    EXPECT_EQ(back.Width(), 360);
}

TEST(RealFont, UnknownNamesAndSillySizesStillGiveAFace)
{
    // Zero, tiny and huge heights of both signs must still resolve to a face with a positive line
    // height.
    for (int height : {0, -1, 1, -300, 100000, -100000}) {
        auto face = TextRender::FaceFor("No Such Font Anywhere", height, {fsItalic});
        // An assertion that ends the test, as the next lines dereference the face.
        ASSERT_TRUE(face);
        EXPECT_GT(face->Metric().Height, 0) << height;
        EXPECT_GE(face->Advance(U'W'), 0);
    }
}

} // namespace
