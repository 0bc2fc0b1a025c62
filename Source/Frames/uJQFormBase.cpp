/*
 * Gives both form bases the shared preferences object and makes the dialogs' button bar opaque and
 * coloured.
 */
#include "Source/Frames/uJQFormBase.h"

#include "Source/Units/uParams.h"

TfrmJQFormBase::TfrmJQFormBase(TComponent* owner, bool dialog) : TfrmContainerBase(owner, dialog) {}

TSelfParams* TfrmJQFormBase::Params()
{
    return GetSelfParams();
}

TfrmJQDialogFormBase::TfrmJQDialogFormBase(TComponent* owner, bool dialog) : TfrmDialogFormBase(owner, dialog)
{
    // A transparent bar would not show the colour FirstShow gives it.
    PnlBottom->SetTransparent(false);
}

TSelfParams* TfrmJQDialogFormBase::Params()
{
    return GetSelfParams();
}

void TfrmJQDialogFormBase::FirstShow()
{
    TfrmContainerBase::FirstShow();
    PnlBottom->SetColor(clBtnFace);
}
