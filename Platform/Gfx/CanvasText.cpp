/*
 * Lays out and paints text: UTF-8 is decoded to code points, measured into runs that keep an
 * offset per character, and blended onto the target from glyph coverage. Layout does the measuring
 * and cutting, and DrawTextLine does the painting for the public drawing methods. Positions are
 * worked out in logical coordinates and converted just before a line is painted. Background,
 * glyphs and strokes are written in that order and without the pen's mode, so later ones cover
 * earlier ones. Measuring needs no drawable target.
 */
#include "Platform/Gfx/Canvas.h"
#include "Platform/Gfx/CanvasPixels.h"

using Ops = TCanvas::PixelOps;

// A measured piece of one line, ready to paint. Offsets has one entry per character of Chars, and
// DrawTextLine indexes both with the same number.
struct TCanvas::TextRun {
    std::u32string Chars;
    std::vector<int> Offsets; // x of each character from the run's start
    int Width = 0;
    int Underline = -1; // the character under a '&' prefix, or -1
};

namespace {

// Tells whether a line may break on either side of the character without a blank. The ranges cover
// East Asian scripts and the halfwidth and fullwidth forms.
bool IsBreakableWide(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF);
}

// Measures and builds runs for one font face. It holds the face by reference, so it must not
// outlive it.
struct Layout {
    TFontFace& Face;
    bool ExpandTabs;
    int TabWidth;

    // Offsets of every character measured from the start of a line; returns the width.
    int Measure(const std::u32string& chars, std::size_t from, std::size_t to, std::vector<int>* offsets) const
    {
        int x = 0;
        for (std::size_t i = from; i < to; ++i) {
            if (offsets)
                offsets->push_back(x);
            // A tab moves to the next multiple of TabWidth, even from a position exactly on one:
            // with a width of 48, x = 10 goes to 48 and x = 48 goes to 96. A zero width falls
            // through to the plain advance, which avoids dividing by it.
            if (chars[i] == U'\t' && ExpandTabs && TabWidth > 0)
                x = (x / TabWidth + 1) * TabWidth;
            else
                x += Face.Advance(chars[i]);
        }
        return x;
    }

    // The underline index counts from the start of chars and is moved to the run's own start: 7 in
    // the range 5 to 9 becomes 2. An index outside the range becomes -1, so after wrapping just
    // the line that holds the character shows it.
    TCanvas::TextRun Make(const std::u32string& chars, std::size_t from, std::size_t to, int underline) const
    {
        TCanvas::TextRun run;
        run.Chars = chars.substr(from, to - from);
        run.Width = Measure(chars, from, to, &run.Offsets);
        run.Underline = underline >= static_cast<int>(from) && underline < static_cast<int>(to)
                            ? underline - static_cast<int>(from)
                            : -1;
        return run;
    }

    // Cuts a run to what fits maxWidth together with "...", and appends the ellipsis.
    void Ellipsize(TCanvas::TextRun& run, int maxWidth) const
    {
        if (run.Width <= maxWidth)
            return;
        const std::u32string dots = U"...";
        int dotsWidth = Measure(dots, 0, dots.size(), nullptr);
        std::size_t keep = run.Chars.size();
        // Characters go one at a time until the rest and the dots fit. With advances of 10
        // throughout, 8 characters and a limit of 60, three are kept: 30 + 30. If not even the
        // dots fit, they stand alone and may exceed the limit.
        while (keep > 0 && Measure(run.Chars, 0, keep, nullptr) + dotsWidth > maxWidth)
            --keep;
        std::u32string cut = run.Chars.substr(0, keep) + dots;
        // An underlined character that was cut away must not pass its underline on to a dot.
        int underline = run.Underline < static_cast<int>(keep) ? run.Underline : -1;
        run = Make(cut, 0, cut.size(), underline);
    }
};

// Drops the '&' prefixes: "&&" is one '&', "&x" underlines x (the last such wins).
std::u32string StripPrefix(const std::u32string& line, int& underline)
{
    std::u32string out;
    underline = -1;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == U'&') {
            if (i + 1 >= line.size())
                break;
            ++i;
            if (line[i] != U'&')
                underline = static_cast<int>(out.size());
        }
        out += line[i];
    }
    return out;
}

} // namespace

// Paints one run with its top left corner at device point (x, y). A null clip leaves just the
// canvas's own clip region; prefixOnly leaves out the glyphs and the font's own underline and
// strike-out.
void TCanvas::DrawTextLine(int x, int y, const TextRun& run, bool opaque, const TRect* clip, bool prefixOnly)
{
    TFontFace& face = *Face();
    const TTextMetric& m = face.Metric();
    // Narrows a row to the optional rectangle before ForSpan applies the clip region, so
    // background, glyphs and strokes obey the same limits.
    auto span = [&](int row, int x0, int x1, auto&& f) {
        if (clip) {
            if (row < clip->Top || row >= clip->Bottom)
                return;
            x0 = std::max(x0, clip->Left);
            x1 = std::min(x1, clip->Right);
        }
        Ops::ForSpan(*this, row, x0, x1, f);
    };
    TRect cb = Ops::ClipBounds(*this);
    if (opaque) {
        std::uint32_t bg = Ops::Px(FBrush.Color());
        for (int row = std::max(y, cb.Top); row < std::min(y + m.Height, cb.Bottom); ++row)
            span(row, x, x + run.Width, [&](std::uint32_t* p, int a, int b) { std::fill(p + a, p + b, bg); });
    }
    std::uint32_t ink = Ops::Px(FFont.Color());
    if (!prefixOnly)
        for (std::size_t i = 0; i < run.Chars.size(); ++i) {
            int gx0 = x + run.Offsets[i];
            // Offsets do not go down along a run, so the first character starting past the right
            // bound ends the loop. One that lies to the left is merely skipped, since later ones
            // may be visible.
            if (gx0 >= cb.Right)
                break;
            const TGlyphImage& g = face.Glyph(run.Chars[i]);
            int left = gx0 + g.Left;
            if (left + g.Width <= cb.Left)
                continue;
            for (int gy = 0; gy < g.Height; ++gy) {
                int row = y + g.Top + gy;
                if (row < cb.Top || row >= cb.Bottom)
                    continue;
                // Coverage holds one byte per pixel, with g.Width bytes to a row and no padding.
                // It is indexed from the glyph's left edge, so a span clipped on the left still
                // reads the right column.
                const std::uint8_t* cov = g.Coverage.data() + static_cast<std::size_t>(gy) * static_cast<std::size_t>(g.Width);
                span(row, left, left + g.Width, [&](std::uint32_t* p, int a, int b) {
                    for (int px = a; px < b; ++px) {
                        std::uint32_t c = cov[px - left];
                        if (c == 0)
                            continue;
                        if (c == 255) {
                            p[px] = ink;
                            continue;
                        }
                        std::uint32_t d = p[px], out = 0;
                        // Each 8-bit channel is mixed separately, and the added 127 rounds to
                        // nearest. Black ink at coverage 128 over a white channel gives (0 + 255 *
                        // 127 + 127) / 255 = 127.
                        for (int shift = 0; shift <= 16; shift += 8) {
                            std::uint32_t ic = (ink >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
                            out |= ((ic * c + dc * (255 - c) + 127) / 255) << shift;
                        }
                        p[px] = out;
                    }
                });
            }
        }
    auto stroke = [&](int top, int x0, int x1) {
        for (int row = top; row < top + face.StrokeThickness(); ++row)
            span(row, x0, x1, [&](std::uint32_t* p, int a, int b) { std::fill(p + a, p + b, ink); });
    };
    if (!prefixOnly && FFont.Style().Contains(fsUnderline))
        stroke(y + face.UnderlineTop(), x, x + run.Width);
    if (!prefixOnly && FFont.Style().Contains(fsStrikeOut))
        stroke(y + face.StrikeOutTop(), x, x + run.Width);
    if (run.Underline >= 0 && run.Underline < static_cast<int>(run.Chars.size())) {
        // The prefix underline ends where the next character starts, or at the run's width for the
        // last character.
        int u = static_cast<std::size_t>(run.Underline) + 1 < run.Offsets.size() ? run.Offsets[static_cast<std::size_t>(run.Underline) + 1]
                                                                                : run.Width;
        stroke(y + face.UnderlineTop(), x + run.Offsets[static_cast<std::size_t>(run.Underline)], x + u);
    }
}

void TCanvas::TextOut(int x, int y, const std::string& text)
{
    std::u32string chars = TextRender::DecodeUtf8(text);
    // Tabs are not expanded here and take the advance the font gives them.
    Layout layout{*Face(), false, 0};
    TextRun run = layout.Make(chars, 0, chars.size(), -1);
    if (Drawable()) {
        Changing();
        TPoint d = LogicalToDevice({x, y});
        DrawTextLine(d.X, d.Y, run, FBrush.Style() == bsSolid, nullptr, false);
        Changed();
    }
    // The pen position moves past the text even if nothing could be painted, so a following
    // TextOut or LineTo continues from there.
    MoveTo(x + run.Width, y);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text)
{
    if (!Drawable())
        return;
    std::u32string chars = TextRender::DecodeUtf8(text);
    Layout layout{*Face(), false, 0};
    TextRun run = layout.Make(chars, 0, chars.size(), -1);
    TRect clip = ToDevice(rect);
    Changing();
    // The background covers the whole rectangle and not just the text, so DrawTextLine is then
    // told not to paint one of its own.
    if (FBrush.Style() == bsSolid) {
        std::uint32_t bg = Ops::Px(FBrush.Color());
        TRect vis = IntersectRect(clip, Ops::ClipBounds(*this));
        for (int row = vis.Top; row < vis.Bottom; ++row)
            Ops::ForSpan(*this, row, vis.Left, vis.Right, [&](std::uint32_t* p, int a, int b) { std::fill(p + a, p + b, bg); });
    }
    TPoint d = LogicalToDevice({x, y});
    DrawTextLine(d.X, d.Y, run, false, &clip, false);
    Changed();
}

int TCanvas::TextWidth(const std::string& text) { return TextExtent(text).cx; }

int TCanvas::TextHeight(const std::string& text) { return TextExtent(text).cy; }

// Adds the same advances as TextOut, so the width matches the distance TextOut moves the pen. Line
// breaks are not interpreted, and empty text still has the height of a line.
TSize TCanvas::TextExtent(const std::string& text)
{
    TFontFace& face = *Face();
    int width = 0;
    for (char32_t c : TextRender::DecodeUtf8(text))
        width += face.Advance(c);
    return {width, face.Metric().Height};
}

TTextMetric TCanvas::TextMetric() { return Face()->Metric(); }

// Splits the text into source lines, wraps them into runs, shortens those if asked, and then
// either reports the size or paints. Both outcomes use the same runs, so a rectangle measured with
// DT_CALCRECT agrees with what is painted.
int TCanvas::DrawText(const std::string& text, TRect& rect, UINT flags)
{
    std::u32string all = TextRender::DecodeUtf8(text);
    TFontFace& face = *Face();
    const TTextMetric& m = face.Metric();
    int lineHeight = m.Height + ((flags & DT_EXTERNALLEADING) ? m.ExternalLeading : 0);
    bool singleLine = flags & DT_SINGLELINE;
    bool wordBreak = (flags & DT_WORDBREAK) && !singleLine;
    bool ellipsis = flags & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS);
    // Only an edit control breaks a word wider than the line; elsewhere the word stays whole.
    bool breakWords = (flags & DT_EDITCONTROL) && !ellipsis;
    bool prefix = !(flags & DT_NOPREFIX);
    // Tab stops are eight average characters apart, so an average width of 7 puts one every 56
    // pixels.
    Layout layout{face, (flags & DT_EXPANDTABS) != 0, 8 * m.AveCharWidth};
    int maxWidth = rect.Right - rect.Left;

    // Source lines end at CR, LF or CR LF unless the text is one line.
    std::vector<std::u32string> sources;
    if (singleLine) {
        sources.push_back(all);
    } else {
        std::u32string cur;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (all[i] == U'\r' || all[i] == U'\n') {
                sources.push_back(cur);
                cur.clear();
                // CR LF counts as one break, while two separate breaks leave an empty line:
                // "a\r\n\nb" gives "a", an empty line and "b".
                if (all[i] == U'\r' && i + 1 < all.size() && all[i + 1] == U'\n')
                    ++i;
            } else {
                cur += all[i];
            }
        }
        sources.push_back(cur);
    }

    std::vector<TextRun> lines;
    for (const auto& source : sources) {
        int underline = -1;
        std::u32string chars = prefix ? StripPrefix(source, underline) : source;
        // The '&' characters are gone by now, so this suppresses just the underline; DT_PREFIXONLY
        // takes precedence because the underline is then what gets painted.
        if ((flags & DT_HIDEPREFIX) && !(flags & DT_PREFIXONLY))
            underline = -1;
        if (!wordBreak) {
            lines.push_back(layout.Make(chars, 0, chars.size(), underline));
            continue;
        }
        std::size_t start = 0;
        // The test comes last so that an empty source line still yields one empty run and keeps
        // its height.
        do {
            // Greedy filling: break after the last blank or beside a Chinese character that fits.
            // A word wider than the line keeps a line of its own (clipped, or cut with an
            // ellipsis), except in an edit control, which breaks it between characters.
            std::size_t end = start, lastBreak = std::string::npos;
            int x = 0;
            while (end < chars.size()) {
                char32_t c = chars[end];
                // This must follow the same tab rule as Layout::Measure, or lines would break at a
                // different width from the one they are painted with.
                int nx = (c == U'\t' && layout.ExpandTabs && layout.TabWidth > 0) ? (x / layout.TabWidth + 1) * layout.TabWidth
                                                                                   : x + face.Advance(c);
                // Blanks may hang past the edge, as they are trimmed later. Requiring end > start
                // puts at least one character on a line, so the loop gets on even if the width is
                // zero or negative.
                if (c != U' ' && nx > maxWidth && end > start) {
                    if (IsBreakableWide(c))
                        lastBreak = end;
                    break;
                }
                if (c == U' ' || IsBreakableWide(c))
                    lastBreak = end + 1;
                x = nx;
                ++end;
            }
            std::size_t lineEnd = end;
            if (end < chars.size()) {
                // With advances of 10 and a width of 50, "aaa bbb" overflows at the second b; the
                // last break is 4, so the line is "aaa" and the next starts at "bbb".
                if (lastBreak != std::string::npos && lastBreak > start)
                    lineEnd = lastBreak;
                else if (!breakWords) {
                    // No break fits, so the line grows to the end of the word: the next blank or
                    // breakable character.
                    while (lineEnd < chars.size() && chars[lineEnd] != U' ' && !IsBreakableWide(chars[lineEnd]))
                        ++lineEnd;
                }
            }
            std::size_t trim = lineEnd;
            // Trailing blanks are left out of the run so that they do not count when a line is
            // centred, right-aligned or measured.
            while (trim > start && chars[trim - 1] == U' ')
                --trim;
            lines.push_back(layout.Make(chars, start, trim, underline));
            start = lineEnd;
            // Blanks at a wrap disappear instead of indenting the next line; those at the start of
            // a source line stay.
            while (start < chars.size() && chars[start] == U' ')
                ++start;
        } while (start < chars.size());
    }
    if (ellipsis)
        for (auto& line : lines)
            layout.Ellipsize(line, maxWidth);

    int maxLine = 0;
    for (const auto& line : lines)
        maxLine = std::max(maxLine, line.Width);
    int total = all.empty() ? 0 : lineHeight * static_cast<int>(lines.size());
    // Just the right and bottom sides change, and the method returns before painting, so this
    // works without a drawable target.
    if (flags & DT_CALCRECT) {
        rect.Right = rect.Left + maxLine;
        rect.Bottom = rect.Top + total;
        return total;
    }
    if (all.empty())
        return 0;
    int y = rect.Top;
    if (singleLine && (flags & DT_VCENTER))
        y = rect.Top + (rect.Bottom - rect.Top - lineHeight) / 2;
    else if (singleLine && (flags & DT_BOTTOM))
        y = rect.Bottom - lineHeight;
    if (Drawable()) {
        Changing();
        TRect clip = ToDevice(rect);
        bool opaque = FBrush.Style() == bsSolid;
        int ly = y;
        for (const auto& line : lines) {
            int x = rect.Left;
            if (flags & DT_CENTER)
                x = rect.Left + (maxWidth - line.Width) / 2;
            else if (flags & DT_RIGHT)
                x = rect.Right - line.Width;
            TPoint d = LogicalToDevice({x, ly});
            DrawTextLine(d.X, d.Y, line, opaque, (flags & DT_NOCLIP) ? nullptr : &clip, (flags & DT_PREFIXONLY) != 0);
            ly += lineHeight;
        }
        Changed();
    }
    // With vertical alignment the result runs from the rectangle's top to the end of the text: 7 +
    // 16 = 23 in the case of 30 and 16. Otherwise it is the text height alone.
    return (singleLine && (flags & (DT_VCENTER | DT_BOTTOM))) ? y - rect.Top + total : total;
}
