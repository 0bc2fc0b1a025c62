#pragma once
#include <cstdint>
#include <string>

#include "Platform/Gfx/Canvas.h"
#include "Platform/Gfx/Colors.h"
#include "Platform/Gfx/Font.h"
#include "Platform/Gfx/Geometry.h"
#include "Platform/Packs/RzCommon.h"
#include "Platform/VCL/Sets.h"
#include "Platform/VCL/TypInfo.h"

class TControl;
class TWinControl;

// TSide, TSides, AllSides and SideInfo are the class library's (the panel pack's).

// Tagged text: <B> <I> <U> </F> set the style, <RED> <YELLOW> <BLUE> <GREEN> <BLACK> <PURPLE>
// and <$BBGGRR> the colour, </C> brings back the colour before the last colour tag, <BR> breaks
// the line. Drawing starts at rect's top-left and wraps at its right edge; later lines start at
// x = 0. The canvas's font is the starting font and keeps the last style and colour.
void DrawTagText(TCanvas* Canvas, const std::string& Text, const TRect& Rect, int LineGap);
// The plain text of a tagged text: tags removed, <BR> turned into CR LF.
std::string StripTagText(const std::string& Text);
// The width DrawTagText needs to draw the text without wrapping: its widest line, each run in
// the style its tags give it. The canvas's font is the starting font and is left as it was.
int TagTextWidth(TCanvas* Canvas, const std::string& Text);

// Frames. Bounds exclude Right and Bottom. A colour of clNone ($1FFFFFFF) draws nothing.
// Left and top in UpperLeftColor, right and bottom in LowerRightColor, each along the whole
// edge; returns Bounds shrunk by one on every side in Sides, drawn or not.
TRect DrawSides(TCanvas* Canvas, const TRect& Bounds, TColor UpperLeftColor, TColor LowerRightColor, TSides Sides);
TRect DrawBorderSides(TCanvas* Canvas, const TRect& Bounds, TColor Color, TSides Sides);
TRect DrawBorder(TCanvas* Canvas, const TRect& Bounds, TColor Color);
// Count frames inside each other with a 1-pixel pen; returns what is left inside.
TRect DrawBox(TCanvas* Canvas, const TRect& Bounds, TColor Color, TSides Sides, int Count);
// The frame of a kit edit over (0, 0, Width, Height): unless Flat a two-pixel ring of BackColor
// covering the standard edge, then one line of FrameColor on each side in Sides.
void DrawControlFrame(TCanvas* Canvas, int Width, int Height, bool Flat, TSides Sides, TColor FrameColor,
                      TColor BackColor);
// Width one-pixel lines inward from each side in Sides, each along the whole of Bounds.
void DrawSidesWidth(TCanvas* Canvas, const TRect& Bounds, TColor Color, TSides Sides, int Width);
// A dotted black frame; returns Bounds shrunk by one.
TRect DrawFocusBorder(TCanvas* Canvas, const TRect& Bounds);
// The flat scroll bar's and tab set's shaded box.
void DrawShadedBox(TCanvas* Canvas, const TRect& Bounds, TColor FillColor, TColor ShadeColor, TColor FrameColor,
                   bool Hot);

// Arrow glyphs of the drop-down and spin buttons, centred in Bounds.
void DrawDropDownArrow(TCanvas* Canvas, const TRect& Bounds, bool Flat, bool Enabled, bool Pressed);
// Direction 0 up, 1 down, 2 left, 3 right.
void DrawSpinArrow(TCanvas* Canvas, const TRect& Bounds, bool Flat, bool Enabled, bool Pressed, int Direction);

// Colours. System colours are resolved first.
void SplitHueSatLum(TColor Color, int& Hue, int& Saturation, int& Lightness);
bool ColorsAlike(TColor A, TColor B);
void ColorToRgbParts(TColor Color, std::uint8_t& Red, std::uint8_t& Green, std::uint8_t& Blue);
// The parent's published integer Color, else Default.
TColor ParentColorOf(const TControl* Control, TColor Default);

// Layout.
TRect CenterRect(const TRect& Bounds, int Width, int Height);
// The font's character height on the screen, plus 2.
int FontLineHeight(const TFont* Font);
// Repaints every direct child whose published Transparent is True.
void InvalidateTransparentChildren(TWinControl* Container);
// Paints the parent's background into Canvas under the control, so a transparent control shows
// what lies behind it.
void DrawParentBackground(TControl* Control, TCanvas* Canvas, bool InvalidateParent);
