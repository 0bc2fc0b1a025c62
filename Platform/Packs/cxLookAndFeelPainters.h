#pragma once
#include <string>

#include "Platform/Gfx/Canvas.h"
#include "Platform/Packs/cxStyles.h"
#include "Platform/VCL/Controls.h"

enum TcxLookAndFeelKind { lfFlat, lfStandard, lfUltraFlat, lfOffice11 };
enum class TcxSortGlyph { None, Up, Down };

// The colours a look-and-feel painter draws its parts with. Each kind has its defaults; the
// hook table lets a palette replace them (the dark palette of the data grids sets those of
// the ultra-flat painter).
struct TcxPainterColors {
    TColor HeaderFace = clBtnFace;
    TColor HeaderBorder = clBtnShadow;
    TColor HeaderLight = clBtnHighlight;
    TColor HeaderGradientTop = clWindow;
    TColor FooterFace = clBtnFace;
    TColor FooterBorder = clBtnShadow;
    TColor SortGlyph = clBtnShadow;
    TColor SmallButtonFace = clBtnFace;
    TColor SmallButtonBorder = clBtnShadow;
    TColor SmallButtonGlyph = clBtnText;
    TColor Border = clBtnShadow;
    TColor FilterBoxFace = clBtnFace;
};

// The hook table: one entry per kind, read at every paint.
TcxPainterColors& cxPainterHook(TcxLookAndFeelKind kind);
// Every entry back to its kind's defaults.
void ResetPainterHooks();

// Draws the framed parts of a grid for one look-and-feel kind.
class TcxCustomLookAndFeelPainter {
public:
    virtual ~TcxCustomLookAndFeelPainter() = default;
    virtual TcxLookAndFeelKind Kind() const = 0;
    const TcxPainterColors& Colors() const { return cxPainterHook(Kind()); }

    // A header cell: its face (the style's colour when the style sets one, or its tiled
    // picture), its frame, its text and the sort glyph at the right, left of reserve pixels
    // kept free at the right edge (for the filter button).
    virtual void DrawHeader(TCanvas& canvas, const TRect& bounds, const std::string& text, TAlignment alignment,
                            TcxSortGlyph glyph, const TcxViewParams& params, bool styled, int reserve = 0);
    virtual void DrawHeaderFrame(TCanvas& canvas, const TRect& bounds) = 0;
    virtual void DrawSortGlyph(TCanvas& canvas, const TRect& bounds, TcxSortGlyph glyph);
    // The footer band and one footer cell inside it.
    virtual void DrawFooterBand(TCanvas& canvas, const TRect& bounds, const TcxViewParams& params, bool styled);
    virtual void DrawFooterCell(TCanvas& canvas, const TRect& bounds, const std::string& text, TAlignment alignment,
                                const TcxViewParams& params);
    // A small square button: glyph 'x' a cross (the filter box's close button), 'v' a down
    // arrow (a header's filter button), '.' three dots (button edits), '<' and '>' triangles, '['
    // and ']' triangles with a bar (the navigator's buttons), anything else none.
    virtual void DrawSmallButton(TCanvas& canvas, const TRect& bounds, char glyph);
    // The control's outer border.
    virtual void DrawBorder(TCanvas& canvas, const TRect& bounds);
    virtual int BorderSize() const { return 1; }
};

TcxCustomLookAndFeelPainter& cxLookAndFeelPainter(TcxLookAndFeelKind kind);

// Fills rect with the picture repeated from its top-left corner.
void TileBitmap(TCanvas& canvas, const TRect& rect, const TBitmap& bitmap);
