#pragma once
#include <string>

#include "Platform/Gfx/Bitmap.h"
#include "Platform/Gfx/Colors.h"
#include "Platform/Gfx/Font.h"
#include "Platform/VCL/Classes.h"
#include "Platform/VCL/Sets.h"

// The values a style may set. Only what was assigned overrides what lies under the style, so a
// style that sets its colour alone keeps the font of the level below.
enum TcxStyleValue { svBitmap, svColor, svFont, svTextColor };
using TcxStyleValues = TSet<TcxStyleValue>;

// A named look for a part of a grid: background colour, text colour, font and a tiled
// background picture.
class TcxStyle : public TComponent {
    YJ_CLASS(TcxStyle, TComponent)
public:
    explicit TcxStyle(TComponent* owner = nullptr) : TComponent(owner) {}

    TcxStyleValues AssignedValues() const { return FAssigned; }
    void SetAssignedValues(TcxStyleValues value) { FAssigned = value; }

    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TColor TextColor() const { return FTextColor; }
    void SetTextColor(TColor value);
    const TFont& Font() const { return FFont; }
    void SetFont(const TFont& value);
    const TBitmap* Bitmap() const { return FAssigned.Contains(svBitmap) ? &FBitmap : nullptr; }
    void SetBitmap(const TBitmap& value);

private:
    TcxStyleValues FAssigned;
    TColor FColor = clWindow;
    TColor FTextColor = clWindowText;
    TFont FFont;
    TBitmap FBitmap;
};

// What a grid part is drawn with once the styles that apply to it are laid over its defaults.
struct TcxViewParams {
    TColor Color = clWindow;
    TColor TextColor = clWindowText;
    TFont Font;
    const TBitmap* Bitmap = nullptr;

    TcxViewParams() = default;
    TcxViewParams(const TcxViewParams& other) { *this = other; }
    TcxViewParams& operator=(const TcxViewParams& other)
    {
        Color = other.Color;
        TextColor = other.TextColor;
        Font.Assign(other.Font);
        Bitmap = other.Bitmap;
        return *this;
    }

    // Lays the assigned values of style over these; nullptr changes nothing.
    void Apply(const TcxStyle* style);
};
