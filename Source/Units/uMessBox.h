#pragma once
#include <string>

#include "Platform/Base/TObject.h"

// The host's information, error and question boxes. Without a host nothing is shown and a
// question is answered 0, so nothing goes on that needed the trader's consent.
class TMessBoxClass : public TObject {
public:
    std::string ClassName() const override { return "TMessBoxClass"; }

    // Both answer 0.
    int ShowError(const std::string& text) const;
    int ShowInfo(const std::string& text) const;
    // The button the host reports; the module's callers pass 0 for the buttons.
    int Ask(const std::string& text, int buttons) const;
    // Ask with buttons 0: only an answer of 1 is consent, any other answer a refusal.
    bool Confirm(const std::string& text) const;
};

// The answer of the host's question box that counts as the trader's consent.
constexpr int AskConsent = 1;

// Status-line kinds.
constexpr int StatusProgress = 0;
constexpr int StatusFailure = 1;

// The host's error box.
void ShowHostError(const std::string& text);
// The host's status line (kind 1 for failures, 0 for progress texts), then the same text in
// today's status file beside the module. A status file that cannot be written does not stop
// the caller; the status line has been shown already.
void ShowHostStatus(const std::string& text, int kind);
// The host's diagnostic log.
void HostWriteLog(const std::string& text);
