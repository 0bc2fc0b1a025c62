/*
 * Checks how a field converts what is written to it into its own type, how it reads back, and
 * which message a refused conversion raises. Most tests run table rows through OneField, building
 * a fresh table per row so that one row cannot affect the next. Values go in through the SetAs
 * methods or SetValue and come back through the As methods, DisplayText or Value. Writing needs
 * the table in edit or insert state, which is why the helper appends a record first. Conversion
 * errors arrive as EConvertError and state errors as EDatabaseError, and their texts are compared
 * in full.
 */
#include "Platform/Data/Field.h"

#include <gtest/gtest.h>

#include "Platform/Base/DateUtils.h"
#include "Platform/Data/MemTable.h"
#include "Tests/Platform/Data/DataTestTables.h"

using namespace DataTest;

namespace {

// A one-field table in insert state, so the field can be written at once.
struct OneField {
    explicit OneField(TFieldType type, int size = 0)
    {
        // Without an explicit size a string field gets 10 and the other types 0.
        table = MakeTable({Def("F", type, size ? size : type == ftString ? 10 : 0)});
        // Has to come before any write to the field, since a write outside edit or insert state
        // raises.
        table->Append();
        field = table->Fields(0);
    }
    std::unique_ptr<TMemTable> table;
    // Borrowed from `table`, so it must not be used once the table is gone.
    TField* field;
};

TEST(DataField, TextsRoundTripAsTheRuntimeWroteThem)
{
    // `asString` is the plain text of the value, `displayText` the form meant for the screen. They
    // differ for currency, where 1234.5 reads "1234.5" but shows "1,234.50", and for graphics,
    // which show a placeholder instead of their bytes.
    struct Case {
        TFieldType type;
        const char* in;
        const char* asString;
        const char* displayText;
    };
    // Input is more tolerant than output. "$1F" is hexadecimal, 1 * 16 + 15 = 31. A boolean takes
    // a beginning of True or False in either case, such as "t" or "FAL". A date may come without
    // dashes. Reading back gives one fixed form for each type.
    const Case cases[] = {
        {ftString, "abc", "abc", "abc"},
        {ftInteger, "42", "42", "42"},
        {ftInteger, "-7", "-7", "-7"},
        {ftInteger, "$1F", "31", "31"},
        {ftSmallint, "32767", "32767", "32767"},
        {ftWord, "65535", "65535", "65535"},
        {ftLargeint, "9000000000", "9000000000", "9000000000"},
        {ftFloat, "1.5", "1.5", "1.5"},
        {ftFloat, "0.1", "0.1", "0.1"},
        {ftFloat, "1E20", "1E20", "1E20"},
        {ftCurrency, "12.345", "12.345", "12.35"},
        {ftCurrency, "1234.5", "1234.5", "1,234.50"},
        {ftBCD, "0.0001", "0.0001", "0.0001"},
        {ftBoolean, "t", "True", "True"},
        {ftBoolean, "FAL", "False", "False"},
        {ftBoolean, "true", "True", "True"},
        {ftDate, "2024-05-17", "2024-05-17", "2024-05-17"},
        {ftDate, "20240517", "2024-05-17", "2024-05-17"},
        {ftTime, "09:30:05", "09:30:05", "09:30:05"},
        {ftDateTime, "2024-05-17 09:30:05", "2024-05-17 09:30:05", "2024-05-17 09:30:05"},
        {ftMemo, "line1\r\nline2", "line1\r\nline2", "line1\r\nline2"},
        {ftGraphic, "\x89PNG", "\x89PNG", "(GRAPHIC)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(FieldTypeName(c.type)) + " " + c.in);
        OneField f(c.type);
        f.field->SetAsString(c.in);
        EXPECT_FALSE(f.field->IsNull());
        EXPECT_EQ(f.field->AsString(), c.asString);
        EXPECT_EQ(f.field->DisplayText(), c.displayText);
        f.table->Post();
        // Read again because Post moves the record out of the insert state it was written in, and
        // the text must come through unchanged.
        EXPECT_EQ(f.field->AsString(), c.asString) << "after post";
    }
}

TEST(DataField, NumbersReadAcrossTypesWithHalfEvenRounding)
{
    struct Case {
        TFieldType type;
        const char* in;
        int asInteger;
        double asFloat;
        std::int64_t currencyRaw;
    };
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. `currencyRaw`
    // counts ten-thousandths, so 2.5 is 25000. The text 0.00005 is half of one such unit and
    // rounds to the even 0.
    const Case cases[] = {
        {ftString, "12", 12, 12.0, 120000},
        {ftString, " 12", 12, 12.0, 120000},
        {ftFloat, "2.5", 2, 2.5, 25000},
        {ftFloat, "3.5", 4, 3.5, 35000},
        {ftFloat, "-2.5", -2, -2.5, -25000},
        {ftCurrency, "2.5", 2, 2.5, 25000},
        {ftCurrency, "0.00005", 0, 0.00005, 0}, // stored to four decimals, half to even
        {ftInteger, "7", 7, 7.0, 70000},
        {ftSmallint, "-3", -3, -3.0, -30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(FieldTypeName(c.type)) + " " + c.in);
        OneField f(c.type);
        f.field->SetAsString(c.in);
        EXPECT_EQ(f.field->AsInteger(), c.asInteger);
        // The currency row 0.00005 was already rounded to zero when stored, so its float can no
        // longer equal the input. The condition leaves that row out of the float check.
        if (c.type != ftCurrency || c.currencyRaw != 0) {
            EXPECT_DOUBLE_EQ(f.field->AsFloat(), c.asFloat);
        }
        EXPECT_EQ(f.field->AsCurrency().Raw(), c.currencyRaw);
    }
}

TEST(DataField, RefusedTextsNameTheValueAndTheFieldAndKeepTheOldValue)
{
    struct Case {
        TFieldType type;
        const char* in;
        const char* message;
    };
    // Two kinds of refusal are told apart. Text that does not parse is quoted in the message, as
    // '1.5' is for an integer. A number that parses but does not fit is shown without quotes and
    // with the allowed range, as 3000000000 is, being above 2147483647.
    const Case cases[] = {
        {ftInteger, "abc", "'abc' is not a valid integer value for field 'F'"},
        {ftInteger, "1.5", "'1.5' is not a valid integer value for field 'F'"},
        {ftInteger, "3000000000", "3000000000 is not a valid value for field 'F'. The allowed range is -2147483648 to 2147483647"},
        {ftSmallint, "40000", "40000 is not a valid value for field 'F'. The allowed range is -32768 to 32767"},
        {ftWord, "-1", "-1 is not a valid value for field 'F'. The allowed range is 0 to 65535"},
        {ftFloat, "1,5", "'1,5' is not a valid floating point value for field 'F'"},
        {ftCurrency, "12 yuan", "'12 yuan' is not a valid floating point value for field 'F'"},
        {ftBoolean, "yes", "'yes' is not a valid boolean value for field 'F'"},
        {ftBoolean, "Truer", "'Truer' is not a valid boolean value for field 'F'"},
        {ftDate, "2024-13-01", "'2024-13-01' is not a valid date value for field 'F'"},
        {ftTime, "25:00", "'25:00' is not a valid time value for field 'F'"},
        {ftDateTime, "soon", "'soon' is not a valid date and time value for field 'F'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        OneField f(c.type);
        // Each type needs a starting value it accepts, so that the refused write has something to
        // leave untouched.
        const char* valid = c.type == ftBoolean                              ? "F"
                            : c.type == ftDate || c.type == ftDateTime       ? "2020-01-01"
                            : c.type == ftTime                               ? "01:00:00"
                                                                             : "1";
        f.field->SetAsString(valid);
        // Taken from the field instead of reusing `valid`, because the text is normalised on the
        // way in: a boolean written as "F" reads back "False".
        const std::string before = f.field->AsString();
        try {
            f.field->SetAsString(c.in);
            // Reached when the write was accepted. ADD_FAILURE records the failure without
            // throwing, so the catch below does not swallow it.
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // The old value must survive, which means conversion has to succeed before anything is
        // stored.
        EXPECT_EQ(f.field->AsString(), before);
    }
}

TEST(DataField, ReadsAndWritesTheTypeCannotServeRaise)
{
    // `stored` is a text the type accepts; `access` then makes the one read or write expected to
    // raise.
    struct Case {
        TFieldType type;
        const char* stored;
        std::function<void(TField&)> access;
        const char* message;
    };
    // Two families of message: a string field quotes the content it could not convert, while a
    // type that has no such conversion names the type asked for. The float 40000.4 is reported as
    // 40000, so the range message shows the rounded number. 1e300 gets a message without a range,
    // for integer and currency alike.
    const Case cases[] = {
        {ftString, "abc", [](TField& f) { (void)f.AsInteger(); }, "'abc' is not a valid integer value for field 'F'"},
        {ftString, "1.2.3", [](TField& f) { (void)f.AsFloat(); }, "'1.2.3' is not a valid floating point value for field 'F'"},
        {ftString, "x", [](TField& f) { (void)f.AsCurrency(); }, "'x' is not a valid floating point value for field 'F'"},
        {ftString, "someday", [](TField& f) { (void)f.AsDateTime(); }, "'someday' is not a valid date and time value for field 'F'"},
        {ftBoolean, "True", [](TField& f) { (void)f.AsInteger(); }, "Cannot access field 'F' as type Integer"},
        {ftInteger, "1", [](TField& f) { (void)f.AsBoolean(); }, "Cannot access field 'F' as type Boolean"},
        {ftFloat, "1", [](TField& f) { (void)f.AsDateTime(); }, "Cannot access field 'F' as type DateTime"},
        {ftDate, "2024-01-01", [](TField& f) { f.SetAsInteger(3); }, "Cannot access field 'F' as type Integer"},
        {ftInteger, "1", [](TField& f) { f.SetAsBoolean(true); }, "Cannot access field 'F' as type Boolean"},
        {ftSmallint, "1", [](TField& f) { f.SetAsFloat(40000.4); }, "40000 is not a valid value for field 'F'. The allowed range is -32768 to 32767"},
        {ftInteger, "1", [](TField& f) { f.SetAsFloat(1e300); }, "1E300 is not a valid value for field 'F'"},
        {ftCurrency, "1", [](TField& f) { f.SetAsFloat(1e300); }, "1E300 is not a valid value for field 'F'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        OneField f(c.type);
        // Kept outside the try block, so that an error while preparing the value fails the test
        // instead of passing for the expected one.
        f.field->SetAsString(c.stored);
        try {
            c.access(*f.field);
            ADD_FAILURE() << "no error";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST(DataField, WritesOutsideEditOrInsertStateRaise)
{
    // The table comes back filled but in neither edit nor insert state, which the writes below
    // depend on.
    auto t = NamesTable({"a"});
    TField* name = t->FieldByName("NAME");
    // The last write also carries a text that is no number, yet the state message is expected: the
    // state is checked before the value is converted.
    const std::function<void()> writes[] = {
        [&] { name->SetAsString("b"); }, [&] { name->SetAsInteger(1); }, [&] { name->Clear(); },
        [&] { name->SetValue(TFieldValue("b")); }, [&] { t->FieldByName("QTY")->SetAsString("not even a number"); },
    };
    for (const auto& write : writes) {
        try {
            write();
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), "Dataset not in edit or insert mode");
        }
    }
    // None of the refused writes may have left a trace in the record.
    EXPECT_EQ(name->AsString(), "a");
    t->Close();
    EXPECT_THROW(name->SetAsString("b"), EDatabaseError);
    EXPECT_TRUE(name->IsNull()) << "a closed table shows no record";
}

TEST(DataField, NullFieldsReadAsEmptyAndEmptyTextClears)
{
    // One field for each of four types, left unwritten after Append, so that they start out null.
    auto t = MakeTable({Def("S", ftString, 5), Def("I", ftInteger), Def("B", ftBoolean), Def("D", ftDate)});
    t->Append();
    for (int i = 0; i < t->FieldCount(); ++i) {
        TField* f = t->Fields(i);
        EXPECT_TRUE(f->IsNull()) << f->FieldName();
        EXPECT_EQ(f->AsString(), "");
        // Null is answered before the type is considered. A boolean holding True raises on
        // AsInteger, but a null one gives 0.
        EXPECT_EQ(f->AsInteger(), 0);
        EXPECT_TRUE(f->Value().IsNull());
    }
    EXPECT_EQ(t->FieldByName("S")->AsInteger(), 0) << "an empty text reads as no number, not as an error";
    EXPECT_FALSE(t->FieldByName("B")->AsBoolean());
    EXPECT_EQ(t->FieldByName("D")->AsDateTime(), 0.0);

    t->FieldByName("I")->SetAsString("5");
    // Writing an empty text to a number field clears it instead of raising as "abc" would.
    t->FieldByName("I")->SetAsString("");
    EXPECT_TRUE(t->FieldByName("I")->IsNull());
    t->FieldByName("S")->SetAsString("x");
    t->FieldByName("S")->Clear();
    EXPECT_TRUE(t->FieldByName("S")->IsNull());
    t->Post();
    // Null must still be null after the record is posted, not turned into an empty value.
    EXPECT_TRUE(t->FieldByName("S")->IsNull());
}

TEST(DataField, StringsAreKeptWholeWhateverTheirSize)
{
    // The declared size of 4 sets the display width but does not cut the text, so a longer value
    // comes back whole.
    auto t = MakeTable({Def("S", ftString, 4)});
    const std::string longText = "交易所成交记录 and more";
    AddRow(*t, {longText});
    EXPECT_EQ(t->Fields(0)->AsString(), longText);
    EXPECT_EQ(t->Fields(0)->Size(), 4);
    EXPECT_EQ(t->Fields(0)->DisplayWidth(), 4);
}

TEST(DataField, ValuesKeepTheirKindsAndConvertOnWrite)
{
    using K = TFieldValue::TKind;
    // `kind` is what the field holds after the write. It follows the field's type, not the kind of
    // the value passed in.
    struct Case {
        TFieldType type;
        TFieldValue in;
        K kind;
        const char* asString;
    };
    // A number written to a string field becomes text, and a float written to an integer field is
    // rounded half to even, 2.5 to 2. The date and time rows share one moment: 0.75 of a day is 18
    // hours, so the time field reads "18:00:00" while the date field reads just the day.
    const Case cases[] = {
        {ftString, TFieldValue(12), K::String, "12"},
        {ftString, TFieldValue(true), K::String, "True"},
        {ftString, TFieldValue(Currency::Parse("1.25")), K::String, "1.25"},
        {ftInteger, TFieldValue("12"), K::Integer, "12"},
        {ftInteger, TFieldValue(2.5), K::Integer, "2"},
        {ftInteger, TFieldValue(Currency::Parse("3.5")), K::Integer, "4"},
        {ftFloat, TFieldValue(3), K::Float, "3"},
        {ftCurrency, TFieldValue(0.1), K::Currency, "0.1"},
        {ftBoolean, TFieldValue(false), K::Boolean, "False"},
        {ftDate, TFieldValue::FromDateTime(EncodeDate(2024, 5, 17) + 0.75), K::DateTime, "2024-05-17"},
        {ftTime, TFieldValue::FromDateTime(EncodeDate(2024, 5, 17) + 0.75), K::DateTime, "18:00:00"},
        {ftDateTime, TFieldValue("2024-05-17 18:00"), K::DateTime, "2024-05-17 18:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(FieldTypeName(c.type)) + " " + c.asString);
        OneField f(c.type);
        f.field->SetValue(c.in);
        EXPECT_EQ(f.field->Value().Kind(), c.kind);
        EXPECT_EQ(f.field->AsString(), c.asString);
        // Writing a null value is another way to clear a field, whatever its type.
        f.field->SetValue(TFieldValue::Null());
        EXPECT_TRUE(f.field->IsNull());
    }
}

TEST(DataField, BooleansAndDatesInStringFields)
{
    OneField f(ftString);
    f.field->SetAsBoolean(true);
    // SetAsBoolean stores the short "T" in a string field, whereas SetValue with a true value
    // stores "True".
    EXPECT_EQ(f.field->AsString(), "T");
    for (const char* yes : {"T", "true", "Y", "yes"}) {
        f.field->SetAsString(yes);
        EXPECT_TRUE(f.field->AsBoolean()) << yes;
    }
    // In a string field, text that is not a recognised yes reads as false without an error, even
    // "1". A boolean field refuses unknown words instead.
    for (const char* no : {"F", "N", "1", "x"}) {
        f.field->SetAsString(no);
        EXPECT_FALSE(f.field->AsBoolean()) << no;
    }
    // Half a day is noon. The string field keeps date and time as text, and AsDateTime parses that
    // text back.
    f.field->SetAsDateTime(EncodeDate(2024, 5, 17) + 0.5);
    EXPECT_EQ(f.field->AsString(), "2024-05-17 12:00:00");
    EXPECT_DOUBLE_EQ(f.field->AsDateTime(), EncodeDate(2024, 5, 17) + 0.5);
}

TEST(DataField, DescribesItself)
{
    auto t = MakeTable({Def("NAME", ftString, 20), Def("QTY", ftInteger), Def("AMT", ftCurrency), Def("PIC", ftGraphic)});
    // In the same order as the columns above, since the loop matches them by index.
    const char* classes[] = {"TStringField", "TIntegerField", "TCurrencyField", "TGraphicField"};
    for (int i = 0; i < t->FieldCount(); ++i) {
        TField* f = t->Fields(i);
        EXPECT_EQ(f->Index(), i);
        // Index counts from 0 and FieldNo from 1.
        EXPECT_EQ(f->FieldNo(), i + 1);
        EXPECT_EQ(f->ClassName(), classes[i]);
        EXPECT_EQ(f->DisplayLabel(), f->FieldName());
        EXPECT_TRUE(f->Visible());
        EXPECT_EQ(f->DataSet(), t.get());
    }
    // Field names are found without regard to case.
    TField* qty = t->FieldByName("qty");
    qty->SetDisplayLabel("数量");
    EXPECT_EQ(qty->DisplayLabel(), "数量");
    // The label starts out as the name, but changing it leaves the name alone, so lookups by name
    // still work.
    EXPECT_EQ(qty->FieldName(), "QTY");
    EXPECT_EQ(t->FieldByName("PIC")->DisplayText(), "(graphic)") << "no current record";
}

TEST(DataField, DictionaryTypeCodesMapBothWays)
{
    // The position in this array is the dictionary code, so reordering it changes what is checked.
    const TFieldType types[] = {ftString, ftInteger, ftFloat, ftCurrency, ftBoolean, ftDate, ftTime, ftDateTime, ftMemo, ftGraphic};
    for (int code = 0; code <= 9; ++code) {
        EXPECT_EQ(FieldTypeFromDictCode(code), types[code]);
        EXPECT_EQ(DictCodeOfFieldType(types[code]), code);
    }
    // Codes outside 0 to 9 are read as strings instead of being refused.
    EXPECT_EQ(FieldTypeFromDictCode(10), ftString);
    EXPECT_EQ(FieldTypeFromDictCode(-1), ftString);
    // A small integer has no code of its own here and gets 0, the code for strings, so converting
    // it there and back does not return the same type.
    EXPECT_EQ(DictCodeOfFieldType(ftSmallint), 0);
    TFieldType t = ftUnknown;
    // Ordinals are a different numbering from dictionary codes: ftMemo is 16 here and 8 above.
    // Unknown ordinals are reported by returning false.
    EXPECT_TRUE(TryFieldTypeFromOrdinal(16, t));
    EXPECT_EQ(t, ftMemo);
    EXPECT_FALSE(TryFieldTypeFromOrdinal(12, t)) << "bytes are not kept";
    EXPECT_FALSE(TryFieldTypeFromOrdinal(300, t));
}

} // namespace
