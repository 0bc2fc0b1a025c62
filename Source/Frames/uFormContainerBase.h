#pragma once
#include <cstdint>
#include <string>

#include "Platform/Packs/RzBmpBtn.h"
#include "Platform/VCL/Image.h"
#include "Source/Controls/Qel_Panels.h"
#include "Source/Frames/uFormBase.h"

// The framed layout of every window: a container inside a flat panel, and an own title bar
// (pnlDummyTitle with the application's icon, a close and a maximise/restore button) that
// dialogs and the pop-up order window use instead of the system caption. The colours of the
// title and the frame come from the host's skin keys.
class TfrmContainerBase : public TfrmBase {
    YJ_CLASS(TfrmContainerBase, TfrmBase)
public:
    explicit TfrmContainerBase(TComponent* owner, bool dialog = false);

    TQelPanel* pnlDummyTitle = nullptr;
    TImage* img_AppIcon = nullptr;
    TRzBmpButton* bt_Close = nullptr;
    TRzBmpButton* bt_Max = nullptr;
    TRzBmpButton* bt_Max2 = nullptr;
    TQelPanel* pl_Container = nullptr;
    TQelContainer* QelContainer = nullptr;

    bool OwnTitleBar() const { return FOwnTitleBar; }
    bool Maximized() const { return FMaximized; }
    TRect RestoredBounds() const { return {FRestoredLeft, FRestoredTop, FRestoredLeft + FRestoredWidth, FRestoredTop + FRestoredHeight}; }

    // The title text: "    %s" when the icon shows, else " %s".
    void SetTitle(const std::string& text);

    void InitForm() override;
    void FirstShow() override;
    virtual void ApplySkinColors();
    virtual void BeforeInitForm() {}

    // The handlers of the title bar's controls.
    void pnlDummyTitleMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void pnlDummyTitleDblClick(TObject* sender);
    void bt_MaxClick(TObject* sender);
    void bt_CloseClick(TObject* sender);

protected:
    // A class choice made once its components exist: dialogs take the own title bar.
    void SetOwnTitleBar(bool value) { FOwnTitleBar = value; }

private:
    void TitleChanged(const std::string& text);

    bool FOwnTitleBar = false;
    std::uint32_t FLastMaxTick = 0;
    bool FMaximized = false;
    std::int32_t FRestoredWidth = 0;
    std::int32_t FRestoredHeight = 0;
    std::int32_t FRestoredLeft = 0;
    std::int32_t FRestoredTop = 0;
};

// The pictures of the title bar's buttons: close, maximise and restore, each with its up, down
// and hot look, fuchsia where the title shows through.
void LoadTitleButtonGlyphs(TRzBmpButton* button, int kind);
