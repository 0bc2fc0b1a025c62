#include "Platform/Base/Currency.h"

#include "Platform/Base/Exception.h"
#include "Platform/Base/FloatFormat.h"
#include "Platform/Base/NumConv.h"

#include <cmath>

namespace {

using Int128 = __int128;

// n / d to the nearest integer, ties to the even neighbour; d is never 0.
Int128 DivideHalfEven(Int128 n, Int128 d)
{
    Int128 q = n / d;
    Int128 r = n % d;
    if (r == 0)
        return q;
    Int128 twice = r < 0 ? -2 * r : 2 * r;
    Int128 absD = d < 0 ? -d : d;
    bool negative = (n < 0) != (d < 0);
    if (twice > absD || (twice == absD && (q % 2) != 0))
        q += negative ? -1 : 1;
    return q;
}

std::int64_t Narrow(Int128 v)
{
    if (v > std::numeric_limits<std::int64_t>::max() || v < std::numeric_limits<std::int64_t>::min())
        throw EInvalidOperation("Currency overflow");
    return static_cast<std::int64_t>(v);
}

} // namespace

void Currency::RaiseOverflow()
{
    throw EInvalidOperation("Currency overflow");
}

std::int64_t Currency::RawFromExtended(long double value)
{
    if (!std::isfinite(value))
        throw EInvalidOperation("Invalid floating point operation");
    if (value == 0)
        return 0;
    // Exact: value = M * 2^shift with a 64-bit M, so value * 10000 is a fraction with a
    // power-of-two denominator and the tie test needs no floating-point rounding.
    int exponent = 0;
    long double mantissa = std::frexp(std::fabs(value), &exponent);
    auto bits = static_cast<std::uint64_t>(std::ldexp(mantissa, 64));
    Int128 product = Int128(bits) * Scale;
    int shift = exponent - 64;
    Int128 whole = 0;
    if (shift >= 0) {
        RaiseOverflow();  // the value is at least 2^63 units
    } else if (-shift >= 100) {
        whole = 0;  // far below half a ten-thousandth
    } else {
        int down = -shift;
        whole = product >> down;
        Int128 rest = product & ((Int128(1) << down) - 1);
        Int128 half = Int128(1) << (down - 1);
        if (rest > half || (rest == half && (whole & 1) != 0))
            whole += 1;
    }
    if (value < 0)
        whole = -whole;
    return Narrow(whole);
}

double Currency::ToDouble() const noexcept
{
    return static_cast<double>(ToExtended());
}

long double Currency::ToExtended() const noexcept
{
    return static_cast<long double>(FValue) / Scale;
}

std::string Currency::ToString() const
{
    return CurrToStr(*this);
}

Currency Currency::Parse(std::string_view text)
{
    return StrToCurr(text);
}

bool Currency::TryParse(std::string_view text, Currency& value) noexcept
{
    return TryStrToCurr(text, value);
}

Currency operator*(Currency a, Currency b)
{
    return Currency::FromRaw(Narrow(DivideHalfEven(Int128(a.FValue) * b.FValue, Currency::Scale)));
}

Currency operator/(Currency a, Currency b)
{
    if (b.FValue == 0)
        throw EInvalidOperation("Floating point division by zero");
    return Currency::FromRaw(Narrow(DivideHalfEven(Int128(a.FValue) * Currency::Scale, b.FValue)));
}
