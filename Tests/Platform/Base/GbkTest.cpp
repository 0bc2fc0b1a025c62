/*
 * Checks conversion between UTF-8 and GBK, and the helpers that measure, cut and compare text by
 * its GBK bytes. The first tests use small tables with fixed answers. The later ones compare the
 * codec with iconv, over every two-byte code, every code point and a long run of random bytes. The
 * reference converters are function-local statics that keep one iconv descriptor each for the
 * whole run, so they must not be used from several threads at once. The last tests check that the
 * buffer, append and split-by-separator entry points agree with the plain ones.
 */
#include "Platform/Base/Gbk.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// The GBK bytes are spelled out because a round trip alone would also pass if both directions
// shared the same mistake.
TEST(Gbk, RoundTripsChineseAndAscii)
{
    const std::string text = "单项议价 YJ-01";
    std::string gbk = Gbk::FromUtf8(text);
    EXPECT_EQ(gbk, std::string("\xB5\xA5\xCF\xEE\xD2\xE9\xBC\xDB YJ-01"));
    EXPECT_EQ(Gbk::ToUtf8(gbk), text);
}

TEST(Gbk, BadBytesBecomeQuestionMarks)
{
    struct Case { std::string in; std::string utf8; };
    // The literal "A\xFF" "B" is split because a hex escape takes every hex digit after it, and B
    // is one.
    const Case cases[] = {
        {"\xB5", "?"},                // lead byte cut off at the end
        {"A\xFF" "B", "A?B"},         // 0xFF is never valid
        {"\x81\x20", "?"},            // lead byte with an impossible trail byte
    };
    // Only the start of the result is compared, so the row with 0x20 says nothing about what
    // follows its '?'.
    for (const auto& c : cases)
        EXPECT_EQ(Gbk::ToUtf8(c.in).substr(0, c.utf8.size()), c.utf8) << c.in;
    EXPECT_EQ(Gbk::FromUtf8("a\xC3"), "a?");  // broken UTF-8 sequence
    EXPECT_EQ(Gbk::FromUtf8("😀x"), "?x");    // outside GBK
}

// The count is that of the GBK form: "挂牌A" is 2 + 2 + 1 = 5, although it takes 7 bytes in UTF-8.
TEST(Gbk, LengthCountsDoubleBytes)
{
    EXPECT_EQ(Gbk::Length(""), 0u);
    EXPECT_EQ(Gbk::Length("abc"), 3u);
    EXPECT_EQ(Gbk::Length("挂牌A"), 5u);
}

// The text is UTF-8 but max counts GBK bytes. "a挂b" at 2 gives "a": 挂 would bring the total to 3,
// and the cut ends there instead of going on to 'b'.
TEST(Gbk, CutNeverSplitsACharacter)
{
    struct Case { const char* text; std::size_t max; const char* expect; };
    const Case cases[] = {
        {"挂牌", 0, ""}, {"挂牌", 1, ""}, {"挂牌", 2, "挂"}, {"挂牌", 3, "挂"},
        {"挂牌", 4, "挂牌"}, {"挂牌", 9, "挂牌"}, {"a挂b", 2, "a"}, {"a挂b", 3, "a挂"},
        {"abc", 2, "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Gbk::Cut(c.text, c.max), c.expect) << c.text << " " << c.max;
}

// This one takes GBK bytes. A lead byte with nothing after it fits as the third byte, while the
// complete pair would need four and is dropped whole.
TEST(Gbk, CutBytesTreatsLoneLeadByteAsOne)
{
    EXPECT_EQ(Gbk::CutBytes("ab\xB5", 3), "ab\xB5");
    EXPECT_EQ(Gbk::CutBytes("ab\xB5\xA5", 3), "ab");
}

// Just the sign of the result is checked. A text that is the start of another sorts before it.
TEST(Gbk, CompareTextFoldsAsciiOnly)
{
    EXPECT_EQ(Gbk::CompareText("abc", "ABC"), 0);
    EXPECT_LT(Gbk::CompareText("abc", "abd"), 0);
    EXPECT_GT(Gbk::CompareText("b", "A"), 0);
    EXPECT_LT(Gbk::CompareText("ab", "abc"), 0);
    // Chinese sorts after ASCII and in GBK order: 挂 (B9D2) before 牌 (C5C6).
    EXPECT_LT(Gbk::CompareText("z", "挂"), 0);
    EXPECT_LT(Gbk::CompareText("挂", "牌"), 0);
    // A trail byte in 'a'..'z' must not be folded: 0x81 0x61 vs 0x81 0x41.
    EXPECT_NE(Gbk::CompareText(Gbk::ToUtf8("\x81\x61"), Gbk::ToUtf8("\x81\x41")), 0);
}

} // namespace

// The table codec against iconv itself, through the conversion loop the platform used before
// it had tables: iconv over the whole text, and at a character iconv refuses, one '?' and a
// step over that character.
namespace {

// Owns one iconv descriptor. A descriptor carries conversion state from call to call, so Run
// resets it before each text and after each refusal; otherwise one bad input could affect the next
// result.
class TIconvReference {
public:
    TIconvReference(const char* to, const char* from) : FHandle(iconv_open(to, from)) {}
    ~TIconvReference() { iconv_close(FHandle); }

    // skip receives the text from the refused character on and returns how many bytes to step
    // over. It must return at least 1, or the loop would stay at the same place.
    template <typename Skip>
    std::string Run(std::string_view in, Skip skip)
    {
        // No input byte grows to more than three bytes in either direction, so the buffer cannot
        // fill up and an error from iconv means refused input.
        std::string out(in.size() * 4 + 16, '\0');
        iconv(FHandle, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t srcLeft = in.size();
        std::size_t written = 0;
        while (srcLeft > 0) {
            char* dst = out.data() + written;
            std::size_t dstLeft = out.size() - written;
            // iconv moves src, srcLeft, dst and dstLeft itself. On an error src stands at the
            // start of the refused character, and what was converted before it is already in out.
            // An invalid sequence and one cut off at the end are treated alike.
            const std::size_t r = iconv(FHandle, &src, &srcLeft, &dst, &dstLeft);
            written = out.size() - dstLeft;
            if (r != static_cast<std::size_t>(-1))
                break;
            out[written++] = '?';
            // The limit matters for a lead byte at the very end, whose skip size may be larger
            // than what is left.
            const std::size_t n = std::min(skip(std::string_view(src, srcLeft)), srcLeft);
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

// The step after a refused code comes from Gbk::CharSize, so a change there shifts this reference
// too.
std::string IconvToUtf8(std::string_view gbk)
{
    static TIconvReference conv("UTF-8", "GBK");
    return conv.Run(gbk, [](std::string_view s) { return Gbk::CharSize(s, 0); });
}

std::string IconvFromUtf8(std::string_view utf8)
{
    static TIconvReference conv("GBK", "UTF-8");
    return conv.Run(utf8, [](std::string_view s) {
        const unsigned char c = static_cast<unsigned char>(s[0]);
        const std::size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        for (std::size_t i = 1; i < n; ++i)
            if (i >= s.size() || (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
                return i;
        return n;
    });
}

std::string Hex(std::string_view s)
{
    std::string out;
    char buf[4];
    // unsigned char keeps bytes from 0x80 up from being sign-extended and printed as eight digits.
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

// Encodes by hand so that the input does not depend on the code under test. U+20AC takes the
// three-byte branch: E0 | 2 = E2, 80 | 02 = 82, 80 | 2C = AC. Surrogates are not refused here; the
// caller leaves them out.
std::string Utf8Of(std::uint32_t cp)
{
    std::string s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | cp >> 6);
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | cp >> 12);
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | cp >> 18);
        s += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// Covers 126 lead bytes with all 256 trail bytes, impossible ones included, 32256 codes in two
// settings each.
TEST(GbkTable, DecodesEveryDoubleByteCodeAsIconvDoes)
{
    int mismatches = 0;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0; trail <= 0xFF; ++trail) {
            // The braces build the string from two characters, so a zero trail byte is kept.
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            // Alone, and between ASCII so that a refused pair shows what it takes with it.
            for (const std::string& in : {code, "a" + code + "b"}) {
                const std::string expect = IconvToUtf8(in);
                // The counter moves only on a mismatch, since && stops before it otherwise. Ten
                // are printed in detail and the total is checked after the loops.
                if (Gbk::ToUtf8(in) != expect && mismatches++ < 10)
                    ADD_FAILURE() << Hex(in) << "-> " << Hex(Gbk::ToUtf8(in)) << "iconv " << Hex(expect);
            }
        }
    EXPECT_EQ(mismatches, 0);
}

TEST(GbkTable, EncodesEveryCodePointAsIconvDoes)
{
    int mismatches = 0;
    for (std::uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        // Surrogates are not characters and have no valid UTF-8 form, so they are left to the
        // bad-byte test.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const std::string in = "a" + Utf8Of(cp) + "b";
        const std::string expect = IconvFromUtf8(in);
        if (Gbk::FromUtf8(in) != expect && mismatches++ < 10)
            ADD_FAILURE() << std::hex << cp << ": " << Hex(Gbk::FromUtf8(in)) << "iconv " << Hex(expect);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(GbkTable, BadBytesAndTheEuroMatchIconvByteForByte)
{
    const std::string gbk[] = {
        "\x80", "a\x80z", "\xA2\xE3",              // the euro alone, and GBK's other euro-like code
        "\x81", "ab\xFE", "\xB5\xA5\xB5",          // lone lead bytes at the end
        "\x81\x20z", "\x81\x7F", "\x81\xFF", "\xFE\xA1", "\x81\x01\x06", "\xB5\x00x",  // impossible trail bytes
        "\xFF", "\xFF\xFF" "A", "\x80\x80\x81",    // bytes that start nothing
        std::string("\x00\xB5\xA5\x00", 4),
    };
    for (const std::string& in : gbk)
        EXPECT_EQ(Gbk::ToUtf8(in), IconvToUtf8(in)) << Hex(in);
    // In this mapping the euro is the single byte 0x80, although that byte lies just below the
    // lead bytes. The literals pin it in both directions, independent of iconv.
    EXPECT_EQ(Gbk::ToUtf8("\x80"), "€");
    EXPECT_EQ(Gbk::FromUtf8("€"), "\x80");

    const std::string utf8[] = {
        "\x80", "a\xBF" "b", "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF",   // stray and overlong
        "\xED\xA0\x80", "\xED\xBF\xBF" "x",                                              // surrogates
        "\xE4\xB8", "\xE4\xB8" "a", "\xE4" "ab", "\xF0\x9F\x98", "\xF0\x9F" "a",          // cut short
        "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF" "a",      // beyond Unicode
        "\xF3\xA0\x80\x81" "x", "😀", "a😀b",                                              // tag character, emoji
        "€", "·", "—", "\xEF\xBB\xBF" "x",
    };
    for (const std::string& in : utf8)
        EXPECT_EQ(Gbk::FromUtf8(in), IconvFromUtf8(in)) << Hex(in);
}

TEST(GbkTable, RandomBytesMatchIconvBothWays)
{
    // Bytes drawn mostly from the ranges where GBK and UTF-8 have their edges.
    const unsigned char alphabet[] = {0x00, 0x01, 0x06, 0x20, 0x3F, 0x40, 0x41, 0x7E, 0x7F, 0x80, 0x81, 0x8F, 0x90,
                                      0x9F, 0xA0, 0xA1, 0xA2, 0xB5, 0xBF, 0xC0, 0xC2, 0xD0, 0xDF, 0xE0, 0xE4, 0xED,
                                      0xEF, 0xF0, 0xF3, 0xF4, 0xF5, 0xFE, 0xFF};
    // A fixed seed and wrapping 32-bit arithmetic give the same 50000 texts on each run.
    std::uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat after a few steps, which would make the "% 4"
        // choice below a plain cycle, so they are shifted out.
        return seed >> 8;
    };
    for (int i = 0; i < 50000; ++i) {
        std::string in(1 + next() % 12, '\0');
        for (char& c : in)
            c = static_cast<char>(next() % 4 == 0 ? next() % 256 : alphabet[next() % sizeof alphabet]);
        // ASSERT ends the test at the first mismatch instead of printing thousands.
        ASSERT_EQ(Gbk::ToUtf8(in), IconvToUtf8(in)) << Hex(in);
        ASSERT_EQ(Gbk::FromUtf8(in), IconvFromUtf8(in)) << Hex(in);
        // The decoder writes no further than its size plus two bytes per byte from 0x80.
        const std::size_t room = in.size() + 2 * static_cast<std::size_t>(std::count_if(in.begin(), in.end(), [](char c) {
                                     return static_cast<unsigned char>(c) >= 0x80;
                                 }));
        // Sixteen marker bytes follow the permitted room and must still be there after decoding.
        // For B5 A5 the room is 2 + 2 * 2 = 6 bytes, while the character takes 3.
        std::string buffer(room + 16, '#');
        const std::size_t n = Gbk::DecodeTo(in, buffer.data());
        ASSERT_LE(n, room) << Hex(in);
        ASSERT_EQ(buffer.substr(room), std::string(16, '#')) << Hex(in);
    }
}

TEST(GbkTable, BufferAndAppendEntryPointsGiveTheSameText)
{
    const std::string gbk = Gbk::FromUtf8("单项议价 YJ-01 €") + "\x81";
    // DecodeTo writes into memory the caller provides and returns the length, so the buffer has to
    // have its largest size first and is shortened afterwards.
    std::string buffer(Gbk::MaxUtf8Size(gbk.size()), '#');
    buffer.resize(Gbk::DecodeTo(gbk, buffer.data()));
    EXPECT_EQ(buffer, "单项议价 YJ-01 €?");

    // The append forms must keep what the string already holds, here "x" and "y".
    std::string out = "x";
    Gbk::AppendUtf8(out, gbk);
    EXPECT_EQ(out, "x单项议价 YJ-01 €?");
    std::string back = "y";
    Gbk::AppendGbk(back, "挂牌€");
    EXPECT_EQ(back, "y\xB9\xD2\xC5\xC6\x80");
    EXPECT_EQ(Gbk::DecodeTo("", buffer.data()), 0u);
}

} // namespace

namespace {

// A separator always ends the character before it. In B5 01 the lead byte must not take 01 as its
// trail byte, or two fields would run together: 'a' 'b' 81 01 'c' 'd' gives "ab?", the separator
// and "cd".
TEST(GbkTable, PartsDecodeAsEachPartAlone)
{
    const std::string cases[] = {
        "ab\x81\x01" "cd", "\xB5\x01\xB5\xA5\x01", "\x01\x01", "\x81", "\xB5\xA5\x01\x81\x20" "x\x01\x80",
        Gbk::FromUtf8("电解铜\x01锌锭\x01") + "\xFE",
    };
    for (const std::string& in : cases) {
        std::string expect;
        std::size_t start = 0;
        // The last part is decoded before the loop ends, even when empty, so two separators alone
        // make three empty parts.
        for (;;) {
            const std::size_t end = in.find('\x01', start);
            expect += Gbk::ToUtf8(in.substr(start, end == std::string::npos ? std::string::npos : end - start));
            if (end == std::string::npos)
                break;
            expect += '\x01';
            start = end + 1;
        }
        std::string out(Gbk::MaxUtf8Size(in.size()), '\0');
        out.resize(Gbk::DecodePartsTo(in, '\x01', out.data()));
        EXPECT_EQ(out, expect) << Hex(in);
    }
}

} // namespace
