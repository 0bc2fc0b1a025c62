#include "Platform/Base/Gbk.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iconv.h>
#include <memory>

namespace Gbk {
namespace {

bool IsAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One iconv descriptor: it carries state, so each user keeps its own.
class TIconv {
public:
    TIconv(const char* to, const char* from) : FHandle(iconv_open(to, from)) {}
    ~TIconv()
    {
        if (Valid())
            iconv_close(FHandle);
    }
    TIconv(const TIconv&) = delete;
    TIconv& operator=(const TIconv&) = delete;

    bool Valid() const { return FHandle != reinterpret_cast<iconv_t>(-1); }

    // Converts one whole character; false when iconv refuses it or takes only part of it.
    bool Char(std::string_view in, char* out, std::size_t room, std::size_t& written)
    {
        if (!Valid())
            return false;
        iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        char* dst = out;
        std::size_t dstLeft = room;
        if (iconv(FHandle, &src, &srcLeft, &dst, &dstLeft) == static_cast<std::size_t>(-1) || srcLeft != 0)
            return false;
        written = room - dstLeft;
        return true;
    }

private:
    iconv_t FHandle;
};

// The UTF-8 of one GBK character: up to three bytes in the low bytes, the count in the top
// byte; 0 where iconv refuses the character, AskIconvPacked where its answer does not fit.
using TPacked = std::uint32_t;
constexpr TPacked AskIconvPacked = 0xFF000000u;

struct TDecodeTable {
    std::array<TPacked, 128> Single{};          // bytes 0x80..0xFF on their own
    std::array<TPacked, 127 * 256> Pair{};      // (lead - 0x80) << 8 | trail
};

TPacked Pack(const char* bytes, std::size_t n)
{
    if (n == 0 || n > 3)
        return AskIconvPacked;
    TPacked p = static_cast<TPacked>(n) << 24;
    for (std::size_t i = 0; i < n; ++i)
        p |= static_cast<TPacked>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return p;
}

// Every code asked of iconv once; built on first use (thread-safe as a function's static).
const TDecodeTable& DecodeTable()
{
    static const std::unique_ptr<TDecodeTable> table = [] {
        auto t = std::make_unique<TDecodeTable>();
        TIconv conv("UTF-8", "GBK");
        char out[16];
        std::size_t n = 0;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char in[1] = {static_cast<char>(b)};
            if (conv.Char(std::string_view(in, 1), out, sizeof out, n))
                t->Single[static_cast<std::size_t>(b - 0x80)] = Pack(out, n);
        }
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0; trail <= 0xFF; ++trail) {
                const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                if (conv.Char(std::string_view(in, 2), out, sizeof out, n))
                    t->Pair[static_cast<std::size_t>((lead - 0x80) << 8 | trail)] = Pack(out, n);
            }
        return t;
    }();
    return *table;
}

// The GBK code of each character of the Basic Multilingual Plane: one byte below 0x100, two
// bytes (lead first) from 0x8140; 0 where iconv refuses it, AskIconvCode where its answer
// does not fit.
using TEncodeTable = std::array<std::uint16_t, 0x10000>;
constexpr std::uint16_t AskIconvCode = 0xFFFF;

const TEncodeTable& EncodeTable()
{
    static const std::unique_ptr<TEncodeTable> table = [] {
        auto t = std::make_unique<TEncodeTable>();
        TIconv conv("GBK", "UTF-8");
        char out[16];
        std::size_t n = 0;
        for (std::uint32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
            if (cp >= 0xD800 && cp <= 0xDFFF)
                continue;  // no UTF-8 text can hold a surrogate
            const char in[3] = {static_cast<char>(cp < 0x800 ? 0xC0 | cp >> 6 : 0xE0 | cp >> 12),
                                static_cast<char>(cp < 0x800 ? 0x80 | (cp & 0x3F) : 0x80 | (cp >> 6 & 0x3F)),
                                static_cast<char>(0x80 | (cp & 0x3F))};
            if (!conv.Char(std::string_view(in, cp < 0x800 ? 2 : 3), out, sizeof out, n))
                continue;
            std::uint16_t code = AskIconvCode;
            if (n == 1 && static_cast<unsigned char>(out[0]) >= 0x80)
                code = static_cast<unsigned char>(out[0]);
            else if (n == 2 && IsLeadByte(static_cast<unsigned char>(out[0])))
                code = static_cast<std::uint16_t>(static_cast<unsigned char>(out[0]) << 8 | static_cast<unsigned char>(out[1]));
            (*t)[cp] = code;
        }
        return t;
    }();
    return *table;
}

// Characters the tables leave to iconv: in practice only those outside the BMP. An answer
// longer than the caller's room is refused.
std::size_t AskIconv(TIconv& conv, std::string_view in, std::size_t room, char* out)
{
    char buf[16];
    std::size_t n = 0;
    if (!conv.Char(in, buf, sizeof buf, n) || n > room) {
        *out = '?';
        return 1;
    }
    std::memcpy(out, buf, n);
    return n;
}

std::size_t AskIconvToUtf8(std::string_view gbk, std::size_t room, char* out)
{
    thread_local TIconv conv("UTF-8", "GBK");
    return AskIconv(conv, gbk, room, out);
}

std::size_t AskIconvToGbk(std::string_view utf8, char* out)
{
    thread_local TIconv conv("GBK", "UTF-8");
    return AskIconv(conv, utf8, utf8.size(), out);
}

std::size_t PutPacked(TPacked p, char* out)
{
    const std::size_t n = p >> 24;
    out[0] = static_cast<char>(p);
    out[1] = static_cast<char>(p >> 8);
    out[2] = static_cast<char>(p >> 16);
    return n;
}

// How many bytes of ASCII start the text, eight at a time where it can.
std::size_t AsciiRun(const char* s, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s + i, 8);
        if (w & 0x8080808080808080ull)
            break;
    }
    while (i < n && static_cast<unsigned char>(s[i]) < 0x80)
        ++i;
    return i;
}

// Bytes of the UTF-8 sequence a refused character spans: up to the next byte that cannot
// continue it.
std::size_t Utf8SequenceSize(const unsigned char* s, std::size_t left)
{
    const unsigned char c = s[0];
    const std::size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    for (std::size_t i = 1; i < n; ++i)
        if (i >= left || (s[i] & 0xC0) != 0x80)
            return i;
    return n;
}

// The well-formed character of up to three bytes at s (no overlong form, no surrogate), as
// iconv's UTF-8 reader takes it: its code point and size, or a size of 0.
std::uint32_t DecodeBmp(const unsigned char* s, std::size_t left, std::size_t& size)
{
    size = 0;
    const unsigned char c = s[0];
    if (c >= 0xC2 && c <= 0xDF) {
        if (left >= 2 && (s[1] & 0xC0) == 0x80) {
            size = 2;
            return static_cast<std::uint32_t>(c & 0x1F) << 6 | (s[1] & 0x3F);
        }
    } else if (c >= 0xE0 && c <= 0xEF) {
        const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = c == 0xED ? 0x9F : 0xBF;
        if (left >= 3 && s[1] >= lo && s[1] <= hi && (s[2] & 0xC0) == 0x80) {
            size = 3;
            return static_cast<std::uint32_t>(c & 0x0F) << 12 | static_cast<std::uint32_t>(s[1] & 0x3F) << 6 | (s[2] & 0x3F);
        }
    }
    return 0;
}

// FromUtf8 into out, which has room for utf8.size() bytes (no character grows in GBK).
std::size_t EncodeTo(std::string_view utf8, char* out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    const TEncodeTable& table = EncodeTable();
    char* o = out;
    std::size_t p = 0;
    while (p < n) {
        const std::size_t run = AsciiRun(utf8.data() + p, n - p);
        std::memcpy(o, utf8.data() + p, run);
        o += run;
        p += run;
        if (p >= n)
            break;
        std::size_t size = 0;
        const std::uint32_t cp = DecodeBmp(s + p, n - p, size);
        if (size > 0) {
            const std::uint16_t code = table[cp];
            if (code == 0) {
                *o++ = '?';
            } else if (code == AskIconvCode) {
                o += AskIconvToGbk(utf8.substr(p, size), o);
            } else if (code < 0x100) {
                *o++ = static_cast<char>(code);
            } else {
                *o++ = static_cast<char>(code >> 8);
                *o++ = static_cast<char>(code);
            }
            p += size;
            continue;
        }
        size = Utf8SequenceSize(s + p, n - p);
        // Beyond the plane of the table iconv says what it makes of a character (nothing at
        // all for a tag character, else '?').
        if (s[p] >= 0xF0 && size == 4)
            o += AskIconvToGbk(utf8.substr(p, size), o);
        else
            *o++ = '?';
        p += size;
    }
    return static_cast<std::size_t>(o - out);
}

} // namespace

namespace {

constexpr std::uint64_t HighBits = 0x8080808080808080ull;

// Index of the first byte (in memory order) whose high bit is set in a non-zero mask.
std::size_t FirstMarked(std::uint64_t mask)
{
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
    else
        return static_cast<std::size_t>(std::countl_zero(mask)) / 8;
}

// separator: a byte that ends every part of the text, so that a lead byte before it stands
// alone, as it would at the end of that part decoded on its own; -1 for none.
//
// Never writes more than n + 2 × (bytes from 0x80) bytes, though it stores eight bytes of
// ASCII at a time: a character takes at most two bytes more than its bytes from 0x80.
std::size_t Decode(std::string_view gbk, int separator, char* out)
{
    const auto* s = reinterpret_cast<const unsigned char*>(gbk.data());
    const std::size_t n = gbk.size();
    char* o = out;
    std::size_t p = 0;
    const TDecodeTable* table = nullptr;
    while (p < n) {
        if (p + 8 <= n) {
            std::uint64_t w;
            std::memcpy(&w, s + p, 8);
            std::memcpy(o, &w, 8);
            if ((w & HighBits) == 0) {
                o += 8;
                p += 8;
                continue;
            }
            const std::size_t ascii = FirstMarked(w & HighBits);
            o += ascii;
            p += ascii;
        } else {
            // The last few bytes: at once when they are ASCII, as they mostly are.
            std::uint64_t w = 0;
            std::memcpy(&w, s + p, n - p);
            const std::size_t ascii = (w & HighBits) == 0 ? n - p : FirstMarked(w & HighBits);
            std::memcpy(o, s + p, ascii);
            o += ascii;
            p += ascii;
            if (p == n)
                break;
        }
        if (table == nullptr)
            table = &DecodeTable();
        const unsigned char c = s[p];
        std::size_t size = 1;
        TPacked packed = 0;
        if (IsLeadByte(c) && p + 1 < n && s[p + 1] != separator) {
            size = 2;
            packed = table->Pair[static_cast<std::size_t>((c - 0x80) << 8 | s[p + 1])];
        } else if (!IsLeadByte(c)) {
            packed = table->Single[c - 0x80];
        }
        if (packed == 0) {
            *o++ = '?';
        } else if (packed == AskIconvPacked) {
            const std::size_t high = 1 + (size == 2 && s[p + 1] >= 0x80 ? 1 : 0);
            o += AskIconvToUtf8(gbk.substr(p, size), size + 2 * high, o);
        } else {
            o += PutPacked(packed, o);
        }
        p += size;
    }
    return static_cast<std::size_t>(o - out);
}

} // namespace

std::size_t DecodeTo(std::string_view gbk, char* out)
{
    return Decode(gbk, -1, out);
}

std::size_t DecodePartsTo(std::string_view gbk, char separator, char* out)
{
    return Decode(gbk, static_cast<unsigned char>(separator), out);
}

std::string ToUtf8(std::string_view gbk)
{
    if (IsAscii(gbk))
        return std::string(gbk);
    std::string out;
    AppendUtf8(out, gbk);
    return out;
}

void AppendUtf8(std::string& out, std::string_view gbk)
{
    const std::size_t at = out.size();
    out.resize(at + MaxUtf8Size(gbk.size()));
    out.resize(at + DecodeTo(gbk, out.data() + at));
}

std::string FromUtf8(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    std::string out;
    AppendGbk(out, utf8);
    return out;
}

void AppendGbk(std::string& out, std::string_view utf8)
{
    const std::size_t at = out.size();
    out.resize(at + utf8.size());
    out.resize(at + EncodeTo(utf8, out.data() + at));
}

std::size_t CharSize(std::string_view gbk, std::size_t pos)
{
    if (pos >= gbk.size())
        return 0;
    return IsLeadByte(static_cast<unsigned char>(gbk[pos])) && pos + 1 < gbk.size() ? 2 : 1;
}

std::string_view CutBytes(std::string_view gbk, std::size_t maxBytes)
{
    std::size_t pos = 0;
    while (pos < gbk.size()) {
        std::size_t n = CharSize(gbk, pos);
        if (pos + n > maxBytes)
            break;
        pos += n;
    }
    return gbk.substr(0, pos);
}

std::size_t Length(std::string_view utf8)
{
    return IsAscii(utf8) ? utf8.size() : FromUtf8(utf8).size();
}

std::string Cut(std::string_view utf8, std::size_t maxBytes)
{
    if (IsAscii(utf8))
        return std::string(utf8.substr(0, std::min(maxBytes, utf8.size())));
    std::string gbk = FromUtf8(utf8);
    return ToUtf8(CutBytes(gbk, maxBytes));
}

int CompareText(std::string_view utf8a, std::string_view utf8b)
{
    // Only single-byte characters fold: a trail byte may look like an ASCII letter.
    auto folded = [](std::string_view utf8) {
        std::string g = FromUtf8(utf8);
        for (std::size_t i = 0; i < g.size(); i += CharSize(g, i))
            if (CharSize(g, i) == 1 && g[i] >= 'a' && g[i] <= 'z')
                g[i] = static_cast<char>(g[i] - 32);
        return g;
    };
    std::string a = folded(utf8a);
    std::string b = folded(utf8b);
    int r = std::string_view(a).compare(b);  // char_traits<char> compares as unsigned char
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

} // namespace Gbk
