#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "Platform/Gfx/GraphicsObjects.h"

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of font styles, written as the class library's sets are: {fsBold, fsItalic}.
class TFontStyles {
public:
    constexpr TFontStyles() = default;
    constexpr TFontStyles(std::initializer_list<TFontStyle> styles)
    {
        for (TFontStyle s : styles)
            FBits |= Bit(s);
    }
    static constexpr TFontStyles FromBits(std::uint8_t bits)
    {
        TFontStyles s;
        s.FBits = bits & 0x0F;
        return s;
    }

    constexpr bool Contains(TFontStyle s) const { return (FBits & Bit(s)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr std::uint8_t Bits() const { return FBits; }
    constexpr TFontStyles& Include(TFontStyle s)
    {
        FBits |= Bit(s);
        return *this;
    }
    constexpr TFontStyles& Exclude(TFontStyle s)
    {
        FBits &= static_cast<std::uint8_t>(~Bit(s));
        return *this;
    }
    friend constexpr TFontStyles operator+(TFontStyles a, TFontStyles b) { return FromBits(a.FBits | b.FBits); }
    friend constexpr TFontStyles operator-(TFontStyles a, TFontStyles b)
    {
        return FromBits(static_cast<std::uint8_t>(a.FBits & ~b.FBits));
    }
    friend constexpr TFontStyles operator*(TFontStyles a, TFontStyles b) { return FromBits(a.FBits & b.FBits); }
    friend constexpr bool operator==(TFontStyles, TFontStyles) = default;

private:
    static constexpr std::uint8_t Bit(TFontStyle s) { return static_cast<std::uint8_t>(1u << s); }
    std::uint8_t FBits = 0;
};

enum TFontPitch { fpDefault, fpVariable, fpFixed };

using TFontCharset = std::uint8_t;
constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset GB2312_CHARSET = 134;

// The screen's resolution: every point size converts to pixels at 96 per inch.
constexpr int ScreenPixelsPerInch = 96;

// A font as the class library describes it. Height < 0 is the character height in pixels,
// Height > 0 the cell height (with internal leading); Size is points at 96 DPI, so
// Height = -Size * 96 / 72, rounded half away from zero both ways.
class TFont : public TGraphicsObject {
public:
    std::string ClassName() const override { return "TFont"; }

    const std::string& Name() const { return FName; }
    void SetName(const std::string& value);
    int Size() const;
    void SetSize(int points);
    int Height() const { return FHeight; }
    void SetHeight(int pixels);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles value);
    TFontPitch Pitch() const { return FPitch; }
    void SetPitch(TFontPitch value);
    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TFontCharset Charset() const { return FCharset; }
    void SetCharset(TFontCharset value);
    int PixelsPerInch() const { return ScreenPixelsPerInch; }

    // Copies every attribute and fires OnChange once.
    void Assign(const TFont& source);

private:
    std::string FName = "MS Sans Serif";
    int FHeight = -11; // 8 points
    TFontStyles FStyle;
    TFontPitch FPitch = fpDefault;
    TColor FColor = clWindowText;
    TFontCharset FCharset = DEFAULT_CHARSET;
};
