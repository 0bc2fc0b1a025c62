/*
 * Builds a page control with two white sheets inside the container, all owned by the frame.
 * Construction only lays it out; InitFrame selects a page once the base class has done its own
 * set-up.
 */
#include "Source/Frames/uFramePageBase.h"

TFramePageBase::TFramePageBase(TComponent* owner) : TFrameContainerBase(owner)
{
    Page = new TRzPageControl(this);
    Page->SetName("Page");
    Page->SetParent(QelContainer);
    Page->SetAlign(alClient);
    Page->SetTabPosition(tpLeft);
    Page->SetTabSequence(tsReverse);
    TRzTabLook& look = Page->Look();
    look.TabStyle = tsCutCorner;
    look.CutCornerSize = 0;
    look.UseColoredTabs = true;
    look.HotTrackColor = clRed;
    look.HighlightBarColor = clRed;
    look.ShadowColor = clMaroon;
    look.ShowFocusRect = false;
    look.ShowShadow = false;
    look.UseGradients = false;
    Page->SetTabWidth(150);
    Page->SetFixedDimension(150);
    Page->SetTabHeight(30);
    Page->SetBackgroundColor(clBtnFace);
    Page->SetSelectedTextColor(clRed);
    Page->SetUnselectedTabColor(clWhite);
    Page->SetSelectedTabColor(clWhite);
    // The loop runs over the addresses of the two members, so each new sheet lands in its own
    // field and the address decides its name.
    for (TRzTabSheet** sheet : {&TabSheet1, &TabSheet2}) {
        *sheet = new TRzTabSheet(this);
        (*sheet)->SetName(sheet == &TabSheet1 ? "TabSheet1" : "TabSheet2");
        (*sheet)->SetCaption((*sheet)->Name());
        (*sheet)->SetPageControl(Page);
        (*sheet)->SetParentColor(false);
        (*sheet)->SetColor(clWhite);
    }
}

void TFramePageBase::InitFrame()
{
    TFrameContainerBase::InitFrame();
    ShowFirstPage();
}

// InitFrame calls this virtually, so a derived frame can open on another page by overriding it.
void TFramePageBase::ShowFirstPage()
{
    Page->SetActivePageIndex(0);
}
