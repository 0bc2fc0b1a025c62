#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Data/DataSet.h"
#include "Platform/Data/FilterExpression.h"
#include "Platform/Data/RecordStore.h"

// A table's whole content: its field definitions and its records in stored order. What the
// client data set called its data packet.
struct TDataPacket {
    TFieldDefs FieldDefs;
    std::vector<std::vector<TCell>> Rows;
};

// The in-memory table under every data set of the module (field-list answers, grid data,
// ware tables). Records keep the order they were stored in; an index (IndexFieldNames or a
// named index) and a filter give the cursor its own order and subset without touching it.
//
// Close discards the records and keeps the fields; Open after Close gives the same fields,
// open and empty.
class TMemTable : public TDataSet {
    YJ_CLASS(TMemTable, TDataSet)
public:
    explicit TMemTable(TComponent* owner = nullptr);
    ~TMemTable() override;

    // Fields from FieldDefs, then open and empty. Raises EDatabaseError when open, without
    // field definitions, or when the index or filter in force names a field it lacks.
    void CreateDataSet();
    // Removes every record; the fields stay.
    void EmptyDataSet();

    // The whole content: definitions and every stored record (posted values; a filter does
    // not hide any). Empty rows when closed.
    TDataPacket Data() const;
    // Replaces definitions and records as a whole and opens the table on its first record.
    // A packet without fields, a row that does not fit the fields, or an index or filter in
    // force that the new fields cannot serve raises EDatabaseError and changes nothing. When
    // the table is open with the same fields, the records are swapped in place (one data-set
    // change); otherwise the table closes and opens again.
    void SetData(const TDataPacket& packet);
    void CopyFrom(const TMemTable& source);

    // Many records appended in one step, as a query answer brings them (see below).
    class TBulkAppend;

    void First() override;
    void Last() override;
    int MoveBy(int distance) override;
    int RecNo() const override;
    void SetRecNo(int value) override;
    int RecordCount() const override;

    TBookmark GetBookmark() const override;
    void GotoBookmark(const TBookmark& bookmark) override;
    bool BookmarkValid(const TBookmark& bookmark) const override;

    void Append() override;
    void Insert() override;
    void Edit() override;
    void Post() override;
    void Cancel() override;
    void Delete() override;

    using TDataSet::Locate;
    bool Locate(std::string_view keyFields, const std::vector<TFieldValue>& keyValues,
                TLocateOptions options = {}) override;

    // A new filter, switched on or off, takes effect at once; the cursor goes to the first
    // record.
    void SetFilter(std::string_view value) override;
    void SetFiltered(bool value) override;
    void SetFilterOptions(TFilterOptions value) override;

    // Fields separated by ';' that order the cursor: ascending, stable (equal keys keep their
    // stored order), numbers by value, texts in GBK order with ASCII letters folded. Setting it
    // clears IndexName; the current record stays current. An unknown field raises
    // EDatabaseError and changes nothing.
    const std::string& IndexFieldNames() const { return FIndexFieldNames; }
    void SetIndexFieldNames(std::string_view value);
    // A named index made by AddIndex; "" returns to the stored order. An unknown name raises
    // EDatabaseError "Index 'X' not found".
    const std::string& IndexName() const { return FIndexName; }
    void SetIndexName(std::string_view value);
    // ixDescending orders every field descending; texts compare case-sensitively unless
    // ixCaseInsensitive. A blank or duplicate name, or an unknown field, raises EDatabaseError.
    void AddIndex(std::string_view name, std::string_view fields, TIndexOptions options = {});
    // A blank name does nothing; an unknown one raises EDatabaseError. Deleting the current
    // index returns to the stored order.
    void DeleteIndex(std::string_view name);

protected:
    void InternalOpen() override;
    void InternalClose() override;
    TCellView GetFieldData(int index) const override;
    void SetFieldData(int index, TCell value) override;

private:
    friend class TBulkAppend;
    using TRecord = TStoredRecord;
    struct TSortKey {
        int Field;
        TFieldType Type;
        bool Descending;
        bool CaseInsensitive;
    };
    struct TIndexDef {
        std::string Name;
        std::string Fields;
        TIndexOptions Options;
    };
    using TFieldInfos = std::vector<TFilterExpression::TFieldInfo>;

    static TFieldInfos InfoOf(const TFieldDefs& defs);
    TFieldInfos InfoOfFields() const;
    std::vector<TSortKey> ResolveSort(const TFieldInfos& fields) const;
    static std::vector<TSortKey> ResolveSort(std::string_view names, TIndexOptions options, const TFieldInfos& fields);
    std::unique_ptr<TFilterExpression> ParseFilter(const TFieldInfos& fields) const;

    bool Identity() const { return FSort.empty() && !FFilterExpr; }
    void StoreCells(TRecord& record, const std::vector<TCell>& cells);
    bool Passes(const TRecord& record) const;
    int CompareRecords(const TRecord& a, const TRecord& b) const;
    int SortedPosition(const TRecord& record) const;
    void RebuildView();
    int ViewIndexOf(std::uint64_t id) const;
    int StoredIndexOf(const TRecord* record) const;
    TRecord* Current() const;
    void MoveTo(int index);
    void Settle(int index);
    void Reordered(bool keepCurrent);
    void DiscardEdit();
    void AppendStored(const std::vector<TRecord*>& records);
    TFieldDefs DefsOfFields() const;
    void Install(const TFieldDefs& defs, TRecordStore store, std::vector<TRecord*> rows);

    // Every record lives in FStore; FRows holds them in stored order, FView in the cursor's.
    TRecordStore FStore;
    std::vector<TRecord*> FRows;
    std::vector<TRecord*> FView;
    int FCurrent = -1;
    // While editing or inserting: the record the fields show and write. While inserting, FCurrent
    // is the record the new one goes before.
    std::vector<TCell> FBuffer;
    bool FAppending = false;
    bool FSavedBof = true;
    bool FSavedEof = true;
    std::vector<TSortKey> FSort;
    std::unique_ptr<TFilterExpression> FFilterExpr;
    std::string FIndexFieldNames;
    std::string FIndexName;
    std::vector<TIndexDef> FIndexDefs;
};

// Records appended to an open table in one step, as a query answer brings them: room for all
// of them taken up front, their texts decoded by the caller into one buffer that the table
// takes over, the view and the cursor brought up to date once. Nothing reaches the table
// before Post; records left unposted when the appender ends are dropped.
//
//   TMemTable::TBulkAppend bulk(table, records, textBytes);
//   decode into bulk.Text(); then per record: bulk.Add(); bulk.SetText(field, text) ...
//   bulk.Post();
class TMemTable::TBulkAppend {
public:
    // Posts a pending edit first, as Append does. Raises EDatabaseError on a closed table and
    // for textBytes of 4 GiB or more.
    TBulkAppend(TMemTable& table, std::size_t records, std::size_t textBytes);
    ~TBulkAppend();
    TBulkAppend(const TBulkAppend&) = delete;
    TBulkAppend& operator=(const TBulkAppend&) = delete;

    // textBytes bytes for the records' texts; owned by the table from the start.
    char* Text() const { return FText; }
    // Starts the next record, its fields null.
    void Add();
    // A field of the record just added, from its text as SetAsString takes it: "" leaves it
    // null, a text its type refuses raises EConvertError and leaves it null. A text inside
    // Text() stays where it lies; any other text is copied.
    void SetText(int field, std::string_view text)
    {
        // The common case, a text of a string field lying in the buffer, without a call.
        if (FCells != nullptr && static_cast<std::size_t>(field) < FKinds.size() && FEpoch == FTable.FStore.Epoch() &&
            FKinds[static_cast<std::size_t>(field)] == TCellKind::Text && !text.empty() && Inside(text)) {
            FCells[field] = TRecordStore::TextCell(text);
            return;
        }
        SetTextChecked(field, text);
    }
    // Adds a record of the parts of record between separator bytes: part i fills field
    // fieldOfPart[i] (none for -1; parts past the list are dropped) as SetText would. record
    // lies in Text(). Answers how many parts their field refused (those stay null), and the
    // first refusal's message in firstRefusal.
    int AddParts(std::string_view record, char separator, const std::vector<int>& fieldOfPart,
                 std::string& firstRefusal);
    // The records join the table as Append and Post of each would leave it (stored at the end,
    // placed by the index, hidden by the filter, the last one shown current) with one
    // data-set change for all.
    void Post();

private:
    TMemTable& FTable;
    char* FText = nullptr;
    std::size_t FTextBytes = 0;
    std::vector<TRecord*> FRecords;
    TStoredCell* FCells = nullptr;  // of the record just added
    std::vector<TCellKind> FKinds;
    std::uint64_t FNextId = 0;
    std::uint64_t FLastId = 0;
    std::uint64_t FEpoch = 0;
    bool FPosted = false;

    void CheckStore() const;
    void SetTextChecked(int field, std::string_view text);
    bool Inside(std::string_view text) const
    {
        const std::less_equal<const char*> le;
        return FText != nullptr && le(FText, text.data()) && le(text.data() + text.size(), FText + FTextBytes);
    }
};
