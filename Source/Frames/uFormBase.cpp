#include "Source/Frames/uFormBase.h"

#include "Source/Units/uParams.h"
#include "Source/Units/uWordReplace.h"

TfrmBase::TfrmBase(TComponent* owner, bool dialog) : TForm(owner)
{
    if (dialog)
        SetBorderStyle(bsDialog);
    SetKeyPreview(true);
    Font()->SetName("宋体");
    Font()->SetHeight(-12);
    Font()->SetCharset(GB2312_CHARSET);
    SetParentColor(false);
    SetColor(clBtnFace);
    SetPosition(poDefault);
}

TParams* TfrmBase::Params()
{
    return GetParams();
}

void TfrmBase::AfterConstruction()
{
    if (FEmbedded) {
        SetAlign(alClient);
        SetBorderStyle(bsNone);
        SetBorderIcons({});
        SetParent(FEmbedParent);
        SetPosition(poScreenCenter);
        SetWindowState(wsMaximized);
    }
    TForm::AfterConstruction();
}

void TfrmBase::DoCreate()
{
    FormCreate();
    TForm::DoCreate();
}

void TfrmBase::DoShow()
{
    FormShow();
    TForm::DoShow();
}

void TfrmBase::Activate()
{
    FormActivate();
    TForm::Activate();
}

void TfrmBase::KeyDown(WORD& key, TShiftState shift)
{
    FormKeyDown(key, shift);
    if (key != 0)
        TForm::KeyDown(key, shift);
}

// A form that takes the focus itself passes it on to its first control.
void TfrmBase::WndProc(TMessage& message)
{
    if (message.Msg == WM_SETFOCUS) {
        TForm::WndProc(message);
        FormActivated();
        Perform(WM_NEXTDLGCTL, 0, 0);
        return;
    }
    TForm::WndProc(message);
}

void TfrmBase::FormCreate()
{
    InitForm();
}

void TfrmBase::FormShow()
{
    if (FFirstShown)
        return;
    FFirstShown = true;
    FirstShow();
}

void TfrmBase::FormActivate()
{
    FormActivated();
}

void TfrmBase::FormKeyDown(WORD& key, TShiftState shift)
{
    if (BorderStyle() == bsDialog) {
        if (key == VK_ESCAPE)
            Close();
    } else if (key == VK_F4 && shift.Contains(ssAlt)) {
        key = 0;
    }
}

void TfrmBase::InitForm()
{
    SetDoubleBuffered(true);
}

void TfrmBase::FirstShow()
{
    TranslateCaptions();
}

void TfrmBase::TranslateCaptions()
{
    ReplaceCaptions(this, [](const std::string& text) { return GetWordReplace()->Replace(text); });
}

void TfrmBase::RepeatFirstShow()
{
    FirstShow();
}
