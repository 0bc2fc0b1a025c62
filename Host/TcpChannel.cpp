#include "Host/TcpChannel.h"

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

    // UI thread only.
    bool Delivering = false;
    int Skipped = 0;

    TState(std::string name, TTcpChannelSettings settings, TLog log, TWindowSystem& ui)
        : Name(std::move(name)), Settings(std::move(settings)), Log(std::move(log)), UI(&ui)
    {
        AddressValid = ParseChannelAddress(Settings.Address, Ip, Port);
        int fds[2];
        if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
            throw EOSError("cannot create the wake-up pipe of channel " + Name + ": " + SystemError(errno));
        WakeRead = fds[0];
        WakeWrite = fds[1];
    }

    ~TState()
    {
        ::close(WakeRead);
        ::close(WakeWrite);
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
        TChannelFrameReader reader(Settings.MaxAnswerBody);
        TFrame out;
        std::size_t outAt = 0;
        auto lastByte = TClock::now();
        std::vector<std::uint8_t> buffer(64 * 1024);
        TFrame frame;
        for (;;) {
            {
                std::lock_guard<std::mutex> guard(Lock);
                if (Closing)
                    return "channel closed";
                if (out.empty() && !Outbox.empty()) {
                    out = std::move(Outbox.front());
                    Outbox.pop_front();
                    outAt = 0;
                }
            }
            pollfd fds[2] = {{fd, static_cast<short>(POLLIN | (out.empty() ? 0 : POLLOUT)), 0}, {WakeRead, POLLIN, 0}};
            if (::poll(fds, 2, PollSliceMs) < 0 && errno != EINTR)
                return "poll failed: " + SystemError(errno);
            if (fds[1].revents != 0)
                DrainWake();
            if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                for (;;) {
                    ssize_t got = ::recv(fd, buffer.data(), buffer.size(), 0);
                    if (got == 0) {
                        if (reader.Pending() > 0)
                            return "short read: closed by the server inside a packet (" +
                                   std::to_string(reader.Pending()) + " bytes of it came)";
                        return "closed by the server";
                    }
                    if (got < 0) {
                        if (errno == EAGAIN || errno == EWOULDBLOCK)
                            break;
                        if (errno == EINTR)
                            continue;
                        return "receive failed: " + SystemError(errno);
                    }
                    lastByte = TClock::now();
                    reader.Append(buffer.data(), static_cast<std::size_t>(got));
                    TChannelFrameReader::TStatus status;
                    while ((status = reader.Next(frame)) == TChannelFrameReader::TStatus::Frame)
                        Dispatch(std::move(frame));
                    if (status == TChannelFrameReader::TStatus::Garbled)
                        return "garbled packet: " + reader.Error();
                }
            }
            if (!out.empty() && (fds[0].revents & POLLOUT)) {
                ssize_t sent = ::send(fd, out.data() + outAt, out.size() - outAt, MSG_NOSIGNAL);
                if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    return "send failed: " + SystemError(errno);
                if (sent > 0) {
                    outAt += static_cast<std::size_t>(sent);
                    if (outAt == out.size())
                        out.clear();
                }
            }
            auto now = TClock::now();
            if (reader.Pending() > 0 && now - lastByte > std::chrono::milliseconds(Settings.RequestTimeoutMs))
                return "short read: " + std::to_string(reader.Pending()) + " bytes of a packet, then nothing for " +
                       std::to_string(Settings.RequestTimeoutMs) + " ms";
            std::lock_guard<std::mutex> guard(Lock);
            Expire(now);
        }
    }

    // Lock held. Forgets answers nobody waits for any more, so they cannot claim a later one.
    void Expire(TClock::time_point now)
    {
        std::erase_if(Pending, [now](const TPending& p) { return (!p.Waiter || p.Late) && p.Expires <= now; });
    }

    void Dispatch(TFrame frame)
    {
        const std::uint16_t code = ChannelFrame::FunctionCode(frame.data());
        bool late = false;
        {
            std::lock_guard<std::mutex> guard(Lock);
            Expire(TClock::now());
            auto it = std::find_if(Pending.begin(), Pending.end(), [code](const TPending& p) { return p.Code == code; });
            if (it != Pending.end()) {
                if (it->Waiter && !it->Late) {
                    it->Waiter->Frame = std::move(frame);
                    it->Waiter->Done = true;
                    it->Waiter->Ok = true;
                    it->Waiter->Arrived.notify_one();
                    Pending.erase(it);
                    return;
                }
                late = it->Late;
                Pending.erase(it);
            }
            if (!late) {
                if (CodeUsers.find(code) == CodeUsers.end())
                    return;
                Inbox.push_back(std::move(frame));
            }
        }
        if (late) {
            Say("late answer to function code " + std::to_string(code) + " dropped");
            return;
        }
        std::weak_ptr<TState> self = weak_from_this();
        UI->PostTask([self] {
            if (auto state = self.lock())
                state->DeliverOne();
        });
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
        TFrame frame = ChannelFrame::Encode(packet);
        const std::uint16_t code = ChannelFrame::FunctionCode(frame.data());
        auto waiter = answer ? std::make_shared<TWaiter>() : nullptr;
        const auto timeout = std::chrono::milliseconds(Settings.RequestTimeoutMs);
        const auto deadline = TClock::now() + timeout;
        std::unique_lock<std::mutex> lock(Lock);
        if (!IsConnected || Closing) {
            LastError = NotConnectedText();
            return 0;
        }
        Pending.push_back(TPending{code, waiter, false, deadline});
        Outbox.push_back(std::move(frame));
        lock.unlock();
        Wake();
        if (!waiter)
            return 1;
        lock.lock();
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
        for (auto& p : s.Pending)
            if (p.Waiter && !p.Late) {
                p.Waiter->Done = true;
                p.Waiter->Error = "channel closed";
                p.Waiter->Arrived.notify_one();
            }
        s.Inbox.clear();
    }
    s.Changed.notify_all();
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
