#include "Platform/VCL/Clipboard.h"

#include "Platform/VCL/ControlsInternal.h"

// The clipboard lives in the screen's state, so a module that adopted its host's screen shares
// one clipboard with the host; the state keeps plain text, which either binary may touch.
namespace {

ControlsInternal::TInputState& St()
{
    return ControlsInternal::State();
}

} // namespace

bool TClipboard::HasText()
{
    if (TClipboardStore* store = St().ClipboardStore)
        return store->HasText();
    return St().ClipboardHasText;
}

std::string TClipboard::AsText()
{
    if (TClipboardStore* store = St().ClipboardStore)
        return store->HasText() ? store->Text() : std::string();
    return St().ClipboardHasText ? St().ClipboardText : std::string();
}

void TClipboard::SetAsText(const std::string& utf8)
{
    if (TClipboardStore* store = St().ClipboardStore) {
        store->SetText(utf8);
        return;
    }
    St().ClipboardText = utf8;
    St().ClipboardHasText = true;
}

void TClipboard::Clear()
{
    if (TClipboardStore* store = St().ClipboardStore) {
        store->Clear();
        return;
    }
    St().ClipboardText.clear();
    St().ClipboardHasText = false;
}

TClipboardStore* TClipboard::InstallStore(TClipboardStore* store)
{
    TClipboardStore* previous = St().ClipboardStore;
    St().ClipboardStore = store;
    return previous;
}

TClipboard& Clipboard()
{
    static TClipboard clipboard;
    return clipboard;
}
