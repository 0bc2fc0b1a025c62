#pragma once
#include <string>

#include "Platform/Gfx/Font.h"
#include "Platform/VCL/Controls.h"
#include "Platform/VCL/StdCtrls.h"
#include "Source/Controls/Qel_Common.h"
#include "Source/Controls/Qel_Controller.h"

// One cell of a read-only table: a caption cell of fixed width on the left, the value on the
// right, a vertical mid line between them and a frame on chosen sides. Stacked, such cells
// form the figures tables of the order, funds and information screens. Children lie in the
// value area, inside the frame.
class TQelLabelGrid : public TCustomControl {
    YJ_CLASS_PUBLISHED(TQelLabelGrid, TCustomControl)
public:
    explicit TQelLabelGrid(TComponent* owner);
    ~TQelLabelGrid() override;

    // A different text is stored and repainted; the same text changes nothing.
    std::string Value() const { return GetValue(); }
    void SetValue(const std::string& value);
    virtual std::string GetValue() const { return FValue; }

    int CaptionWidth() const { return FCaptionWidth; }
    void SetCaptionWidth(int value);
    int CaptionMargin() const { return FCaptionMargin; }
    void SetCaptionMargin(int value);
    TAlignment CaptionAlignMent() const { return FCaptionAlignment; }
    void SetCaptionAlignMent(TAlignment value);
    TFont* ValueFont() { return &FValueFont; }
    void SetValueFont(const TFont& value) { FValueFont.Assign(value); }
    int ValueMargin() const { return FValueMargin; }
    void SetValueMargin(int value);
    TAlignment ValueAlignment() const { return FValueAlignment; }
    void SetValueAlignment(TAlignment value);
    TTextLayout ValueLayout() const { return FValueLayout; }
    void SetValueLayout(TTextLayout value);
    bool WordWrap() const { return FWordWrap; }
    void SetWordWrap(bool value);
    // Color is the value area's background; FocusColor the caption cell's; DisabledColor the
    // whole control's while disabled.
    TColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(TColor value);
    TColor DisabledColor() const { return FDisabledColor; }
    void SetDisabledColor(TColor value);
    TColor FrameColor() const { return FFrameColor; }
    void SetFrameColor(TColor value);
    TSides FrameSides() const { return FFrameSides; }
    void SetFrameSides(TSides value);
    bool ShowMidLine() const { return FShowMidLine; }
    void SetShowMidLine(bool value);
    TQelFrameController* FrameController() const { return FLink.Controller(); }
    void SetFrameController(TQelFrameController* value) { FLink.SetController(value); }

    void Notification(TComponent* component, TOperation operation) override;

protected:
    void AdjustClientRect(TRect& rect) const override;
    void Paint() override;
    void WndProc(TMessage& message) override;

private:
    void PaintCaption(TCanvas* canvas);
    void PaintValue(TCanvas* canvas);
    // Stores a changed setting and repaints; true when it changed.
    template <class T>
    bool Change(T& field, const T& value);

    std::string FValue;
    int FCaptionWidth = 100;
    int FCaptionMargin = 10;
    TAlignment FCaptionAlignment = taCenter;
    TFont FValueFont;
    int FValueMargin = 10;
    TAlignment FValueAlignment = taLeftJustify;
    TTextLayout FValueLayout = tlCenter;
    bool FWordWrap = false;
    TColor FFocusColor = 0xF0F0F0;
    TColor FDisabledColor = 0xF0F0F0;
    TColor FFrameColor = 0x808080;
    TSides FFrameSides = AllSides;
    bool FShowMidLine = true;
    TQelFrameControllerLink FLink{*this};
};
