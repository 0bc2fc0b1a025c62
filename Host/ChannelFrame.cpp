#include "Host/ChannelFrame.h"

#include <cstdio>
#include <cstring>

#include "Source/Units/uSocketPacket.h"

namespace ChannelFrame {

std::size_t EncodeHeader(const std::uint8_t* header, std::size_t bodySize, std::uint8_t* out)
{
    const bool extended = bodySize >= LengthEscape;
    std::memcpy(out, header, HeaderSize);
    const std::size_t field = extended ? LengthEscape : bodySize;
    out[0] = static_cast<std::uint8_t>(field & 0xFF);
    out[1] = static_cast<std::uint8_t>(field >> 8);
    if (!extended)
        return HeaderSize;
    for (std::size_t i = 0; i < ExtendedLengthSize; ++i)
        out[HeaderSize + i] = static_cast<std::uint8_t>((bodySize >> (8 * i)) & 0xFF);
    return HeaderSize + ExtendedLengthSize;
}

std::vector<std::uint8_t> Encode(const std::uint8_t* header, const std::uint8_t* body, std::size_t bodySize)
{
    std::uint8_t prefix[HeaderSize + ExtendedLengthSize];
    const std::size_t prefixSize = EncodeHeader(header, bodySize, prefix);
    std::vector<std::uint8_t> frame;
    frame.reserve(prefixSize + bodySize);
    frame.insert(frame.end(), prefix, prefix + prefixSize);
    if (bodySize > 0)
        frame.insert(frame.end(), body, body + bodySize);
    return frame;
}

std::vector<std::uint8_t> Encode(const TSocketPacket& packet)
{
    return Encode(packet.GetHeader(), packet.GetBody(), packet.GetBodySize());
}

bool MarkersValid(const std::uint8_t* header)
{
    return header[MarkerOffset] == 'N' && header[TailOffset] == '0';
}

std::uint16_t FunctionCode(const std::uint8_t* header)
{
    return static_cast<std::uint16_t>((header[2] << 8) | header[3]);
}

} // namespace ChannelFrame

void TChannelFrameReader::Append(const std::uint8_t* bytes, std::size_t size)
{
    if (!FError.empty() || size == 0)
        return;
    // Consumed bytes are dropped only once they outweigh the rest, so appending stays linear.
    if (FStart > 0 && FStart >= FBuffer.size() / 2) {
        FBuffer.erase(FBuffer.begin(), FBuffer.begin() + static_cast<std::ptrdiff_t>(FStart));
        FStart = 0;
    }
    FBuffer.insert(FBuffer.end(), bytes, bytes + size);
}

TChannelFrameReader::TStatus TChannelFrameReader::Next(std::vector<std::uint8_t>& frame)
{
    using namespace ChannelFrame;
    if (!FError.empty())
        return TStatus::Garbled;
    const std::size_t available = FBuffer.size() - FStart;
    const std::uint8_t* head = FBuffer.data() + FStart;
    // The markers are checked as soon as they are in, so a damaged stream is noticed at once
    // instead of waiting for a length that will never come.
    if (available > TailOffset && !MarkersValid(head)) {
        char reason[96];
        std::snprintf(reason, sizeof reason, "wrong marker bytes 0x%02X 0x%02X at offsets 9 and 11",
                      head[MarkerOffset], head[TailOffset]);
        return Fail(reason);
    }
    if (available < HeaderSize)
        return TStatus::NeedMore;
    std::size_t bodySize = static_cast<std::size_t>(head[0] | (head[1] << 8));
    std::size_t prefix = HeaderSize;
    if (bodySize == LengthEscape) {
        if (available < HeaderSize + ExtendedLengthSize)
            return TStatus::NeedMore;
        bodySize = 0;
        for (std::size_t i = 0; i < ExtendedLengthSize; ++i)
            bodySize |= static_cast<std::size_t>(head[HeaderSize + i]) << (8 * i);
        if (bodySize < LengthEscape)
            return Fail("extended body length " + std::to_string(bodySize) + " below 65535");
        prefix += ExtendedLengthSize;
    }
    if (bodySize > FMaxBody)
        return Fail("body length " + std::to_string(bodySize) + " over the limit of " + std::to_string(FMaxBody));
    if (available - prefix < bodySize)
        return TStatus::NeedMore;
    frame.resize(HeaderSize + bodySize);
    std::memcpy(frame.data(), head, HeaderSize);
    if (bodySize > 0)
        std::memcpy(frame.data() + HeaderSize, head + prefix, bodySize);
    FStart += prefix + bodySize;
    if (FStart == FBuffer.size()) {
        FBuffer.clear();
        FStart = 0;
    }
    return TStatus::Frame;
}

void TChannelFrameReader::Clear()
{
    FBuffer.clear();
    FStart = 0;
    FError.clear();
}

TChannelFrameReader::TStatus TChannelFrameReader::Fail(std::string reason)
{
    FError = std::move(reason);
    FBuffer.clear();
    FStart = 0;
    return TStatus::Garbled;
}
