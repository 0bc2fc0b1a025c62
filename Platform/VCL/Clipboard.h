#pragma once
#include <string>

// Where clipboard text is kept when a window presenter backs it with the display's selection,
// so text crosses to other programs. Without one the screen keeps the text itself.
class TClipboardStore {
public:
    virtual ~TClipboardStore() = default;
    virtual bool HasText() = 0;
    virtual std::string Text() = 0;
    virtual void SetText(const std::string& utf8) = 0;
    virtual void Clear() = 0;
};

// The clipboard as the controls see it: text only (UTF-8 inside, as every text of the process).
class TClipboard {
public:
    bool HasText();
    std::string AsText();
    void SetAsText(const std::string& utf8);
    void Clear();

    // The store of the screen in force (it must outlive its use); nullptr returns to the
    // screen's own text. Answers the previous one.
    static TClipboardStore* InstallStore(TClipboardStore* store);
};

// The clipboard of the screen in force: one for a host and the module that adopted its screen.
TClipboard& Clipboard();
