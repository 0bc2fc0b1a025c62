#pragma once
#include "Platform/VCL/Controls.h"

enum TOrientation { orHorizontal, orVertical };
extern const TEnumInfo OrientationInfo;
enum THotSpotDirection { hsdMin, hsdMax, hsdBoth };
extern const TEnumInfo HotSpotDirectionInfo;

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
// the other one and no bar. Moving the bar, by the mouse or by code, fires OnChange. A click on
// the visible hot spot (60 pixels in the middle of the bar) closes the bar toward the start or
// the end (for hsdBoth: toward the side of the spot clicked) and a second click restores it.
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
    THotSpotDirection HotSpotDirection() const { return FHotSpotDirection; }
    void SetHotSpotDirection(THotSpotDirection value) { FHotSpotDirection = value; }
    bool HotSpotClosed() const { return FHotSpotClosed; }
    // The hot spot's rectangle on the bar (empty when it is not shown).
    TRect HotSpotRect() const;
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
    void HotSpotClick(TPoint p);

    TRzSplitterPane* FPanes[2] = {nullptr, nullptr};
    TOrientation FOrientation = orHorizontal;
    int FPosition = 100;
    int FPercent = 50;
    bool FUsePercent = false;
    int FSplitterWidth = 4;
    bool FLockBar = false;
    bool FHotSpotVisible = false;
    THotSpotDirection FHotSpotDirection = hsdMin;
    bool FHotSpotClosed = false;
    int FHotSpotRestore = 0;
    bool FPaneVisible[2] = {true, true};
    bool FDragging = false;
    int FDragOffset = 0;
};
