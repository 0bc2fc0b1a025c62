/*
 * Builds text from a template and a list of typed arguments in one pass. Run copies literal text
 * and hands each specifier to Specifier, which reads index, width and precision, has the method
 * for the type letter fetch and convert the argument, and pads the result. FNext carries the
 * argument position from one specifier to the next, while FStart and FPos mark the specifier being
 * read. Number and the conversion methods all draw arguments through Take, so the order of those
 * calls decides which argument each one gets. Errors are raised as EConvertError and quote the
 * specifier.
 */
#include "Platform/Base/Format.h"

#include "Platform/Base/Exception.h"
#include "Platform/Base/FloatFormat.h"
#include "Platform/Base/Gbk.h"

#include <charconv>
#include <limits>

namespace {

// Widths and precisions beyond this are refused: a template from outside data must not be
// able to ask for gigabytes of blanks.
constexpr int MaxWidth = 65536;

const char* KindName(TVarRec::TKind kind)
{
    switch (kind) {
    case TVarRec::TKind::Integer: return "integer";
    case TVarRec::TKind::Int64: return "int64";
    case TVarRec::TKind::UInt64: return "unsigned integer";
    case TVarRec::TKind::Extended: return "float";
    case TVarRec::TKind::Currency: return "currency";
    case TVarRec::TKind::String: return "string";
    case TVarRec::TKind::Char: return "char";
    case TVarRec::TKind::Pointer: return "pointer";
    }
    return "value";
}

bool IsIntegerKind(TVarRec::TKind k)
{
    return k == TVarRec::TKind::Integer || k == TVarRec::TKind::Int64 || k == TVarRec::TKind::UInt64;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Bytes of the UTF-8 character starting at s[i], so that a message never splits one.
std::size_t CharBytes(std::string_view s, std::size_t i)
{
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte gives the expected length, and the loop stops at the first byte that is not a
    // continuation. A broken or cut-off sequence therefore gives fewer bytes, but at least 1, and
    // stays inside s.
    std::size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    std::size_t k = 1;
    while (k < n && i + k < s.size() && (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80)
        ++k;
    return k;
}

class TFormatter {
public:
    TFormatter(std::string_view format, std::span<const TVarRec> args) : FFormat(format), FArgs(args) {}

    std::string Run()
    {
        std::string out;
        out.reserve(FFormat.size() + 16 * FArgs.size());
        std::size_t i = 0;
        while (i < FFormat.size()) {
            std::size_t percent = FFormat.find('%', i);
            if (percent == std::string_view::npos) {
                out.append(FFormat.substr(i));
                break;
            }
            out.append(FFormat.substr(i, percent - i));
            // The second '%' must follow directly, and no argument is used. A lone '%' at the very
            // end goes on to Specifier, which refuses it.
            if (percent + 1 < FFormat.size() && FFormat[percent + 1] == '%') {
                out += '%';
                i = percent + 2;
                continue;
            }
            i = Specifier(percent, out);
        }
        return out;
    }

private:
    std::string_view FFormat;
    std::span<const TVarRec> FArgs;
    std::size_t FNext = 0;   // the argument an unindexed specifier takes
    std::size_t FStart = 0;  // offset of the specifier being read
    std::size_t FPos = 0;

    // Quotes from the '%' through the character at FPos, so FPos has to stay on the type letter or
    // offending character until the error is raised.
    std::string SpecText() const
    {
        std::size_t end = FPos;
        if (end < FFormat.size())
            end += CharBytes(FFormat, end);
        return std::string(FFormat.substr(FStart, end - FStart));
    }

    [[noreturn]] void RaiseInvalid() const
    {
        throw EConvertError("Invalid format specifier '" + SpecText() + "' at offset " + std::to_string(FStart));
    }

    [[noreturn]] void RaiseMissing(std::size_t index) const
    {
        throw EConvertError("No argument for format '" + SpecText() + "' at offset " + std::to_string(FStart) +
                            " (argument " + std::to_string(index) + " of " + std::to_string(FArgs.size()) + ")");
    }

    [[noreturn]] void RaiseIncompatible(std::size_t index) const
    {
        throw EConvertError("Format '" + SpecText() + "' at offset " + std::to_string(FStart) +
                            " invalid or incompatible with argument " + std::to_string(index) + " (" +
                            KindName(FArgs[index].Kind()) + ")");
    }

    [[noreturn]] void RaiseTooLarge() const
    {
        throw EConvertError("Format '" + SpecText() + "' at offset " + std::to_string(FStart) +
                            " asks for a width or precision above " + std::to_string(MaxWidth));
    }

    const TVarRec& Take(std::size_t& index)
    {
        // index is set before the check so that the error can name it, and callers reuse it in
        // their own errors. FNext may already lie past the end, after the last argument or through
        // an explicit index.
        index = FNext++;
        if (index >= FArgs.size())
            RaiseMissing(index);
        return FArgs[index];
    }

    // Digits or '*'; false when neither is there.
    bool Number(long& value)
    {
        if (FPos < FFormat.size() && FFormat[FPos] == '*') {
            ++FPos;
            std::size_t index = 0;
            // A '*' uses up an argument from the same sequence as the values: "%*.*f" takes width,
            // precision and value in that order.
            const TVarRec& arg = Take(index);
            if (!IsIntegerKind(arg.Kind()))
                RaiseIncompatible(index);
            // The range is tested on the 64-bit value before the cast, because long has only 32
            // bits on some platforms.
            if (arg.Kind() == TVarRec::TKind::UInt64 ? arg.AsUInt64() > MaxWidth
                                                     : arg.AsInt64() > MaxWidth || arg.AsInt64() < -MaxWidth)
                RaiseTooLarge();
            value = arg.Kind() == TVarRec::TKind::UInt64 ? static_cast<long>(arg.AsUInt64()) : static_cast<long>(arg.AsInt64());
            return true;
        }
        if (FPos >= FFormat.size() || !IsDigit(FFormat[FPos]))
            return false;
        long v = 0;
        while (FPos < FFormat.size() && IsDigit(FFormat[FPos])) {
            v = v * 10 + (FFormat[FPos++] - '0');
            // Testing after each digit keeps v from overflowing on a long run of digits. The
            // remaining digits are passed over so that the message quotes the whole number.
            if (v > MaxWidth) {
                while (FPos < FFormat.size() && IsDigit(FFormat[FPos]))
                    ++FPos;
                RaiseTooLarge();
            }
        }
        value = v;
        return true;
    }

    std::size_t Specifier(std::size_t percent, std::string& out)
    {
        FStart = percent;
        FPos = percent + 1;
        long first = 0;
        // The first number is an index if ':' follows and the width otherwise: "%2:5d" sets FNext
        // to 2 and then reads width 5, while "%5d" keeps 5 as the width.
        bool haveFirst = Number(first);
        if (haveFirst && FPos < FFormat.size() && FFormat[FPos] == ':') {
            if (first < 0)
                RaiseInvalid();
            FNext = static_cast<std::size_t>(first);
            ++FPos;
            haveFirst = false;
        }
        bool left = false;
        // A '-' is accepted only before the width; in "%5-d" it is read as the type letter and
        // refused.
        if (!haveFirst && FPos < FFormat.size() && FFormat[FPos] == '-') {
            left = true;
            ++FPos;
        }
        long width = 0;
        if (haveFirst)
            width = first;
        else
            Number(width);
        if (width < 0) {  // a negative '*' width justifies left, as in C
            left = true;
            width = -width;
        }
        // -1 means no precision, which leaves the default to each type. "%.f" gives 0, and a
        // negative '*' counts as not given.
        long precision = -1;
        if (FPos < FFormat.size() && FFormat[FPos] == '.') {
            ++FPos;
            if (!Number(precision))
                precision = 0;
            if (precision < 0)
                precision = -1;
        }
        if (FPos >= FFormat.size())
            RaiseInvalid();
        char type = FFormat[FPos];
        if (type >= 'A' && type <= 'Z')
            type = static_cast<char>(type - 'A' + 'a');
        std::string text;
        bool isText = false;
        switch (type) {
        case 'd': case 'u': case 'x': text = IntegerText(type, precision); break;
        case 'e': case 'f': case 'g': case 'n': case 'm': text = FloatText(type, precision); break;
        case 's': text = StringText(precision); isText = true; break;
        case 'p': text = PointerText(); break;
        default: RaiseInvalid();
        }
        std::size_t pad = 0;
        if (width > 0) {
            // Only 's' can carry multibyte text and needs Gbk::Length; the other types produce
            // ASCII, where the byte count is the width.
            std::size_t length = isText ? Gbk::Length(text) : text.size();
            if (static_cast<std::size_t>(width) > length)
                pad = static_cast<std::size_t>(width) - length;
        }
        if (!left)
            out.append(pad, ' ');
        out += text;
        if (left)
            out.append(pad, ' ');
        return FPos + 1;
    }

    std::string IntegerText(char type, long precision)
    {
        std::size_t index = 0;
        const TVarRec& arg = Take(index);
        if (!IsIntegerKind(arg.Kind()))
            RaiseIncompatible(index);
        bool negative = false;
        std::uint64_t magnitude = 0;
        // An unsigned argument has no sign even under 'd'. Under 'u' and 'x' a signed one shows
        // its bits: -1 under 'x' is 8 F digits as Integer and 16 as Int64.
        if (arg.Kind() == TVarRec::TKind::UInt64) {
            magnitude = arg.AsUInt64();
        } else if (type == 'd') {
            negative = arg.AsInt64() < 0;
            magnitude = negative ? 0 - static_cast<std::uint64_t>(arg.AsInt64()) : static_cast<std::uint64_t>(arg.AsInt64());
        } else if (arg.Kind() == TVarRec::TKind::Integer) {
            // A negative integer shows its 32-bit pattern, as the original's Integer did.
            magnitude = static_cast<std::uint32_t>(arg.AsInt64());
        } else {
            magnitude = static_cast<std::uint64_t>(arg.AsInt64());
        }
        char buf[24];
        auto r = std::to_chars(buf, buf + sizeof buf, magnitude, type == 'x' ? 16 : 10);
        std::string text;
        if (negative)
            text += '-';
        auto digits = static_cast<long>(r.ptr - buf);
        // The zeros go between sign and digits, and the sign is not counted: -5 under "%.3d" is
        // "-005".
        if (precision > digits)
            text.append(static_cast<std::size_t>(precision - digits), '0');
        for (const char* p = buf; p != r.ptr; ++p)
            text += (*p >= 'a' && *p <= 'f') ? static_cast<char>(*p - 'a' + 'A') : *p;
        return text;
    }

    std::string FloatText(char type, long precision)
    {
        std::size_t index = 0;
        const TVarRec& arg = Take(index);
        bool currency = arg.Kind() == TVarRec::TKind::Currency;
        if (!currency && arg.Kind() != TVarRec::TKind::Extended)
            RaiseIncompatible(index);
        TFloatFormat format = ffGeneral;
        // Precision means significant digits for 'e' and 'g' and decimals for the others.
        // DecimalToText clamps what is out of range, so "%.0e" shows 2 digits and "%.30f" shows 18
        // decimals.
        int significant = 18;
        int digits = 0;
        switch (type) {
        case 'e':
            format = ffExponent;
            significant = precision < 0 ? 15 : static_cast<int>(precision);
            digits = 3;
            break;
        case 'g':
            format = ffGeneral;
            significant = precision < 0 ? 15 : static_cast<int>(precision);
            break;
        default:
            format = type == 'f' ? ffFixed : type == 'n' ? ffNumber : ffCurrency;
            digits = precision < 0 ? 2 : static_cast<int>(precision);
            break;
        }
        // Currency keeps its exact digits by not passing through long double; 19 significant
        // digits leave the fixed forms limited by their decimals alone.
        if (currency)
            return CurrToStrF(arg.AsCurrency(), format, digits, format == ffExponent || format == ffGeneral ? significant : 19);
        return FloatToStrF(arg.AsExtended(), format, significant, digits);
    }

    std::string StringText(long precision)
    {
        std::size_t index = 0;
        const TVarRec& arg = Take(index);
        std::string_view text;
        // Declared outside the branch because text views it until the return statement copies the
        // characters.
        char single = 0;
        if (arg.Kind() == TVarRec::TKind::String) {
            text = arg.AsString();
        } else if (arg.Kind() == TVarRec::TKind::Char) {
            single = arg.AsChar();
            text = std::string_view(&single, 1);
        } else {
            RaiseIncompatible(index);
        }
        if (precision >= 0)
            return Gbk::Cut(text, static_cast<std::size_t>(precision));
        return std::string(text);
    }

    std::string PointerText()
    {
        std::size_t index = 0;
        const TVarRec& arg = Take(index);
        if (arg.Kind() != TVarRec::TKind::Pointer)
            RaiseIncompatible(index);
        char buf[24];
        auto bits = reinterpret_cast<std::uintptr_t>(arg.AsPointer());
        auto r = std::to_chars(buf, buf + sizeof buf, bits, 16);
        // Pads to the full pointer width, 16 digits where a pointer has 8 bytes, so a null pointer
        // gives 16 zeros there.
        std::string text(2 * sizeof(void*) - static_cast<std::size_t>(r.ptr - buf), '0');
        for (const char* p = buf; p != r.ptr; ++p)
            text += (*p >= 'a' && *p <= 'f') ? static_cast<char>(*p - 'a' + 'A') : *p;
        return text;
    }
};

} // namespace

// A new TFormatter for each call starts again at argument 0. The result owns its characters, so
// the arguments need to live only until the return.
std::string Format(std::string_view format, std::span<const TVarRec> args)
{
    return TFormatter(format, args).Run();
}
