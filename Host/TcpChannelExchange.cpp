// Requests and sends from any thread, the answers matched to them, and the deliveries of the
// other packets to listeners on the UI thread.
#include "Host/TcpChannelState.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <utility>

#include "Platform/Base/Exception.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uSocketPacket.h"

// Transmit records a request in Pending, then either has Exchange send it and read on the calling
// thread or leaves it in Outbox for the channel thread. Whichever thread reads hands its frames to
// Dispatch, which wakes the waiter of the oldest matching record, drops the frame, or puts it in
// Inbox and posts a task to the UI thread. That task runs DeliverOne and DeliverFront, which call
// the listeners. Pending has to keep the order in which requests go out, since answers are matched
// by function code alone.
auto TTcpChannel::TState::Dispatch(TFrame frame) -> const TWaiter*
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
                // Good for comparing and no more: once Lock is released, the woken thread may free
                // its waiter.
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
            // The posted tasks carry no frame; each takes the front of this queue, so arrival
            // order holds whichever thread posted.
            Inbox.push_back(std::move(frame));
        }
    }
    if (late) {
        Say("late answer to function code " + std::to_string(code) + " dropped");
        return nullptr;
    }
    // A task may still be queued when the channel is gone; the weak pointer then makes it do
    // nothing.
    std::weak_ptr<TState> self = weak_from_this();
    UI->PostTask([self] {
        if (auto state = self.lock())
            state->DeliverOne();
    });
    return nullptr;
}

// Suppose a listener pumps messages during packet A while the tasks for B and C are queued. Both
// run inside it, find Delivering set and raise Skipped to 2; when A is done, due becomes 2 and the
// loop delivers B and C.
void TTcpChannel::TState::DeliverOne()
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

bool TTcpChannel::TState::IsSubscribed(IChannelListener* listener, std::uint16_t code)
{
    return std::any_of(Subscriptions.begin(), Subscriptions.end(),
                       [&](const TSubscription& s) { return s.Listener == listener && s.Code == code; });
}

// Calls listeners with Lock released, since one may send or unsubscribe from inside PacketArrived
// and Lock is not recursive. The target list is thus a snapshot, checked again before each call.
void TTcpChannel::TState::DeliverFront()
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

std::string TTcpChannel::TState::NotConnectedText() const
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

void TTcpChannel::TState::SetLastError(std::string text)
{
    std::lock_guard<std::mutex> guard(Lock);
    LastError = std::move(text);
}

// Answers 1 for success and 0 with LastError set. Without an answer packet, 1 means just that the
// frame was queued.
int TTcpChannel::TState::Transmit(TSocketPacket& packet, TSocketPacket* answer)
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
    // Entered under the same hold of Lock that queues the frame or claims the socket, so Pending
    // has the order of the wire, and before a byte goes out, so a quick answer finds its record.
    Pending.push_back(TPending{code, waiter, false, deadline});
    // A frame waiting in Outbox or half written must go first, and one thread at a time may read.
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
        // After a break the socket stays unarmed, and the channel thread ends the connection for
        // the recorded reason. Otherwise IoSending may be set already, because Exchange gives the
        // sending side back early.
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
    // An answer read by Exchange has set Done, so this returns at once. After a break it waits for
    // OnLost to set Done with the reason.
    if (!waiter->Arrived.wait_until(lock, deadline, [&] { return waiter->Done; })) {
        auto it = std::find_if(Pending.begin(), Pending.end(), [&](const TPending& p) { return p.Waiter == waiter; });
        if (it != Pending.end()) {
            // The record stays for one more time-out to catch the answer. With 10 s allowed, a
            // request made at 0 s turns late at 10 s, an answer at 12 s is dropped, and from 20 s
            // on Expire removes the record.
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

// A failed send counts as a broken connection because part of the frame may be out already. An
// empty result means success or a passed deadline; the waiter's Done tells Transmit which.
std::string TTcpChannel::TState::Exchange(int fd, const TSocketPacket& packet, TClock::time_point deadline, const TWaiter* mine)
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
            // With, say, 20 prefix and 100 body bytes, a write of 50 uses up the first part and
            // moves the second on by 30, leaving 70.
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
        // Sending is given back before the wait for the answer, so frames other threads queued
        // meanwhile can go out.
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
            // Rounded up: 0.4 ms left would otherwise become 0, and the poll would return at once
            // as if the deadline had passed.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count() + 1;
            if (::poll(&in, 1, static_cast<int>(left)) == 0)
                return {};
        }
        broken = ReadOnce(fd, first ? 0 : MSG_DONTWAIT, mine, &answered);
        first = false;
    }
    return broken;
}

// Queues nothing while disconnected, as OnConnected subscribes from CodeUsers. It does not wake
// the channel thread itself.
void TTcpChannel::TState::SendControl(std::uint16_t function, const std::vector<std::uint16_t>& codes)
{
    if (codes.empty() || !IsConnected || Closing)
        return;
    Outbox.push_back(ControlFrame(function, codes));
}
