// The channel thread: connecting, reconnecting with back-off, and serving the connection.
#include "Host/TcpChannelState.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "Platform/Base/Exception.h"
#include "Source/Units/uSocketPacket.h"

// Run takes one connection after another: Connect yields a socket, OnConnected queues the
// subscriptions again, Serve moves frames until something ends it, and OnLost fails the requests
// still waiting. In between, ServeLoop waits on one epoll set for the socket and the wake-up pipe,
// writes frames taken from Outbox and passes received bytes through ReadOnce and TakeFrames to
// Dispatch. Lock guards the state shared with calling threads; the CallerReading, CallerSending,
// IoReading and IoSending flags settle which thread may use the socket while Lock is released.
std::string TTcpChannel::TState::SystemError(int error)
{
    return std::strerror(error);
}

// With the default settings the waits run 100, 200, 400, 800, 1600, 3200 and then 5000 ms, because
// 6400 is cut to maxMs.
int TTcpChannel::TState::NextBackoff(int backoffMs, int maxMs)
{
    return static_cast<int>(std::min<std::int64_t>(std::int64_t{backoffMs} * 2, maxMs));
}

// Codes 7 and 12 give the five body bytes '7', 0x04, '1', '2', 0x04. An empty list gives an empty
// body, which is how ServeLoop builds its echo.
TTcpChannel::TState::TFrame TTcpChannel::TState::ControlFrame(std::uint16_t function, const std::vector<std::uint16_t>& codes)
{
    std::string body;
    for (std::uint16_t code : codes)
        body += std::to_string(code) + '\x04';
    TSocketPacket packet(0, function);
    packet.SetBodyText(body);
    return ChannelFrame::Encode(packet);
}

TTcpChannel::TState::TState(std::string name, TTcpChannelSettings settings, TLog log, TWindowSystem& ui)
    : Name(std::move(name)), Settings(std::move(settings)), Log(std::move(log)), UI(&ui), Reader(Settings.MaxAnswerBody)
{
    AddressValid = ParseChannelAddress(Settings.Address, Ip, Port);
    int fds[2];
    // Both ends are non-blocking: Wake must not stall on a full pipe, and DrainWake relies on the
    // read failing once the pipe is empty.
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        throw EOSError("cannot create the wake-up pipe of channel " + Name + ": " + SystemError(errno));
    WakeRead = fds[0];
    WakeWrite = fds[1];
    Epoll = epoll_create1(EPOLL_CLOEXEC);
    epoll_event wake{};
    wake.events = EPOLLIN;
    wake.data.fd = WakeRead;
    if (Epoll < 0 || epoll_ctl(Epoll, EPOLL_CTL_ADD, WakeRead, &wake) != 0) {
        // Saved first, as the close calls may overwrite errno. The descriptors are closed by hand
        // because a constructor that throws gets no destructor call.
        int error = errno;
        ::close(WakeRead);
        ::close(WakeWrite);
        if (Epoll >= 0)
            ::close(Epoll);
        throw EOSError("cannot create the event queue of channel " + Name + ": " + SystemError(error));
    }
}

TTcpChannel::TState::~TState()
{
    ::close(Epoll);
    ::close(WakeRead);
    ::close(WakeWrite);
}

void TTcpChannel::TState::Arm(std::uint32_t events)
{
    if (Fd < 0 || events == Armed)
        return;
    // epoll_ctl may change a set another thread is waiting on, so a caller that takes over the
    // socket in Transmit silences the channel thread's epoll_wait without waking it.
    epoll_event e{};
    e.events = events;
    e.data.fd = Fd;
    epoll_ctl(Epoll, EPOLL_CTL_MOD, Fd, &e);
    Armed = events;
}

void TTcpChannel::TState::ArmFor(bool sending)
{
    Arm((CallerReading ? 0u : std::uint32_t{EPOLLIN}) | (sending ? std::uint32_t{EPOLLOUT} : 0u));
}

void TTcpChannel::TState::Say(const std::string& text)
{
    if (Log)
        Log("[channel " + Name + "] " + text);
}

void TTcpChannel::TState::Wake()
{
    char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] ssize_t written = ::write(WakeWrite, &byte, 1);
}

// Empties the pipe whole, so many wake-ups count as one. The bytes carry no meaning; the woken
// thread looks at the shared state again.
void TTcpChannel::TState::DrainWake()
{
    char bytes[64];
    while (::read(WakeRead, bytes, sizeof bytes) > 0) {
    }
}

// A wake-up does not end the rest by itself: Closing is read again and the poll goes on for the
// time left.
bool TTcpChannel::TState::Rest(int ms)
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

int TTcpChannel::TState::Connect(std::string& why)
{
    // Non-blocking while connecting, so that the wait below can watch the wake-up pipe and the
    // time-out as well as the socket.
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
    // The socket also polls ready when the attempt failed, so the outcome has to be fetched from
    // SO_ERROR.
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

void TTcpChannel::TState::OnConnected()
{
    {
        // IsConnected is set and the codes are gathered under one hold of Lock. SendControl queues
        // nothing while IsConnected is false, so this frame has to carry the codes registered up
        // to now.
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

// Runs after Serve has returned, so no caller is on the socket any more. Waiting requests and
// queued frames do not carry over to the next connection.
void TTcpChannel::TState::OnLost(const std::string& reason)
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
                // Done without Ok makes Transmit fail with this Error. The waiter outlives
                // Pending.clear, as its thread holds a share of it.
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

// Connecting does not reset the back-off; a connection that lasted GoodConnection does. A server
// that accepts and closes at once is therefore met with growing waits too.
void TTcpChannel::TState::Run()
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

std::string TTcpChannel::TState::Serve(int fd)
{
    {
        std::lock_guard<std::mutex> guard(Lock);
        Fd = fd;
        Armed = EPOLLIN;
        epoll_event e{};
        e.events = Armed;
        e.data.fd = fd;
        epoll_ctl(Epoll, EPOLL_CTL_ADD, fd, &e);
        // Half a frame left from the last connection would garble the first frame of this one.
        Reader.Clear();
        LastByte = LastActivity = TClock::now();
    }
    std::string reason = ServeLoop(fd);
    // Wakes a caller blocked on the socket; it then lets go of it.
    ::shutdown(fd, SHUT_RDWR);
    std::unique_lock<std::mutex> lock(Lock);
    // Run closes fd next, and the system may give the same number to another descriptor. A caller
    // still in Exchange would then use the wrong one, so both flags have to drop first.
    ReaderFree.wait(lock, [this] { return !CallerReading && !CallerSending; });
    epoll_ctl(Epoll, EPOLL_CTL_DEL, fd, nullptr);
    Fd = -1;
    Armed = 0;
    IoSending = false;
    Broken.clear();
    return reason;
}

std::string TTcpChannel::TState::ReadOnce(int fd, int flags, const TWaiter* mine, bool* answered)
{
    ssize_t got = ::recv(fd, ReadBuffer.data(), ReadBuffer.size(), flags);
    if (got == 0) {
        if (Reader.Pending() > 0)
            return "short read: closed by the server inside a packet (" + std::to_string(Reader.Pending()) +
                   " bytes of it came)";
        return "closed by the server";
    }
    if (got < 0) {
        // For a caller's blocking read this can be the receive time-out passing; nothing is
        // broken, and Exchange checks its deadline next.
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
            return {};
        return "receive failed: " + SystemError(errno);
    }
    LastByte = TClock::now();
    Reader.Append(ReadBuffer.data(), static_cast<std::size_t>(got));
    return TakeFrames(mine, answered);
}

// Goes on after the caller's own answer has turned up, because a whole frame left in the reader
// raises no epoll event. The test of mine against null matters: Dispatch can answer null too, and
// the channel thread passes null for answered.
std::string TTcpChannel::TState::TakeFrames(const TWaiter* mine, bool* answered)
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

std::string TTcpChannel::TState::ServeLoop(int fd)
{
    // The frame being written and how much of it has gone. It stays here across passes until its
    // last byte is sent, so that frames do not mix on the wire.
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
                    // The echo takes its place in Pending like a request, so its answer is matched
                    // to this record and not passed to listeners of that code.
                    Pending.push_back(TPending{EchoCode, nullptr, false,
                                               now + std::chrono::milliseconds(Settings.RequestTimeoutMs), true});
                    LastActivity = now;
                }
            }
            // Set under the same hold of Lock that took the frame, so Transmit sees it before it
            // decides to write directly. EPOLLOUT is watched just while a frame waits, as a socket
            // with room would otherwise end the epoll_wait at once.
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
                // mayRead was settled before the wait, so after waiting for a caller this pass
                // reads nothing and the next one looks at Broken first. IoReading keeps callers
                // off the reader while Lock is released.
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
            // A send may take part of a frame: 1000 of 1500 bytes leave outAt at 1000, and a later
            // writable event sends the rest.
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
        // Reader and LastByte belong to a caller while it reads, hence the first test. With 10000
        // ms, a packet of which 40 bytes came is given up at the first pass more than 10 s after
        // its last byte.
        if (!CallerReading && Reader.Pending() > 0 && now - LastByte > std::chrono::milliseconds(Settings.RequestTimeoutMs))
            return "short read: " + std::to_string(Reader.Pending()) + " bytes of a packet, then nothing for " +
                   std::to_string(Settings.RequestTimeoutMs) + " ms";
        Expire(now);
    }
}

// Leaves a waiter whose deadline has passed but who is not yet Late: its own thread marks the
// record in Transmit. Without the record, its answer would be taken for a push.
void TTcpChannel::TState::Expire(TClock::time_point now)
{
    std::erase_if(Pending, [now](const TPending& p) { return (!p.Waiter || p.Late) && p.Expires <= now; });
}
