// The headless host answers the application's message boxes and file dialogs from its settings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "Host/HostSettings.h"
#include "Host/TerminalHost.h"
#include "Platform/Base/Files.h"
#include "Platform/VCL/Dialogs.h"

namespace {

TEST(TerminalHostDialogs, BoxesAreWrittenOutAndFileDialogsTakeTheScriptedNamesInOrder)
{
    const std::string path = testing::TempDir() + "hostdialogs-" + std::to_string(::getpid()) + ".ini";
    WriteWholeFile(path, "[FileDialog]\r\n1=out/deals.xls\r\n2=/tmp/abs.htm\r\n");
    std::vector<std::string> output;
    {
        TTerminalHost host(THostSettings::Load(path), [&](const std::string& line) { output.push_back(line); });
        EXPECT_EQ(Application->MessageBox("表格布局保存成功!", "YJ", MB_ICONINFORMATION), IDOK);
        TSaveDialog dialog;
        dialog.SetFilter("Excel文件 (*.xls)|*.xls");
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.FileName(), path.substr(0, path.rfind('/') + 1) + "out/deals.xls");
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.FileName(), "/tmp/abs.htm");
        EXPECT_FALSE(dialog.Execute()) << "the script is used up";
    }
    EXPECT_EQ(Application->MessageBox("after", "YJ", 0), 0) << "the host's answers end with it";
    ASSERT_EQ(output.size(), 4u);
    EXPECT_EQ(output[0], "[box 64] YJ: 表格布局保存成功!");
    EXPECT_EQ(output[3], "[file dialog] Excel文件 (*.xls)|*.xls -> cancel");
    DeleteFile(path);
}

} // namespace
