/*
 * Holds the one presenter listener in the shared input state and calls it directly for parentless
 * windowed controls, as long as a Screen exists.
 */
#include "Platform/VCL/Presentation.h"

#include "Platform/VCL/ControlsInternal.h"
#include "Platform/VCL/Forms.h"

Presentation::TListener Presentation::SetListener(TListener listener)
{
    TListener previous = std::move(ControlsInternal::State().Presenter);
    ControlsInternal::State().Presenter = std::move(listener);
    return previous;
}

void ControlsInternal::Present(TControl* control, Presentation::TNotice notice, const TRect& area)
{
    if (control->Parent() || !Screen)
        return;
    const Presentation::TListener& listener = State().Presenter;
    if (!listener)
        return;
    // A graphic control without a parent fails this cast, so nothing is reported for it.
    if (auto* window = dynamic_cast<TWinControl*>(control))
        listener(window, notice, area);
}
