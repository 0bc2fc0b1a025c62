#include "Platform/Packs/XlsWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace Xls {
namespace {

// Little-endian byte sink.
class TBytes {
public:
    void U8(unsigned v) { FData.push_back(static_cast<char>(v & 0xFF)); }
    void U16(unsigned v)
    {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v)
    {
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void F64(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        U32(static_cast<std::uint32_t>(bits));
        U32(static_cast<std::uint32_t>(bits >> 32));
    }
    void Raw(const std::string& s) { FData += s; }
    void PatchU32(std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            FData[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    std::size_t Size() const { return FData.size(); }
    const std::string& Str() const { return FData; }
    std::string& Data() { return FData; }

private:
    std::string FData;
};

// Record types.
constexpr unsigned rtBOF = 0x0809, rtEOF = 0x000A, rtCodePage = 0x0042, rtWindow1 = 0x003D, rtFont = 0x0031,
                   rtXF = 0x00E0, rtStyle = 0x0293, rtBoundSheet = 0x0085, rtSST = 0x00FC,
                   rtContinue = 0x003C, rtDimensions = 0x0200, rtWindow2 = 0x023E, rtColInfo = 0x007D,
                   rtLabelSST = 0x00FD, rtNumber = 0x0203;
// The largest record body the format allows.
constexpr std::size_t MaxRecordData = 8224;
constexpr int MaxRowsPerSheet = 65536;
constexpr int MaxColumns = 256;
constexpr std::size_t MaxStringChars = 32767;

void Record(TBytes& out, unsigned type, const TBytes& body)
{
    out.U16(type);
    out.U16(static_cast<unsigned>(body.Size()));
    out.Raw(body.Str());
}

void Bof(TBytes& out, unsigned substream)
{
    TBytes b;
    b.U16(0x0600);     // BIFF8
    b.U16(substream);  // 0x0005 workbook globals, 0x0010 worksheet
    b.U16(0x0DBB);     // build
    b.U16(0x07CC);     // year
    b.U32(0);          // history flags
    b.U32(0x00000006); // lowest version that can read the file
    Record(out, rtBOF, b);
}

void Eof(TBytes& out) { Record(out, rtEOF, TBytes()); }

void Font(TBytes& out, unsigned weight)
{
    TBytes b;
    b.U16(200);     // height in twips: 10 points
    b.U16(0);       // attributes
    b.U16(0x7FFF);  // automatic colour
    b.U16(weight);  // 400 normal, 700 bold
    b.U16(0);       // no super- or subscript
    b.U8(0);        // no underline
    b.U8(0);        // family
    b.U8(0);        // character set
    b.U8(0);
    const std::string name = "Arial";
    b.U8(static_cast<unsigned>(name.size()));
    b.U8(0);  // 8-bit characters
    b.Raw(name);
    Record(out, rtFont, b);
}

// Horizontal alignment codes of a cell format: 1 left, 2 centre, 3 right.
void Xf(TBytes& out, bool style, unsigned font, unsigned horizontal)
{
    TBytes b;
    b.U16(font);
    b.U16(0);                          // "General"
    b.U16(style ? 0xFFF5 : 0x0001);    // locked; a style format has no parent
    b.U8(horizontal | 0x20);           // vertically at the bottom
    b.U8(0);                           // no rotation
    b.U8(0);                           // indent
    b.U8(style ? 0 : 0xF8);            // which attributes a cell format sets itself
    b.U32(0);                          // no borders
    b.U32(0);
    b.U16(0x20C0);                     // pattern colours: automatic
    Record(out, rtXF, b);
}

// Cell formats: 15 default cells, then left, right, centre and a bold centred header.
constexpr unsigned XfGeneral = 15, XfLeft = 16, XfRight = 17, XfCentre = 18, XfHeader = 19;

unsigned XfOf(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify:
        return XfRight;
    case taCenter:
        return XfCentre;
    default:
        return XfLeft;
    }
}

// The shared string table with its continuation records: a text never splits its header and
// a continuation that carries the rest of a text begins with that text's option byte.
class TSharedStrings {
public:
    unsigned Add(const std::u16string& text)
    {
        ++FTotal;
        auto [it, added] = FIndex.try_emplace(text, static_cast<unsigned>(FTexts.size()));
        if (added)
            FTexts.push_back(&it->first);
        return it->second;
    }

    void Write(TBytes& out) const
    {
        TBytes body;
        body.U32(FTotal);
        body.U32(static_cast<std::uint32_t>(FTexts.size()));
        bool first = true;
        auto flush = [&] {
            Record(out, first ? rtSST : rtContinue, body);
            body = TBytes();
            first = false;
        };
        for (const std::u16string* text : FTexts) {
            const std::size_t length = std::min(text->size(), MaxStringChars);
            // The character count and option byte stay together with at least one character.
            if (body.Size() + 3 + 2 > MaxRecordData)
                flush();
            body.U16(static_cast<unsigned>(length));
            body.U8(0x01);  // UTF-16
            for (std::size_t i = 0; i < length; ++i) {
                if (body.Size() + 2 > MaxRecordData) {
                    flush();
                    body.U8(0x01);
                }
                body.U16((*text)[i]);
            }
        }
        if (first || body.Size() > 0)
            flush();
    }

private:
    std::uint32_t FTotal = 0;
    std::unordered_map<std::u16string, unsigned> FIndex;
    std::vector<const std::u16string*> FTexts;
};

void Cell(TBytes& out, int row, int col, unsigned xf, const TExportCell& cell, TSharedStrings& strings)
{
    TBytes b;
    b.U16(static_cast<unsigned>(row));
    b.U16(static_cast<unsigned>(col));
    b.U16(xf);
    if (cell.IsNumber) {
        b.F64(cell.Number);
        Record(out, rtNumber, b);
    } else {
        b.U32(strings.Add(Utf16Of(cell.Text)));
        Record(out, rtLabelSST, b);
    }
}

// Pixels to the column width unit: 1/256 of the width of a digit, seven pixels in the
// default font.
unsigned ColumnWidthUnits(int pixels)
{
    const long units = (std::max(pixels, 0) * 256L + 3) / 7;
    return static_cast<unsigned>(std::min(units, 0xFF00L));
}

std::string SheetBytes(const TExportTable& table, std::size_t firstRow, std::size_t rowCount, bool withFooter,
                       TSharedStrings& strings)
{
    const int columns = static_cast<int>(table.Columns.size());
    const int rows = 1 + static_cast<int>(rowCount) + (withFooter ? 1 : 0);
    TBytes out;
    Bof(out, 0x0010);
    TBytes dim;
    dim.U32(0);
    dim.U32(static_cast<std::uint32_t>(rows));
    dim.U16(0);
    dim.U16(static_cast<unsigned>(columns));
    dim.U16(0);
    Record(out, rtDimensions, dim);
    for (int c = 0; c < columns; ++c) {
        TBytes info;
        info.U16(static_cast<unsigned>(c));
        info.U16(static_cast<unsigned>(c));
        info.U16(ColumnWidthUnits(table.Columns[c].Width));
        info.U16(XfGeneral);
        info.U16(0);
        info.U16(0);
        Record(out, rtColInfo, info);
    }
    for (int c = 0; c < columns; ++c)
        Cell(out, 0, c, XfHeader, TExportCell{table.Columns[c].Caption}, strings);
    auto writeRow = [&](int row, const std::vector<TExportCell>& cells) {
        for (int c = 0; c < columns && c < static_cast<int>(cells.size()); ++c)
            Cell(out, row, c, XfOf(table.Columns[c].Alignment), cells[c], strings);
    };
    for (std::size_t r = 0; r < rowCount; ++r)
        writeRow(1 + static_cast<int>(r), table.Rows[firstRow + r]);
    if (withFooter)
        writeRow(rows - 1, table.Footer);
    TBytes window;
    window.U16(0x06B6);  // grid lines, headings, zeros shown; the first sheet selected
    window.U16(0);
    window.U16(0);
    window.U32(64);      // automatic grid line colour
    window.U16(0);
    window.U16(0);
    window.U32(0);
    Record(out, rtWindow2, window);
    Eof(out);
    return std::move(out.Data());
}

} // namespace

std::u16string Utf16Of(const std::string& utf8)
{
    std::u16string out;
    out.reserve(utf8.size());
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned c = s[i];
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        auto cont = [&](std::size_t k) { return i + k < n && (s[i + k] & 0xC0) == 0x80; };
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c < 0xE0 && cont(1)) {
            cp = ((c & 0x1F) << 6) | (s[i + 1] & 0x3F);
            len = 2;
        } else if (c >= 0xE0 && c < 0xF0 && cont(1) && cont(2)) {
            cp = ((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F);
            len = 3;
            if (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))
                cp = 0xFFFD;
        } else if (c >= 0xF0 && c < 0xF5 && cont(1) && cont(2) && cont(3)) {
            cp = ((c & 0x07) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF)
                cp = 0xFFFD;
        }
        i += len;
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

std::string CompoundFileBytes(const std::string& workbook)
{
    constexpr std::uint32_t SectorSize = 512, FreeSect = 0xFFFFFFFF, EndOfChain = 0xFFFFFFFE, FatSect = 0xFFFFFFFD,
                            DifSect = 0xFFFFFFFC, NoStream = 0xFFFFFFFF;
    constexpr std::uint32_t EntriesPerSector = SectorSize / 4;
    constexpr std::uint32_t HeaderDifat = 109;
    // Streams below 4096 bytes would belong to the mini stream: the workbook is padded instead.
    std::string stream = workbook;
    if (stream.size() < 4096)
        stream.resize(4096, '\0');
    if (stream.size() > 0xFFFFFFFFull - SectorSize)
        throw EXlsError("workbook too large for a compound document");
    const std::uint32_t streamSectors = static_cast<std::uint32_t>((stream.size() + SectorSize - 1) / SectorSize);
    stream.resize(static_cast<std::size_t>(streamSectors) * SectorSize, '\0');

    // The allocation table covers itself and its own extension sectors: settle the counts.
    std::uint32_t fat = 1, difat = 0;
    for (;;) {
        const std::uint32_t total = streamSectors + 1 + fat + difat;
        const std::uint32_t needFat = (total + EntriesPerSector - 1) / EntriesPerSector;
        const std::uint32_t needDifat =
            needFat > HeaderDifat ? (needFat - HeaderDifat + EntriesPerSector - 2) / (EntriesPerSector - 1) : 0;
        if (needFat == fat && needDifat == difat)
            break;
        fat = needFat;
        difat = needDifat;
    }
    const std::uint32_t dirSector = streamSectors;
    const std::uint32_t firstFat = dirSector + 1;
    const std::uint32_t firstDifat = firstFat + fat;

    TBytes out;
    // Header.
    out.Raw(std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    out.Raw(std::string(16, '\0'));  // class id
    out.U16(0x003E);                 // minor version
    out.U16(0x0003);                 // major version 3
    out.U16(0xFFFE);                 // little-endian
    out.U16(9);                      // 512-byte sectors
    out.U16(6);                      // 64-byte mini sectors
    out.Raw(std::string(6, '\0'));
    out.U32(0);                      // directory sectors (always 0 in version 3)
    out.U32(fat);
    out.U32(dirSector);
    out.U32(0);                      // transactions
    out.U32(4096);                   // mini stream cut-off
    out.U32(EndOfChain);             // no mini allocation table
    out.U32(0);
    out.U32(difat ? firstDifat : EndOfChain);
    out.U32(difat);
    for (std::uint32_t i = 0; i < HeaderDifat; ++i)
        out.U32(i < fat ? firstFat + i : FreeSect);

    out.Raw(stream);

    // Directory: the root storage and the workbook stream.
    auto entry = [&](const std::u16string& name, unsigned type, std::uint32_t child, std::uint32_t start,
                     std::uint32_t size) {
        for (char16_t ch : name)
            out.U16(ch);
        out.Raw(std::string(64 - 2 * name.size(), '\0'));
        out.U16(name.empty() ? 0 : static_cast<unsigned>(2 * (name.size() + 1)));
        out.U8(type);
        out.U8(type ? 1 : 0);  // black
        out.U32(NoStream);
        out.U32(NoStream);
        out.U32(child);
        out.Raw(std::string(16 + 4 + 16, '\0'));  // class id, state, times
        out.U32(start);
        out.U32(size);
        out.U32(0);
    };
    entry(u"Root Entry", 5, 1, EndOfChain, 0);
    entry(u"Workbook", 2, NoStream, 0, static_cast<std::uint32_t>(std::max<std::size_t>(workbook.size(), 4096)));
    entry(u"", 0, NoStream, 0, 0);
    entry(u"", 0, NoStream, 0, 0);

    // Allocation table.
    std::vector<std::uint32_t> table(static_cast<std::size_t>(fat) * EntriesPerSector, FreeSect);
    for (std::uint32_t s = 0; s < streamSectors; ++s)
        table[s] = s + 1 < streamSectors ? s + 1 : EndOfChain;
    table[dirSector] = EndOfChain;
    for (std::uint32_t i = 0; i < fat; ++i)
        table[firstFat + i] = FatSect;
    for (std::uint32_t i = 0; i < difat; ++i)
        table[firstDifat + i] = DifSect;
    for (std::uint32_t v : table)
        out.U32(v);
    // Extension of the header's list of allocation-table sectors: 127 entries and a link each.
    for (std::uint32_t d = 0; d < difat; ++d) {
        for (std::uint32_t i = 0; i < EntriesPerSector - 1; ++i) {
            const std::uint32_t n = HeaderDifat + d * (EntriesPerSector - 1) + i;
            out.U32(n < fat ? firstFat + n : FreeSect);
        }
        out.U32(d + 1 < difat ? firstDifat + d + 1 : EndOfChain);
    }
    return std::move(out.Data());
}

} // namespace Xls

std::string XlsWorkbookBytes(const TExportTable& table)
{
    using namespace Xls;
    if (table.Columns.size() > static_cast<std::size_t>(MaxColumns))
        throw EXlsError("a sheet holds at most 256 columns, the table has " + std::to_string(table.Columns.size()));
    const bool footer = !table.Footer.empty();
    // Rows per sheet after the header row; the footer goes on the last sheet.
    const std::size_t perSheet = MaxRowsPerSheet - 1;
    std::size_t sheets = std::max<std::size_t>(1, (table.Rows.size() + (footer ? 1 : 0) + perSheet - 1) / perSheet);

    TSharedStrings strings;
    std::vector<std::string> sheetBytes;
    for (std::size_t s = 0; s < sheets; ++s) {
        const std::size_t first = s * perSheet;
        const std::size_t count = std::min(perSheet, table.Rows.size() - std::min(first, table.Rows.size()));
        const bool last = s + 1 == sheets;
        sheetBytes.push_back(SheetBytes(table, first, count, last && footer, strings));
    }

    TBytes globals;
    Bof(globals, 0x0005);
    TBytes codePage;
    codePage.U16(1200);  // UTF-16
    Record(globals, rtCodePage, codePage);
    TBytes window;
    window.U16(0);
    window.U16(0);
    window.U16(0x3000);
    window.U16(0x1E00);
    window.U16(0x0038);
    window.U16(0);
    window.U16(0);
    window.U16(1);
    window.U16(0x0258);
    Record(globals, rtWindow1, window);
    // Four fonts: the format skips index 4, so the bold one is the fourth.
    Font(globals, 400);
    Font(globals, 400);
    Font(globals, 400);
    Font(globals, 700);
    for (int i = 0; i < 15; ++i)
        Xf(globals, true, 0, 0);
    Xf(globals, false, 0, 0);
    Xf(globals, false, 0, 1);
    Xf(globals, false, 0, 3);
    Xf(globals, false, 0, 2);
    Xf(globals, false, 3, 2);
    TBytes style;
    style.U16(0x8000);  // the built-in "Normal" style on format 0
    style.U8(0);
    style.U8(0xFF);
    Record(globals, rtStyle, style);
    std::vector<std::size_t> offsetAt;
    for (std::size_t s = 0; s < sheets; ++s) {
        TBytes sheet;
        offsetAt.push_back(globals.Size() + 4);
        sheet.U32(0);  // the sheet's offset, patched below
        sheet.U8(0);   // visible
        sheet.U8(0);   // worksheet
        const std::string name = "Sheet" + std::to_string(s + 1);
        sheet.U8(static_cast<unsigned>(name.size()));
        sheet.U8(0);
        sheet.Raw(name);
        Record(globals, rtBoundSheet, sheet);
    }
    strings.Write(globals);
    Eof(globals);

    std::size_t at = globals.Size();
    for (std::size_t s = 0; s < sheets; ++s) {
        globals.PatchU32(offsetAt[s], static_cast<std::uint32_t>(at));
        at += sheetBytes[s].size();
    }
    for (const std::string& sheet : sheetBytes)
        globals.Raw(sheet);
    return CompoundFileBytes(globals.Data());
}
