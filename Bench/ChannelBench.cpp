// Round trips through the host's channels to the market server over loopback, and the framing
// of both sides.
#include <benchmark/benchmark.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Host/ChannelFrame.h"
#include "Host/TcpChannel.h"
#include "MarketSim/MarketServer.h"
#include "MarketSim/WirePacket.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uSocketPacket.h"

namespace {

TMarketServer& Server()
{
    static TMarketServer* server = [] {
        TMarketServer::TOptions options;
        options.Verbose = false;
        auto* s = new TMarketServer(options, TTraderTable{});
        s->Start();
        return s;
    }();
    return *server;
}

std::unique_ptr<TTcpChannel> Connect()
{
    TTcpChannelSettings s;
    s.Address = Server().Address();
    auto channel = std::make_unique<TTcpChannel>("Trade", s, nullptr);
    channel->Open();
    channel->WaitConnected(5000);
    return channel;
}

// One synchronous echo after another on a channel; with several threads, one channel each.
void BM_RoundTrip(benchmark::State& state)
{
    auto channel = Connect();
    TSocketPacket request(0, 4);
    request.SetBodyText(std::string(static_cast<std::size_t>(state.range(0)), 'x'));
    TSocketPacket answer;
    for (auto _ : state)
        if (channel->Request(request, &answer) != 1)
            state.SkipWithError("request failed");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoundTrip)->Arg(64)->Arg(4096)->Threads(1)->Threads(4)->Threads(16)->UseRealTime();

// Several threads sharing one channel: answers matched by code in order.
void BM_RoundTripSharedChannel(benchmark::State& state)
{
    static std::unique_ptr<TTcpChannel> shared;
    static std::once_flag once;
    std::call_once(once, [] { shared = Connect(); });
    TSocketPacket request(0, 4);
    request.SetBodyText(std::string(64, 'x'));
    TSocketPacket answer;
    for (auto _ : state)
        if (shared->Request(request, &answer) != 1)
            state.SkipWithError("request failed");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoundTripSharedChannel)->Threads(1)->Threads(4)->UseRealTime();

std::vector<std::uint8_t> Stream(std::size_t packets, std::size_t body)
{
    std::vector<std::uint8_t> stream;
    TSocketPacket packet(0, 25620);
    packet.SetBodyText(std::string(body, 'q'));
    for (std::size_t i = 0; i < packets; ++i) {
        auto frame = ChannelFrame::Encode(packet);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    return stream;
}

// The host cutting a received stream into frames, 64 KiB reads at a time.
void BM_HostFraming(benchmark::State& state)
{
    const std::size_t packets = 1000;
    auto stream = Stream(packets, static_cast<std::size_t>(state.range(0)));
    std::vector<std::uint8_t> frame;
    for (auto _ : state) {
        TChannelFrameReader reader;
        std::size_t got = 0;
        for (std::size_t at = 0; at < stream.size(); at += 65536) {
            reader.Append(stream.data() + at, std::min<std::size_t>(65536, stream.size() - at));
            while (reader.Next(frame) == TChannelFrameReader::TStatus::Frame)
                ++got;
        }
        benchmark::DoNotOptimize(got);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(packets));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_HostFraming)->Arg(100)->Arg(4096);

// The market cutting a received stream into requests.
void BM_MarketFraming(benchmark::State& state)
{
    const std::size_t packets = 1000;
    auto bytes = Stream(packets, static_cast<std::size_t>(state.range(0)));
    std::string stream(bytes.begin(), bytes.end());
    TWirePacket packet;
    for (auto _ : state) {
        TWireDecoder decoder;
        std::size_t got = 0;
        for (std::size_t at = 0; at < stream.size(); at += 65536) {
            decoder.Feed(stream.data() + at, std::min<std::size_t>(65536, stream.size() - at));
            while (decoder.Take(packet) == TWireDecoder::TResult::Packet)
                ++got;
        }
        benchmark::DoNotOptimize(got);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(packets));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(stream.size()));
}
BENCHMARK(BM_MarketFraming)->Arg(100)->Arg(4096);

// The host framing a request for the wire.
void BM_HostEncode(benchmark::State& state)
{
    TSocketPacket packet(0, 5152);
    packet.SetBodyText(std::string(static_cast<std::size_t>(state.range(0)), 'w'));
    for (auto _ : state)
        benchmark::DoNotOptimize(ChannelFrame::Encode(packet));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HostEncode)->Arg(100)->Arg(4096);

} // namespace
