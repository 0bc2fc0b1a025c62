#pragma once
#include "Platform/VCL/Controls.h"
#include "Platform/VCL/Forms.h"

class TWindowSystem;

// Fires OnTimer every Interval milliseconds while Enabled, from the message loop, on the
// window system's timers (so a fake clock drives it). An exception from OnTimer goes to the
// application; the timer keeps running.
class TTimer : public TComponent {
    YJ_CLASS_PUBLISHED(TTimer, TComponent)
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    TNotifyEvent OnTimer;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool value);
    // 0 stops the timer.
    UINT Interval() const { return FInterval; }
    void SetInterval(UINT value);

protected:
    virtual void Timer();
    void Loaded() override;

private:
    void UpdateTimer();
    void WndProc(TMessage& message);

    bool FEnabled = true;
    UINT FInterval = 1000;
    HWND FWindow = 0;
    TWindowSystem* FSystem = nullptr;
};

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

extern const TEnumInfo BevelCutInfo;
extern const TEnumInfo BorderStyleInfo;

// Draws width nested frames inside rect, the top and left sides in top, the others in
// bottom, and leaves rect shrunk by width on every side.
void Frame3D(TCanvas& canvas, TRect& rect, TColor top, TColor bottom, int width);

// A panel: a filled area with outer and inner bevels, a border gap and a caption centred
// vertically; its children are aligned inside the bevels.
class TCustomPanel : public TCustomControl {
    YJ_CLASS(TCustomPanel, TCustomControl)
public:
    explicit TCustomPanel(TComponent* owner);

    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut value);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut value);
    int BevelWidth() const { return FBevelWidth; }
    void SetBevelWidth(int value);
    // The gap between the bevels, inside the client area (not the window border).
    int BorderWidth() const { return FPanelBorderWidth; }
    void SetBorderWidth(int value);
    // bsSingle adds a one-pixel window frame.
    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value);
    bool FullRepaint() const { return FFullRepaint; }
    void SetFullRepaint(bool value) { FFullRepaint = value; }

protected:
    void AdjustClientRect(TRect& rect) const override;
    void Paint() override;
    TRect NonClientMargins() const override;
    void WndProc(TMessage& message) override;

private:
    void Changed();

    TAlignment FAlignment = taCenter;
    TBevelCut FBevelInner = bvNone;
    TBevelCut FBevelOuter = bvRaised;
    int FBevelWidth = 1;
    int FPanelBorderWidth = 0;
    TFormBorderStyle FBorderStyle = bsNone;
    bool FFullRepaint = true;
};

class TPanel : public TCustomPanel {
    YJ_CLASS_PUBLISHED(TPanel, TCustomPanel)
public:
    explicit TPanel(TComponent* owner);
};
