#pragma once
#include <functional>
#include <memory>

#include "Platform/Base/Exception.h"
#include "Platform/Win/Messages.h"

// A window procedure: it handles the message and leaves its answer in Message.Result.
using TWndMethod = std::function<void(TMessage& message)>;

// The process's window system: handle registry, window procedures, the message queue and its
// pump, timers.
//
// The module is a shared object carrying its own static copy of this library, loaded by a host
// carrying another. To live in the host's message loop, the module adopts the host's instance
// (SetWindowSystem) and from then on every free function below calls through the host's vtable.
// So every operation is virtual, the state sits behind one opaque pointer, and nothing inline in
// this header touches it: both copies see the same layout, a vtable pointer and FState.
//
// Threads: one UI thread owns every window, the thread that created the instance unless another
// declares itself with SetUIThread. PostMessage, PostTask, PostQuitMessage, IsWindow and
// Terminated are safe from any thread; everything else belongs to the UI thread and raises
// EInvalidOperation elsewhere.
//
// Handles are never reused, so a handle kept after its window went (or 0) is a safe no-op:
// SendMessage answers 0, PostMessage false, IsWindow false.
//
// The queue never drops: posting is unbounded, and posted messages and tasks are handled in the
// order they were posted (so each poster's order holds). Timers are low priority: a due timer
// fires only when nothing posted is waiting, and a timer that missed several periods fires once.
class TWindowSystem {
public:
    TWindowSystem();
    virtual ~TWindowSystem();
    TWindowSystem(const TWindowSystem&) = delete;
    TWindowSystem& operator=(const TWindowSystem&) = delete;

    // A hidden message window calling method; the window lives until DeallocateHWnd.
    virtual HWND AllocateHWnd(TWndMethod method);
    // Forgets the window, its timers and its waiting messages; the method is not called again.
    // Safe inside the window's own method, which finishes normally.
    virtual void DeallocateHWnd(HWND window);
    virtual bool IsWindow(HWND window);

    // Calls the window's method at once (nested sends are fine) and answers its Result.
    virtual LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Queues the message for the pump. False for no window, and for the messages that carry an
    // address valid only during a send (WM_COPYDATA, WM_SETTEXT, WM_GETTEXT).
    virtual bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Queues a task to run on the UI thread, in line with posted messages. False for an empty one.
    virtual bool PostTask(std::function<void()> task);
    // Looks at the oldest posted message for the window (0: any) in [first, last] (0, 0: any),
    // and with PM_REMOVE takes it out of the queue unhandled. Tasks and timers are not seen.
    virtual bool PeekMessage(TMsg& msg, HWND window, UINT first, UINT last, UINT remove);
    // Ends the message loop once nothing posted before it is waiting.
    virtual void PostQuitMessage(int exitCode);

    // Handles everything waiting now, including what that posts, and each due timer once.
    virtual void ProcessMessages();
    // Waits for one message, task, quit or due timer and handles it. Answers false without waiting
    // once the loop is terminated and nothing is waiting.
    virtual bool HandleMessage();
    // Waits until something can be handled (returns at once when terminated).
    virtual void WaitMessage();
    // A quit has been handled: the loop and every modal loop should end.
    virtual bool Terminated();
    virtual int ExitCode();

    // Starts or restarts the window's timer id: WM_TIMER (WParam id) every interval ms, measured
    // on Clock::Current().TickCount(). The interval is kept within USER_TIMER_MINIMUM and
    // USER_TIMER_MAXIMUM. Answers 0 for no window, otherwise non-zero.
    virtual UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT interval);
    virtual bool KillTimer(HWND window, UINT_PTR id);

    // Makes the calling thread the UI thread.
    virtual void SetUIThread();
    virtual bool IsUIThread();

private:
    struct TState;
    std::unique_ptr<TState> FState;
};

// The instance in force for this binary; never null (its own instance unless it adopted another).
TWindowSystem& WindowSystem();
// Adopts another instance; nullptr returns to the binary's own. Answers the previous one.
// The adopted instance must outlive its use, and a binary's windows and tasks must be gone from it
// before the binary unloads.
TWindowSystem* SetWindowSystem(TWindowSystem* windowSystem);

// Forwarders to WindowSystem().
HWND AllocateHWnd(TWndMethod method);
void DeallocateHWnd(HWND window);
bool IsWindow(HWND window);
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
bool PostTask(std::function<void()> task);
bool PeekMessage(TMsg& msg, HWND window, UINT first, UINT last, UINT remove);
void PostQuitMessage(int exitCode);
void ProcessMessages();
bool HandleMessage();
void WaitMessage();
bool MessageLoopTerminated();
int MessageLoopExitCode();
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT interval);
bool KillTimer(HWND window, UINT_PTR id);

// Puts an instance in force for a scope (a test's own window system), then restores the previous.
class TWindowSystemScope {
public:
    explicit TWindowSystemScope(TWindowSystem& windowSystem) : FPrevious(SetWindowSystem(&windowSystem)) {}
    ~TWindowSystemScope() { SetWindowSystem(FPrevious); }
    TWindowSystemScope(const TWindowSystemScope&) = delete;
    TWindowSystemScope& operator=(const TWindowSystemScope&) = delete;

private:
    TWindowSystem* FPrevious;
};
