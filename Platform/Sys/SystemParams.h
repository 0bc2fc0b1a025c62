#pragma once
#include <cstdint>

// The message beep and the mouse wheel's scroll-line setting, as the controls ask the operating
// system for them (the sizes of standard elements are in Platform/VCL/SystemMetrics.h).

// Plays the system's default beep on the sound device in force and counts it, so tests can
// see how often a control refused a key. The type (0, MB_ICONHAND, ...) picks no other sound.
void MessageBeep(unsigned type);
// Beeps since the process started; tests compare before and after.
std::uint64_t MessageBeepCount();

// Lines one notch of the wheel scrolls (SPI_GETWHEELSCROLLLINES); 3 unless set.
unsigned WheelScrollLines();
void SetWheelScrollLines(unsigned lines);
