#pragma once
#include <algorithm>
#include <cstdlib>

#include "Platform/VCL/Controls.h"

// The selection of a text control (edit, memo) in byte positions of its GBK text: the anchor
// stays where the selection began, the caret is where it grows. Every position the control
// takes stands on a character boundary; the control says where that is, and what follows when
// the caret has moved (scrolling it into view, repainting).
class TTextSelection {
public:
    int SelStart() const { return std::min(FAnchor, FCaret); }
    void SetSelStart(int value) { SetSel(value, value); }
    int SelLength() const { return std::abs(FCaret - FAnchor); }
    void SetSelLength(int value) { SetSel(SelStart(), SelStart() + std::max(value, 0)); }
    // Selects from start to end (either order); the caret stands at end.
    void SetSel(int start, int end);
    int CaretPos() const { return FCaret; }
    void SelectAll() { SetSel(0, TextLength()); }
    // GBK byte length of the text.
    virtual int TextLength() const = 0;

protected:
    ~TTextSelection() = default;

    // The caret to pos, the anchor with it unless the selection extends.
    void MoveCaret(int pos, bool extend);
    // The character boundary at or before pos, within the text.
    virtual int Snap(int pos) const = 0;
    virtual void CaretMoved() = 0;

    // A selection made with the mouse: the press places the caret (extending the selection
    // with Shift) and holds the mouse, moves with the button down extend the selection to the
    // position under the mouse, the release lets the mouse go; losing the focus ends it too.
    void PressSelection(TControl& control, int pos, bool extend);
    bool MouseSelecting() const { return FSelecting; }
    void ReleaseSelection(TControl& control);
    void CancelSelection() { FSelecting = false; }

    int FAnchor = 0;
    int FCaret = 0;

private:
    bool FSelecting = false;
};
