#pragma once
#include "Platform/VCL/Forms.h"

// While it lives, the application's message boxes and file dialogs are real modal windows:
// forms of the platform (Host/MessageBoxForm.h, Host/FileDialogForm.h) that a presenter shows
// like any other, answered by the trader's mouse and keys. The host's own boxes ask InForce()
// to show theirs the same way. The handlers in force before come back when it goes.
class TDisplayDialogs {
public:
    TDisplayDialogs();
    ~TDisplayDialogs();
    TDisplayDialogs(const TDisplayDialogs&) = delete;
    TDisplayDialogs& operator=(const TDisplayDialogs&) = delete;

    // Whether real dialogs are shown now (a display presents the windows).
    static bool InForce();

private:
    TApplication* FApplication;
    TMessageBoxHandler FPreviousBox;
    TFileDialogHandler FPreviousFile;
};
