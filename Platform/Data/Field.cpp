/*
 * Reads and writes one column of the current record, converting between the cell the data set
 * stores and the type the caller asks for. A typed getter fetches a view through Cell, answers a
 * zero value for null and then branches on the kind of cell its data type is kept in. A setter
 * checks that the data set is editing, converts through FieldConvert and hands the result over
 * through Store. The field keeps no value itself, so a read shows what the data set holds at that
 * moment.
 */
#include "Platform/Data/Field.h"

#include <limits>

#include "Platform/Base/FloatFormat.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Data/FieldConvert.h"

namespace {

// A string takes its defined size, although a longer text is still stored whole and can exceed
// this width. The numeric widths leave room for the sign: -32768 has 6 characters and -2147483648
// has 11.
int DefaultDisplayWidth(TFieldType type, int size)
{
    switch (type) {
    case ftString: return size;
    case ftSmallint: return 6;
    case ftInteger: return 11;
    case ftWord: return 5;
    case ftLargeint: return 15;
    case ftBoolean: return 5;
    case ftDate: return 10;
    case ftTime: return 8;
    case ftDateTime: return 19;
    default: return 10;
    }
}

[[noreturn]] void InvalidText(std::string_view text, const char* what, const std::string& fieldName)
{
    throw EConvertError("'" + std::string(text) + "' is not a valid " + what + " value for field '" + fieldName + "'");
}

// A string field's text read as a number; a text that is none raises EConvertError.
template <typename T>
T ParsedText(std::string_view text, bool (*tryParse)(std::string_view, T&) noexcept, const char* what,
             const std::string& fieldName)
{
    // Left unset on purpose until tryParse succeeds; InvalidText does not return, so an unset
    // value is never handed back.
    T value;
    if (!tryParse(text, value))
        InvalidText(text, what, fieldName);
    return value;
}

// Narrows to int without wrapping: a large integer field holding 3000000000 raises EConvertError
// when read as an integer.
int CheckedInt(std::int64_t value, const std::string& fieldName)
{
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw EConvertError(IntToStr(value) + " is not a valid integer value for field '" + fieldName + "'");
    return static_cast<int>(value);
}

} // namespace

TField::TField(TDataSet* dataSet, const TFieldDef& def, int index)
    : FDataSet(dataSet), FFieldName(def.Name), FDataType(def.DataType), FSize(def.Size), FPrecision(def.Precision),
      FIndex(index), FDisplayWidth(DefaultDisplayWidth(def.DataType, def.Size))
{
}

std::string TField::ClassName() const
{
    switch (FDataType) {
    case ftString: return "TStringField";
    case ftSmallint: return "TSmallintField";
    case ftInteger: return "TIntegerField";
    case ftWord: return "TWordField";
    case ftLargeint: return "TLargeintField";
    case ftBoolean: return "TBooleanField";
    case ftFloat: return "TFloatField";
    case ftCurrency: return "TCurrencyField";
    case ftBCD: return "TBCDField";
    case ftDate: return "TDateField";
    case ftTime: return "TTimeField";
    case ftDateTime: return "TDateTimeField";
    case ftMemo: return "TMemoField";
    case ftGraphic: return "TGraphicField";
    case ftBlob: return "TBlobField";
    default: return "TField";
    }
}

TCellView TField::Cell() const
{
    // A field without a data set reads as null. Writing has no such fallback and requires one.
    return FDataSet ? FDataSet->GetFieldData(FIndex) : TCellView();
}

// Does not check the state itself, so a caller must have passed CheckEditing first.
void TField::Store(TCell value)
{
    FDataSet->SetFieldData(FIndex, std::move(value));
}

void TField::AccessError(const char* typeName) const
{
    throw EConvertError("Cannot access field '" + FFieldName + "' as type " + typeName);
}

bool TField::IsNull() const
{
    // Alternative 0 of the cell variant is null; the getters below test for it in the same way.
    return Cell().index() == 0;
}

void TField::Clear()
{
    FDataSet->CheckEditing();
    Store({});
}

std::string TField::AsString() const
{
    const TCellView c = Cell();
    return FieldConvert::CellText(FDataType, c);
}

void TField::SetAsString(std::string_view value)
{
    FDataSet->CheckEditing();
    Store(FieldConvert::CellFromText(FDataType, value, FFieldName));
}

int TField::AsInteger() const
{
    const TCellView c = Cell();
    // Null has to be handled before the switch, because std::get throws on a variant that holds
    // another alternative.
    if (c.index() == 0)
        return 0;
    switch (CellKindOf(FDataType)) {
    case TCellKind::Text:
        return CheckedInt(ParsedText<std::int64_t>(std::get<std::string_view>(c), TryStrToInt64, "integer", FFieldName),
                          FFieldName);
    case TCellKind::Integer: return CheckedInt(std::get<std::int64_t>(c), FFieldName);
    case TCellKind::Float: {
        double d = std::get<double>(c);
        // Two limits apply here. 1e30 is too large for Round, whose EInvalidOperation becomes a
        // conversion error naming the field; 3e9 passes Round and is refused by CheckedInt.
        try {
            return CheckedInt(Round(d), FFieldName);
        } catch (const EInvalidOperation&) {
            throw EConvertError(FloatToStr(d) + " is not a valid integer value for field '" + FFieldName + "'");
        }
    }
    // Money shares the 64-bit alternative with integers but holds Currency's raw form, so it must
    // go through FromRaw before it is rounded.
    case TCellKind::Money: return CheckedInt(Round(Currency::FromRaw(std::get<std::int64_t>(c))), FFieldName);
    case TCellKind::Boolean:
    case TCellKind::DateTime: break;
    }
    // Reached by the kinds that break out of the switch. AccessError does not return, so no result
    // is needed after it.
    AccessError("Integer");
}

void TField::SetAsInteger(int value)
{
    // Going through SetValue adds the edit check and the range of the field type: 70000 written to
    // a ftSmallint field raises EConvertError.
    SetValue(TFieldValue(value));
}

double TField::AsFloat() const
{
    const TCellView c = Cell();
    if (c.index() == 0)
        return 0.0;
    switch (CellKindOf(FDataType)) {
    case TCellKind::Text: return ParsedText<double>(std::get<std::string_view>(c), TryStrToFloat, "floating point", FFieldName);
    case TCellKind::Integer: return static_cast<double>(std::get<std::int64_t>(c));
    case TCellKind::Float:
    case TCellKind::DateTime: return std::get<double>(c);
    case TCellKind::Money: return Currency::FromRaw(std::get<std::int64_t>(c)).ToDouble();
    case TCellKind::Boolean: break;
    }
    AccessError("Float");
}

void TField::SetAsFloat(double value)
{
    SetValue(TFieldValue(value));
}

Currency TField::AsCurrency() const
{
    const TCellView c = Cell();
    if (c.index() == 0)
        return {};
    switch (CellKindOf(FDataType)) {
    case TCellKind::Text: return ParsedText<Currency>(std::get<std::string_view>(c), TryStrToCurr, "floating point", FFieldName);
    case TCellKind::Money: return Currency::FromRaw(std::get<std::int64_t>(c));
    case TCellKind::Integer:
    case TCellKind::Float:
    case TCellKind::DateTime: {
        // Borrows the write conversion to a currency cell, so that an amount too large for
        // Currency raises EConvertError with the field name. A date value takes the same path and
        // is refused there. The cell was not null, so the result holds a 64-bit raw value.
        TCell money = FieldConvert::CellFromValue(ftCurrency, FieldConvert::CellValue(FDataType, c), FFieldName);
        return Currency::FromRaw(std::get<std::int64_t>(money));
    }
    case TCellKind::Boolean: break;
    }
    AccessError("Currency");
}

void TField::SetAsCurrency(Currency value)
{
    SetValue(TFieldValue(value));
}

bool TField::AsBoolean() const
{
    const TCellView c = Cell();
    if (c.index() == 0)
        return false;
    switch (CellKindOf(FDataType)) {
    case TCellKind::Text: {
        const std::string_view s = std::get<std::string_view>(c);
        // Only the first letter counts and no text raises an error: "Yes" and "true" give true,
        // while "1" and an empty text give false.
        return !s.empty() && (s[0] == 'T' || s[0] == 't' || s[0] == 'Y' || s[0] == 'y');
    }
    case TCellKind::Boolean: return std::get<bool>(c);
    default: break;
    }
    AccessError("Boolean");
}

void TField::SetAsBoolean(bool value)
{
    // A text field is written directly because CellFromValue would turn a Boolean into "True" or
    // "False"; here one letter is stored, which AsBoolean reads back by its first character.
    if (CellKindOf(FDataType) == TCellKind::Text) {
        FDataSet->CheckEditing();
        Store(std::string(value ? "T" : "F"));
    } else {
        SetValue(TFieldValue(value));
    }
}

TDateTime TField::AsDateTime() const
{
    const TCellView c = Cell();
    if (c.index() == 0)
        return 0.0;
    switch (CellKindOf(FDataType)) {
    case TCellKind::Text: {
        const std::string_view s = std::get<std::string_view>(c);
        TCell moment = FieldConvert::CellFromText(ftDateTime, s, FFieldName);
        return std::get<double>(moment);
    }
    case TCellKind::DateTime: return std::get<double>(c);
    default: break;
    }
    AccessError("DateTime");
}

void TField::SetAsDateTime(TDateTime value)
{
    SetValue(TFieldValue::FromDateTime(value));
}

TFieldValue TField::Value() const
{
    const TCellView c = Cell();
    return FieldConvert::CellValue(FDataType, c);
}

void TField::SetValue(const TFieldValue& value)
{
    // Checked before converting, so a write outside edit or insert state reports the state and not
    // a fault in the value.
    FDataSet->CheckEditing();
    Store(FieldConvert::CellFromValue(FDataType, value, FFieldName));
}

std::string TField::DisplayText() const
{
    const TCellView c = Cell();
    if (FDataType == ftGraphic)
        return c.index() != 0 ? "(GRAPHIC)" : "(graphic)";
    if (FDataType == ftBlob)
        return c.index() != 0 ? "(BLOB)" : "(blob)";
    // A null amount skips this and comes out of AsString as an empty text, so it looks different
    // from a stored zero.
    if (FDataType == ftCurrency && c.index() != 0)
        return CurrToStrF(Currency::FromRaw(std::get<std::int64_t>(c)), ffCurrency, 2);
    return AsString();
}
