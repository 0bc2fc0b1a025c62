/*
 * Draws a panel from a bitmap that LoadSkin reads, in three side-by-side slices, and leaves
 * painting and erasing to the base panel until a load has succeeded.
 */
#include "Source/Frames/uYJFrameOrderSkin.h"

#include "Platform/Base/Files.h"

namespace uYJFrameOrder {

TRzPanel::TRzPanel(TComponent* owner) : ::TRzPanel(owner) {}

void TRzPanel::LoadSkin(const std::string& fileName, int capWidth)
{
    if (!FileExists(fileName))
        return;
    // The file is read into a local bitmap first, so a failed load keeps the skin and cap width
    // already in use.
    auto skin = std::make_unique<TBitmap>();
    try {
        skin->LoadFromFile(fileName);
    } catch (const Exception&) {
        return;
    }
    if (Parent())
        SetColor(Parent()->Color());
    FSkin = std::move(skin);
    FCapWidth = capWidth;
    Invalidate();
}

void TRzPanel::Paint()
{
    if (!FSkin || FSkin->Empty()) {
        ::TRzPanel::Paint();
        return;
    }
    TCanvas* dc = Canvas();
    TCanvas* source = FSkin->Canvas();
    const int w = Width();
    const int h = Height();
    const int bw = FSkin->Width();
    const int bh = FSkin->Height();
    const int cap = FCapWidth;
    dc->StretchBlt(0, 0, cap, h, source, 0, 0, cap, bh, SRCCOPY);
    // This slice runs to the panel's right edge, so the right cap must be drawn after it: with
    // width 100 and cap 5 it fills 5 to 100, then the cap covers 95 to 100.
    dc->StretchBlt(cap, 0, w - cap, h, source, cap, 0, bw - cap, bh, SRCCOPY);
    dc->StretchBlt(w - cap, 0, cap, h, source, bw - cap, 0, cap, bh, SRCCOPY);
}

void TRzPanel::WndProc(TMessage& message)
{
    if (message.Msg == WM_ERASEBKGND && FSkin) {
        message.Result = 1;
        return;
    }
    ::TRzPanel::WndProc(message);
}

} // namespace uYJFrameOrder
