#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Platform/Packs/cxGridTableView.h"
#include "Platform/Packs/cxLookAndFeelPainters.h"
#include "Platform/VCL/Controls.h"
#include "Platform/VCL/Edit.h"
#include "Platform/VCL/Menus.h"

class TcxGrid;
class TcxGridInplaceEdit;

struct TcxLookAndFeel {
    TcxLookAndFeelKind Kind = lfStandard;
    bool NativeStyle = false;
};

struct TcxGridLevelOptions {
    int DetailFrameWidth = 1;
    TColor DetailFrameColor = clBtnShadow;
};

// A level of the grid shows one view; the grid has its root level.
class TcxGridLevel {
public:
    explicit TcxGridLevel(TcxGrid* grid) : FGrid(grid) {}
    TcxGridDBTableView* GridView() const { return FView; }
    void SetGridView(TcxGridDBTableView* view);
    TcxGridLevelOptions Options;

private:
    TcxGrid* FGrid;
    TcxGridDBTableView* FView = nullptr;
};

// The grid control ("TcxGrid"): a windowed control drawing its root level's view (header,
// the visible data rows only, footer, filter box) with the painter of its look-and-feel, and
// taking the mouse and keys: a header click sorts, dragging a header moves its column and
// dragging its right edge sizes it, a click focuses a row (moving the data set's cursor) and works a check box, link or
// button, arrows and page keys move the focus, the wheel and the scroll bars scroll.
class TcxGrid : public TCustomControl {
    YJ_CLASS(TcxGrid, TCustomControl)
public:
    explicit TcxGrid(TComponent* owner);
    ~TcxGrid() override;

    TcxLookAndFeel LookAndFeel;
    TcxGridLevel* Levels() { return &FRootLevel; }
    // The views the grid knows (the root level's).
    int ViewCount() const { return FRootLevel.GridView() ? 1 : 0; }
    TcxGridDBTableView* Views(int index) const { return index == 0 ? FRootLevel.GridView() : nullptr; }
    TcxGridDBTableView* FocusedView() const { return FRootLevel.GridView(); }

    // Geometry of what the view shows, in client coordinates.
    struct TLayout {
        // VScroll: the scroll bar at the data rows' right while they do not all fit; Thumb its
        // thumb.
        // Navigator: the record navigator's bar at the bottom, when the view shows one. HScroll,
        // HThumb: the scroll bar under the rows while the columns do not fit, scrolling them by
        // up to MaxLeft pixels.
        TRect Header, Data, Footer, FilterBox, VScroll, Thumb, Navigator, HScroll, HThumb;
        int MaxLeft = 0;
        int FullRows = 0;  // rows that fit whole
        int RowHeight = 0;
        std::vector<TcxGridDBColumn*> Columns;
        std::vector<TRect> ColumnBounds;  // header cells, left to right
        int VisibleRows = 0;
    };
    TLayout Layout();
    // The view row and column at a client point; -1 outside.
    bool HitCell(TPoint p, int& row, TcxGridDBColumn*& column);

    // The filter button of a header cell; empty when the column shows none (its view or the
    // column does not filter, or the header is narrower than 40 pixels).
    TRect FilterButtonRect(const TcxGridDBColumn* column, const TRect& header) const;
    // The menu a header's filter button opens: "(全部)" and the column's values; choosing a value
    // filters the view on it, "(全部)" takes the column's condition away.
    TPopupMenu* FilterMenu() { return FFilterMenu.get(); }

    // The navigator's buttons (0 first, 1 prior, 2 next, 3 last record); empty without a
    // navigator. The view's offset is the space left of the first button.
    TRect NavigatorButtonRect(const TLayout& layout, int index) const;

    // Scrolls so that the focused row is in view.
    void EnsureFocusedVisible();

    // Rows drawn by the last paint (for tests that the grid draws only what is visible).
    int LastPaintedRows() const { return FLastPaintedRows; }

    // In-place editing of the focused cell. A column takes an editor when the view edits
    // (OptionsData.Editing, cell selection) and so does the column (Options.Editing, visible,
    // bound to a field of the open data set), its editor is not read-only and is a text, calc
    // or button edit. Typing opens the editor with the typed text, F2, Enter or a click on the
    // focused cell with the cell's text selected. The editor keeps the text only: Enter, Tab
    // (on to the next column), Up and Down (on to that row), a click elsewhere in the grid or
    // the focus leaving write it into the data set (Edit, the field's text, Post) through the
    // data controller; Esc drops it. A text the field refuses keeps the editor open with it,
    // and nothing is posted. A reload of the rows drops an open edit.
    bool CanEdit(const TcxGridDBColumn* column);
    bool IsEditing() const { return FEditing; }
    TcxGridDBColumn* EditingColumn() const { return FEditing ? FEditColumn : nullptr; }
    // The editor control (nullptr until the first edit).
    TCustomEdit* InplaceEditor() const;
    // Opens the editor on the focused cell; false when that cell cannot be edited.
    bool ShowEdit();
    // Closes the editor, writing its text when accept; false when the write failed (the editor
    // stays open with its text then, and LastEditError says why).
    bool HideEdit(bool accept);
    const std::string& LastEditError() const { return FEditError; }

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(char& key) override;
    void WndProc(TMessage& message) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    friend class TcxGridLevel;
    friend class TcxGridDBTableView;
    friend class TcxGridDBDataController;
    friend class TcxGridInplaceEdit;
    void ViewChanged(TcxGridDBTableView* view);
    void ColumnRemoved(TcxGridDBColumn* column);
    void RowsReloaded();
    // The inner rectangle of a cell in view (grid lines off), empty when it is out of view.
    TRect CellBounds(const TLayout& layout, int row, const TcxGridDBColumn* column);
    void PlaceEditor();
    // Moves the focused column by step among the visible ones.
    void MoveFocusedColumn(int step);
    void PaintView(TCanvas& canvas, TcxGridDBTableView& view, const TLayout& layout);
    void PaintCell(TCanvas& canvas, TcxGridDBTableView& view, TcxGridDBColumn* column, int row, const TRect& bounds);
    // selected: with the focused row's Selection or Inactive colours.
    TcxViewParams ContentParams(TcxGridDBTableView& view, TcxGridDBColumn* column, int row, bool selected = true);
    void ClickCell(TcxGridDBTableView& view, TcxGridDBColumn* column, int row, const TRect& bounds, TPoint p);
    void ToggleCheck(TcxGridDBTableView& view, TcxGridDBColumn* column, int row);
    void FocusRow(TcxGridDBTableView& view, int row);
    void DblClickAt(TPoint p, TShiftState shift);
    void OpenFilterMenu(TcxGridDBTableView& view, TcxGridDBColumn* column, const TRect& button);

    TcxGridLevel FRootLevel{this};
    int FLastPaintedRows = 0;
    // The column whose width a drag of its header's edge is changing.
    TcxGridDBColumn* FSizing = nullptr;
    int FSizingStartX = 0;
    int FSizingStartWidth = 0;
    // The header pressed and not yet released, and whether the press became a drag.
    TcxGridDBColumn* FPressed = nullptr;
    int FPressedX = 0;
    bool FMoving = false;
    // While the scroll bar's thumb is dragged: where in the thumb it was taken.
    bool FThumbDrag = false;
    bool FHThumbDrag = false;
    int FThumbOffset = 0;
    TcxGridInplaceEdit* FEditor = nullptr;
    bool FEditing = false;
    // Set while the grid itself opens, writes or closes the editor.
    bool FEditBusy = false;
    TcxGridDBColumn* FEditColumn = nullptr;
    int FEditRecord = -1;
    std::string FEditError;
    std::unique_ptr<TPopupMenu> FFilterMenu;
    TcxGridDBColumn* FFilterColumn = nullptr;
    std::vector<std::string> FFilterValues;
};
