#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "Platform/Base/Clock.h"
#include "Platform/Base/Currency.h"

// The small variant of a field's Value and of Locate's key values: null, an integer, a float,
// money, a Boolean, a text or a moment.
class TFieldValue {
public:
    enum class TKind : std::uint8_t { Null, Integer, Float, Currency, Boolean, String, DateTime };

    TFieldValue() = default;
    TFieldValue(int value) : FKind(TKind::Integer), FInt(value) {}
    TFieldValue(long value) : FKind(TKind::Integer), FInt(value) {}
    TFieldValue(long long value) : FKind(TKind::Integer), FInt(value) {}
    TFieldValue(double value) : FKind(TKind::Float), FFloat(value) {}
    TFieldValue(Currency value) : FKind(TKind::Currency), FInt(value.Raw()) {}
    TFieldValue(bool value) : FKind(TKind::Boolean), FBool(value) {}
    TFieldValue(const char* value) : FKind(TKind::String), FText(value ? value : "") {}
    TFieldValue(std::string_view value) : FKind(TKind::String), FText(value) {}
    TFieldValue(std::string value) : FKind(TKind::String), FText(std::move(value)) {}
    // A pointer other than a text would quietly become a Boolean.
    template <class T>
    TFieldValue(T*) = delete;

    static TFieldValue Null() { return {}; }
    static TFieldValue FromDateTime(TDateTime value)
    {
        TFieldValue v;
        v.FKind = TKind::DateTime;
        v.FFloat = value;
        return v;
    }

    TKind Kind() const { return FKind; }
    bool IsNull() const { return FKind == TKind::Null; }

    // The stored value of that kind; the others read as 0, false or "".
    std::int64_t AsInt64() const { return FKind == TKind::Integer ? FInt : 0; }
    double AsDouble() const { return FKind == TKind::Float || FKind == TKind::DateTime ? FFloat : 0.0; }
    Currency AsCurrency() const { return Currency::FromRaw(FKind == TKind::Currency ? FInt : 0); }
    bool AsBool() const { return FKind == TKind::Boolean && FBool; }
    const std::string& AsText() const { return FText; }

    // The text the runtime writes for the value: "12", "1.5", "12.5", "True", "2024-05-17",
    // "" for null.
    std::string ToString() const;

    friend bool operator==(const TFieldValue& a, const TFieldValue& b);

private:
    TKind FKind = TKind::Null;
    std::int64_t FInt = 0;
    double FFloat = 0.0;
    bool FBool = false;
    std::string FText;
};
