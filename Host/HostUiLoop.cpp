#include "Host/HostUiLoop.h"

#include <chrono>

#include "Platform/VCL/Forms.h"
#include "Platform/Win/WindowSystem.h"

namespace {

constexpr UINT_PTR LimitTimer = 1;

} // namespace

THostUiLoop::THostUiLoop()
    : FWindow(AllocateHWnd([this](TMessage& message) {
          if (message.Msg == WM_TIMER && message.WParam == LimitTimer) {
              FTimeUp = true;
              CancelModalForms();
          }
      }))
{
}

// A dialog open when the time is up (a message box on the display, waiting for a trader who is
// not there) is cancelled, so its loop returns and the run can end.
void THostUiLoop::CancelModalForms()
{
    if (!Screen)
        return;
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        if (form->FormState().Contains(fsModal) && form->ModalResult() == mrNone)
            form->SetModalResult(mrCancel);
    }
}

THostUiLoop::~THostUiLoop()
{
    DeallocateHWnd(FWindow);
}

void THostUiLoop::Stop()
{
    *FStop = true;
    // Wakes the loop should it be waiting.
    PostTask([] {});
}

THostUiLoop::TEnd THostUiLoop::Run(int limitMs, const std::function<bool()>& until)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(limitMs);
    FTimeUp = false;
    // The timer wakes an idle loop; the clock ends a busy one, where timers wait their turn.
    if (limitMs > 0)
        SetTimer(FWindow, LimitTimer, static_cast<UINT>(limitMs));
    TEnd end = TEnd::Stopped;
    for (;;) {
        if (Application->Terminated()) {
            end = TEnd::Terminated;
            break;
        }
        if (FStop->exchange(false) || (until && until())) {
            end = TEnd::Stopped;
            break;
        }
        if (limitMs > 0 && (FTimeUp || Clock::now() >= deadline)) {
            end = TEnd::TimeUp;
            break;
        }
        Application->HandleMessage();
    }
    KillTimer(FWindow, LimitTimer);
    return end;
}
