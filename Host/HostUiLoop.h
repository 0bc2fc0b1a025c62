#pragma once
#include <atomic>
#include <functional>
#include <memory>

#include "Platform/Win/Messages.h"

// The host's UI loop: the window system's posted messages, tasks and timers (and, posted by the
// presenter, the display's events) until the application terminates, Stop is called, a condition
// holds, or a time limit passes.
class THostUiLoop {
public:
    enum class TEnd { Terminated, Stopped, TimeUp };

    THostUiLoop();
    ~THostUiLoop();
    THostUiLoop(const THostUiLoop&) = delete;
    THostUiLoop& operator=(const THostUiLoop&) = delete;

    // Ends the run in progress (or the next one) soon; safe from any thread.
    void Stop();
    // limitMs <= 0: no limit. until, when given, is asked before each message is waited for.
    // When the limit passes, modal dialogs still open are cancelled (every limitMs again while
    // new ones open), so that the run ends.
    TEnd Run(int limitMs, const std::function<bool()>& until = {});

private:
    static void CancelModalForms();

    HWND FWindow = 0;
    bool FTimeUp = false;
    std::shared_ptr<std::atomic<bool>> FStop = std::make_shared<std::atomic<bool>>(false);
};
