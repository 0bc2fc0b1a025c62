#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Platform/Base/TObject.h"
#include "Platform/Gfx/Bitmap.h"
#include "Platform/Gfx/Font.h"
#include "Platform/Gfx/GdiConsts.h"
#include "Platform/Gfx/Geometry.h"
#include "Platform/Gfx/GraphicsObjects.h"
#include "Platform/Gfx/Region.h"
#include "Platform/Gfx/TextRender.h"

// Draws into a TBitmap with the platform's device-context geometry: fills and rectangles leave
// out their right column and bottom row, LineTo leaves out its end point, 1-pixel lines follow
// the platform's Bresenham steps in every octant. Coordinates are logical: a device point is
// the logical point minus the window origin plus the viewport origin. A solid brush also paints
// the background of text and of the gaps of dotted lines, as the class library's canvas does.
class TCanvas : public TObject {
public:
    explicit TCanvas(TBitmap* target = nullptr);
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    std::string ClassName() const override { return "TCanvas"; }

    std::function<void(TObject* sender)> OnChange;
    std::function<void(TObject* sender)> OnChanging;

    // The bitmap drawn into (it must outlive the canvas); changing it resets clip, origins and
    // pen position, as resizing the canvas's own bitmap does.
    TBitmap* Bitmap() const { return FTarget; }
    void SetBitmap(TBitmap* target);
    // Forgets the clip region, the origins and the saved states (after the target was resized).
    void ResetState();

    TPen* Pen() { return &FPen; }
    TBrush* Brush() { return &FBrush; }
    TFont* Font() { return &FFont; }
    void SetPen(const TPen& value) { FPen.Assign(value); }
    void SetBrush(const TBrush& value) { FBrush.Assign(value); }
    void SetFont(const TFont& value) { FFont.Assign(value); }

    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint p) { FPenPos = p; }
    DWORD CopyMode() const { return FCopyMode; }
    void SetCopyMode(DWORD rop) { FCopyMode = rop; }
    // The bounds of what can be drawn, in logical coordinates.
    TRect ClipRect() const;
    // CLR_INVALID outside the drawable area.
    TColor Pixels(int x, int y) const;
    void SetPixels(int x, int y, TColor color);

    // Shapes. The pen outlines and the brush fills; a clear pen leaves the filled area one pixel
    // smaller on the right and bottom, as the platform does.
    void FillRect(const TRect& rect);
    void FrameRect(const TRect& rect);
    void DrawFocusRect(const TRect& rect);
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
    void Ellipse(int left, int top, int right, int bottom);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    void Polygon(std::span<const TPoint> points);
    void Polyline(std::span<const TPoint> points);

    // Text (UTF-8). TextOut moves the pen position to the end of the text, as the class library does.
    void TextOut(int x, int y, const std::string& text);
    // Text clipped to rect; a solid brush fills the whole rect first.
    void TextRect(const TRect& rect, int x, int y, const std::string& text);
    int TextWidth(const std::string& text);
    int TextHeight(const std::string& text);
    TSize TextExtent(const std::string& text);
    TTextMetric TextMetric();
    // The platform's DrawText: returns the text height (from rect.Top to the text's bottom with
    // DT_VCENTER or DT_BOTTOM); with DT_CALCRECT only measures and sets rect's Right and Bottom.
    int DrawText(const std::string& text, TRect& rect, UINT flags);

    // Pictures. Draw and StretchDraw use CopyMode; a transparent bitmap leaves out its
    // transparent colour, a bitmap with defined alpha is blended.
    void Draw(int x, int y, const TGraphic* graphic);
    void StretchDraw(const TRect& rect, const TGraphic* graphic);
    void CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect);
    // Copies sourceRect of bitmap to dest, painting the pixels of color with this canvas's brush.
    void BrushCopy(const TRect& dest, TBitmap* bitmap, const TRect& sourceRect, TColor color);

    // Device-context operations. Negative extents mirror; source pixels outside the source
    // bitmap are not copied. The source may be this canvas.
    bool BitBlt(int x, int y, int width, int height, TCanvas* source, int sx, int sy, DWORD rop);
    bool StretchBlt(int x, int y, int width, int height, TCanvas* source, int sx, int sy, int sw,
                    int sh, DWORD rop);
    bool PatBlt(int x, int y, int width, int height, DWORD rop);
    // Copies every source pixel that is not transparentColor (stretching, never mirroring).
    bool TransparentBlt(int x, int y, int width, int height, TCanvas* source, int sx, int sy, int sw,
                        int sh, TColor transparentColor);
    // Copies the source where the mask (same extents as the source) is black; white is left out.
    bool MaskedStretchBlt(int x, int y, int width, int height, TCanvas* source, int sx, int sy, int sw,
                          int sh, const TBitmap& mask, int mx, int my);

    // Saves clip, origins, pen position, copy mode, pen, brush and font; returns the level.
    int SaveDC();
    // A positive level restores that state; -1 the last one.
    bool RestoreDC(int level);
    // Clip rectangles are logical and taken at the origins in force.
    void IntersectClipRect(const TRect& rect);
    void ExcludeClipRect(const TRect& rect);
    // Replaces the clip with one rectangle in device coordinates; nullptr removes the clip.
    void SelectClipRect(const TRect* rect);
    bool HasClipRegion() const { return FHasClip; }
    TPoint WindowOrg() const { return FWindowOrg; }
    TPoint SetWindowOrg(TPoint origin);
    TPoint ViewportOrg() const { return FViewportOrg; }
    TPoint SetViewportOrg(TPoint origin);
    // Shifts what is drawn by (dx, dy): moves the window origin by (-dx, -dy).
    void MoveWindowOrg(int dx, int dy);
    TPoint LogicalToDevice(TPoint p) const
    {
        return {p.X - FWindowOrg.X + FViewportOrg.X, p.Y - FWindowOrg.Y + FViewportOrg.Y};
    }
    TPoint DeviceToLogical(TPoint p) const
    {
        return {p.X + FWindowOrg.X - FViewportOrg.X, p.Y + FWindowOrg.Y - FViewportOrg.Y};
    }

    // Helpers of the canvas's own source files.
    struct PixelOps;
    struct TextRun;

private:
    struct State;
    struct BlitOp;

    void Changing();
    void Changed();
    const std::vector<TRect>& DeviceClip() const;
    void InvalidateClip() { FClipValid = false; }
    bool Drawable() const { return FTarget && FTarget->Width() > 0 && FTarget->Height() > 0; }
    // A logical rectangle in device coordinates, normalised.
    TRect ToDevice(const TRect& r) const
    {
        TPoint a = LogicalToDevice(r.TopLeft()), b = LogicalToDevice(r.BottomRight());
        return TRect{a.X, a.Y, b.X, b.Y}.Normalized();
    }
    std::shared_ptr<TFontFace> Face();

    // Shape helpers (device coordinates).
    void StrokeLine(TPoint a, TPoint b, bool lastPixel, int& dashPos);
    void StrokeChain(std::span<const TPoint> points, bool closed);
    void FillMask(const TRect& box, const std::vector<std::uint8_t>& mask, bool pen);
    void PaintShape(const TRect& box, int ellipseWidth, int ellipseHeight);
    bool Blit(int x, int y, int w, int h, const TBitmap* src, int sx, int sy, int sw, int sh, const BlitOp& op);
    void DrawBitmap(const TRect& rect, const TBitmap& bitmap);
    void DrawTextLine(int x, int y, const TextRun& run, bool opaque, const TRect* clip, bool prefixOnly);

    TBitmap* FTarget = nullptr;
    TPen FPen;
    TBrush FBrush;
    TFont FFont;
    TPoint FPenPos;
    DWORD FCopyMode = SRCCOPY;
    TRegion FClip;
    bool FHasClip = false;
    TPoint FWindowOrg;
    TPoint FViewportOrg;
    std::vector<std::unique_ptr<State>> FSaved;
    mutable std::vector<TRect> FClipRects;
    mutable bool FClipValid = false;
    mutable TSize FClipSize; // the target's size the clip rectangles were cut to
    std::shared_ptr<TFontFace> FFace;
    std::string FFaceName;
    int FFaceHeight = 0;
    TFontStyles FFaceStyle;
    bool FFaceTestMode = false;
};
