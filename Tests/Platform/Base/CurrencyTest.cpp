/*
 * Checks an amount type that counts ten-thousandths in a signed 64-bit integer. Amounts are built
 * from whole numbers, floating-point values, text or a raw count, put through the operators, and
 * compared as amounts or by raw count, which shows the last digit exactly. Two rules run through
 * the tests: a result that falls between two raw counts goes to the nearest, ties to the even one,
 * and a result that doesn't fit raises instead of wrapping.
 */
#include "Platform/Base/Currency.h"

#include "Platform/Base/Exception.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Takes the count of ten-thousandths directly, so Raw(15) is 0.0015 and no rounding of a double
// gets into the expected values.
Currency Raw(std::int64_t raw) { return Currency::FromRaw(raw); }

TEST(Currency, SumsAreExactWhereDoublesDrift)
{
    Currency sum;
    // Each 0.1 becomes exactly 1000 raw, so ten of them make 10000; the same loop in double ends
    // at 0.9999999999999999.
    for (int i = 0; i < 10; ++i)
        sum += Currency(0.1);
    EXPECT_EQ(sum, Currency(1));
    EXPECT_EQ(Currency(0.1) + Currency(0.2), Currency(0.3));
    EXPECT_EQ(Currency(5) - Currency(7), Currency(-2));
    EXPECT_EQ(-Raw(15), Raw(-15));
    EXPECT_EQ(Currency(3) * 2, Currency(6));
    EXPECT_EQ(2 * Currency(3), Currency(6));
}

TEST(Currency, ProductsAndQuotientsRoundHalfToEven)
{
    struct Case {
        Currency result;
        std::int64_t raw;
    };
    // In raw units a product is a * b / 10000: 15 * 5000 gives 7.5 and goes to 8, while 5 * 5000
    // gives 2.5 and goes to 2. A quotient is a * 10000 / b: 3 * 10000 / 20000 is 1.5, so 2.
    // Negative rows mirror the positive ones.
    const Case cases[] = {
        {Raw(5) * Raw(5000), 2},        // 0.00025 -> 0.0002
        {Raw(15) * Raw(5000), 8},       // 0.00075 -> 0.0008
        {Raw(-5) * Raw(5000), -2},
        {Raw(-15) * Raw(5000), -8},
        {Raw(12345) * Raw(10000), 12345},
        {Raw(3) * Raw(3333), 1},        // 0.00009999 -> 0.0001
        {Currency(1) / Currency(3), 3333},
        {Currency(2) / Currency(3), 6667},
        {Currency(-2) / Currency(3), -6667},
        {Raw(1) / Currency(2), 0},      // 0.00005 -> 0.0000
        {Raw(3) / Currency(2), 2},      // 0.00015 -> 0.0002
        {Raw(-3) / Currency(2), -2},
        {Currency(10) / Raw(-40000), -25000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.result.Raw(), c.raw);
}

TEST(Currency, FromDoubleRoundsTheExactBinaryValueHalfToEven)
{
    struct Case {
        double value;
        std::int64_t raw;
    };
    // As a decimal, 1.00005 would be a tie and go to the even 10000; the stored double is slightly
    // larger, so 10001 is right.
    const Case cases[] = {
        {0.03125, 312},    // exactly 312.5 ten-thousandths
        {0.09375, 938},    // exactly 937.5
        {-0.03125, -312},
        {1.00005, 10001},  // 1.0000500000000001055 lies above the half
        {2.00005, 20000},  // 2.0000499999999998834 lies below it
        {1234.56, 12345600},
        {-0.5, -5000},
        {1e-300, 0},
        {922337203685477.0, 9223372036854770000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Currency(c.value).Raw(), c.raw) << c.value;
    EXPECT_EQ(Currency(0.1L).Raw(), 1000);
    EXPECT_DOUBLE_EQ(Raw(12345).ToDouble(), 1.2345);
    EXPECT_EQ(Raw(-25000).ToExtended(), -2.5L);
}

TEST(Currency, OverflowAndDivisionByZeroRaise)
{
    EXPECT_THROW(Currency::MaxValue() + Raw(1), EInvalidOperation);
    EXPECT_THROW(Currency::MinValue() - Raw(1), EInvalidOperation);
    // The lowest 64-bit value has no positive counterpart, so even a negation can overflow.
    EXPECT_THROW(-Currency::MinValue(), EInvalidOperation);
    EXPECT_THROW(Currency::MaxValue() * 2, EInvalidOperation);
    EXPECT_THROW(Currency::MaxValue() / Raw(1), EInvalidOperation);
    EXPECT_THROW(Currency(1) / Currency(), EInvalidOperation);
    EXPECT_THROW((void)Currency(std::numeric_limits<std::int64_t>::max()), EInvalidOperation);
    EXPECT_THROW((void)Currency(std::numeric_limits<std::uint64_t>::max()), EInvalidOperation);
    EXPECT_THROW((void)Currency(1e300), EInvalidOperation);
    // The nearest double is 922337203685477.625, whose raw count would be 9223372036854776250,
    // above the 64-bit limit of 9223372036854775807.
    EXPECT_THROW((void)Currency(922337203685477.5808), EInvalidOperation);
    // NaN compares false with both bounds, so a range check has to be written in a way that still
    // refuses it.
    EXPECT_THROW((void)Currency(std::numeric_limits<double>::quiet_NaN()), EInvalidOperation);
    EXPECT_THROW((void)Currency(std::numeric_limits<double>::infinity()), EInvalidOperation);
    EXPECT_EQ(Currency(-922337203685477.0).Raw(), -9223372036854770000);
    EXPECT_EQ((Currency::MaxValue() - Currency::MaxValue()).Raw(), 0);
}

TEST(Currency, ComparesWithCurrencyAndWholeNumbers)
{
    EXPECT_LT(Raw(1), Raw(2));
    EXPECT_GT(Currency(5), 4);
    EXPECT_EQ(Currency(5), 5);
    // 5.0001 against 5: the comparison must not drop the fraction.
    EXPECT_NE(Raw(50001), 5);
    EXPECT_LT(Currency::MinValue(), Currency());
}

TEST(Currency, TextRoundTrips)
{
    EXPECT_EQ(Currency::Parse("12.5").ToString(), "12.5");
    EXPECT_EQ(Currency::Parse(" -0.0001 ").Raw(), -1);
    Currency value = Currency(7);
    EXPECT_FALSE(Currency::TryParse("12,5", value));
    // A failed parse leaves the caller's value as it was.
    EXPECT_EQ(value, Currency(7));
    EXPECT_TRUE(Currency::TryParse("3", value));
    EXPECT_EQ(value, Currency(3));
    EXPECT_THROW(Currency::Parse("abc"), EConvertError);
}

} // namespace
