/*
 * Records what the code under test hands over and plays back scripted answers. An answer goes
 * straight into the caller's packet when Request is given one; otherwise it waits in Pending until
 * the test calls DeliverPending, which sends it through Push to the subscribers. Calls and Sent
 * are filled before any check, so repeated subscriptions and packets refused while disconnected
 * show up there too.
 */
#include "Tests/Support/FakeChannel.h"

#include <algorithm>

#include "Platform/Base/Exception.h"

void FakeChannel::Subscribe(IChannelListener* listener, int code)
{
    Calls.push_back({"Subscribe", listener, code});
    if (IsSubscribed(listener, code)) {
        ++DuplicateSubscriptions;
        return;
    }
    Subscriptions.push_back({listener, code});
}

void FakeChannel::Unsubscribe(IChannelListener* listener)
{
    Calls.push_back({"Unsubscribe", listener, 0});
    std::erase_if(Subscriptions, [listener](const Subscription& s) { return s.Listener == listener; });
}

void FakeChannel::Attach(IChannelListener* listener)
{
    Calls.push_back({"Attach", listener, 0});
}

void FakeChannel::Detach(IChannelListener* listener)
{
    Calls.push_back({"Detach", listener, 0});
}

int FakeChannel::Request(TSocketPacket& packet, TSocketPacket* answer)
{
    Sent.push_back({"Request", answer != nullptr, packet.Clone()});
    // No script is used up while disconnected, so the next answer is still there once IsConnected
    // is set back.
    if (!IsConnected)
        return 0;
    if (answer == nullptr) {
        // The script's Result plays no part here: the caller gets SendResult. An answer with Fill
        // false takes its turn but queues nothing.
        if (auto scripted = NextAnswer(packet.GetFunctionCode()); scripted && scripted->Fill)
            Pending.push_back(BuildAnswer(packet, *scripted));
        return SendResult;
    }
    auto scripted = NextAnswer(packet.GetFunctionCode());
    if (!scripted)
        return 0;
    if (scripted->Fill) {
        auto built = BuildAnswer(packet, *scripted);
        answer->Assign(built->GetBuffer(), built->GetPacketSize());
    }
    return scripted->Result;
}

int FakeChannel::Send(TSocketPacket& packet)
{
    Sent.push_back({"Send", false, packet.Clone()});
    if (!IsConnected)
        return 0;
    if (auto scripted = NextAnswer(packet.GetFunctionCode()); scripted && scripted->Fill)
        Pending.push_back(BuildAnswer(packet, *scripted));
    return SendResult;
}

std::string FakeChannel::GetLastError()
{
    if (LastErrorThrows)
        throw EOSError("the channel cannot tell its last error");
    return LastError;
}

void FakeChannel::Script(int code, Answer answer)
{
    FScripts[code].push_back(std::move(answer));
}

int FakeChannel::Push(const TSocketPacket& packet)
{
    return Push(packet, packet.GetFunctionCode());
}

int FakeChannel::Push(const TSocketPacket& packet, int code)
{
    // A listener may unsubscribe itself or others while it handles the packet.
    std::vector<IChannelListener*> targets;
    for (const Subscription& s : Subscriptions)
        if (s.Code == code)
            targets.push_back(s.Listener);
    int delivered = 0;
    for (IChannelListener* listener : targets) {
        // A listener dropped by an earlier handler in this round may already be destroyed, so its
        // pointer must not be called.
        if (!IsSubscribed(listener, code))
            continue;
        // Each listener gets its own clone, so changes one makes do not reach the next.
        auto copy = packet.Clone();
        listener->PacketArrived(*copy);
        ++delivered;
    }
    return delivered;
}

int FakeChannel::DeliverPending()
{
    // Only what waits now: answers queued while delivering wait for the next call.
    std::size_t count = Pending.size();
    int delivered = 0;
    // Popping before Push lets a handler call DeliverPending itself without getting the same
    // packet twice; the empty check covers an inner call that drained the queue.
    while (count-- > 0 && !Pending.empty()) {
        std::unique_ptr<TSocketPacket> packet = std::move(Pending.front());
        Pending.pop_front();
        // Counts deliveries, not packets: a packet with two subscribers adds 2, and one with none
        // adds 0 and is dropped.
        delivered += Push(*packet);
    }
    return delivered;
}

bool FakeChannel::IsSubscribed(IChannelListener* listener, int code) const
{
    return std::find(Subscriptions.begin(), Subscriptions.end(), Subscription{listener, code}) != Subscriptions.end();
}

std::vector<int> FakeChannel::CodesOf(IChannelListener* listener) const
{
    std::vector<int> codes;
    for (const Subscription& s : Subscriptions)
        if (s.Listener == listener)
            codes.push_back(s.Code);
    return codes;
}

const TSocketPacket& FakeChannel::LastPacket() const
{
    if (Sent.empty())
        throw EInvalidOperation("no packet was handed to the channel");
    return *Sent.back().Packet;
}

std::optional<FakeChannel::Answer> FakeChannel::NextAnswer(int code)
{
    auto it = FScripts.find(code);
    if (it == FScripts.end() || it->second.empty())
        return std::nullopt;
    Answer answer = it->second.front();
    // With A and B scripted, successive calls get A, B, B and so on.
    if (it->second.size() > 1)
        it->second.pop_front();
    return answer;
}

std::unique_ptr<TSocketPacket> FakeChannel::BuildAnswer(const TSocketPacket& request, const Answer& answer) const
{
    // Cloning the request keeps its function code, which Push needs to find the subscribers.
    auto packet = request.Clone();
    packet->SetReturnCode(answer.ReturnCode);
    packet->SetBodyText(answer.Body);
    return packet;
}
