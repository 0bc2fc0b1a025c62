#pragma once
#include <string>
#include <string_view>

#include "Platform/Base/Clock.h"
#include "Platform/Base/Currency.h"
#include "Platform/Base/TObject.h"
#include "Platform/Data/DBTypes.h"
#include "Platform/Data/FieldDefs.h"
#include "Platform/Data/FieldValue.h"

class TDataSet;

// One field of a data set: a typed view of the current record's value. Reading a data set
// without a current record gives null. Writing needs the data set in edit or insert state
// (EDatabaseError "Dataset not in edit or insert mode" otherwise).
//
// Conversions follow the runtime's field classes:
// - text into a typed field: "" clears it; a text the type refuses raises EConvertError
//   "'abc' is not a valid integer value for field 'QTY'" (likewise floating point, boolean,
//   date, time, date and time); an integer beyond its type's range raises EConvertError too.
// - a string field read as a number parses its text ("" is not a number either); read as
//   Boolean it is True when it starts with T, t, Y or y.
// - floats and money read as an integer round half to even.
// - Booleans read and write "True"/"False" (a Boolean field takes any prefix of either, in
//   any case); a string field written as a Boolean stores "T" or "F".
// - dates read and write "yyyy-mm-dd", times "hh:nn:ss"; a date field keeps whole days, a
//   time field the time of day.
// - a conversion the type has no meaning for (a Boolean as a date, an integer as Boolean)
//   raises EConvertError "Cannot access field 'X' as type Boolean".
// Strings are kept whole: Size never cuts a value.
class TField : public TObject {
public:
    TField(TDataSet* dataSet, const TFieldDef& def, int index);
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    // "TStringField", "TIntegerField", ... by type.
    std::string ClassName() const override;

    TDataSet* DataSet() const { return FDataSet; }
    const std::string& FieldName() const { return FFieldName; }
    TFieldType DataType() const { return FDataType; }
    int Size() const { return FSize; }
    int Precision() const { return FPrecision; }
    // Position among the data set's fields, 0-based; FieldNo is 1-based.
    int Index() const { return FIndex; }
    int FieldNo() const { return FIndex + 1; }

    // The column caption: the field name unless set.
    const std::string& DisplayLabel() const { return FDisplayLabel.empty() ? FFieldName : FDisplayLabel; }
    void SetDisplayLabel(std::string value) { FDisplayLabel = std::move(value); }
    bool Visible() const { return FVisible; }
    void SetVisible(bool value) { FVisible = value; }
    // In characters; by default the size of a string field and a type's usual width otherwise.
    int DisplayWidth() const { return FDisplayWidth; }
    void SetDisplayWidth(int value) { FDisplayWidth = value; }

    bool IsNull() const;
    void Clear();

    std::string AsString() const;
    void SetAsString(std::string_view value);
    int AsInteger() const;
    void SetAsInteger(int value);
    double AsFloat() const;
    void SetAsFloat(double value);
    Currency AsCurrency() const;
    void SetAsCurrency(Currency value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    TDateTime AsDateTime() const;
    void SetAsDateTime(TDateTime value);
    // Null for a null field; otherwise the kind the type keeps (a date type gives DateTime).
    TFieldValue Value() const;
    // Null clears; any other kind converts as the matching As... setter does.
    void SetValue(const TFieldValue& value);

    // The text a grid shows: AsString, except money with two decimals and thousands
    // separators ("1,234.50") and "(GRAPHIC)"/"(BLOB)" for pictures and binary data
    // (lower case when empty).
    std::string DisplayText() const;

private:
    friend class TDataSet;
    TCellView Cell() const;
    void Store(TCell value);
    [[noreturn]] void AccessError(const char* typeName) const;

    TDataSet* FDataSet;
    std::string FFieldName;
    TFieldType FDataType;
    int FSize;
    int FPrecision;
    int FIndex;
    std::string FDisplayLabel;
    bool FVisible = true;
    int FDisplayWidth = 10;
};
