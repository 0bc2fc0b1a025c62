// The grid's in-place editor: the platform's single-line edit laid over the focused cell.
#include <algorithm>
#include <cctype>
#include <cstring>

#include "Platform/Data/DataSet.h"
#include "Platform/Packs/cxGrid.h"
#include "Platform/Sys/SystemParams.h"
#include "Platform/VCL/Edit.h"

// Keys that end an edit go to the grid; everything else edits the text. It wants every key, so
// Enter, Esc and Tab never reach the form's buttons or its focus order while it is open.
class TcxGridInplaceEdit : public TCustomEdit {
    YJ_CLASS(TcxGridInplaceEdit, TCustomEdit)
public:
    explicit TcxGridInplaceEdit(TcxGrid* grid) : TCustomEdit(grid), FGrid(grid)
    {
        SetBorderStyle(bsNone);
        SetAutoSize(false);
        SetAutoSelect(false);
        SetVisible(false);
    }

    // A calc column takes only what a number is written with.
    bool NumbersOnly = false;

protected:
    void WndProc(TMessage& message) override
    {
        if (message.Msg == WM_GETDLGCODE) {
            message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB | DLGC_WANTALLKEYS;
            return;
        }
        TCustomEdit::WndProc(message);
    }

    void KeyDown(WORD& key, TShiftState shift) override
    {
        TCustomEdit::KeyDown(key, shift);
        const bool plain = !shift.Contains(ssCtrl) && !shift.Contains(ssAlt);
        switch (key) {
        case VK_RETURN:
            FGrid->HideEdit(true);
            key = 0;
            break;
        case VK_ESCAPE:
            FGrid->HideEdit(false);
            key = 0;
            break;
        case VK_TAB:
            if (plain && FGrid->HideEdit(true))
                FGrid->MoveFocusedColumn(shift.Contains(ssShift) ? -1 : 1);
            key = 0;
            break;
        case VK_UP:
        case VK_DOWN:
            if (plain && !shift.Contains(ssShift) && FGrid->HideEdit(true)) {
                // The grid moves the focused row as if the key had been pressed there.
                WORD moved = key;
                FGrid->KeyDown(moved, shift);
            }
            key = 0;
            break;
        default:
            break;
        }
    }

    void KeyPress(char& key) override
    {
        TCustomEdit::KeyPress(key);
        const auto ch = static_cast<unsigned char>(key);
        // The characters of the keys handled above; a lone control character types nothing.
        if (ch == '\r' || ch == '\t' || ch == 0x1B) {
            key = 0;
            return;
        }
        if (NumbersOnly && ch >= 0x20 && !std::isdigit(ch) && !std::strchr(".-+eE", ch)) {
            MessageBeep(0);
            key = 0;
        }
    }

    void DoExit() override
    {
        TCustomEdit::DoExit();
        // The focus went elsewhere: the text is written as Enter would; a refused text stays.
        if (FGrid->FEditing && !FGrid->FEditBusy)
            FGrid->HideEdit(true);
    }

private:
    TcxGrid* FGrid;
};

TCustomEdit* TcxGrid::InplaceEditor() const { return FEditor; }

bool TcxGrid::CanEdit(const TcxGridDBColumn* column)
{
    TcxGridDBTableView* view = FRootLevel.GridView();
    if (!view || !column || column->GridView() != view || !column->Visible())
        return false;
    if (!view->OptionsData.Editing || !view->OptionsSelection.CellSelect || !column->Options.Editing)
        return false;
    const TcxCustomEditProperties* properties = column->Properties();
    if (properties->ReadOnly)
        return false;
    switch (properties->Kind()) {
    case TcxEditKind::Text:
    case TcxEditKind::CalcEdit:
    case TcxEditKind::ButtonEdit:
        break;
    default:
        return false;
    }
    TDataSet* data = view->DataController()->DataSet();
    return data && data->Active() && data->FindField(column->DataBinding().FieldName) &&
           view->DataController()->FieldIndex(column) >= 0;
}

TRect TcxGrid::CellBounds(const TLayout& layout, int row, const TcxGridDBColumn* column)
{
    TcxGridDBTableView* view = FRootLevel.GridView();
    if (!view || row < view->TopRowIndex() || layout.RowHeight <= 0)
        return {};
    const auto it = std::find(layout.Columns.begin(), layout.Columns.end(), column);
    if (it == layout.Columns.end())
        return {};
    const TRect& h = layout.ColumnBounds[static_cast<std::size_t>(it - layout.Columns.begin())];
    const int top = layout.Data.Top + (row - view->TopRowIndex()) * layout.RowHeight;
    TRect cell{h.Left, top, h.Right, top + layout.RowHeight};
    const TcxGridLines lines = view->OptionsView.GridLines;
    if (lines == glBoth || lines == glVertical)
        cell.Right -= 1;
    if (lines == glBoth || lines == glHorizontal)
        cell.Bottom -= 1;
    if (column->PropertiesKind() == TcxEditKind::ButtonEdit)
        cell.Right -= std::min(cell.Height() - 2, 17) + 2;
    // Only a cell wholly inside the data area is edited in place.
    if (cell.Left < layout.Data.Left || cell.Right > layout.Data.Right || cell.Bottom > layout.Data.Bottom ||
        cell.Width() <= 0 || cell.Height() <= 0)
        return {};
    return cell;
}

bool TcxGrid::ShowEdit()
{
    TcxGridDBTableView* view = FRootLevel.GridView();
    if (!view || FEditBusy)
        return false;
    if (FEditing)
        return true;
    TcxGridDBDataController& data = *view->DataController();
    const int row = data.FocusedRowIndex();
    if (row < 0)
        return false;
    if (!view->FocusedColumn() && view->OptionsSelection.CellSelect) {
        const std::vector<TcxGridDBColumn*> visible = view->VisibleColumns();
        if (!visible.empty())
            view->SetFocusedColumn(visible.front());
    }
    TcxGridDBColumn* column = view->FocusedColumn();
    if (!CanEdit(column))
        return false;
    EnsureFocusedVisible();
    const TRect bounds = CellBounds(Layout(), row, column);
    if (bounds.IsEmpty())
        return false;
    FEditBusy = true;
    if (!FEditor) {
        FEditor = new TcxGridInplaceEdit(this);
        FEditor->SetParent(this);
    }
    const TcxViewParams params = ContentParams(*view, column, row, false);
    FEditor->Font()->Assign(params.Font);
    FEditor->Font()->SetColor(params.TextColor);
    FEditor->SetColor(params.Color);
    FEditor->SetRightAligned(column->Properties()->Alignment.Horz == taRightJustify);
    FEditor->NumbersOnly = column->PropertiesKind() == TcxEditKind::CalcEdit;
    FEditor->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    FEditor->SetText(data.EditText(row, column));
    FEditor->SelectAll();
    FEditor->SetModified(false);
    FEditColumn = column;
    FEditRecord = data.RowRecord(row);
    FEditError.clear();
    FEditing = true;
    FEditor->SetVisible(true);
    if (Focused() || CanFocus())
        FEditor->SetFocus();
    FEditBusy = false;
    return true;
}

bool TcxGrid::HideEdit(bool accept)
{
    if (!FEditing || FEditBusy)
        return !FEditing;
    TcxGridDBTableView* view = FRootLevel.GridView();
    FEditBusy = true;
    if (accept && view && FEditor->Modified()) {
        TcxGridDBDataController& data = *view->DataController();
        const int row = data.RecordRow(FEditRecord);
        bool ok = false;
        try {
            ok = row >= 0 && data.PostEditValue(row, FEditColumn, FEditor->Text(), FEditError);
        } catch (...) {
            FEditBusy = false;
            throw;
        }
        if (!ok) {
            if (row < 0)
                FEditError = "The edited record is no longer shown";
            FEditBusy = false;
            MessageBeep(0);
            return false;
        }
    }
    FEditing = false;
    FEditColumn = nullptr;
    FEditRecord = -1;
    const bool hadFocus = FEditor->Focused();
    FEditor->SetVisible(false);
    if (hadFocus && CanFocus())
        SetFocus();
    FEditBusy = false;
    Invalidate();
    return true;
}

void TcxGrid::PlaceEditor()
{
    TcxGridDBTableView* view = FRootLevel.GridView();
    if (!view || !CanEdit(FEditColumn)) {
        HideEdit(false);
        return;
    }
    const int row = view->DataController()->RecordRow(FEditRecord);
    const TRect bounds = row >= 0 ? CellBounds(Layout(), row, FEditColumn) : TRect{};
    // A cell scrolled out of view, filtered away or hidden takes its edit along.
    if (bounds.IsEmpty()) {
        HideEdit(false);
        return;
    }
    if (FEditor->BoundsRect() != bounds)
        FEditor->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
}

void TcxGrid::ColumnRemoved(TcxGridDBColumn* column)
{
    if (FEditing && FEditColumn == column) {
        FEditColumn = nullptr;
        HideEdit(false);
    }
    if (FSizing == column)
        FSizing = nullptr;
    if (FPressed == column)
        FPressed = nullptr;
    if (FFilterColumn == column)
        FFilterColumn = nullptr;
}

void TcxGrid::RowsReloaded()
{
    if (FEditing && !FEditBusy)
        HideEdit(false);
}

void TcxGrid::MoveFocusedColumn(int step)
{
    TcxGridDBTableView* view = FRootLevel.GridView();
    if (!view)
        return;
    const std::vector<TcxGridDBColumn*> visible = view->VisibleColumns();
    if (visible.empty())
        return;
    const auto it = std::find(visible.begin(), visible.end(), view->FocusedColumn());
    int index = it == visible.end() ? 0 : static_cast<int>(it - visible.begin()) + step;
    index = std::clamp(index, 0, static_cast<int>(visible.size()) - 1);
    view->SetFocusedColumn(visible[static_cast<std::size_t>(index)]);
    // The focused cell is scrolled into view sideways.
    const TLayout layout = Layout();
    const auto at = std::find(layout.Columns.begin(), layout.Columns.end(), visible[static_cast<std::size_t>(index)]);
    if (at == layout.Columns.end() || layout.MaxLeft <= 0)
        return;
    const TRect& h = layout.ColumnBounds[static_cast<std::size_t>(at - layout.Columns.begin())];
    if (h.Left < layout.Data.Left)
        view->SetLeftPos(std::clamp(view->LeftPos() - (layout.Data.Left - h.Left), 0, layout.MaxLeft));
    else if (h.Right > layout.Data.Right)
        view->SetLeftPos(std::clamp(view->LeftPos() + (h.Right - layout.Data.Right), 0, layout.MaxLeft));
}

void TcxGrid::KeyPress(char& key)
{
    TCustomControl::KeyPress(key);
    const auto ch = static_cast<unsigned char>(key);
    if (ch < 0x20 || ch == 0x7F)
        return;
    // Typing starts an edit with the typed text in place of the cell's; the bytes of a
    // double-byte character that reach the grid go on to the editor.
    if (!FEditing) {
        if (!ShowEdit())
            return;
        FEditor->SetText("");
    }
    if (FEditor && FEditing) {
        FEditor->Perform(WM_CHAR, ch, 0);
        key = 0;
    }
}
