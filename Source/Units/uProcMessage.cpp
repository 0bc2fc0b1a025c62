#include "Source/Units/uProcMessage.h"

#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uMessagePayload.h"
#include "Source/Units/uModuleCodes.h"

LRESULT TProcMessage::Send(HWND window, WPARAM wParam, unsigned char kind, LPARAM lParam, int mode)
{
    if (window == 0)
        return 0;
    const UINT message = WM_MODULE_BASE + kind;
    switch (mode) {
    case pmSend:
        return SendMessage(window, message, wParam, lParam);
    case pmPost:
        return PostMessage(window, message, wParam, lParam) ? 1 : 0;
    default:
        return 0;
    }
}

LRESULT TProcMessage::SendValue(HWND window, WPARAM wParam, unsigned char kind, LPARAM lParam, int mode)
{
    return Send(window, wParam, kind, lParam, mode);
}

LRESULT TProcMessage::SendText(HWND window, const std::string& text, unsigned char kind, LPARAM lParam, int mode)
{
    // The receiver finds the text through TextPayload while the send lasts.
    TTextPayload payload(text);
    return SendPointer(window, kind, &text, lParam, mode);
}

LRESULT TProcMessage::SendPointer(HWND window, unsigned char kind, const void* pointer, LPARAM lParam, int mode)
{
    if (mode != pmSend)
        return 0;
    return Send(window, reinterpret_cast<WPARAM>(pointer), kind, lParam, mode);
}
