/*
 * Times both directions of a socket packet in memory, with no socket: building a request from a
 * ready body, and taking one in from raw bytes and reading it back. Both use the 200-byte body
 * from OrderBody, and their rates count whole packets, header included.
 */
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Source/Units/uSocketPacket.h"

namespace {

// About the size of an order request: NAME=VALUE fields closed by 0x04.
std::string OrderBody()
{
    std::string body;
    const char* fields[] = {"WAREID=A2405", "BUYORSAL=B", "PRICE=356800", "QTY=120", "ORDTYPE=A",
                            "TRADERID=T000123456", "TRADPWD=xxxxxxxx", "DOGNO=0000000000000000",
                            "SUBWAREID=01", "ORDDATE=20240517", "MEMBERCODE=00000", "REMARK=bench"};
    // One pass adds all twelve fields, 175 bytes with their closing marks, so a second pass runs
    // and the result is cut to 200. The body therefore ends inside a field, after the P of the
    // second PRICE.
    while (body.size() < 200)
        for (const char* f : fields) {
            body += f;
            body += '\x04';
        }
    return body.substr(0, 200);
}

void BM_BuildRequest(benchmark::State& state)
{
    const std::string body = OrderBody();
    for (auto _ : state) {
        TSocketPacket packet(0, 5152);
        packet.SetSubType(0);
        packet.Write(body.data(), body.size());
        benchmark::DoNotOptimize(packet.GetBuffer());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (32 + 200));
}
BENCHMARK(BM_BuildRequest);

void BM_ParseArriving(benchmark::State& state)
{
    TSocketPacket source(0, 5152);
    source.SetBodyText(OrderBody());
    const std::vector<std::uint8_t> wire(source.GetBuffer(), source.GetBuffer() + source.GetPacketSize());
    // One packet takes every arrival, so each Assign replaces the contents of the one before.
    TSocketPacket packet(0, 0);
    for (auto _ : state) {
        packet.Assign(wire.data(), wire.size());
        bool ok = packet.IsSuccess();
        std::uint16_t code = packet.GetFunctionCode();
        std::string body = packet.GetBodyText();
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(code);
        benchmark::DoNotOptimize(body.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(wire.size()));
}
BENCHMARK(BM_ParseArriving);

} // namespace
