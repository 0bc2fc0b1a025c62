#include "Source/Controls/Qel_CmboBx.h"

#include <algorithm>

#include "Platform/Sys/SystemParams.h"
#include "Platform/VCL/SystemMetrics.h"

namespace {

constexpr UINT SearchResetMs = 1500;

} // namespace

TQelCustomComboBox::TQelCustomComboBox(TComponent* owner)
    : TCustomComboBox(owner),
      TQelStateColors(static_cast<TControl&>(*this)),
      TQelFlatFrame(static_cast<TControl&>(*this))
{
    TControlStyle style = ControlStyle();
    SetControlStyle(style.Exclude(csSetCaption));
    CreateBoundLabel(this);
    FSearchTimer = new TTimer(this);
    FSearchTimer->SetEnabled(false);
    FSearchTimer->SetInterval(SearchResetMs);
    FSearchTimer->OnTimer = [this](TObject* sender) { SearchTimer(sender); };
}

TQelCustomComboBox::~TQelCustomComboBox()
{
    Destroying();
    FController.SetController(nullptr);
}

void TQelCustomComboBox::PlaceLabel()
{
    PlaceBoundLabel(*this, std::nullopt);
}

void TQelCustomComboBox::SetParent(TWinControl* parent)
{
    TCustomComboBox::SetParent(parent);
    MoveBoundLabelTo(parent);
}

void TQelCustomComboBox::SetBounds(int left, int top, int width, int height)
{
    TCustomComboBox::SetBounds(left, top, width, height);
    PlaceLabel();
}

void TQelCustomComboBox::Notification(TComponent* component, TOperation operation)
{
    TCustomComboBox::Notification(component, operation);
    BoundLabelNotification(component, operation);
    FController.Notification(component, operation);
}

void TQelCustomComboBox::Loaded()
{
    TCustomComboBox::Loaded();
    UpdateColors();
}

void TQelCustomComboBox::SetImages(TImageList* value)
{
    FImages = value;
    Invalidate();
}

void TQelCustomComboBox::SetImageIndex(int value)
{
    FImageIndex = value;
    Invalidate();
}

void TQelCustomComboBox::SetColor(TColor value)
{
    if (value == TControl::Color())
        return;
    TControl::SetColor(value);
    ColorChanged(value);
}

void TQelCustomComboBox::SetFlatButtons(bool value)
{
    FFlatButtons = value;
    Invalidate();
}

void TQelCustomComboBox::SetFlatButtonColor(TColor value)
{
    FFlatButtonColor = value;
    Invalidate();
}

void TQelCustomComboBox::SetFrameColor(TColor value)
{
    FFrameColor = value;
    Invalidate();
}

void TQelCustomComboBox::SetFrameHotColor(TColor value)
{
    FFrameHotColor = value;
    Invalidate();
}

void TQelCustomComboBox::SetFrameHotTrack(bool value)
{
    FFrameHotTrack = value;
    Invalidate();
}

void TQelCustomComboBox::SetFrameSides(TSides value)
{
    FFrameSides = value;
    Invalidate();
}

void TQelCustomComboBox::SetReadOnly(bool value)
{
    if (FReadOnly == value)
        return;
    FReadOnly = value;
    if (EditPart())
        EditPart()->SetReadOnly(value);
    Invalidate();
}

void TQelCustomComboBox::SetTextQuietly(const std::string& text)
{
    if (Text() == text)
        return;
    bool saved = FAutoComplete;
    FAutoComplete = false;
    try {
        SetText(text);
    } catch (...) {
        FAutoComplete = saved;
        throw;
    }
    FAutoComplete = saved;
}

int TQelCustomComboBox::IndexOfItem(const std::string& text) const
{
    return Items()->IndexOf(text);
}

void TQelCustomComboBox::SetHotFlag(TQelHotFlag which, bool value)
{
    (which == hfFocused ? FFocused : FMouseOver) = value;
    if ((FFlatButtons || FFrameHotTrack) && !DroppedDown()) {
        if (FFrameHotTrack) {
            Invalidate();
        } else {
            // The button strip: the rightmost scroll-bar width and two pixels.
            int strip = GetSystemMetrics(SM_CXVSCROLL) + 2;
            InvalidateRect({Width() - strip, 0, Width(), Height()});
        }
        if (Showing())
            Update();
    }
    UpdateColors();
}

void TQelCustomComboBox::Wheel(TMessage& message)
{
    message.Result = 1;
    if (FReadOnly)
        return;
    TWinControl::WndProc(message);
    if (message.Result != 0)
        return;
    message.Result = 1;
    int delta = GET_WHEEL_DELTA_WPARAM(message.WParam);
    int count = Items()->Count();
    if (DroppedDown()) {
        int lines = static_cast<int>(WheelScrollLines());
        SetTopIndex(std::max(0, TopIndex() + (delta > 0 ? -lines : lines)));
        return;
    }
    if (count == 0)
        return;
    int index = ItemIndex();
    if (delta < 0) {
        if (index < count - 1) {
            SetItemIndex(index + 1);
            ClickAndChange();
        }
    } else if (index <= 0) {
        SelectFirstQuietly();
    } else {
        SetItemIndex(index - 1);
        ClickAndChange();
    }
}

void TQelCustomComboBox::KeyPress(char& key)
{
    if (FTabOnEnter && !DroppedDown() && TabForEnter(*this, key))
        return;
    TCustomComboBox::KeyPress(key);
}

void TQelCustomComboBox::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (!Editable()) {
            QelComboBoxDetail::TFlagScope handling(FHandlingKey);
            ListKeyDown(message);
            return;
        }
        break;
    case WM_CHAR:
        if (!Editable()) {
            ListChar(message);
            return;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (FReadOnly)
            return;
        break;
    case WM_MOUSEWHEEL:
        Wheel(message);
        return;
    case WM_DELETEITEM:
        DoDeleteItem(reinterpret_cast<TObject*>(message.LParam));
        return;
    case CN_COMMAND:
        switch (HIWORD(message.WParam)) {
        case CBN_SELENDOK:
            FNoCompletion = true;
            if (OnSelEndOk)
                OnSelEndOk(this);
            break;
        case CBN_SELENDCANCEL:
            if (OnSelEndCancel)
                OnSelEndCancel(this);
            break;
        case CBN_CLOSEUP:
            FNoCompletion = false;
            Invalidate();
            break;
        case CBN_EDITCHANGE:
            CompleteAfterTextChange();
            break;
        default:
            break;
        }
        break;
    case CM_ENTER:
        SetHotFlag(hfFocused, true);
        break;
    case CM_EXIT:
        TCustomComboBox::WndProc(message);
        FSearchText.clear();
        FPendingLead = 0;
        SetHotFlag(hfFocused, false);
        if (Editable() && !Text().empty() && IndexOfItem(Text()) < 0 && OnNotInList)
            OnNotInList(this);
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
        // The edit part is the box's own area for the mouse.
        bool own = message.LParam == 0;
        bool part = EditPart() && message.LParam == reinterpret_cast<LPARAM>(EditPart());
        if (own || part)
            SetHotFlag(hfMouseOver, message.Msg == CM_MOUSEENTER);
        if (part) {
            const TNotifyEvent& handler = message.Msg == CM_MOUSEENTER ? OnMouseEnter : OnMouseLeave;
            if (handler)
                handler(this);
        }
        break;
    }
    case CM_ENABLEDCHANGED:
        TCustomComboBox::WndProc(message);
        if (FLabel)
            FLabel->SetEnabled(Enabled());
        UpdateColors();
        return;
    case CM_PARENTCOLORCHANGED:
        TakeParentColor(message);
        break;
    default:
        break;
    }
    TCustomComboBox::WndProc(message);
}

void TQelCustomComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    if (Style() != csOwnerDrawFixed && Style() != csOwnerDrawVariable) {
        TCustomComboBox::DrawItem(index, rect, state);
        return;
    }
    TCanvas* c = Canvas();
    bool selected = state.Contains(odSelected);
    if (selected) {
        c->Brush()->SetColor(clHighlight);
        c->Font()->SetColor(clHighlightText);
    }
    if (index >= 0) {
        if (OnDrawItem) {
            OnDrawItem(this, index, rect, state);
        } else {
            c->FillRect(rect);
            c->TextOut(rect.Left + 2, rect.Top, Items()->Strings(index));
        }
        if (selected)
            DrawFocusBorder(c, rect);
    } else if (selected) {
        DrawFocusBorder(c, rect);
    } else {
        c->FillRect(rect);
    }
}

void TQelCustomComboBox::PaintWindow(TCanvas& dc)
{
    TCustomComboBox::PaintWindow(dc);
    TCanvasBinding binding(*Canvas(), dc);
    TCanvas* c = Canvas();
    int scroll = GetSystemMetrics(SM_CXVSCROLL);
    TRect button{Width() - scroll - 2, 2, Width() - 2, Height() - 2};
    TRect client = ClientRect();
    DrawBox(c, client, TControl::Color(), AllSides, 2);
    c->Brush()->SetStyle(bsSolid);
    if (!FReadOnly) {
        bool hot = Hot();
        c->Brush()->SetColor(hot ? FFlatButtonColor : TControl::Color());
        c->FillRect(button);
        bool pressed = hot && DroppedDown();
        if (FImages && FImageIndex >= 0 && FImageIndex < FImages->Count()) {
            int shift = pressed ? 1 : 0;
            FImages->Draw(c, button.Left + 1 + shift, button.Top + shift, FImageIndex, Enabled());
        } else {
            DrawDropDownArrow(c, button, false, Enabled(), pressed);
        }
    } else {
        c->Brush()->SetColor(TControl::Color());
        c->FillRect(button);
    }
    DrawBorderSides(c, client, FrameLineColor(Hot()), FFrameSides);
}

void TQelComboBox::DefineProperties(TPublisher<TQelComboBox>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Constraints", "Enabled", "Font", "ParentColor", "ParentFont",
                                 "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Text", "Visible", "OnClick",
                                 "OnDblClick", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp",
                                 "OnMouseEnter", "OnMouseLeave"});
    using C = TQelComboBox;
    published.String("Caption", &C::Caption, &C::SetCaption)
        .Enum("LabelPosition", &C::LabelPosition, &C::SetLabelPosition, LabelPositionInfo)
        .Integer("LabelSpacing", &C::LabelSpacing, &C::SetLabelSpacing)
        .Boolean("LabelVisible", &C::LabelVisible, &C::SetLabelVisible)
        .Object<TFont>("LabelFont", &C::LabelFont, &C::SetLabelFont, "TFont")
        .Boolean("Transparent", &C::Transparent, &C::SetTransparent)
        .Boolean("AllowEdit", &C::AllowEdit, &C::SetAllowEdit)
        .Boolean("AutoComplete", &C::AutoComplete, &C::SetAutoComplete)
        .Boolean("AutoCloseUp", &C::AutoCloseUp, &C::SetAutoCloseUp)
        .Boolean("AutoDropDown", &C::AutoDropDown, &C::SetAutoDropDown)
        .Boolean("BeepOnInvalidKey", &C::BeepOnInvalidKey, &C::SetBeepOnInvalidKey)
        .Enum("Style", &C::Style, &C::SetStyle, ComboBoxStyleInfo)
        .Enum("CharCase", &C::CharCase, &C::SetCharCase, EditCharCaseInfo)
        .Color("Color", &C::GetColor, &C::SetColor)
        .Color("DisabledColor", &C::DisabledColor, &C::SetDisabledColor)
        .Integer("DropDownCount", &C::DropDownCount, &C::SetDropDownCount)
        .Integer("DropDownWidth", &C::DropDownWidth, &C::SetDropDownWidth)
        .Color("FlatButtonColor", &C::FlatButtonColor, &C::SetFlatButtonColor)
        .Color("FocusColor", &C::FocusColor, &C::SetFocusColor)
        .Color("FrameColor", &C::FrameColor, &C::SetFrameColor)
        .Object<TQelFrameController>("FrameController", &C::FrameController, &C::SetFrameController,
                                     "TQelFrameController")
        .Color("FrameHotColor", &C::FrameHotColor, &C::SetFrameHotColor)
        .Boolean("FrameHotTrack", &C::FrameHotTrack, &C::SetFrameHotTrack)
        .Set("FrameSides", &C::FrameSides, &C::SetFrameSides, SideInfo, "TSides")
        .Boolean("KeepSearchCase", &C::KeepSearchCase, &C::SetKeepSearchCase)
        .Integer("ImageIndex", &C::ImageIndex, &C::SetImageIndex)
        .Integer("ItemHeight", &C::ItemHeight, &C::SetItemHeight)
        .Integer("MaxLength", &C::MaxLength, &C::SetMaxLength)
        .Boolean("ReadOnly", &C::ReadOnly, &C::SetReadOnly)
        .Boolean("Sorted", &C::Sorted, &C::SetSorted)
        .Boolean("TabOnEnter", &C::TabOnEnter, &C::SetTabOnEnter)
        .Integer("ItemIndex", &C::ItemIndex, &C::SetItemIndex)
        .Event("OnChange", &C::OnChange, "TNotifyEvent")
        .Event("OnCloseUp", &C::OnCloseUp, "TNotifyEvent")
        .Event("OnDeleteItem", &C::OnDeleteItem, "TQelDeleteItemEvent")
        .Event("OnDrawItem", &C::OnDrawItem, "TDrawItemEvent")
        .Event("OnDropDown", &C::OnDropDown, "TNotifyEvent")
        .Event("OnMatch", &C::OnMatch, "TNotifyEvent")
        .Event("OnMeasureItem", &C::OnMeasureItem, "TMeasureItemEvent")
        .Event("OnMouseWheelUp", &C::OnMouseWheelUp, "TMouseWheelUpDownEvent")
        .Event("OnMouseWheelDown", &C::OnMouseWheelDown, "TMouseWheelUpDownEvent")
        .Event("OnNotInList", &C::OnNotInList, "TNotifyEvent")
        .Event("OnSelect", &C::OnSelect, "TNotifyEvent")
        .Event("OnSelEndCancel", &C::OnSelEndCancel, "TNotifyEvent")
        .Event("OnSelEndOk", &C::OnSelEndOk, "TNotifyEvent");
}

TQelComboBox::TQelComboBox(TComponent* owner) : TQelCustomComboBox(owner)
{
    FValues.OnChange = [this](TObject*) {
        if (FResolving)
            return;
        QelComboBoxDetail::TFlagScope scope(FResolving);
        Resolve(GetValue(), false);
    };
}

std::string TQelComboBox::GetValueOf(int index) const
{
    if (index >= 0 && index < FValues.Count() && !FValues.Strings(index).empty())
        return FValues.Strings(index);
    if (index >= 0 && index < Items()->Count())
        return Items()->Strings(index);
    return {};
}

std::string TQelComboBox::GetValue() const
{
    int index = -1;
    std::string text = Text();
    if (Editable()) {
        if (!text.empty())
            for (int i = 0; i < Items()->Count() && index < 0; ++i)
                if (Items()->Strings(i) == text)
                    index = i;
    } else {
        index = ItemIndex();
    }
    if (index >= 0 && index < FValues.Count())
        return FValues.Strings(index);
    return text;
}

void TQelComboBox::SetValue(const std::string& value)
{
    // Only while the box still shows the value is setting it again nothing: the selection may
    // have gone since (cleared, items reloaded), and then it is chosen anew.
    if (value == FLastValue && GetValue() == value)
        return;
    Resolve(value, true);
}

void TQelComboBox::Resolve(const std::string& value, bool fireChange)
{
    int found = -1;
    for (int i = 0; i < Items()->Count() && found < 0; ++i)
        if (GetValueOf(i) == value)
            found = i;
    {
        QelComboBoxDetail::TFlagScope scope(FSettingValue);
        SetItemIndex(found);
    }
    FLastValue = value;
    if (fireChange && OnChange)
        OnChange(this);
}

void TQelComboBox::SetValues(const TStringList& value)
{
    FValues.BeginUpdate();
    FValues.Clear();
    FValues.AddStrings(value);
    FValues.EndUpdate();
}

void TQelComboBox::AddItemValue(const std::string& item, const std::string& value)
{
    // Values first padded to the items, so both stay index-aligned.
    FValues.BeginUpdate();
    while (FValues.Count() < Items()->Count())
        FValues.Add({});
    FValues.Add(value);
    Items()->Add(item);
    FValues.EndUpdate();
}

void TQelComboBox::Change()
{
    if (FSettingValue)
        return;
    TQelCustomComboBox::Change();
    if (ItemIndex() >= 0)
        FLastValue = GetValueOf(ItemIndex());
}

void TQelComboBox::Click()
{
    if (FSettingValue)
        return;
    TQelCustomComboBox::Click();
    if (ItemIndex() >= 0)
        FLastValue = GetValueOf(ItemIndex());
}
