/*
 * Paints the header, footer, small button and border parts of a grid in four looks. A caller picks
 * a shared painter by kind; the base class lays down the face, then the frame, then text and sort
 * glyph, while the derived painters supply the header frame and, in one case, a thicker outer
 * border. Colours come from a mutable table with one entry per kind, looked up during drawing, so
 * a changed entry shows at the next paint. Table and painters are function statics that callers
 * borrow and do not own.
 */
#include "Platform/Packs/cxLookAndFeelPainters.h"

#include <algorithm>
#include <array>

namespace {

// Starts from the member initialisers of the struct and changes what differs, so lfFlat and
// lfStandard come back with the plain set.
TcxPainterColors DefaultColors(TcxLookAndFeelKind kind)
{
    TcxPainterColors c;
    if (kind == lfUltraFlat) {
        c.HeaderBorder = clBtnShadow;
        c.SortGlyph = clBtnText;
    } else if (kind == lfOffice11) {
        c.HeaderFace = 0xD8E9EC;
        c.HeaderGradientTop = 0xF7FBFB;
        c.HeaderBorder = 0x99A8AC;
        c.FooterFace = 0xD8E9EC;
        c.SortGlyph = 0x99A8AC;
    }
    return c;
}

std::array<TcxPainterColors, 4>& Hooks()
{
    // The order must follow the enum values 0 to 3, because cxPainterHook indexes the array with
    // the kind itself.
    static std::array<TcxPainterColors, 4> hooks = {DefaultColors(lfFlat), DefaultColors(lfStandard),
                                                    DefaultColors(lfUltraFlat), DefaultColors(lfOffice11)};
    return hooks;
}

// As in GDI, the end point itself is not painted; the coordinates in Bevel and the painters count
// on that.
void Line(TCanvas& canvas, int x1, int y1, int x2, int y2, TColor color)
{
    canvas.Pen()->SetColor(color);
    canvas.Pen()->SetWidth(1);
    canvas.Pen()->SetStyle(psSolid);
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

void Fill(TCanvas& canvas, const TRect& rect, TColor color)
{
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(color);
    canvas.FillRect(rect);
}

// Top and left in one colour, right and bottom in another, inside the rectangle.
void Bevel(TCanvas& canvas, const TRect& r, TColor topLeft, TColor bottomRight)
{
    // On a 4 by 3 rectangle at the origin the left line paints rows 2 and 1, the top line columns
    // 0 to 2, the right line rows 0 and 1, and the bottom line columns 3 down to 0. The last line
    // repaints the lower left corner, so that corner and the upper right one take the bottomRight
    // colour.
    Line(canvas, r.Left, r.Bottom - 1, r.Left, r.Top, topLeft);
    Line(canvas, r.Left, r.Top, r.Right - 1, r.Top, topLeft);
    Line(canvas, r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1, bottomRight);
    Line(canvas, r.Right - 1, r.Bottom - 1, r.Left - 1, r.Bottom - 1, bottomRight);
}

void Text(TCanvas& canvas, TRect r, const std::string& text, TAlignment alignment, const TcxViewParams& params)
{
    canvas.Font()->Assign(params.Font);
    canvas.Font()->SetColor(params.TextColor);
    // A clear brush keeps the text from painting a box over a gradient or picture; the solid style
    // is put back after the text.
    canvas.Brush()->SetStyle(bsClear);
    // DT_VCENTER works just with DT_SINGLELINE, and DT_NOPREFIX shows an ampersand as itself
    // instead of underlining the next letter.
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (alignment == taRightJustify)
        flags |= DT_RIGHT;
    else if (alignment == taCenter)
        flags |= DT_CENTER;
    canvas.DrawText(text, r, flags);
    canvas.Brush()->SetStyle(bsSolid);
}

class TFlatPainter : public TcxCustomLookAndFeelPainter {
public:
    TcxLookAndFeelKind Kind() const override { return lfFlat; }
    void DrawHeaderFrame(TCanvas& canvas, const TRect& r) override
    {
        Bevel(canvas, r, Colors().HeaderLight, Colors().HeaderBorder);
    }
};

class TStandardPainter : public TcxCustomLookAndFeelPainter {
public:
    TcxLookAndFeelKind Kind() const override { return lfStandard; }
    void DrawHeaderFrame(TCanvas& canvas, const TRect& r) override
    {
        // Two nested rings, the second one pixel further in, give a raised edge two pixels thick.
        Bevel(canvas, r, Colors().HeaderLight, cl3DDkShadow);
        Bevel(canvas, TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, Colors().HeaderFace,
              Colors().HeaderBorder);
    }
    // Must match the two rings that DrawBorder paints below.
    int BorderSize() const override { return 2; }
    void DrawBorder(TCanvas& canvas, const TRect& r) override
    {
        Bevel(canvas, r, Colors().Border, clBtnHighlight);
        Bevel(canvas, TRect{r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, cl3DDkShadow, cl3DLight);
    }
};

class TUltraFlatPainter : public TcxCustomLookAndFeelPainter {
public:
    TcxLookAndFeelKind Kind() const override { return lfUltraFlat; }
    void DrawHeaderFrame(TCanvas& canvas, const TRect& r) override
    {
        Bevel(canvas, r, Colors().HeaderBorder, Colors().HeaderBorder);
    }
};

class TOffice11Painter : public TcxCustomLookAndFeelPainter {
public:
    TcxLookAndFeelKind Kind() const override { return lfOffice11; }
    void DrawHeaderFrame(TCanvas& canvas, const TRect& r) override
    {
        // The baseline runs the full width, while the divider at the right stays clear of top and
        // bottom: in a header 20 pixels high it covers rows 2 to 16 and the baseline is row 19.
        Line(canvas, r.Left, r.Bottom - 1, r.Right, r.Bottom - 1, Colors().HeaderBorder);
        Line(canvas, r.Right - 1, r.Top + 2, r.Right - 1, r.Bottom - 3, Colors().HeaderBorder);
    }
};

// The gradient face of the Office 11 header, one colour per scan line.
void Gradient(TCanvas& canvas, const TRect& r, TColor top, TColor bottom)
{
    // System colour names hold an index instead of channel bytes, so both ends are resolved before
    // mixing.
    const TColor a = ColorToRGB(top), b = ColorToRGB(bottom);
    // Height less one makes the last row land exactly on the bottom colour; the floor of 1 avoids
    // dividing by zero for a single row.
    const int h = std::max(r.Height() - 1, 1);
    for (int y = r.Top; y < r.Bottom; ++y) {
        const int t = y - r.Top;
        auto mix = [&](int shift) {
            const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
            // Multiplying before dividing keeps the small steps: from 251 to 236 over 16 rows, row
            // 5 gives 251 - 15 * 5 / 15 = 246.
            return static_cast<TColor>((ca + (cb - ca) * t / h) & 0xFF) << shift;
        };
        Fill(canvas, TRect{r.Left, y, r.Right, y + 1}, mix(0) | mix(8) | mix(16));
    }
}

} // namespace

// Out-of-range kinds are clamped, so 7 reaches the last entry. The reference is to the live table:
// writes through it last until ResetPainterHooks, which assigns in place and leaves such
// references valid.
TcxPainterColors& cxPainterHook(TcxLookAndFeelKind kind) { return Hooks()[std::clamp<int>(kind, 0, 3)]; }

void ResetPainterHooks()
{
    for (int k = 0; k < 4; ++k)
        Hooks()[k] = DefaultColors(static_cast<TcxLookAndFeelKind>(k));
}

TcxCustomLookAndFeelPainter& cxLookAndFeelPainter(TcxLookAndFeelKind kind)
{
    static TFlatPainter flat;
    static TStandardPainter standard;
    static TUltraFlatPainter ultraFlat;
    static TOffice11Painter office11;
    switch (kind) {
    case lfFlat:
        return flat;
    case lfUltraFlat:
        return ultraFlat;
    case lfOffice11:
        return office11;
    default:
        return standard;
    }
}

void TileBitmap(TCanvas& canvas, const TRect& rect, const TBitmap& bitmap)
{
    // A zero width or height would keep the loops below from advancing.
    if (bitmap.Width() <= 0 || bitmap.Height() <= 0)
        return;
    const int saved = canvas.SaveDC();
    // Tiles are drawn whole, and the clip cuts the overhang: 30-pixel tiles across 100 pixels
    // start at 0, 30, 60 and 90, the last sticking out by 20. RestoreDC lifts the clip again.
    canvas.IntersectClipRect(rect);
    for (int y = rect.Top; y < rect.Bottom; y += bitmap.Height())
        for (int x = rect.Left; x < rect.Right; x += bitmap.Width())
            canvas.Draw(x, y, &bitmap);
    canvas.RestoreDC(saved);
}

void TcxCustomLookAndFeelPainter::DrawHeader(TCanvas& canvas, const TRect& bounds, const std::string& text,
                                             TAlignment alignment, TcxSortGlyph glyph, const TcxViewParams& params,
                                             bool styled, int reserve)
{
    // A picture wins over a colour, and a style's colour over the look's own face. When styled is
    // false params.Color is ignored, though the text still takes its font and colour from params.
    if (params.Bitmap)
        TileBitmap(canvas, bounds, *params.Bitmap);
    else if (styled)
        Fill(canvas, bounds, params.Color);
    else if (Kind() == lfOffice11)
        Gradient(canvas, bounds, Colors().HeaderGradientTop, Colors().HeaderFace);
    else
        Fill(canvas, bounds, Colors().HeaderFace);
    DrawHeaderFrame(canvas, bounds);
    // With bounds 0 to 100 and a reserve of 16, inner ends at 84. The text then ends at 81, or at
    // 69 with a glyph, which itself covers columns 71 to 77.
    const TRect inner{bounds.Left, bounds.Top, bounds.Right - reserve, bounds.Bottom};
    TRect textRect{inner.Left + 3, inner.Top + 1, inner.Right - 3, inner.Bottom - 1};
    if (glyph != TcxSortGlyph::None)
        textRect.Right -= 12;
    Text(canvas, textRect, text, alignment, params);
    DrawSortGlyph(canvas, inner, glyph);
}

void TcxCustomLookAndFeelPainter::DrawSortGlyph(TCanvas& canvas, const TRect& bounds, TcxSortGlyph glyph)
{
    if (glyph == TcxSortGlyph::None)
        return;
    // A triangle seven pixels wide and four high, pointing up for ascending.
    const int cx = bounds.Right - 10, cy = (bounds.Top + bounds.Bottom) / 2;
    const TColor color = Colors().SortGlyph;
    for (int i = 0; i < 4; ++i) {
        // Row i is 2i + 1 pixels wide. Up widens downwards from cy - 2 and Down widens upwards
        // from cy + 1, so both fill the same four rows.
        const int y = glyph == TcxSortGlyph::Up ? cy - 2 + i : cy + 1 - i;
        Fill(canvas, TRect{cx - i, y, cx + i + 1, y + 1}, color);
    }
}

void TcxCustomLookAndFeelPainter::DrawFooterBand(TCanvas& canvas, const TRect& bounds, const TcxViewParams& params,
                                                 bool styled)
{
    if (params.Bitmap)
        TileBitmap(canvas, bounds, *params.Bitmap);
    else
        Fill(canvas, bounds, styled ? params.Color : Colors().FooterFace);
    // Drawn after the face, which would otherwise cover it.
    Line(canvas, bounds.Left, bounds.Top, bounds.Right, bounds.Top, Colors().FooterBorder);
}

void TcxCustomLookAndFeelPainter::DrawFooterCell(TCanvas& canvas, const TRect& bounds, const std::string& text,
                                                 TAlignment alignment, const TcxViewParams& params)
{
    // A cell without text gets no frame either, leaving the band visible there.
    if (text.empty())
        return;
    Bevel(canvas, bounds, Colors().FooterBorder, Colors().HeaderLight);
    Text(canvas, TRect{bounds.Left + 3, bounds.Top + 1, bounds.Right - 3, bounds.Bottom - 1}, text, alignment, params);
}

void TcxCustomLookAndFeelPainter::DrawSmallButton(TCanvas& canvas, const TRect& r, char glyph)
{
    Fill(canvas, r, Colors().SmallButtonFace);
    Bevel(canvas, r, Colors().SmallButtonBorder, Colors().SmallButtonBorder);
    const TColor c = Colors().SmallButtonGlyph;
    const int cx = (r.Left + r.Right) / 2, cy = (r.Top + r.Bottom) / 2;
    if (glyph == 'v') {
        for (int i = 0; i < 4; ++i)
            Fill(canvas, TRect{cx - 3 + i, cy - 1 + i, cx + 4 - i, cy + i}, c);
    } else if (glyph == 'x') {
        for (int i = -2; i <= 2; ++i) {
            Fill(canvas, TRect{cx + i, cy + i, cx + i + 1, cy + i + 1}, c);
            Fill(canvas, TRect{cx + i, cy - i, cx + i + 1, cy - i + 1}, c);
        }
    } else if (glyph == '<' || glyph == '>' || glyph == '[' || glyph == ']') {
        // A triangle four pixels deep pointing left or right; first and last add a bar.
        const bool left = glyph == '<' || glyph == '[';
        // Column i is 2i + 1 pixels high; the tip is at cx - 2 when pointing left and at cx + 1
        // when pointing right.
        for (int i = 0; i < 4; ++i) {
            const int x = left ? cx - 2 + i : cx + 1 - i;
            Fill(canvas, TRect{x, cy - i, x + 1, cy + i + 1}, c);
        }
        // The bar is as high as the triangle's base and leaves one empty column before the tip.
        if (glyph == '[')
            Fill(canvas, TRect{cx - 4, cy - 3, cx - 3, cy + 4}, c);
        if (glyph == ']')
            Fill(canvas, TRect{cx + 3, cy - 3, cx + 4, cy + 4}, c);
    } else if (glyph == '.') {
        for (int i = -3; i <= 3; i += 3)
            Fill(canvas, TRect{cx + i, cy + 1, cx + i + 1, cy + 2}, c);
    }
}

void TcxCustomLookAndFeelPainter::DrawBorder(TCanvas& canvas, const TRect& r)
{
    Bevel(canvas, r, Colors().Border, Colors().Border);
}
