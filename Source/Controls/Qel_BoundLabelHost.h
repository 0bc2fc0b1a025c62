#pragma once
#include <optional>
#include <string>

#include "Platform/VCL/StdCtrls.h"

enum TLabelPosition { lpAbove, lpLeft };

// A control that owns a bound caption label and places it when the label changes its size.
class IBoundLabelOwner {
public:
    virtual void PlaceLabel() = 0;

protected:
    ~IBoundLabelOwner() = default;
};

// The caption label of a kit edit, memo or combo box: named "SubLabel", a sub-component of
// its owner, showing the owner's name until given a caption and focusing the owner on its
// accelerator. Whenever it takes a new size it asks its owner to place it again.
class TBoundLabel : public TCustomLabel {
    YJ_CLASS_PUBLISHED(TBoundLabel, TCustomLabel)
public:
    explicit TBoundLabel(TWinControl* owner);

protected:
    void AdjustBounds() override;
};

// The bound label of a kit control and what the control forwards to it, shared by the edit,
// memo and combo box. The label may be freed before its control, so every forwarder checks.
class TBoundLabelHost : public IBoundLabelOwner {
public:
    TBoundLabel* BoundLabel() const { return FLabel; }
    TLabelPosition LabelPosition() const { return FLabelPosition; }
    void SetLabelPosition(TLabelPosition value);
    int LabelSpacing() const { return FLabelSpacing; }
    void SetLabelSpacing(int value);

protected:
    ~TBoundLabelHost() = default;

    // Made public by the controls that publish them.
    std::string Caption() const;
    void SetCaption(const std::string& value);
    TFont* LabelFont();
    void SetLabelFont(const TFont& value);
    bool LabelVisible() const;
    void SetLabelVisible(bool value);
    bool Transparent() const;
    void SetTransparent(bool value);

    // From the control's constructor.
    void CreateBoundLabel(TWinControl* control);
    // Above the control, or left of it at leftTop below its top (centred on it without one).
    void PlaceBoundLabel(const TControl& control, std::optional<int> leftTop) const;
    // From the control's SetParent: the label shows on the same parent.
    void MoveBoundLabelTo(TWinControl* parent);
    // From the control's Notification.
    void BoundLabelNotification(TComponent* component, TOperation operation);

    TBoundLabel* FLabel = nullptr;

private:
    TLabelPosition FLabelPosition = lpLeft;
    int FLabelSpacing = 8;
};
