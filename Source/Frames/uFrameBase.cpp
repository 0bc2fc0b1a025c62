#include "Source/Frames/uFrameBase.h"

#include "Source/Units/uModuleCodes.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uProcMessage.h"
#include "Source/Units/uWordReplace.h"

TFrameBase::TFrameBase(TComponent* owner) : TFrame(owner)
{
    SetBounds(0, 0, 675, 405);
    SetParentColor(false);
    SetColor(0x2B2927);
}

TFrameBase* TFrameBase::CreateFrame(const TMetaClass* cls, TComponent* owner, std::int32_t param)
{
    if (!cls || !cls->Create)
        throw EInvalidOperation("No frame class to create");
    TObject* made = cls->Create(owner);
    auto* frame = dynamic_cast<TFrameBase*>(made);
    if (!frame) {
        if (auto* persistent = dynamic_cast<TPersistent*>(made))
            persistent->Free();
        else
            delete made;
        throw EInvalidOperation(cls->ClassName + " is not a frame");
    }
    frame->Construct(owner, param);
    return frame;
}

TParams* TFrameBase::Params()
{
    return GetParams();
}

void TFrameBase::Construct(TComponent* owner, std::int32_t param)
{
    if (auto* parent = dynamic_cast<TWinControl*>(owner))
        SetParent(parent);
    FInitialized = false;
    FParam = param;
    InitOnce();
    FCreated = true;
}

void TFrameBase::SetParam(std::int32_t value)
{
    FParam = value;
}

void TFrameBase::InitFrame()
{
    FNotifyWindow = Handle();
    TranslateCaptions();
}

void TFrameBase::TranslateCaptions()
{
    ReplaceCaptions(this, [](const std::string& text) { return GetWordReplace()->Replace(text); });
}

void TFrameBase::InitOnce()
{
    if (FCreated)
        return;
    if (Align() != alClient)
        SetAlign(alClient);
    try {
        InitFrame();
    } catch (...) {
        SetVisible(true);
        FInitialized = true;
        throw;
    }
    SetVisible(true);
    FInitialized = true;
}

void TFrameBase::ShowFrame(std::int32_t param)
{
    if (param != 0)
        FParam = param;
    RefreshFrame();
}

void TFrameBase::AlignClient()
{
    SetAlign(alClient);
}

bool TFrameBase::NavigateKey(TCustomForm* form, WORD& key, TShiftState shift)
{
    if (key != VK_RETURN || !shift.Empty() || !form)
        return false;
    form->Perform(WM_NEXTDLGCTL, 0, 0);
    key = 0;
    return true;
}

void TFrameBase::NotifySelf(const std::string& text, LPARAM code)
{
    if (FNotifyWindow != 0)
        TProcMessage::SendText(FNotifyWindow, text, mkText, code, TProcMessage::pmSend);
}

// The clean-up runs once, while the frame is still whole.
void TFrameBase::BeforeDestruction()
{
    if (!FFinalized) {
        FFinalized = true;
        FinalizeFrame();
    }
    TFrame::BeforeDestruction();
}
