#pragma once
#include "Source/Frames/uFormContainerBase.h"
#include "Source/Frames/uFormDialogBase.h"

class TSelfParams;

// The base of the main window and the pop-up order window; it reaches the preferences.
class TfrmJQFormBase : public TfrmContainerBase {
    YJ_CLASS(TfrmJQFormBase, TfrmContainerBase)
public:
    explicit TfrmJQFormBase(TComponent* owner, bool dialog = false);
    static TSelfParams* Params();
};

// The base of the module's dialogs (the closing dialog); it reaches the preferences, and its
// button bar takes the window colour on first show.
class TfrmJQDialogFormBase : public TfrmDialogFormBase {
    YJ_CLASS(TfrmJQDialogFormBase, TfrmDialogFormBase)
public:
    explicit TfrmJQDialogFormBase(TComponent* owner, bool dialog = false);
    static TSelfParams* Params();

    void FirstShow() override;
};
