/*
 * Draws and runs two kinds of button: a windowless one for arrows, drop-downs and small glyphs,
 * and a windowed one with caption, focus, keyboard and default-button handling, which TQelBitBtn
 * extends with a picture. Mouse, key and dialog messages change a few state flags (pressed,
 * tracking, hot or highlighted, active default) and ask for a repaint; painting reads the flags
 * and changes none of them. The windowed button paints face, frame and caption in that order into
 * a work bitmap and copies it out once. TQelBitBtn takes room from the content rectangle for its
 * picture and draws the picture after the caption, so its two rectangle methods have to agree on
 * the layout.
 */
#include "Source/Controls/Qel_Button.h"

#include <algorithm>

#include "Platform/VCL/Forms.h"
#include "Platform/VCL/StdCtrls.h"
#include "Source/Controls/Qel_Grafx.h"

const TEnumInfo QelControlButtonStyleInfo{"TQelControlButtonStyle",
                                          {"cbsNone", "cbsLeft", "cbsUp", "cbsRight", "cbsDown", "cbsDropDown"}};
const TEnumInfo ButtonLayoutInfo{"TButtonLayout", {"blGlyphLeft", "blGlyphRight", "blGlyphTop", "blGlyphBottom"}};

namespace {

UINT AlignmentFlag(TAlignment alignment)
{
    return alignment == taRightJustify ? DT_RIGHT : alignment == taCenter ? DT_CENTER : DT_LEFT;
}

// The frame colour lightened by 20 in each of red, green and blue, capped at 255.
TColor Lighten20(TColor color)
{
    // A system colour constant holds an index, not channels, so it is resolved before being taken
    // apart. For example 0xF06432 becomes 0xFF7846: red 50 to 70, green 100 to 120, and blue 240
    // stops at 255.
    TColor rgb = ColorToRGB(color);
    auto part = [rgb](int shift) { return std::min(static_cast<int>((rgb >> shift) & 0xFF) + 20, 255); };
    return static_cast<TColor>(part(0) | (part(8) << 8) | (part(16) << 16));
}

void Pixel(TCanvas* canvas, int x, int y, TColor color)
{
    canvas->SetPixels(x, y, color);
}

void Span(TCanvas* canvas, TColor color, int left, int top, int right, int bottom)
{
    // Callers may pass edges that meet on a tiny button: at a height of 2 the side lines of the
    // round frame run from 1 to 1 and nothing is drawn.
    if (right <= left || bottom <= top)
        return;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(color);
    canvas->FillRect({left, top, right, bottom});
}

// Draws the glyph's image (of a strip of count) into rect of canvas, leaving out the glyph's
// bottom-left colour: the area is copied to a work bitmap, drawn on and copied back.
void DrawStripImage(TCanvas* canvas, TBitmap& glyph, int count, int image, const TRect& rect)
{
    // An empty rectangle would also ask for a work bitmap without any area.
    if (glyph.Empty() || rect.IsEmpty())
        return;
    // A strip 64 wide with 4 images gives a width of 16, so image 1 is cut from columns 16 to 32.
    // The max keeps a count of 0 from dividing by zero.
    int width = glyph.Width() / std::max(count, 1);
    TBitmap work(rect.Width(), rect.Height());
    // The background has to be in the work bitmap before the glyph, as it shows through wherever
    // the glyph has its transparent colour.
    work.Canvas()->CopyRect({0, 0, rect.Width(), rect.Height()}, canvas, rect);
    // The colour is read once, from the first image's corner, and applies to whichever image of
    // the strip is drawn.
    TColor transparent = glyph.Pixel(0, glyph.Height() - 1);
    DrawTransparentGlyph(work.Canvas(), &glyph, {0, 0, rect.Width(), rect.Height()}, transparent,
                         {image * width, 0, image * width + width, glyph.Height()});
    canvas->Draw(rect.Left, rect.Top, &work);
}

} // namespace

// Guesses how many images a strip holds by taking them as squares: 48 by 16 gives 3, while 80 by
// 16 would give 5 and counts as 1 single picture. A width that is no multiple of the height, such
// as 40 by 16, says nothing and keeps the current count. The height is tested first because the
// remainder divides by it.
int NumGlyphsOf(const TBitmap& glyph, int current)
{
    if (glyph.Height() == 0 || glyph.Width() % glyph.Height() != 0)
        return current;
    int n = glyph.Width() / glyph.Height();
    return n < 5 ? n : 1;
}

// ---- TQelControlButton ----

void TQelControlButton::DefineProperties(TPublisher<TQelControlButton>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Color", "Enabled", "ParentShowHint", "ShowHint", "Visible",
                                 "OnClick", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnMouseEnter",
                                 "OnMouseLeave"});
    published.Boolean("Flat", &TQelControlButton::Flat, &TQelControlButton::SetFlat)
        .Color("FrameColor", &TQelControlButton::FrameColor, &TQelControlButton::SetFrameColor)
        .Integer("NumGlyphs", &TQelControlButton::NumGlyphs, &TQelControlButton::SetNumGlyphs, "TNumGlyphs")
        .Enum("Style", &TQelControlButton::Style, &TQelControlButton::SetStyle, QelControlButtonStyleInfo)
        .Boolean("RepeatClicks", &TQelControlButton::RepeatClicks, &TQelControlButton::SetRepeatClicks)
        .Integer("InitialDelay", &TQelControlButton::InitialDelay, &TQelControlButton::SetInitialDelay, "Word")
        .Integer("Delay", &TQelControlButton::Delay, &TQelControlButton::SetDelay, "Word");
}

TQelControlButton::TQelControlButton(TComponent* owner) : TGraphicControl(owner)
{
    // Capturing the mouse brings the release here even when it happens outside the button;
    // RepeatTick also relies on the capture.
    SetControlStyle({csCaptureMouse});
    SetParentColor(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 17, 21);
    // SetGlyph just assigns the bitmap; the new image count and the repaint come from this
    // handler. A count set through SetNumGlyphs therefore lasts until the next glyph change whose
    // shape suggests another.
    FGlyph.OnChange = [this](TObject*) {
        FNumGlyphs = NumGlyphsOf(FGlyph, FNumGlyphs);
        Invalidate();
    };
}

TQelControlButton::~TQelControlButton() = default;

void TQelControlButton::SetFrameColor(TColor value)
{
    if (FFrameColor == value)
        return;
    FFrameColor = value;
    Invalidate();
}

void TQelControlButton::SetFlat(bool value)
{
    if (FFlat == value)
        return;
    FFlat = value;
    Invalidate();
}

void TQelControlButton::SetGlyph(const TBitmap& value)
{
    FGlyph.Assign(value);
}

void TQelControlButton::SetNumGlyphs(int value)
{
    // Clamping before the comparison makes a request for 9 a no-op when 4 is already set.
    value = std::clamp(value, 1, 4);
    if (FNumGlyphs == value)
        return;
    FNumGlyphs = value;
    Invalidate();
}

void TQelControlButton::SetStyle(TQelControlButtonStyle value)
{
    if (FStyle == value)
        return;
    FStyle = value;
    Invalidate();
}

TSize TQelControlButton::GetGlyphSize() const
{
    if (FGlyph.Empty())
        return {};
    return {FGlyph.Width() / std::max(FNumGlyphs, 1), FGlyph.Height()};
}

bool TQelControlButton::Active() const
{
    // Decides whether a flat button shows its border: while pressed, while hot and enabled, and in
    // the designer at all times. A disabled button may be hot but does not light up.
    return FDown || (FHot && Enabled()) || ComponentState().Contains(csDesigning);
}

void TQelControlButton::DrawFrame(TCanvas* canvas, const TRect& rect)
{
    TRect r = rect;
    // The fill covers the rectangle DrawBorder hands back, so it does not paint over the border. A
    // flat button is filled with its own Color, the other kind with clBtnFace whatever Color says.
    if (FFlat) {
        if (Active())
            r = DrawBorder(canvas, r, FFrameColor);
        Span(canvas, Color(), r.Left, r.Top, r.Right, r.Bottom);
    } else {
        r = DrawBorder(canvas, r, FDown ? clBtnShadow : FFrameColor);
        Span(canvas, clBtnFace, r.Left, r.Top, r.Right, r.Bottom);
    }
}

void TQelControlButton::DrawButtonFace(TCanvas* canvas, const TRect& rect)
{
    DrawFrame(canvas, rect);
}

void TQelControlButton::DrawSpinButton(TCanvas* canvas, const TRect& rect)
{
    DrawFrame(canvas, rect);
    // The numbers do not follow the order of the enum: up is 0, down 1, left 2, and what remains
    // is 3. Paint sends the four arrow styles here, so the remainder is cbsRight.
    int direction = FStyle == cbsUp ? 0 : FStyle == cbsDown ? 1 : FStyle == cbsLeft ? 2 : 3;
    DrawSpinArrow(canvas, rect, false, Enabled(), FDown, direction);
}

void TQelControlButton::DrawDropDownButton(TCanvas* canvas, const TRect& rect)
{
    DrawFrame(canvas, rect);
    DrawDropDownArrow(canvas, rect, false, Enabled(), FDown);
}

void TQelControlButton::DrawGlyph(TCanvas* canvas, const TRect& rect)
{
    TSize size = GetGlyphSize();
    if (size.cx == 0)
        return;
    // The picture is centred inside a one-pixel edge and moves one pixel right and down while
    // pressed.
    TRect inner = rect;
    inner.Inflate(-1, -1);
    TRect target = CenterRect(inner, size.cx, size.cy);
    if (FDown)
        target.Offset(1, 1);
    // Image 1 is the disabled picture and needs a strip of at least two. Further images of a strip
    // are not used here.
    int image = FNumGlyphs >= 2 && !Enabled() ? 1 : 0;
    DrawStripImage(canvas, FGlyph, FNumGlyphs, image, target);
}

void TQelControlButton::Paint()
{
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    switch (FStyle) {
    // This style gets neither frame nor fill: what lies behind the control stays visible around
    // the glyph, and without a glyph nothing is drawn.
    case cbsNone:
        DrawGlyph(canvas, r);
        break;
    case cbsDropDown:
        DrawDropDownButton(canvas, r);
        break;
    default:
        DrawSpinButton(canvas, r);
        break;
    }
}

void TQelControlButton::MouseEnter()
{
    // The flag is set before the handler runs and the repaint follows it, so what the handler
    // changes shows at once. FHot affects the flat look alone, hence the test before repainting.
    FHot = true;
    if (OnMouseEnter)
        OnMouseEnter(this);
    if (FFlat)
        Repaint();
}

void TQelControlButton::MouseLeave()
{
    FHot = false;
    if (OnMouseLeave)
        OnMouseLeave(this);
    if (FFlat)
        Repaint();
}

void TQelControlButton::WndProc(TMessage& message)
{
    // A zero LParam means the mouse entered or left this control itself. The parent is then told
    // with this control as LParam, and the message ends here because MouseEnter and MouseLeave
    // fire the events. In the designer the parent still hears of it, but the button does not
    // become hot.
    if ((message.Msg == CM_MOUSEENTER || message.Msg == CM_MOUSELEAVE) && message.LParam == 0) {
        if (Parent())
            Parent()->Perform(message.Msg, 0, reinterpret_cast<LPARAM>(this));
        if (!ComponentState().Contains(csDesigning)) {
            if (message.Msg == CM_MOUSEENTER)
                MouseEnter();
            else
                MouseLeave();
        }
        return;
    }
    TGraphicControl::WndProc(message);
}

void TQelControlButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // The base runs OnMouseDown first, so a handler that disables the button keeps it from being
    // pressed, as Enabled is tested afterwards.
    TGraphicControl::MouseDown(button, shift, x, y);
    if (button != mbLeft || !Enabled())
        return;
    FDown = true;
    FTracking = true;
    Repaint();
    if (FRepeatClicks) {
        // The timer is made at the first repeating press and reused afterwards; the button owns it
        // and frees it.
        if (!FRepeatTimer) {
            FRepeatTimer = new TTimer(this);
            FRepeatTimer->OnTimer = [this](TObject*) { RepeatTick(); };
        }
        // Switching off and on restarts the countdown, and the interval goes back to the initial
        // delay because the last press may have left it at FDelay.
        FRepeatTimer->SetEnabled(false);
        FRepeatTimer->SetInterval(FInitialDelay);
        FRepeatTimer->SetEnabled(true);
    }
}

void TQelControlButton::RepeatTick()
{
    // The first tick comes after the initial delay and changes the pace for those that follow:
    // with 400 and 100 the ticks come at about 400, 500 and 600 ms. A tick clicks while the button
    // is down and holds the mouse capture, otherwise it passes without effect.
    FRepeatTimer->SetInterval(FDelay);
    if (FDown && MouseCapture()) {
        try {
            Click();
        } catch (...) {
            // A click handler that fails would fail again at each tick, so the timer stops before
            // the exception goes on.
            StopRepeat();
            throw;
        }
    }
}

void TQelControlButton::StopRepeat()
{
    if (FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
}

void TQelControlButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TGraphicControl::MouseUp(button, shift, x, y);
    // Runs before the tracking test, so a release stops the timer in any case.
    StopRepeat();
    if (!FTracking)
        return;
    // The flags are cleared and the button is drawn released before Click, which may keep a
    // handler busy for long, for instance in a modal dialog.
    FTracking = false;
    FDown = false;
    FHot = false;
    Repaint();
    if (ClientRect().Contains({x, y}))
        Click();
    // The click may have moved windows or taken time, so the hot state is worked out again from
    // where the cursor is now, not from x and y. This fires OnMouseEnter or OnMouseLeave once
    // more.
    if (FFlat && Enabled()) {
        TPoint p = ScreenToClient(Mouse->CursorPos());
        if (ClientRect().Contains(p))
            MouseEnter();
        else
            MouseLeave();
    }
}

// ---- TQelCustomButton ----

TQelCustomButton::TQelCustomButton(TComponent* owner) : TCustomControl(owner)
{
    SetControlStyle({csCaptureMouse, csSetCaption, csOpaque, csDoubleClicks, csReplicatable, csReflector});
    SetParentColor(false);
    SetColor(0xFFFFFF);
    SetBounds(0, 0, 80, 25);
    SetTabStop(true);
}

TQelCustomButton::~TQelCustomButton() = default;

void TQelCustomButton::Notification(TComponent* component, TOperation operation)
{
    TCustomControl::Notification(component, operation);
    FLink.Notification(component, operation);
}

// Writes the setters whose value matters to painting alone: an equal value returns early, a new
// one is stored and repainted. Setters with further work to do are written out below.
#define YJ_BUTTON_SETTER(Name, Type, Field) \
    void TQelCustomButton::Set##Name(Type value) \
    {                                            \
        if (Field == value)                      \
            return;                              \
        Field = value;                           \
        Invalidate();                            \
    }
YJ_BUTTON_SETTER(Alignment, TAlignment, FAlignment)
YJ_BUTTON_SETTER(FlatButtonColor, TColor, FFlatButtonColor)
YJ_BUTTON_SETTER(FrameColor, TColor, FFrameColor)
YJ_BUTTON_SETTER(FrameHotColor, TColor, FFrameHotColor)
YJ_BUTTON_SETTER(FrameHotTrack, bool, FFrameHotTrack)
#undef YJ_BUTTON_SETTER

void TQelCustomButton::SetRoundStyle(bool value)
{
    if (FRoundStyle == value)
        return;
    FRoundStyle = value;
    Realign();
    Invalidate();
}

void TQelCustomButton::SetTransparent(bool value)
{
    if (FTransparent == value)
        return;
    FTransparent = value;
    // csOpaque promises that the control covers everything behind it. A transparent button has to
    // withdraw the promise, or the parent may leave the area beneath it unpainted.
    TControlStyle style = ControlStyle();
    if (value)
        style.Exclude(csOpaque);
    else
        style.Include(csOpaque);
    SetControlStyle(style);
    Invalidate();
}

void TQelCustomButton::SetDefault(bool value)
{
    if (FDefault == value)
        return;
    FDefault = value;
    // The form tells every button again which one Enter presses now.
    TCustomForm* form = GetParentForm(this);
    // The message comes back through WndProc, where FActiveDefault is worked out from the focus.
    // Without a form or a window handle it would not arrive, so the flag is set directly.
    if (form && HandleAllocated())
        form->Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(form->ActiveControl()));
    else
        FActiveDefault = value;
    Invalidate();
}

void TQelCustomButton::Click()
{
    // The result is set before the base runs OnClick, so the handler can still replace it, for
    // example with 0 to keep a modal form open.
    if (TCustomForm* form = GetParentForm(this))
        form->SetModalResult(FModalResult);
    TCustomControl::Click();
}

void TQelCustomButton::ClickButton()
{
    // Mouse, space bar, accelerator, Enter and Escape all click through this method.
    Click();
}

void TQelCustomButton::RepaintState()
{
    Repaint();
}

void TQelCustomButton::HighlightChanged()
{
    RepaintState();
}

void TQelCustomButton::SetHighlight(bool value)
{
    if (FHighlight == value)
        return;
    FHighlight = value;
    HighlightChanged();
}

// The content area as if not pressed, used for measuring so that a press cannot change the layout.
// A button of 80 by 25 gives left 1, top 2, right 79, bottom 24.
TRect TQelCustomButton::PlainContentRect() const
{
    TRect r = ClientRect();
    r.Inflate(-1, -1);
    ++r.Top;
    return r;
}

TRect TQelCustomButton::GetContentRect() const
{
    TRect r = PlainContentRect();
    if (FDown)
        r.Offset(1, 1);
    return r;
}

void TQelCustomButton::PaintFace(TCanvas* canvas)
{
    TRect client = ClientRect();
    // The gradient stops one pixel short of each edge and the round frame leaves out the four
    // corner pixels, so this background is what those corners show. A square frame covers them
    // itself and needs no fill.
    if (FTransparent)
        DrawParentBackground(this, canvas, false);
    else if (FRoundStyle)
        Span(canvas, ParentColorOf(this, Color()), client.Left, client.Top, client.Right, client.Bottom);
    TRect face = client;
    face.Inflate(-1, -1);
    DrawGradientRect(canvas, face, gdHorizontalEnd, Color(), FFlatButtonColor, 1);
}

void TQelCustomButton::PaintFrame(TCanvas* canvas)
{
    TColor pen = FFrameHotTrack && FHighlight ? FFrameHotColor : FFrameColor;
    TRect r = ClientRect();
    if (!FRoundStyle) {
        canvas->Brush()->SetColor(pen);
        canvas->FrameRect(r);
        return;
    }
    // Each line stops one pixel before the corners. On 80 by 25 the left one fills column 0 from
    // row 1 to 23, and the lighter pixels go just inside the corners, at (1, 1), (78, 1), (1, 23)
    // and (78, 23).
    Span(canvas, pen, r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1);
    Span(canvas, pen, r.Left + 1, r.Top, r.Right - 1, r.Top + 1);
    Span(canvas, pen, r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1);
    Span(canvas, pen, r.Left + 1, r.Bottom - 1, r.Right - 1, r.Bottom);
    TColor corner = Lighten20(pen);
    Pixel(canvas, r.Left + 1, r.Top + 1, corner);
    Pixel(canvas, r.Right - 2, r.Top + 1, corner);
    Pixel(canvas, r.Left + 1, r.Bottom - 2, corner);
    Pixel(canvas, r.Right - 2, r.Bottom - 2, corner);
}

void TQelCustomButton::PaintCaption(TCanvas* canvas)
{
    TRect r = GetContentRect();
    // Assigning the font replaces its colour too, so this comes before the colours of the disabled
    // state. The clear brush keeps the text from painting a box over the gradient.
    canvas->Font()->Assign(*Font());
    canvas->Brush()->SetStyle(bsClear);
    UINT flags = DT_SINGLELINE | DT_VCENTER | AlignmentFlag(FAlignment);
    // A disabled caption looks engraved: a white copy one pixel right and down, then the text in
    // the frame colour over it. The copy must be drawn first.
    if (!Enabled()) {
        TRect shadow = r;
        shadow.Offset(1, 1);
        canvas->Font()->SetColor(0xFFFFFF);
        canvas->DrawText(Caption(), shadow, flags);
        canvas->Font()->SetColor(FFrameColor);
    }
    canvas->DrawText(Caption(), r, flags);
}

void TQelCustomButton::Paint()
{
    // Drawing off screen and copying once avoids flicker. The frame has to follow the face, as its
    // lighter corner pixels lie within the gradient's area.
    TBitmap work(Width(), Height());
    TCanvas* canvas = work.Canvas();
    PaintFace(canvas);
    PaintFrame(canvas);
    PaintCaption(canvas);
    Canvas()->Draw(0, 0, &work);
}

void TQelCustomButton::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_ERASEBKGND:
        // The face covers everything; a transparent face draws the parent itself.
        message.Result = 1;
        return;
    case CM_DIALOGKEY: {
        // FActiveDefault is tested instead of FDefault, because a focused button takes Enter away
        // from the default one. A key pressed with Shift, Ctrl or Alt is left alone, and CanFocus
        // rules out a disabled or hidden button. Result 1 tells the sender that the key was used.
        bool enter = message.WParam == VK_RETURN && FActiveDefault;
        bool escape = message.WParam == VK_ESCAPE && FCancel;
        if ((enter || escape) && KeyDataToShiftState(message.LParam).Empty() && CanFocus()) {
            ClickButton();
            message.Result = 1;
        }
        return;
    }
    case CM_DIALOGCHAR:
        // The accelerator is the letter after the ampersand in the caption: "&Save" answers to S.
        if (IsAccel(static_cast<WORD>(message.WParam), Caption()) && CanFocus()) {
            ClickButton();
            message.Result = 1;
        }
        return;
    case CM_FOCUSCHANGED: {
        auto* focused = reinterpret_cast<TWinControl*>(message.LParam);
        // While some button has the focus, Enter belongs to that one; otherwise it belongs to the
        // button marked as default. With OK as default, focusing Cancel makes Cancel active and OK
        // inactive, and moving on to an edit box gives Enter back to OK. TButton is counted so
        // that both kinds can share a form. A null control is no button, so FDefault decides.
        bool isButton = dynamic_cast<TQelCustomButton*>(focused) || dynamic_cast<TButton*>(focused);
        bool active = isButton ? focused == this : FDefault;
        if (active != FActiveDefault) {
            FActiveDefault = active;
            RepaintState();
        }
        return;
    }
    case WM_SETFOCUS:
        TCustomControl::WndProc(message);
        SetHighlight(true);
        return;
    case WM_KILLFOCUS:
        TCustomControl::WndProc(message);
        SetHighlight(false);
        return;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE:
        if (message.LParam == 0) {
            // The base fires OnMouseEnter / OnMouseLeave.
            bool entering = message.Msg == CM_MOUSEENTER;
            TCustomControl::WndProc(message);
            bool was = FHighlight;
            // A focused button stays highlighted when the mouse leaves. The field is set directly
            // because SetHighlight repaints on each change, while here a repaint is needed just
            // when the frame follows the highlight.
            FHighlight = entering || Focused();
            if (FFrameHotTrack && was != FHighlight)
                RepaintState();
            return;
        }
        // A message passed up from a child control carries that child in LParam and leaves the
        // highlight as it is.
        TCustomControl::WndProc(message);
        return;
    default:
        TCustomControl::WndProc(message);
        return;
    }
}

void TQelCustomButton::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft && Enabled()) {
        // The press counts once the focus has really arrived. If another control's exit handler
        // sends the focus elsewhere, the button stays up and the release does not click.
        if (CanFocus() && !Focused())
            SetFocus();
        if (Focused()) {
            FDown = true;
            FTracking = true;
            RepaintState();
        }
    }
    // The base comes last, so OnMouseDown sees the button already pressed.
    TCustomControl::MouseDown(button, shift, x, y);
}

// Pressed while tracking exactly where a release would click: inside the client rectangle.
void TQelCustomButton::MouseMove(TShiftState shift, int x, int y)
{
    if (FTracking) {
        bool inside = ClientRect().Contains({x, y});
        if (inside != FDown) {
            FDown = inside;
            RepaintState();
        }
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TQelCustomButton::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (FTracking) {
        // Tracking ends before the click, so that mouse moves arriving while the handler runs
        // cannot press the button again. OnClick fires before OnMouseUp, which the base raises at
        // the end.
        FTracking = false;
        FDown = false;
        if (ClientRect().Contains({x, y}))
            ClickButton();
        RepaintState();
    }
    TCustomControl::MouseUp(button, shift, x, y);
}

void TQelCustomButton::KeyDown(WORD& key, TShiftState shift)
{
    // Alt with space belongs to the window's system menu. FSpaceArmed records that the key went
    // down on this button, so a space pressed elsewhere and released here does not click.
    if (key == VK_SPACE && !shift.Contains(ssAlt)) {
        FDown = true;
        FSpaceArmed = true;
        RepaintState();
    }
    TCustomControl::KeyDown(key, shift);
}

void TQelCustomButton::KeyUp(WORD& key, TShiftState shift)
{
    if (key == VK_SPACE) {
        FDown = false;
        // The flag is copied and cleared before the click, so a key release handled during the
        // click cannot click a second time.
        bool armed = FSpaceArmed;
        FSpaceArmed = false;
        if (armed)
            ClickButton();
        RepaintState();
    }
    TCustomControl::KeyUp(key, shift);
}

// ---- TQelButton ----

namespace {
// A template because the publisher is typed by the class it describes. C needs a getter and a
// setter for each property named in the chain below.
template <class C>
void PublishButton(TPublisher<C>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Caption", "Color", "Constraints", "Enabled", "Font",
                                 "ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Visible",
                                 "OnClick", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp",
                                 "OnMouseDown", "OnMouseEnter", "OnMouseLeave", "OnMouseMove", "OnMouseUp"});
    published.Enum("Alignment", &C::Alignment, &C::SetAlignment, AlignmentInfo)
        .Boolean("Cancel", &C::Cancel, &C::SetCancel)
        .Boolean("Default", &C::Default, &C::SetDefault)
        .Integer("ModalResult", &C::ModalResult, &C::SetModalResult, "TModalResult")
        .Color("FlatButtonColor", &C::FlatButtonColor, &C::SetFlatButtonColor)
        .Color("FrameColor", &C::FrameColor, &C::SetFrameColor)
        .Color("FrameHotColor", &C::FrameHotColor, &C::SetFrameHotColor)
        .Boolean("FrameHotTrack", &C::FrameHotTrack, &C::SetFrameHotTrack)
        .Boolean("Transparent", &C::Transparent, &C::SetTransparent)
        .Boolean("RoundStyle", &C::RoundStyle, &C::SetRoundStyle)
        .template Object<TQelFrameController>("FrameController", &C::FrameController, &C::SetFrameController,
                                              "TQelFrameController");
}
} // namespace

void TQelButton::DefineProperties(TPublisher<TQelButton>& published)
{
    PublishButton(published);
}

TQelButton::TQelButton(TComponent* owner) : TQelCustomButton(owner) {}

// ---- TQelBitBtn ----

void TQelBitBtn::DefineProperties(TPublisher<TQelBitBtn>& published)
{
    published.Enum("Layout", &TQelBitBtn::Layout, &TQelBitBtn::SetLayout, ButtonLayoutInfo)
        .Integer("Margin", &TQelBitBtn::Margin, &TQelBitBtn::SetMargin)
        .Integer("Spacing", &TQelBitBtn::Spacing, &TQelBitBtn::SetSpacing)
        .Integer("NumGlyphs", &TQelBitBtn::NumGlyphs, &TQelBitBtn::SetNumGlyphs, "TNumGlyphs")
        .Integer("ImageIndex", &TQelBitBtn::ImageIndex, &TQelBitBtn::SetImageIndex, "TImageIndex")
        .Integer("DisabledIndex", &TQelBitBtn::DisabledIndex, &TQelBitBtn::SetDisabledIndex, "TImageIndex");
}

TQelBitBtn::TQelBitBtn(TComponent* owner) : TQelButton(owner)
{
    FGlyph.OnChange = [this](TObject*) {
        FNumGlyphs = NumGlyphsOf(FGlyph, FNumGlyphs);
        Invalidate();
    };
}

TQelBitBtn::~TQelBitBtn()
{
    // Takes back the callbacks registered with the image list. They hold this button's address,
    // and a list that outlives the button would call them.
    SetImages(nullptr);
}

void TQelBitBtn::SetGlyph(const TBitmap& value)
{
    FGlyph.Assign(value);
}

// The parameter type is taken from the field, so it has to match the setter's declaration in the
// class.
#define YJ_BITBTN_SETTER(Name, Field) \
    void TQelBitBtn::Set##Name(decltype(Field) value) \
    {                                                 \
        if (Field == value)                           \
            return;                                   \
        Field = value;                                \
        Invalidate();                                 \
    }
YJ_BITBTN_SETTER(Layout, FLayout)
YJ_BITBTN_SETTER(Spacing, FSpacing)
YJ_BITBTN_SETTER(ImageIndex, FImageIndex)
YJ_BITBTN_SETTER(DisabledIndex, FDisabledIndex)
#undef YJ_BITBTN_SETTER

void TQelBitBtn::SetMargin(int value)
{
    // -1 selects automatic placement and 0 or more is a distance from the edge. Smaller values are
    // ignored, not clamped as SetNumGlyphs does.
    if (value < -1 || FMargin == value)
        return;
    FMargin = value;
    Invalidate();
}

void TQelBitBtn::SetNumGlyphs(int value)
{
    value = std::clamp(value, 1, 4);
    if (FNumGlyphs == value)
        return;
    FNumGlyphs = value;
    Invalidate();
}

void TQelBitBtn::SetImages(TImageList* value)
{
    if (FImages == value)
        return;
    // The tokens belong to the old list, so they are handed back before FImages is replaced.
    if (FImages) {
        FImages->UnRegisterChanges(FImagesLink);
        FImages->UnRegisterFreeNotify(FImagesFreeLink);
    }
    FImages = value;
    FImagesLink = 0;
    FImagesFreeLink = 0;
    if (FImages) {
        FImagesLink = FImages->RegisterChanges([this](TImageList*) { Invalidate(); });
        // A list freed first leaves the button without images.
        FImagesFreeLink = FImages->RegisterFreeNotify([this](TImageList*) {
            // The list is on its way out, so its registrations are not undone. With the pointer
            // null, a later SetImages skips the old tokens and overwrites them.
            FImages = nullptr;
            Invalidate();
        });
    }
    Invalidate();
}

bool TQelBitBtn::HasPicture() const
{
    // The image list wins over the glyph when both are set. GetGlyphSize and PaintCaption use the
    // same order, and they must stay in step or the room reserved would not fit the picture drawn.
    return (FImages && FImageIndex != -1) || !FGlyph.Empty();
}

TSize TQelBitBtn::GetGlyphSize() const
{
    if (FImages && FImageIndex != -1)
        return {FImages->Width(), FImages->Height()};
    if (!FGlyph.Empty())
        return {FGlyph.Width() / std::max(FNumGlyphs, 1), FGlyph.Height()};
    return {};
}

int TQelBitBtn::CaptionHeight() const
{
    // Measuring needs a canvas, which a const method cannot get without the cast. The font is
    // assigned first because the height depends on it.
    TCanvas* canvas = const_cast<TQelBitBtn*>(this)->Canvas();
    canvas->Font()->Assign(*Font());
    TRect r = PlainContentRect();
    // DT_CALCRECT draws nothing; it changes r to the size the wrapped text needs within the
    // content width.
    canvas->DrawText(Caption(), r, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    return r.Height();
}

TRect TQelBitBtn::GetContentRect() const
{
    // The base has already moved this rectangle by one pixel if the button is pressed, so the
    // caption follows the press without an offset here.
    TRect r = TQelButton::GetContentRect();
    if (!HasPicture())
        return r;
    TSize glyph = GetGlyphSize();
    // With a fixed margin the caption gives up margin, picture and spacing on the picture's side.
    // For a button 80 wide with margin 4, picture 16 and spacing 4, the left edge goes from 1 to
    // 25 and the right stays at 79.
    if (FMargin >= 0) {
        switch (FLayout) {
        case blGlyphLeft:
            r.Left += FMargin + glyph.cx + FSpacing;
            break;
        case blGlyphRight:
            r.Right -= FMargin + glyph.cx + FSpacing;
            break;
        case blGlyphTop:
            r.Top += FMargin + glyph.cy + FSpacing;
            break;
        case blGlyphBottom:
            r.Bottom -= FMargin + glyph.cy + FSpacing;
            break;
        }
        return r;
    }
    int th = CaptionHeight();
    switch (FLayout) {
    case blGlyphLeft:
        // In automatic placement the picture sits at the content edge itself, so no margin is
        // taken: with picture 16 and spacing 4 the left edge goes from 1 to 20.
        r.Left += glyph.cx + FSpacing - 1;
        break;
    case blGlyphRight:
        r.Right -= glyph.cx + FSpacing - 1;
        break;
    case blGlyphTop:
        // With height 60, text 13, picture 16 and spacing 4, the halved remainder is 27 / 2 = 13.
        // The caption's top is 2 + 13 + 16 = 31 and its bottom 44, while GetGlyphRect puts the
        // picture at 13 to 29. A change to this formula needs the matching one there.
        r.Top += (Height() - th - glyph.cy - FSpacing) / 2 + glyph.cy;
        r.Bottom = r.Top + th;
        break;
    case blGlyphBottom:
        r.Top += (Height() - th - glyph.cy - FSpacing) / 2;
        r.Bottom = r.Top + th;
        break;
    }
    return r;
}

TRect TQelBitBtn::GetGlyphRect() const
{
    // Starts from the unpressed area; the offset at the end moves the picture together with the
    // caption. The switches set the coordinate along the layout's direction, and the centring
    // below sets the other.
    TRect c = PlainContentRect();
    TSize glyph = GetGlyphSize();
    int x = c.Left;
    int y = c.Top;
    if (FMargin >= 0) {
        switch (FLayout) {
        case blGlyphLeft:
            x = c.Left + FMargin;
            break;
        case blGlyphRight:
            x = c.Right - FMargin - glyph.cx;
            break;
        case blGlyphTop:
            y = c.Top + FMargin;
            break;
        case blGlyphBottom:
            y = c.Bottom - FMargin - glyph.cy;
            break;
        }
    } else {
        int th = CaptionHeight();
        switch (FLayout) {
        case blGlyphLeft:
            break;
        case blGlyphRight:
            x = c.Right - glyph.cx;
            break;
        case blGlyphTop:
            y = (Height() - th - glyph.cy - FSpacing) / 2;
            break;
        case blGlyphBottom:
            y = c.Top + th + (Height() - th - glyph.cy - FSpacing) / 2;
            break;
        }
    }
    // The added 1 rounds an odd remainder up, to the right: in a content width of 77 a picture 16
    // wide starts at 1 + 31 = 32, not 31. The vertical centring rounds down.
    if (FLayout == blGlyphTop || FLayout == blGlyphBottom)
        x = c.Left + (c.Width() - glyph.cx + 1) / 2;
    else
        y = c.Top + (c.Height() - glyph.cy) / 2;
    TRect r{x, y, x + glyph.cx, y + glyph.cy};
    if (Down())
        r.Offset(1, 1);
    return r;
}

void TQelBitBtn::DrawImage(TCanvas* canvas, const TRect& rect)
{
    // Requires an image list, which PaintCaption checks. Without a disabled index the list draws
    // the normal image in its disabled look; with one, that image is drawn as enabled so that it
    // keeps its own colours.
    if (FDisabledIndex == -1)
        FImages->Draw(canvas, rect.Left, rect.Top, FImageIndex, Enabled());
    else
        FImages->Draw(canvas, rect.Left, rect.Top, Enabled() ? FImageIndex : FDisabledIndex, true);
}

void TQelBitBtn::DrawGlyph(TCanvas* canvas, const TRect& rect)
{
    int image = FNumGlyphs >= 2 && !Enabled() ? 1 : 0;
    DrawStripImage(canvas, FGlyph, FNumGlyphs, image, rect);
}

void TQelBitBtn::PaintCaption(TCanvas* canvas)
{
    // The picture goes on top of the caption where the two overlap, and it is drawn even when the
    // caption is empty.
    TQelButton::PaintCaption(canvas);
    if (FImages && FImageIndex != -1)
        DrawImage(canvas, GetGlyphRect());
    else if (!FGlyph.Empty())
        DrawGlyph(canvas, GetGlyphRect());
}
