#pragma once
#include "Platform/Gfx/Colors.h"

// The module's one dark colour scheme ($BBGGRR). The skin applier hands these to the controls
// of a screen and the tag-text renderer uses them for its colour tags; they never change.
inline constexpr TColor UIRed = 0x5561FD;
inline constexpr TColor UIGreen = 0x119E37;
inline constexpr TColor UIBlue = 0xFF3C3C;
inline constexpr TColor UIValueText = 0xEFEFEF;
inline constexpr TColor UIBlack = 0x0A0A0A;
inline constexpr TColor UIText = 0xC0C0C0;
inline constexpr TColor UIEditLabelText = 0x808080;
inline constexpr TColor UIGradient = 0x404040;
inline constexpr TColor UIFlatFrame = 0x595959;
inline constexpr TColor UIButtonFace = 0x404040;
inline constexpr TColor UIButtonFrame = 0x404040;
inline constexpr TColor UIButtonHotFrame = 0xC0C0C0;
inline constexpr TColor UIControlBack = 0x404040;
inline constexpr TColor UIFrame = 0x595959;
inline constexpr TColor UIBack = 0x262626;
