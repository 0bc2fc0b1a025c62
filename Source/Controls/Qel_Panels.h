#pragma once
#include "Platform/Gfx/Bitmap.h"
#include "Platform/VCL/ExtCtrls.h"
#include "Source/Controls/Qel_Common.h"
#include "Source/Controls/Qel_Grafx.h"

// The layout backbone of every form and frame: a filled area whose children lie inside an
// inner margin of FrameWidth on the FrameSides, with an optional picture stretched over it and
// an OnPaint event fired after the painting.
class TQelContainer : public TCustomControl {
    YJ_CLASS_PUBLISHED(TQelContainer, TCustomControl)
public:
    explicit TQelContainer(TComponent* owner);

    TNotifyEvent OnPaint;

    int FrameWidth() const { return FFrameWidth; }
    void SetFrameWidth(int value);
    TSides FrameSides() const { return FFrameSides; }
    void SetFrameSides(TSides value);
    TPicture* Picture() { return &FPicture; }

protected:
    void AdjustClientRect(TRect& rect) const override;
    void Paint() override;
    void WndProc(TMessage& message) override;

private:
    int FFrameWidth = 10;
    TSides FFrameSides = AllSides;
    TPicture FPicture;
};

enum TRoundStyle { rtTop, rtBottom };
using TRoundStyles = TSet<TRoundStyle>;
extern const TEnumInfo RoundStyleInfo;
enum TVisualStyle { vsClassic, vsGradient };
extern const TEnumInfo VisualStyleInfo;

// A caption panel drawn flat or with a two-colour gradient, border lines on chosen sides and
// cut corners; without Flated or the gradient it paints as the standard panel.
class TQelCustomPanel : public TCustomPanel {
    YJ_CLASS(TQelCustomPanel, TCustomPanel)
public:
    explicit TQelCustomPanel(TComponent* owner);

    TSides BorderSides() const { return FBorderSides; }
    virtual void SetBorderSides(TSides value);
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor value);
    bool Flated() const { return FFlated; }
    // True also makes the colour white.
    void SetFlated(bool value);
    TRoundStyles RoundStyle() const { return FRoundStyle; }
    void SetRoundStyle(TRoundStyles value);
    TVisualStyle VisualStyle() const { return FVisualStyle; }
    void SetVisualStyle(TVisualStyle value);
    TColor GradientColorStart() const { return FGradientColorStart; }
    void SetGradientColorStart(TColor value);
    TColor GradientColorStop() const { return FGradientColorStop; }
    void SetGradientColorStop(TColor value);
    TGradientDirection GradientDirection() const { return FGradientDirection; }
    void SetGradientDirection(TGradientDirection value);

    // Shrinks rect by BorderWidth on every side when asked, then by one pixel on each side in
    // BorderSides.
    virtual void AdjustBorderRect(TRect& rect, bool withBorderWidth) const;

protected:
    void AdjustClientRect(TRect& rect) const override;
    void Paint() override;
    void WndProc(TMessage& message) override;

private:
    void GradientChanged();
    void PaintKit();

    TSides FBorderSides = AllSides;
    TColor FBorderColor = 0xC68A52;
    bool FFlated = false;
    TRoundStyles FRoundStyle;
    TVisualStyle FVisualStyle = vsClassic;
    TColor FGradientColorStart = 0xFFFFFF;
    TColor FGradientColorStop = 0xFFE3BD;
    TGradientDirection FGradientDirection = gdHorizontalEnd;
    TRect FOldBounds;
};

class TQelPanel : public TQelCustomPanel {
    YJ_CLASS_PUBLISHED(TQelPanel, TQelCustomPanel)
public:
    explicit TQelPanel(TComponent* owner);
};
