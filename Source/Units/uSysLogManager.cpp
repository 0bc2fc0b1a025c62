#include "Source/Units/uSysLogManager.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include "Platform/Base/DateUtils.h"
#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/SysUtils.h"
#include "Source/Units/uCommon.h"

namespace {

constexpr const char* RecordTimeFormat = "yyyy-mm-dd hh:nn:ss";

bool IsBlank(const std::string& s)
{
    return Trim(s).empty();
}

// The time text of a record queued now, formatted once per second of the clock for each
// calling thread: a burst of records pays for one formatting.
std::string RecordTime()
{
    thread_local std::int64_t cachedSecond = -1;
    thread_local std::string cachedText;
    const TDateTime now = Now();
    // Whole seconds as the formatter counts them, from the time rounded to milliseconds.
    const auto second = static_cast<std::int64_t>(std::nearbyint(now * 86400000.0)) / 1000;
    if (second != cachedSecond) {
        cachedText = FormatDateTime(RecordTimeFormat, now);
        cachedSecond = second;
    }
    return cachedText;
}

std::string FormatLine(const TLogInfo& record)
{
    std::string line = LogLevelName(record.Level);
    line += '\x01';
    line += record.Time;
    line += '\x01';
    line += Gbk::FromUtf8(record.Message);
    line += "\r\n";
    return line;
}

// A NUL would silently shorten the name to another file.
void Append(const std::string& fileName, const std::string& bytes)
{
    if (fileName.find('\0') != std::string::npos)
        throw EInOutError("Cannot append to file: the name holds a NUL byte");
    AppendToFile(fileName, bytes);
}

void WriteRecord(const TLogInfo& record)
{
    if (IsBlank(record.FileName))
        return;
    // A line that cannot be written is lost on purpose: the writer reports nothing.
    try {
        Append(record.FileName, FormatLine(record));
    } catch (const std::exception&) {
    }
}

std::mutex DebugLock;
std::function<void(const std::string&)> DebugSink;

void DebugOutput(const std::string& text)
{
    try {
        std::lock_guard lock(DebugLock);
        if (DebugSink)
            DebugSink(text);
        else
            std::fprintf(stderr, "%s\n", text.c_str());
    } catch (...) {
        // Debug output is best effort.
    }
}

std::atomic<TSysLogManager*> TheManager{nullptr};

std::mutex DailyLock;
std::string DailyFolder;  // blank: the module file's folder

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

} // namespace

const char* LogLevelName(TLogLevel level)
{
    switch (level) {
    case lgError: return "lgError";
    case lgInfo: return "lgInfo";
    case lgDebug: return "lgDebug";
    default: return "lgNone";
    }
}

TSysLogManager::TSysLogManager()
{
    // The writer takes no process signals: they belong to the host's threads, and a pipe whose
    // reader went away must fail the write, not kill the process.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        FThread = std::thread([this] {
            {
                std::lock_guard lock(FLock);
                FThreadID = static_cast<long>(::gettid());
            }
            FPassDone.notify_all();
            Execute();
        });
        std::unique_lock lock(FLock);
        FPassDone.wait(lock, [this] { return FThreadID != 0; });
    } catch (const std::system_error& e) {
        // Without a thread every record is written on its caller's thread; none is lost.
        FStopped = true;
        DebugOutput(std::string("SYS TSysLogManager no writer thread: ") + e.what());
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (FThreadID != 0)
        DebugOutput("SYS TSysLogManager ThreadID" + std::to_string(FThreadID));
}

TSysLogManager::~TSysLogManager()
{
    Shutdown();
}

void TSysLogManager::Error(const std::string& text, const std::string& fileName)
{
    Enqueue({lgError, fileName, RecordTime(), text});
}

void TSysLogManager::Info(const std::string& text, const std::string& fileName)
{
    Enqueue({lgInfo, fileName, RecordTime(), text});
}

void TSysLogManager::Enqueue(TLogInfo record)
{
    std::unique_lock lock(FLock);
    if (FStopped) {
        lock.unlock();
        std::lock_guard direct(FDirectLock);
        WriteRecord(record);
        return;
    }
    FPending.push_back(std::move(record));
    ++FQueued;
    // A writer already signalled takes this record on its next pass: no second wake-up call.
    const bool wake = !FSignaled;
    FSignaled = true;
    lock.unlock();
    if (wake)
        FEvent.notify_one();
}

void TSysLogManager::Flush()
{
    std::unique_lock lock(FLock);
    const std::uint64_t target = FQueued;
    FPassDone.wait(lock, [&] { return FDone >= target || FStopped; });
}

void TSysLogManager::Shutdown()
{
    {
        std::lock_guard lock(FLock);
        FTerminated = true;
        FSignaled = true;
    }
    FEvent.notify_one();
    std::lock_guard join(FJoinLock);
    if (FThread.joinable() && FThread.get_id() != std::this_thread::get_id())
        FThread.join();
}

void TSysLogManager::Execute()
{
    std::unique_lock lock(FLock);
    for (;;) {
        FEvent.wait(lock, [this] { return FSignaled; });
        FSignaled = false;
        const bool stopping = FTerminated;
        FPending.swap(FWriting);
        const std::uint64_t count = FWriting.size();
        lock.unlock();

        for (const TLogInfo& record : FWriting)
            WriteRecord(record);
        FWriting.clear();

        lock.lock();
        FDone += count;
        // Leave only with nothing pending, so a stop never strands a queued line.
        if (stopping && FPending.empty())
            FStopped = true;
        FPassDone.notify_all();
        if (FStopped)
            return;
    }
}

TSysLogManager* GetSysLogManager()
{
    static TSysLogManager* const manager = [] {
        // Never freed: callers may log until the very end; the exit hook drains and joins it.
        auto* created = new TSysLogManager();
        TheManager.store(created, std::memory_order_release);
        std::atexit(ShutdownSysLogManager);
        return created;
    }();
    return manager;
}

void ShutdownSysLogManager()
{
    if (TSysLogManager* manager = TheManager.load(std::memory_order_acquire))
        manager->Shutdown();
}

void WriteDebugOutput(const std::string& text)
{
    DebugOutput(text);
}

void SetSysLogDebugOutput(std::function<void(const std::string&)> sink)
{
    std::lock_guard lock(DebugLock);
    DebugSink = std::move(sink);
}

void SetDailyLogFolder(const std::string& folder)
{
    std::lock_guard lock(DailyLock);
    DailyFolder = IsBlank(folder) ? std::string() : WithSlash(folder);
}

std::string GetDailyLogFolder()
{
    {
        std::lock_guard lock(DailyLock);
        if (!DailyFolder.empty())
            return DailyFolder;
    }
    return GetModuleDir();
}

std::string GetDailyLogFileName()
{
    return GetDailyLogFolder() + FormatDateTime("yyyymmdd", Now()) + ".logs";
}

void EchoToDailyLog(const std::string& text)
{
    try {
        TDateTime now = Now();
        const std::string file = GetDailyLogFolder() + FormatDateTime("yyyymmdd", now) + ".logs";
        const std::string bytes = Gbk::FromUtf8(Trim(FormatDateTime("hh:nn:ss", now) + "  " + text)) + "\r\n";
        std::lock_guard lock(DailyLock);
        Append(file, bytes);
    } catch (const std::exception& e) {
        // The text was shown already; losing its copy here must not break the caller.
        DebugOutput(std::string("SYS EchoToDailyLog ") + e.what());
    }
}
