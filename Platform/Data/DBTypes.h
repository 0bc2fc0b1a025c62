#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "Platform/Base/Exception.h"
#include "Platform/VCL/Sets.h"

// Errors of the data-set layer that are not conversions: a closed data set, a missing field,
// a write outside edit mode, a bad field definition, a filter that does not parse.
YJ_DECLARE_EXCEPTION(EDatabaseError, Exception);

// Field types, numbered as the platform numbers them (the ".Dat" tables carry these numbers).
enum TFieldType : std::uint8_t {
    ftUnknown = 0,
    ftString = 1,
    ftSmallint = 2,
    ftInteger = 3,
    ftWord = 4,
    ftBoolean = 5,
    ftFloat = 6,
    ftCurrency = 7,
    ftBCD = 8,
    ftDate = 9,
    ftTime = 10,
    ftDateTime = 11,
    ftBytes = 12,
    ftVarBytes = 13,
    ftAutoInc = 14,
    ftBlob = 15,
    ftMemo = 16,
    ftGraphic = 17,
    ftLargeint = 25,
};

// The types a table can hold: strings, memo, graphic and blob as text; the integers; Boolean;
// float; currency and BCD as Currency; date, time and date-time as TDateTime.
bool IsSupportedFieldType(TFieldType type);
// A number read from outside (a data file) as a supported type; false for anything else.
bool TryFieldTypeFromOrdinal(int ordinal, TFieldType& type);
// "String", "Integer", "Float", ... as the platform names its field types in messages.
std::string FieldTypeName(TFieldType type);
bool IsStringFieldType(TFieldType type);  // String, Memo, Graphic, Blob
bool IsIntegerFieldType(TFieldType type); // Smallint, Integer, Word, Largeint
bool IsNumericFieldType(TFieldType type); // the integers, Float, Currency, BCD
bool IsDateTimeFieldType(TFieldType type);

// The dictionary's FieldType codes of a grid layout: 0 string, 1 integer, 2 float, 3 currency,
// 4 boolean, 5 date, 6 time, 7 date-time, 8 memo, 9 graphic; any other code is a string, and
// any other type is written back as 0.
TFieldType FieldTypeFromDictCode(int code);
int DictCodeOfFieldType(TFieldType type);

enum TDataSetState : std::uint8_t { dsInactive, dsBrowse, dsEdit, dsInsert };

// What a data set tells its data sources.
enum TDataEvent : std::uint8_t {
    deFieldChange,   // one field of the current record was written
    deRecordChange,  // the current record changed as a whole (edit began)
    deDataSetChange, // anything may have changed: rows, order, the current record
    deDataSetScroll, // the cursor moved; the info is the distance
    deLayoutChange,  // the fields changed
    deUpdateState,   // the state changed
};

// One stored value. The field's type says how to read it: text for the string types, int64
// for the integers, the raw ten-thousandths for Currency and BCD, days for the date types.
// An empty cell is null.
using TCell = std::variant<std::monostate, std::int64_t, double, bool, std::string>;
// A stored value as the table lends it out: the same alternatives, a text as a view into the
// table's storage, good until the table next changes.
using TCellView = std::variant<std::monostate, std::int64_t, double, bool, std::string_view>;
TCellView ViewOf(const TCell& cell);
TCell CellOf(const TCellView& view);

// The kind of cell a field type keeps.
enum class TCellKind : std::uint8_t { Text, Integer, Float, Boolean, Money, DateTime };
TCellKind CellKindOf(TFieldType type);
// True when the cell is null or holds what a field of the type keeps.
bool CellFitsType(const TCell& cell, TFieldType type);

// A record's identity inside its table. It stays with the record while other records come
// and go; the record's deletion (or a reload of the table) makes it invalid.
struct TBookmark {
    std::uint64_t Id = 0;
    bool Empty() const { return Id == 0; }
    friend bool operator==(TBookmark, TBookmark) = default;
};

enum TLocateOption : std::uint8_t { loCaseInsensitive, loPartialKey };
using TLocateOptions = TSet<TLocateOption>;

enum TFilterOption : std::uint8_t { foCaseInsensitive, foNoPartialCompare };
using TFilterOptions = TSet<TFilterOption>;

enum TIndexOption : std::uint8_t { ixDescending, ixCaseInsensitive };
using TIndexOptions = TSet<TIndexOption>;
