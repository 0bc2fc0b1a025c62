#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Base/StringList.h"
#include "Platform/VCL/Controls.h"

class TCustomTabControl;
class TPageControl;

enum TTabPosition { tpTop, tpBottom, tpLeft, tpRight };
// The tabs' order along their edge: first to last, or last to first.
enum TTabSequence { tsStandard, tsReverse };

extern const TEnumInfo TabPositionInfo;
extern const TEnumInfo TabSequenceInfo;

using TTabChangingEvent = std::function<void(TObject* sender, bool& allowChange)>;
// Owner drawing of one tab: its index among the shown tabs, its rectangle, whether it is current.
using TDrawTabEvent = std::function<void(TCustomTabControl* control, int tabIndex, const TRect& rect, bool active)>;
// Owner drawing of the strip behind the tabs; handled false leaves it to the default fill.
using TDrawTabBackgroundEvent = std::function<void(TCustomTabControl* control, const TRect& strip, bool& handled)>;

// A row of tabs along one edge with a display area beside it. Changing the current tab, by
// the mouse or by code, asks OnChanging (which may refuse) and then fires OnChange; a handler
// may change the tab again from inside, and the latest change stands. Tabs are TabWidth wide
// (0: their caption's width plus 16) and TabHeight high (0: 20); with the tabs on the left or
// right they are stacked, TabWidth wide. Without shown tabs the display area is the whole
// client area.
class TCustomTabControl : public TCustomControl {
    YJ_CLASS(TCustomTabControl, TCustomControl)
public:
    explicit TCustomTabControl(TComponent* owner);

    TTabChangingEvent OnChanging;
    TNotifyEvent OnChange;
    TDrawTabEvent OnDrawTab;
    TDrawTabBackgroundEvent OnDrawBackground;

    TTabPosition TabPosition() const { return FTabPosition; }
    void SetTabPosition(TTabPosition value);
    TTabSequence TabSequence() const { return FTabSequence; }
    void SetTabSequence(TTabSequence value);
    int TabWidth() const { return FTabWidth; }
    void SetTabWidth(int value);
    int TabHeight() const { return FTabHeight; }
    void SetTabHeight(int value);
    bool OwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool value);
    bool HotTrack() const { return FHotTrack; }
    void SetHotTrack(bool value) { FHotTrack = value; }

    // Colours of the default painting: the area behind the tabs, the current tab and the others,
    // and their captions.
    TColor TabBackColor() const { return FTabBackColor; }
    void SetTabBackColor(TColor value);
    TColor SelectedTabColor() const { return FSelectedTabColor; }
    void SetSelectedTabColor(TColor value);
    TColor UnselectedTabColor() const { return FUnselectedTabColor; }
    void SetUnselectedTabColor(TColor value);
    TColor SelectedTextColor() const { return FSelectedTextColor; }
    void SetSelectedTextColor(TColor value);
    TColor UnselectedTextColor() const { return FUnselectedTextColor; }
    void SetUnselectedTextColor(TColor value);

    // The shown tabs and the current one among them (-1: none); none while constructing.
    virtual int ShownTabCount() const { return 0; }
    virtual std::string ShownTabCaption(int) const { return {}; }
    virtual int ShownTabIndex() const { return -1; }
    // The rectangle of a shown tab in client coordinates (empty outside the range).
    TRect TabRect(int index) const;
    // The shown tab at a client point, or -1.
    int IndexOfTabAt(int x, int y) const;
    // The area beside the tabs.
    TRect DisplayRect() const;

protected:
    void AdjustClientRect(TRect& rect) const override;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    // A press on a shown tab that is not current: ask to change to it.
    virtual void TabClicked(int) {}
    // Asks OnChanging; true when the change may go on.
    virtual bool CanChange();
    virtual void Change();
    virtual void DrawTab(int index, const TRect& rect, bool active);
    // The caption font of a tab, a copy of the control's, before it is drawn.
    virtual void PrepareTabFont(TFont&, bool) {}
    // The tabs, or none when nothing is shown.
    int StripExtent() const;
    void TabsChanged();

private:
    int TabExtent(int index) const;

    TTabPosition FTabPosition = tpTop;
    TTabSequence FTabSequence = tsStandard;
    int FTabWidth = 0;
    int FTabHeight = 0;
    bool FOwnerDraw = false;
    bool FHotTrack = false;
    TColor FTabBackColor = clBtnFace;
    TColor FSelectedTabColor = clBtnFace;
    TColor FUnselectedTabColor = clBtnFace;
    TColor FSelectedTextColor = clWindowText;
    TColor FUnselectedTextColor = clWindowText;
};

// A page of a page control; only the active page is visible. A page with TabVisible false has
// no tab but can still be made the active page by code.
class TTabSheet : public TCustomControl {
    YJ_CLASS_PUBLISHED(TTabSheet, TCustomControl)
public:
    explicit TTabSheet(TComponent* owner);
    ~TTabSheet() override;

    TNotifyEvent OnShow;
    TNotifyEvent OnHide;

    TPageControl* PageControl() const { return FPageControl; }
    void SetPageControl(TPageControl* value);
    void SetParent(TWinControl* parent) override;
    // The page's place among the pages (all of them, shown or not).
    int PageIndex() const;
    void SetPageIndex(int value);
    bool TabVisible() const { return FTabVisible; }
    void SetTabVisible(bool value);
    // The page's place among the shown tabs (-1 when its tab is hidden).
    int TabIndex() const;
    int ImageIndex() const { return FImageIndex; }
    void SetImageIndex(int value) { FImageIndex = value; }

protected:
    void Paint() override;
    void WndProc(TMessage& message) override;

private:
    friend class TPageControl;
    TPageControl* FPageControl = nullptr;
    bool FTabVisible = true;
    int FImageIndex = -1;
};

// Pages with tabs. A page made with the page control as parent (or given it by
// SetPageControl) joins it; the first page joining becomes the active page.
class TPageControl : public TCustomTabControl {
    YJ_CLASS_PUBLISHED(TPageControl, TCustomTabControl)
public:
    explicit TPageControl(TComponent* owner);
    ~TPageControl() override;

    int PageCount() const { return static_cast<int>(FPages.size()); }
    // Raises EListError outside 0 .. PageCount - 1.
    TTabSheet* Pages(int index) const;
    TTabSheet* ActivePage() const { return FActivePage; }
    // Changing asks OnChanging and fires OnChange, as a click on the tab does; nullptr makes no
    // page active; a page of another control is ignored.
    void SetActivePage(TTabSheet* page);
    int ActivePageIndex() const;
    // -1 or outside the pages makes no page active.
    void SetActivePageIndex(int value);
    // The next (or previous) page after current, wrapping; only pages with shown tabs when asked.
    TTabSheet* FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const;
    void SelectNextPage(bool goForward, bool checkTabVisible = true);

    int ShownTabCount() const override;
    std::string ShownTabCaption(int index) const override;
    int ShownTabIndex() const override;
    // The page of a shown tab.
    TTabSheet* ShownPage(int index) const;

protected:
    void TabClicked(int shownIndex) override;

private:
    friend class TTabSheet;
    void InsertPage(TTabSheet* page);
    void RemovePage(TTabSheet* page);
    void MovePage(TTabSheet* page, int index);
    void ShowOnly(TTabSheet* page);

    std::vector<TTabSheet*> FPages;
    TTabSheet* FActivePage = nullptr;
};

// Tabs without pages: the captions are the lines of Tabs, each may carry an object.
class TTabControl : public TCustomTabControl {
    YJ_CLASS_PUBLISHED(TTabControl, TCustomTabControl)
public:
    explicit TTabControl(TComponent* owner);

    TStringList* Tabs() { return &FTabs; }
    int TabIndex() const { return FTabIndex; }
    // Asks OnChanging and fires OnChange, by code too; outside the tabs means none (-1).
    void SetTabIndex(int value);

    int ShownTabCount() const override { return FTabs.Count(); }
    std::string ShownTabCaption(int index) const override { return FTabs.Strings(index); }
    int ShownTabIndex() const override { return FTabIndex; }

protected:
    void TabClicked(int shownIndex) override;

private:
    TStringList FTabs;
    int FTabIndex = -1;
};
