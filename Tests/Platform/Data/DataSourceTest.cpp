/*
 * Checks which notices travel from a data set through its TDataSource to the attached links and
 * event handlers, and how that chain survives when one part is detached or destroyed.
 * RecordingLink stands at the end of the chain and counts each kind of notice. Watched wires
 * table, source and link together and clears the counts, so a test sees just the effects of its
 * own operation. Counts are compared exactly, so a surplus notice fails as surely as a missing
 * one.
 */
#include "Platform/Data/DataSource.h"

#include <map>

#include <gtest/gtest.h>

#include "Platform/Data/MemTable.h"
#include "Tests/Platform/Data/DataTestTables.h"

using namespace DataTest;

namespace {

// Counts what a link hears, by kind.
class RecordingLink : public TDataLink {
public:
    // A kind that was not heard has no entry, which matters when whole maps are compared. Reading
    // with `Heard["x"]` inserts a zero entry, so do not do that before such a comparison.
    std::map<std::string, int> Heard;
    std::vector<int> Distances;
    std::vector<std::string> Fields;
    // Runs inside DataSetChanged, which lets a test act while the source is still telling its
    // links.
    std::function<void()> OnChanged;

    int Total() const
    {
        int n = 0;
        for (const auto& [kind, count] : Heard)
            n += count;
        return n;
    }
    void Reset()
    {
        Heard.clear();
        Distances.clear();
        Fields.clear();
    }

protected:
    void ActiveChanged() override { ++Heard["active"]; }
    void EditingChanged() override { ++Heard["editing"]; }
    void DataSetChanged() override
    {
        // Counted before the hook runs, so the notice is on record whatever the hook does.
        ++Heard["changed"];
        if (OnChanged)
            OnChanged();
    }
    void DataSetScrolled(int distance) override
    {
        ++Heard["scrolled"];
        Distances.push_back(distance);
    }
    void LayoutChanged() override { ++Heard["layout"]; }
    void RecordChanged(TField* field) override
    {
        ++Heard["record"];
        // A null field means the whole record is concerned, recorded as "(all)".
        Fields.push_back(field ? field->FieldName() : "(all)");
    }
};

struct Watched {
    Watched()
    {
        table = NamesTable({"a", "b", "c"});
        source.SetDataSet(table.get());
        link.SetDataSource(&source);
        // The handlers keep `this`, so a Watched must stay where it was built.
        source.OnDataChange = [this](TObject*, TField*) { ++dataChanges; };
        source.OnStateChange = [this](TObject*) { ++stateChanges; };
        // Attaching to an open table is itself heard as "active"; clearing it here lets the tests
        // start from nothing.
        link.Reset();
    }
    // Members are destroyed in reverse order, so the link goes first, then the source, and the
    // table last.
    std::unique_ptr<TMemTable> table;
    TDataSource source;
    RecordingLink link;
    int dataChanges = 0;
    int stateChanges = 0;
};

TEST(DataSourceNotices, EachOperationTellsTheLinksWhatChanged)
{
    struct Case {
        const char* name;
        std::function<void(TMemTable&)> op;
        std::map<std::string, int> heard;
        int dataChanges;
        int stateChanges;
    };
    // In these rows `dataChanges` equals scrolled plus record plus changed, and `stateChanges`
    // equals editing plus active. Take "post": Edit gives editing and record, the write gives
    // record, Post gives editing and changed, which makes 3 data changes and 2 state changes. A
    // move that goes nowhere, such as First on the first record, is silent.
    const Case cases[] = {
        {"next", [](TMemTable& t) { t.Next(); }, {{"scrolled", 1}}, 1, 0},
        {"next at the end", [](TMemTable& t) { t.Last(); t.Next(); }, {{"scrolled", 1}}, 1, 0},
        {"first where it is", [](TMemTable& t) { t.First(); }, {}, 0, 0},
        {"edit", [](TMemTable& t) { t.Edit(); }, {{"editing", 1}, {"record", 1}}, 1, 1},
        {"edit and write", [](TMemTable& t) { t.Edit(); t.FieldByName("QTY")->SetAsInteger(5); }, {{"editing", 1}, {"record", 2}}, 2, 1},
        {"post", [](TMemTable& t) { t.Edit(); t.FieldByName("QTY")->SetAsInteger(5); t.Post(); },
         {{"editing", 2}, {"record", 2}, {"changed", 1}}, 3, 2},
        {"cancel", [](TMemTable& t) { t.Edit(); t.Cancel(); }, {{"editing", 2}, {"record", 1}, {"changed", 1}}, 2, 2},
        {"append", [](TMemTable& t) { t.Append(); }, {{"editing", 1}, {"changed", 1}}, 1, 1},
        {"delete", [](TMemTable& t) { t.Delete(); }, {{"changed", 1}}, 1, 0},
        {"empty", [](TMemTable& t) { t.EmptyDataSet(); }, {{"changed", 1}}, 1, 0},
        {"close", [](TMemTable& t) { t.Close(); }, {{"active", 1}}, 0, 1},
        {"close and open", [](TMemTable& t) { t.Close(); t.Open(); }, {{"active", 2}}, 0, 2},
        {"locate", [](TMemTable& t) { t.Locate("NAME", TFieldValue("c")); }, {{"scrolled", 1}}, 1, 0},
        {"sort", [](TMemTable& t) { t.SetIndexFieldNames("QTY"); }, {{"changed", 1}}, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Watched w;
        c.op(*w.table);
        EXPECT_EQ(w.link.Heard, c.heard);
        EXPECT_EQ(w.dataChanges, c.dataChanges);
        EXPECT_EQ(w.stateChanges, c.stateChanges);
    }
}

TEST(DataSourceNotices, ScrollsCarryTheirDistanceAndFieldWritesTheirField)
{
    Watched w;
    w.table->Last();
    w.table->Prior();
    w.table->SetRecNo(1);
    // From record 1 of 3, Last moves 2 forward, Prior 1 back, and SetRecNo(1) 1 back from record
    // 2.
    EXPECT_EQ(w.link.Distances, (std::vector<int>{2, -1, -1}));
    w.table->Edit();
    w.table->FieldByName("NAME")->SetAsString("x");
    // Edit announces the whole record, the write after it just the field written.
    EXPECT_EQ(w.link.Fields, (std::vector<std::string>{"(all)", "NAME"}));
    EXPECT_TRUE(w.link.Editing());
    EXPECT_TRUE(w.link.Active());
}

TEST(DataSourceNotices, DisabledControlsHearOneChangeAtTheLastEnable)
{
    struct Case {
        const char* name;
        std::function<void(TMemTable&)> work;
        std::map<std::string, int> heard;
    };
    // What is heard at the end depends on the state reached, not on the steps taken: a table left
    // in edit state adds "editing", and a closed one gives "active" alone.
    const Case cases[] = {
        {"nothing", [](TMemTable&) {}, {{"changed", 1}}},
        {"a batch of edits and deletes",
         [](TMemTable& t) {
             for (t.First(); !t.Eof();) {
                 if (t.FieldByName("NAME")->AsString() == "b") {
                     // Delete puts the following record in the current place, so calling Next here
                     // as well would skip one.
                     t.Delete();
                     continue;
                 }
                 t.Edit();
                 t.FieldByName("CHECK")->SetAsInteger(1);
                 // Moving on also ends the edit, which is why this batch reports no "editing"
                 // notice.
                 t.Next();
             }
         },
         {{"changed", 1}}},
        {"left in edit state", [](TMemTable& t) { t.Edit(); }, {{"editing", 1}, {"changed", 1}}},
        {"closed meanwhile", [](TMemTable& t) { t.Close(); }, {{"active", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Watched w;
        w.table->DisableControls();
        // Disabling is counted, so two calls need two enables before anything is heard.
        w.table->DisableControls();
        EXPECT_TRUE(w.table->ControlsDisabled());
        c.work(*w.table);
        w.table->EnableControls();
        EXPECT_TRUE(w.table->ControlsDisabled());
        EXPECT_EQ(w.link.Total(), 0) << "still disabled once";
        w.table->EnableControls();
        EXPECT_FALSE(w.table->ControlsDisabled());
        EXPECT_EQ(w.link.Heard, c.heard);
        w.table->EnableControls(); // one too many does nothing
        EXPECT_EQ(w.link.Heard, c.heard);
    }
}

TEST(DataSourceLinks, AttachingDetachingAndDestroyingAreHeard)
{
    auto table = NamesTable({"a"});
    auto source = std::make_unique<TDataSource>();
    RecordingLink link;
    link.SetDataSource(source.get());
    // A source without a data set leaves its link inactive.
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(source->State(), dsInactive);
    source->SetDataSet(table.get());
    EXPECT_TRUE(link.Active());
    EXPECT_EQ(link.DataSet(), table.get());
    EXPECT_EQ(link.Heard["active"], 1);

    auto other = NamesTable({"x"});
    source->SetDataSet(other.get());
    EXPECT_EQ(link.Heard["active"], 3) << "inactive, then active again";
    table->Next();
    EXPECT_EQ(link.Heard["scrolled"], 0) << "the old data set no longer reaches the link";

    other.reset();
    // The source must drop its pointer when the data set is destroyed, or it would point at freed
    // memory.
    EXPECT_EQ(source->DataSet(), nullptr);
    EXPECT_FALSE(link.Active());

    source->SetDataSet(table.get());
    source.reset();
    // The same holds one step further on: a dying source lets go of its links.
    EXPECT_EQ(link.DataSource(), nullptr);
    EXPECT_FALSE(link.Active());
    table->Next(); // no source left to tell
}

TEST(DataSourceLinks, AHandlerMayDetachLinksWhileTheyAreTold)
{
    auto table = NamesTable({"a", "b"});
    TDataSource source(nullptr);
    source.SetDataSet(table.get());
    auto first = std::make_unique<RecordingLink>();
    auto second = std::make_unique<RecordingLink>();
    first->SetDataSource(&source);
    second->SetDataSource(&source);
    // Destroys a link in the middle of a notice, so the source must not go on using a link that
    // has just been removed. On the second Delete the reset finds nothing left and does nothing.
    first->OnChanged = [&] { second.reset(); };
    table->Delete();
    EXPECT_EQ(first->Heard["changed"], 1);
    EXPECT_EQ(second, nullptr);
    table->Delete();
    EXPECT_EQ(first->Heard["changed"], 2) << "the links left go on hearing";
}

} // namespace
