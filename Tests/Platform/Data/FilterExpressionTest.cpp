/*
 * Checks which records a filter expression lets through, which message a bad expression raises,
 * and how the cursor behaves while a filter is on. Wares supplies the records for the tests that
 * need varied values, and Column reads the visible names back, so an expected result is a
 * comma-separated list in cursor order. An expression set while filtering is off is just kept;
 * SetFiltered(true) parses it, and errors surface there. On an open table that is already
 * filtered, SetFilter itself parses the new text and raises.
 */
#include "Platform/Data/FilterExpression.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/Base/DateUtils.h"
#include "Platform/Data/MemTable.h"
#include "Tests/Platform/Data/DataTestTables.h"

using namespace DataTest;

namespace {

// The expected lists below depend on these four records, so a changed value shifts results in
// several tests. Zinc has null OK and DAY, copper wire has a null NOTE, and 铜 gets an empty NOTE,
// which the filter treats as null too.
std::unique_ptr<TMemTable> Wares()
{
    auto t = MakeTable({Def("NAME", ftString, 20), Def("QTY", ftInteger), Def("PRICE", ftFloat), Def("AMT", ftCurrency),
                        Def("OK", ftBoolean), Def("DAY", ftDate), Def("NOTE", ftString, 10)});
    AddRow(*t, {"Copper", 10, 12.5, Currency::Parse("100.25"), true, TFieldValue::FromDateTime(EncodeDate(2024, 5, 1)), "x"});
    AddRow(*t, {"copper wire", 0, 0.1, Currency(0), false, TFieldValue::FromDateTime(EncodeDate(2024, 5, 17)), TFieldValue()});
    AddRow(*t, {"Zinc", 123, 3.0, Currency::Parse("5.5"), TFieldValue(), TFieldValue(), "it's"});
    AddRow(*t, {"铜", 3, 99.99, Currency::Parse("1234.5678"), true, TFieldValue::FromDateTime(EncodeDate(2024, 6, 1)), ""});
    return t;
}

// Filtering is switched off before the options and the text change, so both take effect together
// at SetFiltered(true). The names must be read before filtering goes off again, since Column sees
// just what the cursor sees.
std::string Filtered(TMemTable& t, const std::string& filter, TFilterOptions options = {})
{
    t.SetFiltered(false);
    t.SetFilterOptions(options);
    t.SetFilter(filter);
    t.SetFiltered(true);
    std::string names = Column(t);
    t.SetFiltered(false);
    return names;
}

TEST(Filter, SelectsTheRecordsTheExpressionHoldsFor)
{
    struct Case {
        const char* filter;
        const char* names;
    };
    // AND binds tighter than OR: without parentheses, copper wire passes on QTY = 0 alone although
    // its OK is false. A null field satisfies neither = nor <>, so Zinc is absent from OK <>
    // 'True'; NOTE = '' is the exception and finds nulls. Plain = compares whole texts with case,
    // a trailing * makes it a prefix test, and _ in LIKE stands for one character, not one byte,
    // so it matches 铜. QTY > PRICE compares two fields: 123 > 3.0 holds for Zinc alone.
    const Case cases[] = {
        {"QTY = 10", "Copper"},
        {"QTY > 5", "Copper,Zinc"},
        {"QTY >= 10 AND PRICE < 20", "Copper,Zinc"},
        {"QTY >= 10 AND PRICE < 10", "Zinc"},
        {"QTY < 5 OR NAME = 'Zinc'", "copper wire,Zinc,铜"},
        {"NOT (QTY = 0)", "Copper,Zinc,铜"},
        {"(QTY = 0 OR QTY = 3) AND OK = 'True'", "铜"},
        {"QTY = 0 OR QTY = 3 AND OK = 'True'", "copper wire,铜"},
        {"QTY <> 10", "copper wire,Zinc,铜"},
        {"QTY != 10", "copper wire,Zinc,铜"},
        {"QTY > -1", "Copper,copper wire,Zinc,铜"},
        {"QTY > PRICE", "Zinc"},
        {"PRICE = 0.1", "copper wire"},
        {"PRICE <= 3", "copper wire,Zinc"},
        {"AMT = 100.25", "Copper"},
        {"AMT > 1234.5677", "铜"},
        {"AMT = '5.5'", "Zinc"},
        {"DAY >= '2024-05-17'", "copper wire,铜"},
        {"DAY < '2024-05-17'", "Copper"},
        {"OK <> 'True'", "copper wire"},
        {"NAME = 'copper'", ""},
        {"NAME = 'Copper*'", "Copper"},
        {"NAME < 'a'", "Copper,Zinc"},
        {"NAME > 'Zinc'", "copper wire,铜"},
        {"NAME LIKE 'Copper%'", "Copper"},
        {"NAME LIKE '%er%'", "Copper,copper wire"},
        {"NAME LIKE '_inc'", "Zinc"},
        {"NAME LIKE '_'", "铜"},
        {"NAME NOT LIKE 'C%'", "copper wire,Zinc,铜"},
        {"NOTE IS NULL", "copper wire,铜"},
        {"NOTE IS NOT NULL", "Copper,Zinc"},
        {"NOTE = ''", "copper wire,铜"},
        {"NOTE = 'it''s'", "Zinc"},
        {"[NAME] = 'Zinc'", "Zinc"},
        {"name = 'Zinc' and qty = 123", "Zinc"},
        {"1 = 1", "Copper,copper wire,Zinc,铜"},
        {"  ", "Copper,copper wire,Zinc,铜"},
    };
    auto t = Wares();
    for (const Case& c : cases)
        EXPECT_EQ(Filtered(*t, c.filter), c.names) << c.filter;
}

TEST(Filter, OptionsFoldCaseAndTurnOffPrefixes)
{
    auto t = Wares();
    EXPECT_EQ(Filtered(*t, "NAME = 'COPPER'", {foCaseInsensitive}), "Copper");
    EXPECT_EQ(Filtered(*t, "NAME LIKE 'COPPER%'", {foCaseInsensitive}), "Copper,copper wire");
    // Prefix matching and case folding combine, so both copper names pass here, while 'COPPER'
    // without the star matched just the whole name.
    EXPECT_EQ(Filtered(*t, "NAME = 'copper*'", {foCaseInsensitive}), "Copper,copper wire");
    // With partial compare off the star is an ordinary character, and no record is named
    // "Copper*".
    EXPECT_EQ(Filtered(*t, "NAME = 'Copper*'", {foNoPartialCompare}), "");
}

TEST(Filter, ExpressionsThatDoNotParseRaiseAndLeaveTheFilterOff)
{
    struct Case {
        // A std::string rather than a char pointer, because one case holds a NUL character and
        // others are built at run time.
        std::string filter;
        std::string message;
    };
    // Positions count from 1, and an operand missing at the end is reported one past the text:
    // "QTY =" has 5 characters, hence position 6. A value that does not suit its field is reported
    // where the comparison starts, position 1 in "QTY = 'abc'". An unknown field gets the table's
    // own message without a position. Nesting stops at position 66 whether the parentheses are
    // balanced or 5000 are left open. The NUL case passes its length, 9, so that the NUL belongs
    // to the filter.
    const Case cases[] = {
        {"QTY =", "Invalid filter expression at position 6: operand expected at the end"},
        {"QTY = 'abc", "Invalid filter expression at position 7: unterminated text"},
        {"MISSING = 1", "Field 'MISSING' not found"},
        {"QTY = 'abc'", "Invalid filter expression at position 1: 'abc' is not a valid integer value for field 'QTY'"},
        {"(QTY = 1", "Invalid filter expression at position 9: ')' expected"},
        {"QTY = 1 AND", "Invalid filter expression at position 12: operand expected at the end"},
        {"QTY 1", "Invalid filter expression at position 5: comparison expected before '1'"},
        {"OK = 1", "Invalid filter expression at position 1: '1' cannot be compared with field 'OK'"},
        {"QTY = 1 )", "Invalid filter expression at position 9: unexpected ')'"},
        {"QTY # 1", "Invalid filter expression at position 5: unexpected '#'"},
        {"QTY = 1 OR AND", "Invalid filter expression at position 12: operand expected before 'AND'"},
        {"NAME LIKE 5", "Invalid filter expression at position 11: pattern text expected after LIKE"},
        {"QTY IS 5", "Invalid filter expression at position 8: NULL expected"},
        {"12abc = 1", "Invalid filter expression at position 1: bad number"},
        {"[NAME = 'x'", "Invalid filter expression at position 1: unterminated field name"},
        {std::string(100, '(') + "QTY = 1" + std::string(100, ')'), "Invalid filter expression at position 66: nested too deeply"},
        {std::string(5000, '('), "Invalid filter expression at position 66: nested too deeply"},
        {std::string("NAME = '\0", 9), "Invalid filter expression at position 8: unterminated text"},
    };
    auto t = Wares();
    for (const Case& c : cases) {
        // Cut to 40 characters so that the case of 5000 parentheses does not flood the failure
        // output.
        SCOPED_TRACE(c.filter.substr(0, 40));
        // Does not raise, as filtering is off here: each earlier case failed to switch it on.
        t->SetFilter(c.filter);
        try {
            t->SetFiltered(true);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_FALSE(t->Filtered());
        // The four records stay visible, so a failed switch leaves no half-applied filter.
        EXPECT_EQ(t->RecordCount(), 4);
    }
}

// A chain of terms no record matches, "QTY = 9 OR QTY = 9 ... OR last".
std::string Chain(int terms, const std::string& op, const std::string& last = "QTY = 9")
{
    std::string text;
    // Starts at 1 because the last term is added after the loop: n terms give n - 1 operators, so
    // 4097 terms hold exactly 4096.
    for (int i = 1; i < terms; ++i)
        text += "QTY = 9 " + op + " ";
    return text + last;
}

TEST(Filter, LongAndOrChainsStopAtTheirLimitWithAnError)
{
    auto t = Wares();
    // 4096 operators are the most a filter may hold.
    EXPECT_EQ(Filtered(*t, Chain(4097, "OR", "QTY = 3")), "铜");
    EXPECT_EQ(Filtered(*t, Chain(4097, "AND")), "");

    // Where the 4097th operator stands, counting from 1.
    auto pastTheLimit = [](const std::string& filter) {
        // Finds the operator by the space before it. That space has a 0-based index, so adding 1
        // steps onto the operator and another 1 turns it into a position: in "QTY = 9 OR" the
        // space is at 7 and the position is 9.
        int seen = 0;
        for (std::size_t at = 0; at < filter.size(); ++at)
            if ((filter.compare(at, 4, " OR ") == 0 || filter.compare(at, 5, " AND ") == 0) && ++seen == 4097)
                return at + 2;
        return std::string::npos;
    };
    // The first case is one operator over the limit. In the last, each parenthesis holds 2048
    // operators and the AND between them makes 4097, which shows that the count runs over the
    // whole filter and not per group.
    const std::string cases[] = {
        Chain(4098, "OR"),
        Chain(10000, "OR"),
        Chain(10000, "AND"),
        "(" + Chain(2049, "OR") + ") AND (" + Chain(2049, "OR") + ")",
    };
    for (const std::string& filter : cases) {
        SCOPED_TRACE(filter.substr(0, 20));
        t->SetFilter(filter);
        try {
            t->SetFiltered(true);
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), "Invalid filter expression at position " + std::to_string(pastTheLimit(filter)) +
                                       ": more than 4096 AND/OR operators");
        }
        EXPECT_FALSE(t->Filtered());
    }
}

TEST(Filter, TheCursorSeesOnlyMatchingRecordsAsTheyChange)
{
    auto t = Wares();
    t->SetFilter("QTY > 5");
    t->SetFiltered(true);
    EXPECT_EQ(t->RecordCount(), 2);
    t->First();
    EXPECT_EQ(Current(*t), "Copper");

    // A new record that fails the filter leaves the cursor's view when posted.
    t->Append();
    t->FieldByName("NAME")->SetAsString("Lead");
    t->FieldByName("QTY")->SetAsInteger(1);
    t->Post();
    EXPECT_EQ(Column(*t), "Copper,Zinc");
    // The packet from Data carries stored records whether or not they pass the filter, so Lead is
    // counted here.
    EXPECT_EQ(t->Data().Rows.size(), 5u);

    // An edit that fails it does too; the next record becomes current.
    t->First();
    t->Edit();
    t->FieldByName("QTY")->SetAsInteger(2);
    t->Post();
    EXPECT_EQ(Current(*t), "Zinc");
    EXPECT_EQ(t->RecordCount(), 1);

    // A record that passes is placed where it was stored.
    t->Append();
    t->FieldByName("NAME")->SetAsString("Tin");
    t->FieldByName("QTY")->SetAsInteger(50);
    t->Post();
    EXPECT_EQ(Current(*t), "Tin");
    EXPECT_EQ(Column(*t), "Zinc,Tin");

    // A bad new expression keeps the old one working.
    EXPECT_THROW(t->SetFilter("QTY >"), EDatabaseError);
    // The failed call replaced neither the text nor the filter in force.
    EXPECT_EQ(t->Filter(), "QTY > 5");
    EXPECT_EQ(Column(*t), "Zinc,Tin");
    t->SetFilter("NAME = 'Lead'");
    // Lead was stored with QTY 1 and hidden until now; the new expression brings it into view
    // without a reload.
    EXPECT_EQ(Column(*t), "Lead");

    t->SetFiltered(false);
    EXPECT_EQ(Column(*t), "Copper,copper wire,Zinc,铜,Lead,Tin");
}

// A closed table accepts a filter naming an unknown field, since there are no fields to check it
// against yet. CreateDataSet does the check, and on failure the table stays closed but keeps its
// definitions, so a corrected filter is enough to try again.
TEST(Filter, AFilterThatCannotServeTheFieldsKeepsTheTableClosed)
{
    TMemTable t;
    t.FieldDefs().Add("NAME", ftString, 10);
    t.SetFilter("PRICE > 1");
    t.SetFiltered(true);
    EXPECT_THROW(t.CreateDataSet(), EDatabaseError);
    EXPECT_FALSE(t.Active());
    t.SetFilter("NAME = 'a'");
    t.CreateDataSet();
    AddRow(t, {"a"});
    // Stored but hidden, as it fails the filter that was on before the table opened.
    AddRow(t, {"b"});
    EXPECT_EQ(Column(t), "a");
}

} // namespace
