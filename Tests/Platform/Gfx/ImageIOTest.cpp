/*
 * Checks reading and writing of PNG, BMP and JPEG, both directly through ImageIO and through
 * TBitmap and TPicture. Paint makes a source image, which is encoded, decoded and compared pixel
 * by pixel; HandBmp builds BMP variants byte by byte so that palettes, low depths and row order
 * can be tested without the writer. Damaged input has to raise an exception and leave the target
 * empty or as it was.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "Platform/Gfx/Canvas.h"
#include "Platform/Gfx/ImageIO.h"
#include "Tests/Platform/Gfx/GfxTestUtil.h"

namespace {

// A small picture with a distinct colour in every pixel.
void Paint(TBitmap& b, int w, int h)
{
    // Each channel must stay within 255, which holds up to 7 x 6 pixels: 6 x 40 = 240 and 5 x 50 =
    // 250. A wider picture would overflow the red channel.
    b.SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b.Canvas()->SetPixels(x, y, RGB(x * 40, y * 50, (x + y) * 20));
}

// The sizes are compared first so that the loop reads inside both bitmaps. A failed ASSERT leaves
// only this helper; the calling test goes on.
void ExpectSamePixels(const TBitmap& a, const TBitmap& b)
{
    ASSERT_EQ(a.Width(), b.Width());
    ASSERT_EQ(a.Height(), b.Height());
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << x << "," << y;
}

// Appends the low bytes of v, lowest first, as BMP stores its numbers: 54 in 4 bytes becomes 36 00
// 00 00 in hex.
void Le(std::string& s, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A BMP written by hand: an info header of 40 bytes, the palette, then rows padded to 4 bytes.
std::string HandBmp(int w, int h, int bpp, const std::vector<std::uint32_t>& palette, const std::vector<std::string>& rows)
{
    // Palette entries are 0x00RRGGBB, so 0x0000FF is blue. The caller pads the rows and passes
    // them in file order, bottom row first unless the height is made negative.
    std::string pal;
    for (auto c : palette)
        Le(pal, c, 4);
    std::string pixels;
    for (const auto& r : rows)
        pixels += r;
    std::string s = "BM";
    Le(s, static_cast<std::uint32_t>(54 + pal.size() + pixels.size()), 4);
    Le(s, 0, 4);
    // Pixel data starts after the 14-byte file header, the 40-byte info header and the palette.
    // The tests below patch fields by offset: width at 18, height at 22, depth at 28, compression
    // at 30 and palette count at 46.
    Le(s, static_cast<std::uint32_t>(54 + pal.size()), 4);
    Le(s, 40, 4);
    Le(s, static_cast<std::uint32_t>(w), 4);
    Le(s, static_cast<std::uint32_t>(h), 4);
    Le(s, 1, 2);
    Le(s, static_cast<std::uint32_t>(bpp), 2);
    Le(s, 0, 4);
    Le(s, static_cast<std::uint32_t>(pixels.size()), 4);
    Le(s, 0, 4);
    Le(s, 0, 4);
    Le(s, static_cast<std::uint32_t>(palette.size()), 4);
    Le(s, 0, 4);
    return s + pal + pixels;
}

TEST(ImageIO, PngRoundTripKeepsEveryPixel)
{
    TBitmap a, b;
    Paint(a, 7, 5);
    std::string png = ImageIO::WritePng(a);
    EXPECT_EQ(ImageIO::DetectFormat(png), ImageIO::TImageFormat::Png);
    ImageIO::ReadPng(png, b);
    ExpectSamePixels(a, b);
    EXPECT_EQ(b.AlphaFormat(), afIgnored);

    TBitmap alpha(2, 1), back;
    // These are raw pixel words with alpha in the top byte, so the first is half-transparent red.
    // Reading them back by ScanLine compares the alpha as well as the colour.
    alpha.ScanLine(0)[0] = 0x80FF0000u;
    alpha.ScanLine(0)[1] = 0xFF00FF00u;
    alpha.SetAlphaFormat(afDefined);
    ImageIO::ReadPng(ImageIO::WritePng(alpha), back);
    EXPECT_EQ(back.AlphaFormat(), afDefined);
    EXPECT_EQ(back.ScanLine(0)[0], 0x80FF0000u);
}

TEST(ImageIO, BmpRoundTripIn24And32Bits)
{
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        TBitmap a, b;
        Paint(a, 5, 3); // 5 x 3 bytes: rows need padding at 24 bits
        a.SetPixelFormat(format);
        std::string bmp = ImageIO::WriteBmp(a);
        // At 24 bits a row is 15 bytes padded to 16, so the file has 54 + 48 = 102 bytes; at 32
        // bits it is 54 + 60 = 114.
        EXPECT_EQ(bmp.size(), 54u + (format == pf24bit ? 16u : 20u) * 3u);
        b.LoadFromMemory(bmp);
        ExpectSamePixels(a, b);
        EXPECT_EQ(b.PixelFormat(), format);
    }
}

TEST(ImageIO, ReadsPaletteAndTopDownBitmaps)
{
    // 3 x 2 at 8 bits: bottom row first.
    std::string eight = HandBmp(3, 2, 8, {0x0000FF, 0x00FF00, 0xFF0000},
                                {std::string("\x00\x01\x02\x00", 4), std::string("\x02\x02\x01\x00", 4)});
    TBitmap b;
    b.LoadFromMemory(eight);
    EXPECT_EQ(GfxTest::Map(b, Rect(0, 0, 3, 2), {{'r', clRed}, {'g', clLime}, {'b', clBlue}}), "rrg\nbgr\n");
    EXPECT_EQ(b.PixelFormat(), pf8bit);
    // 4 bits, 5 pixels a row; an index past the palette is black.
    std::string four = HandBmp(5, 1, 4, {0xFFFFFF, 0x000000}, {std::string("\x10\x0F\x20\x00", 4)});
    TBitmap c;
    c.LoadFromMemory(four);
    EXPECT_EQ(GfxTest::Map(c, Rect(0, 0, 5, 1), {{'w', clWhite}, {'k', clBlack}}), "kwwkk\n");
    // 1 bit, and a negative height is a top-down picture.
    std::string one = HandBmp(10, 2, 1, {0x000000, 0xFFFFFF}, {std::string("\xA0\x40\x00\x00", 4), std::string("\xFF\xC0\x00\x00", 4)});
    // Sets the height to FFFFFFFE, which is -2, so the first stored row becomes the top one. Its
    // bytes A0 40 are the bits 1010 0000 01, leftmost pixel in the highest bit.
    one[22] = '\xFE';
    one[23] = one[24] = one[25] = '\xFF';
    TBitmap d;
    d.LoadFromMemory(one);
    EXPECT_EQ(GfxTest::Art(d, Rect(0, 0, 10, 2), clWhite), "#.#......#\n##########\n");
}

TEST(ImageIO, DamagedFilesRaiseAndNeverCrash)
{
    TBitmap source;
    Paint(source, 6, 4);
    const std::string bmp = ImageIO::WriteBmp(source);
    const std::string png = ImageIO::WritePng(source);
    const std::string jpg = ImageIO::WriteJpeg(source);
    // Every truncation of every format fails cleanly (the whole file, at the end, reads).
    for (const std::string* file : {&bmp, &png, &jpg}) {
        // Starts at an empty file and stops one byte short of the full one, so even the loss of
        // the last byte has to be noticed.
        for (std::size_t n = 0; n < file->size(); ++n) {
            TPicture p;
            EXPECT_THROW(p.LoadFromMemory(std::string_view(*file).substr(0, n)), EInvalidGraphic) << n;
        }
        TPicture whole;
        whole.LoadFromMemory(*file);
        EXPECT_EQ(whole.Width(), 6);
    }
    // Headers that lie.
    std::string huge = bmp;
    huge[18] = huge[19] = huge[20] = huge[21] = '\x7F'; // a width of about two thousand million
    std::string badDepth = bmp;
    badDepth[28] = 7;
    std::string rle = bmp;
    // Compression 1 is run-length encoding, which must be refused rather than read as plain rows.
    rle[30] = 1;
    std::string hugePalette = HandBmp(1, 1, 8, {}, {std::string(4, '\0')});
    // Claims 65535 palette entries in a file that carries none.
    hugePalette[46] = '\xFF';
    hugePalette[47] = '\xFF';
    for (const std::string& bad : {huge, badDepth, rle, hugePalette, std::string("BM"), std::string("garbage")}) {
        TBitmap b;
        EXPECT_THROW(b.LoadFromMemory(bad), EInvalidGraphic);
        // The failed load must not leave a half-built bitmap behind.
        EXPECT_TRUE(b.Empty());
    }
    std::string corruptPng = png;
    corruptPng[corruptPng.size() / 2] ^= 0x55; // fails its checksum
    TPicture p;
    EXPECT_THROW(p.LoadFromMemory(corruptPng), EInvalidGraphic);
    EXPECT_THROW(TBitmap().LoadFromMemory(png), EInvalidGraphic); // a bitmap reads BMP only
}

TEST(ImageIO, JpegDecodesCloseToTheOriginal)
{
    TBitmap flat(16, 16);
    GfxTest::Clear(flat, RGB(200, 40, 60));
    TBitmap back;
    // JPEG is lossy, so even a flat colour at quality 95 is compared with a tolerance of 4 per
    // channel.
    ImageIO::ReadJpeg(ImageIO::WriteJpeg(flat, 95), back);
    ASSERT_EQ(back.Width(), 16);
    TColor c = back.Pixel(8, 8);
    EXPECT_NEAR(GetRValue(c), 200, 4);
    EXPECT_NEAR(GetGValue(c), 40, 4);
    EXPECT_NEAR(GetBValue(c), 60, 4);
}

TEST(ImageIO, PictureTellsTheFormatByContentAndSavesByExtension)
{
    TBitmap source;
    Paint(source, 3, 3);
    std::string dir = GfxTest::OutputDir();
    std::string pngName = dir + "gfx-picture-test.bmp"; // a PNG under a misleading name
    ImageIO::WriteFileBytes(pngName, ImageIO::WritePng(source));
    TPicture p;
    int notices = 0;
    p.OnChange = [&](TObject*) { ++notices; };
    p.LoadFromFile(pngName);
    // A whole load counts as one change, however many steps it takes inside.
    EXPECT_EQ(notices, 1);
    ExpectSamePixels(source, *p.Bitmap());
    // The capital extension also shows that the choice of format ignores case.
    std::string saved = dir + "gfx-picture-test.PNG";
    p.SaveToFile(saved);
    EXPECT_EQ(ImageIO::DetectFormat(ImageIO::ReadFileBytes(saved)), ImageIO::TImageFormat::Png);
    p.Bitmap()->Canvas()->SetPixels(0, 0, clRed); // drawing on the picture's bitmap is a change too
    EXPECT_EQ(notices, 2);
    std::remove(pngName.c_str());
    std::remove(saved.c_str());
    // A missing file raises EInOutError, unlike damaged content, which raises EInvalidGraphic.
    EXPECT_THROW(p.LoadFromFile(dir + "no-such-picture.png"), EInOutError);
    EXPECT_EQ(p.Width(), 3); // a failed load keeps the picture
}

TEST(ImageIO, ScanLineRowsAreCheckedAndHugeBitmapsRefused)
{
    TBitmap b(3, 2);
    // Pixel words have red in the third byte, so 0x00FF0000 reads back as clRed, whose own value
    // is 0x0000FF.
    b.ScanLine(1)[2] = 0x00FF0000u;
    EXPECT_EQ(b.Pixel(2, 1), clRed);
    EXPECT_THROW(b.ScanLine(2), EInvalidGraphicOperation);
    EXPECT_THROW(b.ScanLine(-1), EInvalidGraphicOperation);
    // Ten thousand million pixels do not fit a 32-bit count. The request is refused before the old
    // bitmap is given up, so the width is still 3.
    EXPECT_THROW(b.SetSize(100000, 100000), EInvalidGraphicOperation);
    EXPECT_EQ(b.Width(), 3);
    // A negative size raises nothing and gives an empty bitmap.
    b.SetSize(-4, 2);
    EXPECT_TRUE(b.Empty());
}

} // namespace
