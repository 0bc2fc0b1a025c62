/*
 * Checks that boxes, log lines and status lines reach the host with the right text, and what
 * remains when there is no host. The fixture owns a recording host but does not register it: a
 * test does that with a ScopedModuleHost, and one without it runs with no host. Status lines also
 * go to a daily file, so the clock is fixed and the file lies in a temporary folder.
 */
#include "Source/Units/uMessBox.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Base/Clock.h"
#include "Platform/Base/DateUtils.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSysLogManager.h"
#include "Tests/Support/FakeModuleHost.h"

namespace {

namespace fs = std::filesystem;

// Records the buttons of every question, and how many lines today's status file held when the
// host showed a status text.
class RecordingHost : public FakeModuleHost {
public:
    int Ask(const std::string& text, int buttons) override
    {
        Buttons.push_back(buttons);
        return FakeModuleHost::Ask(text, buttons);
    }
    // Counts the lines in the file before passing the text on, so the number tells whether the
    // line being shown had already been written. A file that does not exist yet counts as 0.
    void ShowStatus(const std::string& text, int kind) override
    {
        const std::string file = GetDailyLogFileName();
        const std::string bytes = FileExists(file) ? ReadWholeFile(file) : std::string();
        StatusFileLines.push_back(static_cast<int>(std::count(bytes.begin(), bytes.end(), '\n')));
        FakeModuleHost::ShowStatus(text, kind);
    }

    std::vector<int> Buttons;
    std::vector<int> StatusFileLines;
};

// A fixed clock and the status files in a folder of their own.
class MessBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "yj-messbox-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Folder = pattern + "/";
        SetDailyLogFolder(Folder);
        Time.SetNow(EncodeDate(2026, 3, 9) + EncodeTime(8, 5, 7, 0));
        PreviousClock = Clock::Install(&Time);
    }
    // The clock is a member of the fixture and must be uninstalled before the fixture goes.
    // Resetting the log folder keeps later tests from writing into the removed one.
    void TearDown() override
    {
        Clock::Install(PreviousClock);
        SetDailyLogFolder("");
        ReleaseHostReferences();
        std::error_code ec;
        fs::remove_all(Folder, ec);
    }

    std::string StatusFile() const { return Folder + "20260309.logs"; }

    std::string Folder;
    FakeClock Time;
    Clock* PreviousClock = nullptr;
    RecordingHost Host;
};

// The host's answers are used up in order and Ask returns them unchanged, 7 and then 2, while the
// button argument reaches the host as given.
TEST_F(MessBoxTest, BoxesGoToTheHostAndAnswerAsThePartSays)
{
    ScopedModuleHost scope(Host);
    TMessBoxClass boxes;
    EXPECT_EQ(boxes.ShowError("价格必须大于零!"), 0);
    EXPECT_EQ(boxes.ShowInfo("参数设置已保存!"), 0);
    Host.AskAnswers = {7, 2};
    EXPECT_EQ(boxes.Ask("确定吗?", 0), 7);
    EXPECT_EQ(boxes.Ask("确定吗?", 4), 2);

    const std::vector<FakeModuleHost::Box> expected = {
        {"error", "价格必须大于零!"},
        {"info", "参数设置已保存!"},
        {"ask", "确定吗?"},
        {"ask", "确定吗?"},
    };
    EXPECT_EQ(Host.Boxes, expected);
    EXPECT_EQ(Host.Buttons, (std::vector<int>{0, 4}));
}

// Confirm accepts exactly 1. Other non-zero answers, including negative ones, count as refusal, so
// a plain test for non-zero would be wrong.
TEST_F(MessBoxTest, OnlyAnAnswerOfOneConfirms)
{
    ScopedModuleHost scope(Host);
    TMessBoxClass boxes;
    struct Case {
        int Answer;
        bool Consent;
    };
    const Case cases[] = {{1, true}, {0, false}, {2, false}, {6, false}, {7, false}, {-1, false}};
    for (const Case& c : cases) {
        Host.AskAnswers = {c.Answer};
        EXPECT_EQ(boxes.Confirm("下单吗?"), c.Consent) << c.Answer;
    }
    // Every confirmation asks with the default buttons.
    for (int buttons : Host.Buttons)
        EXPECT_EQ(buttons, 0);
}

// Ask answers 0 when there is no host, and as 0 is not 1, Confirm refuses. The fixture's Host
// exists but is not registered, so its lists must stay empty.
TEST_F(MessBoxTest, WithoutAHostNothingIsShownAndNothingIsConsented)
{
    TMessBoxClass boxes;
    EXPECT_EQ(boxes.ShowError("x"), 0);
    EXPECT_EQ(boxes.ShowInfo("x"), 0);
    EXPECT_EQ(boxes.Ask("x", 0), 0);
    EXPECT_FALSE(boxes.Confirm("x"));
    ShowHostError("x");
    HostWriteLog("x");
    EXPECT_TRUE(Host.Boxes.empty());
    EXPECT_TRUE(Host.HostLog.empty());
}

TEST_F(MessBoxTest, HostWrappersReachTheirHostCalls)
{
    ScopedModuleHost scope(Host);
    ShowHostError("指令发送失败,原因:服务器连接断开!");
    HostWriteLog("表格格式化出错");
    EXPECT_EQ(Host.Boxes, (std::vector<FakeModuleHost::Box>{{"error", "指令发送失败,原因:服务器连接断开!"}}));
    EXPECT_EQ(Host.HostLog, (std::vector<std::string>{"表格格式化出错"}));
    EXPECT_TRUE(Host.StatusLines.empty());
}

TEST_F(MessBoxTest, AStatusLineReachesTheHostFirstAndThenTheDailyStatusFile)
{
    ScopedModuleHost scope(Host);
    ShowHostStatus("正在撤销委托 A001 ...", StatusProgress);
    Time.Advance(2000);
    // The host gets the text with its blanks. In the file the time and two blanks come before it
    // and the whole line is trimmed, so the two leading blanks survive, making four, and the
    // trailing ones go.
    ShowHostStatus("  撤销失败  ", StatusFailure);

    const std::vector<FakeModuleHost::Status> expected = {
        {"正在撤销委托 A001 ...", 0},
        {"  撤销失败  ", 1},
    };
    EXPECT_EQ(Host.StatusLines, expected);
    // The file held 0 lines when the first text was shown and 1 at the second, so the host is
    // called before each line is written.
    EXPECT_EQ(Host.StatusFileLines, (std::vector<int>{0, 1}));
    // GBK, the time, two blanks, the text; the line trimmed as a whole.
    EXPECT_EQ(ReadWholeFile(StatusFile()),
              Gbk::FromUtf8("08:05:07  正在撤销委托 A001 ...\r\n08:05:09    撤销失败\r\n"));
}

// The file does not depend on the host, so a failure reported while no host is registered still
// leaves a trace.
TEST_F(MessBoxTest, AStatusLineWithoutAHostStillReachesTheStatusFile)
{
    ShowHostStatus("无主机", StatusFailure);
    EXPECT_EQ(ReadWholeFile(StatusFile()), Gbk::FromUtf8("08:05:07  无主机\r\n"));
}

TEST_F(MessBoxTest, APasswordFieldIsNeverShownNorWrittenInTheClear)
{
    ScopedModuleHost scope(Host);
    // A hex escape takes in every hex digit that follows it, so a field name starting with A to F
    // directly after \x04 would change the separator. T and P end the escape.
    const std::string request = "TRADERID=T001\x04TRADPWD=s3cret\x04PRICE=12300\x04";
    const std::string masked = "TRADERID=T001\x04TRADPWD=******\x04PRICE=12300\x04";
    ShowHostStatus(request, StatusFailure);
    ShowHostError("请求失败:" + request);
    HostWriteLog(request);
    Host.AskAnswers = {1};
    TMessBoxClass().Confirm(request);

    // Masking has to happen on every way out: status line, error box, log, question and file. The
    // neighbouring fields and the separators stay as they were.
    ASSERT_EQ(Host.StatusLines.size(), 1u);
    EXPECT_EQ(Host.StatusLines[0].Text, masked);
    EXPECT_EQ(Host.Boxes[0].Text, "请求失败:" + masked);
    EXPECT_EQ(Host.Boxes[1].Text, masked);
    EXPECT_EQ(Host.HostLog, (std::vector<std::string>{masked}));
    const std::string file = ReadWholeFile(StatusFile());
    EXPECT_EQ(file.find("s3cret"), std::string::npos);
    EXPECT_NE(file.find("TRADPWD=******"), std::string::npos);
}

} // namespace
