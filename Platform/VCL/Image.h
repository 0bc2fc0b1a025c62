#pragma once
#include "Platform/Gfx/Bitmap.h"
#include "Platform/VCL/Controls.h"

// A picture on a form: drawn at the top-left, centred, or stretched over the control (keeping
// its proportions with Proportional); a transparent picture leaves out its transparent colour
// (the bottom-left pixel) and a PNG's alpha is blended. Any change of the picture repaints.
class TImage : public TGraphicControl {
    YJ_CLASS_PUBLISHED(TImage, TGraphicControl)
public:
    explicit TImage(TComponent* owner);

    TPicture* Picture() { return &FPicture; }
    bool Center() const { return FCenter; }
    void SetCenter(bool value);
    bool Stretch() const { return FStretch; }
    void SetStretch(bool value);
    bool Proportional() const { return FProportional; }
    void SetProportional(bool value);
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    // The rectangle the picture is drawn into.
    TRect DestRect() const;

protected:
    void Paint() override;

private:
    TPicture FPicture;
    bool FCenter = false;
    bool FStretch = false;
    bool FProportional = false;
    bool FTransparent = false;
};
