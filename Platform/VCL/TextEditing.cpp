/*
 * Helpers the text controls call from their own painting and message handlers. Positions are byte
 * offsets into GBK text, and the stepping functions keep them on character boundaries. Text leaves
 * as UTF-8, while typed bytes are paired into whole characters by TGbkTyping, whose waiting lead
 * byte is the only state kept between calls.
 */
#include "Platform/VCL/TextEditing.h"

#include <algorithm>

#include "Platform/Base/Gbk.h"
#include "Platform/Gfx/Colors.h"
#include "Platform/VCL/Forms.h"

void TextEditing::DrawSunkenEdge(TCanvas& dc, TRect r)
{
    dc.Brush()->SetStyle(bsSolid);
    // The top and left strips stop one pixel short, so the top right and bottom left corners take
    // the second colour. For a 10 by 10 rectangle the top strip covers x 0 to 8 and the bottom one
    // x 0 to 9.
    auto ring = [&](TColor topLeft, TColor bottomRight) {
        dc.Brush()->SetColor(topLeft);
        dc.FillRect({r.Left, r.Top, r.Right - 1, r.Top + 1});
        dc.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom - 1});
        dc.Brush()->SetColor(bottomRight);
        dc.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
        dc.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
        // Shrinks the local copy of r, so the next ring falls just inside this one; two rings fill
        // SunkenEdgeWidth.
        r = InflateRect(r, -1, -1);
    };
    ring(clBtnShadow, clBtnHighlight);
    ring(cl3DDkShadow, clBtnFace);
}

TRect TextEditing::EdgeMargins(bool sunken)
{
    const int edge = sunken ? SunkenEdgeWidth : 0;
    return {edge, edge, edge, edge};
}

int TextEditing::CharStart(std::string_view gbk, int pos)
{
    pos = std::clamp(pos, 0, static_cast<int>(gbk.size()));
    int boundary = 0;
    // Walks from the start because a GBK trail byte can look like a lead byte or a letter, so
    // looking backwards cannot tell. With characters of 1 and 2 bytes, pos 2 gives 1 and pos 3
    // gives 3.
    while (boundary < pos) {
        int next = boundary + static_cast<int>(Gbk::CharSize(gbk, static_cast<std::size_t>(boundary)));
        if (next > pos)
            break;
        boundary = next;
    }
    return boundary;
}

// pos must already stand on a boundary: the size is read from the byte found there.
int TextEditing::NextChar(std::string_view gbk, int pos)
{
    const int size = static_cast<int>(gbk.size());
    if (pos >= size)
        return size;
    return pos + static_cast<int>(Gbk::CharSize(gbk, static_cast<std::size_t>(pos)));
}

int TextEditing::PrevChar(std::string_view gbk, int pos)
{
    return pos <= 0 ? 0 : CharStart(gbk, pos - 1);
}

UINT TextEditing::ClipboardKeyMessage(WORD key, TShiftState shift)
{
    if (key == VK_DELETE && shift.Contains(ssShift))
        return WM_CUT;
    // Ctrl is tested before Shift, so Ctrl+Shift+Insert copies.
    if (key == VK_INSERT && shift.Contains(ssCtrl))
        return WM_COPY;
    if (key == VK_INSERT && shift.Contains(ssShift))
        return WM_PASTE;
    return 0;
}

UINT TextEditing::ClipboardCharMessage(unsigned char ch)
{
    switch (ch) {
    case 0x03: // Ctrl+C
        return WM_COPY;
    case 0x16: // Ctrl+V
        return WM_PASTE;
    case 0x18: // Ctrl+X
        return WM_CUT;
    default:
        return 0;
    }
}

LRESULT TextEditing::HitTest(const TControl& control, LPARAM lParam)
{
    TPoint p = control.ScreenToClient({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return control.ClientRect().Contains(p) ? HTCLIENT : HTNOWHERE;
}

void TextEditing::ShowTextCursor(const TControl& control, LPARAM lParam)
{
    if (LOWORD(static_cast<std::uintptr_t>(lParam)) == HTCLIENT && control.Cursor() == crDefault)
        Mouse->SetShownCursor(crIBeam);
}

void TextEditing::GetText(TMessage& message, std::string_view gbk)
{
    // The result is the UTF-8 length, not the GBK one; a null pointer leaves the message
    // untouched.
    if (auto* out = reinterpret_cast<std::string*>(message.LParam)) {
        *out = Gbk::ToUtf8(gbk);
        message.Result = static_cast<LRESULT>(out->size());
    }
}

void TextEditing::DrawSelection(TCanvas& dc, const TRect& r, const std::string& shown)
{
    dc.Brush()->SetStyle(bsSolid);
    dc.Brush()->SetColor(clHighlight);
    dc.FillRect(r);
    dc.Font()->SetColor(clHighlightText);
    // A clear brush keeps the text output from painting a background of its own; the brush stays
    // clear afterwards.
    dc.Brush()->SetStyle(bsClear);
    dc.TextOut(r.Left, r.Top, shown);
}

void TextEditing::NotifyChange(TControl& control, const TNotifyEvent& onChange)
{
    // Sent even while loading; only the event is held back.
    control.Perform(CM_TEXTCHANGED);
    if (onChange && !control.ComponentState().Contains(csLoading))
        onChange(&control);
}

std::string TextEditing::TGbkTyping::Take(unsigned char byte, HWND window)
{
    if (FLead) {
        const unsigned char lead = FLead;
        // Cleared before the test, so a byte that cannot be a trail is handled afresh below,
        // perhaps as a new lead.
        FLead = 0;
        if (Gbk::IsTrailByte(byte))
            return {static_cast<char>(lead), static_cast<char>(byte)};
        // The lead byte's character never came whole: it is dropped, and this byte is typed.
    }
    if (!Gbk::IsLeadByte(byte))
        return std::string(1, static_cast<char>(byte));
    // A window system that queued the trail byte hands it over now; else it comes next.
    TMsg next;
    // Looks without removing, so a queued byte that is no trail stays for its own WM_CHAR. Without
    // a window the queue is not consulted.
    if (window && PeekMessage(next, window, WM_CHAR, WM_CHAR, PM_NOREMOVE) &&
        Gbk::IsTrailByte(static_cast<unsigned char>(next.wParam & 0xFF))) {
        PeekMessage(next, window, WM_CHAR, WM_CHAR, PM_REMOVE);
        return {static_cast<char>(byte), static_cast<char>(next.wParam & 0xFF)};
    }
    FLead = byte;
    return {};
}
