/*
 * Implements the behaviour shared by visual controls: geometry, alignment and anchors, inherited
 * colour, font and hint settings, text, and mouse input. Setters store a value and then announce
 * it with Perform, which runs WindowProc and, unless that was replaced, the virtual WndProc, where
 * the reactions live. Mouse messages go on to HandleMouseMessage, which turns them into the
 * virtual mouse methods and their events. Layout and repainting are asked of the parent, so a
 * control without one skips those steps. While a form is loading, anchor recording, extent
 * swapping and Resize are held back, and Loaded records the anchors at the end.
 */
#include "Platform/VCL/Controls.h"

#include <algorithm>

#include "Platform/VCL/ControlsInternal.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Menus.h"

const TEnumInfo AlignInfo{"TAlign", {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"}};
const TEnumInfo AnchorKindInfo{"TAnchorKind", {"akLeft", "akTop", "akRight", "akBottom"}};
const TEnumInfo AlignmentInfo{"TAlignment", {"taLeftJustify", "taRightJustify", "taCenter"}};

namespace {

// Indexed by the ordinal of TAlign, so the rows must stay in the order of that enumeration.
const TAnchors AnchorAlign[] = {
    {akLeft, akTop},                   // alNone
    {akLeft, akTop, akRight},          // alTop
    {akLeft, akRight, akBottom},       // alBottom
    {akLeft, akTop, akBottom},         // alLeft
    {akRight, akTop, akBottom},        // alRight
    {akLeft, akTop, akRight, akBottom}, // alClient
    {akLeft, akTop},                   // alCustom
};

// Keeps the low 16 bits of each coordinate. A negative one survives because GET_X_LPARAM and
// GET_Y_LPARAM sign-extend: -5 is packed as 0xFFFB and read back as -5. Values outside -32768 to
// 32767 wrap.
LPARAM PackPoint(int x, int y)
{
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

} // namespace

TAnchors ControlsInternal::AnchorsOfAlign(TAlign align)
{
    return AnchorAlign[static_cast<int>(align)];
}

TCanvasBinding::TCanvasBinding(TCanvas& own, TCanvas& dc) : FOwn(own)
{
    TRect clip = ControlsInternal::DeviceClipOf(dc);
    own.SetBitmap(dc.Bitmap());
    own.SetWindowOrg(dc.WindowOrg());
    own.SetViewportOrg(dc.ViewportOrg());
    own.SelectClipRect(&clip);
}

TCanvasBinding::~TCanvasBinding()
{
    // Takes away the bitmap alone; the origins and clip stay in the canvas until the next binding
    // overwrites them.
    FOwn.SetBitmap(nullptr);
}

TControl::TControl(TComponent* owner) : TComponent(owner)
{
    // WndProc is virtual, so once construction is finished this reaches the override of the most
    // derived class.
    WindowProc = [this](TMessage& m) { WndProc(m); };
    FFont.OnChange = [this](TObject*) { FontChanged(); };
    // Setting the present bounds again puts new limits into force at once: a control 50 wide given
    // a minimum width of 80 grows to 80.
    FConstraints.OnChange = [this](TObject*) { SetBounds(FLeft, FTop, FWidth, FHeight); };
}

TControl::~TControl()
{
    Destroying();
    ControlsInternal::ForgetControl(this);
    if (FParent)
        FParent->RemoveControl(this);
    // The handlers capture this, and both members outlive the destructor body, so they are
    // unhooked before the members are destroyed.
    FFont.OnChange = nullptr;
    FConstraints.OnChange = nullptr;
}

LRESULT TControl::Perform(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The call is synchronous, so LParam may point at a caller's local variable. With an empty
    // WindowProc the result is 0.
    TMessage m{message, wParam, lParam, 0};
    if (WindowProc)
        WindowProc(m);
    return m.Result;
}

void TControl::SetParent(TWinControl* parent)
{
    if (FParent == parent)
        return;
    if (static_cast<TControl*>(parent) == this)
        throw EInvalidOperation("A control cannot have itself as its parent");
    // A cycle of parents would leave RootOf, ClientOrigin and Showing climbing without end.
    if (auto* self = dynamic_cast<TWinControl*>(this); self && parent && self->ContainsControl(parent))
        throw EInvalidOperation("A control cannot have one of its children as its parent");
    // FParent is not assigned here; leaving the old parent and joining the new one belong to
    // RemoveControl and InsertControl. A control that had no parent until now is reported as gone
    // before it is inserted.
    if (FParent)
        FParent->RemoveControl(this);
    else if (parent)
        ControlsInternal::Present(this, Presentation::TNotice::Gone);
    if (parent)
        parent->InsertControl(this);
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    FConstraints.Constrain(width, height);
    // Compared after the limits are applied, so a request they turn back into the current bounds
    // has no effect: at a maximum width of 100, asking a control already 100 wide for 150 ends
    // here.
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    // An override may refuse, or adjust the size through the references, so moved and sized are
    // worked out afterwards.
    if (!CanResize(width, height))
        return;
    bool moved = left != FLeft || top != FTop;
    bool sized = width != FWidth || height != FHeight;
    // Marks the old area while the fields still hold it; the Invalidate after the assignments
    // marks the new one. Without both, a moved control would leave its former image behind.
    InvalidateControl();
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    UpdateAnchorRules();
    Invalidate();
    // Sent once all four fields are stored, so that handlers see the final bounds.
    if (moved)
        Perform(WM_MOVE, 0, PackPoint(left, top));
    if (sized)
        Perform(WM_SIZE, 0, PackPoint(width, height));
    RequestAlign();
    ControlsInternal::Present(this, Presentation::TNotice::Bounds, BoundsRect());
}

TRect TControl::ClientRect() const
{
    return {0, 0, FWidth, FHeight};
}

void TControl::SetClientWidth(int value)
{
    // The difference between outer and client width is the border, which is kept: at width 104
    // with a client width of 100, asking for 200 sets the width to 204.
    SetWidth(value + (FWidth - ClientWidth()));
}

void TControl::SetClientHeight(int value)
{
    SetHeight(value + (FHeight - ClientHeight()));
}

TPoint TControl::ClientOrigin() const
{
    // Each level adds its position and its client offset. A borderless child at (10, 20) in a
    // topmost parent at (100, 50) with an offset of (2, 2) has its origin at (112, 72).
    TPoint offset = ClientOffset();
    TPoint p{FLeft + offset.X, FTop + offset.Y};
    if (FParent) {
        TPoint parent = FParent->ClientOrigin();
        p.X += parent.X;
        p.Y += parent.Y;
    }
    return p;
}

TPoint TControl::ClientToScreen(TPoint p) const
{
    TPoint o = ClientOrigin();
    return {p.X + o.X, p.Y + o.Y};
}

TPoint TControl::ScreenToClient(TPoint p) const
{
    TPoint o = ClientOrigin();
    return {p.X - o.X, p.Y - o.Y};
}

TPoint TControl::ClientToParent(TPoint p) const
{
    TPoint offset = ClientOffset();
    return {p.X + FLeft + offset.X, p.Y + FTop + offset.Y};
}

void TControl::SetAlign(TAlign value)
{
    if (FAlign == value)
        return;
    TAlign old = FAlign;
    FAlign = value;
    // Replaces any anchors set earlier, so custom anchors have to be set after the alignment.
    FAnchors = ControlsInternal::AnchorsOfAlign(value);
    // Turning between a horizontal and a vertical side swaps the extents, as the bar turns.
    auto vertical = [](TAlign a) { return a == alTop || a == alBottom; };
    auto horizontal = [](TAlign a) { return a == alLeft || a == alRight; };
    // A 300 by 20 bar going from alTop to alLeft becomes 20 by 300. Passing through alNone or
    // alClient swaps nothing, and during loading the bounds stay as they were read.
    if (!ComponentState().Contains(csLoading) && ((vertical(old) && horizontal(value)) || (horizontal(old) && vertical(value))))
        SetBounds(FLeft, FTop, FHeight, FWidth);
    // Needed even after a swap, since SetBounds returns early when the extents are equal or the
    // resize is refused.
    RequestAlign();
}

void TControl::SetAnchors(TAnchors value)
{
    if (FAnchors == value)
        return;
    FAnchors = value;
    // During loading the bounds and the parent's size may still change, so recording waits for
    // Loaded.
    if (!ComponentState().Contains(csLoading))
        UpdateAnchorRules();
}

void TControl::SetVisible(bool value)
{
    if (FVisible == value)
        return;
    // The area must be marked before FVisible is cleared, because InvalidateControl ignores a
    // hidden control. When showing, the Invalidate below does the marking.
    if (FParent && FVisible)
        FParent->InvalidateRect(BoundsRect());
    FVisible = value;
    Perform(CM_VISIBLECHANGED, value ? 1 : 0, 0);
    Invalidate();
    RequestAlign();
    ControlsInternal::Present(this, value ? Presentation::TNotice::Shown : Presentation::TNotice::Hidden);
}

bool TControl::Showing() const
{
    return FVisible && (!FParent || FParent->Showing());
}

void TControl::SetEnabled(bool value)
{
    if (FEnabled == value)
        return;
    FEnabled = value;
    Perform(CM_ENABLEDCHANGED);
}

void TControl::SetColor(TColor value)
{
    if (FColor == value)
        return;
    FColor = value;
    // An explicit colour ends the link to the parent. Setting the colour already in use returns
    // above and leaves the link as it is.
    FParentColor = false;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool value)
{
    if (FParentColor == value)
        return;
    FParentColor = value;
    // Turning the flag on fetches the parent's colour at once through WndProc; turning it off
    // sends the same notice, which is then ignored, and the colour stays.
    if (FParent && !ComponentState().Contains(csReading))
        Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentFont(bool value)
{
    if (FParentFont == value)
        return;
    FParentFont = value;
    if (FParent && !ComponentState().Contains(csReading))
        Perform(CM_PARENTFONTCHANGED);
}

void TControl::FontChanged()
{
    // Runs for a change to the font from any source, including one copied from the parent; that
    // case sets the flag again in WndProc.
    FParentFont = false;
    Perform(CM_FONTCHANGED);
}

void TControl::SetShowHint(bool value)
{
    if (FShowHint == value)
        return;
    FShowHint = value;
    FParentShowHint = false;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool value)
{
    if (FParentShowHint == value)
        return;
    FParentShowHint = value;
    if (FParent && !ComponentState().Contains(csReading))
        Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetCursor(TCursor value)
{
    if (FCursor == value)
        return;
    FCursor = value;
    Perform(CM_CURSORCHANGED);
}

std::string TControl::Text() const
{
    // Read through WindowProc rather than from FText, so a subclass or replaced procedure can
    // supply the text.
    std::string text;
    TMessage m{WM_GETTEXT, 0, reinterpret_cast<LPARAM>(&text), 0};
    if (WindowProc)
        WindowProc(m);
    return text;
}

void TControl::SetText(const std::string& value)
{
    // Equal text is not sent, which spares the CM_TEXTCHANGED notice and its repaint.
    if (Text() != value)
        Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(&value));
}

bool TControl::MouseCapture() const
{
    return GetCaptureControl() == this;
}

void TControl::SetMouseCapture(bool value)
{
    // Releasing does nothing unless this control holds the capture, so it cannot take the capture
    // from another control.
    if (MouseCapture() == value)
        return;
    SetCaptureControl(value ? this : nullptr);
}

void TControl::InvalidateControl()
{
    if (FParent && FVisible)
        FParent->InvalidateRect(BoundsRect());
}

void TControl::Invalidate()
{
    InvalidateControl();
}

void TControl::Update()
{
    if (FParent)
        FParent->Update();
}

void TControl::SetZOrder(bool topMost)
{
    if (!FParent)
        return;
    // Moves the control among its parent's graphic children alone; windowed controls override this
    // method.
    if (ControlsInternal::Restack(FParent->FGraphics, this, topMost))
        Invalidate();
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::SetName(const std::string& value)
{
    // A control made in code shows its name until given a caption.
    bool changeText = FControlStyle.Contains(csSetCaption) && !ComponentState().Contains(csLoading) && Name() == Text();
    // The comparison above must come first, as it needs the old name. Renaming Button1 to OkButton
    // changes a caption of Button1, while a caption of Save stays.
    TComponent::SetName(value);
    if (changeText)
        SetText(value);
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TControl::Resize()
{
    if (OnResize)
        OnResize(this);
}

bool TControl::CanResize(int&, int&)
{
    return true;
}

void TControl::RequestAlign()
{
    if (FParent)
        FParent->AlignControl(this);
}

void TControl::UpdateAnchorRules()
{
    // While FAnchorMove is set the recorded rules are kept, so such a move does not redefine what
    // the anchors hold on to.
    if (FAnchorMove || ComponentState().Contains(csLoading))
        return;
    // Left and top anchoring is the plain case that needs no rules; the zero size marks it.
    if (FAnchors == TAnchors{akLeft, akTop}) {
        FOriginalParentSize = {};
        return;
    }
    // Records what each axis needs. With left 20 and width 100, akLeft with akRight stores the
    // width 100, akRight alone stores the left edge 20, and without akRight the centre 70 is
    // stored, even when akLeft is set.
    if (FAnchors.Contains(akRight))
        FAnchorRules.X = FAnchors.Contains(akLeft) ? FWidth : FLeft;
    else
        FAnchorRules.X = FLeft + FWidth / 2;
    if (FAnchors.Contains(akBottom))
        FAnchorRules.Y = FAnchors.Contains(akTop) ? FHeight : FTop;
    else
        FAnchorRules.Y = FTop + FHeight / 2;
    // The rules belong to the parent's client size at this moment, so both are recorded together.
    // Without a parent the earlier size remains.
    if (FParent) {
        TRect client = FParent->ClientRect();
        FOriginalParentSize = {client.Right, client.Bottom};
    }
}

void TControl::Loaded()
{
    // The base call comes first because UpdateAnchorRules does nothing while csLoading is set.
    TComponent::Loaded();
    UpdateAnchorRules();
}

void TControl::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        HandleMouseMessage(message);
        break;
    case WM_GETTEXT:
        // A null pointer is ignored and leaves the result at 0; otherwise the result is the length
        // in bytes.
        if (auto* out = reinterpret_cast<std::string*>(message.LParam)) {
            *out = FText;
            message.Result = static_cast<LRESULT>(FText.size());
        }
        break;
    case WM_SETTEXT:
        if (auto* text = reinterpret_cast<const std::string*>(message.LParam)) {
            FText = *text;
            message.Result = 1;
            Perform(CM_TEXTCHANGED);
        }
        break;
    case WM_SIZE:
        // Sizes set while loading do not fire OnResize.
        if (!ComponentState().Contains(csLoading))
            Resize();
        break;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
        Invalidate();
        break;
    case CM_PARENTCOLORCHANGED:
        if (FParentColor && FParent) {
            // A non-zero WParam means the sender carries the colour in LParam; otherwise the
            // parent is asked.
            SetColor(message.WParam ? static_cast<TColor>(message.LParam) : FParent->Color());
            // SetColor clears the flag when the colour differs, so it is set again to keep
            // following the parent. The font and hint cases below do the same.
            FParentColor = true;
        }
        break;
    case CM_PARENTFONTCHANGED:
        if (FParentFont && FParent) {
            SetFont(message.WParam ? *reinterpret_cast<const TFont*>(message.LParam) : *FParent->Font());
            FParentFont = true;
        }
        break;
    case CM_PARENTSHOWHINTCHANGED:
        if (FParentShowHint && FParent) {
            SetShowHint(FParent->ShowHint());
            FParentShowHint = true;
        }
        break;
    case CM_MOUSEENTER:
    // LParam goes up unchanged, so ancestors all hear of the innermost control. That one gets 0
    // and fires its event; those above get its pointer and stay silent.
    case CM_MOUSELEAVE: {
        // The parent hears that a child was entered or left; only the control itself fires.
        if (FParent)
            FParent->Perform(message.Msg, 0, message.LParam ? message.LParam : reinterpret_cast<LPARAM>(this));
        const TNotifyEvent& handler = message.Msg == CM_MOUSEENTER ? OnMouseEnter : OnMouseLeave;
        if (message.LParam == 0 && handler)
            handler(this);
        break;
    }
    case CM_HITTEST:
        message.Result = HTCLIENT;
        break;
    case WM_CONTEXTMENU:
        HandleContextMenu(message);
        break;
    case WM_MOUSEWHEEL: {
        TShiftState shift = KeysToShiftState(LOWORD(static_cast<std::uintptr_t>(message.WParam)));
        // The high word is signed: 0xFF88 becomes -120, one notch down. Without the 16-bit cast it
        // would read as 65416.
        int delta = static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(message.WParam)));
        TPoint at{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
        message.Result = DoMouseWheel(shift, delta, at) ? 1 : 0;
        break;
    }
    default:
        break;
    }
}

void TControl::SetPopupMenu(TPopupMenu* value)
{
    if (FPopupMenu == value)
        return;
    if (FPopupMenu)
        FPopupMenu->RemoveFreeNotification(this);
    FPopupMenu = value;
    // Registers for the notice that lets Notification clear the pointer when the menu is freed.
    if (value)
        value->FreeNotification(this);
}

void TControl::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FPopupMenu)
        FPopupMenu = nullptr;
}

void TControl::DoContextPopup(TPoint mousePos, bool& handled)
{
    if (OnContextPopup)
        OnContextPopup(this, mousePos, handled);
}

// A context menu asked for at (-1, -1) came from the keyboard and opens at the client origin.
// A control without a menu of its own leaves the request to its parent.
void TControl::HandleContextMenu(TMessage& message)
{
    TPoint screen{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
    bool byKey = screen.X == -1 && screen.Y == -1;
    bool handled = false;
    // The keyboard marker is passed on unconverted, so that a handler can tell it from a real
    // position.
    DoContextPopup(byKey ? TPoint{-1, -1} : ScreenToClient(screen), handled);
    if (handled) {
        message.Result = 1;
        return;
    }
    if (FPopupMenu && FPopupMenu->AutoPopup()) {
        if (byKey)
            screen = ClientToScreen({0, 0});
        // Set before the menu opens, so code run by the menu can find out which control it was
        // opened for.
        FPopupMenu->SetPopupComponent(this);
        FPopupMenu->Popup(screen.X, screen.Y);
        message.Result = 1;
        return;
    }
    // The parent gets the untouched message in screen coordinates and converts them for itself.
    // This is also the way taken when the own menu has AutoPopup off.
    if (FParent)
        message.Result = FParent->Perform(WM_CONTEXTMENU, message.WParam, message.LParam);
}

bool TControl::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheel)
        OnMouseWheel(this, shift, wheelDelta, mousePos, handled);
    // A delta of 0 counts as up. The direction events run just when OnMouseWheel left the message
    // unhandled.
    if (!handled)
        handled = wheelDelta < 0 ? DoMouseWheelDown(shift, mousePos) : DoMouseWheelUp(shift, mousePos);
    return handled;
}

bool TControl::DoMouseWheelDown(TShiftState shift, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheelDown)
        OnMouseWheelDown(this, shift, mousePos, handled);
    return handled;
}

bool TControl::DoMouseWheelUp(TShiftState shift, TPoint mousePos)
{
    bool handled = false;
    if (OnMouseWheelUp)
        OnMouseWheelUp(this, shift, mousePos, handled);
    return handled;
}

void TControl::HandleMouseMessage(TMessage& message)
{
    int x = GET_X_LPARAM(message.LParam);
    int y = GET_Y_LPARAM(message.LParam);
    TShiftState shift = KeysToShiftState(message.WParam);
    // csNoStdEvents silences MouseDown, MouseMove and MouseUp, but not capture, clicks or the
    // context menu.
    bool stdEvents = !FControlStyle.Contains(csNoStdEvents);
    switch (message.Msg) {
    case WM_MOUSEMOVE:
        if (stdEvents)
            MouseMove(shift, x, y);
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Capture brings the release here even when the mouse has left the control, so that
        // csClicked gets cleared.
        if (FControlStyle.Contains(csCaptureMouse))
            SetMouseCapture(true);
        if (message.Msg == WM_LBUTTONDOWN) {
            if (FControlStyle.Contains(csClickEvents))
                FControlState.Include(csClicked);
        } else {
            // csClicked is not set for the second press. A double click therefore gives Click,
            // then DblClick, and no further Click on the last release.
            if (FControlStyle.Contains(csClickEvents))
                DblClick();
            shift.Include(ssDouble);
        }
        if (stdEvents)
            MouseDown(mbLeft, shift, x, y);
        break;
    case WM_LBUTTONUP:
        if (FControlStyle.Contains(csCaptureMouse))
            SetMouseCapture(false);
        if (FControlState.Contains(csClicked)) {
            // Cleared before Click runs, so that messages handled inside the click handler do not
            // find the press still pending.
            FControlState.Exclude(csClicked);
            // With the capture held the release may lie outside; dragging off the control before
            // letting go cancels the click.
            if (ClientRect().Contains({x, y}))
                Click();
        }
        if (stdEvents)
            MouseUp(mbLeft, shift, x, y);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        if (message.Msg == WM_RBUTTONDBLCLK)
            shift.Include(ssDouble);
        if (stdEvents)
            MouseDown(mbRight, shift, x, y);
        break;
    case WM_RBUTTONUP: {
        if (stdEvents)
            MouseUp(mbRight, shift, x, y);
        // The platform follows a right-button release with the context-menu request.
        TPoint screen = ClientToScreen({x, y});
        Perform(WM_CONTEXTMENU, 0, MAKELPARAM(static_cast<WORD>(screen.X), static_cast<WORD>(screen.Y)));
        break;
    }
    case WM_MBUTTONDOWN:
        if (stdEvents)
            MouseDown(mbMiddle, shift, x, y);
        break;
    case WM_MBUTTONUP:
        if (stdEvents)
            MouseUp(mbMiddle, shift, x, y);
        break;
    default:
        break;
    }
}

TWinControl* RootOf(const TControl* control)
{
    if (!control)
        return nullptr;
    const TControl* c = control;
    while (c->Parent())
        c = c->Parent();
    // Gives nullptr when the topmost control is not windowed, such as a graphic control without a
    // parent.
    return const_cast<TWinControl*>(dynamic_cast<const TWinControl*>(c));
}
