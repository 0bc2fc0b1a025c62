/*
 * Checks Format, which fills a template of '%' specifiers from a list of typed arguments. Most
 * tests hand rows of template, arguments and expected text to one runner, grouped by argument kind
 * and specifier feature. A separate table pins the wording of EConvertError for bad templates, and
 * a closing loop feeds in random templates. Chinese text appears throughout because the widths of
 * %s count GBK bytes, not characters.
 */
#include "Platform/Base/Format.h"

#include "Platform/Base/Exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

// The literal's type in args decides the kind of argument: 1.5, 1.5L and 2.5f reach Format as
// different floating types, and -1 differs from a 64-bit -1.
struct Case {
    const char* format;
    std::vector<TVarRec> args;
    std::string expect;
};

// The try block sits inside the loop, so a row that raises is reported with its template and the
// following rows still run.
void ExpectCases(const std::vector<Case>& cases)
{
    for (const auto& c : cases) {
        try {
            EXPECT_EQ(Format(c.format, c.args), c.expect) << "format: " << c.format;
        } catch (const Exception& e) {
            ADD_FAILURE() << "format: " << c.format << " raised " << e.Message();
        }
    }
}

// Precision is the least number of digits, with zeros placed after the sign; width then pads the
// whole. For -42, "%8.5d" first gives "-00042" and then two blanks. Width never cuts. %u and %x
// use the argument's own size, so -1 is FFFFFFFF as int and sixteen F's as a 64-bit value. Hex
// digits are capitals for both 'x' and 'X'.
TEST(Format, IntegersWithWidthPrecisionAndJustification)
{
    ExpectCases({
        {"%d", {42}, "42"},
        {"%d", {-42}, "-42"},
        {"%5d", {42}, "   42"},
        {"%-5d|", {42}, "42   |"},
        {"%.5d", {-42}, "-00042"},
        {"%8.5d", {-42}, "  -00042"},
        {"%2d", {12345}, "12345"},
        {"%d", {std::numeric_limits<std::int64_t>::min()}, "-9223372036854775808"},
        {"%d", {std::numeric_limits<std::uint64_t>::max()}, "18446744073709551615"},
        {"%u", {-1}, "4294967295"},
        {"%u", {static_cast<long long>(-1)}, "18446744073709551615"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%x", {static_cast<std::int64_t>(-1)}, "FFFFFFFFFFFFFFFF"},
        {"%D|%X", {7, 171}, "7|AB"},
    });
}

// Without a precision, %f, %n and %m write two decimals and %e fifteen significant digits. For %e
// and %g the precision counts significant digits, not decimals, so "%.3e" gives "-1.23E-004".
TEST(Format, FloatsFollowTheRuntimeForms)
{
    ExpectCases({
        {"%f", {1.5}, "1.50"},
        {"%.0f", {2.5}, "3"},
        {"%.3f", {-0.0005}, "-0.001"},
        {"%.2f", {-0.001}, "0.00"},
        {"%f", {1.005}, "1.00"},
        {"%.1f", {1e20}, "1E20"},  // more integer digits than 18
        {"%.1f", {1e17}, "100000000000000000.0"},
        {"%e", {1234.5}, "1.23450000000000E+003"},
        {"%.3e", {-0.000123456}, "-1.23E-004"},
        {"%e", {0.0}, "0.00000000000000E+000"},
        {"%g", {0.1}, "0.1"},
        {"%g", {1e20}, "1E20"},
        {"%g", {123456789012345678.0}, "1.23456789012346E17"},
        {"%.3g", {1234.5}, "1.23E3"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.0n", {-999.5}, "-1,000"},
        {"%m", {-1234.5}, "-1,234.50"},
        {"%8.2f|", {3.14159}, "    3.14|"},
        {"%-8.2f|", {3.14159}, "3.14    |"},
        {"%f", {1.5L}, "1.50"},
        {"%f", {2.5f}, "2.50"},
    });
}

// The amounts must not pass through a 15-digit float: MaxValue has 19 digits and has to come out
// whole. Raw 12350 and 12349 sit on either side of the rounding step at two decimals.
TEST(Format, CurrencyArgumentsAreFormattedExactly)
{
    ExpectCases({
        {"%m", {Currency(1234)}, "1,234.00"},
        {"%f", {Currency::FromRaw(12350)}, "1.24"},
        {"%f", {Currency::FromRaw(12349)}, "1.23"},
        {"%.4n", {Currency::MaxValue()}, "922,337,203,685,477.5807"},
        {"%g", {Currency::FromRaw(-5000)}, "-0.5"},
        {"%.3e", {Currency(1234)}, "1.23E+003"},
    });
}

// A Chinese character counts as two. Precision 3 on "挂牌价" has room for one character and half of
// the next, which is dropped. The cut comes before the padding, so "%5.3s" gives two blanks and
// "abc". A null const char* is empty text, unlike a bare nullptr, which is a pointer argument and
// is refused by %s.
TEST(Format, TextIsCutAndPaddedInGbkBytes)
{
    ExpectCases({
        {"%s交易节:%s", {"YJ", "第一节"}, "YJ交易节:第一节"},
        {"%s", {'c'}, "c"},
        {"[%s]", {""}, "[]"},
        {"[%s]", {static_cast<const char*>(nullptr)}, "[]"},
        {"%.2s", {"abcdef"}, "ab"},
        {"%.3s", {"挂牌价"}, "挂"},
        {"%.4s", {"挂牌价"}, "挂牌"},
        {"%.1s", {"挂"}, ""},
        {"%6s|", {"挂牌"}, "  挂牌|"},
        {"%-6s|", {"挂牌"}, "挂牌  |"},
        {"%3s|", {"挂牌"}, "挂牌|"},
        {"%5.3s|", {"abcdef"}, "  abc|"},
    });
}

// An index also moves the position for the specifiers after it: in "%1:s %s" the second one takes
// argument 2, not 0.
TEST(Format, IndexesSelectArgumentsAndLaterSpecifiersContinue)
{
    ExpectCases({
        {"%1:s %0:s", {"a", "b"}, "b a"},
        {"%1:s %s", {"a", "b", "c"}, "b c"},
        {"%0:s%0:s%s", {"x", "y"}, "xxy"},
        {"%0:d-%0:5d", {7}, "7-    7"},
    });
}

// Each '*' uses up an argument before the value itself. In "%*.*f" 8 is the width, 1 the precision
// and 2.25 the value, giving "2.3" behind five blanks. A negative width from a '*' means left
// justified.
TEST(Format, StarTakesWidthAndPrecisionFromTheArguments)
{
    ExpectCases({
        {"%*d", {5, 42}, "   42"},
        {"%-*d|", {4, 7}, "7   |"},
        {"%*d|", {-4, 7}, "7   |"},
        {"%.*f", {3, 1.0}, "1.000"},
        {"%*.*f", {8, 1, 2.25}, "     2.3"},
        {"%.*s", {2, "abc"}, "ab"},
    });
}

// Arguments left over are ignored, so "no specifiers" with two of them is no error.
TEST(Format, PercentSignsAndPlainText)
{
    ExpectCases({
        {"100%%", {}, "100%"},
        {"%%%d%%", {5}, "%5%"},
        {"", {}, ""},
        {"no specifiers", {1, "unused"}, "no specifiers"},
        {"%p", {reinterpret_cast<const void*>(std::uintptr_t{0x1234})}, "0000000000001234"},
        {"%p", {nullptr}, "0000000000000000"},
    });
}

// A braced list, separate arguments and a ready vector must give the same text.
TEST(Format, TheThreeCallFormsAgree)
{
    std::string caption = "单项议价";
    std::string_view section = "第二节";
    EXPECT_EQ(Format("%s交易节:%s", {caption, section}), "单项议价交易节:第二节");
    EXPECT_EQ(Format("%s交易节:%s", caption, section), "单项议价交易节:第二节");
    std::vector<TVarRec> args = {caption, section};
    EXPECT_EQ(Format("%s交易节:%s", args), "单项议价交易节:第二节");
    EXPECT_EQ(Format("共有%d笔%s数据 查询用时 %f秒!", 3, "成交", 0.25), "共有3笔成交数据 查询用时 0.25秒!");
    EXPECT_EQ(Format("plain"), "plain");
}

// message is searched for inside the raised text, so the width rows can give just its ending.
struct ErrorCase {
    const char* format;
    std::vector<TVarRec> args;
    const char* message;
};

// The offset counts bytes from the start of the template to the '%'. The quoted specifier stops at
// the character that broke it, so "%5-d" is shown as '%5-', and a multi-byte character is quoted
// whole. A bad '*' argument is named by its own index. The 21-digit width exceeds 64 bits, so it
// must hit the limit instead of wrapping to a small number.
TEST(Format, BadTemplatesAndArgumentsRaiseNamingTheSpecifier)
{
    const std::vector<ErrorCase> cases = {
        {"%d", {"x"}, "Format '%d' at offset 0 invalid or incompatible with argument 0 (string)"},
        {"ab %s", {1}, "Format '%s' at offset 3 invalid or incompatible with argument 0 (integer)"},
        {"%f", {1}, "Format '%f' at offset 0 invalid or incompatible with argument 0 (integer)"},
        {"%d", {1.5}, "Format '%d' at offset 0 invalid or incompatible with argument 0 (float)"},
        {"%x", {Currency(1)}, "Format '%x' at offset 0 invalid or incompatible with argument 0 (currency)"},
        {"%s", {nullptr}, "Format '%s' at offset 0 invalid or incompatible with argument 0 (pointer)"},
        {"%p", {1}, "Format '%p' at offset 0 invalid or incompatible with argument 0 (integer)"},
        {"%*d", {"x", 1}, "Format '%*d' at offset 0 invalid or incompatible with argument 0 (string)"},
        {"%d %d", {1}, "No argument for format '%d' at offset 3 (argument 1 of 1)"},
        {"%3:d", {1}, "No argument for format '%3:d' at offset 0 (argument 3 of 1)"},
        {"%s", {}, "No argument for format '%s' at offset 0 (argument 0 of 0)"},
        {"abc%", {}, "Invalid format specifier '%' at offset 3"},
        {"%q", {1}, "Invalid format specifier '%q' at offset 0"},
        {"%5", {1}, "Invalid format specifier '%5' at offset 0"},
        {"%-", {}, "Invalid format specifier '%-' at offset 0"},
        {"%.", {}, "Invalid format specifier '%.' at offset 0"},
        {"%1:", {}, "Invalid format specifier '%1:' at offset 0"},
        {"x%中", {1}, "Invalid format specifier '%中' at offset 1"},
        {"%5-d", {1}, "Invalid format specifier '%5-' at offset 0"},
        {"%999999999999999999999d", {1}, "asks for a width or precision above 65536"},
        {"%.99999999d", {1}, "asks for a width or precision above 65536"},
        {"%*d", {1000000, 1}, "asks for a width or precision above 65536"},
    };
    for (const auto& c : cases) {
        // A row fails when nothing is raised or the text differs; an exception of another type
        // leaves the loop and fails the test.
        try {
            std::string s = Format(c.format, c.args);
            ADD_FAILURE() << "format: " << c.format << " gave " << s;
        } catch (const EConvertError& e) {
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << c.format << ": " << e.Message();
        }
    }
}

// Templates come from dictionaries: any byte soup either formats or raises EConvertError.
TEST(Format, ArbitraryTemplatesNeverMisbehave)
{
    // '%' appears three times to make specifiers frequent. Picks are single bytes, so 中 mostly
    // arrives as broken UTF-8.
    const std::string alphabet = "%%%-*.:0123456789dsxfegnmpuDS中a ";
    // The fixed seed gives the same templates on each run, so a failure can be repeated.
    std::mt19937 random(20240501);
    std::vector<TVarRec> args = {42, "text", 2.5, -7, Currency(3), 'c', nullptr, 3};
    int formatted = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string format;
        int length = static_cast<int>(random() % 12);
        for (int k = 0; k < length; ++k)
            format += alphabet[random() % alphabet.size()];
        try {
            std::string s = Format(format, args);
            ++formatted;
            // A template has at most 11 bytes. That is room for one five-digit width, as in
            // "%65536d", and a short one beside it, so the width limit keeps the text far below
            // this bound.
            EXPECT_LT(s.size(), 200000u);
        } catch (const EConvertError&) {
        }
    }
    // Guards against a loop that passes only because every template raised.
    EXPECT_GT(formatted, 0);
}

} // namespace
