/*
 * Measures and paints a label whose caption holds inline tags. GetLabelText strips the tags and
 * keeps the result in FPlainText, AdjustBounds turns the measured text into the label's size, and
 * Paint hands the tagged caption itself to DrawTagText. The setters store a value and ask for a
 * new size or a repaint.
 */
#include "Source/Controls/Qel_Control.h"

#include <algorithm>

namespace {

UINT AlignmentFlag(TAlignment alignment)
{
    return alignment == taRightJustify ? DT_RIGHT : alignment == taCenter ? DT_CENTER : DT_LEFT;
}

} // namespace

void TQelHTMLLabel::DefineProperties(TPublisher<TQelHTMLLabel>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Caption", "Color", "Constraints", "Enabled", "Font",
                                 "ParentColor", "ParentFont", "ParentShowHint", "ShowHint", "Visible", "OnClick",
                                 "OnDblClick", "OnMouseEnter", "OnMouseLeave", "OnMouseDown", "OnMouseMove",
                                 "OnMouseUp"});
    using L = TQelHTMLLabel;
    published.Boolean("Blinking", &L::Blinking, &L::SetBlinking)
        .Integer("Spacing", &L::Spacing, &L::SetSpacing)
        .Enum("Alignment", &L::Alignment, &L::SetAlignment, AlignmentInfo)
        .Boolean("AutoSize", &L::AutoSize, &L::SetAutoSize)
        .Object<TWinControl>("FocusControl", &L::FocusControl, &L::SetFocusControl, "TWinControl")
        .Boolean("Transparent", &L::Transparent, &L::SetTransparent)
        .Enum("Layout", &L::Layout, &L::SetLayout, TextLayoutInfo)
        .Boolean("WordWrap", &L::WordWrap, &L::SetWordWrap)
        .Event("OnContextPopup", &L::OnContextPopup, "TContextPopupEvent");
}

TQelHTMLLabel::TQelHTMLLabel(TComponent* owner) : TCustomLabel(owner) {}

void TQelHTMLLabel::SetBlinking(bool value)
{
    if (FBlinking == value)
        return;
    FBlinking = value;
    Invalidate();
}

void TQelHTMLLabel::SetSpacing(int value)
{
    if (FSpacing == value)
        return;
    FSpacing = value;
    AdjustBounds();
    // With AutoSize off AdjustBounds returns at once, so the repaint has to be asked for here.
    if (!AutoSize())
        Invalidate();
}

std::string TQelHTMLLabel::GetLabelText() const
{
    // Kept in a mutable field because AdjustBounds counts the line breaks in it afterwards.
    FPlainText = StripTagText(Caption());
    return FPlainText;
}

// With Spacing 0 this is the standard label sizing, widened for bold runs as well.
void TQelHTMLLabel::AdjustBounds()
{
    if (!AutoSize() || ComponentState().Contains(csLoading))
        return;
    TRect rect = ClientRect();
    DoDrawText(rect, DT_EXPANDTABS | DT_CALCRECT | (WordWrap() ? DT_WORDBREAK : 0));
    // Bold runs are wider than the plain text; sized by the plain text alone, the label would
    // wrap its last characters out of sight.
    if (!WordWrap())
        rect.Right = std::max(rect.Right, rect.Left + TagTextWidth(Canvas(), Caption()));
    // StripTagText turns each <BR> into CR LF, so counting CR counts the breaks: two of them with
    // Spacing 4 add 8 pixels to the height.
    int breaks = static_cast<int>(std::count(FPlainText.begin(), FPlainText.end(), '\r'));
    int left = Left();
    // Keeps the right edge in place: a label 100 wide that shrinks to 80 moves 20 to the right.
    if (Alignment() == taRightJustify)
        left += Width() - rect.Right;
    SetBounds(left, Top(), rect.Right, rect.Bottom + breaks * FSpacing);
}

void TQelHTMLLabel::Paint()
{
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(*Font());
    if (!Transparent()) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(ClientRect());
    }
    canvas->Brush()->SetStyle(bsClear);
    TRect rect = ClientRect();
    if (Layout() != tlTop) {
        TRect measured = rect;
        DoDrawText(measured, DT_EXPANDTABS | DT_CALCRECT | (WordWrap() ? DT_WORDBREAK : 0) |
                                 AlignmentFlag(Alignment()));
        // The spare height: 60 high with 20 of text gives 40, so centred text moves down 20 and
        // bottom text 40.
        int dy = Height() - measured.Bottom;
        rect.Offset(0, Layout() == tlCenter ? dy / 2 : dy);
    }
    // Left only after the background is filled, so an opaque label wipes its text in the blinking
    // state.
    if (FBlinking)
        return;
    // DrawTagText starts from the canvas's font, so it must be the label's own again after
    // measuring.
    canvas->Font()->Assign(*Font());
    DrawTagText(canvas, Caption(), rect, FSpacing);
}
