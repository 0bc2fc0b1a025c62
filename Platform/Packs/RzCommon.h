#pragma once
#include "Platform/Gfx/Canvas.h"
#include "Platform/VCL/Sets.h"
#include "Platform/VCL/TypInfo.h"

// The sides of a frame; stored as four bits (left 1, top 2, right 4, bottom 8).
enum TSide { sdLeft, sdTop, sdRight, sdBottom };
using TSides = TSet<TSide>;
inline constexpr TSides AllSides{sdLeft, sdTop, sdRight, sdBottom};
// For publishing FrameSides-like properties.
extern const TEnumInfo SideInfo;

// The border looks of the panel pack.
enum TFrameStyle {
    fsNone, fsFlat, fsFlatBold, fsFlatRounded, fsGroove, fsBump, fsLowered, fsButtonDown, fsRaised, fsButtonUp,
    fsStatus, fsPopup
};
extern const TEnumInfo FrameStyleInfo;

// Draws one border of the style on the given sides of rect and returns what lies inside
// (flat styles in flatColor; the others in the button highlight and shadow colours).
TRect DrawFrameStyle(TCanvas& canvas, const TRect& rect, TFrameStyle style, TSides sides, TColor flatColor);
// The border's width on each side for a style.
int FrameStyleWidth(TFrameStyle style);
