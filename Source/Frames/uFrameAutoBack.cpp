#include "Source/Frames/uFrameAutoBack.h"

#include "Platform/Base/DateUtils.h"
#include "Source/Units/uCommon.h"
#include "Source/Units/uParams.h"

namespace {

TFrameAutoBack* Registered = nullptr;

} // namespace

TFrameAutoBack* AutoBackFrame()
{
    return Registered;
}

TFrameAutoBack::TFrameAutoBack(TComponent* owner) : TFrameContainerBase(owner)
{
    CreateControls();
}

TFrameAutoBack::~TFrameAutoBack()
{
    if (Registered == this)
        Registered = nullptr;
}

void TFrameAutoBack::CreateControls()
{
    QelContainer->SetFrameWidth(0);
    imgLogs = std::make_unique<TImageList>(15, 15);

    PopMenuLogs = new TPopupMenu(this);
    PopMenuLogs->SetName("PopMenuLogs");
    PopMenuLogs->SetAutoHotkeys(maManual);
    PopMenuLogs->SetImages(imgLogs.get());
    auto item = [this](const char* name, const char* caption) {
        auto* made = new TMenuItem(this);
        made->SetName(name);
        made->SetCaption(caption);
        PopMenuLogs->Items()->Add(made);
        return made;
    };
    N1 = item("N1", "清空日志");
    N1->SetImageIndex(147);
    N1->OnClick = [this](TObject*) { ClearLogs(); };
    N2 = item("N2", "-");
    N3 = item("N3", "显示接收日志");
    N3->SetEnabled(false);
    N4 = item("N4", "显示发送日志");
    N4->OnClick = [this](TObject* sender) { ShowSendLogClick(sender); };

    pnlLogsBack = new TRzPanel(this);
    pnlLogsBack->SetName("pnlLogsBack");
    pnlLogsBack->SetParent(QelContainer);
    pnlLogsBack->SetAlign(alClient);
    pnlLogsBack->SetBorderOuter(fsNone);
    pnlLogsBack->SetCaption("");

    pnlRecvLogs = new TRzSizePanel(this);
    pnlRecvLogs->SetName("pnlRecvLogs");
    pnlRecvLogs->SetParent(pnlLogsBack);
    pnlRecvLogs->SetAlign(alBottom);
    pnlRecvLogs->SetHeight(101);
    pnlRecvLogs->SetSizeBarWidth(1);
    pnlRecvLogs->SetBorderOuter(fsNone);
    pnlRecvLogs->SetCaption("");
    pnlRecvLogs->SetVisible(false);

    auto memo = [this](const char* name, TWinControl* parent) {
        auto* made = new TMemo(this);
        made->SetName(name);
        made->SetParent(parent);
        made->SetAlign(alClient);
        made->SetReadOnly(true);
        made->SetBorderStyle(bsNone);
        made->SetHint("应答信息,按F5键可清空");
        made->SetPopupMenu(PopMenuLogs);
        made->Lines()->Clear();
        made->OnKeyDown = [this](TObject* sender, WORD& key, TShiftState shift) { LogsKeyDown(sender, key, shift); };
        return made;
    };
    mmoRecvLogs = memo("mmoRecvLogs", pnlLogsBack);
    mmoSendLogs = memo("mmoSendLogs", pnlRecvLogs);
}

void TFrameAutoBack::InitFrame()
{
    TFrameContainerBase::InitFrame();
    Registered = this;
}

void TFrameAutoBack::AddLine(const std::string& text, int kind)
{
    TMemo* memo = kind == AutoBackSendLog ? mmoSendLogs : kind == AutoBackRecvLog ? mmoRecvLogs : nullptr;
    if (memo == nullptr)
        return;
    const std::string line = " " + FormatDateTime("hh:nn:ss ", GetParams()->GetServerTime()) + StripTags(text);
    TStringList* lines = memo->Lines();
    lines->BeginUpdate();
    try {
        if (lines->Count() >= AutoBackMaxLines)
            lines->Clear();
        lines->Insert(0, line);
    } catch (...) {
        lines->EndUpdate();
        throw;
    }
    lines->EndUpdate();
}

void TFrameAutoBack::ClearLogs()
{
    mmoRecvLogs->Lines()->Clear();
    mmoSendLogs->Lines()->Clear();
}

void TFrameAutoBack::LogsKeyDown(TObject*, WORD& key, TShiftState)
{
    if (key == VK_F5)
        ClearLogs();
}

void TFrameAutoBack::ShowSendLogClick(TObject*)
{
    N4->SetChecked(!N4->Checked());
    pnlRecvLogs->SetVisible(N4->Checked());
}
