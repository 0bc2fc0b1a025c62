#include "Source/Frames/uFormDialogBase.h"

#include "Source/Units/uShare.h"

namespace {
constexpr int DialogWidth = 400;
constexpr int DialogHeight = 300;
} // namespace

TfrmDialogFormBase::TfrmDialogFormBase(TComponent* owner, bool dialog) : TfrmContainerBase(owner, dialog)
{
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetCaption("   对话框标题");
    SetBounds(0, 0, DialogWidth, DialogHeight);
    QelContainer->SetFrameWidth(0);

    PnlTop = new TRzPanel(this);
    PnlTop->SetName("PnlTop");
    PnlTop->SetParent(QelContainer);
    PnlTop->SetAlign(alTop);
    PnlTop->SetHeight(46);
    PnlTop->SetParentColor(false);
    PnlTop->SetColor(clWhite);
    PnlTop->SetBorderOuter(fsGroove);
    PnlTop->SetBorderSides({sdBottom});

    ImgLogo = new TImage(this);
    ImgLogo->SetName("ImgLogo");
    ImgLogo->SetParent(PnlTop);
    ImgLogo->SetAlign(alClient);

    lblFormKind = new TRzLabel(this);
    lblFormKind->SetName("lblFormKind");
    lblFormKind->SetParent(PnlTop);
    lblFormKind->SetBounds(16, 6, 120, 20);
    lblFormKind->SetCaption("对话框标题");
    lblFormKind->SetParentFont(false);
    lblFormKind->Font()->SetColor(clGreen);
    lblFormKind->Font()->SetStyle({fsBold});
    lblFormKind->Font()->SetHeight(-19);
    lblFormKind->SetTextStyle(tsRaised);
    lblFormKind->SetTransparent(true);

    lblFormSubKind = new TRzLabel(this);
    lblFormSubKind->SetName("lblFormSubKind");
    lblFormSubKind->SetParent(PnlTop);
    lblFormSubKind->SetBounds(40, 28, 80, 14);
    lblFormSubKind->SetCaption("子标题");
    lblFormSubKind->SetTransparent(true);

    QelContainer1 = new TQelContainer(this);
    QelContainer1->SetName("QelContainer1");
    QelContainer1->SetParent(QelContainer);
    QelContainer1->SetAlign(alClient);
    QelContainer1->SetFrameWidth(5);
    QelContainer1->SetParentColor(false);
    QelContainer1->SetColor(clBtnFace);

    PnlBottom = new TRzPanel(this);
    PnlBottom->SetName("PnlBottom");
    PnlBottom->SetParent(QelContainer);
    PnlBottom->SetAlign(alBottom);
    PnlBottom->SetHeight(41);
    PnlBottom->SetBorderOuter(fsPopup);
    PnlBottom->SetBorderSides({sdTop});
    PnlBottom->SetTransparent(true);

    auto button = [this](const char* name, const char* caption, int right, TModalResult result) {
        auto* b = new TQelBitBtn(this);
        b->SetName(name);
        b->SetParent(PnlBottom);
        b->SetBounds(PnlBottom->ClientWidth() - right, 8, 71, 25);
        b->SetAnchors({akTop, akRight});
        b->SetCaption(caption);
        b->SetModalResult(result);
        return b;
    };
    btnOk = button("btnOk", "确 定", 2 * 71 + 20, mrOk);
    btnCancel = button("btnCancel", "取 消", 71 + 10, mrCancel);
    btnCancel->SetCancel(true);

    SetOwnTitleBar(true);
}

void TfrmDialogFormBase::SetFormKind(const std::string& text)
{
    lblFormKind->SetCaption(text);
}

void TfrmDialogFormBase::InitForm()
{
    TfrmContainerBase::InitForm();
    if (SkinProvider)
        SkinProvider->RegisterForm(this, -1);
}
