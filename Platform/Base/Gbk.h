#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// Text is UTF-8 inside the process and GBK (code page 936) at every byte boundary:
// packets, ini, data and dictionary files. These are the only conversions.
//
// The mapping is the system iconv's "GBK", character for character: its tables are taken
// from iconv once, on first use, and every conversion after that is a table lookup. Only a
// character outside the Basic Multilingual Plane still goes to iconv.
namespace Gbk {

// A character neither side can express becomes '?': bad input never throws. A lead byte
// with an impossible trail byte becomes one '?' for both bytes; a lead byte at the very end
// one '?' for itself; 0x80 is the euro sign.
std::string ToUtf8(std::string_view gbk);
std::string FromUtf8(std::string_view utf8);

// The most UTF-8 bytes that gbkBytes of GBK can decode to (0x80 alone gives the three bytes
// of the euro sign). Closer: a text never needs more than its size plus two bytes for each of
// its bytes from 0x80, and the decoders below never write more than that.
constexpr std::size_t MaxUtf8Size(std::size_t gbkBytes) { return gbkBytes * 3; }
// ToUtf8 into a caller's buffer (room as above); answers the bytes written. For decoding many
// values into one buffer without a string each.
std::size_t DecodeTo(std::string_view gbk, char* out);
// DecodeTo of a text of parts split by a separator byte below 0x40 (which no GBK character
// holds): the same bytes as decoding each part on its own and joining them with the
// separator, so a lead byte at the end of a part never takes the separator with it.
std::size_t DecodePartsTo(std::string_view gbk, char separator, char* out);
// ToUtf8(gbk) appended to out; FromUtf8(utf8) appended to out.
void AppendUtf8(std::string& out, std::string_view gbk);
void AppendGbk(std::string& out, std::string_view utf8);

// True for the first byte of a double-byte GBK character (0x81..0xFE).
constexpr bool IsLeadByte(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
// True for a byte that may follow a lead byte (0x40..0xFE but 0x7F).
constexpr bool IsTrailByte(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Bytes taken by the character that starts at gbk[pos]: 2 for a lead byte followed by
// another byte, else 1 (a lone trailing lead byte counts as one).
std::size_t CharSize(std::string_view gbk, std::size_t pos);

// The longest prefix of GBK bytes no longer than maxBytes that ends on a character boundary.
std::string_view CutBytes(std::string_view gbk, std::size_t maxBytes);

// GBK byte length of a UTF-8 text.
std::size_t Length(std::string_view utf8);

// The longest prefix of a UTF-8 text whose GBK form fits maxBytes, never splitting a character.
std::string Cut(std::string_view utf8, std::size_t maxBytes);

// Order of the GBK bytes after folding ASCII letters to upper case: <0, 0 or >0.
int CompareText(std::string_view utf8a, std::string_view utf8b);

} // namespace Gbk
