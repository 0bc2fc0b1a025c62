#pragma once
#include <string>

#include "Platform/Gfx/Canvas.h"
#include "Platform/Win/WindowSystem.h"

// What the text controls (edit, memo, combo box) share.
namespace TextEditing {

// Width of the sunken edge around a text control's client area.
constexpr int SunkenEdgeWidth = 2;

// The sunken edge inside r: shadow outside, dark shadow inside, lit from the bottom right.
void DrawSunkenEdge(TCanvas& dc, TRect r);

// Puts GBK characters together from typed bytes: an ANSI window is given a double-byte
// character one byte a WM_CHAR. A lead byte waits for its trail byte; one whose trail never
// comes is dropped, so no input ever yields half a character.
class TGbkTyping {
public:
    // The character this byte completes (one or two bytes), or empty while a lead byte waits.
    // A trail byte already queued for window is taken along at once.
    std::string Take(unsigned char byte, HWND window);
    bool Pending() const { return FLead != 0; }
    void Reset() { FLead = 0; }

private:
    unsigned char FLead = 0;
};

} // namespace TextEditing
