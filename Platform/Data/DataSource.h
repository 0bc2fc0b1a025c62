#pragma once
#include <functional>
#include <vector>

#include "Platform/Data/DBTypes.h"
#include "Platform/VCL/Classes.h"

class TDataLink;
class TDataSet;
class TField;

// What connects a data set to the controls that show it. A data source passes its data set's
// notices to its data links and to its two events.
class TDataSource : public TComponent {
    YJ_CLASS(TDataSource, TComponent)
public:
    explicit TDataSource(TComponent* owner = nullptr);
    ~TDataSource() override;

    TDataSet* DataSet() const { return FDataSet; }
    // The links hear the change as their data set going inactive and coming active.
    void SetDataSet(TDataSet* value);
    // The data set's state; dsInactive without one.
    TDataSetState State() const { return FState; }

    // A field write (with the field), a record or data-set change, a scroll (field nullptr).
    std::function<void(TObject* sender, TField* field)> OnDataChange;
    // Every state change the data source sees.
    std::function<void(TObject* sender)> OnStateChange;

private:
    friend class TDataSet;
    friend class TDataLink;
    void DataEvent(TDataEvent event, TField* field, int info);
    void UpdateState();
    // The links and handlers may detach themselves or others while they are told.
    template <class F>
    void ForEachLink(F&& f);

    TDataSet* FDataSet = nullptr;
    TDataSetState FState = dsInactive;
    std::vector<TDataLink*> FLinks;
};

// A control's end of a data source: it overrides the handlers it needs.
class TDataLink {
public:
    TDataLink() = default;
    virtual ~TDataLink();
    TDataLink(const TDataLink&) = delete;
    TDataLink& operator=(const TDataLink&) = delete;

    TDataSource* DataSource() const { return FDataSource; }
    void SetDataSource(TDataSource* value);
    TDataSet* DataSet() const;
    // The data source's data set is open.
    bool Active() const { return FActive; }
    // The data set is in edit or insert state.
    bool Editing() const { return FEditing; }

protected:
    virtual void ActiveChanged() {}
    virtual void EditingChanged() {}
    virtual void DataSetChanged() {}
    virtual void DataSetScrolled(int distance)
    {
        (void)distance;
        DataSetChanged();
    }
    virtual void LayoutChanged() { DataSetChanged(); }
    // field is nullptr when the record changed as a whole.
    virtual void RecordChanged(TField* field) { (void)field; }

private:
    friend class TDataSource;
    void UpdateState();

    TDataSource* FDataSource = nullptr;
    bool FActive = false;
    bool FEditing = false;
};
