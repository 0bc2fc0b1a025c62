/*
 * Keeps a per-thread list of texts being sent, so a receiver can check an address by comparing it,
 * without reading through it.
 */
#include "Source/Units/uMessagePayload.h"

#include <algorithm>
#include <vector>

#include "Platform/Win/WindowSystem.h"

namespace {
// The texts being sent now on this thread; sends nest.
thread_local std::vector<const std::string*> Sending;
} // namespace

TTextPayload::TTextPayload(const std::string& text) : FText(text)
{
    Sending.push_back(&text);
}

TTextPayload::~TTextPayload()
{
    // Nested sends may register the same text twice, so the newest entry goes first;
    // next(it).base() is the forward iterator to that same element.
    auto it = std::find(Sending.rbegin(), Sending.rend(), &FText);
    if (it != Sending.rend())
        Sending.erase(std::next(it).base());
}

const std::string* TextPayload(WPARAM wParam)
{
    for (const std::string* text : Sending)
        if (reinterpret_cast<WPARAM>(text) == wParam)
            return text;
    return nullptr;
}

LRESULT SendTextMessage(HWND window, UINT message, const std::string& text, LPARAM lParam)
{
    if (window == 0)
        return 0;
    TTextPayload payload(text);
    return SendMessage(window, message, payload.WParam(), lParam);
}
