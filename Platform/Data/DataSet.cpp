/*
 * Keeps a data set's open and edit state, owns its field objects and passes events on to the
 * linked data sources. State changes go through SetState, which announces them by DataEvent.
 * Between DisableControls and EnableControls events are dropped, and the outermost EnableControls
 * sends a summary in their place. Reading and writing records is left to calls such as
 * InternalOpen, InternalClose and Post.
 */
#include "Platform/Data/DataSet.h"

#include <algorithm>

#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Data/DataSource.h"

TDataSet::TDataSet(TComponent* owner) : TComponent(owner) {}

TDataSet::~TDataSet()
{
    FState = dsInactive;
    FDisableCount = 0;
    while (!FDataSources.empty()) {
        TDataSource* source = FDataSources.back();
        // The source leaves the list and loses its pointer before UpdateState runs, so it no
        // longer leads back to an object being destroyed. Reading back() afresh on each pass lets
        // the list change meanwhile.
        FDataSources.pop_back();
        source->FDataSet = nullptr;
        source->UpdateState();
    }
}

TField* TDataSet::Fields(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return FFields[static_cast<std::size_t>(index)].get();
}

TField* TDataSet::FindField(std::string_view name) const
{
    // Names match without regard to ASCII case, and the first match wins. A missing name gives
    // nullptr here, while FieldByName raises an error.
    for (const auto& f : FFields)
        if (SameText(f->FieldName(), name))
            return f.get();
    return nullptr;
}

TField* TDataSet::FieldByName(std::string_view name) const
{
    if (TField* f = FindField(name))
        return f;
    throw EDatabaseError("Field '" + std::string(name) + "' not found");
}

void TDataSet::SetActive(bool value)
{
    if (value == Active())
        return;
    if (value) {
        // The table puts the cursor on its first record as it opens.
        InternalOpen();
        FModified = false;
        // Comes last, so an exception from InternalOpen leaves before dsBrowse is announced.
        SetState(dsBrowse);
    } else {
        // No Post is called here; a caller that wants a pending edit stored calls CheckBrowseMode
        // before closing.
        FModified = false;
        InternalClose();
        FBof = FEof = true;
        SetState(dsInactive);
    }
}

void TDataSet::Open()
{
    SetActive(true);
}

void TDataSet::Close()
{
    SetActive(false);
}

bool TDataSet::IsEmpty() const
{
    // A first record still being inserted counts as content, even while RecordCount is 0.
    return !Active() || (RecordCount() == 0 && FState != dsInsert);
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    if (FState == dsEdit || FState == dsInsert) {
        // A changed record is stored and an untouched one is dropped, so a new record nobody wrote
        // to is not posted. An exception from Post passes on to the caller.
        if (FModified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::SetFilter(std::string_view value)
{
    FFilter = std::string(value);
}

void TDataSet::SetFiltered(bool value)
{
    FFiltered = value;
}

void TDataSet::SetFilterOptions(TFilterOptions value)
{
    FFilterOptions = value;
}

void TDataSet::DisableControls()
{
    // Only the outermost call notes the state; a nested one would overwrite what EnableControls
    // has to compare with.
    if (FDisableCount++ == 0)
        FDisableState = FState;
}

void TDataSet::EnableControls()
{
    // A surplus call is ignored, which keeps the count from going negative and upsetting the next
    // bracket.
    if (FDisableCount == 0)
        return;
    if (--FDisableCount > 0)
        return;
    // Only the states at both ends count. Going from dsBrowse to dsEdit and back sends just
    // deDataSetChange; closing inside the bracket sends just deUpdateState.
    if (FDisableState != FState)
        DataEvent(deUpdateState);
    if (FDisableState != dsInactive && FState != dsInactive)
        DataEvent(deDataSetChange);
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw EDatabaseError("Cannot perform this operation on a closed dataset");
}

void TDataSet::CheckInactive() const
{
    if (Active())
        throw EDatabaseError("Cannot perform this operation on an open dataset");
}

void TDataSet::CheckEditing() const
{
    if (FState != dsEdit && FState != dsInsert)
        throw EDatabaseError("Dataset not in edit or insert mode");
}

void TDataSet::SetState(TDataSetState value)
{
    if (value == FState)
        return;
    // Set before the event goes out, so that handlers asking for the state see the new one.
    FState = value;
    DataEvent(deUpdateState);
}

void TDataSet::DataEvent(TDataEvent event, TField* field, int info)
{
    if (FDisableCount > 0)
        return;
    // A handler may free a data source or point it elsewhere while the others wait.
    const std::vector<TDataSource*> sources = FDataSources;
    // Looping over the copy keeps the iterators valid when a handler changes the list, and the
    // lookup in the live list skips sources that have gone. A source added meanwhile misses this
    // event.
    for (TDataSource* source : sources)
        if (std::find(FDataSources.begin(), FDataSources.end(), source) != FDataSources.end())
            source->DataEvent(event, field, info);
}

bool TDataSet::FieldsMatch(const TFieldDefs& defs) const
{
    if (defs.Count() != FieldCount())
        return false;
    for (int i = 0; i < defs.Count(); ++i) {
        const TFieldDef& d = defs[i];
        const TField& f = *FFields[static_cast<std::size_t>(i)];
        // Names are compared exactly here, unlike in FindField, so changing "id" to "ID" rebuilds
        // the fields.
        if (d.Name != f.FieldName() || d.DataType != f.DataType() || d.Size != f.Size() || d.Precision != f.Precision())
            return false;
    }
    return true;
}

void TDataSet::BindFields(const TFieldDefs& defs)
{
    // With matching definitions the existing TField objects stay, and pointers to them remain
    // valid. Otherwise they are all freed below, and callers must fetch theirs again.
    if (FieldsMatch(defs))
        return;
    std::vector<std::unique_ptr<TField>> fields;
    fields.reserve(static_cast<std::size_t>(defs.Count()));
    for (int i = 0; i < defs.Count(); ++i)
        fields.push_back(std::make_unique<TField>(this, defs[i], i));
    // The new set is complete by now, so an exception while building it leaves the old fields in
    // place. The event follows the swap so that sources find the new ones.
    FFields = std::move(fields);
    DataEvent(deLayoutChange);
}

void TDataSet::AddDataSource(TDataSource* source)
{
    // Keeps a source from being listed twice and getting each event twice.
    if (std::find(FDataSources.begin(), FDataSources.end(), source) == FDataSources.end())
        FDataSources.push_back(source);
}

void TDataSet::RemoveDataSource(TDataSource* source)
{
    FDataSources.erase(std::remove(FDataSources.begin(), FDataSources.end(), source), FDataSources.end());
}
