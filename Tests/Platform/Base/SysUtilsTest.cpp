/*
 * Pins down, row by row, how the text, comparison and file name helpers treat individual bytes.
 * Strings are UTF-8 held byte by byte, so rows mix ASCII with multi-byte characters to show where
 * folding, trimming and splitting stop. The tests share no state and can run in any order. A
 * failed EXPECT lets its loop go on, and the text streamed after it tells which row went wrong.
 */
#include "Platform/Base/SysUtils.h"

#include <gtest/gtest.h>

namespace {

TEST(SysUtils, TrimDropsBlanksAndControlCharactersOnly)
{
    // `left` is the result of TrimLeft, so it still has its tail: "\x01 a b \x1F" gives "a b
    // \x1F". `right` is the mirror case.
    struct Case { std::string in, both, left, right; };
    // The rows with zero bytes pass an explicit length, because a plain literal would end at its
    // first zero and arrive as an empty string.
    const Case cases[] = {
        {"", "", "", ""},
        {" \t\r\n", "", "", ""},
        {"\x01 a b \x1F", "a b", "a b \x1F", "\x01 a b"},
        {"  挂牌  ", "挂牌", "挂牌  ", "  挂牌"},
        // A byte >= 0x80 is never a blank: the last byte of "牌" must survive.
        {"牌", "牌", "牌", "牌"},
        {std::string("\0x\0", 3), "x", std::string("x\0", 2), std::string("\0x", 2)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trim(c.in), c.both) << c.in;
        EXPECT_EQ(TrimLeft(c.in), c.left) << c.in;
        EXPECT_EQ(TrimRight(c.in), c.right) << c.in;
    }
}

TEST(SysUtils, CaseFoldingTouchesAsciiLettersOnly)
{
    EXPECT_EQ(UpperCase("abz_AZ09 挂牌é"), "ABZ_AZ09 挂牌é");
    EXPECT_EQ(LowerCase("ABZ_az09 挂牌É"), "abz_az09 挂牌É");
    EXPECT_TRUE(SameText("TfrmYJQuery", "TFRMyjquery"));
    EXPECT_FALSE(SameText("abc", "abcd"));
    // In UTF-8 these are C3 A9 and C3 89. Bytes outside ASCII are not folded, so the two stay
    // different.
    EXPECT_FALSE(SameText("é", "É"));
    EXPECT_TRUE(AnsiSameText("挂牌a", "挂牌A"));
}

TEST(SysUtils, CompareOrdersByFoldedUnsignedBytes)
{
    // `text` is the expected CompareText result and `str` that of CompareStr. For "abc" and "ABC"
    // folding gives 0, while raw bytes give 1 because 'a' (0x61) is above 'A' (0x41).
    struct Case { std::string a, b; int text, str; };
    const Case cases[] = {
        {"abc", "ABC", 0, 1},
        {"a", "b", -1, -1},
        {"ab", "abc", -1, -1},
        {"", "", 0, 0},
        // Folding goes to upper case: '_' (0x5F) sorts after 'a' folded to 'A' (0x41).
        {"_", "a", 1, -1},
        // Bytes >= 0x80 are unsigned: they sort after ASCII.
        {"\xC3\xA9", "z", 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CompareText(c.a, c.b), c.text) << c.a << " / " << c.b;
        // Swapping the arguments must flip the sign, or a sort using this comparison could give
        // inconsistent orders.
        EXPECT_EQ(CompareText(c.b, c.a), -c.text) << c.a << " / " << c.b;
        EXPECT_EQ(CompareStr(c.a, c.b), c.str) << c.a << " / " << c.b;
    }
}

TEST(SysUtils, AnsiCompareFollowsGbkOrder)
{
    // In UTF-8 "啊" (E5 95 8A) sorts after "中" (E4 B8 AD); in GBK "啊" (B0 A1) comes first.
    EXPECT_GT(CompareStr("啊", "中"), 0);
    EXPECT_LT(AnsiCompareStr("啊", "中"), 0);
    EXPECT_LT(AnsiCompareText("啊", "中"), 0);
    EXPECT_EQ(AnsiCompareText("挂牌abc", "挂牌ABC"), 0);
    // Equal apart from case, so the tie-break decides and puts lower case first, the reverse of
    // byte order.
    EXPECT_LT(AnsiCompareStr("挂牌abc", "挂牌ABC"), 0);
    // Characters GBK cannot express both become '?'; they must still differ.
    EXPECT_NE(AnsiCompareText("😀", "😁"), 0);
    EXPECT_EQ(AnsiCompareText("😀", "😁"), -AnsiCompareText("😁", "😀"));
    EXPECT_NE(AnsiCompareStr("😀", "😁"), 0);
}

TEST(SysUtils, CaseSensitiveCompareIgnoresCaseFirstThenPutsLowerCaseFirst)
{
    struct Case { const char* a; const char* b; int expect; };
    // Case counts after the letters have tied: "aB" and "Ab" match when folded, then 'a' against
    // 'A' at the first position gives -1.
    const Case cases[] = {
        {"a", "A", -1},
        {"A", "b", -1},   // byte order would put every capital first
        {"B", "a", 1},
        {"aB", "Ab", -1}, // the first letter differing in case decides
        {"Ab", "AB", -1},
        {"abc", "abc", 0},
        {"a", "ab", -1},
        {"_", "a", 1},    // as AnsiCompareText: ASCII folded to upper case
        {"中a", "中A", -1},
        {"中B", "啊a", 1}, // GBK order before case
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AnsiCompareStr(c.a, c.b), c.expect) << c.a << " / " << c.b;
        EXPECT_EQ(AnsiCompareStr(c.b, c.a), -c.expect) << c.a << " / " << c.b;
    }
}

TEST(SysUtils, StartsAndEndsTextIgnoreCase)
{
    EXPECT_TRUE(StartsText("tfrm", "TfrmMain"));
    EXPECT_TRUE(EndsText(".PNG", "ware.png"));
    EXPECT_TRUE(StartsText("", "x"));
    // A prefix longer than the text must give false without reading past the text's end.
    EXPECT_FALSE(StartsText("TfrmMainX", "TfrmMain"));
    EXPECT_FALSE(EndsText("png", "pn"));
}

TEST(SysUtils, PosAndCopyAreOneBasedAndClamped)
{
    // Positions count from 1, which leaves 0 free to mean "not found"; an empty pattern counts as
    // not found.
    EXPECT_EQ(Pos("=", "A=B=C"), 2);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(Pos("abcd", "abc"), 0);

    // An index below 1 is moved to 1 without shortening the count, so {0, 2} gives "ab", not "a".
    // With {5, INT_MAX}, adding index and count as ints would overflow, so the count has to be
    // limited by what is left.
    struct Case { int index, count; std::string expect; };
    const Case cases[] = {
        {1, 3, "abc"}, {2, 2, "bc"}, {0, 2, "ab"}, {-5, 1, "a"}, {3, 100, "cde"},
        {6, 1, ""}, {2, 0, ""}, {2, -1, ""}, {5, INT_MAX, "e"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Copy("abcde", c.index, c.count), c.expect) << c.index << "," << c.count;
    EXPECT_EQ(Copy("abcde", 3), "cde");
}

TEST(SysUtils, StringReplaceHonoursItsFlags)
{
    struct Case { std::string s, from, to; TReplaceFlags flags; std::string expect; };
    // In the last row the replacement contains the pattern. The search must resume after the
    // inserted text, or it would keep finding "ab" without end.
    const Case cases[] = {
        {"a-b-c", "-", "+", rfNone, "a+b-c"},
        {"a-b-c", "-", "+", rfReplaceAll, "a+b+c"},
        {"aXbxc", "x", "", rfReplaceAll, "aXbc"},
        {"aXbxc", "x", "", rfReplaceAll | rfIgnoreCase, "abc"},
        {"<BR>a<br>", "<br>", " ", rfReplaceAll | rfIgnoreCase, " a "},
        {"aaa", "aa", "a", rfReplaceAll, "aa"},       // no rescanning of what was put in
        {"abc", "", "x", rfReplaceAll, "abc"},       // empty pattern: nothing to find
        {"挂牌价", "牌", "单", rfReplaceAll, "挂单价"},
        {"abab", "ab", "abab", rfReplaceAll, "abababab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringReplace(c.s, c.from, c.to, c.flags), c.expect) << c.s;
}

TEST(SysUtils, QuotedStrDoublesQuotes)
{
    EXPECT_EQ(QuotedStr(""), "''");
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(AnsiQuotedStr("a\"b", '"'), "\"a\"\"b\"");
}

TEST(SysUtils, FileNamePartsUseSlash)
{
    // The path keeps its final slash, so path plus file gives back the name. A dot before the last
    // slash starts no extension: "a.b/c" has none and gains ".bak". In "dir/.hidden" the whole
    // file name is the extension, and changing it leaves "dir/.bak".
    struct Case { std::string name, path, file, ext, changed; };
    const Case cases[] = {
        {"/opt/yj/Config.ini", "/opt/yj/", "Config.ini", ".ini", "/opt/yj/Config.bak"},
        {"Config.ini", "", "Config.ini", ".ini", "Config.bak"},
        {"/opt/yj/", "/opt/yj/", "", "", "/opt/yj/.bak"},
        {"a.b/c", "a.b/", "c", "", "a.b/c.bak"},
        {"a.tar.gz", "", "a.tar.gz", ".gz", "a.tar.bak"},
        {"dir/.hidden", "dir/", ".hidden", ".hidden", "dir/.bak"},
        {"trail.", "", "trail.", ".", "trail.bak"},
        {"单据/委托.Dat", "单据/", "委托.Dat", ".Dat", "单据/委托.bak"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
        EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
        EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
        EXPECT_EQ(ChangeFileExt(c.name, ".bak"), c.changed) << c.name;
    }
}

TEST(SysUtils, TrailingPathDelimiter)
{
    EXPECT_EQ(IncludeTrailingPathDelimiter("/opt/yj"), "/opt/yj/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/opt/yj/"), "/opt/yj/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/opt/yj/"), "/opt/yj");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/opt/yj"), "/opt/yj");
    // Empty text has no last character to inspect, so it must be handled before looking for a
    // slash.
    EXPECT_EQ(ExcludeTrailingPathDelimiter(""), "");
}

} // namespace
