#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "Platform/Gfx/Canvas.h"
#include "Platform/VCL/Controls.h"
#include "Platform/VCL/ExtCtrls.h"

// The class library's scroll-bar orientation.
enum TScrollBarKind { sbHorizontal, sbVertical };
extern const TEnumInfo ScrollBarKindInfo;

using TQelScrollBarPositionChanged = std::function<void(TObject* Sender, int Position)>;
using TQelScrollBarPageSizeChanged = std::function<void(TObject* Sender, int PageSize)>;
using TQelDrawScrollButtonEvent = std::function<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect,
                                                     TScrollBarKind AKind, bool AIsLeft, bool ADown)>;
using TQelDrawScrollThumbEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, TScrollBarKind AKind)>;
using TQelDrawScrollBackgroundEvent =
    std::function<void(TObject* Sender, TCanvas* ACanvas, const TRect& ARect, TScrollBarKind AKind)>;

// The dark quote screens' scroll bar: two shaded buttons with arrows, a track and a shaded thumb,
// painted in one piece from an off-screen bitmap (or by the owner through the drawing events).
// A press on a button or on the track steps on release and, held, again every 100 ms from the
// fourth tick of the repeat timer; the thumb drags; the wheel and the keys step too.
class TQelFlatScrollBar : public TCustomControl {
    YJ_CLASS_PUBLISHED(TQelFlatScrollBar, TCustomControl)
public:
    enum TRepeatAction { raNone, raLineBack, raLineForward, raPageBack, raPageForward };
    enum TPressedButton { pbNone, pbFirst, pbSecond };

    explicit TQelFlatScrollBar(TComponent* owner);
    ~TQelFlatScrollBar() override;

    TScrollBarKind Kind() const { return FKind; }
    void SetKind(TScrollBarKind value);
    int Position() const { return FPosition; }
    // Clamped to Min..Max; fires OnPositionChanged whenever the value asked for differs from
    // the current one, so a step past an end reports the end again.
    void SetPosition(int value);
    int Min() const { return FMin; }
    // Min and Max never cross: a Min above Max takes Max along, a Max below Min takes Min.
    void SetMin(int value);
    int Max() const { return FMax; }
    void SetMax(int value);
    int PageSize() const { return FPageSize; }
    void SetPageSize(int value);
    int SmallChange() const { return FSmallChange; }
    void SetSmallChange(int value) { FSmallChange = static_cast<std::int16_t>(value); }
    int LargeChange() const { return FLargeChange; }
    void SetLargeChange(int value) { FLargeChange = static_cast<std::int16_t>(value); }
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor value);
    TColor ButtonFrameColor() const { return FButtonFrameColor; }
    void SetButtonFrameColor(TColor value);
    TColor GradientColorStart() const { return FGradientColorStart; }
    void SetGradientColorStart(TColor value);
    TColor GradientColorEnd() const { return FGradientColorEnd; }
    void SetGradientColorEnd(TColor value);
    TColor ArrowColor() const { return FArrowColor; }
    void SetArrowColor(TColor value);
    int ArrowWidth() const { return FArrowWidth; }
    void SetArrowWidth(int value);
    int ScrollButtonSize() const { return FScrollButtonSize; }
    void SetScrollButtonSize(int value);

    TQelScrollBarPageSizeChanged OnPageSizeChanged;
    TQelScrollBarPositionChanged OnPositionChanged;
    TQelDrawScrollButtonEvent OnDrawScrollButton;
    TQelDrawScrollThumbEvent OnDrawScrollThumb;
    TQelDrawScrollBackgroundEvent OnDrawScrollBackground;

    // Geometry in client coordinates.
    TRect FirstButtonRect() const;
    TRect SecondButtonRect() const;
    TRect TrackRect() const;
    TRect ThumbRect() const;
    // The thumb's offset from the track start, and the position a thumb offset stands for.
    int ThumbOffset() const;
    int PositionFromOffset(double offset) const;

    bool Dragging() const { return FDragging; }
    TRepeatAction RepeatAction() const { return FRepeatAction; }
    TPressedButton PressedButton() const { return FPressedButton; }
    TTimer* RepeatTimer() const { return FTimer.get(); }

protected:
    void Paint() override;
    void WndProc(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    // Toward the trader (a negative delta) steps a page forward.
    bool DoMouseWheelDown(TShiftState shift, TPoint mousePos) override;
    bool DoMouseWheelUp(TShiftState shift, TPoint mousePos) override;
    void KeyDown(WORD& key, TShiftState shift) override;

private:
    bool Horizontal() const { return FKind == sbHorizontal; }
    // The track's length, the thumb's length before it is fitted to the track and the length
    // the thumb can travel (fractional).
    double TrackLength() const;
    double RawThumbLength() const;
    double UsableLength() const;
    // What a press or release at (x, y) hits.
    TRepeatAction ActionAt(int x, int y) const;
    void Step(TRepeatAction action);
    void TimerTick();
    void DrawArrow(TCanvas* canvas, const TRect& button, bool first, bool down) const;
    void Changed(TColor& field, TColor value);

    TScrollBarKind FKind = sbHorizontal;
    int FPosition = 0;
    int FMin = 0;
    int FMax = 100;
    int FPageSize = 1;
    TColor FFrameColor = 0xA8A8A8;
    TColor FButtonFrameColor = 0x666666;
    TColor FGradientColorStart = 0xB6B6B6;
    TColor FGradientColorEnd = 0xE6E6E6;
    std::int16_t FSmallChange = 1;
    std::int16_t FLargeChange = 1;
    TColor FArrowColor = 0x000000;
    int FArrowWidth = 5;
    std::unique_ptr<TTimer> FTimer;
    int FTicks = 0;
    bool FDragging = false;
    TRepeatAction FRepeatAction = raNone;
    TPressedButton FPressedButton = pbNone;
    int FScrollButtonSize = 14;
    int FMinThumbUnit = 0;
    int FGrabX = 0;
    int FGrabY = 0;
};
