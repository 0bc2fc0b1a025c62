#pragma once
#include <functional>

#include "Platform/VCL/Controls.h"

// Filters that see the input before the controls do: the stand-in of a thread mouse hook, and
// the key filter through which an open menu takes the keyboard. A filter answering true
// swallows the message. The filters live with the screen's input state, so that a module's
// filters see the input its host delivers.
namespace InputHooks {

struct TMouseHookInfo {
    UINT Message = 0;          // WM_MOUSEMOVE, WM_LBUTTONDOWN, ...
    // The control the message is about to reach; nullptr for a press outside every window of
    // the program (a presenter's pointer grab reports those while a menu is open).
    TControl* Target = nullptr;
    TPoint Screen;
};
using TMouseHook = std::function<bool(const TMouseHookInfo& info)>;
// WM_KEYDOWN, WM_KEYUP (key) or WM_CHAR (key is the character).
using TKeyHook = std::function<bool(UINT message, WORD key, TShiftState shift)>;

// The newest filter is asked first. Returns the handle to remove it with.
int AddMouseHook(TMouseHook hook);
void RemoveMouseHook(int handle);
int AddKeyHook(TKeyHook hook);
void RemoveKeyHook(int handle);

// Asks the filters in force; true when one swallowed the message.
bool FilterMouse(const TMouseHookInfo& info);
bool FilterKey(UINT message, WORD key, TShiftState shift);

} // namespace InputHooks
