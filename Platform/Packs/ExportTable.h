#pragma once
#include <string>
#include <vector>

#include "Platform/VCL/Controls.h"

// What a grid export writes: the visible columns in their order with their header captions,
// every row the view shows (its sort and filter applied) as display texts, and the footer's
// texts when the footer is shown. A cell of a numeric field also carries its value, so a
// spreadsheet gets a number rather than a text.
struct TExportColumn {
    std::string Caption;
    int Width = 64;  // pixels
    TAlignment Alignment = taLeftJustify;
};

struct TExportCell {
    std::string Text;
    bool IsNumber = false;
    double Number = 0;
};

struct TExportTable {
    std::vector<TExportColumn> Columns;
    std::vector<std::vector<TExportCell>> Rows;
    // Empty when the grid shows no footer; else one cell per column.
    std::vector<TExportCell> Footer;
};

// The file a grid export writes: "." + ext is added unless the name already ends with it,
// ignoring letter case ("report.xls" stays, "report" becomes "report.XLS").
std::string ExportFileName(const std::string& fileName, const std::string& ext);
// Writes the bytes, creating or truncating the file; raises EInOutError naming the file and the
// system's reason when it cannot be written.
void WriteExportFile(const std::string& fileName, const std::string& bytes);
