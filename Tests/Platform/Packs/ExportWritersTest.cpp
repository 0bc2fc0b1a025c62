// The grid export's file writers, read back by independent readers: Debian's python3-xlrd
// and LibreOffice converting the workbook to CSV.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Packs/ExportTable.h"
#include "Platform/Packs/HtmlTableWriter.h"
#include "Platform/Packs/TextTableWriter.h"
#include "Platform/Packs/XlsWriter.h"

namespace {

// Returns the new directory with a trailing slash, so that file names can simply be appended, or
// an empty string on failure, which SetUp turns into a fatal assertion.
std::string MakeTempDir()
{
    // mkdtemp replaces the X's in place, hence a writable string and not a literal.
    std::string pattern = testing::TempDir() + "export-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern + "/";
}

// Output of a command line built from our own temporary paths only.
std::string Shell(const std::string& command, int* status = nullptr)
{
    std::string out;
    // The pipe carries standard output only; callers that want the error messages too add 2>&1 to
    // the command.
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[65536];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int rc = ::pclose(pipe);
    // The exit code, or -1 when the command did not end by itself, for example when a signal
    // killed it.
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// Debian's interpreter, which has Debian's python3-xlrd.
std::string XlsReader() { return std::string("/usr/bin/python3 ") + YJ_SOURCE_DIR + "/Tests/Platform/Packs/xls_cells.py "; }

// Text leaves the number fields at their defaults. Number keeps the shown text and the value
// apart: the workbook stores the value, the HTML and text writers print the text.
TExportCell Text(std::string text) { return TExportCell{std::move(text)}; }
TExportCell Number(std::string text, double value) { return TExportCell{std::move(text), true, value}; }

// A deal list as a grid exports it: texts, numbers, an HTML-looking ware name, an empty cell.
TExportTable Deals()
{
    TExportTable table;
    table.Columns = {{"成交号", 80, taLeftJustify}, {"商品名称", 100, taCenter}, {"价格", 70, taRightJustify},
                     {"数量", 50, taRightJustify}};
    // "4,650.00" against 4650 lets a test tell which of the two a writer used.
    table.Rows = {{Text("C0000101"), Text("电解铜"), Number("4,650.00", 4650), Number("20", 20)},
                  {Text("C0000102"), Text("<b>x"), Number("30.20", 30.2), Number("500", 500)},
                  {Text("C0000103"), Text(""), Number("4,662.50", 4662.5), Number("5", 5)}};
    // The footer has one cell per column, as the rows do; empty texts fill the columns without a
    // total.
    table.Footer = {Text("合计"), Text(""), Text(""), Number("525", 525)};
    return table;
}

// Gives each test a temporary directory of its own, which is removed with its contents afterwards.
class ExportWritersTest : public testing::Test {
protected:
    void SetUp() override
    {
        Dir = MakeTempDir();
        ASSERT_FALSE(Dir.empty());
    }
    // gtest calls TearDown even after a fatal failure in SetUp; the quotes then still pass an
    // empty name as one argument.
    void TearDown() override { Shell("rm -rf '" + Dir + "'"); }

    // Returns the full path, so that the call can stand inside a command line, as in the big
    // document's test.
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = Dir + name;
        WriteExportFile(path, bytes);
        return path;
    }

    std::string Dir;
};

TEST_F(ExportWritersTest, XlrdReadsTheWorkbooksCellsAsWritten)
{
    const std::string path = Write("deals.xls", XlsWorkbookBytes(Deals()));
    int status = 0;
    const std::string cells = Shell(XlsReader() + "'" + path + "' 2>&1", &status);
    // The output includes the reader's error messages, so a failing script shows its reason here.
    ASSERT_EQ(status, 0) << cells;
    // The reader marks texts with s: and numbers with n:, and puts tabs between cells. A workbook
    // number is a floating-point value, so 4650 comes back as 4650.0 and the thousands separator
    // of the shown text is gone. An empty text is still a cell: a bare "s:".
    EXPECT_EQ(cells, "== Sheet1\n"
                     "s:成交号\ts:商品名称\ts:价格\ts:数量\n"
                     "s:C0000101\ts:电解铜\tn:4650.0\tn:20.0\n"
                     "s:C0000102\ts:<b>x\tn:30.2\tn:500.0\n"
                     "s:C0000103\ts:\tn:4662.5\tn:5.0\n"
                     "s:合计\ts:\ts:\tn:525.0\n");
}

TEST_F(ExportWritersTest, LibreOfficeConvertsTheWorkbookToTheSameCells)
{
    const std::string path = Write("deals.xls", XlsWorkbookBytes(Deals()));
    // A profile of its own, so that a concurrent office process does not take the conversion.
    int status = 0;
    // HOME and the profile both point into the test's directory, so the user's own settings play
    // no part. In the filter options 44 and 34 are the character codes of the comma and the double
    // quote, and 76 selects UTF-8, which makes the result comparable with the literals below.
    const std::string log = Shell("cd '" + Dir + "' && HOME='" + Dir + "' soffice -env:UserInstallation=file://" + Dir +
                                    "lo --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' --outdir '" +
                                    Dir + "out' '" + path + "' 2>&1",
                                &status);
    ASSERT_EQ(status, 0) << log;
    // Checked apart from the exit status: a run that ends with 0 but writes no file stops here and
    // shows its log.
    ASSERT_TRUE(FileExists(Dir + "out/deals.csv")) << log;
    // Texts come quoted, numbers bare.
    EXPECT_EQ(ReadWholeFile(Dir + "out/deals.csv"), "\"成交号\",\"商品名称\",\"价格\",\"数量\"\n"
                                                    "\"C0000101\",\"电解铜\",4650,20\n"
                                                    "\"C0000102\",\"<b>x\",30.2,500\n"
                                                    "\"C0000103\",,4662.5,5\n"
                                                    "\"合计\",,,525\n");
}

TEST_F(ExportWritersTest, ALongTableContinuesOnNewSheetsAndTheStringTableOnContinuations)
{
    // 70 000 rows of distinct texts: two sheets, and a string table far beyond one record.
    TExportTable table;
    table.Columns = {{"KEY", 60, taLeftJustify}, {"N", 40, taRightJustify}};
    // More than the 65 536 rows that a sheet of this format can hold, header included.
    const int rows = 70000;
    for (int i = 0; i < rows; ++i)
        table.Rows.push_back({Text("行" + std::to_string(i)), Number(std::to_string(i), i)});
    // The text "x" and the value -1 disagree on purpose of the check at the end: the workbook must
    // show the value.
    table.Footer = {Text("合计"), Number("x", -1)};
    const std::string path = Write("long.xls", XlsWorkbookBytes(table));
    int status = 0;
    const std::string cells = Shell(XlsReader() + "'" + path + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << cells.substr(0, 2000);
    std::vector<std::string> lines;
    for (std::size_t at = 0, next; at < cells.size(); at = next + 1) {
        next = cells.find('\n', at);
        lines.push_back(cells.substr(at, next - at));
    }
    // Sheet 1: header and 65 535 rows; sheet 2: header, the other 4 465 rows and the footer.
    ASSERT_EQ(lines.size(), 1 + 65536 + 1 + 1 + 4465 + 1u);
    EXPECT_EQ(lines[0], "== Sheet1");
    EXPECT_EQ(lines[1], "s:KEY\ts:N");
    EXPECT_EQ(lines[2], "s:行0\tn:0.0");
    EXPECT_EQ(lines[65536], "s:行65534\tn:65534.0");
    EXPECT_EQ(lines[65537], "== Sheet2");
    EXPECT_EQ(lines[65538], "s:KEY\ts:N");
    EXPECT_EQ(lines[65539], "s:行65535\tn:65535.0");
    EXPECT_EQ(lines[lines.size() - 2], "s:行69999\tn:69999.0");
    // The footer comes once, after the last row of the last sheet.
    EXPECT_EQ(lines.back(), "s:合计\tn:-1.0");
}

TEST_F(ExportWritersTest, ATextBeyondTheCellLimitIsCutAndSpreadOverContinuationRecords)
{
    TExportTable table;
    table.Columns = {{"长文本", 100, taLeftJustify}};
    std::string text;
    // 40 000 letters plus one Chinese character are 40 001 characters, well over the limit of a
    // cell.
    for (int i = 0; i < 40000; ++i)
        text += static_cast<char>('a' + i % 26);
    // The leading character takes three bytes in UTF-8, so a cut that counted bytes would keep two
    // letters fewer. The second row shows that the string table still lines up after the long
    // entry.
    table.Rows = {{Text("前" + text)}, {Text("after")}};
    const std::string path = Write("long-text.xls", XlsWorkbookBytes(table));
    int status = 0;
    const std::string cells = Shell(XlsReader() + "'" + path + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << cells.substr(0, 500);
    // 32 767 characters: the first one Chinese, then 32 766 letters.
    EXPECT_EQ(cells, "== Sheet1\ns:长文本\ns:前" + text.substr(0, 32766) + "\ns:after\n");
}

TEST_F(ExportWritersTest, TheCompoundDocumentHasTheLayoutOfItsFormat)
{
    const std::string workbook = "\x09\x08\x10\x00" + std::string(16, 'b');
    // The short content is padded to eight sectors of 512 bytes. Sector s starts at 512 * (s + 1),
    // because the header comes first: the stream fills sectors 0 to 7, the directory is sector 8
    // at 512 * 9 and the allocation table is sector 9 at 512 * 10.
    const std::string bytes = Xls::CompoundFileBytes(workbook);
    // Header, eight stream sectors (padded to 4096 bytes), the directory, the allocation table.
    ASSERT_EQ(bytes.size(), 512u * 11);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    // Reads a little-endian 32-bit number. Each byte goes through unsigned char first; a plain
    // char may be signed, and 0xFE would then widen to 0xFFFFFFFE and spoil the upper bytes.
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24;
    };
    EXPECT_EQ(u32(0x2C), 1u) << "one allocation-table sector";
    EXPECT_EQ(u32(0x30), 8u) << "the directory after the stream";
    // Streams shorter than this size belong into the format's mini stream. Padding the workbook to
    // exactly 4096 bytes keeps it in ordinary sectors.
    EXPECT_EQ(u32(0x38), 4096u);
    EXPECT_EQ(u32(0x44), 0xFFFFFFFEu) << "no extension of the sector list";
    // The header's own list of allocation-table sectors: its first entry names sector 9, the next
    // one is free.
    EXPECT_EQ(u32(0x4C), 9u);
    EXPECT_EQ(u32(0x50), 0xFFFFFFFFu);
    EXPECT_EQ(bytes.substr(512, workbook.size()), workbook);
    const std::size_t fat = 512 * 10;
    // Each table entry names the sector that follows in the chain: 0 leads to 1 and so on up to 7,
    // whose entry is the end mark.
    for (std::uint32_t s = 0; s < 7; ++s)
        EXPECT_EQ(u32(fat + 4 * s), s + 1);
    EXPECT_EQ(u32(fat + 4 * 7), 0xFFFFFFFEu);
    EXPECT_EQ(u32(fat + 4 * 8), 0xFFFFFFFEu) << "the directory is one sector";
    EXPECT_EQ(u32(fat + 4 * 9), 0xFFFFFFFDu) << "the table marks itself";
    EXPECT_EQ(u32(fat + 4 * 10), 0xFFFFFFFFu);
    const std::size_t dir = 512 * 9;
    // Names are stored as UTF-16, so each letter is followed by a zero byte. The explicit length
    // is needed because a string built from the bare literal would stop at the first zero.
    EXPECT_EQ(bytes.substr(dir, 20), std::string("R\0o\0o\0t\0 \0E\0n\0t\0r\0y\0", 20));
    EXPECT_EQ(bytes[dir + 0x42], 5) << "root storage";
    EXPECT_EQ(u32(dir + 0x4C), 1u) << "the workbook is the root's child";
    // Directory entries are 128 bytes long; the second one describes the stream.
    EXPECT_EQ(bytes.substr(dir + 128, 16), std::string("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
    EXPECT_EQ(bytes[dir + 128 + 0x42], 2) << "a stream";
    EXPECT_EQ(u32(dir + 128 + 0x74), 0u) << "starts at sector 0";
    // The recorded size is the padded one, not the length of the content passed in.
    EXPECT_EQ(u32(dir + 128 + 0x78), 4096u);
}

TEST_F(ExportWritersTest, ABigDocumentExtendsItsSectorListAndReadsBackWhole)
{
    // More than 109 allocation-table sectors: the header's list needs extension sectors.
    std::string stream(9 * 1024 * 1024 + 123, '\0');
    // A fixed seed gives the same bytes on each run, and unsigned arithmetic wraps by definition.
    // The top byte is taken because the low bits of such a generator repeat after short periods.
    // The 9 MB alone fill 18 432 sectors; at 128 table entries per sector that is 144 table
    // sectors, above the 109 that fit into the header.
    std::uint32_t x = 12345;
    for (char& c : stream) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>(x >> 24);
    }
    const std::string path = Write("big.bin", Xls::CompoundFileBytes(stream));
    int status = 0;
    const std::string out = Shell(XlsReader() + "--stream '" + path + "' 2>&1", &status);
    ASSERT_EQ(status, 0) << out;
    // md5sum prints more than the hash, hence the first 32 characters only. The comparison covers
    // the length as well, so padding added to this stream would show up.
    const std::string md5 = Shell("md5sum < '" + Write("stream.bin", stream) + "'");
    EXPECT_EQ(out, std::to_string(stream.size()) + " " + md5.substr(0, 32) + "\n");
}

TEST_F(ExportWritersTest, TheHtmlPageEscapesEveryCellAndIsGbk)
{
    TExportTable table = Deals();
    // The emoji has no GBK code and must come out as the numeric reference &#128512;, its code
    // point U+1F600 in decimal.
    table.Rows[2][1] = Text("A&B \"q\" 'r' 😀");
    const std::string bytes = HtmlTableBytes(table);
    // Converted back to UTF-8 to be readable here. Headers are centred whatever their column's
    // alignment, data and footer cells follow the column, and an empty cell becomes &nbsp;.
    EXPECT_EQ(Gbk::ToUtf8(bytes),
              "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">\r\n"
              "</head>\r\n<body>\r\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n"
              "<tr>\r\n<th align=\"center\">成交号</th>\r\n<th align=\"center\">商品名称</th>\r\n"
              "<th align=\"center\">价格</th>\r\n<th align=\"center\">数量</th>\r\n</tr>\r\n"
              "<tr>\r\n<td align=\"left\">C0000101</td>\r\n<td align=\"center\">电解铜</td>\r\n"
              "<td align=\"right\">4,650.00</td>\r\n<td align=\"right\">20</td>\r\n</tr>\r\n"
              "<tr>\r\n<td align=\"left\">C0000102</td>\r\n<td align=\"center\">&lt;b&gt;x</td>\r\n"
              "<td align=\"right\">30.20</td>\r\n<td align=\"right\">500</td>\r\n</tr>\r\n"
              "<tr>\r\n<td align=\"left\">C0000103</td>\r\n"
              "<td align=\"center\">A&amp;B &quot;q&quot; &#39;r&#39; &#128512;</td>\r\n"
              "<td align=\"right\">4,662.50</td>\r\n<td align=\"right\">5</td>\r\n</tr>\r\n"
              "<tr>\r\n<td align=\"left\">合计</td>\r\n<td align=\"center\">&nbsp;</td>\r\n"
              "<td align=\"right\">&nbsp;</td>\r\n<td align=\"right\">525</td>\r\n</tr>\r\n"
              "</table>\r\n</body>\r\n</html>\r\n");
    // The Chinese texts are GBK bytes: "电解铜" is B5E7 BDE2 CDAD.
    EXPECT_NE(bytes.find("\xB5\xE7\xBD\xE2\xCD\xAD"), std::string::npos);
    // Looks at the raw bytes: the ware name must not turn into markup.
    EXPECT_EQ(bytes.find("<b>"), std::string::npos);
}

TEST_F(ExportWritersTest, TheTextTableLinesUpItsColumnsByGbkWidth)
{
    // A Chinese character is two bytes in GBK and counts as two blanks: "电解铜" is 6 wide in a
    // column of 8 and gets one blank on each side, "<b>x" is 4 wide and gets two. Unlike in the
    // HTML page, headers follow their column's alignment here.
    const std::string bytes = TextTableBytes(Deals());
    // Widths 8, 8 ("商品名称"), 8 ("4,650.00"), 4 ("数量") and a blank after each but the last;
    // centred texts take the odd blank on the right.
    EXPECT_EQ(Gbk::ToUtf8(bytes), "成交号   商品名称     价格 数量\r\n"
                                  "C0000101  电解铜  4,650.00   20\r\n"
                                  "C0000102   <b>x      30.20  500\r\n"
                                  "C0000103          4,662.50    5\r\n"
                                  "合计                        525\r\n");
}

TEST_F(ExportWritersTest, TheExtensionIsAddedOnlyWhenTheNameLacksIt)
{
    struct Case {
        std::string Name, Ext, Result;
    };
    // The extension is compared ignoring case and only at the end of the name, so "report.xls.txt"
    // gets another one. The dot in "dir.htm/report" belongs to the directory and does not count.
    // An added extension keeps the case it was given in, and an empty one changes nothing.
    const std::vector<Case> cases = {{"report", "XLS", "report.XLS"},        {"report.xls", "XLS", "report.xls"},
                                     {"report.Xls", "XLS", "report.Xls"},    {"report.xls.txt", "XLS", "report.xls.txt.XLS"},
                                     {"dir.htm/report", "HTM", "dir.htm/report.HTM"}, {"a.txt", "", "a.txt"}};
    for (const Case& c : cases)
        EXPECT_EQ(ExportFileName(c.Name, c.Ext), c.Result) << c.Name;
}

TEST_F(ExportWritersTest, AnUnwritableTargetRaisesWithTheFilesName)
{
    // Mode 0500 lets the owner list and enter the directory but not create files in it.
    ASSERT_EQ(::mkdir((Dir + "ro").c_str(), 0500), 0);
    if (::geteuid() == 0 && ::access((Dir + "ro").c_str(), W_OK) == 0) {
        // root writes anywhere: a name below a regular file cannot be created by anyone.
        WriteExportFile(Dir + "file", "x");
        EXPECT_THROW(WriteExportFile(Dir + "file/deals.xls", "x"), EInOutError);
        return;
    }
    // Written out instead of EXPECT_THROW because the message must be looked at too. Another type
    // of exception passes this handler and fails the test in gtest.
    try {
        WriteExportFile(Dir + "ro/deals.xls", "x");
        FAIL() << "no error";
    } catch (const EInOutError& e) {
        EXPECT_NE(e.Message().find("deals.xls"), std::string::npos) << e.Message();
    }
}

} // namespace
