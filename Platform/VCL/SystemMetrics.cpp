/*
 * Answers fixed metrics for the controls, with the screen size read from the Screen object at each
 * call, and keeps in one variable which window holds the update lock.
 */
#include "Platform/VCL/SystemMetrics.h"

#include "Platform/VCL/Forms.h"

namespace {
HWND Locked = 0;
constexpr HWND Desktop = 0xFFFF0000u;
} // namespace

int GetSystemMetrics(int index)
{
    switch (index) {
    case SM_CXSCREEN:
        return Screen->Width();
    case SM_CYSCREEN:
        return Screen->Height();
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
        return 17;
    case SM_CYCAPTION:
        return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    default:
        return 0;
    }
}

bool ThemesEnabled()
{
    return false;
}

bool LockWindowUpdate(HWND window)
{
    // Unlocking tells whether a lock was held. With window 5 locked, locking 7 fails, locking 5
    // again succeeds, and 0 frees it for 7.
    if (window == 0) {
        bool was = Locked != 0;
        Locked = 0;
        return was;
    }
    if (Locked != 0 && Locked != window)
        return false;
    Locked = window;
    return true;
}

HWND LockedWindow()
{
    return Locked;
}

HWND GetDesktopWindow()
{
    return Desktop;
}
