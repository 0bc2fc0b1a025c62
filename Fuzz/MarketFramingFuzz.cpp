// The market server's side of the wire: any byte stream from a client is cut into requests and
// handed to the dispatch table, whose handlers read their bodies; nothing may crash.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "MarketSim/Faults.h"
#include "MarketSim/MarketCodes.h"
#include "MarketSim/MarketData.h"
#include "MarketSim/MarketDispatch.h"
#include "MarketSim/Traders.h"
#include "MarketSim/WirePacket.h"

namespace {

// The first input byte sets a chunk size and the rest is fed to a decoder in chunks of that size.
// Each whole packet taken out, bulk requests aside, goes to the dispatch with this input's own
// session and context. Answers come back through the session's Write, which decodes them again. A
// run ends when the bytes are used up, the session is dropped or the decoder finds the stream
// broken.
void Check(bool condition)
{
    if (!condition)
        std::abort();
}

class TFuzzSession final : public TMarketSession {
public:
    int Id() const override { return 1; }
    std::string PeerAddress() const override { return "127.0.0.1"; }
    void Subscribe(std::uint16_t code) override { Codes.insert(code); }
    void Unsubscribe(std::uint16_t code) override { Codes.erase(code); }
    bool Subscribed(std::uint16_t code) const override { return Codes.count(code) != 0; }
    // Only sets a flag; both loops below test it, so no further request is handled after a drop.
    void Drop(const std::string&) override { Dropped = true; }

    std::set<std::uint16_t> Codes;
    bool Dropped = false;

protected:
    void Write(std::string bytes, int delayMs) override
    {
        // Every answer the server makes must read back as one whole packet.
        Check(delayMs >= 0 && bytes.size() >= Wire::HeaderSize);
        if (bytes[9] != 'N')
            return;  // a garbled answer, made so on purpose
        TWireDecoder decoder(Wire::MaxAnswerBody);
        decoder.Feed(bytes.data(), bytes.size());
        TWirePacket packet;
        // The empty buffer matters as much as the packet: it rules out stray bytes after the
        // answer.
        Check(decoder.Take(packet) == TWireDecoder::TResult::Packet && decoder.Buffered() == 0);
    }
};

class TFuzzContext final : public TMarketContext {
public:
    TFuzzContext()
    {
        TTrader t;
        t.ID = "T0001";
        t.Name = "演示";
        Table.Add(t);
    }
    std::size_t Push(const TWirePacket& packet) override
    {
        Check(packet.ReturnCode.size() == 5);
        return 1;
    }
    std::size_t PushToTrader(const std::string&, const TWirePacket& packet) override { return Push(packet); }
    TFaultTable& Faults() override { return FaultTable; }
    const TTraderTable& Traders() override { return Table; }
    const TMarketData& MarketData() override { return Data; }
    const std::optional<std::string>& RequiredPassword() override { return Password; }
    void Log(const std::string&) override {}

    TFaultTable FaultTable;
    TTraderTable Table;
    TMarketData Data;
    std::optional<std::string> Password = std::string("pw");
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // Gives 1 to 64 bytes: 0 and 64 both give 1, 63 gives 64. Small chunks split headers and
    // bodies across feeds.
    const std::size_t chunk = data[0] % 64 + 1;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    --size;
    // Built on the first input and reused, so anything the handlers keep in it lasts into later
    // inputs, unlike the session and context.
    static TMarketDispatch dispatch = [] {
        TMarketDispatch d;
        RegisterSessionHandlers(d);
        RegisterControlHandlers(d, Wire::MaxAnswerBody);
        return d;
    }();
    TFuzzSession session;
    TFuzzContext context;
    TWireDecoder decoder;
    for (std::size_t at = 0; at < size && !session.Dropped; at += chunk) {
        decoder.Feed(bytes + at, std::min(chunk, size - at));
        TWirePacket request;
        TWireDecoder::TResult result = TWireDecoder::TResult::Incomplete;
        // One chunk may complete several packets, so all are taken before the next feed. The flag
        // is tested first, so a dropped session takes nothing more from the decoder.
        while (!session.Dropped && (result = decoder.Take(request)) == TWireDecoder::TResult::Packet) {
            Check(request.Body.size() <= Wire::MaxRequestBody);
            // Bulk answers are as long as asked, up to 16 MiB: not what this target is about.
            if (request.Code == mcBulk)
                continue;
            dispatch.Handle(session, context, request);
        }
        // Incomplete falls through to feed the next chunk; a broken stream ends the run and must
        // give its reason.
        if (result == TWireDecoder::TResult::Broken) {
            Check(!decoder.Why().empty());
            break;
        }
    }
    return 0;
}
