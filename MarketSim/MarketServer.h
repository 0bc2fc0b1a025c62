#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "MarketSim/Faults.h"
#include "MarketSim/MarketData.h"
#include "MarketSim/MarketDispatch.h"
#include "MarketSim/Traders.h"

// The stand-in market server: a TCP server on a loopback address. One thread serves every
// connection with poll, so handlers run one at a time and need no locks. A connection that sends a
// damaged packet, or lets its answers pile up past the output limit, is closed with a logged reason.
class TMarketServer final : public TMarketContext {
public:
    using TLog = std::function<void(const std::string& line)>;

    struct TOptions {
        // "127.0.0.1:PORT"; port 0 picks a free one. Only 127.x.x.x addresses are served.
        std::string Address = "127.0.0.1:0";
        // A connection beyond this many is closed as soon as it is accepted.
        std::size_t MaxConnections = 1024;
        // Bytes of answers and pushes a connection may have waiting before it counts as stuck.
        std::size_t MaxOutput = 64 * 1024 * 1024;
        // Stop when standard input reaches its end.
        bool WatchStdin = false;
        // Without it, connections opening and closing normally are not logged.
        bool Verbose = true;
        std::optional<std::string> RequiredPassword;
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

    std::size_t Push(const TWirePacket& packet) override;
    TFaultTable& Faults() override { return FFaults; }
    const TTraderTable& Traders() override { return FTraders; }
    const TMarketData& MarketData() override { return FData; }
    const std::optional<std::string>& RequiredPassword() override { return FOptions.RequiredPassword; }
    void Log(const std::string& line) override;

private:
    struct TLoop;

    TOptions FOptions;
    TTraderTable FTraders;
    TMarketData FData;
    TFaultTable FFaults;
    TMarketDispatch FDispatch;
    int FListen = -1;
    int FStopRead = -1;
    int FStopWrite = -1;
    std::uint16_t FPort = 0;
    std::string FIp;
    std::atomic<std::size_t> FConnectionCount{0};
    std::atomic<std::uint64_t> FRequestCount{0};
    std::unique_ptr<TLoop> FLoop;
    std::thread FThread;
};

// "127.0.0.1:PORT" with a loopback IPv4 address (or "localhost") and a port 0..65535.
bool ParseLoopbackAddress(const std::string& address, std::string& ip, std::uint16_t& port);
