// The main window's own painting: the two tab bars drawn from their pictures and the dark
// scroll bar beside the ware-kind tabs.
#include <algorithm>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Source/Controls/Qel_Grafx.h"
#include "Source/Frames/uJQFormMain.h"

namespace {

// Width of the unscaled cap at either end of a tab picture; DrawTabPicture refuses a picture that
// cannot supply two of them, 10 columns.
constexpr int EdgeWidth = 5;

// A picture of the resource folder; a missing or unreadable file leaves it empty.
void LoadPicture(TBitmap& picture, const std::string& folder, const char* name)
{
    std::string path = FindFileCaseInsensitive(folder, name);
    if (path.empty() || !FileExists(path))
        return;
    try {
        picture.LoadFromFile(path);
    } catch (const Exception&) {
        // Zero size is what the drawing functions test for, so a damaged file ends as an unpainted
        // tab or background instead of an exception out of Load.
        picture.SetSize(0, 0);
    }
}

// Leaves the pen in the given colour, so a caller passes its colour with each line and never
// relies on the one before.
void Line(TCanvas* canvas, TColor color, int x1, int y1, int x2, int y2)
{
    canvas->Pen()->SetColor(color);
    canvas->MoveTo(x1, y1);
    canvas->LineTo(x2, y2);
}

} // namespace

// Each picture is loaded on its own: one missing file leaves the other five usable.
void TTabPictures::Load(const std::string& resourceDir)
{
    LoadPicture(WareBack, resourceDir, "Tab_Ware_BK.bmp");
    LoadPicture(WareNormal, resourceDir, "Tab_Ware_Btn1.bmp");
    LoadPicture(WareCurrent, resourceDir, "Tab_Ware_Btn2.bmp");
    LoadPicture(QueryBack, resourceDir, "Tab_Query_BK.bmp");
    LoadPicture(QueryNormal, resourceDir, "Tab_Query_Btn1.bmp");
    LoadPicture(QueryCurrent, resourceDir, "Tab_Query_Btn2.bmp");
}

void DrawTabPicture(TCanvas& canvas, TBitmap& picture, const TRect& tab, bool nextIsCurrent)
{
    const int w = picture.Width();
    const int h = picture.Height();
    // Below 10 columns the two caps would take overlapping source columns.
    if (w < 2 * EdgeWidth || h <= 0 || tab.IsEmpty())
        return;
    // For a tab from 0 to 100 the usual gap of 10 gives a middle from 5 to 90 and a right cap from
    // 90 to 95, with the last 5 pixels left unpainted. Before the current tab the gap is 5, so the
    // cap runs from 95 to 100 and touches it.
    const int rightGap = nextIsCurrent ? EdgeWidth : 2 * EdgeWidth;
    TCanvas* source = picture.Canvas();
    canvas.CopyRect({tab.Left, tab.Top, tab.Left + EdgeWidth, tab.Bottom}, source, {0, 0, EdgeWidth, h});
    const int middleEnd = tab.Right - rightGap;
    // With the gap of 10, a tab of 15 pixels or less has no room for a middle; the caps are still
    // drawn.
    if (middleEnd > tab.Left + EdgeWidth)
        canvas.CopyRect({tab.Left + EdgeWidth, tab.Top, middleEnd, tab.Bottom}, source, {EdgeWidth, 0, w - EdgeWidth, h});
    canvas.CopyRect({middleEnd, tab.Top, middleEnd + EdgeWidth, tab.Bottom}, source, {w - EdgeWidth, 0, w, h});
}

void FillWithPattern(TCanvas& canvas, TBitmap& picture, const TRect& area)
{
    // Tiled from the control's own origin, as a brush pattern starts at its window's.
    const int w = picture.Width();
    const int h = picture.Height();
    if (w <= 0 || h <= 0 || area.IsEmpty())
        return;
    // Rounds down to a multiple of the step, for negative values too: 13 with step 5 gives 10, and
    // -7 gives -10. Plain division would turn -7 into -5 and leave a strip at the start unfilled.
    auto start = [](int from, int step) { return from >= 0 ? from / step * step : -((-from + step - 1) / step) * step; };
    for (int y = start(area.Top, h); y < area.Bottom; y += h)
        for (int x = start(area.Left, w); x < area.Right; x += w) {
            // A tile crossing the border is cut to the area, and its source is cut by the same
            // amount, so nothing is scaled. With a 20-pixel picture and an area starting at 13,
            // the first tile covers 13 to 20 and takes columns 13 to 20.
            TRect tile{std::max(x, area.Left), std::max(y, area.Top), std::min(x + w, area.Right), std::min(y + h, area.Bottom)};
            canvas.CopyRect(tile, picture.Canvas(), {tile.Left - x, tile.Top - y, tile.Right - x, tile.Bottom - y});
        }
}

void DrawDarkScrollBackground(TCanvas* canvas, const TRect& rect, TScrollBarKind kind)
{
    DrawGradientRect(canvas, rect, kind == sbVertical ? gdVerticalEnd : gdHorizontalEnd, 0x3A3A39, 0x4A4948, 1);
}

void DrawDarkScrollButton(TCanvas* canvas, const TRect& rect, TScrollBarKind kind, bool first)
{
    // Same colours and direction as the background, so a button blends into the track and just the
    // two lines below set it apart.
    DrawGradientRect(canvas, rect, kind == sbVertical ? gdVerticalEnd : gdHorizontalEnd, 0x3A3A39, 0x4A4948, 1);
    if (rect.IsEmpty())
        return;
    // The dark line on the edge that faces the track, the light one just inside it.
    if (kind == sbHorizontal) {
        // The first button has the track on its right: for a button from 0 to 16 the dark line is
        // at 15 and the light one at 14. The other button mirrors this from its left edge.
        int edge = first ? rect.Right - 1 : rect.Left;
        int inside = first ? edge - 1 : edge + 1;
        Line(canvas, 0x2B2B2B, edge, rect.Top + 4, edge, rect.Bottom - 4);
        Line(canvas, 0x606060, inside, rect.Top + 4, inside, rect.Bottom - 4);
    } else {
        int edge = first ? rect.Bottom - 1 : rect.Top;
        int inside = first ? edge - 1 : edge + 1;
        Line(canvas, 0x2B2B2B, rect.Left + 4, edge, rect.Right - 4, edge);
        Line(canvas, 0x606060, rect.Left + 4, inside, rect.Right - 4, inside);
    }
}

void DrawDarkScrollThumb(TCanvas* canvas, const TRect& rect, TScrollBarKind kind)
{
    const bool vertical = kind == sbVertical;
    // The thumb ends up 1 pixel in along the bar and 2 pixels in across it: a vertical 16 by 40
    // rectangle becomes 12 by 38, and the gradient inside the frame 10 by 36.
    TRect r = InflateRect(rect, -1, -1);
    if (vertical) {
        r.Left += 1;
        r.Right -= 1;
    } else {
        r.Top += 1;
        r.Bottom -= 1;
    }
    if (r.IsEmpty())
        return;
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(0x313131);
    canvas->FrameRect(r);
    TRect inner = InflateRect(r, -1, -1);
    if (inner.IsEmpty())
        return;
    DrawGradientRect(canvas, inner, vertical ? gdHorizontalEnd : gdVerticalEnd, 0x303030, 0x707070, 1);
    // Four grips, each a dark line with a light one beside it and two pixels to the next,
    // centred along the thumb and 4 pixels in from its sides across the bar.
    constexpr int Grips = 4;
    constexpr int Step = 3;
    // Three steps of 3 plus the last pair of lines make 11 pixels. In an inner height of 36 the
    // first grip starts at (36 - 11) / 2 = 12 and the others at 15, 18 and 21.
    constexpr int Span = (Grips - 1) * Step + 2;
    if (vertical) {
        int top = inner.Top + (inner.Height() - Span) / 2;
        for (int i = 0; i < Grips; ++i) {
            int y = top + i * Step;
            Line(canvas, 0x222222, inner.Left + 4, y, inner.Right - 4, y);
            Line(canvas, 0x666666, inner.Left + 4, y + 1, inner.Right - 4, y + 1);
        }
    } else {
        int left = inner.Left + (inner.Width() - Span) / 2;
        for (int i = 0; i < Grips; ++i) {
            int x = left + i * Step;
            Line(canvas, 0x222222, x, inner.Top + 4, x, inner.Bottom - 4);
            Line(canvas, 0x666666, x + 1, inner.Top + 4, x + 1, inner.Bottom - 4);
        }
    }
}

void TfrmJQFormMain::DrawWareTab(TCustomTabControl* control, int index, const TRect& rect, bool active)
{
    TCanvas* canvas = control->Canvas();
    // True for the tab just before the current one, whose picture must reach its right edge to
    // join it.
    bool nextIsCurrent = index + 1 == control->ShownTabIndex();
    DrawTabPicture(*canvas, active ? FPictures.WareCurrent : FPictures.WareNormal, rect, nextIsCurrent);
    // The canvas font outlasts one tab, so it is reset from the control first; otherwise the bold
    // of the active tab would carry over to the tabs drawn after it.
    canvas->Font()->Assign(*control->Font());
    canvas->Font()->SetColor(control->Enabled() ? clWhite : TColor(0xC0C0C0));
    if (active)
        canvas->Font()->SetStyle(canvas->Font()->Style() + TFontStyles{fsBold});
    // A clear brush lets the picture show through behind the letters.
    canvas->Brush()->SetStyle(bsClear);
    TRect text = rect;
    canvas->DrawText(control->ShownTabCaption(index), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Works as DrawWareTab does, but the active tab differs by its picture alone, without bold text.
void TfrmJQFormMain::DrawQueryTab(TCustomTabControl* control, int index, const TRect& rect, bool active)
{
    TCanvas* canvas = control->Canvas();
    bool nextIsCurrent = index + 1 == control->ShownTabIndex();
    DrawTabPicture(*canvas, active ? FPictures.QueryCurrent : FPictures.QueryNormal, rect, nextIsCurrent);
    canvas->Font()->Assign(*control->Font());
    canvas->Font()->SetColor(control->Enabled() ? clWhite : TColor(0xC0C0C0));
    canvas->Brush()->SetStyle(bsClear);
    TRect text = rect;
    canvas->DrawText(control->ShownTabCaption(index), text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
