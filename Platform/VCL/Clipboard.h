#pragma once
#include <string>

// Where clipboard text is kept. The process's own store serves headless runs; a window
// presenter installs one backed by the display's selection, so text crosses to other programs.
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

    // The store in force; nullptr returns to the process's own. Answers the previous one.
    static TClipboardStore* InstallStore(TClipboardStore* store);
};

// The one clipboard of the process.
TClipboard& Clipboard();
