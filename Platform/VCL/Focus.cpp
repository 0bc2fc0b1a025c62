#include <algorithm>

#include "Platform/VCL/ControlsInternal.h"
#include "Platform/VCL/Forms.h"

namespace {

constexpr WPARAM WindowInactive = 0;
constexpr WPARAM WindowActive = 1;

ControlsInternal::TInputState& St()
{
    return ControlsInternal::State();
}

} // namespace

bool ControlsInternal::Inside(const TControl* control, const TControl* container)
{
    for (const TControl* c = control; c; c = c->Parent())
        if (c == container)
            return true;
    return false;
}

bool ControlsInternal::SendFocusMessage(TWinControl* window, UINT message)
{
    int count = St().FocusCount;
    ControlsInternal::Guarded(window, [&] { window->Perform(message); });
    return St().FocusCount == count;
}

void ControlsInternal::ActivateNext(TScreen* screen, TCustomForm* leaving)
{
    for (int i = 0; i < screen->FormCount(); ++i) {
        TCustomForm* f = screen->Forms(i);
        if (f != leaving && !f->Parent() && f->Visible() && f->Enabled()) {
            ControlsInternal::ActivateWindow(f);
            return;
        }
    }
    ControlsInternal::ActivateWindow(nullptr);
}

ControlsInternal::TInputState& ControlsInternal::State()
{
    return *Screen->FState;
}

TWinControl* ControlsInternal::FocusWindow()
{
    return St().FocusWindow;
}

TCustomForm* ControlsInternal::ActiveWindow()
{
    return St().ActiveWindow;
}

void ControlsInternal::SetFocusWindow(TWinControl* window)
{
    if (window == St().FocusWindow)
        return;
    if (window) {
        TCustomForm* form = GetParentForm(window);
        if (form && form != St().ActiveWindow) {
            ActivateWindow(form);
            if (St().FocusWindow == window)
                return;
        }
    }
    TWinControl* old = St().FocusWindow;
    St().FocusWindow = window;
    if (old)
        Guarded(old, [&] { old->Perform(WM_KILLFOCUS, window ? window->Handle() : 0); });
    if (window && St().FocusWindow == window)
        Guarded(window, [&] { window->Perform(WM_SETFOCUS, 0); });
}

void ControlsInternal::ActivateWindow(TCustomForm* form)
{
    if (form == St().ActiveWindow)
        return;
    TCustomForm* old = St().ActiveWindow;
    St().ActiveWindow = form;
    if (old)
        Guarded(old, [&] { old->Perform(WM_ACTIVATE, WindowInactive); });
    if (form && St().ActiveWindow == form)
        Guarded(form, [&] { form->Perform(WM_ACTIVATE, WindowActive); });
    if (!St().ActiveWindow && St().FocusWindow)
        SetFocusWindow(nullptr);
}

void ControlsInternal::DropFocusWindow(TControl* control)
{
    if (Inside(St().FocusWindow, control))
        St().FocusWindow = nullptr;
}

void ControlsInternal::ForgetFocusInside(TControl* control)
{
    TInputState& s = St();
    if (Inside(s.FocusWindow, control))
        s.FocusWindow = nullptr;
    if (Inside(s.ActiveWindow, control))
        s.ActiveWindow = nullptr;
    std::erase(s.Focusing, control);
    TScreen* screen = Screen;
    if (Inside(screen->FActiveControl, control))
        screen->FActiveControl = nullptr;
    if (Inside(screen->FActiveForm, control))
        screen->FActiveForm = nullptr;
    if (Inside(screen->FFocusedForm, control))
        screen->FFocusedForm = nullptr;
    for (TCustomForm* f : screen->FForms) {
        if (Inside(f->FActiveControl, control))
            f->FActiveControl = nullptr;
        if (Inside(f->FFocusedControl, control))
            f->FFocusedControl = control->Parent() && Inside(control->Parent(), f) ? control->Parent() : nullptr;
    }
}
