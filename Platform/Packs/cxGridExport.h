#pragma once
#include <string>

#include "Platform/Packs/ExportTable.h"
#include "Platform/Packs/cxGrid.h"

// The grid's first view as an export writes it: visible columns in their order with their
// captions and widths, every row the view shows (its sort and filter applied, all of them,
// not only the selected ones) with the texts the editors show, numeric fields also as numbers
// (unless an image combo shows a description instead), and the footer texts when the footer
// is shown.
TExportTable ExportTableOf(TcxGrid& grid);

// The platform's grid export, one call per format. The file gets "." + ext unless its name ends
// so already (ignoring case). A file that cannot be written raises EInOutError; nothing is
// reported as written then. Groups are not expanded in this view, so expand has no effect;
// saveAll false exports only the focused row.
void ExportGridToExcel(const std::string& fileName, TcxGrid& grid, bool expand = true, bool saveAll = true,
                       bool useNativeFormat = true, const std::string& ext = "xls");
void ExportGridToHTML(const std::string& fileName, TcxGrid& grid, bool expand = true, bool saveAll = true,
                      const std::string& ext = "html");
// The text export lines its columns up (Platform/Packs/TextTableWriter.h); separator, begin and
// end strings other than empty are placed between, before and after the cells of a line.
void ExportGridToText(const std::string& fileName, TcxGrid& grid, bool expand = true, bool saveAll = true,
                      const std::string& separator = "", const std::string& beginString = "",
                      const std::string& endString = "", const std::string& ext = "txt");
