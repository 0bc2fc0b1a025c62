#include "Platform/Win/WindowSystem.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "Platform/Base/Clock.h"
#include "Platform/Base/Exception.h"

namespace {

// Far from small integers, so a stray number is unlikely to name a live window.
constexpr HWND FirstHandle = 0x10000;

bool SyncOnly(UINT message)
{
    return message == WM_COPYDATA || message == WM_SETTEXT || message == WM_GETTEXT;
}

} // namespace

struct TWindowSystem::TState {
    struct TWindow {
        TWndMethod Method;
    };
    // A posted message, or a task when Task is set.
    struct TItem {
        HWND Window = 0;
        UINT Msg = 0;
        WPARAM WParam = 0;
        LPARAM LParam = 0;
        std::function<void()> Task;
    };
    struct TTimer {
        HWND Window;
        UINT_PTR Id;
        UINT Interval;
        std::uint64_t Due;
        std::uint64_t Serial;
    };

    // Guards the registry, the queue and the quit request: other threads post.
    std::mutex Lock;
    std::condition_variable Wake;
    std::unordered_map<HWND, std::shared_ptr<TWindow>> Windows;
    HWND NextHandle = FirstHandle;
    std::deque<TItem> Queue;
    bool QuitPending = false;
    int PendingExitCode = 0;
    std::atomic<bool> IsTerminated{false};
    std::atomic<int> Exit{0};
    std::atomic<std::thread::id> UIThread{std::this_thread::get_id()};

    // UI thread only.
    std::vector<TTimer> Timers;
    std::uint64_t NextSerial = 1;
    bool TickStarted = false;
    std::uint32_t LastTick = 0;
    std::uint64_t Ticks = 0;

    void CheckUIThread(const char* operation) const
    {
        if (UIThread.load() != std::this_thread::get_id())
            throw EInvalidOperation(std::string(operation) + " called outside the UI thread");
    }

    std::shared_ptr<TWindow> Find(HWND window)
    {
        std::lock_guard<std::mutex> guard(Lock);
        auto it = Windows.find(window);
        return it == Windows.end() ? nullptr : it->second;
    }

    LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (window == 0)
            return 0;
        // Our reference keeps the method alive should it deallocate its own window.
        std::shared_ptr<TWindow> target = Find(window);
        if (!target || !target->Method)
            return 0;
        TMessage m{message, wParam, lParam, 0};
        target->Method(m);
        return m.Result;
    }

    // The 32-bit counter widened to 64 bits, so due times never wrap. A step back of the clock
    // reads as a long pause: each timer then fires once.
    std::uint64_t Now()
    {
        std::uint32_t tick = Clock::Current().TickCount();
        if (TickStarted)
            Ticks += static_cast<std::uint32_t>(tick - LastTick);
        TickStarted = true;
        LastTick = tick;
        return Ticks;
    }

    TTimer* DueTimer(std::uint64_t now, const std::vector<std::uint64_t>* fired)
    {
        TTimer* due = nullptr;
        for (TTimer& t : Timers) {
            if (t.Due > now)
                continue;
            if (fired && std::find(fired->begin(), fired->end(), t.Serial) != fired->end())
                continue;
            if (!due || t.Due < due->Due)
                due = &t;
        }
        return due;
    }

    // Milliseconds until the next timer is due; none without timers.
    std::optional<std::uint64_t> TimeToNextTimer()
    {
        if (Timers.empty())
            return std::nullopt;
        std::uint64_t now = Now();
        std::uint64_t next = Timers.front().Due;
        for (const TTimer& t : Timers)
            next = std::min(next, t.Due);
        return next <= now ? 0 : next - now;
    }

    // Handles the next waiting thing: a posted message or task, then a quit, then a due timer
    // (one not in fired, when given). False when nothing was waiting.
    bool HandleOne(std::vector<std::uint64_t>* fired)
    {
        TItem item;
        {
            std::lock_guard<std::mutex> guard(Lock);
            if (Queue.empty()) {
                if (QuitPending) {
                    QuitPending = false;
                    Exit = PendingExitCode;
                    IsTerminated = true;
                    return true;
                }
            } else {
                item = std::move(Queue.front());
                Queue.pop_front();
            }
        }
        if (item.Task) {
            item.Task();
            return true;
        }
        if (item.Window != 0) {
            if (item.Msg == WM_QUIT) {
                Exit = static_cast<int>(item.WParam);
                IsTerminated = true;
            } else {
                Send(item.Window, item.Msg, item.WParam, item.LParam);
            }
            return true;
        }

        std::uint64_t now = Now();
        TTimer* due = DueTimer(now, fired);
        if (!due)
            return false;
        // Counted from now, so a late timer fires once rather than catching up.
        due->Due = now + due->Interval;
        if (fired)
            fired->push_back(due->Serial);
        HWND window = due->Window;
        UINT_PTR id = due->Id;
        Send(window, WM_TIMER, id, 0);
        return true;
    }

    void WaitForWork()
    {
        std::unique_lock<std::mutex> guard(Lock);
        for (;;) {
            if (!Queue.empty() || QuitPending || IsTerminated)
                return;
            std::optional<std::uint64_t> wait = TimeToNextTimer();
            if (!wait)
                Wake.wait(guard);
            else if (*wait == 0)
                return;
            else
                Wake.wait_for(guard, std::chrono::milliseconds(std::min<std::uint64_t>(*wait, USER_TIMER_MAXIMUM)));
        }
    }
};

TWindowSystem::TWindowSystem() : FState(std::make_unique<TState>()) {}

TWindowSystem::~TWindowSystem()
{
    // Never leave this binary pointing at a window system that is gone.
    TWindowSystem* self = this;
    if (&WindowSystem() == self)
        SetWindowSystem(nullptr);
}

HWND TWindowSystem::AllocateHWnd(TWndMethod method)
{
    FState->CheckUIThread("AllocateHWnd");
    auto window = std::make_shared<TState::TWindow>(TState::TWindow{std::move(method)});
    std::lock_guard<std::mutex> guard(FState->Lock);
    HWND handle = FState->NextHandle++;
    FState->Windows.emplace(handle, std::move(window));
    return handle;
}

void TWindowSystem::DeallocateHWnd(HWND window)
{
    FState->CheckUIThread("DeallocateHWnd");
    if (window == 0)
        return;
    std::shared_ptr<TState::TWindow> gone;
    {
        std::lock_guard<std::mutex> guard(FState->Lock);
        auto it = FState->Windows.find(window);
        if (it == FState->Windows.end())
            return;
        gone = std::move(it->second);
        FState->Windows.erase(it);
        auto& queue = FState->Queue;
        queue.erase(std::remove_if(queue.begin(), queue.end(),
                                   [window](const TState::TItem& item) { return !item.Task && item.Window == window; }),
                    queue.end());
    }
    auto& timers = FState->Timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(),
                                [window](const TState::TTimer& t) { return t.Window == window; }),
                 timers.end());
    // gone is released here, outside the lock: the method's captures may call back in.
}

bool TWindowSystem::IsWindow(HWND window)
{
    return window != 0 && FState->Find(window) != nullptr;
}

LRESULT TWindowSystem::SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    FState->CheckUIThread("SendMessage");
    return FState->Send(window, message, wParam, lParam);
}

bool TWindowSystem::PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window == 0 || SyncOnly(message))
        return false;
    {
        std::lock_guard<std::mutex> guard(FState->Lock);
        if (FState->Windows.find(window) == FState->Windows.end())
            return false;
        FState->Queue.push_back(TState::TItem{window, message, wParam, lParam, {}});
    }
    FState->Wake.notify_all();
    return true;
}

bool TWindowSystem::PostTask(std::function<void()> task)
{
    if (!task)
        return false;
    TState::TItem item;
    item.Task = std::move(task);
    {
        std::lock_guard<std::mutex> guard(FState->Lock);
        FState->Queue.push_back(std::move(item));
    }
    FState->Wake.notify_all();
    return true;
}

bool TWindowSystem::PeekMessage(TMsg& msg, HWND window, UINT first, UINT last, UINT remove)
{
    FState->CheckUIThread("PeekMessage");
    bool anyMessage = first == 0 && last == 0;
    std::lock_guard<std::mutex> guard(FState->Lock);
    auto& queue = FState->Queue;
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (it->Task || (window != 0 && it->Window != window))
            continue;
        if (!anyMessage && (it->Msg < first || it->Msg > last))
            continue;
        msg = TMsg{it->Window, it->Msg, it->WParam, it->LParam};
        if (remove & PM_REMOVE)
            queue.erase(it);
        return true;
    }
    return false;
}

void TWindowSystem::PostQuitMessage(int exitCode)
{
    {
        std::lock_guard<std::mutex> guard(FState->Lock);
        FState->QuitPending = true;
        FState->PendingExitCode = exitCode;
    }
    FState->Wake.notify_all();
}

void TWindowSystem::ProcessMessages()
{
    FState->CheckUIThread("ProcessMessages");
    std::vector<std::uint64_t> fired;
    while (FState->HandleOne(&fired)) {
    }
}

bool TWindowSystem::HandleMessage()
{
    FState->CheckUIThread("HandleMessage");
    for (;;) {
        if (FState->HandleOne(nullptr))
            return true;
        if (FState->IsTerminated)
            return false;
        FState->WaitForWork();
    }
}

void TWindowSystem::WaitMessage()
{
    FState->CheckUIThread("WaitMessage");
    FState->WaitForWork();
}

bool TWindowSystem::Terminated()
{
    return FState->IsTerminated;
}

int TWindowSystem::ExitCode()
{
    return FState->Exit;
}

UINT_PTR TWindowSystem::SetTimer(HWND window, UINT_PTR id, UINT interval)
{
    FState->CheckUIThread("SetTimer");
    if (!IsWindow(window))
        return 0;
    interval = std::clamp(interval, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    std::uint64_t due = FState->Now() + interval;
    auto& timers = FState->Timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const TState::TTimer& t) { return t.Window == window && t.Id == id; });
    if (it != timers.end()) {
        it->Interval = interval;
        it->Due = due;
    } else {
        timers.push_back(TState::TTimer{window, id, interval, due, FState->NextSerial++});
    }
    return id != 0 ? id : 1;
}

bool TWindowSystem::KillTimer(HWND window, UINT_PTR id)
{
    FState->CheckUIThread("KillTimer");
    auto& timers = FState->Timers;
    auto it = std::find_if(timers.begin(), timers.end(),
                           [&](const TState::TTimer& t) { return t.Window == window && t.Id == id; });
    if (it == timers.end())
        return false;
    timers.erase(it);
    return true;
}

void TWindowSystem::SetUIThread()
{
    FState->UIThread = std::this_thread::get_id();
}

bool TWindowSystem::IsUIThread()
{
    return FState->UIThread.load() == std::this_thread::get_id();
}

namespace {

// Never destroyed: windows of objects that outlive static destruction may still deallocate.
TWindowSystem& OwnWindowSystem()
{
    static TWindowSystem* own = new TWindowSystem;
    return *own;
}

std::atomic<TWindowSystem*> CurrentWindowSystem{nullptr};

// Made while the binary loads, so the loading thread (the UI thread) owns it.
[[maybe_unused]] TWindowSystem& LoadTimeWindowSystem = OwnWindowSystem();

} // namespace

TWindowSystem& WindowSystem()
{
    TWindowSystem* current = CurrentWindowSystem.load(std::memory_order_acquire);
    return current ? *current : OwnWindowSystem();
}

TWindowSystem* SetWindowSystem(TWindowSystem* windowSystem)
{
    if (windowSystem == &OwnWindowSystem())
        windowSystem = nullptr;
    TWindowSystem* previous = CurrentWindowSystem.exchange(windowSystem, std::memory_order_acq_rel);
    return previous ? previous : &OwnWindowSystem();
}

HWND AllocateHWnd(TWndMethod method) { return WindowSystem().AllocateHWnd(std::move(method)); }
void DeallocateHWnd(HWND window) { WindowSystem().DeallocateHWnd(window); }
bool IsWindow(HWND window) { return WindowSystem().IsWindow(window); }
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowSystem().SendMessage(window, message, wParam, lParam);
}
bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return WindowSystem().PostMessage(window, message, wParam, lParam);
}
bool PostTask(std::function<void()> task) { return WindowSystem().PostTask(std::move(task)); }
bool PeekMessage(TMsg& msg, HWND window, UINT first, UINT last, UINT remove)
{
    return WindowSystem().PeekMessage(msg, window, first, last, remove);
}
void PostQuitMessage(int exitCode) { WindowSystem().PostQuitMessage(exitCode); }
void ProcessMessages() { WindowSystem().ProcessMessages(); }
bool HandleMessage() { return WindowSystem().HandleMessage(); }
void WaitMessage() { WindowSystem().WaitMessage(); }
bool MessageLoopTerminated() { return WindowSystem().Terminated(); }
int MessageLoopExitCode() { return WindowSystem().ExitCode(); }
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT interval) { return WindowSystem().SetTimer(window, id, interval); }
bool KillTimer(HWND window, UINT_PTR id) { return WindowSystem().KillTimer(window, id); }
