#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Base/StringList.h"
#include "Platform/Gfx/ImageList.h"
#include "Platform/VCL/Controls.h"

class TCustomListView;
class TListItems;

enum TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };
extern const TEnumInfo ViewStyleInfo;

// The stages and targets of custom drawing, as the platform's list view reports them.
enum TCustomDrawStage { cdPrePaint, cdPostPaint, cdPreErase, cdPostErase };
enum TCustomDrawTarget { dtControl, dtItem, dtSubItem };
enum TCustomDrawStateItem { cdsSelected, cdsGrayed, cdsDisabled, cdsChecked, cdsFocused, cdsDefault, cdsHot };
using TCustomDrawState = TSet<TCustomDrawStateItem>;

// One column of the report style. An AutoSize column takes the width the other columns leave.
class TListColumn : public TPersistent {
    YJ_CLASS(TListColumn, TPersistent)
public:
    explicit TListColumn(TCustomListView* owner = nullptr) : FOwner(owner) {}

    int Index() const;
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    // The width set; WidthType() is what the column takes now (AutoSize included).
    int Width() const { return FWidth; }
    void SetWidth(int value);
    int WidthType() const;
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    bool AutoSize() const { return FAutoSize; }
    void SetAutoSize(bool value);
    int Tag() const { return FTag; }
    void SetTag(int value) { FTag = value; }

    void Assign(const TPersistent* source) override;

private:
    friend class TListColumns;
    void Changed();

    TCustomListView* FOwner = nullptr;
    std::string FCaption;
    int FWidth = 50;
    TAlignment FAlignment = taLeftJustify;
    bool FAutoSize = false;
    int FTag = 0;
};

class TListColumns : public TPersistent {
    YJ_CLASS(TListColumns, TPersistent)
public:
    explicit TListColumns(TCustomListView* owner) : FOwner(owner) {}
    ~TListColumns() override;

    TListColumn* Add();
    int Count() const { return static_cast<int>(FColumns.size()); }
    // Raises EListError outside 0 .. Count - 1.
    TListColumn* Items(int index) const;
    int IndexOf(const TListColumn* column) const;
    void Delete(int index);
    void Clear();
    // Nested; the list view lays out and repaints once at the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    // Copies the columns of another TListColumns.
    void Assign(const TPersistent* source) override;

private:
    friend class TListColumn;
    void Changed();

    TCustomListView* FOwner;
    std::vector<std::unique_ptr<TListColumn>> FColumns;
    int FUpdateCount = 0;
};

// One row: a caption, the texts of the further columns, a state index (chooses the state
// image, or what a descendant makes of it), an image index and data of the caller's, which
// the item owns and frees with itself.
class TListItem : public TPersistent {
    YJ_CLASS(TListItem, TPersistent)
public:
    explicit TListItem(TListItems* owner);
    ~TListItem() override;

    TListItems* Owner() const { return FOwner; }
    TCustomListView* ListView() const;
    int Index() const;
    const std::string& Caption() const { return FCaption; }
    void SetCaption(const std::string& value);
    TStringList* SubItems() { return &FSubItems; }
    const TStringList* SubItems() const { return &FSubItems; }
    int StateIndex() const { return FStateIndex; }
    void SetStateIndex(int value);
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value);

    const std::any& Data() const { return FData; }
    void SetData(std::any value) { FData = std::move(value); }
    // The data as a T, or nullptr when it holds something else or nothing.
    template <class T>
    T* DataAs()
    {
        return std::any_cast<T>(&FData);
    }

    // Selecting without MultiSelect leaves every other item unselected.
    bool Selected() const { return FSelected; }
    void SetSelected(bool value);
    bool Focused() const;
    void SetFocused(bool value);
    // The row's (report) or cell's (other styles) rectangle in client coordinates.
    TRect DisplayRect() const;
    void Delete();

    void Assign(const TPersistent* source) override;

private:
    friend class TListItems;
    friend class TCustomListView;
    void Changed();

    TListItems* FOwner;
    std::string FCaption;
    TStringList FSubItems;
    int FStateIndex = -1;
    int FImageIndex = -1;
    std::any FData;
    bool FSelected = false;
};

class TListItems : public TPersistent {
    YJ_CLASS(TListItems, TPersistent)
public:
    explicit TListItems(TCustomListView* owner) : FOwner(owner) {}
    ~TListItems() override;

    TCustomListView* Owner() const { return FOwner; }
    TListItem* Add();
    // index outside 0 .. Count adds at the end.
    TListItem* Insert(int index);
    int Count() const { return static_cast<int>(FItems.size()); }
    // Raises EListError outside 0 .. Count - 1.
    TListItem* Item(int index) const;
    int IndexOf(const TListItem* item) const;
    void Delete(int index);
    void Clear();
    // Nested; the list view repaints once at the last EndUpdate.
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    // Copies captions, sub-items, indexes and data of another TListItems.
    void Assign(const TPersistent* source) override;

private:
    friend class TListItem;
    friend class TCustomListView;
    void Changed();

    TCustomListView* FOwner;
    std::vector<std::unique_ptr<TListItem>> FItems;
    int FUpdateCount = 0;
};

// Negative: item1 before item2.
using TLVCompare = std::function<int(TListItem* item1, TListItem* item2, LPARAM data)>;
using TLVCompareEvent =
    std::function<void(TObject* sender, TListItem* item1, TListItem* item2, int data, int& compare)>;
using TLVColumnClickEvent = std::function<void(TObject* sender, TListColumn* column)>;
using TLVCustomDrawEvent = std::function<void(TCustomListView* sender, const TRect& rect, bool& defaultDraw)>;
using TLVAdvancedCustomDrawEvent =
    std::function<void(TCustomListView* sender, const TRect& rect, TCustomDrawStage stage, bool& defaultDraw)>;
using TLVCustomDrawItemEvent =
    std::function<void(TCustomListView* sender, TListItem* item, TCustomDrawState state, bool& defaultDraw)>;
using TLVSelectItemEvent = std::function<void(TObject* sender, TListItem* item, bool selected)>;

// The platform's list view: report (rows under column headers), icon, small-icon and list
// styles; selection by the mouse and the arrow keys (Ctrl and Shift extend it with
// MultiSelect); a header click reports the column; sorting by a comparer, stable. Custom
// drawing: before the window paints (OnCustomDraw, stage cdPrePaint) the handler may draw
// everything itself; before each item paints (OnCustomDrawItem) the handler may set the
// canvas's brush and font for the default drawing or draw the item itself and switch the
// default drawing off; after the window painted (OnAdvancedCustomDraw, cdPostPaint) it may
// draw over it. Descendants hook in through the virtual CustomDraw and CustomDrawItem.
class TCustomListView : public TCustomControl {
    YJ_CLASS(TCustomListView, TCustomControl)
public:
    explicit TCustomListView(TComponent* owner);
    ~TCustomListView() override;

    TLVColumnClickEvent OnColumnClick;
    TLVCompareEvent OnCompare;
    TLVCustomDrawEvent OnCustomDraw;
    TLVAdvancedCustomDrawEvent OnAdvancedCustomDraw;
    TLVCustomDrawItemEvent OnCustomDrawItem;
    TLVSelectItemEvent OnSelectItem;

    TListColumns* Columns() { return &FColumns; }
    TListItems* Items() { return &FItems; }
    TViewStyle ViewStyle() const { return FViewStyle; }
    void SetViewStyle(TViewStyle value);
    bool ShowColumnHeaders() const { return FShowColumnHeaders; }
    void SetShowColumnHeaders(bool value);
    bool RowSelect() const { return FRowSelect; }
    void SetRowSelect(bool value);
    // No in-place editing here: ReadOnly is kept for the forms that set it.
    bool ReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool value) { FReadOnly = value; }
    bool MultiSelect() const { return FMultiSelect; }
    // Turning it off keeps only the first selected item.
    void SetMultiSelect(bool value);
    bool HideSelection() const { return FHideSelection; }
    void SetHideSelection(bool value);
    TImageList* SmallImages() const { return FSmallImages; }
    TImageList* LargeImages() const { return FLargeImages; }
    TImageList* StateImages() const { return FStateImages; }
    // The lists are not owned; the view repaints when they change and forgets them when freed.
    void SetSmallImages(TImageList* value);
    void SetLargeImages(TImageList* value);
    void SetStateImages(TImageList* value);

    // The first selected item, nullptr when none; setting selects only that one.
    TListItem* Selected() const;
    void SetSelected(TListItem* item);
    int SelCount() const;
    TListItem* ItemFocused() const { return FFocused; }
    void SetItemFocused(TListItem* item);
    void ClearSelection();
    void SelectAll();

    // The item at a client point (any column of the row in report style), nullptr when none.
    TListItem* GetItemAt(int x, int y) const;
    // The first row shown and scrolling (the report style scrolls by rows).
    TListItem* TopItem() const;
    int VisibleRowCount() const;
    void Scroll(int rows);
    // Scrolls so the item is wholly in view.
    void MakeVisible(TListItem* item);
    // Row height of the report, list and small-icon styles; the header's height.
    int ItemHeight() const;
    int HeaderHeight() const;
    // The column at a client x of the header, nullptr when none.
    TListColumn* ColumnAt(int x) const;
    // The left edge of a column in client coordinates.
    int ColumnLeft(int index) const;

    // Sorts with the comparer, stable (equal items keep their order). Returns false when the
    // view has no window yet, as the platform's sort does.
    bool CustomSort(const TLVCompare& compare, LPARAM data);
    // Sorts by OnCompare, or by caption ignoring case without it.
    bool AlphaSort();

    // Whether a custom draw stage reaches CustomDraw/CustomDrawItem: by default when a handler
    // of that target is assigned.
    virtual bool IsCustomDrawn(TCustomDrawTarget target, TCustomDrawStage stage) const;

protected:
    void Paint() override;
    void WndProc(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    // A header click: fires OnColumnClick.
    virtual void ColClick(TListColumn* column);
    // Window stages; false switches off the default drawing of the stage.
    virtual bool CustomDraw(const TRect& rect, TCustomDrawStage stage);
    // Item stages; the canvas holds the brush and font the default drawing uses.
    virtual bool CustomDrawItem(TListItem* item, TCustomDrawState state, TCustomDrawStage stage);
    // The default drawing of one item with the canvas's brush and font.
    virtual void DrawItemDefault(TListItem* item, const TRect& rect, TCustomDrawState state);
    virtual void DrawHeader();

private:
    friend class TListColumns;
    friend class TListItems;
    friend class TListItem;
    void ItemsChanged();
    void ItemRemoved(TListItem* item);
    void ColumnsChanged();
    void DoSelectItem(TListItem* item, bool selected);
    void SelectRange(int from, int to);
    void MoveFocusTo(int index, TShiftState shift);
    // The styles' cell geometry: the cell of the n-th item in client coordinates.
    TRect CellRect(int index) const;
    TSize IconCellSize() const;
    int RowsPerColumn() const;
    int CellsPerRow() const;
    void SetImagesLink(TImageList*& field, int& link, int& freeLink, TImageList* value);

    TListColumns FColumns{this};
    TListItems FItems{this};
    TViewStyle FViewStyle = vsIcon;
    bool FShowColumnHeaders = true;
    bool FRowSelect = false;
    bool FReadOnly = false;
    bool FMultiSelect = false;
    bool FHideSelection = true;
    TImageList* FSmallImages = nullptr;
    TImageList* FLargeImages = nullptr;
    TImageList* FStateImages = nullptr;
    int FSmallLink = 0, FSmallFreeLink = 0;
    int FLargeLink = 0, FLargeFreeLink = 0;
    int FStateLink = 0, FStateFreeLink = 0;
    TListItem* FFocused = nullptr;
    int FAnchor = -1;
    int FTopIndex = 0;
};

class TListView : public TCustomListView {
    YJ_CLASS_PUBLISHED(TListView, TCustomListView)
public:
    explicit TListView(TComponent* owner);
};
