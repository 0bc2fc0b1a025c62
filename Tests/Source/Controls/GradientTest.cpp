#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Gfx/Canvas.h"
#include "Source/Controls/Qel_Grafx.h"
#include "Tests/Platform/Gfx/GfxTestUtil.h"

namespace {

constexpr TColor Sentinel = clLime;

struct Sheet {
    TBitmap Bmp;
    TCanvas* C;
    Sheet(int w, int h) : Bmp(w, h), C(Bmp.Canvas()) { GfxTest::Clear(Bmp, Sentinel); }
};

const TGradientDirection AllDirections[] = {
    gdDiagonalUp, gdDiagonalDown, gdHorizontalEnd, gdHorizontalCenter, gdHorizontalBox,
    gdVerticalEnd, gdVerticalCenter, gdVerticalBox, gdSquareBox, gdBigSquareBox,
};

std::string Name(TGradientDirection d) { return GradientDirectionInfo.NameOf(d); }
std::string Size(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// The grey level of each row (or column) of a black-to-white gradient, after checking that the
// whole row (column) has one colour.
std::vector<int> Greys(const TBitmap& b, bool rows)
{
    std::vector<int> out;
    int n = rows ? b.Height() : b.Width(), across = rows ? b.Width() : b.Height();
    for (int i = 0; i < n; ++i) {
        TColor first = rows ? b.Pixel(0, i) : b.Pixel(i, 0);
        for (int j = 0; j < across; ++j)
            EXPECT_EQ(rows ? b.Pixel(j, i) : b.Pixel(i, j), first) << (rows ? "row " : "column ") << i << " at " << j;
        EXPECT_EQ(first, RGB(GetRValue(first), GetRValue(first), GetRValue(first)));
        out.push_back(GetRValue(first));
    }
    return out;
}

TEST(DrawGradientRect, EndDirectionsRunFromTheStopColourAtTheFarEdge)
{
    Sheet s(13, 4);
    DrawGradientRect(s.C, Rect(0, 0, 13, 4), gdHorizontalEnd, clBlack, clWhite, 1);
    // Rows top to bottom: the bottom row is the stop colour, the top one a step short of the start.
    EXPECT_EQ(Greys(s.Bmp, true), (std::vector<int>{0x3F, 0x7F, 0xBF, 0xFF}));

    Sheet v(4, 11);
    DrawGradientRect(v.C, Rect(0, 0, 4, 11), gdVerticalEnd, clBlack, clWhite, 1);
    EXPECT_EQ(Greys(v.Bmp, false), (std::vector<int>{0x3F, 0x7F, 0xBF, 0xFF}));

    // System colours are resolved first: clWindow is white.
    Sheet w(13, 4);
    DrawGradientRect(w.C, Rect(0, 0, 13, 4), gdHorizontalEnd, clBlack, clWindow, 1);
    EXPECT_EQ(Greys(w.Bmp, true), (std::vector<int>{0x3F, 0x7F, 0xBF, 0xFF}));
}

TEST(DrawGradientRect, CentreDirectionsMeetInTheStopColour)
{
    struct Case {
        int length;
        std::vector<int> greys;
    };
    const Case cases[] = {
        {1, {0xFF}},
        {2, {0x7F, 0xFF}},
        {3, {0x7F, 0xFF, 0x00}},
        {5, {0x55, 0xAA, 0xFF, 0x7F, 0x00}},
        {6, {0x3F, 0x7F, 0xBF, 0xFF, 0x7F, 0x00}}, // halves of 4 and 2 steps
    };
    for (const Case& c : cases) {
        Sheet h(9, c.length);
        DrawGradientRect(h.C, Rect(0, 0, 9, c.length), gdHorizontalCenter, clBlack, clWhite, 1);
        EXPECT_EQ(Greys(h.Bmp, true), c.greys) << "height " << c.length;
        Sheet v(c.length, 10);
        DrawGradientRect(v.C, Rect(0, 0, c.length, 10), gdVerticalCenter, clBlack, clWhite, 1);
        EXPECT_EQ(Greys(v.Bmp, false), c.greys) << "width " << c.length;
    }
}

TEST(DrawGradientRect, StepsGatherRowsIntoBands)
{
    Sheet s(3, 8);
    DrawGradientRect(s.C, Rect(0, 0, 3, 8), gdHorizontalEnd, clBlack, clWhite, 2);
    EXPECT_EQ(Greys(s.Bmp, true), (std::vector<int>{0x3F, 0x3F, 0x7F, 0x7F, 0xBF, 0xBF, 0xFF, 0xFF}));
    // A zero or negative step count is one step a band.
    Sheet z(3, 4);
    DrawGradientRect(z.C, Rect(0, 0, 3, 4), gdHorizontalEnd, clBlack, clWhite, 0);
    EXPECT_EQ(Greys(z.Bmp, true), (std::vector<int>{0x3F, 0x7F, 0xBF, 0xFF}));
}

TEST(DrawGradientRect, EqualColoursFillTheWholeRectangle)
{
    for (TGradientDirection d : AllDirections) {
        Sheet s(7, 5);
        DrawGradientRect(s.C, Rect(0, 0, 7, 5), d, clBtnFace, clBtnFace, 1);
        EXPECT_EQ(GfxTest::CountColor(s.Bmp, ColorToRGB(clBtnFace)), 35) << Name(d);
    }
}

TEST(DrawGradientRect, BoxesAreConcentricWithTheStopColourInTheMiddle)
{
    constexpr TColor Start = RGB(0, 0, 0), Stop = RGB(255, 0, 0);
    // a $55, b $AA, c $FF (the stop colour) in red.
    auto map = [](const TBitmap& b) {
        return GfxTest::Map(b, Rect(0, 0, b.Width(), b.Height()),
                            {{'a', RGB(0x55, 0, 0)}, {'b', RGB(0xAA, 0, 0)}, {'c', RGB(0xFF, 0, 0)}});
    };
    Sheet square(5, 5);
    DrawGradientRect(square.C, Rect(0, 0, 5, 5), gdSquareBox, Start, Stop, 1);
    EXPECT_EQ(map(square.Bmp),
              "aaaaa\n"
              "abbba\n"
              "abcba\n"
              "abbba\n"
              "aaaaa\n");
    Sheet wide(8, 5);
    DrawGradientRect(wide.C, Rect(0, 0, 8, 5), gdHorizontalBox, Start, Stop, 1);
    EXPECT_EQ(map(wide.Bmp),
              "aaaaaaaa\n"
              "bbbbbbbb\n"
              "bccccccb\n"
              "bbbbbbbb\n"
              "aaaaaaaa\n");
    Sheet tall(5, 8);
    DrawGradientRect(tall.C, Rect(0, 0, 5, 8), gdVerticalBox, Start, Stop, 1);
    EXPECT_EQ(map(tall.Bmp),
              "abbba\n"
              "abcba\n"
              "abcba\n"
              "abcba\n"
              "abcba\n"
              "abcba\n"
              "abcba\n"
              "abbba\n");
}

// Every pixel of a box gradient mirrors across both centre lines and the centre is the stop
// colour, at every small size, odd or even.
TEST(DrawGradientRect, BoxesMirrorWithoutSeamsAtAllSmallSizes)
{
    constexpr TColor Start = RGB(16, 0, 0), Stop = RGB(240, 0, 0);
    for (TGradientDirection d : {gdHorizontalBox, gdVerticalBox, gdSquareBox, gdBigSquareBox})
        for (int w = 1; w <= 12; ++w)
            for (int h = 1; h <= 12; ++h) {
                Sheet s(w, h);
                DrawGradientRect(s.C, Rect(0, 0, w, h), d, Start, Stop, 1);
                const TBitmap& b = s.Bmp;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        auto at = [&] {
                            return Name(d) + " " + Size(w, h) + " at " + std::to_string(x) + "," + std::to_string(y);
                        };
                        TColor c = b.Pixel(x, y);
                        ASSERT_EQ(c & 0xFFFF00, 0) << at() << " unpainted";
                        ASSERT_EQ(c, b.Pixel(w - 1 - x, y)) << at();
                        ASSERT_EQ(c, b.Pixel(x, h - 1 - y)) << at();
                    }
                EXPECT_EQ(b.Pixel((w - 1) / 2, (h - 1) / 2), Stop) << Name(d) << " " << w << "x" << h;
            }
}

// Red grows toward the stop corner: never less to the right, nor upward (diagonal up) or
// downward (diagonal down).
TEST(DrawGradientRect, DiagonalsRunFromTheStartCornerWithoutGaps)
{
    constexpr TColor Start = RGB(16, 0, 0), Stop = RGB(240, 0, 0);
    for (TGradientDirection d : {gdDiagonalUp, gdDiagonalDown})
        for (int w = 1; w <= 14; ++w)
            for (int h = 1; h <= 14; h += (h < 4 ? 1 : 3)) {
                Sheet s(w, h);
                DrawGradientRect(s.C, Rect(0, 0, w, h), d, Start, Stop, 1);
                const TBitmap& b = s.Bmp;
                bool up = d == gdDiagonalUp;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        TColor c = b.Pixel(x, y);
                        ASSERT_EQ(c & 0xFFFF00, 0) << Name(d) << " " << Size(w, h) << " unpainted at " << x << "," << y;
                        if (x + 1 < w) {
                            ASSERT_LE(GetRValue(c), GetRValue(b.Pixel(x + 1, y))) << Name(d) << " " << w << "x" << h;
                        }
                        int ny = up ? y - 1 : y + 1;
                        if (ny >= 0 && ny < h) {
                            ASSERT_LE(GetRValue(c), GetRValue(b.Pixel(x, ny))) << Name(d) << " " << w << "x" << h;
                        }
                    }
                // Pixels are sampled at their top-left corner, so the corner pixel may lie a
                // band or two inside; it stays on the start side of the middle all the same.
                constexpr int middle = (16 + 240) / 2;
                EXPECT_LE(GetRValue(b.Pixel(0, up ? h - 1 : 0)), middle) << Name(d) << " " << w << "x" << h;
                // A 1x1 or 1x2 picture has no room to move toward the stop colour.
                if (w * h > 2) {
                    EXPECT_GT(GetRValue(b.Pixel(w - 1, up ? 0 : h - 1)), middle) << Name(d) << " " << w << "x" << h;
                }
            }
}

TEST(DrawGradientRect, TinyAndEmptySizesPaintExactlyTheirArea)
{
    for (TGradientDirection d : AllDirections)
        for (int w = 0; w <= 3; ++w)
            for (int h = 0; h <= 3; ++h) {
                Sheet s(8, 8);
                DrawGradientRect(s.C, Bounds(2, 3, w, h), d, RGB(0, 0, 16), RGB(0, 0, 240), 1);
                for (int y = 0; y < 8; ++y)
                    for (int x = 0; x < 8; ++x) {
                        bool inside = x >= 2 && x < 2 + w && y >= 3 && y < 3 + h;
                        TColor c = s.Bmp.Pixel(x, y);
                        if (inside) {
                            EXPECT_EQ(c & 0x00FFFF, 0) << Name(d) << " " << w << "x" << h << " at " << x << "," << y;
                        } else {
                            EXPECT_EQ(c, Sentinel) << Name(d) << " " << w << "x" << h << " at " << x << "," << y;
                        }
                    }
            }
    // An inverted rectangle is empty too.
    Sheet s(4, 4);
    DrawGradientRect(s.C, Rect(3, 3, 1, 1), gdHorizontalEnd, clBlack, clWhite, 1);
    EXPECT_EQ(GfxTest::CountColor(s.Bmp, Sentinel), 16);
}

TEST(ReplicateBlit, TilesThePaintedPartOverExactlyTheArea)
{
    Sheet s(13, 10);
    const TColor pattern[2][3] = {{clRed, clBlue, clBlack}, {clYellow, clWhite, clNavy}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            s.C->SetPixels(1 + x, 1 + y, pattern[y][x]);
    ReplicateBlit(s.C, 1, 1, 3, 2, 10, 7);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 13; ++x) {
            bool inside = x >= 1 && x < 11 && y >= 1 && y < 8;
            EXPECT_EQ(s.Bmp.Pixel(x, y), inside ? pattern[(y - 1) % 2][(x - 1) % 3] : Sentinel) << x << "," << y;
        }
    // Nothing painted to copy from: returns at once.
    ReplicateBlit(s.C, 0, 0, 0, 5, 10, 10);
    ReplicateBlit(s.C, 0, 0, 5, 0, 10, 10);
}

TEST(MirrorQuadrants, MirrorsTheTopLeftQuadrantIntoTheOthers)
{
    Sheet s(5, 4);
    // The painted quadrant of 5 x 4 is 3 x 2: its third column is the centre column.
    const TColor q[2][3] = {{clRed, clBlue, clBlack}, {clYellow, clWhite, clNavy}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            s.C->SetPixels(x, y, q[y][x]);
    MirrorQuadrants(s.C, 5, 4);
    auto expected = [&](int x, int y) {
        int qy = y < 2 ? y : 3 - y;
        int qx = x < 3 ? x : 4 - x;
        return q[qy][qx];
    };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(s.Bmp.Pixel(x, y), expected(x, y)) << x << "," << y;
}

TEST(DrawTransparentGlyph, StretchesThePartAndLeavesOutTheTransparentColour)
{
    // A strip of two 2 x 2 images; magenta is transparent.
    TBitmap glyph(4, 2);
    const TColor px[2][4] = {{clFuchsia, clRed, clBlue, clBlue}, {clRed, clFuchsia, clBlue, clFuchsia}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            glyph.Canvas()->SetPixels(x, y, px[y][x]);
    Sheet s(6, 6);
    // The destination rectangle gives only the size: the copy goes to (0, 0).
    DrawTransparentGlyph(s.C, &glyph, Rect(2, 2, 6, 6), clFuchsia, Rect(0, 0, 2, 2));
    EXPECT_EQ(GfxTest::Map(s.Bmp, Rect(0, 0, 6, 6), {{'.', Sentinel}, {'R', clRed}, {'B', clBlue}}),
              "..RR..\n"
              "..RR..\n"
              "RR....\n"
              "RR....\n"
              "......\n"
              "......\n");
    Sheet second(2, 2);
    DrawTransparentGlyph(second.C, &glyph, Rect(0, 0, 2, 2), clFuchsia, Rect(2, 0, 4, 2));
    EXPECT_EQ(GfxTest::Map(second.Bmp, Rect(0, 0, 2, 2), {{'.', Sentinel}, {'B', clBlue}}), "BB\nB.\n");
    // Nothing to copy.
    DrawTransparentGlyph(second.C, nullptr, Rect(0, 0, 2, 2), clFuchsia, Rect(0, 0, 2, 2));
    DrawTransparentGlyph(second.C, &glyph, Rect(0, 0, 0, 2), clFuchsia, Rect(0, 0, 2, 2));
}

} // namespace
