#include "Platform/Packs/RzTabs.h"

const TEnumInfo RzTabStyleInfo{"TRzTabStyle",
                               {"tsSingleSlant", "tsDoubleSlant", "tsCutCorner", "tsRoundCorners", "tsSquareCorners",
                                "tsBackSlant"}};

void DrawRzTab(TCustomTabControl& control, TCanvas& canvas, const TRzTabLook& look, const TRect& rect, bool active)
{
    if (!active)
        return;
    TRect bar = rect;
    switch (control.TabPosition()) {
    case tpBottom:
        bar.Top = bar.Bottom - 3;
        break;
    case tpLeft:
        bar.Right = bar.Left + 3;
        break;
    case tpRight:
        bar.Left = bar.Right - 3;
        break;
    default:
        bar.Bottom = bar.Top + 3;
        break;
    }
    canvas.Brush()->SetStyle(bsSolid);
    canvas.Brush()->SetColor(look.HighlightBarColor);
    canvas.FillRect(bar);
}

void TRzTabSheet::DefineProperties(TPublisher<TRzTabSheet>&) {}

TRzTabSheet::TRzTabSheet(TComponent* owner) : TTabSheet(owner) {}

void TRzPageControl::DefineProperties(TPublisher<TRzPageControl>& published)
{
    published.Enum("TabOrientation", &TRzPageControl::TabPosition, &TRzPageControl::SetTabPosition, TabPositionInfo)
        .Enum("TabSequence", &TRzPageControl::TabSequence, &TRzPageControl::SetTabSequence, TabSequenceInfo)
        .Integer("FixedDimension", &TRzPageControl::FixedDimension, &TRzPageControl::SetFixedDimension)
        .Color("BackgroundColor", &TRzPageControl::BackgroundColor, &TRzPageControl::SetBackgroundColor)
        .Color("TabColorsUnselected", &TRzPageControl::UnselectedTabColor, &TRzPageControl::SetUnselectedTabColor)
        .Color("TextColorsSelected", &TRzPageControl::SelectedTextColor, &TRzPageControl::SetSelectedTextColor)
        .Color("TextColorsUnselected", &TRzPageControl::UnselectedTextColor,
               &TRzPageControl::SetUnselectedTextColor);
}

TRzPageControl::TRzPageControl(TComponent* owner) : TPageControl(owner) {}

void TRzPageControl::DrawTab(int index, const TRect& rect, bool active)
{
    TPageControl::DrawTab(index, rect, active);
    DrawRzTab(*this, *Canvas(), FLook, rect, active);
}

void TRzTabControl::DefineProperties(TPublisher<TRzTabControl>& published)
{
    published.Enum("TabOrientation", &TRzTabControl::TabPosition, &TRzTabControl::SetTabPosition, TabPositionInfo)
        .Enum("TabSequence", &TRzTabControl::TabSequence, &TRzTabControl::SetTabSequence, TabSequenceInfo);
}

TRzTabControl::TRzTabControl(TComponent* owner) : TTabControl(owner) {}

void TRzTabControl::DrawTab(int index, const TRect& rect, bool active)
{
    TTabControl::DrawTab(index, rect, active);
    DrawRzTab(*this, *Canvas(), FLook, rect, active);
}
