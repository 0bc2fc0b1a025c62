#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "MarketSim/WirePacket.h"

class TFaultTable;
class TMarketData;
class TTraderTable;

// One connection as the handlers see it.
class TMarketSession {
public:
    virtual ~TMarketSession() = default;

    virtual int Id() const = 0;
    // The client's IP address.
    virtual std::string PeerAddress() const = 0;
    virtual void Subscribe(std::uint16_t code) = 0;
    virtual void Unsubscribe(std::uint16_t code) = 0;
    virtual bool Subscribed(std::uint16_t code) const = 0;
    // Closes the connection at once; nothing more is sent on it.
    virtual void Drop(const std::string& reason) = 0;

    // Queues an answer, late or garbled while a fault switch says so.
    void Answer(const TWirePacket& packet);

    struct TAnswerMode {
        int DelayMs = 0;
        bool Garble = false;
    };
    void SetAnswerMode(TAnswerMode mode) { FMode = mode; }

protected:
    // Queues wire bytes to go out after delayMs, and after everything queued before them.
    virtual void Write(std::string bytes, int delayMs) = 0;

private:
    TAnswerMode FMode;
};

// What the handlers share: the market and the server's switches.
class TMarketContext {
public:
    virtual ~TMarketContext() = default;

    // Sends the packet to every connection that subscribed its code; answers how many.
    virtual std::size_t Push(const TWirePacket& packet) = 0;
    virtual TFaultTable& Faults() = 0;
    virtual const TTraderTable& Traders() = 0;
    // The wares and deals the field-list queries answer from.
    virtual const TMarketData& MarketData() = 0;
    // The password every login must give; none: any non-empty password.
    virtual const std::optional<std::string>& RequiredPassword() = 0;
    virtual void Log(const std::string& line) = 0;
};

using TMarketHandler = std::function<void(TMarketSession& session, TMarketContext& context, const TWirePacket& request)>;

// Function code to handler. The trading codes are registered by the parts of the market that
// answer them; the server's own codes by RegisterControlHandlers.
class TMarketDispatch {
public:
    void Register(std::uint16_t code, TMarketHandler handler);
    bool Has(std::uint16_t code) const { return FHandlers.count(code) != 0; }
    // The handler of the code, so a part of the market can extend one; nullptr when there is none.
    const TMarketHandler* Find(std::uint16_t code) const
    {
        auto it = FHandlers.find(code);
        return it == FHandlers.end() ? nullptr : &it->second;
    }
    // Applies the fault switch for the code, if any, then the handler; a code without handler is
    // answered "99999".
    void Handle(TMarketSession& session, TMarketContext& context, const TWirePacket& request) const;

private:
    std::map<std::uint16_t, TMarketHandler> FHandlers;
};

// Login 1, subscribe 2, unsubscribe 3, echo 4, push 5, fault switches 6 and bulk answer 7.
void RegisterControlHandlers(TMarketDispatch& dispatch);

// NAME=VALUE lines each followed by 0x04, as the login and the module's requests carry them.
std::map<std::string, std::string> ReadWireFields(std::string_view gbkBody);

// The value of a field of ReadWireFields, empty when absent.
std::string WireField(const std::map<std::string, std::string>& fields, const std::string& name);

// An answer to the request: its code and sub-type, the given return code and body.
TWirePacket AnswerTo(const TWirePacket& request, std::string returnCode, std::string body);

// Compares without stopping at the first difference, so the time taken tells nothing.
bool SameSecret(const std::string& a, const std::string& b);

// The bytes of a bulk answer of n bytes, so a test can check what came.
std::string BulkBody(std::size_t n);
