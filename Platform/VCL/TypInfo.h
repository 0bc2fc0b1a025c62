#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <variant>
#include <vector>

#include "Platform/Base/Exception.h"
#include "Platform/Base/TObject.h"

class TPersistent;

// A property that does not exist, is read-only, or is asked for as the wrong kind.
YJ_DECLARE_EXCEPTION(EPropertyError, Exception);

enum TTypeKind { tkUnknown, tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet, tkClass, tkMethod, tkInt64 };

// A property's value as the typed accessors hand it out: integers, enumerations, sets (their
// bits) and colours as int64; Booleans as bool; floats as double; texts; objects. Events have
// no value here (see GetMethodProp).
using TPropValue = std::variant<std::monostate, std::int64_t, bool, double, std::string, TObject*>;

// The members of an enumeration in order; a set property names its element type's members.
struct TEnumInfo {
    std::string TypeName;
    std::vector<std::string> Names;
    // The ordinal of a member name (ignoring case); -1 when there is none.
    int ValueOf(std::string_view name) const;
    // The member name of an ordinal; an ordinal outside the type gives its number.
    std::string NameOf(std::int64_t value) const;
};

extern const TEnumInfo BooleanInfo;

// One published property of a class. Which accessors are set depends on Kind: the ordinal pair
// for integers, chars, enumerations, Booleans and sets, then one pair per other kind. A missing
// setter makes the property read-only.
struct TPropInfo {
    std::string Name;
    TTypeKind Kind = tkUnknown;
    std::string TypeName;
    const TEnumInfo* Enum = nullptr;
    std::function<std::int64_t(const TPersistent&)> GetOrd;
    std::function<void(TPersistent&, std::int64_t)> SetOrd;
    std::function<double(const TPersistent&)> GetFloat;
    std::function<void(TPersistent&, double)> SetFloat;
    std::function<std::string(const TPersistent&)> GetStr;
    std::function<void(TPersistent&, const std::string&)> SetStr;
    std::function<TObject*(const TPersistent&)> GetObj;
    std::function<void(TPersistent&, TObject*)> SetObj;
    // Events: the address of the handler member and the handler's type.
    std::function<void*(TPersistent&)> Handler;
    std::type_index HandlerType = typeid(void);

    bool IsBoolean() const { return Enum == &BooleanInfo; }
    bool Writable() const { return SetOrd || SetFloat || SetStr || SetObj || Handler; }
};

// The properties one class publishes itself (its ancestors' live in their own tables).
class TPropertyTable {
public:
    // By name, ignoring case.
    const TPropInfo* Find(std::string_view name) const;
    const std::deque<TPropInfo>& Items() const { return FItems; }
    TPropInfo& Add(std::string name, TTypeKind kind, std::string typeName);

private:
    std::deque<TPropInfo> FItems;
};

// Fills a class's table from its DefineProperties: getters and setters are member functions
// (or callables taking the object first); a null setter publishes the property read-only.
template <class C>
class TPublisher {
public:
    explicit TPublisher(TPropertyTable& table) : FTable(table) {}

    template <class G, class S = std::nullptr_t>
    TPublisher& Integer(std::string name, G get, S set = nullptr, std::string typeName = "Integer")
    {
        return Ordinal(std::move(name), tkInteger, std::move(typeName), nullptr, get, set);
    }
    template <class G, class S = std::nullptr_t>
    TPublisher& Color(std::string name, G get, S set = nullptr)
    {
        return Ordinal(std::move(name), tkInteger, "TColor", nullptr, get, set);
    }
    template <class G, class S = std::nullptr_t>
    TPublisher& Boolean(std::string name, G get, S set = nullptr)
    {
        TPropInfo& p = FTable.Add(std::move(name), tkEnumeration, "Boolean");
        p.Enum = &BooleanInfo;
        p.GetOrd = [get](const TPersistent& o) -> std::int64_t { return std::invoke(get, Self(o)) ? 1 : 0; };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetOrd = [set](TPersistent& o, std::int64_t v) { std::invoke(set, Self(o), v != 0); };
        return *this;
    }
    template <class G, class S = std::nullptr_t>
    TPublisher& Enum(std::string name, G get, S set, const TEnumInfo& info)
    {
        return Ordinal(std::move(name), tkEnumeration, info.TypeName, &info, get, set);
    }
    // A set type with Bits() and FromBits(), such as TSet<E> or TFontStyles.
    template <class G, class S = std::nullptr_t>
    TPublisher& Set(std::string name, G get, S set, const TEnumInfo& elements, std::string typeName)
    {
        using T = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
        TPropInfo& p = FTable.Add(std::move(name), tkSet, std::move(typeName));
        p.Enum = &elements;
        p.GetOrd = [get](const TPersistent& o) -> std::int64_t { return std::invoke(get, Self(o)).Bits(); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetOrd = [set](TPersistent& o, std::int64_t v) {
                std::invoke(set, Self(o), T::FromBits(static_cast<decltype(T().Bits())>(v)));
            };
        return *this;
    }
    template <class G, class S = std::nullptr_t>
    TPublisher& String(std::string name, G get, S set = nullptr)
    {
        TPropInfo& p = FTable.Add(std::move(name), tkString, "string");
        p.GetStr = [get](const TPersistent& o) -> std::string { return std::invoke(get, Self(o)); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetStr = [set](TPersistent& o, const std::string& v) { std::invoke(set, Self(o), v); };
        return *this;
    }
    template <class G, class S = std::nullptr_t>
    TPublisher& Float(std::string name, G get, S set = nullptr, std::string typeName = "Double")
    {
        TPropInfo& p = FTable.Add(std::move(name), tkFloat, std::move(typeName));
        p.GetFloat = [get](const TPersistent& o) -> double { return static_cast<double>(std::invoke(get, Self(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetFloat = [set](TPersistent& o, double v) { std::invoke(set, Self(o), v); };
        return *this;
    }
    // An object property (a font, a bitmap, another component). The getter may be non-const;
    // the setter takes the object by pointer or by reference (a font is assigned, not shared).
    template <class T, class G, class S = std::nullptr_t>
    TPublisher& Object(std::string name, G get, S set = nullptr, std::string typeName = {})
    {
        TPropInfo& p = FTable.Add(std::move(name), tkClass, std::move(typeName));
        p.GetObj = [get](const TPersistent& o) -> TObject* {
            return const_cast<T*>(static_cast<const T*>(std::invoke(get, const_cast<C&>(Self(o)))));
        };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetObj = [set](TPersistent& o, TObject* value) {
                T* typed = dynamic_cast<T*>(value);
                if (value && !typed)
                    throw EPropertyError("Invalid property value");
                if constexpr (std::is_invocable_v<S, C&, T*>) {
                    std::invoke(set, Self(o), typed);
                } else {
                    if (!typed)
                        throw EPropertyError("Invalid property value");
                    std::invoke(set, Self(o), *typed);
                }
            };
        return *this;
    }
    // An event: a public std::function member of the class or of an ancestor.
    template <class F, class Owner>
    TPublisher& Event(std::string name, F Owner::*member, std::string typeName)
    {
        static_assert(std::is_base_of_v<Owner, C>);
        TPropInfo& p = FTable.Add(std::move(name), tkMethod, std::move(typeName));
        p.Handler = [member](TPersistent& o) -> void* { return &(static_cast<Owner&>(Self(o)).*member); };
        p.HandlerType = typeid(F);
        return *this;
    }

    // Publishes a property an ancestor declared without publishing it (the accessors of an
    // ancestor's property work on every descendant).
    TPublisher& Redeclare(const TPropInfo& info)
    {
        FTable.Add(info.Name, info.Kind, info.TypeName) = info;
        return *this;
    }

private:
    static C& Self(TPersistent& o) { return static_cast<C&>(o); }
    static const C& Self(const TPersistent& o) { return static_cast<const C&>(o); }

    template <class G, class S>
    TPublisher& Ordinal(std::string name, TTypeKind kind, std::string typeName, const TEnumInfo* info, G get, S set)
    {
        using T = std::remove_cvref_t<std::invoke_result_t<G, const C&>>;
        TPropInfo& p = FTable.Add(std::move(name), kind, std::move(typeName));
        p.Enum = info;
        p.GetOrd = [get](const TPersistent& o) -> std::int64_t { return static_cast<std::int64_t>(std::invoke(get, Self(o))); };
        if constexpr (!std::is_null_pointer_v<S>)
            p.SetOrd = [set](TPersistent& o, std::int64_t v) { std::invoke(set, Self(o), static_cast<T>(v)); };
        return *this;
    }

    TPropertyTable& FTable;
};

// Lookups by name over the instance's class and its ancestors; a null instance has no properties.
const TPropInfo* GetPropInfo(const TPersistent* instance, std::string_view name);
// Every published property, ancestors' first; a descendant's redeclaration takes its ancestor's place.
std::vector<const TPropInfo*> GetPropList(const TPersistent* instance);
bool IsPublishedProp(const TPersistent* instance, std::string_view name);
bool PropIsType(const TPersistent* instance, std::string_view name, TTypeKind kind);

// Typed access. A missing property, a read-only one or one of another kind raises EPropertyError.
std::int64_t GetOrdProp(const TPersistent* instance, std::string_view name);
void SetOrdProp(TPersistent* instance, std::string_view name, std::int64_t value);
std::string GetStrProp(const TPersistent* instance, std::string_view name);
void SetStrProp(TPersistent* instance, std::string_view name, const std::string& value);
double GetFloatProp(const TPersistent* instance, std::string_view name);
void SetFloatProp(TPersistent* instance, std::string_view name, double value);
TObject* GetObjectProp(const TPersistent* instance, std::string_view name);
void SetObjectProp(TPersistent* instance, std::string_view name, TObject* value);

// Any kind as a variant. Setting converts between ordinals, Booleans and floats, and parses a
// text as SetPropText does.
TPropValue GetPropValue(const TPersistent* instance, std::string_view name);
void SetPropValue(TPersistent* instance, std::string_view name, const TPropValue& value);

// Any kind but objects and events as text: enumerations by member name, sets as "[a,b]",
// Booleans "True"/"False", colours by name or "$00BBGGRR". A text that does not parse raises
// EConvertError and leaves the property unchanged.
std::string GetPropText(const TPersistent* instance, std::string_view name);
void SetPropText(TPersistent* instance, std::string_view name, std::string_view text);

std::string SetToString(const TEnumInfo& elements, std::uint32_t bits, bool brackets = true);
// "[a,b]" or "a,b", members ignoring case; an unknown member raises EConvertError.
std::uint32_t StringToSet(const TEnumInfo& elements, std::string_view text);

// The handler member of an event property when it has the type F; nullptr otherwise.
void* GetMethodPropAddress(TPersistent* instance, std::string_view name, const std::type_info& type);
template <class F>
F* GetMethodProp(TPersistent* instance, std::string_view name)
{
    return static_cast<F*>(GetMethodPropAddress(instance, name, typeid(F)));
}
