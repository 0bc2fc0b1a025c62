#pragma once
// Shared state of the control units: the window system's focus and active window, and the
// mouse's capture and hover. Not for use outside Platform/VCL.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Platform/VCL/Controls.h"

class TClipboardStore;
class TCustomForm;
class TScreen;

namespace ControlsInternal {

// What the window manager knows: focus, activation, capture, hover, the mouse and the keys.
// It lives in the screen object, so that a module that adopted its host's screen shares it
// with the host (the presenter feeding input there, the module's controls taking the focus).
struct TInputState {
    TWinControl* FocusWindow = nullptr;
    TCustomForm* ActiveWindow = nullptr;
    int FocusCount = 0;
    std::vector<TWinControl*> Focusing;
    TControl* Capture = nullptr;
    TControl* Hover = nullptr;
    TShiftState Modifiers;
    TShiftState Buttons;
    TPoint CursorPos;
    TCursor ShownCursor = crArrow;
    TCustomForm* MovingForm = nullptr;
    TPoint MoveAnchor;
    // The clipboard: its text, unless a presenter installed a store of the display's selection.
    std::string ClipboardText;
    bool ClipboardHasText = false;
    TClipboardStore* ClipboardStore = nullptr;
    // Handles are numbers of their window system; a test may run several systems at once.
    std::map<std::pair<TWindowSystem*, HWND>, TWinControl*> Handles;
    // Input filters (InputHooks.h), by handle; the newest is asked first.
    std::vector<std::pair<int, std::function<bool(UINT, TControl*, TPoint)>>> MouseHooks;
    std::vector<std::pair<int, std::function<bool(UINT, WORD, TShiftState)>>> KeyHooks;
    int NextHook = 1;
};

// The state of the screen in force.
TInputState& State();

// The control of a window of the given window system.
TWinControl* FindControlOf(TWindowSystem* system, HWND window);

// The window with the keyboard focus and the active top-level form.
TWinControl* FocusWindow();
TCustomForm* ActiveWindow();
// Gives the focus to a window, activating its form first; nullptr takes it from everyone.
void SetFocusWindow(TWinControl* window);
// Makes a form the active window (or none), with WM_ACTIVATE to the old and the new one.
void ActivateWindow(TCustomForm* form);
// The first visible, enabled top-level form of the screen but leaving becomes active (or none).
void ActivateNext(TScreen* screen, TCustomForm* leaving);
// Sends a focus notice; false when a handler moved the focus meanwhile.
bool SendFocusMessage(TWinControl* window, UINT message);

// The focus window is control or inside it: nobody has the focus now, and nothing is sent.
void DropFocusWindow(TControl* control);

// A control going away: no capture, hover or focus may point at it (or inside it) afterwards.
// Nothing is sent to it.
void ForgetControl(TControl* control);

// The focus, active window and forms' focus bookkeeping no longer point inside control.
void ForgetFocusInside(TControl* control);

// A form asked to be moved by its caption: it follows the mouse until the left button is up.
void BeginWindowMove(TCustomForm* form);

// Runs a handler of user input as the message loop would: exceptions go to the application.
void Guarded(TObject* sender, const std::function<void()>& work);

// Whether control is container or lies inside it.
bool Inside(const TControl* control, const TControl* container);

// Moves item to the end of its parent's list (topMost: drawn last, over the others) or to the
// front; false when the list does not hold it.
template <typename T>
bool Restack(std::vector<T*>& list, T* item, bool topMost)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    if (topMost)
        list.push_back(item);
    else
        list.insert(list.begin(), item);
    return true;
}

// The anchors an alignment implies.
TAnchors AnchorsOfAlign(TAlign align);

// The device-coordinate bounds of what a canvas may draw now.
TRect DeviceClipOf(const TCanvas& canvas);

} // namespace ControlsInternal
