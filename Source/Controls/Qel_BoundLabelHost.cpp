/*
 * Gives a host control a caption label and keeps it above or to the left of that control. A label
 * that settles on a new size calls the host's PlaceLabel, as do changes of position, spacing and
 * parent; PlaceBoundLabel turns the control's bounds, the label's size and the spacing into the
 * label's rectangle. FLabel is the shared state: CreateBoundLabel sets it and the opRemove
 * notification clears it, after which the forwarders answer defaults.
 */
#include "Source/Controls/Qel_BoundLabelHost.h"

void TBoundLabel::DefineProperties(TPublisher<TBoundLabel>& published)
{
    PublishInherited(published, {"Caption", "Color", "Font", "ParentColor", "ParentFont",
                                 "ParentShowHint", "ShowHint", "OnClick", "OnDblClick", "OnMouseDown",
                                 "OnMouseMove", "OnMouseUp"});
    published.Object<TWinControl>("FocusControl", &TBoundLabel::FocusControl, &TBoundLabel::SetFocusControl, "TWinControl")
        .Enum("Layout", &TBoundLabel::Layout, &TBoundLabel::SetLayout, TextLayoutInfo)
        .Boolean("ShowAccelChar", &TBoundLabel::ShowAccelChar, &TBoundLabel::SetShowAccelChar)
        .Boolean("Transparent", &TBoundLabel::Transparent, &TBoundLabel::SetTransparent)
        .Boolean("WordWrap", &TBoundLabel::WordWrap, &TBoundLabel::SetWordWrap);
}

TBoundLabel::TBoundLabel(TWinControl* owner) : TCustomLabel(owner)
{
    SetName("SubLabel");
    SetSubComponent(true);
    SetCaption(owner ? owner->Name() : std::string());
    SetFocusControl(owner);
}

void TBoundLabel::AdjustBounds()
{
    // The base settles the size first, because the host's placement reads the label's width and
    // height.
    TCustomLabel::AdjustBounds();
    if (auto* host = dynamic_cast<IBoundLabelOwner*>(Owner()))
        host->PlaceLabel();
}

void TBoundLabelHost::SetLabelPosition(TLabelPosition value)
{
    FLabelPosition = value;
    PlaceLabel();
}

void TBoundLabelHost::SetLabelSpacing(int value)
{
    FLabelSpacing = value;
    PlaceLabel();
}

std::string TBoundLabelHost::Caption() const
{
    return FLabel ? FLabel->Caption() : std::string();
}

void TBoundLabelHost::SetCaption(const std::string& value)
{
    if (FLabel && FLabel->Caption() != value)
        FLabel->SetCaption(value);
}

TFont* TBoundLabelHost::LabelFont()
{
    return FLabel ? FLabel->Font() : nullptr;
}

void TBoundLabelHost::SetLabelFont(const TFont& value)
{
    if (FLabel)
        FLabel->SetFont(value);
}

bool TBoundLabelHost::LabelVisible() const
{
    return FLabel && FLabel->Visible();
}

void TBoundLabelHost::SetLabelVisible(bool value)
{
    if (FLabel)
        FLabel->SetVisible(value);
}

bool TBoundLabelHost::Transparent() const
{
    return FLabel && FLabel->Transparent();
}

void TBoundLabelHost::SetTransparent(bool value)
{
    if (FLabel)
        FLabel->SetTransparent(value);
}

void TBoundLabelHost::CreateBoundLabel(TWinControl* control)
{
    FLabel = new TBoundLabel(control);
    // Without this request the control would not hear of the label's end, and FLabel would dangle.
    FLabel->FreeNotification(control);
}

void TBoundLabelHost::PlaceBoundLabel(const TControl& control, std::optional<int> leftTop) const
{
    if (!FLabel)
        return;
    // For a control at (100, 50), 21 high, with a 40 by 13 label and spacing 8, above gives top 50
    // - 13 - 8 = 29; left gives left 52 and, centred, top 50 + 4 = 54.
    if (FLabelPosition == lpAbove)
        FLabel->SetBounds(control.Left(), control.Top() - FLabel->Height() - FLabelSpacing, FLabel->Width(),
                          FLabel->Height());
    else
        FLabel->SetBounds(control.Left() - FLabel->Width() - FLabelSpacing,
                          control.Top() + leftTop.value_or((control.Height() - FLabel->Height()) / 2),
                          FLabel->Width(), FLabel->Height());
}

void TBoundLabelHost::MoveBoundLabelTo(TWinControl* parent)
{
    if (FLabel) {
        // The parent comes first, as bounds are relative to it. A label hidden earlier is shown
        // again.
        FLabel->SetParent(parent);
        FLabel->SetVisible(true);
        PlaceLabel();
    }
}

void TBoundLabelHost::BoundLabelNotification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component == FLabel)
        FLabel = nullptr;
}
