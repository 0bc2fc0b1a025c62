/*
 * Checks searching with Locate and the order given by index field names or a named index. Goods
 * supplies records with a repeated name and nulls for the searches, while the order tests build
 * tables whose names spell out the resulting sequence. An index changes the order the cursor sees
 * and not the stored order, so clearing it brings the stored order back. Equal keys keep their
 * stored order, and a posted record takes the place its key gives it while staying current.
 */
#include "Platform/Data/MemTable.h"

#include <random>

#include <gtest/gtest.h>

#include "Platform/Base/DateUtils.h"
#include "Tests/Platform/Data/DataTestTables.h"

using namespace DataTest;

namespace {

// Record numbers in the Locate cases refer to this order. "Copper" is both 1 and 5, told apart by
// QTY, and record 6 has no name.
std::unique_ptr<TMemTable> Goods()
{
    auto t = MakeTable({Def("NAME", ftString, 20), Def("QTY", ftInteger), Def("PRICE", ftFloat), Def("AMT", ftCurrency),
                        Def("DAY", ftDate)});
    AddRow(*t, {"Copper", 10, 12.5, Currency::Parse("1.5"), TFieldValue::FromDateTime(EncodeDate(2024, 5, 1))});
    AddRow(*t, {"copper wire", 0, 0.1, Currency(0), TFieldValue()});
    AddRow(*t, {"Zinc", 123, 3.0, Currency(7), TFieldValue()});
    AddRow(*t, {"铜", 3, 99.99, Currency(3), TFieldValue()});
    AddRow(*t, {"Copper", 20, 1.0, Currency(1), TFieldValue()});
    AddRow(*t, {TFieldValue(), 7, 2.0, Currency(2), TFieldValue()});
    t->First();
    return t;
}

TEST(MemTableLocate, FindsTheFirstMatchingRecord)
{
    struct Case {
        const char* fields;
        std::vector<TFieldValue> values;
        TLocateOptions options;
        int recNo; // 0: not found
    };
    // Values are converted to the field's type where that is exact: "20" finds QTY 20 and 10.0
    // finds 10, but 10.4 is not rounded and "abc" is simply not found. Field names ignore case and
    // surrounding blanks. A null value finds the first null, which is record 2 for DAY, and an
    // empty text finds the null name at 6.
    const Case cases[] = {
        {"NAME", {"Zinc"}, {}, 3},
        {"NAME", {"zinc"}, {}, 0},
        {"NAME", {"zinc"}, {loCaseInsensitive}, 3},
        {"NAME", {"Cop"}, {}, 0},
        {"NAME", {"Cop"}, {loPartialKey}, 1},
        {"NAME", {"COPPER W"}, {loCaseInsensitive, loPartialKey}, 2},
        {"NAME", {"铜"}, {}, 4},
        {"NAME;QTY", {"Copper", 20}, {}, 5},
        {" name ; qty ", {"Copper", "20"}, {}, 5},
        {"NAME;QTY", {"Copper", 21}, {}, 0},
        {"QTY", {3}, {}, 4},
        {"QTY", {"abc"}, {}, 0},
        {"QTY", {10.4}, {}, 0},
        {"QTY", {10.0}, {}, 1},
        {"QTY", {true}, {}, 0},
        {"PRICE", {12.5}, {}, 1},
        {"PRICE", {"0.1"}, {}, 2},
        {"AMT", {Currency::Parse("1.5")}, {}, 1},
        {"AMT", {7}, {}, 3},
        {"DAY", {TFieldValue::FromDateTime(EncodeDate(2024, 5, 1))}, {}, 1},
        {"DAY", {TFieldValue()}, {}, 2},
        {"NAME", {TFieldValue()}, {}, 6},
        {"NAME", {""}, {}, 6},
    };
    auto t = Goods();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " #" + std::to_string(&c - cases));
        // Starts on the last record, so a hit further up shows that the search begins at the first
        // record and not at the cursor.
        t->SetRecNo(6);
        EXPECT_EQ(t->Locate(c.fields, c.values, c.options), c.recNo != 0);
        EXPECT_EQ(t->RecNo(), c.recNo ? c.recNo : 6) << "not found leaves the cursor";
    }
}

// A malformed request raises, unlike a value that merely matches nothing: an unknown field, fewer
// values than fields, no fields at all, or a closed table.
TEST(MemTableLocate, BadRequestsRaise)
{
    auto t = Goods();
    EXPECT_THROW(t->Locate("MISSING", TFieldValue(1)), EDatabaseError);
    EXPECT_THROW(t->Locate("NAME;QTY", std::vector<TFieldValue>{"Copper"}), EDatabaseError);
    EXPECT_THROW(t->Locate("", std::vector<TFieldValue>{}), EDatabaseError);
    t->Close();
    EXPECT_THROW(t->Locate("NAME", TFieldValue("Zinc")), EDatabaseError);
}

// The search has to see the edited name, so the edit is posted before it starts. The state and
// position checks confirm that the edit is over and the same record is current.
TEST(MemTableLocate, PostsAPendingEditFirst)
{
    auto t = Goods();
    t->Edit();
    t->FieldByName("NAME")->SetAsString("Lead");
    EXPECT_TRUE(t->Locate("NAME", TFieldValue("Lead")));
    EXPECT_EQ(t->State(), dsBrowse);
    EXPECT_EQ(t->RecNo(), 1);
}

TEST(MemTableIndex, IndexFieldNamesOrdersStablyByValue)
{
    struct Case {
        const char* index;
        const char* names;
    };
    auto t = MakeTable({Def("NAME", ftString, 20), Def("TEXT", ftString, 20), Def("NUM", ftInteger), Def("PRICE", ftFloat)});
    AddRow(*t, {"a", "3", 2, 1.5});
    AddRow(*t, {"b", "123", 1, TFieldValue()});
    AddRow(*t, {"c", "20", 2, -1.0});
    AddRow(*t, {"d", TFieldValue(), 1, 1.5});
    AddRow(*t, {"e", "b", TFieldValue(), 0.5});
    AddRow(*t, {"f", "B", 3, 10.0});
    AddRow(*t, {"g", "a", 1, 2.0});
    // With "NUM;TEXT" the second field decides within equal NUM: for NUM 1 that gives d (null), b
    // ("123"), g ("a"). Blank parts between semicolons are skipped, and an empty list returns to
    // stored order.
    const Case cases[] = {
        {"NUM", "e,b,d,g,a,c,f"},         // nulls first, equal keys in stored order
        {"TEXT", "d,b,c,a,g,e,f"},        // texts as texts: "123" < "20" < "3"; b and B equal
        {"PRICE", "b,c,e,a,d,g,f"},
        {"NUM;TEXT", "e,d,b,g,c,a,f"},
        {" num ; ; price ", "e,b,d,g,c,a,f"},
        {"", "a,b,c,d,e,f,g"},
    };
    for (const Case& c : cases) {
        t->SetIndexFieldNames(c.index);
        EXPECT_EQ(Column(*t), c.names) << c.index;
        // The text is returned as it was given, blanks and letter case included.
        EXPECT_EQ(t->IndexFieldNames(), c.index);
    }
}

TEST(MemTableIndex, TextsSortInGbkOrderWithAsciiFolded)
{
    auto t = MakeTable({Def("NAME", ftString, 20)});
    // Stored out of order on purpose; Alpha comes before alpha in the result just because it was
    // stored first, as the two are equal once folded.
    for (const char* n : {"中国", "北京", "阿城", "zeta", "Alpha", "alpha", "Beta", "东风"})
        AddRow(*t, {n});
    t->SetIndexFieldNames("NAME");
    // GB2312 keeps its level-1 characters in pinyin order: a(阿) b(北) d(东) z(中).
    EXPECT_EQ(Column(*t), "Alpha,alpha,Beta,zeta,阿城,北京,东风,中国");
}

TEST(MemTableIndex, PostedRecordsTakeTheirPlaceAndStayCurrent)
{
    auto t = MakeTable({Def("NAME", ftString, 20), Def("NUM", ftInteger)});
    AddRow(*t, {"a", 5});
    AddRow(*t, {"b", 1});
    AddRow(*t, {"c", 9});
    t->SetIndexFieldNames("NUM");
    EXPECT_EQ(Column(*t), "b,a,c");

    // b holds key 1 and is first. Changed to 7 it belongs between 5 and 9, so Post moves it to
    // position 2 and the cursor goes with it.
    t->First();
    t->Edit();
    t->FieldByName("NUM")->SetAsInteger(7);
    t->Post();
    EXPECT_EQ(Current(*t), "b");
    EXPECT_EQ(t->RecNo(), 2);
    EXPECT_EQ(Column(*t), "a,b,c");

    AddRow(*t, {"d", 5});
    EXPECT_EQ(Current(*t), "d");
    EXPECT_EQ(Column(*t), "a,d,b,c") << "after the equal key already there";

    // The insert is made in front of c, the last record. Key 0 puts it first in the sorted view,
    // but its stored place stays before c, which shows once the order is cleared.
    t->Last();
    t->Insert();
    t->FieldByName("NAME")->SetAsString("e");
    t->FieldByName("NUM")->SetAsInteger(0);
    t->Post();
    EXPECT_EQ(t->RecNo(), 1) << "an insert is placed by its key too";

    t->SetRecNo(3);
    EXPECT_EQ(Current(*t), "d");
    t->SetIndexFieldNames("");
    EXPECT_EQ(Current(*t), "d") << "the current record survives a change of order";
    EXPECT_EQ(Column(*t), "a,b,e,c,d") << "the insert was stored before c";

    EXPECT_THROW(t->SetIndexFieldNames("NUM;MISSING"), EDatabaseError);
    // The failed call leaves the order that was in force, here none.
    EXPECT_EQ(t->IndexFieldNames(), "");
}

TEST(MemTableIndex, OneRecordAtATimeGivesTheOrderOfAWholeSort)
{
    // Records posted into a sorted table are placed by one comparison, a re-sort by another;
    // both must agree, also for texts GBK cannot express.
    const char* pool[] = {"铜", "铝", "锌", "Cu", "cu", "AL", "al", "Zn", "", "τ", "😀", "铜材", "A1", "a1", "1", "10", "9"};
    // The fixed seed gives the same sequence of names on each run.
    std::mt19937 rng(7);
    auto t = MakeTable({Def("NAME", ftString, 20), Def("SEQ", ftInteger)});
    t->SetIndexFieldNames("NAME");
    // 200 records drawn from 17 names give many equal keys; SEQ is unique, so comparing it also
    // checks the order among those.
    for (int i = 0; i < 200; ++i)
        AddRow(*t, {pool[rng() % std::size(pool)], i});
    const std::string incremental = Column(*t, "SEQ");
    // Back to stored order first, so that the next call has to sort from the beginning.
    t->SetIndexFieldNames("");
    t->SetIndexFieldNames("NAME");
    EXPECT_EQ(Column(*t, "SEQ"), incremental);
}

TEST(MemTableIndex, NamedIndexes)
{
    auto t = MakeTable({Def("NAME", ftString, 20), Def("NUM", ftInteger)});
    for (auto [n, v] : {std::pair{"b", 1}, {"B", 2}, {"a", 3}, {"A", 4}})
        AddRow(*t, {n, v});
    // Index names are matched without regard to case but reported as they were added, so
    // "bynumdesc" reads back as "byNumDesc".
    t->AddIndex("byNumDesc", "NUM", {ixDescending});
    t->AddIndex("byName", "NAME");
    t->AddIndex("byNameCI", "NAME", {ixCaseInsensitive});

    t->SetIndexFieldNames("NUM");
    t->SetIndexName("bynumdesc");
    EXPECT_EQ(t->IndexName(), "byNumDesc");
    EXPECT_EQ(t->IndexFieldNames(), "") << "one order at a time";
    EXPECT_EQ(Column(*t), "A,a,B,b");
    t->SetIndexName("byName");
    EXPECT_EQ(Column(*t), "A,B,a,b") << "case-sensitive";
    t->SetIndexName("byNameCI");
    // a was stored before A and b before B, and with case ignored those pairs are equal, so stored
    // order decides.
    EXPECT_EQ(Column(*t), "a,A,b,B");

    EXPECT_THROW(t->SetIndexName("nope"), EDatabaseError);
    // An unknown name leaves the previous index in use.
    EXPECT_EQ(t->IndexName(), "byNameCI");
    EXPECT_THROW(t->AddIndex("BYNAME", "NUM"), EDatabaseError);
    EXPECT_THROW(t->AddIndex("other", "MISSING"), EDatabaseError);
    EXPECT_THROW(t->AddIndex(" ", "NUM"), EDatabaseError);
    EXPECT_THROW(t->AddIndex("none", " ; "), EDatabaseError);
    EXPECT_THROW(t->DeleteIndex("nope"), EDatabaseError);
    // An empty name is accepted and does nothing, while an unknown one raises.
    t->DeleteIndex("");
    // Deleting an index that is not in use leaves the current order alone; deleting the one in
    // use, below, falls back to stored order.
    t->DeleteIndex("byName");
    EXPECT_EQ(t->IndexName(), "byNameCI");
    t->DeleteIndex("BYNAMECI");
    EXPECT_EQ(t->IndexName(), "");
    EXPECT_EQ(Column(*t), "b,B,a,A");
    t->SetIndexName("");
    EXPECT_EQ(Column(*t), "b,B,a,A");
}

// The order is set on an empty table and applies to rows that a packet brings in later: keys 3, 1,
// 2 come out as y, z, x. Closing discards those rows, so just w and v are left at the end.
TEST(MemTableIndex, OrderOutlivesCloseAndReload)
{
    auto t = MakeTable({Def("NAME", ftString, 20), Def("NUM", ftInteger)});
    t->SetIndexFieldNames("NUM");
    TDataPacket p = t->Data();
    p.Rows = {{std::string("x"), std::int64_t{3}}, {std::string("y"), std::int64_t{1}}, {std::string("z"), std::int64_t{2}}};
    t->SetData(p);
    EXPECT_EQ(Column(*t), "y,z,x");
    t->Close();
    t->Open();
    AddRow(*t, {"w", 0});
    AddRow(*t, {"v", 9});
    EXPECT_EQ(Column(*t), "w,v");
}

} // namespace
