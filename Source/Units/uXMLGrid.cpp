#include "Source/Units/uXMLGrid.h"

TMemDataSet::TMemDataSet(TComponent* owner) : TMemTable(owner)
{
    FDataSource = new TDataSource(owner);
    // The owner may free the data source first; this hears of it and forgets it.
    FDataSource->FreeNotification(this);
}

TMemDataSet::~TMemDataSet()
{
    if (TDataSource* source = FDataSource) {
        FDataSource = nullptr;
        source->Free();
    }
}

void TMemDataSet::LinkDataSource(TDataSet* dataSet)
{
    if (FDataSource)
        FDataSource->SetDataSet(dataSet);
}

void TMemDataSet::Notification(TComponent* component, TOperation operation)
{
    TMemTable::Notification(component, operation);
    if (operation == opRemove && component == FDataSource)
        FDataSource = nullptr;
}
