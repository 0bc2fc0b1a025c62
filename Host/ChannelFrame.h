#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TSocketPacket;

// How packets travel on the host's connections to the market server (both directions):
//
//   header, 32 bytes, as the packet carries it; bytes 9 and 11 must be 'N' and '0'
//   [extended length, 4 bytes little-endian]   only when the length field (bytes 0..1) is 0xFFFF
//   body
//
// A length field below 0xFFFF is the body length. 0xFFFF always announces the extended length,
// which then is the body length and must be at least 0xFFFF: so an answer body may exceed the
// 16-bit field, and a body of exactly 65535 bytes also travels with the extended length. Requests
// never exceed 65535 bytes. The bytes a packet object receives are the header as sent (length
// field 0xFFFF for a long body) and the body; the extended length is not kept.
namespace ChannelFrame {

constexpr std::size_t HeaderSize = 32;
constexpr std::uint16_t LengthEscape = 0xFFFF;
constexpr std::size_t ExtendedLengthSize = 4;
constexpr std::size_t MaxRequestBody = 0xFFFF;
// An answer longer than this is taken for a damaged length, not a real answer.
constexpr std::size_t DefaultMaxBody = 16 * 1024 * 1024;
constexpr std::size_t MarkerOffset = 9;
constexpr std::size_t TailOffset = 11;

// The wire prefix of a frame: the header with its length field rewritten from bodySize, and the
// extended length when it needs one. Answers how many bytes of out it wrote (32 or 36).
std::size_t EncodeHeader(const std::uint8_t* header, std::size_t bodySize, std::uint8_t* out);

// The wire bytes of a header (its length field rewritten from bodySize) and a body.
std::vector<std::uint8_t> Encode(const std::uint8_t* header, const std::uint8_t* body, std::size_t bodySize);
std::vector<std::uint8_t> Encode(const TSocketPacket& packet);

// Bytes 9 and 11 hold the two marker characters.
bool MarkersValid(const std::uint8_t* header);

std::uint16_t FunctionCode(const std::uint8_t* header);

} // namespace ChannelFrame

// Cuts a byte stream into whole frames. Once the stream is found damaged the reader stays so:
// the stream cannot be resynchronised, and its connection has to be closed.
class TChannelFrameReader {
public:
    enum class TStatus { NeedMore, Frame, Garbled };

    explicit TChannelFrameReader(std::size_t maxBody = ChannelFrame::DefaultMaxBody) : FMaxBody(maxBody) {}

    void Append(const std::uint8_t* bytes, std::size_t size);
    // On Frame, frame holds the header (length field as sent) and the body.
    TStatus Next(std::vector<std::uint8_t>& frame);
    // Why the stream is damaged; empty while it is not.
    const std::string& Error() const { return FError; }
    // Bytes of a frame not yet complete.
    std::size_t Pending() const { return FBuffer.size() - FStart; }
    void Clear();

private:
    TStatus Fail(std::string reason);

    std::size_t FMaxBody;
    std::vector<std::uint8_t> FBuffer;
    std::size_t FStart = 0;
    std::string FError;
};
