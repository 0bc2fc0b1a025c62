/*
 * Builds new records straight in the table's own store and joins them to the table in one final
 * step. The constructor settles any pending edit, reserves record slots, ids and one text buffer,
 * and notes the store's epoch. Each record is then started by Add and filled by SetText, or both
 * at once by AddParts, with text cells pointing into the buffer instead of copying it. Post hands
 * the list to AppendStored; without it the destructor gives the slots back. An epoch that no
 * longer matches means the store was reset and the held pointers are dead.
 */
#include "Platform/Data/MemTable.h"

#include <bit>
#include <cstring>
#include <limits>
#include <string>

#include "Platform/Base/NumConv.h"
#include "Platform/Data/FieldConvert.h"
#include "Platform/Data/RecordIds.h"

TMemTable::TBulkAppend::TBulkAppend(TMemTable& table, std::size_t records, std::size_t textBytes)
    : FTable(table), FTextBytes(textBytes)
{
    FTable.CheckActive();
    FTable.CheckBrowseMode();
    FKinds.reserve(static_cast<std::size_t>(FTable.FieldCount()));
    for (int i = 0; i < FTable.FieldCount(); ++i)
        FKinds.push_back(CellKindOf(FTable.Fields(i)->DataType()));
    // A cell keeps its text length in 32 bits. Capping the whole buffer here lets any text inside
    // it become a cell without a length check of its own.
    if (textBytes > std::numeric_limits<std::uint32_t>::max())
        throw EDatabaseError("A text buffer of " + std::to_string(textBytes) + " bytes is too large for a table");
    FRecords.reserve(records);
    FTable.FStore.Reserve(records);
    if (textBytes > 0) {
        auto text = std::make_unique_for_overwrite<char[]>(textBytes);
        // The pointer is taken before the move, since the store owns the buffer afterwards. The
        // bytes start uninitialised; the caller fills them.
        FText = text.get();
        FTable.FStore.AdoptText(std::move(text), textBytes);
    }
    if (records > 0) {
        // One draw covers the announced records: with records = 3 and a first id of 10, Add hands
        // out 10, 11 and 12, and FLastId is 13. A fourth Add draws a single id of its own.
        FNextId = NextRecordIds(records);
        FLastId = FNextId + records;
    }
    FEpoch = FTable.FStore.Epoch();
}

TMemTable::TBulkAppend::~TBulkAppend()
{
    // After a reset the pointers in FRecords lead into freed blocks, so there is nothing left to
    // release.
    if (FPosted || FEpoch != FTable.FStore.Epoch())
        return;
    for (TRecord* r : FRecords)
        FTable.FStore.Release(r);
}

namespace {

// part(index, text) for the first `limit` parts of s between separators, found eight bytes
// at a time: a query answer has a million of them.
template <typename Part>
void ForEachPart(std::string_view s, char separator, std::size_t limit, Part part)
{
    // Without this, the closing call after the loops would still report one part.
    if (limit == 0)
        return;
    std::size_t index = 0;
    std::size_t start = 0;
    std::size_t i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t low7 = 0x7F7F7F7F7F7F7F7Full;
        const std::uint64_t pattern = 0x0101010101010101ull * static_cast<unsigned char>(separator);
        for (; i + 8 <= s.size(); i += 8) {
            std::uint64_t w;
            std::memcpy(&w, s.data() + i, 8);
            const std::uint64_t x = w ^ pattern;
            // The high bit of each byte that equals the separator, exactly (no borrow between bytes).
            for (std::uint64_t marks = ~(((x & low7) + low7) | x | low7); marks != 0; marks &= marks - 1) {
                // On a little-endian machine the lowest mark is the earliest byte. A separator at
                // byte 2 sets bit 23, and 23 / 8 gives 2 again. The part may have begun in an
                // earlier word, which is why start is kept apart from i.
                const std::size_t end = i + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
                part(index, s.substr(start, end - start));
                start = end + 1;
                if (++index == limit)
                    return;
            }
        }
    }
    // Takes the last bytes that do not fill a word, or the whole text on a big-endian machine.
    for (; i < s.size(); ++i)
        if (s[i] == separator) {
            part(index, s.substr(start, i - start));
            start = i + 1;
            if (++index == limit)
                return;
        }
    // What follows the last separator is a part too: "ab|c" gives "ab" and "c", and an empty text
    // gives one empty part.
    part(index, s.substr(start));
}

} // namespace

void TMemTable::TBulkAppend::CheckStore() const
{
    if (FEpoch != FTable.FStore.Epoch())
        throw EDatabaseError("The table was emptied or closed while records were being appended");
}

void TMemTable::TBulkAppend::Add()
{
    CheckStore();
    const std::uint64_t id = FNextId < FLastId ? FNextId++ : NextRecordId();
    FRecords.push_back(FTable.FStore.New(id));
    FCells = FRecords.back()->Cells;
}

void TMemTable::TBulkAppend::SetTextChecked(int field, std::string_view text)
{
    CheckStore();
    if (FRecords.empty())
        throw EDatabaseError("No record added to set");
    if (field < 0 || static_cast<std::size_t>(field) >= FKinds.size())
        throw EListError("List index out of bounds (" + IntToStr(field) + ")");
    TStoredCell& cell = FRecords.back()->Cells[field];
    // The cell is made null before the conversion, so a text that CellFromText refuses by throwing
    // leaves null behind.
    cell = TRecordStore::ValueCell({});
    if (text.empty())
        return;
    if (FKinds[static_cast<std::size_t>(field)] != TCellKind::Text) {
        const TField* f = FTable.Fields(field);
        cell = TRecordStore::ValueCell(FieldConvert::CellFromText(f->DataType(), text, f->FieldName()));
        return;
    }
    cell = TRecordStore::CheckedTextCell(Inside(text) ? text : FTable.FStore.Keep(text));
}

// With fieldOfPart {2, -1, 0} and '|' as separator, "7|x|A|z" puts "7" in field 2, skips "x", puts
// "A" in field 0 and never reaches "z". A refused part does not stop the ones after it; an
// exception other than EConvertError does.
int TMemTable::TBulkAppend::AddParts(std::string_view record, char separator, const std::vector<int>& fieldOfPart,
                                     std::string& firstRefusal)
{
    Add();
    if (!Inside(record))
        throw EDatabaseError("A record to add must lie in the appender's text");
    // Locals, so that the stores into the cells do not make every lookup go to memory again.
    TStoredCell* const cells = FCells;
    const TCellKind* const kinds = FKinds.data();
    const std::size_t fields = FKinds.size();
    const int* const fieldOf = fieldOfPart.data();
    int refused = 0;
    ForEachPart(record, separator, fieldOfPart.size(), [&, cells, kinds, fields, fieldOf](std::size_t part, std::string_view text) {
        const int field = fieldOf[part];
        if (field < 0 || static_cast<std::size_t>(field) >= fields || text.empty())
            return;
        if (kinds[field] == TCellKind::Text) {
            cells[field] = TRecordStore::TextCell(text);
            return;
        }
        try {
            SetTextChecked(field, text);
        } catch (const EConvertError& e) {
            if (refused++ == 0)
                firstRefusal = e.Message();
        }
    });
    return refused;
}

void TMemTable::TBulkAppend::Post()
{
    if (FPosted)
        return;
    CheckStore();
    FTable.CheckActive();
    FTable.CheckBrowseMode();
    // Set before the hand-over, so that the destructor does not release records the table may
    // already hold, even if AppendStored throws.
    FPosted = true;
    FTable.AppendStored(FRecords);
}
