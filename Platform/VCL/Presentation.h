#pragma once
#include <functional>

#include "Platform/Gfx/Geometry.h"

class TWinControl;

// What a window presenter (the host's X11 one) is told about the top-level windows, the windowed
// controls without a parent: one was shown or hidden, moved or resized (area: its new bounds),
// composed part of its surface (area: window coordinates), or stopped being top-level (freed, or
// given a parent). The listener lives with the screen's input state, so a module's windows tell
// their host's presenter. With no listener nothing is told and nothing else changes.
namespace Presentation {

enum class TNotice { Shown, Hidden, Bounds, Painted, Gone };
// Called on the UI thread from inside the change; it must not throw.
using TListener = std::function<void(TWinControl* window, TNotice notice, const TRect& area)>;

// Installs the listener of the screen in force (empty: none); answers the previous one.
TListener SetListener(TListener listener);

} // namespace Presentation
