#include "Source/Units/uWordReplace.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Source/Units/uShare.h"
#include "Tests/Support/FakeModuleHost.h"

namespace {

namespace fs = std::filesystem;

// Two fresh folders standing for the module folder and the host's per-user data folder.
class WordFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "yj-words-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        FRoot = pattern;
        FModuleDir = FRoot + "/module/";
        FUserDir = FRoot + "/user/";
        fs::create_directories(FModuleDir);
        fs::create_directories(FUserDir);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(FRoot, ec);
    }

    // Files of the installation are GBK with CRLF line ends.
    static void WriteGbk(const std::string& path, const std::string& utf8Lines)
    {
        std::string text;
        for (char c : utf8Lines) {
            if (c == '\n')
                text += '\r';
            text += c;
        }
        WriteWholeFile(path, Gbk::FromUtf8(text));
    }

    std::string FRoot;
    std::string FModuleDir;
    std::string FUserDir;
};

using WordReplaceTest = WordFilesTest;

TEST_F(WordReplaceTest, WholeCaptionsWinOverParts)
{
    WriteGbk(FModuleDir + "WordList.ini",
             "[WordList]\n"
             "买入=购入\n"
             "Buy=Purchase\n"
             "Sell=卖\n"
             "卖方=  \n"
             "[VagueList]\n"
             "卖=售\n"
             "售出=出让\n"
             "abc=XYZ\n");
    const TWordReplaceClass words(FModuleDir, FUserDir);
    struct Case {
        std::string Text, Expected;
    };
    const Case cases[] = {
        {"买入", "购入"},
        {"bUY", "Purchase"},
        // A whole replacement is final: "卖" is a part key but stays.
        {"sell", "卖"},
        // A blank whole replacement lets the parts act.
        {"卖方", "售方"},
        // A later part acts on what an earlier one made.
        {"卖出价", "出让价"},
        {"ABCabcAbC", "XYZXYZXYZ"},
        // The caption is looked up as it is, blanks included.
        {" 买入", " 买入"},
        {"", ""},
        {"  ", "  "},
        {"其他", "其他"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(words.Replace(c.Text), c.Expected) << c.Text;

    std::string result = "old";
    words.Replace("买入", result);
    EXPECT_EQ(result, "购入");
}

TEST_F(WordReplaceTest, ModuleFolderLinesComeFirst)
{
    WriteGbk(FModuleDir + "WordList.ini",
             "[WordList]\n委托=挂单\n空白=\n[VagueList]\n单=票\n");
    WriteGbk(FUserDir + "WordList.ini",
             "[VagueList]\n票=券\n[WordList]\n委托=下单\n撤单=撤销\n空白=不用\n");
    const TWordReplaceClass words(FModuleDir, FUserDir);

    EXPECT_EQ(words.Replace("委托"), "挂单");
    EXPECT_EQ(words.Replace("撤单"), "撤销");
    // The first line of a key decides, even with a blank replacement.
    EXPECT_EQ(words.Replace("空白"), "空白");
    EXPECT_EQ(words.Replace("订单"), "订券");

    std::vector<std::string> keys;
    for (const auto& line : words.ExactList())
        keys.push_back(line.Key);
    EXPECT_EQ(keys, (std::vector<std::string>{"委托", "空白", "委托", "撤单", "空白"}));
    EXPECT_EQ(words.UserDataDir(), FUserDir);
}

TEST_F(WordReplaceTest, EmptyPartKeysAreSkippedAndNothingLoops)
{
    WriteGbk(FModuleDir + "WordList.ini",
             "[VagueList]\n"
             "=x\n"
             "   = y\n"
             "a=aa\n"
             "b = b \n");
    const TWordReplaceClass words(FModuleDir, "");
    EXPECT_EQ(words.Replace("abc"), "aabc");
    EXPECT_EQ(words.Replace("xyz"), "xyz");
}

TEST_F(WordReplaceTest, MissingFilesAndFoldersReplaceNothing)
{
    const TWordReplaceClass none(FModuleDir, FUserDir);
    EXPECT_TRUE(none.ExactList().empty());
    EXPECT_TRUE(none.PartList().empty());
    EXPECT_EQ(none.Replace("买入"), "买入");

    const TWordReplaceClass noFolders("", "");
    EXPECT_EQ(noFolders.Replace("买入"), "买入");

    // Copied from Windows, the name may come in another case.
    WriteGbk(FUserDir + "wordlist.INI", "[WordList]\n买入=购入\n");
    EXPECT_EQ(TWordReplaceClass(FModuleDir, FUserDir).Replace("买入"), "购入");
}

TEST_F(WordReplaceTest, LoadReadsTheFilesAgain)
{
    TWordReplaceClass words(FModuleDir, "");
    EXPECT_EQ(words.Replace("买入"), "买入");
    WriteGbk(FUserDir + "WordList.ini", "[WordList]\n买入=购入\n");
    words.Load(FModuleDir, FUserDir);
    EXPECT_EQ(words.Replace("买入"), "购入");
    words.Load(FModuleDir, "");
    EXPECT_EQ(words.Replace("买入"), "买入");
}

using SubstitutionTest = WordFilesTest;

TEST_F(SubstitutionTest, BuiltInTableIsAOneToOneMapOfLettersAndDigits)
{
    const std::string alphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string table = DefaultSubstitutionTable;
    std::string sortedTable = table, sortedAlphabet = alphabet;
    std::sort(sortedTable.begin(), sortedTable.end());
    std::sort(sortedAlphabet.begin(), sortedAlphabet.end());
    // The server decodes it, and every replacement is URL-safe.
    EXPECT_EQ(sortedTable, sortedAlphabet);

    const TWordReplaceClass words(FModuleDir, FUserDir);
    EXPECT_EQ(words.SubstitutionTable(), table);
    EXPECT_EQ(words.Substitute(alphabet), table);
    EXPECT_EQ(words.Substitute("-_ 钢/"), "-_ 钢/");
}

TEST_F(SubstitutionTest, TableComesFromTheWordListWhenItIsUsable)
{
    const std::string reversed = "ZYXWVUTSRQPONMLKJIHGFEDCBAzyxwvutsrqponmlkjihgfedcba9876543210";
    struct Case {
        std::string ModuleTable, UserTable, Expected;
    };
    const Case cases[] = {
        {reversed, "", reversed},
        {"", reversed, reversed},
        // The module folder's table decides, even one that cannot be used.
        {reversed.substr(1), reversed, DefaultSubstitutionTable},
        {reversed.substr(0, 60) + "钢", "", DefaultSubstitutionTable},
        {reversed.substr(0, 61) + " ", "", DefaultSubstitutionTable},
        {"", "", DefaultSubstitutionTable},
    };
    for (const Case& c : cases) {
        fs::remove(FModuleDir + "WordList.ini");
        fs::remove(FUserDir + "WordList.ini");
        if (!c.ModuleTable.empty())
            WriteGbk(FModuleDir + "WordList.ini", "[Substitution]\nTable=" + c.ModuleTable + "\n");
        if (!c.UserTable.empty())
            WriteGbk(FUserDir + "WordList.ini", "[Substitution]\nTable=" + c.UserTable + "\n");
        const TWordReplaceClass words(FModuleDir, FUserDir);
        EXPECT_EQ(words.SubstitutionTable(), c.Expected) << c.ModuleTable << " / " << c.UserTable;
    }
    WriteGbk(FModuleDir + "WordList.ini", "[Substitution]\nTable=" + reversed + "\n");
    EXPECT_EQ(TWordReplaceClass(FModuleDir, "").Substitute("a0Z-"), "PZ0-");
}

class HostTemplateTest : public WordFilesTest {
protected:
    void SetUp() override
    {
        WordFilesTest::SetUp();
        FHost.UserDataDir = FUserDir;
        FHost.State.LinkTemplate1 = "http://quote.example/ware?id=%s&user=%s";
        FHost.State.LinkTemplate2 = "http://news.example/%1:s/%0:s";
        FHost.State.LinkArgument = "T01";
    }

    FakeModuleHost FHost;
    ScopedModuleHost FScope{FHost};
};

TEST_F(HostTemplateTest, FlagOffInsertsTheTextUnchanged)
{
    EXPECT_EQ(SubstituteAlnum("RB2405"), "RB2405");
    EXPECT_EQ(FormatHostTemplate("RB2405", false), "http://quote.example/ware?id=RB2405&user=T01");
    EXPECT_EQ(FormatHostTemplate("RB2405", true), "http://news.example/T01/RB2405");
}

TEST_F(HostTemplateTest, FlagOnInsertsTheSubstitutedText)
{
    FHost.State.LetterSubstitution = true;
    const std::string expected = TWordReplaceClass("", "").Substitute("RB2405");
    ASSERT_NE(expected, "RB2405");
    EXPECT_EQ(SubstituteAlnum("RB2405"), expected);
    EXPECT_EQ(FormatHostTemplate("RB2405", false), "http://quote.example/ware?id=" + expected + "&user=T01");
}

TEST_F(HostTemplateTest, InsertedTextIsPercentEncodedAsGbk)
{
    struct Case {
        std::string Text, Inserted;
    };
    const Case cases[] = {
        {"A-b_c.d~9", "A-b_c.d~9"},
        {"a b", "a%20b"},
        {"x&user=admin#", "x%26user%3Dadmin%23"},
        {"100%", "100%25"},
        {"钢", "%B8%D6"},
        {" RB ", "%20RB%20"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatHostTemplate(c.Text, false), "http://quote.example/ware?id=" + c.Inserted + "&user=T01")
            << c.Text;
}

TEST_F(HostTemplateTest, BlankTextOrNoHostGivesNothing)
{
    EXPECT_EQ(FormatHostTemplate("", false), "");
    EXPECT_EQ(FormatHostTemplate(" \t", true), "");
    ModuleHost = nullptr;
    EXPECT_EQ(FormatHostTemplate("RB2405", false), "");
    EXPECT_EQ(SubstituteAlnum("RB2405"), "RB2405");
}

TEST_F(HostTemplateTest, MismatchedTemplateRaises)
{
    const std::string templates[] = {"http://q.example/?id=%d", "%s/%s/%s", "%s/%", "%p"};
    for (const std::string& t : templates) {
        FHost.State.LinkTemplate1 = t;
        EXPECT_THROW(FormatHostTemplate("RB2405", false), EConvertError) << t;
    }
    FHost.State.LinkTemplate1 = "http://q.example/fixed";
    EXPECT_EQ(FormatHostTemplate("RB2405", false), "http://q.example/fixed");
}

using WordDataTest = WordFilesTest;

TEST_F(WordDataTest, SectionLinesArePresentItemsInOrder)
{
    WriteGbk(FModuleDir + "WordData.ini",
             "[TfrmMain.lblTitle]\n"
             "Count=4\n"
             "Item2=第三行\n"
             "Item0=第一行\n"
             "item3=  第四行\n"
             "Item4=超出\n"
             "Item01=拼写不同\n"
             "[TfrmMain.rbBuy]\n"
             "Count=1000000000\n"
             "Item7=买\n"
             "[TfrmMain.NoCount]\n"
             "Item0=无\n"
             "[TfrmMain.BadCount]\n"
             "Count=many\n"
             "Item0=无\n");
    LoadWordData(FModuleDir);
    struct Case {
        std::string Section, Expected;
    };
    const Case cases[] = {
        {"TfrmMain.lblTitle", "第一行\r\n第三行\r\n第四行\r\n"},
        {"tfrmmain.LBLTITLE", "第一行\r\n第三行\r\n第四行\r\n"},
        {"TfrmMain.rbBuy", "买\r\n"},
        {"TfrmMain.NoCount", ""},
        {"TfrmMain.BadCount", ""},
        {"TfrmMain.Missing", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadWordData(c.Section), c.Expected) << c.Section;

    FreeWordData();
    EXPECT_EQ(ReadWordData("TfrmMain.lblTitle"), "");
}

TEST_F(WordDataTest, IsReadOnceAtLoad)
{
    WriteGbk(FModuleDir + "WordData.ini", "[F.L]\nCount=1\nItem0=旧\n");
    LoadWordData(FModuleDir);
    WriteGbk(FModuleDir + "WordData.ini", "[F.L]\nCount=1\nItem0=新\n");
    EXPECT_EQ(ReadWordData("F.L"), "旧\r\n");

    fs::remove(FModuleDir + "WordData.ini");
    LoadWordData(FModuleDir);
    EXPECT_EQ(ReadWordData("F.L"), "");
    FreeWordData();
}

// The instance lives for the process, so this runs in a fresh one.
TEST_F(WordFilesTest, SingletonMadeBeforeTheHostReadsTheUserListOnceTheHostComes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    WriteGbk(FUserDir + "WordList.ini", "[WordList]\n买入=购入\n");
    const std::string userDir = FUserDir;
    const std::string root = FRoot;
    EXPECT_EXIT(
        {
            ModuleHost = nullptr;
            TWordReplaceClass* early = GetWordReplace();
            const bool unchangedBefore = early->Replace("买入") == "买入";
            FakeModuleHost host;
            host.UserDataDir = userDir;
            ModuleHost = &host;
            TWordReplaceClass* later = GetWordReplace();
            const bool ok = unchangedBefore && later == early && later->Replace("买入") == "购入" &&
                            later->UserDataDir() == userDir && GetWordReplace() == early;
            ModuleHost = nullptr;
            std::error_code ec;
            fs::remove_all(root, ec);
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
