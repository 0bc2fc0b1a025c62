/*
 * Checks pixel copies between bitmaps through the canvas: raster operations, scaling and
 * mirroring, overlap, clipping, transparency, masks and tiled brushes. Picture tests copy from the
 * eight-colour Source, usually onto a grey bitmap, and turn the result into text with Map, one
 * letter per pixel and one line per row. Grey is not among the source colours, so a dot in the
 * result marks a pixel the call left alone, and a shifted or repeated pixel shows up as the wrong
 * letter. Where a single pixel settles the matter, its colour is compared directly.
 */
#include <gtest/gtest.h>

#include "Platform/Gfx/Canvas.h"
#include "Tests/Platform/Gfx/GfxTestUtil.h"

using GfxTest::Map;

namespace {

// A 4 x 2 source: r g b w / k y c m.
struct Source {
    TBitmap Bmp{4, 2};
    Source()
    {
        const TColor row0[] = {clRed, clLime, clBlue, clWhite}, row1[] = {clBlack, clYellow, clAqua, clFuchsia};
        for (int x = 0; x < 4; ++x) {
            Bmp.Canvas()->SetPixels(x, 0, row0[x]);
            Bmp.Canvas()->SetPixels(x, 1, row1[x]);
        }
    }
};

// The list only refers to its elements, but the array behind a braced initializer_list at
// namespace scope lives as long as the list itself, so the tests can pass it on freely.
const std::initializer_list<std::pair<char, TColor>> Legend = {
    {'r', clRed}, {'g', clLime}, {'b', clBlue}, {'w', clWhite}, {'k', clBlack},
    {'y', clYellow}, {'c', clAqua}, {'m', clFuchsia}, {'.', clGray}};

// The caller owns the bitmap returned; the tests put it straight into a unique_ptr.
TBitmap* Target(int w, int h)
{
    auto* t = new TBitmap(w, h);
    GfxTest::Clear(*t, clGray);
    return t;
}

TEST(Blit, RasterOperationsCombineSourceAndDestination)
{
    struct Case {
        DWORD rop;
        TColor src, dst, expect;
    };
    // Every channel of these colours is 0 or 255, so a result can be worked out channel by
    // channel: yellow AND aqua share only green, which gives lime. The clNone in the last row is
    // not compared, since that case takes the other branch below.
    const Case cases[] = {
        {SRCCOPY, clRed, clBlue, clRed},
        {SRCAND, clYellow, clAqua, clLime},
        {SRCPAINT, clRed, clBlue, clFuchsia},
        {SRCINVERT, clWhite, clRed, clAqua},
        {NOTSRCCOPY, clRed, clBlue, clAqua},
        {SRCERASE, clYellow, clRed, clLime},     // source and not destination
        {NOTSRCERASE, clRed, clBlue, clLime},    // not (source or destination)
        {MERGEPAINT, clAqua, clBlue, clFuchsia}, // not source, or destination
        {DSTINVERT, clRed, clRed, clAqua},
        {BLACKNESS, clRed, clWhite, clBlack},
        {WHITENESS, clRed, clBlack, clWhite},
        {PATCOPY, clRed, clBlack, clLime},       // the brush is lime
        {PATINVERT, clRed, clWhite, clFuchsia},
        {MERGECOPY, clYellow, clBlack, clLime},  // source and pattern
        {0x00B8074A, clRed, clBlue, clNone},     // a rarer one, worked out below
    };
    for (const auto& c : cases) {
        TBitmap src(1, 1), dst(1, 1);
        src.Canvas()->SetPixels(0, 0, c.src);
        dst.Canvas()->SetPixels(0, 0, c.dst);
        // The brush is the pattern operand of the PATCOPY, PATINVERT, MERGECOPY and 0x00B8074A
        // rows; the other rows must come out the same whatever its colour.
        dst.Canvas()->Brush()->SetColor(clLime);
        ASSERT_TRUE(dst.Canvas()->BitBlt(0, 0, 1, 1, src.Canvas(), 0, 0, c.rop));
        if (c.rop == 0x00B8074A) {
            // PSDPxax: where the source is set take the destination, else the pattern.
            std::uint32_t s = ColorToPixel(c.src), p = ColorToPixel(clLime), d = ColorToPixel(c.dst);
            // With a red source, lime pattern and blue destination, red comes from the destination
            // (0) while green and blue come from the pattern (255 and 0), so the result is lime.
            // The mask drops the top byte, which is not part of the colour.
            EXPECT_EQ(ColorToPixel(dst.Pixel(0, 0)), (((d ^ p) & s) ^ p) & 0xFFFFFF);
        } else {
            EXPECT_EQ(dst.Pixel(0, 0), c.expect) << std::hex << c.rop;
        }
    }
}

TEST(Blit, NegativeExtentsMirror)
{
    struct Case {
        int x, y, w, h, sx, sy, sw, sh;
        const char* expect;
    };
    // With a negative extent the start coordinate is the far edge and is itself left out: y 2 with
    // height -2 covers rows 1 and 0, and source x 4 with width -4 reads columns 3 down to 0.
    // Columns 0 and 5 of the target stay grey, which exposes an error of one pixel.
    const Case cases[] = {
        {1, 0, 4, 2, 0, 0, 4, 2, ".rgbw.\n.kycm.\n"},
        {5, 0, -4, 2, 0, 0, 4, 2, ".wbgr.\n.mcyk.\n"},  // right to left: pixels 1..4
        {1, 2, 4, -2, 0, 0, 4, 2, ".kycm.\n.rgbw.\n"},  // upside down
        {5, 2, -4, -2, 0, 0, 4, 2, ".mcyk.\n.wbgr.\n"}, // both
        {1, 0, 4, 2, 4, 0, -4, 2, ".wbgr.\n.mcyk.\n"},  // a mirrored source is the same
        {5, 0, -4, 2, 4, 0, -4, 2, ".rgbw.\n.kycm.\n"}, // two mirrors cancel
    };
    for (const auto& c : cases) {
        Source s;
        std::unique_ptr<TBitmap> t(Target(6, 2));
        ASSERT_TRUE(t->Canvas()->StretchBlt(c.x, c.y, c.w, c.h, s.Bmp.Canvas(), c.sx, c.sy, c.sw, c.sh, SRCCOPY));
        EXPECT_EQ(Map(*t, Rect(0, 0, 6, 2), Legend), c.expect) << c.x << "," << c.w << " " << c.sw;
    }
}

TEST(Blit, StretchTakesThePixelUnderEachCentre)
{
    Source s;
    std::unique_ptr<TBitmap> t(Target(8, 1));
    t->Canvas()->StretchBlt(0, 0, 8, 1, s.Bmp.Canvas(), 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(Map(*t, Rect(0, 0, 8, 1), Legend), "rrggbbww\n");
    std::unique_ptr<TBitmap> u(Target(2, 1));
    // Each target pixel spans two source pixels. The centres 0.5 and 1.5 scale to 1.0 and 3.0, so
    // source pixels 1 and 3 are taken, green and white.
    u->Canvas()->StretchBlt(0, 0, 2, 1, s.Bmp.Canvas(), 0, 0, 4, 1, SRCCOPY);
    EXPECT_EQ(Map(*u, Rect(0, 0, 2, 1), Legend), "gw\n");
    std::unique_ptr<TBitmap> m(Target(6, 1));
    m->Canvas()->StretchBlt(6, 0, -6, 1, s.Bmp.Canvas(), 0, 0, 3, 1, SRCCOPY);
    EXPECT_EQ(Map(*m, Rect(0, 0, 6, 1), Legend), "bbggrr\n");
}

TEST(Blit, CopiesWithinOneBitmapReadTheOldPixels)
{
    Source s;
    TCanvas* c = s.Bmp.Canvas();
    // Copying in place from left to right would read pixels it had just written and smear the
    // first one into "rrrr".
    c->BitBlt(1, 0, 3, 2, c, 0, 0, SRCCOPY); // overlapping shift right
    EXPECT_EQ(Map(s.Bmp, Rect(0, 0, 4, 2), Legend), "rrgb\nkkyc\n");
    Source t;
    // Height -1 from y 1 covers row 0 alone, and flipping a single row leaves it as it was.
    t.Bmp.Canvas()->StretchBlt(0, 1, 4, -1, t.Bmp.Canvas(), 0, 0, 4, 1, SRCCOPY); // row 0 mirrored onto row 0
    EXPECT_EQ(Map(t.Bmp, Rect(0, 0, 4, 2), Legend), "rgbw\nkycm\n");
}

TEST(Blit, SourceOutsideItsBitmapAndClippedDestinationAreLeftAlone)
{
    Source s;
    std::unique_ptr<TBitmap> t(Target(6, 2));
    // Target column x reads source column x - 1, so columns 0 and 5 ask for source columns -1 and
    // 4, which do not exist, and stay grey.
    t->Canvas()->BitBlt(0, 0, 6, 2, s.Bmp.Canvas(), -1, 0, SRCCOPY);
    EXPECT_EQ(Map(*t, Rect(0, 0, 6, 2), Legend), ".rgbw.\n.kycm.\n");
    std::unique_ptr<TBitmap> u(Target(6, 2));
    // The hole is set while logical and device coordinates still agree, so it stays on device
    // column 2. The origin then moves logical x 0 to device x 1, and the green pixel, at logical x
    // 1, lands in the hole.
    u->Canvas()->ExcludeClipRect(Rect(2, 0, 3, 2));
    u->Canvas()->SetWindowOrg({-1, 0});
    u->Canvas()->BitBlt(0, 0, 4, 2, s.Bmp.Canvas(), 0, 0, SRCCOPY);
    EXPECT_EQ(Map(*u, Rect(0, 0, 6, 2), Legend), ".r.bw.\n.k.cm.\n");
    EXPECT_FALSE(u->Canvas()->BitBlt(0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_TRUE(u->Canvas()->PatBlt(0, 0, 1, 1, BLACKNESS));
    // Logical (0, 0) is device (1, 0) under the shifted origin, and Pixel reads the bitmap in
    // device coordinates.
    EXPECT_EQ(u->Pixel(1, 0), clBlack);
}

TEST(Blit, TransparentDrawLeavesOutTheTransparentColour)
{
    Source s;
    s.Bmp.SetTransparent(true); // automatic: the bottom-left pixel, black
    EXPECT_EQ(s.Bmp.TransparentColor(), clBlack);
    std::unique_ptr<TBitmap> t(Target(5, 2));
    t->Canvas()->Draw(1, 0, &s.Bmp);
    EXPECT_EQ(Map(*t, Rect(0, 0, 5, 2), Legend), ".rgbw\n..ycm\n");
    // Choosing a colour replaces the automatic one and switches the mode to fixed, so black is
    // painted again in the next picture and blue is left out.
    s.Bmp.SetTransparentColor(clBlue);
    EXPECT_EQ(s.Bmp.TransparentMode(), tmFixed);
    std::unique_ptr<TBitmap> u(Target(8, 2));
    u->Canvas()->StretchDraw(Rect(0, 0, 8, 2), &s.Bmp);
    EXPECT_EQ(Map(*u, Rect(0, 0, 8, 2), Legend), "rrgg..ww\nkkyyccmm\n");
    // A negative width is refused here, whereas StretchBlt mirrors.
    EXPECT_FALSE(u->Canvas()->TransparentBlt(4, 0, -4, 2, s.Bmp.Canvas(), 0, 0, 4, 2, clRed));
}

TEST(Blit, MaskedCopyAndBrushCopy)
{
    Source s;
    // The mask is white where the source has the given colour and black elsewhere. The masked copy
    // below paints through the black pixels, so only the lime one keeps the grey target.
    auto mask = s.Bmp.CreateMask(clLime);
    EXPECT_EQ(mask->Pixel(1, 0), clWhite);
    EXPECT_EQ(mask->Pixel(0, 0), clBlack);
    std::unique_ptr<TBitmap> t(Target(4, 2));
    t->Canvas()->MaskedStretchBlt(0, 0, 4, 2, s.Bmp.Canvas(), 0, 0, 4, 2, *mask, 0, 0);
    EXPECT_EQ(Map(*t, Rect(0, 0, 4, 2), Legend), "r.bw\nkycm\n");
    std::unique_ptr<TBitmap> u(Target(4, 2));
    u->Canvas()->Brush()->SetColor(clBlack);
    // BrushCopy paints the brush colour where the source has the given colour, so the white pixel
    // turns black instead of being left out.
    u->Canvas()->BrushCopy(Rect(0, 0, 4, 2), &s.Bmp, Rect(0, 0, 4, 2), clWhite);
    EXPECT_EQ(Map(*u, Rect(0, 0, 4, 2), Legend), "rgbk\nkycm\n");
}

TEST(Blit, CopyRectUsesTheCopyModeAndDrawBlendsDefinedAlpha)
{
    Source s;
    std::unique_ptr<TBitmap> t(Target(4, 2));
    t->Canvas()->SetCopyMode(NOTSRCCOPY);
    // The copy mode inverts the source: red becomes aqua and lime becomes fuchsia.
    t->Canvas()->CopyRect(Rect(0, 0, 2, 1), s.Bmp.Canvas(), Rect(0, 0, 2, 1));
    EXPECT_EQ(Map(*t, Rect(0, 0, 4, 1), Legend), "cm..\n");

    TBitmap half(1, 1);
    half.ScanLine(0)[0] = 0x80FFFFFFu; // white at half strength
    half.SetAlphaFormat(afDefined);
    TBitmap under(1, 1);
    GfxTest::Clear(under, clBlack);
    // The colour channels are not premultiplied: 255 * 128 / 255 over black gives 128. Read as
    // premultiplied, the same pixel would come out white.
    under.Canvas()->Draw(0, 0, &half);
    EXPECT_EQ(under.Pixel(0, 0), RGB(128, 128, 128));
}

TEST(Blit, PatternBrushTilesFromTheBitmapOrigin)
{
    TBitmap pattern(2, 2);
    pattern.Canvas()->SetPixels(0, 0, clRed);
    pattern.Canvas()->SetPixels(1, 0, clBlue);
    pattern.Canvas()->SetPixels(0, 1, clBlue);
    pattern.Canvas()->SetPixels(1, 1, clRed);
    std::unique_ptr<TBitmap> t(Target(5, 3));
    t->Canvas()->Brush()->SetBitmap(&pattern);
    // The fill starts at x 1, yet its first pixel is blue, the pattern's column 1. Tiles aligned
    // to the rectangle's corner would start with red.
    t->Canvas()->FillRect(Rect(1, 0, 5, 3));
    EXPECT_EQ(Map(*t, Rect(0, 0, 5, 3), Legend), ".brbr\n.rbrb\n.brbr\n");
    t->Canvas()->Brush()->SetColor(clLime); // a colour drops the pattern
    EXPECT_EQ(t->Canvas()->Brush()->Bitmap(), nullptr);
}

} // namespace
