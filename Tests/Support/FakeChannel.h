#pragma once
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Source/Units/uSocketPacket.h"
#include "Source/Units/uTCPService.h"

// A channel for unit tests: scripted answers by function code, a copy of every packet handed to
// it, the subscription table, and pushed packets delivered on the calling thread, one listener at
// a time.
class FakeChannel : public ITCPService {
public:
    struct Answer {
        std::string ReturnCode = "00000";
        std::string Body;  // raw body bytes
        int Result = 1;    // what Request answers
        bool Fill = true;  // false leaves the answer packet as it was
    };
    // The channel gave up: nothing is filled in and Request answers 0.
    static Answer NoAnswer() { return Answer{"00000", "", 0, false}; }

    struct Subscription {
        IChannelListener* Listener = nullptr;
        int Code = 0;
        friend bool operator==(const Subscription&, const Subscription&) = default;
    };
    // One call of Subscribe, Unsubscribe, Attach or Detach, in the order made.
    struct Call {
        std::string Op;
        IChannelListener* Listener = nullptr;
        int Code = 0;  // Subscribe only
        friend bool operator==(const Call&, const Call&) = default;
    };
    struct Outgoing {
        std::string Op;  // "Send" or "Request"
        bool WithAnswer = false;
        std::unique_ptr<TSocketPacket> Packet;  // a copy taken when it was handed over
    };

    FakeChannel() = default;
    virtual ~FakeChannel() = default;

    // ITCPService
    void Subscribe(IChannelListener* listener, int code) override;
    void Unsubscribe(IChannelListener* listener) override;
    void Attach(IChannelListener* listener) override;
    void Detach(IChannelListener* listener) override;
    bool Connected() override { return IsConnected; }
    int Request(TSocketPacket& packet, TSocketPacket* answer) override;
    int Send(TSocketPacket& packet) override;
    std::string GetLastError() override;

    // Answers to packets of code, used in order; the last one keeps answering. A request with an
    // answer packet and no script fills nothing and answers 0.
    void Script(int code, Answer answer);
    // Delivers a copy of the packet to every subscriber of its function code (or of the code
    // given); answers how many listeners got it.
    int Push(const TSocketPacket& packet);
    int Push(const TSocketPacket& packet, int code);
    // Delivers the scripted answers of Send and Request without answer packet that are waiting.
    int DeliverPending();

    bool IsSubscribed(IChannelListener* listener, int code) const;
    std::vector<int> CodesOf(IChannelListener* listener) const;
    // The last packet handed to Send or Request; raises when there is none.
    const TSocketPacket& LastPacket() const;

    // What the test sets.
    bool IsConnected = true;
    std::string LastError;
    bool LastErrorThrows = false;
    int SendResult = 1;  // what Send and Request without answer packet answer while connected

    // What the module did.
    std::vector<Subscription> Subscriptions;
    std::vector<Call> Calls;
    std::vector<Outgoing> Sent;
    int DuplicateSubscriptions = 0;
    std::deque<std::unique_ptr<TSocketPacket>> Pending;

private:
    std::optional<Answer> NextAnswer(int code);
    std::unique_ptr<TSocketPacket> BuildAnswer(const TSocketPacket& request, const Answer& answer) const;

    std::map<int, std::deque<Answer>> FScripts;
};
