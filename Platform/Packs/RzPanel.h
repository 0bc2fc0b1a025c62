#pragma once
#include "Platform/Packs/RzCommon.h"
#include "Platform/VCL/ExtCtrls.h"
#include "Platform/VCL/StdCtrls.h"

// The panel pack's panel: an outer and an inner border of the pack's frame styles on chosen
// sides, a gap of BorderWidth between them, and a caption; a transparent panel leaves its
// background to its parent. Children are aligned inside the borders.
class TRzPanel : public TCustomPanel {
    YJ_CLASS_PUBLISHED(TRzPanel, TCustomPanel)
public:
    explicit TRzPanel(TComponent* owner);

    TFrameStyle BorderOuter() const { return FBorderOuter; }
    void SetBorderOuter(TFrameStyle value);
    TFrameStyle BorderInner() const { return FBorderInner; }
    void SetBorderInner(TFrameStyle value);
    TSides BorderSides() const { return FBorderSides; }
    void SetBorderSides(TSides value);
    TColor FlatColor() const { return FFlatColor; }
    void SetFlatColor(TColor value);
    // How much lighter (positive) or darker the flat border is drawn; kept for the skin.
    int FlatColorAdjustment() const { return FFlatColorAdjustment; }
    void SetFlatColorAdjustment(int value) { FFlatColorAdjustment = value; }
    bool Transparent() const { return !ControlStyle().Contains(csOpaque); }
    void SetTransparent(bool value);

protected:
    void AdjustClientRect(TRect& rect) const override;
    void Paint() override;

private:
    void Changed();

    TFrameStyle FBorderOuter = fsRaised;
    TFrameStyle FBorderInner = fsNone;
    TSides FBorderSides = AllSides;
    TColor FFlatColor = clBtnShadow;
    int FFlatColorAdjustment = 30;
};

enum TTextStyle { tsNone, tsRaised, tsRecessed, tsShadow };
extern const TEnumInfo TextStyleInfo;

// The pack's label: the caption raised, recessed or with a shadow.
class TRzLabel : public TCustomLabel {
    YJ_CLASS_PUBLISHED(TRzLabel, TCustomLabel)
public:
    explicit TRzLabel(TComponent* owner);

    TTextStyle TextStyle() const { return FTextStyle; }
    void SetTextStyle(TTextStyle value);
    TColor ShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor value);
    int ShadowDepth() const { return FShadowDepth; }
    void SetShadowDepth(int value);

protected:
    void DoDrawText(TRect& rect, UINT flags) override;

private:
    TTextStyle FTextStyle = tsNone;
    TColor FShadowColor = clBtnShadow;
    int FShadowDepth = 2;
};

// A pane of a status bar: a framed caption.
class TRzStatusPane : public TGraphicControl {
    YJ_CLASS_PUBLISHED(TRzStatusPane, TGraphicControl)
public:
    explicit TRzStatusPane(TComponent* owner);

    TFrameStyle FrameStyle() const { return FFrameStyle; }
    void SetFrameStyle(TFrameStyle value);
    TColor FlatColor() const { return FFlatColor; }
    void SetFlatColor(TColor value);
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment value);

protected:
    void Paint() override;

private:
    TFrameStyle FFrameStyle = fsStatus;
    TColor FFlatColor = clBtnShadow;
    TAlignment FAlignment = taLeftJustify;
};
