/*
 * Drives a string list through its public calls: indexed access, name=value lines, sorting and
 * lookup, delimited text, GBK files, change events and subclass overrides. Fill loads lines, Lines
 * takes a snapshot that checks order, count and content in one comparison, and MessageOf turns an
 * expected list error into its text. Settings such as Sorted, Duplicates and CaseSensitive change
 * what later calls do, so the order of calls inside a test matters. File tests work in a temporary
 * directory that their fixture creates and removes.
 */
#include "Platform/Base/StringList.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"

namespace {

// The snapshot is a copy read through Count and Strings, so it shows what a caller sees and does
// not follow later edits.
std::vector<std::string> Lines(const TStringList& list)
{
    std::vector<std::string> r;
    for (int i = 0; i < list.Count(); ++i)
        r.push_back(list.Strings(i));
    return r;
}

// Lines go in one at a time through Add, so on a sorted list each one is placed by the sort order
// and the duplicates rule applies. The result can then differ from the argument in order and
// length.
void Fill(TStringList& list, const std::vector<std::string>& lines)
{
    for (const auto& s : lines)
        list.Add(s);
}

// If nothing is thrown, the fixed text comes back and makes the comparison fail readably.
// Exceptions of other types pass through to the test framework.
template <typename F>
std::string MessageOf(F f)
{
    try {
        f();
    } catch (const EStringListError& e) {
        return e.Message();
    }
    return "(no EStringListError)";
}

TEST(StringList, IndexOutOfBoundsNamesTheIndex)
{
    TStringList list;
    Fill(list, {"a", "b"});
    EXPECT_EQ(MessageOf([&] { list.Strings(2); }), "List index out of bounds (2)");
    EXPECT_EQ(MessageOf([&] { list.Strings(-1); }), "List index out of bounds (-1)");
    EXPECT_EQ(MessageOf([&] { list.SetStrings(5, "x"); }), "List index out of bounds (5)");
    EXPECT_EQ(MessageOf([&] { list.Objects(2); }), "List index out of bounds (2)");
    EXPECT_EQ(MessageOf([&] { list.Delete(2); }), "List index out of bounds (2)");
    // Of the two indexes only the second is bad, and the message has to name that one.
    EXPECT_EQ(MessageOf([&] { list.Exchange(0, 3); }), "List index out of bounds (3)");
    EXPECT_EQ(MessageOf([&] { list.Insert(3, "x"); }), "List index out of bounds (3)");
    EXPECT_EQ(MessageOf([&] { list.Names(7); }), "List index out of bounds (7)");
    list.Insert(2, "c");  // inserting at the end is allowed
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(StringList, NameValueLines)
{
    TStringList list;
    // A line splits at its first '=', so "Price=1=2" has the value "1=2". "noequals" has no name
    // at all, although Names answers "" for it; that is why looking up the empty name skips it and
    // finds "=empty name".
    Fill(list, {"WAREID=W001", "noequals", "Price=1=2", "=empty name", "挂牌=单项"});
    EXPECT_EQ(list.Names(0), "WAREID");
    EXPECT_EQ(list.Names(1), "");
    EXPECT_EQ(list.ValueFromIndex(1), "");  // no separator: no value, nothing cut off
    EXPECT_EQ(list.ValueFromIndex(2), "1=2");
    // A negative index gives an empty value here instead of an error, so the -1 of a failed name
    // search can be passed straight in.
    EXPECT_EQ(list.ValueFromIndex(-1), "");
    EXPECT_EQ(list.Values("wareid"), "W001");
    EXPECT_EQ(list.Values("PRICE"), "1=2");
    EXPECT_EQ(list.Values(""), "empty name");
    EXPECT_EQ(list.Values("挂牌"), "单项");
    EXPECT_EQ(list.Values("missing"), "");
    EXPECT_EQ(list.IndexOfName("price"), 2);
    EXPECT_EQ(list.IndexOfName("noequals"), -1);

    list.SetValues("wareid", "W002");  // replaces in place, under the name as given
    EXPECT_EQ(list.Strings(0), "wareid=W002");
    list.SetValues("New", "x");
    EXPECT_EQ(list.Strings(5), "New=x");
    list.SetValues("PRICE", "");  // an empty value deletes the line
    EXPECT_EQ(list.IndexOfName("Price"), -1);
    // Five lines became six with "New=x" and are five again once the price line is gone. Clearing
    // an absent name adds nothing.
    EXPECT_EQ(list.Count(), 5);
    list.SetValues("absent", "");
    EXPECT_EQ(list.Count(), 5);
}

TEST(StringList, ValuesOfASortedListStayInOrder)
{
    TStringList list;
    list.SetSorted(true);
    list.SetValues("b", "2");
    list.SetValues("a", "1");
    list.SetValues("c", "3");
    list.SetValues("b", "zz");  // the line must move, not be written in place
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a=1", "b=zz", "c=3"}));
    list.SetValues("a", "9");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a=9", "b=zz", "c=3"}));
    list.SetValues("c", "");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a=9", "b=zz"}));
}

TEST(StringList, SortedListsAndDuplicates)
{
    struct Case { TDuplicates dup; bool caseSensitive; std::vector<std::string> expect; };
    // The lines arrive as c, B, a, b, B. Without case sensitivity "b" equals "B", so dupIgnore
    // keeps the spelling that came first. With it they are two different lines, lower case ahead
    // of upper, and only the second "B" is a duplicate.
    const Case cases[] = {
        {dupIgnore, false, {"a", "B", "c"}},
        {dupAccept, false, {"a", "B", "b", "B", "c"}},
        {dupIgnore, true, {"a", "b", "B", "c"}},
        {dupAccept, true, {"a", "b", "B", "B", "c"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.SetSorted(true);
        list.SetDuplicates(c.dup);
        list.SetCaseSensitive(c.caseSensitive);
        for (const char* s : {"c", "B", "a", "b", "B"})
            list.Add(s);
        EXPECT_EQ(Lines(list), c.expect) << c.dup << " " << c.caseSensitive;
    }

    TStringList list;
    list.SetSorted(true);
    Fill(list, {"m", "k", "x"});
    EXPECT_EQ(list.Add("K"), 0);  // dupIgnore answers where the line already is
    EXPECT_EQ(list.Count(), 3);
    list.SetDuplicates(dupError);
    EXPECT_EQ(MessageOf([&] { list.Add("M"); }), "String list does not allow duplicates");
    // Both calls name a position, which could break the order that a sorted list has to keep.
    EXPECT_EQ(MessageOf([&] { list.Insert(0, "a"); }), "Operation not allowed on sorted list");
    EXPECT_EQ(MessageOf([&] { list.SetStrings(0, "a"); }), "Operation not allowed on sorted list");
    int index = -1;
    // On a miss Find still sets the index, to the place where the line would go: "l" belongs
    // between "k" at 0 and "m" at 1, so it answers 1.
    EXPECT_FALSE(list.Find("l", index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(list.Find("X", index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list.IndexOf("M"), 1);
    EXPECT_EQ(list.IndexOf("n"), -1);
}

TEST(StringList, SortedOrderIsGbkOrder)
{
    TStringList list;
    Fill(list, {"中", "啊", "b", "A", "挂牌", "_"});
    // Turning sorting on has to order the lines already present, not just those added later.
    list.SetSorted(true);
    // ASCII first, folded to upper case ('_' after the letters), then GBK: 啊 B0A1, 挂 B9D2, 中 D6D0.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"A", "b", "_", "啊", "挂牌", "中"}));
    EXPECT_EQ(list.IndexOf("挂牌"), 4);
}

TEST(StringList, ChangingCaseSensitivityResortsASortedList)
{
    TStringList list;
    list.SetSorted(true);
    Fill(list, {"b", "a", "C"});
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "C"}));
    // The order a, b, C also holds under the new rule, where each lower-case letter comes just
    // before its capital. The lines added next show that the new rule is in use: "c" lands at 4,
    // before "C" at 5.
    list.SetCaseSensitive(true);
    Fill(list, {"c", "A", "B"});
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "A", "b", "B", "c", "C"}));
    EXPECT_EQ(list.IndexOf("C"), 5);
    EXPECT_EQ(list.IndexOf("c"), 4);
    EXPECT_EQ(list.IndexOf("b"), 2);
    list.Delete(4);
    // "C" is still in the list, but it must no longer match "c".
    EXPECT_EQ(list.IndexOf("c"), -1);
}

TEST(StringList, CaseSensitiveSortFollowsTheLocaleCollation)
{
    TStringList list;
    list.SetCaseSensitive(true);
    Fill(list, {"b", "B", "A", "a", "中", "Ab", "aB"});
    list.Sort();
    // Letters are compared first and case only breaks ties, so "aB" and "Ab" both come before "b".
    // Plain byte order would put all the capitals ahead of the small letters.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "A", "aB", "Ab", "b", "B", "中"}));
}

TEST(StringList, UnsortedLookupsIgnoreAsciiCaseByDefault)
{
    TStringList list;
    Fill(list, {"Alpha", "beta", "挂牌"});
    EXPECT_EQ(list.IndexOf("ALPHA"), 0);
    EXPECT_EQ(list.IndexOf("挂牌"), 2);
    EXPECT_EQ(list.IndexOf("gamma"), -1);
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf("ALPHA"), -1);
    EXPECT_EQ(list.IndexOf("Alpha"), 0);
}

TEST(StringList, CommaTextQuotesWhatNeedsIt)
{
    struct Case { std::vector<std::string> lines; std::string text; };
    // A single empty line is written as a pair of quotes, because empty text already stands for a
    // list with no lines. Among several lines an empty one needs no quotes, since the commas mark
    // its place: a, empty, b becomes "a,,b".
    const Case cases[] = {
        {{}, ""},
        {{""}, "\"\""},
        {{"a", "b"}, "a,b"},
        {{"a b", "c"}, "\"a b\",c"},
        {{"d\"e"}, "\"d\"\"e\""},
        {{"f,g", "h"}, "\"f,g\",h"},
        {{"a", "", "b"}, "a,,b"},
        {{"", "a"}, ",a"},
        {{"a", ""}, "a,"},
        {{"tab\there"}, "\"tab\there\""},
        {{"挂牌", "单项 议价"}, "挂牌,\"单项 议价\""},
    };
    for (const auto& c : cases) {
        TStringList list;
        Fill(list, c.lines);
        EXPECT_EQ(list.CommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(Lines(back), c.lines) << c.text;
    }
}

TEST(StringList, DelimitedTextParsingRules)
{
    struct Case { std::string text; std::vector<std::string> lines; };
    // A closing quote ends its field, so text right after it starts a new one. A comma always
    // promises another field, which makes "," two empty lines and "a,," three. The explicit length
    // of 3 keeps the zero byte in the string, and that byte separates fields like a blank.
    const Case cases[] = {
        {"a, b ,c", {"a", "b", "c"}},
        {"a b,c", {"a", "b", "c"}},  // a blank outside quotes ends a field
        {"  ", {}},
        {"\"\"", {""}},
        {"\"a\"\"b\",c", {"a\"b", "c"}},
        {"\"ab\"cd,e", {"ab", "cd", "e"}},
        {"\"unterminated", {"unterminated"}},  // nothing of an unclosed quote is lost
        {"\"a,b", {"a,b"}},
        {",", {"", ""}},
        {"a,,", {"a", "", ""}},
        {std::string("a\0b", 3), {"a", "b"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        list.SetCommaText(c.text);
        EXPECT_EQ(Lines(list), c.lines) << c.text;
    }
}

TEST(StringList, DelimiterAndQuoteCharAreSettings)
{
    TStringList list;
    list.SetDelimiter('|');
    list.SetQuoteChar('\'');
    list.SetDelimitedText("a|'b|c'|d,e|'it''s'");
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b|c", "d,e", "it's"}));
    // Quoting depends on the current settings: "d,e" needs none while '|' separates, and the
    // apostrophe is doubled only because it is the quote character here.
    EXPECT_EQ(list.DelimitedText(), "a|'b|c'|d,e|'it''s'");
    // CommaText keeps to ',' and '"' whatever the settings are.
    EXPECT_EQ(list.CommaText(), "a,b|c,\"d,e\",it's");

    // A control character as delimiter: runs of it and blanks all end fields, as quote
    // records split at byte 0x01 are read.
    TStringList record;
    record.SetDelimiter('\x01');
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, "\x01" and "12.5" would become one longer escape. Unlike the commas in "a,,", the
    // doubled and the final delimiter produce no empty lines.
    record.SetDelimitedText("W001\x01" "12.5\x01\x01" "a b\x01");
    EXPECT_EQ(Lines(record), (std::vector<std::string>{"W001", "12.5", "a", "b"}));
}

TEST(StringList, TextSplitsAtAnyLineBreakAndJoinsWithCrlf)
{
    struct Case { std::string text; std::vector<std::string> lines; };
    // CR LF counts as one break, but LF CR counts as two. A break closes the line before it, so
    // "a\r\n" is one line and a lone "\r\n" is one empty line.
    const Case cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"\n\r", {"", ""}},
        {"x\r\r\ny", {"x", "", "y"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        // The old line must be gone afterwards, even when the new text is empty.
        list.Add("old");
        list.SetText(c.text);
        EXPECT_EQ(Lines(list), c.lines) << c.text;
    }
    TStringList list;
    Fill(list, {"a", "", "b"});
    // Each line gets a break, the last one too, so an empty last line would survive being read
    // back.
    EXPECT_EQ(list.Text(), "a\r\n\r\nb\r\n");
}

// Gives each file test a directory of its own, empty at the start and deleted at the end.
class StringListFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps parallel runs apart and the test name keeps tests within one run
        // apart. Removing the directory first clears leftovers of an aborted run that had the same
        // id.
        FDir = std::filesystem::temp_directory_path() /
               ("yj-stringlist-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(FDir);
        std::filesystem::create_directories(FDir);
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }
    std::string Path(const std::string& name) const { return (FDir / name).string(); }

    std::filesystem::path FDir;
};

TEST_F(StringListFiles, GbkFileRoundTripsByteForByte)
{
    // "挂牌,价格" / "单项议价 YJ" / "" in GBK with CRLF line ends.
    const std::string gbk = "\xB9\xD2\xC5\xC6,\xBC\xDB\xB8\xF1\r\n\xB5\xA5\xCF\xEE\xD2\xE9\xBC\xDB YJ\r\n\r\n";
    WriteWholeFile(Path("in.txt"), gbk);
    TStringList list;
    // Loading decodes the GBK bytes into the encoding of the literals below, and saving encodes
    // them back. The empty third line must survive as a bare CR LF.
    list.LoadFromFile(Path("in.txt"));
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"挂牌,价格", "单项议价 YJ", ""}));
    list.SaveToFile(Path("out.txt"));
    EXPECT_EQ(ReadWholeFile(Path("out.txt")), gbk);
}

TEST_F(StringListFiles, SavingWritesCrlfAndLoadingReplacesTheContent)
{
    WriteWholeFile(Path("lf.txt"), "a\nb");
    TStringList list;
    list.Add("stale");
    list.LoadFromFile(Path("lf.txt"));
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b"}));
    // The file had a lone LF and no final break. Saving normalises both, so only files with CR LF
    // after every line come back byte for byte.
    list.SaveToFile(Path("lf.txt"));
    EXPECT_EQ(ReadWholeFile(Path("lf.txt")), "a\r\nb\r\n");
}

TEST_F(StringListFiles, AMissingFileRaisesAndKeepsTheList)
{
    TStringList list;
    list.Add("kept");
    EXPECT_THROW(list.LoadFromFile(Path("none.txt")), EInOutError);
    // The file has to be read before the old lines are dropped, otherwise a failed load would
    // empty the list.
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"kept"}));
    EXPECT_THROW(list.SaveToFile(Path("no/such/folder/x.txt")), EInOutError);
}

TEST(StringList, OnChangeFiresOncePerUpdate)
{
    TStringList list;
    int changes = 0;
    list.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    list.Add("a");
    list.Add("b");
    EXPECT_EQ(changes, 2);

    changes = 0;
    // Updates nest: the inner EndUpdate stays silent and the outer one reports the add and the
    // delete as a single change.
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add("c");
    list.Delete(0);
    list.EndUpdate();
    EXPECT_EQ(changes, 0);
    list.EndUpdate();
    EXPECT_EQ(changes, 1);

    struct Step { const char* what; std::function<void()> run; };
    // The steps run in this order on one list, each starting from the lines the previous one left.
    // SetText replaces the content with three lines and still has to report once, so bulk
    // operations must group their inner changes.
    const Step steps[] = {
        {"SetText", [&] { list.SetText("x\r\ny\r\nz"); }},
        {"SetCommaText", [&] { list.SetCommaText("p,q,r"); }},
        {"Sort", [&] { list.Sort(); }},
        {"Exchange", [&] { list.Exchange(0, 1); }},
        {"SetObjects", [&] { list.SetObjects(0, &list); }},
        {"SetValues", [&] { list.SetValues("n", "v"); }},
        {"Clear", [&] { list.Clear(); }},
    };
    for (const auto& s : steps) {
        changes = 0;
        s.run();
        EXPECT_EQ(changes, 1) << s.what;
    }
    changes = 0;
    list.Clear();  // nothing to clear, nothing changed
    EXPECT_EQ(changes, 0);
}

TEST(StringList, UpdatesStayBalancedOnErrorsAndExtraEnds)
{
    TStringList list;
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    // The extra call must not unsettle the nesting count, or the Add below would not report
    // exactly once.
    list.EndUpdate();  // unbalanced: ignored
    list.Add("a");
    EXPECT_EQ(changes, 1);

    list.SetSorted(true);
    list.SetDuplicates(dupError);
    // The first "b" goes in and the second raises in the middle of the operation, so the update
    // has to be closed on the error path as well.
    EXPECT_THROW(list.SetText("b\r\nb"), EStringListError);
    changes = 0;
    list.Add("c");  // the failed SetText must not have left an update open
    EXPECT_EQ(changes, 1);
}

TEST(StringList, ObjectsTravelWithTheirLines)
{
    // These objects live on the stack, so the list may hold their addresses but must not delete
    // them.
    TObject one, two, three;
    TStringList list;
    list.AddObject("c", &three);
    list.AddObject("a", &one);
    list.AddObject("b", &two);
    list.Sort();
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list.Objects(0), &one);
    EXPECT_EQ(list.Objects(2), &three);
    list.Exchange(0, 2);
    EXPECT_EQ(list.Objects(0), &three);
    // After sorting, the objects stand as one, two, three, and the exchange turns that into three,
    // two, one. Searching for null finds nothing because each line has an object.
    EXPECT_EQ(list.IndexOfObject(&one), 2);
    EXPECT_EQ(list.IndexOfObject(nullptr), -1);
    list.InsertObject(1, "x", &two);
    EXPECT_EQ(list.Objects(1), &two);
    EXPECT_EQ(list.Objects(2), &two);
}

TEST(StringList, CustomSortComparesByTheCallersValue)
{
    TStringList list;
    Fill(list, {"123", "3", "20", "-1"});
    list.Sort();
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"-1", "123", "20", "3"}));
    // The callback gets two positions, not two strings, and reads the lines back from the list. It
    // returns a negative, zero or positive number; comparing instead of subtracting avoids
    // overflow.
    list.CustomSort([](TStringList& l, int a, int b) {
        long x = std::stol(l.Strings(a)), y = std::stol(l.Strings(b));
        return x < y ? -1 : x > y ? 1 : 0;
    });
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"-1", "3", "20", "123"}));

    // Equal keys keep their order.
    TStringList pairs;
    Fill(pairs, {"b=1", "a=1", "c=0", "d=1"});
    pairs.CustomSort([](TStringList& l, int a, int b) { return l.ValueFromIndex(a).compare(l.ValueFromIndex(b)); });
    EXPECT_EQ(Lines(pairs), (std::vector<std::string>{"c=0", "b=1", "a=1", "d=1"}));
}

TEST(StringList, AnInconsistentComparisonLosesNoLine)
{
    TStringList list;
    for (int i = 0; i < 200; ++i)
        list.Add(std::to_string(i));
    // The fixed seed repeats the same answers on each run.
    std::mt19937 random(7);
    // The answers are random and contradict each other. Handing such a comparison to std::sort
    // would be undefined behaviour, so CustomSort needs a method that keeps all the lines whatever
    // it is told. The cast comes before the subtraction because the generator's values are
    // unsigned and 0 - 1 would wrap.
    list.CustomSort([&](TStringList&, int, int) { return static_cast<int>(random() % 3) - 1; });
    std::vector<std::string> lines = Lines(list);
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> expected;
    for (int i = 0; i < 200; ++i)
        expected.push_back(std::to_string(i));
    // No particular order can be expected, so both sides are sorted, as text, and only their
    // content is compared.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

TEST(StringList, SortLeavesASortedListAlone)
{
    TStringList list;
    list.SetSorted(true);
    Fill(list, {"b", "a"});
    // This comparison would reverse the list. It must have no effect, because a sorted list has to
    // stay in its own order.
    list.CustomSort([](TStringList&, int a, int b) { return b - a; });
    EXPECT_EQ(Lines(list), (std::vector<std::string>{"a", "b"}));
}

TEST(StringList, AssignAndAddStrings)
{
    TObject tag;
    TStringList source;
    source.AddObject("x", &tag);
    source.Add("y");
    TStringList target;
    target.Add("old");
    target.SetSorted(true);
    int changes = 0;
    target.OnChange = [&](TObject*) { ++changes; };
    // Replacing the line and attaching the object count as one change together.
    target.Assign(source);
    EXPECT_EQ(Lines(target), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(target.Objects(0), &tag);
    EXPECT_TRUE(target.Sorted());  // settings stay
    EXPECT_EQ(changes, 1);

    // Clearing the target before copying would lose everything here, as source and target are the
    // same list.
    target.Assign(target);
    EXPECT_EQ(Lines(target), (std::vector<std::string>{"x", "y"}));

    // The list grows while it is being read, so the copy has to stop at the original two lines
    // instead of chasing the new end.
    source.AddStrings(source);
    EXPECT_EQ(Lines(source), (std::vector<std::string>{"x", "y", "x", "y"}));
}

// A list that reacts to its own changes, as a tab set's list repaints.
class TCountingList : public TStringList {
public:
    int Adds = 0, Puts = 0, Deletes = 0;
    // Each override counts and then hands on to the base class. The counters rise for bulk calls
    // only if the base class makes its own changes through these virtual methods.
    int Add(const std::string& s) override
    {
        ++Adds;
        return TStringList::Add(s);
    }
    void Delete(int index) override
    {
        ++Deletes;
        TStringList::Delete(index);
    }

protected:
    // Outside callers cannot reach Put directly; replacing a line through SetStrings or SetValues
    // ends up here.
    void Put(int index, const std::string& s) override
    {
        ++Puts;
        TStringList::Put(index, s);
    }
};

TEST(StringList, SubclassesSeeEveryAddPutAndDelete)
{
    TCountingList list;
    list.SetText("a\r\nb");
    list.SetCommaText("c=0,d,e");
    // Two lines from SetText and three from SetCommaText, each passed through Add. The list now
    // holds c=0, d, e, so SetStrings and the change to "c" below make the two puts.
    EXPECT_EQ(list.Adds, 5);
    list.SetStrings(1, "x");
    list.SetValues("c", "1");
    EXPECT_EQ(list.Puts, 2);
    list.SetValues("x", "");
    EXPECT_EQ(list.Deletes, 0);  // "x" has no '=': it is not a name
    list.SetValues("c", "");
    EXPECT_EQ(list.Deletes, 1);
}

} // namespace
