#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Platform/Gfx/Canvas.h"
#include "Source/Controls/Qel_Common.h"
#include "Source/Controls/uUIColors.h"

namespace {

// One character box of the test font as found on the bitmap: its cell's left, its advance
// (6 for a single-byte character, 12 for a double-byte one, one more each when bold) and colour.
struct Glyph {
    int X;
    int Advance;
    TColor Color;
    friend bool operator==(const Glyph&, const Glyph&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Glyph& g)
    {
        return os << "{x " << g.X << ", adv " << g.Advance << ", $" << std::hex << g.Color << std::dec << "}";
    }
};

constexpr int CellHeight = 10;
constexpr TColor Paper = clWhite;
constexpr TColor Ink = clBlack;

struct TagFixture {
    TBitmap Bmp{240, 120};
    TCanvas* C = Bmp.Canvas();

    TagFixture()
    {
        C->Brush()->SetColor(Paper);
        C->FillRect(Rect(0, 0, Bmp.Width(), Bmp.Height()));
        C->Font()->SetName(TextRender::TestFontName);
        C->Font()->SetHeight(-CellHeight);
        C->Font()->SetColor(Ink);
        C->Font()->SetStyle({});
        C->Brush()->SetStyle(bsClear);
    }

    void Draw(const std::string& text, TRect rect = Rect(0, 0, 240, 120), int gap = 0)
    {
        DrawTagText(C, text, rect, gap);
    }

    // The boxes on the line whose cells start at row top (read through the middle of the boxes).
    std::vector<Glyph> Line(int top) const
    {
        std::vector<Glyph> out;
        int y = top + CellHeight / 2;
        for (int x = 0; x < Bmp.Width();) {
            TColor c = Bmp.Pixel(x, y);
            if (c == Paper) {
                ++x;
                continue;
            }
            int end = x;
            while (end < Bmp.Width() && Bmp.Pixel(end, y) == c)
                ++end;
            out.push_back({x - 1, end - x + 2, c});
            x = end;
        }
        return out;
    }

    int GlyphCount() const
    {
        int n = 0;
        for (int top = 0; top + CellHeight <= Bmp.Height(); top += CellHeight)
            n += static_cast<int>(Line(top).size());
        return n;
    }
};

std::vector<Glyph> Boxes(int x, int count, int advance, TColor color)
{
    std::vector<Glyph> out;
    for (int i = 0; i < count; ++i)
        out.push_back({x + i * advance, advance, color});
    return out;
}

std::vector<Glyph> Join(std::initializer_list<std::vector<Glyph>> parts)
{
    std::vector<Glyph> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(DrawTagText, ColourTagsSwitchAndRestoreTheFontColour)
{
    struct Case {
        const char* text;
        std::vector<TColor> colors; // of the characters in order
    };
    const Case cases[] = {
        {"<red>x</c>y", {UIRed, Ink}},
        {"<RED><BLUE>x</C>y", {UIBlue, UIRed}},
        {"</C>x", {0x9C5500}},
        {"<RED>x</C>y</C>z", {UIRed, Ink, Ink}},
        {"<yellow>a<green>b<black>c<purple>d", {clYellow, UIGreen, UIBlack, clPurple}},
        {"<$00FF00>x", {0x00FF00}},
        {"<$ff0000>x", {0xFF0000}},
        {"<$XYZ>x", {Ink}},
        {"<$>x", {Ink}},
        {"<$123456789>x", {Ink}},
        {"<$12 34>x", {Ink}},
        // A colour that does not convert changes neither colour: </C> still returns to black.
        {"<RED>a<$XYZ>b</C>c", {UIRed, UIRed, Ink}},
    };
    for (const Case& c : cases) {
        TagFixture f;
        f.Draw(c.text);
        std::vector<Glyph> expected;
        for (std::size_t i = 0; i < c.colors.size(); ++i)
            expected.push_back({static_cast<int>(i) * 6, 6, c.colors[i]});
        EXPECT_EQ(f.Line(0), expected) << c.text;
    }
}

TEST(DrawTagText, StyleTagsSetExactStylesAndTheFontKeepsTheLast)
{
    struct Case {
        const char* text;
        std::vector<Glyph> glyphs;
        TFontStyles finalStyle;
    };
    const Case cases[] = {
        {"<B><I>x", {{0, 6, Ink}}, {fsItalic}},
        {"<B>ab</F>c", Join({Boxes(0, 2, 7, Ink), Boxes(14, 1, 6, Ink)}), {}},
        {"<i>x<b>y", {{0, 6, Ink}, {6, 7, Ink}}, {fsBold}},
        {"<U>x", {{0, 6, Ink}}, {fsUnderline}},
    };
    for (const Case& c : cases) {
        TagFixture f;
        f.C->Font()->SetStyle({fsStrikeOut});
        f.Draw(c.text);
        EXPECT_EQ(f.Line(0), c.glyphs) << c.text;
        EXPECT_EQ(f.C->Font()->Style(), c.finalStyle) << c.text;
    }
    TagFixture f;
    f.Draw("<B><RED>x");
    EXPECT_EQ(f.C->Font()->Color(), UIRed);
    // Underline runs under the underlined run only.
    TagFixture u;
    u.Draw("<U>ab</F>c");
    for (int x = 0; x < 18; ++x)
        EXPECT_EQ(u.Bmp.Pixel(x, CellHeight - 1), x < 12 ? Ink : Paper) << x;
}

TEST(DrawTagText, TextOutsideTagsIsDrawnAsIs)
{
    struct Case {
        const char* text;
        std::vector<Glyph> glyphs;
    };
    const Case cases[] = {
        {"a<b", Boxes(0, 3, 6, Ink)},             // an unclosed tag at the end is text
        {"a>b", Boxes(0, 3, 6, Ink)},             // '>' outside a tag is text
        {"<foo>x<>y", Boxes(0, 2, 6, Ink)},       // unknown tags vanish
        {"a<b<B>c", {{0, 6, Ink}, {6, 7, Ink}}}, // a tag left open is dropped by the next '<'
        {"x<RED", Boxes(0, 5, 6, Ink)},
        {"中<red>文", {{0, 12, Ink}, {12, 12, UIRed}}},
    };
    for (const Case& c : cases) {
        TagFixture f;
        f.Draw(c.text);
        EXPECT_EQ(f.Line(0), c.glyphs) << c.text;
    }
}

TEST(DrawTagText, TagsTakeNoRoomWithASolidBrush)
{
    TagFixture f;
    f.C->Brush()->SetColor(clLime);
    f.Draw("<RED>ab</C>");
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(f.Bmp.Pixel(x, 0), x < 12 ? clLime : Paper) << x;
}

TEST(DrawTagText, BreaksStartAtTheLeftEdgeOfTheCanvasBelowTheLine)
{
    TagFixture f;
    // Lines after the first start at x = 0 whatever the rectangle's left.
    f.Draw("ab<br>c<BR><BR>d", Rect(30, 4, 240, 120), 3);
    EXPECT_EQ(f.Line(4), Boxes(30, 2, 6, Ink));
    EXPECT_EQ(f.Line(4 + 13), Boxes(0, 1, 6, Ink));
    EXPECT_EQ(f.Line(4 + 13 * 3), Boxes(0, 1, 6, Ink));
    EXPECT_EQ(f.GlyphCount(), 4);
}

TEST(DrawTagText, WrapsByTheWidthOfA)
{
    {
        TagFixture f;
        f.Draw("abcdefgh", Rect(0, 0, 30, 120), 2);
        EXPECT_EQ(f.Line(0), Boxes(0, 5, 6, Ink));
        EXPECT_EQ(f.Line(12), Boxes(0, 3, 6, Ink));
    }
    {
        // The bold run is measured in bold: (30 - 12) div 7 = 2 characters fit after "ab".
        TagFixture f;
        f.Draw("ab<B>cdef", Rect(0, 0, 30, 120));
        EXPECT_EQ(f.Line(0), Join({Boxes(0, 2, 6, Ink), Boxes(12, 2, 7, Ink)}));
        EXPECT_EQ(f.Line(10), Boxes(0, 2, 7, Ink));
    }
    {
        // A run that exactly reaches the edge stays on its line.
        TagFixture f;
        f.Draw("abcde", Rect(0, 0, 30, 120));
        EXPECT_EQ(f.Line(0), Boxes(0, 5, 6, Ink));
        EXPECT_EQ(f.GlyphCount(), 5);
    }
}

TEST(DrawTagText, DoubleByteCharactersAreNeverSplit)
{
    struct Case {
        int right;
        std::vector<int> perLine; // wide characters on each line
    };
    // 中 is D6 D0 in GBK: its trail byte lies in the lead-byte range, so a byte-wise lead test
    // at an even count would cut it in two.
    const Case cases[] = {
        {30, {2, 1}}, // 5 bytes fit: two characters
        {24, {2, 1}}, // 4 bytes
        {12, {1, 1, 1}}, // 2 bytes: exactly one character
        {18, {1, 1, 1}}, // 3 bytes: one character, never one and a half
    };
    for (const Case& c : cases) {
        TagFixture f;
        f.Draw("中中中", Rect(0, 0, c.right, 120));
        for (std::size_t line = 0; line < c.perLine.size(); ++line)
            EXPECT_EQ(f.Line(static_cast<int>(line) * CellHeight), Boxes(0, c.perLine[line], 12, Ink))
                << "right " << c.right << " line " << line;
        EXPECT_EQ(f.GlyphCount(), 3) << c.right;
    }
    // Mixed text: "a" and then 中 would take 3 bytes where 2 fit.
    TagFixture f;
    f.Draw("a中b", Rect(0, 0, 12, 120));
    EXPECT_EQ(f.Line(0), Boxes(0, 1, 6, Ink));
    EXPECT_EQ(f.Line(10), Boxes(0, 1, 12, Ink));
    EXPECT_EQ(f.Line(20), Boxes(0, 1, 6, Ink));
}

TEST(DrawTagText, ARectangleNarrowerThanOneCharacterStillEnds)
{
    struct Case {
        const char* text;
        TRect rect;
        int glyphs;
    };
    const Case cases[] = {
        {"abc", Rect(0, 0, 3, 120), 3},
        {"中文字", Rect(0, 0, 8, 120), 3},
        {"abc", Rect(0, 0, 0, 120), 3},
        {"ab中", Rect(0, 0, -20, 120), 3},
        // The first line starts right of the edge: nothing fits there, the text goes below.
        {"abc", Rect(10, 0, 12, 120), 3},
    };
    for (const Case& c : cases) {
        TagFixture f;
        f.Draw(c.text, c.rect);
        EXPECT_EQ(f.GlyphCount(), c.glyphs) << c.text << " right " << c.rect.Right;
    }
    // One character a line.
    TagFixture f;
    f.Draw("abc", Rect(0, 0, 3, 120));
    for (int line = 0; line < 3; ++line)
        EXPECT_EQ(f.Line(line * CellHeight), Boxes(0, 1, 6, Ink)) << line;
}

TEST(StripTagText, RemovesTagsAndTurnsBreaksIntoLineEnds)
{
    struct Case {
        const char* text;
        const char* plain;
    };
    const Case cases[] = {
        {"a<br>b<RED>c", "a\r\nbc"},
        {"<Br>", "\r\n"},
        {"<B>x</F><$00FF00>y</C>", "xy"},
        {"a<b", "a<b"},
        {"a>b", "a>b"},
        {"x<BR", "x<BR"},
        {"a<x<BR>b", "a\r\nb"},
        {"<br >", ""},
        {"中<red>文", "中文"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StripTagText(c.text), c.plain) << c.text;
}

} // namespace
