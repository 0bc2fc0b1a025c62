/*
 * Implements the font attribute setters so that Changed runs only when a stored value really
 * differs, which spares listeners needless notifications. The height in pixels is the only size
 * kept; the point size is computed from it on request and converted back on setting.
 */
#include "Platform/Gfx/Font.h"

#include "Platform/Gfx/Geometry.h"

void TFont::SetName(const std::string& value)
{
    // An empty name is ignored, so the font keeps the name it had.
    if (!value.empty() && FName != value) {
        FName = value;
        Changed();
    }
}

// A height of -11 gives 11 * 72 / 96 = 8.25, so 8 points; a positive cell height yields a negative
// size.
int TFont::Size() const { return -MulDiv(FHeight, 72, ScreenPixelsPerInch); }

// 8 points give 10.67, stored as -11.
void TFont::SetSize(int points) { SetHeight(-MulDiv(points, ScreenPixelsPerInch, 72)); }

void TFont::SetHeight(int pixels)
{
    if (FHeight != pixels) {
        FHeight = pixels;
        Changed();
    }
}

void TFont::SetStyle(TFontStyles value)
{
    if (FStyle != value) {
        FStyle = value;
        Changed();
    }
}

void TFont::SetPitch(TFontPitch value)
{
    if (FPitch != value) {
        FPitch = value;
        Changed();
    }
}

void TFont::SetColor(TColor value)
{
    if (FColor != value) {
        FColor = value;
        Changed();
    }
}

void TFont::SetCharset(TFontCharset value)
{
    if (FCharset != value) {
        FCharset = value;
        Changed();
    }
}

void TFont::Assign(const TFont& source)
{
    if (&source == this)
        return;
    // Fields are copied directly because going through the setters would call Changed once per
    // differing attribute.
    FName = source.FName;
    FHeight = source.FHeight;
    FStyle = source.FStyle;
    FPitch = source.FPitch;
    FColor = source.FColor;
    FCharset = source.FCharset;
    Changed();
}
