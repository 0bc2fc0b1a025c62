/*
 * Hands the controller to the link and draws the frame at the control's size, coloured by
 * FrameLineColor.
 */
#include "Source/Controls/Qel_FlatFrame.h"

void TQelFlatFrame::SetFrameController(TQelFrameController* value)
{
    FController.SetController(value);
}

void TQelFlatFrame::PaintFlatFrame(TCanvas& dc, const TControl& control, bool hot) const
{
    DrawControlFrame(&dc, control.Width(), control.Height(), false, FFrameSides, FrameLineColor(hot), control.Color());
}
