#pragma once
#include <atomic>
#include <ctime>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "MarketSim/Faults.h"
#include "MarketSim/MarketData.h"
#include "MarketSim/MarketDispatch.h"
#include "MarketSim/RequestJournal.h"
#include "MarketSim/Traders.h"

// The stand-in market server: a TCP server on a loopback address. One thread serves every
// connection with poll, so handlers run one at a time and need no locks. Each turn of the loop
// reads at most once from a connection and handles a bounded number of its requests, and answers
// go out without blocking, so no connection holds up the others.
//
// A connection is closed, with a logged reason, when it sends a damaged packet, leaves a request
// unfinished past the frame time-out, stays without login and without a request past the idle
// time-out, or would have more output waiting than its budget. When all connections together
// would pass the global output budget, the one with the most output waiting (the slowest reader)
// is closed.
class TMarketServer final : public TMarketContext {
public:
    using TLog = std::function<void(const std::string& line)>;

    struct TOptions {
        // "127.0.0.1:PORT"; port 0 picks a free one. Only 127.x.x.x addresses are served.
        std::string Address = "127.0.0.1:0";
        // At this many connections a new one closes the oldest that has not logged in, or is
        // itself closed when every one has.
        std::size_t MaxConnections = 1024;
        // A connection that has not logged in is closed after this long without a whole request.
        int IdleTimeoutMs = 60000;
        // A request begun must be whole within this long.
        int FrameTimeoutMs = 10000;
        // Bytes of answers and pushes one connection, and all together, may have waiting.
        std::size_t MaxOutput = 32 * 1024 * 1024;
        std::size_t MaxTotalOutput = 256 * 1024 * 1024;
        // The longest bulk answer (code 7); longer ones are refused.
        std::size_t MaxBulk = 16 * 1024 * 1024;
        // Answer the control codes 5 to 8 (push, fault switches, bulk), for tests.
        bool Control = false;
        // Stop when standard input reaches its end.
        bool WatchStdin = false;
        // Without it, connections opening and closing normally are not logged.
        bool Verbose = true;
        std::optional<std::string> RequiredPassword;
        // Every request goes to this file as a journal line (passwords blanked) when it is set;
        // with Control the journal is also kept in memory for code 9.
        std::string JournalFile;
        // The negotiated book's clock (orders' dates and times); the system's when empty.
        std::function<std::time_t()> Clock;
        TLog Log;
    };

    TMarketServer(TOptions options, TTraderTable traders, TMarketData data = {});
    ~TMarketServer() override;
    TMarketServer(const TMarketServer&) = delete;
    TMarketServer& operator=(const TMarketServer&) = delete;

    // Binds and listens; raises Exception with the reason.
    void Listen();
    std::uint16_t Port() const { return FPort; }
    // "127.0.0.1:PORT" once listening.
    std::string Address() const;

    // Serves until Stop (or the end of standard input, when watched). Listens first if needed.
    void Run();
    // Runs the server on a thread of its own.
    void Start();
    // From any thread; Run returns soon after.
    void Stop();
    // Writing one byte here stops the server: safe inside a signal handler.
    int StopFd() const { return FStopWrite; }

    // Handlers must be registered before Run.
    TMarketDispatch& Dispatch() { return FDispatch; }
    std::size_t ConnectionCount() const { return FConnectionCount.load(); }
    std::uint64_t RequestCount() const { return FRequestCount.load(); }
    // Bytes of output waiting for all connections, now and at most so far.
    std::size_t QueuedOutput() const { return FQueuedOutput.load(); }
    std::size_t PeakOutput() const { return FPeakOutput.load(); }

    std::size_t Push(const TWirePacket& packet) override;
    std::size_t PushToTrader(const std::string& traderID, const TWirePacket& packet) override;
    TFaultTable& Faults() override { return FFaults; }
    const TTraderTable& Traders() override { return FTraders; }
    const TMarketData& MarketData() override { return FData; }
    const std::optional<std::string>& RequiredPassword() override { return FOptions.RequiredPassword; }
    void Log(const std::string& line) override;

private:
    struct TLoop;

    void Accept(TLoop& loop);
    void ReadFrom(TLoop& loop, std::size_t index);
    // Code 9: the journal's lines from the number the body gives (0 when empty).
    void AnswerJournal(TMarketSession& session, const TWirePacket& request);

    TOptions FOptions;
    TTraderTable FTraders;
    TMarketData FData;
    TFaultTable FFaults;
    TMarketDispatch FDispatch;
    std::unique_ptr<TRequestJournal> FJournal;
    int FListen = -1;
    int FStopRead = -1;
    int FStopWrite = -1;
    std::uint16_t FPort = 0;
    std::string FIp;
    std::atomic<std::size_t> FConnectionCount{0};
    std::atomic<std::uint64_t> FRequestCount{0};
    std::atomic<std::size_t> FQueuedOutput{0};
    std::atomic<std::size_t> FPeakOutput{0};
    std::unique_ptr<TLoop> FLoop;
    std::thread FThread;
};

// The text with every control byte written \xNN and every backslash doubled, so a client's text
// cannot forge or break a log line.
std::string EscapeForLog(std::string_view text);

// "127.0.0.1:PORT" with a loopback IPv4 address (or "localhost") and a port 0..65535.
bool ParseLoopbackAddress(const std::string& address, std::string& ip, std::uint16_t& port);
