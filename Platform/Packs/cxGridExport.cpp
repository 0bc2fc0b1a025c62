#include "Platform/Packs/cxGridExport.h"

#include "Platform/Base/Gbk.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Packs/HtmlTableWriter.h"
#include "Platform/Packs/TextTableWriter.h"
#include "Platform/Packs/XlsWriter.h"

namespace {

TExportTable TableOf(TcxGrid& grid, bool saveAll)
{
    TExportTable table;
    TcxGridDBTableView* view = grid.Views(0);
    if (!view)
        return table;
    TcxGridDBDataController& data = *view->DataController();
    const std::vector<TcxGridDBColumn*> columns = view->VisibleColumns();
    std::vector<int> fields;
    for (TcxGridDBColumn* column : columns) {
        table.Columns.push_back({column->Caption(), column->Width(), column->Properties()->Alignment.Horz});
        fields.push_back(data.FieldIndex(column));
    }
    const int rows = data.RowCount();
    const int focused = data.FocusedRowIndex();
    for (int row = 0; row < rows; ++row) {
        if (!saveAll && row != focused)
            continue;
        const int record = data.RowRecord(row);
        std::vector<TExportCell> cells;
        cells.reserve(columns.size());
        for (std::size_t c = 0; c < columns.size(); ++c) {
            TExportCell cell;
            cell.Text = data.DisplayText(row, columns[c]);
            const TcxEditKind kind = columns[c]->PropertiesKind();
            double number = 0;
            if (kind != TcxEditKind::ImageComboBox && fields[c] >= 0 && data.Number(record, fields[c], number) &&
                data.IsNull(record, fields[c]) == false) {
                // A field of numbers, or a text that reads as one, goes to a spreadsheet as a number
                // only when it is a numeric field: a code like "0012" stays a text.
                TDataSet* set = data.DataSet();
                if (set && IsNumericFieldType(set->Fields(fields[c])->DataType())) {
                    cell.IsNumber = true;
                    cell.Number = number;
                }
            }
            if (kind == TcxEditKind::CheckBox || kind == TcxEditKind::GlyphCheckBox)
                cell.Text = data.Text(record, fields[c]);
            cells.push_back(std::move(cell));
        }
        table.Rows.push_back(std::move(cells));
    }
    if (view->OptionsView.Footer) {
        for (TcxGridDBColumn* column : columns) {
            TExportCell cell;
            cell.Text = data.FooterText(column);
            // A footer that reads as a plain number ("525") is one; "合计" or "1,234.50" stay texts.
            double value = 0;
            if (!cell.Text.empty() && TryStrToFloat(cell.Text, value)) {
                cell.IsNumber = true;
                cell.Number = value;
            }
            table.Footer.push_back(std::move(cell));
        }
    }
    return table;
}

} // namespace

TExportTable ExportTableOf(TcxGrid& grid) { return TableOf(grid, true); }

void ExportGridToExcel(const std::string& fileName, TcxGrid& grid, bool, bool saveAll, bool,
                       const std::string& ext)
{
    WriteExportFile(ExportFileName(fileName, ext), XlsWorkbookBytes(TableOf(grid, saveAll)));
}

void ExportGridToHTML(const std::string& fileName, TcxGrid& grid, bool, bool saveAll, const std::string& ext)
{
    WriteExportFile(ExportFileName(fileName, ext), HtmlTableBytes(TableOf(grid, saveAll)));
}

void ExportGridToText(const std::string& fileName, TcxGrid& grid, bool, bool saveAll, const std::string& separator,
                      const std::string& beginString, const std::string& endString, const std::string& ext)
{
    const TExportTable table = TableOf(grid, saveAll);
    std::string bytes;
    if (separator.empty() && beginString.empty() && endString.empty()) {
        bytes = TextTableBytes(table);
    } else {
        auto line = [&](auto text) {
            std::string out = beginString;
            for (std::size_t c = 0; c < table.Columns.size(); ++c) {
                if (c > 0)
                    out += separator;
                out += text(c);
            }
            bytes += Gbk::FromUtf8(out + endString) + "\r\n";
        };
        line([&](std::size_t c) { return table.Columns[c].Caption; });
        for (const auto& row : table.Rows)
            line([&](std::size_t c) { return c < row.size() ? row[c].Text : std::string(); });
        if (!table.Footer.empty())
            line([&](std::size_t c) { return table.Footer[c].Text; });
    }
    WriteExportFile(ExportFileName(fileName, ext), bytes);
}
