#include "Source/Frames/uPopupMouseHook.h"

#include "Platform/VCL/InputHooks.h"

namespace {

int Handle = 0;
TfrmContainerBase* Slot = nullptr;

// The hiding rule needs a form without parent control whose window is yet a child window;
// here a form without parent control is a top-level window, so every message passes on.
bool Filter(const InputHooks::TMouseHookInfo&)
{
    return false;
}

} // namespace

void InstallPopupMouseHook()
{
    if (Handle == 0)
        Handle = InputHooks::AddMouseHook(Filter);
}

void RemovePopupMouseHook()
{
    if (Handle != 0)
        InputHooks::RemoveMouseHook(Handle);
    Handle = 0;
}

bool PopupMouseHookInstalled()
{
    return Handle != 0;
}

TfrmContainerBase* PopupForm()
{
    return Slot;
}

void SetPopupForm(TfrmContainerBase* form)
{
    Slot = form;
}
