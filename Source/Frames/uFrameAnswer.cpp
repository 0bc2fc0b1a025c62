#include "Source/Frames/uFrameAnswer.h"

#include "Platform/Base/DateUtils.h"
#include "Source/Units/uParams.h"

TFrameAnswer::TFrameAnswer(TComponent* owner) : TFrameContainerBase(owner)
{
    CreateControls();
}

void TFrameAnswer::CreateControls()
{
    SetBounds(0, 0, 600, 24);
    QelContainer->SetFrameWidth(0);

    pnlBack = new TRzPanel(this);
    pnlBack->SetName("pnlBack");
    pnlBack->SetParent(QelContainer);
    pnlBack->SetAlign(alClient);
    pnlBack->SetBorderOuter(fsStatus);
    pnlBack->SetCaption("");

    pnlNode = new TRzPanel(this);
    pnlNode->SetName("pnlNode");
    pnlNode->SetParent(pnlBack);
    pnlNode->SetAlign(alLeft);
    pnlNode->SetWidth(38);
    pnlNode->SetBorderOuter(fsGroove);
    pnlNode->SetBorderSides({sdRight});
    pnlNode->SetCaption("应答");

    lblHints = new TQelHTMLLabel(this);
    lblHints->SetName("lblHints");
    lblHints->SetParent(pnlBack);
    lblHints->SetAutoSize(false);
    lblHints->SetBounds(pnlNode->Width() + 4, 0, pnlBack->ClientWidth() - pnlNode->Width() - 8,
                        pnlBack->ClientHeight());
    lblHints->SetAnchors({akLeft, akTop, akRight, akBottom});
    lblHints->SetLayout(tlCenter);
    lblHints->SetTransparent(true);
    lblHints->SetCaption("");
}

// The colour is set first; the text is written even when that fails.
void TFrameAnswer::ShowError(const std::string& text)
{
    try {
        SetTextColor(AnswerErrorColor);
    } catch (const std::exception&) {
    }
    SetText(text);
}

void TFrameAnswer::ShowInfo(const std::string& text)
{
    try {
        SetTextColor(AnswerInfoColor);
    } catch (const std::exception&) {
    }
    SetText(text);
}

void TFrameAnswer::SetText(const std::string& text)
{
    lblHints->SetCaption(FormatDateTime("hh:nn:ss ", GetParams()->GetServerTime()) + text);
}

void TFrameAnswer::SetTextColor(TColor color)
{
    lblHints->Font()->SetColor(color);
}
