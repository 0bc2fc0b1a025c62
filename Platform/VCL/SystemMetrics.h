#pragma once
#include "Platform/Win/WinTypes.h"

// What the controls ask the platform about itself. There are no visual themes: controls draw
// their classic look.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;

// The classic metrics at 96 dpi (scroll bars 17 pixels, small icons 16); the screen size is
// the screen object's. Unknown indexes answer 0.
int GetSystemMetrics(int index);

// Whether the platform's visual themes are in force: never here.
bool ThemesEnabled();

// Holds the painting of a window (and its children) until unlocked; the windows here paint
// from their own surfaces, so the lock only records who holds it. Only one window may be locked
// at a time: locking another fails. 0 unlocks.
bool LockWindowUpdate(HWND window);
HWND LockedWindow();
// The desktop's window: no control's, good only for locking.
HWND GetDesktopWindow();
