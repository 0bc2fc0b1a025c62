#pragma once
#include <cstdint>

// The sizes of standard elements (GetSystemMetrics) live with the class library.
#include "Platform/VCL/SystemMetrics.h"

// The few user-interface services of the operating system the controls ask for: the message
// beep and the mouse wheel's scroll-line setting.

// Plays the system's default beep on the sound device in force and counts it, so tests can
// see how often a control refused a key. The type (0, MB_ICONHAND, ...) picks no other sound.
void MessageBeep(unsigned type);
// Beeps since the process started; tests compare before and after.
std::uint64_t MessageBeepCount();

// Lines one notch of the wheel scrolls (SPI_GETWHEELSCROLLLINES); 3 unless set.
unsigned WheelScrollLines();
void SetWheelScrollLines(unsigned lines);
