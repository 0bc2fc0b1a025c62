#pragma once
#include <string>

#include "Platform/Packs/RzPanel.h"
#include "Source/Controls/Qel_Button.h"
#include "Source/Frames/uFormContainerBase.h"

// The dialog layout: a white header with the dialog's kind, the body each dialog fills
// (QelContainer1) and a bar with OK (modal result 1) and Cancel (modal result 2, answers Esc);
// always with the own title bar.
class TfrmDialogFormBase : public TfrmContainerBase {
    YJ_CLASS(TfrmDialogFormBase, TfrmContainerBase)
public:
    explicit TfrmDialogFormBase(TComponent* owner, bool dialog = false);

    TRzPanel* PnlTop = nullptr;
    TImage* ImgLogo = nullptr;
    TRzLabel* lblFormKind = nullptr;
    TRzLabel* lblFormSubKind = nullptr;
    TQelContainer* QelContainer1 = nullptr;
    TRzPanel* PnlBottom = nullptr;
    TQelBitBtn* btnOk = nullptr;
    TQelBitBtn* btnCancel = nullptr;

    void SetFormKind(const std::string& text);

    void InitForm() override;
};
