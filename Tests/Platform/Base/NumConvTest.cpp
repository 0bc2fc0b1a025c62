/*
 * Holds the number conversions to exact results: integers to decimal and hex text, text back to
 * integers, reals and Currency, and reals or Currency rounded to whole numbers. Tables of inputs
 * run through the parsers in their different forms, which must agree: the plain call throws
 * EConvertError, the Def call returns the caller's fallback, and the Try call returns false and
 * leaves its output alone. Round and Trunc answer values that have no 64-bit result with
 * EInvalidOperation.
 */
#include "Platform/Base/NumConv.h"

#include "Platform/Base/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

TEST(IntToStr, SignedAndUnsignedWidths)
{
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-1), "-1");
    EXPECT_EQ(IntToStr(std::numeric_limits<int>::min()), "-2147483648");
    EXPECT_EQ(IntToStr(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
    EXPECT_EQ(IntToStr(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
}

TEST(IntToHex, UpperCaseMinimumDigitsOwnWidth)
{
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0xABCDEF, 2), "ABCDEF");
    EXPECT_EQ(IntToHex(0, 0), "0");
    // A negative value prints as the bit pattern of its argument's own type, so the casts below
    // decide the length: -1 gives 8 digits as int, 16 as int64 and 4 as int16. The second argument
    // only pads and never cuts digits off.
    EXPECT_EQ(IntToHex(-1, 1), "FFFFFFFF");
    EXPECT_EQ(IntToHex(static_cast<std::int64_t>(-1), 1), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToHex(static_cast<std::int16_t>(-1), 1), "FFFF");
    EXPECT_EQ(IntToHex(static_cast<int>(0xFF000005), 8), "FF000005");  // a system colour
    EXPECT_EQ(IntToHex(1, -3), "1");
}

TEST(StrToInt, AcceptsTheRuntimeGrammar)
{
    struct Case {
        const char* text;
        int value;
    };
    // The sign comes before the hex prefix, so "-$10" is -16. Hex may fill all 32 bits and is then
    // read as a signed pattern, which makes "$FFFFFFFF" -1, while decimal text must fit the signed
    // range.
    const Case cases[] = {
        {"0", 0}, {"123", 123}, {"  42", 42}, {"+7", 7}, {"-7", -7}, {"007", 7},
        {"$FF", 255}, {"$ff", 255}, {"0x1f", 31}, {"0XFF", 255}, {"-$10", -16},
        {"2147483647", 2147483647}, {"-2147483648", std::numeric_limits<int>::min()},
        {"$FFFFFFFF", -1}, {"$80000000", std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
        int v = 0;
        EXPECT_TRUE(TryStrToInt(c.text, v)) << c.text;
        EXPECT_EQ(v, c.value);
    }
}

TEST(StrToInt, RejectsGarbageAndOverflow)
{
    // Blanks are skipped only in front, so "42 " fails, and a tab does not count as a blank.
    // "$100000000" needs 33 bits.
    const char* bad[] = {"", " ", "42 ", "4 2", "abc", "12a", "2147483648", "-2147483649", "$", "0x",
                         "$100000000", "+", "-", "1.5", "\t5", "1e3", "99999999999999999999999", "--1"};
    for (const char* text : bad) {
        EXPECT_EQ(StrToIntDef(text, -99), -99) << text;
        // The 5 is a marker: a failed parse must not write to the output.
        int v = 5;
        EXPECT_FALSE(TryStrToInt(text, v)) << text;
        EXPECT_EQ(v, 5);
    }
    try {
        StrToInt("12a");
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'12a' is not a valid integer value");
    }
}

TEST(StrToInt64, FullRangeAndHex)
{
    EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_EQ(StrToInt64(" 0x100000000"), 4294967296);
    EXPECT_EQ(StrToInt64Def("9223372036854775808", 3), 3);
    EXPECT_EQ(StrToInt64Def("$10000000000000000", 3), 3);
    std::int64_t v = 0;
    EXPECT_TRUE(TryStrToInt64("-5", v));
    EXPECT_EQ(v, -5);
    EXPECT_THROW(StrToInt64("x"), EConvertError);
}

TEST(StrToFloat, AcceptsBlanksSignAndExponent)
{
    struct Case {
        const char* text;
        long double value;
    };
    // Blanks are allowed on both sides here, unlike for integers. "1e-5000" is too small to hold
    // and succeeds as 0, while too large a number is an error. The L suffixes matter, because 0.1
    // as a double differs from 0.1L.
    const Case cases[] = {
        {"1.5", 1.5L}, {" 1.5 ", 1.5L}, {"-2.5e3", -2500}, {"+.5", 0.5L}, {"5.", 5},
        {"1E+2", 100}, {"1e-2", 0.01L}, {"0", 0}, {"0.1", 0.1L}, {"1e-5000", 0},
        {"000123.4500", 123.45L}, {"1e4000", 1e4000L},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrToFloat(c.text), c.value) << c.text;
        long double v = 0;
        EXPECT_TRUE(TryStrToFloat(c.text, v)) << c.text;
    }
    // -0 compares equal to 0, so only the sign bit shows whether the minus survived.
    EXPECT_TRUE(std::signbit(StrToFloat("-0")));
}

TEST(StrToFloat, RejectsGarbageAndOverflow)
{
    const char* bad[] = {"", " ", ".", "1,5", "1.2.3", "abc", "1e", "1e+", "inf", "nan", "0x10", "1 2",
                         "1e99999", "--1", "1.5f", "$5", "- 1", "e5", "\t1"};
    for (const char* text : bad) {
        EXPECT_EQ(StrToFloatDef(text, -1), -1) << text;
        long double v = 7;
        EXPECT_FALSE(TryStrToFloat(text, v)) << text;
        EXPECT_EQ(v, 7);
    }
    try {
        StrToFloat("1,5");
        ADD_FAILURE() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'1,5' is not a valid floating point value");
    }
    double d = 0;
    EXPECT_FALSE(TryStrToFloat("1e400", d));  // fits extended, not double
    EXPECT_TRUE(TryStrToFloat("2.5", d));
    EXPECT_EQ(d, 2.5);
}

TEST(StrToCurr, ExactDecimalHalfToEven)
{
    struct Case {
        const char* text;
        std::int64_t raw;
    };
    // The raw value is the amount times 10000. "1.00005" gives 10000.5, a tie that goes to the
    // even 10000, "1.00015" gives 10001.5 and goes to 10002, and the last digit of "1.000051"
    // breaks the tie upward. The final case is 9223372036854775806.9, which rounds to the maximum
    // and still fits.
    const Case cases[] = {
        {"1234.56", 12345600},
        {"-0.5", -5000},
        {" 1.00005 ", 10000},
        {"1.00015", 10002},
        {"1.000051", 10001},
        {"-1.00015", -10002},
        {"1.5E2", 1500000},
        {"0.00004999", 0},
        {"0.00005", 0},
        {"0.00015", 2},
        {"1e-9999", 0},
        {"922337203685477.5807", std::numeric_limits<std::int64_t>::max()},
        {"-922337203685477.5808", std::numeric_limits<std::int64_t>::min()},
        {"922337203685477.58069", std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrToCurr(c.text).Raw(), c.raw) << c.text;
    const char* bad[] = {"922337203685477.5808", "-922337203685477.5809", "1e20", "1e999999999999", "abc", "", "1,0"};
    for (const char* text : bad) {
        EXPECT_EQ(StrToCurrDef(text, Currency(9)), Currency(9)) << text;
        EXPECT_THROW(StrToCurr(text), EConvertError) << text;
    }
}

TEST(Round, HalvesGoToTheEvenNeighbour)
{
    struct Case {
        long double value;
        std::int64_t expect;
    };
    const Case cases[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {-0.5, 0},
        {2.4999999, 2}, {2.5000001, 3}, {-2.5000001, -3}, {1e15 + 0.5, 1000000000000000},
        {-9223372036854775808.0L, std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Round(c.value), c.expect) << static_cast<double>(c.value);
    // Raw 25000 is 2.5 and goes to 2, while -25001 is -2.5001, past the tie, and goes to -3.
    EXPECT_EQ(Round(Currency::FromRaw(25000)), 2);
    EXPECT_EQ(Round(Currency::FromRaw(35000)), 4);
    EXPECT_EQ(Round(Currency::FromRaw(-25000)), -2);
    EXPECT_EQ(Round(Currency::FromRaw(-25001)), -3);
    EXPECT_THROW(Round(std::numeric_limits<long double>::quiet_NaN()), EInvalidOperation);
    EXPECT_THROW(Round(1e19), EInvalidOperation);
    // This lies below 2^63, but the tie rounds up to the even 2^63, one more than an int64 holds.
    // The range check therefore has to consider the rounded result.
    EXPECT_THROW(Round(9223372036854775807.5L), EInvalidOperation);
}

TEST(Trunc, TowardZero)
{
    EXPECT_EQ(Trunc(2.7), 2);
    EXPECT_EQ(Trunc(-2.7), -2);
    // Raw -27000 is -2.7. Cutting toward zero gives -2, where rounding down would give -3.
    EXPECT_EQ(Trunc(Currency::FromRaw(-27000)), -2);
    EXPECT_THROW(Trunc(std::numeric_limits<long double>::infinity()), EInvalidOperation);
    EXPECT_THROW(Trunc(-1e19), EInvalidOperation);
}

} // namespace
