/*
 * Checks that appending many records through TBulkAppend leaves a table as posting them one by one
 * would, and that stored texts outlive edits, reclaiming and copying. An appender is built on an
 * open table with a record count and a text size; Add starts a record, SetText fills its fields,
 * and Post makes the batch visible. Until Post the table shows nothing of it, and an appender that
 * goes out of scope unposted drops its records. TBulkRows feeds the same texts through both routes
 * so that the results can be compared.
 */
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Data/DataSource.h"
#include "Platform/Data/MemTable.h"
#include "Tests/Platform/Data/DataTestTables.h"

using namespace DataTest;

namespace {

// Texts laid out in the appender's buffer as a caller decodes them: one after the other.
struct TBulkRows {
    std::vector<std::vector<std::string>> Rows;

    // The total the appender's buffer must hold. AppendTo packs the texts without gaps or
    // terminators, so the sum of their sizes is exactly enough.
    std::size_t Bytes() const
    {
        std::size_t n = 0;
        for (const auto& row : Rows)
            for (const std::string& v : row)
                n += v.size();
        return n;
    }
    void AppendTo(TMemTable& t) const
    {
        TMemTable::TBulkAppend bulk(t, Rows.size(), Bytes());
        char* out = bulk.Text();
        for (const auto& row : Rows) {
            bulk.Add();
            for (std::size_t f = 0; f < row.size(); ++f) {
                std::memcpy(out, row[f].data(), row[f].size());
                // The view points into the appender's own buffer, and out then moves past the text
                // so that the next one does not overwrite it.
                bulk.SetText(static_cast<int>(f), std::string_view(out, row[f].size()));
                out += row[f].size();
            }
        }
        bulk.Post();
    }
    // The same records through Append, SetAsString and Post, one by one.
    void PostTo(TMemTable& t) const
    {
        for (const auto& row : Rows) {
            t.Append();
            for (std::size_t f = 0; f < row.size(); ++f)
                t.Fields(static_cast<int>(f))->SetAsString(row[f]);
            t.Post();
        }
    }
};

// Writes the stored records regardless of order and filter, for example "[d;v;]" for a text and a
// number. Numbers appear just as v, so this compares texts, nulls and stored order. Index 4 must
// remain the text alternative of TCell, or std::get throws.
std::string Stored(const TMemTable& t)
{
    std::string out;
    for (const auto& row : t.Data().Rows) {
        out += '[';
        for (const TCell& c : row)
            out += (c.index() == 4 ? std::get<std::string>(c) : c.index() == 0 ? "null" : "v") + std::string(";");
        out += ']';
    }
    return out;
}

TEST(MemTableBulk, LeavesTheTableAsAppendAndPostOfEachRecordWould)
{
    // QTY 2 occurs three times so that the sorted cases also test the order of equal keys.
    const TBulkRows rows{{{"d", "4"}, {"b", "2"}, {"c", "2"}, {"a", "9"}, {"e", "2"}}};
    struct Case {
        const char* Name;
        std::function<void(TMemTable&)> Prepare;
    };
    // Each case brings both tables into the same starting state. In the sorted one, y (2) and z
    // (4) are there first, so the result must read y,b,c,e,z,d,a: new records follow earlier ones
    // with the same key. In "nothing passes" the appended records are all hidden and the cursor
    // still has to end up alike. The editing case starts with an unposted change.
    const Case cases[] = {
        {"stored order", [](TMemTable&) {}},
        {"after records already there", [](TMemTable& t) { AddRow(t, {"x", 2}); }},
        {"sorted, equal keys after the earlier ones",
         [](TMemTable& t) {
             AddRow(t, {"y", 2});
             AddRow(t, {"z", 4});
             t.SetIndexFieldNames("QTY");
         }},
        {"filtered", [](TMemTable& t) {
             t.SetFilter("QTY = 2");
             t.SetFiltered(true);
         }},
        {"filtered, nothing passes", [](TMemTable& t) {
             AddRow(t, {"x", 7});
             t.SetFilter("QTY > 100 OR NAME = 'x'");
             t.SetFiltered(true);
         }},
        {"sorted descending and filtered",
         [](TMemTable& t) {
             t.AddIndex("byQty", "QTY;NAME", {ixDescending});
             t.SetIndexName("byQty");
             t.SetFilter("QTY < 9");
             t.SetFiltered(true);
         }},
        {"while editing", [](TMemTable& t) {
             AddRow(t, {"x", 1});
             t.Edit();
             t.FieldByName("NAME")->SetAsString("edited");
         }},
    };
    for (const Case& c : cases) {
        auto bulk = MakeTable({Def("NAME", ftString, 10), Def("QTY", ftInteger)});
        auto each = MakeTable({Def("NAME", ftString, 10), Def("QTY", ftInteger)});
        c.Prepare(*bulk);
        c.Prepare(*each);
        rows.AppendTo(*bulk);
        rows.PostTo(*each);
        EXPECT_EQ(bulk->State(), each->State()) << c.Name;
        EXPECT_EQ(Current(*bulk), Current(*each)) << c.Name;
        EXPECT_EQ(bulk->RecNo(), each->RecNo()) << c.Name;
        EXPECT_EQ(bulk->Eof(), each->Eof()) << c.Name;
        EXPECT_EQ(bulk->Bof(), each->Bof()) << c.Name;
        EXPECT_EQ(Stored(*bulk), Stored(*each)) << c.Name;
        // Column runs the cursor to the end, so the comparisons of position, Eof and Bof have to
        // come before it.
        EXPECT_EQ(Column(*bulk), Column(*each)) << c.Name;
        EXPECT_EQ(bulk->RecordCount(), each->RecordCount()) << c.Name;
    }
}

TEST(MemTableBulk, TypedFieldsTakeTheirTextAsSetAsStringDoes)
{
    auto t = MakeTable({Def("NAME", ftString, 10), Def("QTY", ftInteger), Def("PRICE", ftFloat), Def("DAY", ftDate)});
    {
        // No buffer space is asked for, since none of the texts below are written into it.
        TMemTable::TBulkAppend bulk(*t, 2, 0);
        bulk.Add();
        bulk.SetText(0, "copper");  // outside the buffer: copied
        bulk.SetText(1, "12");
        bulk.SetText(2, "4000.5");
        bulk.SetText(3, "2024-05-17");
        bulk.Add();
        // An empty text makes the field null, as the checks at the end show.
        bulk.SetText(0, "");
        // A text that does not convert raises but leaves the record usable: the field stays null
        // and Post still succeeds. Index 4 is out of range, as the fields run from 0 to 3.
        EXPECT_THROW(bulk.SetText(1, "12x"), EConvertError);
        EXPECT_THROW(bulk.SetText(3, "tomorrow"), EConvertError);
        EXPECT_THROW(bulk.SetText(4, "x"), EListError);
        bulk.Post();
    }
    t->First();
    EXPECT_EQ(t->FieldByName("NAME")->AsString(), "copper");
    EXPECT_EQ(t->FieldByName("QTY")->AsInteger(), 12);
    EXPECT_DOUBLE_EQ(t->FieldByName("PRICE")->AsFloat(), 4000.5);
    EXPECT_EQ(t->FieldByName("DAY")->AsString(), "2024-05-17");
    t->Next();
    for (int f = 0; f < 4; ++f)
        EXPECT_TRUE(t->Fields(f)->IsNull()) << f;
}

TEST(MemTableBulk, RecordsBehaveAsAnyOthersAfterwards)
{
    auto t = MakeTable({Def("NAME", ftString, 10), Def("QTY", ftInteger)});
    TBulkRows{{{"a", "1"}, {"b", "2"}, {"c", "3"}}}.AppendTo(*t);
    ASSERT_TRUE(t->Locate("NAME", TFieldValue("b")));
    // Taken before the edit and the deletion of another record; it must follow the record through
    // both, whatever its position and name become.
    const TBookmark b = t->GetBookmark();
    t->Edit();
    t->FieldByName("NAME")->SetAsString("bee");
    t->Post();
    t->First();
    t->Delete();
    EXPECT_TRUE(t->BookmarkValid(b));
    t->GotoBookmark(b);
    EXPECT_EQ(Current(*t), "bee");
    EXPECT_EQ(Column(*t), "bee,c");
    t->SetIndexFieldNames("NAME");
    EXPECT_EQ(Column(*t), "bee,c");
    t->EmptyDataSet();
    // Emptying the table ends the bookmarks of bulk records just as it removes the records.
    EXPECT_FALSE(t->BookmarkValid(b));
    EXPECT_EQ(t->RecordCount(), 0);
}

TEST(MemTableBulk, OneNoticeForAllAndNothingBeforePost)
{
    auto t = MakeTable({Def("NAME", ftString, 10)});
    // Declared after the table, so it is destroyed first, while the data set it points to still
    // exists.
    TDataSource source;
    source.SetDataSet(t.get());
    int changes = 0;
    // Set after the data set is attached, so that notices from attaching are not counted.
    source.OnDataChange = [&](TObject*, TField*) { ++changes; };
    {
        TMemTable::TBulkAppend bulk(*t, 3, 0);
        for (const char* name : {"a", "b", "c"}) {
            bulk.Add();
            bulk.SetText(0, name);
        }
        EXPECT_EQ(t->RecordCount(), 0);
        EXPECT_EQ(changes, 0);
        bulk.Post();
    }
    EXPECT_EQ(t->RecordCount(), 3);
    EXPECT_EQ(changes, 1);
    // The last record of the batch becomes current, as after a row of single posts.
    EXPECT_EQ(Current(*t), "c");
}

TEST(MemTableBulk, RecordsNotPostedAreDroppedAndAnEmptiedTableIsNoTarget)
{
    auto t = MakeTable({Def("NAME", ftString, 10)});
    {
        // The inner scope ends without Post, and that alone discards the record.
        TMemTable::TBulkAppend bulk(*t, 1, 0);
        bulk.Add();
        bulk.SetText(0, "lost");
    }
    EXPECT_EQ(t->RecordCount(), 0);

    AddRow(*t, {"kept"});
    {
        TMemTable::TBulkAppend bulk(*t, 1, 0);
        bulk.Add();
        // Emptying the table under a live appender cuts it off: both further calls raise, and
        // neither the pending record nor "kept" is left.
        t->EmptyDataSet();
        EXPECT_THROW(bulk.SetText(0, "x"), EDatabaseError);
        EXPECT_THROW(bulk.Post(), EDatabaseError);
    }
    EXPECT_EQ(t->RecordCount(), 0);
    t->Close();
    // The appender needs an open table and refuses a closed one on construction.
    EXPECT_THROW(TMemTable::TBulkAppend(*t, 1, 0), EDatabaseError);
}

TEST(MemTableStorage, TextsSurviveTheReclaimingOfWhatEditsLeftBehind)
{
    // Every edit leaves the old text behind; enough of them make the table reclaim it.
    auto t = MakeTable({Def("NAME", ftString, 10), Def("NOTE", ftMemo)});
    for (int i = 0; i < 50; ++i)
        AddRow(*t, {std::to_string(i), std::string(100, static_cast<char>('a' + i % 26))});
    // 400 rounds over 50 records make 20,000 replaced texts of 100 to 106 characters, about 2 MB
    // in total. Length and letter change from round to round so that a stale or misplaced text
    // shows up.
    for (int round = 0; round < 400; ++round)
        for (t->First(); !t->Eof(); t->Next()) {
            t->Edit();
            t->FieldByName("NOTE")->SetAsString(std::string(100 + round % 7, static_cast<char>('A' + round % 26)));
            t->Post();
        }
    int i = 0;
    for (t->First(); !t->Eof(); t->Next(), ++i) {
        // NAME is not edited after loading, so this checks texts that had to survive unchanged.
        EXPECT_EQ(Current(*t), std::to_string(i));
        // The last round is 399: 399 % 7 is 0 and 399 % 26 is 9, so 100 times 'J' is expected.
        EXPECT_EQ(t->FieldByName("NOTE")->AsString(), std::string(100 + 399 % 7, static_cast<char>('A' + 399 % 26)));
    }
    EXPECT_EQ(i, 50);
}

TEST(MemTableStorage, AnEmptyTextStaysATextAndNotNull)
{
    auto t = MakeTable({Def("NAME", ftString, 10)});
    TDataPacket p = t->Data();
    // Loading a packet keeps an empty text apart from a null, unlike SetText, where an empty text
    // becomes null.
    p.Rows = {{std::string()}, {TCell{}}};
    t->SetData(p);
    EXPECT_FALSE(t->Fields(0)->IsNull());
    t->Next();
    EXPECT_TRUE(t->Fields(0)->IsNull());
    EXPECT_EQ(t->Data().Rows, p.Rows);
}

} // namespace

namespace {

TEST(MemTableStorage, ACopyOwnsItsTextsAndMatchesTheSourcesData)
{
    auto source = MakeTable({Def("NAME", ftString, 10), Def("QTY", ftInteger), Def("NOTE", ftMemo)});
    TDataPacket p = source->Data();
    // Mixes a multi-byte text, a long one, an empty one and nulls in different columns, so that a
    // copy confusing empty with null would differ.
    p.Rows = {{std::string("铜"), std::int64_t{1}, std::string(300, 'n')},
              {std::string(), TCell{}, TCell{}},
              {TCell{}, std::int64_t{-5}, std::string("x")}};
    source->SetData(p);

    // Starts with a different field, which shows that CopyFrom replaces the definitions as well as
    // the rows.
    auto copy = MakeTable({Def("OTHER", ftString, 5)});
    copy->CopyFrom(*source);
    EXPECT_EQ(copy->Data().Rows, p.Rows);
    EXPECT_EQ(copy->Data().FieldDefs, source->Data().FieldDefs);

    // The copy's texts are its own: the source may change or go.
    source->Edit();
    source->FieldByName("NAME")->SetAsString("changed");
    source->Post();
    // Destroys the source; a copy still pointing at its texts would no longer match below.
    source.reset();
    EXPECT_EQ(copy->Data().Rows, p.Rows);

    // Copying a table onto itself must not clear the rows before they are read.
    copy->CopyFrom(*copy);
    EXPECT_EQ(copy->Data().Rows, p.Rows);
    EXPECT_EQ(copy->RecNo(), 1);
}

} // namespace
