#include "Platform/VCL/Clipboard.h"

namespace {

class TProcessClipboardStore : public TClipboardStore {
public:
    bool HasText() override { return FHasText; }
    std::string Text() override { return FText; }
    void SetText(const std::string& utf8) override
    {
        FText = utf8;
        FHasText = true;
    }
    void Clear() override
    {
        FText.clear();
        FHasText = false;
    }

private:
    std::string FText;
    bool FHasText = false;
};

TProcessClipboardStore OwnStore;
TClipboardStore* Installed = nullptr;

TClipboardStore& Store()
{
    return Installed ? *Installed : OwnStore;
}

} // namespace

bool TClipboard::HasText()
{
    return Store().HasText();
}

std::string TClipboard::AsText()
{
    return Store().HasText() ? Store().Text() : std::string();
}

void TClipboard::SetAsText(const std::string& utf8)
{
    Store().SetText(utf8);
}

void TClipboard::Clear()
{
    Store().Clear();
}

TClipboardStore* TClipboard::InstallStore(TClipboardStore* store)
{
    TClipboardStore* previous = Installed;
    Installed = store;
    return previous;
}

TClipboard& Clipboard()
{
    static TClipboard clipboard;
    return clipboard;
}
