/*
 * Passes the module's messages to the host's boxes, status line and log, each text going through
 * MaskSecrets first. Each call tests ModuleHost, so it may be made before a host is set.
 */
#include "Source/Units/uMessBox.h"

#include "Source/Units/uLogsClass.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSysLogManager.h"

int TMessBoxClass::ShowError(const std::string& text) const
{
    if (ModuleHost)
        ModuleHost->ShowError(MaskSecrets(text));
    return 0;
}

int TMessBoxClass::ShowInfo(const std::string& text) const
{
    if (ModuleHost)
        ModuleHost->ShowInfo(MaskSecrets(text));
    return 0;
}

int TMessBoxClass::Ask(const std::string& text, int buttons) const
{
    return ModuleHost ? ModuleHost->Ask(MaskSecrets(text), buttons) : 0;
}

bool TMessBoxClass::Confirm(const std::string& text) const
{
    return Ask(text, 0) == AskConsent;
}

void ShowHostError(const std::string& text)
{
    if (ModuleHost)
        ModuleHost->ShowError(MaskSecrets(text));
}

void ShowHostStatus(const std::string& text, int kind)
{
    // Masked once, ahead of the host test, because the daily log gets the same text even without a
    // host.
    const std::string shown = MaskSecrets(text);
    if (ModuleHost)
        ModuleHost->ShowStatus(shown, kind);
    EchoToDailyLog(shown);
}

void HostWriteLog(const std::string& text)
{
    if (ModuleHost)
        ModuleHost->WriteLog(MaskSecrets(text));
}
