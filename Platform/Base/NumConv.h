#pragma once
#include "Platform/Base/Currency.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

// Number <-> text conversions with the original runtime's rules and fixed separators:
// '.' is the decimal point, there is no thousands separator on input.

namespace NumConvDetail {
std::string SignedToStr(std::int64_t value);
std::string UnsignedToStr(std::uint64_t value);
std::string HexDigits(std::uint64_t bits, int digits);
} // namespace NumConvDetail

template <std::integral T>
    requires(!std::same_as<T, bool>)
std::string IntToStr(T value)
{
    if constexpr (std::is_signed_v<T>)
        return NumConvDetail::SignedToStr(value);
    else
        return NumConvDetail::UnsignedToStr(value);
}

// Upper-case hex, at least `digits` digits; a negative value shows the two's complement of
// its own width: IntToHex(-1, 1) is "FFFFFFFF" for an int and 16 digits for an int64.
template <std::integral T>
    requires(!std::same_as<T, bool>)
std::string IntToHex(T value, int digits)
{
    return NumConvDetail::HexDigits(static_cast<std::make_unsigned_t<T>>(value), digits);
}

// Integers: leading blanks, a sign, decimal digits or hex after "$", "0x" or "0X", nothing
// after. Hex may fill the whole width ("$FFFFFFFF" is -1). Bad text raises EConvertError
// "'text' is not a valid integer value".
int StrToInt(std::string_view text);
int StrToIntDef(std::string_view text, int defaultValue) noexcept;
bool TryStrToInt(std::string_view text, int& value) noexcept;
// The value of one hexadecimal digit, -1 for any other character.
int HexDigitValue(char c) noexcept;
std::int64_t StrToInt64(std::string_view text);
std::int64_t StrToInt64Def(std::string_view text, std::int64_t defaultValue) noexcept;
bool TryStrToInt64(std::string_view text, std::int64_t& value) noexcept;

// Floats: blanks around, a sign, digits with one '.', an optional exponent "E+12"/"e-3".
// Bad text or a value beyond the type raises EConvertError
// "'text' is not a valid floating point value"; a value too small for the type reads as 0.
long double StrToFloat(std::string_view text);
long double StrToFloatDef(std::string_view text, long double defaultValue) noexcept;
bool TryStrToFloat(std::string_view text, long double& value) noexcept;
bool TryStrToFloat(std::string_view text, double& value) noexcept;

// Currency reads the same syntax exactly and rounds half to even at the fourth decimal.
Currency StrToCurr(std::string_view text);
Currency StrToCurrDef(std::string_view text, Currency defaultValue) noexcept;
bool TryStrToCurr(std::string_view text, Currency& value) noexcept;

// Nearest integer, halves to the even one: Round(2.5) = 2, Round(3.5) = 4, Round(-2.5) = -2.
// A value beyond int64 (or NaN) raises EInvalidOperation.
std::int64_t Round(long double value);
std::int64_t Round(Currency value);
// Toward zero.
std::int64_t Trunc(long double value);
std::int64_t Trunc(Currency value);
