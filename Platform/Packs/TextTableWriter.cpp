/*
 * Renders an export table as GBK text in padded columns with CRLF line ends. The header, the rows
 * and a footer, if there is one, are first flattened and converted, then each column's widest cell
 * is measured, and last the lines are written to those widths.
 */
#include "Platform/Packs/TextTableWriter.h"

#include <algorithm>
#include <vector>

#include "Platform/Base/Gbk.h"

std::string TextTableBytes(const TExportTable& table)
{
    const std::size_t columns = table.Columns.size();
    std::vector<std::vector<std::string>> lines;
    lines.reserve(table.Rows.size() + 2);
    auto add = [&](const std::vector<TExportCell>* cells, bool header) {
        // Each line gets exactly one cell per column: short rows are filled with empty cells and
        // surplus cells are dropped.
        std::vector<std::string> line(columns);
        for (std::size_t c = 0; c < columns; ++c) {
            const std::string& text =
                header ? table.Columns[c].Caption : c < cells->size() ? (*cells)[c].Text : std::string();
            // Line breaks inside a cell would break the table's lines.
            std::string flat = text;
            std::replace(flat.begin(), flat.end(), '\r', ' ');
            std::replace(flat.begin(), flat.end(), '\n', ' ');
            // Converted before measuring, since widths count bytes: a Chinese character takes two
            // bytes in GBK and two columns in a fixed-width font.
            line[c] = Gbk::FromUtf8(flat);
        }
        lines.push_back(std::move(line));
    };
    add(nullptr, true);
    for (const auto& row : table.Rows)
        add(&row, false);
    if (!table.Footer.empty())
        add(&table.Footer, false);

    std::vector<std::size_t> width(columns, 0);
    for (const auto& line : lines)
        for (std::size_t c = 0; c < columns; ++c)
            width[c] = std::max(width[c], line[c].size());

    std::string out;
    for (const auto& line : lines) {
        std::string text;
        for (std::size_t c = 0; c < columns; ++c) {
            const std::size_t pad = width[c] - line[c].size();
            std::size_t before = 0;
            if (table.Columns[c].Alignment == taRightJustify)
                before = pad;
            else if (table.Columns[c].Alignment == taCenter)
                before = pad / 2;
            text.append(before, ' ');
            text += line[c];
            text.append(pad - before, ' ');
            if (c + 1 < columns)
                text += ' ';
        }
        // Drops the last column's padding; a line of empty cells becomes a bare line break.
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out += text;
        out += "\r\n";
    }
    return out;
}
