#include "Platform/VCL/TextSelection.h"

void TTextSelection::SetSel(int start, int end)
{
    FAnchor = Snap(start);
    FCaret = Snap(end);
    CaretMoved();
}

void TTextSelection::MoveCaret(int pos, bool extend)
{
    FCaret = Snap(pos);
    if (!extend)
        FAnchor = FCaret;
    CaretMoved();
}
