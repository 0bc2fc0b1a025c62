#pragma once
// A surface compared with its golden picture beside the host's tests; YJ_UPDATE_GOLDENS=1
// writes the golden anew, and every run leaves the picture in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/Base/Files.h"
#include "Platform/Gfx/Bitmap.h"
#include "Platform/Gfx/Colors.h"
#include "Platform/Gfx/ImageIO.h"

namespace HostTest {

inline void ExpectGolden(const TBitmap& shot, const std::string& name)
{
    std::string golden = std::string(YJ_SOURCE_DIR) + "/Tests/Host/Goldens/" + name + ".png";
    ImageIO::SavePngFile(shot, std::string(YJ_BINARY_DIR) + "/" + name + ".png");
    const char* update = std::getenv("YJ_UPDATE_GOLDENS");
    if (update && *update == '1') {
        ImageIO::SavePngFile(shot, golden);
        return;
    }
    ASSERT_TRUE(FileExists(golden)) << golden << " is missing; run with YJ_UPDATE_GOLDENS=1";
    TBitmap expected;
    ImageIO::ReadPng(ImageIO::ReadFileBytes(golden), expected);
    ASSERT_EQ(expected.Width(), shot.Width()) << name;
    ASSERT_EQ(expected.Height(), shot.Height()) << name;
    int differ = 0;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
            if (ColorToRGB(expected.Pixel(x, y)) != ColorToRGB(shot.Pixel(x, y)))
                ++differ;
    EXPECT_EQ(differ, 0) << name << " differs from its golden";
}

} // namespace HostTest
