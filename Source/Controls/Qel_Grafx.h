#pragma once
#include "Platform/Gfx/Bitmap.h"
#include "Platform/Gfx/Canvas.h"
#include "Platform/Gfx/Colors.h"
#include "Platform/Gfx/GdiConsts.h"
#include "Platform/Gfx/Geometry.h"
#include "Platform/VCL/TypInfo.h"

enum TGradientDirection {
    gdDiagonalUp, gdDiagonalDown, gdHorizontalEnd, gdHorizontalCenter, gdHorizontalBox, gdVerticalEnd,
    gdVerticalCenter, gdVerticalBox, gdSquareBox, gdBigSquareBox
};
// For publishing GradientDirection-like properties.
extern const TEnumInfo GradientDirectionInfo;

// A two-colour gradient over Bounds, in colour bands of at least Steps pixels (the kit passes 1).
// An empty Bounds draws nothing.
void DrawGradientRect(TCanvas* Canvas, const TRect& Bounds, TGradientDirection Direction, TColor StartColor,
                      TColor StopColor, int Steps);

// Copies SourceRect of Glyph, stretched to DestRect's size, to (0, 0) of Canvas, leaving out
// every pixel of TransparentColor. Canvas is a work bitmap's that holds the area drawn on.
void DrawTransparentGlyph(TCanvas* Canvas, TBitmap* Glyph, const TRect& DestRect, TColor TransparentColor,
                          const TRect& SourceRect);

// Fills (X, Y, Width, Height) from its painted top-left FilledWidth x FilledHeight part by
// copies of the painted part onto itself, doubling it down and then across.
void ReplicateBlit(TCanvas* DC, int X, int Y, int FilledWidth, int FilledHeight, int Width, int Height,
                   DWORD Rop = SRCCOPY);

// Turns a painted top-left quadrant of Width x Height into four mirror images: upside down into
// the bottom, then the left half mirrored into the right.
void MirrorQuadrants(TCanvas* DC, int Width, int Height);
