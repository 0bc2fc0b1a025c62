#pragma once
#include <string>

#include "Platform/Packs/ExportTable.h"

// The table as GBK text without separators: each column is as wide as its widest text in GBK
// bytes (a Chinese character takes two, as in a fixed-pitch font) and every cell is padded to
// it with blanks, on the left for right-aligned columns, on both sides for centred ones (the
// odd blank on the right), so the columns line up; one blank follows every column but the last,
// so that neighbouring values never run together. The header line comes first and the footer
// line, when there is one, last; blanks at the end of a line are left out; lines end with
// CR LF.
std::string TextTableBytes(const TExportTable& table);
