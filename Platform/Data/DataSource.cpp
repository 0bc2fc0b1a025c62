/*
 * Passes a data set's notices on to data links and to the two event handlers. The data set enters
 * through DataEvent; a state notice goes to UpdateState, which keeps the last state seen in FState
 * and has the links work out their own flags from it, while the other notices go to a handler of
 * each link. FLinks and a link's FDataSource mirror each other, so attaching and detaching must
 * change both before a link is told.
 */
#include "Platform/Data/DataSource.h"

#include <algorithm>

#include "Platform/Data/DataSet.h"

TDataSource::TDataSource(TComponent* owner) : TComponent(owner) {}

TDataSource::~TDataSource()
{
    if (FDataSet)
        FDataSet->RemoveDataSource(this);
    FDataSet = nullptr;
    // A link is taken off the list and loses its pointer before it is told, so its handlers may
    // detach other links without upsetting this loop.
    while (!FLinks.empty()) {
        TDataLink* link = FLinks.back();
        FLinks.pop_back();
        link->FDataSource = nullptr;
        link->UpdateState();
    }
}

void TDataSource::SetDataSet(TDataSet* value)
{
    if (value == FDataSet)
        return;
    // Swapping one open data set for another passes through dsInactive, so links get ActiveChanged
    // twice: once for closing, once for opening.
    if (FDataSet) {
        FDataSet->RemoveDataSource(this);
        FDataSet = nullptr;
        UpdateState();
    }
    if (value) {
        FDataSet = value;
        value->AddDataSource(this);
        UpdateState();
    }
}

template <class F>
void TDataSource::ForEachLink(F&& f)
{
    // The loop runs over a copy because a handler may change FLinks. A link that has left
    // meanwhile is skipped by its address alone, without being touched; one that joined meanwhile
    // waits for the next notice.
    const std::vector<TDataLink*> links = FLinks;
    for (TDataLink* link : links)
        if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end())
            f(link);
}

void TDataSource::UpdateState()
{
    TDataSetState now = FDataSet ? FDataSet->State() : dsInactive;
    if (now == FState)
        return;
    FState = now;
    ForEachLink([](TDataLink* link) { link->UpdateState(); });
    if (OnStateChange)
        OnStateChange(this);
}

void TDataSource::DataEvent(TDataEvent event, TField* field, int info)
{
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    switch (event) {
    case deFieldChange: ForEachLink([field](TDataLink* l) { l->RecordChanged(field); }); break;
    case deRecordChange: ForEachLink([](TDataLink* l) { l->RecordChanged(nullptr); }); break;
    case deDataSetChange: ForEachLink([](TDataLink* l) { l->DataSetChanged(); }); break;
    case deDataSetScroll: ForEachLink([info](TDataLink* l) { l->DataSetScrolled(info); }); break;
    case deLayoutChange: ForEachLink([](TDataLink* l) { l->LayoutChanged(); }); break;
    case deUpdateState: break;
    }
    if (OnDataChange)
        OnDataChange(this, event == deFieldChange ? field : nullptr);
}

TDataLink::~TDataLink()
{
    // The derived part is already destroyed here, so the empty handlers of TDataLink run, not the
    // overrides.
    SetDataSource(nullptr);
}

void TDataLink::SetDataSource(TDataSource* value)
{
    if (value == FDataSource)
        return;
    if (FDataSource) {
        auto& links = FDataSource->FLinks;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
        FDataSource = nullptr;
        UpdateState();
    }
    if (value) {
        FDataSource = value;
        value->FLinks.push_back(this);
        UpdateState();
    }
}

TDataSet* TDataLink::DataSet() const
{
    return FDataSource ? FDataSource->DataSet() : nullptr;
}

void TDataLink::UpdateState()
{
    const TDataSetState state = FDataSource ? FDataSource->State() : dsInactive;
    const bool active = state != dsInactive;
    const bool editing = state == dsEdit || state == dsInsert;
    if (active != FActive) {
        // The flag is set before the handler runs, so Active answers the new value inside it.
        FActive = active;
        ActiveChanged();
    }
    if (editing != FEditing) {
        FEditing = editing;
        EditingChanged();
    }
}
