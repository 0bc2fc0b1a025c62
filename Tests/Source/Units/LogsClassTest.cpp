#include "Source/Units/uLogsClass.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Base/Clock.h"
#include "Platform/Base/DateUtils.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSysLogManager.h"
#include "Tests/Support/FakeModuleHost.h"

namespace {

namespace fs = std::filesystem;

// A fixed clock, a quiet writer and a folder for the log files.
class LogsClassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "yj-logs-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        Root = pattern + "/";
        SetSysLogDebugOutput([](const std::string&) {});
        Time.SetNow(EncodeDate(2026, 3, 9) + EncodeTime(14, 30, 5, 0));
        PreviousClock = Clock::Install(&Time);
    }
    void TearDown() override
    {
        GetSysLogManager()->Flush();
        Clock::Install(PreviousClock);
        SetSysLogDebugOutput(nullptr);
        std::error_code ec;
        fs::remove_all(Root, ec);
    }

    // The file as the writer left it, back in UTF-8.
    static std::string Written(const std::string& file)
    {
        GetSysLogManager()->Flush();
        return FileExists(file) ? Gbk::ToUtf8(ReadWholeFile(file)) : std::string("<missing>");
    }

    std::string Root;
    FakeClock Time;
    Clock* PreviousClock = nullptr;
};

TEST_F(LogsClassTest, RecordsReachTheWriterWithTheirLevelsAndWithoutTags)
{
    TLogsClass logs;
    logs.SetLogFileName(Root + "2026-03-09.Log");
    logs.Error("<font color=red>下单失败</font>:代码 1<BR>余额不足");
    logs.Info("委托 <b>A001</b> 已成交");
    logs.InfoTo("<BR>撤单 成功", Root + "CancelLog.Log");

    EXPECT_EQ(Written(Root + "2026-03-09.Log"),
              "lgError\x01" "2026-03-09 14:30:05\x01" "下单失败:代码1 余额不足\r\n"
              "lgInfo\x01" "2026-03-09 14:30:05\x01" "委托A001已成交\r\n");
    EXPECT_EQ(Written(Root + "CancelLog.Log"), "lgInfo\x01" "2026-03-09 14:30:05\x01" " 撤单成功\r\n");
}

TEST_F(LogsClassTest, WithoutAFileNameTheModuleLogWritesNothing)
{
    TLogsClass logs;
    EXPECT_EQ(logs.LogFileName(), "");
    logs.Error("丢弃");
    logs.Info("丢弃");
    logs.InfoTo("丢弃", "   ");
    logs.InfoTo("保留", Root + "After.Log");
    // The blank records cost the next one nothing.
    EXPECT_EQ(Written(Root + "After.Log"), "lgInfo\x01" "2026-03-09 14:30:05\x01" "保留\r\n");
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(Root))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string>{"After.Log"});
}

TEST_F(LogsClassTest, PasswordFieldsAreMaskedBeforeTheTextIsLogged)
{
    struct Case {
        const char* Text;
        const char* Masked;
    };
    const Case cases[] = {
        {"TRADERID=T001\x04TRADPWD=s3cret\x04" "DOGNO=9", "TRADERID=T001\x04TRADPWD=******\x04" "DOGNO=9"},
        {"tradpwd=s3cret", "tradpwd=******"},
        {"Password : s3cret\r\nnext", "Password : ******\r\nnext"},
        {"PASSWD=a\x04PWD=b\tTRADPWD=c\x04" "end", "PASSWD=******\x04PWD=******\tTRADPWD=******\x04" "end"},
        // Blanks and punctuation belong to the password: only a control byte or the end ends it.
        {"TRADPWD=ab;cd", "TRADPWD=******"},
        {"TRADPWD=a&b c,d|e<f;\x04" "DOGNO=9", "TRADPWD=******\x04" "DOGNO=9"},
        {"PWD=密码1&x=1", "PWD=******"},
        {"Password : s3cret next", "Password : ******"},
        {"PASSWD= ;", "PASSWD= ******"},
        {"TRADPWD=", "TRADPWD="},                 // nothing to hide
        {"OLDPWD_HINT=abc", "OLDPWD_HINT=abc"},   // another field's name
        {"MYPWD=abc", "MYPWD=abc"},
        {"PWD is required", "PWD is required"},   // no value follows
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MaskSecrets(c.Text), c.Masked) << c.Text;

    TLogsClass logs;
    logs.SetLogFileName(Root + "m.Log");
    logs.Error("发送 TRADERID=T001\x04TRADPWD=s3cret\x04PRICE=12300");
    const std::string line = Written(Root + "m.Log");
    EXPECT_EQ(line.find("s3cret"), std::string::npos);
    EXPECT_EQ(line, "lgError\x01" "2026-03-09 14:30:05\x01" "发送TRADERID=T001TRADPWD=******PRICE=12300\r\n");

    logs.Error("发送 TRADPWD=ab;cd,e|f&g h\x04PRICE=12300");
    const std::string second = Written(Root + "m.Log").substr(line.size());
    EXPECT_EQ(second, "lgError\x01" "2026-03-09 14:30:05\x01" "发送TRADPWD=******PRICE=12300\r\n");
}

// The preferences object names the module log once, from the day it was made.
class LogsClassParamsTest : public LogsClassTest {
protected:
    void SetUp() override
    {
        LogsClassTest::SetUp();
        fs::create_directories(Root + "module/");
        SetPathsModuleFile(Root + "module/Quarlen.so");
        Host.CommonRoot = Root + "common/";
        Host.UserRoot = Root + "user/";
        fs::create_directories(Root + "common/Quarlen/");
        WriteWholeFile(Root + "common/Quarlen/Quarlen.dat", "<Root><String/></Root>");
    }
    void TearDown() override
    {
        FreeSelfParams();
        FreeParams();
        ReleaseHostReferences();
        SetPathsModuleFile("");
        LogsClassTest::TearDown();
    }

    FakeModuleHost Host;
};

TEST_F(LogsClassParamsTest, ThePreferencesObjectNamesTheDayFileOfItsStart)
{
    ScopedModuleHost scope(Host);
    // The plain object keeps a log with no file.
    ASSERT_NE(GetParams()->Logs(), nullptr);
    EXPECT_EQ(GetParams()->Logs()->LogFileName(), "");
    ASSERT_NE(GetParams()->MessBox(), nullptr);

    TSelfParams* params = GetSelfParams();
    const std::string file = Root + "common/Quarlen/Logs/2026-03-09.Log";
    EXPECT_EQ(params->Logs()->LogFileName(), file);
    // Passing midnight keeps the start day's file.
    Time.SetNow(EncodeDate(2026, 3, 10) + EncodeTime(0, 0, 1, 0));
    EXPECT_EQ(params->Logs()->LogFileName(), file);
    params->Logs()->Info("<b>启动</b>");
    EXPECT_EQ(Written(file), "lgInfo\x01" "2026-03-10 00:00:01\x01" "启动\r\n");
}

} // namespace
