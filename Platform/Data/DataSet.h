#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Data/DBTypes.h"
#include "Platform/Data/Field.h"
#include "Platform/Data/FieldDefs.h"
#include "Platform/Data/FieldValue.h"
#include "Platform/VCL/Classes.h"

class TDataSource;

// A data set: field definitions and the fields made from them, a state, a cursor over
// records, editing, and notices to the data sources that show it. The storage and the cursor
// are the subclass's (TMemTable).
//
// Cursor rules. First sets Bof, Last sets Eof; Next on the last record sets Eof and stays,
// Prior on the first sets Bof and stays; both are true on an empty data set. Deleting a
// record makes the following one current; deleting the last one makes the new last current
// with Eof set, so "First; while not Eof: if checked then Delete else Next" visits every
// record once. Moving the cursor first posts a pending edit (or drops an untouched one).
//
// Notices (to each data source and its links), none while controls are disabled:
// open/close/edit/insert/post/cancel change the state; a field write is a field change; edit
// begins with a record change; post, cancel, delete, append/insert, emptying, reordering and
// filtering are a data-set change; a move of the cursor is a scroll. The last EnableControls
// sends one state notice when the state differs from that at DisableControls, then one
// data-set change when the data set was and is open.
class TDataSet : public TComponent {
    YJ_CLASS(TDataSet, TComponent)
public:
    explicit TDataSet(TComponent* owner = nullptr);
    ~TDataSet() override;

    TFieldDefs& FieldDefs() { return FFieldDefs; }
    const TFieldDefs& FieldDefs() const { return FFieldDefs; }
    // The fields exist from the creation of the data set until it is created anew with other
    // definitions; a pointer to a field stays valid that long.
    int FieldCount() const { return static_cast<int>(FFields.size()); }
    // Raises EListError outside 0 .. FieldCount - 1.
    TField* Fields(int index) const;
    // Ignoring letter case; nullptr when absent.
    TField* FindField(std::string_view name) const;
    // Raises EDatabaseError "Field 'X' not found" when absent.
    TField* FieldByName(std::string_view name) const;

    bool Active() const { return FState != dsInactive; }
    void SetActive(bool value);
    void Open();
    void Close();
    TDataSetState State() const { return FState; }
    // Whether a field was written since the edit or insert began.
    bool Modified() const { return FModified; }

    virtual void First() = 0;
    virtual void Last() = 0;
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    // Moves up to distance records (back when negative); answers how far it went.
    virtual int MoveBy(int distance) = 0;
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    // 1-based position of the current record; 0 without one (closed, empty, inserting).
    virtual int RecNo() const = 0;
    // Out-of-range numbers are ignored.
    virtual void SetRecNo(int value) = 0;
    // Records the cursor can reach (a filter hides the others).
    virtual int RecordCount() const = 0;
    // True when closed or without a record to show.
    bool IsEmpty() const;

    // The current record's bookmark; empty without one.
    virtual TBookmark GetBookmark() const = 0;
    // Raises EDatabaseError "Record not found" for a bookmark that is not valid.
    virtual void GotoBookmark(const TBookmark& bookmark) = 0;
    // True while the record exists and the cursor can reach it.
    virtual bool BookmarkValid(const TBookmark& bookmark) const = 0;
    void FreeBookmark(TBookmark& bookmark) const { bookmark = {}; }

    // Append adds a new record at the end, Insert before the current record; either holds it
    // in insert state until Post. Edit on an empty data set inserts.
    virtual void Append() = 0;
    virtual void Insert() = 0;
    virtual void Edit() = 0;
    // Nothing outside edit and insert state.
    virtual void Post() = 0;
    virtual void Cancel() = 0;
    // Raises EDatabaseError on an empty data set; cancels an insert instead.
    virtual void Delete() = 0;
    // Post when a field was written, otherwise Cancel; nothing in browse state.
    void CheckBrowseMode();

    // The first record, from the cursor's order, whose fields (names separated by ';') hold
    // the values; the cursor moves there. False, cursor unmoved, when none does. Texts
    // compare without letter case with loCaseInsensitive and as prefixes with loPartialKey;
    // other types compare as values (a key the type cannot take matches nothing). Unknown
    // fields raise EDatabaseError, as does a count of values other than of fields.
    virtual bool Locate(std::string_view keyFields, const std::vector<TFieldValue>& keyValues,
                        TLocateOptions options = {}) = 0;
    bool Locate(std::string_view keyField, const TFieldValue& keyValue, TLocateOptions options = {})
    {
        return Locate(keyField, std::vector<TFieldValue>{keyValue}, options);
    }

    // The filter: an expression over the fields (syntax in FilterExpression.h), applied while
    // Filtered. Switching it on with an expression that does not parse raises EDatabaseError
    // and leaves it off.
    const std::string& Filter() const { return FFilter; }
    virtual void SetFilter(std::string_view value);
    bool Filtered() const { return FFiltered; }
    virtual void SetFiltered(bool value);
    TFilterOptions FilterOptions() const { return FFilterOptions; }
    virtual void SetFilterOptions(TFilterOptions value);

    // Notices stop until as many EnableControls as DisableControls have run.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return FDisableCount > 0; }

protected:
    // Make the stored rows of a table with fields: opening a data set that never had fields
    // raises EDatabaseError.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    // The value of field index in the record the fields show (the edit buffer while editing);
    // null without one. A text is good until the data set next changes.
    virtual TCellView GetFieldData(int index) const = 0;
    // Writes field index of the edit buffer; the state is checked already.
    virtual void SetFieldData(int index, TCell value) = 0;

    void CheckActive() const;
    void CheckInactive() const;
    void CheckEditing() const;
    void SetState(TDataSetState value);
    void SetModified(bool value) { FModified = value; }
    void SetCursorFlags(bool bof, bool eof)
    {
        FBof = bof;
        FEof = eof;
    }
    void DataEvent(TDataEvent event, TField* field = nullptr, int info = 0);
    // Fields from the definitions. The fields are kept when they already match, so pointers to
    // them survive a reload of the same shape.
    void BindFields(const TFieldDefs& defs);
    bool FieldsMatch(const TFieldDefs& defs) const;
    // Filter setters that skip the subclass's checks, for restoring after a failure.
    void StoreFilter(std::string value) { FFilter = std::move(value); }
    void StoreFiltered(bool value) { FFiltered = value; }
    void StoreFilterOptions(TFilterOptions value) { FFilterOptions = value; }

private:
    friend class TField;
    friend class TDataSource;
    void AddDataSource(TDataSource* source);
    void RemoveDataSource(TDataSource* source);

    TFieldDefs FFieldDefs;
    std::vector<std::unique_ptr<TField>> FFields;
    TDataSetState FState = dsInactive;
    bool FModified = false;
    bool FBof = true;
    bool FEof = true;
    std::string FFilter;
    bool FFiltered = false;
    TFilterOptions FFilterOptions;
    int FDisableCount = 0;
    TDataSetState FDisableState = dsInactive;
    std::vector<TDataSource*> FDataSources;
};
