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
    // Whether an answer of that many bytes may be queued within the output budgets; when it may
    // not, the connection has been dropped. A handler asks before it builds a large answer.
    virtual bool HasRoomFor(std::size_t) { return true; }

    // Queues an answer, late or garbled while a fault switch says so.
    void Answer(const TWirePacket& packet);
    // The same with the answer's wire bytes made already (Wire::Encode).
    void AnswerBytes(std::string bytes);
    // Queues a pushed packet, untouched by fault switches.
    void Deliver(const TWirePacket& packet);

    // The trader whose login this connection passed; empty before.
    const std::string& TraderID() const { return FTraderID; }
    void SetTraderID(std::string traderID) { FTraderID = std::move(traderID); }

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
    std::string FTraderID;
};

// What the handlers share: the market and the server's switches.
class TMarketContext {
public:
    virtual ~TMarketContext() = default;

    // Sends the packet to every connection that subscribed its code; answers how many.
    virtual std::size_t Push(const TWirePacket& packet) = 0;
    // The same, only to the connections logged in as that trader.
    virtual std::size_t PushToTrader(const std::string& traderID, const TWirePacket& packet) = 0;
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
// answer them; the server's own codes by RegisterSessionHandlers and RegisterControlHandlers.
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

// Login 1, subscribe 2, unsubscribe 3 and echo 4: what every client may ask.
void RegisterSessionHandlers(TMarketDispatch& dispatch);

// The codes that steer the server for tests: push 5 (to the sending connection), fault switches 6,
// bulk answer 7 (up to maxBulk bytes) and push to a trader 8. Registered only when the server is
// started for control.
void RegisterControlHandlers(TMarketDispatch& dispatch, std::size_t maxBulk);

// NAME=VALUE lines each followed by 0x04, as the login and the module's requests carry them.
std::map<std::string, std::string> ReadWireFields(std::string_view gbkBody);

// The value of a field of ReadWireFields, empty when absent.
std::string WireField(const std::map<std::string, std::string>& fields, const std::string& name);

// An answer to the request: its code and sub-type, the given return code and body.
TWirePacket AnswerTo(const TWirePacket& request, std::string returnCode, std::string body);

// Compares without stopping at the first difference, so the time taken tells nothing.
bool SameSecret(const std::string& a, const std::string& b);

// The bytes of a bulk answer of n bytes (byte i is i mod 251), appended to out.
void AppendBulkBody(std::string& out, std::size_t n);
