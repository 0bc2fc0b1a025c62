/*
 * Allocates a window whose handler appends each message to the caller's log, which must outlive
 * the window because only a reference is kept.
 */
#include "Tests/Support/RecordingWindow.h"

#include <algorithm>

#include "Platform/Win/WindowSystem.h"

RecordingWindow::RecordingWindow(std::string name, std::vector<Received>& log, std::vector<UINT> textMessages)
    : FName(std::move(name)), FLog(log), FTextMessages(std::move(textMessages))
{
    FHandle = AllocateHWnd([this](TMessage& m) {
        Received r{FName, m.Msg, m.WParam, m.LParam, {}};
        // A listed message with a zero WParam is still logged, with empty Text.
        if (std::find(FTextMessages.begin(), FTextMessages.end(), m.Msg) != FTextMessages.end() && m.WParam != 0)
            r.Text = *reinterpret_cast<const std::string*>(m.WParam);
        FLog.push_back(r);
        m.Result = 0;
    });
}

RecordingWindow::~RecordingWindow()
{
    DeallocateHWnd(FHandle);
}
