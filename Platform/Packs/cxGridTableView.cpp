/*
 * Implements the columns, summary list, filter list and cell drawing helpers of a data-bound grid
 * view. Column setters store their value and report to the view, which passes the change to the
 * grid as a repaint request, or remembers it while an update lock is held. Sort and filter changes
 * also mark the data controller's row order as stale instead of sorting on the spot. Columns hold
 * a back pointer to the view and the view lists them in display order, so whichever is destroyed
 * first has to detach itself from the other.
 */
#include "Platform/Packs/cxGridTableView.h"

#include <algorithm>

#include "Platform/Base/SysUtils.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Packs/cxGrid.h"

TcxGridDBColumn::TcxGridDBColumn(TcxGridDBTableView* view)
    : TComponent(view), FView(view), FProperties(CreateEditProperties(TcxEditKind::Text))
{
}

TcxGridDBColumn::~TcxGridDBColumn()
{
    // RemoveColumn still reads this column's sort order, which works because the members outlive
    // the destructor body.
    if (FView)
        FView->RemoveColumn(this);
}

void TcxGridDBColumn::SetCaption(std::string value)
{
    FCaption = std::move(value);
    Changed(false);
}

void TcxGridDBColumn::SetWidth(int value)
{
    FWidth = std::max(value, 0);
    Changed(false);
}

void TcxGridDBColumn::SetVisible(bool value)
{
    if (FVisible == value)
        return;
    FVisible = value;
    Changed(false);
}

// Gives -1 once the view is gone, and the column count when the column is not in the view's list.
int TcxGridDBColumn::Index() const
{
    if (!FView)
        return -1;
    const auto& columns = FView->FColumns;
    return static_cast<int>(std::find(columns.begin(), columns.end(), this) - columns.begin());
}

void TcxGridDBColumn::SetIndex(int value)
{
    if (!FView)
        return;
    auto& columns = FView->FColumns;
    const int from = Index();
    value = std::clamp(value, 0, static_cast<int>(columns.size()) - 1);
    if (from == value)
        return;
    // The target is the final position, counted after the removal: with A B C D, moving A to 2
    // leaves B C D and then gives B C A D.
    columns.erase(columns.begin() + from);
    columns.insert(columns.begin() + value, this);
    Changed(false);
}

void TcxGridDBColumn::SetSortOrder(TcxDataSortOrder value)
{
    if (FSortOrder == value)
        return;
    FSortOrder = value;
    // Switching between ascending and descending keeps the column's place. With two columns sorted
    // as 0 and 1, a third enters at 1048576 and RenumberSort brings it down to 2.
    if (value == soNone)
        FSortIndex = -1;
    else if (FSortIndex < 0)
        FSortIndex = 1 << 20;  // after the columns sorted already; renumbered below
    if (FView)
        FView->ColumnSortChanged(this);
}

TcxCustomEditProperties* TcxGridDBColumn::SetPropertiesKind(TcxEditKind kind)
{
    // The former settings object is destroyed here, so pointers obtained earlier from Properties()
    // must not be used afterwards.
    FProperties = CreateEditProperties(kind);
    Changed(false);
    return FProperties.get();
}

void TcxGridDBColumn::Changed(bool)
{
    if (FView)
        FView->Changed();
}

// The reference points into the vector, so a later Add may invalidate it. The view is not
// notified.
TcxGridDBTableSummaryItem& TcxDataSummary::Add(TcxGridDBColumn* column, TcxSummaryKind kind, std::string format)
{
    FItems.push_back({column, kind, std::move(format)});
    return FItems.back();
}

void TcxDataFilterCriteria::SetActive(bool value)
{
    FActive = value;
    Changed();
}

void TcxDataFilterCriteria::SetBoolOperator(TcxFilterBoolOperatorKind value)
{
    FBoolOperator = value;
    Changed();
}

void TcxDataFilterCriteria::AddItem(TcxGridDBColumn* column, TcxFilterOperatorKind op, std::string value)
{
    FItems.push_back({column, op, std::move(value)});
    Changed();
}

void TcxDataFilterCriteria::RemoveItemsOf(const TcxGridDBColumn* column)
{
    const auto end = std::remove_if(FItems.begin(), FItems.end(), [&](auto& i) { return i.Column == column; });
    // Nothing matched, so listeners are spared a needless re-filter.
    if (end == FItems.end())
        return;
    FItems.erase(end, FItems.end());
    Changed();
}

bool TcxDataFilterCriteria::HasItemsOf(const TcxGridDBColumn* column) const
{
    return std::any_of(FItems.begin(), FItems.end(), [&](auto& i) { return i.Column == column; });
}

void TcxDataFilterCriteria::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

void TcxDataFilterCriteria::Changed()
{
    if (OnChanged)
        OnChanged();
}

std::string TcxDataFilterCriteria::FilterText() const
{
    // Indexed by TcxFilterOperatorKind, so the texts must stay in the order of that enum.
    static const char* const ops[] = {"=", "<>", "<", "<=", ">", ">=", "LIKE", "NOT LIKE", "IS BLANK", "IS NOT BLANK"};
    std::string text;
    for (const TcxFilterCriteriaItem& item : FItems) {
        if (!text.empty())
            text += FBoolOperator == fboAnd ? " AND " : " OR ";
        text += item.Column ? item.Column->Caption() : std::string("?");
        text += " ";
        text += ops[item.Operator];
        // The two blank tests take no value. Two conditions joined by fboOr may read "Price >
        // '100' OR Name IS BLANK"; numbers are quoted as well.
        if (item.Operator != foBlanks && item.Operator != foNonBlanks)
            text += " '" + item.Value + "'";
    }
    return text;
}

std::string TcxGridTableDataCellViewInfo::Value(const TcxGridDBColumn* column) const
{
    if (!GridView || !column || RecordIndex < 0)
        return {};
    TcxGridDBDataController* controller = GridView->DataController();
    // The lookup uses RecordIndex, not RowIndex, because the controller's texts are kept in cursor
    // order whatever the sort.
    const int field = controller->FieldIndex(column);
    return field < 0 ? std::string() : controller->Text(RecordIndex, field);
}

// Asks the data set for the field directly, so it also reaches fields that no column shows.
std::string TcxGridTableDataCellViewInfo::ValueByFieldName(std::string_view fieldName) const
{
    if (!GridView || RecordIndex < 0)
        return {};
    TcxGridDBDataController* controller = GridView->DataController();
    TDataSet* data = controller->DataSet();
    TField* field = data ? data->FindField(fieldName) : nullptr;
    return field ? controller->Text(RecordIndex, field->Index()) : std::string();
}

void TcxCanvas::DrawTexT(const std::string& text, const TRect& rect, int flags)
{
    // Without DT_NOPREFIX an ampersand in the data would be swallowed and underline the next
    // character.
    UINT dt = DT_NOPREFIX;
    const bool left = flags & cxAlignLeft, right = flags & cxAlignRight;
    // Both sides at once can only mean the middle.
    if ((left && right) || (flags & cxAlignHCenter))
        dt |= DT_CENTER;
    else if (right)
        dt |= DT_RIGHT;
    // Windows honours DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE, so these
    // alignments give up line breaks. Flags 35 (1 + 2 + 32) centre one line both ways.
    if (flags & cxAlignVCenter)
        dt |= DT_VCENTER | DT_SINGLELINE;
    else if (flags & cxAlignBottom)
        dt |= DT_BOTTOM | DT_SINGLELINE;
    if (flags & cxSingleLine)
        dt |= DT_SINGLELINE;
    TRect r = rect;
    const TBrushStyle style = FCanvas.Brush()->Style();
    // A clear brush keeps the text from painting a box over the cell's background; the caller's
    // style is put back afterwards.
    FCanvas.Brush()->SetStyle(bsClear);
    FCanvas.DrawText(text, r, dt);
    FCanvas.Brush()->SetStyle(style);
}

TcxGridDBTableView::TcxGridDBTableView(TComponent* owner) : TComponent(owner)
{
    FDataController.Filter().OnChanged = [this] {
        FDataController.FilterChanged();
        Changed();
    };
}

TcxGridDBTableView::~TcxGridDBTableView()
{
    // The columns are owned components; they must not call back into a view being destroyed.
    for (TcxGridDBColumn* column : FColumns)
        column->FView = nullptr;
    FColumns.clear();
    if (FGrid)
        FGrid->Levels()->SetGridView(nullptr);
}

TcxGridDBColumn* TcxGridDBTableView::Columns(int index) const
{
    if (index < 0 || index >= ColumnCount())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FColumns[index];
}

TcxGridDBColumn* TcxGridDBTableView::CreateColumn()
{
    auto* column = new TcxGridDBColumn(this);
    // The column's constructor does not enter it in the list, so this step is what makes it part
    // of the view.
    FColumns.push_back(column);
    Changed();
    return column;
}

void TcxGridDBTableView::ClearItems()
{
    BeginUpdate();
    // Free runs the column's destructor, which calls RemoveColumn and shrinks the list; that is
    // what ends the loop.
    while (!FColumns.empty())
        FColumns.back()->Free();
    EndUpdate();
}

void TcxGridDBTableView::RemoveColumn(TcxGridDBColumn* column)
{
    auto it = std::find(FColumns.begin(), FColumns.end(), column);
    if (it == FColumns.end())
        return;
    // The column must leave the list before the renumbering below, or SortedColumns would still
    // count it. Removing the middle of sort places 0, 1, 2 leaves 0, 1.
    FColumns.erase(it);
    if (FFocusedColumn == column)
        FFocusedColumn = nullptr;
    if (FGrid)
        FGrid->ColumnRemoved(column);
    auto& items = FDataController.Summary().FooterSummaryItems();
    items.erase(std::remove_if(items.begin(), items.end(), [&](auto& i) { return i.Column == column; }), items.end());
    auto& filter = FDataController.FFilter.FItems;
    filter.erase(std::remove_if(filter.begin(), filter.end(), [&](auto& i) { return i.Column == column; }),
                 filter.end());
    if (column->SortOrder() != soNone)
        ColumnSortChanged(nullptr);
    Changed();
}

TcxGridDBColumn* TcxGridDBTableView::GetColumnByFieldName(std::string_view fieldName) const
{
    // If several columns show the same field, the first in column order wins, visible or not.
    for (TcxGridDBColumn* column : FColumns)
        if (SameText(column->DataBinding().FieldName, fieldName))
            return column;
    return nullptr;
}

std::vector<TcxGridDBColumn*> TcxGridDBTableView::VisibleColumns() const
{
    std::vector<TcxGridDBColumn*> out;
    for (TcxGridDBColumn* column : FColumns)
        if (column->Visible())
            out.push_back(column);
    return out;
}

void TcxGridDBTableView::SetFocusedColumn(TcxGridDBColumn* column)
{
    // A column of another view is ignored, while nullptr passes and clears the focus.
    if (column && column->GridView() != this)
        return;
    if (FFocusedColumn == column)
        return;
    FFocusedColumn = column;
    Changed();
}

void TcxGridDBTableView::BeginUpdate() { ++FUpdateCount; }

void TcxGridDBTableView::EndUpdate()
{
    // Locks nest, and only the last EndUpdate reports, once, and only if something changed
    // meanwhile. An unmatched call does nothing.
    if (FUpdateCount > 0 && --FUpdateCount == 0 && FChangedWhileLocked) {
        FChangedWhileLocked = false;
        Changed();
    }
}

void TcxGridDBTableView::Changed()
{
    if (FUpdateCount > 0) {
        FChangedWhileLocked = true;
        return;
    }
    if (FGrid)
        FGrid->ViewChanged(this);
}

void TcxGridDBTableView::SortByColumn(TcxGridDBColumn* column, TcxDataSortOrder order)
{
    BeginUpdate();
    for (TcxGridDBColumn* other : FColumns)
        if (other != column) {
            // Written directly, since SetSortOrder would renumber and notify for each column.
            other->FSortOrder = soNone;
            other->FSortIndex = -1;
        }
    if (column) {
        column->FSortIndex = -1;
        column->SetSortOrder(order);
    }
    // Needed even after SetSortOrder, which returns early when the order is unchanged and would
    // leave the index at -1. It also covers a null column, which clears the sorting.
    ColumnSortChanged(column);
    EndUpdate();
}

std::vector<TcxGridDBColumn*> TcxGridDBTableView::SortedColumns() const
{
    std::vector<TcxGridDBColumn*> out;
    for (TcxGridDBColumn* column : FColumns)
        if (column->SortOrder() != soNone)
            out.push_back(column);
    std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->SortIndex() < b->SortIndex(); });
    return out;
}

void TcxGridDBTableView::RenumberSort()
{
    std::vector<TcxGridDBColumn*> sorted = SortedColumns();
    for (std::size_t i = 0; i < sorted.size(); ++i)
        sorted[i]->FSortIndex = static_cast<int>(i);
}

void TcxGridDBTableView::ColumnSortChanged(TcxGridDBColumn*)
{
    RenumberSort();
    FDataController.SortChanged();
    Changed();
}

void TcxGridDBTableView::SetTopRowIndex(int value)
{
    // The outer max comes last so that an empty view, where RowCount() - 1 is -1, still gives 0.
    // With 10 rows, 12 becomes 9.
    value = std::max(0, std::min(value, FDataController.RowCount() - 1));
    if (FTopRow == value)
        return;
    FTopRow = value;
    Changed();
}

void TcxGridDBTableView::SetLeftPos(int value)
{
    value = std::max(value, 0);
    if (FLeftPos == value)
        return;
    FLeftPos = value;
    Changed();
}
