/*
 * Implements a list control with report, list, small icon and icon layouts, its items and columns,
 * and the selection by mouse and keyboard. Changes to items and columns travel up through their
 * collection to the view, which repaints; between BeginUpdate and EndUpdate the collection holds
 * that notice back. CellRect places the items for painting and for hit tests outside the report
 * style, so the two agree. Selection flags live in the items, while the focused item, the range
 * anchor and the first visible row live in the view and must be corrected when items leave or
 * move.
 */
#include "Platform/VCL/ListView.h"

#include <algorithm>
#include <tuple>

#include "Platform/Base/Exception.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Gfx/TextRender.h"

const TEnumInfo ViewStyleInfo{"TViewStyle", {"vsIcon", "vsSmallIcon", "vsList", "vsReport"}};

namespace {

UINT AlignmentFlag(TAlignment alignment)
{
    return alignment == taRightJustify ? DT_RIGHT : alignment == taCenter ? DT_CENTER : DT_LEFT;
}

// Leaves the canvas brush solid and in this colour, so callers that draw text afterwards set the
// brush to bsClear again.
void Fill(TCanvas* canvas, const TRect& r, TColor color)
{
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    canvas->FillRect(r);
}

// The pen stays at the second point, which lets DrawHeader continue the edge with a plain LineTo.
void Line(TCanvas* canvas, TColor color, int x0, int y0, int x1, int y1)
{
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetColor(color);
    canvas->MoveTo(x0, y0);
    canvas->LineTo(x1, y1);
}

// Measures from the font alone, without a canvas, so row and header heights can be worked out
// outside painting, for example in a hit test.
int TextHeightOf(const TFont& font)
{
    return TextRender::FaceFor(font)->Metric().Height;
}

// Column texts are drawn this far in from their cell's edges.
constexpr int TextMargin = 2;
// The icon style's cell: its width, and the gap between picture and caption.
constexpr int IconCellWidth = 76;
constexpr int IconGap = 4;

} // namespace

// ---- TListColumn ----

int TListColumn::Index() const
{
    return FOwner ? FOwner->Columns()->IndexOf(this) : -1;
}

void TListColumn::Changed()
{
    if (FOwner)
        FOwner->Columns()->Changed();
}

void TListColumn::SetCaption(const std::string& value)
{
    if (FCaption == value)
        return;
    FCaption = value;
    Changed();
}

void TListColumn::SetWidth(int value)
{
    if (FWidth == value)
        return;
    FWidth = value;
    Changed();
}

void TListColumn::SetAlignment(TAlignment value)
{
    if (FAlignment == value)
        return;
    FAlignment = value;
    Changed();
}

void TListColumn::SetAutoSize(bool value)
{
    if (FAutoSize == value)
        return;
    FAutoSize = value;
    Changed();
}

// A fixed column, or one without a view, reports its stored width. An automatic one is computed at
// each call, so it follows a resize of the view or of a fixed column without being updated.
int TListColumn::WidthType() const
{
    if (!FAutoSize || !FOwner)
        return FWidth;
    // The automatic columns share what the fixed ones leave of the client width.
    int fixed = 0;
    int automatic = 0;
    const TListColumns* columns = FOwner->Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        const TListColumn* c = columns->Items(i);
        if (c->FAutoSize)
            ++automatic;
        else
            fixed += c->FWidth;
    }
    // With a client width of 250, fixed columns of 100 and two automatic ones, each automatic
    // column gets 75. Fixed columns wider than the client leave 0. The division rounds down, so a
    // few pixels at the right may stay uncovered. The lower bound of 1 guards the division.
    return std::max(0, FOwner->ClientWidth() - fixed) / std::max(automatic, 1);
}

void TListColumn::Assign(const TPersistent* source)
{
    const auto* c = dynamic_cast<const TListColumn*>(source);
    if (!c) {
        TPersistent::Assign(source);
        return;
    }
    // The fields are written directly, not through the setters, so the whole copy sends one change
    // notice.
    FCaption = c->FCaption;
    FWidth = c->FWidth;
    FAlignment = c->FAlignment;
    FAutoSize = c->FAutoSize;
    FTag = c->FTag;
    Changed();
}

// ---- TListColumns ----

TListColumns::~TListColumns()
{
    // From here on Changed finds no owner, so nothing in the teardown calls into a view that is
    // itself being destroyed.
    FOwner = nullptr;
}

TListColumn* TListColumns::Add()
{
    FColumns.push_back(std::make_unique<TListColumn>(FOwner));
    Changed();
    return FColumns.back().get();
}

TListColumn* TListColumns::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FColumns[static_cast<size_t>(index)].get();
}

int TListColumns::IndexOf(const TListColumn* column) const
{
    for (int i = 0; i < Count(); ++i)
        if (FColumns[static_cast<size_t>(i)].get() == column)
            return i;
    return -1;
}

void TListColumns::Delete(int index)
{
    // Called for its range check: a bad index raises EListError before the vector is touched.
    Items(index);
    FColumns.erase(FColumns.begin() + index);
    Changed();
}

void TListColumns::Clear()
{
    FColumns.clear();
    Changed();
}

void TListColumns::BeginUpdate()
{
    ++FUpdateCount;
}

void TListColumns::EndUpdate()
{
    // Calls nest, and the outermost EndUpdate sends a single notice even when nothing was changed.
    // An EndUpdate without its BeginUpdate is ignored, so the count cannot go negative.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
}

void TListColumns::Changed()
{
    if (FUpdateCount == 0 && FOwner)
        FOwner->ColumnsChanged();
}

void TListColumns::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TListColumns*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Assigning a list to itself must stop here, since clearing the target would also empty the
    // source.
    if (other == this)
        return;
    // The notices of the added columns go through this same list, so the update count holds them
    // back too and the view hears of one change.
    BeginUpdate();
    FColumns.clear();
    for (const auto& c : other->FColumns)
        Add()->Assign(c.get());
    EndUpdate();
}

// ---- TListItem ----

TListItem::TListItem(TListItems* owner) : FOwner(owner)
{
    // An edit of the sub item strings reaches the view the same way as a new caption.
    FSubItems.OnChange = [this](TObject*) { Changed(); };
}

TListItem::~TListItem()
{
    // Disconnected before the strings are destroyed, so they cannot call Changed on an item that
    // is partly gone.
    FSubItems.OnChange = nullptr;
}

TCustomListView* TListItem::ListView() const
{
    return FOwner ? FOwner->Owner() : nullptr;
}

int TListItem::Index() const
{
    return FOwner ? FOwner->IndexOf(this) : -1;
}

void TListItem::Changed()
{
    if (FOwner)
        FOwner->Changed();
}

void TListItem::SetCaption(const std::string& value)
{
    if (FCaption == value)
        return;
    FCaption = value;
    Changed();
}

void TListItem::SetStateIndex(int value)
{
    if (FStateIndex == value)
        return;
    FStateIndex = value;
    Changed();
}

void TListItem::SetImageIndex(int value)
{
    if (FImageIndex == value)
        return;
    FImageIndex = value;
    Changed();
}

// Setting the state an item already has returns at once, so OnSelectItem reports real changes and
// not repeats.
void TListItem::SetSelected(bool value)
{
    if (FSelected == value)
        return;
    TCustomListView* view = ListView();
    // In a single-select view the old selection goes first. Moving from item 2 to item 5 reports
    // item 2 as deselected and then item 5 as selected, and two items are not selected at the same
    // time.
    if (value && view && !view->MultiSelect())
        for (const auto& other : FOwner->FItems)
            if (other.get() != this && other->FSelected) {
                other->FSelected = false;
                view->DoSelectItem(other.get(), false);
            }
    // Stored before the event, so a handler that reads the item's state sees the new value.
    FSelected = value;
    if (view)
        view->DoSelectItem(this, value);
    Changed();
}

// The view holds one focus pointer and the item keeps no flag of its own, so two items of a view
// cannot both be focused.
bool TListItem::Focused() const
{
    TCustomListView* view = ListView();
    return view && view->ItemFocused() == this;
}

void TListItem::SetFocused(bool value)
{
    TCustomListView* view = ListView();
    if (!view)
        return;
    // Taking the focus away has an effect only on the item that has it; another item's focus is
    // left alone.
    if (value)
        view->SetItemFocused(this);
    else if (Focused())
        view->SetItemFocused(nullptr);
}

TRect TListItem::DisplayRect() const
{
    TCustomListView* view = ListView();
    return view ? view->CellRect(Index()) : TRect{};
}

void TListItem::Delete()
{
    // The list destroys this item during the call, so neither this method nor its caller may use
    // the item afterwards.
    if (FOwner)
        FOwner->Delete(Index());
}

void TListItem::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TListItem*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    // Content is copied, including the data value, but selection and focus are not: they belong to
    // the item's place in its own view.
    FCaption = other->FCaption;
    FSubItems.Assign(other->FSubItems);
    FStateIndex = other->FStateIndex;
    FImageIndex = other->FImageIndex;
    FData = other->FData;
    Changed();
}

// ---- TListItems ----

TListItems::~TListItems()
{
    // The owner is dropped first and the items are destroyed while this list still exists, so a
    // notice from a dying item ends here and does not reach the view.
    FOwner = nullptr;
    FItems.clear();
}

TListItem* TListItems::Add()
{
    return Insert(Count());
}

TListItem* TListItems::Insert(int index)
{
    // An index out of range appends the item, where Item raises an exception for it. The vector
    // holds owning pointers, so item addresses handed out earlier stay valid when it grows.
    if (index < 0 || index > Count())
        index = Count();
    auto it = FItems.insert(FItems.begin() + index, std::make_unique<TListItem>(this));
    Changed();
    return it->get();
}

TListItem* TListItems::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
    return FItems[static_cast<size_t>(index)].get();
}

int TListItems::IndexOf(const TListItem* item) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[static_cast<size_t>(i)].get() == item)
            return i;
    return -1;
}

void TListItems::Delete(int index)
{
    // A bad index raises before anything changes. The view is told while the item still exists, so
    // it can drop its focus pointer.
    TListItem* item = Item(index);
    if (FOwner)
        FOwner->ItemRemoved(item);
    // The item outlives its removal from the vector: the list is already consistent and the view
    // notified when the item is destroyed at the end of the method.
    std::unique_ptr<TListItem> gone = std::move(FItems[static_cast<size_t>(index)]);
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TListItems::Clear()
{
    if (FOwner)
        for (const auto& item : FItems)
            FOwner->ItemRemoved(item.get());
    // The items are moved out first, so the view sees an empty list in the change notice and the
    // items are destroyed after it.
    std::vector<std::unique_ptr<TListItem>> gone;
    gone.swap(FItems);
    Changed();
}

void TListItems::BeginUpdate()
{
    ++FUpdateCount;
}

void TListItems::EndUpdate()
{
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
}

void TListItems::Changed()
{
    if (FUpdateCount == 0 && FOwner)
        FOwner->ItemsChanged();
}

void TListItems::Assign(const TPersistent* source)
{
    const auto* other = dynamic_cast<const TListItems*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    if (other == this)
        return;
    // The update count delays the change notice but not ItemRemoved: Clear still makes the view
    // forget its focused item and anchor at once.
    BeginUpdate();
    Clear();
    for (const auto& item : other->FItems)
        Add()->Assign(item.get());
    EndUpdate();
}

// ---- TCustomListView ----

TCustomListView::TCustomListView(TComponent* owner) : TCustomControl(owner)
{
    // The control is declared opaque because Paint fills the whole client area itself;
    // WM_ERASEBKGND is answered to match.
    SetControlStyle({csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque});
    SetParentColor(false);
    SetColor(clWindow);
    SetTabStop(true);
    SetBounds(0, 0, 250, 150);
}

TCustomListView::~TCustomListView()
{
    // The registered callbacks capture this view, and the image lists are not owned by it, so both
    // registrations are withdrawn from each list still attached. Copies of the pointers and link
    // numbers are enough for that.
    for (auto [list, link, freeLink] : {std::tuple{FSmallImages, FSmallLink, FSmallFreeLink},
                                        std::tuple{FLargeImages, FLargeLink, FLargeFreeLink},
                                        std::tuple{FStateImages, FStateLink, FStateFreeLink}})
        if (list) {
            list->UnRegisterChanges(link);
            list->UnRegisterFreeNotify(freeLink);
        }
    FFocused = nullptr;
}

void TCustomListView::SetViewStyle(TViewStyle value)
{
    if (FViewStyle == value)
        return;
    FViewStyle = value;
    // The first visible row counts only in the report style, so a change of style starts again
    // from the top.
    FTopIndex = 0;
    Invalidate();
}

void TCustomListView::SetShowColumnHeaders(bool value)
{
    if (FShowColumnHeaders == value)
        return;
    FShowColumnHeaders = value;
    Invalidate();
}

void TCustomListView::SetRowSelect(bool value)
{
    if (FRowSelect == value)
        return;
    FRowSelect = value;
    Invalidate();
}

void TCustomListView::SetMultiSelect(bool value)
{
    if (FMultiSelect == value)
        return;
    FMultiSelect = value;
    // The first selected item in list order survives and the others are deselected, each with its
    // OnSelectItem event.
    if (!value)
        if (TListItem* first = Selected())
            SetSelected(first);
    Invalidate();
}

void TCustomListView::SetHideSelection(bool value)
{
    if (FHideSelection == value)
        return;
    FHideSelection = value;
    Invalidate();
}

// The three image list properties share this routine. The old list is disconnected before the
// field is overwritten, because its link numbers mean nothing to the new list. The references must
// be to members of the view, since the free callback below keeps them for later.
void TCustomListView::SetImagesLink(TImageList*& field, int& link, int& freeLink, TImageList* value)
{
    if (field == value)
        return;
    if (field) {
        field->UnRegisterChanges(link);
        field->UnRegisterFreeNotify(freeLink);
    }
    field = value;
    link = 0;
    freeLink = 0;
    if (value) {
        link = value->RegisterChanges([this](TImageList*) { Invalidate(); });
        // When the image list is destroyed first, the view forgets the pointer and both links, so
        // neither painting nor the destructor touches it again.
        freeLink = value->RegisterFreeNotify([this, &field, &link, &freeLink](TImageList*) {
            field = nullptr;
            link = 0;
            freeLink = 0;
            Invalidate();
        });
    }
    Invalidate();
}

void TCustomListView::SetSmallImages(TImageList* value)
{
    SetImagesLink(FSmallImages, FSmallLink, FSmallFreeLink, value);
}

void TCustomListView::SetLargeImages(TImageList* value)
{
    SetImagesLink(FLargeImages, FLargeLink, FLargeFreeLink, value);
}

void TCustomListView::SetStateImages(TImageList* value)
{
    SetImagesLink(FStateImages, FStateLink, FStateFreeLink, value);
}

TListItem* TCustomListView::Selected() const
{
    for (const auto& item : FItems.FItems)
        if (item->Selected())
            return item.get();
    return nullptr;
}

// The others are deselected before the new item is selected, so handlers see the old selection
// leave first. With nullptr the whole selection is cleared.
void TCustomListView::SetSelected(TListItem* item)
{
    for (const auto& other : FItems.FItems)
        if (other.get() != item)
            other->SetSelected(false);
    if (item)
        item->SetSelected(true);
}

int TCustomListView::SelCount() const
{
    int n = 0;
    for (const auto& item : FItems.FItems)
        n += item->Selected();
    return n;
}

// Moves the focus mark alone; selecting the item and scrolling to it are left to the caller, as in
// MoveFocusTo.
void TCustomListView::SetItemFocused(TListItem* item)
{
    if (FFocused == item)
        return;
    FFocused = item;
    Invalidate();
}

void TCustomListView::ClearSelection()
{
    SetSelected(nullptr);
}

void TCustomListView::SelectAll()
{
    if (!FMultiSelect)
        return;
    for (const auto& item : FItems.FItems)
        item->SetSelected(true);
}

void TCustomListView::DoSelectItem(TListItem* item, bool selected)
{
    if (OnSelectItem)
        OnSelectItem(this, item, selected);
}

void TCustomListView::ItemsChanged()
{
    int count = FItems.Count();
    // Keeps the first visible row on an existing item: if it was 9 and 4 items remain it becomes
    // 3, and for an empty list 0.
    FTopIndex = std::clamp(FTopIndex, 0, std::max(count - 1, 0));
    Invalidate();
}

void TCustomListView::ItemRemoved(TListItem* item)
{
    if (FFocused == item)
        FFocused = nullptr;
    // The anchor is an index, and a removal may shift the items behind it, so it is dropped
    // instead of corrected.
    FAnchor = -1;
}

void TCustomListView::ColumnsChanged()
{
    Invalidate();
}

int TCustomListView::ItemHeight() const
{
    // The row fits the tallest of its parts. A text height of 13 gives 17, and small images 16
    // high raise it to 18.
    int h = TextHeightOf(*Font()) + 4;
    if (FSmallImages)
        h = std::max(h, FSmallImages->Height() + 2);
    if (FStateImages)
        h = std::max(h, FStateImages->Height() + 2);
    return h;
}

int TCustomListView::HeaderHeight() const
{
    // Zero when no header is shown, so the row arithmetic can use it without testing the style.
    return FViewStyle == vsReport && FShowColumnHeaders ? TextHeightOf(*Font()) + 8 : 0;
}

int TCustomListView::ColumnLeft(int index) const
{
    int x = 0;
    // Passing the column count gives the total width, which is the right edge of the report rows;
    // a larger index gives the same.
    for (int i = 0; i < index && i < FColumns.Count(); ++i)
        x += FColumns.Items(i)->WidthType();
    return x;
}

TListColumn* TCustomListView::ColumnAt(int x) const
{
    int left = 0;
    for (int i = 0; i < FColumns.Count(); ++i) {
        int right = left + FColumns.Items(i)->WidthType();
        // The right edge is excluded. With widths 50 and 70, x = 50 belongs to the second column,
        // x = 120 to none, and a column of width 0 is not found.
        if (x >= left && x < right)
            return FColumns.Items(i);
        left = right;
    }
    return nullptr;
}

TSize TCustomListView::IconCellSize() const
{
    // Room for a picture 32 high is kept when there is no image list. DrawItemDefault uses the
    // same value, and the two must stay equal or the caption leaves its cell.
    int image = FLargeImages ? FLargeImages->Height() : 32;
    return {IconCellWidth, image + IconGap + TextHeightOf(*Font()) + IconGap};
}

int TCustomListView::RowsPerColumn() const
{
    // At least 1, even in a view lower than a row, because CellRect divides by it; CellsPerRow is
    // bounded for the same reason.
    return std::max(1, ClientHeight() / ItemHeight());
}

int TCustomListView::CellsPerRow() const
{
    int cell = FViewStyle == vsIcon ? IconCellSize().cx : IconCellWidth * 2;
    return std::max(1, ClientWidth() / cell);
}

TRect TCustomListView::CellRect(int index) const
{
    if (index < 0 || index >= FItems.Count())
        return {};
    switch (FViewStyle) {
    case vsReport: {
        // Rows scrolled off the top get positions above the header. With a header of 21, rows of
        // 17 and first row 3, item 5 starts at 55 and item 1 at -13.
        int top = HeaderHeight() + (index - FTopIndex) * ItemHeight();
        return {0, top, ColumnLeft(FColumns.Count()), top + ItemHeight()};
    }
    case vsList: {
        // Items run down a column and then continue at the top of the next. With 8 rows per
        // column, item 10 lies in column 1, row 2, so its cell starts at 152 across.
        int rows = RowsPerColumn();
        int width = IconCellWidth * 2;
        int col = index / rows;
        int row = index % rows;
        return Bounds(col * width, row * ItemHeight(), width, ItemHeight());
    }
    case vsSmallIcon: {
        // Items run across and then down: with 3 cells per row, item 4 is the second cell of the
        // second row.
        int per = CellsPerRow();
        int width = IconCellWidth * 2;
        return Bounds(index % per * width, index / per * ItemHeight(), width, ItemHeight());
    }
    case vsIcon:
    default: {
        TSize cell = IconCellSize();
        int per = CellsPerRow();
        return Bounds(index % per * cell.cx, index / per * cell.cy, cell.cx, cell.cy);
    }
    }
}

TListItem* TCustomListView::GetItemAt(int x, int y) const
{
    if (FViewStyle == vsReport) {
        // The header must be ruled out before the division, which rounds towards zero: a point
        // just above the first row would otherwise count as that row.
        if (y < HeaderHeight() || x < 0 || x >= ColumnLeft(FColumns.Count()))
            return nullptr;
        int index = FTopIndex + (y - HeaderHeight()) / ItemHeight();
        return index >= 0 && index < FItems.Count() ? FItems.Item(index) : nullptr;
    }
    for (int i = 0; i < FItems.Count(); ++i)
        if (CellRect(i).Contains({x, y}))
            return FItems.Item(i);
    return nullptr;
}

TListItem* TCustomListView::TopItem() const
{
    if (FItems.Count() == 0)
        return nullptr;
    return FItems.Item(FViewStyle == vsReport ? FTopIndex : 0);
}

int TCustomListView::VisibleRowCount() const
{
    // Counts whole rows; one cut off at the bottom is left out. A client height of 150 with a
    // header of 21 and rows of 17 gives 7.
    return std::max(0, (ClientHeight() - HeaderHeight()) / ItemHeight());
}

void TCustomListView::Scroll(int rows)
{
    if (FViewStyle != vsReport)
        return;
    // The furthest scroll position still fills the page: 20 items with 7 visible rows stop at
    // first row 13. When everything fits it is 0.
    int last = std::max(0, FItems.Count() - VisibleRowCount());
    int top = std::clamp(FTopIndex + rows, 0, last);
    if (top == FTopIndex)
        return;
    FTopIndex = top;
    Invalidate();
}

void TCustomListView::MakeVisible(TListItem* item)
{
    // A null or foreign item gives -1 and nothing happens.
    int index = FItems.IndexOf(item);
    if (index < 0 || FViewStyle != vsReport)
        return;
    // Scrolls no further than needed. With 7 rows from row 0, item 9 asks for 9 - 7 + 1 = 3, so it
    // becomes the last full row. The bound of 1 covers a view too low for a whole row.
    int rows = std::max(VisibleRowCount(), 1);
    if (index < FTopIndex)
        Scroll(index - FTopIndex);
    else if (index >= FTopIndex + rows)
        Scroll(index - rows + 1 - FTopIndex);
}

bool TCustomListView::CustomSort(const TLVCompare& compare, LPARAM data)
{
    // Without a window handle nothing is sorted and the result is false.
    if (!HandleAllocated() || !compare)
        return false;
    // The sort moves the owning pointers, not the items, so selection and focus stay with their
    // items. Items that compare equal keep their order.
    std::stable_sort(FItems.FItems.begin(), FItems.FItems.end(),
                     [&](const std::unique_ptr<TListItem>& a, const std::unique_ptr<TListItem>& b) {
                         return compare(a.get(), b.get(), data) < 0;
                     });
    // The anchor is a position, and another item may now stand there.
    FAnchor = -1;
    Invalidate();
    return true;
}

bool TCustomListView::AlphaSort()
{
    return CustomSort(
        [this](TListItem* a, TListItem* b, LPARAM) {
            if (OnCompare) {
                // A handler that leaves the result alone declares the two items equal. With
                // OnCompare set, the captions are not compared here.
                int result = 0;
                OnCompare(this, a, b, 0, result);
                return result;
            }
            return AnsiCompareText(a->Caption(), b->Caption());
        },
        0);
}

bool TCustomListView::IsCustomDrawn(TCustomDrawTarget target, TCustomDrawStage stage) const
{
    // Before painting either control event counts; afterwards the advanced one alone does. Item
    // drawing is offered before the item is painted and at no other stage.
    if (target == dtControl)
        return stage == cdPrePaint ? bool(OnCustomDraw) || bool(OnAdvancedCustomDraw) : bool(OnAdvancedCustomDraw);
    return stage == cdPrePaint && bool(OnCustomDrawItem);
}

bool TCustomListView::CustomDraw(const TRect& rect, TCustomDrawStage stage)
{
    bool defaultDraw = true;
    // Both handlers run before painting, and the second receives the flag as the first left it, so
    // it has the last word on default drawing.
    if (stage == cdPrePaint && OnCustomDraw)
        OnCustomDraw(this, rect, defaultDraw);
    if (OnAdvancedCustomDraw)
        OnAdvancedCustomDraw(this, rect, stage, defaultDraw);
    return defaultDraw;
}

bool TCustomListView::CustomDrawItem(TListItem* item, TCustomDrawState state, TCustomDrawStage stage)
{
    bool defaultDraw = true;
    if (stage == cdPrePaint && OnCustomDrawItem)
        OnCustomDrawItem(this, item, state, defaultDraw);
    return defaultDraw;
}

void TCustomListView::Paint()
{
    TCanvas* canvas = Canvas();
    TRect client = ClientRect();
    Fill(canvas, client, Color());
    canvas->Font()->Assign(*Font());
    bool defaultDraw = true;
    // A handler that refuses default drawing suppresses the header and the items, but the
    // background is already filled and the post-paint stage still runs.
    if (IsCustomDrawn(dtControl, cdPrePaint))
        defaultDraw = CustomDraw(client, cdPrePaint);
    if (defaultDraw) {
        if (FViewStyle == vsReport && FShowColumnHeaders)
            DrawHeader();
        bool showSelection = Focused() || !FHideSelection;
        bool itemHook = IsCustomDrawn(dtItem, cdPrePaint);
        int first = FViewStyle == vsReport ? FTopIndex : 0;
        for (int i = first; i < FItems.Count(); ++i) {
            TRect r = CellRect(i);
            // In the other styles the cells' tops do not go back up, so the first one below the
            // client ends the loop. In the list style the next column starts at the top again.
            if (r.Top >= client.Bottom && FViewStyle != vsList)
                break;
            if (r.Left >= client.Right || r.Top >= client.Bottom)
                continue;
            TListItem* item = FItems.Item(i);
            TCustomDrawState state;
            if (item->Selected() && showSelection)
                state.Include(cdsSelected);
            if (item == FFocused)
                state.Include(cdsFocused);
            // Reset for each item before its handler runs, so colours a handler sets for one item
            // do not carry over to the next. DrawItemDefault takes its colours from this brush and
            // font.
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(Color());
            canvas->Font()->Assign(*Font());
            if (itemHook && !CustomDrawItem(item, state, cdPrePaint))
                continue;
            DrawItemDefault(item, r, state);
        }
    }
    canvas->Font()->Assign(*Font());
    if (IsCustomDrawn(dtControl, cdPostPaint))
        CustomDraw(client, cdPostPaint);
}

void TCustomListView::DrawHeader()
{
    TCanvas* canvas = Canvas();
    int h = HeaderHeight();
    // The bar spans the client width, also to the right of the last column.
    Fill(canvas, {0, 0, ClientWidth(), h}, clBtnFace);
    canvas->Font()->Assign(*Font());
    canvas->Brush()->SetStyle(bsClear);
    int left = 0;
    for (int i = 0; i < FColumns.Count(); ++i) {
        TListColumn* c = FColumns.Items(i);
        int right = left + c->WidthType();
        // The light edge runs up the left side and on along the top; the dark one runs down the
        // right side and back along the bottom.
        Line(canvas, clBtnHighlight, left, h - 1, left, 0);
        canvas->LineTo(right - 1, 0);
        Line(canvas, clBtnShadow, right - 1, 0, right - 1, h - 1);
        canvas->LineTo(left - 1, h - 1);
        TRect text{left + TextMargin + 2, 0, right - TextMargin - 2, h};
        canvas->DrawText(c->Caption(), text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | AlignmentFlag(c->Alignment()));
        left = right;
    }
}

void TCustomListView::DrawItemDefault(TListItem* item, const TRect& rect, TCustomDrawState state)
{
    TCanvas* canvas = Canvas();
    // Both colours are read before the first Fill, which overwrites the brush. They may come from
    // an item handler.
    TColor back = canvas->Brush()->Color();
    TColor ink = canvas->Font()->Color();
    bool selected = state.Contains(cdsSelected);
    // A selection shown without the keyboard focus uses the muted face colour, so the user can
    // tell which control takes the keys.
    TColor selBack = Focused() ? clHighlight : clBtnFace;
    TColor selInk = Focused() ? clHighlightText : clWindowText;
    UINT single = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (FViewStyle == vsReport) {
        Fill(canvas, rect, back);
        int firstRight = FColumns.Count() > 0 ? ColumnLeft(1) : rect.Right;
        TRect mark = FRowSelect ? rect : TRect{rect.Left, rect.Top, firstRight, rect.Bottom};
        int x = rect.Left + TextMargin;
        // A negative state index draws nothing and takes no room, so that item's picture and
        // caption move left.
        if (FStateImages && item->StateIndex() >= 0) {
            FStateImages->Draw(canvas, x, rect.Top + (rect.Height() - FStateImages->Height()) / 2, item->StateIndex());
            x += FStateImages->Width();
        }
        if (FSmallImages) {
            FSmallImages->Draw(canvas, x, rect.Top + (rect.Height() - FSmallImages->Height()) / 2, item->ImageIndex());
            x += FSmallImages->Width() + TextMargin;
        }
        // Without row select the highlight starts at the caption. With small images 16 wide and no
        // state image the caption starts at 20 and the highlight at 18, leaving the picture
        // outside it.
        if (!FRowSelect)
            mark.Left = x - TextMargin;
        if (selected)
            Fill(canvas, mark, selBack);
        canvas->Brush()->SetStyle(bsClear);
        int left = 0;
        for (int c = 0; c < std::max(FColumns.Count(), 1); ++c) {
            TListColumn* column = c < FColumns.Count() ? FColumns.Items(c) : nullptr;
            int right = column ? left + column->WidthType() : rect.Right;
            // The first column shows the caption and column c the sub item c - 1; an item with too
            // few sub items leaves the cell empty.
            std::string text = c == 0 ? item->Caption()
                                      : (c - 1 < item->SubItems()->Count() ? item->SubItems()->Strings(c - 1) : "");
            TRect cell{c == 0 ? x : left + TextMargin * 3, rect.Top, right - TextMargin * 3, rect.Bottom};
            // The selected text colour goes only where the highlight lies: the caption, or the
            // whole row with row select.
            canvas->Font()->SetColor(selected && (c == 0 || FRowSelect) ? selInk : ink);
            // The first column is drawn left-aligned whatever alignment it is given.
            canvas->DrawText(text, cell, single | (column && c > 0 ? AlignmentFlag(column->Alignment()) : DT_LEFT));
            left = right;
        }
        if (state.Contains(cdsFocused) && Focused())
            canvas->DrawFocusRect(mark);
        return;
    }
    Fill(canvas, rect, back);
    canvas->Brush()->SetStyle(bsClear);
    if (FViewStyle == vsIcon) {
        int imageHeight = FLargeImages ? FLargeImages->Height() : 32;
        if (FLargeImages)
            FLargeImages->Draw(canvas, rect.Left + (rect.Width() - FLargeImages->Width()) / 2, rect.Top + IconGap / 2,
                               item->ImageIndex());
        // With a picture height of 32 and a text height of 13 the cell is 53 high: the caption
        // area starts at 36 and keeps 17. Highlight and focus mark cover this area and leave the
        // picture alone.
        TRect text{rect.Left, rect.Top + IconGap / 2 + imageHeight + IconGap / 2, rect.Right, rect.Bottom};
        if (selected)
            Fill(canvas, text, selBack);
        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->SetColor(selected ? selInk : ink);
        canvas->DrawText(item->Caption(), text, single | DT_CENTER);
        if (state.Contains(cdsFocused) && Focused())
            canvas->DrawFocusRect(text);
        return;
    }
    int x = rect.Left + TextMargin;
    if (FSmallImages) {
        FSmallImages->Draw(canvas, x, rect.Top + (rect.Height() - FSmallImages->Height()) / 2, item->ImageIndex());
        x += FSmallImages->Width() + TextMargin;
    }
    TRect text{x, rect.Top, rect.Right, rect.Bottom};
    // The highlight starts just left of the caption, behind the picture, and runs to the end of
    // the cell.
    if (selected)
        Fill(canvas, {x - TextMargin, rect.Top, rect.Right, rect.Bottom}, selBack);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(selected ? selInk : ink);
    canvas->DrawText(item->Caption(), text, single | DT_LEFT);
    if (state.Contains(cdsFocused) && Focused())
        canvas->DrawFocusRect({x - TextMargin, rect.Top, rect.Right, rect.Bottom});
}

void TCustomListView::ColClick(TListColumn* column)
{
    if (OnColumnClick)
        OnColumnClick(this, column);
}

void TCustomListView::SelectRange(int from, int to)
{
    // The ends may come in either order: from 5 to 2 selects items 2 to 5. Items outside the range
    // are deselected, and an item whose state stays the same raises no event.
    if (from > to)
        std::swap(from, to);
    for (int i = 0; i < FItems.Count(); ++i)
        FItems.Item(i)->SetSelected(i >= from && i <= to);
}

void TCustomListView::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (CanFocus() && !Focused())
        SetFocus();
    // A left press on the header reports the column and leaves selection, focused item and anchor
    // as they are.
    if (button == mbLeft && FViewStyle == vsReport && y < HeaderHeight()) {
        if (TListColumn* column = ColumnAt(x))
            ColClick(column);
        TCustomControl::MouseDown(button, shift, x, y);
        return;
    }
    TListItem* item = GetItemAt(x, y);
    int index = FItems.IndexOf(item);
    if (!item) {
        // A press on empty space clears the selection, unless Ctrl shows that the user is still
        // building one.
        if (!shift.Contains(ssCtrl))
            ClearSelection();
    } else if (FMultiSelect && shift.Contains(ssCtrl) && button == mbLeft) {
        // Ctrl toggles this item alone and makes it the anchor for a later Shift press.
        item->SetSelected(!item->Selected());
        FAnchor = index;
        SetItemFocused(item);
    } else if (FMultiSelect && shift.Contains(ssShift) && FAnchor >= 0 && button == mbLeft) {
        // The anchor stays where it is, so another Shift press spans a new range from the same
        // item.
        SelectRange(FAnchor, index);
        SetItemFocused(item);
    } else if (!(button == mbRight && item->Selected())) {
        // Not reached for a right press on an item already selected, so a multiple selection
        // survives it.
        SetSelected(item);
        FAnchor = index;
        SetItemFocused(item);
    }
    // Called last, so the inherited handling finds the selection already updated.
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomListView::MoveFocusTo(int index, TShiftState shift)
{
    if (FItems.Count() == 0)
        return;
    // Clamped here so that callers can pass a position beyond either end, as the arrow and page
    // keys do.
    index = std::clamp(index, 0, FItems.Count() - 1);
    TListItem* item = FItems.Item(index);
    if (FMultiSelect && shift.Contains(ssShift)) {
        // Without an anchor the range starts at the focused item, or at the first item when none
        // is focused.
        if (FAnchor < 0)
            FAnchor = std::max(FItems.IndexOf(FFocused), 0);
        SelectRange(FAnchor, index);
    } else if (!(FMultiSelect && shift.Contains(ssCtrl))) {
        // With Ctrl in a multi-select view this step is skipped: the focus moves and the selection
        // stays, ready for Ctrl+Space.
        SetSelected(item);
        FAnchor = index;
    }
    SetItemFocused(item);
    MakeVisible(item);
}

void TCustomListView::KeyDown(WORD& key, TShiftState shift)
{
    // The inherited handling comes first; if it sets the key to 0, the switch finds no case and
    // the list does nothing.
    TCustomControl::KeyDown(key, shift);
    int current = FItems.IndexOf(FFocused);
    // A page is one row less than is visible, so a row of context remains: 7 visible rows move by
    // 6.
    int page = std::max(VisibleRowCount() - 1, 1);
    switch (key) {
    case VK_UP:
        MoveFocusTo(current < 0 ? 0 : current - 1, shift);
        break;
    case VK_DOWN:
        MoveFocusTo(current < 0 ? 0 : current + 1, shift);
        break;
    case VK_HOME:
        MoveFocusTo(0, shift);
        break;
    case VK_END:
        MoveFocusTo(FItems.Count() - 1, shift);
        break;
    case VK_PRIOR:
        MoveFocusTo(current - page, shift);
        break;
    case VK_NEXT:
        MoveFocusTo(current + page, shift);
        break;
    case VK_SPACE:
        // Toggles the focused item without moving the anchor. Space counts as handled even when
        // nothing is toggled.
        if (FFocused && FMultiSelect && shift.Contains(ssCtrl))
            FFocused->SetSelected(!FFocused->Selected());
        break;
    default:
        return;
    }
    // Tells the caller that the list used the key.
    key = 0;
}

void TCustomListView::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_GETDLGCODE:
        // Asks for the arrow keys, which would otherwise serve to move between the controls of a
        // dialog.
        message.Result = DLGC_WANTARROWS;
        return;
    case WM_ERASEBKGND:
        // Reports the background as erased, since Paint covers the client area; erasing it first
        // would only add flicker.
        message.Result = 1;
        return;
    case WM_MOUSEWHEEL:
        TCustomControl::WndProc(message);
        // The list scrolls when the inherited handling leaves the result at 0. One notch up, a
        // delta of 120, gives -3 rows; a delta smaller than a notch rounds to 0.
        if (message.Result == 0) {
            int delta = GET_WHEEL_DELTA_WPARAM(message.WParam);
            Scroll(-delta / WHEEL_DELTA * 3);
            message.Result = 1;
        }
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        TCustomControl::WndProc(message);
        // Selection colours and the focus rectangle depend on the focus, so gaining or losing it
        // needs a repaint.
        Invalidate();
        return;
    default:
        TCustomControl::WndProc(message);
        return;
    }
}

// ---- TListView ----

void TListView::DefineProperties(TPublisher<TListView>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Color", "Constraints", "Enabled", "Font", "ParentColor",
                                 "ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Visible",
                                 "OnClick", "OnDblClick", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp",
                                 "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnResize"});
    using V = TListView;
    // The properties added here are the list's own; those named above come from the base classes.
    published.Enum("ViewStyle", &V::ViewStyle, &V::SetViewStyle, ViewStyleInfo)
        .Boolean("ShowColumnHeaders", &V::ShowColumnHeaders, &V::SetShowColumnHeaders)
        .Boolean("RowSelect", &V::RowSelect, &V::SetRowSelect)
        .Boolean("ReadOnly", &V::ReadOnly, &V::SetReadOnly)
        .Boolean("MultiSelect", &V::MultiSelect, &V::SetMultiSelect)
        .Boolean("HideSelection", &V::HideSelection, &V::SetHideSelection)
        .Event("OnColumnClick", &V::OnColumnClick, "TLVColumnClickEvent")
        .Event("OnCompare", &V::OnCompare, "TLVCompareEvent")
        .Event("OnCustomDraw", &V::OnCustomDraw, "TLVCustomDrawEvent")
        .Event("OnAdvancedCustomDraw", &V::OnAdvancedCustomDraw, "TLVAdvancedCustomDrawEvent")
        .Event("OnCustomDrawItem", &V::OnCustomDrawItem, "TLVCustomDrawItemEvent")
        .Event("OnSelectItem", &V::OnSelectItem, "TLVSelectItemEvent");
}

TListView::TListView(TComponent* owner) : TCustomListView(owner) {}
