#pragma once
#include "Platform/Data/DataSource.h"
#include "Platform/Data/MemTable.h"

// The in-memory data set behind every data grid; it also holds the answers of field-list
// requests. It owns a data source made with the same owner, which LinkDataSource points at a
// data set (every user points it at the data set itself). Its data set creation is the
// table's plain CreateDataSet.
class TMemDataSet : public TMemTable {
    YJ_CLASS(TMemDataSet, TMemTable)
public:
    explicit TMemDataSet(TComponent* owner = nullptr);
    ~TMemDataSet() override;

    TDataSource* DataSource() const { return FDataSource; }
    void LinkDataSource(TDataSet* dataSet);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TDataSource* FDataSource = nullptr;
};
