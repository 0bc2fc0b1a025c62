#pragma once
#include "Platform/VCL/Controls.h"

enum TOrientation { orHorizontal, orVertical };
extern const TEnumInfo OrientationInfo;

// One of the splitter's two panes.
class TRzSplitterPane : public TCustomControl {
    YJ_CLASS(TRzSplitterPane, TCustomControl)
public:
    explicit TRzSplitterPane(TComponent* owner);

protected:
    void Paint() override;
};

// Two panes beside each other (orHorizontal: left and right) or above each other
// (orVertical: upper and lower) with a bar between them that the mouse drags unless the bar is
// locked. Position is the first pane's extent in pixels; with UsePercent the splitter keeps
// Percent (of the extent less the bar) when it is resized. A hidden pane leaves the whole area to
// the other one and no bar. Moving the bar, by the mouse or by code, fires OnChange.
class TRzSplitter : public TCustomControl {
    YJ_CLASS_PUBLISHED(TRzSplitter, TCustomControl)
public:
    explicit TRzSplitter(TComponent* owner);

    TNotifyEvent OnChange;

    TRzSplitterPane* UpperLeft() const { return FPanes[0]; }
    TRzSplitterPane* LowerRight() const { return FPanes[1]; }

    TOrientation Orientation() const { return FOrientation; }
    void SetOrientation(TOrientation value);
    int Position() const { return FPosition; }
    // Clamped to 0 .. extent less the bar.
    void SetPosition(int value);
    int Percent() const { return FPercent; }
    // Clamped to 0 .. 100.
    void SetPercent(int value);
    bool UsePercent() const { return FUsePercent; }
    void SetUsePercent(bool value);
    int SplitterWidth() const { return FSplitterWidth; }
    void SetSplitterWidth(int value);
    bool LockBar() const { return FLockBar; }
    void SetLockBar(bool value) { FLockBar = value; }
    bool HotSpotVisible() const { return FHotSpotVisible; }
    void SetHotSpotVisible(bool value);
    bool UpperLeftVisible() const { return FPaneVisible[0]; }
    void SetUpperLeftVisible(bool value);
    bool LowerRightVisible() const { return FPaneVisible[1]; }
    void SetLowerRightVisible(bool value);

    // The bar's rectangle (empty while a pane is hidden).
    TRect BarRect() const;

protected:
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    int Extent() const;
    int Room() const;
    void Move(int position, bool fromPercent);
    void Layout();

    TRzSplitterPane* FPanes[2] = {nullptr, nullptr};
    TOrientation FOrientation = orHorizontal;
    int FPosition = 100;
    int FPercent = 50;
    bool FUsePercent = false;
    int FSplitterWidth = 4;
    bool FLockBar = false;
    bool FHotSpotVisible = false;
    bool FPaneVisible[2] = {true, true};
    bool FDragging = false;
    int FDragOffset = 0;
};
