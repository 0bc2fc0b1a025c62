/*
 * Changes to pens and brushes are stored here, and a setter runs Changed, and so OnChange, only
 * when the stored state really differs. Assign copies the drawing fields without comparing and
 * sends one notice; OnChange is not copied, so the target keeps its own listener.
 */
#include "Platform/Gfx/GraphicsObjects.h"

void TPen::SetColor(TColor value)
{
    if (FColor != value) {
        FColor = value;
        Changed();
    }
}

void TPen::SetWidth(int value)
{
    // Clamped before the comparison, so SetWidth(0) on a pen of width 1 sends no notice.
    if (value < 1)
        value = 1;
    if (FWidth != value) {
        FWidth = value;
        Changed();
    }
}

void TPen::SetStyle(TPenStyle value)
{
    if (FStyle != value) {
        FStyle = value;
        Changed();
    }
}

void TPen::SetMode(TPenMode value)
{
    if (FMode != value) {
        FMode = value;
        Changed();
    }
}

void TPen::Assign(const TPen& source)
{
    if (&source == this)
        return;
    FColor = source.FColor;
    FWidth = source.FWidth;
    FStyle = source.FStyle;
    FMode = source.FMode;
    Changed();
}

void TBrush::SetColor(TColor value)
{
    // Giving a clear brush a colour makes it solid again, and drops a pattern.
    TBrushStyle style = FStyle == bsClear ? bsSolid : FStyle;
    // FBitmap is tested as well, because setting the same colour again must still drop a pattern.
    if (FColor != value || FStyle != style || FBitmap) {
        FColor = value;
        FStyle = style;
        FBitmap = nullptr;
        Changed();
    }
}

void TBrush::SetStyle(TBrushStyle value)
{
    TColor color = value == bsClear ? clWhite : FColor;
    if (FStyle != value || FColor != color) {
        FStyle = value;
        FColor = color;
        Changed();
    }
}

void TBrush::SetBitmap(TBitmap* value)
{
    if (FBitmap != value) {
        FBitmap = value;
        Changed();
    }
}

void TBrush::Assign(const TBrush& source)
{
    if (&source == this)
        return;
    FColor = source.FColor;
    FStyle = source.FStyle;
    FBitmap = source.FBitmap;
    Changed();
}
