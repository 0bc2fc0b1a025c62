#pragma once
#include <string>
#include <vector>

#include "Platform/Win/Messages.h"

// A hidden window that records every message it receives. For messages whose first parameter
// is the address of a text, the text is copied while the message is being handled.
class RecordingWindow {
public:
    struct Received {
        std::string Window;
        UINT Msg = 0;
        WPARAM WParam = 0;
        LPARAM LParam = 0;
        std::string Text;
        friend bool operator==(const Received&, const Received&) = default;
    };

    // Windows sharing one log record their messages in arrival order across windows.
    RecordingWindow(std::string name, std::vector<Received>& log, std::vector<UINT> textMessages = {});
    ~RecordingWindow();
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    HWND Handle() const { return FHandle; }

private:
    std::string FName;
    std::vector<Received>& FLog;
    std::vector<UINT> FTextMessages;
    HWND FHandle = 0;
};
