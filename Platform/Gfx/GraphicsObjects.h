#pragma once
#include <functional>
#include <string>

#include "Platform/Base/TObject.h"
#include "Platform/Gfx/Colors.h"

class TBitmap;

// Pens, brushes and fonts tell their listeners (the canvas, the control that owns them) of
// every change through OnChange.
class TGraphicsObject : public TObject {
public:
    std::function<void(TObject* sender)> OnChange;
    std::string ClassName() const override { return "TGraphicsObject"; }

protected:
    void Changed()
    {
        if (OnChange)
            OnChange(this);
    }
};

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// How a pen (or a shape's brush) combines with what is on the bitmap: the sixteen binary
// raster operations.
enum TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};

class TPen : public TGraphicsObject {
public:
    std::string ClassName() const override { return "TPen"; }

    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    int Width() const { return FWidth; }
    // Widths below 1 draw as 1, as the platform's cosmetic pens do.
    void SetWidth(int value);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle value);
    TPenMode Mode() const { return FMode; }
    void SetMode(TPenMode value);

    void Assign(const TPen& source);

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

// Giving a clear brush a colour makes it solid again; making it clear turns its colour white.
class TBrush : public TGraphicsObject {
public:
    std::string ClassName() const override { return "TBrush"; }

    TColor Color() const { return FColor; }
    void SetColor(TColor value);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle value);
    // A pattern tiled from the bitmap's origin; not owned (the caller keeps it alive while set).
    // While set it replaces the colour and style for fills.
    TBitmap* Bitmap() const { return FBitmap; }
    void SetBitmap(TBitmap* value);

    void Assign(const TBrush& source);

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    TBitmap* FBitmap = nullptr;
};
