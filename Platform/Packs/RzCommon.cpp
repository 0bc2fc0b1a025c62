/*
 * Draws the frames shared by the panel pack's controls, built from one-pixel rings. DrawFrameStyle
 * picks the colours and calls Ring up to twice; each call returns the rectangle left inside, which
 * the next ring or the caller carries on with. FrameStyleWidth gives the same thickness as a
 * number for layout code.
 */
#include "Platform/Packs/RzCommon.h"

#include "Platform/Gfx/Colors.h"

const TEnumInfo SideInfo{"TSide", {"sdLeft", "sdTop", "sdRight", "sdBottom"}};
const TEnumInfo FrameStyleInfo{"TFrameStyle",
                               {"fsNone", "fsFlat", "fsFlatBold", "fsFlatRounded", "fsGroove", "fsBump", "fsLowered",
                                "fsButtonDown", "fsRaised", "fsButtonUp", "fsStatus", "fsPopup"}};

namespace {

// One ring: left and top in upper, right and bottom in lower, on the given sides; returns the
// rectangle inside it.
TRect Ring(TCanvas& canvas, TRect r, TColor upper, TColor lower, TSides sides)
{
    // The brush is left solid and in the last colour used, so callers set it again before drawing
    // on.
    canvas.Brush()->SetStyle(bsSolid);
    auto line = [&](int l, int t, int rr, int b, TColor c) {
        canvas.Brush()->SetColor(c);
        canvas.FillRect({l, t, rr, b});
    };
    if (sides.Contains(sdLeft))
        line(r.Left, r.Top, r.Left + 1, r.Bottom, upper);
    if (sides.Contains(sdTop))
        line(r.Left, r.Top, r.Right, r.Top + 1, upper);
    // Drawn after left and top, the lower colour takes the top right and bottom left corner
    // pixels.
    if (sides.Contains(sdRight))
        line(r.Right - 1, r.Top, r.Right, r.Bottom, lower);
    if (sides.Contains(sdBottom))
        line(r.Left, r.Bottom - 1, r.Right, r.Bottom, lower);
    // Only the sides drawn shrink the rectangle: (0, 0, 100, 20) with left and top gives (1, 1,
    // 100, 20).
    if (sides.Contains(sdLeft))
        ++r.Left;
    if (sides.Contains(sdTop))
        ++r.Top;
    if (sides.Contains(sdRight))
        --r.Right;
    if (sides.Contains(sdBottom))
        --r.Bottom;
    return r;
}

} // namespace

int FrameStyleWidth(TFrameStyle style)
{
    // Each number must equal the rings DrawFrameStyle draws for that style, or contents would
    // overlap the frame or leave a gap.
    switch (style) {
    case fsNone:
        return 0;
    case fsFlat:
    case fsFlatRounded:
    case fsStatus:
    case fsPopup:
        return 1;
    default:
        return 2;
    }
}

TRect DrawFrameStyle(TCanvas& canvas, const TRect& rect, TFrameStyle style, TSides sides, TColor flatColor)
{
    switch (style) {
    case fsNone:
        return rect;
    case fsFlat:
    case fsFlatRounded:
        return Ring(canvas, rect, flatColor, flatColor, sides);
    case fsFlatBold:
        return Ring(canvas, Ring(canvas, rect, flatColor, flatColor, sides), flatColor, flatColor, sides);
    case fsGroove:
        // The nested call runs first and draws the outer ring; the second ring swaps the colours,
        // which makes the line look cut in.
        return Ring(canvas, Ring(canvas, rect, clBtnShadow, clBtnHighlight, sides), clBtnHighlight, clBtnShadow, sides);
    case fsBump:
        return Ring(canvas, Ring(canvas, rect, clBtnHighlight, clBtnShadow, sides), clBtnShadow, clBtnHighlight, sides);
    case fsLowered:
    case fsButtonDown:
        return Ring(canvas, Ring(canvas, rect, clBtnShadow, clBtnHighlight, sides), cl3DDkShadow, clBtnFace, sides);
    case fsRaised:
    case fsButtonUp:
        return Ring(canvas, Ring(canvas, rect, clBtnHighlight, cl3DDkShadow, sides), clBtnFace, clBtnShadow, sides);
    case fsStatus:
        return Ring(canvas, rect, clBtnShadow, clBtnHighlight, sides);
    case fsPopup:
        return Ring(canvas, rect, clBtnHighlight, clBtnShadow, sides);
    }
    return rect;
}
