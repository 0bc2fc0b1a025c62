/*
 * Writes integers as decimal or hex text, reads integers, floats and currency back from text, and
 * rounds or truncates values to int64. Text passes through one of two scanners, ScanInteger or
 * ScanDecimal, which check the syntax, and then a Parse function applies the range of its target
 * type. A Parse function that returns false has not touched its output, so the public forms differ
 * only in whether they raise, return a default or pass the false on. Nothing is kept between
 * calls.
 */
#include "Platform/Base/NumConv.h"

#include "Platform/Base/Exception.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>

namespace NumConvDetail {

std::string SignedToStr(std::int64_t value)
{
    // The longest result is 20 characters, a minus sign and 19 digits. to_chars writes no
    // terminating zero, so the end of the string comes from r.ptr.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string UnsignedToStr(std::uint64_t value)
{
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// Works on bare bits, so a negative value must already be narrowed to its own width by the caller.
// Zero or negative `digits` asks for no padding, and a longer number is never cut: 0x1AB gives
// "1AB" for 2 digits and "001AB" for 5.
std::string HexDigits(std::uint64_t bits, int digits)
{
    char buf[20];
    auto r = std::to_chars(buf, buf + sizeof buf, bits, 16);
    std::string out;
    auto length = static_cast<std::size_t>(r.ptr - buf);
    // Padding is bounded so that a width from outside data cannot exhaust memory.
    std::size_t want = digits > 0 ? std::min<std::size_t>(static_cast<std::size_t>(digits), 1024) : 0;
    if (want > length)
        out.assign(want - length, '0');
    for (const char* p = buf; p != r.ptr; ++p)
        out += (*p >= 'a' && *p <= 'f') ? static_cast<char>(*p - 'a' + 'A') : *p;
    return out;
}

} // namespace NumConvDetail

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }


// The integer grammar of the runtime's Val: blanks, sign, decimal or "$"/"0x" hex, end.
// `limit` is the largest decimal magnitude; hex may reach `hexLimit` and wraps into the
// signed width.
bool ScanInteger(std::string_view text, std::uint64_t limit, std::uint64_t hexLimit, bool& negative,
                 std::uint64_t& magnitude, bool& hex)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    hex = false;
    if (i < text.size() && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Refuses empty text, a lone sign and a bare "$" or "0x", which have no digit.
    if (i == text.size())
        return false;
    std::uint64_t value = 0;
    // Only leading blanks were skipped, so a trailing blank counts as a bad digit here and fails
    // the whole text.
    for (; i < text.size(); ++i) {
        int d = hex ? HexDigitValue(text[i]) : (IsDigit(text[i]) ? text[i] - '0' : -1);
        if (d < 0)
            return false;
        unsigned base = hex ? 16 : 10;
        std::uint64_t max = hex ? hexLimit : limit;
        // Tested before the multiplication, so value cannot pass max or wrap. With max 2147483648
        // and a last digit 9 the bound is 2147483639 / 10 = 214748363, so 214748364 is refused;
        // with a last digit 8 the bound is 214748364 and it is accepted.
        if (value > (max - static_cast<unsigned>(d)) / base)
            return false;
        value = value * base + static_cast<unsigned>(d);
    }
    magnitude = value;
    return true;
}

[[noreturn]] void RaiseInvalidInteger(std::string_view text)
{
    throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

[[noreturn]] void RaiseInvalidFloat(std::string_view text)
{
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

// A decimal number as text: Number is the unsigned part without blanks, for from_chars;
// Digits and Exponent give its value as 0.Digits * 10^Exponent (no leading zeros).
struct TDecimalText {
    bool Negative = false;
    std::string_view Number;
    std::string Digits;
    long Exponent = 0;
};

// Expects a freshly constructed `out`, since Negative is assigned only when a sign is present. One
// side of the point may be empty: "5." and ".5" pass, "." does not.
bool ScanDecimal(std::string_view text, TDecimalText& out)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    std::size_t end = text.size();
    while (end > i && text[end - 1] == ' ')
        --end;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        out.Negative = text[i] == '-';
        ++i;
    }
    std::size_t start = i;
    std::size_t intBegin = i;
    while (i < end && IsDigit(text[i]))
        ++i;
    std::string_view intPart = text.substr(intBegin, i - intBegin);
    std::string_view fracPart;
    if (i < end && text[i] == '.') {
        std::size_t fracBegin = ++i;
        while (i < end && IsDigit(text[i]))
            ++i;
        fracPart = text.substr(fracBegin, i - fracBegin);
    }
    if (intPart.empty() && fracPart.empty())
        return false;
    long exponent = 0;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negExp = false;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            negExp = text[i] == '-';
            ++i;
        }
        if (i == end || !IsDigit(text[i]))
            return false;
        // Digits past the cap are still consumed, so an overlong exponent stays valid syntax. The
        // cap also keeps the value below 10^9, which fits even a 32-bit long.
        for (; i < end && IsDigit(text[i]); ++i)
            if (exponent < 100000000)  // saturates far beyond any representable value
                exponent = exponent * 10 + (text[i] - '0');
        if (negExp)
            exponent = -exponent;
    }
    if (i != end)
        return false;
    // Starts after the sign because from_chars does not accept a leading '+'; Negative carries the
    // sign instead.
    out.Number = text.substr(start, end - start);
    std::size_t zeros = 0;
    std::string all = std::string(intPart) + std::string(fracPart);
    while (zeros < all.size() && all[zeros] == '0')
        ++zeros;
    // Without the leading zeros, Exponent alone tells the magnitude. "0.0012" leaves Digits "12"
    // and four fraction digits, so Exponent is 2 + 0 - 4 = -2, meaning 0.12 * 10^-2. A zero leaves
    // Digits empty, which both callers test for.
    out.Digits = all.substr(zeros);
    out.Exponent = static_cast<long>(out.Digits.size()) + exponent - static_cast<long>(fracPart.size());
    return true;
}

bool ParseExtended(std::string_view text, long double& value)
{
    TDecimalText d;
    if (!ScanDecimal(text, d))
        return false;
    long double v = 0;
    if (!d.Digits.empty()) {
        auto r = std::from_chars(d.Number.data(), d.Number.data() + d.Number.size(), v);
        if (r.ec == std::errc::result_out_of_range) {
            // from_chars reports the same error at both ends of the range, and the sign of
            // Exponent tells them apart: "1e9999" has 10000, "1e-9999" has -9998.
            if (d.Exponent > 0)
                return false;  // beyond the largest value
            v = 0;             // below the smallest: reads as zero
        } else if (r.ec != std::errc() || r.ptr != d.Number.data() + d.Number.size()) {
            return false;
        }
    }
    value = d.Negative ? -v : v;
    return true;
}

// Builds the scaled integer from the digits themselves, so no binary floating point error gets in.
// "12.34565" has Exponent 2, so whole is 6 and raw 123456; the next digit is an exact half and raw
// is even, so the result stays 12.3456.
bool ParseCurrency(std::string_view text, Currency& value)
{
    TDecimalText d;
    if (!ScanDecimal(text, d))
        return false;
    if (d.Digits.empty()) {
        value = Currency();
        return true;
    }
    // Digits before the point of the value times 10000; 19 digits is the most int64 holds.
    long whole = d.Exponent + 4;
    // Also bounds the loop below, which would otherwise run as long as the exponent in the text
    // asks.
    if (whole > 19)
        return false;
    unsigned __int128 raw = 0;
    const std::string& digits = d.Digits;
    long taken = 0;
    for (; taken < whole; ++taken)
        raw = raw * 10 + (taken < static_cast<long>(digits.size()) ? digits[static_cast<std::size_t>(taken)] - '0' : 0);
    // A negative whole means less than a tenth of the last unit, so raw stays 0. At whole 0 the
    // first digit decides alone: "0.00006" becomes 0.0001.
    if (whole >= 0 && whole < static_cast<long>(digits.size())) {
        auto first = static_cast<std::size_t>(whole);
        char next = digits[first];
        bool beyond = digits.find_first_not_of('0', first + 1) != std::string::npos;
        if (next > '5' || (next == '5' && (beyond || (raw & 1) != 0)))
            raw += 1;
    }
    // Checked after rounding, since the added unit can push raw over the limit. The negative side
    // reaches one further, to 2^63.
    unsigned __int128 limit = d.Negative ? (unsigned __int128)1 << 63 : ((unsigned __int128)1 << 63) - 1;
    if (raw > limit)
        return false;
    auto bits = static_cast<std::uint64_t>(raw);
    // Negating as unsigned turns a magnitude of 2^63 into the smallest int64 without signed
    // overflow.
    value = Currency::FromRaw(d.Negative ? static_cast<std::int64_t>(0 - bits) : static_cast<std::int64_t>(bits));
    return true;
}

bool ParseInt32(std::string_view text, int& value)
{
    bool negative = false;
    bool hex = false;
    std::uint64_t magnitude = 0;
    // The decimal limit is one above the largest int, because the scanner does not know that
    // 2147483648 is valid only after a minus; the check further down refuses it without one.
    if (!ScanInteger(text, 0x80000000u, 0xFFFFFFFFu, negative, magnitude, hex))
        return false;
    if (hex) {
        auto bits = static_cast<std::uint32_t>(magnitude);
        // Hex is taken as a 32-bit pattern and a minus negates that pattern: "$FFFFFFFF" gives -1
        // and "-$FFFFFFFF" gives 1.
        value = static_cast<int>(negative ? 0u - bits : bits);
        return true;
    }
    if (!negative && magnitude > 0x7FFFFFFFu)
        return false;
    value = negative ? static_cast<int>(0u - static_cast<std::uint32_t>(magnitude)) : static_cast<int>(magnitude);
    return true;
}

bool ParseInt64(std::string_view text, std::int64_t& value)
{
    bool negative = false;
    bool hex = false;
    std::uint64_t magnitude = 0;
    if (!ScanInteger(text, 0x8000000000000000u, 0xFFFFFFFFFFFFFFFFu, negative, magnitude, hex))
        return false;
    // A decimal 2^63 passes the scanner for the sake of the smallest int64, so it must be refused
    // here when no minus came with it.
    if (!hex && !negative && magnitude > 0x7FFFFFFFFFFFFFFFu)
        return false;
    value = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
    return true;
}

std::int64_t ToInt64(long double whole)
{
    constexpr long double limit = 9223372036854775808.0L;  // 2^63, exact
    // The upper bound is exclusive because 2^63 itself does not fit. Writing the range test
    // negated makes NaN fail it too.
    if (!(whole >= -limit && whole < limit))
        throw EInvalidOperation("Invalid floating point operation");
    return static_cast<std::int64_t>(whole);
}

} // namespace

int StrToInt(std::string_view text)
{
    int value = 0;
    if (!ParseInt32(text, value))
        RaiseInvalidInteger(text);
    return value;
}

int StrToIntDef(std::string_view text, int defaultValue) noexcept
{
    int value = 0;
    return ParseInt32(text, value) ? value : defaultValue;
}

bool TryStrToInt(std::string_view text, int& value) noexcept
{
    return ParseInt32(text, value);
}

std::int64_t StrToInt64(std::string_view text)
{
    std::int64_t value = 0;
    if (!ParseInt64(text, value))
        RaiseInvalidInteger(text);
    return value;
}

std::int64_t StrToInt64Def(std::string_view text, std::int64_t defaultValue) noexcept
{
    std::int64_t value = 0;
    return ParseInt64(text, value) ? value : defaultValue;
}

bool TryStrToInt64(std::string_view text, std::int64_t& value) noexcept
{
    return ParseInt64(text, value);
}

long double StrToFloat(std::string_view text)
{
    long double value = 0;
    if (!ParseExtended(text, value))
        RaiseInvalidFloat(text);
    return value;
}

long double StrToFloatDef(std::string_view text, long double defaultValue) noexcept
{
    long double value = 0;
    return ParseExtended(text, value) ? value : defaultValue;
}

bool TryStrToFloat(std::string_view text, long double& value) noexcept
{
    return ParseExtended(text, value);
}

bool TryStrToFloat(std::string_view text, double& value) noexcept
{
    long double v = 0;
    // The text is read at long double width first, so a value that fits there but not in a double
    // must be refused before the cast.
    if (!ParseExtended(text, v) || std::fabs(v) > DBL_MAX)
        return false;
    value = static_cast<double>(v);
    return true;
}

Currency StrToCurr(std::string_view text)
{
    Currency value;
    if (!ParseCurrency(text, value))
        RaiseInvalidFloat(text);
    return value;
}

Currency StrToCurrDef(std::string_view text, Currency defaultValue) noexcept
{
    Currency value;
    return ParseCurrency(text, value) ? value : defaultValue;
}

bool TryStrToCurr(std::string_view text, Currency& value) noexcept
{
    return ParseCurrency(text, value);
}

std::int64_t Round(long double value)
{
    if (!std::isfinite(value))
        throw EInvalidOperation("Invalid floating point operation");
    // Explicit ties-to-even: independent of the floating-point unit's rounding mode.
    long double whole = std::floor(value);
    // floor goes downward for negative values too, so diff is never negative and one test serves
    // both signs: -2.5 gives whole -3 and diff 0.5, and the odd -3 moves up to -2.
    long double diff = value - whole;
    if (diff > 0.5L || (diff == 0.5L && std::fmod(whole, 2.0L) != 0))
        whole += 1;
    return ToInt64(whole);
}

std::int64_t Round(Currency value)
{
    std::int64_t raw = value.Raw();
    std::int64_t q = raw / Currency::Scale;
    std::int64_t r = raw % Currency::Scale;
    std::int64_t twice = r < 0 ? -2 * r : 2 * r;
    // Division truncates toward zero, so a step goes away from zero. Its direction comes from raw
    // because q may be 0 and has no sign then: with a Scale of 10000, raw -6000 gives q 0 and
    // twice 12000, and the result is -1.
    if (twice > Currency::Scale || (twice == Currency::Scale && q % 2 != 0))
        q += raw < 0 ? -1 : 1;
    return q;
}

std::int64_t Trunc(long double value)
{
    if (!std::isfinite(value))
        throw EInvalidOperation("Invalid floating point operation");
    return ToInt64(std::trunc(value));
}

std::int64_t Trunc(Currency value)
{
    // Integer division already drops the fraction toward zero, for negative amounts as well.
    return value.Raw() / Currency::Scale;
}

int HexDigitValue(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
