#pragma once
// The market server's handlers run in the test's own process on a data folder: a connection that
// keeps its answers, and a market of the folder's traders, wares and deals.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "MarketSim/Faults.h"
#include "MarketSim/FieldListAnswers.h"
#include "MarketSim/MarketData.h"
#include "MarketSim/MarketDispatch.h"
#include "MarketSim/Traders.h"
#include "MarketSim/WirePacket.h"

namespace EndToEnd {

// A connection whose answers are read back from their wire bytes.
class TCapturingSession final : public TMarketSession {
public:
    int Id() const override { return 1; }
    std::string PeerAddress() const override { return "127.0.0.1"; }
    void Subscribe(std::uint16_t) override {}
    void Unsubscribe(std::uint16_t) override {}
    bool Subscribed(std::uint16_t) const override { return false; }
    void Drop(const std::string&) override {}

    std::vector<TWirePacket> Answers;

protected:
    void Write(std::string bytes, int) override
    {
        TWirePacket packet;
        if (Wire::FromBytes(bytes, packet))
            Answers.push_back(packet);
    }
};

// The market of a data folder (its files loaded as the server loads them), pushing nowhere.
class TFolderContext final : public TMarketContext {
public:
    explicit TFolderContext(const std::string& folder)
        : FTraders(TTraderTable::Load(folder)), FData(TMarketData::Load(folder))
    {
    }
    std::size_t Push(const TWirePacket&) override { return 0; }
    std::size_t PushToTrader(const std::string&, const TWirePacket&) override { return 0; }
    TFaultTable& Faults() override { return FFaults; }
    const TTraderTable& Traders() override { return FTraders; }
    const TMarketData& MarketData() override { return FData; }
    const std::optional<std::string>& RequiredPassword() override { return FPassword; }
    void Log(const std::string&) override {}

private:
    TTraderTable FTraders;
    TMarketData FData;
    TFaultTable FFaults;
    std::optional<std::string> FPassword;
};

// The field-list answer to one request of the code and body on the folder's market, as it comes
// off the wire; return code "none" unless exactly one answer came.
inline TWirePacket AskFieldListAnswers(const std::string& folder, std::uint16_t code, const std::string& body)
{
    TFolderContext context(folder);
    TMarketDispatch dispatch;
    RegisterFieldListAnswers(dispatch);
    TCapturingSession session;
    TWirePacket request;
    request.Code = code;
    request.Body = body;
    dispatch.Handle(session, context, request);
    return session.Answers.size() == 1 ? session.Answers[0] : TWirePacket{0, "none", 0, {}, ""};
}

} // namespace EndToEnd
