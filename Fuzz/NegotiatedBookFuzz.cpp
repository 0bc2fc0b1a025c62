// The negotiated book as two logged-in traders reach it: any run of orders (5152), queue queries
// (5444) and ware-parameter queries (5424) on the shipped data folder, through the server's own
// dispatch. Nothing may crash; every answer and push is one whole packet whose records have as
// many values as their columns; a quantity answered is never negative, and an order's reports go
// to the traders of the book only.
//
// The input is a run of requests: a byte choosing the connection, the code and how the body is
// made, a length byte, then that many bytes: the body itself, or pairs of a field (an index into
// the names below) and its value, sent after the connection's own identity.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "MarketSim/Faults.h"
#include "MarketSim/FieldListAnswers.h"
#include "MarketSim/MarketCodes.h"
#include "MarketSim/MarketData.h"
#include "MarketSim/MarketDispatch.h"
#include "MarketSim/NegotiatedAnswers.h"
#include "MarketSim/SpotBook.h"
#include "MarketSim/Traders.h"
#include "MarketSim/WirePacket.h"
#include "Platform/Base/Exception.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

const std::string Password = "pw";

// The records of a field-list body: 0x06 before each, 0x01 between values.
std::vector<std::vector<std::string>> Records(std::string_view body)
{
    std::vector<std::vector<std::string>> records;
    for (char c : body) {
        if (c == '\x06')
            records.emplace_back(1);
        else if (records.empty())
            return {};
        else if (c == '\x01')
            records.back().emplace_back();
        else
            records.back().back() += c;
    }
    return records;
}

// A field-list answer: its first record the columns, each row as long; the counted columns hold
// whole numbers not below 0, and the positive ones numbers above 0.
void CheckFieldList(std::string_view body, const std::vector<std::string>& columns, const std::set<std::string>& counts,
                    const std::set<std::string>& positive = {})
{
    const auto records = Records(body);
    Check(!records.empty() && records[0] == columns);
    for (std::size_t r = 1; r < records.size(); ++r) {
        Check(records[r].size() == columns.size());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::string& value = records[r][c];
            if (counts.count(columns[c]) != 0 || positive.count(columns[c]) != 0)
                Check(!value.empty() && value.find_first_not_of("0123456789") == std::string::npos);
            if (positive.count(columns[c]) != 0)
                Check(value.find_first_not_of('0') != std::string::npos);
        }
    }
}

void CheckPacket(const TWirePacket& packet)
{
    Check(packet.ReturnCode.size() == 5 && packet.ReturnCode.find_first_not_of("0123456789") == std::string::npos);
    const std::string bytes = Wire::Encode(packet);
    TWireDecoder decoder(Wire::MaxAnswerBody);
    decoder.Feed(bytes.data(), bytes.size());
    TWirePacket again;
    Check(decoder.Take(again) == TWireDecoder::TResult::Packet && decoder.Buffered() == 0);
    Check(again.Code == packet.Code && again.Body == packet.Body);
}

// What the book's answers say, checked as they come.
void CheckAnswer(const TWirePacket& answer)
{
    CheckPacket(answer);
    if (answer.ReturnCode != "00000")
        return;
    if (answer.Code == 5152)
        CheckFieldList(answer.Body, NegotiatedOrderColumns(), {}, {"ORDVOLUME"});
    else if (answer.Code == 5444)
        CheckFieldList(answer.Body, QueueColumns(), {}, {"ORDVOLUME"});  // only listings with something left
    else if (answer.Code == 5424)
        CheckFieldList(answer.Body, WareParamColumns(), {"MAXBNUM", "SPNUM", "FNPBNUM", "FSPBNUM", "SPBNUM", "FBFLATNUM"});
}

class TFuzzSession final : public TMarketSession {
public:
    explicit TFuzzSession(int id) : FId(id) {}
    int Id() const override { return FId; }
    std::string PeerAddress() const override { return "127.0.0.1"; }
    void Subscribe(std::uint16_t code) override { Codes.insert(code); }
    void Unsubscribe(std::uint16_t code) override { Codes.erase(code); }
    bool Subscribed(std::uint16_t code) const override { return Codes.count(code) != 0; }
    void Drop(const std::string&) override { Check(false); }

    std::set<std::uint16_t> Codes;
    std::size_t Answers = 0;

protected:
    void Write(std::string bytes, int delayMs) override
    {
        Check(delayMs == 0);
        TWirePacket packet;
        Check(Wire::FromBytes(bytes, packet));
        CheckAnswer(packet);
        ++Answers;
    }

private:
    int FId;
};

class TFuzzContext final : public TMarketContext {
public:
    TFuzzContext()
        : Table(TTraderTable::Load(YJ_SOURCE_DIR "/MarketSim/Data/")), Data(TMarketData::Load(YJ_SOURCE_DIR "/MarketSim/Data/"))
    {
    }
    std::size_t Push(const TWirePacket& packet) override
    {
        CheckPacket(packet);
        return 0;
    }
    std::size_t PushToTrader(const std::string& traderID, const TWirePacket& packet) override
    {
        Check(traderID == "T0001" || traderID == "T0002");
        CheckPacket(packet);
        if (packet.Code == 5648)
            CheckFieldList(packet.Body, OrderNoticeColumns(), {"CONTNUM"}, {"ORDVOLUME"});
        else if (packet.Code == 5649)
            CheckFieldList(packet.Body, DealNoticeColumns(), {}, {"CONTNUM"});
        return 0;
    }
    TFaultTable& Faults() override { return FaultTable; }
    const TTraderTable& Traders() override { return Table; }
    const TMarketData& MarketData() override { return Data; }
    const std::optional<std::string>& RequiredPassword() override { return RequiredPw; }
    void Log(const std::string&) override {}

    TFaultTable FaultTable;
    TTraderTable Table;
    TMarketData Data;
    std::optional<std::string> RequiredPw = Password;
};

const std::array<const char*, 13> Names = {"WAREID", "ISHANG", "BUYORSAL", "LOANFLAG", "OPENFLAT", "PRICE",   "ORDVOLUME",
                                           "ORDNO",  "ORDDATE", "SUBWAREID", "BORS",   "TRADERID", "TRADPWD"};
const std::array<std::uint16_t, 4> Codes = {5152, 5444, 5424, mcSubscribe};

std::string Identity(const std::string& trader)
{
    return "TRADERID=" + trader + "\x04TRADPWD=" + Password + "\x04";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // One book per input: the dispatch, made afresh, holds it.
    TMarketDispatch dispatch;
    RegisterSessionHandlers(dispatch);
    RegisterFieldListAnswers(dispatch);
    RegisterSpotAnswers(dispatch);
    RegisterNegotiatedAnswers(dispatch, [] { return std::time_t(1772674205); });
    static TFuzzContext context;
    TFuzzSession first(1), second(2);
    const std::string traders[2] = {"T0001", "T0002"};
    TFuzzSession* sessions[2] = {&first, &second};
    for (int i = 0; i < 2; ++i) {
        TWirePacket login;
        login.Code = mcLogin;
        login.Body = Identity(traders[i]);
        dispatch.Handle(*sessions[i], context, login);
        Check(sessions[i]->TraderID() == traders[i]);
    }
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::uint8_t how = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        const std::string_view bytes(reinterpret_cast<const char*>(data + at + 2), length);
        at += 2 + length;
        TFuzzSession& session = *sessions[how & 1];
        TWirePacket request;
        request.Code = Codes[(how >> 1) & 3];
        if (how & 8) {
            request.Body = Identity(traders[how & 1]);
            for (std::size_t i = 0; i + 1 < bytes.size();) {
                const std::size_t name = static_cast<std::uint8_t>(bytes[i]) % Names.size();
                const std::size_t n = std::min<std::size_t>(static_cast<std::uint8_t>(bytes[i + 1]) % 16, bytes.size() - i - 2);
                request.Body += std::string(Names[name]) + "=" + std::string(bytes.substr(i + 2, n)) + '\x04';
                i += 2 + n;
            }
        } else {
            request.Body = std::string(bytes);
        }
        const std::size_t answers = session.Answers;
        dispatch.Handle(session, context, request);
        // Every request but a subscription has exactly one answer.
        if (request.Code != mcSubscribe)
            Check(session.Answers == answers + 1);
    }
    return 0;
}
