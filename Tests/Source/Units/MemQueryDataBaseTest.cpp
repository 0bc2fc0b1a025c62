/*
 * Runs the record stores against real files in a fresh temporary folder. Tests change a store
 * through AddRecord, AddRows, SetValue or Delete, then compare the raw bytes of its file or load
 * that file into a second store, so they see what reached the disk and not just what the first
 * store holds in memory. Some tests replace state of the whole process, such as the clock, the
 * current folder or the replace hook, and that has to be put back before the next test runs.
 */
#include "Source/Units/uMemQueryDataBase.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Base/Clock.h"
#include "Platform/Base/DateUtils.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Source/Units/uParams.h"
#include "Tests/Support/FakeModuleHost.h"

namespace fs = std::filesystem;

namespace {

// A store keyed by two columns, as a class of the module would set them.
class TPairKeyStore : public TMemQueryDataBase {
protected:
    using TMemQueryDataBase::TMemQueryDataBase;
    // The blanks and the closing bar must not matter: the names are trimmed and the empty last
    // part is dropped, or the composite key below would not come out as "A001A".
    void InitKeyFields() override { FKeyFields = "WAREID| ORDTYPE |"; }
};

// Gives each test its own folder and a registered fake host. A test that stops halfway still gets
// the hook and the parameters cleared by the destructor.
class MemQueryDataBaseTest : public ::testing::Test {
protected:
    MemQueryDataBaseTest()
    {
        // mkdtemp writes the unique name over the six X in place, so it needs a writable string.
        // On failure Dir stays empty, and SetUp reports it, because a fatal assertion cannot be
        // used in a constructor.
        std::string pattern = (fs::temp_directory_path() / "yj-store-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            Dir = pattern + "/";
    }
    ~MemQueryDataBaseTest() override
    {
        // The hook goes first, since it may refer to locals of a test that has already returned.
        // The body of the destructor runs before the members go, so FreeParams still finds the
        // host registered.
        SetReplaceFaultHook(nullptr);
        if (ParamsExist())
            FreeParams();
        // With an error code remove_all reports a failure instead of throwing; an exception
        // leaving a destructor would end the whole test run.
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }
    void SetUp() override { ASSERT_FALSE(Dir.empty()); }

    std::unique_ptr<TMemPrepData> SpotStore(const std::string& name = "SpotPrepData.Dat")
    {
        auto store = TMemQueryDataBase::Create<TMemPrepData>(SpotPrepDataColumns);
        store->SetFileName(Dir + name);
        return store;
    }
    // Stands for the next start of the program: a new store that knows only what the file holds.
    // Load also writes the file back, so calling this can change the bytes of an untidy file.
    std::unique_ptr<TMemPrepData> Reloaded(const std::string& name = "SpotPrepData.Dat")
    {
        auto store = SpotStore(name);
        store->Load();
        return store;
    }
    std::string FileBytes(const std::string& name = "SpotPrepData.Dat") const { return ReadWholeFile(Dir + name); }

    std::string Dir;
    FakeModuleHost Host;
    // Declared after Host, so it is destroyed before it and the registration never outlives the
    // host it points to.
    ScopedModuleHost Scope{Host};
};

TEST_F(MemQueryDataBaseTest, RecordsRoundTripAsGbkLinesEndedByBarAndCrLf)
{
    auto store = SpotStore();
    store->AddRecord("0|T0001|A001|A|铜A|12300|5|A|K1|第一单|");
    store->AddRecord("0|T0001|B002|C||8800|10|A|K2||");

    const std::string expected = Gbk::FromUtf8("0|T0001|A001|A|铜A|12300|5|A|K1|第一单|\r\n"
                                               "0|T0001|B002|C||8800|10|A|K2||\r\n");
    EXPECT_EQ(FileBytes(), expected);
    // The expected text above went through Gbk itself, so these two literal bytes pin the encoding
    // without relying on that converter.
    EXPECT_NE(FileBytes().find("\xCD\xAD"), std::string::npos) << "铜 is written in GBK";

    auto again = Reloaded();
    ASSERT_EQ(again->RecordCount(), 2);
    EXPECT_EQ(again->KeyAt(0), "K1");
    EXPECT_EQ(again->KeyAt(1), "K2");
    EXPECT_EQ(again->GetValue("K1", "SUBWAREID"), "铜A");
    // Column names are found without regard to case.
    EXPECT_EQ(again->GetValue("K1", "memo"), "第一单");
    EXPECT_EQ(again->GetValueAt(1, "SUBWAREID"), "");
    EXPECT_EQ(again->GetValueAt(1, "ORDVOLUME"), "10");
    EXPECT_EQ(FileBytes(), expected) << "loading rewrites the same file";
}

// The empty part between the two bars is not a column and blanks around names are trimmed, which
// leaves CHECK, WAREID and Memo at 0, 1 and 2. An index outside that range gives an empty name,
// and an unknown name gives -1. The key field belongs to the store class: it is WATERID even
// though this column list has no such column.
TEST_F(MemQueryDataBaseTest, ColumnsAndFieldLookups)
{
    auto store = TMemQueryDataBase::Create<TMemPrepData>("CHECK|| WAREID |Memo|");
    EXPECT_EQ(store->FieldCount(), 3);
    EXPECT_EQ(store->FieldName(1), "WAREID");
    EXPECT_EQ(store->FieldName(3), "");
    EXPECT_EQ(store->FieldName(-1), "");
    EXPECT_EQ(store->IndexOfField("MEMO"), 2);
    EXPECT_EQ(store->IndexOfField("PRICE"), -1);
    EXPECT_EQ(store->KeyFields(), "WATERID");
    EXPECT_EQ(TMemQueryDataBase::Create<TMemUDData>(UDDataColumns)->KeyFields(), "WATERID");
    EXPECT_EQ(TMemQueryDataBase::Create<TMemUDData>(UDDataColumns)->FieldCount(), 16);
    EXPECT_EQ(TMemQueryDataBase::Create(IFDataColumns)->KeyFields(), "");
}

TEST_F(MemQueryDataBaseTest, KeysOfRecords)
{
    auto store = SpotStore();
    store->AddRecord("0|T1|A001|A||100|1|A|K1||");
    store->AddRecord("0|T1|A002|A||200|2|A|K2||");
    store->AddRecord("0|T1|A003|A||300|3|A|K3||");

    // The same WATERID replaces the record where it stands.
    store->AddRecord("0|T1|A009|B||900|9|A|K2||");
    EXPECT_EQ(store->RecordCount(), 3);
    EXPECT_EQ(store->KeyAt(1), "K2");
    EXPECT_EQ(store->GetValue("K2", "WAREID"), "A009");

    // A blank WATERID files the record under the count + 1; so does a record too short to
    // have one.
    store->AddRecord("0|T1|A004|A||400|4|A| ||");
    EXPECT_EQ(store->KeyAt(3), "4");
    store->AddRecord("0|T1|A005|");
    EXPECT_EQ(store->KeyAt(4), "5");
    // PRICE is the sixth column and this record holds three values; reading past its end gives an
    // empty text.
    EXPECT_EQ(store->GetValue("5", "PRICE"), "");
}

// The key for a blank WATERID starts from the record count, which falls after a deletion. The
// store must then look for the next free number, or the new record would overwrite a living one.
TEST_F(MemQueryDataBaseTest, BlankKeysAfterDeletionsNeverReplaceARecord)
{
    auto store = SpotStore();
    for (const char* ware : {"A1", "A2", "A3"})
        store->AddRecord(std::string("0|T1|") + ware + "|A||1|1|A|||");
    ASSERT_EQ(store->KeyAt(2), "3");
    store->Delete("1");
    store->Delete("nope");
    ASSERT_EQ(store->RecordCount(), 2);

    // Two records: "3" would be next, and is taken.
    store->AddRecord("0|T1|A4|A||1|1|A|||");
    EXPECT_EQ(store->RecordCount(), 3);
    EXPECT_EQ(store->GetValue("3", "WAREID"), "A3");
    EXPECT_EQ(store->GetValue("4", "WAREID"), "A4");
    // Generated keys are not written to the file, so a load numbers such records again. Only the
    // count is comparable here, not the keys.
    EXPECT_EQ(Reloaded()->RecordCount(), 3);
}

// The key is WAREID and ORDTYPE joined without a separator. K1 and K3 both give "A001A", so the
// third record replaces the first and PRICE goes from 100 to 500, while K2 gives "A001B" and
// stays. WATERID is then an ordinary column.
TEST_F(MemQueryDataBaseTest, CompositeKeysJoinTheKnownKeyColumns)
{
    auto store = TMemQueryDataBase::Create<TPairKeyStore>(SpotPrepDataColumns);
    store->AddRecord("0|T1|A001|A||100|1|A|K1||");
    store->AddRecord("0|T1|A001|B||100|1|A|K2||");
    store->AddRecord("0|T1|A001|A||500|1|A|K3||");
    EXPECT_EQ(store->RecordCount(), 2);
    EXPECT_EQ(store->KeyAt(0), "A001A");
    EXPECT_EQ(store->GetValue("A001A", "PRICE"), "500");
    EXPECT_EQ(store->GetValue("A001B", "WATERID"), "K2");
}

// A new key is the local time to the second followed by a counter: 2026-01-02 09:30:15 and 1 give
// "202601020930151". The server time lies years away, so a key made from it would show at once.
TEST_F(MemQueryDataBaseTest, NewKeysAreTheLocalTimeAndACounterAndNeverTaken)
{
    FakeClock clock(EncodeDate(2026, 1, 2) + EncodeTime(9, 30, 15, 0));
    // The clock is a local of this test and has to be taken out before it goes. The checks in
    // between are EXPECT, which carry on after a failure, so the restoring line is reached; an
    // ASSERT would skip it.
    Clock* previous = Clock::Install(&clock);
    Host.ServerTime = EncodeDate(2030, 5, 6);

    auto store = SpotStore();
    EXPECT_EQ(store->NewKey(), "202601020930151");
    EXPECT_EQ(store->NewKey(), "202601020930152");
    store->AddRecord("0|T1|A1|A||1|1|A|202601020930153||");
    // The counter reaches 3, finds that key in the store and moves on to 4. One second later it
    // goes on to 5 and does not restart.
    EXPECT_EQ(store->NewKey(), "202601020930154");
    clock.Advance(1000);
    EXPECT_EQ(store->NewKey(), "202601020930165");

    Clock::Install(previous);
}

TEST_F(MemQueryDataBaseTest, SetValuePadsShortRecordsAndEveryChangeIsOnDisk)
{
    auto store = SpotStore();
    store->AddRecord("0|T1|A001|A||100|1|A|K1||");
    store->AddRecord("0|T1|A002|");  // key "2", three values

    // Memo is the tenth column, so setting it on the record with three values must first add six
    // empty ones. An unknown key or column changes nothing and adds no record.
    store->SetValue("K1", "STATE", "B");
    store->SetValue("K1", "MEMO", "已拒绝");
    store->SetValue("2", "Memo", "short");
    store->SetValue("missing", "STATE", "B");
    store->SetValue("K1", "NOSUCH", "x");

    auto again = Reloaded();
    EXPECT_EQ(again->GetValue("K1", "STATE"), "B");
    EXPECT_EQ(again->GetValue("K1", "Memo"), "已拒绝");
    EXPECT_EQ(again->GetValue("2", "Memo"), "short");
    EXPECT_EQ(again->GetValue("2", "STATE"), "");
    EXPECT_EQ(again->GetValue("2", "WAREID"), "A002");
    EXPECT_FALSE(again->Contains("missing"));
    EXPECT_EQ(FileBytes(), Gbk::FromUtf8("0|T1|A001|A||100|1|B|K1|已拒绝|\r\n0|T1|A002|||||||short|\r\n"));

    again->Delete("K1");
    EXPECT_EQ(Reloaded()->RecordCount(), 1);
    again->ClearAll();
    EXPECT_EQ(FileBytes(), "");
}

// A bar would start a new column and a line end a new record, so neither may reach the file from
// inside a value. AddValues and SetValue turn each such character into one blank: "a|b\r\nc"
// becomes "a b  c", with two blanks for CR and LF. In the K3 memo the blanks left at the end are
// gone after loading.
TEST_F(MemQueryDataBaseTest, NoValueCanShiftColumnsOrAddARecord)
{
    auto store = SpotStore();
    store->AddRecord("0|T1|A001|A||100|1|A|K1|line one\r\n0|T1|EVIL|A||1|999|A|K9|\n|");
    store->AddValues({"0", "T1", "A002", "A", "S|UB", "200", "2", "A", "K2", "a|b\r\nc"});
    store->AddRecord("0|T1|A003|A||300|3|A|K3||");
    store->SetValue("K3", "Memo", "x|0|T1|EVIL2|A||1|1|A|K8|\r\n");

    auto again = Reloaded();
    ASSERT_EQ(again->RecordCount(), 3);
    EXPECT_FALSE(again->Contains("K9"));
    EXPECT_FALSE(again->Contains("K8"));
    EXPECT_EQ(again->GetValue("K2", "SUBWAREID"), "S UB");
    EXPECT_EQ(again->GetValue("K2", "Memo"), "a b  c");
    EXPECT_EQ(again->GetValue("K2", "PRICE"), "200");
    EXPECT_EQ(again->GetValue("K3", "Memo"), "x 0 T1 EVIL2 A  1 1 A K8");
    const std::string bytes = FileBytes();
    // Three records make exactly three lines, whatever their values contained.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 3);
}

TEST_F(MemQueryDataBaseTest, DamagedFilesLoadWhatTheyHold)
{
    struct Case {
        std::string Name;
        std::string Bytes;
        int Records;
    };
    // CR, LF and the pair all end a line, a line of blanks is no record, and the last line counts
    // without a terminator. Undecodable bytes or surplus values do not cost the record. The NUL
    // case passes its length of 24, because a string built from the bare literal would stop at the
    // NUL.
    const std::vector<Case> cases = {
        {"empty", "", 0},
        {"blank lines", "\r\n\r\n  \r\n", 0},
        {"no final terminator", "0|T1|A1|A||1|1|A|K1||\r\n0|T1|A2|A||1|1|A|K2", 2},
        {"bare LF and lone CR", "0|T1|A1|A||1|1|A|K1||\n0|T1|A2|A||1|1|A|K2||\r0|T1|A3|A||1|1|A|K3||", 3},
        {"bad GBK bytes", "0|T1|\xFF\xFE\x81|A||1|1|A|K1||\r\n", 1},
        {"NUL bytes", std::string("0|T1|A\0B|A||1|1|A|K1||\r\n", 24), 1},
        {"longer than the columns", "0|1|2|3|4|5|6|7|K1|9|10|11|12|\r\n", 1},
    };
    for (const Case& c : cases) {
        WriteWholeFile(Dir + "damaged.Dat", c.Bytes);
        auto store = Reloaded("damaged.Dat");
        EXPECT_EQ(store->RecordCount(), c.Records) << c.Name;
    }
    auto store = SpotStore("absent.Dat");
    store->Load();
    EXPECT_EQ(store->RecordCount(), 0);
    EXPECT_FALSE(FileExists(Dir + "absent.Dat")) << "nothing loaded, nothing written";
}

// Saving after each record would replace the file 50 times during this load. AddRows follows the
// same rule: two rows, one save.
TEST_F(MemQueryDataBaseTest, LoadingWritesTheFileOnceAtTheEnd)
{
    std::string lines;
    for (int i = 0; i < 50; ++i)
        lines += "0|T1|A" + std::to_string(i) + "|A||1|1|A|K" + std::to_string(i) + "||\r\n";
    WriteWholeFile(Dir + "SpotPrepData.Dat", lines);

    int renames = 0;
    // The hook is called with the name of each step of a file replacement. Returning true makes
    // that step fail, so this one only counts.
    SetReplaceFaultHook([&](std::string_view step) {
        renames += step == "rename";
        return false;
    });
    auto store = Reloaded();
    EXPECT_EQ(store->RecordCount(), 50);
    EXPECT_EQ(renames, 1);

    renames = 0;
    store->AddRows({"0|T1|B1|A||1|1|A|L1||", "0|T1|B2|A||1|1|A|L2||"});
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(Reloaded()->RecordCount(), 52);
}

TEST_F(MemQueryDataBaseTest, AFailedSaveLeavesThePreviousFileWhole)
{
    auto store = SpotStore();
    store->AddRecord("0|T1|A001|A||100|1|A|K1|keep|");
    const std::string before = FileBytes();

    for (const char* failing : {"write", "sync", "rename"}) {
        SetReplaceFaultHook([failing](std::string_view step) { return step == failing; });
        // Cleared in each round, so the single log entry expected below belongs to the step
        // failing now.
        Host.HostLog.clear();
        store->AddRecord("0|T1|A002|A||200|2|A|K2|lost|");
        EXPECT_EQ(FileBytes(), before) << failing;
        ASSERT_EQ(Host.HostLog.size(), 1u) << failing;
        EXPECT_NE(Host.HostLog[0].find("SpotPrepData.Dat"), std::string::npos);
        EXPECT_EQ(store->RecordCount(), 2) << "the record stays in memory for the next save";
        // Takes K2 out of memory, so each round starts from K1 alone. This save fails as well
        // while the hook is in place, and the next round clears the log.
        store->Delete("K2");
    }
    SetReplaceFaultHook(nullptr);
    for (const auto& entry : fs::directory_iterator(Dir))
        EXPECT_EQ(entry.path().filename(), "SpotPrepData.Dat") << "no temporary file is left";

    store->AddRecord("0|T1|A003|A||300|3|A|K3||");
    // K1 and K3: the first save that succeeds writes all that memory holds, without the deleted
    // K2.
    EXPECT_EQ(Reloaded()->RecordCount(), 2);
}

// The file path is made absolute when the store is created, so a later change of the current
// folder does not move its file. The date in the name is that of the server, 20260304, and not the
// local 5 March; the 0.75 of a day plays no part.
TEST_F(MemQueryDataBaseTest, StoresKeepTheirFolderWhenTheCurrentFolderChanges)
{
    const fs::path previous = fs::current_path();
    fs::create_directory(Dir + "first");
    fs::create_directory(Dir + "second");
    fs::current_path(Dir + "first");

    Host.ServerTime = EncodeDate(2026, 3, 4) + 0.75;
    FakeClock clock(EncodeDate(2026, 3, 5));
    Clock* oldClock = Clock::Install(&clock);
    auto store = TMemQueryDataBase::CreateDated<TMemPrepData>(EntrustPrepDataColumns, EntrustPrepDataFile);
    Clock::Install(oldClock);

    fs::current_path(Dir + "second");
    store->AddRecord("0|T1|A001|A|5|A|K1||");
    // The current folder belongs to the process, so it goes back before the fixture removes the
    // folders.
    fs::current_path(previous);

    EXPECT_EQ(store->FileName(), fs::path(Dir + "first/20260304EntrustPrepData.Dat").lexically_normal().string());
    EXPECT_TRUE(FileExists(Dir + "first/20260304EntrustPrepData.Dat"));
    EXPECT_TRUE(fs::is_empty(Dir + "second"));
}

TEST_F(MemQueryDataBaseTest, AStoreWithoutFileKeepsItsRecordsInMemory)
{
    auto store = TMemQueryDataBase::Create<TMemPrepData>(SpotPrepDataColumns);
    store->AddRecord("0|T1|A001|A||100|1|A|K1||");
    EXPECT_EQ(store->GetValue("K1", "WAREID"), "A001");
    // Without a file name Save answers false but logs nothing: having no file is not treated as a
    // failed save.
    EXPECT_FALSE(store->Save());
    EXPECT_TRUE(Host.HostLog.empty());
}

} // namespace
