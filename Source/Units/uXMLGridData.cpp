// The formatter's own data set: fields from the layout, and the operations the query pages use.
#include "Platform/Base/SysUtils.h"
#include "Platform/Data/DBTypes.h"
#include "Source/Units/uXMLGrid.h"

// A view that outlives the formatter hears its data source go and shows no rows.
TMemFormatCxGridBase::~TMemFormatCxGridBase() = default;

// The data set exists only when withDataSet is true; every method below tests FDataSet first, so a
// formatter made without one turns those calls into no-ops.
void TMemFormatCxGridBase::Construct(bool withPopupMenu, bool withDataSet)
{
    TFormatCxGridBase::Construct(withPopupMenu, withDataSet);
    if (withDataSet)
        FDataSet = std::make_unique<TMemDataSet>();
}

void TMemFormatCxGridBase::Attach(TcxGrid* grid, TcxGridDBTableView* view) { TFormatCxGridBase::Attach(grid, view); }

void TMemFormatCxGridBase::FormatView()
{
    // The base pass has to come first, because the test below and InitDataSet read FHasColumns and
    // the column records after it has run.
    TFormatCxGridBase::FormatView();
    if (FDataSet && FHasColumns) {
        View()->DataController()->SetDataSource(FDataSet->DataSource());
        InitDataSet();
    }
}

void TMemFormatCxGridBase::SetIndexName(const std::string& name)
{
    if (FDataSet && !Trim(name).empty())
        FDataSet->SetIndexName(name);
}

void TMemFormatCxGridBase::InitDataSet()
{
    if (!FDataSet)
        return;
    if (FDataSet->Active())
        FDataSet->Close();
    // Formatting may run more than once; without this the same field names would be added again to
    // the earlier definitions.
    FDataSet->FieldDefs().Clear();
    const std::vector<TGridItem>& records = Columns().Items;
    try {
        for (std::size_t i = 0; i < records.size(); ++i) {
            const TGridItem& r = records[i];
            const TFieldType type = FieldTypeFromDictCode(CodeOfFieldType(r.FieldType));
            // Only string fields carry a size, and a layout size of 0 becomes 50. A string record
            // of size 20 keeps 20, while a number record of size 4 gets 0.
            const int size = type == ftString ? (r.FieldSize == 0 ? 50 : r.FieldSize) : 0;
            FDataSet->FieldDefs().Add(r.FieldName, type, size, static_cast<int>(i));
        }
    } catch (const Exception& e) {
        // With the flag down, ResetData leaves the table alone until a later InitDataSet succeeds.
        FHasColumns = false;
        ReportError("uXMLGrid -> InitDataSet -> 数据集创建失败!" + e.Message());
        return;
    }
    try {
        FDataSet->CreateDataSet();
        FDataSet->LinkDataSource(FDataSet.get());
        FHasColumns = true;
    } catch (const Exception& e) {
        FHasColumns = false;
        ReportError("uXMLGrid -> InitDataSet ->" + e.Message());
    }
}

void TMemFormatCxGridBase::BeginUpdate()
{
    if (FDataSet)
        FDataSet->DisableControls();
}

void TMemFormatCxGridBase::EndUpdate()
{
    if (FDataSet && FDataSet->ControlsDisabled())
        FDataSet->EnableControls();
}

void TMemFormatCxGridBase::ClearRows()
{
    if (!FDataSet || !FDataSet->Active())
        return;
    FDataSet->EmptyDataSet();
    // A table without a current index gives a blank name here, which DeleteIndex ignores.
    DeleteIndex(FDataSet->IndexName());
}

bool TMemFormatCxGridBase::IsEmpty() const { return !FDataSet || !FDataSet->Active() || FDataSet->RecordCount() == 0; }

void TMemFormatCxGridBase::SetFilterText(const std::string& text)
{
    if (!FDataSet)
        return;
    // Stored only together with the data set's filter, so without a data set FilterText() keeps
    // its former value.
    FFilterText = text;
    FDataSet->SetFilter(text);
}

void TMemFormatCxGridBase::SetFiltered(bool value)
{
    if (!FDataSet)
        return;
    try {
        // When switching the filter raises, filtering is turned off instead, and the caller sees
        // no exception in either case.
        FDataSet->SetFiltered(value);
    } catch (const Exception&) {
        try {
            FDataSet->SetFiltered(false);
        } catch (const Exception&) {
        }
    }
}

void TMemFormatCxGridBase::DeleteIndex(const std::string& name)
{
    if (!FDataSet || Trim(name).empty())
        return;
    try {
        FDataSet->DeleteIndex(name);
    } catch (const Exception& e) {
        ReportError("uXMLGrid -> DeleteIndex->" + e.Message());
    }
}

void TMemFormatCxGridBase::ResetData()
{
    if (!FDataSet || !FHasColumns)
        return;
    try {
        DeleteIndex(FDataSet->IndexName());
        FDataSet->Close();
        FDataSet->Open();
    } catch (const Exception&) {
    }
    // Whatever failed above, the grid is left with an open, empty table of its fields.
    try {
        // Three cases: a closed table is created anew from the field definitions InitDataSet left,
        // an open one with rows is emptied, and an open empty one stays untouched.
        if (!FDataSet->Active())
            FDataSet->CreateDataSet();
        else if (FDataSet->RecordCount() > 0)
            FDataSet->EmptyDataSet();
    } catch (const Exception&) {
    }
}
