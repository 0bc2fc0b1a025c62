#pragma once
#include "Platform/Gfx/Bitmap.h"
#include "Platform/VCL/Controls.h"

// A windowless button drawn from bitmaps: Up normally, Down while pressed with the mouse
// inside, Hot while the mouse is over it, Disabled while disabled (each falls back to Up when
// empty). Fuchsia ($FF00FF) pixels of the bitmaps are transparent. A release inside clicks.
class TRzBmpButton : public TGraphicControl {
    YJ_CLASS_PUBLISHED(TRzBmpButton, TGraphicControl)
public:
    explicit TRzBmpButton(TComponent* owner);

    TBitmap* BitmapUp() { return &FUp; }
    TBitmap* BitmapDown() { return &FDown; }
    TBitmap* BitmapHot() { return &FHot; }
    TBitmap* BitmapDisabled() { return &FDisabled; }
    bool Pressed() const { return FPressed; }
    bool Hot() const { return FHotNow; }
    // The bitmap the button shows now.
    const TBitmap* CurrentBitmap() const;

protected:
    void Paint() override;
    void WndProc(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    void SetPressed(bool value);

    TBitmap FUp;
    TBitmap FDown;
    TBitmap FHot;
    TBitmap FDisabled;
    bool FTracking = false;
    bool FPressed = false;
    bool FHotNow = false;
};
