/*
 * Draws a table view inside a grid control and turns mouse and keyboard input into focus moves,
 * scrolling, sorting, filtering, column sizing and cell edits. Painting and hit testing start from
 * a layout worked out afresh from the view's options, row count and scroll positions, so what is
 * drawn and what is clicked agree. Header and thumb drags begin in the press handler, which stores
 * the drag state, go on in the move handler and end on release. A press or a turn of the wheel
 * first tries to write an open edit and goes no further when that is refused.
 */
#include "Platform/Packs/cxGrid.h"

#include <algorithm>

#include "Platform/Base/NumConv.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Gfx/GdiConsts.h"

namespace {

// Sizes are in pixels. This one also serves the close and customise buttons of the filter box, in
// painting and in the press handler alike.
constexpr int FilterButtonSize = 13;
constexpr int ScrollBarWidth = 16;
constexpr int NavigatorHeight = 20;
// The step from one navigator button to the next; the button itself is a pixel narrower, which
// leaves a gap.
constexpr int NavigatorButton = 20;
// The navigator's buttons, left to right: first, prior, next, last record.
constexpr char NavigatorGlyphs[] = {'[', '<', '>', ']'};

// Leaves the canvas brush solid and in this colour, so code that draws text afterwards has to set
// its own brush style.
void Fill(TCanvas& canvas, const TRect& rect, TColor color)
{
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(color);
    canvas.FillRect(rect);
}

// Sets the whole pen, because the canvas is shared and earlier drawing may have left another
// colour, style or width.
void Line(TCanvas& canvas, int x1, int y1, int x2, int y2, TColor color)
{
    canvas.Pen()->SetColor(color);
    canvas.Pen()->SetStyle(psSolid);
    canvas.Pen()->SetWidth(1);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

UINT TextFlags(const TcxEditAlignment& a)
{
    // DT_VCENTER and DT_BOTTOM work on single-line text only, hence DT_SINGLELINE; DT_NOPREFIX
    // keeps an ampersand in the data from becoming an underline. Left and top need no flag of
    // their own.
    UINT flags = DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (a.Horz == taRightJustify)
        flags |= DT_RIGHT;
    else if (a.Horz == taCenter)
        flags |= DT_CENTER;
    if (a.Vert == vaCenter)
        flags |= DT_VCENTER;
    else if (a.Vert == vaBottom)
        flags |= DT_BOTTOM;
    return flags;
}

// True when either style brings its own colour or bitmap. A null style counts as unset, and so
// does one that assigns neither of the two.
bool Styled(const TcxStyle* a, const TcxStyle* b)
{
    auto has = [](const TcxStyle* s) {
        return s && (s->AssignedValues().Contains(svColor) || s->AssignedValues().Contains(svBitmap));
    };
    return has(a) || has(b);
}

// The box is centred vertically and stands three pixels from the edge when aligned left or right.
// In a cell from 0 to 100 that is 20 high it spans 43 to 56 when centred, 3 to 16 at the left and
// 84 to 97 at the right, with its top at 3.
TRect CheckBoxRect(const TRect& cell, TAlignment alignment)
{
    const int size = 13;
    int left = (cell.Left + cell.Right - size) / 2;
    if (alignment == taLeftJustify)
        left = cell.Left + 3;
    else if (alignment == taRightJustify)
        left = cell.Right - size - 3;
    const int top = (cell.Top + cell.Bottom - size) / 2;
    return TRect{left, top, left + size, top + size};
}

// Used for drawing as well as for hit testing. The width follows the cell's height up to 17
// pixels: a cell 20 high that ends at 100 has its button from 82 to 99.
TRect ButtonRect(const TRect& cell)
{
    const int w = std::min(cell.Height() - 2, 17);
    return TRect{cell.Right - w - 1, cell.Top + 1, cell.Right - 1, cell.Bottom - 1};
}

} // namespace

void TcxGridLevel::SetGridView(TcxGridDBTableView* view)
{
    // Setting the same view again must neither close an open edit nor register the grid a second
    // time.
    if (FView == view)
        return;
    // The edit is closed while the old view is still attached, since it belongs to a cell of that
    // view.
    FGrid->HideEdit(false);
    if (FView) {
        FView->SetControl(nullptr);
        FView->RemoveFreeNotification(FGrid);
    }
    FView = view;
    // FreeNotification lets the grid hear of the view's destruction in Notification, which
    // detaches it; without it FView would be left pointing at a freed object.
    if (view) {
        view->SetControl(FGrid);
        view->FreeNotification(FGrid);
    }
    FGrid->Invalidate();
}

TcxGrid::TcxGrid(TComponent* owner) : TCustomControl(owner)
{
    SetBounds(0, 0, 250, 200);
    SetTabStop(true);
    SetColor(clWindow);
}

TcxGrid::~TcxGrid()
{
    // The editor goes first, while the grid it reports to is still whole, and writes nothing.
    FEditing = false;
    if (TCustomEdit* editor = InplaceEditor()) {
        // The member is cleared before Free, so nothing that runs during the editor's destruction
        // finds it there.
        FEditor = nullptr;
        editor->Free();
    }
    // The view is not freed here and may outlive the grid, so it must not keep a pointer to it.
    if (TcxGridDBTableView* view = FRootLevel.GridView())
        view->SetControl(nullptr);
}

void TcxGrid::Notification(TComponent* component, TOperation operation)
{
    TCustomControl::Notification(component, operation);
    // Other components are announced here too, so the pointer is compared. The detaching takes the
    // same path as a change of view and therefore also closes an edit and repaints.
    if (operation == opRemove && component == FRootLevel.GridView())
        FRootLevel.SetGridView(nullptr);
}

void TcxGrid::ViewChanged(TcxGridDBTableView*)
{
    Invalidate();
    // The change may have moved the edited cell, so an open editor is placed again unless
    // FEditBusy is set.
    if (FEditing && !FEditBusy)
        PlaceEditor();
}

// Cuts strips off the client area from the outside in: border, navigator, filter box, header,
// footer, then scroll bars. What remains is the data area. The order matters, as each strip is
// taken from what the earlier ones left. A strip that is not shown keeps its default rectangle,
// and the callers test its height, width or contents before using it.
TcxGrid::TLayout TcxGrid::Layout()
{
    TLayout layout;
    TcxGridDBTableView* view = FRootLevel.GridView();
    TRect client = ClientRect();
    const int border = cxLookAndFeelPainter(LookAndFeel.Kind).BorderSize();
    client = TRect{client.Left + border, client.Top + border, client.Right - border, client.Bottom - border};
    // Without a view the data area is the only part filled in; there are no columns and no row
    // height.
    if (!view) {
        layout.Data = client;
        return layout;
    }
    // Windows gives a font's character height as a negative number, hence abs. Options of zero or
    // less mean automatic sizes: a font height of -13 gives rows of 19 pixels and a header of 21.
    const int fontHeight = std::abs(Font()->Height());
    layout.RowHeight = view->OptionsView.DataRowHeight > 0 ? view->OptionsView.DataRowHeight : fontHeight + 6;
    const int headerHeight = view->OptionsView.HeaderHeight > 0 ? view->OptionsView.HeaderHeight : fontHeight + 8;
    TRect rest = client;
    if (view->OptionsView.Navigator) {
        // The strip is cut to the height that is left, so a very low grid does not get a navigator
        // taller than itself.
        const int h = std::min(NavigatorHeight, rest.Height());
        layout.Navigator = TRect{rest.Left, rest.Bottom - h, rest.Right, rest.Bottom};
        rest.Bottom -= h;
    }
    if (view->DataController()->Filter().Active()) {
        const int h = layout.RowHeight + 4;
        if (view->FilterBox.Position == fpTop) {
            layout.FilterBox = TRect{rest.Left, rest.Top, rest.Right, rest.Top + h};
            rest.Top += h;
        } else {
            layout.FilterBox = TRect{rest.Left, rest.Bottom - h, rest.Right, rest.Bottom};
            rest.Bottom -= h;
        }
    }
    layout.Header = TRect{rest.Left, rest.Top, rest.Right, std::min(rest.Top + headerHeight, rest.Bottom)};
    rest.Top = layout.Header.Bottom;
    if (view->OptionsView.Footer) {
        const int h = std::min(layout.RowHeight + 4, rest.Height());
        layout.Footer = TRect{rest.Left, rest.Bottom - h, rest.Right, rest.Bottom};
        rest.Bottom -= h;
    }
    layout.Data = rest;
    layout.Columns = view->VisibleColumns();
    int total = 0;
    for (TcxGridDBColumn* c : layout.Columns)
        total += c->Width();
    const bool autoWidth = view->OptionsView.ColumnAutoWidth;
    const int rows = view->DataController()->RowCount();
    // Counts the rows that fit entirely, but at least one. It reads layout.Data at each call, so
    // it takes account of a horizontal bar added just before.
    auto fullRows = [&] { return layout.RowHeight > 0 ? std::max(1, layout.Data.Height() / layout.RowHeight) : 1; };
    // Scroll bars where the rows or the columns do not fit; each may make room for the other.
    bool vertical = false, horizontal = false;
    // The second pass is needed because a vertical bar found in the first narrows the data area.
    // Columns 390 wide fit into 400 pixels, but no longer into the 384 the vertical bar leaves, so
    // the horizontal bar follows in pass two.
    for (int pass = 0; pass < 2; ++pass) {
        if (!horizontal && !autoWidth && total > layout.Data.Width() && layout.Data.Height() > ScrollBarWidth) {
            horizontal = true;
            layout.Data.Bottom -= ScrollBarWidth;
        }
        if (!vertical && rows > fullRows() && layout.Data.Width() > ScrollBarWidth && layout.Data.Height() > 0) {
            vertical = true;
            layout.Data.Right -= ScrollBarWidth;
        }
    }
    layout.FullRows = fullRows();
    if (vertical) {
        layout.VScroll = TRect{layout.Data.Right, layout.Data.Top, layout.Data.Right + ScrollBarWidth, layout.Data.Bottom};
        const int track = layout.VScroll.Height();
        // The thumb takes the share of the track that the full rows have of all rows, but at least
        // 12 pixels so that it can be grabbed. With a track of 200, 10 full rows and 1000 rows the
        // share is 2 and the thumb gets 12. The product is formed in long long so that it does not
        // overflow int.
        const int thumb = std::min(track, std::max(12, static_cast<int>(static_cast<long long>(track) * layout.FullRows / rows)));
        // At least 1 here: the vertical bar needs more rows than fit, and a horizontal bar added
        // later can only lower FullRows. The division below depends on that.
        const int maxTop = rows - layout.FullRows;
        // The clamp acts on a copy; the view's own position stays as it is.
        const int top = std::clamp(view->TopRowIndex(), 0, maxTop);
        const int y = layout.VScroll.Top + static_cast<int>(static_cast<long long>(track - thumb) * top / maxTop);
        layout.Thumb = TRect{layout.VScroll.Left, y, layout.VScroll.Right, y + thumb};
    }
    // With a horizontal bar this is at least 1, as the bar needs columns wider than the data area,
    // so the thumb position can be divided by it. Without one it is 0 and the columns start at the
    // left edge whatever LeftPos holds.
    layout.MaxLeft = horizontal ? total - layout.Data.Width() : 0;
    const int leftPos = std::clamp(view->LeftPos(), 0, layout.MaxLeft);
    if (horizontal) {
        layout.HScroll = TRect{layout.Data.Left, layout.Data.Bottom, layout.Data.Right, layout.Data.Bottom + ScrollBarWidth};
        const int track = layout.HScroll.Width();
        const int thumb = std::min(track, std::max(12, static_cast<int>(static_cast<long long>(track) * layout.Data.Width() / total)));
        const int x = layout.HScroll.Left + static_cast<int>(static_cast<long long>(track - thumb) * leftPos / layout.MaxLeft);
        layout.HThumb = TRect{x, layout.HScroll.Top, x + thumb, layout.HScroll.Bottom};
    }
    // In a scrolled grid the first columns get bounds left of the data area. PaintView clips them
    // and HitCell tests the data area first.
    int x = layout.Data.Left - leftPos;
    const int available = layout.Data.Width();
    int used = 0;
    for (std::size_t i = 0; i < layout.Columns.size(); ++i) {
        int w = layout.Columns[i]->Width();
        // Widths of 50, 50 and 50 in 100 available pixels become 33, 33 and 34. This way the
        // columns end exactly at the right edge.
        if (autoWidth && total > 0) {
            // Shares of the width; the last column takes what rounding left.
            w = i + 1 == layout.Columns.size() ? available - used
                                                : static_cast<int>(static_cast<long long>(w) * available / total);
            used += w;
        }
        layout.ColumnBounds.push_back(TRect{x, layout.Header.Top, x + w, layout.Header.Bottom});
        x += w;
    }
    // Rounded up, because a row that is partly in view has to be painted too, while FullRows
    // rounds down for scrolling. An area of 100 pixels with rows of 19 gives 6 here and 5 full
    // rows.
    layout.VisibleRows = layout.RowHeight > 0 ? (layout.Data.Height() + layout.RowHeight - 1) / layout.RowHeight : 0;
    return layout;
}

bool TcxGrid::HitCell(TPoint p, int& row, TcxGridDBColumn*& column)
{
    // Reset before any test, so a miss leaves -1 and null behind.
    row = -1;
    column = nullptr;
    TcxGridDBTableView* view = FRootLevel.GridView();
    if (!view)
        return false;
    const TLayout layout = Layout();
    if (!layout.Data.Contains(p) || layout.RowHeight <= 0)
        return false;
    // With top row 10 and rows of 19 pixels, a point 40 pixels below the top of the data area lies
    // in row 12.
    const int r = view->TopRowIndex() + (p.Y - layout.Data.Top) / layout.RowHeight;
    // The empty space below the last row is a miss.
    if (r >= view->DataController()->RowCount())
        return false;
    // The right bound is exclusive, so two neighbouring columns do not both claim the pixel
    // between them.
    for (std::size_t i = 0; i < layout.Columns.size(); ++i)
        if (p.X >= layout.ColumnBounds[i].Left && p.X < layout.ColumnBounds[i].Right) {
            row = r;
            column = layout.Columns[i];
            return true;
        }
    return false;
}

// Scrolls by as little as brings the focused row fully into view. Above the view it becomes the
// top row, below it the last full one: with 10 full rows, top row 0 and focus on 12, the top row
// becomes 3.
void TcxGrid::EnsureFocusedVisible()
{
    TcxGridDBTableView* view = FRootLevel.GridView();
    if (!view)
        return;
    const int focused = view->DataController()->FocusedRowIndex();
    if (focused < 0)
        return;
    const TLayout layout = Layout();
    const int full = layout.RowHeight > 0 ? std::max(1, layout.Data.Height() / layout.RowHeight) : 1;
    if (focused < view->TopRowIndex())
        view->SetTopRowIndex(focused);
    else if (focused >= view->TopRowIndex() + full)
        view->SetTopRowIndex(focused - full + 1);
}

// An index outside 0 to 3, or a layout without a navigator, gives an empty rectangle. Without an
// offset, button 2 spans 40 to 59 pixels from the strip's left edge.
TRect TcxGrid::NavigatorButtonRect(const TLayout& layout, int index) const
{
    if (layout.Navigator.Height() <= 0 || index < 0 || index > 3)
        return {};
    const TcxGridDBTableView* view = FRootLevel.GridView();
    const int offset = view ? std::max(0, view->OptionsView.NavigatorOffset) : 0;
    const int left = layout.Navigator.Left + offset + index * NavigatorButton;
    return TRect{left, layout.Navigator.Top + 1, left + NavigatorButton - 1, layout.Navigator.Bottom - 1};
}

void TcxGrid::Paint()
{
    TCanvas& canvas = *Canvas();
    TcxGridDBTableView* view = FRootLevel.GridView();
    TcxViewParams background;
    background.Color = Color();
    // The control's own colour is the base, and the view's background style is laid over it.
    if (view)
        background.Apply(view->Styles.Background);
    const TRect client = ClientRect();
    if (background.Bitmap)
        TileBitmap(canvas, client, *background.Bitmap);
    else
        Fill(canvas, client, background.Color);
    // Reset before the view is tested, so a grid without a view reports no painted rows.
    FLastPaintedRows = 0;
    if (view)
        PaintView(canvas, *view, Layout());
    // The border comes last, so it lies over whatever was painted at the edges.
    cxLookAndFeelPainter(LookAndFeel.Kind).DrawBorder(canvas, client);
}

void TcxGrid::PaintView(TCanvas& canvas, TcxGridDBTableView& view, const TLayout& layout)
{
    TcxCustomLookAndFeelPainter& painter = cxLookAndFeelPainter(LookAndFeel.Kind);
    TcxGridDBDataController& data = *view.DataController();
    const int saved = canvas.SaveDC();
    // The clip ends at the right edge of the data area, so the header and footer cells of a
    // scrolled grid stay out of the space beside it that holds the vertical bar.
    canvas.IntersectClipRect(TRect{layout.Header.Left, layout.Header.Top, layout.Data.Right,
                                   layout.Footer.Bottom > 0 ? layout.Footer.Bottom : layout.Data.Bottom});
    // Header.
    for (std::size_t i = 0; i < layout.Columns.size(); ++i) {
        TcxGridDBColumn* column = layout.Columns[i];
        TcxViewParams params;
        params.Color = clBtnFace;
        params.TextColor = clBtnText;
        params.Font.Assign(*Font());
        // The styles are applied from general to specific, so the column's header style has the
        // last word over the view's.
        params.Apply(view.Styles.Header);
        params.Apply(column->Styles.Header);
        const TcxSortGlyph glyph = column->SortOrder() == soAscending    ? TcxSortGlyph::Up
                                   : column->SortOrder() == soDescending ? TcxSortGlyph::Down
                                                                         : TcxSortGlyph::None;
        // An empty rectangle means this header has no filter button; the painter then gets a
        // button width of 0, and otherwise the 18 pixels from the button's left edge to the
        // header's right.
        const TRect button = FilterButtonRect(column, layout.ColumnBounds[i]);
        painter.DrawHeader(canvas, layout.ColumnBounds[i], column->Caption(), column->HeaderAlignmentHorz, glyph,
                           params, Styled(view.Styles.Header, column->Styles.Header),
                           button.IsEmpty() ? 0 : layout.ColumnBounds[i].Right - button.Left);
        if (!button.IsEmpty())
            painter.DrawSmallButton(canvas, button, 'v');
    }
    // The rows in view, and no others.
    const int rows = data.RowCount();
    // Without rows both ends are 0 and the loop does not run.
    const int first = std::clamp(view.TopRowIndex(), 0, std::max(rows - 1, 0));
    const int last = std::min(rows, first + layout.VisibleRows);
    TColor lineColor = view.OptionsView.GridLineColor == clDefault ? clBtnShadow : view.OptionsView.GridLineColor;
    const TcxGridLines lines = view.OptionsView.GridLines;
    // A second, narrower clip for the cells: a bottom row that is only partly in view must not run
    // into the footer or the horizontal bar. It is undone before the footer is drawn.
    const int dataSaved = canvas.SaveDC();
    canvas.IntersectClipRect(layout.Data);
    for (int row = first; row < last; ++row) {
        const int top = layout.Data.Top + (row - first) * layout.RowHeight;
        for (std::size_t i = 0; i < layout.Columns.size(); ++i) {
            const TRect& h = layout.ColumnBounds[i];
            TRect cell{h.Left, top, h.Right, top + layout.RowHeight};
            // The cell gives up the pixel on which its grid line is drawn, so a cell's content and
            // its line do not share it.
            if (lines == glBoth || lines == glVertical)
                cell.Right -= 1;
            if (lines == glBoth || lines == glHorizontal)
                cell.Bottom -= 1;
            PaintCell(canvas, view, layout.Columns[i], row, cell);
            if (lines == glBoth || lines == glVertical)
                Line(canvas, h.Right - 1, top, h.Right - 1, top + layout.RowHeight, lineColor);
            if (lines == glBoth || lines == glHorizontal)
                Line(canvas, h.Left, top + layout.RowHeight - 1, h.Right, top + layout.RowHeight - 1, lineColor);
        }
        ++FLastPaintedRows;
    }
    canvas.RestoreDC(dataSaved);
    // Footer.
    if (view.OptionsView.Footer && layout.Footer.Height() > 0) {
        TcxViewParams params;
        params.Color = clBtnFace;
        params.TextColor = clBtnText;
        params.Font.Assign(*Font());
        params.Apply(view.Styles.Footer);
        // The band covers the whole footer first, since the columns may end before its right edge.
        painter.DrawFooterBand(canvas, layout.Footer, params, Styled(view.Styles.Footer, nullptr));
        for (std::size_t i = 0; i < layout.Columns.size(); ++i) {
            const TRect& h = layout.ColumnBounds[i];
            const TRect cell{h.Left + 1, layout.Footer.Top + 2, h.Right - 1, layout.Footer.Bottom - 2};
            painter.DrawFooterCell(canvas, cell, data.FooterText(layout.Columns[i]),
                                   layout.Columns[i]->FooterAlignmentHorz, params);
        }
    }
    // Ends the outer clip, because the scroll bars, the navigator and the filter box may lie
    // outside it.
    canvas.RestoreDC(saved);
    if (layout.VScroll.Height() > 0) {
        Fill(canvas, layout.VScroll, painter.Colors().FilterBoxFace);
        painter.DrawSmallButton(canvas, layout.Thumb, ' ');
    }
    if (layout.HScroll.Width() > 0) {
        Fill(canvas, layout.HScroll, painter.Colors().FilterBoxFace);
        painter.DrawSmallButton(canvas, layout.HThumb, ' ');
    }
    if (layout.Navigator.Height() > 0) {
        Fill(canvas, layout.Navigator, painter.Colors().FilterBoxFace);
        // The order of the glyphs has to match the order of the targets in MouseDown, where the
        // same index picks the row to go to.
        for (int i = 0; i < 4; ++i)
            painter.DrawSmallButton(canvas, NavigatorButtonRect(layout, i), NavigatorGlyphs[i]);
    }
    // Filter box: a close button, the filter's text, a customise button.
    if (layout.FilterBox.Height() > 0) {
        const TRect& box = layout.FilterBox;
        Fill(canvas, box, painter.Colors().FilterBoxFace);
        const int cy = (box.Top + box.Bottom) / 2;
        // MouseDown works out the zones of this button and of the customise button again from the
        // same 4-pixel margin and button size, so a change here has to be made there as well.
        const TRect close{box.Left + 4, cy - FilterButtonSize / 2, box.Left + 4 + FilterButtonSize,
                          cy - FilterButtonSize / 2 + FilterButtonSize};
        painter.DrawSmallButton(canvas, close, 'x');
        const TRect customise{box.Right - 4 - FilterButtonSize, close.Top, box.Right - 4, close.Bottom};
        painter.DrawSmallButton(canvas, customise, '.');
        TRect text{close.Right + 6, box.Top, customise.Left - 6, box.Bottom};
        canvas.Font()->Assign(*Font());
        // With a clear brush the text leaves the face colour behind it untouched; the solid style
        // is put back for later drawing.
        canvas.Brush()->SetStyle(bsClear);
        canvas.DrawText(data.Filter().FilterText(), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        canvas.Brush()->SetStyle(bsSolid);
    }
}

// Builds a cell's look in layers, each over the one before: defaults, the view's content style,
// the even or odd row style, the column's style and last the selection. With selected false the
// last layer is left out, wherever the focus is.
TcxViewParams TcxGrid::ContentParams(TcxGridDBTableView& view, TcxGridDBColumn* column, int row, bool selected)
{
    TcxViewParams params;
    params.Color = clWindow;
    params.TextColor = clWindowText;
    params.Font.Assign(*Font());
    params.Apply(view.Styles.Content);
    // Rows count from 0, so the topmost row of the table takes the even style.
    params.Apply(row % 2 == 0 ? view.Styles.ContentEven : view.Styles.ContentOdd);
    params.Apply(column->Styles.Content);
    // The grid counts as focused while its editor has the focus.
    const bool focused = Focused() || (FEditing && InplaceEditor()->Focused());
    // With cell selection and InvertSelect the focused cell keeps its content colours while the
    // rest of its row is highlighted, which makes it stand out. That holds while the grid has the
    // focus; otherwise the cell is coloured like its row.
    const bool focusedCell = view.OptionsSelection.CellSelect && view.OptionsSelection.InvertSelect &&
                             column == view.FocusedColumn();
    if (selected && row == view.DataController()->FocusedRowIndex() && !(focusedCell && focused)) {
        if (focused) {
            params.Color = clHighlight;
            params.TextColor = clHighlightText;
            params.Apply(view.Styles.Selection);
        } else if (!view.OptionsSelection.HideSelection && !view.OptionsSelection.UnselectFocusedRecordOnExit) {
            // The row stays marked in a paler way after the focus has gone. Either HideSelection
            // or UnselectFocusedRecordOnExit switches this off and leaves the content colours.
            params.Color = clBtnFace;
            params.TextColor = clWindowText;
            params.Apply(view.Styles.Inactive);
        }
    }
    return params;
}

void TcxGrid::PaintCell(TCanvas& canvas, TcxGridDBTableView& view, TcxGridDBColumn* column, int row,
                        const TRect& bounds)
{
    TcxGridDBDataController& data = *view.DataController();
    const TcxViewParams params = ContentParams(view, column, row);
    // Brush and font are set before the custom draw handler is called, so it finds the canvas
    // ready for this cell.
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(params.Color);
    canvas.Font()->Assign(params.Font);
    canvas.Font()->SetColor(params.TextColor);
    TcxGridTableDataCellViewInfo info;
    info.GridView = &view;
    info.Item = column;
    info.Bounds = bounds;
    info.RowIndex = row;
    info.RecordIndex = data.RowRecord(row);
    // Selection goes by row: each cell of the focused row counts as focused and selected, whatever
    // the focused column is.
    info.Focused = info.Selected = row == data.FocusedRowIndex();
    info.DisplayText = data.DisplayText(row, column);
    // A handler that sets done has drawn the cell and nothing is painted over it. One that leaves
    // done false can still have an effect by changing the brush, since the fill below uses the
    // canvas as it finds it.
    if (view.OnCustomDrawCell) {
        bool done = false;
        TcxCanvas cx(canvas);
        view.OnCustomDrawCell(&view, &cx, &info, done);
        if (done)
            return;
    }
    if (params.Bitmap)
        TileBitmap(canvas, bounds, *params.Bitmap);
    else
        canvas.FillRect(bounds);
    TcxCustomEditProperties* properties = column->Properties();
    const int field = data.FieldIndex(column);
    // The field's own text, not the display text: the check boxes compare it with ValueChecked and
    // ValueGrayed, and their display text is empty.
    const std::string& value = data.Text(info.RecordIndex, field);
    TRect textRect{bounds.Left + 2, bounds.Top + 1, bounds.Right - 2, bounds.Bottom - 1};
    switch (properties->Kind()) {
    case TcxEditKind::CheckBox:
    case TcxEditKind::GlyphCheckBox: {
        auto* check = static_cast<TcxCheckBoxProperties*>(properties);
        // A null value is never checked, and greyed only with nssGrayedChecked. An empty
        // ValueGrayed means that there is no grey value; without that test each empty text would
        // show as grey.
        const bool null = data.IsNull(info.RecordIndex, field);
        const bool checked = !null && value == check->ValueChecked;
        const bool grayed = (!null && !check->ValueGrayed.empty() && value == check->ValueGrayed) ||
                            (null && check->NullStyle == nssGrayedChecked);
        const TRect box = CheckBoxRect(bounds, check->Alignment.Horz);
        auto* glyph = dynamic_cast<TcxGlyphCheckBoxProperties*>(properties);
        // The picture replaces the box in checked cells only; the others, and columns whose glyph
        // is empty, get the ordinary box.
        if (glyph && checked && glyph->Glyph.Width() > 0) {
            // The picture holds GlyphCount frames side by side and the first is shown: 32 pixels
            // with a count of 2 give a frame of 16. The max keeps a count of 0 from dividing by
            // zero.
            const int w = glyph->Glyph.Width() / std::max(glyph->GlyphCount, 1);
            TBitmap frame;
            frame.SetSize(w, glyph->Glyph.Height());
            frame.Canvas()->CopyRect(TRect{0, 0, w, glyph->Glyph.Height()}, glyph->Glyph.Canvas(),
                                     TRect{0, 0, w, glyph->Glyph.Height()});
            canvas.Draw((bounds.Left + bounds.Right - w) / 2, (bounds.Top + bounds.Bottom - frame.Height()) / 2,
                        &frame);
            break;
        }
        Fill(canvas, box, grayed ? clBtnFace : clWindow);
        canvas.Brush()->SetColor(clBtnShadow);
        canvas.FrameRect(box);
        if (checked || grayed) {
            const TColor mark = grayed ? clGrayText : clWindowText;
            // A tick: down-right for three pixels, then up-right for four, two pixels thick.
            for (int i = 0; i < 7; ++i) {
                const int x = box.Left + 3 + i;
                // Over the seven steps y lies 5, 6, 7, 6, 5, 4 and 3 pixels below the top of the
                // box.
                const int y = i < 3 ? box.Top + 5 + i : box.Top + 7 - (i - 2);
                Fill(canvas, TRect{x, y, x + 1, y + 2}, mark);
            }
        }
        break;
    }
    case TcxEditKind::ProgressBar: {
        auto* bar = static_cast<TcxProgressBarProperties*>(properties);
        double number = 0;
        data.Number(info.RecordIndex, field, number);
        TRect frame{bounds.Left + 2, bounds.Top + 2, bounds.Right - 2, bounds.Bottom - 2};
        // Each round draws a frame one pixel thick and steps inwards, so a BorderWidth of 2 takes
        // two pixels from the bar on each side.
        for (int i = 0; i < bar->BorderWidth; ++i) {
            canvas.Brush()->SetColor(clBtnShadow);
            canvas.FrameRect(frame);
            frame = TRect{frame.Left + 1, frame.Top + 1, frame.Right - 1, frame.Bottom - 1};
        }
        const double span = bar->Max - bar->Min;
        // With Min 0, Max 200 and a value of 50 the share is 0.25, which fills 20 pixels of a
        // frame 80 wide. Values outside the range give an empty or a full bar, and a Max not above
        // Min gives an empty one instead of a division by zero.
        const double share = span > 0 ? std::clamp((number - bar->Min) / span, 0.0, 1.0) : 0.0;
        Fill(canvas, TRect{frame.Left, frame.Top, frame.Left + static_cast<int>(frame.Width() * share), frame.Bottom},
             clHighlight);
        break;
    }
    case TcxEditKind::ButtonEdit: {
        const TRect button = ButtonRect(bounds);
        cxLookAndFeelPainter(LookAndFeel.Kind).DrawSmallButton(canvas, button, '.');
        // The text ends two pixels before the button, so a long one is shortened instead of
        // running under it.
        textRect.Right = button.Left - 2;
        // The font is set once more, since the button was drawn on the same canvas in between.
        canvas.Font()->Assign(params.Font);
        canvas.Font()->SetColor(params.TextColor);
        canvas.Brush()->SetStyle(bsClear);
        canvas.DrawText(info.DisplayText, textRect, TextFlags(properties->Alignment));
        break;
    }
    case TcxEditKind::HyperLink:
        // On the focused row of a focused grid the link keeps the row's own text colour, without
        // the blue and the underline. The text itself is drawn by the default branch.
        if (!info.Selected || !Focused()) {
            canvas.Font()->SetColor(clBlue);
            canvas.Font()->SetStyle(canvas.Font()->Style() + TFontStyles{fsUnderline});
        }
        [[fallthrough]];
    default:
        canvas.Brush()->SetStyle(bsClear);
        canvas.DrawText(info.DisplayText, textRect, TextFlags(properties->Alignment));
        break;
    }
    // The text branches leave the brush clear; the next cell expects it solid.
    canvas.Brush()->SetStyle(bsSolid);
}

// The row has to be set first, because EnsureFocusedVisible reads it back from the data controller
// to decide how far to scroll.
void TcxGrid::FocusRow(TcxGridDBTableView& view, int row)
{
    view.DataController()->SetFocusedRowIndex(row);
    EnsureFocusedVisible();
}

void TcxGrid::ToggleCheck(TcxGridDBTableView& view, TcxGridDBColumn* column, int row)
{
    auto* check = column->PropertiesAs<TcxCheckBoxProperties>();
    TcxGridDBDataController& data = *view.DataController();
    TDataSet* set = data.DataSet();
    TField* field = set ? set->FindField(column->DataBinding().FieldName) : nullptr;
    // Everything that can forbid the change is tested before the focus moves or the record is
    // touched: a column of another kind, a read-only box, editing switched off for the column or
    // the view, or a missing field.
    if (!check || check->ReadOnly || !column->Options.Editing || !view.OptionsData.Editing || !field)
        return;
    // The field reads and writes the data set's current record, not a grid row, so the clicked row
    // has to be focused before the value is looked at.
    FocusRow(view, row);
    const bool checked = !field->IsNull() && field->AsString() == check->ValueChecked;
    // A VCL data set takes field values only while in an edit state, so Edit comes before the
    // assignment.
    set->Edit();
    // Anything but the checked value becomes checked, including null and the grey value; only a
    // checked one is cleared.
    field->SetAsString(checked ? check->ValueUnchecked : check->ValueChecked);
    if (check->ImmediatePost)
        set->Post();
    // Raised last, so the handler sees the new value already in the field and, with ImmediatePost,
    // the record already posted.
    if (check->OnChange)
        check->OnChange(column);
}

// Does what a single click means for the column's kind; MouseDown has focused the row by then. A
// link without SingleClick does nothing here and waits for DblClickAt.
void TcxGrid::ClickCell(TcxGridDBTableView& view, TcxGridDBColumn* column, int row, const TRect& bounds, TPoint p)
{
    TcxCustomEditProperties* properties = column->Properties();
    switch (properties->Kind()) {
    case TcxEditKind::CheckBox:
    case TcxEditKind::GlyphCheckBox:
        ToggleCheck(view, column, row);
        break;
    case TcxEditKind::HyperLink: {
        auto* link = static_cast<TcxHyperLinkEditProperties*>(properties);
        if (link->SingleClick && link->OnStartClick)
            link->OnStartClick(column);
        break;
    }
    case TcxEditKind::ButtonEdit: {
        auto* button = static_cast<TcxButtonEditProperties*>(properties);
        // The rest of the cell does not count as the button. There is one button, so its index is
        // 0.
        if (ButtonRect(bounds).Contains(p) && button->OnButtonClick)
            button->OnButtonClick(column, 0);
        break;
    }
    default:
        break;
    }
}

// Asks the areas one after another: navigator, scroll bars, filter box, header, cells. The first
// that contains the point ends the handling, so a press in one of the strips never reaches a cell.
void TcxGrid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // A click elsewhere writes an open edit first; a text the field refuses keeps the editor,
    // and the typing goes on there.
    if (FEditing && !HideEdit(true)) {
        if (TCustomEdit* editor = InplaceEditor(); editor->CanFocus())
            editor->SetFocus();
        return;
    }
    if (CanFocus() && !Focused())
        SetFocus();
    TCustomControl::MouseDown(button, shift, x, y);
    TcxGridDBTableView* view = FRootLevel.GridView();
    if (!view || button != mbLeft)
        return;
    const TPoint p{x, y};
    // A double click comes as a press with ssDouble set. It is sorted out before the areas are
    // asked, and DblClickAt ignores points outside the cells.
    if (shift.Contains(ssDouble)) {
        DblClickAt(p, shift);
        return;
    }
    const TLayout layout = Layout();
    if (layout.Navigator.Contains(p)) {
        TcxGridDBDataController& data = *view->DataController();
        const int rows = data.RowCount();
        const int focused = std::max(data.FocusedRowIndex(), 0);
        // One target for each button, left to right: from row 4 of 10 they are 0, 3, 5 and 9. The
        // clamp stops at the first and last row, and needs at least one row for its bounds to be
        // in order.
        const int targets[] = {0, focused - 1, focused + 1, rows - 1};
        for (int i = 0; i < 4; ++i)
            if (NavigatorButtonRect(layout, i).Contains(p) && rows > 0)
                FocusRow(*view, std::clamp(targets[i], 0, rows - 1));
        return;
    }
    if (layout.HScroll.Contains(p)) {
        if (layout.HThumb.Contains(p)) {
            FHThumbDrag = true;
            // Remembers where inside the thumb the press landed, so that the thumb does not jump
            // to the pointer at the first move.
            FThumbOffset = x - layout.HThumb.Left;
        } else {
            // A press beside the thumb scrolls by one width of the data area towards the pointer.
            const int page = layout.Data.Width();
            view->SetLeftPos(std::clamp(view->LeftPos() + (x < layout.HThumb.Left ? -page : page), 0, layout.MaxLeft));
        }
        return;
    }
    if (layout.VScroll.Contains(p)) {
        if (layout.Thumb.Contains(p)) {
            FThumbDrag = true;
            FThumbOffset = y - layout.Thumb.Top;
        } else {
            const int page = layout.FullRows;
            const int maxTop = view->DataController()->RowCount() - layout.FullRows;
            view->SetTopRowIndex(std::min(view->TopRowIndex() + (y < layout.Thumb.Top ? -page : page), maxTop));
        }
        return;
    }
    if (layout.FilterBox.Contains(p)) {
        const int cy = (layout.FilterBox.Top + layout.FilterBox.Bottom) / 2;
        if (x < layout.FilterBox.Left + 4 + FilterButtonSize + 2 && std::abs(y - cy) <= FilterButtonSize / 2 + 1)
            view->DataController()->Filter().Clear();
        else if (x >= layout.FilterBox.Right - 4 - FilterButtonSize - 2 && view->OnFilterCustomize)
            view->OnFilterCustomize(view);
        return;
    }
    if (layout.Header.Contains(p)) {
        for (std::size_t i = 0; i < layout.Columns.size(); ++i) {
            const TRect button = FilterButtonRect(layout.Columns[i], layout.ColumnBounds[i]);
            if (!button.IsEmpty() && button.Contains(p)) {
                OpenFilterMenu(*view, layout.Columns[i], button);
                return;
            }
        }
        // Within three pixels of a header's right edge the drag sizes that column.
        for (std::size_t i = layout.Columns.size(); i-- > 0;)
            if (std::abs(x - (layout.ColumnBounds[i].Right - 1)) <= 3) {
                // The search runs from the right, so where several edges lie within reach the
                // rightmost of these columns is sized.
                FSizing = layout.Columns[i];
                FSizingStartX = x;
                FSizingStartWidth = FSizing->Width();
                return;
            }
        // A press on a header: a click sorts, a drag moves the column (decided on release).
        for (std::size_t i = 0; i < layout.Columns.size(); ++i)
            if (layout.ColumnBounds[i].Contains(p)) {
                // The press is only noted here. MouseMove sets FMoving once the pointer has gone
                // far enough, and MouseUp then chooses between sorting and moving.
                FPressed = layout.Columns[i];
                FPressedX = x;
                FMoving = false;
            }
        return;
    }
    int row;
    TcxGridDBColumn* column;
    if (!HitCell(p, row, column))
        return;
    // Has to be read before the focus is moved below; afterwards the clicked cell would count as
    // focused already and the first click would open the editor.
    const bool wasFocusedCell =
        view->OptionsSelection.CellSelect && row == view->DataController()->FocusedRowIndex() && column == view->FocusedColumn();
    FocusRow(*view, row);
    if (view->OptionsSelection.CellSelect)
        view->SetFocusedColumn(column);
    const std::size_t index = std::find(layout.Columns.begin(), layout.Columns.end(), column) - layout.Columns.begin();
    const TRect& h = layout.ColumnBounds[index];
    const int top = layout.Data.Top + (row - view->TopRowIndex()) * layout.RowHeight;
    const TRect cell{h.Left, top, h.Right, top + layout.RowHeight};
    ClickCell(*view, column, row, cell, p);
    // A second click on the focused cell edits it (a button edit's button only clicks).
    const bool onButton = column->PropertiesKind() == TcxEditKind::ButtonEdit && ButtonRect(cell).Contains(p);
    // This comes after ClickCell, so a link or check box has had its click before an editor is
    // considered.
    if (wasFocusedCell && !onButton && CanEdit(column))
        ShowEdit();
}

// An empty rectangle stands for no button: filtering is off for the view or the column, or the
// header is narrower than 40 pixels.
TRect TcxGrid::FilterButtonRect(const TcxGridDBColumn* column, const TRect& header) const
{
    const TcxGridDBTableView* view = column ? column->GridView() : nullptr;
    if (!view || !view->OptionsCustomize.ColumnFiltering || !column->Options.Filtering || header.Width() < 40)
        return {};
    const int cy = (header.Top + header.Bottom) / 2;
    // Ending five pixels before the header's right edge keeps the button clear of the sizing zone,
    // which MouseDown starts four pixels before that edge.
    return TRect{header.Right - 5 - FilterButtonSize, cy - FilterButtonSize / 2, header.Right - 5,
                 cy - FilterButtonSize / 2 + FilterButtonSize};
}

void TcxGrid::OpenFilterMenu(TcxGridDBTableView& view, TcxGridDBColumn* column, const TRect& button)
{
    // The event comes before the values are read, so the list reflects what the handler may have
    // changed.
    if (view.OnColumnFilterButtonClick)
        view.OnColumnFilterButtonClick(&view, column);
    if (!FFilterMenu)
        FFilterMenu = std::make_unique<TPopupMenu>(nullptr);
    TMenuItem* items = FFilterMenu->Items();
    items->Clear();
    // Column and values are kept in members because the items' click handlers read them when an
    // entry is chosen, after the items were built.
    FFilterColumn = column;
    // A long list would not help the trader: the first hundred values are offered.
    FFilterValues = view.DataController()->ColumnValues(column, 100);
    auto add = [&](const std::string& caption, int index) {
        auto* item = new TMenuItem(nullptr);
        item->SetCaption(caption);
        // The tag is the entry's index in FFilterValues, or -1 for the entry that merely lifts the
        // column's filter.
        item->SetTag(index);
        item->OnClick = [this, &view](TObject* sender) {
            const auto index = static_cast<TMenuItem*>(sender)->Tag();
            TcxDataFilterCriteria& filter = view.DataController()->Filter();
            TcxGridDBColumn* target = FFilterColumn;
            // The column may have gone or moved to another view since the menu was filled.
            if (!target || target->GridView() != &view)
                return;
            // The column's earlier conditions go first, so a newly chosen value replaces the old
            // one instead of being added to it.
            filter.RemoveItemsOf(target);
            if (index >= 0 && index < static_cast<std::intptr_t>(FFilterValues.size()))
                filter.AddItem(target, foEqual, FFilterValues[static_cast<std::size_t>(index)]);
        };
        items->Add(item);
    };
    add("(全部)", -1);
    for (std::size_t i = 0; i < FFilterValues.size(); ++i) {
        double number = 0;
        // The entries are worded by the column's own DisplayText, so a number format or an item's
        // description shows in the menu, while the filter gets the raw text. The number is passed
        // only when the text parses as one.
        add(column->Properties()->DisplayText(FFilterValues[i], TryStrToFloat(FFilterValues[i], number) ? &number : nullptr),
            static_cast<int>(i));
    }
    const TPoint at = ClientToScreen({button.Left, button.Bottom});
    FFilterMenu->Popup(at.X, at.Y);
}

void TcxGrid::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    // Worked out from the start of the drag and not from the last move, with 8 pixels as the
    // least. A column of 50 pressed at x 100 is 80 wide at x 130 and 8 wide at x 40.
    if (FSizing)
        FSizing->SetWidth(std::max(8, FSizingStartWidth + x - FSizingStartX));
    // More than five pixels make the press a drag. FMoving then stays set, so coming back to the
    // start does not turn it into a sorting click.
    if (FPressed && std::abs(x - FPressedX) > 5)
        FMoving = true;
    TcxGridDBTableView* view = FRootLevel.GridView();
    if (FHThumbDrag && view) {
        const TLayout layout = Layout();
        // The distance the thumb can travel; at 0 there is nothing to scroll and nothing to divide
        // by.
        const int free = layout.HScroll.Width() - layout.HThumb.Width();
        if (free > 0 && layout.MaxLeft > 0) {
            const int at = std::clamp(x - FThumbOffset - layout.HScroll.Left, 0, free);
            // Maps the thumb's travel onto the scroll range; adding half of free rounds to the
            // nearest position. A thumb 75 along a travel of 150 with MaxLeft 300 gives 150.
            view->SetLeftPos(static_cast<int>((static_cast<long long>(at) * layout.MaxLeft + free / 2) / free));
        }
    }
    if (FThumbDrag && view) {
        const TLayout layout = Layout();
        const int free = layout.VScroll.Height() - layout.Thumb.Height();
        const int maxTop = view->DataController()->RowCount() - layout.FullRows;
        if (free > 0 && maxTop > 0) {
            const int at = std::clamp(y - FThumbOffset - layout.VScroll.Top, 0, free);
            // The same mapping in rows: 94 along a travel of 188 pixels with maxTop 990 gives top
            // row 495.
            view->SetTopRowIndex(static_cast<int>((static_cast<long long>(at) * maxTop + free / 2) / free));
        }
    }
}

void TcxGrid::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    // Sizing and scrolling end with the release of any button, so this stands before the tests
    // that may return early.
    FSizing = nullptr;
    FThumbDrag = false;
    FHThumbDrag = false;
    // Taken over and cleared first, so no press is pending any more while the sorting or moving
    // below runs.
    TcxGridDBColumn* pressed = FPressed;
    FPressed = nullptr;
    TcxGridDBTableView* view = FRootLevel.GridView();
    // The view may have been exchanged between press and release; a column of another view is left
    // alone.
    if (!pressed || !view || pressed->GridView() != view || button != mbLeft)
        return;
    const TLayout layout = Layout();
    if (!FMoving) {
        if (pressed->Options.Sorting) {
            // An ascending column turns descending; an unsorted or descending one turns ascending.
            view->SortByColumn(pressed, pressed->SortOrder() == soAscending ? soDescending : soAscending);
            // Sorting can give the focused record another row index, so the view scrolls after it.
            EnsureFocusedVisible();
        }
        return;
    }
    // Dropped on another column's header: it takes that column's place.
    for (std::size_t i = 0; i < layout.Columns.size(); ++i)
        if (x >= layout.ColumnBounds[i].Left && x < layout.ColumnBounds[i].Right && layout.Columns[i] != pressed) {
            pressed->SetIndex(layout.Columns[i]->Index());
            return;
        }
    // A drop to the right of the last header puts the column at the end. One on its own header or
    // left of the first changes nothing.
    if (!layout.Columns.empty() && x >= layout.ColumnBounds.back().Right)
        pressed->SetIndex(view->ColumnCount() - 1);
}

void TcxGrid::DblClickAt(TPoint p, TShiftState shift)
{
    TcxGridDBTableView* view = FRootLevel.GridView();
    int row;
    TcxGridDBColumn* column;
    if (!view || !HitCell(p, row, column))
        return;
    // The row is focused before the events are raised, so their handlers find it as the current
    // one.
    FocusRow(*view, row);
    // Links with SingleClick were served by ClickCell already and are left out here. The general
    // double click event follows for links as well.
    if (auto* link = column->PropertiesAs<TcxHyperLinkEditProperties>())
        if (!link->SingleClick && link->OnStartClick)
            link->OnStartClick(column);
    if (view->OnCellDblClick) {
        TcxGridTableDataCellViewInfo info;
        info.GridView = view;
        info.Item = column;
        info.RowIndex = row;
        info.RecordIndex = view->DataController()->RowRecord(row);
        info.Focused = info.Selected = true;
        info.DisplayText = view->DataController()->DisplayText(row, column);
        bool handled = false;
        view->OnCellDblClick(view, &info, mbLeft, shift, handled);
    }
}

void TcxGrid::KeyDown(WORD& key, TShiftState shift)
{
    TcxGridDBTableView* view = FRootLevel.GridView();
    // The view's handler and then the inherited one see the key first. Either can set it to 0 to
    // keep the grid from acting on it, and the grid does the same below with each key it has used.
    if (view && view->OnKeyDown)
        view->OnKeyDown(view, key, shift);
    TCustomControl::KeyDown(key, shift);
    if (!view || key == 0)
        return;
    TcxGridDBDataController& data = *view->DataController();
    const int rows = data.RowCount();
    if (rows == 0)
        return;
    TcxGridDBColumn* focusedColumn = view->FocusedColumn();
    if ((key == VK_F2 || key == VK_RETURN) && shift.Empty()) {
        // When no editor opens the key stays set, so it counts as not used.
        if (ShowEdit())
            key = 0;
        return;
    }
    // Without cell selection these keys reach the switch below and leave it by its default,
    // unused.
    if ((key == VK_LEFT || key == VK_RIGHT) && view->OptionsSelection.CellSelect) {
        MoveFocusedColumn(key == VK_LEFT ? -1 : 1);
        key = 0;
        return;
    }
    // The space bar does for the focused check box what a click does; in other columns it is not
    // used.
    if (key == VK_SPACE && focusedColumn && data.FocusedRowIndex() >= 0 &&
        (focusedColumn->PropertiesKind() == TcxEditKind::CheckBox ||
         focusedColumn->PropertiesKind() == TcxEditKind::GlyphCheckBox)) {
        ToggleCheck(*view, focusedColumn, data.FocusedRowIndex());
        key = 0;
        return;
    }
    const TLayout layout = Layout();
    // A page is the number of rows that fit entirely, counted as in EnsureFocusedVisible.
    const int page = layout.RowHeight > 0 ? std::max(1, layout.Data.Height() / layout.RowHeight) : 1;
    const int focused = std::max(data.FocusedRowIndex(), 0);
    int target = focused;
    switch (key) {
    case VK_UP: target = focused - 1; break;
    case VK_DOWN: target = focused + 1; break;
    case VK_PRIOR: target = focused - page; break;
    case VK_NEXT: target = focused + page; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = rows - 1; break;
    default: return;
    }
    // Page down from row 95 of 100 with a page of 10 aims at 105 and ends at 99. Other keys have
    // returned before this point with their code intact.
    FocusRow(*view, std::clamp(target, 0, rows - 1));
    key = 0;
}

void TcxGrid::WndProc(TMessage& message)
{
    // Windows asks with this message which keys a control wants for itself. Without
    // DLGC_WANTARROWS the arrow keys would move the focus to another control of a dialog.
    if (message.Msg == WM_GETDLGCODE) {
        // Enter and Esc stay in the grid where Enter opens an editor.
        TcxGridDBTableView* view = FRootLevel.GridView();
        message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS |
                         (view && view->FocusedColumn() && CanEdit(view->FocusedColumn()) ? DLGC_WANTALLKEYS : 0);
        return;
    }
    if (message.Msg == WM_MOUSEWHEEL) {
        // A refused edit holds back scrolling as it does a press. The result of 1 marks the
        // message as handled.
        if (FEditing && !HideEdit(true)) {
            message.Result = 1;
            return;
        }
        if (TcxGridDBTableView* view = FRootLevel.GridView()) {
            // The upper word of WParam is signed, so the cast to short is needed to keep the
            // direction; turning towards the user is negative.
            const int delta = static_cast<short>(HIWORD(message.WParam));
            const int maxTop = std::max(0, view->DataController()->RowCount() - Layout().FullRows);
            // One notch is 120 and moves three rows: a delta of -120 at top row 0 gives top row 3.
            // When all rows fit, maxTop is 0 and the wheel does not scroll down.
            view->SetTopRowIndex(std::min(view->TopRowIndex() - delta / 120 * 3, maxTop));
            message.Result = 1;
            return;
        }
    }
    // A wheel message also gets here when the grid has no view to scroll.
    TCustomControl::WndProc(message);
}
