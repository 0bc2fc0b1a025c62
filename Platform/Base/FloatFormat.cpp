/*
 * Turns floating-point and currency values into text through one intermediate form: a sign,
 * decimal digit characters and a power of ten. The two Expand overloads build that form, so the
 * layout code after them does no floating-point arithmetic. DecimalToText then writes a general,
 * exponent or fixed layout, while FormatDecimal chooses a section of a picture string and fills
 * its placeholders. Both routes cut finite values with RoundTo before writing digits, and the
 * picture route falls back to general text when it has no usable section or too many integer
 * digits.
 */
#include "Platform/Base/FloatFormat.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int ExtendedDigits = 18;   // decimal digits of the 64-bit extended mantissa
constexpr int CurrencyDigits = 19;   // digits of the largest int64
constexpr int PictureExtendedPrecision = 15;
// Large enough that Exponent + decimals stays above every precision used here, even for the
// smallest extended values with exponents near -4950, so that the precision alone limits the cut.
constexpr int NoDecimalLimit = 9999;

// value = 0.Digits * 10^Exponent; Count 0 is zero. Digits carries no leading zero.
struct TDecimal {
    enum TKind { dkFinite, dkNan, dkInf } Kind = dkFinite;
    bool Negative = false;
    bool IsCurrency = false;
    int Exponent = 0;
    int Count = 0;
    // At most 19 digits, from a currency value. Count marks the end; characters past it can be
    // left over from before a rounding.
    char Digits[24] = {};
};

TDecimal Expand(long double value)
{
    TDecimal d;
    d.Negative = std::signbit(value);
    if (std::isnan(value)) {
        d.Kind = TDecimal::dkNan;
        return d;
    }
    if (std::isinf(value)) {
        d.Kind = TDecimal::dkInf;
        return d;
    }
    if (value == 0)
        return d;
    // "d.ddddddddddddddddde+x": 18 significant digits, correctly rounded.
    char buf[64];
    std::to_chars_result r;
    auto asDouble = static_cast<double>(value);
    // The double overload is taken only when narrowing loses nothing, so no digit of an extended
    // value is dropped here.
    if (static_cast<long double>(asDouble) == value)
        r = std::to_chars(buf, buf + sizeof buf, std::fabs(asDouble), std::chars_format::scientific, ExtendedDigits - 1);
    else
        r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, ExtendedDigits - 1);
    const char* p = buf;
    for (; p != r.ptr && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            d.Digits[d.Count++] = *p;
    int exponent = 0;
    if (p != r.ptr)
        std::from_chars(p + (p[1] == '+' ? 2 : 1), r.ptr, exponent);
    // Scientific form has one digit before the point and TDecimal has none, hence the shift by
    // one: 1234.5 prints as 1.2345e+03 and gets Exponent 4.
    d.Exponent = exponent + 1;
    return d;
}

TDecimal Expand(Currency value)
{
    TDecimal d;
    d.IsCurrency = true;
    std::int64_t raw = value.Raw();
    d.Negative = raw < 0;
    std::uint64_t magnitude = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    if (magnitude == 0)
        return d;
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude);
    d.Count = static_cast<int>(r.ptr - buf);
    std::copy(buf, r.ptr, d.Digits);
    // The raw integer counts ten-thousandths: raw 12345600 has 8 digits, so Exponent is 4 and the
    // value is 0.123456 * 10^4, or 1234.56.
    d.Exponent = d.Count - 4;
    return d;
}

// Cuts at min(precision, Exponent + decimals) digits, half away from zero, and drops
// trailing zeros. A value that rounds away entirely becomes zero.
TDecimal RoundTo(TDecimal d, int precision, int decimals)
{
    if (d.Kind != TDecimal::dkFinite || d.Count == 0)
        return d;
    long cut = static_cast<long>(d.Exponent) + decimals;
    // Here the value is under a tenth of the last kept unit and cannot round up. A cut of exactly
    // 0 goes on, because the first digit then decides: 0.5 with no decimals becomes 1.
    if (cut < 0) {
        d.Count = 0;
        d.Exponent = 0;
        return d;
    }
    cut = std::min<long>({cut, precision, d.Count});
    int count = static_cast<int>(cut);
    if (count < d.Count && d.Digits[count] >= '5') {
        // The carry runs left through nines, which become zeros and are dropped by shortening
        // count. 9.96 to one decimal has a cut of 2; both nines carry, leaving the single digit 1
        // with Exponent raised from 1 to 2, which is 10.
        int i = count - 1;
        while (i >= 0 && d.Digits[i] == '9')
            --i;
        if (i < 0) {
            d.Digits[0] = '1';
            count = 1;
            ++d.Exponent;
        } else {
            ++d.Digits[i];
            count = i + 1;
        }
    }
    while (count > 0 && d.Digits[count - 1] == '0')
        --count;
    d.Count = count;
    if (count == 0)
        d.Exponent = 0;
    return d;
}

void AppendExponentValue(std::string& out, int exponent, int minDigits, bool plusSign)
{
    if (exponent < 0)
        out += '-';
    else if (plusSign)
        out += '+';
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, std::abs(exponent));
    auto length = static_cast<int>(r.ptr - buf);
    if (minDigits > length)
        out.append(static_cast<std::size_t>(minDigits - length), '0');
    out.append(buf, r.ptr);
}

// Integer digits with ',' before every group of three that has digits to its left.
void AppendGrouped(std::string& out, std::string_view digits, bool thousands)
{
    std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[i];
        std::size_t place = n - i;
        if (thousands && place > 1 && (place - 1) % 3 == 0)
            out += ',';
    }
}

void AppendSign(std::string& out, const TDecimal& d)
{
    if (d.Negative && d.Count > 0)
        out += '-';
}

std::string SpecialText(const TDecimal& d)
{
    if (d.Kind == TDecimal::dkNan)
        return "NAN";
    return d.Negative ? "-INF" : "INF";
}

std::string GeneralText(const TDecimal& raw, int precision, int expDigits)
{
    TDecimal d = RoundTo(raw, precision, NoDecimalLimit);
    if (d.Count == 0)
        return "0";
    std::string out;
    AppendSign(out, d);
    // A positive Exponent is the number of integer digits, and plain form needs them to fit the
    // precision. The lower bound keeps 0.0001 (Exponent -3) plain and sends 0.00001 (Exponent -4)
    // to "1E-5".
    if (d.Exponent > precision || d.Exponent < -3) {
        out += d.Digits[0];
        if (d.Count > 1) {
            out += '.';
            out.append(d.Digits + 1, d.Digits + d.Count);
        }
        out += 'E';
        AppendExponentValue(out, d.Exponent - 1, expDigits, false);
    } else if (d.Exponent <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-d.Exponent), '0');
        out.append(d.Digits, d.Digits + d.Count);
    } else {
        // RoundTo drops trailing zeros, so Count can be below Exponent: 1200 is held as 12 with
        // Exponent 4 and gets its two zeros back here.
        int whole = std::min(d.Exponent, d.Count);
        out.append(d.Digits, d.Digits + whole);
        out.append(static_cast<std::size_t>(d.Exponent - whole), '0');
        if (d.Count > d.Exponent) {
            out += '.';
            out.append(d.Digits + d.Exponent, d.Digits + d.Count);
        }
    }
    return out;
}

std::string ExponentText(const TDecimal& raw, int precision, int expDigits)
{
    TDecimal d = RoundTo(raw, precision, NoDecimalLimit);
    std::string out;
    AppendSign(out, d);
    out += d.Count > 0 ? d.Digits[0] : '0';
    out += '.';
    for (int i = 1; i < precision; ++i)
        out += i < d.Count ? d.Digits[i] : '0';
    out += 'E';
    AppendExponentValue(out, d.Count > 0 ? d.Exponent - 1 : 0, expDigits, true);
    return out;
}

std::string FixedText(const TDecimal& raw, int precision, int decimals, bool thousands)
{
    TDecimal d = RoundTo(raw, precision, decimals);
    // Tested after rounding, which can add a digit: 99.75 with precision 2 and no decimals becomes
    // 100, Exponent 3, and is shown as "1E2". The general form starts again from raw so that
    // nothing is rounded twice.
    if (d.Exponent > precision)
        return GeneralText(raw, precision, 0);
    std::string out;
    AppendSign(out, d);
    if (d.Exponent > 0 && d.Count > 0) {
        std::string whole(d.Digits, d.Digits + std::min(d.Exponent, d.Count));
        whole.append(static_cast<std::size_t>(std::max(0, d.Exponent - d.Count)), '0');
        AppendGrouped(out, whole, thousands);
    } else {
        out += '0';
    }
    if (decimals > 0) {
        out += '.';
        for (int k = 0; k < decimals; ++k) {
            // Decimal k sits at Digits[Exponent + k], and places outside the stored digits are
            // zeros. For 0.05 Exponent is -1, so k = 0 reads index -1 and gives '0', and k = 1
            // reads the 5.
            int index = d.Exponent + k;
            out += index >= 0 && index < d.Count ? d.Digits[index] : '0';
        }
    }
    return out;
}

std::string DecimalToText(const TDecimal& raw, TFloatFormat format, int precision, int digits)
{
    if (raw.Kind != TDecimal::dkFinite)
        return SpecialText(raw);
    int maxPrecision = raw.IsCurrency ? CurrencyDigits : ExtendedDigits;
    // Arguments out of range are pulled into it, not refused. ExponentText relies on the minimum
    // of 2 to have a digit after its point.
    precision = std::clamp(precision, 2, maxPrecision);
    switch (format) {
    case ffGeneral:
        return GeneralText(raw, precision, std::clamp(digits, 0, 4));
    case ffExponent:
        return ExponentText(raw, precision, std::clamp(digits, 0, 4));
    case ffFixed:
        return FixedText(raw, precision, std::clamp(digits, 0, 18), false);
    case ffNumber:
    case ffCurrency:
        return FixedText(raw, precision, std::clamp(digits, 0, 18), true);
    }
    return GeneralText(raw, precision, 0);
}

// The layout of one picture section, as its placeholders count.
struct TPicture {
    int DigitCount = 0;     // '0' and '#' placeholders before any exponent
    int DecimalIndex = -1;  // placeholders before the first '.'
    int FirstZero = 32767;  // index of the first '0' placeholder
    int LastZero = 0;       // index after the last '0' placeholder
    bool Thousands = false;
    bool Scientific = false;
};

bool IsQuote(char c) { return c == '\'' || c == '"'; }

bool IsExponentAt(std::string_view s, std::size_t i)
{
    return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

// Up to three sections split at ';' outside quoted text; missing ones are empty.
std::array<std::string_view, 3> SplitSections(std::string_view format, int& count)
{
    std::array<std::string_view, 3> sections{};
    std::size_t start = 0;
    count = 0;
    // Runs one step past the text so that the last section is closed too; an empty format still
    // counts as one section. Anything after a third ';' is ignored.
    for (std::size_t i = 0; i <= format.size() && count < 3; ++i) {
        if (i < format.size() && IsQuote(format[i])) {
            std::size_t close = format.find(format[i], i + 1);
            // An unclosed quote takes in the rest of the format, including any ';', and the next
            // step closes the section at the end.
            i = close == std::string_view::npos ? format.size() - 1 : close;
            continue;
        }
        if (i == format.size() || format[i] == ';') {
            sections[static_cast<std::size_t>(count++)] = format.substr(start, i - start);
            start = i + 1;
        }
    }
    return sections;
}

TPicture ScanPicture(std::string_view s)
{
    TPicture pic;
    for (std::size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (IsQuote(c)) {
            std::size_t close = s.find(c, i + 1);
            if (close == std::string_view::npos)
                break;
            i = close;
        } else if (c == '#') {
            ++pic.DigitCount;
        } else if (c == '0') {
            // In "#,##0.00" FirstZero becomes 3, LastZero 6 and DecimalIndex 4, which ApplyPicture
            // reads as at least one integer digit and exactly two decimals.
            pic.FirstZero = std::min(pic.FirstZero, pic.DigitCount);
            pic.LastZero = ++pic.DigitCount;
        } else if (c == '.') {
            if (pic.DecimalIndex < 0)
                pic.DecimalIndex = pic.DigitCount;
        } else if (c == ',') {
            pic.Thousands = true;
        } else if (IsExponentAt(s, i)) {
            pic.Scientific = true;
            i += 2;
            while (i < s.size() && s[i] == '0')
                ++i;
            --i;
        }
    }
    if (pic.DecimalIndex < 0)
        pic.DecimalIndex = pic.DigitCount;
    return pic;
}

TDecimal RoundForPicture(const TDecimal& raw, const TPicture& pic)
{
    int maxPrecision = raw.IsCurrency ? CurrencyDigits : ExtendedDigits;
    if (pic.Scientific)
        return RoundTo(raw, std::clamp(pic.DigitCount, 1, maxPrecision), NoDecimalLimit);
    int precision = raw.IsCurrency ? CurrencyDigits : PictureExtendedPrecision;
    return RoundTo(raw, precision, pic.DigitCount - pic.DecimalIndex);
}

// Walks the section by the same rules as ScanPicture, so that placeholder p means the same place
// in both; a change to what counts as a placeholder has to be made in both. The value must already
// be rounded for pic.
std::string ApplyPicture(std::string_view section, const TPicture& pic, const TDecimal& d, bool minus)
{
    const int intPlaces = pic.DecimalIndex;
    const int fracPlaces = pic.DigitCount - pic.DecimalIndex;
    const int minInt = pic.FirstZero < intPlaces ? intPlaces - pic.FirstZero : 0;
    const int minFrac = pic.LastZero > intPlaces ? pic.LastZero - intPlaces : 0;

    std::string intDigits;
    std::string fracDigits;
    int exponent = 0;
    auto digitAt = [&d](int index) { return index >= 0 && index < d.Count ? d.Digits[index] : '0'; };
    if (pic.Scientific) {
        if (d.Count > 0) {
            for (int k = 0; k < intPlaces; ++k)
                intDigits += digitAt(k);
            // Digits placed before the point lower the exponent: 1234.5 in "0.00E+00" is cut to
            // 123 with Exponent 4, one digit goes in front, and the result is "1.23E+03".
            exponent = d.Exponent - intPlaces;
        } else if (intPlaces > 0) {
            // Zero still shows one integer digit before its exponent ("0E0").
            intDigits = "0";
        }
        for (int k = 0; k < fracPlaces; ++k)
            fracDigits += digitAt(intPlaces + k);
    } else {
        // A value below 1 yields no integer digits, so a zero before the point comes only from a
        // '0' placeholder: 0.5 is "0.5" in "0.0" but ".5" in "#.0".
        for (int k = 0; k < d.Exponent; ++k)
            intDigits += digitAt(k);
        for (int k = 0; k < fracPlaces; ++k)
            fracDigits += digitAt(d.Exponent + k);
    }
    if (static_cast<int>(intDigits.size()) < minInt)
        intDigits.insert(0, static_cast<std::size_t>(minInt) - intDigits.size(), '0');
    while (static_cast<int>(fracDigits.size()) > minFrac && fracDigits.back() == '0')
        fracDigits.pop_back();

    std::string out;
    out.reserve(section.size() + intDigits.size() + 8);
    if (minus && d.Count > 0)
        out += '-';
    const std::size_t n = intDigits.size();
    // Emits integer digits [from, to) with their thousands separators.
    auto emitDigits = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            out += intDigits[i];
            std::size_t place = n - i;
            if (pic.Thousands && place > 1 && (place - 1) % 3 == 0)
                out += ',';
        }
    };
    auto emitPoint = [&] {
        if (!fracDigits.empty())
            out += '.';
    };
    int p = 0;
    for (std::size_t i = 0; i < section.size(); ++i) {
        char c = section[i];
        if (IsQuote(c)) {
            std::size_t close = section.find(c, i + 1);
            if (close == std::string_view::npos) {
                out.append(section.substr(i + 1));
                break;
            }
            out.append(section.substr(i + 1, close - i - 1));
            i = close;
        } else if (c == '0' || c == '#') {
            if (p < intPlaces) {
                // The leftmost placeholder takes every digit beyond the picture's width.
                auto place = static_cast<std::size_t>(intPlaces - p);
                // For 12345 in "#0" n is 5: the first placeholder has place 2 and writes 1234, the
                // second has place 1 and writes 5. A placeholder whose place exceeds n writes
                // nothing.
                if (p == 0) {
                    if (n >= place)
                        emitDigits(0, n - place + 1);
                } else if (place <= n) {
                    emitDigits(n - place, n - place + 1);
                }
                // The point is written here, and only if decimals remain, while the '.' in the
                // section is skipped; so 3 in "0.##" is just "3".
                if (p == intPlaces - 1)
                    emitPoint();
            } else {
                auto k = static_cast<std::size_t>(p - intPlaces);
                // A picture such as ".00" has no integer placeholder, so its first decimal one
                // writes the integer part as well: 12.5 becomes "12.50".
                if (k == 0 && intPlaces == 0) {
                    emitDigits(0, n);
                    emitPoint();
                }
                if (k < fracDigits.size())
                    out += fracDigits[k];
            }
            ++p;
        } else if (c == '.' || c == ',') {
            continue;
        } else if (IsExponentAt(section, i)) {
            out += c;
            bool plus = section[i + 1] == '+';
            i += 2;
            int zeros = 0;
            while (i < section.size() && section[i] == '0') {
                ++zeros;
                ++i;
            }
            --i;
            AppendExponentValue(out, exponent, std::clamp(zeros, 1, 4), plus);
        } else {
            out += c;
        }
    }
    return out;
}

std::string FormatDecimal(std::string_view format, const TDecimal& raw)
{
    int generalPrecision = raw.IsCurrency ? CurrencyDigits : PictureExtendedPrecision;
    if (raw.Kind != TDecimal::dkFinite || format.empty())
        return DecimalToText(raw, ffGeneral, generalPrecision, 0);
    int count = 0;
    auto sections = SplitSections(format, count);
    auto usable = [&](int index) { return index < count && !sections[static_cast<std::size_t>(index)].empty(); };
    int wanted = raw.Count == 0 ? 2 : raw.Negative ? 1 : 0;
    int chosen = usable(wanted) ? wanted : 0;
    if (!usable(chosen))
        return DecimalToText(raw, ffGeneral, generalPrecision, 0);
    TPicture pic = ScanPicture(sections[static_cast<std::size_t>(chosen)]);
    TDecimal d = RoundForPicture(raw, pic);
    // The section was chosen by the unrounded value, so it is chosen again when rounding leaves
    // nothing: 0.001 in '0.00;;"nil"' starts in the first section and ends as "nil".
    if (d.Count == 0 && wanted != 2) {
        // Rounded away: shown as zero, by the zero section when there is one.
        chosen = usable(2) ? 2 : 0;
        pic = ScanPicture(sections[static_cast<std::size_t>(chosen)]);
        d = TDecimal();
    }
    // Limits the integer part to 18 places: 1E18 has Exponent 19 and is shown as "1E18". Currency
    // values stay below this, having at most 15 integer digits.
    if (!pic.Scientific && d.Exponent > ExtendedDigits)
        return DecimalToText(raw, ffGeneral, generalPrecision, 0);
    return ApplyPicture(sections[static_cast<std::size_t>(chosen)], pic, d, raw.Negative && chosen == 0);
}

} // namespace

std::string FloatToStr(long double value)
{
    return DecimalToText(Expand(value), ffGeneral, 15, 0);
}

std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits)
{
    return DecimalToText(Expand(value), format, precision, digits);
}

std::string FormatFloat(std::string_view format, long double value)
{
    return FormatDecimal(format, Expand(value));
}

// Nineteen digits hold every int64, so nothing is rounded, and Exponent stays between -3 and 15,
// which keeps GeneralText out of its exponent form.
std::string CurrToStr(Currency value)
{
    return DecimalToText(Expand(value), ffGeneral, CurrencyDigits, 0);
}

// digits and precision stand in the reverse order from FloatToStrF; both are int, so the compiler
// does not notice a swap.
std::string CurrToStrF(Currency value, TFloatFormat format, int digits, int precision)
{
    return DecimalToText(Expand(value), format, precision, digits);
}

std::string FormatCurr(std::string_view format, Currency value)
{
    return FormatDecimal(format, Expand(value));
}
