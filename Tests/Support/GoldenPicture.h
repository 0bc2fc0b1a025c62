#pragma once
// A picture compared pixel for pixel with its golden PNG, kept in a Goldens folder beside the
// tests. YJ_UPDATE_GOLDENS=1 writes the golden anew instead; every run leaves the picture in the
// build folder, so a failure can be looked at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Platform/Base/Files.h"
#include "Platform/Gfx/Bitmap.h"
#include "Platform/Gfx/Colors.h"
#include "Platform/Gfx/ImageIO.h"

namespace TestSupport {

// folder: where the golden lies, from the source tree's root (e.g. "Tests/Host/Goldens").
inline void ExpectGolden(const TBitmap& shot, const std::string& folder, const std::string& name)
{
    const std::string golden = std::string(YJ_SOURCE_DIR) + "/" + folder + "/" + name + ".png";
    const std::string made = std::string(YJ_BINARY_DIR) + "/" + name + ".png";
    ImageIO::SavePngFile(shot, made);
    const char* update = std::getenv("YJ_UPDATE_GOLDENS");
    if (update && *update == '1') {
        std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
        ImageIO::SavePngFile(shot, golden);
        return;
    }
    ASSERT_TRUE(FileExists(golden)) << golden << " is missing; run with YJ_UPDATE_GOLDENS=1";
    TBitmap expected;
    ImageIO::ReadPng(ImageIO::ReadFileBytes(golden), expected);
    ASSERT_EQ(expected.Width(), shot.Width()) << name;
    ASSERT_EQ(expected.Height(), shot.Height()) << name;
    int differing = 0;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x)
            differing += ColorToRGB(expected.Pixel(x, y)) != ColorToRGB(shot.Pixel(x, y));
    EXPECT_EQ(differing, 0) << name << " differs from its golden: see " << made;
}

} // namespace TestSupport
