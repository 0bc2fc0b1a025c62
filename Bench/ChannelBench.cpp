// Round trips through the host's channels to the market server over loopback, beside a bare
// blocking TCP echo client and server doing the same exchange in this process; and the framing
// of both sides.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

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

// One market server serves the whole process. It is built on the first call, and since a
// function-local static is initialised under a lock, benchmark threads arriving together wait for
// a single start. It is never deleted, so it still exists at exit when the static channel of
// BM_RoundTripSharedChannel is destroyed.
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

// Gives the caller sole ownership of a new channel to Server(). The wait for the connection
// happens here, before a caller's timed loop, so that connection set-up is not counted as part of
// a round trip.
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
    // The library runs this function once on every benchmark thread, so this local gives each
    // thread a connection of its own.
    auto channel = Connect();
    TSocketPacket request(0, 4);
    request.SetBodyText(std::string(static_cast<std::size_t>(state.range(0)), 'x'));
    TSocketPacket answer;
    for (auto _ : state)
        if (channel->Request(request, &answer) != 1)
            state.SkipWithError("request failed");
    // Items are round trips. With several threads the library adds up their counts, so the rate is
    // that of all channels together.
    state.SetItemsProcessed(state.iterations());
}
// A round trip is mostly waiting for the other side, which the CPU time of the calling thread
// leaves out; hence wall-clock time.
BENCHMARK(BM_RoundTrip)->Arg(64)->Arg(4096)->Threads(1)->Threads(4)->Threads(16)->UseRealTime();

// A stream socket may hand over fewer bytes than asked for, so this keeps reading: 4096 bytes may
// come as 1448 and then 2648. False means an error or that the peer closed. With n of 0 it returns
// true without touching the socket, which is what a frame with an empty body needs.
bool ReadFull(int fd, char* into, std::size_t n)
{
    for (std::size_t at = 0; at < n;) {
        ssize_t got = ::recv(fd, into + at, n - at, 0);
        if (got <= 0)
            return false;
        at += static_cast<std::size_t>(got);
    }
    return true;
}

bool WriteFull(int fd, const char* from, std::size_t n)
{
    for (std::size_t at = 0; at < n;) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return; without it SIGPIPE
        // would by default end the whole benchmark process.
        ssize_t sent = ::send(fd, from + at, n - at, MSG_NOSIGNAL);
        if (sent <= 0)
            return false;
        at += static_cast<std::size_t>(sent);
    }
    return true;
}

// One frame: the 32-byte header, then as many body bytes as its length field says.
bool ReadFrame(int fd, std::string& frame)
{
    frame.resize(32);
    if (!ReadFull(fd, frame.data(), 32))
        return false;
    // The length is two bytes, low byte first: 4096 arrives as 0x00, 0x10 and gives 0 | 16 << 8.
    // The casts matter because a plain char of 0x80 or more may be negative and would spread its
    // sign over the upper bits.
    const std::size_t body = static_cast<unsigned char>(frame[0]) | (static_cast<unsigned char>(frame[1]) << 8);
    // Growing the string keeps the header in place, so the frame can be echoed as it stands. The
    // storage may move, which is why data() is asked for again below.
    frame.resize(32 + body);
    return ReadFull(fd, frame.data() + 32, body);
}

// The baseline: a blocking echo server on a thread of its own and a blocking client, both with
// TCP_NODELAY, each frame read whole and written in one call.
void BM_BareEchoBaseline(benchmark::State& state)
{
    int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in at{};
    // The port stays 0, so the system picks a free one; getsockname then writes it back into the
    // address the client connects to.
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof at;
    // Listening starts before the server thread does, so the client's connect can be queued even
    // if accept has not been reached yet.
    if (::bind(listener, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(listener, 1) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
        state.SkipWithError("cannot listen");
        ::close(listener);
        return;
    }
    int on = 1;
    // Serves a single connection, echoing until a read or write fails. The client's shutdown is
    // what ends it.
    std::thread server([listener, on] {
        int fd = ::accept(listener, nullptr, nullptr);
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        std::string frame;
        while (ReadFrame(fd, frame) && WriteFull(fd, frame.data(), frame.size())) {
        }
        ::close(fd);
    });
    int client = ::socket(AF_INET, SOCK_STREAM, 0);
    ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (::connect(client, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0)
        state.SkipWithError("cannot connect");
    TSocketPacket request(0, 4);
    request.SetBodyText(std::string(static_cast<std::size_t>(state.range(0)), 'x'));
    // Taken after the body is set; the request is not changed again, so the pointer serves the
    // whole loop.
    const char* bytes = reinterpret_cast<const char*>(request.GetBuffer());
    std::string answer;
    for (auto _ : state)
        if (!WriteFull(client, bytes, request.GetPacketSize()) || !ReadFrame(client, answer))
            state.SkipWithError("echo failed");
    ::shutdown(client, SHUT_RDWR);
    ::close(client);
    // The shutdown above has to come first, since the server would otherwise stay blocked in recv
    // and this join would not return. The listener is closed after the join because the thread
    // uses it.
    server.join();
    ::close(listener);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BareEchoBaseline)->Arg(64)->Arg(4096)->UseRealTime();

// Several threads sharing one channel: answers matched by code in order.
void BM_RoundTripSharedChannel(benchmark::State& state)
{
    // Connected by whichever thread gets here first while the others wait in call_once, then kept
    // for later runs, including those with another thread count.
    static std::unique_ptr<TTcpChannel> shared;
    static std::once_flag once;
    std::call_once(once, [] { shared = Connect(); });
    TSocketPacket request(0, 4);
    request.SetBodyText(std::string(64, 'x'));
    // Request and answer belong to the thread; the channel alone is shared.
    TSocketPacket answer;
    for (auto _ : state)
        if (shared->Request(request, &answer) != 1)
            state.SkipWithError("request failed");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RoundTripSharedChannel)->Threads(1)->Threads(4)->UseRealTime();

// The same packet encoded over and over into one run of bytes, as a socket would deliver it.
// Callers build it before their timed loop.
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
        // A new reader for each pass starts with nothing left over from the last one; its own
        // buffering is therefore part of the time.
        TChannelFrameReader reader;
        std::size_t got = 0;
        for (std::size_t at = 0; at < stream.size(); at += 65536) {
            // The last piece is whatever remains: a stream of 150000 bytes goes in as 65536, 65536
            // and 18928.
            reader.Append(stream.data() + at, std::min<std::size_t>(65536, stream.size() - at));
            // A piece can end in the middle of a frame. The loop then stops, and the next Append
            // brings the rest.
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
    // The decoder is fed from chars, so the bytes are copied once, outside the timing.
    std::string stream(bytes.begin(), bytes.end());
    TWirePacket packet;
    for (auto _ : state) {
        TWireDecoder decoder;
        std::size_t got = 0;
        for (std::size_t at = 0; at < stream.size(); at += 65536) {
            decoder.Feed(stream.data() + at, std::min<std::size_t>(65536, stream.size() - at));
            // One Feed can complete many requests, so they are taken until the decoder has no
            // whole one to give.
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
    // The packet is built once; the loop measures encoding alone, including making and freeing the
    // returned frame.
    TSocketPacket packet(0, 5152);
    packet.SetBodyText(std::string(static_cast<std::size_t>(state.range(0)), 'w'));
    for (auto _ : state)
        benchmark::DoNotOptimize(ChannelFrame::Encode(packet));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HostEncode)->Arg(100)->Arg(4096);

} // namespace
