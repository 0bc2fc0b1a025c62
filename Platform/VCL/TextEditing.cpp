#include "Platform/VCL/TextEditing.h"

#include "Platform/Base/Gbk.h"
#include "Platform/Gfx/Colors.h"

void TextEditing::DrawSunkenEdge(TCanvas& dc, TRect r)
{
    dc.Brush()->SetStyle(bsSolid);
    auto ring = [&](TColor topLeft, TColor bottomRight) {
        dc.Brush()->SetColor(topLeft);
        dc.FillRect({r.Left, r.Top, r.Right - 1, r.Top + 1});
        dc.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom - 1});
        dc.Brush()->SetColor(bottomRight);
        dc.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
        dc.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
        r = InflateRect(r, -1, -1);
    };
    ring(clBtnShadow, clBtnHighlight);
    ring(cl3DDkShadow, clBtnFace);
}

std::string TextEditing::TGbkTyping::Take(unsigned char byte, HWND window)
{
    if (FLead) {
        const unsigned char lead = FLead;
        FLead = 0;
        if (Gbk::IsTrailByte(byte))
            return {static_cast<char>(lead), static_cast<char>(byte)};
        // The lead byte's character never came whole: it is dropped, and this byte is typed.
    }
    if (!Gbk::IsLeadByte(byte))
        return std::string(1, static_cast<char>(byte));
    // A window system that queued the trail byte hands it over now; else it comes next.
    TMsg next;
    if (window && PeekMessage(next, window, WM_CHAR, WM_CHAR, PM_NOREMOVE) &&
        Gbk::IsTrailByte(static_cast<unsigned char>(next.wParam & 0xFF))) {
        PeekMessage(next, window, WM_CHAR, WM_CHAR, PM_REMOVE);
        return {static_cast<char>(byte), static_cast<char>(next.wParam & 0xFF)};
    }
    FLead = byte;
    return {};
}
