#include "Host/TcpChannel.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "Host/ChannelFrame.h"
#include "Platform/Base/Exception.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uSocketPacket.h"

namespace {

using TClock = std::chrono::steady_clock;
using TFrame = std::vector<std::uint8_t>;

// The poll loop wakes at least this often to expire requests and notice a stalled packet.
constexpr int PollSliceMs = 50;
// One read takes at most this much; a frame longer than it is read in several.
constexpr std::size_t ReadSize = 64 * 1024;
// The server's echo code: what a heartbeat sends.
constexpr std::uint16_t EchoCode = 4;
// A connection that lived this long was a good one: the next loss starts the back-off anew.
constexpr auto GoodConnection = std::chrono::seconds(1);

// Twice the wait, up to the longest; doubled in 64 bits, as the settings may near INT_MAX.
int NextBackoff(int backoffMs, int maxMs)
{
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{backoffMs} * 2, maxMs));
}

std::string SystemError(int error)
{
    return std::strerror(error);
}

TFrame ControlFrame(std::uint16_t function, const std::vector<std::uint16_t>& codes)
{
    std::string body;
    for (std::uint16_t code : codes)
        body += std::to_string(code) + '\x04';
    TSocketPacket packet(0, function);
    packet.SetBodyText(body);
    return ChannelFrame::Encode(packet);
}

} // namespace

bool ParseChannelAddress(const std::string& address, std::string& ip, std::uint16_t& port)
{
    auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= address.size())
        return false;
    std::string host = address.substr(0, colon);
    std::string digits = address.substr(colon + 1);
    if (digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    int number = std::stoi(digits);
    if (number < 1 || number > 65535)
        return false;
    if (host == "localhost")
        host = "127.0.0.1";
    in_addr parsed{};
    if (inet_pton(AF_INET, host.c_str(), &parsed) != 1)
        return false;
    ip = host;
    port = static_cast<std::uint16_t>(number);
    return true;
}

struct TTcpChannel::TState : std::enable_shared_from_this<TTcpChannel::TState> {
    struct TWaiter {
        // Each waiter has its own, so an answer wakes only the thread that waits for it.
        std::condition_variable Arrived;
        bool Done = false;
        bool Ok = false;
        TFrame Frame;
        std::string Error;
    };
    // A request whose answer is still to come. Waiter is null for Send and Request without an
    // answer packet; Late marks a synchronous request that gave up, whose answer is dropped.
    struct TPending {
        std::uint16_t Code = 0;
        std::shared_ptr<TWaiter> Waiter;
        bool Late = false;
        TClock::time_point Expires;
        // A heartbeat's: its answer goes to nobody.
        bool Quiet = false;
    };
    struct TSubscription {
        IChannelListener* Listener;
        std::uint16_t Code;
    };

    std::string Name;
    TTcpChannelSettings Settings;
    TLog Log;
    TWindowSystem* UI;
    std::string Ip;
    std::uint16_t Port = 0;
    bool AddressValid = false;
    int WakeRead = -1;
    int WakeWrite = -1;
    // The channel thread waits here for the wake-up pipe and the connection.
    int Epoll = -1;
    std::thread Io;

    std::mutex Lock;
    // Connection state changes, for WaitConnected.
    std::condition_variable Changed;
    bool Opened = false;
    bool Closing = false;
    bool IsConnected = false;
    int Connections = 0;
    std::string LastError;
    std::string LossReason;
    std::deque<TFrame> Outbox;
    std::deque<TPending> Pending;
    std::vector<TSubscription> Subscriptions;
    std::map<std::uint16_t, int> CodeUsers;
    std::deque<TFrame> Inbox;

    // The connection's socket while the channel thread serves it, -1 otherwise.
    int Fd = -1;
    // What the channel thread's epoll watches on the socket.
    std::uint32_t Armed = 0;
    // Who reads the socket and who writes it. A synchronous request with nothing queued before it
    // sends and reads on the calling thread; the channel thread then keeps off the socket, and
    // waits in ReaderFree before it ends a connection a caller still reads.
    bool CallerReading = false;
    bool CallerSending = false;
    bool IoReading = false;
    bool IoSending = false;
    std::condition_variable ReaderFree;
    // Why a caller found the connection broken; the channel thread ends it.
    std::string Broken;
    TClock::time_point LastActivity;

    // Whoever reads the socket (see above) owns these.
    TChannelFrameReader Reader;
    TClock::time_point LastByte;
    std::vector<std::uint8_t> ReadBuffer = std::vector<std::uint8_t>(ReadSize);

    // UI thread only.
    bool Delivering = false;
    int Skipped = 0;

    TState(std::string name, TTcpChannelSettings settings, TLog log, TWindowSystem& ui)
        : Name(std::move(name)), Settings(std::move(settings)), Log(std::move(log)), UI(&ui), Reader(Settings.MaxAnswerBody)
    {
        AddressValid = ParseChannelAddress(Settings.Address, Ip, Port);
        int fds[2];
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
            throw EOSError("cannot create the wake-up pipe of channel " + Name + ": " + SystemError(errno));
        WakeRead = fds[0];
        WakeWrite = fds[1];
        Epoll = epoll_create1(EPOLL_CLOEXEC);
        epoll_event wake{};
        wake.events = EPOLLIN;
        wake.data.fd = WakeRead;
        if (Epoll < 0 || epoll_ctl(Epoll, EPOLL_CTL_ADD, WakeRead, &wake) != 0) {
            int error = errno;
            ::close(WakeRead);
            ::close(WakeWrite);
            if (Epoll >= 0)
                ::close(Epoll);
            throw EOSError("cannot create the event queue of channel " + Name + ": " + SystemError(error));
        }
    }

    ~TState()
    {
        ::close(Epoll);
        ::close(WakeRead);
        ::close(WakeWrite);
    }

    // Lock held. What the channel thread's epoll watches on the socket.
    void Arm(std::uint32_t events)
    {
        if (Fd < 0 || events == Armed)
            return;
        epoll_event e{};
        e.events = events;
        e.data.fd = Fd;
        epoll_ctl(Epoll, EPOLL_CTL_MOD, Fd, &e);
        Armed = events;
    }

    // Lock held. Reading is wanted unless a caller reads; writing while a frame waits.
    void ArmFor(bool sending)
    {
        Arm((CallerReading ? 0u : std::uint32_t{EPOLLIN}) | (sending ? std::uint32_t{EPOLLOUT} : 0u));
    }

    void Say(const std::string& text)
    {
        if (Log)
            Log("[channel " + Name + "] " + text);
    }

    void Wake()
    {
        char byte = 1;
        // A full pipe already holds a wake-up.
        [[maybe_unused]] ssize_t written = ::write(WakeWrite, &byte, 1);
    }

    void DrainWake()
    {
        char bytes[64];
        while (::read(WakeRead, bytes, sizeof bytes) > 0) {
        }
    }

    // Waits up to ms for Close; true when closing.
    bool Rest(int ms)
    {
        auto until = TClock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            {
                std::lock_guard<std::mutex> guard(Lock);
                if (Closing)
                    return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - TClock::now()).count();
            if (left <= 0)
                return false;
            pollfd wake{WakeRead, POLLIN, 0};
            ::poll(&wake, 1, static_cast<int>(left));
            DrainWake();
        }
    }

    int Connect(std::string& why)
    {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            why = SystemError(errno);
            return -1;
        }
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(Port);
        inet_pton(AF_INET, Ip.c_str(), &to.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0 && errno != EINPROGRESS) {
            why = SystemError(errno);
            ::close(fd);
            return -1;
        }
        auto until = TClock::now() + std::chrono::milliseconds(Settings.ConnectTimeoutMs);
        for (;;) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - TClock::now()).count();
            if (left <= 0) {
                why = "no connection within " + std::to_string(Settings.ConnectTimeoutMs) + " ms";
                ::close(fd);
                return -1;
            }
            pollfd fds[2] = {{fd, POLLOUT, 0}, {WakeRead, POLLIN, 0}};
            ::poll(fds, 2, static_cast<int>(left));
            if (fds[1].revents != 0) {
                DrainWake();
                std::lock_guard<std::mutex> guard(Lock);
                if (Closing) {
                    why = "channel closed";
                    ::close(fd);
                    return -1;
                }
            }
            if (fds[0].revents != 0)
                break;
        }
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = errno;
        if (error != 0) {
            why = SystemError(error);
            ::close(fd);
            return -1;
        }
        int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // Blocking from now on, for the callers that read and write on their own thread; the
        // channel thread never blocks on it (MSG_DONTWAIT). The time-outs bound a caller's wait.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        timeval limit{Settings.RequestTimeoutMs / 1000, (Settings.RequestTimeoutMs % 1000) * 1000};
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        return fd;
    }

    void OnConnected()
    {
        {
            std::lock_guard<std::mutex> guard(Lock);
            IsConnected = true;
            ++Connections;
            // The server forgets a connection's subscriptions with it: tell the new one again.
            std::vector<std::uint16_t> codes;
            for (const auto& [code, users] : CodeUsers)
                codes.push_back(code);
            if (!codes.empty())
                Outbox.push_front(ControlFrame(fcHostSubscribe, codes));
        }
        Changed.notify_all();
        Say("connected to " + Settings.Address);
    }

    void OnLost(const std::string& reason)
    {
        bool closing;
        {
            std::lock_guard<std::mutex> guard(Lock);
            closing = Closing;
            IsConnected = false;
            LossReason = reason;
            LastError = closing ? "channel closed" : "connection to " + Settings.Address + " lost: " + reason;
            for (TPending& p : Pending)
                if (p.Waiter && !p.Late) {
                    p.Waiter->Done = true;
                    p.Waiter->Error = LastError;
                    p.Waiter->Arrived.notify_one();
                }
            Pending.clear();
            Outbox.clear();
        }
        Changed.notify_all();
        Say(closing ? "closed" : "connection closed: " + reason);
    }

    void Run()
    {
        int backoff = Settings.ReconnectMinMs;
        bool failing = false;
        for (;;) {
            std::string why;
            int fd = Connect(why);
            if (fd < 0) {
                {
                    std::lock_guard<std::mutex> guard(Lock);
                    if (Closing)
                        return;
                    LastError = "cannot connect to " + Settings.Address + ": " + why;
                }
                // One line per streak of failures, not one per retry.
                if (!failing)
                    Say("cannot connect to " + Settings.Address + ": " + why + "; retrying");
                failing = true;
                if (Rest(backoff))
                    return;
                backoff = NextBackoff(backoff, Settings.ReconnectMaxMs);
                continue;
            }
            failing = false;
            OnConnected();
            auto started = TClock::now();
            std::string reason = Serve(fd);
            ::close(fd);
            OnLost(reason);
            if (TClock::now() - started >= GoodConnection)
                backoff = Settings.ReconnectMinMs;
            if (Rest(backoff))
                return;
            backoff = NextBackoff(backoff, Settings.ReconnectMaxMs);
        }
    }

    // Moves bytes both ways until the connection ends; answers why it ended.
    std::string Serve(int fd)
    {
        {
            std::lock_guard<std::mutex> guard(Lock);
            Fd = fd;
            Armed = EPOLLIN;
            epoll_event e{};
            e.events = Armed;
            e.data.fd = fd;
            epoll_ctl(Epoll, EPOLL_CTL_ADD, fd, &e);
            Reader.Clear();
            LastByte = LastActivity = TClock::now();
        }
        std::string reason = ServeLoop(fd);
        // Wakes a caller blocked on the socket; it then lets go of it.
        ::shutdown(fd, SHUT_RDWR);
        std::unique_lock<std::mutex> lock(Lock);
        ReaderFree.wait(lock, [this] { return !CallerReading && !CallerSending; });
        epoll_ctl(Epoll, EPOLL_CTL_DEL, fd, nullptr);
        Fd = -1;
        Armed = 0;
        IoSending = false;
        Broken.clear();
        return reason;
    }

    // Channel thread, reading side owned. One read, then every whole frame it completed goes to
    // Dispatch. Answers why the connection is broken, or nothing.
    std::string ReadOnce(int fd, int flags, const TWaiter* mine, bool* answered)
    {
        ssize_t got = ::recv(fd, ReadBuffer.data(), ReadBuffer.size(), flags);
        if (got == 0) {
            if (Reader.Pending() > 0)
                return "short read: closed by the server inside a packet (" + std::to_string(Reader.Pending()) +
                       " bytes of it came)";
            return "closed by the server";
        }
        if (got < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return {};
            return "receive failed: " + SystemError(errno);
        }
        LastByte = TClock::now();
        Reader.Append(ReadBuffer.data(), static_cast<std::size_t>(got));
        return TakeFrames(mine, answered);
    }

    // Hands every whole frame in the reader to Dispatch, in order.
    std::string TakeFrames(const TWaiter* mine, bool* answered)
    {
        TFrame frame;
        TChannelFrameReader::TStatus status;
        while ((status = Reader.Next(frame)) == TChannelFrameReader::TStatus::Frame)
            if (Dispatch(std::move(frame)) == mine && mine != nullptr)
                *answered = true;
        if (status == TChannelFrameReader::TStatus::Garbled)
            return "garbled packet: " + Reader.Error();
        return {};
    }

    std::string ServeLoop(int fd)
    {
        TFrame out;
        std::size_t outAt = 0;
        epoll_event events[4];
        for (;;) {
            auto now = TClock::now();
            {
                std::lock_guard<std::mutex> guard(Lock);
                if (Closing)
                    return "channel closed";
                if (!Broken.empty())
                    return Broken;
                if (out.empty() && !CallerSending) {
                    if (!Outbox.empty()) {
                        out = std::move(Outbox.front());
                        Outbox.pop_front();
                        outAt = 0;
                    } else if (Settings.HeartbeatMs > 0 && !CallerReading &&
                               now - LastActivity >= std::chrono::milliseconds(Settings.HeartbeatMs)) {
                        // The server closes a connection without login that stays silent.
                        out = ControlFrame(EchoCode, {});
                        outAt = 0;
                        Pending.push_back(TPending{EchoCode, nullptr, false,
                                                   now + std::chrono::milliseconds(Settings.RequestTimeoutMs), true});
                        LastActivity = now;
                    }
                }
                IoSending = !out.empty();
                ArmFor(IoSending);
            }
            int count = ::epoll_wait(Epoll, events, 4, PollSliceMs);
            if (count < 0 && errno != EINTR)
                return "poll failed: " + SystemError(errno);
            bool readable = false;
            bool writable = false;
            bool hangup = false;
            for (int i = 0; i < count; ++i) {
                if (events[i].data.fd == WakeRead) {
                    DrainWake();
                    continue;
                }
                readable = readable || (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR)) != 0;
                writable = writable || (events[i].events & EPOLLOUT) != 0;
                hangup = hangup || (events[i].events & (EPOLLHUP | EPOLLERR)) != 0;
            }
            if (readable) {
                bool mayRead;
                {
                    std::unique_lock<std::mutex> lock(Lock);
                    // A caller that found the stream broken left the end of it unread.
                    if (!Broken.empty())
                        return Broken;
                    mayRead = !CallerReading;
                    // A caller took the socket after the event came: it reads what there is. A
                    // hang-up, though, is reported whatever is armed, so rather than spin on it the
                    // thread waits for the caller, which sees the hang-up too.
                    if (!mayRead && hangup)
                        ReaderFree.wait(lock, [this] { return !CallerReading || Closing; });
                    IoReading = mayRead;
                }
                if (mayRead) {
                    std::string broken = ReadOnce(fd, MSG_DONTWAIT, nullptr, nullptr);
                    std::lock_guard<std::mutex> guard(Lock);
                    IoReading = false;
                    if (!broken.empty())
                        return broken;
                }
            }
            if (!out.empty() && writable) {
                ssize_t sent = ::send(fd, out.data() + outAt, out.size() - outAt, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    return "send failed: " + SystemError(errno);
                if (sent > 0) {
                    outAt += static_cast<std::size_t>(sent);
                    if (outAt == out.size()) {
                        out.clear();
                        std::lock_guard<std::mutex> guard(Lock);
                        IoSending = false;
                        LastActivity = TClock::now();
                    }
                }
            }
            now = TClock::now();
            std::lock_guard<std::mutex> guard(Lock);
            if (!CallerReading && Reader.Pending() > 0 && now - LastByte > std::chrono::milliseconds(Settings.RequestTimeoutMs))
                return "short read: " + std::to_string(Reader.Pending()) + " bytes of a packet, then nothing for " +
                       std::to_string(Settings.RequestTimeoutMs) + " ms";
            Expire(now);
        }
    }

    // Lock held. Forgets answers nobody waits for any more, so they cannot claim a later one.
    void Expire(TClock::time_point now)
    {
        std::erase_if(Pending, [now](const TPending& p) { return (!p.Waiter || p.Late) && p.Expires <= now; });
    }

    // Gives the frame to the request it answers or to the listeners; answers the waiter it woke.
    const TWaiter* Dispatch(TFrame frame)
    {
        const std::uint16_t code = ChannelFrame::FunctionCode(frame.data());
        bool late = false;
        {
            std::lock_guard<std::mutex> guard(Lock);
            LastActivity = TClock::now();
            Expire(LastActivity);
            auto it = std::find_if(Pending.begin(), Pending.end(), [code](const TPending& p) { return p.Code == code; });
            if (it != Pending.end()) {
                if (it->Waiter && !it->Late) {
                    const TWaiter* woken = it->Waiter.get();
                    it->Waiter->Frame = std::move(frame);
                    it->Waiter->Done = true;
                    it->Waiter->Ok = true;
                    it->Waiter->Arrived.notify_one();
                    Pending.erase(it);
                    return woken;
                }
                late = it->Late;
                const bool quiet = it->Quiet;
                Pending.erase(it);
                if (quiet)
                    return nullptr;
            }
            if (!late) {
                if (CodeUsers.find(code) == CodeUsers.end())
                    return nullptr;
                Inbox.push_back(std::move(frame));
            }
        }
        if (late) {
            Say("late answer to function code " + std::to_string(code) + " dropped");
            return nullptr;
        }
        std::weak_ptr<TState> self = weak_from_this();
        UI->PostTask([self] {
            if (auto state = self.lock())
                state->DeliverOne();
        });
        return nullptr;
    }

    // One task per arriving packet. Should a listener pump messages while it handles a packet,
    // the tasks run inside wait their turn: a listener never gets a packet inside another.
    void DeliverOne()
    {
        if (Delivering) {
            ++Skipped;
            return;
        }
        Delivering = true;
        int due = 1;
        while (due > 0) {
            --due;
            DeliverFront();
            due += std::exchange(Skipped, 0);
        }
        Delivering = false;
    }

    bool IsSubscribed(IChannelListener* listener, std::uint16_t code)
    {
        return std::any_of(Subscriptions.begin(), Subscriptions.end(),
                           [&](const TSubscription& s) { return s.Listener == listener && s.Code == code; });
    }

    void DeliverFront()
    {
        TFrame frame;
        std::vector<IChannelListener*> targets;
        std::uint16_t code;
        {
            std::lock_guard<std::mutex> guard(Lock);
            if (Inbox.empty())
                return;
            frame = std::move(Inbox.front());
            Inbox.pop_front();
            code = ChannelFrame::FunctionCode(frame.data());
            for (const TSubscription& s : Subscriptions)
                if (s.Code == code)
                    targets.push_back(s.Listener);
        }
        TSocketPacket packet;
        for (IChannelListener* listener : targets) {
            {
                // An earlier listener may have unsubscribed this one (or itself) meanwhile.
                std::lock_guard<std::mutex> guard(Lock);
                if (Closing || !IsSubscribed(listener, code))
                    continue;
            }
            packet.Assign(frame.data(), frame.size());
            try {
                listener->PacketArrived(packet);
            } catch (const Exception& e) {
                Say("a listener of function code " + std::to_string(code) + " failed: " + e.Message());
            } catch (const std::exception& e) {
                Say("a listener of function code " + std::to_string(code) + " failed: " + e.what());
            }
        }
    }

    // Lock held.
    std::string NotConnectedText() const
    {
        if (Closing)
            return "channel closed";
        if (!AddressValid)
            return "no valid market address (\"" + Settings.Address + "\")";
        std::string text = "not connected to " + Settings.Address;
        if (!LossReason.empty())
            text += " (" + LossReason + ")";
        return text;
    }

    void SetLastError(std::string text)
    {
        std::lock_guard<std::mutex> guard(Lock);
        LastError = std::move(text);
    }

    int Transmit(TSocketPacket& packet, TSocketPacket* answer)
    {
        if (packet.GetBodySize() > ChannelFrame::MaxRequestBody) {
            SetLastError("request body of " + std::to_string(packet.GetBodySize()) + " bytes is over 65535");
            return 0;
        }
        if (!ChannelFrame::MarkersValid(packet.GetHeader())) {
            SetLastError("request header lacks its marker bytes at offsets 9 and 11");
            return 0;
        }
        const std::uint16_t code = ChannelFrame::FunctionCode(packet.GetHeader());
        auto waiter = answer ? std::make_shared<TWaiter>() : nullptr;
        const auto timeout = std::chrono::milliseconds(Settings.RequestTimeoutMs);
        const auto deadline = TClock::now() + timeout;
        std::unique_lock<std::mutex> lock(Lock);
        if (!IsConnected || Closing) {
            LastError = NotConnectedText();
            return 0;
        }
        Pending.push_back(TPending{code, waiter, false, deadline});
        const bool direct = waiter && Fd >= 0 && Broken.empty() && Outbox.empty() && !IoSending && !CallerSending &&
                            !CallerReading && !IoReading;
        if (direct) {
            CallerReading = CallerSending = true;
            ArmFor(false);
            const int fd = Fd;
            lock.unlock();
            std::string broken = Exchange(fd, packet, deadline, waiter.get());
            lock.lock();
            CallerReading = CallerSending = false;
            LastActivity = TClock::now();
            if (!broken.empty() && Broken.empty())
                Broken = broken;
            if (Broken.empty())
                ArmFor(IoSending || !Outbox.empty());
            ReaderFree.notify_all();
            if (!broken.empty() || !Outbox.empty())
                Wake();
        } else {
            Outbox.push_back(ChannelFrame::Encode(packet));
            lock.unlock();
            Wake();
            if (!waiter)
                return 1;
            lock.lock();
        }
        if (!waiter->Arrived.wait_until(lock, deadline, [&] { return waiter->Done; })) {
            auto it = std::find_if(Pending.begin(), Pending.end(), [&](const TPending& p) { return p.Waiter == waiter; });
            if (it != Pending.end()) {
                it->Late = true;
                it->Expires = TClock::now() + timeout;
            }
            LastError = "no answer to function code " + std::to_string(code) + " within " +
                        std::to_string(Settings.RequestTimeoutMs) + " ms";
            return 0;
        }
        if (!waiter->Ok) {
            LastError = waiter->Error;
            return 0;
        }
        TFrame got = std::move(waiter->Frame);
        lock.unlock();
        answer->Assign(got.data(), got.size());
        return 1;
    }

    // On the calling thread, owning the socket: sends the request in one write, then reads until
    // its answer is in, the deadline passes or the connection breaks (answered as the reason).
    // Frames read on the way go where the channel thread would have sent them.
    std::string Exchange(int fd, const TSocketPacket& packet, TClock::time_point deadline, const TWaiter* mine)
    {
        std::uint8_t header[ChannelFrame::HeaderSize + ChannelFrame::ExtendedLengthSize];
        const std::size_t prefix = ChannelFrame::EncodeHeader(packet.GetHeader(), packet.GetBodySize(), header);
        iovec parts[2] = {{header, prefix}, {const_cast<std::uint8_t*>(packet.GetBody()), packet.GetBodySize()}};
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = packet.GetBodySize() > 0 ? 2 : 1;
        std::size_t left = prefix + packet.GetBodySize();
        while (left > 0) {
            ssize_t sent = ::sendmsg(fd, &message, MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                return sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)
                           ? "send failed: no room to send within " + std::to_string(Settings.RequestTimeoutMs) + " ms"
                           : "send failed: " + SystemError(errno);
            left -= static_cast<std::size_t>(sent);
            // A short write: go on from where it stopped.
            for (auto n = static_cast<std::size_t>(sent); n > 0 && message.msg_iovlen > 0;) {
                const std::size_t step = std::min(n, message.msg_iov->iov_len);
                message.msg_iov->iov_base = static_cast<std::uint8_t*>(message.msg_iov->iov_base) + step;
                message.msg_iov->iov_len -= step;
                n -= step;
                if (message.msg_iov->iov_len == 0) {
                    ++message.msg_iov;
                    --message.msg_iovlen;
                }
            }
        }
        {
            std::lock_guard<std::mutex> guard(Lock);
            CallerSending = false;
            if (!Outbox.empty())
                Wake();
        }
        bool answered = false;
        // Frames the channel thread left in the reader come first.
        std::string broken = TakeFrames(mine, &answered);
        bool first = true;
        while (broken.empty() && !answered) {
            const auto now = TClock::now();
            if (now >= deadline)
                return {};
            // The first wait blocks in the read itself, bounded by the socket's receive time-out
            // (the request time-out); later ones wait for what is left of it.
            if (!first) {
                pollfd in{fd, POLLIN, 0};
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
                if (::poll(&in, 1, static_cast<int>(left)) == 0)
                    return {};
            }
            broken = ReadOnce(fd, first ? 0 : MSG_DONTWAIT, mine, &answered);
            first = false;
        }
        return broken;
    }

    // Lock held.
    void SendControl(std::uint16_t function, const std::vector<std::uint16_t>& codes)
    {
        if (codes.empty() || !IsConnected || Closing)
            return;
        Outbox.push_back(ControlFrame(function, codes));
    }
};

TTcpChannel::TTcpChannel(std::string name, TTcpChannelSettings settings, TLog log)
    : TTcpChannel(std::move(name), std::move(settings), std::move(log), WindowSystem())
{
}

TTcpChannel::TTcpChannel(std::string name, TTcpChannelSettings settings, TLog log, TWindowSystem& ui)
    : FState(std::make_shared<TState>(std::move(name), std::move(settings), std::move(log), ui))
{
}

TTcpChannel::~TTcpChannel()
{
    Close();
}

const std::string& TTcpChannel::Name() const
{
    return FState->Name;
}

const std::string& TTcpChannel::Address() const
{
    return FState->Settings.Address;
}

void TTcpChannel::Open()
{
    TState& s = *FState;
    {
        std::lock_guard<std::mutex> guard(s.Lock);
        if (s.Opened || s.Closing)
            return;
        s.Opened = true;
        if (!s.AddressValid) {
            s.LastError = s.NotConnectedText();
        } else {
            s.Io = std::thread([&s] { s.Run(); });
            return;
        }
    }
    s.Say("no valid market address (\"" + s.Settings.Address + "\"): not connecting");
}

void TTcpChannel::Close()
{
    TState& s = *FState;
    {
        std::lock_guard<std::mutex> guard(s.Lock);
        if (s.Closing)
            return;
        s.Closing = true;
        if (s.Fd >= 0)
            ::shutdown(s.Fd, SHUT_RDWR);
        for (auto& p : s.Pending)
            if (p.Waiter && !p.Late) {
                p.Waiter->Done = true;
                p.Waiter->Error = "channel closed";
                p.Waiter->Arrived.notify_one();
            }
        s.Inbox.clear();
    }
    s.Changed.notify_all();
    s.ReaderFree.notify_all();
    s.Wake();
    if (s.Io.joinable())
        s.Io.join();
    std::lock_guard<std::mutex> guard(s.Lock);
    s.IsConnected = false;
    s.LastError = "channel closed";
}

bool TTcpChannel::WaitConnected(int timeoutMs)
{
    TState& s = *FState;
    std::unique_lock<std::mutex> lock(s.Lock);
    s.Changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return s.IsConnected || s.Closing; });
    return s.IsConnected && !s.Closing;
}

int TTcpChannel::ConnectCount() const
{
    std::lock_guard<std::mutex> guard(FState->Lock);
    return FState->Connections;
}

void TTcpChannel::Subscribe(IChannelListener* listener, int code)
{
    if (listener == nullptr || code < 0 || code > 0xFFFF)
        return;
    TState& s = *FState;
    const auto wanted = static_cast<std::uint16_t>(code);
    {
        std::lock_guard<std::mutex> guard(s.Lock);
        if (s.IsSubscribed(listener, wanted))
            return;
        s.Subscriptions.push_back({listener, wanted});
        if (s.CodeUsers[wanted]++ > 0)
            return;
        s.SendControl(fcHostSubscribe, {wanted});
    }
    s.Wake();
}

void TTcpChannel::Unsubscribe(IChannelListener* listener)
{
    TState& s = *FState;
    {
        std::lock_guard<std::mutex> guard(s.Lock);
        std::vector<std::uint16_t> unused;
        std::erase_if(s.Subscriptions, [&](const TState::TSubscription& sub) {
            if (sub.Listener != listener)
                return false;
            auto users = s.CodeUsers.find(sub.Code);
            if (users != s.CodeUsers.end() && --users->second == 0) {
                s.CodeUsers.erase(users);
                unused.push_back(sub.Code);
            }
            return true;
        });
        s.SendControl(fcHostUnsubscribe, unused);
    }
    s.Wake();
}

void TTcpChannel::Attach(IChannelListener*) {}

void TTcpChannel::Detach(IChannelListener* listener)
{
    Unsubscribe(listener);
}

bool TTcpChannel::Connected()
{
    std::lock_guard<std::mutex> guard(FState->Lock);
    return FState->IsConnected && !FState->Closing;
}

int TTcpChannel::Request(TSocketPacket& packet, TSocketPacket* answer)
{
    return FState->Transmit(packet, answer);
}

int TTcpChannel::Send(TSocketPacket& packet)
{
    return FState->Transmit(packet, nullptr);
}

std::string TTcpChannel::GetLastError()
{
    std::lock_guard<std::mutex> guard(FState->Lock);
    return FState->LastError;
}
