#pragma once
#include <string>

#include "Platform/Base/Exception.h"
#include "Platform/Packs/ExportTable.h"

YJ_DECLARE_EXCEPTION(EXlsError, Exception);

// The spreadsheet's native binary workbook: BIFF8 records in the "Workbook" stream of a
// compound document (512-byte sectors, version 3). Texts go to the shared string table as
// UTF-16, numeric cells as numbers; the header row comes first and the footer, when there is
// one, last. A sheet holds at most 65 536 rows, so a longer table continues on further sheets
// ("Sheet2", ...), each with the header row again. More than 256 columns raise EXlsError.
std::string XlsWorkbookBytes(const TExportTable& table);

namespace Xls {
// The compound document holding one stream named "Workbook" (exposed for tests).
std::string CompoundFileBytes(const std::string& workbook);
// The UTF-16 code units of a UTF-8 text; a byte that starts no valid character becomes U+FFFD.
std::u16string Utf16Of(const std::string& utf8);
} // namespace Xls
