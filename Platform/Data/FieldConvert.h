#pragma once
#include <string>
#include <string_view>

#include "Platform/Data/DBTypes.h"
#include "Platform/Data/FieldValue.h"

// The conversions between stored cells, texts and values that fields, Locate, filters and
// sorting share, so that every path reads a value the same way (rules in Field.h).
namespace FieldConvert {

// AsString of a cell: "" for null.
std::string CellText(TFieldType type, const TCellView& cell);
// The cell a text gives a field of the type; "" gives null. Refused texts raise
// EConvertError naming the text and the field.
TCell CellFromText(TFieldType type, std::string_view text, std::string_view fieldName);
// The cell a value gives; null gives null.
TCell CellFromValue(TFieldType type, const TFieldValue& value, std::string_view fieldName);
TFieldValue CellValue(TFieldType type, const TCellView& cell);

// An integer checked against the type's range (EConvertError when outside).
TCell IntegerCell(TFieldType type, std::int64_t value, std::string_view fieldName);
// A moment cut to what the type keeps: whole days for a date, the time of day for a time.
double DateTimeForType(TFieldType type, double value);

// Order of two cells of one field type: null first, numbers by value, Booleans False first,
// texts in GBK order (ASCII letters folded when caseInsensitive).
int CompareCells(TFieldType type, const TCellView& a, const TCellView& b, bool caseInsensitive);
// The bytes whose plain order is that of CompareCells for texts (ties are then broken by
// CompareText/CompareStr of the UTF-8 texts, as AnsiCompareText/AnsiCompareStr do).
std::string TextSortKey(std::string_view utf8, bool caseInsensitive);

} // namespace FieldConvert
