// The market server under abuse on loopback: connections that stay silent or stop inside a
// request, clients that ask for bulk answers and never read, one client's fault switches. A
// trader's login must go on being answered meanwhile. Bounded in count and time; the latency
// bound is checked on the median of several logins, so a loaded machine does not fail it.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "Host/HostLogin.h"
#include "Host/TcpChannel.h"
#include "MarketSim/MarketData.h"
#include "MarketSim/MarketServer.h"
#include "MarketSim/Traders.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uSocketPacket.h"
#include "Tests/EndToEnd/EndToEndSupport.h"
#include "Tests/Support/LineLog.h"

namespace {

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

constexpr auto LatencyBound = 50ms;

// Raises this process's descriptor limit to at least needed, within the hard limit.
bool AllowDescriptors(rlim_t needed, std::string& why)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        why = "cannot read the descriptor limit";
        return false;
    }
    if (limit.rlim_cur >= needed)
        return true;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < needed) {
        why = "the hard descriptor limit is " + std::to_string(limit.rlim_max) + ", the test needs " +
              std::to_string(needed) + " (raise it with ulimit -Hn)";
        return false;
    }
    limit.rlim_cur = needed;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
        why = "cannot raise the descriptor limit to " + std::to_string(needed);
        return false;
    }
    return true;
}

// A plain blocking client socket connected to the server; -1 on failure.
int Dial(std::uint16_t port, int receiveBuffer = 0)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string Request(std::uint16_t code, const std::string& body)
{
    TSocketPacket packet(0, code);
    packet.SetBodyText(body);
    return std::string(reinterpret_cast<const char*>(packet.GetBuffer()), packet.GetPacketSize());
}

struct TSockets {
    std::vector<int> Fds;
    ~TSockets()
    {
        for (int fd : Fds)
            ::close(fd);
    }
};

// Waits until the server has closed every socket (end of stream or reset), up to the deadline;
// answers how many are still open.
std::size_t WaitClosed(const std::vector<int>& fds, TClock::time_point deadline)
{
    std::vector<bool> closed(fds.size(), false);
    std::size_t open = fds.size();
    char byte;
    while (open > 0 && TClock::now() < deadline) {
        std::vector<pollfd> waiting;
        std::vector<std::size_t> index;
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (!closed[i]) {
                waiting.push_back({fds[i], POLLIN, 0});
                index.push_back(i);
            }
        if (::poll(waiting.data(), waiting.size(), 100) <= 0)
            continue;
        for (std::size_t k = 0; k < waiting.size(); ++k)
            if (waiting[k].revents != 0 && ::recv(waiting[k].fd, &byte, 1, MSG_DONTWAIT) <= 0) {
                closed[index[k]] = true;
                --open;
            }
    }
    return open;
}

std::size_t Count(const std::vector<std::string>& lines, const std::string& part)
{
    return static_cast<std::size_t>(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

class MarketLoadTest : public testing::Test {
protected:
    void StartServer(TMarketServer::TOptions options)
    {
        options.Verbose = false;
        options.Log = ServerLog.Sink();
        Server = std::make_unique<TMarketServer>(options, TTraderTable::Load(EndToEnd::MarketData() + "/"),
                                                 TMarketData::Load(EndToEnd::MarketData() + "/"));
        Server->Start();
        TTcpChannelSettings s;
        s.Address = Server->Address();
        s.RequestTimeoutMs = 10000;
        Trade = std::make_unique<TTcpChannel>("Trade", s, nullptr, UI);
        Trade->Open();
        ASSERT_TRUE(Trade->WaitConnected(5000));
    }

    // The median time of several logins of T0001; every one must be accepted.
    TClock::duration MedianLogin(int count = 9, TClock::duration* longest = nullptr)
    {
        std::vector<TClock::duration> times;
        for (int i = 0; i < count; ++i) {
            auto started = TClock::now();
            THostLoginResult login = LoginTrader(*Trade, "T0001", "pw", "");
            times.push_back(TClock::now() - started);
            EXPECT_TRUE(login.Accepted) << login.Error;
        }
        std::sort(times.begin(), times.end());
        if (longest != nullptr)
            *longest = times.back();
        return times[times.size() / 2];
    }

    // Waits until the server has taken no request for a while, up to a bound.
    void WaitQuiet()
    {
        auto until = TClock::now() + 20s;
        std::uint64_t seen = Server->RequestCount();
        int still = 0;
        while (still < 3 && TClock::now() < until) {
            std::this_thread::sleep_for(50ms);
            std::uint64_t now = Server->RequestCount();
            still = now == seen ? still + 1 : 0;
            seen = now;
        }
    }

    TWindowSystem UI;
    TLines ServerLog;
    std::unique_ptr<TMarketServer> Server;
    std::unique_ptr<TTcpChannel> Trade;
};

TEST_F(MarketLoadTest, IdleAndHalfSentConnectionsAreClosedOnTimeWhileLoginsGoOn)
{
    constexpr std::size_t Idle = 1100;
    constexpr std::size_t HalfSent = 500;
    std::string why;
    // Both ends of every connection live in this process.
    if (!AllowDescriptors(2 * (Idle + HalfSent) + 256, why))
        GTEST_SKIP() << why;
    TMarketServer::TOptions options;
    options.MaxConnections = 2 * (Idle + HalfSent);
    options.IdleTimeoutMs = 3000;
    options.FrameTimeoutMs = 1000;
    StartServer(options);
    ASSERT_TRUE(LoginTrader(*Trade, "T0001", "pw", "").Accepted);

    TSockets idle, half;
    const std::string header = Request(4, std::string(100, 'x')).substr(0, 20);
    for (std::size_t i = 0; i < Idle; ++i) {
        idle.Fds.push_back(Dial(Server->Port()));
        ASSERT_GE(idle.Fds.back(), 0) << i;
    }
    for (std::size_t i = 0; i < HalfSent; ++i) {
        half.Fds.push_back(Dial(Server->Port()));
        ASSERT_GE(half.Fds.back(), 0) << i;
        ASSERT_EQ(::send(half.Fds.back(), header.data(), header.size(), 0), 20);
    }
    const auto opened = TClock::now();
    auto until = opened + 10s;
    while (Server->ConnectionCount() < 1 + Idle + HalfSent && TClock::now() < until)
        std::this_thread::sleep_for(10ms);
    ASSERT_EQ(Server->ConnectionCount(), 1 + Idle + HalfSent);

    // Every connection is in; a trader still logs in at once.
    EXPECT_LT(MedianLogin(), LatencyBound);

    EXPECT_EQ(WaitClosed(half.Fds, opened + 15s), 0u);
    EXPECT_EQ(WaitClosed(idle.Fds, opened + 20s), 0u);
    // Closed by their own time-out, no earlier: the half-sent ones by the frame deadline.
    auto lines = ServerLog.Copy();
    EXPECT_EQ(Count(lines, "closed: a request begun 1000 ms ago is still not whole"), HalfSent);
    EXPECT_EQ(Count(lines, "closed: no login and no request for 3000 ms"), Idle);
    // The logged-in connection stays (the count follows the last close in the same turn).
    until = TClock::now() + 5s;
    while (Server->ConnectionCount() != 1 && TClock::now() < until)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(Server->ConnectionCount(), 1u);
    EXPECT_LT(MedianLogin(), LatencyBound);
}

TEST_F(MarketLoadTest, ClientsThatNeverReadCannotTakeTheServersMemoryOrTime)
{
    constexpr int Clients = 12;
    constexpr std::size_t Bulk = 16 * 1024 * 1024;
    TMarketServer::TOptions options;
    options.Control = true;
    options.MaxBulk = Bulk;
    options.MaxOutput = 40 * 1024 * 1024;
    options.MaxTotalOutput = 64 * 1024 * 1024;
    StartServer(options);
    ASSERT_TRUE(LoginTrader(*Trade, "T0001", "pw", "").Accepted);

    TSockets clients;
    const std::string ask = Request(7, std::to_string(Bulk));
    const std::string threeTimes = ask + ask + ask;
    for (int i = 0; i < Clients; ++i) {
        clients.Fds.push_back(Dial(Server->Port(), 4096));
        ASSERT_GE(clients.Fds.back(), 0);
        ASSERT_EQ(::send(clients.Fds.back(), threeTimes.data(), threeTimes.size(), 0),
                  static_cast<ssize_t>(threeTimes.size()));
    }
    // While the server works through them, no login waits for seconds.
    TClock::duration longest{};
    MedianLogin(5, &longest);
    EXPECT_LT(longest, 1s);
    WaitQuiet();

    EXPECT_LE(Server->PeakOutput(), options.MaxTotalOutput);
    EXPECT_LE(Server->QueuedOutput(), options.MaxTotalOutput);
    auto lines = ServerLog.Copy();
    EXPECT_GE(Count(lines, "closed: the slowest reader while the output budget of 67108864 bytes"), 1u);
    EXPECT_GE(Count(lines, "closed: more than 41943040 bytes would wait to be sent to it"), 1u);
    EXPECT_LT(MedianLogin(), LatencyBound);
}

TEST_F(MarketLoadTest, OneClientsFaultSwitchLeavesAnotherTradersLoginAlone)
{
    TMarketServer::TOptions options;
    options.Control = true;
    StartServer(options);
    int attacker = Dial(Server->Port());
    ASSERT_GE(attacker, 0);
    TSockets keep{{attacker}};
    const std::string fault = Request(6, "refuse:1:10003");
    ASSERT_EQ(::send(attacker, fault.data(), fault.size(), 0), static_cast<ssize_t>(fault.size()));
    char answer[64];
    ASSERT_GT(::recv(attacker, answer, sizeof answer, 0), 0);
    EXPECT_EQ(std::string(answer + 4, 5), "00000");
    for (const char* trader : {"T0001", "T0002"}) {
        THostLoginResult login = LoginTrader(*Trade, trader, "pw", "");
        EXPECT_TRUE(login.Accepted) << trader << ": " << login.Error;
    }
}

} // namespace
