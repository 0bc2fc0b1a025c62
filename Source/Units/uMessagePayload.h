#pragma once
#include <string>

#include "Platform/Win/WinTypes.h"

// A text handed to a window by address in a message's WParam (WM_MODULE_TEXT, WM_GRID_ERROR and
// their kin). The sender keeps the text registered for the time of the send; the receiver asks
// TextPayload, which answers the text only for the address of a text being sent right now, so
// a bare number in WParam is never taken for a string.
class TTextPayload {
public:
    explicit TTextPayload(const std::string& text);
    ~TTextPayload();
    TTextPayload(const TTextPayload&) = delete;
    TTextPayload& operator=(const TTextPayload&) = delete;

    WPARAM WParam() const { return reinterpret_cast<WPARAM>(&FText); }

private:
    const std::string& FText;
};

// The text sent at this address, or nullptr for anything else.
const std::string* TextPayload(WPARAM wParam);

// Sends the message with the text as its payload and answers the receiver's result.
LRESULT SendTextMessage(HWND window, UINT message, const std::string& text, LPARAM lParam);
