#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "Platform/Data/DBTypes.h"

// One stored value: 16 bytes, no allocation of its own. A text lies in its store's text
// chunks.
struct TStoredCell {
    enum class TTag : std::uint8_t { Null, Integer, Float, Boolean, Text };
    union {
        std::int64_t Int;
        double Float;
        bool Bool;
        const char* Text;
    };
    std::uint32_t Length;
    TTag Tag;

    TCellView View() const
    {
        switch (Tag) {
        case TTag::Integer: return Int;
        case TTag::Float: return Float;
        case TTag::Boolean: return Bool;
        case TTag::Text: return std::string_view(Text, Length);
        case TTag::Null: break;
        }
        return {};
    }
};

// One record of a table: its identity (0 while the slot is free) and its cells.
struct TStoredRecord {
    std::uint64_t Id;
    TStoredCell* Cells;
};

// The records and texts of one table. Records come from blocks of many (reserved up front for
// a bulk load) and texts from chunks of many, so that a table of a million cells makes a
// handful of allocations and Reset frees them all in one step. Records never move: a pointer
// to a record stays valid until it is released or the store is reset. A text stays where it
// lies until the store is reset or gathers its live texts anew, which Assign and Release may
// do once edits have left more waste than live text; no caller holds a view across them.
class TRecordStore {
public:
    TRecordStore() = default;
    TRecordStore(const TRecordStore&) = delete;
    TRecordStore& operator=(const TRecordStore&) = delete;
    TRecordStore(TRecordStore&&) noexcept = default;
    TRecordStore& operator=(TRecordStore&&) noexcept = default;

    // Drops every record and text; records made from now on have fieldCount cells.
    void Reset(int fieldCount);
    int FieldCount() const { return FFieldCount; }
    // Different after every Reset (of any store): records taken before it are gone.
    std::uint64_t Epoch() const { return FEpoch; }

    // The next count records come from one block.
    void Reserve(std::size_t count);
    // A record of null cells.
    TStoredRecord* New(std::uint64_t id);
    // The record's slot is reused by a later New; its texts are waste until compacted.
    void Release(TStoredRecord* record);

    // Writes one cell, copying a text into the store. Raises EDatabaseError for a text of
    // 4 GiB or more.
    void Assign(TStoredRecord& record, int field, const TCell& value);
    // A cell of text that already lies in the store (a chunk from AdoptText or a text from
    // Keep), of less than 4 GiB (CheckedTextCell raises EDatabaseError for a longer one). An
    // empty text stays an empty text, not null.
    static TStoredCell TextCell(std::string_view text)
    {
        TStoredCell c;
        c.Text = text.data();
        c.Length = static_cast<std::uint32_t>(text.size());
        c.Tag = TStoredCell::TTag::Text;
        return c;
    }
    static TStoredCell CheckedTextCell(std::string_view text);
    static TStoredCell ValueCell(const TCell& value);  // not for texts
    // A text copied into the store, to be given to TextCell.
    std::string_view Keep(std::string_view text);
    // A chunk of texts that records will point into (a decoded answer), owned from now on.
    void AdoptText(std::unique_ptr<char[]> chunk, std::size_t usedBytes);

private:
    struct TBlock {
        std::unique_ptr<TStoredRecord[]> Records;
        std::unique_ptr<TStoredCell[]> Cells;
        std::size_t Used = 0;
        std::size_t Capacity = 0;
    };
    struct TChunk {
        std::unique_ptr<char[]> Bytes;
        std::size_t Used = 0;
        std::size_t Capacity = 0;
    };
    void AddBlock(std::size_t capacity);
    void Forget(const TStoredCell& cell);
    void CompactWhenWasteful();

    int FFieldCount = 0;
    std::uint64_t FEpoch = 0;
    std::vector<TBlock> FBlocks;
    std::vector<TStoredRecord*> FFree;
    std::size_t FReserve = 0;
    std::vector<TChunk> FChunks;
    std::size_t FTextBytes = 0;   // in chunks, live or not
    std::size_t FWasteBytes = 0;  // of texts no cell points at any more
};
