/*
 * Keeps records in memory and serves them as a data set with a cursor, a filter, a sort order,
 * bookmarks and one edit buffer. FRows lists the records in stored order, and FView lists those
 * that pass FFilterExpr, ordered by FSort. Both hold raw pointers to records in FStore, so
 * replacing the store means refilling them. FCurrent indexes FView and is -1 when the view is
 * empty. Append, Insert and Edit fill FBuffer; Post writes it to a record and places that record
 * in the view, while DiscardEdit drops it. Filter and sort changes end in RebuildView.
 */
#include "Platform/Data/MemTable.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Data/FieldConvert.h"
#include "Platform/Data/RecordIds.h"

namespace {


// Splits at semicolons, trims each part and drops the blank ones, so "A; ;B" gives A and B. The
// loop runs while start <= size so that the last name, which has no semicolon after it, is still
// taken: for "NAME; QTY" (9 characters) the second pass has start 5 and end 9, and start 10 then
// ends the loop.
std::vector<std::string> SplitNames(std::string_view names)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= names.size()) {
        std::size_t end = names.find(';', start);
        if (end == std::string_view::npos)
            end = names.size();
        std::string name = Trim(names.substr(start, end - start));
        if (!name.empty())
            out.push_back(std::move(name));
        start = end + 1;
    }
    return out;
}

bool IsNull(const TCellView& c)
{
    return std::holds_alternative<std::monostate>(c);
}

bool IsNull(const TCell& c)
{
    return std::holds_alternative<std::monostate>(c);
}

// Compares kind as well as value, since both sides are variants: a null and an empty text differ
// here, although a filter reads a null text as ''. StoreCells depends on this to turn one into the
// other.
bool SameCell(const TStoredCell& stored, const TCell& cell)
{
    return stored.View() == ViewOf(cell);
}

} // namespace

TMemTable::TMemTable(TComponent* owner) : TDataSet(owner) {}

TMemTable::~TMemTable() = default;

TMemTable::TFieldInfos TMemTable::InfoOf(const TFieldDefs& defs)
{
    TFieldInfos infos;
    for (const TFieldDef& d : defs)
        infos.push_back({d.Name, d.DataType});
    return infos;
}

TMemTable::TFieldInfos TMemTable::InfoOfFields() const
{
    TFieldInfos infos;
    for (int i = 0; i < FieldCount(); ++i)
        infos.push_back({Fields(i)->FieldName(), Fields(i)->DataType()});
    return infos;
}

// Turns field names into positions in fields, most significant key first. Blank names give no
// keys, which the rest of the class reads as stored order. One options set applies to all the
// names, so the fields of an index share direction and case handling.
std::vector<TMemTable::TSortKey> TMemTable::ResolveSort(std::string_view names, TIndexOptions options,
                                                        const TFieldInfos& fields)
{
    std::vector<TSortKey> keys;
    for (const std::string& name : SplitNames(names)) {
        auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return SameText(f.Name, name); });
        if (it == fields.end())
            throw EDatabaseError("Field '" + name + "' not found");
        keys.push_back({static_cast<int>(it - fields.begin()), it->DataType, options.Contains(ixDescending),
                        options.Contains(ixCaseInsensitive)});
    }
    return keys;
}

// A chosen index wins over FIndexFieldNames; the two setters each clear the other's name, so at
// most one is in force. Plain field names sort ascending and without regard to case.
std::vector<TMemTable::TSortKey> TMemTable::ResolveSort(const TFieldInfos& fields) const
{
    if (!FIndexName.empty()) {
        for (const TIndexDef& d : FIndexDefs)
            if (SameText(d.Name, FIndexName))
                return ResolveSort(d.Fields, d.Options, fields);
        throw EDatabaseError("Index '" + FIndexName + "' not found");
    }
    return ResolveSort(FIndexFieldNames, {ixCaseInsensitive}, fields);
}

// A null result means that every record passes; it comes from Filtered() being off as well as from
// a blank filter text.
std::unique_ptr<TFilterExpression> TMemTable::ParseFilter(const TFieldInfos& fields) const
{
    if (!Filtered())
        return nullptr;
    return TFilterExpression::Parse(Filter(), fields, FilterOptions());
}

void TMemTable::CreateDataSet()
{
    CheckInactive();
    if (FieldDefs().Count() == 0)
        throw EDatabaseError("Cannot create a data set without field definitions");
    // The sort and filter are resolved here for their exceptions alone and the results dropped.
    // InternalOpen resolves them again, but by then the fields would already be bound and the old
    // rows gone.
    const TFieldInfos infos = InfoOf(FieldDefs());
    ResolveSort(infos);
    ParseFilter(infos);
    // Binding comes before the store is reset, because Reset takes the cell count per record from
    // FieldCount().
    BindFields(FieldDefs());
    FRows.clear();
    FStore.Reset(FieldCount());
    Open();
}

void TMemTable::InternalOpen()
{
    if (FieldCount() == 0)
        throw EDatabaseError("Missing data provider or data packet");
    const TFieldInfos infos = InfoOfFields();
    // Both are resolved into locals first, so that an exception from the filter does not leave a
    // new FSort beside an old FFilterExpr.
    auto sort = ResolveSort(infos);
    auto filter = ParseFilter(infos);
    FSort = std::move(sort);
    FFilterExpr = std::move(filter);
    FBuffer.clear();
    RebuildView();
    FCurrent = FView.empty() ? -1 : 0;
    // The first record is current and Bof is set; an empty view sets Eof too, so a loop until Eof
    // does not start.
    SetCursorFlags(true, FView.empty());
}

// Closing discards the records themselves, not just the view of them: a table that is closed and
// opened again is empty. The pointer lists are emptied before the store that owns their records is
// reset.
void TMemTable::InternalClose()
{
    FBuffer.clear();
    FRows.clear();
    FView.clear();
    FStore.Reset(FieldCount());
    FCurrent = -1;
    FSort.clear();
    FFilterExpr.reset();
}

void TMemTable::EmptyDataSet()
{
    CheckActive();
    DiscardEdit();
    FRows.clear();
    FView.clear();
    FStore.Reset(FieldCount());
    Settle(0);
    DataEvent(deDataSetChange);
}

// Prefers FieldDefs() when the bound fields agree with it, and otherwise describes the fields one
// by one, so the result matches the cells that the records really hold.
TFieldDefs TMemTable::DefsOfFields() const
{
    if (FieldsMatch(FieldDefs()))
        return FieldDefs();
    TFieldDefs defs;
    for (int i = 0; i < FieldCount(); ++i) {
        const TField* f = Fields(i);
        TFieldDef d;
        d.Name = f->FieldName();
        d.DataType = f->DataType();
        d.Size = f->Size();
        d.Precision = f->Precision();
        d.FieldNo = i + 1;
        defs.Add(d);
    }
    return defs;
}

// Delivers every stored record in stored order, whatever the filter and sort show, and leaves out
// an edit still waiting in FBuffer. A closed table gives its field definitions with no rows.
TDataPacket TMemTable::Data() const
{
    TDataPacket packet;
    packet.FieldDefs = DefsOfFields();
    if (Active()) {
        packet.Rows.reserve(FRows.size());
        for (const TRecord* r : FRows) {
            std::vector<TCell> row;
            row.reserve(static_cast<std::size_t>(FieldCount()));
            for (int i = 0; i < FieldCount(); ++i)
                row.push_back(CellOf(r->Cells[i].View()));
            packet.Rows.push_back(std::move(row));
        }
    }
    return packet;
}

void TMemTable::SetData(const TDataPacket& packet)
{
    const TFieldDefs& defs = packet.FieldDefs;
    if (defs.Count() == 0)
        throw EDatabaseError("Cannot load a data packet without fields");
    // All rows are checked for cell count and cell type before anything is built, so a bad packet
    // leaves the table as it was. The message counts rows from 1: a misfit at r = 0 is reported as
    // row 1.
    for (std::size_t r = 0; r < packet.Rows.size(); ++r) {
        const auto& row = packet.Rows[r];
        bool fits = static_cast<int>(row.size()) == defs.Count();
        for (int i = 0; fits && i < defs.Count(); ++i)
            fits = CellFitsType(row[static_cast<std::size_t>(i)], defs[i].DataType);
        if (!fits)
            throw EDatabaseError("Row " + IntToStr(static_cast<int>(r) + 1) + " of the data packet does not fit its fields");
    }
    const TFieldInfos infos = InfoOf(defs);
    ResolveSort(infos);
    ParseFilter(infos);

    // The new records are built in a store of their own and handed over by Install, so the present
    // rows stay in place until the load has succeeded.
    TRecordStore store;
    store.Reset(defs.Count());
    store.Reserve(packet.Rows.size());
    std::vector<TRecord*> rows;
    rows.reserve(packet.Rows.size());
    for (const auto& row : packet.Rows) {
        TRecord* r = store.New(NextRecordId());
        for (int i = 0; i < defs.Count(); ++i)
            store.Assign(*r, i, row[static_cast<std::size_t>(i)]);
        rows.push_back(r);
    }
    Install(defs, std::move(store), std::move(rows));
}

// Takes over a finished store and the records in it. The record addresses must survive the move of
// the store, since rows points to them.
void TMemTable::Install(const TFieldDefs& defs, TRecordStore store, std::vector<TRecord*> rows)
{
    // With matching fields the table stays open: FSort and FFilterExpr, which were resolved
    // against field positions, still apply. Otherwise it must close, bind the new fields and
    // resolve both again in InternalOpen.
    if (Active() && FieldsMatch(defs)) {
        DiscardEdit();
        FieldDefs() = defs;
        FStore = std::move(store);
        FRows = std::move(rows);
        // Until this call FView still lists records of the replaced store, so it has to come
        // before Settle and before any listener is told.
        RebuildView();
        Settle(0);
        SetCursorFlags(true, FView.empty());
        DataEvent(deDataSetChange);
        return;
    }
    // Close empties FRows and FStore through InternalClose, so the new content may be put in only
    // after it.
    Close();
    FieldDefs() = defs;
    BindFields(defs);
    FStore = std::move(store);
    FRows = std::move(rows);
    Open();
}

void TMemTable::CopyFrom(const TMemTable& source)
{
    // SetData(source.Data()) without a string per cell: the stored cells are copied as they
    // are and every text into one chunk of the new store.
    const TFieldDefs defs = source.DefsOfFields();
    if (defs.Count() == 0)
        throw EDatabaseError("Cannot load a data packet without fields");
    const TFieldInfos infos = InfoOf(defs);
    ResolveSort(infos);
    ParseFilter(infos);

    const std::vector<TRecord*> empty;
    const std::vector<TRecord*>& from = source.Active() ? source.FRows : empty;
    const int fields = defs.Count();
    // The texts are measured first so that one block holds them all. Texts of 3, 0 and 5 bytes
    // need 8: the copies start at offsets 0 and 3, and the empty one takes no room.
    std::size_t textBytes = 0;
    for (const TRecord* r : from)
        for (int i = 0; i < fields; ++i)
            if (r->Cells[i].Tag == TStoredCell::TTag::Text)
                textBytes += r->Cells[i].Length;
    TRecordStore store;
    store.Reset(fields);
    store.Reserve(from.size());
    auto text = std::make_unique_for_overwrite<char[]>(textBytes);
    char* at = text.get();
    std::vector<TRecord*> rows;
    rows.reserve(from.size());
    for (const TRecord* r : from) {
        TRecord* copy = store.New(NextRecordId());
        for (int i = 0; i < fields; ++i) {
            if (r->Cells[i].Tag == TStoredCell::TTag::Null)
                continue;  // New made it null; a null cell has nothing else to read
            TStoredCell cell = r->Cells[i];
            if (cell.Tag == TStoredCell::TTag::Text && cell.Length > 0) {
                std::memcpy(at, cell.Text, cell.Length);
                cell.Text = at;
                at += cell.Length;
            }
            copy->Cells[i] = cell;
        }
        rows.push_back(copy);
    }
    // The copied cells point into this block, so the store must own it before the local pointer
    // goes out of scope. Moving the unique_ptr leaves the bytes where they are, and the cells stay
    // valid.
    store.AdoptText(std::move(text), textBytes);
    Install(defs, std::move(store), std::move(rows));
}

TMemTable::TRecord* TMemTable::Current() const
{
    return FCurrent >= 0 && static_cast<std::size_t>(FCurrent) < FView.size() ? FView[static_cast<std::size_t>(FCurrent)]
                                                                              : nullptr;
}

// Callers set the cursor flags first, because the scroll event is raised in here and its listeners
// may read them. The event carries the signed distance, -3 for a move from 5 to 2, and is left out
// when the index does not change.
void TMemTable::MoveTo(int index)
{
    const int old = FCurrent;
    FCurrent = index;
    if (old != index)
        DataEvent(deDataSetScroll, nullptr, index - old);
}

// Puts the cursor at index after the view has changed, or at the nearest valid place, and sets the
// flags to suit. It raises no event; callers that change the data do so once everything is
// consistent. With 3 records left, index 1 makes the second one current, while index 3 gives
// FCurrent 2 with Eof set.
void TMemTable::Settle(int index)
{
    const int n = static_cast<int>(FView.size());
    if (n == 0) {
        FCurrent = -1;
        SetCursorFlags(true, true);
    } else if (index < n) {
        FCurrent = std::max(index, 0);
        SetCursorFlags(false, false);
    } else {
        // Past the last record: the new last one is current and the cursor is at the end, so
        // a loop that deletes as it goes stops instead of visiting that record again.
        FCurrent = n - 1;
        SetCursorFlags(false, true);
    }
}

void TMemTable::First()
{
    CheckActive();
    CheckBrowseMode();
    if (FView.empty()) {
        Settle(0);
        return;
    }
    SetCursorFlags(true, false);
    MoveTo(0);
}

void TMemTable::Last()
{
    CheckActive();
    CheckBrowseMode();
    if (FView.empty()) {
        Settle(0);
        return;
    }
    SetCursorFlags(false, true);
    MoveTo(static_cast<int>(FView.size()) - 1);
}

// Returns the distance really moved, which is shorter than asked at either end of the view.
int TMemTable::MoveBy(int distance)
{
    CheckActive();
    CheckBrowseMode();
    if (FView.empty()) {
        Settle(0);
        return 0;
    }
    if (distance == 0)
        return 0;
    const long long last = static_cast<long long>(FView.size()) - 1;
    // The sum is made in long long so that a very large distance cannot overflow int before it is
    // clamped to the view.
    const long long target = std::clamp(static_cast<long long>(FCurrent) + distance, 0LL, last);
    const int moved = static_cast<int>(target - FCurrent);
    // Eof and Bof mean that the move was cut short, not that the last or first record was reached.
    // In 5 records at index 2, MoveBy(2) moves 2 and leaves Eof off, while MoveBy(10) also moves 2
    // but sets it; MoveBy(-5) moves -2 and, as -2 > -5, sets Bof.
    if (distance > 0)
        SetCursorFlags(false, moved < distance);
    else
        SetCursorFlags(moved > distance, false);
    MoveTo(static_cast<int>(target));
    return moved;
}

// Counts from 1 within the view. It is 0 during an insert, because FCurrent then still marks the
// record the insert started from.
int TMemTable::RecNo() const
{
    if (!Active() || State() == dsInsert || !Current())
        return 0;
    return FCurrent + 1;
}

void TMemTable::SetRecNo(int value)
{
    CheckActive();
    CheckBrowseMode();
    // A number outside the view, or that of the current record, is ignored without an exception
    // and leaves the flags unchanged.
    if (value < 1 || value > static_cast<int>(FView.size()) || value - 1 == FCurrent)
        return;
    SetCursorFlags(false, false);
    MoveTo(value - 1);
}

int TMemTable::RecordCount() const
{
    return Active() ? static_cast<int>(FView.size()) : 0;
}

// Id 0 stands for no record, so an empty bookmark is never found. The search covers the view
// alone: a bookmark on a record that the filter hides is not valid until the record shows again.
int TMemTable::ViewIndexOf(std::uint64_t id) const
{
    if (id == 0)
        return -1;
    for (std::size_t i = 0; i < FView.size(); ++i)
        if (FView[i]->Id == id)
            return static_cast<int>(i);
    return -1;
}

int TMemTable::StoredIndexOf(const TRecord* record) const
{
    for (std::size_t i = 0; i < FRows.size(); ++i)
        if (FRows[i] == record)
            return static_cast<int>(i);
    return -1;
}

TBookmark TMemTable::GetBookmark() const
{
    const TRecord* r = State() == dsInsert ? nullptr : Current();
    return r ? TBookmark{r->Id} : TBookmark{};
}

bool TMemTable::BookmarkValid(const TBookmark& bookmark) const
{
    return Active() && ViewIndexOf(bookmark.Id) >= 0;
}

void TMemTable::GotoBookmark(const TBookmark& bookmark)
{
    CheckActive();
    CheckBrowseMode();
    const int index = ViewIndexOf(bookmark.Id);
    if (index < 0)
        throw EDatabaseError("Record not found");
    SetCursorFlags(false, false);
    MoveTo(index);
}

// While editing or inserting, fields read from FBuffer, otherwise from the current record; with
// neither, the result is null. A text result points into the buffer or the stored record, so it
// should not be kept across a change to either.
TCellView TMemTable::GetFieldData(int index) const
{
    if (index < 0 || index >= FieldCount())
        return {};
    if (State() == dsEdit || State() == dsInsert)
        return static_cast<std::size_t>(index) < FBuffer.size() ? ViewOf(FBuffer[static_cast<std::size_t>(index)]) : TCellView();
    const TRecord* r = Active() ? Current() : nullptr;
    return r ? r->Cells[index].View() : TCellView();
}

void TMemTable::SetFieldData(int index, TCell value)
{
    // FBuffer is empty outside an edit or insert, so this test also refuses a write in browse
    // state.
    if (index < 0 || static_cast<std::size_t>(index) >= FBuffer.size())
        throw EDatabaseError("Field index out of range");
    FBuffer[static_cast<std::size_t>(index)] = std::move(value);
    SetModified(true);
    DataEvent(deFieldChange, Fields(index));
}

// Returns to browse state with the flags as they were when the edit began. FCurrent needs no
// restoring, since editing does not move it. No event is raised here; callers raise one when their
// own work is done.
void TMemTable::DiscardEdit()
{
    if (State() != dsEdit && State() != dsInsert)
        return;
    FBuffer.clear();
    SetModified(false);
    SetCursorFlags(FSavedBof, FSavedEof);
    SetState(dsBrowse);
}

// Prepares an empty buffer; no record exists until Post. It differs from Insert only in
// FAppending, which makes Post place the record at the end instead of before the current one.
// FCurrent stays put, so Cancel returns to the same record.
void TMemTable::Append()
{
    CheckActive();
    CheckBrowseMode();
    FSavedBof = Bof();
    FSavedEof = Eof();
    FBuffer.assign(static_cast<std::size_t>(FieldCount()), TCell{});
    FAppending = true;
    SetModified(false);
    SetCursorFlags(false, false);
    SetState(dsInsert);
    DataEvent(deDataSetChange);
}

void TMemTable::Insert()
{
    CheckActive();
    CheckBrowseMode();
    FSavedBof = Bof();
    FSavedEof = Eof();
    FBuffer.assign(static_cast<std::size_t>(FieldCount()), TCell{});
    FAppending = false;
    SetModified(false);
    SetCursorFlags(false, false);
    SetState(dsInsert);
    DataEvent(deDataSetChange);
}

void TMemTable::Edit()
{
    CheckActive();
    if (State() == dsEdit || State() == dsInsert)
        return;
    TRecord* r = Current();
    if (!r) {
        // With no current record there is nothing to edit, so the call becomes an insert.
        Insert();
        return;
    }
    FSavedBof = Bof();
    FSavedEof = Eof();
    FBuffer.clear();
    FBuffer.reserve(static_cast<std::size_t>(FieldCount()));
    for (int i = 0; i < FieldCount(); ++i)
        FBuffer.push_back(CellOf(r->Cells[i].View()));
    SetModified(false);
    SetState(dsEdit);
    DataEvent(deRecordChange);
}

void TMemTable::StoreCells(TRecord& record, const std::vector<TCell>& cells)
{
    for (int i = 0; i < FieldCount(); ++i)
        if (!SameCell(record.Cells[i], cells[static_cast<std::size_t>(i)]))
            FStore.Assign(record, i, cells[static_cast<std::size_t>(i)]);
}

bool TMemTable::Passes(const TRecord& record) const
{
    return !FFilterExpr || FFilterExpr->Matches(record.Cells, FieldCount());
}

// The first key that differs decides, and a descending key reverses its own result only. A result
// of 0 means equal in all keys, or that there are no keys.
int TMemTable::CompareRecords(const TRecord& a, const TRecord& b) const
{
    for (const TSortKey& k : FSort) {
        const auto i = static_cast<std::size_t>(k.Field);
        int c = FieldConvert::CompareCells(k.Type, a.Cells[i].View(), b.Cells[i].View(), k.CaseInsensitive);
        if (c != 0)
            return k.Descending ? -c : c;
    }
    return 0;
}

// Binary search, so FView must already be sorted by FSort and must not contain the record at its
// old place. With keys 10, 20, 20, 30 a new 20 gets position 3.
int TMemTable::SortedPosition(const TRecord& record) const
{
    // After the records of equal key, as a stable sort would place a newcomer.
    auto it = std::upper_bound(FView.begin(), FView.end(), &record,
                               [this](const TRecord* a, const TRecord* b) { return CompareRecords(*a, *b) < 0; });
    return static_cast<int>(it - FView.begin());
}

void TMemTable::Post()
{
    CheckActive();
    if (State() == dsEdit) {
        TRecord* r = Current();
        // The record is changed in place and keeps its id, so bookmarks to it go on working
        // wherever the view moves it.
        StoreCells(*r, FBuffer);
        FBuffer.clear();
        SetCursorFlags(FSavedBof, FSavedEof);
        // When Identity() holds, view and stored order coincide and the record stays where it is.
        // Otherwise its new values may move it or hide it.
        if (!Identity()) {
            // The record is taken out before the search, because its new key may be out of order
            // where it stands and would mislead SortedPosition.
            FView.erase(FView.begin() + FCurrent);
            if (Passes(*r)) {
                const int pos = FSort.empty() ? FCurrent : SortedPosition(*r);
                FView.insert(FView.begin() + pos, r);
                FCurrent = pos;
                SetCursorFlags(false, false);
            } else {
                // The edited record no longer passes the filter. It stays in FRows, and the record
                // that followed it in the view becomes current.
                Settle(FCurrent);
            }
        }
    } else if (State() == dsInsert) {
        TRecord* r = FStore.New(NextRecordId());
        StoreCells(*r, FBuffer);
        FBuffer.clear();
        const bool atEnd = FAppending || !Current();
        // An insert goes before the current record in FRows as well. The view index serves as the
        // stored index only under Identity(); under a filter or sort the record has to be looked
        // up.
        const int stored = atEnd ? static_cast<int>(FRows.size()) : Identity() ? FCurrent : StoredIndexOf(Current());
        FRows.insert(FRows.begin() + stored, r);
        // A record that fails the filter is stored but not shown: the cursor stays on the record
        // it was on, with its former flags.
        if (Identity() || Passes(*r)) {
            const int pos = !FSort.empty() ? SortedPosition(*r) : atEnd ? static_cast<int>(FView.size()) : FCurrent;
            FView.insert(FView.begin() + pos, r);
            FCurrent = pos;
            SetCursorFlags(false, false);
        } else {
            SetCursorFlags(FSavedBof, FSavedEof);
        }
    } else {
        return;
    }
    SetModified(false);
    SetState(dsBrowse);
    DataEvent(deDataSetChange);
}

void TMemTable::Cancel()
{
    if (State() != dsEdit && State() != dsInsert)
        return;
    DiscardEdit();
    DataEvent(deDataSetChange);
}

void TMemTable::Delete()
{
    CheckActive();
    if (State() == dsInsert) {
        Cancel();
        return;
    }
    TRecord* r = Current();
    if (!r)
        throw EDatabaseError("Cannot perform this operation on an empty dataset");
    DiscardEdit();
    // DiscardEdit leaves FCurrent alone, so r and this index still belong together.
    const int at = FCurrent;
    const int stored = Identity() ? at : StoredIndexOf(r);
    FView.erase(FView.begin() + at);
    FRows.erase(FRows.begin() + stored);
    // The record leaves both lists before it is released, so neither is left pointing at it.
    // Settle then makes the following record current.
    FStore.Release(r);
    Settle(at);
    DataEvent(deDataSetChange);
}

// Adds records that already live in FStore, with one merge and one event instead of a search and
// an event for each. The cursor goes to the last given record that is shown, which need not be
// last in the view.
void TMemTable::AppendStored(const std::vector<TRecord*>& records)
{
    if (records.empty())
        return;
    FRows.insert(FRows.end(), records.begin(), records.end());
    // As Post of each would place them: at the end, or after the records of equal key.
    const TRecord* last = nullptr;
    if (Identity()) {
        FView.insert(FView.end(), records.begin(), records.end());
        last = records.back();
    } else {
        std::vector<TRecord*> passing;
        passing.reserve(records.size());
        for (TRecord* r : records)
            if (Passes(*r))
                passing.push_back(r);
        if (!passing.empty()) {
            last = passing.back();
            if (FSort.empty()) {
                FView.insert(FView.end(), passing.begin(), passing.end());
            } else {
                auto less = [this](const TRecord* a, const TRecord* b) { return CompareRecords(*a, *b) < 0; };
                // The stable sort keeps newcomers of equal key in their given order, and
                // std::merge takes from the view first on a tie. A view of 10, 20 and newcomers
                // 20, 10 give 10, 10, 20, 20 with each newcomer after its equal, and the cursor on
                // the second 10.
                std::stable_sort(passing.begin(), passing.end(), less);
                std::vector<TRecord*> merged;
                merged.reserve(FView.size() + passing.size());
                std::merge(FView.begin(), FView.end(), passing.begin(), passing.end(), std::back_inserter(merged), less);
                FView = std::move(merged);
            }
        }
    }
    if (last != nullptr) {
        // Looks at the end first, where the record is whenever there is no sort, and searches the
        // view only if it is not there.
        const auto at = FView.back() == last ? FView.end() - 1 : std::find(FView.begin(), FView.end(), last);
        FCurrent = static_cast<int>(at - FView.begin());
        SetCursorFlags(false, false);
    }
    DataEvent(deDataSetChange);
}

// Makes the first match in view order current and returns true. It tests record by record, and
// records hidden by the filter are not found. On a miss neither the cursor nor its flags are moved
// by the search.
bool TMemTable::Locate(std::string_view keyFields, const std::vector<TFieldValue>& keyValues, TLocateOptions options)
{
    CheckActive();
    CheckBrowseMode();
    const std::vector<std::string> names = SplitNames(keyFields);
    if (names.empty() || names.size() != keyValues.size())
        throw EDatabaseError("Locate needs one value for each of the fields '" + std::string(keyFields) + "'");
    const bool ci = options.Contains(loCaseInsensitive);
    const bool partial = options.Contains(loPartialKey);

    struct TKey {
        int Field;
        TFieldType Type;
        bool Text;
        std::string TextValue;
        TCell Value;
    };
    std::vector<TKey> keys;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const TField* f = FieldByName(names[i]);
        TKey k{f->Index(), f->DataType(), CellKindOf(f->DataType()) == TCellKind::Text, {}, {}};
        const TFieldValue& v = keyValues[i];
        if (k.Text) {
            // A text field compares with the value's text form, so a number can be given as the
            // key for it.
            k.TextValue = v.Kind() == TFieldValue::TKind::String ? v.AsText() : v.ToString();
        } else {
            try {
                k.Value = FieldConvert::CellFromValue(k.Type, v, f->FieldName());
            } catch (const EConvertError&) {
                return false; // a key the field cannot hold matches no record
            }
            // 10.4 is no integer's value, though it would be stored as 10.
            if (IsIntegerFieldType(k.Type) && !IsNull(k.Value) &&
                FieldConvert::CellFromValue(ftFloat, v, f->FieldName()) !=
                    TCell(static_cast<double>(std::get<std::int64_t>(k.Value))))
                return false;
        }
        keys.push_back(std::move(k));
    }

    auto matches = [&](const TRecord& r) {
        for (const TKey& k : keys) {
            const TCellView c = r.Cells[k.Field].View();
            if (k.Text) {
                const std::string_view* s = std::get_if<std::string_view>(&c);
                std::string_view text = s ? *s : std::string_view();
                std::string_view key = k.TextValue;
                // The partial option shortens each text key's field to the key's length: 'AB'
                // finds 'ABC' but not 'A', and an empty key matches any text. Keys of other types
                // still need the full value.
                if (partial) {
                    if (text.size() < key.size())
                        return false;
                    text = text.substr(0, key.size());
                }
                if (ci ? !SameText(text, key) : text != key)
                    return false;
            } else if (IsNull(k.Value) != IsNull(c) ||
                       FieldConvert::CompareCells(k.Type, c, ViewOf(k.Value), false) != 0) {
                return false;
            }
        }
        return true;
    };
    for (std::size_t i = 0; i < FView.size(); ++i)
        if (matches(*FView[i])) {
            SetCursorFlags(false, false);
            MoveTo(static_cast<int>(i));
            return true;
        }
    return false;
}

void TMemTable::RebuildView()
{
    FView.clear();
    FView.reserve(FRows.size());
    for (TRecord* r : FRows)
        if (Passes(*r))
            FView.push_back(r);
    if (FSort.empty())
        return;

    // Texts sort by their GBK bytes: make those once per record, not once per comparison.
    std::vector<std::size_t> textKeys;
    // Keys in a TEntry are numbered by text key, not by position in FSort. For a sort by text,
    // integer, text, textKeys is 0, 2, and the third sort key is found in slot 1.
    for (std::size_t k = 0; k < FSort.size(); ++k)
        if (CellKindOf(FSort[k].Type) == TCellKind::Text)
            textKeys.push_back(k);
    struct TEntry {
        TRecord* Record;
        std::vector<std::string> Keys;
    };
    std::vector<TEntry> entries;
    entries.reserve(FView.size());
    for (TRecord* r : FView) {
        TEntry e{r, {}};
        for (std::size_t k : textKeys) {
            const TStoredCell& c = r->Cells[FSort[k].Field];
            e.Keys.push_back(c.Tag == TStoredCell::TTag::Text
                                 ? FieldConvert::TextSortKey(std::string_view(c.Text, c.Length), FSort[k].CaseInsensitive)
                                 : std::string());
        }
        entries.push_back(std::move(e));
    }
    // Must give the same order as CompareRecords, because SortedPosition and AppendStored search
    // and merge the view built here by means of that method.
    auto compare = [this](const TEntry& a, const TEntry& b) {
        std::size_t t = 0;
        for (const TSortKey& k : FSort) {
            const auto i = static_cast<std::size_t>(k.Field);
            const TCellView ca = a.Record->Cells[i].View();
            const TCellView cb = b.Record->Cells[i].View();
            int c;
            if (CellKindOf(k.Type) == TCellKind::Text) {
                // The slot advances before the null test; otherwise a null in one text key would
                // make the next text key read the wrong slot.
                const std::size_t slot = t++;
                if (IsNull(ca) || IsNull(cb)) {
                    // Nulls come before every text, the empty one included, and last when the key
                    // is descending.
                    c = IsNull(ca) == IsNull(cb) ? 0 : IsNull(ca) ? -1 : 1;
                } else {
                    c = a.Keys[slot].compare(b.Keys[slot]);
                    // Texts whose key bytes are equal are compared once more as they are.
                    if (c == 0) {
                        const std::string_view sa = std::get<std::string_view>(ca);
                        const std::string_view sb = std::get<std::string_view>(cb);
                        c = k.CaseInsensitive ? CompareText(sa, sb) : CompareStr(sa, sb);
                    }
                    c = c < 0 ? -1 : c > 0 ? 1 : 0;
                }
            } else {
                c = FieldConvert::CompareCells(k.Type, ca, cb, k.CaseInsensitive);
            }
            if (c != 0)
                return (k.Descending ? -c : c) < 0;
        }
        return false;
    };
    std::stable_sort(entries.begin(), entries.end(), compare);
    for (std::size_t i = 0; i < entries.size(); ++i)
        FView[i] = entries[i].Record;
}

void TMemTable::Reordered(bool keepCurrent)
{
    // The id is read before RebuildView, since FCurrent is an index into the old view. If the
    // record is to be kept and still shows, the cursor follows it; otherwise the first record
    // becomes current with Bof set.
    const std::uint64_t id = Current() ? Current()->Id : 0;
    RebuildView();
    const int index = keepCurrent ? ViewIndexOf(id) : -1;
    if (index >= 0) {
        FCurrent = index;
        SetCursorFlags(false, false);
    } else {
        Settle(0);
        SetCursorFlags(true, FView.empty());
    }
    DataEvent(deDataSetChange);
}

void TMemTable::SetFilter(std::string_view value)
{
    if (value == Filter())
        return;
    // With no filter in force the text is stored unparsed; an error in it appears when the filter
    // is switched on or the table is opened.
    if (!Active() || !Filtered()) {
        StoreFilter(std::string(value));
        return;
    }
    CheckBrowseMode();
    // Parsing comes before anything is stored, so a bad text raises and leaves the former filter
    // working.
    auto expr = TFilterExpression::Parse(value, InfoOfFields(), FilterOptions());
    StoreFilter(std::string(value));
    FFilterExpr = std::move(expr);
    Reordered(false);
}

void TMemTable::SetFiltered(bool value)
{
    if (value == Filtered())
        return;
    if (!Active()) {
        StoreFiltered(value);
        return;
    }
    CheckBrowseMode();
    std::unique_ptr<TFilterExpression> expr;
    if (value)
        expr = TFilterExpression::Parse(Filter(), InfoOfFields(), FilterOptions());
    StoreFiltered(value);
    FFilterExpr = std::move(expr);
    Reordered(false);
}

void TMemTable::SetFilterOptions(TFilterOptions value)
{
    if (value == FilterOptions())
        return;
    if (!Active() || !Filtered()) {
        StoreFilterOptions(value);
        return;
    }
    CheckBrowseMode();
    auto expr = TFilterExpression::Parse(Filter(), InfoOfFields(), value);
    StoreFilterOptions(value);
    FFilterExpr = std::move(expr);
    Reordered(false);
}

void TMemTable::SetIndexFieldNames(std::string_view value)
{
    if (value == FIndexFieldNames && FIndexName.empty())
        return;
    std::vector<TSortKey> sort;
    // Without fields the names cannot be checked yet; they are kept, and CreateDataSet or
    // InternalOpen resolves them.
    if (FieldCount() > 0)
        sort = ResolveSort(value, {ixCaseInsensitive}, InfoOfFields());
    if (Active())
        CheckBrowseMode();
    FIndexFieldNames = std::string(value);
    FIndexName.clear();
    if (Active()) {
        FSort = std::move(sort);
        Reordered(true);
    }
}

void TMemTable::SetIndexName(std::string_view value)
{
    const std::string name = Trim(value);
    // An empty name with no index chosen changes nothing and keeps a sort by IndexFieldNames. An
    // empty name while an index is chosen drops that index and returns to stored order.
    if (SameText(name, FIndexName) && (name.empty() || FIndexFieldNames.empty()))
        return;
    std::vector<TSortKey> sort;
    std::string found;
    if (!name.empty()) {
        auto it = std::find_if(FIndexDefs.begin(), FIndexDefs.end(), [&](const TIndexDef& d) { return SameText(d.Name, name); });
        if (it == FIndexDefs.end())
            throw EDatabaseError("Index '" + name + "' not found");
        if (FieldCount() > 0)
            sort = ResolveSort(it->Fields, it->Options, InfoOfFields());
        // Keeps the spelling of the definition rather than the caller's.
        found = it->Name;
    }
    if (Active())
        CheckBrowseMode();
    FIndexName = found;
    FIndexFieldNames.clear();
    if (Active()) {
        FSort = std::move(sort);
        Reordered(true);
    }
}

// Registers a definition without changing the present order; SetIndexName puts it to use. The
// field names are checked now if there are fields, and resolved again when the index is applied.
void TMemTable::AddIndex(std::string_view name, std::string_view fields, TIndexOptions options)
{
    const std::string n = Trim(name);
    if (n.empty())
        throw EDatabaseError("Index name missing");
    for (const TIndexDef& d : FIndexDefs)
        if (SameText(d.Name, n))
            throw EDatabaseError("Duplicate index name '" + n + "'");
    if (SplitNames(fields).empty())
        throw EDatabaseError("Index '" + n + "' has no fields");
    if (FieldCount() > 0)
        ResolveSort(fields, options, InfoOfFields());
    FIndexDefs.push_back({n, std::string(fields), options});
}

void TMemTable::DeleteIndex(std::string_view name)
{
    const std::string n = Trim(name);
    if (n.empty())
        return;
    auto it = std::find_if(FIndexDefs.begin(), FIndexDefs.end(), [&](const TIndexDef& d) { return SameText(d.Name, n); });
    if (it == FIndexDefs.end())
        throw EDatabaseError("Index '" + n + "' not found");
    // Determined before the erase, which invalidates the iterator.
    const bool current = SameText(it->Name, FIndexName);
    FIndexDefs.erase(it);
    if (!current)
        return;
    if (Active())
        CheckBrowseMode();
    FIndexName.clear();
    if (Active()) {
        // With its index gone the view returns to stored order, and the current record stays
        // current.
        FSort.clear();
        Reordered(true);
    }
}
