/*
 * Reads and writes published properties by name through the accessors stored in each TPropInfo. A
 * call finds the property, checks its kind and the presence of a setter, converts or checks the
 * value, and only then runs the accessor. Integers, characters, enumerations, sets, Booleans and
 * colours share one int64 path, with Enum and TypeName deciding how they are checked and spelled.
 * The typed functions insist on the exact kind, while the variant and text functions convert.
 */
#include "Platform/VCL/TypInfo.h"

#include <cmath>

#include "Platform/Base/FloatFormat.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Gfx/Colors.h"
#include "Platform/VCL/Classes.h"

// The order gives the ordinals: False is 0, True is 1. IsBoolean compares the address of this
// object, so another table with the same names does not count as Boolean.
const TEnumInfo BooleanInfo{"Boolean", {"False", "True"}};

int TEnumInfo::ValueOf(std::string_view name) const
{
    // The index is the ordinal, so the names must run from ordinal 0 without gaps.
    for (std::size_t i = 0; i < Names.size(); ++i)
        if (SameText(Names[i], name))
            return static_cast<int>(i);
    return -1;
}

std::string TEnumInfo::NameOf(std::int64_t value) const
{
    if (value >= 0 && value < static_cast<std::int64_t>(Names.size()))
        return Names[static_cast<std::size_t>(value)];
    return IntToStr(value);
}

const TPropInfo* TPropertyTable::Find(std::string_view name) const
{
    for (const TPropInfo& p : FItems)
        if (SameText(p.Name, name))
            return &p;
    return nullptr;
}

TPropInfo& TPropertyTable::Add(std::string name, TTypeKind kind, std::string typeName)
{
    // The deque grows at its end without moving its elements, so the reference returned here and
    // pointers from Find stay valid as more properties are added.
    TPropInfo& p = FItems.emplace_back();
    p.Name = std::move(name);
    p.Kind = kind;
    p.TypeName = std::move(typeName);
    return p;
}

namespace {

// The kinds served by GetOrd and SetOrd. Booleans come in as tkEnumeration and colours as
// tkInteger.
bool IsOrdinal(const TPropInfo& p)
{
    return p.Kind == tkInteger || p.Kind == tkChar || p.Kind == tkEnumeration || p.Kind == tkSet || p.Kind == tkInt64;
}

// A null instance has no properties and raises here too, so callers may dereference the instance
// once this returns.
const TPropInfo& Require(const TPersistent* instance, std::string_view name)
{
    const TPropInfo* p = GetPropInfo(instance, name);
    if (!p)
        throw EPropertyError("Property " + std::string(name) + " does not exist");
    return *p;
}

// Being noreturn, this can end a switch in a function that returns a value, as in GetPropText.
[[noreturn]] void WrongKind(const TPropInfo& p)
{
    throw EPropertyError("Invalid property type: " + p.TypeName);
}

[[noreturn]] void ReadOnly(const TPropInfo& p)
{
    throw EPropertyError("Property " + p.Name + " is read-only");
}

// An enumeration or set value outside its type never reaches a setter.
std::int64_t CheckOrdinal(const TPropInfo& p, std::int64_t v)
{
    if (p.Enum) {
        std::int64_t count = static_cast<std::int64_t>(p.Enum->Names.size());
        // A set may use only the bits of its members: with 3 members 7 passes, but 8 leaves 1
        // after the shift and is refused. An enumeration with 3 members takes 0 to 2.
        bool bad = p.Kind == tkSet ? (v < 0 || (count < 32 && (v >> count) != 0)) : (v < 0 || v >= count);
        if (bad)
            throw EPropertyError("Invalid property value");
    }
    return v;
}

std::int64_t ParseOrdinal(const TPropInfo& p, std::string_view text)
{
    std::string t = Trim(text);
    // Sets come first because they carry an Enum as well, and would otherwise be read as a single
    // member name.
    if (p.Kind == tkSet)
        return StringToSet(*p.Enum, t);
    if (p.Enum) {
        int v = p.Enum->ValueOf(t);
        if (v >= 0)
            return v;
        // A number is accepted in place of a name if it lies within the type: for a Boolean "1"
        // gives True and "2" raises.
        std::int64_t n = 0;
        if (TryStrToInt64(t, n) && n >= 0 && n < static_cast<std::int64_t>(p.Enum->Names.size()))
            return n;
        throw EConvertError("Invalid property value");
    }
    // A colour has the plain integer kind, so only its type name tells it apart; this must precede
    // the integer parsing below.
    if (p.TypeName == "TColor")
        return StringToColor(t);
    if (p.Kind == tkChar) {
        // Exactly one byte after trimming. The unsigned cast keeps bytes from 128 up positive.
        if (t.size() == 1)
            return static_cast<unsigned char>(t[0]);
        throw EConvertError("Invalid property value");
    }
    std::int64_t n = 0;
    if (!TryStrToInt64(t, n))
        throw EConvertError("'" + t + "' is not a valid integer value");
    return n;
}

// Tests in the same order as ParseOrdinal, so each type is written in a form that its own branch
// there reads.
std::string OrdinalText(const TPropInfo& p, std::int64_t v)
{
    if (p.Kind == tkSet)
        return SetToString(*p.Enum, static_cast<std::uint32_t>(v));
    if (p.Enum)
        return p.Enum->NameOf(v);
    if (p.TypeName == "TColor")
        return ColorToString(static_cast<TColor>(v));
    if (p.Kind == tkChar)
        return std::string(1, static_cast<char>(v));
    return IntToStr(v);
}

} // namespace

const TPropInfo* GetPropInfo(const TPersistent* instance, std::string_view name)
{
    return instance ? instance->FindProperty(name) : nullptr;
}

std::vector<const TPropInfo*> GetPropList(const TPersistent* instance)
{
    std::vector<const TPropInfo*> list;
    if (instance)
        instance->ListProperties(list);
    return list;
}

bool IsPublishedProp(const TPersistent* instance, std::string_view name)
{
    return GetPropInfo(instance, name) != nullptr;
}

bool PropIsType(const TPersistent* instance, std::string_view name, TTypeKind kind)
{
    const TPropInfo* p = GetPropInfo(instance, name);
    return p && p->Kind == kind;
}

std::int64_t GetOrdProp(const TPersistent* instance, std::string_view name)
{
    const TPropInfo& p = Require(instance, name);
    if (!IsOrdinal(p))
        WrongKind(p);
    return p.GetOrd(*instance);
}

void SetOrdProp(TPersistent* instance, std::string_view name, std::int64_t value)
{
    const TPropInfo& p = Require(instance, name);
    if (!IsOrdinal(p))
        WrongKind(p);
    if (!p.SetOrd)
        ReadOnly(p);
    // The check runs before the setter is entered, so a refused value changes nothing.
    p.SetOrd(*instance, CheckOrdinal(p, value));
}

std::string GetStrProp(const TPersistent* instance, std::string_view name)
{
    const TPropInfo& p = Require(instance, name);
    if (p.Kind != tkString)
        WrongKind(p);
    return p.GetStr(*instance);
}

void SetStrProp(TPersistent* instance, std::string_view name, const std::string& value)
{
    const TPropInfo& p = Require(instance, name);
    if (p.Kind != tkString)
        WrongKind(p);
    if (!p.SetStr)
        ReadOnly(p);
    p.SetStr(*instance, value);
}

double GetFloatProp(const TPersistent* instance, std::string_view name)
{
    const TPropInfo& p = Require(instance, name);
    if (p.Kind != tkFloat)
        WrongKind(p);
    return p.GetFloat(*instance);
}

void SetFloatProp(TPersistent* instance, std::string_view name, double value)
{
    const TPropInfo& p = Require(instance, name);
    if (p.Kind != tkFloat)
        WrongKind(p);
    if (!p.SetFloat)
        ReadOnly(p);
    p.SetFloat(*instance, value);
}

TObject* GetObjectProp(const TPersistent* instance, std::string_view name)
{
    const TPropInfo& p = Require(instance, name);
    if (p.Kind != tkClass)
        WrongKind(p);
    return p.GetObj(*instance);
}

void SetObjectProp(TPersistent* instance, std::string_view name, TObject* value)
{
    const TPropInfo& p = Require(instance, name);
    if (p.Kind != tkClass)
        WrongKind(p);
    if (!p.SetObj)
        ReadOnly(p);
    p.SetObj(*instance, value);
}

TPropValue GetPropValue(const TPersistent* instance, std::string_view name)
{
    const TPropInfo& p = Require(instance, name);
    // Must come before the ordinal test: a Boolean is ordinal too and would be handed out as an
    // int64 instead of a bool.
    if (p.IsBoolean())
        return p.GetOrd(*instance) != 0;
    if (IsOrdinal(p))
        return p.GetOrd(*instance);
    switch (p.Kind) {
    case tkFloat:
        return p.GetFloat(*instance);
    case tkString:
        return p.GetStr(*instance);
    case tkClass:
        return p.GetObj(*instance);
    default:
        // An event gives an empty value here, whereas GetPropText raises for it.
        return std::monostate{};
    }
}

void SetPropValue(TPersistent* instance, std::string_view name, const TPropValue& value)
{
    const TPropInfo& p = Require(instance, name);
    // Text for any kind but a string is parsed by SetPropText, so "True" can set a Boolean; an
    // object or event property raises there.
    if (const auto* text = std::get_if<std::string>(&value); text && p.Kind != tkString) {
        SetPropText(instance, name, *text);
        return;
    }
    if (IsOrdinal(p)) {
        if (!p.SetOrd)
            ReadOnly(p);
        // A double is rounded to an integer. NaN, infinities and magnitudes from 9.0e18 up are
        // refused first, because the result must fit an int64. An empty variant or an object
        // raises.
        std::int64_t v = 0;
        if (const auto* i = std::get_if<std::int64_t>(&value))
            v = *i;
        else if (const auto* b = std::get_if<bool>(&value))
            v = *b ? 1 : 0;
        else if (const auto* d = std::get_if<double>(&value); d && std::isfinite(*d) && std::fabs(*d) < 9.0e18)
            v = static_cast<std::int64_t>(Round(static_cast<long double>(*d)));
        else
            throw EPropertyError("Invalid property value");
        // Any nonzero value counts as True here, so 5 sets a Boolean, while SetOrdProp refuses 5
        // as out of range.
        p.SetOrd(*instance, p.IsBoolean() ? (v != 0) : CheckOrdinal(p, v));
        return;
    }
    switch (p.Kind) {
    case tkFloat: {
        if (!p.SetFloat)
            ReadOnly(p);
        // Integers are widened to double, but a bool is refused.
        if (const auto* d = std::get_if<double>(&value))
            p.SetFloat(*instance, *d);
        else if (const auto* i = std::get_if<std::int64_t>(&value))
            p.SetFloat(*instance, static_cast<double>(*i));
        else
            throw EPropertyError("Invalid property value");
        return;
    }
    case tkString: {
        if (!p.SetStr)
            ReadOnly(p);
        const auto* s = std::get_if<std::string>(&value);
        if (!s)
            throw EPropertyError("Invalid property value");
        p.SetStr(*instance, *s);
        return;
    }
    case tkClass: {
        if (!p.SetObj)
            ReadOnly(p);
        // The variant must hold an object pointer, which may be null. A setter published as taking
        // a pointer receives the null; one taking a reference raises EPropertyError.
        const auto* o = std::get_if<TObject*>(&value);
        if (!o)
            throw EPropertyError("Invalid property value");
        p.SetObj(*instance, *o);
        return;
    }
    default:
        WrongKind(p);
    }
}

std::string GetPropText(const TPersistent* instance, std::string_view name)
{
    const TPropInfo& p = Require(instance, name);
    if (IsOrdinal(p))
        return OrdinalText(p, p.GetOrd(*instance));
    switch (p.Kind) {
    case tkFloat:
        return FloatToStr(p.GetFloat(*instance));
    case tkString:
        return p.GetStr(*instance);
    default:
        WrongKind(p);
    }
}

void SetPropText(TPersistent* instance, std::string_view name, std::string_view text)
{
    const TPropInfo& p = Require(instance, name);
    if (IsOrdinal(p)) {
        if (!p.SetOrd)
            ReadOnly(p);
        // Parsing finishes before the setter is called, and it does its own range checks for
        // enumerations and sets, so CheckOrdinal is not needed.
        p.SetOrd(*instance, ParseOrdinal(p, text));
        return;
    }
    switch (p.Kind) {
    case tkFloat: {
        if (!p.SetFloat)
            ReadOnly(p);
        // Numbers are trimmed before parsing; the string case below stores its text with the
        // spaces kept.
        p.SetFloat(*instance, static_cast<double>(StrToFloat(Trim(text))));
        return;
    }
    case tkString:
        if (!p.SetStr)
            ReadOnly(p);
        p.SetStr(*instance, std::string(text));
        return;
    default:
        WrongKind(p);
    }
}

std::string SetToString(const TEnumInfo& elements, std::uint32_t bits, bool brackets)
{
    std::string out;
    // Bit i stands for member i: bits 5 over members a, b, c gives "[a,c]", and 0 gives "[]". The
    // limit of 32 keeps the shift within the width of bits, and bits without a name are left out.
    for (std::size_t i = 0; i < elements.Names.size() && i < 32; ++i) {
        if (bits & (1u << i)) {
            if (!out.empty())
                out += ',';
            out += elements.Names[i];
        }
    }
    return brackets ? "[" + out + "]" : out;
}

std::uint32_t StringToSet(const TEnumInfo& elements, std::string_view text)
{
    std::string t = Trim(text);
    if (!t.empty() && t.front() == '[') {
        // A lone "[" fails this test as well, so the text has at least two characters when both
        // brackets are cut off.
        if (t.back() != ']')
            throw EConvertError("Invalid property value");
        t = t.substr(1, t.size() - 2);
    }
    std::uint32_t bits = 0;
    std::size_t start = 0;
    // Equality lets an empty text through for one pass, which finds no member and no comma and
    // ends with the empty set. "a, c" over members a, b, c sets 1, then 4, giving 5.
    while (start <= t.size()) {
        std::size_t comma = t.find(',', start);
        std::string member = Trim(std::string_view(t).substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!member.empty()) {
            int v = elements.ValueOf(member);
            // Ordinals from 32 up have no bit in the result, so they are refused like unknown
            // names.
            if (v < 0 || v >= 32)
                throw EConvertError("Invalid property value");
            bits |= 1u << v;
        } else if (comma != std::string::npos) {
            // Nothing before a comma is an error, as in "a,,b".
            throw EConvertError("Invalid property value");
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return bits;
}

void* GetMethodPropAddress(TPersistent* instance, std::string_view name, const std::type_info& type)
{
    const TPropInfo* p = GetPropInfo(instance, name);
    // GetMethodProp casts the returned address to F without a check of its own, so the handler
    // type must match exactly here. A mismatch or a missing property gives null instead of
    // raising.
    if (!p || p->Kind != tkMethod || p->HandlerType != std::type_index(type))
        return nullptr;
    return p->Handler(*instance);
}
