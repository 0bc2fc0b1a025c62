#pragma once
#include <string_view>

#include "Platform/VCL/Controls.h"

// Input as the window manager delivers it, for tests and for the host's window presenter.
// Mouse input is given at a point of a control's client area and goes to the deepest visible,
// enabled control there (or to the control holding the capture); enter and leave notices
// follow the mouse. Keys go to the control with the focus (or the active form), offered to
// the dialog-key pass (Tab, arrows, Enter, Escape, accelerators) before the key events.
// Exceptions escaping the handlers go to the application, as from the message loop.
namespace Input {

void MouseMove(TControl* at, int x, int y, TShiftState shift = {});
void MouseDown(TControl* at, int x, int y, TMouseButton button = mbLeft, TShiftState shift = {});
void MouseUp(TControl* at, int x, int y, TMouseButton button = mbLeft, TShiftState shift = {});
// Move, press and release.
void Click(TControl* at, int x, int y, TShiftState shift = {});
// The second press of a double click, as the platform reports it (a presenter tells it by time
// and distance from the first).
void MouseDblDown(TControl* at, int x, int y, TMouseButton button = mbLeft, TShiftState shift = {});
// Press, release, double click and release, as the platform reports a double click.
void DblClick(TControl* at, int x, int y, TShiftState shift = {});
// To the focused control first, then up its parents until one answers.
void MouseWheel(TControl* at, int x, int y, int delta, TShiftState shift = {});

// True when the dialog-key pass took the key (no character follows it then).
bool KeyDown(WORD key, TShiftState shift = {});
void KeyUp(WORD key, TShiftState shift = {});
void Char(char ch, TShiftState shift = {});
// Press, the key's character unless the dialog-key pass took it, release.
void Key(WORD key, TShiftState shift = {});
// Each byte of the text's GBK form as a character, as an ANSI window receives typed text.
void Type(std::string_view utf8);

// A WM_KEYDOWN posted to the window: when the pump reaches it, it goes through the dialog-key
// pass and the key events like a pressed key (a posted Tab moves the focus on). Nothing
// happens when the window is gone by then.
void PostKeyDown(TWinControl* target, WORD key);

// The character a key gives with the modifiers (0 for none).
char TranslateKey(WORD key, TShiftState shift);

} // namespace Input
