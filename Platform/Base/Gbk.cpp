#include "Platform/Base/Gbk.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace Gbk {
namespace {

bool IsAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One converter per thread and direction: iconv descriptors carry state and are not shareable.
class Converter {
public:
    Converter(const char* to, const char* from) : FHandle(iconv_open(to, from)) {}
    ~Converter()
    {
        if (FHandle != reinterpret_cast<iconv_t>(-1))
            iconv_close(FHandle);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // skip(pos) tells how many input bytes an unconvertible character at pos spans.
    template <typename Skip>
    std::string Run(std::string_view in, Skip skip)
    {
        std::string out;
        if (FHandle == reinterpret_cast<iconv_t>(-1)) {
            for (char c : in)
                out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
            return out;
        }
        iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
        out.resize(in.size() * 2 + 8);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        std::size_t written = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + written;
            std::size_t dstLeft = out.size() - written;
            std::size_t r = iconv(FHandle, &src, &srcLeft, &dst, &dstLeft);
            written = out.size() - dstLeft;
            if (r != static_cast<std::size_t>(-1))
                break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ or EINVAL: replace the offending character and go on.
            if (out.size() - written < 1)
                out.resize(out.size() * 2);
            out[written++] = '?';
            std::size_t n = std::min(skip(std::string_view(src, srcLeft)), srcLeft);
            src += n;
            srcLeft -= n;
            iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
        }
        out.resize(written);
        return out;
    }

private:
    iconv_t FHandle;
};

std::size_t Utf8SequenceSize(std::string_view s)
{
    unsigned char c = static_cast<unsigned char>(s[0]);
    std::size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // Stop at the next byte that cannot continue the sequence.
    for (std::size_t i = 1; i < n; ++i)
        if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            return i;
    return n;
}

} // namespace

std::string ToUtf8(std::string_view gbk)
{
    if (IsAscii(gbk))
        return std::string(gbk);
    thread_local Converter conv("UTF-8", "GBK");
    return conv.Run(gbk, [](std::string_view s) { return CharSize(s, 0); });
}

std::string FromUtf8(std::string_view utf8)
{
    if (IsAscii(utf8))
        return std::string(utf8);
    thread_local Converter conv("GBK", "UTF-8");
    return conv.Run(utf8, Utf8SequenceSize);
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
