/*
 * Exercises two logs: the queued one of TSysLogManager, written by its own thread, and the daily
 * status log written by EchoToDailyLog. A fake clock fixes the time, so whole files can be
 * compared byte for byte. Records pass from the calling thread through a queue to the writer, and
 * tests call Flush or Shutdown before reading a file back. Where the order of writing matters, a
 * FIFO holds the writer at a known record. Exit behaviour is tested in child processes, because it
 * needs a process that really ends.
 */
#include "Source/Units/uSysLogManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Base/Clock.h"

namespace {

namespace fs = std::filesystem;

// 2024-05-17 as days since 1899-12-30.
constexpr TDateTime May17 = 45429.0;
// Turns a time of day into the fraction of a day that TDateTime carries. For 9:05:03 that is 32703
// / 86400, so At(May17, 9, 5, 3) is about 45429.3785.
TDateTime At(TDateTime day, int h, int n, double s)
{
    return day + (h * 3600 + n * 60 + s) / 86400.0;
}

// Returns an empty string on failure, which SetUp checks for. The trailing slash lets callers
// append file names directly.
std::string MakeTempDir()
{
    std::string pattern = (fs::temp_directory_path() / "yjsyslog-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern + "/";
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Lines of a log file without their CR LF; a trailing piece without CR LF is kept as "<partial>".
std::vector<std::string> Lines(const std::string& bytes)
{
    // For example "a\r\nb" gives "a" and "<partial>b", so a record cut off at the end of the file
    // changes both the list and its last entry.
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find("\r\n", pos);
        if (end == std::string::npos) {
            lines.push_back("<partial>" + bytes.substr(pos));
            break;
        }
        lines.push_back(bytes.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// Builds the record as it must appear on disk. The text is not converted here, so callers pass
// non-ASCII text already in GBK bytes.
std::string Line(const char* level, const std::string& time, const std::string& gbkText)
{
    return std::string(level) + '\x01' + time + '\x01' + gbkText + "\r\n";
}

// A file the writer blocks on: opening a FIFO for writing waits until this side opens it for
// reading, so a test can hold the writer in the middle of a pass and let it go.
class FifoGate {
public:
    explicit FifoGate(std::string path) : FPath(std::move(path)) { EXPECT_EQ(::mkfifo(FPath.c_str(), 0600), 0); }
    // A test that stops early would leave the writer blocked in its open for good. Tests declare
    // the gate after the writer, so the gate is destroyed first and frees the writer before the
    // manager's own destructor runs. Keep that order.
    ~FifoGate()
    {
        if (!FReleased)
            Release();
        ::unlink(FPath.c_str());
    }
    const std::string& Path() const { return FPath; }
    // Waits for the writer to reach the gate and returns what it wrote through it.
    std::string Release()
    {
        FReleased = true;
        // Blocks until the writer opens the other end, so a record for this path must have been
        // queued beforehand.
        int fd = ::open(FPath.c_str(), O_RDONLY);
        std::string content;
        char buffer[4096];
        ssize_t n;
        // read returns 0 once the writer has closed its end, so the result is everything it wrote
        // during that open.
        while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
            content.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
        return content;
    }

private:
    std::string FPath;
    bool FReleased = false;
};

class SysLogManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Dir = MakeTempDir();
        ASSERT_FALSE(Dir.empty());
        Previous = Clock::Install(&Fake);
        // Where a test does not move the clock, its records carry 2024-05-17 09:05:03.
        Fake.SetNow(At(May17, 9, 5, 3));
        // The lambda holds this fixture, so TearDown has to remove it before the fixture goes
        // away.
        SetSysLogDebugOutput([this](const std::string& text) { Debug.push_back(text); });
    }
    void TearDown() override
    {
        SetSysLogDebugOutput(nullptr);
        // The daily log folder is process-wide state, as are the debug output and the clock; it is
        // reset so the next test does not write into a deleted folder.
        SetDailyLogFolder("");
        Clock::Install(Previous);
        std::error_code ec;
        fs::remove_all(Dir, ec);
    }

    std::string Dir;
    FakeClock Fake;
    Clock* Previous = nullptr;
    std::vector<std::string> Debug;
};

TEST_F(SysLogManagerTest, LevelNamesAreSpelledAsTheEnumeration)
{
    EXPECT_STREQ(LogLevelName(lgNone), "lgNone");
    EXPECT_STREQ(LogLevelName(lgError), "lgError");
    EXPECT_STREQ(LogLevelName(lgInfo), "lgInfo");
    EXPECT_STREQ(LogLevelName(lgDebug), "lgDebug");
    // A value outside the enumeration gets the name of lgNone.
    EXPECT_STREQ(LogLevelName(static_cast<TLogLevel>(9)), "lgNone");
}

TEST_F(SysLogManagerTest, LineIsLevelTimeAndGbkTextSeparatedByByteOne)
{
    const std::string file = Dir + "format.Log";
    {
        TSysLogManager writer;
        writer.Error("挂牌 A2405", file);
        writer.Info("", file);
        // Enqueue takes a finished record, so its time text is written as given and the clock is
        // not asked. The two calls above stamp the time themselves, and the empty text still
        // leaves both separators in its line.
        writer.Enqueue({lgDebug, file, "2001-02-03 04:05:06", "as given"});
        writer.Flush();
    }
    EXPECT_EQ(ReadFile(file), Line("lgError", "2024-05-17 09:05:03", "\xB9\xD2\xC5\xC6 A2405") +
                                  Line("lgInfo", "2024-05-17 09:05:03", "") +
                                  Line("lgDebug", "2001-02-03 04:05:06", "as given"));
}

TEST_F(SysLogManagerTest, TimeIsTakenToTheSecondOfTheClockInForce)
{
    struct Case {
        TDateTime now;
        const char* expected;
    };
    // The time is first rounded to the millisecond and then cut to the second. So 59.9996 becomes
    // 60.000 and rolls over into the new year, while 59.999 stays in second 59.
    const Case cases[] = {
        {At(May17, 9, 5, 3.7), "2024-05-17 09:05:03"},         // seconds are cut, not rounded
        {At(45351.0, 0, 0, 0), "2024-02-29 00:00:00"},         // leap day
        {At(45657.0, 23, 59, 59.999), "2024-12-31 23:59:59"},
        {At(45657.0, 23, 59, 59.9996), "2025-01-01 00:00:00"}, // rounded to the millisecond first
    };
    const std::string file = Dir + "times.Log";
    std::string expected;
    {
        TSysLogManager writer;
        for (const Case& c : cases) {
            // The clock moves while earlier records may still be queued, so a time taken at
            // writing rather than at the call would be wrong here.
            Fake.SetNow(c.now);
            writer.Info("t", file);
            expected += Line("lgInfo", c.expected, "t");
        }
        writer.Flush();
    }
    EXPECT_EQ(ReadFile(file), expected);
}

TEST_F(SysLogManagerTest, RecordQueuedBeforeMidnightKeepsItsTimeWhenWrittenAfter)
{
    const std::string file = Dir + "midnight.Log";
    TSysLogManager writer;
    FifoGate gate(Dir + "gate");
    // The first record leads the writer into the gate, where it stays while the clock is moved
    // below.
    writer.Info("held", gate.Path());
    Fake.SetNow(At(45657.0, 23, 59, 59));
    writer.Info("late", file);
    // Two seconds, given in milliseconds: 23:59:59 becomes 00:00:01 of the next day.
    Fake.Advance(2000);
    writer.Info("early", file);
    // The writer is held at the gate, so both lines are written after the clock passed midnight.
    EXPECT_EQ(gate.Release(), Line("lgInfo", "2024-05-17 09:05:03", "held"));
    writer.Flush();
    EXPECT_EQ(ReadFile(file), Line("lgInfo", "2024-12-31 23:59:59", "late") +
                                  Line("lgInfo", "2025-01-01 00:00:01", "early"));
}

TEST_F(SysLogManagerTest, RecordsForTwoFilesAreWrittenInQueueOrder)
{
    const std::string a = Dir + "OrderLog.Log";
    const std::string b = Dir + "CancelLog.Log";
    auto line = [](const char* text) { return Line("lgInfo", "2024-05-17 09:05:03", text); };
    TSysLogManager writer;
    FifoGate hold(Dir + "hold");
    FifoGate middle(Dir + "middle");
    // The queue becomes hold, a1, b1, middle, a2, b2. A writer that gathered records by file would
    // put a2 on disk together with a1, before the middle gate, and the first check of file a would
    // catch it.
    writer.Info("hold", hold.Path());
    writer.Info("a1", a);
    writer.Info("b1", b);
    writer.Info("middle", middle.Path());
    writer.Info("a2", a);
    writer.Info("b2", b);
    // From here the writer runs on until the middle gate. The loop below waits about ten seconds
    // at the least before giving up, so a writer that never gets there fails the test and does not
    // hang it.
    hold.Release();
    // The writer cannot pass the middle gate until it is opened: once b1 is on disk, everything
    // queued before the gate is written and nothing queued after it.
    for (int i = 0; i < 10000 && ReadFile(b).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ReadFile(a), line("a1"));
    EXPECT_EQ(ReadFile(b), line("b1"));
    EXPECT_EQ(middle.Release(), line("middle"));
    writer.Flush();
    EXPECT_EQ(ReadFile(a), line("a1") + line("a2"));
    EXPECT_EQ(ReadFile(b), line("b1") + line("b2"));
}

TEST_F(SysLogManagerTest, RecordThatCannotBeWrittenIsDroppedAndTheOthersGoOn)
{
    const std::string file = Dir + "kept.Log";
    // The NUL is added as a counted string because a plain literal would end at it. Passed on as a
    // C string, this name would shrink to "cut", which is checked for below.
    const std::string nul = Dir + "cut" + std::string(1, '\0') + "off";
    struct Case {
        const char* why;
        std::string fileName;
    };
    const Case cases[] = {
        {"empty name", ""},
        {"blanks", "   "},
        {"tab and blank", "\t "},
        {"missing folder", Dir + "no/such/folder/x.Log"},
        {"a folder", Dir},
        {"embedded NUL", nul},
    };
    {
        TSysLogManager writer;
        for (const Case& c : cases) {
            // A good record follows each bad one, so the file shows that the writer survived that
            // very case and kept the order.
            writer.Info(c.why, c.fileName);
            writer.Info(std::string("after ") + c.why, file);
        }
        writer.Flush();
    }
    std::string expected;
    for (const Case& c : cases)
        expected += Line("lgInfo", "2024-05-17 09:05:03", std::string("after ") + c.why);
    EXPECT_EQ(ReadFile(file), expected);
    EXPECT_FALSE(fs::exists(Dir + "cut")) << "a NUL must not shorten the name to another file";
    // A name of blanks would be a valid relative path, so the working directory is checked for a
    // stray file.
    EXPECT_FALSE(fs::exists("   "));
}

// Each thread writes numbered lines long enough to tear if two writes mixed, alternating files.
TEST_F(SysLogManagerTest, ManyThreadsLoseNoLineAndNeverMixInsideOne)
{
    constexpr int Threads = 8;
    constexpr int PerThread = 2500;
    // Even numbers go to the first file and odd ones to the second. Of 8 * 2500 lines each file
    // gets 10000.
    const std::string files[2] = {Dir + "one.Log", Dir + "two.Log"};
    auto text = [](int t, int n) {
        std::string line(1, 'T');
        line += std::to_string(t) + " N" + std::to_string(n) + " 价格数量" + std::string(120, 'x');
        return line;
    };
    {
        TSysLogManager writer;
        std::vector<std::thread> callers;
        // The thread number is captured by value because the loop changes it while the threads
        // run; the rest is shared by reference.
        for (int t = 0; t < Threads; ++t)
            callers.emplace_back([&, t] {
                for (int n = 0; n < PerThread; ++n)
                    writer.Info(text(t, n), files[n % 2]);
            });
        // All callers must be done before Flush, or records queued after it could be missing when
        // the files are read.
        for (auto& c : callers)
            c.join();
        writer.Flush();
    }
    for (int f = 0; f < 2; ++f) {
        // File f holds the numbers f, f + 2, f + 4 and so on from each thread. The expected number
        // therefore starts at f and moves by 2, which exposes a lost, doubled or reordered line.
        std::vector<int> next(Threads, f);
        int count = 0;
        for (const std::string& line : Lines(ReadFile(files[f]))) {
            int t = -1, n = -1;
            const std::string prefix = std::string("lgInfo\x01") + "2024-05-17 09:05:03\x01";
            ASSERT_EQ(line.compare(0, prefix.size(), prefix), 0) << line;
            // Takes the thread and line number out of the text, so the check after it can rebuild
            // the whole line and compare it, filler included.
            ASSERT_EQ(std::sscanf(line.c_str() + prefix.size(), "T%d N%d", &t, &n), 2) << line;
            ASSERT_TRUE(t >= 0 && t < Threads) << line;
            ASSERT_EQ(line + "\r\n", Line("lgInfo", "2024-05-17 09:05:03",
                                         "T" + std::to_string(t) + " N" + std::to_string(n) +
                                             " \xBC\xDB\xB8\xF1\xCA\xFD\xC1\xBF" + std::string(120, 'x')));
            // One caller's lines stay in the order it queued them.
            ASSERT_EQ(n, next[t]) << "thread " << t;
            next[t] += 2;
            ++count;
        }
        EXPECT_EQ(count, Threads * PerThread / 2);
    }
}

// The queue has no bound: with the writer stalled on a file, callers still return at once and
// every record they queued is written when the file lets go.
TEST_F(SysLogManagerTest, StalledWriterNeitherBlocksCallersNorDropsRecords)
{
    constexpr int Threads = 4;
    constexpr int PerThread = 25000;
    const std::string file = Dir + "stall.Log";
    TSysLogManager writer;
    // The FIFO is named "stall" and the log "stall.Log", so the two do not collide in the folder.
    FifoGate gate(Dir + "stall");
    writer.Info("stall", gate.Path());
    std::vector<std::thread> callers;
    // Queues 4 * 25000 records while the writer is stuck. Only this thread can open the gate, and
    // it does so after the joins, so a queue that made callers wait for space would hang here.
    for (int t = 0; t < Threads; ++t)
        callers.emplace_back([&] {
            for (int n = 0; n < PerThread; ++n)
                writer.Info("queued", file);
        });
    for (auto& c : callers)
        c.join();  // returns while the writer is still held at the gate
    gate.Release();
    writer.Flush();
    EXPECT_EQ(Lines(ReadFile(file)).size(), static_cast<std::size_t>(Threads * PerThread));
}

TEST_F(SysLogManagerTest, ShutdownWritesWhatIsQueuedAndLaterRecordsStillReachTheFile)
{
    const std::string file = Dir + "stop.Log";
    TSysLogManager writer;
    for (int n = 0; n < 5000; ++n)
        writer.Info("before " + std::to_string(n), file);
    // No Flush comes before the read: Shutdown itself must have written all 5000 records by the
    // time it returns.
    writer.Shutdown();
    std::vector<std::string> lines = Lines(ReadFile(file));
    ASSERT_EQ(lines.size(), 5000u);
    // The text is a separate literal because a hex escape takes in all hex digits that follow, and
    // "\x01before" would swallow the "bef".
    EXPECT_EQ(lines.back(), std::string("lgInfo\x01") + "2024-05-17 09:05:03\x01" + "before 4999");

    // A second Shutdown has to be harmless, and the Flush further down has to return although the
    // writer has already been shut down.
    writer.Shutdown();
    writer.Error("after", file);  // written on this thread, no flush needed
    writer.Flush();
    lines = Lines(ReadFile(file));
    ASSERT_EQ(lines.size(), 5001u);
    EXPECT_EQ(lines.back(), std::string("lgError\x01") + "2024-05-17 09:05:03\x01" + "after");
}

TEST_F(SysLogManagerTest, CreationAnnouncesTheWriterThreadId)
{
    TSysLogManager writer;
    // The constructor's announcement must be the only message so far.
    ASSERT_EQ(Debug.size(), 1u);
    EXPECT_EQ(Debug[0], "SYS TSysLogManager ThreadID" + std::to_string(writer.ThreadID()));
    EXPECT_NE(writer.ThreadID(), static_cast<long>(::gettid()));
    // Linux lists the live threads of a process under this folder, so the announced number is
    // shown to be a real thread of this process and, by the check above, not the calling one.
    EXPECT_TRUE(fs::exists("/proc/self/task/" + std::to_string(writer.ThreadID())));
}

TEST_F(SysLogManagerTest, TheOneWriterOutlivesItsShutdown)
{
    const std::string file = Dir + "module.Log";
    // This writer is shared by the whole process and stays shut down after this test. The other
    // tests of this fixture make their own managers and do not depend on it.
    TSysLogManager* writer = GetSysLogManager();
    EXPECT_EQ(GetSysLogManager(), writer);
    writer->Info("queued", file);
    ShutdownSysLogManager();
    ShutdownSysLogManager();
    EXPECT_EQ(GetSysLogManager(), writer);
    GetSysLogManager()->Info("direct", file);
    // Readable without a Flush: the first record was written by the shutdown, and the second
    // directly by the call.
    EXPECT_EQ(ReadFile(file), Line("lgInfo", "2024-05-17 09:05:03", "queued") + Line("lgInfo", "2024-05-17 09:05:03", "direct"));
}

// Death tests run in a fresh process; the folder is handed over through the environment because
// the child runs the test body again from the start.
std::string SharedDir(const char* variable)
{
    // The parent finds no variable, makes the folder and sets it. The child inherits the variable
    // and returns the same folder, so both sides mean the same file.
    if (const char* dir = std::getenv(variable))
        return dir;
    std::string dir = MakeTempDir();
    ::setenv(variable, dir.c_str(), 1);
    return dir;
}

TEST(SysLogManagerExitTest, LinesQueuedJustBeforeExitAreOnDisk)
{
    // In this style the child runs the test binary anew, so it starts without a manager, even if
    // an earlier test has shut down the parent's.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string dir = SharedDir("YJ_SYSLOG_EXIT_DIR");
    const std::string file = dir + "exit.Log";
    // The child queues 20000 lines and calls exit without Flush or Shutdown, so the manager must
    // empty its queue during normal process exit.
    EXPECT_EXIT(
        {
            SetSysLogDebugOutput([](const std::string&) {});
            for (int n = 0; n < 20000; ++n)
                GetSysLogManager()->Info("line " + std::to_string(n), file);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    ::unsetenv("YJ_SYSLOG_EXIT_DIR");
    std::vector<std::string> lines = Lines(ReadFile(file));
    EXPECT_EQ(lines.size(), 20000u);
    if (!lines.empty()) {
        // The text starts after the last separator. Checking the final line as well as the count
        // shows that the tail of the queue got through.
        EXPECT_EQ(lines.back().substr(lines.back().rfind('\x01') + 1), "line 19999");
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

TEST(SysLogManagerExitTest, ShutdownWithoutAWriterCreatesNone)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Creating a manager sends a message to the debug output, so a message here would mean that
    // ShutdownSysLogManager had made one. The exit code carries that answer from the child to the
    // parent.
    EXPECT_EXIT(
        {
            bool announced = false;
            SetSysLogDebugOutput([&](const std::string&) { announced = true; });
            ShutdownSysLogManager();
            ShutdownSysLogManager();
            std::exit(announced ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

class DailyLogTest : public SysLogManagerTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because it creates Dir. The base TearDown resets the
        // daily folder again.
        SysLogManagerTest::SetUp();
        SetDailyLogFolder(Dir);
    }
};

TEST_F(DailyLogTest, LineIsTimeTwoBlanksAndTextTrimmedAsAWhole)
{
    struct Case {
        const char* text;
        std::string expected;
    };
    // Time, two blanks and text are joined first and trimmed afterwards. Blanks in front of the
    // text therefore survive, giving four before "leading", while an empty or blank text loses the
    // separator as well.
    const Case cases[] = {
        {"", "09:05:03"},
        {"委托成功", "09:05:03  \xCE\xAF\xCD\xD0\xB3\xC9\xB9\xA6"},
        {"  leading", "09:05:03    leading"},
        {"trailing \t  ", "09:05:03  trailing"},
        {"\tinner  blanks", "09:05:03  \tinner  blanks"},
        {"   ", "09:05:03"},
    };
    std::string expected;
    for (const Case& c : cases) {
        EchoToDailyLog(c.text);
        expected += c.expected + "\r\n";
    }
    EXPECT_EQ(ReadFile(Dir + "20240517.logs"), expected);
    // Nothing on the debug output means that no write was reported as failed.
    EXPECT_TRUE(Debug.empty());
}

TEST_F(DailyLogTest, EachDayHasItsOwnFile)
{
    EXPECT_EQ(GetDailyLogFileName(), Dir + "20240517.logs");
    EchoToDailyLog("first");
    // The file name follows the clock on each call, so moving one day ahead switches files without
    // any reset.
    Fake.SetNow(At(May17 + 1, 0, 0, 1));
    EXPECT_EQ(GetDailyLogFileName(), Dir + "20240518.logs");
    EchoToDailyLog("second");
    EXPECT_EQ(ReadFile(Dir + "20240517.logs"), "09:05:03  first\r\n");
    EXPECT_EQ(ReadFile(Dir + "20240518.logs"), "00:00:01  second\r\n");
}

TEST_F(DailyLogTest, FolderWithoutTrailingSlashIsTheSameFolder)
{
    // Cuts off the final slash; the getter must give it back, because file names are appended
    // straight to the folder.
    SetDailyLogFolder(Dir.substr(0, Dir.size() - 1));
    EXPECT_EQ(GetDailyLogFolder(), Dir);
    EchoToDailyLog("x");
    EXPECT_EQ(ReadFile(Dir + "20240517.logs"), "09:05:03  x\r\n");
}

TEST_F(DailyLogTest, UnwritableFileIsReportedAndNeverRaised)
{
    const std::string missing = Dir + "gone/";
    SetDailyLogFolder(missing);
    EXPECT_NO_THROW(EchoToDailyLog("订单已提交"));
    // The failed write gives exactly one report. It names the file but must not repeat the status
    // text.
    ASSERT_EQ(Debug.size(), 1u);
    EXPECT_NE(Debug[0].find(missing + "20240517.logs"), std::string::npos) << Debug[0];
    EXPECT_EQ(Debug[0].find("订单"), std::string::npos) << "the status text stays out of the report";

    // Once the folder exists, writing works again, so a failure is not remembered. The text that
    // failed is lost and is not written later.
    fs::create_directory(missing);
    EchoToDailyLog("again");
    EXPECT_EQ(ReadFile(missing + "20240517.logs"), "09:05:03  again\r\n");
}

TEST_F(DailyLogTest, BlankFolderMeansTheModuleFileFolder)
{
    SetDailyLogFolder("  ");
    const std::string exe = fs::canonical("/proc/self/exe").string();
    // The expected folder keeps its slash: "/a/b/test" is cut to "/a/b/".
    EXPECT_EQ(GetDailyLogFolder(), exe.substr(0, exe.rfind('/') + 1));
}

} // namespace
