#pragma once
#include "Platform/VCL/ComCtrls.h"

enum TRzTabStyle { tsSingleSlant, tsDoubleSlant, tsCutCorner, tsRoundCorners, tsSquareCorners, tsBackSlant };
extern const TEnumInfo RzTabStyleInfo;
enum THotTrackStyle { htsTab, htsTabBar, htsText };
extern const TEnumInfo HotTrackStyleInfo;

// The pack's tab look, shared by its page control and tab control: a tab style with its
// corner size, the colours of the highlight bar, shadow, hot tracking and the unselected tabs,
// and switches for the focus rectangle, the shadow and gradients. The current tab gets a
// highlight bar three pixels deep along its outer edge.
struct TRzTabLook {
    TRzTabStyle TabStyle = tsSingleSlant;
    int CutCornerSize = 4;
    TColor HighlightBarColor = clHighlight;
    TColor ShadowColor = clBtnShadow;
    TColor HotTrackColor = clHighlight;
    THotTrackStyle HotTrackStyle = htsTab;
    TColor FlatColor = clBtnShadow;
    bool ShowFocusRect = true;
    bool ShowShadow = true;
    bool ShowFullFrame = true;
    bool UseGradients = false;
    bool UseColoredTabs = false;
    // The current tab's caption in bold.
    bool BoldCurrentTab = false;
    // The current tab drawn larger than the others (a look only).
    bool TabEnlarged = true;
    int Margin = 0;
    int TabOverlap = 0;
};

// The pack's tab sheet.
class TRzTabSheet : public TTabSheet {
    YJ_CLASS_PUBLISHED(TRzTabSheet, TTabSheet)
public:
    explicit TRzTabSheet(TComponent* owner);
};

// The pack's page control. FixedDimension is the depth of the tab strip (its width with the
// tabs on the left or right, 0: the standard depth).
class TRzPageControl : public TPageControl {
    YJ_CLASS_PUBLISHED(TRzPageControl, TPageControl)
public:
    explicit TRzPageControl(TComponent* owner);

    TRzTabLook& Look() { return FLook; }
    int FixedDimension() const { return TabWidth(); }
    void SetFixedDimension(int value) { SetTabWidth(value); }
    TColor BackgroundColor() const { return TabBackColor(); }
    void SetBackgroundColor(TColor value) { SetTabBackColor(value); }

protected:
    void DrawTab(int index, const TRect& rect, bool active) override;
    void PrepareTabFont(TFont& font, bool active) override;

private:
    TRzTabLook FLook;
};

// The pack's tab control.
class TRzTabControl : public TTabControl {
    YJ_CLASS_PUBLISHED(TRzTabControl, TTabControl)
public:
    explicit TRzTabControl(TComponent* owner);

    TRzTabLook& Look() { return FLook; }

protected:
    void DrawTab(int index, const TRect& rect, bool active) override;
    void PrepareTabFont(TFont& font, bool active) override;

private:
    TRzTabLook FLook;
};

// Paints a tab in the pack's look (the base painting, then the highlight bar).
void DrawRzTab(TCustomTabControl& control, TCanvas& canvas, const TRzTabLook& look, const TRect& rect, bool active);
