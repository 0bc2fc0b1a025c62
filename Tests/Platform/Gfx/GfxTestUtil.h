#pragma once
#include <cstdlib>
#include <string>

#include "Platform/Gfx/Canvas.h"

namespace GfxTest {

// The area as text, one line a row: '#' where the pixel is ink, '.' elsewhere.
inline std::string Art(const TBitmap& b, TRect area, TColor ink)
{
    std::string out;
    for (int y = area.Top; y < area.Bottom; ++y) {
        for (int x = area.Left; x < area.Right; ++x)
            out += b.Pixel(x, y) == ink ? '#' : '.';
        out += '\n';
    }
    return out;
}

// The area as text with one letter a colour of the legend, '?' for anything else.
inline std::string Map(const TBitmap& b, TRect area, std::initializer_list<std::pair<char, TColor>> legend)
{
    std::string out;
    for (int y = area.Top; y < area.Bottom; ++y) {
        for (int x = area.Left; x < area.Right; ++x) {
            char c = '?';
            for (const auto& [letter, color] : legend)
                if (b.Pixel(x, y) == color) {
                    c = letter;
                    break;
                }
            out += c;
        }
        out += '\n';
    }
    return out;
}

// A bitmap of the size filled with one colour.
inline void Clear(TBitmap& b, TColor color)
{
    TCanvas* c = b.Canvas();
    TBrush saved;
    saved.Assign(*c->Brush());
    c->Brush()->SetColor(color);
    c->FillRect(Rect(0, 0, b.Width(), b.Height()));
    c->Brush()->Assign(saved);
}

inline int CountColor(const TBitmap& b, TColor color)
{
    int n = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            n += b.Pixel(x, y) == color;
    return n;
}

// Where the test binaries may write files that a person can look at afterwards.
inline std::string OutputDir()
{
#ifdef YJ_BINARY_DIR
    return std::string(YJ_BINARY_DIR) + "/";
#else
    const char* dir = std::getenv("YJ_BINARY_DIR");
    return dir ? std::string(dir) + "/" : std::string("/tmp/");
#endif
}

} // namespace GfxTest
