/*
 * Implements a push button and a text label that paint themselves. The button turns mouse,
 * space-bar and dialog messages into a pressed state and into Click, which passes its modal result
 * to the form; which button looks active and answers Enter is settled by the CM_FOCUSCHANGED
 * message. The label measures and draws through one routine, DoDrawText, so the size AdjustBounds
 * gives it matches what Paint puts on the canvas. Changes to its text, font or wrapping lead back
 * to AdjustBounds.
 */
#include "Platform/VCL/StdCtrls.h"

#include "Platform/VCL/Forms.h"

const TEnumInfo TextLayoutInfo{"TTextLayout", {"tlTop", "tlCenter", "tlBottom"}};

namespace {

UINT AlignmentFlag(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify:
        return DT_RIGHT;
    case taCenter:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

void Line(TCanvas& c, TColor color, int x1, int y1, int x2, int y2)
{
    c.Pen()->SetColor(color);
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
}

} // namespace

void TButton::DefineProperties(TPublisher<TButton>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Caption", "Constraints", "Enabled", "Font", "ParentFont",
                                 "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Visible", "OnClick",
                                 "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown",
                                 "OnMouseMove", "OnMouseUp", "OnMouseEnter", "OnMouseLeave"});
    published.Boolean("Cancel", &TButton::Cancel, &TButton::SetCancel)
        .Boolean("Default", &TButton::Default, &TButton::SetDefault)
        .Integer("ModalResult", &TButton::ModalResult, &TButton::SetModalResult, "TModalResult");
}

TButton::TButton(TComponent* owner) : TWinControl(owner)
{
    // MouseMove tests for mouse capture, which csCaptureMouse requests for the length of a press.
    // The mouse handlers here never call Click; csClickEvents leaves that to the base class.
    SetControlStyle({csSetCaption, csDoubleClicks, csCaptureMouse, csClickEvents});
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
    SetColor(clBtnFace);
}

void TButton::SetDefault(bool value)
{
    if (FDefault == value)
        return;
    // Must be stored before the form is told, because the CM_FOCUSCHANGED handler reads FDefault.
    // With the focus on an edit field the new default button becomes active at once; with the
    // focus on another button it stays inactive until the focus leaves that one.
    FDefault = value;
    // The form tells every button again who is active now.
    if (TCustomForm* form = GetParentForm(this))
        form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
    else
        FActive = value;
    Invalidate();
}

void TButton::Click()
{
    // The form gets the result before the inherited Click runs, so a handler called from there can
    // still replace it.
    if (TCustomForm* form = GetParentForm(this))
        form->SetModalResult(FModalResult);
    TWinControl::Click();
}

void TButton::SetDown(bool value)
{
    if (FDown == value)
        return;
    FDown = value;
    Invalidate();
}

void TButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        if (CanFocus() && !Focused())
            SetFocus();
        SetDown(true);
    }
    TWinControl::MouseDown(button, shift, x, y);
}

void TButton::MouseMove(TShiftState shift, int x, int y)
{
    // While the mouse is captured the button follows the pointer: on a 75 by 25 button, dragging
    // to x = 80 raises it and dragging back presses it again.
    if (MouseCapture())
        SetDown(ClientRect().Contains({x, y}));
    TWinControl::MouseMove(shift, x, y);
}

void TButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft)
        SetDown(false);
    TWinControl::MouseUp(button, shift, x, y);
}

void TButton::KeyDown(WORD& key, TShiftState shift)
{
    // Space only arms the button here; the click waits for KeyUp. Alt+Space is left alone because
    // it belongs to the window's system menu.
    if (key == VK_SPACE && !shift.Contains(ssAlt)) {
        FSpaceArmed = true;
        SetDown(true);
    }
    TWinControl::KeyDown(key, shift);
}

void TButton::KeyUp(WORD& key, TShiftState shift)
{
    // Decided before the flag is cleared and before the inherited call, which receives the key by
    // reference and may change it. A space pressed in another control and released here finds
    // FSpaceArmed false and does not click.
    bool click = key == VK_SPACE && FSpaceArmed;
    if (key == VK_SPACE) {
        FSpaceArmed = false;
        SetDown(false);
    }
    TWinControl::KeyUp(key, shift);
    if (click)
        Click();
}

void TButton::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CM_DIALOGKEY: {
        // Enter tests FActive, not FDefault, so a focused button takes it ahead of the default
        // one. Escape depends on FCancel alone, wherever the focus is. Either key counts only
        // without Shift, Ctrl or Alt, and Result 1 marks it as handled.
        bool enter = message.WParam == VK_RETURN && FActive;
        bool escape = message.WParam == VK_ESCAPE && FCancel;
        if ((enter || escape) && KeyDataToShiftState(message.LParam).Empty() && CanFocus()) {
            Click();
            message.Result = 1;
        }
        return;
    }
    case CM_DIALOGCHAR:
        if (IsAccel(static_cast<WORD>(message.WParam), Caption()) && CanFocus()) {
            Click();
            message.Result = 1;
        }
        return;
    case CM_FOCUSCHANGED: {
        // LParam is cast straight back, so a sender must pass a TWinControl pointer or null. If
        // the focus is on a button, that button alone is active; for null or another kind of
        // control the default button is. Moving from an edit field to a second button thus takes
        // the active frame off the default one.
        auto* sender = reinterpret_cast<TWinControl*>(message.LParam);
        bool active = dynamic_cast<TButton*>(sender) ? sender == this : FDefault;
        if (active != FActive) {
            FActive = active;
            Invalidate();
        }
        return;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        // The inherited handling goes first; the repaint then adds or removes the focus rectangle.
        TWinControl::WndProc(message);
        Invalidate();
        return;
    default:
        TWinControl::WndProc(message);
        return;
    }
}

void TButton::PaintWindow(TCanvas& dc)
{
    // The pen, brush and font of the canvas are all changed below; RestoreDC at the end gives the
    // caller its own settings back.
    int saved = dc.SaveDC();
    TRect r = ClientRect();
    dc.Brush()->SetColor(Color());
    dc.Brush()->SetStyle(bsSolid);
    dc.FillRect(r);
    dc.Pen()->SetStyle(psSolid);
    dc.Pen()->SetWidth(1);
    // The active frame takes one pixel on each side, so a 75 by 25 button continues with the
    // rectangle 1, 1, 74, 24. The size test keeps that rectangle from becoming empty.
    if (FActive && r.Width() > 2 && r.Height() > 2) {
        dc.Brush()->SetColor(clWindowFrame);
        dc.FrameRect(r);
        r.Inflate(-1, -1);
    }
    if (FDown) {
        dc.Brush()->SetColor(clBtnShadow);
        dc.FrameRect(r);
    } else if (r.Width() > 1 && r.Height() > 1) {
        // Light on the left and top, dark on the right and bottom gives the raised look. Lines
        // stop one pixel short of their end point, which is why the bottom edge runs on to r.Left
        // - 1.
        Line(dc, clBtnHighlight, r.Left, r.Bottom - 1, r.Left, r.Top);
        Line(dc, clBtnHighlight, r.Left, r.Top, r.Right - 1, r.Top);
        Line(dc, cl3DDkShadow, r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1);
        Line(dc, cl3DDkShadow, r.Right - 1, r.Bottom - 1, r.Left - 1, r.Bottom - 1);
        Line(dc, clBtnShadow, r.Right - 2, r.Top + 1, r.Right - 2, r.Bottom - 2);
        Line(dc, clBtnShadow, r.Right - 2, r.Bottom - 2, r.Left, r.Bottom - 2);
    }
    TRect text = r;
    // The caption moves with the pressed face; the focus rectangle below uses r and stays in
    // place.
    if (FDown)
        text.Offset(1, 1);
    dc.Font()->Assign(*Font());
    if (!Enabled())
        dc.Font()->SetColor(clGrayText);
    dc.Brush()->SetStyle(bsClear);
    dc.DrawText(Caption(), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (Focused())
        dc.DrawFocusRect(InflateRect(r, -3, -3));
    dc.RestoreDC(saved);
}

TCustomLabel::TCustomLabel(TComponent* owner) : TGraphicControl(owner)
{
    TControlStyle style = ControlStyle();
    SetControlStyle(style.Include(csOpaque).Include(csReplicatable));
    SetBounds(0, 0, 65, 17);
}

void TCustomLabel::SetAlignment(TAlignment value)
{
    if (FAlignment == value)
        return;
    FAlignment = value;
    Invalidate();
}

void TCustomLabel::SetAutoSize(bool value)
{
    if (FAutoSize == value)
        return;
    // Switching it off keeps the current size, since AdjustBounds then returns at once.
    FAutoSize = value;
    AdjustBounds();
}

void TCustomLabel::SetLayout(TTextLayout value)
{
    if (FLayout == value)
        return;
    FLayout = value;
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool value)
{
    if (FWordWrap == value)
        return;
    FWordWrap = value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool value)
{
    if (FShowAccelChar == value)
        return;
    FShowAccelChar = value;
    Invalidate();
    AdjustBounds();
}

void TCustomLabel::SetTransparent(bool value)
{
    if (Transparent() == value)
        return;
    // Transparency is recorded as the absence of csOpaque in the control style.
    TControlStyle style = ControlStyle();
    SetControlStyle(value ? style.Exclude(csOpaque) : style.Include(csOpaque));
    Invalidate();
}

void TCustomLabel::SetFocusControl(TWinControl* value)
{
    if (FFocusControl == value)
        return;
    FFocusControl = value;
    // Asks to be told when the control is freed, so that Notification can drop the pointer before
    // it dangles.
    if (value)
        value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* component, TOperation operation)
{
    TGraphicControl::Notification(component, operation);
    if (operation == opRemove && component == FFocusControl)
        FFocusControl = nullptr;
}

void TCustomLabel::Loaded()
{
    TGraphicControl::Loaded();
    // AdjustBounds does nothing while csLoading is set, so the sizing skipped during loading is
    // made up for here.
    AdjustBounds();
}

// With DT_CALCRECT nothing is drawn and rect receives the measured size; otherwise rect comes back
// unmoved by the disabled look.
void TCustomLabel::DoDrawText(TRect& rect, UINT flags)
{
    std::string text = GetLabelText();
    // An empty caption still measures one blank high.
    if ((flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == "&")))
        text += ' ';
    if (!FShowAccelChar)
        flags |= DT_NOPREFIX;
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(*Font());
    // Disabled text is embossed: a light copy one pixel down and right, then a dark copy over it.
    // Measuring skips this so that the offset cannot disturb the result.
    if (!Enabled() && !(flags & DT_CALCRECT)) {
        rect.Offset(1, 1);
        canvas->Font()->SetColor(clBtnHighlight);
        canvas->DrawText(text, rect, flags);
        rect.Offset(-1, -1);
        canvas->Font()->SetColor(clBtnShadow);
        canvas->DrawText(text, rect, flags);
    } else {
        canvas->DrawText(text, rect, flags);
    }
}

void TCustomLabel::AdjustBounds()
{
    if (ComponentState().Contains(csLoading) || !FAutoSize)
        return;
    // The current client width goes in as the limit for word wrapping. The rectangle starts at 0,
    // 0, so its right and bottom come back as the new width and height.
    TRect rect = ClientRect();
    DoDrawText(rect, DT_EXPANDTABS | DT_CALCRECT | (FWordWrap ? DT_WORDBREAK : 0));
    int left = Left();
    // Keeps the right edge fixed: a label at left 100 and 65 wide whose text measures 40 moves to
    // left 125, and still ends at 165. Other alignments keep the left edge.
    if (FAlignment == taRightJustify)
        left += Width() - rect.Right;
    SetBounds(left, Top(), rect.Right, rect.Bottom);
}

void TCustomLabel::Paint()
{
    TCanvas* canvas = Canvas();
    if (!Transparent()) {
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        canvas->FillRect(ClientRect());
    }
    canvas->Brush()->SetStyle(bsClear);
    TRect rect = ClientRect();
    UINT style = DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) | AlignmentFlag(FAlignment);
    if (FLayout != tlTop) {
        // Measured on a copy, because DT_CALCRECT would overwrite the drawing rectangle. With a
        // height of 40 and text 16 high, tlCenter moves the text down 12 and tlBottom 24. Text
        // taller than the label gives a negative shift, so tlBottom then cuts off the top lines.
        TRect calc = rect;
        DoDrawText(calc, style | DT_CALCRECT);
        int dy = FLayout == tlBottom ? Height() - calc.Bottom : (Height() - calc.Bottom) / 2;
        rect.Offset(0, dy);
    }
    DoDrawText(rect, style);
}

void TCustomLabel::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CM_TEXTCHANGED:
        // The repaint is requested separately because AdjustBounds changes nothing when AutoSize
        // is off.
        Invalidate();
        AdjustBounds();
        return;
    case CM_FONTCHANGED:
        TGraphicControl::WndProc(message);
        AdjustBounds();
        return;
    case CM_DIALOGCHAR:
        // The label passes its accelerator on to FFocusControl. A disabled label, or one that
        // shows "&" literally, does not respond.
        if (FFocusControl && Enabled() && FShowAccelChar && IsAccel(static_cast<WORD>(message.WParam), Caption()) &&
            FFocusControl->CanFocus()) {
            FFocusControl->SetFocus();
            message.Result = 1;
        }
        return;
    default:
        TGraphicControl::WndProc(message);
        return;
    }
}

void TLabel::DefineProperties(TPublisher<TLabel>& published)
{
    // TLabel adds no behaviour to TCustomLabel; it only makes these properties and events
    // available by name.
    PublishInherited(published, {"Align", "Anchors", "Caption", "Color", "Constraints", "Enabled", "Font",
                                 "ParentColor", "ParentFont", "ParentShowHint", "ShowHint", "Visible", "OnClick",
                                 "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnMouseEnter",
                                 "OnMouseLeave"});
    published.Enum("Alignment", &TLabel::Alignment, &TLabel::SetAlignment, AlignmentInfo)
        .Boolean("AutoSize", &TLabel::AutoSize, &TLabel::SetAutoSize)
        .Object<TWinControl>("FocusControl", &TLabel::FocusControl, &TLabel::SetFocusControl, "TWinControl")
        .Enum("Layout", &TLabel::Layout, &TLabel::SetLayout, TextLayoutInfo)
        .Boolean("ShowAccelChar", &TLabel::ShowAccelChar, &TLabel::SetShowAccelChar)
        .Boolean("Transparent", &TLabel::Transparent, &TLabel::SetTransparent)
        .Boolean("WordWrap", &TLabel::WordWrap, &TLabel::SetWordWrap);
}

TLabel::TLabel(TComponent* owner) : TCustomLabel(owner) {}
