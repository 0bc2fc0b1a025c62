// The terminal's side of the wire: frames cut from any byte stream, and login answers read from
// them, must never crash nor read out of bounds.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Host/ChannelFrame.h"
#include "Host/HostLogin.h"
#include "Source/Units/uSocketPacket.h"

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks how the stream is cut, as reads from a socket would cut it.
    const std::size_t chunk = data[0] % 64 + 1;
    ++data;
    --size;
    TChannelFrameReader reader(1 << 20);
    std::vector<std::uint8_t> frame;
    std::size_t framed = 0;
    for (std::size_t at = 0; at < size; at += chunk) {
        reader.Append(data + at, std::min(chunk, size - at));
        TChannelFrameReader::TStatus status;
        while ((status = reader.Next(frame)) == TChannelFrameReader::TStatus::Frame) {
            Check(frame.size() >= ChannelFrame::HeaderSize && ChannelFrame::MarkersValid(frame.data()));
            framed += frame.size();
            Check(framed <= size);
            // What was read encodes back to a stream that reads the same frame.
            std::vector<std::uint8_t> again = ChannelFrame::Encode(frame.data(), frame.data() + 32, frame.size() - 32);
            TChannelFrameReader second(1 << 20);
            second.Append(again.data(), again.size());
            std::vector<std::uint8_t> copy;
            Check(second.Next(copy) == TChannelFrameReader::TStatus::Frame);
            Check(copy == frame);
            TSocketPacket packet;
            packet.Assign(frame.data(), frame.size());
            THostLoginResult login = ParseLoginAnswer(packet, "T0001");
            Check(login.Accepted || !login.Error.empty());
            (void)DescribeLogin(login);
        }
        if (status == TChannelFrameReader::TStatus::Garbled) {
            Check(!reader.Error().empty());
            break;
        }
    }
    return 0;
}
