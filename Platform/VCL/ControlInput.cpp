/*
 * Turns mouse and keyboard calls into window messages for the control that should get them. Mouse
 * calls go through Locate, which records modifiers and cursor position, then update the hover,
 * choose the capture or the deepest control under the point, and hand over to Deliver. Keys go to
 * the focused window or else the active one, first as a CN_ message and, if that is not consumed,
 * as the WM_ message. Capture, hover, pressed buttons and modifiers live in the one state behind
 * St(), which must be up to date before a message is sent because handlers read it back.
 */
#include <cctype>

#include "Platform/Base/Gbk.h"
#include "Platform/VCL/ControlsInternal.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Input.h"
#include "Platform/VCL/InputHooks.h"

namespace {

// Holds no input data of its own: the accessors below read and write the shared state.
TMouse OwnMouse;

ControlsInternal::TInputState& St()
{
    return ControlsInternal::State();
}

WPARAM MouseKeys(TShiftState shift)
{
    WPARAM keys = 0;
    if (shift.Contains(ssShift))
        keys |= MK_SHIFT;
    if (shift.Contains(ssCtrl))
        keys |= MK_CONTROL;
    if (shift.Contains(ssLeft))
        keys |= MK_LBUTTON;
    if (shift.Contains(ssRight))
        keys |= MK_RBUTTON;
    if (shift.Contains(ssMiddle))
        keys |= MK_MBUTTON;
    return keys;
}

TShiftStateItem ButtonItem(TMouseButton button)
{
    return button == mbLeft ? ssLeft : button == mbRight ? ssRight : ssMiddle;
}

// Drops mouse buttons from the caller's set, so that the buttons reported to controls come from
// St().Buttons alone.
TShiftState ModifiersOf(TShiftState shift)
{
    return shift * TShiftState{ssShift, ssAlt, ssCtrl};
}

// The deepest visible control at a point of the root's client area; disabled controls are
// passed over for presses (the press falls to their parent) but not for hovering.
TControl* FindTarget(TWinControl* root, TPoint p, bool allowDisabled)
{
    // A hidden or disabled root yields no target even when disabled controls are allowed, since
    // that option is applied to the children alone.
    if (!root || !root->Visible() || !root->Enabled() || !root->ClientRect().Contains(p))
        return nullptr;
    TControl* target = root;
    TPoint local = p;
    for (;;) {
        auto* w = dynamic_cast<TWinControl*>(target);
        // Stops at a windowless control, or at a point on a window's border, where the window
        // itself stays the target and can answer with a non-client hit.
        if (!w || !w->ClientRect().Contains(local))
            break;
        TControl* child = w->ControlAtPos(local, allowDisabled, true);
        if (!child)
            break;
        // Going through screen coordinates takes care of the child's position and its border in
        // one step.
        TPoint inChild = child->ScreenToClient(w->ClientToScreen(local));
        local = inChild;
        target = child;
    }
    return target;
}

// Expects one of the client messages produced in this unit; what is not listed becomes a middle
// button release.
UINT NonClientTwin(UINT message)
{
    switch (message) {
    case WM_MOUSEMOVE:
        return WM_NCMOUSEMOVE;
    case WM_LBUTTONDOWN:
        return WM_NCLBUTTONDOWN;
    case WM_LBUTTONUP:
        return WM_NCLBUTTONUP;
    case WM_LBUTTONDBLCLK:
        return WM_NCLBUTTONDBLCLK;
    case WM_RBUTTONDOWN:
        return WM_NCRBUTTONDOWN;
    case WM_RBUTTONUP:
        return WM_NCRBUTTONUP;
    case WM_RBUTTONDBLCLK:
        return WM_NCRBUTTONDBLCLK;
    case WM_MBUTTONDOWN:
        return WM_NCMBUTTONDOWN;
    default:
        return WM_NCMBUTTONUP;
    }
}

// Each coordinate keeps its low 16 bits, so -5 travels as 0xFFFB and the receiver must read it
// back as a signed value.
LPARAM PackPoint(TPoint p)
{
    return MAKELPARAM(static_cast<WORD>(p.X), static_cast<WORD>(p.Y));
}

// What part of the target lies under the point, as the window answers WM_NCHITTEST; a
// windowless control is client area of its window, and the capture takes every point as client.
LRESULT HitTest(TControl* target, TPoint screen)
{
    auto* window = dynamic_cast<TWinControl*>(target);
    if (!window || St().Capture == target)
        return HTCLIENT;
    return window->Perform(WM_NCHITTEST, 0, PackPoint(screen));
}

// The window under the mouse chooses the cursor; a windowless control shows its own cursor
// or leaves the choice to its window.
void UpdateCursor(TControl* target, LRESULT hit)
{
    if (target->Cursor() != crDefault && hit == HTCLIENT && !dynamic_cast<TWinControl*>(target)) {
        Mouse->SetShownCursor(target->Cursor());
        return;
    }
    TWinControl* window = dynamic_cast<TWinControl*>(target);
    if (!window)
        window = target->Parent();
    if (!window)
        return;
    // Set first as the fallback, so the arrow remains if the window's handler picks no cursor.
    Mouse->SetShownCursor(crArrow);
    window->Perform(WM_SETCURSOR, 0, MAKELPARAM(static_cast<WORD>(hit), static_cast<WORD>(WM_MOUSEMOVE)));
}

// Sends one mouse message, after the input hooks have had the chance to swallow it. An exception
// from the target's handlers ends in Guarded and does not reach the caller of the input function.
void Deliver(TControl* target, UINT message, WPARAM keys, TPoint screen)
{
    if (InputHooks::FilterMouse({message, target, screen}))
        return;
    ControlsInternal::Guarded(target, [&] {
        LRESULT hit = HitTest(target, screen);
        if (message == WM_MOUSEMOVE)
            UpdateCursor(target, hit);
        // Non-client messages carry the hit code and screen coordinates, client messages the key
        // flags and client coordinates.
        if (hit != HTCLIENT) {
            target->Perform(NonClientTwin(message), static_cast<WPARAM>(hit), PackPoint(screen));
            return;
        }
        target->Perform(message, keys, PackPoint(target->ScreenToClient(screen)));
    });
}

// Moves the hover to the control under the point and sends leave before enter. A null root means
// the mouse is over nothing and just ends the present hover.
void UpdateHover(TWinControl* root, TPoint screen)
{
    TControl* hover = root ? FindTarget(root, root->ScreenToClient(screen), true) : nullptr;
    // While the mouse is captured, no control but the captor may count as hovered.
    if (St().Capture && hover != St().Capture)
        hover = nullptr;
    if (hover == St().Hover)
        return;
    TControl* old = St().Hover;
    // Stored before the handlers run, so MouseControl already gives the new control inside
    // CM_MOUSELEAVE, and ForgetControl can clear it there.
    St().Hover = hover;
    if (old)
        ControlsInternal::Guarded(old, [&] { old->Perform(CM_MOUSELEAVE); });
    // The leave handler may have changed the hover or removed the control; the enter message is
    // then dropped.
    if (hover && St().Hover == hover)
        ControlsInternal::Guarded(hover, [&] { hover->Perform(CM_MOUSEENTER); });
    Application->HintMouseMessage(St().Hover);
}

struct TPointerEvent {
    TWinControl* Root = nullptr;
    TPoint Screen;
};

// Takes x and y in the client coordinates of the given control. Without a control the modifiers
// are still recorded, but the cursor stays put and Root remains null, which callers must test.
TPointerEvent Locate(TControl* at, int x, int y, TShiftState shift)
{
    St().Modifiers = ModifiersOf(shift);
    TPointerEvent e;
    if (!at)
        return e;
    e.Screen = at->ClientToScreen({x, y});
    e.Root = RootOf(at);
    Mouse->SetCursorPos(e.Screen);
    return e;
}

// The middle button has no double-click form here, so its second press arrives as a plain press.
UINT ButtonMessage(TMouseButton button, bool down, bool dbl = false)
{
    switch (button) {
    case mbRight:
        return dbl ? WM_RBUTTONDBLCLK : down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
    case mbMiddle:
        return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
    default:
        return dbl ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    }
}

void Press(TControl* at, int x, int y, TMouseButton button, TShiftState shift, bool dbl)
{
    TPointerEvent e = Locate(at, x, y, shift);
    if (!e.Root)
        return;
    // Added before delivery, so the message for a press includes its own button; MouseUp removes
    // it first, so a release does not.
    St().Buttons.Include(ButtonItem(button));
    UpdateHover(e.Root, e.Screen);
    Application->CancelHint();
    // The form is activated before the target is looked up, because activation handlers may change
    // the capture or the controls under the point.
    auto* form = dynamic_cast<TCustomForm*>(e.Root);
    if (form && form->Visible() && form->Enabled() && ControlsInternal::ActiveWindow() != form)
        ControlsInternal::ActivateWindow(form);
    TControl* target = St().Capture ? St().Capture : FindTarget(e.Root, e.Root->ScreenToClient(e.Screen), false);
    if (!target)
        return;
    UINT message = ButtonMessage(button, true, dbl);
    // A control without csDoubleClicks sees the second press as another single one.
    if (dbl && !target->ControlStyle().Contains(csDoubleClicks))
        message = ButtonMessage(button, true, false);
    Deliver(target, message, MouseKeys(ModifiersOf(shift) + St().Buttons), e.Screen);
}

// Null when no window has the focus and none is active; the key is then dropped by the callers.
TWinControl* KeyTarget()
{
    if (TWinControl* focus = ControlsInternal::FocusWindow())
        return focus;
    return ControlsInternal::ActiveWindow();
}

LPARAM KeyData(TShiftState shift)
{
    return shift.Contains(ssAlt) ? AltKeyData : 0;
}

} // namespace

TMouse* Mouse = &OwnMouse;

TPoint TMouse::CursorPos() const
{
    return St().CursorPos;
}

void TMouse::SetCursorPos(TPoint p)
{
    St().CursorPos = p;
}

TCursor TMouse::ShownCursor() const
{
    return St().ShownCursor;
}

void TMouse::SetShownCursor(TCursor value)
{
    St().ShownCursor = value;
}

// Alt comes from the message, Shift and Ctrl from the recorded modifiers, because the key data
// built here carries Alt alone.
TShiftState KeyDataToShiftState(LPARAM keyData)
{
    TShiftState s = St().Modifiers * TShiftState{ssShift, ssCtrl};
    if (keyData & AltKeyData)
        s.Include(ssAlt);
    return s;
}

TShiftState KeysToShiftState(WPARAM keys)
{
    TShiftState s;
    if (keys & MK_SHIFT)
        s.Include(ssShift);
    if (keys & MK_CONTROL)
        s.Include(ssCtrl);
    if (keys & MK_LBUTTON)
        s.Include(ssLeft);
    if (keys & MK_RBUTTON)
        s.Include(ssRight);
    if (keys & MK_MBUTTON)
        s.Include(ssMiddle);
    // The MK_ flags have no bit for Alt, so it is taken from the recorded modifiers.
    if (St().Modifiers.Contains(ssAlt))
        s.Include(ssAlt);
    return s;
}

TShiftState ShiftStateNow()
{
    return St().Modifiers + St().Buttons;
}

TControl* GetCaptureControl()
{
    return St().Capture;
}

void SetCaptureControl(TControl* control)
{
    // A windowless control holds the capture through its parent's window; without one, nobody.
    if (control && !dynamic_cast<TWinControl*>(control) && !control->Parent())
        control = nullptr;
    St().Capture = control;
}

TControl* MouseControl()
{
    return St().Hover;
}

// Clears the input state that refers to the control or to something inside it, so that later
// events are not sent through a stale pointer. No leave message is sent, and UpdateHover relies on
// the cleared hover when a handler removes a control.
void ControlsInternal::ForgetControl(TControl* control)
{
    if (Inside(St().Capture, control))
        St().Capture = nullptr;
    if (Inside(St().Hover, control))
        St().Hover = nullptr;
    if (St().MovingForm && Inside(St().MovingForm, control))
        St().MovingForm = nullptr;
    if (Application && Inside(Application->HintControl(), control))
        Application->CancelHint();
    ForgetFocusInside(control);
}

// From here on MouseMove shifts the form while the left button is held, and the release of that
// button ends the move.
void ControlsInternal::BeginWindowMove(TCustomForm* form)
{
    St().MovingForm = form;
    St().MoveAnchor = Mouse->CursorPos();
}

// Ends an exception at the boundary of one message, so the steps after it, such as the hover
// update in MouseUp, still run once the exception is handled.
void ControlsInternal::Guarded(TObject* sender, const std::function<void()>& work)
{
    try {
        work();
    } catch (...) {
        Application->HandleException(sender);
    }
}

void Input::MouseMove(TControl* at, int x, int y, TShiftState shift)
{
    TPointerEvent e = Locate(at, x, y, shift);
    // During a window move the mouse belongs to the form: neither hover nor mouse message is
    // produced.
    if (St().MovingForm && St().Buttons.Contains(ssLeft)) {
        TCustomForm* form = St().MovingForm;
        int dx = e.Screen.X - St().MoveAnchor.X;
        int dy = e.Screen.Y - St().MoveAnchor.Y;
        // The anchor advances with each step, so dx and dy cover the distance since the previous
        // event. Going from 100 to 110 and then to 115 shifts the form by 10 and then by 5.
        St().MoveAnchor = e.Screen;
        form->SetBounds(form->Left() + dx, form->Top() + dy, form->Width(), form->Height());
        return;
    }
    UpdateHover(e.Root, e.Screen);
    if (!e.Root)
        return;
    TControl* target = St().Capture ? St().Capture : FindTarget(e.Root, e.Root->ScreenToClient(e.Screen), false);
    if (target)
        Deliver(target, WM_MOUSEMOVE, MouseKeys(ModifiersOf(shift) + St().Buttons), e.Screen);
}

void Input::MouseDown(TControl* at, int x, int y, TMouseButton button, TShiftState shift)
{
    Press(at, x, y, button, shift, false);
}

void Input::MouseUp(TControl* at, int x, int y, TMouseButton button, TShiftState shift)
{
    TPointerEvent e = Locate(at, x, y, shift);
    St().Buttons.Exclude(ButtonItem(button));
    // The release that ends a move is not delivered to any control.
    if (St().MovingForm && button == mbLeft) {
        St().MovingForm = nullptr;
        return;
    }
    if (!e.Root)
        return;
    TControl* target = St().Capture ? St().Capture : FindTarget(e.Root, e.Root->ScreenToClient(e.Screen), false);
    if (target)
        Deliver(target, ButtonMessage(button, false), MouseKeys(ModifiersOf(shift) + St().Buttons), e.Screen);
    // The capture may be gone now: whatever is under the mouse is entered.
    UpdateHover(RootOf(at), e.Screen);
}

void Input::MouseDblDown(TControl* at, int x, int y, TMouseButton button, TShiftState shift)
{
    Press(at, x, y, button, shift, true);
}

// The point is relative to the control and is converted anew for each step, so it follows a
// control that its own handlers move.
void Input::Click(TControl* at, int x, int y, TShiftState shift)
{
    MouseMove(at, x, y, shift);
    MouseDown(at, x, y, mbLeft, shift);
    MouseUp(at, x, y, mbLeft, shift);
}

// Follows the Windows sequence of down, up, double-click, up, so a control gets a complete first
// click before the double one.
void Input::DblClick(TControl* at, int x, int y, TShiftState shift)
{
    MouseDown(at, x, y, mbLeft, shift);
    MouseUp(at, x, y, mbLeft, shift);
    Press(at, x, y, mbLeft, shift, true);
    MouseUp(at, x, y, mbLeft, shift);
}

// The wheel goes to the focused window, not to the one under the mouse, and then climbs the
// parents until one returns a non-zero result. A handler that throws leaves handled at 0, so the
// parent is asked next.
void Input::MouseWheel(TControl* at, int x, int y, int delta, TShiftState shift)
{
    TPointerEvent e = Locate(at, x, y, shift);
    TControl* target = ControlsInternal::FocusWindow();
    if (!target)
        target = e.Root;
    // The delta sits in the high word as a signed 16-bit value, so -120 is sent as 0xFF88.
    WPARAM wParam = MAKEWPARAM(static_cast<WORD>(MouseKeys(ModifiersOf(shift) + St().Buttons)), static_cast<WORD>(delta));
    LPARAM lParam = MAKELPARAM(static_cast<WORD>(e.Screen.X), static_cast<WORD>(e.Screen.Y));
    for (TControl* c = target; c; c = c->Parent()) {
        LRESULT handled = 0;
        ControlsInternal::Guarded(c, [&] { handled = c->Perform(WM_MOUSEWHEEL, wParam, lParam); });
        if (handled)
            break;
    }
}

// Returns true when a hook or the CN_ message took the key, which makes Key leave out the
// character. The result of the WM_ message does not count.
bool Input::KeyDown(WORD key, TShiftState shift)
{
    St().Modifiers = ModifiersOf(shift);
    if (InputHooks::FilterKey(WM_KEYDOWN, key, ModifiersOf(shift)))
        return true;
    TWinControl* target = KeyTarget();
    if (!target)
        return false;
    Application->CancelHint();
    // As in Windows, F10 and keys pressed with Alt go out as system keys.
    bool sys = shift.Contains(ssAlt) || key == VK_F10;
    bool consumed = false;
    ControlsInternal::Guarded(target, [&] {
        consumed = target->Perform(sys ? CN_SYSKEYDOWN : CN_KEYDOWN, key, KeyData(shift)) != 0;
        if (!consumed)
            target->Perform(sys ? WM_SYSKEYDOWN : WM_KEYDOWN, key, KeyData(shift));
    });
    return consumed;
}

void Input::KeyUp(WORD key, TShiftState shift)
{
    St().Modifiers = ModifiersOf(shift);
    if (InputHooks::FilterKey(WM_KEYUP, key, ModifiersOf(shift)))
        return;
    TWinControl* target = KeyTarget();
    if (!target)
        return;
    // The system distinction affects the WM_ message alone; CN_KEYUP serves both cases.
    bool sys = shift.Contains(ssAlt) || key == VK_F10;
    ControlsInternal::Guarded(target, [&] {
        if (target->Perform(CN_KEYUP, key, KeyData(shift)) == 0)
            target->Perform(sys ? WM_SYSKEYUP : WM_KEYUP, key, KeyData(shift));
    });
}

void Input::Char(char ch, TShiftState shift)
{
    St().Modifiers = ModifiersOf(shift);
    // Through unsigned char, a byte such as 0xC4 stays 196; a signed char would widen to a
    // negative number.
    if (InputHooks::FilterKey(WM_CHAR, static_cast<unsigned char>(ch), ModifiersOf(shift)))
        return;
    TWinControl* target = KeyTarget();
    if (!target)
        return;
    WPARAM code = static_cast<unsigned char>(ch);
    ControlsInternal::Guarded(target, [&] {
        if (target->Perform(CN_CHAR, code, KeyData(shift)) == 0)
            target->Perform(WM_CHAR, code, KeyData(shift));
    });
}

// A whole keystroke. The target is looked up again for each part, so when the key press moves the
// focus, the character and the release go to the new window. The release is sent even if the press
// was consumed.
void Input::Key(WORD key, TShiftState shift)
{
    bool consumed = KeyDown(key, shift);
    if (!consumed)
        if (char ch = TranslateKey(key, shift))
            Char(ch, shift);
    KeyUp(key, shift);
}

// Works byte by byte: a Chinese character such as 中 arrives as two Char calls, 0xD6 and 0xD0,
// which the receiver has to join. No key press or release goes with them.
void Input::Type(std::string_view utf8)
{
    for (char ch : Gbk::FromUtf8(utf8))
        Char(ch);
}

// Delivers the key later from the task queue, past the hooks and without touching the recorded
// modifiers.
void Input::PostKeyDown(TWinControl* target, WORD key)
{
    if (!target)
        return;
    HWND window = target->Handle();
    TWindowSystem* system = &::WindowSystem();
    // Captures the handle and its window system, not the control, which may be gone when the task
    // runs; the lookup then gives null and the key is dropped.
    PostTask([window, system, key] {
        TWinControl* c = ControlsInternal::FindControlOf(system, window);
        if (!c)
            return;
        ControlsInternal::Guarded(c, [&] {
            if (c->Perform(CN_KEYDOWN, key, 0) == 0)
                c->Perform(WM_KEYDOWN, key, 0);
        });
    });
}

// Gives the character a key press produces, or 0 for none, which Key takes as nothing to send.
char Input::TranslateKey(WORD key, TShiftState shift)
{
    if (shift.Contains(ssAlt))
        return 0;
    bool ctrl = shift.Contains(ssCtrl);
    bool upper = shift.Contains(ssShift);
    if (key >= 'A' && key <= 'Z') {
        // Ctrl with a letter gives a control code: Ctrl+C is 'C' - 'A' + 1 = 3.
        if (ctrl)
            return static_cast<char>(key - 'A' + 1);
        return static_cast<char>(upper ? key : std::tolower(key));
    }
    // Tested before the keys below, so Ctrl+Enter or Ctrl+Space yields no character.
    if (ctrl)
        return 0;
    // With Shift held, a digit of the main row falls through to the default and yields no
    // character.
    if (key >= '0' && key <= '9' && !upper)
        return static_cast<char>(key);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return static_cast<char>('0' + (key - VK_NUMPAD0));
    switch (key) {
    case VK_SPACE:
        return ' ';
    case VK_RETURN:
        return '\r';
    case VK_ESCAPE:
        return 0x1B;
    case VK_TAB:
        return '\t';
    case VK_BACK:
        return 0x08;
    case VK_DECIMAL:
        return '.';
    case VK_OEM_PERIOD:
        return upper ? '>' : '.';
    case VK_OEM_MINUS:
        return upper ? '_' : '-';
    case VK_SUBTRACT:
        return '-';
    default:
        return 0;
    }
}
