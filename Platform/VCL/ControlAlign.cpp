/*
 * Lays out the children of a window by their align mode and anchors. A request enters through
 * AlignControl, which either records it for later or runs one pass over the client rectangle. The
 * pass handles one align mode at a time, and DoPosition cuts each edge-aligned control's strip off
 * the shared rectangle, so later controls get what is left. DisableAlign and EnableAlign must be
 * paired, because FAlignLevel both holds back requests and guards the pass against re-entry.
 */
#include <vector>

#include "Platform/Gfx/Geometry.h"
#include "Platform/VCL/Controls.h"
#include "Platform/VCL/ControlsInternal.h"

namespace {

// Tells whether c1 is placed ahead of c2, the control nearest the edge coming first. On equal
// positions alTop and alLeft keep the control already listed in front, while alBottom and alRight
// put the newcomer in front. Modes without an edge answer false, so their controls stay in the
// order they were listed.
bool InsertBefore(const TControl* c1, const TControl* c2, TAlign align)
{
    switch (align) {
    case alTop:
        return c1->Top() < c2->Top();
    case alBottom:
        return c1->Top() + c1->Height() >= c2->Top() + c2->Height();
    case alLeft:
        return c1->Left() < c2->Left();
    case alRight:
        return c1->Left() + c1->Width() >= c2->Left() + c2->Width();
    default:
        return false;
    }
}

} // namespace

void TWinControl::DisableAlign()
{
    ++FAlignLevel;
}

// A surplus call at level zero does not push the count negative. Leaving the outermost level runs
// the pass that was put off meanwhile.
void TWinControl::EnableAlign()
{
    if (FAlignLevel > 0)
        --FAlignLevel;
    if (FAlignLevel == 0 && ControlState().Contains(csAlignmentNeeded))
        Realign();
}

void TWinControl::Realign()
{
    AlignControl(nullptr);
}

void TWinControl::AlignControl(TControl* control)
{
    if (ComponentState().Contains(csDestroying))
        return;
    // A request during a disabled or loading phase leaves a flag behind, not the control that
    // asked, so the later pass is a full Realign.
    if (FAlignLevel != 0 || ComponentState().Contains(csLoading)) {
        TControlState state = ControlState();
        SetControlState(state.Include(csAlignmentNeeded));
        return;
    }
    // Placing children can lead back here; the raised level turns such calls into a mere flag.
    DisableAlign();
    struct Enable {
        TWinControl* Self;
        // Runs on a throw as well. The flag must go before EnableAlign, which would otherwise see
        // a request raised during this pass and start another one.
        ~Enable()
        {
            TControlState state = Self->ControlState();
            Self->SetControlState(state.Exclude(csAlignmentNeeded));
            Self->EnableAlign();
        }
    } enable{this};
    TRect rect = ClientRect();
    AlignControls(control, rect);
}

void TWinControl::AdjustClientRect(TRect&) const {}

void TWinControl::AlignControls(TControl* control, TRect& rect)
{
    AdjustClientRect(rect);
    bool work = false;
    // When each child is unaligned and anchored left and top, nothing depends on the parent's size
    // and the pass is skipped.
    for (int i = 0; i < ControlCount() && !work; ++i) {
        TControl* c = Controls(i);
        work = c->Align() != alNone || c->Anchors() != TAnchors{akLeft, akTop};
    }
    if (!work)
        return;
    // The order decides who gets the corners: top and bottom strips span the full width, left and
    // right share the height between them, and alClient takes the remainder.
    for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient, alCustom, alNone})
        DoAlign(a, control, rect);
}

void TWinControl::DoAlign(TAlign align, TControl* control, TRect& rect)
{
    std::vector<TControl*> list;
    if (control && control->FParent == this && (align == alNone || control->Visible()) && control->Align() == align)
        list.push_back(control);
    for (int i = 0; i < ControlCount(); ++i) {
        TControl* c = Controls(i);
        if (c == control || c->Align() != align || !(align == alNone || c->Visible()))
            continue;
        std::size_t j = 0;
        while (j < list.size() && !InsertBefore(c, list[j], align))
            ++j;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(j), c);
    }
    // The parent is checked again because placing an earlier control may run code that moves a
    // later one to another parent.
    for (TControl* c : list)
        if (c->FParent == this)
            DoPosition(c, align, rect);
}

void TWinControl::DoPosition(TControl* control, TAlign align, TRect& rect)
{
    // Bounds set here must not record new anchor rules.
    auto anchorMove = [control](int left, int top, int width, int height) {
        control->FAnchorMove = true;
        try {
            control->SetBounds(left, top, width, height);
        } catch (...) {
            // Left set, the flag would make later bounds changes of this control pass for anchor
            // moves.
            control->FAnchorMove = false;
            throw;
        }
        control->FAnchorMove = false;
    };
    if (align == alNone || control->Anchors() != ControlsInternal::AnchorsOfAlign(align)) {
        TPoint original = control->FOriginalParentSize;
        // A zero original size gives the rules nothing to measure against, so the anchors are
        // skipped.
        if (original.X != 0 && original.Y != 0) {
            int left = control->Left();
            int top = control->Top();
            int width = control->Width();
            int height = control->Height();
            TRect client = ClientRect();
            TPoint parentSize{client.Right, client.Bottom};
            TAnchors anchors = control->Anchors();
            TPoint rules = control->FAnchorRules;
            // Example with an original parent width of 200 and a current one of 260: anchored left
            // and right with rule 150, the width becomes 260 - (200 - 150) = 210. Anchored right
            // only, the same sum gives the left edge. With neither, the rule is a centre that
            // scales: 100 becomes 130, less half the width.
            if (anchors.Contains(akRight)) {
                if (anchors.Contains(akLeft))
                    width = parentSize.X - (original.X - rules.X);
                else
                    left = parentSize.X - (original.X - rules.X);
            } else if (!anchors.Contains(akLeft)) {
                left = MulDiv(rules.X, parentSize.X, original.X) - width / 2;
            }
            if (anchors.Contains(akBottom)) {
                if (anchors.Contains(akTop))
                    height = parentSize.Y - (original.Y - rules.Y);
                else
                    top = parentSize.Y - (original.Y - rules.Y);
            } else if (!anchors.Contains(akTop)) {
                top = MulDiv(rules.Y, parentSize.Y, original.Y) - height / 2;
            }
            anchorMove(left, top, width, height);
        }
        if (align == alNone)
            return;
    }

    // The control keeps its own width where the mode does not stretch it, or where earlier strips
    // have used up more than the rectangle had.
    int width = rect.Right - rect.Left;
    if (width < 0 || align == alLeft || align == alRight || align == alCustom)
        width = control->Width();
    int height = rect.Bottom - rect.Top;
    if (height < 0 || align == alTop || align == alBottom || align == alCustom)
        height = control->Height();
    int left = rect.Left;
    int top = rect.Top;
    switch (align) {
    case alTop:
        rect.Top += height;
        break;
    case alBottom:
        rect.Bottom -= height;
        top = rect.Bottom;
        break;
    case alLeft:
        rect.Left += width;
        break;
    case alRight:
        rect.Right -= width;
        left = rect.Right;
        break;
    case alCustom:
        left = control->Left();
        top = control->Top();
        break;
    default:
        break;
    }
    anchorMove(left, top, width, height);
    // A control that would not take the size (constraints) gives back or takes the difference.
    if (control->Width() != width || control->Height() != height) {
        // Example for alTop: 30 was asked for and the control insists on 40, so rect.Top moves by
        // a further 10 and the next control starts below it.
        switch (align) {
        case alTop:
            rect.Top -= height - control->Height();
            break;
        case alBottom:
            rect.Bottom += height - control->Height();
            break;
        case alLeft:
            rect.Left -= width - control->Width();
            break;
        case alRight:
            rect.Right += width - control->Width();
            break;
        case alClient:
            rect.Right += width - control->Width();
            rect.Bottom += height - control->Height();
            break;
        default:
            break;
        }
    }
}
