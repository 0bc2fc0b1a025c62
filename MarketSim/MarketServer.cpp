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
#include "MarketSim/MarketCodes.h"
#include "MarketSim/NegotiatedAnswers.h"
#include "MarketSim/SpotBook.h"
#include "Platform/Base/Exception.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/SysUtils.h"

namespace {

using TClock = std::chrono::steady_clock;

// The loop looks at its timers at least this often.
constexpr int LongestWaitMs = 1000;
// After accept fails for want of descriptors, the loop stops accepting this long instead of
// spinning on a listening socket that stays readable.
constexpr auto AcceptPause = std::chrono::milliseconds(200);
// Connections accepted in one turn, and requests of one connection handled in one turn: a flood
// of either waits for the next turn instead of holding up everyone else.
constexpr int AcceptsPerTurn = 64;
constexpr int RequestsPerTurn = 64;
constexpr std::size_t ReadSize = 64 * 1024;
// Once a turn has made this many bytes of answers, the rest waits for the next turn, which
// begins with the next connection: a client asking for bulk answers cannot hold up the loop.
constexpr std::size_t OutputPerTurn = 8 * 1024 * 1024;

std::string SystemError(int error)
{
    return std::strerror(error);
}

// How long poll may wait for when, at most LongestWaitMs (when may be time_point::max()).
int MillisecondsUntil(TClock::time_point when, TClock::time_point now)
{
    if (when <= now)
        return 0;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when - now).count() + 1;
    return static_cast<int>(std::min<std::int64_t>(ms, LongestWaitMs));
}

class TConnection;
using TConnections = std::vector<std::unique_ptr<TConnection>>;

// The output budgets and what all connections have waiting together.
struct TOutputPool {
    std::size_t PerConnection = 0;
    std::size_t Global = 0;
    std::size_t Total = 0;
    // Bytes of answers made in this turn of the loop.
    std::size_t ThisTurn = 0;
    std::atomic<std::size_t>* Queued = nullptr;
    std::atomic<std::size_t>* Peak = nullptr;
    TConnections* All = nullptr;

    void Add(std::size_t bytes)
    {
        Total += bytes;
        Queued->store(Total);
        if (Total > Peak->load())
            Peak->store(Total);
    }
    void Remove(std::size_t bytes)
    {
        Total -= bytes;
        Queued->store(Total);
    }
    // The live connection with the most output waiting, or nullptr when none has any.
    TConnection* Slowest() const;
};

class TConnection final : public TMarketSession {
public:
    TConnection(int fd, int id, std::string peer, TOutputPool& pool, TClock::time_point now)
        : Fd(fd), LastRequest(now), FId(id), FPeer(std::move(peer)), FPool(pool)
    {
    }
    ~TConnection() override
    {
        Release();
        ::close(Fd);
    }

    int Id() const override { return FId; }
    std::string PeerAddress() const override { return FPeer; }
    void Subscribe(std::uint16_t code) override { FCodes.insert(code); }
    void Unsubscribe(std::uint16_t code) override { FCodes.erase(code); }
    bool Subscribed(std::uint16_t code) const override { return FCodes.count(code) != 0; }
    void Drop(const std::string& reason) override { Closed(reason, true); }

    bool HasRoomFor(std::size_t bytes) override
    {
        if (Dead)
            return false;
        if (FOutBytes + bytes > FPool.PerConnection) {
            Drop("more than " + std::to_string(FPool.PerConnection) + " bytes would wait to be sent to it");
            return false;
        }
        while (FPool.Total + bytes > FPool.Global) {
            TConnection* slowest = FPool.Slowest();
            if (slowest == nullptr || slowest == this) {
                Drop("the output budget of " + std::to_string(FPool.Global) + " bytes for all connections is spent");
                return false;
            }
            slowest->Drop("the slowest reader while the output budget of " + std::to_string(FPool.Global) +
                          " bytes for all connections is spent");
        }
        return true;
    }

    void Closed(const std::string& reason, bool abnormal)
    {
        if (Dead)
            return;
        Dead = true;
        Reason = reason;
        Abnormal = abnormal;
        Release();
    }

    std::size_t OutBytes() const { return FOutBytes; }

    // The first answer's due time when it is not yet due.
    std::optional<TClock::time_point> WaitingUntil(TClock::time_point now) const
    {
        if (FOut.empty() || FOut.front().Due <= now)
            return std::nullopt;
        return FOut.front().Due;
    }

    bool WantsToWrite(TClock::time_point now) const { return !FOut.empty() && FOut.front().Due <= now; }

    void Flush(TClock::time_point now)
    {
        while (!Dead && !FOut.empty() && FOut.front().Due <= now) {
            const std::string& bytes = FOut.front().Bytes;
            if (!SendSome(bytes, FOutAt))
                return;
            if (FOutAt < bytes.size())
                return;
            FOutBytes -= bytes.size();
            FPool.Remove(bytes.size());
            FOut.pop_front();
            FOutAt = 0;
        }
    }

    // The deadline of a timer still running: the partial request's, or the idle one's.
    TClock::time_point Deadline(const TMarketServer::TOptions& options) const
    {
        auto when = TClock::time_point::max();
        if (PartialSince)
            when = *PartialSince + std::chrono::milliseconds(options.FrameTimeoutMs);
        if (TraderID().empty())
            when = std::min(when, LastRequest + std::chrono::milliseconds(options.IdleTimeoutMs));
        return when;
    }

    const int Fd;
    TWireDecoder Decoder;
    bool Dead = false;
    bool Abnormal = false;
    // The decoder may hold whole requests left for the next turn.
    bool Backlog = false;
    std::string Reason;
    TClock::time_point LastRequest;
    std::optional<TClock::time_point> PartialSince;

protected:
    void Write(std::string bytes, int delayMs) override
    {
        if (!HasRoomFor(bytes.size()))
            return;
        FPool.ThisTurn += bytes.size();
        std::size_t at = 0;
        // Nothing waiting: straight to the socket, as far as it takes it.
        if (delayMs == 0 && FOut.empty()) {
            if (!SendSome(bytes, at) || at == bytes.size())
                return;
        }
        FOutBytes += bytes.size();
        FPool.Add(bytes.size());
        if (FOut.empty())
            FOutAt = at;
        FOut.push_back({TClock::now() + std::chrono::milliseconds(delayMs), std::move(bytes)});
    }

private:
    struct TOut {
        TClock::time_point Due;
        std::string Bytes;
    };

    // Sends from at on without blocking; false when the connection failed.
    bool SendSome(const std::string& bytes, std::size_t& at)
    {
        ssize_t sent = ::send(Fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent >= 0) {
            at += static_cast<std::size_t>(sent);
            return true;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return true;
        Closed("send failed: " + SystemError(errno), true);
        return false;
    }

    // A closed connection gives its waiting output back at once, not when it is erased.
    void Release()
    {
        FPool.Remove(FOutBytes);
        FOutBytes = 0;
        FOut.clear();
        FOutAt = 0;
    }

    int FId;
    std::string FPeer;
    TOutputPool& FPool;
    std::set<std::uint16_t> FCodes;
    std::deque<TOut> FOut;
    std::size_t FOutAt = 0;
    std::size_t FOutBytes = 0;
};

TConnection* TOutputPool::Slowest() const
{
    TConnection* slowest = nullptr;
    for (const auto& c : *All)
        if (!c->Dead && c->OutBytes() > 0 && (slowest == nullptr || c->OutBytes() > slowest->OutBytes()))
            slowest = c.get();
    return slowest;
}

} // namespace

struct TMarketServer::TLoop {
    TConnections Connections;
    TOutputPool Pool;
    std::vector<char> Buffer = std::vector<char>(ReadSize);
    int NextId = 1;
    TClock::time_point AcceptFrom{};
    // Where the next turn starts reading.
    std::size_t Start = 0;
};

std::string EscapeForLog(std::string_view text)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\') {
            out += "\\\\";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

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
    TOutputPool& pool = FLoop->Pool;
    pool.PerConnection = FOptions.MaxOutput;
    pool.Global = FOptions.MaxTotalOutput;
    pool.Queued = &FQueuedOutput;
    pool.Peak = &FPeakOutput;
    pool.All = &FLoop->Connections;
    RegisterSessionHandlers(FDispatch);
    if (FOptions.Control)
        RegisterControlHandlers(FDispatch, FOptions.MaxBulk);
    RegisterFieldListAnswers(FDispatch);
    RegisterSpotAnswers(FDispatch);
    RegisterNegotiatedAnswers(FDispatch, FOptions.Clock);
    if (FOptions.Control || !FOptions.JournalFile.empty())
        FJournal = std::make_unique<TRequestJournal>(FOptions.JournalFile, FOptions.Control);
    if (FOptions.Control)
        FDispatch.Register(mcJournal, [this](TMarketSession& session, TMarketContext&, const TWirePacket& request) {
            AnswerJournal(session, request);
        });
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
        FOptions.Log(EscapeForLog(line));
}

std::size_t TMarketServer::Push(const TWirePacket& packet)
{
    std::size_t count = 0;
    for (auto& connection : FLoop->Connections)
        if (!connection->Dead && connection->Subscribed(packet.Code)) {
            connection->Deliver(packet);
            ++count;
        }
    return count;
}

std::size_t TMarketServer::PushToTrader(const std::string& traderID, const TWirePacket& packet)
{
    std::size_t count = 0;
    for (auto& connection : FLoop->Connections)
        if (!connection->Dead && connection->TraderID() == traderID && connection->Subscribed(packet.Code)) {
            connection->Deliver(packet);
            ++count;
        }
    return count;
}

void TMarketServer::AnswerJournal(TMarketSession& session, const TWirePacket& request)
{
    const std::string from = Trim(request.Body);
    std::size_t start = 0;
    if (!from.empty()) {
        const bool digits = from.size() <= 12 && std::all_of(from.begin(), from.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits) {
            session.Answer(AnswerTo(request, "99999", Gbk::FromUtf8("行号无效")));
            return;
        }
        start = static_cast<std::size_t>(std::stoull(from));
    }
    // Within one answer and half the connection's budget; a reader asks again from where it ended.
    std::string lines = FJournal->Lines(start, std::min(Wire::MaxAnswerBody, FOptions.MaxOutput / 2));
    if (!session.HasRoomFor(Wire::HeaderSize + 4 + lines.size()))
        return;
    session.Answer(AnswerTo(request, "00000", std::move(lines)));
}

void TMarketServer::Accept(TLoop& loop)
{
    auto& connections = loop.Connections;
    for (int turn = 0; turn < AcceptsPerTurn; ++turn) {
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        int fd = ::accept4(FListen, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                Log("cannot accept a connection: " + SystemError(errno));
                loop.AcceptFrom = TClock::now() + AcceptPause;
            }
            return;
        }
        const auto live = static_cast<std::size_t>(
            std::count_if(connections.begin(), connections.end(), [](const auto& c) { return !c->Dead; }));
        if (live >= FOptions.MaxConnections) {
            // Connections are kept in the order they came: the first without login is the oldest.
            auto oldest = std::find_if(connections.begin(), connections.end(),
                                       [](const auto& c) { return !c->Dead && c->TraderID().empty(); });
            if (oldest == connections.end()) {
                ::close(fd);
                Log("connection refused: " + std::to_string(live) + " connections, all logged in");
                continue;
            }
            (*oldest)->Drop("closed for a new connection: " + std::to_string(live) +
                            " connections already and this one had not logged in");
        }
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        char text[INET_ADDRSTRLEN] = "";
        inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
        auto connection = std::make_unique<TConnection>(fd, loop.NextId++, text, loop.Pool, TClock::now());
        if (FOptions.Verbose)
            Log("connection " + std::to_string(connection->Id()) + " from " + text + ":" +
                std::to_string(ntohs(peer.sin_port)));
        connections.push_back(std::move(connection));
    }
}

// One read at most, then the whole requests it completed (up to RequestsPerTurn).
void TMarketServer::ReadFrom(TLoop& loop, std::size_t index)
{
    TConnection& c = *loop.Connections[index];
    if (!c.Backlog) {
        ssize_t got = ::recv(c.Fd, loop.Buffer.data(), loop.Buffer.size(), MSG_DONTWAIT);
        if (got == 0) {
            if (c.Decoder.Buffered() > 0)
                c.Closed("closed by the client inside a packet", true);
            else
                c.Closed("closed by the client", false);
            return;
        }
        if (got < 0) {
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                c.Closed("receive failed: " + SystemError(errno), true);
            return;
        }
        c.Decoder.Feed(loop.Buffer.data(), static_cast<std::size_t>(got));
    }
    const auto now = TClock::now();
    TWirePacket request;
    for (int handled = 0;; ++handled) {
        if (c.Dead)
            return;
        if (handled == RequestsPerTurn || loop.Pool.ThisTurn >= OutputPerTurn) {
            c.Backlog = true;
            break;
        }
        const TWireDecoder::TResult result = c.Decoder.Take(request);
        if (result == TWireDecoder::TResult::Broken) {
            c.Closed("damaged packet: " + c.Decoder.Why(), true);
            return;
        }
        if (result == TWireDecoder::TResult::Incomplete) {
            c.Backlog = false;
            break;
        }
        ++FRequestCount;
        if (FJournal && request.Code != mcJournal)
            FJournal->Add(c.Id(), c.TraderID(), request);
        c.LastRequest = now;
        c.PartialSince.reset();
        FDispatch.Handle(c, *this, request);
    }
    if (c.Decoder.Buffered() > 0 && !c.PartialSince)
        c.PartialSince = now;
}

void TMarketServer::Run()
{
    Listen();
    TLoop& loop = *FLoop;
    auto& connections = loop.Connections;
    std::vector<pollfd> fds;
    bool watchStdin = FOptions.WatchStdin;
    for (;;) {
        auto now = TClock::now();
        int wait = LongestWaitMs;
        const bool accepting = now >= loop.AcceptFrom;
        if (!accepting)
            wait = MillisecondsUntil(loop.AcceptFrom, now);
        fds.clear();
        fds.push_back({FStopRead, POLLIN, 0});
        fds.push_back({accepting ? FListen : -1, POLLIN, 0});
        fds.push_back({watchStdin ? STDIN_FILENO : -1, POLLIN, 0});
        for (auto& c : connections) {
            short events = POLLIN;
            if (c->WantsToWrite(now))
                events |= POLLOUT;
            if (auto due = c->WaitingUntil(now))
                wait = std::min(wait, MillisecondsUntil(*due, now));
            wait = std::min(wait, MillisecondsUntil(c->Deadline(FOptions), now));
            if (c->Backlog)
                wait = 0;
            fds.push_back({c->Fd, events, 0});
        }
        if (::poll(fds.data(), fds.size(), wait) < 0 && errno != EINTR)
            throw Exception("poll failed: " + SystemError(errno));
        if (fds[0].revents != 0)
            break;
        if (watchStdin && fds[2].revents != 0) {
            ssize_t got = ::read(STDIN_FILENO, loop.Buffer.data(), loop.Buffer.size());
            if (got <= 0) {
                Log("standard input closed: stopping");
                break;
            }
        }
        // Connections accepted now have no entry in fds yet: they are served next turn.
        const std::size_t polled = fds.size() - 3;
        loop.Pool.ThisTurn = 0;
        for (std::size_t k = 0; k < polled && loop.Pool.ThisTurn < OutputPerTurn; ++k) {
            const std::size_t i = (loop.Start + k) % polled;
            TConnection& c = *connections[i];
            if (!c.Dead && (c.Backlog || (fds[i + 3].revents & (POLLIN | POLLHUP | POLLERR)) != 0))
                ReadFrom(loop, i);
            if (loop.Pool.ThisTurn >= OutputPerTurn)
                loop.Start = i + 1;
        }
        if (fds[1].revents & POLLIN)
            Accept(loop);
        now = TClock::now();
        for (auto& c : connections) {
            c->Flush(now);
            if (c->Dead)
                continue;
            if (c->PartialSince && now - *c->PartialSince >= std::chrono::milliseconds(FOptions.FrameTimeoutMs))
                c->Drop("a request begun " + std::to_string(FOptions.FrameTimeoutMs) + " ms ago is still not whole");
            else if (c->TraderID().empty() && now - c->LastRequest >= std::chrono::milliseconds(FOptions.IdleTimeoutMs))
                c->Drop("no login and no request for " + std::to_string(FOptions.IdleTimeoutMs) + " ms");
        }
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
