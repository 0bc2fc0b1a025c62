#pragma once
#include "Platform/Packs/RzTabs.h"
#include "Source/Frames/uFrameContainerBase.h"

// A container with a page control, tabs down the left in reverse order, that opens on its
// first page; the preferences page stands on it.
class TFramePageBase : public TFrameContainerBase {
    YJ_CLASS(TFramePageBase, TFrameContainerBase)
public:
    explicit TFramePageBase(TComponent* owner);

    TRzPageControl* Page = nullptr;
    TRzTabSheet* TabSheet1 = nullptr;
    TRzTabSheet* TabSheet2 = nullptr;

    void InitFrame() override;
    virtual void ShowFirstPage();
};
