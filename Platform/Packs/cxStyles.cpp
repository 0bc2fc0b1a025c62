/*
 * Each setter stores a value and marks it assigned, and applying a style copies just the marked
 * values, so with several styles the last one applied wins.
 */
#include "Platform/Packs/cxStyles.h"

void TcxStyle::SetColor(TColor value)
{
    FColor = value;
    FAssigned.Include(svColor);
}

void TcxStyle::SetTextColor(TColor value)
{
    FTextColor = value;
    FAssigned.Include(svTextColor);
}

void TcxStyle::SetFont(const TFont& value)
{
    FFont.Assign(value);
    FAssigned.Include(svFont);
}

void TcxStyle::SetBitmap(const TBitmap& value)
{
    FBitmap.Assign(value);
    FAssigned.Include(svBitmap);
}

void TcxViewParams::Apply(const TcxStyle* style)
{
    if (!style)
        return;
    const TcxStyleValues values = style->AssignedValues();
    if (values.Contains(svFont))
        Font.Assign(style->Font());
    if (values.Contains(svColor))
        Color = style->Color();
    if (values.Contains(svTextColor))
        TextColor = style->TextColor();
    // The pointer refers to the style's own picture, so the style must outlive these parameters.
    if (values.Contains(svBitmap))
        Bitmap = style->Bitmap();
}
