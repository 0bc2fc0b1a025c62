// Debian's spdlog uses the separate fmt library; header-only fmt keeps this bench linked to
// yjcore and benchmark alone.
#define FMT_HEADER_ONLY
#include <spdlog/async.h>
#include <spdlog/details/file_helper.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

#include "Platform/Base/DateUtils.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Source/Units/uSysLogManager.h"

namespace {

namespace fs = std::filesystem;

// The writer opens, appends, flushes and closes its file for every record alone. Its figures
// stand beside a plain loop doing exactly that on one thread (the baseline of the throughput)
// and beside an asynchronous spdlog logger (the baseline of what a caller pays per line).
// The folder is marked private, as the per-user "Logs" folder is.

// Lines per batch: each benchmark iteration queues a batch and, for the throughput figures,
// waits until the whole batch is in the file.
constexpr int Batch = 1000;

const std::string Text = "挂牌成功 A2405 价格 356800 数量 120 委托号 2024051700001234";

// Never destroyed, so the exit hook that removes the folder can still name it.
const std::string& Folder()
{
    static const std::string* folder = [] {
        std::string pattern = (fs::temp_directory_path() / "yjlogbench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        auto* made = new std::string(pattern + "/");
        MarkPrivateFolder(*made);
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(Folder(), ec);
        });
        return made;
    }();
    return *folder;
}

TSysLogManager& Writer()
{
    static TSysLogManager* writer = [] {
        SetSysLogDebugOutput([](const std::string&) {});
        return new TSysLogManager();
    }();
    return *writer;
}

const std::string OurFile = Folder() + "OrderLog.Log";

void RemoveOurFile(const benchmark::State&)
{
    Writer().Flush();
    std::error_code ec;
    fs::remove(OurFile, ec);
}

// Queue a batch and wait until it is on disk: lines per second through the writer.
void BM_SysLogManager_Throughput(benchmark::State& state)
{
    TSysLogManager& writer = Writer();
    for (auto _ : state) {
        for (int i = 0; i < Batch; ++i)
            writer.Info(Text, OurFile);
        writer.Flush();
    }
    state.SetItemsProcessed(state.iterations() * Batch);
}
BENCHMARK(BM_SysLogManager_Throughput)->Teardown(RemoveOurFile)->Threads(1)->Threads(4)->UseRealTime();

// The baseline: the same lines (level, 0x01, local time, 0x01, GBK text, CR LF) appended by
// one thread, each with its own open, write and close.
void BM_PlainOpenAppendClose_Throughput(benchmark::State& state)
{
    const std::string file = Folder() + "PlainLog.Log";
    for (auto _ : state) {
        for (int i = 0; i < Batch; ++i) {
            std::string line = "lgInfo\x01";
            line += FormatDateTime("yyyy-mm-dd hh:nn:ss", Now());
            line += '\x01';
            line += Gbk::FromUtf8(Text);
            line += "\r\n";
            int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
            if (fd < 0 || ::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                std::abort();
            ::close(fd);
        }
    }
    state.SetItemsProcessed(state.iterations() * Batch);
    std::error_code ec;
    fs::remove(file, ec);
}
BENCHMARK(BM_PlainOpenAppendClose_Throughput)->UseRealTime();

// What a caller pays per line: the queuing alone, the drain left out of the time.
void BM_SysLogManager_CallerCost(benchmark::State& state)
{
    TSysLogManager& writer = Writer();
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Batch; ++i)
            writer.Info(Text, OurFile);
        auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        writer.Flush();
    }
    state.SetItemsProcessed(state.iterations() * Batch);
}
BENCHMARK(BM_SysLogManager_CallerCost)->Teardown(RemoveOurFile)->Threads(1)->Threads(4)->UseManualTime();

// spdlog's file sink with a count of the lines it has written, so a run can wait for them.
class CountingFileSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit CountingFileSink(const std::string& fileName) { FFile.open(fileName, true); }
    std::atomic<std::uint64_t> Written{0};

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override
    {
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        FFile.write(formatted);
        Written.fetch_add(1, std::memory_order_release);
    }
    void flush_() override { FFile.flush(); }

private:
    spdlog::details::file_helper FFile;
};

struct SpdlogRun {
    std::shared_ptr<CountingFileSink> Sink;
    std::shared_ptr<spdlog::async_logger> Logger;
    std::atomic<std::uint64_t> Logged{0};
};
SpdlogRun* Spd = nullptr;

// The same line as ours, level name, 0x01, time, 0x01, text, CR LF; blocking when the queue
// is full, so spdlog drops nothing either.
void StartSpdlog(const benchmark::State&)
{
    static std::once_flag pool;
    std::call_once(pool, [] { spdlog::init_thread_pool(8192, 1); });
    Spd = new SpdlogRun;
    Spd->Sink = std::make_shared<CountingFileSink>(Folder() + "spdlog.Log");
    Spd->Sink->set_formatter(std::make_unique<spdlog::pattern_formatter>(
        "%l\x01%Y-%m-%d %H:%M:%S\x01%v", spdlog::pattern_time_type::local, "\r\n"));
    Spd->Logger = std::make_shared<spdlog::async_logger>("bench", Spd->Sink, spdlog::thread_pool(),
                                                         spdlog::async_overflow_policy::block);
}

void StopSpdlog(const benchmark::State&)
{
    while (Spd->Sink->Written.load(std::memory_order_acquire) < Spd->Logged.load())
        std::this_thread::yield();
    Spd->Logger->flush();
    Spd->Logger.reset();
    // The pool still holds the logger until its last message is handled; wait for that.
    while (spdlog::thread_pool()->queue_size() != 0 || Spd->Sink.use_count() > 1)
        std::this_thread::yield();
    delete Spd;
    Spd = nullptr;
    std::error_code ec;
    fs::remove(Folder() + "spdlog.Log", ec);
}

// Waits until every line counted so far is in the sink. Lines are counted before they are
// queued and the queue is first in, first out, so reaching the count covers this thread's batch.
void WaitForSpdlog()
{
    const std::uint64_t target = Spd->Logged.load(std::memory_order_acquire);
    while (Spd->Sink->Written.load(std::memory_order_acquire) < target)
        std::this_thread::yield();
}

void BM_SpdlogAsync_CallerCost(benchmark::State& state)
{
    spdlog::async_logger& logger = *Spd->Logger;
    for (auto _ : state) {
        Spd->Logged.fetch_add(Batch, std::memory_order_acq_rel);
        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < Batch; ++i)
            logger.info(Text);
        auto stop = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(stop - start).count());
        WaitForSpdlog();
    }
    state.SetItemsProcessed(state.iterations() * Batch);
}
BENCHMARK(BM_SpdlogAsync_CallerCost)
    ->Setup(StartSpdlog)
    ->Teardown(StopSpdlog)
    ->Threads(1)
    ->Threads(4)
    ->UseManualTime();

} // namespace
