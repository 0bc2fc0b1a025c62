#pragma once
#include <memory>
#include <string>

#include "Platform/Gfx/ImageList.h"
#include "Platform/Packs/RzPanel.h"
#include "Platform/Packs/RzSizePanel.h"
#include "Platform/VCL/Memo.h"
#include "Platform/VCL/Menus.h"
#include "Source/Frames/uFrameContainerBase.h"

// The kinds of TFrameAutoBack::AddLine.
constexpr int AutoBackSendLog = 0;
constexpr int AutoBackRecvLog = 1;
// A log that holds this many lines is emptied before the next one.
constexpr int AutoBackMaxLines = 300;

// The auto-report log: a received log and a send log of timestamped lines, newest first, into
// which the order screens write a summary of every accepted order. Opened as a query page by
// the launcher; the last one set up is the module's auto-report log until it is destroyed. The
// logs live in memory only.
class TFrameAutoBack : public TFrameContainerBase {
    YJ_CLASS(TFrameAutoBack, TFrameContainerBase)
public:
    explicit TFrameAutoBack(TComponent* owner);
    ~TFrameAutoBack() override;

    TRzPanel* pnlLogsBack = nullptr;
    TMemo* mmoRecvLogs = nullptr;
    TRzSizePanel* pnlRecvLogs = nullptr;
    TMemo* mmoSendLogs = nullptr;
    TPopupMenu* PopMenuLogs = nullptr;
    TMenuItem* N1 = nullptr;
    TMenuItem* N2 = nullptr;
    TMenuItem* N3 = nullptr;
    TMenuItem* N4 = nullptr;
    std::unique_ptr<TImageList> imgLogs;

    void InitFrame() override;

    // " " + the server time as "hh:mm:ss " + the text without its tags, as the first line of
    // the send log (kind 0) or the received log (kind 1); any other kind writes nothing.
    void AddLine(const std::string& text, int kind);
    void ClearLogs();

private:
    void CreateControls();
    void LogsKeyDown(TObject* sender, WORD& key, TShiftState shift);
    void ShowSendLogClick(TObject* sender);
};

// The registered auto-report log; nullptr while none is set up. Writers skip writing then.
TFrameAutoBack* AutoBackFrame();
