// The market server's request journal: passwords blanked in every body form, and the lines
// kept within their budget.
#include "MarketSim/RequestJournal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each row gives a request code, a body and that body as it must look after BlankPasswords. A
// delimited body loses the value after the key, a fixed-width body the bytes of its password
// field.
TEST(RequestJournal, PasswordsAreBlankedInEveryBodyForm)
{
    struct Case {
        std::uint16_t Code;
        std::string Body, Blanked;
    };
    std::string fixed(111, ' ');
    fixed.replace(0, 5, "T0001");
    fixed.replace(16, 9, "secret-pw");
    fixed.replace(51, 5, "BA001");
    // The whole 15-byte field from byte 16 is blanked, not just the nine bytes of this password,
    // so its length does not show.
    std::string fixedBlanked = fixed;
    fixedBlanked.replace(16, 15, std::string(15, ' '));
    // The key matches whatever its case or trailing blank, but not inside XTRADPWD. The value runs
    // to the next \x04, so "a=b" goes whole. A 20-byte fixed body loses only bytes 16 to 19, and
    // one ending before byte 16 stays as it is. Some literals are split because D would be read as
    // part of the hex escape.
    const Case cases[] = {
        {5152, "TRADERID=T0001\x04TRADPWD=secret\x04" "DOGNO=K1\x04", "TRADERID=T0001\x04TRADPWD=\x04" "DOGNO=K1\x04"},
        {1, " tradpwd =secret\x04", " tradpwd =\x04"},
        {5444, "TRADPWD=a=b", "TRADPWD="},
        {5424, "TRADPWD=one\x04TRADPWD=two\x04", "TRADPWD=\x04TRADPWD=\x04"},
        {5424, "XTRADPWD=kept\x04", "XTRADPWD=kept\x04"},
        {5424, "", ""},
        {5121, fixed, fixedBlanked},
        {5381, std::string(20, 'x'), std::string(16, 'x') + "    "},
        {5377, "short", "short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Body);
        EXPECT_EQ(BlankPasswords(c.Code, c.Body), c.Blanked);
    }
}

TEST(RequestJournal, LinesAreNumberedAndTheOldestGoPastTheBudget)
{
    TRequestJournal journal;
    TWirePacket request;
    request.Code = 5152;
    request.Body = "TRADERID=T0001\x04TRADPWD=pw\x04";
    journal.Add(3, "T0001", request);
    request.Code = 1;
    journal.Add(4, "", request);
    EXPECT_EQ(journal.Lines(0, 1 << 20), "0 3 T0001 5152 TRADERID=T0001\\x04TRADPWD=\\x04\n"
                                         "1 4 - 1 TRADERID=T0001\\x04TRADPWD=\\x04\n");
    EXPECT_EQ(journal.Lines(1, 1 << 20), "1 4 - 1 TRADERID=T0001\\x04TRADPWD=\\x04\n");
    // The two lines take 46 and 39 bytes, so a limit of 60 gives the first whole and nothing of
    // the second.
    EXPECT_EQ(journal.Lines(0, 60), "0 3 T0001 5152 TRADERID=T0001\\x04TRADPWD=\\x04\n");

    // Long bodies are kept cut; past the budget the oldest lines go and the numbers go on.
    request.Code = 4;
    request.Body = std::string(10000, 'b');
    // The cut bodies alone exceed the budget by up to ten bodies, so lines must be dropped.
    const std::size_t lines = TRequestJournal::MemoryBudget / TRequestJournal::BodyLimit + 10;
    for (std::size_t i = 0; i < lines; ++i)
        journal.Add(5, "", request);
    // Count includes the dropped lines.
    EXPECT_EQ(journal.Count(), lines + 2);
    const std::string last = journal.Lines(journal.Count() - 1, 1 << 20);
    EXPECT_EQ(last, std::to_string(lines + 1) + " 5 - 4 " + std::string(TRequestJournal::BodyLimit, 'b') + "...(10000 bytes)\n");
    const std::string kept = journal.Lines(0, 64 * 1024 * 1024);
    EXPECT_NE(kept.rfind("0 ", 0), 0u);
    EXPECT_LE(kept.size(), TRequestJournal::MemoryBudget + lines);
}

} // namespace
