// The look-and-feel painters draw a header's frame by kind, in the colours of the hook table.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Platform/Gfx/Canvas.h"
#include "Platform/Gfx/TextRender.h"
#include "Platform/Packs/cxLookAndFeelPainters.h"

namespace {

struct Pixel {
    int X, Y;
    TColor Expected;
};

// Draws one header into a fresh bitmap using whatever the hook table holds at the time of the
// call, so hooks must be set before calling it.
std::unique_ptr<TBitmap> Header(TcxLookAndFeelKind kind, TcxSortGlyph glyph = TcxSortGlyph::None)
{
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->SetSize(60, 22);
    // The canvas borrows the bitmap by raw pointer; returning moves only the ownership, so the
    // bitmap still outlives the canvas.
    TCanvas canvas(bitmap.get());
    TcxViewParams params;
    params.TextColor = clBlack;
    cxLookAndFeelPainter(kind).DrawHeader(canvas, TRect{0, 0, 60, 22}, "", taLeftJustify, glyph, params, false);
    return bitmap;
}

class cxLookAndFeelPaintersTest : public testing::Test {
protected:
    void SetUp() override { TextRender::SetTestFontForAll(true); }
    void TearDown() override
    {
        // The hook table outlives a test, so a recoloured kind would otherwise leak into the next
        // one.
        ResetPainterHooks();
        TextRender::SetTestFontForAll(false);
    }
};

TEST_F(cxLookAndFeelPaintersTest, EachKindFramesItsHeaderInItsOwnWay)
{
    struct Case {
        TcxLookAndFeelKind Kind;
        std::vector<Pixel> Pixels;
    };
    const TColor light = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow), face = ColorToRGB(clBtnFace);
    // Coordinates are zero-based: in a 60 by 22 header, (59, 21) is the bottom right corner and
    // (58, 20) lies one pixel inside it, where lfStandard has a second edge line.
    const std::vector<Case> cases = {
        {lfFlat, {{0, 0, light}, {59, 21, shadow}, {30, 10, face}}},
        {lfStandard, {{0, 0, light}, {59, 21, ColorToRGB(cl3DDkShadow)}, {58, 20, shadow}, {30, 10, face}}},
        {lfUltraFlat, {{0, 0, shadow}, {59, 21, shadow}, {30, 10, face}}},
        // A gradient from the top colour down to the face, a line at the bottom.
        {lfOffice11, {{30, 0, 0xF7FBFB}, {30, 20, 0xDAEAED}, {30, 21, 0x99A8AC}, {0, 0, 0xF7FBFB}}},
    };
    for (const Case& c : cases) {
        const auto bitmap = Header(c.Kind);
        for (const Pixel& p : c.Pixels)
            EXPECT_EQ(bitmap->Pixel(p.X, p.Y), p.Expected) << "kind " << c.Kind << " at " << p.X << "," << p.Y;
    }
}

TEST_F(cxLookAndFeelPaintersTest, TheHookTableRecoloursAKindAndItsSortGlyph)
{
    cxPainterHook(lfUltraFlat).HeaderBorder = 0x323232;
    cxPainterHook(lfUltraFlat).SortGlyph = 0xFFFFFF;
    // Holds the bitmap's owner for the whole test, as the reference below would dangle if bound to
    // a temporary.
    const auto header = Header(lfUltraFlat, TcxSortGlyph::Up);
    const TBitmap& bitmap = *header;
    EXPECT_EQ(bitmap.Pixel(0, 0), static_cast<TColor>(0x323232));
    // The ascending glyph: its point at the top, four rows down to seven pixels wide.
    EXPECT_EQ(bitmap.Pixel(50, 9), static_cast<TColor>(0xFFFFFF));
    EXPECT_EQ(bitmap.Pixel(47, 12), static_cast<TColor>(0xFFFFFF));
    EXPECT_EQ(bitmap.Pixel(53, 12), static_cast<TColor>(0xFFFFFF));
    // Column 47 is set in row 12 but not in row 9, which tells an upward point from a filled box
    // or a downward one.
    EXPECT_NE(bitmap.Pixel(47, 9), static_cast<TColor>(0xFFFFFF));
    // Has to run before the reset, while the lfUltraFlat hooks are still changed.
    EXPECT_EQ(Header(lfFlat)->Pixel(59, 21), ColorToRGB(clBtnShadow)) << "other kinds keep theirs";
    ResetPainterHooks();
    EXPECT_EQ(Header(lfUltraFlat)->Pixel(0, 0), ColorToRGB(clBtnShadow));
}

} // namespace
