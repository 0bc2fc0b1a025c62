/*
 * Checks channel addresses and gives callers a thread-safe front to a TCP connection whose state
 * lives in a shared TState. Open starts the thread that runs the connection, and Close ends it and
 * releases whoever is waiting. Subscribe and Unsubscribe count the listeners per code, so the
 * server hears only of a code's first and last user. Request and Send share one transmit path. The
 * fields that change are used under the state's Lock, while waking and joining the thread happen
 * outside it.
 */
#include "Host/TcpChannel.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <algorithm>
#include <mutex>

#include "Host/TcpChannelState.h"
#include "Platform/Win/WindowSystem.h"

bool ParseChannelAddress(const std::string& address, std::string& ip, std::uint16_t& port)
{
    auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 >= address.size())
        return false;
    std::string host = address.substr(0, colon);
    std::string digits = address.substr(colon + 1);
    // At most five digits, and at least one by the test above, so stoi can neither overflow nor
    // throw.
    if (digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    int number = std::stoi(digits);
    if (number < 1 || number > 65535)
        return false;
    if (host == "localhost")
        host = "127.0.0.1";
    // inet_pton with AF_INET takes dotted IPv4 only, so host names other than the "localhost"
    // replaced above are refused.
    in_addr parsed{};
    if (inet_pton(AF_INET, host.c_str(), &parsed) != 1)
        return false;
    ip = host;
    port = static_cast<std::uint16_t>(number);
    return true;
}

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
        // Set even for an invalid address, so a second Open does nothing in either case.
        s.Opened = true;
        if (!s.AddressValid) {
            s.LastError = s.NotConnectedText();
        } else {
            // The thread refers to the state by plain reference, so it must be joined before the
            // state goes; the destructor sees to that through Close.
            s.Io = std::thread([&s] { s.Run(); });
            return;
        }
    }
    // Reached only with an invalid address, and after the lock is released, so the log is not
    // called while holding it.
    s.Say("no valid market address (\"" + s.Settings.Address + "\"): not connecting");
}

void TTcpChannel::Close()
{
    TState& s = *FState;
    {
        std::lock_guard<std::mutex> guard(s.Lock);
        if (s.Closing)
            return;
        // Set first, under the lock: from here Open returns early, Connected answers false and a
        // second Close leaves at once.
        s.Closing = true;
        // Shutting down rather than closing ends blocked socket calls while the descriptor stays
        // valid for the thread using it.
        if (s.Fd >= 0)
            ::shutdown(s.Fd, SHUT_RDWR);
        // Requests still waiting are finished with an error here; otherwise their callers would
        // sit out the time-out.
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
    // Joined without holding Lock, because a thread that needs it to finish would otherwise never
    // end. Not joinable when no thread was started.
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
    // Closing ends the wait too, so a caller is not held for the full time-out; the result is then
    // false.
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
        // A repeated pair is ignored, so one listener counts once per code and the count matches
        // the subscriptions.
        if (s.IsSubscribed(listener, wanted))
            return;
        s.Subscriptions.push_back({listener, wanted});
        // With two listeners on code 7, the first raises the count from 0 to 1 and sends the
        // subscription; the second only makes it 2.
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
            // The reverse of the count in Subscribe: from 2 to 1 the code stays, from 1 to 0 it is
            // dropped and gathered, so that one control message names all codes no longer used.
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

// A listener is known by its subscriptions alone, so attaching records nothing and detaching just
// drops them.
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
    // The text is copied while the lock is held, since other threads may replace it.
    std::lock_guard<std::mutex> guard(FState->Lock);
    return FState->LastError;
}
