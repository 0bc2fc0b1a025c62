#include "Platform/Base/Gbk.h"

#include <gtest/gtest.h>

namespace {

TEST(Gbk, RoundTripsChineseAndAscii)
{
    const std::string text = "单项议价 YJ-01";
    std::string gbk = Gbk::FromUtf8(text);
    EXPECT_EQ(gbk, std::string("\xB5\xA5\xCF\xEE\xD2\xE9\xBC\xDB YJ-01"));
    EXPECT_EQ(Gbk::ToUtf8(gbk), text);
}

TEST(Gbk, BadBytesBecomeQuestionMarks)
{
    struct Case { std::string in; std::string utf8; };
    const Case cases[] = {
        {"\xB5", "?"},                // lead byte cut off at the end
        {"A\xFF" "B", "A?B"},         // 0xFF is never valid
        {"\x81\x20", "?"},            // lead byte with an impossible trail byte
    };
    for (const auto& c : cases)
        EXPECT_EQ(Gbk::ToUtf8(c.in).substr(0, c.utf8.size()), c.utf8) << c.in;
    EXPECT_EQ(Gbk::FromUtf8("a\xC3"), "a?");  // broken UTF-8 sequence
    EXPECT_EQ(Gbk::FromUtf8("😀x"), "?x");    // outside GBK
}

TEST(Gbk, LengthCountsDoubleBytes)
{
    EXPECT_EQ(Gbk::Length(""), 0u);
    EXPECT_EQ(Gbk::Length("abc"), 3u);
    EXPECT_EQ(Gbk::Length("挂牌A"), 5u);
}

TEST(Gbk, CutNeverSplitsACharacter)
{
    struct Case { const char* text; std::size_t max; const char* expect; };
    const Case cases[] = {
        {"挂牌", 0, ""}, {"挂牌", 1, ""}, {"挂牌", 2, "挂"}, {"挂牌", 3, "挂"},
        {"挂牌", 4, "挂牌"}, {"挂牌", 9, "挂牌"}, {"a挂b", 2, "a"}, {"a挂b", 3, "a挂"},
        {"abc", 2, "ab"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Gbk::Cut(c.text, c.max), c.expect) << c.text << " " << c.max;
}

TEST(Gbk, CutBytesTreatsLoneLeadByteAsOne)
{
    EXPECT_EQ(Gbk::CutBytes("ab\xB5", 3), "ab\xB5");
    EXPECT_EQ(Gbk::CutBytes("ab\xB5\xA5", 3), "ab");
}

TEST(Gbk, CompareTextFoldsAsciiOnly)
{
    EXPECT_EQ(Gbk::CompareText("abc", "ABC"), 0);
    EXPECT_LT(Gbk::CompareText("abc", "abd"), 0);
    EXPECT_GT(Gbk::CompareText("b", "A"), 0);
    EXPECT_LT(Gbk::CompareText("ab", "abc"), 0);
    // Chinese sorts after ASCII and in GBK order: 挂 (B9D2) before 牌 (C5C6).
    EXPECT_LT(Gbk::CompareText("z", "挂"), 0);
    EXPECT_LT(Gbk::CompareText("挂", "牌"), 0);
    // A trail byte in 'a'..'z' must not be folded: 0x81 0x61 vs 0x81 0x41.
    EXPECT_NE(Gbk::CompareText(Gbk::ToUtf8("\x81\x61"), Gbk::ToUtf8("\x81\x41")), 0);
}

} // namespace
