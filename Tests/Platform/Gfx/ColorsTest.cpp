/*
 * Checks colour values, their text forms, and the change rules of brushes and pens. Two layouts
 * meet here: a TColor keeps red in its lowest byte, a bitmap pixel keeps blue there, and
 * conversions swap the two. System colours are indices marked by a high byte of FF and need
 * ColorToRGB to become real colours.
 */
#include <gtest/gtest.h>

#include "Platform/Base/Exception.h"
#include "Platform/Gfx/Colors.h"
#include "Platform/Gfx/GraphicsObjects.h"

namespace {

TEST(Colors, LayoutIsBlueGreenRed)
{
    // 85, 97 and 253 are 55, 61 and FD in hex, so blue comes first when the number is read.
    EXPECT_EQ(RGB(253, 97, 85), 0x5561FD);
    EXPECT_EQ(GetRValue(0x5561FD), 253);
    EXPECT_EQ(GetGValue(0x5561FD), 97);
    EXPECT_EQ(GetBValue(0x5561FD), 85);
    EXPECT_EQ(clRed, 0x0000FF);
    EXPECT_EQ(clBlue, 0xFF0000);
    EXPECT_EQ(ColorToPixel(clRed), 0xFF0000u);
    EXPECT_EQ(PixelToColor(0x00123456u), RGB(0x12, 0x34, 0x56));
}

TEST(Colors, SystemColoursResolveThroughTheClassicTable)
{
    struct Case {
        TColor color, rgb;
    };
    const Case cases[] = {
        {clBtnFace, RGB(212, 208, 200)},   {clBtnShadow, RGB(128, 128, 128)},
        {clBtnHighlight, RGB(255, 255, 255)}, {cl3DDkShadow, RGB(64, 64, 64)},
        {clWindow, RGB(255, 255, 255)},    {clWindowText, RGB(0, 0, 0)},
        {clHighlight, RGB(10, 36, 106)},   {clHighlightText, RGB(255, 255, 255)},
        {clGrayText, RGB(128, 128, 128)},  {clInfoBk, RGB(255, 255, 225)},
        {clActiveCaption, RGB(10, 36, 106)}, {cl3DLight, RGB(212, 208, 200)},
        {clRed, clRed},                     {clNone, clNone}, // not system colours: unchanged
        {static_cast<TColor>(0xFF0000FFu), RGB(0, 0, 0)},    // an index past the table
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorToRGB(c.color), c.rgb) << std::hex << c.color;
    // The low byte is the table index, here 15.
    EXPECT_EQ(clBtnFace, static_cast<TColor>(0xFF00000Fu));
}

TEST(Colors, TextConversionsBothWays)
{
    struct Case {
        const char* text;
        TColor color;
    };
    // Names ignore case, and both "$" and "0x" mean hex. Values may use all 32 bits, so
    // "$FFFFFFFF" wraps to -1.
    const Case cases[] = {
        {"clRed", clRed}, {"CLBTNFACE", clBtnFace}, {"$FF0000", 0xFF0000}, {"$00FF00", 0x00FF00},
        {"0xFF", 0xFF}, {"255", 255}, {"-1", -1}, {"$FFFFFFFF", -1}, {" 12", 12}, {"$1FFFFFFF", clNone},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringToColor(c.text), c.color) << c.text;
    // A prefix without digits, trailing letters and values beyond 32 bits raise instead of giving
    // a default colour.
    for (const char* bad : {"", "$", "$XYZ", "12a", "clNoSuch", "99999999999", "$123456789", "0x"})
        EXPECT_THROW(StringToColor(bad), EConvertError) << bad;
    EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
    // A colour without a name is written as eight hex digits, which StringToColor reads back.
    EXPECT_EQ(ColorToString(0x9C5500), "$009C5500");
    EXPECT_EQ(StringToColor(ColorToString(0x9C5500)), 0x9C5500);
}

TEST(GraphicsObjects, BrushAndPenFollowTheClassLibrary)
{
    TBrush brush;
    int notices = 0;
    brush.OnChange = [&](TObject*) { ++notices; };
    brush.SetStyle(bsClear);
    EXPECT_EQ(brush.Color(), clWhite);
    brush.SetColor(clRed); // a colour makes a clear brush solid again
    EXPECT_EQ(brush.Style(), bsSolid);
    brush.SetColor(clRed);
    // One notice for the style and one for the colour, even though that colour also changed the
    // style. Repeating the colour adds none.
    EXPECT_EQ(notices, 2);
    TPen pen;
    EXPECT_EQ(pen.Color(), clBlack);
    EXPECT_EQ(pen.Width(), 1);
    pen.SetWidth(0);
    // A width of 0 is raised to 1.
    EXPECT_EQ(pen.Width(), 1);
    TPen copy;
    pen.SetMode(pmXor);
    copy.Assign(pen);
    EXPECT_EQ(copy.Mode(), pmXor);
}

} // namespace
