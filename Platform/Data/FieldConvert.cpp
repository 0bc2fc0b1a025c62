/*
 * Converts between stored cells, texts and TFieldValue according to the field type, and orders
 * cells and texts. Writes enter through CellFromText or CellFromValue, which use IntegerCell,
 * DateTimeForType and MoneyCell to bring a value into the range and form of its type. Reads leave
 * through CellText or CellValue, which need the type because money shares a variant alternative
 * with integers, and dates share one with floats. A value the type cannot take raises
 * EConvertError with the field's name. The functions keep no state between calls.
 */
#include "Platform/Data/FieldConvert.h"

#include <cmath>
#include <limits>

#include "Platform/Base/DateUtils.h"
#include "Platform/Base/FloatFormat.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"

namespace FieldConvert {
namespace {

[[noreturn]] void InvalidText(std::string_view text, const char* what, std::string_view fieldName)
{
    throw EConvertError("'" + std::string(text) + "' is not a valid " + what + " value for field '" +
                        std::string(fieldName) + "'");
}

[[noreturn]] void AccessError(std::string_view fieldName, const char* typeName)
{
    throw EConvertError("Cannot access field '" + std::string(fieldName) + "' as type " + typeName);
}

[[noreturn]] void OutOfRange(std::string_view value, std::string_view fieldName)
{
    throw EConvertError(std::string(value) + " is not a valid value for field '" + std::string(fieldName) + "'");
}

bool IsAscii(std::string_view s)
{
    // The loop variable is unsigned because a plain char may be signed, and bytes from 0x80 up
    // would then compare as negative.
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// Currency and Round raise EInvalidOperation on overflow; at a field that is a bad value.
template <class F>
auto Guarded(std::string_view shown, std::string_view fieldName, F&& f)
{
    // The text in shown is made by the caller before f runs, so the message can quote the refused
    // value. OutOfRange does not return, which leaves f's result as the only return type.
    try {
        return f();
    } catch (const EInvalidOperation&) {
        OutOfRange(shown, fieldName);
    }
}

// Stores the raw integer of the amount; whoever reads the cell must rebuild it with
// Currency::FromRaw.
TCell MoneyCell(Currency value) { return value.Raw(); }

} // namespace

// Gives the cell only when the value fits the type: 40000 is refused for ftSmallint but accepted
// for ftWord, and -1 the other way round. Other types keep the full 64-bit limits, so their check
// cannot fail.
TCell IntegerCell(TFieldType type, std::int64_t value, std::string_view fieldName)
{
    std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    switch (type) {
    case ftSmallint: lo = -32768, hi = 32767; break;
    case ftWord: lo = 0, hi = 65535; break;
    case ftInteger: lo = std::numeric_limits<std::int32_t>::min(), hi = std::numeric_limits<std::int32_t>::max(); break;
    default: break;
    }
    if (value < lo || value > hi)
        throw EConvertError(IntToStr(value) + " is not a valid value for field '" + std::string(fieldName) +
                            "'. The allowed range is " + IntToStr(lo) + " to " + IntToStr(hi));
    return value;
}

// The whole part of the number is the day and the fraction is the time. 45000.75 becomes 45000 for
// ftDate and 0.75 for ftTime. The fraction of a negative number loses its sign, so -1.25 gives the
// time 0.25.
double DateTimeForType(TFieldType type, double value)
{
    if (type == ftDate)
        return std::trunc(value);
    if (type == ftTime)
        return std::fabs(value - std::trunc(value));
    return value;
}

std::string CellText(TFieldType type, const TCellView& cell)
{
    if (const auto* s = std::get_if<std::string_view>(&cell))
        return std::string(*s);
    // The variant alone cannot tell an amount from an integer, so the type decides how the number
    // is printed.
    if (const auto* i = std::get_if<std::int64_t>(&cell))
        return CellKindOf(type) == TCellKind::Money ? CurrToStr(Currency::FromRaw(*i)) : IntToStr(*i);
    if (const auto* b = std::get_if<bool>(&cell))
        return *b ? "True" : "False";
    if (const auto* d = std::get_if<double>(&cell)) {
        switch (type) {
        case ftDate: return DateToStr(*d);
        case ftTime: return TimeToStr(*d);
        case ftDateTime: return DateTimeToStr(*d);
        default: return FloatToStr(*d);
        }
    }
    // Null gives an empty text, the same as an empty string cell; callers that must tell them
    // apart have to look at the cell.
    return {};
}

TCell CellFromText(TFieldType type, std::string_view text, std::string_view fieldName)
{
    // Holds for every type, string fields included: writing an empty text stores null.
    if (text.empty())
        return {};
    switch (CellKindOf(type)) {
    case TCellKind::Text: return std::string(text);
    case TCellKind::Integer: {
        std::int64_t v;
        if (!TryStrToInt64(text, v))
            InvalidText(text, "integer", fieldName);
        // Parsing covers 64 bits and the type's range comes second, so "70000" for ftSmallint is a
        // valid number that fails here with the allowed range in the message.
        return IntegerCell(type, v, fieldName);
    }
    case TCellKind::Float: {
        double v;
        if (!TryStrToFloat(text, v))
            InvalidText(text, "floating point", fieldName);
        return v;
    }
    case TCellKind::Money: {
        Currency v;
        if (!TryStrToCurr(text, v))
            InvalidText(text, "floating point", fieldName);
        return MoneyCell(v);
    }
    case TCellKind::Boolean: {
        // Any prefix of "True" or "False", in any case, as the Boolean field takes it.
        if (text.size() <= 5 && SameText(text, std::string_view("False").substr(0, text.size())))
            return false;
        if (text.size() <= 4 && SameText(text, std::string_view("True").substr(0, text.size())))
            return true;
        InvalidText(text, "boolean", fieldName);
    }
    case TCellKind::DateTime: {
        TDateTime v = 0;
        bool ok = type == ftDate ? TryStrToDate(text, v) : type == ftTime ? TryStrToTime(text, v) : TryStrToDateTime(text, v);
        if (!ok)
            InvalidText(text, type == ftDate ? "date" : type == ftTime ? "time" : "date and time", fieldName);
        // The parser was chosen by type, and this still reduces the result to whole days or to a
        // time of day where the type asks for it.
        return DateTimeForType(type, v);
    }
    }
    return {};
}

TCell CellFromValue(TFieldType type, const TFieldValue& value, std::string_view fieldName)
{
    using K = TFieldValue::TKind;
    const TCellKind target = CellKindOf(type);
    // Branches on the kind of the incoming value first and on the kind of the target cell second.
    // Null clears any type, and a string follows the same rules as typed text.
    switch (value.Kind()) {
    case K::Null: return {};
    case K::String: return CellFromText(type, value.AsText(), fieldName);
    case K::Integer: {
        std::int64_t v = value.AsInt64();
        switch (target) {
        case TCellKind::Text: return IntToStr(v);
        case TCellKind::Integer: return IntegerCell(type, v, fieldName);
        // A double holds integers exactly only up to 2^53; beyond that the nearest one is stored,
        // so 9007199254740993 becomes 9007199254740992.
        case TCellKind::Float: return static_cast<double>(v);
        case TCellKind::Money: return Guarded(IntToStr(v), fieldName, [&] { return MoneyCell(Currency(v)); });
        // AccessError does not return, so this case cannot run on into the next. An integer is
        // refused for a date, whereas a float is accepted below as a day number.
        case TCellKind::Boolean: AccessError(fieldName, "Integer");
        case TCellKind::DateTime: AccessError(fieldName, "Integer");
        }
        break;
    }
    case K::Float: {
        double v = value.AsDouble();
        switch (target) {
        case TCellKind::Text: return FloatToStr(v);
        case TCellKind::Integer:
            // Rounds first and checks the range after: 40000.4 for ftSmallint becomes 40000 and
            // fails in IntegerCell, while 1e30 already fails inside Guarded.
            return IntegerCell(type, Guarded(FloatToStr(v), fieldName, [&] { return Round(v); }), fieldName);
        case TCellKind::Float: return v;
        case TCellKind::Money: return Guarded(FloatToStr(v), fieldName, [&] { return MoneyCell(Currency(v)); });
        case TCellKind::Boolean: AccessError(fieldName, "Float");
        case TCellKind::DateTime: return DateTimeForType(type, v);
        }
        break;
    }
    case K::Currency: {
        Currency v = value.AsCurrency();
        switch (target) {
        case TCellKind::Text: return CurrToStr(v);
        case TCellKind::Integer: return IntegerCell(type, Round(v), fieldName);
        case TCellKind::Float: return v.ToDouble();
        case TCellKind::Money: return MoneyCell(v);
        case TCellKind::Boolean: AccessError(fieldName, "Currency");
        case TCellKind::DateTime: return DateTimeForType(type, v.ToDouble());
        }
        break;
    }
    case K::Boolean: {
        bool v = value.AsBool();
        if (target == TCellKind::Text)
            return std::string(v ? "True" : "False");
        if (target == TCellKind::Boolean)
            return v;
        AccessError(fieldName, "Boolean");
    }
    case K::DateTime: {
        double v = value.AsDouble();
        // A text target gets both date and time, since the value does not say which date type it
        // came from. A float target takes the bare day number; integer, money and Boolean targets
        // are refused.
        if (target == TCellKind::Text)
            return DateTimeToStr(v);
        if (target == TCellKind::DateTime)
            return DateTimeForType(type, v);
        if (target == TCellKind::Float)
            return v;
        AccessError(fieldName, "DateTime");
    }
    }
    return {};
}

TFieldValue CellValue(TFieldType type, const TCellView& cell)
{
    if (const auto* s = std::get_if<std::string_view>(&cell))
        return TFieldValue(*s);
    // The cast settles which constructor is chosen, because std::int64_t is long on some platforms
    // and long long on others.
    if (const auto* i = std::get_if<std::int64_t>(&cell))
        return CellKindOf(type) == TCellKind::Money ? TFieldValue(Currency::FromRaw(*i)) : TFieldValue(static_cast<long long>(*i));
    if (const auto* b = std::get_if<bool>(&cell))
        return TFieldValue(*b);
    if (const auto* d = std::get_if<double>(&cell))
        return IsDateTimeFieldType(type) ? TFieldValue::FromDateTime(*d) : TFieldValue(*d);
    return {};
}

// Answers a negative number, zero or a positive number. Both cells should come from the same
// field: cells holding different alternatives compare as equal, which would not give a usable
// order.
int CompareCells(TFieldType type, const TCellView& a, const TCellView& b, bool caseInsensitive)
{
    (void)type;
    const bool an = std::holds_alternative<std::monostate>(a);
    const bool bn = std::holds_alternative<std::monostate>(b);
    // Null sorts before every value and equals another null, so null against 5 gives -1.
    if (an || bn)
        return an == bn ? 0 : an ? -1 : 1;
    if (const auto* sa = std::get_if<std::string_view>(&a)) {
        const auto* sb = std::get_if<std::string_view>(&b);
        if (!sb)
            return 0;
        return caseInsensitive ? AnsiCompareText(*sa, *sb) : AnsiCompareStr(*sa, *sb);
    }
    if (const auto* ia = std::get_if<std::int64_t>(&a)) {
        const auto* ib = std::get_if<std::int64_t>(&b);
        // Compared rather than subtracted, because the difference of two 64-bit numbers can
        // overflow. Amounts order correctly too, as both raw values have the same scale.
        return ib ? (*ia < *ib ? -1 : *ia > *ib ? 1 : 0) : 0;
    }
    if (const auto* da = std::get_if<double>(&a)) {
        const auto* db = std::get_if<double>(&b);
        if (!db)
            return 0;
        // NaN first, so that the order stays strict.
        const bool na = std::isnan(*da), nb = std::isnan(*db);
        // Without this, NaN would seem equal to every number, since both comparisons below are
        // false for it.
        if (na || nb)
            return na == nb ? 0 : na ? -1 : 1;
        return *da < *db ? -1 : *da > *db ? 1 : 0;
    }
    if (const auto* ba = std::get_if<bool>(&a)) {
        const auto* bb = std::get_if<bool>(&b);
        // False sorts before true: 0 - 1 gives -1.
        return bb ? static_cast<int>(*ba) - static_cast<int>(*bb) : 0;
    }
    return 0;
}

std::string TextSortKey(std::string_view utf8, bool caseInsensitive)
{
    // ASCII characters have the same bytes in GBK, so the conversion can be skipped and the key
    // still compares with converted ones.
    if (IsAscii(utf8))
        return caseInsensitive ? UpperCase(utf8) : std::string(utf8);
    std::string g = Gbk::FromUtf8(utf8);
    // Steps by whole characters because the second byte of a two-byte GBK character can lie in the
    // range of 'a' to 'z'; changing it would produce a different character. Only single-byte
    // letters are raised, 'a' (97) to 'A' (65).
    if (caseInsensitive)
        for (std::size_t i = 0; i < g.size(); i += Gbk::CharSize(g, i))
            if (Gbk::CharSize(g, i) == 1 && g[i] >= 'a' && g[i] <= 'z')
                g[i] = static_cast<char>(g[i] - 32);
    return g;
}

} // namespace FieldConvert
