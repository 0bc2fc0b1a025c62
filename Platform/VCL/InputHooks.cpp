/*
 * Keeps two lists of input filters, mouse and keyboard, in the shared input state and asks them
 * before a message goes on. Adding appends a filter under a fresh handle, and asking walks the
 * list backwards until one answers true.
 */
#include "Platform/VCL/InputHooks.h"

#include <algorithm>

#include "Platform/VCL/ControlsInternal.h"

namespace {

template <class List>
void RemoveHandle(List& list, int handle)
{
    list.erase(std::remove_if(list.begin(), list.end(), [handle](const auto& e) { return e.first == handle; }),
               list.end());
}

// Asks a copy of the list, so that a filter may add or remove filters while it runs.
template <class List, class... A>
bool Ask(const List& list, A... args)
{
    // A filter removed during the pass is still asked in that pass, and one added waits for the
    // next message.
    auto copy = list;
    for (auto it = copy.rbegin(); it != copy.rend(); ++it)
        if (it->second(args...))
            return true;
    return false;
}

} // namespace

int InputHooks::AddMouseHook(TMouseHook hook)
{
    auto& st = ControlsInternal::State();
    // Mouse and key filters draw on one counter. Removing a handle that is not in the list does
    // nothing.
    int handle = st.NextHook++;
    st.MouseHooks.emplace_back(handle, [hook = std::move(hook)](UINT message, TControl* target, TPoint screen) {
        return hook(TMouseHookInfo{message, target, screen});
    });
    return handle;
}

void InputHooks::RemoveMouseHook(int handle)
{
    RemoveHandle(ControlsInternal::State().MouseHooks, handle);
}

int InputHooks::AddKeyHook(TKeyHook hook)
{
    auto& st = ControlsInternal::State();
    int handle = st.NextHook++;
    st.KeyHooks.emplace_back(handle, std::move(hook));
    return handle;
}

void InputHooks::RemoveKeyHook(int handle)
{
    RemoveHandle(ControlsInternal::State().KeyHooks, handle);
}

bool InputHooks::FilterMouse(const TMouseHookInfo& info)
{
    return Ask(ControlsInternal::State().MouseHooks, info.Message, info.Target, info.Screen);
}

bool InputHooks::FilterKey(UINT message, WORD key, TShiftState shift)
{
    return Ask(ControlsInternal::State().KeyHooks, message, key, shift);
}
