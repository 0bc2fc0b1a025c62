/*
 * Builds the whole HTML page in memory as GBK bytes. HtmlTableBytes writes the page frame and
 * calls Row for the captions, each data row and the footer; Row escapes a text first and converts
 * it to GBK second. That order matters, since escaping afterwards would break the & that opens a
 * numeric reference.
 */
#include "Platform/Packs/HtmlTableWriter.h"

#include <algorithm>
#include <cstdint>

#include "Platform/Base/Gbk.h"
#include "Platform/Packs/XlsWriter.h"

namespace {

const char* AlignOf(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify:
        return "right";
    case taCenter:
        return "center";
    default:
        return "left";
    }
}

// GBK bytes of escaped UTF-8 text; characters GBK lacks become references.
std::string GbkOfEscaped(const std::string& escaped)
{
    std::string gbk = Gbk::FromUtf8(escaped);
    // The converter puts ? for what GBK lacks, so an unchanged count of ? means nothing was lost.
    // GBK trail bytes start at 0x40 and ? is 0x3F, so half of a two-byte character is never
    // counted.
    const auto questions = [](const std::string& s) { return std::count(s.begin(), s.end(), '?'); };
    if (questions(gbk) == questions(escaped))
        return gbk;
    std::string out;
    std::size_t i = 0;
    while (i < escaped.size()) {
        const unsigned char c = static_cast<unsigned char>(escaped[i]);
        std::size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        len = std::min(len, escaped.size() - i);
        const std::string ch = escaped.substr(i, len);
        const std::string g = Gbk::FromUtf8(ch);
        // A real question mark converts to itself and must not become a reference.
        if (g == "?" && ch != "?") {
            const std::u16string units = Xls::Utf16Of(ch);
            std::uint32_t cp = units.empty() ? 0xFFFD : units[0];
            // A character beyond U+FFFF comes as a surrogate pair: D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = 0x1F600, written as 128512.
            if (units.size() == 2)
                cp = 0x10000 + ((cp - 0xD800) << 10) + (units[1] - 0xDC00);
            out += "&#" + std::to_string(cp) + ";";
        } else {
            out += g;
        }
        i += len;
    }
    return out;
}

void Row(std::string& out, const char* tag, const TExportTable& table, const std::vector<TExportCell>& cells,
         bool header)
{
    out += "<tr>\r\n";
    // The columns set the count, not the cells: a short row is filled up with blank cells and
    // surplus cells are dropped.
    for (std::size_t c = 0; c < table.Columns.size(); ++c) {
        const std::string& text = header ? table.Columns[c].Caption : c < cells.size() ? cells[c].Text : std::string();
        out += "<";
        out += tag;
        out += " align=\"";
        out += header ? "center" : AlignOf(table.Columns[c].Alignment);
        out += "\">";
        out += text.empty() ? std::string("&nbsp;") : GbkOfEscaped(HtmlEscape(text));
        out += "</";
        out += tag;
        out += ">\r\n";
    }
    out += "</tr>\r\n";
}

} // namespace

std::string HtmlEscape(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // Going byte by byte works because the bytes of multi-byte UTF-8 characters are 0x80 or above
    // and match no case here.
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string HtmlTableBytes(const TExportTable& table)
{
    std::string out;
    out += "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\">\r\n"
           "</head>\r\n<body>\r\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n";
    Row(out, "th", table, {}, true);
    for (const auto& cells : table.Rows)
        Row(out, "td", table, cells, false);
    if (!table.Footer.empty())
        Row(out, "td", table, table.Footer, false);
    out += "</table>\r\n</body>\r\n</html>\r\n";
    return out;
}
