/*
 * Checks the table's basic behaviour: field definitions, opening and closing, cursor movement,
 * editing, bookmarks and copying. Cursor tests are scripts of steps run by RunSteps, which
 * compares the current name, Bof, Eof, record number and count after each step. ErrorOf turns a
 * raised exception into its message, so error texts can be compared like any other value. A table
 * must have definitions before CreateDataSet opens it. Moving the cursor away from a changed
 * record posts it, whereas Cancel and Delete drop the change.
 */
#include "Platform/Data/MemTable.h"

#include <functional>

#include <gtest/gtest.h>

#include "Tests/Platform/Data/DataTestTables.h"

using namespace DataTest;

namespace {

// Returns the message of an Exception raised by f, or "(no error)", which matches no expected
// message and so fails the comparison. An exception of another kind is not caught and fails the
// test by itself.
template <class F>
std::string ErrorOf(F&& f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.Message();
    }
    return "(no error)";
}

TEST(MemTableDefs, BadDefinitionsRaiseAndAddNothing)
{
    struct Case {
        TFieldDef def;
        const char* message;
    };
    // Names are compared without regard to case, so "name" collides with the NAME already there. A
    // name of blanks counts as missing. A text field needs a positive size, while a memo is
    // refused for a negative one.
    const Case cases[] = {
        {Def("", ftString, 10), "Field name missing"},
        {Def("  ", ftInteger), "Field name missing"},
        {Def("name", ftString, 10), "Duplicate field name 'name'"},
        {Def("B", ftBytes, 4), "Field 'B' is of an unsupported type (12)"},
        {Def("U", ftUnknown), "Field 'U' is of an unsupported type (0)"},
        {Def("S", ftString, 0), "Invalid size 0 of field 'S'"},
        {Def("M", ftMemo, -1), "Invalid size -1 of field 'M'"},
    };
    for (const Case& c : cases) {
        // Fresh definitions for each case, so that a definition wrongly added by one case cannot
        // affect the next.
        TFieldDefs defs;
        defs.Add("NAME", ftString, 10);
        EXPECT_EQ(ErrorOf([&] { defs.Add(c.def); }), c.message);
        EXPECT_EQ(defs.Count(), 1);
    }
}

// Without a number a definition takes its place in the list, counted from 1, while an explicit one
// such as 7 is kept. IndexOf answers -1 for an unknown name; Find raises instead.
TEST(MemTableDefs, DefinitionsNumberThemselvesAndAreFoundIgnoringCase)
{
    TFieldDefs defs;
    defs.Add("WAREID", ftString, 8);
    defs.Add("Price", ftFloat, 0, 7);
    EXPECT_EQ(defs[0].FieldNo, 1);
    EXPECT_EQ(defs[1].FieldNo, 7);
    EXPECT_EQ(defs.IndexOf("price"), 1);
    EXPECT_EQ(defs.IndexOf("QTY"), -1);
    EXPECT_EQ(defs.Find("wareid").Size, 8);
    EXPECT_EQ(ErrorOf([&] { defs.Find("QTY"); }), "Field 'QTY' not found");
    EXPECT_THROW(defs.Items(2), EListError);
}

TEST(MemTableLife, CreateOpenCloseAndTheirErrors)
{
    TMemTable t;
    // The order matters here: without definitions CreateDataSet fails, and without an earlier
    // CreateDataSet there is nothing for Open to open.
    EXPECT_EQ(ErrorOf([&] { t.CreateDataSet(); }), "Cannot create a data set without field definitions");
    EXPECT_EQ(ErrorOf([&] { t.Open(); }), "Missing data provider or data packet");
    EXPECT_EQ(ErrorOf([&] { t.First(); }), "Cannot perform this operation on a closed dataset");
    EXPECT_EQ(ErrorOf([&] { t.Append(); }), "Cannot perform this operation on a closed dataset");
    // Active and IsEmpty may be asked of a closed table, whereas moving the cursor or appending
    // raises.
    EXPECT_FALSE(t.Active());
    EXPECT_TRUE(t.IsEmpty());

    t.FieldDefs().Add("NAME", ftString, 10);
    t.CreateDataSet();
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(t.State(), dsBrowse);
    // With no records the cursor is at both ends at once and the record number is 0.
    EXPECT_TRUE(t.Bof());
    EXPECT_TRUE(t.Eof());
    EXPECT_TRUE(t.IsEmpty());
    EXPECT_EQ(t.RecNo(), 0);
    EXPECT_EQ(ErrorOf([&] { t.CreateDataSet(); }), "Cannot perform this operation on an open dataset");

    AddRow(t, {"a"});
    // Kept across Close to check that the field object is the same one afterwards, so callers may
    // hold on to the pointer.
    TField* name = t.FieldByName("NAME");
    t.Close();
    EXPECT_EQ(t.State(), dsInactive);
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_EQ(t.FieldByName("NAME"), name) << "closing keeps the fields";
    t.Open();
    EXPECT_TRUE(t.Active());
    EXPECT_EQ(t.RecordCount(), 0) << "closing discarded the rows";
    EXPECT_TRUE(t.Eof());

    // FindField answers null for an unknown name where FieldByName raises.
    EXPECT_EQ(t.FindField("missing"), nullptr);
    EXPECT_EQ(ErrorOf([&] { t.FieldByName("missing"); }), "Field 'missing' not found");
    EXPECT_EQ(t.FindField("name"), name);
    EXPECT_THROW(t.Fields(1), EListError);
}

// One step of a cursor case and what the cursor shows after it.
struct Step {
    std::function<void(TMemTable&)> op;
    const char* current; // "" for no record
    bool bof;
    bool eof;
    // 0 when there is no record, and also while a new record has not been posted yet.
    int recNo;
    // Posted records; one still being inserted is not counted.
    int count;
};

// The steps share one table and one cursor, so each starts from where the step before it left off.
// NamesTable puts the cursor on the first record, which is why some scripts begin without First.
void RunSteps(const char* name, std::initializer_list<const char*> rows, const std::vector<Step>& steps)
{
    SCOPED_TRACE(name);
    auto t = NamesTable(rows);
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE("step " + std::to_string(++n));
        s.op(*t);
        EXPECT_EQ(Current(*t), s.current);
        EXPECT_EQ(t->Bof(), s.bof);
        EXPECT_EQ(t->Eof(), s.eof);
        EXPECT_EQ(t->RecNo(), s.recNo);
        EXPECT_EQ(t->RecordCount(), s.count);
    }
}

// Named steps for the scripts below. They do no checking of their own, as RunSteps compares the
// outcome.
auto First = [](TMemTable& t) { t.First(); };
auto Last = [](TMemTable& t) { t.Last(); };
auto Next = [](TMemTable& t) { t.Next(); };
auto Prior = [](TMemTable& t) { t.Prior(); };
auto Del = [](TMemTable& t) { t.Delete(); };
// Returns a step that holds the record number by value, so it stays valid after this call has
// ended.
auto Go = [](int recNo) { return [recNo](TMemTable& t) { t.SetRecNo(recNo); }; };
// Leaves the edit open on purpose: the step that follows decides whether it is posted or dropped.
// The text is held as a pointer, so it must outlive the step, as a literal does.
auto EditName = [](const char* v) {
    return [v](TMemTable& t) {
        t.Edit();
        t.FieldByName("NAME")->SetAsString(v);
    };
};

TEST(MemTableCursor, Cases)
{
    // Movement in an empty table changes nothing and raises nothing.
    RunSteps("empty", {}, {{First, "", true, true, 0, 0}, {Next, "", true, true, 0, 0}, {Last, "", true, true, 0, 0},
                           {Prior, "", true, true, 0, 0}});
    // With one record the name and number stay the same, and just the Bof and Eof flags tell the
    // ends apart.
    RunSteps("one row", {"a"}, {{First, "a", true, false, 1, 1}, {Next, "a", false, true, 1, 1}, {Prior, "a", true, false, 1, 1},
                                {Last, "a", false, true, 1, 1}});
    // Reaching the last record does not set Eof; the next attempt to go further does, and the
    // cursor stays on c. Bof works the same way at the front: Go(1) lands on a with Bof false, and
    // Prior from there sets it. A record number out of range, 9 of 3, is ignored.
    RunSteps("walk", {"a", "b", "c"},
             {{First, "a", true, false, 1, 3}, {Next, "b", false, false, 2, 3}, {Next, "c", false, false, 3, 3},
              {Next, "c", false, true, 3, 3}, {Prior, "b", false, false, 2, 3}, {Last, "c", false, true, 3, 3},
              {Go(1), "a", false, false, 1, 3}, {Go(9), "a", false, false, 1, 3}, {Prior, "a", true, false, 1, 3}});
    // MoveBy returns the steps really taken: 5 from the first of three records gives 2, and -5
    // from the second gives -1.
    RunSteps("move by", {"a", "b", "c"},
             {{[](TMemTable& t) { EXPECT_EQ(t.MoveBy(5), 2); }, "c", false, true, 3, 3},
              {[](TMemTable& t) { EXPECT_EQ(t.MoveBy(-1), -1); }, "b", false, false, 2, 3},
              {[](TMemTable& t) { EXPECT_EQ(t.MoveBy(-5), -1); }, "a", true, false, 1, 3},
              {[](TMemTable& t) { EXPECT_EQ(t.MoveBy(0), 0); }, "a", true, false, 1, 3}});
    // The record after the deleted one becomes current and takes over its number. Bof is cleared
    // even though that number is 1.
    RunSteps("delete first", {"a", "b", "c"}, {{First, "a", true, false, 1, 3}, {Del, "b", false, false, 1, 2}});
    RunSteps("delete middle", {"a", "b", "c"}, {{Go(2), "b", false, false, 2, 3}, {Del, "c", false, false, 2, 2}});
    // There is no following record, so the cursor steps back to b and Eof is set. The batch loop
    // further down depends on this to stop.
    RunSteps("delete last", {"a", "b", "c"},
             {{Last, "c", false, true, 3, 3}, {Del, "b", false, true, 2, 2}, {Prior, "a", false, false, 1, 2}});
    // Eof was false before the deletion here, so it is the deletion itself that sets it.
    RunSteps("delete last after walking there", {"a", "b", "c"},
             {{Go(3), "c", false, false, 3, 3}, {Del, "b", false, true, 2, 2}});
    // RunSteps starts on a, so the two deletions empty the table, and both flags end up set.
    RunSteps("delete every row", {"a", "b"},
             {{Del, "b", false, false, 1, 1}, {Del, "", true, true, 0, 0}});
    // Next posts the open edit before it moves, so going back finds the new name.
    RunSteps("edit then navigate posts", {"a", "b", "c"},
             {{EditName("A"), "A", true, false, 1, 3}, {Next, "b", false, false, 2, 3}, {Prior, "A", false, false, 1, 3}});
    // The record goes together with its unposted change; b takes its place.
    RunSteps("edit then delete drops the edit", {"a", "b"}, {{EditName("A"), "A", true, false, 1, 2}, {Del, "b", false, false, 1, 1}});
    // An appended record in which nothing was set leaves no trace once the cursor moves: the count
    // stays at 2.
    RunSteps("untouched append is dropped by navigation", {"a", "b"},
             {{[](TMemTable& t) { t.Append(); }, "", false, false, 0, 2}, {First, "a", true, false, 1, 2}});
    // A value was set, so Prior posts the record first. It becomes number 3, and the move from
    // there leads to b at 2.
    RunSteps("append then navigate posts", {"a", "b"},
             {{[](TMemTable& t) {
                   t.Append();
                   t.FieldByName("NAME")->SetAsString("z");
               },
               "z", false, false, 0, 2},
              {Prior, "b", false, false, 2, 3},
              {Last, "z", false, true, 3, 3}});
    // Inserted at b's place, the new record takes number 2 and pushes b to 3.
    RunSteps("insert goes before the current record", {"a", "b"},
             {{Go(2), "b", false, false, 2, 2},
              {[](TMemTable& t) {
                   t.Insert();
                   t.FieldByName("NAME")->SetAsString("i");
                   t.Post();
               },
               "i", false, false, 2, 3},
              {Next, "b", false, false, 3, 3}});
    // After the post the only record is current with both flags false, unlike after First.
    RunSteps("insert into an empty table", {},
             {{[](TMemTable& t) {
                   t.Insert();
                   t.FieldByName("NAME")->SetAsString("i");
                   t.Post();
               },
               "i", false, false, 1, 1}});
    // Cancel brings back the flags as well as the record: Eof was true before the append and is
    // true again.
    RunSteps("cancel an insert returns to the record", {"a", "b"},
             {{Last, "b", false, true, 2, 2},
              {[](TMemTable& t) {
                   t.Append();
                   t.FieldByName("NAME")->SetAsString("x");
                   t.Cancel();
               },
               "b", false, true, 2, 2}});
    // Delete drops the unposted record only, so a stays stored and is current again.
    RunSteps("delete while inserting cancels", {"a"},
             {{[](TMemTable& t) {
                   t.Append();
                   t.Delete();
               },
               "a", true, false, 1, 1}});
}

// The batch loops of the order lists: from the first record while not at the end, a checked
// row is handled and (when accepted) deleted, any other row passed over.
TEST(MemTableCursor, BatchLoopHandlesEveryRowOnce)
{
    struct Case {
        const char* checks;   // one letter per row: c checked and accepted, r checked and refused, - unchecked
        const char* visits;   // rows in the order the loop sees them
        const char* remaining;
    };
    const Case cases[] = {
        {"c--", "a,b,c", "b,c"},   {"-c-", "a,b,c", "a,c"},   {"--c", "a,b,c", "a,b"},
        {"c-c", "a,b,c", "b"},     {"ccc", "a,b,c", ""},      {"r-c", "a,b,c", "a,b"},
        {"-rc", "a,b,c", "a,b"},   {"cr", "a,b", "b"},        {"c", "a", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.checks);
        const std::string checks = c.checks;
        static const char* names[] = {"a", "b", "c", "d"};
        auto t = MakeTable({Def("NAME", ftString, 5), Def("CHECK", ftInteger), Def("KIND", ftString, 1)});
        // KIND keeps the letter itself, so the loop can tell an accepted row from a refused one
        // although both have CHECK 1.
        for (std::size_t i = 0; i < checks.size(); ++i)
            AddRow(*t, {names[i], checks[i] == '-' ? 0 : 1, std::string(1, checks[i])});
        std::string visits;
        t->DisableControls();
        // There is no step in the loop header because Delete already moves to the next row, and a
        // Next after it would skip one. For "c-c": a is deleted and b becomes current, b is passed
        // over, c is deleted. The cursor falls back to b, but Eof is now set, so b is not visited
        // twice and the visits read a,b,c.
        for (t->First(); !t->Eof();) {
            if (!visits.empty())
                visits += ',';
            visits += Current(*t);
            if (t->FieldByName("CHECK")->AsInteger() != 1)
                t->Next();
            else if (t->FieldByName("KIND")->AsString() == "c")
                t->Delete();
            else
                t->Next();
        }
        t->EnableControls();
        EXPECT_EQ(visits, c.visits);
        EXPECT_EQ(Column(*t), c.remaining);
    }
}

TEST(MemTableEditing, StatesAndTheirEdges)
{
    auto t = NamesTable({"a", "b"});
    t->Post(); // nothing outside edit
    EXPECT_EQ(t->State(), dsBrowse);
    t->Cancel();

    t->Edit();
    EXPECT_EQ(t->State(), dsEdit);
    // Entering the edit state is not a change; the flag is set once a field is assigned and
    // cleared by Post.
    EXPECT_FALSE(t->Modified());
    t->FieldByName("NAME")->SetAsString("changed");
    EXPECT_TRUE(t->Modified());
    t->Cancel();
    // Cancel restores the stored name, so the record on display is the one from before the edit.
    EXPECT_EQ(Current(*t), "a");
    EXPECT_EQ(t->State(), dsBrowse);

    t->Edit();
    t->FieldByName("QTY")->SetAsInteger(99);
    t->Post();
    EXPECT_EQ(t->FieldByName("QTY")->AsInteger(), 99);
    EXPECT_FALSE(t->Modified());

    t->EmptyDataSet();
    EXPECT_EQ(t->RecordCount(), 0);
    // Emptying removes the rows but keeps the fields, so the table can be filled again at once.
    EXPECT_EQ(t->FieldCount(), 3);
    EXPECT_EQ(ErrorOf([&] { t->Delete(); }), "Cannot perform this operation on an empty dataset");
    t->Edit(); // an empty table inserts instead
    EXPECT_EQ(t->State(), dsInsert);
    t->FieldByName("NAME")->SetAsString("new");
    t->Post();
    EXPECT_EQ(Column(*t), "new");
    EXPECT_FALSE(t->IsEmpty());

    t->Append();
    EXPECT_FALSE(t->IsEmpty());
    t->Post(); // an untouched record posted on purpose stays, all null
    // An explicit Post keeps even an untouched record, whereas navigation would have dropped it.
    EXPECT_EQ(t->RecordCount(), 2);
    EXPECT_TRUE(t->FieldByName("NAME")->IsNull());
}

TEST(MemTableBookmarks, SurviveOtherRowsAndDieWithTheirOwn)
{
    auto t = NamesTable({"a", "b", "c", "d"});
    t->SetRecNo(3);
    // Marks record 3. The deletions that follow leave c as the only row, so its number changes
    // from 3 to 1 while the bookmark still leads to it.
    const TBookmark c = t->GetBookmark();
    EXPECT_FALSE(c.Empty());

    t->First();
    t->Delete(); // a
    t->Delete(); // b
    t->Last();
    t->Delete(); // d
    ASSERT_TRUE(t->BookmarkValid(c));
    t->First();
    t->GotoBookmark(c);
    EXPECT_EQ(Current(*t), "c");
    EXPECT_EQ(t->RecNo(), 1);

    // Adds rows after the bookmark was taken, one at the end and one before it, to check that the
    // bookmark is not tied to a position.
    AddRow(*t, {"e", 5, 0});
    t->Last();
    t->Insert();
    t->FieldByName("NAME")->SetAsString("before e");
    t->Post();
    t->GotoBookmark(c);
    EXPECT_EQ(Current(*t), "c") << "new rows do not move a bookmark";

    t->Delete();
    // The bookmark ends with its record, although other rows remain; going to it raises instead of
    // landing on a neighbour.
    EXPECT_FALSE(t->BookmarkValid(c));
    EXPECT_EQ(ErrorOf([&] { t->GotoBookmark(c); }), "Record not found");

    TBookmark empty;
    EXPECT_FALSE(t->BookmarkValid(empty));
    auto other = NamesTable({"x"});
    EXPECT_FALSE(t->BookmarkValid(other->GetBookmark())) << "a bookmark of another table";

    // FreeBookmark resets the caller's variable, so it reads as empty afterwards.
    TBookmark b = t->GetBookmark();
    t->FreeBookmark(b);
    EXPECT_TRUE(b.Empty());
    t->Append();
    EXPECT_TRUE(t->GetBookmark().Empty()) << "an unposted record has none";
    t->Cancel();
    t->Close();
    // A closed table hands out an empty bookmark instead of raising.
    EXPECT_TRUE(t->GetBookmark().Empty());
}

TEST(MemTableCopy, DataCarriesDefinitionsAndRowsAsAWhole)
{
    auto src = MakeTable({Def("WAREID", ftString, 8), Def("PRICE", ftFloat), Def("AMT", ftCurrency)});
    AddRow(*src, {"A001", 12.5, Currency::Parse("100.25")});
    AddRow(*src, {"A002", 3.0, TFieldValue()});
    src->First();

    auto dst = NamesTable({"old1", "old2", "old3"});
    // Taken from the old contents; the copy replaces the rows, so it must no longer be valid
    // afterwards.
    const TBookmark old = dst->GetBookmark();
    dst->CopyFrom(*src);
    EXPECT_TRUE(dst->Active());
    EXPECT_EQ(dst->FieldCount(), 3);
    EXPECT_EQ(dst->FieldDefs(), src->FieldDefs());
    EXPECT_EQ(dst->FindField("NAME"), nullptr);
    EXPECT_EQ(Column(*dst, "WAREID"), "A001,A002");
    // Column left the cursor on A002, whose AMT is null, so the cursor has to go back before the
    // amount of A001 is read.
    dst->First();
    EXPECT_TRUE(dst->Bof());
    EXPECT_EQ(dst->FieldByName("AMT")->AsString(), "100.25");
    EXPECT_FALSE(dst->BookmarkValid(old));

    // The source is untouched and the copy independent of it.
    dst->Edit();
    dst->FieldByName("WAREID")->SetAsString("CHANGED");
    dst->Post();
    EXPECT_EQ(Column(*src, "WAREID"), "A001,A002");
}

TEST(MemTableCopy, CopyIntoTheSameShapeKeepsFieldsAndTakesAllStoredRows)
{
    auto src = NamesTable({"c", "a", "b"});
    // Order, filter and an open edit are all set on the source to show that none of them affects
    // what is copied.
    src->SetIndexFieldNames("NAME");
    src->SetFilter("NAME <> 'b'");
    src->SetFiltered(true);
    src->First();
    // The edit falls on a, the first name in sorted order. The copy must still contain "a", since
    // "pending" was not posted.
    src->Edit();
    src->FieldByName("NAME")->SetAsString("pending");

    auto dst = NamesTable({"x"});
    TField* kept = dst->FieldByName("NAME");
    dst->CopyFrom(*src);
    EXPECT_EQ(dst->FieldByName("NAME"), kept) << "same fields: pointers stay valid";
    EXPECT_EQ(Column(*dst), "c,a,b") << "stored order, unfiltered, posted values only";
    EXPECT_EQ(src->State(), dsEdit) << "the source's edit is left alone";
}

TEST(MemTableCopy, BadPacketsChangeNothing)
{
    auto dst = NamesTable({"x", "y"});
    // Has definitions but was never created, so it has no fields to copy.
    TMemTable never;
    never.FieldDefs().Add("A", ftString, 5);
    EXPECT_EQ(ErrorOf([&] { dst->CopyFrom(never); }), "Cannot load a data packet without fields");

    TDataPacket packet = dst->Data();
    // Appended to the two valid rows, so the fault is in row 3: text in the integer field QTY. The
    // next attempt has one value where three fields need one each.
    packet.Rows.push_back({std::string("z"), std::string("not a number"), std::int64_t{0}});
    EXPECT_EQ(ErrorOf([&] { dst->SetData(packet); }), "Row 3 of the data packet does not fit its fields");
    packet.Rows.back() = {std::string("z")};
    EXPECT_EQ(ErrorOf([&] { dst->SetData(packet); }), "Row 3 of the data packet does not fit its fields");

    // A packet that is fine in itself is refused when the table's order needs a field it lacks.
    // The check comes before the old contents are dropped, so x and y are still there.
    dst->SetIndexFieldNames("QTY");
    TDataPacket other;
    other.FieldDefs.Add("B", ftString, 5);
    EXPECT_EQ(ErrorOf([&] { dst->SetData(other); }), "Field 'QTY' not found");
    EXPECT_EQ(Column(*dst), "x,y");
    EXPECT_TRUE(dst->Active());

    // A closed table opens with the packet.
    dst->SetIndexFieldNames("");
    // With the order cleared, the same packet is accepted, and loading it opens the table without
    // a call to Open or CreateDataSet.
    dst->Close();
    dst->SetData(other);
    EXPECT_TRUE(dst->Active());
    EXPECT_EQ(dst->FieldCount(), 1);
}

} // namespace
