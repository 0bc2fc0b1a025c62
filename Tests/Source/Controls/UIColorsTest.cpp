/*
 * Compares a table of colour constants with RGB values built from decimal channels, then checks
 * that ColorToRGB hands the constant back unchanged. The name in a row serves only to label a
 * failure.
 */
#include <gtest/gtest.h>

#include "Source/Controls/uUIColors.h"

namespace {

TEST(UIColors, EachColourHasItsRedGreenAndBlue)
{
    // The channels as a designer reads them; the constants are $BBGGRR.
    struct Case {
        const char* name;
        TColor color;
        int r, g, b;
    };
    const Case cases[] = {
        {"UIRed", UIRed, 253, 97, 85},
        {"UIGreen", UIGreen, 55, 158, 17},
        {"UIBlue", UIBlue, 60, 60, 255},
        {"UIValueText", UIValueText, 239, 239, 239},
        {"UIBlack", UIBlack, 10, 10, 10},
        {"UIText", UIText, 192, 192, 192},
        {"UIEditLabelText", UIEditLabelText, 128, 128, 128},
        {"UIGradient", UIGradient, 64, 64, 64},
        {"UIFlatFrame", UIFlatFrame, 89, 89, 89},
        {"UIButtonFace", UIButtonFace, 64, 64, 64},
        {"UIButtonFrame", UIButtonFrame, 64, 64, 64},
        {"UIButtonHotFrame", UIButtonHotFrame, 192, 192, 192},
        {"UIControlBack", UIControlBack, 64, 64, 64},
        {"UIFrame", UIFrame, 89, 89, 89},
        {"UIBack", UIBack, 38, 38, 38},
    };
    for (const Case& c : cases) {
        // RGB puts red in the lowest byte, so 253, 97, 85 (FD, 61, 55 in hex) gives 0x5561FD,
        // which is what UIRed must equal.
        EXPECT_EQ(c.color, RGB(c.r, c.g, c.b)) << c.name;
        // Plain colours, never system colours or clNone.
        EXPECT_EQ(ColorToRGB(c.color), c.color) << c.name;
    }
}

} // namespace
