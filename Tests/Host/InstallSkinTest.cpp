/*
 * Loads the sample installation's Host.ini into a terminal host and reads the window keys back
 * through its ISkinProvider interface, so editing those sample values means updating the numbers
 * here.
 */
#include <gtest/gtest.h>

#include <string>

#include "Host/HostSettings.h"
#include "Host/TerminalHost.h"

namespace {

// The sample installation's skin gives module windows the dark title of the host.
TEST(InstallSkin, TheSampleHostAnswersTheWindowKeys)
{
    THostSettings settings = THostSettings::Load(std::string(YJ_SOURCE_DIR) + "/Install/Host.ini");
    TTerminalHost host(settings, [](const std::string&) {});
    ISkinProvider& skin = host;
    EXPECT_EQ(skin.GetInteger("form.title.gradientdirection", 0), 2);
    EXPECT_EQ(skin.GetColor("form.title.text", 0), 0xFFFFFF);
    EXPECT_EQ(skin.GetColor("form.title.panel.start", 0), 0x4A4948);
    EXPECT_EQ(skin.GetColor("form.title.panel.stop", 0), 0x3B3B3A);
    EXPECT_EQ(skin.GetColor("form.window.frame", 0), 0x999999);
    EXPECT_EQ(skin.GetColor("form.bk.frame", 0), 0xFFFFFF);
    EXPECT_EQ(skin.GetColor("form.bk.panel", 0), 0x999999);
    // An unknown key returns the caller's default; 7 differs from the 0 passed above.
    EXPECT_EQ(skin.GetColor("form.unknown", 7), 7);
}

} // namespace
