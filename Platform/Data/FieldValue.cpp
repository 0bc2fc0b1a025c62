/*
 * Writes a value as text and compares two values, each by switching on the kind to pick the one
 * member that holds the value.
 */
#include "Platform/Data/FieldValue.h"

#include "Platform/Base/DateUtils.h"
#include "Platform/Base/FloatFormat.h"
#include "Platform/Base/NumConv.h"

std::string TFieldValue::ToString() const
{
    switch (FKind) {
    case TKind::Null: return {};
    case TKind::Integer: return IntToStr(FInt);
    case TKind::Float: return FloatToStr(FFloat);
    // Money sits in FInt as Currency's raw integer.
    case TKind::Currency: return CurrToStr(Currency::FromRaw(FInt));
    case TKind::Boolean: return FBool ? "True" : "False";
    case TKind::String: return FText;
    case TKind::DateTime: return DateTimeToStr(FFloat);
    }
    return {};
}

bool operator==(const TFieldValue& a, const TFieldValue& b)
{
    // No conversion between kinds takes place: Integer 1 and Float 1.0 are unequal, while two
    // nulls are equal.
    if (a.FKind != b.FKind)
        return false;
    switch (a.FKind) {
    case TFieldValue::TKind::Null: return true;
    case TFieldValue::TKind::Integer:
    case TFieldValue::TKind::Currency: return a.FInt == b.FInt;
    case TFieldValue::TKind::Float:
    case TFieldValue::TKind::DateTime: return a.FFloat == b.FFloat;
    case TFieldValue::TKind::Boolean: return a.FBool == b.FBool;
    case TFieldValue::TKind::String: return a.FText == b.FText;
    }
    return false;
}
