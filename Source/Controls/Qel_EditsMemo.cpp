// The kit's memo, the multi-line member of Qel_Edits.
#include "Platform/Sys/SystemParams.h"
#include "Platform/VCL/Clipboard.h"
#include "Source/Controls/Qel_Edits.h"

void TQelCustomMemo::DefineProperties(TPublisher<TQelCustomMemo>& published)
{
    PublishInherited(published, {"ParentColor", "OnMouseEnter", "OnMouseLeave"});
    using M = TQelCustomMemo;
    published.Color("Color", &M::GetColor, &M::SetColor)
        .Color("DisabledColor", &M::DisabledColor, &M::SetDisabledColor)
        .Color("FocusColor", &M::FocusColor, &M::SetFocusColor)
        .Color("FrameColor", &M::FrameColor, &M::SetFrameColor)
        .Object<TQelFrameController>("FrameController", &M::FrameController, &M::SetFrameController,
                                     "TQelFrameController")
        .Color("FrameHotColor", &M::FrameHotColor, &M::SetFrameHotColor)
        .Boolean("FrameHotTrack", &M::FrameHotTrack, &M::SetFrameHotTrack)
        .Set("FrameSides", &M::FrameSides, &M::SetFrameSides, SideInfo, "TSides")
        .Boolean("TabOnEnter", &M::TabOnEnter, &M::SetTabOnEnter)
        .Event("OnLineColChange", &M::OnLineColChange, "TQelLineColChangeEvent")
        .Event("OnClipboardChange", &M::OnClipboardChange, "TQelClipboardChangeEvent")
        .Event("OnMouseWheelUp", &M::OnMouseWheelUp, "TMouseWheelUpDownEvent")
        .Event("OnMouseWheelDown", &M::OnMouseWheelDown, "TMouseWheelUpDownEvent");
}

TQelCustomMemo::TQelCustomMemo(TComponent* owner)
    : TCustomMemo(owner),
      TQelStateColors(static_cast<TControl&>(*this)),
      TQelFlatFrame(static_cast<TControl&>(*this))
{
    TControlStyle style = ControlStyle();
    SetControlStyle(style.Exclude(csSetCaption).Include(csCaptureMouse));
    SetBounds(Left(), Top(), 265, 49);
    CreateBoundLabel(this);
}

TQelCustomMemo::~TQelCustomMemo()
{
    Destroying();
    FController.SetController(nullptr);
}

void TQelCustomMemo::PlaceLabel()
{
    // Left of the memo the label stands by its first line.
    PlaceBoundLabel(*this, 4);
}

void TQelCustomMemo::SetParent(TWinControl* parent)
{
    TCustomMemo::SetParent(parent);
    MoveBoundLabelTo(parent);
}

void TQelCustomMemo::SetBounds(int left, int top, int width, int height)
{
    TCustomMemo::SetBounds(left, top, width, height);
    PlaceLabel();
}

void TQelCustomMemo::Notification(TComponent* component, TOperation operation)
{
    TCustomMemo::Notification(component, operation);
    BoundLabelNotification(component, operation);
    FController.Notification(component, operation);
}

void TQelCustomMemo::Loaded()
{
    TCustomMemo::Loaded();
    UpdateColors();
    LineColNotify();
}

void TQelCustomMemo::SetHotFlag(bool active)
{
    FMouseOver = active;
    if (FFrameHotTrack)
        RedrawFrame();
    UpdateColors();
}

void TQelCustomMemo::RedrawFrame()
{
    Invalidate();
    if (Showing() && Parent())
        Update();
}

int TQelCustomMemo::GetLine() const
{
    int pos = SelLength() > 0 ? CaretPos() : SelStart();
    return LineFromChar(pos) + 1;
}

int TQelCustomMemo::GetColumn() const
{
    int line = LineFromChar(CaretPos());
    return CaretPos() - LineIndex(line) + 1;
}

void TQelCustomMemo::SetLine(int value)
{
    int start = LineIndex(value - 1);
    if (start < 0)
        return;
    SetSelStart(start);
    if (LineFromChar(CaretPos()) == value - 1) {
        SetTopLine(value - 1);
        LineColNotify();
    }
}

void TQelCustomMemo::SetColumn(int value)
{
    int line = LineFromChar(CaretPos());
    if (value < 1 || value > LineLength(line) + 1)
        return;
    SetSelStart(LineIndex(line) + value - 1);
    LineColNotify();
}

TColor TQelCustomMemo::GetColor() const
{
    return TControl::Color();
}

void TQelCustomMemo::SetColor(TColor value)
{
    if (value == TControl::Color())
        return;
    TControl::SetColor(value);
    ColorChanged(value);
    if (!ThemesEnabled())
        RedrawFrame();
}

void TQelCustomMemo::SetFrameColor(TColor value)
{
    FFrameColor = value;
    RedrawFrame();
}

void TQelCustomMemo::SetFrameHotColor(TColor value)
{
    FFrameHotColor = value;
    RedrawFrame();
}

void TQelCustomMemo::SetFrameHotTrack(bool value)
{
    if (FFrameHotTrack == value)
        return;
    FFrameHotTrack = value;
    if (value && !ComponentState().Contains(csLoading))
        FFrameSides = AllSides;
    RedrawFrame();
}

void TQelCustomMemo::SetFrameSides(TSides value)
{
    FFrameSides = value;
    RedrawFrame();
}

void TQelCustomMemo::ClipboardNotify()
{
    if (OnClipboardChange)
        OnClipboardChange(this, SelLength() > 0, Clipboard().HasText());
}

void TQelCustomMemo::LineColNotify()
{
    if (OnLineColChange)
        OnLineColChange(this, GetLine(), GetColumn());
    ClipboardNotify();
}

void TQelCustomMemo::Change()
{
    TCustomMemo::Change();
    LineColNotify();
}

void TQelCustomMemo::KeyPress(char& key)
{
    if (FTabOnEnter && TabForEnter(*this, key))
        return;
    TCustomMemo::KeyPress(key);
}

void TQelCustomMemo::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_NCPAINT:
        TCustomMemo::WndProc(message);
        if (auto* dc = reinterpret_cast<TCanvas*>(message.WParam); dc && !ThemesEnabled())
            PaintFlatFrame(*dc, *this, Focused() || FMouseOver);
        return;
    case WM_MOUSEWHEEL: {
        // One line a notch, the system's wheel lines with Ctrl; never passed on.
        TWinControl::WndProc(message);
        if (message.Result == 0) {
            int notches = GET_WHEEL_DELTA_WPARAM(message.WParam) / WHEEL_DELTA;
            bool ctrl = (LOWORD(static_cast<std::uintptr_t>(message.WParam)) & MK_CONTROL) != 0;
            ScrollLines(-notches * (ctrl ? static_cast<int>(WheelScrollLines()) : 1));
        }
        message.Result = 1;
        return;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_LBUTTONDOWN:
        TCustomMemo::WndProc(message);
        LineColNotify();
        return;
    case WM_LBUTTONUP:
        TCustomMemo::WndProc(message);
        ClipboardNotify();
        return;
    case CM_ENTER:
    case CM_EXIT:
        TCustomMemo::WndProc(message);
        UpdateColors();
        RedrawFrame();
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        if (message.LParam == 0)
            SetHotFlag(message.Msg == CM_MOUSEENTER);
        TCustomMemo::WndProc(message);
        return;
    case CM_ENABLEDCHANGED:
        TCustomMemo::WndProc(message);
        if (FLabel)
            FLabel->SetEnabled(Enabled());
        UpdateColors();
        return;
    case CM_PARENTCOLORCHANGED:
        TakeParentColor(message);
        TCustomMemo::WndProc(message);
        return;
    default:
        TCustomMemo::WndProc(message);
        return;
    }
}
