#pragma once
#include <functional>
#include <optional>
#include <string>

#include "Platform/VCL/Clipboard.h"

struct _XDisplay;
union _XEvent;

// The clipboard as the X display's CLIPBOARD selection, so that text copied here pastes in
// other programs and the other way round.
//
// Copying takes ownership through a window of the selection's own and keeps the text; while it
// owns the selection it answers TARGETS, UTF8_STRING and STRING (Latin-1, '?' for what it
// cannot hold). Pasting asks the owner for UTF8_STRING (then STRING) and waits a bounded time
// for the answer, read whole or in pieces (INCR, each piece with the same wait, at most 16 MB):
// an owner that never answers gives no text.
// When the selection is ours, text comes from here without asking the display. Everything runs
// on the UI thread on the connection the presenter owns.
class TX11Selection : public TClipboardStore {
public:
    // afterWait is told when a paste has read events the connection's queue now holds (the
    // presenter then has them handled).
    TX11Selection(_XDisplay* display, int waitMs = 1500, std::function<void()> afterWait = {});
    ~TX11Selection() override;
    TX11Selection(const TX11Selection&) = delete;
    TX11Selection& operator=(const TX11Selection&) = delete;

    bool HasText() override;
    std::string Text() override;
    void SetText(const std::string& utf8) override;
    void Clear() override;

    // The time of the latest user event, which ownership is taken at (0: the server's now).
    void SetUserTime(unsigned long time) { FUserTime = time; }
    // The window that owns the selection and gets its requests.
    unsigned long WindowId() const { return FWindow; }
    // Handles an event of WindowId (requests for the text, the loss of ownership).
    void Handle(_XEvent& event);
    // Drops the text last read from another owner. A paste asks HasText, then Text: both take
    // one answer while the owner stays the same, until the presenter handles the next events.
    void Forget() { FFetched.reset(); }
    // Whether this program owns the selection now, by the display's word.
    bool Owned() const;
    // The text kept for other programs (empty when the selection is not ours).
    const std::string& OwnText() const { return FText; }

private:
    std::optional<std::string> Fetch();
    std::optional<std::string> Convert(unsigned long target);
    void Answer(_XEvent& event);

    _XDisplay* FDisplay;
    int FWaitMs;
    std::function<void()> FAfterWait;
    unsigned long FWindow = 0;
    unsigned long FClipboard = 0;
    unsigned long FTargets = 0;
    unsigned long FUtf8 = 0;
    unsigned long FProperty = 0;
    unsigned long FUserTime = 0;
    bool FOwned = false;
    std::string FText;
    unsigned long FFetchedOwner = 0;
    std::optional<std::optional<std::string>> FFetched;
};
