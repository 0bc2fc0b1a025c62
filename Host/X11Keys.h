#pragma once
#include <string>

#include "Platform/VCL/Controls.h"

// The keyboard as the controls expect it: an X key symbol as the virtual-key code of the same key
// on the usual layout, and X modifier masks as shift states.
namespace X11Keys {

// The virtual key of a key whose unshifted symbol is keysym (letters and digits by their key, the
// keypad's digits only when shiftedKeysym is one, i.e. Num Lock is on); 0 for a key with no code.
WORD VirtualKey(unsigned long keysym, unsigned long shiftedKeysym);
// Shift, Ctrl and Alt of an X event's state; pressing or releasing a modifier key counts that
// key as held or let go, as the key message of a modifier reports it.
TShiftState ShiftState(unsigned int state, WORD key = 0, bool pressed = false);
// Latin-1 text, as a display without an input method types it, in UTF-8.
std::string Latin1ToUtf8(const char* text, int length);
// UTF-8 text as Latin-1 (the STRING type of X selections): a character Latin-1 lacks, or a
// broken sequence, becomes '?'.
std::string Utf8ToLatin1(const std::string& utf8);

} // namespace X11Keys
