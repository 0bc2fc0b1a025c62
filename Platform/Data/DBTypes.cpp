/*
 * Maps field types to names, dictionary codes and the kind of cell that stores them, and converts
 * cells to and from borrowed views. CellKindOf links types to storage: CellFitsType asks it which
 * variant alternative a type needs. The functions are stateless, and unknown input mostly falls to
 * a default instead of raising an error.
 */
#include "Platform/Data/DBTypes.h"

// Narrower than the enum: ftBytes, ftVarBytes and ftAutoInc have names in FieldTypeName but are
// refused here.
bool IsSupportedFieldType(TFieldType type)
{
    switch (type) {
    case ftString:
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftBoolean:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftLargeint:
        return true;
    default:
        return false;
    }
}

bool TryFieldTypeFromOrdinal(int ordinal, TFieldType& type)
{
    // TFieldType is one byte wide, so the range is tested before the cast; otherwise 257 would
    // wrap to 1 and pass as ftString. On failure type keeps its old value.
    if (ordinal < 0 || ordinal > 255)
        return false;
    auto t = static_cast<TFieldType>(ordinal);
    if (!IsSupportedFieldType(t))
        return false;
    type = t;
    return true;
}

std::string FieldTypeName(TFieldType type)
{
    switch (type) {
    case ftString: return "String";
    case ftSmallint: return "SmallInt";
    case ftInteger: return "Integer";
    case ftWord: return "Word";
    case ftBoolean: return "Boolean";
    case ftFloat: return "Float";
    case ftCurrency: return "Currency";
    case ftBCD: return "BCD";
    case ftDate: return "Date";
    case ftTime: return "Time";
    case ftDateTime: return "DateTime";
    case ftBytes: return "Bytes";
    case ftVarBytes: return "VarBytes";
    case ftAutoInc: return "AutoInc";
    case ftBlob: return "Blob";
    case ftMemo: return "Memo";
    case ftGraphic: return "Graphic";
    case ftLargeint: return "LargeInt";
    default: return "Unknown";
    }
}

bool IsStringFieldType(TFieldType type)
{
    return type == ftString || type == ftMemo || type == ftGraphic || type == ftBlob;
}

bool IsIntegerFieldType(TFieldType type)
{
    return type == ftSmallint || type == ftInteger || type == ftWord || type == ftLargeint;
}

bool IsNumericFieldType(TFieldType type)
{
    return IsIntegerFieldType(type) || type == ftFloat || type == ftCurrency || type == ftBCD;
}

bool IsDateTimeFieldType(TFieldType type)
{
    return type == ftDate || type == ftTime || type == ftDateTime;
}

TFieldType FieldTypeFromDictCode(int code)
{
    switch (code) {
    case 1: return ftInteger;
    case 2: return ftFloat;
    case 3: return ftCurrency;
    case 4: return ftBoolean;
    case 5: return ftDate;
    case 6: return ftTime;
    case 7: return ftDateTime;
    case 8: return ftMemo;
    case 9: return ftGraphic;
    default: return ftString;
    }
}

// Not a full inverse of FieldTypeFromDictCode: ftSmallint is written as 0 and reads back as
// ftString.
int DictCodeOfFieldType(TFieldType type)
{
    switch (type) {
    case ftInteger: return 1;
    case ftFloat: return 2;
    case ftCurrency: return 3;
    case ftBoolean: return 4;
    case ftDate: return 5;
    case ftTime: return 6;
    case ftDateTime: return 7;
    case ftMemo: return 8;
    case ftGraphic: return 9;
    default: return 0;
    }
}

TCellKind CellKindOf(TFieldType type)
{
    if (IsIntegerFieldType(type))
        return TCellKind::Integer;
    switch (type) {
    case ftBoolean: return TCellKind::Boolean;
    case ftFloat: return TCellKind::Float;
    case ftCurrency:
    case ftBCD: return TCellKind::Money;
    case ftDate:
    case ftTime:
    case ftDateTime: return TCellKind::DateTime;
    // Besides the string types this also takes types that tables do not support, so a Text result
    // does not prove that a type is supported.
    default: return TCellKind::Text;
    }
}

bool CellFitsType(const TCell& cell, TFieldType type)
{
    // Null fits every type, so the type is not looked at.
    if (std::holds_alternative<std::monostate>(cell))
        return true;
    switch (CellKindOf(type)) {
    case TCellKind::Text: return std::holds_alternative<std::string>(cell);
    case TCellKind::Integer:
    // Money shares int64 with the integers, so a cell alone does not tell them apart: 15000 is 1.5
    // in a currency field and 15000 in an integer field.
    case TCellKind::Money: return std::holds_alternative<std::int64_t>(cell);
    case TCellKind::Float:
    case TCellKind::DateTime: return std::holds_alternative<double>(cell);
    case TCellKind::Boolean: return std::holds_alternative<bool>(cell);
    }
    return false;
}

TCellView ViewOf(const TCell& cell)
{
    // The numbers are positions in the TCell variant, with 0 as null. Reordering its alternatives
    // means changing these cases, and those in CellOf, along with them.
    switch (cell.index()) {
    case 1: return std::get<std::int64_t>(cell);
    case 2: return std::get<double>(cell);
    case 3: return std::get<bool>(cell);
    // The view points into the cell's own string, so the cell must outlive it and stay unchanged
    // while it is in use.
    case 4: return std::string_view(std::get<std::string>(cell));
    default: return {};
    }
}

TCell CellOf(const TCellView& view)
{
    switch (view.index()) {
    case 1: return std::get<std::int64_t>(view);
    case 2: return std::get<double>(view);
    case 3: return std::get<bool>(view);
    // Copies the characters, so the cell no longer depends on the storage behind the view.
    case 4: return std::string(std::get<std::string_view>(view));
    default: return {};
    }
}
