#pragma once
#include <string>

#include "Platform/Base/TObject.h"
#include "Platform/Win/WinTypes.h"

// Sends the module's window messages WM_USER + 200 + kind to one window. A window of 0 is
// skipped. Mode 0 sends and waits for the receiver, mode 1 posts, any other mode sends nothing.
// The operations keep no state; the parameter object holds one instance for the screens.
class TProcMessage : public TObject {
public:
    static constexpr int pmSend = 0;
    static constexpr int pmPost = 1;

    std::string ClassName() const override { return "TProcMessage"; }

    // The receiver's answer when sent; 1 when posted; 0 when nothing went out.
    static LRESULT Send(HWND window, WPARAM wParam, unsigned char kind, LPARAM lParam, int mode);
    static LRESULT SendValue(HWND window, WPARAM wParam, unsigned char kind, LPARAM lParam, int mode);
    // WParam is the address of the text, valid only while the receiver runs (TextPayload,
    // uMessagePayload.h, finds it there). Such a message is
    // never posted: by the time the queue delivered it, the address would point at nothing, so
    // mode 1 sends nothing here.
    static LRESULT SendText(HWND window, const std::string& text, unsigned char kind, LPARAM lParam, int mode);
    // The same for any address: mode 1 sends nothing.
    static LRESULT SendPointer(HWND window, unsigned char kind, const void* pointer, LPARAM lParam, int mode);
};
