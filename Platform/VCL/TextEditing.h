#pragma once
#include <string>
#include <string_view>

#include "Platform/Gfx/Canvas.h"
#include "Platform/VCL/Controls.h"
#include "Platform/Win/WindowSystem.h"

// What the text controls (edit, memo, combo box) share.
namespace TextEditing {

// Width of the sunken edge around a text control's client area.
constexpr int SunkenEdgeWidth = 2;

// The sunken edge inside r: shadow outside, dark shadow inside, lit from the bottom right.
void DrawSunkenEdge(TCanvas& dc, TRect r);
// The non-client margins of a text control with the sunken edge or without it.
TRect EdgeMargins(bool sunken);

// Character boundaries of a GBK text, as byte positions: where the character at or before pos
// (kept within the text) starts, where the one at pos ends (the text's end from there on), and
// where the one before pos starts (0 from the start).
int CharStart(std::string_view gbk, int pos);
int NextChar(std::string_view gbk, int pos);
int PrevChar(std::string_view gbk, int pos);

// The clipboard message a key stands for: Shift+Delete cuts, Ctrl+Insert copies and
// Shift+Insert pastes; 0 for any other key.
UINT ClipboardKeyMessage(WORD key, TShiftState shift);
// The clipboard message a control character stands for: Ctrl+C, Ctrl+V, Ctrl+X; 0 for another.
UINT ClipboardCharMessage(unsigned char ch);

// The answer to WM_NCHITTEST: the client area is the text's, the edge is nowhere.
LRESULT HitTest(const TControl& control, LPARAM lParam);
// After the control's own WM_SETCURSOR: the I-beam over the text unless it has a cursor set.
void ShowTextCursor(const TControl& control, LPARAM lParam);
// WM_GETTEXT: the UTF-8 form of the GBK text into the string the message points to.
void GetText(TMessage& message, std::string_view gbk);
// The selected part of a line over the text already drawn: the highlight colour behind r and
// the shown text at its left in the highlight text colour. The canvas keeps that font colour.
void DrawSelection(TCanvas& dc, const TRect& r, const std::string& shown);
// A change of the text: CM_TEXTCHANGED to the control, then its OnChange unless it is loading.
void NotifyChange(TControl& control, const TNotifyEvent& onChange);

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
