#pragma once
#include "Platform/Packs/RzPanel.h"

// The pack's sizeable panel: a panel aligned to one side of its parent with a size bar on the
// edge that faces the rest of the parent; dragging the bar with the left button sizes the
// panel (never below 0, never past its parent). Children lie inside the bar.
class TRzSizePanel : public TRzPanel {
    YJ_CLASS_PUBLISHED(TRzSizePanel, TRzPanel)
public:
    explicit TRzSizePanel(TComponent* owner);

    int SizeBarWidth() const { return FSizeBarWidth; }
    void SetSizeBarWidth(int value);
    // The size bar in client coordinates; empty when the panel is aligned to no side.
    TRect SizeBarRect() const;

protected:
    void AdjustClientRect(TRect& rect) const override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    int FSizeBarWidth = 7;
    bool FDragging = false;
    TPoint FDragStart;
    int FStartExtent = 0;
};
