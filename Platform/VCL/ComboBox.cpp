/*
 * Runs a combo box: one selected index, an optional edit part and a list window shown while
 * dropped down. Messages enter at WndProc; keys go through the edit part's window procedure to
 * EditWndProc, or to ComboDefault in the list styles. Both hand keys to KeyDefault, which moves
 * the selection with SelectByKey. Notices return to WndProc as CN_COMMAND and raise the events
 * there, so setting the index from code stays silent. The edit part exists just in the editable
 * styles, so test its pointer before use.
 */
#include "Platform/VCL/ComboBox.h"

#include <algorithm>

#include "Platform/Base/Gbk.h"
#include "Platform/Sys/SystemParams.h"
#include "Platform/VCL/InputHooks.h"
#include "Platform/VCL/SystemMetrics.h"
#include "Platform/VCL/TextEditing.h"

// The names stand in the order of the TComboBoxStyle values; a new style has to take the same
// place in both.
const TEnumInfo ComboBoxStyleInfo{"TComboBoxStyle",
                                  {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed", "csOwnerDrawVariable"}};

namespace {

constexpr int EdgeWidth = TextEditing::SunkenEdgeWidth;

// A raised button face with a small downward arrow in its middle.
void DropButton(TCanvas& dc, const TRect& r, bool pressed, bool enabled)
{
    dc.Brush()->SetStyle(bsSolid);
    dc.Brush()->SetColor(clBtnFace);
    dc.FillRect(r);
    dc.Brush()->SetColor(pressed ? clBtnShadow : clBtnHighlight);
    dc.FillRect({r.Left, r.Top, r.Right - 1, r.Top + 1});
    dc.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom - 1});
    dc.Brush()->SetColor(pressed ? clBtnHighlight : cl3DDkShadow);
    dc.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
    dc.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
    int cx = (r.Left + r.Right) / 2 + (pressed ? 1 : 0);
    int cy = (r.Top + r.Bottom) / 2 - 1 + (pressed ? 1 : 0);
    dc.Brush()->SetColor(enabled ? clBtnText : clGrayText);
    // Four rows, each a pixel shorter at both ends, make the arrow: 7, 5, 3 and 1 pixels wide.
    for (int i = 0; i < 4; ++i)
        dc.FillRect({cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1});
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    // Sizes are in bytes. A text shorter than the prefix cannot start with it.
    if (prefix.size() > text.size())
        return false;
    return Gbk::CompareText(text.substr(0, prefix.size()), prefix) == 0;
}

} // namespace

void TComboBoxStrings::Delete(int index)
{
    // The object is announced while its item is still in the list. The selection is corrected
    // before the base class removes the item: with 4 selected, deleting 2 leaves 3 selected and
    // deleting 4 leaves -1.
    if (index >= 0 && index < Count()) {
        if (TObject* object = Objects(index))
            FCombo.Perform(WM_DELETEITEM, 0, reinterpret_cast<LPARAM>(object));
        if (FCombo.FItemIndex == index)
            FCombo.FItemIndex = -1;
        else if (FCombo.FItemIndex > index)
            --FCombo.FItemIndex;
    }
    TStringList::Delete(index);
}

void TComboBoxStrings::Clear()
{
    for (int i = 0; i < Count(); ++i)
        if (TObject* object = Objects(i))
            FCombo.Perform(WM_DELETEITEM, 0, reinterpret_cast<LPARAM>(object));
    FCombo.FItemIndex = -1;
    TStringList::Clear();
    // Emptying the list empties the edit part as well.
    if (FCombo.FEdit)
        FCombo.ApplyItemText();
}

TComboBoxEdit::TComboBoxEdit(TCustomComboBox& combo) : TCustomEdit(&combo), FCombo(combo)
{
    SetBorderStyle(bsNone);
    SetAutoSize(false);
    SetAutoSelect(false);
    SetTabStop(false);
    SetParentColor(true);
    // Messages for the part go to the box's EditWndProc first. That method must go on through
    // DefaultWndProc or EditDefault, since calling WindowProc from there would come straight back
    // to it.
    WindowProc = [this](TMessage& m) { FCombo.EditWndProc(m); };
}

// A press in the edit part focuses the box.
void TComboBoxEdit::TakeFocus()
{
    if (!FCombo.Focused() && FCombo.CanFocus())
        FCombo.SetFocus();
}

// The answer changes when the list opens or closes, which is why SetDroppedDown and CloseList both
// invalidate the edit part.
bool TComboBoxEdit::ShowsFocus() const
{
    return FCombo.Focused() && !FCombo.DroppedDown();
}

void TComboBoxEdit::Change()
{
    TCustomEdit::Change();
    if (!FCombo.FQuiet)
        FCombo.Notify(CBN_EDITCHANGE);
}

void TComboBox::DefineProperties(TPublisher<TComboBox>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Color", "Constraints", "Enabled", "Font", "ParentColor",
                                 "ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Text",
                                 "Visible", "OnClick", "OnDblClick", "OnEnter", "OnExit", "OnKeyDown",
                                 "OnKeyPress", "OnKeyUp"});
    published.Enum("Style", &TComboBox::Style, &TComboBox::SetStyle, ComboBoxStyleInfo)
        .Integer("DropDownCount", &TComboBox::DropDownCount, &TComboBox::SetDropDownCount)
        .Integer("ItemHeight", &TComboBox::ItemHeight, &TComboBox::SetItemHeight)
        .Integer("ItemIndex", &TComboBox::ItemIndex, &TComboBox::SetItemIndex)
        .Integer("MaxLength", &TComboBox::MaxLength, &TComboBox::SetMaxLength)
        .Boolean("Sorted", &TComboBox::Sorted, &TComboBox::SetSorted)
        .Event("OnChange", &TComboBox::OnChange, "TNotifyEvent")
        .Event("OnSelect", &TComboBox::OnSelect, "TNotifyEvent")
        .Event("OnDropDown", &TComboBox::OnDropDown, "TNotifyEvent")
        .Event("OnCloseUp", &TComboBox::OnCloseUp, "TNotifyEvent")
        .Event("OnDrawItem", &TComboBox::OnDrawItem, "TDrawItemEvent")
        .Event("OnMeasureItem", &TComboBox::OnMeasureItem, "TMeasureItemEvent");
}

TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner), FItems(*this)
{
    SetControlStyle({csCaptureMouse, csSetCaption, csDoubleClicks, csFixedHeight});
    SetTabStop(true);
    SetColor(clWindow);
    SetParentColor(false);
    FItems.OnChange = [this](TObject*) { ItemsChanged(); };
    FList = new TComboListWindow(*this);
    // The canvas needs the control's font before TextHeight measures it. A text height of 13 gives
    // rows of 18 and a box 23 high.
    FCanvas.Font()->Assign(*Font());
    int text = FCanvas.TextHeight("0");
    FItemHeight = FFontItemHeight = text + 5;
    SetBounds(0, 0, 145, text + 10);
    // The initial style is csDropDown, an editable one, so the edit part is made here and not by
    // SetStyle.
    FEdit = new TComboBoxEdit(*this);
    FEdit->SetParent(this);
    LayoutEdit();
}

TCustomComboBox::~TCustomComboBox()
{
    // The mouse hook's callback holds this object, so it is removed before the windows go. The
    // pointers are cleared because LayoutEdit, DroppedDown and others test them for null.
    Destroying();
    if (FOutsideHook)
        InputHooks::RemoveMouseHook(FOutsideHook);
    if (FEdit)
        FEdit->Free();
    FEdit = nullptr;
    FList->Free();
    FList = nullptr;
}

void TCustomComboBox::SetStyle(TComboBoxStyle value)
{
    if (FStyle == value)
        return;
    FStyle = value;
    // Keeps the rule that the edit part exists exactly while the style is editable. Going between
    // csDropDown and csSimple keeps the part, and LayoutEdit then gives it or takes from it the
    // button's space.
    if (Editable() && !FEdit) {
        FEdit = new TComboBoxEdit(*this);
        FEdit->SetParent(this);
        ApplyItemText();
    } else if (!Editable() && FEdit) {
        FEdit->Free();
        FEdit = nullptr;
    }
    LayoutEdit();
    Invalidate();
}

void TCustomComboBox::SetItems(const TStringList& value)
{
    // FItems.Clear also resets the selection, so the box comes out with index -1 and an empty edit
    // part, whatever was selected before.
    FItems.BeginUpdate();
    FItems.Clear();
    FItems.AddStrings(value);
    FItems.EndUpdate();
}

void TCustomComboBox::ItemsChanged()
{
    if (FItemIndex >= FItems.Count())
        FItemIndex = -1;
    // The inner max keeps the upper bound at 0 for an empty list; std::clamp with a bound of -1
    // below its lower bound of 0 would be undefined.
    FTopIndex = std::clamp(FTopIndex, 0, std::max(0, FItems.Count() - 1));
    Invalidate();
    if (DroppedDown())
        FList->Invalidate();
}

// Sends no CBN_SELCHANGE. SelectByKey and the list window's click handling add that notice
// themselves.
void TCustomComboBox::SetItemIndex(int value)
{
    if (value < -1 || value >= FItems.Count())
        value = -1;
    FItemIndex = value;
    if (FList->Visible()) {
        FList->SetHotIndex(value);
    }
    ApplyItemText();
    Invalidate();
}

// The edit part shows the selected item, all of it selected, as the window sets it.
void TCustomComboBox::ApplyItemText()
{
    if (!FEdit)
        return;
    // FQuiet stops TComboBoxEdit::Change from reporting this text as typed by the user. It is
    // reset on an exception too, or later typing would raise no change notice.
    FQuiet = true;
    try {
        FEdit->SetText(FItemIndex >= 0 ? FItems.Strings(FItemIndex) : std::string());
        FEdit->SelectAll();
    } catch (...) {
        FQuiet = false;
        throw;
    }
    FQuiet = false;
}

// The value shows in the owner-draw styles; in the others ItemHeight returns the font's height
// instead.
void TCustomComboBox::SetItemHeight(int value)
{
    if (value <= 0 || FItemHeight == value)
        return;
    FItemHeight = value;
    Invalidate();
}

bool TCustomComboBox::DroppedDown() const
{
    return FList && FList->Visible();
}

void TCustomComboBox::SetDroppedDown(bool value)
{
    if (value == DroppedDown())
        return;
    if (!value) {
        CloseList(false);
        return;
    }
    // The notice goes out before the items are counted and measured, so an OnDropDown handler can
    // still fill the list.
    Notify(CBN_DROPDOWN);
    if (!Showing())
        return;
    int rows = std::min(FItems.Count(), FDropDownCount);
    int height = 0;
    // Rows are added up one by one because their heights may differ. An empty list still opens one
    // row high.
    for (int i = 0; i < std::max(rows, 1); ++i)
        height += FItems.Count() ? RowHeight(std::min(FTopIndex + i, FItems.Count() - 1)) : ItemHeight();
    // Brings the selected item into view without leaving blank rows below the last one: with 20
    // items, 8 rows and item 15 selected, the top becomes min(15, 12) = 12.
    if (FItemIndex >= 0 && (FItemIndex < FTopIndex || FItemIndex >= FTopIndex + rows))
        FTopIndex = std::max(0, std::min(FItemIndex, FItems.Count() - rows));
    TPoint p = ClientToScreen({0, Height()});
    // The extra 2 pixels hold the list's frame, one above and one below the rows. A drop-down
    // width of 0 yields the box's own width here.
    FList->SetBounds(p.X, p.Y, std::max(Width(), FDropDownWidth), height + 2);
    FList->SetHotIndex(FItemIndex);
    FList->Show();
    FList->Invalidate();
    // The hook lives just as long as the list is open; 0 means there is none.
    if (!FOutsideHook)
        FOutsideHook = InputHooks::AddMouseHook(
            [this](const InputHooks::TMouseHookInfo& info) { return PressOutside(info.Message, info.Target); });
    if (FEdit)
        FEdit->Invalidate();
    Invalidate();
}

bool TCustomComboBox::PressOutside(UINT message, TControl* target)
{
    switch (message) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK: case WM_RBUTTONDBLCLK:
        break;
    default:
        return false;
    }
    // Walking up the parents makes a press on the edit part count as one on the box, since the
    // part is its child.
    for (TControl* c = target; c; c = c->Parent())
        if (c == this || c == FList)
            return false;
    CloseList(false);
    // A press on another control of the program goes on to it; one outside the program
    // (reported without a target while the list holds the pointer) only closed the list.
    return target == nullptr;
}

// The accept flag only chooses between the two end notices. Keys have already moved the selection
// by then, and it is not put back on a cancel.
void TCustomComboBox::CloseList(bool accept)
{
    if (!DroppedDown())
        return;
    Notify(accept ? CBN_SELENDOK : CBN_SELENDCANCEL);
    if (FOutsideHook)
        InputHooks::RemoveMouseHook(FOutsideHook);
    FOutsideHook = 0;
    FList->Hide();
    if (FEdit)
        FEdit->Invalidate();
    Invalidate();
    // Comes after the list is hidden, so an OnCloseUp handler finds DroppedDown false.
    Notify(CBN_CLOSEUP);
}

void TCustomComboBox::SetTopIndex(int value)
{
    // The last item may become the top one: with 20 items a value of 25 gives 19.
    FTopIndex = std::clamp(value, 0, std::max(0, FItems.Count() - 1));
    if (DroppedDown())
        FList->Invalidate();
}

int TCustomComboBox::MaxLength() const
{
    return FEdit ? FEdit->MaxLength() : FMaxLength;
}

void TCustomComboBox::SetMaxLength(int value)
{
    FMaxLength = std::max(0, value);
    if (FEdit)
        FEdit->SetMaxLength(FMaxLength);
}

TEditCharCase TCustomComboBox::CharCase() const
{
    return FCharCase;
}

void TCustomComboBox::SetCharCase(TEditCharCase value)
{
    FCharCase = value;
    if (FEdit)
        FEdit->SetCharCase(value);
}

int TCustomComboBox::SelStart() const
{
    return FEdit ? FEdit->SelStart() : 0;
}

void TCustomComboBox::SetSelStart(int value)
{
    if (FEdit)
        FEdit->SetSelStart(value);
}

int TCustomComboBox::SelLength() const
{
    return FEdit ? FEdit->SelLength() : 0;
}

void TCustomComboBox::SetSelLength(int value)
{
    if (FEdit)
        FEdit->SetSelLength(value);
}

std::string TCustomComboBox::SelText() const
{
    return FEdit ? FEdit->SelText() : std::string();
}

void TCustomComboBox::SetSelText(const std::string& value)
{
    if (FEdit)
        FEdit->SetSelText(value);
}

void TCustomComboBox::SelectAll()
{
    if (FEdit)
        FEdit->SelectAll();
}

int TCustomComboBox::FindItemStarting(const std::string& text, int start) const
{
    int count = FItems.Count();
    for (int n = 1; n <= count; ++n) {
        // Begins after start and reaches start itself last; -1 begins at item 0. The remainder of
        // a negative number is negative or zero in C++, hence the correction below.
        int i = (start + n) % count;
        if (i < 0)
            i += count;
        if (StartsWithNoCase(FItems.Strings(i), text))
            return i;
    }
    return -1;
}

int TCustomComboBox::RowHeight(int index)
{
    // A measure handler gets the usual height as its starting value and may leave it. The minimum
    // of 1 makes the loops that add up rows advance with each item.
    int height = ItemHeight();
    if (FStyle == csOwnerDrawVariable)
        MeasureItem(index, height);
    return std::max(1, height);
}

TRect TCustomComboBox::ButtonArea() const
{
    if (FStyle == csSimple)
        return {};
    int w = GetSystemMetrics(SM_CXVSCROLL);
    // With an edge of 2 and a 17-pixel scroll bar, a box of 145 by 23 has its button at 126, 2,
    // 143, 21.
    return {Width() - w - EdgeWidth, EdgeWidth, Width() - EdgeWidth, Height() - EdgeWidth};
}

TRect TCustomComboBox::ItemArea() const
{
    int right = FStyle == csSimple ? Width() - EdgeWidth : ButtonArea().Left;
    // Leaves one pixel inside the edge and before the button. The max calls keep a very small box
    // from giving a rectangle with negative size.
    return {EdgeWidth + 1, EdgeWidth + 1, std::max(EdgeWidth + 1, right - 1), std::max(EdgeWidth + 1, Height() - EdgeWidth - 1)};
}

void TCustomComboBox::LayoutEdit()
{
    if (FEdit)
        FEdit->SetBoundsRect(ItemArea());
}

void TCustomComboBox::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomComboBox::Select()
{
    // A pick raises OnSelect when it is assigned and otherwise falls back to Change, so one pick
    // does not raise both from here.
    if (OnSelect)
        OnSelect(this);
    else
        Change();
}

void TCustomComboBox::DropDown()
{
    if (OnDropDown)
        OnDropDown(this);
}

void TCustomComboBox::CloseUp()
{
    if (OnCloseUp)
        OnCloseUp(this);
}

void TCustomComboBox::MeasureItem(int index, int& height)
{
    if (OnMeasureItem)
        OnMeasureItem(this, index, height);
}

void TCustomComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    if (OwnerDraw() && OnDrawItem) {
        OnDrawItem(this, index, rect, state);
    } else {
        FCanvas.FillRect(rect);
        // The index may be -1 when the box itself is painted with nothing selected; then only the
        // background is filled.
        if (index >= 0 && index < FItems.Count())
            FCanvas.TextOut(rect.Left + 2, rect.Top + (rect.Height() - FCanvas.TextHeight("0")) / 2, FItems.Strings(index));
    }
    if (state.Contains(odFocused))
        FCanvas.DrawFocusRect(rect);
}

void TCustomComboBox::DrawItemOn(TCanvas& dc, int index, const TRect& rect, TOwnerDrawState state)
{
    // FCanvas draws on dc while the binding is in scope. Font and brush are set anew for each
    // item, so colours a handler left behind do not reach the next one.
    TCanvasBinding binding(FCanvas, dc);
    FCanvas.Font()->Assign(*Font());
    FCanvas.Brush()->SetStyle(bsSolid);
    if (state.Contains(odSelected)) {
        FCanvas.Brush()->SetColor(clHighlight);
        FCanvas.Font()->SetColor(clHighlightText);
    } else {
        FCanvas.Brush()->SetColor(Color());
        if (!Enabled())
            FCanvas.Font()->SetColor(clGrayText);
    }
    DrawItem(index, rect, state);
}

void TCustomComboBox::PaintWindow(TCanvas& dc)
{
    TextEditing::DrawSunkenEdge(dc, ClientRect());
    if (FStyle != csSimple)
        DropButton(dc, ButtonArea(), DroppedDown(), Enabled());
    // The edit part shows the text itself, so the box paints an item only in the list styles.
    if (FEdit)
        return;
    TOwnerDrawState state{odComboBoxEdit};
    bool focus = Focused() && !DroppedDown();
    if (focus)
        state.Include(odSelected).Include(odFocused);
    if (!Enabled())
        state.Include(odDisabled);
    // Owner-draw styles are called even without a selection, so an OnDrawItem handler has to cope
    // with index -1.
    if (FItemIndex >= 0 || OwnerDraw() || focus)
        DrawItemOn(dc, FItemIndex, ItemArea(), state);
}

// Moves the selection as a key asks: nothing on an empty list, and nothing when it stays.
void TCustomComboBox::SelectByKey(int index)
{
    int count = FItems.Count();
    if (count == 0)
        return;
    // Callers may pass an index past either end. Page Up with nothing selected and a page of 7
    // asks for -8 and gets item 0.
    index = std::clamp(index, 0, count - 1);
    if (index == FItemIndex)
        return;
    // The index is set before the notice, so handlers read the new selection.
    SetItemIndex(index);
    Notify(CBN_SELCHANGE);
}

// Returns true when the box has used the key; EditWndProc then keeps it from the edit part. Alt+F4
// is not taken.
bool TCustomComboBox::KeyDefault(WORD key, TShiftState shift)
{
    bool alt = shift.Contains(ssAlt);
    if ((key == VK_F4 && !alt) || (alt && (key == VK_DOWN || key == VK_UP))) {
        SetDroppedDown(!DroppedDown());
        return true;
    }
    // One row less than the list shows, so a row stays in common between pages: 8 rows move by 7.
    // A one-row list still moves by 1.
    int page = std::max(1, FDropDownCount - 1);
    bool list = !Editable();
    switch (key) {
    case VK_UP:
        SelectByKey(FItemIndex < 0 ? 0 : FItemIndex - 1);
        return true;
    case VK_DOWN:
        SelectByKey(FItemIndex + 1);
        return true;
    case VK_LEFT:
    case VK_RIGHT:
        // In the editable styles Left and Right are left to the edit part's caret. Home and End
        // are too, but only while the list is closed.
        if (!list)
            return false;
        SelectByKey(key == VK_LEFT ? (FItemIndex < 0 ? 0 : FItemIndex - 1) : FItemIndex + 1);
        return true;
    case VK_PRIOR:
        SelectByKey(FItemIndex - page);
        return true;
    case VK_NEXT:
        SelectByKey(FItemIndex + page);
        return true;
    case VK_HOME:
    case VK_END:
        if (!list && !DroppedDown())
            return false;
        SelectByKey(key == VK_HOME ? 0 : FItems.Count() - 1);
        return true;
    case VK_RETURN:
    case VK_ESCAPE:
        // With the list closed, Enter and Escape are reported as unused.
        if (!DroppedDown())
            return false;
        CloseList(key == VK_RETURN);
        return true;
    default:
        return false;
    }
}

void TCustomComboBox::ComboDefault(TMessage& message)
{
    switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        KeyDefault(static_cast<WORD>(message.WParam), KeyDataToShiftState(message.LParam));
        return;
    case WM_CHAR: {
        // A list box picks the next item starting with the typed character.
        auto ch = static_cast<unsigned char>(message.WParam & 0xFF);
        if (ch < 0x20 || Editable())
            return;
        // Searching from the current item makes a repeated letter step through its matches: with
        // Apple, Avocado and Pear and Apple selected, "a" picks Avocado and a second "a" wraps to
        // Apple.
        int found = FindItemStarting(Gbk::ToUtf8(std::string(1, static_cast<char>(ch))), FItemIndex);
        if (found >= 0)
            SelectByKey(found);
        return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        if (!Focused() && CanFocus())
            SetFocus();
        TPoint p{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
        // A list-style box toggles on a press anywhere, an editable one on its button.
        // PressOutside ignores presses on the box; otherwise the hook would close the list and
        // this line would open it again.
        if (!Editable() || ButtonArea().Contains(p))
            SetDroppedDown(!DroppedDown());
        return;
    }
    case WM_MOUSEWHEEL: {
        int delta = GET_WHEEL_DELTA_WPARAM(message.WParam);
        // An open list scrolls and keeps its selection; a closed box moves by one item per
        // message, however large the delta. The cast to int keeps the product with -1 signed.
        if (DroppedDown())
            SetTopIndex(FTopIndex + (delta > 0 ? -1 : 1) * static_cast<int>(WheelScrollLines()));
        else
            SelectByKey(delta > 0 ? FItemIndex - 1 : FItemIndex + 1);
        message.Result = 1;
        return;
    }
    default:
        return;
    }
}

void TCustomComboBox::EditWndProc(TMessage& message)
{
    if (!FEdit)
        return;
    switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // The box's key events see the part's keys; the list keys stay with the box.
        TWinControl::WndProc(message);
        // A key event handler can swallow the key by setting it to 0, which arrives here as
        // WParam.
        if (message.WParam == 0)
            return;
        if ((message.Msg == WM_KEYDOWN || message.Msg == WM_SYSKEYDOWN) &&
            KeyDefault(static_cast<WORD>(message.WParam), KeyDataToShiftState(message.LParam)))
            return;
        if (message.Msg == WM_KEYDOWN || message.Msg == WM_CHAR)
            FEdit->EditDefault(message);
        return;
    default:
        FEdit->DefaultWndProc(message);
        return;
    }
}

void TCustomComboBox::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // Going through the part's WindowProc lets an EditWndProc override see keys that were sent
        // to the box, which is where the focus is.
        if (FEdit) {
            FEdit->WindowProc(message);
            return;
        }
        TWinControl::WndProc(message);
        if (message.WParam != 0)
            ComboDefault(message);
        return;
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR:
        if (FEdit)
            FEdit->WindowProc(message);
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // The press takes the focus and toggles the list before the base class handles it, the
        // reverse of the wheel's order.
        ComboDefault(message);
        TWinControl::WndProc(message);
        return;
    case WM_MOUSEWHEEL:
        // The wheel events first; a wheel they leave unhandled moves the selection.
        TWinControl::WndProc(message);
        if (message.Result == 0)
            ComboDefault(message);
        return;
    case CN_COMMAND:
        switch (HIWORD(message.WParam)) {
        case CBN_SELCHANGE:
            Click();
            Select();
            break;
        case CBN_EDITCHANGE:
            Change();
            break;
        case CBN_DROPDOWN:
            DropDown();
            break;
        case CBN_CLOSEUP:
            CloseUp();
            break;
        default:
            break;
        }
        return;
    case CB_SETDROPPEDWIDTH:
        FDropDownWidth = static_cast<int>(message.WParam);
        return;
    case WM_GETDLGCODE:
        // While the list is open the box asks for all keys, so Enter and Escape reach KeyDefault
        // and close the list instead of acting on the dialog.
        message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | (DroppedDown() ? DLGC_WANTALLKEYS : 0);
        return;
    case WM_GETTEXT:
        // LParam points to a std::string here, not to a character buffer, and the result is its
        // size in bytes.
        if (auto* out = reinterpret_cast<std::string*>(message.LParam)) {
            *out = FEdit ? FEdit->Text() : FItemIndex >= 0 ? FItems.Strings(FItemIndex) : std::string();
            message.Result = static_cast<LRESULT>(out->size());
        }
        return;
    case WM_SETTEXT:
        if (auto* text = reinterpret_cast<const std::string*>(message.LParam)) {
            if (FEdit) {
                FQuiet = true;
                FEdit->SetText(*text);
                FQuiet = false;
                message.Result = 1;
            } else {
                // A list box can only show one of its items.
                int found = -1;
                for (int i = 0; i < FItems.Count() && found < 0; ++i)
                    if (Gbk::CompareText(FItems.Strings(i), *text) == 0)
                        found = i;
                // An unknown text leaves the selection as it is and returns 0. An empty text that
                // matches no item clears the selection.
                if (found >= 0 || text->empty())
                    SetItemIndex(found);
                message.Result = found >= 0 ? 1 : 0;
            }
        }
        return;
    case CM_ENTER:
        // The text is selected before the base class handles the message, so anything run from
        // there can still change the selection.
        if (FEdit)
            FEdit->SelectAll();
        TWinControl::WndProc(message);
        return;
    case WM_SETFOCUS:
        TWinControl::WndProc(message);
        Invalidate();
        return;
    case WM_KILLFOCUS:
        TWinControl::WndProc(message);
        CloseList(false);
        Invalidate();
        return;
    case WM_SIZE:
        TWinControl::WndProc(message);
        LayoutEdit();
        return;
    case CM_FONTCHANGED:
        TWinControl::WndProc(message);
        if (FEdit)
            FEdit->SetFont(*Font());
        return;
    case CM_ENABLEDCHANGED:
        // The edit part is enabled and disabled with the box.
        if (FEdit)
            FEdit->SetEnabled(Enabled());
        if (!Enabled())
            CloseList(false);
        TWinControl::WndProc(message);
        return;
    default:
        TWinControl::WndProc(message);
        return;
    }
}
