/*
 * Checks TIniFile against real files, with a new temporary folder for each test. A test writes raw
 * bytes, works through the class, and then compares either the values read back or the exact bytes
 * on disk, which shows encoding, line ends and untouched lines. The first tests cover reading
 * rules and conversions, the next ones what a write or delete changes. The rest cover several
 * objects on one path, failed or refused writes, and damaged or oversized files.
 */
#include "Platform/Base/IniFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/StringList.h"

namespace fs = std::filesystem;

namespace {

// Helpers work on names inside FFolder, which is removed with all its contents after each test, so
// tests may reuse file names such as Config.ini.
class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "yj-ini-XXXXXX").string();
        // mkdtemp replaces the six X's in place with a unique ending, so it needs a writable
        // buffer, and FFolder is taken from it afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FFolder = pattern;
    }
    void TearDown() override { fs::remove_all(FFolder); }

    std::string PathOf(const std::string& name) const { return (FFolder / name).string(); }

    // Replaces the whole file without touching line ends. The stream is a temporary that closes at
    // the end of its statement, so the bytes are in the file before the path is returned.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    // Binary mode keeps CR and LF as they are, so a wrong line end shows in the comparison.
    static std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // A vector can be compared and printed by gtest in one step.
    static std::vector<std::string> Lines(const TStringList& list)
    {
        std::vector<std::string> lines;
        for (int i = 0; i < list.Count(); ++i)
            lines.push_back(list.Strings(i));
        return lines;
    }

    fs::path FFolder;
};

using Strings = std::vector<std::string>;

// The file is stored as GBK while the expected values are UTF-8. A line without '=' is a key with
// an empty value, so "Bare line" reads as "" and not as the default. "[Broken" is such a line too,
// and the lines after it still belong to Config.
TEST_F(IniFileTest, ReadsWithProfileRules)
{
    const std::string path = Write("Config.ini", Gbk::FromUtf8(
        "Orphan=before any section\r\n"
        "; a comment\r\n"
        "[Config]\r\n"
        "  ModuleCaption =  单项议价  \r\n"
        "AutoQuery=1\r\n"
        "autoquery=0\r\n"
        ";RollTextSpeed=99\r\n"
        "a=b=c\r\n"
        "[Broken\r\n"
        "Bare line\r\n"
        "Empty=\r\n"
        "[ Sound ] ; trailing note\r\n"
        "Flag=7\r\n"
        "[CONFIG]\r\n"
        "AutoQuery=5\r\n"
        "Extra=only in the second copy\r\n"));
    TIniFile ini(path);

    struct Case { const char* section; const char* key; const char* expect; };
    const Case cases[] = {
        {"Config", "ModuleCaption", "单项议价"},     // GBK decoded, blanks trimmed
        {"config", "MODULECAPTION", "单项议价"},     // names ignore case
        {"Config", "AutoQuery", "1"},                // the first duplicate wins
        {"Config", "RollTextSpeed", "dflt"},         // comment is no key
        {"Config", "A", "b=c"},                     // split at the first '=' only
        {"Config", "[Broken", ""},                   // no closing bracket: an ordinary line
        {"Config", "Bare line", ""},
        {"Config", "Empty", ""},
        {"Config", "Missing", "dflt"},
        {"Config", "Extra", "dflt"},                 // only the first section of a name counts
        {"Sound", "Flag", "7"},                      // header with text after its bracket
        {"", "Orphan", "dflt"},                      // lines before the first section
        {"Nowhere", "Flag", "dflt"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString(c.section, c.key, "dflt"), c.expect) << c.section << "/" << c.key;
}

// Quotes go only when the first and last characters are the same quote and are two separate ones.
// The single quote mark in "lone" is both first and last, yet stays.
TEST_F(IniFileTest, DropsOnePairOfMatchingQuotesAroundAValue)
{
    const std::string path = Write("Quotes.ini",
        "[Q]\r\n"
        "q=\"hello world\"\r\n"
        "s= 'single' \r\n"
        "twice=\"\"x\"\"\r\n"
        "open=\"unclosed\r\n"
        "mixed=\"a'\r\n"
        "inner=a \"b\" c\r\n"
        "lone=\"\r\n"
        "empty=\"\"\r\n");
    TIniFile ini(path);
    struct Case { const char* key; const char* expect; };
    const Case cases[] = {
        {"q", "hello world"},
        {"s", "single"},          // trimmed first, then unquoted
        {"twice", "\"x\""},       // one pair only
        {"open", "\"unclosed"},
        {"mixed", "\"a'"},
        {"inner", "a \"b\" c"},
        {"lone", "\""},
        {"empty", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ini.ReadString("Q", c.key, "dflt"), c.expect) << c.key;
    // The list form removes quotes as well, so both ways of reading a value agree.
    TStringList values;
    ini.ReadSectionValues("Q", values);
    EXPECT_EQ(values.Strings(0), "q=hello world");

    // A value written with quotes reads back without them, as the profile functions do.
    ini.WriteString("Q", "w", "\"kept on disk\"");
    EXPECT_NE(Bytes(path).find("w=\"kept on disk\"\r\n"), std::string::npos);
    EXPECT_EQ(ini.ReadString("Q", "w", ""), "kept on disk");
}

// CRLF, LF and a lone CR each end a line, also mixed in one file, and the last line needs no
// ending.
TEST_F(IniFileTest, AcceptsEveryLineEnd)
{
    struct Case { const char* name; std::string bytes; };
    const Case cases[] = {
        {"crlf", "[S]\r\nA=1\r\nB=2\r\n"},
        {"lf", "[S]\nA=1\nB=2\n"},
        {"cr", "[S]\rA=1\rB=2"},
        {"mixed", "[S]\r\n\nA=1\rB=2"},
    };
    for (const Case& c : cases) {
        TIniFile ini(Write(std::string(c.name) + ".ini", c.bytes));
        EXPECT_EQ(ini.ReadString("S", "A", ""), "1") << c.name;
        EXPECT_EQ(ini.ReadString("S", "B", ""), "2") << c.name;
    }
}

// The whole value must be a number, or the default is returned: "12abc" does not read as 12, and
// "0x" without digits is refused. "0x" and "$" both mark hex. Flags go through the integer
// reading, so 2 is true and a word gives the default, whichever that is.
TEST_F(IniFileTest, ConvertsNumbersAndFlags)
{
    const std::string path = Write("n.ini",
        "[N]\r\nHex=0x1F\r\nDollar=$1F\r\nShortHex=0x\r\nNeg=-12\r\nWord=clblack\r\n"
        "Tail=12abc\r\nTwo=2\r\nZero=0\r\nFloat=5.25\r\nExp=1E3\r\nComma=5,25\r\nBlank=\r\n");
    TIniFile ini(path);

    struct IntCase { const char* key; int expect; };
    const IntCase ints[] = {
        {"Hex", 31}, {"Dollar", 31}, {"ShortHex", -1}, {"Neg", -12}, {"Word", -1},
        {"Tail", -1}, {"Blank", -1}, {"Missing", -1},
    };
    for (const IntCase& c : ints)
        EXPECT_EQ(ini.ReadInteger("N", c.key, -1), c.expect) << c.key;

    EXPECT_TRUE(ini.ReadBool("N", "Two", false));
    EXPECT_FALSE(ini.ReadBool("N", "Zero", true));
    EXPECT_TRUE(ini.ReadBool("N", "Word", true));
    EXPECT_FALSE(ini.ReadBool("N", "Word", false));

    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "Float", 0), 5.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "Exp", 0), 1000);
    // The decimal sign is the point; a comma makes the text no number, so the default comes back.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "Comma", 9.5), 9.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "Blank", 9.5), 9.5);

    ini.WriteInteger("W", "Int", -42);
    ini.WriteBool("W", "On", true);
    ini.WriteBool("W", "Off", false);
    ini.WriteFloat("W", "Pct", 5.0);
    ini.WriteFloat("W", "Money", 100000.5);
    // Floats are written in their shortest form, 5.0 as "5", and new keys follow each other in the
    // order they were written.
    EXPECT_NE(Bytes(path).find("[W]\r\nInt=-42\r\nOn=1\r\nOff=0\r\nPct=5\r\nMoney=100000.5\r\n"), std::string::npos)
        << Bytes(path);
}

// A write changes one line and leaves the others in place, including a line that is no valid text.
// An existing key keeps its spelling when written as "autoquery". A new key goes after the last
// line of its section that is not blank, so the blank line before [Sound] stays where it was. A
// new section goes to the end behind a blank line. Saving also turns the lone LF into CRLF.
TEST_F(IniFileTest, WritesCrlfGbkAndKeepsTheRestOfTheFile)
{
    const std::string original =
        "; installation defaults\r\n"
        "[Config]\r\n"
        "AutoQuery=1\n"
        "# not ours \xFF\xFE\r\n"
        "\r\n"
        "[Sound]\r\n"
        "Kind=1\r\n";
    const std::string path = Write("Config.ini", original);
    TIniFile ini(path);

    ini.WriteString("config", "ModuleCaption", "单项议价");
    ini.WriteString("Config", "autoquery", "0");
    ini.WriteString("Logs", "Flag", "1");

    EXPECT_EQ(Bytes(path),
              "; installation defaults\r\n"
              "[Config]\r\n"
              "AutoQuery=0\r\n"
              "# not ours \xFF\xFE\r\n"
              "ModuleCaption=" + Gbk::FromUtf8("单项议价") + "\r\n"
              "\r\n"
              "[Sound]\r\n"
              "Kind=1\r\n"
              "\r\n"
              "[Logs]\r\n"
              "Flag=1\r\n");
}

TEST_F(IniFileTest, CreatesTheFileOnFirstWrite)
{
    const std::string path = PathOf("Default.ini");
    TIniFile ini(path);
    // Reading a file that does not exist gives defaults and must not create it.
    EXPECT_EQ(ini.ReadInteger("PopDownOrderForm", "Left", -1), -1);
    EXPECT_FALSE(fs::exists(path));
    ini.WriteInteger("PopDownOrderForm", "Left", 120);
    ini.WriteInteger("PopDownOrderForm", "Top", 80);
    // The first section of a new file has no blank line in front.
    EXPECT_EQ(Bytes(path), "[PopDownOrderForm]\r\nLeft=120\r\nTop=80\r\n");
}

// Writing changes the first copy of the key and leaves the second, as reading uses the first too.
// The later [s] section is untouched by both calls.
TEST_F(IniFileTest, DuplicateKeysWriteAndDeleteTheFirstSection)
{
    const std::string path = Write("d.ini", "[S]\r\nK=1\r\nk=2\r\nOther=x\r\n[s]\r\nK=3\r\n");
    TIniFile ini(path);
    ini.WriteString("S", "K", "9");
    EXPECT_EQ(Bytes(path), "[S]\r\nK=9\r\nk=2\r\nOther=x\r\n[s]\r\nK=3\r\n");

    // Deleting takes every copy in the section, so the old second value cannot come back.
    ini.DeleteKey("s", "k");
    EXPECT_FALSE(ini.ValueExists("S", "K"));
    EXPECT_EQ(Bytes(path), "[S]\r\nOther=x\r\n[s]\r\nK=3\r\n");
}

// Since reading uses the first section of a name, removing just that one would bring the old
// [CUSTOM] with Values2 into view. The write afterwards must start a new section at the end.
TEST_F(IniFileTest, EraseSectionRemovesEveryCopy)
{
    const std::string path = Write("e.ini",
        "; head\r\n[Custom]\r\nValues0=A\r\nValues1=B\r\n[Keep]\r\nX=1\r\n[CUSTOM]\r\nValues2=C\r\n");
    TIniFile ini(path);
    ini.EraseSection("custom");
    EXPECT_FALSE(ini.SectionExists("Custom"));
    ini.WriteString("Custom", "Values0", "Z");
    EXPECT_EQ(Bytes(path), "; head\r\n[Keep]\r\nX=1\r\n\r\n[Custom]\r\nValues0=Z\r\n");
    EXPECT_EQ(ini.ReadString("Custom", "Values2", "none"), "none");
}

TEST_F(IniFileTest, ListsSectionsKeysAndValues)
{
    const std::string path = Write("l.ini",
        "Orphan=1\r\n[Hot]\r\n600001 = A\r\n;c=1\r\n600002=b\r\n600001=Z\r\nBare\r\n[Empty]\r\n[hot]\r\nX=1\r\n[Last]\r\nY=2\r\n");
    TIniFile ini(path);
    TStringList list;
    // An old entry shows that each listing clears the list before filling it.
    list.Add("stale");

    ini.ReadSections(list);
    // Hot appears once, in the spelling of its first header, although [hot] follows later.
    EXPECT_EQ(Lines(list), (Strings{"Hot", "Empty", "Last"}));
    ini.ReadSection("HOT", list);
    EXPECT_EQ(Lines(list), (Strings{"600001", "600002", "Bare"}));
    ini.ReadSectionValues("hot", list);
    // A repeated key is listed once with its first value, A and not Z. The comment is left out,
    // and a bare line gets an '='.
    EXPECT_EQ(Lines(list), (Strings{"600001=A", "600002=b", "Bare="}));
    ini.ReadSection("Missing", list);
    // A section that does not exist still empties the list.
    EXPECT_EQ(list.Count(), 0);

    EXPECT_TRUE(ini.SectionExists("empty"));
    EXPECT_FALSE(ini.SectionExists("Orphan"));
    EXPECT_TRUE(ini.ValueExists("Hot", "600002"));
    EXPECT_FALSE(ini.ValueExists("Hot", "X"));
}

// Every read has to reflect the present file, whoever wrote it last, and a write has to start from
// that content.
TEST_F(IniFileTest, ObjectsOnOnePathSeeEachOthersWrites)
{
    const std::string path = PathOf("Config.ini");
    TIniFile first(path);
    // The extra "." spells the path differently, but both objects must still see the same file.
    TIniFile second((FFolder / "." / "Config.ini").string());
    // Read once before the file exists, so that a remembered "missing" would show up in the next
    // check.
    EXPECT_EQ(second.ReadString("Config", "A", "none"), "none");

    first.WriteString("Config", "A", "1");
    EXPECT_EQ(second.ReadString("Config", "A", "none"), "1");
    second.WriteString("Config", "B", "2");
    EXPECT_EQ(first.ReadString("Config", "B", ""), "2");
    second.EraseSection("Config");
    EXPECT_EQ(first.ReadString("Config", "A", "gone"), "gone");

    // Another program rewriting the file is noticed too.
    Write("Config.ini", "[Config]\nA=outside\n");
    EXPECT_EQ(first.ReadString("Config", "A", ""), "outside");
    // The write must build on the outside change; with older content in memory it would bring back
    // erased lines or lose A=outside.
    first.WriteString("Config", "C", "3");
    EXPECT_EQ(Bytes(path), "[Config]\r\nA=outside\r\nC=3\r\n");
}

// A write creates the file but not its folder.
TEST_F(IniFileTest, MissingFolderFailsTheWriteClearly)
{
    const std::string path = PathOf("NoSuchFolder/Config.ini");
    TIniFile ini(path);
    EXPECT_THROW(ini.WriteString("Config", "A", "1"), EInOutError);
    EXPECT_FALSE(fs::exists(FFolder / "NoSuchFolder"));
    // The failed write left nothing behind in memory either.
    EXPECT_EQ(ini.ReadString("Config", "A", "none"), "none");
}

// A write replaces the file in steps, and a failure in any of them must leave the old bytes, the
// old values in memory and no extra file.
TEST_F(IniFileTest, FailedReplaceKeepsTheOldFile)
{
    const std::string original = "[Config]\r\nA=1\r\n";
    const std::string path = Write("Config.ini", original);
    TIniFile ini(path);
    ASSERT_EQ(ini.ReadString("Config", "A", ""), "1");

    for (const char* failing : {"write", "sync", "rename"}) {
        // The hook gets the name of each step and makes it fail by returning true. It refers to
        // the loop variable, so it has to be cleared before the next round.
        SetReplaceFaultHook([&](std::string_view step) { return step == failing; });
        try {
            ini.WriteString("Config", "B", "2");
            ADD_FAILURE() << "a failed " << failing << " was reported as success";
        } catch (const EInOutError& e) {
            // The error must name the file that could not be written.
            EXPECT_NE(e.Message().find("Config.ini"), std::string::npos) << e.Message();
        }
        SetReplaceFaultHook(nullptr);

        EXPECT_EQ(Bytes(path), original) << failing;
        EXPECT_EQ(ini.ReadString("Config", "B", "none"), "none") << failing;
        // One entry means Config.ini alone.
        EXPECT_EQ(std::distance(fs::directory_iterator(FFolder), fs::directory_iterator()), 1)
            << "a temporary file stayed behind after a failed " << failing;
    }
    // With the hook gone the same object must write normally, so a failure leaves no lasting
    // state.
    ini.WriteString("Config", "B", "2");
    EXPECT_EQ(Bytes(path), "[Config]\r\nA=1\r\nB=2\r\n");
}

// Each row would come back as something else. A line break in a value would start new lines, even
// a section [Evil]. The key "B=C" would be split at its first '=' and read as B with "C=1". "[B]"
// would become a header and ";B" a comment.
TEST_F(IniFileTest, RefusesTextsThatWouldNotReadBack)
{
    const std::string path = Write("r.ini", "[S]\r\nA=1\r\n");
    TIniFile ini(path);
    struct Case { const char* section; const char* key; const char* value; };
    const Case cases[] = {
        {"S", "B", "two\r\n[Evil]\r\nX=1"},
        {"S", "B", "line\nbreak"},
        {"S", "B=C", "1"},
        {"S", "", "1"},
        {"S", "  ", "1"},
        {"S", "[B]", "1"},
        {"S", ";B", "1"},
        {"S\nT", "B", "1"},
    };
    for (const Case& c : cases)
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EInvalidArgument) << c.key << "|" << c.value;
    // The refusal comes before anything is written.
    EXPECT_EQ(Bytes(path), "[S]\r\nA=1\r\n");
}

TEST_F(IniFileTest, DamagedFilesNeverCrash)
{
    std::string binary;
    // 7919 is odd, so every 256 steps in a row produce each byte value once, CR, LF and zero
    // included.
    for (int i = 0; i < 4096; ++i)
        binary += static_cast<char>((i * 7919 + 13) % 256);
    // A readable section follows the noise and must still be found. The file ends in half a GBK
    // character.
    binary += "\n[S]\nA=1\n\x81";
    const std::string path = Write("bin.ini", binary);
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "A", ""), "1");
    TStringList list;
    ini.ReadSections(list);
    ini.WriteString("S", "B", "2");
    EXPECT_EQ(ini.ReadString("S", "B", ""), "2");
    // Untouched lines go back byte for byte; only line ends become CRLF.
    std::string expected;
    for (char c : binary)
        if (c != '\r' && c != '\n')
            expected += c;
    std::string written;
    for (char c : Bytes(path))
        if (c != '\r' && c != '\n')
            written += c;
    // [S] is the last section, so the new key stands at the very end, behind the line with the
    // single 0x81.
    EXPECT_EQ(written, expected + "B=2");

    // A folder in place of the file reads as empty and refuses writes.
    fs::create_directory(FFolder / "dir.ini");
    TIniFile folder(PathOf("dir.ini"));
    EXPECT_EQ(folder.ReadString("S", "A", "none"), "none");
    EXPECT_THROW(folder.WriteString("S", "A", "1"), EInOutError);
}

TEST_F(IniFileTest, NothingOverSixteenMebibytesIsReadOrWritten)
{
    // 16 << 20 is 16777216 bytes.
    const std::size_t limit = 16u << 20;
    // A file holding one line over the limit reads as empty and refuses writes, untouched.
    const std::string huge = "[S]\r\nA=1\r\nB=" + std::string(limit, 'x') + "\r\n";
    const std::string path = Write("huge.ini", huge);
    {
        TIniFile ini(path);
        EXPECT_EQ(ini.ReadString("S", "A", "none"), "none");
        // Because the file reads as empty, saving would replace all its content with the one new
        // line, so the write has to be refused.
        EXPECT_THROW(ini.WriteString("S", "A", "2"), EInOutError);
    }
    // Checked after the object is gone, so its destruction must not rewrite the file either.
    EXPECT_EQ(fs::file_size(path), huge.size());

    // A write that would take a file past the limit is refused; the file keeps its lines.
    const std::string small = Write("small.ini", "[S]\r\nA=1\r\n");
    TIniFile ini(small);
    // The value alone reaches the limit, and the lines already there take the file past it.
    EXPECT_THROW(ini.WriteString("S", "B", std::string(limit, 'y')), EInOutError);
    EXPECT_EQ(Bytes(small), "[S]\r\nA=1\r\n");
    EXPECT_EQ(ini.ReadString("S", "A", ""), "1");
    EXPECT_EQ(ini.ReadString("S", "B", "none"), "none");
    // A refused write must not stay in memory, or this small one would fail as well.
    ini.WriteString("S", "B", "2");
    EXPECT_EQ(Bytes(small), "[S]\r\nA=1\r\nB=2\r\n");
}

} // namespace
