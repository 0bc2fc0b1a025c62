#include "MarketSim/MarketServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <set>
#include <vector>

#include "MarketSim/FieldListAnswers.h"
#include "MarketSim/SpotBook.h"
#include "Platform/Base/Exception.h"

namespace {

using TClock = std::chrono::steady_clock;

// The loop looks at its timers at least this often.
constexpr int LongestWaitMs = 1000;
// After accept fails for want of descriptors, the loop stops accepting this long instead of
// spinning on a listening socket that stays readable.
constexpr auto AcceptPause = std::chrono::milliseconds(200);

std::string SystemError(int error)
{
    return std::strerror(error);
}

class TConnection final : public TMarketSession {
public:
    TConnection(int fd, int id, std::string peer, std::size_t maxOutput)
        : Fd(fd), FId(id), FPeer(std::move(peer)), FMaxOutput(maxOutput)
    {
    }
    ~TConnection() override { ::close(Fd); }

    int Id() const override { return FId; }
    std::string PeerAddress() const override { return FPeer; }
    void Subscribe(std::uint16_t code) override { FCodes.insert(code); }
    void Unsubscribe(std::uint16_t code) override { FCodes.erase(code); }
    bool Subscribed(std::uint16_t code) const override { return FCodes.count(code) != 0; }
    void Drop(const std::string& reason) override
    {
        if (Dead)
            return;
        Dead = true;
        Reason = reason;
        Abnormal = true;
    }

    void Closed(const std::string& reason, bool abnormal)
    {
        Drop(reason);
        Abnormal = abnormal;
    }

    void Push(const std::string& bytes) { Write(bytes, 0); }

    // The first answer's due time when it is not yet due.
    std::optional<TClock::time_point> WaitingUntil(TClock::time_point now) const
    {
        if (Out.empty() || Out.front().Due <= now)
            return std::nullopt;
        return Out.front().Due;
    }

    bool WantsToWrite(TClock::time_point now) const { return !Out.empty() && Out.front().Due <= now; }

    void Flush(TClock::time_point now)
    {
        while (!Dead && !Out.empty() && Out.front().Due <= now) {
            const std::string& bytes = Out.front().Bytes;
            ssize_t sent = ::send(Fd, bytes.data() + OutAt, bytes.size() - OutAt, MSG_NOSIGNAL | MSG_DONTWAIT);
            if (sent < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                    return;
                Closed("send failed: " + SystemError(errno), true);
                return;
            }
            OutAt += static_cast<std::size_t>(sent);
            if (OutAt < bytes.size())
                return;
            OutBytes -= bytes.size();
            Out.pop_front();
            OutAt = 0;
        }
    }

    const int Fd;
    TWireDecoder Decoder;
    bool Dead = false;
    bool Abnormal = false;
    std::string Reason;

protected:
    void Write(std::string bytes, int delayMs) override
    {
        if (Dead)
            return;
        OutBytes += bytes.size();
        Out.push_back({TClock::now() + std::chrono::milliseconds(delayMs), std::move(bytes)});
        if (OutBytes > FMaxOutput)
            Drop("more than " + std::to_string(FMaxOutput) + " bytes waiting to be sent");
    }

private:
    struct TOut {
        TClock::time_point Due;
        std::string Bytes;
    };

    int FId;
    std::string FPeer;
    std::size_t FMaxOutput;
    std::set<std::uint16_t> FCodes;
    std::deque<TOut> Out;
    std::size_t OutAt = 0;
    std::size_t OutBytes = 0;
};

} // namespace

struct TMarketServer::TLoop {
    std::vector<std::unique_ptr<TConnection>> Connections;
    int NextId = 1;
};

bool ParseLoopbackAddress(const std::string& address, std::string& ip, std::uint16_t& port)
{
    auto colon = address.rfind(':');
    if (colon == std::string::npos || colon + 1 >= address.size())
        return false;
    std::string host = address.substr(0, colon);
    std::string digits = address.substr(colon + 1);
    if (digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    int number = std::stoi(digits);
    if (number > 65535)
        return false;
    if (host == "localhost")
        host = "127.0.0.1";
    in_addr parsed{};
    if (inet_pton(AF_INET, host.c_str(), &parsed) != 1 || (ntohl(parsed.s_addr) >> 24) != 127)
        return false;
    ip = host;
    port = static_cast<std::uint16_t>(number);
    return true;
}

TMarketServer::TMarketServer(TOptions options, TTraderTable traders, TMarketData data)
    : FOptions(std::move(options)), FTraders(std::move(traders)), FData(std::move(data)), FLoop(std::make_unique<TLoop>())
{
    RegisterControlHandlers(FDispatch);
    RegisterFieldListAnswers(FDispatch);
    RegisterSpotAnswers(FDispatch);
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        throw Exception("cannot create the stop pipe: " + SystemError(errno));
    FStopRead = fds[0];
    FStopWrite = fds[1];
}

TMarketServer::~TMarketServer()
{
    Stop();
    if (FThread.joinable())
        FThread.join();
    FLoop->Connections.clear();
    if (FListen >= 0)
        ::close(FListen);
    ::close(FStopRead);
    ::close(FStopWrite);
}

void TMarketServer::Listen()
{
    if (FListen >= 0)
        return;
    std::uint16_t port = 0;
    if (!ParseLoopbackAddress(FOptions.Address, FIp, port))
        throw Exception("the server listens on 127.x.x.x:PORT only, not \"" + FOptions.Address + "\"");
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        throw Exception("cannot create a socket: " + SystemError(errno));
    int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(port);
    inet_pton(AF_INET, FIp.c_str(), &at.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(fd, SOMAXCONN) != 0) {
        int error = errno;
        ::close(fd);
        throw Exception("cannot listen on " + FOptions.Address + ": " + SystemError(error));
    }
    socklen_t size = sizeof at;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
    FPort = ntohs(at.sin_port);
    FListen = fd;
}

std::string TMarketServer::Address() const
{
    return FIp + ":" + std::to_string(FPort);
}

void TMarketServer::Start()
{
    Listen();
    FThread = std::thread([this] {
        try {
            Run();
        } catch (const Exception& e) {
            Log("the server stopped: " + e.Message());
        }
    });
}

void TMarketServer::Stop()
{
    char byte = 1;
    [[maybe_unused]] ssize_t written = ::write(FStopWrite, &byte, 1);
}

void TMarketServer::Log(const std::string& line)
{
    if (FOptions.Log)
        FOptions.Log(line);
}

std::size_t TMarketServer::Push(const TWirePacket& packet)
{
    std::string bytes = Wire::Encode(packet);
    std::size_t count = 0;
    for (auto& connection : FLoop->Connections)
        if (!connection->Dead && connection->Subscribed(packet.Code)) {
            connection->Push(bytes);
            ++count;
        }
    return count;
}

void TMarketServer::Run()
{
    Listen();
    auto& connections = FLoop->Connections;
    std::vector<char> buffer(64 * 1024);
    std::vector<pollfd> fds;
    bool watchStdin = FOptions.WatchStdin;
    TClock::time_point acceptFrom{};
    for (;;) {
        auto now = TClock::now();
        int wait = LongestWaitMs;
        const bool accepting = now >= acceptFrom;
        if (!accepting)
            wait = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(acceptFrom - now).count()) + 1;
        fds.clear();
        fds.push_back({FStopRead, POLLIN, 0});
        fds.push_back({accepting ? FListen : -1, POLLIN, 0});
        fds.push_back({watchStdin ? STDIN_FILENO : -1, POLLIN, 0});
        for (auto& c : connections) {
            short events = POLLIN;
            if (c->WantsToWrite(now))
                events |= POLLOUT;
            if (auto due = c->WaitingUntil(now)) {
                auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*due - now).count() + 1;
                wait = std::min<int>(wait, static_cast<int>(ms));
            }
            fds.push_back({c->Fd, events, 0});
        }
        if (::poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR)
            throw Exception("poll failed: " + SystemError(errno));
        if (fds[0].revents != 0)
            break;
        if (watchStdin && fds[2].revents != 0) {
            ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
            if (got <= 0) {
                Log("standard input closed: stopping");
                break;
            }
        }
        if (fds[1].revents & POLLIN) {
            for (;;) {
                sockaddr_in peer{};
                socklen_t size = sizeof peer;
                int fd = ::accept4(FListen, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (fd < 0) {
                    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                        Log("cannot accept a connection: " + SystemError(errno));
                        acceptFrom = TClock::now() + AcceptPause;
                    }
                    break;
                }
                if (connections.size() >= FOptions.MaxConnections) {
                    ::close(fd);
                    Log("connection refused: " + std::to_string(connections.size()) + " connections already");
                    continue;
                }
                int on = 1;
                ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
                char text[INET_ADDRSTRLEN] = "";
                inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
                auto connection = std::make_unique<TConnection>(fd, FLoop->NextId++, text, FOptions.MaxOutput);
                if (FOptions.Verbose)
                    Log("connection " + std::to_string(connection->Id()) + " from " + text + ":" +
                        std::to_string(ntohs(peer.sin_port)));
                connections.push_back(std::move(connection));
                FConnectionCount = connections.size();
            }
        }
        // Connections accepted just now have no entry in fds yet: they are served next time.
        for (std::size_t i = 3; i < fds.size(); ++i) {
            TConnection& c = *connections[i - 3];
            if (c.Dead || (fds[i].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            for (;;) {
                ssize_t got = ::recv(c.Fd, buffer.data(), buffer.size(), MSG_DONTWAIT);
                if (got == 0) {
                    if (c.Decoder.Buffered() > 0)
                        c.Closed("closed by the client inside a packet", true);
                    else
                        c.Closed("closed by the client", false);
                    break;
                }
                if (got < 0) {
                    if (errno == EINTR)
                        continue;
                    if (errno != EAGAIN && errno != EWOULDBLOCK)
                        c.Closed("receive failed: " + SystemError(errno), true);
                    break;
                }
                c.Decoder.Feed(buffer.data(), static_cast<std::size_t>(got));
                TWirePacket request;
                TWireDecoder::TResult result = TWireDecoder::TResult::Incomplete;
                while (!c.Dead && (result = c.Decoder.Take(request)) == TWireDecoder::TResult::Packet) {
                    ++FRequestCount;
                    FDispatch.Handle(c, *this, request);
                }
                if (!c.Dead && result == TWireDecoder::TResult::Broken)
                    c.Closed("damaged packet: " + c.Decoder.Why(), true);
                if (c.Dead)
                    break;
            }
        }
        now = TClock::now();
        for (auto& c : connections)
            c->Flush(now);
        auto dead = std::stable_partition(connections.begin(), connections.end(), [](const auto& c) { return !c->Dead; });
        for (auto it = dead; it != connections.end(); ++it)
            if ((*it)->Abnormal || FOptions.Verbose)
                Log("connection " + std::to_string((*it)->Id()) + " closed: " + (*it)->Reason);
        connections.erase(dead, connections.end());
        FConnectionCount = connections.size();
    }
    connections.clear();
    FConnectionCount = 0;
}
