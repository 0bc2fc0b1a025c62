/*
 * Draws the parts that the kit's controls share on a canvas the caller passes in: text with inline
 * tags, frames, arrow glyphs, shaded boxes and the parent's picture behind a control. Tagged text
 * goes through ScanTags, which splits it into runs and tags and hands them to callbacks that draw,
 * strip or measure. DrawBorder, DrawBox and DrawControlFrame end in DrawSides, which returns the
 * rectangle left inside so that frames can be nested. Nothing is remembered between calls except
 * on the canvas, where pen, brush and font changes stay unless a function puts them back.
 */
#include "Source/Controls/Qel_Common.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Gfx/TextRender.h"
#include "Platform/VCL/Controls.h"
#include "Source/Controls/uUIColors.h"


namespace {

// The colour a </C> returns to when no colour tag came before it.
constexpr TColor TagDefaultColor = 0x9C5500;

// Only ASCII letters change, so the bytes of multi-byte UTF-8 characters pass through whole and
// tag names compare without case.
std::string AsciiUpper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Bytes of the UTF-8 character at s[pos]; a malformed byte stands alone.
std::size_t Utf8CharSize(std::string_view s, std::size_t pos)
{
    auto c = static_cast<unsigned char>(s[pos]);
    // The lead byte gives the length, so 0xE4 announces three bytes. Stray continuation bytes and
    // values from 0xF8 up count as one.
    std::size_t n = c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 1;
    // A sequence that is cut short or broken falls back to one byte, so a caller that steps by the
    // result moves forward on bad text too.
    for (std::size_t i = 1; i < n; ++i)
        if (pos + i >= s.size() || (static_cast<unsigned char>(s[pos + i]) & 0xC0) != 0x80)
            return 1;
    return n;
}

// Bytes (of the UTF-8 text) of the longest run of whole characters whose GBK form takes at most
// maxBytes: the wrap estimate counts GBK bytes, and a character is never cut.
std::size_t FittingPrefix(std::string_view run, int maxBytes)
{
    std::size_t pos = 0;
    int used = 0;
    while (pos < run.size()) {
        std::size_t n = Utf8CharSize(run, pos);
        // With maxBytes 5 and three Chinese characters of two GBK bytes each, two fit with 4 bytes
        // used and the third would make 6. The result is then 6, the UTF-8 bytes of those two.
        int bytes = n == 1 ? 1 : static_cast<int>(Gbk::Length(run.substr(pos, n)));
        if (used + bytes > maxBytes)
            break;
        used += bytes;
        pos += n;
    }
    return pos;
}

// Strict colour of a "$..." tag body: the runtime's colour conversion, which never throws here.
bool TagColor(const std::string& body, TColor& color)
{
    // A text that does not convert raises an exception, which becomes false here; color then keeps
    // the value it had.
    try {
        color = StringToColor(body);
        return true;
    } catch (const Exception&) {
        return false;
    }
}

// Holds the drawing position and one saved colour while ScanTags feeds it runs and tags in text
// order. Tags change the canvas's own font, so the style and colour in force at the end remain
// there.
class TTagRenderer {
public:
    TTagRenderer(TCanvas* canvas, const TRect& rect, int lineGap)
        : FCanvas(canvas), FRect(rect), FLineGap(lineGap), FX(rect.Left), FY(rect.Top)
    {
    }

    void Run(std::string run)
    {
        while (!run.empty()) {
            int width = FCanvas->TextWidth(run);
            // What fits in the rest of the line goes out in one piece, and the position moves on
            // so that the next run joins it.
            if (FX + width <= FRect.Right) {
                FCanvas->TextOut(FX, FY, run);
                FX += width;
                return;
            }
            // The room is estimated in GBK bytes, taking the width of "A" for each. With 60 pixels
            // left and an "A" of 8, count is 7, enough for three double-byte characters and one
            // single. The lower bounds keep the division from meeting zero and the count from
            // going negative once the position is past the right edge.
            int charWidth = std::max(FCanvas->TextWidth("A"), 1);
            int count = std::max((FRect.Right - FX) / charWidth, 0);
            std::size_t cut = FittingPrefix(run, count);
            // At the start of a line at least one character goes out, so a rectangle narrower
            // than one character still ends.
            if (cut == 0 && FX <= 0)
                cut = Utf8CharSize(run, 0);
            // Nothing fitting in the middle of a line is no error: the run moves to the next line
            // unchanged.
            if (cut > 0)
                FCanvas->TextOut(FX, FY, run.substr(0, cut));
            run.erase(0, cut);
            NewLine();
        }
    }

    void Tag(const std::string& tag)
    {
        // Only the upper-case copy is compared; a tag that matches no branch is dropped without
        // output. Style tags replace the style and do not add to it, so <B><I> gives italic alone.
        std::string name = AsciiUpper(tag);
        TFont* font = FCanvas->Font();
        if (name == "<B>")
            font->SetStyle({fsBold});
        else if (name == "<I>")
            font->SetStyle({fsItalic});
        else if (name == "<U>")
            font->SetStyle({fsUnderline});
        else if (name == "</F>")
            font->SetStyle({});
        else if (name == "<RED>")
            SetColor(UIRed);
        else if (name == "<YELLOW>")
            SetColor(clYellow);
        else if (name == "<BLUE>")
            SetColor(UIBlue);
        else if (name == "<GREEN>")
            SetColor(UIGreen);
        else if (name == "<BLACK>")
            SetColor(UIBlack);
        else if (name == "<PURPLE>")
            SetColor(clPurple);
        else if (name == "</C>")
            font->SetColor(FSaved);
        else if (name == "<BR>")
            NewLine();
        else if (name.size() >= 2 && name[1] == '$') {
            // A value that does not convert leaves both colours alone.
            TColor color = 0;
            // The body is taken from the original tag without its angle brackets, so "<$0000FF>"
            // is converted as "$0000FF".
            if (TagColor(tag.substr(1, tag.size() - 2), color))
                SetColor(color);
        }
    }

private:
    // Remembers a single level. After black, <RED> and <BLUE>, a </C> returns to red, and a second
    // </C> stays at red.
    void SetColor(TColor color)
    {
        FSaved = FCanvas->Font()->Color();
        FCanvas->Font()->SetColor(color);
    }

    void NewLine()
    {
        // The height is measured with the font in force at the break, so a tag earlier in the line
        // can change the spacing.
        FY += FCanvas->TextHeight("|") + FLineGap;
        FX = 0;
    }

    TCanvas* FCanvas;
    TRect FRect;
    int FLineGap;
    int FX;
    int FY;
    TColor FSaved = TagDefaultColor;
};

// Calls plain(run) for text outside tags and tag(text) for every closed tag; an open tag is
// dropped by the next '<'; an unclosed tag at the end is plain text. Runs and tags are cut
// from the text whole rather than gathered a character at a time.
template <class Plain, class Tag>
void ScanTags(const std::string& text, Plain&& plain, Tag&& tag)
{
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('<', pos);
        if (open == std::string::npos) {
            plain(text.substr(pos));
            return;
        }
        if (open > pos)
            plain(text.substr(pos, open - pos));
        // Looks for either bracket, because a second '<' ends the open tag as surely as '>' closes
        // it. In "a<b<B>c" the callbacks get "a", then the tag "<B>", then "c", and "<b" is lost.
        // The brackets are ASCII and cannot occur inside a multi-byte UTF-8 character, so the cuts
        // fall between characters.
        const std::size_t close = text.find_first_of("<>", open + 1);
        if (close == std::string::npos) {
            plain(text.substr(open));
            return;
        }
        if (text[close] == '>')
            tag(text.substr(open, close + 1 - open));
        // A closing bracket is skipped, but an opening one is kept as the start of the next tag.
        pos = text[close] == '>' ? close + 1 : close;
    }
}

// Round half to even of num / den for num >= 0, den > 0.
int RoundRatio(long long num, long long den)
{
    long long q = num / den, r = num % den;
    // An exact half goes up only from an odd quotient: 5/2 stays at 2, while 7/2 becomes 4.
    if (2 * r > den || (2 * r == den && (q & 1)))
        ++q;
    return static_cast<int>(q);
}

void FillCell(TCanvas* canvas, int x, int y) { canvas->FillRect(Rect(x, y, x + 1, y + 1)); }

// The arrow glyphs pointing down, as rows of cells; other directions turn them.
struct TGlyphShape {
    int Width;
    int Height;
    bool (*Cell)(int u, int v);
};

// Row v runs from v to 6 - v, which gives rows of 7, 5, 3 and 1 cells.
bool TriangleCell(int u, int v) { return u >= v && u <= 6 - v; }

bool ChevronCell(int u, int v)
{
    // The arms are two cells thick, so row 0 fills 0, 1, 7 and 8. By the general rule the last row
    // would be three cells wide; it is narrowed to one to form the tip.
    if (v == 4)
        return u == 4;
    if (v == 3)
        return u >= 3 && u <= 5;
    return u == v || u == v + 1 || u == 7 - v || u == 8 - v;
}

constexpr TGlyphShape Triangle{7, 4, TriangleCell};
constexpr TGlyphShape Chevron{9, 5, ChevronCell};

TColor ArrowColor(bool flat, bool enabled)
{
    // Being disabled outweighs the flat look, so both glyphs are greyed alike.
    if (!enabled)
        return clBtnShadow;
    if (!flat)
        return clBlack;
    // The flat colour is sampled from the themed drop-down element. This platform draws no
    // themed elements, so the sample is the work bitmap's own window colour, which is alike to
    // clWindow and so gives way to the dark shadow.
    return cl3DDkShadow;
}

void DrawArrow(TCanvas* canvas, const TRect& bounds, bool flat, TColor color, int direction, bool shifted)
{
    const TGlyphShape& shape = flat ? Chevron : Triangle;
    // A glyph turned sideways swaps its width and height, and the box has to be centred with the
    // swapped sizes.
    bool across = direction == 2 || direction == 3;
    TRect box = CenterRect(bounds, across ? shape.Height : shape.Width, across ? shape.Width : shape.Height);
    if (shifted)
        box.Offset(1, 1);
    TBrush* brush = canvas->Brush();
    TColor oldColor = brush->Color();
    brush->SetColor(color);
    for (int v = 0; v < shape.Height; ++v)
        for (int u = 0; u < shape.Width; ++u) {
            if (!shape.Cell(u, v))
                continue;
            // Row 0 of a shape is its wide end and the last row its tip. The triangle's tip at u
            // 3, v 3 lands in the top row for direction 0, in the left column for 2 and in the
            // right column for 3, so these point up, left and right. Other values point down.
            switch (direction) {
            case 0: FillCell(canvas, box.Left + u, box.Top + shape.Height - 1 - v); break;
            case 2: FillCell(canvas, box.Left + shape.Height - 1 - v, box.Top + u); break;
            case 3: FillCell(canvas, box.Left + v, box.Top + u); break;
            default: FillCell(canvas, box.Left + u, box.Top + v); break;
            }
        }
    brush->SetColor(oldColor);
}

} // namespace

// Each call starts with a new renderer at the top left of Rect, so a saved colour does not carry
// over from an earlier text. Rect limits the text on the right only; lines go on below its bottom
// edge.
void DrawTagText(TCanvas* Canvas, const std::string& Text, const TRect& Rect, int LineGap)
{
    TTagRenderer renderer(Canvas, Rect, LineGap);
    ScanTags(
        Text, [&](const std::string& run) { renderer.Run(run); }, [&](const std::string& tag) { renderer.Tag(tag); });
}

std::string StripTagText(const std::string& Text)
{
    // Runs are joined as they come. Closed tags vanish, unknown ones included, except <BR>, which
    // becomes a line break.
    std::string out;
    ScanTags(
        Text, [&](const std::string& run) { out += run; },
        [&](const std::string& tag) {
            if (AsciiUpper(tag) == "<BR>")
                out += "\r\n";
        });
    return out;
}

TRect DrawSides(TCanvas* Canvas, const TRect& Bounds, TColor UpperLeftColor, TColor LowerRightColor, TSides Sides)
{
    const TRect& b = Bounds;
    TPen* pen = Canvas->Pen();
    // A colour of clNone skips the drawing of its two sides, but not the shrinking of the result
    // further down.
    if (UpperLeftColor != clNone && (Sides.Contains(sdLeft) || Sides.Contains(sdTop))) {
        pen->SetColor(UpperLeftColor);
        if (Sides.Contains(sdLeft)) {
            // LineTo leaves out its end point, so going to b.Bottom colours the last row inside
            // the rectangle and no further.
            Canvas->MoveTo(b.Left, b.Top);
            Canvas->LineTo(b.Left, b.Bottom);
        }
        if (Sides.Contains(sdTop)) {
            Canvas->MoveTo(b.Left, b.Top);
            Canvas->LineTo(b.Right, b.Top);
        }
    }
    // Drawn after the upper and left lines, so the corners where both meet take the lower right
    // colour.
    if (LowerRightColor != clNone && (Sides.Contains(sdRight) || Sides.Contains(sdBottom))) {
        pen->SetColor(LowerRightColor);
        if (Sides.Contains(sdRight)) {
            // Right and Bottom lie just outside the rectangle, hence the step back by one.
            Canvas->MoveTo(b.Right - 1, b.Top);
            Canvas->LineTo(b.Right - 1, b.Bottom);
        }
        if (Sides.Contains(sdBottom)) {
            Canvas->MoveTo(b.Left, b.Bottom - 1);
            Canvas->LineTo(b.Right, b.Bottom - 1);
        }
    }
    // Only the chosen sides move in: 0, 0, 10, 10 with all four sides gives 1, 1, 9, 9.
    TRect r = Bounds;
    if (Sides.Contains(sdLeft))
        ++r.Left;
    if (Sides.Contains(sdTop))
        ++r.Top;
    if (Sides.Contains(sdRight))
        --r.Right;
    if (Sides.Contains(sdBottom))
        --r.Bottom;
    return r;
}

TRect DrawBorderSides(TCanvas* Canvas, const TRect& Bounds, TColor Color, TSides Sides)
{
    return DrawSides(Canvas, Bounds, Color, Color, Sides);
}

TRect DrawBorder(TCanvas* Canvas, const TRect& Bounds, TColor Color)
{
    return DrawSides(Canvas, Bounds, Color, Color, AllSides);
}

TRect DrawBox(TCanvas* Canvas, const TRect& Bounds, TColor Color, TSides Sides, int Count)
{
    Canvas->Pen()->SetWidth(1);
    TRect r = Bounds;
    // Each round draws inside the result of the one before, so Count is the thickness of the
    // border. A Count of 0 draws nothing and returns Bounds.
    for (int i = 0; i < Count; ++i)
        r = DrawSides(Canvas, r, Color, Color, Sides);
    return r;
}

void DrawControlFrame(TCanvas* Canvas, int Width, int Height, bool Flat, TSides Sides, TColor FrameColor,
                      TColor BackColor)
{
    TRect r = Rect(0, 0, Width, Height);
    // The two rings in the back colour come first and the frame then covers part of the outer one.
    // On a side without a frame line the back colour remains visible.
    if (!Flat)
        DrawBox(Canvas, r, BackColor, AllSides, 2);
    DrawBorderSides(Canvas, r, FrameColor, Sides);
}

void DrawSidesWidth(TCanvas* Canvas, const TRect& Bounds, TColor Color, TSides Sides, int Width)
{
    if (Color == clNone || Width <= 0 || Sides.Empty())
        return;
    TPen* pen = Canvas->Pen();
    // The pen style is put back at the end; the colour and the width of 1 stay on the canvas.
    TPenStyle oldStyle = pen->Style();
    pen->SetColor(Color);
    pen->SetWidth(1);
    pen->SetStyle(psSolid);
    const TRect& b = Bounds;
    auto line = [&](int x0, int y0, int x1, int y1) {
        Canvas->MoveTo(x0, y0);
        Canvas->LineTo(x1, y1);
    };
    // The thickness is built from one-pixel lines that step inwards, because a wide pen is centred
    // on its line and would spill over the edge of Bounds.
    for (int i = 0; i < Width; ++i) {
        if (Sides.Contains(sdLeft))
            line(b.Left + i, b.Top, b.Left + i, b.Bottom);
        if (Sides.Contains(sdTop))
            line(b.Left, b.Top + i, b.Right, b.Top + i);
        if (Sides.Contains(sdRight))
            line(b.Right - 1 - i, b.Top, b.Right - 1 - i, b.Bottom);
        if (Sides.Contains(sdBottom))
            line(b.Left, b.Bottom - 1 - i, b.Right, b.Bottom - 1 - i);
    }
    pen->SetStyle(oldStyle);
}

TRect DrawFocusBorder(TCanvas* Canvas, const TRect& Bounds)
{
    const TRect& b = Bounds;
    // Every second pixel is set, starting one in from the corner, so an edge 5 pixels long gets
    // dots at 1 and 3. Opposite edges carry the same pattern.
    for (int x = b.Left + 1; x < b.Right; x += 2) {
        Canvas->SetPixels(x, b.Top, clBlack);
        Canvas->SetPixels(x, b.Bottom - 1, clBlack);
    }
    for (int y = b.Top + 1; y < b.Bottom; y += 2) {
        Canvas->SetPixels(b.Left, y, clBlack);
        Canvas->SetPixels(b.Right - 1, y, clBlack);
    }
    return InflateRect(Bounds, -1, -1);
}

void DrawShadedBox(TCanvas* Canvas, const TRect& Bounds, TColor FillColor, TColor ShadeColor, TColor FrameColor,
                   bool Hot)
{
    TBrush* brush = Canvas->Brush();
    brush->SetColor(FillColor);
    Canvas->FillRect(Bounds);
    TRect r = InflateRect(Bounds, -1, -1);
    brush->SetColor(FrameColor);
    // The frame lies one pixel in, so a ring of the fill colour stays around it, and the shade
    // begins one pixel further inside.
    Canvas->FrameRect(r);
    r = InflateRect(r, -1, -1);
    // The shade grows on the plain colour value, so system colours are resolved first.
    TColor frame = ColorToRGB(FrameColor);
    TColor shade = ColorToRGB(ShadeColor);
    // A hot box starts three steps lighter and also grows faster per line.
    if (Hot)
        shade += 3 * 0x0C0C0C;
    TColor growth = Hot ? 0x0E0E0E : 0x0C0C0C;
    TPen* pen = Canvas->Pen();
    pen->SetColor(shade);
    // Each round draws an angle along the left and top, one pixel further in than the last. The
    // left edge is held at r.Right for a box taller than it is wide.
    for (int k = 0; r.Top + k < r.Bottom; ++k) {
        int x = std::min(r.Left + k, r.Right);
        int y = r.Top + k;
        Canvas->MoveTo(x, y);
        Canvas->LineTo(x, r.Bottom);
        Canvas->MoveTo(x, y);
        Canvas->LineTo(r.Right, y);
        // The colours are compared as whole numbers and the growth stops at the first value not
        // below the frame's. From 0xC0C0C0 towards 0xD8D8D8 the lines take 0xC0C0C0, 0xCCCCCC and
        // then 0xD8D8D8 for all that follow.
        if (shade < frame) {
            shade += growth;
            pen->SetColor(shade);
        }
    }
}

void DrawDropDownArrow(TCanvas* Canvas, const TRect& Bounds, bool Flat, bool Enabled, bool Pressed)
{
    DrawArrow(Canvas, Bounds, Flat, ArrowColor(Flat, Enabled), 1, Pressed);
}

void DrawSpinArrow(TCanvas* Canvas, const TRect& Bounds, bool Flat, bool Enabled, bool Pressed, int Direction)
{
    // A disabled button does not shift its arrow, even when it is reported as pressed.
    DrawArrow(Canvas, Bounds, Flat, ArrowColor(Flat, Enabled), Direction, Enabled && Pressed);
}

void SplitHueSatLum(TColor Color, int& Hue, int& Saturation, int& Lightness)
{
    // Exact fractions, so a value that lands on a half rounds to even as the runtime does.
    std::uint8_t r = 0, g = 0, b = 0;
    ColorToRgbParts(Color, r, g, b);
    long long mx = std::max({r, g, b}), mn = std::min({r, g, b});
    // The values run from 0 to 240. White gives 510 * 120 / 255 = 240, and pure red gives 120.
    Lightness = RoundRatio((mx + mn) * 120, 255);
    // A grey has no hue, and returning here keeps the divisions below from meeting a zero
    // difference.
    if (mx == mn) {
        Hue = 0;
        Saturation = 0;
        return;
    }
    long long d = mx - mn;
    // The divisor cannot be zero: with mx above mn the sum is more than 0 and less than 510.
    Saturation = mx + mn < 255 ? RoundRatio(d * 240, mx + mn) : RoundRatio(d * 240, 510 - mx - mn);
    long long num = 0;
    // The hue is kept as a numerator over d, with red at 0, green at 80 and blue at 160. The other
    // two channels move it by up to 40 either way.
    if (r == mx)
        num = 40LL * (g - b);
    else if (b == mx)
        num = 40LL * (r - g) + 160 * d;
    else
        num = 40LL * (b - r) + 80 * d;
    // RoundRatio needs a numerator of at least 0, so a hue below red goes once round the circle.
    // Red 255, green 0 and blue 128 give -5120, then 56080, and a hue of 220.
    if (num < 0)
        num += 240 * d;
    Hue = RoundRatio(num, d);
}

bool ColorsAlike(TColor A, TColor B)
{
    int h1 = 0, s1 = 0, l1 = 0, h2 = 0, s2 = 0, l2 = 0;
    SplitHueSatLum(A, h1, s1, l1);
    SplitHueSatLum(B, h2, s2, l2);
    // Saturation takes no part. White and 0xC0C0C0 both have hue 0 and lightness 240 and 181, a
    // difference of 59, so they still count as alike.
    return std::abs(h1 - h2) < 20 && std::abs(l1 - l2) < 60;
}

void ColorToRgbParts(TColor Color, std::uint8_t& Red, std::uint8_t& Green, std::uint8_t& Blue)
{
    // System colours are resolved to real ones first, since their constants hold no channel
    // values.
    TColor rgb = ColorToRGB(Color);
    Red = static_cast<std::uint8_t>(GetRValue(rgb));
    Green = static_cast<std::uint8_t>(GetGValue(rgb));
    Blue = static_cast<std::uint8_t>(GetBValue(rgb));
}

TRect CenterRect(const TRect& Bounds, int Width, int Height)
{
    // The odd pixel of spare room falls to the right or the bottom: a width of 7 in 0 to 20 gives
    // 6 to 13. A size larger than Bounds is not cut and sticks out on both sides.
    int left = (Bounds.Left + Bounds.Right - Width) / 2;
    int top = (Bounds.Top + Bounds.Bottom - Height) / 2;
    return Rect(left, top, left + Width, top + Height);
}

int FontLineHeight(const TFont* Font)
{
    // Without a font only the two pixels of padding remain.
    if (!Font)
        return 2;
    return TextRender::FaceFor(*Font)->Metric().Height + 2;
}

TColor ParentColorOf(const TControl* Control, TColor Default)
{
    TWinControl* parent = Control ? Control->Parent() : nullptr;
    const TPropInfo* color = GetPropInfo(parent, "Color");
    // The colour is read through the property table by name, so Default is used for a parent whose
    // Color is not an integer property or has no getter.
    if (!color || color->Kind != tkInteger || !color->GetOrd)
        return Default;
    return static_cast<TColor>(color->GetOrd(*parent));
}

void InvalidateTransparentChildren(TWinControl* Container)
{
    if (!Container)
        return;
    // Covers direct children only; a transparent control deeper down is not reached.
    for (int i = 0; i < Container->ControlCount(); ++i) {
        TControl* child = Container->Controls(i);
        const TPropInfo* transparent = GetPropInfo(child, "Transparent");
        if (transparent && transparent->IsBoolean() && transparent->GetOrd && transparent->GetOrd(*child) != 0)
            child->Invalidate();
    }
}

void DrawParentBackground(TControl* Control, TCanvas* Canvas, bool InvalidateParent)
{
    TWinControl* parent = Control ? Control->Parent() : nullptr;
    if (!parent || !Canvas)
        return;
    bool designing = Control->ComponentState().Contains(csDesigning);
    {
        // While the parent paints, its paint of its graphic children leaves this control out:
        // the control is not behind itself, and painting it from inside its own paint would
        // ask for the background again, without end.
        struct Mute {
            TControl* C;
            TWndMethod Saved;
            int Level;
            TCanvas* Dc;
            // Runs on an exception as well, so the control gets its own window procedure back and
            // the canvas loses the shift and clip set below. SaveDC is called when the object is
            // built, before either of them.
            ~Mute()
            {
                C->WindowProc = std::move(Saved);
                Dc->RestoreDC(Level);
            }
        } mute{Control, Control->WindowProc, Canvas->SaveDC(), Canvas};
        Control->WindowProc = [saved = mute.Saved](TMessage& m) {
            // A paint that carries a canvas is swallowed; all other messages still reach the saved
            // procedure while the parent draws.
            if (m.Msg == WM_PAINT && m.WParam != 0)
                return;
            if (saved)
                saved(m);
        };
        TPoint origin = Canvas->ViewportOrg();
        // Shifts the origin so that the parent's picture lands where the control stands. For a
        // control at 30, 10 and an origin of 100, 50 the new origin is 70, 40, and the parent's
        // point 30, 10 falls on 100, 50 again.
        Canvas->SetViewportOrg({origin.X - Control->Left(), origin.Y - Control->Top()});
        Canvas->IntersectClipRect(Rect(0, 0, parent->ClientWidth(), parent->ClientHeight()));
        auto paint = [&] {
            // Background first, then content, both drawn into the given canvas instead of the
            // parent's window.
            parent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(Canvas), 0);
            parent->Perform(WM_PAINT, reinterpret_cast<WPARAM>(Canvas), 0);
        };
        if (!designing) {
            paint();
        } else {
            try {
                paint();
            } catch (...) {
                // The designer goes on drawing whatever a half-built parent throws.
            }
        }
    }
    // Reached after the window procedure is back in place. Parents of these two classes are not
    // asked to repaint.
    bool paintsItself = parent->InheritsFrom("TCustomControl") || parent->InheritsFrom("TCustomForm");
    if (InvalidateParent && !designing && !paintsItself)
        parent->Invalidate();
}

// Measures without wrapping, so only <BR> starts a new line and the widest one counts. The style
// tags have to act as they do in TTagRenderer, or the width would not fit the drawn text; colour
// tags are ignored because they do not change it.
int TagTextWidth(TCanvas* Canvas, const std::string& Text)
{
    TFont* font = Canvas->Font();
    const TFontStyles start = font->Style();
    int line = 0;
    int widest = 0;
    ScanTags(
        Text,
        [&](const std::string& run) {
            line += Canvas->TextWidth(run);
            widest = std::max(widest, line);
        },
        [&](const std::string& tag) {
            std::string name = AsciiUpper(tag);
            if (name == "<B>")
                font->SetStyle({fsBold});
            else if (name == "<I>")
                font->SetStyle({fsItalic});
            else if (name == "<U>")
                font->SetStyle({fsUnderline});
            else if (name == "</F>")
                font->SetStyle({});
            else if (name == "<BR>")
                line = 0;
        });
    // The tags changed the canvas's own font, so the style it came with is restored.
    font->SetStyle(start);
    return widest;
}
