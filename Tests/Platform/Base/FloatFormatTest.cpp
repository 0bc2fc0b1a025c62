/*
 * Checks the exact text produced for floating and Currency values, by picture strings, by fixed
 * format kinds and in shortest form. Each test is a table of inputs with the expected text, run
 * through a loop whose EXPECT_EQ lets the remaining rows run after a mismatch. The picture tests
 * for floating values share one runner, while the others declare a local row type because their
 * calls take different arguments. The tests share no state, so a row can be added or moved freely.
 */
#include "Platform/Base/FloatFormat.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// The value is long double so that a row can hold 1.005L as well as the double 1.005, which round
// to different texts.
struct PictureCase {
    const char* format;
    long double value;
    const char* expect;
};

// The message prints the value narrowed to double, so an extended row can look the same as its
// double neighbour there.
void ExpectPictures(const std::vector<PictureCase>& cases)
{
    for (const auto& c : cases)
        EXPECT_EQ(FormatFloat(c.format, c.value), c.expect) << "format " << c.format << " value " << static_cast<double>(c.value);
}

// A '0' place is always written, a '#' place only when a digit needs it. A '0' further right also
// fixes the '#' places before it: "0.#0" turns 1.5 into "1.50". Integer digits beyond the picture
// are never cut, and "0." writes no bare point, so 12.7 gives "13".
TEST(FormatFloat, DigitPlacesAndTheDecimalPoint)
{
    ExpectPictures({
        {"0.##", 12.0, "12"},
        {"0.##", 3.14159, "3.14"},
        {"0.##", 0.005, "0.01"},
        {"0.00", 123.0, "123.00"},
        {"00000", 42, "00042"},
        {"0.0#", 1.5, "1.5"},
        {"0.0#", 1.25, "1.25"},
        {"0.0#", 1.0, "1.0"},
        {"0.#0", 1.5, "1.50"},
        {"#.##", 0.5, ".5"},
        {"#.##", 0, ""},
        {"0.", 12.7, "13"},
        {".00", 12.5, "12.50"},
        {"0", 1234567.0, "1234567"},
        {"0.0000", 12.5, "12.5000"},
        {"0.########", 12.50, "12.5"},
        {"0.##########", 1.0L / 3, "0.3333333333"},
        // The picture keeps 15 significant digits: the rest are zeros.
        {"0.##################", 0.1, "0.1"},
        {"0.000000000000000000", 1.0L / 3, "0.333333333333333000"},
        {"0.00", 1e-10, "0.00"},
        {"0.00", 123456789012345678.0, "123456789012346000.00"},
    });
}

// Cut half away from zero on the 18-digit expansion of the value.
TEST(FormatFloat, RoundingOnTheEighteenDigitExpansion)
{
    // Rounding happens once, from 18 digits. Going through 15 digits first would turn 9.995 into
    // 9.99500000000000 and then 10.00 instead of 9.99. A carry may add an integer digit, as in
    // 999.999 to "1000", and a result of zero loses its minus sign.
    ExpectPictures({
        {"0.00", 0.125, "0.13"},
        {"0.00", -0.125, "-0.13"},
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.5, "1"},
        {"0", 0.4, "0"},
        {"0", -0.4, "0"},
        {"0", 9.5, "10"},
        {"0.00", 9.995, "9.99"},        // 9.99499999999999922
        {"0.00", 1.005, "1.00"},        // 1.00499999999999989
        {"0.00", 12.345, "12.35"},      // 12.3450000000000006
        {"0.00", 2.675, "2.67"},        // 2.67499999999999982
        {"0.00", 1.005L, "1.01"},       // an extended value, not a double
        {"0.0", 0.05, "0.1"},
        {"0.##", 999.999, "1000"},
    });
}

// One comma anywhere in the digit places turns grouping on, even at the end as in "0.00,".
// Grouping is applied after rounding and zero padding: 999.5 becomes "1,000" and 12 under "0,000"
// becomes "0,012".
TEST(FormatFloat, ThousandsSeparators)
{
    ExpectPictures({
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0", 999.5, "1,000"},
        {"#,##0", 0, "0"},
        {"#,###", 0, ""},
        {"#,##0.00", 0.5, "0.50"},
        {"0,000", 12, "0,012"},
        {"#,##0", 123, "123"},
        {"#,##0", 1e15, "1,000,000,000,000,000"},
        {"0.00,", 1234.5, "1,234.50"},
    });
}

// Quoted text is copied as it stands, so a ';' or '0' inside it neither splits sections nor takes
// a digit, and an open quote runs to the end. '%' is plain text and does not multiply by 100. The
// point follows the last integer digit directly, ahead of literals in between, hence "1. x50".
TEST(FormatFloat, LiteralTextQuotesAndPercent)
{
    ExpectPictures({
        {"'Price: '0.00", 3.5, "Price: 3.50"},
        {"\"¥\"0.00", 3.5, "¥3.50"},
        {"0.00' ;#0'", 1, "1.00 ;#0"},
        {"0.00 元", 3, "3.00 元"},
        {"#0.00%", 12.5, "12.50%"},
        {"'unterminated 0", 1, "unterminated 0"},
        {"x0y", 5, "x5y"},
        {"0 'x'.00", 1.5, "1. x50"},
    });
}

TEST(FormatFloat, SectionsForNegativeAndZero)
{
    ExpectPictures({
        {"0.##;-0.##", -3.14159, "-3.14"},
        {"0.##;(0.##)", -3.14159, "(3.14)"},
        {"0.##;", -2.5, "-2.5"},
        {"0;(0)", -7, "(7)"},
        {"0;(0)", 7, "7"},
        {"0.00;(0.00);zero", 0, "zero"},
        {"0.00;(0.00);zero", -0.001, "zero"},
        {"0.00;(0.00);zero", 0.001, "zero"},
        {"0.00;(0.00)", -0.001, "0.00"},
        {"0.00;;zero", -1.5, "-1.50"},
        {"0;-0;'--'", 0, "--"},
        {"0.0;-0.0;", 0, "0.0"},
        {"0.0;-0.0", -0.0, "0.0"},
        {"0.0;-0.0;z;ignored", 0, "z"},
        {"'a;b'0;'c;d'0", -1, "c;d1"},
    });
}

// The places before the point set how many integer digits the mantissa has: 12345 under "##0.0E+0"
// is "123.5E+2", and the exponent need not be a multiple of three. "E+" writes the sign in both
// directions, "E-" only for negative exponents, and the zeros after it give the least number of
// exponent digits.
TEST(FormatFloat, ExponentSections)
{
    ExpectPictures({
        {"0.00E+00", 1234.5, "1.23E+03"},
        {"0.00E+00", 0.000123, "1.23E-04"},
        {"0.00E-00", 1234.5, "1.23E03"},
        {"0.00E-0", 0.0123, "1.23E-2"},
        {"##0.0E+0", 12345, "123.5E+2"},
        {"0.0e+00", 0, "0.0e+00"},
        {"0E+0", 5, "5E+0"},
        {"0.###E+000", -1.5e-20, "-1.5E-020"},
        {"00E+0", 1, "10E-1"},
        {"#.###E-0", 0, "0E0"},
        {"#.###E-0", 1.5, "1.5E0"},
        {"#.###E+00", -0.0, "0E+00"},
        {"##0.0E+0", 0, "0.0E+0"},
    });
}

// 1e20 has 21 integer digits, more than the 18 available, so the picture is dropped together with
// its grouping and decimals. An empty picture or empty first section takes the same general form.
TEST(FormatFloat, OutOfRangeAndSpecialValuesFallBackToGeneral)
{
    ExpectPictures({
        {"0", 1e20, "1E20"},
        {"#,##0.00", -1e25, "-1E25"},
        {"", 1.5, "1.5"},
        {";", 1.5, "1.5"},
        {"0.00", std::numeric_limits<long double>::quiet_NaN(), "NAN"},
        {"0.00", std::numeric_limits<long double>::infinity(), "INF"},
        {"0.00", -std::numeric_limits<long double>::infinity(), "-INF"},
    });
}

// Fifteen significant digits hide binary noise, so 0.1 + 0.2 gives "0.3". Plain notation ends at
// 15 integer digits: 123456789012345 is written out but 1e15, with 16, becomes "1E15". On the
// small side 0.0001 is still plain and 0.00001 is not.
TEST(FloatToStr, FifteenDigitsShortestForm)
{
    struct Case {
        long double value;
        const char* expect;
    };
    const Case cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {1, "1"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0L / 3, "0.333333333333333"},
        {2.0L / 3, "0.666666666666667"},
        {12345.678, "12345.678"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {1.5e20, "1.5E20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-1.23e-7, "-1.23E-7"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {1e4000L, "1E4000"},
        {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<long double>::infinity(), "INF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStr(c.value), c.expect) << static_cast<double>(c.value);
}

// precision counts significant digits. digits means decimals for the fixed, number and currency
// kinds, but the least number of exponent digits for ffExponent and ffGeneral. With ffGeneral,
// 1234.5 at precision 3 needs an exponent because four integer digits do not fit, while precision
// 4 gives "1235".
TEST(FloatToStrF, EachFormat)
{
    struct Case {
        long double value;
        TFloatFormat format;
        int precision;
        int digits;
        const char* expect;
    };
    const Case cases[] = {
        {1234.5, ffFixed, 15, 2, "1234.50"},
        {1234.5, ffNumber, 15, 2, "1,234.50"},
        {-1234.5, ffCurrency, 15, 2, "-1,234.50"},
        {1234.5, ffExponent, 6, 2, "1.23450E+03"},
        {1234.5, ffExponent, 4, 0, "1.235E+3"},
        {-0.0, ffExponent, 3, 3, "0.00E+000"},
        {1e20, ffFixed, 15, 2, "1E20"},
        {0.5, ffFixed, 15, 0, "1"},
        {-0.001, ffFixed, 15, 2, "0.00"},
        {0.0123, ffFixed, 15, 3, "0.012"},
        {1234.5, ffGeneral, 3, 0, "1.23E3"},
        {1234.5, ffGeneral, 4, 2, "1235"},
        {0.00001, ffGeneral, 15, 2, "1E-05"},
        {1.5, ffExponent, 1, 0, "1.5E+0"},  // precision is at least 2
        {1.0L / 3, ffFixed, 40, 30, "0.333333333333333333"},  // at most 18 digits each
        {999.996, ffNumber, 15, 2, "1,000.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.expect)
            << static_cast<double>(c.value) << " format " << c.format;
}

// Raw values count ten-thousandths, so 12345600 is 1234.56. The limits have 19 digits and would
// lose their tail in a 15-digit float form. Raw -5000 checks that the sign survives a zero integer
// part.
TEST(CurrToStr, ExactShortestText)
{
    struct Case {
        Currency value;
        const char* expect;
    };
    const Case cases[] = {
        {Currency::FromRaw(12345600), "1234.56"},
        {Currency(1234), "1234"},
        {Currency::FromRaw(-5000), "-0.5"},
        {Currency(), "0"},
        {Currency::FromRaw(1), "0.0001"},
        {Currency::FromRaw(-10), "-0.001"},
        {Currency::MaxValue(), "922337203685477.5807"},
        {Currency::MinValue(), "-922337203685477.5808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CurrToStr(c.value), c.expect);
        EXPECT_EQ(c.value.ToString(), c.expect);
    }
}

// Rounding is half away from zero on the raw integer: 12350 is 1.2350 and gives "1.24", while
// 12345 gives "1.23". Raw -1 rounds to zero at two places and therefore picks the third section.
TEST(FormatCurr, PicturesOnExactDigits)
{
    struct Case {
        const char* format;
        Currency value;
        const char* expect;
    };
    const Case cases[] = {
        {"#,##0.00", Currency::FromRaw(12345000), "1,234.50"},
        {"0.00", Currency::FromRaw(12345), "1.23"},
        {"0.00", Currency::FromRaw(12350), "1.24"},
        {"0", Currency::FromRaw(-25000), "-3"},
        {"0.00;(0.00)", Currency(-1), "(1.00)"},
        {"0.00;(0.00);-", Currency::FromRaw(-1), "-"},
        {"#,##0.0000", Currency::MaxValue(), "922,337,203,685,477.5807"},
        {"#,##0", Currency::MinValue(), "-922,337,203,685,478"},
        {"", Currency::FromRaw(15000), "1.5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatCurr(c.format, c.value), c.expect) << c.format;
    EXPECT_EQ(CurrToStrF(Currency::FromRaw(12345000), ffNumber, 2), "1,234.50");
    EXPECT_EQ(CurrToStrF(Currency::FromRaw(-12345000), ffFixed, 0), "-1235");
}

} // namespace
