#pragma once
#include "Platform/Gfx/Canvas.h"
#include "Platform/VCL/Controls.h"
#include "Source/Controls/Qel_Common.h"
#include "Source/Controls/Qel_Controller.h"

// The flat frame of a kit edit, memo or combo box: one line on the chosen sides in the frame
// colour, or in the hot colour while hot tracking sees the control hot, and the frame
// controller that may restyle it. Each control repaints in its own way when a setting changes.
class TQelFlatFrame {
public:
    TColor FrameColor() const { return FFrameColor; }
    TColor FrameHotColor() const { return FFrameHotColor; }
    bool FrameHotTrack() const { return FFrameHotTrack; }
    TSides FrameSides() const { return FFrameSides; }
    TQelFrameController* FrameController() const { return FController.Controller(); }
    virtual void SetFrameController(TQelFrameController* value);

protected:
    explicit TQelFlatFrame(TControl& control) : FController(control) {}
    ~TQelFlatFrame() = default;

    // The colour of the frame's lines for a control that is hot (focused or under the mouse) or not.
    TColor FrameLineColor(bool hot) const { return FFrameHotTrack && hot ? FFrameHotColor : FFrameColor; }
    // The frame over the control's sunken edge, the edge painted in the control's colour.
    void PaintFlatFrame(TCanvas& dc, const TControl& control, bool hot) const;

    TColor FFrameColor = clBtnShadow;
    TColor FFrameHotColor = clBtnShadow;
    bool FFrameHotTrack = false;
    TSides FFrameSides = AllSides;
    TQelFrameControllerLink FController;
};
