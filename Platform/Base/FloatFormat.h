#pragma once
#include "Platform/Base/Currency.h"

#include <string>
#include <string_view>

// Floating-point and currency text as the original runtime wrote it, with the fixed
// separators '.' and ',' and no currency symbol (the module's settings give none).
//
// Rounding: a value is first expanded to 18 significant decimal digits (the 80-bit
// extended precision the original computed in), then cut half away from zero. So
// FormatFloat("0.00", 1.005) is "1.00": the double 1.005 expands to 1.00499999999999989.
// Currency values are expanded exactly.

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// ffGeneral, 15 significant digits: "0.1", "1234.5", "1E20", "1E-5", "-2.5E-7".
std::string FloatToStr(long double value);

// precision: significant digits (2..18); digits: ffGeneral and ffExponent the minimum
// exponent digits (0..4), the other formats the decimals (0..18).
// ffGeneral  shortest of fixed and "1.5E20"; fixed while the integer digits fit precision
//            and the value is at least 0.0001.
// ffExponent "-d.dddE+ddd" with precision digits in all.
// ffFixed    "-ddd.dd"; a value with more integer digits than precision goes general.
// ffNumber   ffFixed with ',' between thousands.
// ffCurrency ffNumber without a symbol; negative values lead with '-'.
// NaN and infinities give "NAN", "INF" and "-INF".
std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits);

// Picture formats: '0' digit or zero, '#' digit or nothing, '.' decimal point (dropped
// when no decimal digit follows), ',' anywhere turns on thousands separators, "E+00",
// "E-0", "e+000" exponent (sign always with '+', only when negative with '-'), text in
// '...' or "..." as it is, any other character as it is ('%' too: it does not scale).
// Up to three sections "positive;negative;zero": a negative value shown by the first
// section gets a leading '-'; an empty or absent section falls back to the first; a value
// that rounds to zero takes the zero section. An empty format gives FloatToStr.
std::string FormatFloat(std::string_view format, long double value);

// 1234.56 -> "1234.56", 1234 -> "1234", -0.5 -> "-0.5".
std::string CurrToStr(Currency value);
// FloatToStrF for a currency value; its precision is at most 19 significant digits.
std::string CurrToStrF(Currency value, TFloatFormat format, int digits, int precision = 19);
std::string FormatCurr(std::string_view format, Currency value);
