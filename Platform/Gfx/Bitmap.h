#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Base/Exception.h"
#include "Platform/Base/TObject.h"
#include "Platform/Gfx/Colors.h"
#include "Platform/Gfx/Geometry.h"

class TCanvas;

// A damaged or unknown image, and an operation a graphic cannot do.
YJ_DECLARE_EXCEPTION(EInvalidGraphic, Exception);
YJ_DECLARE_EXCEPTION(EInvalidGraphicOperation, Exception);

// Base of the pictures a canvas can draw.
class TGraphic : public TObject {
public:
    std::function<void(TObject* sender)> OnChange;
    std::string ClassName() const override { return "TGraphic"; }

    virtual int Width() const = 0;
    virtual int Height() const = 0;
    bool Empty() const { return Width() <= 0 || Height() <= 0; }
    virtual bool Transparent() const { return false; }
    // Draws the whole graphic stretched over rect (the canvas's copy mode applies).
    virtual void Draw(TCanvas& canvas, const TRect& rect) const = 0;

protected:
    void Changed()
    {
        if (OnChange)
            OnChange(this);
    }
};

// Every bitmap keeps 32 bits a pixel whatever the format says; the format is remembered for saving.
enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };
// afDefined: the top byte of each pixel is a straight alpha that Draw blends with.
enum TAlphaFormat { afIgnored, afDefined };

// An off-screen 32-bit bitmap, top row first. Pixel words are 0xAARRGGBB (blue in the lowest
// byte); drawing leaves the top byte 0. The bitmap owns its canvas.
class TBitmap : public TGraphic {
public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap() override;
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;
    std::string ClassName() const override { return "TBitmap"; }

    int Width() const override { return FWidth; }
    int Height() const override { return FHeight; }
    void SetWidth(int value) { SetSize(value, FHeight); }
    void SetHeight(int value) { SetSize(FWidth, value); }
    // Keeps the overlapping part of the picture; new area takes the canvas's brush colour.
    // Negative sizes count as 0.
    void SetSize(int width, int height);

    TPixelFormat PixelFormat() const { return FPixelFormat; }
    void SetPixelFormat(TPixelFormat value);
    TAlphaFormat AlphaFormat() const { return FAlphaFormat; }
    void SetAlphaFormat(TAlphaFormat value);

    bool Transparent() const override { return FTransparent; }
    void SetTransparent(bool value);
    // tmAuto: the bottom-left pixel; tmFixed: the colour set.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor value);
    TTransparentMode TransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode value);

    TCanvas* Canvas();
    // A row's pixels; a row outside the bitmap raises EInvalidGraphicOperation.
    std::uint32_t* ScanLine(int row);
    const std::uint32_t* ScanLine(int row) const;
    std::uint32_t* Bits() { return FPixels.data(); }
    const std::uint32_t* Bits() const { return FPixels.data(); }
    // The colour at a point; CLR_INVALID (-1) outside.
    TColor Pixel(int x, int y) const;

    void Assign(const TBitmap& source);
    void Draw(TCanvas& canvas, const TRect& rect) const override;
    // A black-and-white mask of the same size: white where the pixel is transparentColor.
    std::unique_ptr<TBitmap> CreateMask(TColor transparentColor) const;

    // Reads a BMP file (24/32-bit, 1/4/8-bit palettes); anything else raises EInvalidGraphic.
    void LoadFromFile(const std::string& fileName);
    void LoadFromMemory(std::string_view bytes);
    // Writes a BMP file: 24 bits a pixel for pf24bit and lower, else 32.
    void SaveToFile(const std::string& fileName) const;

    // Called by the canvas after drawing and by every change of the picture.
    void Modified() { Changed(); }

private:
    int FWidth = 0;
    int FHeight = 0;
    std::vector<std::uint32_t> FPixels;
    TPixelFormat FPixelFormat = pf32bit;
    TAlphaFormat FAlphaFormat = afIgnored;
    bool FTransparent = false;
    TColor FTransparentColor = clDefault;
    TTransparentMode FTransparentMode = tmAuto;
    std::unique_ptr<TCanvas> FCanvas;
};

// A picture of any format the platform reads (BMP, PNG, JPEG), held as a bitmap.
class TPicture : public TObject {
public:
    TPicture();
    ~TPicture() override;
    std::function<void(TObject* sender)> OnChange;
    std::string ClassName() const override { return "TPicture"; }

    // Null when the picture is empty.
    TGraphic* Graphic() const { return FBitmap.get(); }
    // The picture as a bitmap, created empty when there is none.
    TBitmap* Bitmap();
    int Width() const { return FBitmap ? FBitmap->Width() : 0; }
    int Height() const { return FBitmap ? FBitmap->Height() : 0; }
    bool Empty() const { return !FBitmap || FBitmap->Empty(); }

    // The format is told by the file's first bytes, not by its name.
    void LoadFromFile(const std::string& fileName);
    void LoadFromMemory(std::string_view bytes);
    // ".png" writes PNG, anything else BMP.
    void SaveToFile(const std::string& fileName) const;
    void Assign(const TPicture& source);
    void Assign(const TBitmap& source);
    void Clear();

private:
    void Changed();
    std::unique_ptr<TBitmap> FBitmap;
};
