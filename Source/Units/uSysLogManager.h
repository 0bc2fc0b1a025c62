#pragma once
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Levels of a log record; the module produces lgError and lgInfo.
enum TLogLevel : std::uint8_t { lgNone = 0, lgError = 1, lgInfo = 2, lgDebug = 3 };

// The level's name as the log files and their viewer spell it ("lgError").
const char* LogLevelName(TLogLevel level);

// One queued record. Time is "yyyy-mm-dd hh:nn:ss", taken when the record is queued.
struct TLogInfo {
    TLogLevel Level = lgNone;
    std::string FileName;
    std::string Time;
    std::string Message;
};

// The module's log writer: callers hand over records and return at once; one writer thread
// appends them to their files in the order they were handed over, each line as
// level 0x01 time 0x01 message CR LF in GBK.
//
// Queue policy: unbounded, never drops. A caller never waits for the disk and never loses a
// record; a stalled disk costs memory, not lines. Only a record whose file name is blank, or
// whose file cannot be opened or written, loses its line.
class TSysLogManager {
public:
    // Starts the writer thread at once and writes its id to the debug output.
    TSysLogManager();
    // Drains and joins, as Shutdown does.
    ~TSysLogManager();
    TSysLogManager(const TSysLogManager&) = delete;
    TSysLogManager& operator=(const TSysLogManager&) = delete;

    // Queue a record of that level for the file, stamped with the current local time.
    void Error(const std::string& text, const std::string& fileName);
    void Info(const std::string& text, const std::string& fileName);
    void Enqueue(TLogInfo record);

    // Returns when every record queued before the call has been written (or dropped as above).
    void Flush();
    // Writes everything pending, then stops and joins the writer. Safe to call again. Records
    // queued afterwards are written on the caller's thread, so none is lost after it either.
    void Shutdown();

    // The system's number of the writer thread; 0 when no thread could be started.
    long ThreadID() const { return FThreadID; }

private:
    void Execute();

    std::mutex FLock;
    // Auto-reset event: the writer clears FSignaled when it wakes, so one wake covers many records.
    std::condition_variable FEvent;
    bool FSignaled = false;
    bool FTerminated = false;
    // The writer has left its loop with nothing pending; Enqueue then writes directly.
    bool FStopped = false;
    std::vector<TLogInfo> FPending;
    std::vector<TLogInfo> FWriting;  // the writer's own between swaps
    std::uint64_t FQueued = 0;
    std::uint64_t FDone = 0;
    std::condition_variable FPassDone;
    std::mutex FDirectLock;
    std::mutex FJoinLock;
    long FThreadID = 0;
    std::thread FThread;
};

// The writer, created on first use and never freed.
TSysLogManager* GetSysLogManager();

// Drains and stops the writer when it exists; does nothing when it was never created. The
// library's unload hook calls it, and it is registered to run at process exit. Safe to call twice.
void ShutdownSysLogManager();

// Where the writer's debug-output lines go (stderr unless replaced); tests silence or capture it.
// nullptr restores stderr.
void SetSysLogDebugOutput(std::function<void(const std::string&)> sink);
// One line to that debug output, from any thread.
void WriteDebugOutput(const std::string& text);

// Appends "hh:mm:ss", two blanks and the text, trimmed as a whole, plus CR LF, to today's status
// file "yyyymmdd.logs" in the daily-log folder, on the calling thread. An I/O error is reported to
// the debug output and never raised: a status line must not break the operation that showed it.
void EchoToDailyLog(const std::string& text);
// The folder of the status files; blank means the folder of the module file.
void SetDailyLogFolder(const std::string& folder);
std::string GetDailyLogFolder();
// Today's status file, by the clock in force.
std::string GetDailyLogFileName();
