#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The market server's own view of a packet on the wire (see Protocol.md):
//
//   0  2  body length, little-endian; 0xFFFF: a 4-byte little-endian length follows the header
//   2  2  function code, big-endian
//   4  5  return code, "00000" is success
//   9  1  'N'
//   10 1  sub-type
//   11 1  '0'
//   12 20 reserved, zero in the module's packets
//
// It is written apart from the terminal's packet class on purpose: each side checks the other.
struct TWirePacket {
    std::uint16_t Code = 0;
    std::string ReturnCode = "00000";
    std::uint8_t SubType = 0;
    std::array<std::uint8_t, 20> Reserved{};
    std::string Body;

    bool operator==(const TWirePacket&) const = default;
};

namespace Wire {

constexpr std::size_t HeaderSize = 32;
constexpr std::uint16_t LongBody = 0xFFFF;
// A request body never exceeds what the 16-bit field can say.
constexpr std::size_t MaxRequestBody = 0xFFFF;
// The largest answer the server makes (the terminal takes up to 16 MiB).
constexpr std::size_t MaxAnswerBody = 16 * 1024 * 1024;

// The packet's wire bytes; a body of 0xFFFF bytes or more takes the 4-byte length. A return
// code shorter than five characters is padded with blanks, a longer one cut.
std::string Encode(const TWirePacket& packet);
// The wire bytes before the body of a packet whose body is bodySize bytes (its own is ignored).
std::string EncodeHeader(const TWirePacket& packet, std::size_t bodySize);

// A packet's fields from its header and body bytes (the length field is not consulted).
// False when there are fewer than 32 bytes.
bool FromBytes(std::string_view bytes, TWirePacket& packet);

} // namespace Wire

// Takes a connection's bytes and hands out whole packets. A stream found broken stays broken.
class TWireDecoder {
public:
    enum class TResult { Incomplete, Packet, Broken };

    explicit TWireDecoder(std::size_t maxBody = Wire::MaxRequestBody) : FMaxBody(maxBody) {}

    void Feed(const char* bytes, std::size_t size);
    TResult Take(TWirePacket& packet);
    const std::string& Why() const { return FWhy; }
    // Bytes waiting for the rest of their packet.
    std::size_t Buffered() const { return FData.size() - FRead; }

private:
    TResult Broken(std::string why);

    std::size_t FMaxBody;
    std::string FData;
    std::size_t FRead = 0;
    std::string FWhy;
};
