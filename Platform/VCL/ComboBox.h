#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Platform/Base/StringList.h"
#include "Platform/VCL/Controls.h"
#include "Platform/VCL/Edit.h"

// The combo box's notices to itself, as the window tells its control (CN_COMMAND, the code in
// the high word of WParam).
constexpr UINT CN_COMMAND = CN_BASE + WM_COMMAND;
constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr WORD CBN_SELENDOK = 9;
constexpr WORD CBN_SELENDCANCEL = 10;

// csDropDown and csSimple edit their text; the others pick an item only, the owner-draw ones
// drawn by the control's owner.
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
extern const TEnumInfo ComboBoxStyleInfo;

enum TOwnerDrawStateItem { odSelected, odGrayed, odDisabled, odChecked, odFocused, odDefault, odComboBoxEdit };
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;

class TCustomComboBox;
class TComboListWindow;

using TDrawItemEvent = std::function<void(TWinControl* control, int index, const TRect& rect, TOwnerDrawState state)>;
using TMeasureItemEvent = std::function<void(TWinControl* control, int index, int& height)>;

// The items of a combo box: text with an object each. Deleting an item that carries an object
// tells the combo box (WM_DELETEITEM, LParam the object); the combo box repaints on a change.
class TComboBoxStrings : public TStringList {
public:
    explicit TComboBoxStrings(TCustomComboBox& combo) : FCombo(combo) {}
    void Delete(int index) override;
    void Clear() override;

private:
    TCustomComboBox& FCombo;
};

// The edit part of an editable combo box. Its window procedure is the combo box's
// EditWndProc, which a descendant overrides to see the part's keys, characters, clipboard
// messages and presses before the edit does. It never takes the focus itself: the combo box
// holds it and hands the part its keys, so the part draws its caret while the box is focused.
class TComboBoxEdit : public TCustomEdit {
    YJ_CLASS(TComboBoxEdit, TCustomEdit)
public:
    TComboBoxEdit(TCustomComboBox& combo);
    // The edit's own handling of a message, events and all.
    void DefaultWndProc(TMessage& message) { WndProc(message); }

protected:
    bool ShowsFocus() const override;
    void TakeFocus() override;
    void Change() override;

private:
    TCustomComboBox& FCombo;
};

// The standard combo box: items with objects, the item index, an edit part in the editable
// styles, and a drop-down list window of DropDownCount rows (DropDownWidth wide when wider
// than the box). It reports to itself through CN_COMMAND notices: CBN_SELCHANGE fires Click
// and Select, CBN_EDITCHANGE Change, CBN_DROPDOWN DropDown, CBN_CLOSEUP CloseUp;
// CBN_SELENDOK and CBN_SELENDCANCEL are for descendants.
class TCustomComboBox : public TWinControl {
    YJ_CLASS(TCustomComboBox, TWinControl)
public:
    explicit TCustomComboBox(TComponent* owner);
    ~TCustomComboBox() override;

    TNotifyEvent OnChange;
    TNotifyEvent OnSelect;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;
    TDrawItemEvent OnDrawItem;
    TMeasureItemEvent OnMeasureItem;

    TComboBoxStyle Style() const { return FStyle; }
    void SetStyle(TComboBoxStyle value);
    bool Editable() const { return FStyle == csDropDown || FStyle == csSimple; }
    TStringList* Items() { return &FItems; }
    const TStringList* Items() const { return &FItems; }
    void SetItems(const TStringList& value);
    // -1 for none; an index outside the items selects none (an empty list stays without one).
    int ItemIndex() const { return FItemIndex; }
    void SetItemIndex(int value);
    // The rows' height: set for the owner-draw styles, else the font's.
    int ItemHeight() const { return OwnerDraw() ? FItemHeight : FFontItemHeight; }
    void SetItemHeight(int value);
    bool OwnerDraw() const { return FStyle == csOwnerDrawFixed || FStyle == csOwnerDrawVariable; }
    int DropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int value) { FDropDownCount = std::max(1, value); }
    // 0: as wide as the box.
    int DropDownWidth() const { return FDropDownWidth; }
    void SetDropDownWidth(int value) { Perform(CB_SETDROPPEDWIDTH, static_cast<WPARAM>(std::max(0, value))); }
    bool DroppedDown() const;
    void SetDroppedDown(bool value);
    // The first item the open list shows.
    int TopIndex() const { return FTopIndex; }
    void SetTopIndex(int value);
    bool Sorted() const { return FItems.Sorted(); }
    void SetSorted(bool value) { FItems.SetSorted(value); }
    int MaxLength() const;
    void SetMaxLength(int value);
    TEditCharCase CharCase() const;
    void SetCharCase(TEditCharCase value);

    // The edit part's selection (bytes of the GBK text); nothing in the list styles.
    int SelStart() const;
    void SetSelStart(int value);
    int SelLength() const;
    void SetSelLength(int value);
    std::string SelText() const;
    void SetSelText(const std::string& value);
    void SelectAll();

    // The edit part (nullptr in the list styles) and the list window.
    TComboBoxEdit* EditPart() const { return FEdit; }
    TComboListWindow* ListWindow() const { return FList; }
    // Bound to the target while an item is drawn.
    TCanvas* Canvas() { return &FCanvas; }
    // The first item starting with text (letter case ignored) from start + 1 on, wrapping; -1.
    int FindItemStarting(const std::string& text, int start = -1) const;
    // Item rows as the list shows them: the height of one.
    int RowHeight(int index);

    // The box's area for the selected item (list styles) and the button.
    TRect ItemArea() const;
    TRect ButtonArea() const;

protected:
    void WndProc(TMessage& message) override;
    void PaintWindow(TCanvas& dc) override;
    // The edit part's messages: by default the edit's own handling.
    virtual void EditWndProc(TMessage& message);
    virtual void Change();
    virtual void Select();
    virtual void DropDown();
    virtual void CloseUp();
    virtual void DrawItem(int index, const TRect& rect, TOwnerDrawState state);
    virtual void MeasureItem(int index, int& height);
    // The combo box's own handling of its window's messages, after its events.
    void ComboDefault(TMessage& message);
    // Sends a notice to itself.
    void Notify(WORD code) { Perform(CN_COMMAND, MAKEWPARAM(0, code), 0); }

private:
    friend class TComboBoxEdit;
    friend class TComboBoxStrings;
    friend class TComboListWindow;
    void ItemsChanged();
    void SelectByKey(int index);
    void CloseList(bool accept);
    // While the list is open: a press anywhere but on the box and its list closes it.
    bool PressOutside(UINT message, TControl* target);
    void LayoutEdit();
    void ApplyItemText();
    bool KeyDefault(WORD key, TShiftState shift);
    void DrawItemOn(TCanvas& dc, int index, const TRect& rect, TOwnerDrawState state);

    TComboBoxStyle FStyle = csDropDown;
    TComboBoxStrings FItems;
    int FItemIndex = -1;
    int FItemHeight = 16;
    int FFontItemHeight = 16;
    int FDropDownCount = 8;
    int FDropDownWidth = 0;
    int FTopIndex = 0;
    TComboBoxEdit* FEdit = nullptr;
    TComboListWindow* FList = nullptr;
    int FOutsideHook = 0;
    int FMaxLength = 0;
    TEditCharCase FCharCase = ecNormal;
    // Set while the box itself writes the edit part's text: no edit-change notice then.
    bool FQuiet = false;
    TCanvas FCanvas;
};

// The open list of a combo box: a window of its own over everything, below the box.
class TComboListWindow : public TCustomControl {
    YJ_CLASS(TComboListWindow, TCustomControl)
public:
    explicit TComboListWindow(TCustomComboBox& combo);
    // The row the mouse or the keys point at now.
    int HotIndex() const { return FHot; }
    void SetHotIndex(int value);
    // The item at a client point, -1 for none.
    int ItemAt(TPoint p);
    TRect ItemRect(int index);
    // Rows it shows at most.
    int RowCount() const;

protected:
    void Paint() override;
    void WndProc(TMessage& message) override;

private:
    TCustomComboBox& FCombo;
    int FHot = -1;
};

class TComboBox : public TCustomComboBox {
    YJ_CLASS_PUBLISHED(TComboBox, TCustomComboBox)
public:
    using TCustomComboBox::TCustomComboBox;
};
