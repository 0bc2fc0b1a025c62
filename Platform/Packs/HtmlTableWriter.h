#pragma once
#include <string>

#include "Platform/Packs/ExportTable.h"

// The table as one HTML page in GBK, as the trader's office software expects the module's
// texts: a header row, the rows, the footer row when there is one. Every text is escaped (&, <,
// >, " and '), so a value from the server shows as text and never becomes markup; a character
// GBK lacks is written as a numeric character reference. Lines end with CR LF.
std::string HtmlTableBytes(const TExportTable& table);

// The text with &, <, >, " and ' replaced by their entities (UTF-8 in and out).
std::string HtmlEscape(const std::string& text);
