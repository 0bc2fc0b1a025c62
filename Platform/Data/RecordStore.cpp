/*
 * Keeps a table's records in blocks and their texts in chunks, and hands out pointers into both.
 * New takes a released slot first, then the next one of the last block; Keep copies texts into the
 * last chunk, while AdoptText takes over a filled buffer. Overwritten and released texts are
 * merely counted as waste, until Assign or Release finds enough of it to copy the live texts into
 * one new chunk. Reset drops everything and changes the epoch, by which holders of record pointers
 * can tell that these are gone.
 */
#include "Platform/Data/RecordStore.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <string>

namespace {

constexpr std::size_t FirstBlock = 256;
constexpr std::size_t LargestGrownBlock = 65536;
constexpr std::size_t ChunkSize = 64 * 1024;
// Waste is reclaimed once it passes this and outweighs the live texts.
constexpr std::size_t TolerableWaste = 1024 * 1024;

[[noreturn]] void TooLong(std::size_t size)
{
    throw EDatabaseError("A text of " + std::to_string(size) + " bytes is too long for a field");
}

TStoredCell NullCell()
{
    TStoredCell c;
    c.Int = 0;
    c.Length = 0;
    c.Tag = TStoredCell::TTag::Null;
    return c;
}

} // namespace

void TRecordStore::Reset(int fieldCount)
{
    // One counter serves all stores, so no two resets share an epoch. It hands out 1 first,
    // leaving 0 to a store that was never reset.
    static std::atomic<std::uint64_t> epochs{0};
    FEpoch = ++epochs;
    FFieldCount = std::max(fieldCount, 0);
    FBlocks.clear();
    FFree.clear();
    FReserve = 0;
    FChunks.clear();
    FTextBytes = 0;
    FWasteBytes = 0;
}

// Records and cells start uninitialised. New sets up each slot as it hands it out, so nothing may
// read past Used.
void TRecordStore::AddBlock(std::size_t capacity)
{
    TBlock block;
    block.Records = std::make_unique_for_overwrite<TStoredRecord[]>(capacity);
    block.Cells = std::make_unique_for_overwrite<TStoredCell[]>(capacity * static_cast<std::size_t>(FFieldCount));
    block.Capacity = capacity;
    FBlocks.push_back(std::move(block));
}

void TRecordStore::Reserve(std::size_t count)
{
    // Only the last block counts, as New fills no other. With 200 of 256 slots used, Reserve(100)
    // finds room for 56 and adds a block of exactly 100.
    const std::size_t room = FBlocks.empty() ? 0 : FBlocks.back().Capacity - FBlocks.back().Used;
    if (count > room)
        AddBlock(count);
}

TStoredRecord* TRecordStore::New(std::uint64_t id)
{
    TStoredRecord* r = nullptr;
    if (!FFree.empty()) {
        r = FFree.back();
        FFree.pop_back();
    } else {
        // Blocks double from 256 up to 65536. After a reserved block of 10 the next has 256 slots;
        // after one of 100000 it has 65536.
        if (FBlocks.empty() || FBlocks.back().Used == FBlocks.back().Capacity)
            AddBlock(FBlocks.empty() ? FirstBlock : std::clamp(FBlocks.back().Capacity * 2, FirstBlock, LargestGrownBlock));
        TBlock& block = FBlocks.back();
        r = &block.Records[block.Used];
        r->Cells = &block.Cells[block.Used * static_cast<std::size_t>(FFieldCount)];
        ++block.Used;
    }
    r->Id = id;
    // The tag alone makes a cell null; the rest is read only under another tag.
    for (int i = 0; i < FFieldCount; ++i)
        r->Cells[i].Tag = TStoredCell::TTag::Null;
    return r;
}

void TRecordStore::Forget(const TStoredCell& cell)
{
    if (cell.Tag == TStoredCell::TTag::Text)
        FWasteBytes += cell.Length;
}

// The slot keeps its old cells and tags until New reuses it. Id 0 is what makes compaction pass
// over them, so it must be set before CompactWhenWasteful runs.
void TRecordStore::Release(TStoredRecord* record)
{
    for (int i = 0; i < FFieldCount; ++i)
        Forget(record->Cells[i]);
    record->Id = 0;
    FFree.push_back(record);
    CompactWhenWasteful();
}

TStoredCell TRecordStore::CheckedTextCell(std::string_view text)
{
    if (text.size() > std::numeric_limits<std::uint32_t>::max())
        TooLong(text.size());
    return TextCell(text);
}

// Any other alternative, a string included, comes out as null; Assign handles strings before it
// gets here.
TStoredCell TRecordStore::ValueCell(const TCell& value)
{
    TStoredCell c = NullCell();
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        c.Int = *i;
        c.Tag = TStoredCell::TTag::Integer;
    } else if (const auto* d = std::get_if<double>(&value)) {
        c.Float = *d;
        c.Tag = TStoredCell::TTag::Float;
    } else if (const auto* b = std::get_if<bool>(&value)) {
        c.Bool = *b;
        c.Tag = TStoredCell::TTag::Boolean;
    }
    return c;
}

void TRecordStore::Assign(TStoredRecord& record, int field, const TCell& value)
{
    TStoredCell& cell = record.Cells[field];
    TStoredCell fresh = NullCell();
    if (const auto* s = std::get_if<std::string>(&value)) {
        // Checked before Keep, so that a text too long for a cell is not first copied into a
        // chunk.
        if (s->size() > std::numeric_limits<std::uint32_t>::max())
            TooLong(s->size());
        fresh = CheckedTextCell(Keep(*s));
    } else {
        fresh = ValueCell(value);
    }
    // The old text becomes waste only once the new cell is ready, so a throw above leaves the
    // field as it was. Compaction comes last because it must find the new text in the cell to
    // carry it over.
    Forget(cell);
    cell = fresh;
    CompactWhenWasteful();
}

std::string_view TRecordStore::Keep(std::string_view text)
{
    if (text.empty())
        return {};
    // Only the last chunk is tried: with 60000 of its 65536 bytes used, a text of 6000 starts a
    // new one. A text above 65536 bytes gets a chunk of its own size. Growing FChunks moves the
    // chunk objects but not their bytes, so earlier views hold.
    if (FChunks.empty() || FChunks.back().Capacity - FChunks.back().Used < text.size()) {
        TChunk chunk;
        chunk.Capacity = std::max(ChunkSize, text.size());
        chunk.Bytes = std::make_unique_for_overwrite<char[]>(chunk.Capacity);
        FChunks.push_back(std::move(chunk));
    }
    TChunk& chunk = FChunks.back();
    char* at = chunk.Bytes.get() + chunk.Used;
    std::memcpy(at, text.data(), text.size());
    chunk.Used += text.size();
    FTextBytes += text.size();
    return {at, text.size()};
}

void TRecordStore::AdoptText(std::unique_ptr<char[]> bytes, std::size_t usedBytes)
{
    TChunk chunk;
    chunk.Bytes = std::move(bytes);
    // Marked full, so Keep never writes into it, even when it is the only chunk.
    chunk.Used = chunk.Capacity = usedBytes;
    FTextBytes += usedBytes;
    // Kept before the last chunk, so that Keep goes on filling that one.
    FChunks.insert(FChunks.empty() ? FChunks.end() : FChunks.end() - 1, std::move(chunk));
}

void TRecordStore::CompactWhenWasteful()
{
    // Both limits must be passed. Of 3 MiB of text, 1.2 MiB of waste stays, being less than half;
    // 1.6 MiB sets off the copying.
    if (FWasteBytes <= TolerableWaste || FWasteBytes * 2 <= FTextBytes)
        return;
    TChunk fresh;
    // Bytes of an adopted buffer that no cell uses, such as separators, are not counted as waste,
    // so this can be more than gets copied.
    fresh.Capacity = std::max<std::size_t>(FTextBytes - FWasteBytes, 1);
    fresh.Bytes = std::make_unique_for_overwrite<char[]>(fresh.Capacity);
    for (TBlock& block : FBlocks)
        for (std::size_t r = 0; r < block.Used; ++r) {
            if (block.Records[r].Id == 0)
                continue;
            TStoredCell* cells = block.Records[r].Cells;
            for (int i = 0; i < FFieldCount; ++i)
                if (cells[i].Tag == TStoredCell::TTag::Text) {
                    char* at = fresh.Bytes.get() + fresh.Used;
                    std::memcpy(at, cells[i].Text, cells[i].Length);
                    cells[i].Text = at;
                    fresh.Used += cells[i].Length;
                }
        }
    // The old chunks can go only now, as the loop above was still reading from them. Any view or
    // buffer pointer into them is dead from here on.
    FChunks.clear();
    FTextBytes = fresh.Used;
    FWasteBytes = 0;
    fresh.Capacity = fresh.Used;  // full: the next Keep starts a chunk of its own
    FChunks.push_back(std::move(fresh));
}
