/*
 * Gives a page control and a tab control one common look, published as properties and painted over
 * the inherited tabs. PublishRzTabLook registers the shared properties for both classes through
 * their Look() accessor, so each control changes its own TRzTabLook. When a tab is painted, the
 * inherited DrawTab runs first and DrawRzTab then adds the highlight bar, while PrepareTabFont
 * settles the caption's weight.
 */
#include "Platform/Packs/RzTabs.h"

// The names stand in the order of the enumerators in the header; a new style belongs at the same
// place in both.
const TEnumInfo RzTabStyleInfo{"TRzTabStyle",
                               {"tsSingleSlant", "tsDoubleSlant", "tsCutCorner", "tsRoundCorners", "tsSquareCorners",
                                "tsBackSlant"}};

const TEnumInfo HotTrackStyleInfo{"THotTrackStyle", {"htsTab", "htsTabBar", "htsText"}};

// Works for a class C that offers Look() and Invalidate(). The three helpers below build a getter
// and a setter from a pointer to a field of the look, so a further field of these types needs just
// one more line.
template <class C>
void PublishRzTabLook(TPublisher<C>& published)
{
    auto flag = [&published](const char* name, bool TRzTabLook::*field) {
        published.Boolean(
            name, [field](const C& c) { return const_cast<C&>(c).Look().*field; },
            [field](C& c, bool value) {
                c.Look().*field = value;
                c.Invalidate();
            });
    };
    auto color = [&published](const char* name, TColor TRzTabLook::*field) {
        published.Color(
            name, [field](const C& c) { return const_cast<C&>(c).Look().*field; },
            [field](C& c, TColor value) {
                c.Look().*field = value;
                c.Invalidate();
            });
    };
    auto number = [&published](const char* name, int TRzTabLook::*field) {
        published.Integer(
            name, [field](const C& c) { return const_cast<C&>(c).Look().*field; },
            [field](C& c, int value) {
                c.Look().*field = value;
                c.Invalidate();
            });
    };
    // The enum properties are written out because each has its own type and its own table of
    // names.
    published.Enum(
        "TabStyle", [](const C& c) { return const_cast<C&>(c).Look().TabStyle; },
        [](C& c, TRzTabStyle value) {
            c.Look().TabStyle = value;
            c.Invalidate();
        },
        RzTabStyleInfo);
    published.Enum(
        "HotTrackStyle", [](const C& c) { return const_cast<C&>(c).Look().HotTrackStyle; },
        [](C& c, THotTrackStyle value) { c.Look().HotTrackStyle = value; }, HotTrackStyleInfo);
    flag("ShowFocusRect", &TRzTabLook::ShowFocusRect);
    flag("ShowShadow", &TRzTabLook::ShowShadow);
    flag("ShowFullFrame", &TRzTabLook::ShowFullFrame);
    flag("UseGradients", &TRzTabLook::UseGradients);
    flag("UseColoredTabs", &TRzTabLook::UseColoredTabs);
    flag("BoldCurrentTab", &TRzTabLook::BoldCurrentTab);
    color("HotTrackColor", &TRzTabLook::HotTrackColor);
    color("FlatColor", &TRzTabLook::FlatColor);
    // The published name differs from the field's: TabColorsHighlightBar sets HighlightBarColor,
    // the colour DrawRzTab fills with.
    color("TabColorsHighlightBar", &TRzTabLook::HighlightBarColor);
    color("TabColorsShadow", &TRzTabLook::ShadowColor);
    number("CutCornerSize", &TRzTabLook::CutCornerSize);
    number("Margin", &TRzTabLook::Margin);
    number("TabOverlap", &TRzTabLook::TabOverlap);
}

// Draws the bar alone, and just for the active tab. Callers run the inherited DrawTab first, as
// painting the tab afterwards could cover the bar.
void DrawRzTab(TCustomTabControl& control, TCanvas& canvas, const TRzTabLook& look, const TRect& rect, bool active)
{
    if (!active)
        return;
    // Starts as the whole tab and is cut to three pixels at the edge away from the page. For
    // bottom tabs, a rectangle from 0 to 24 leaves 21 to 24; for top tabs it leaves 0 to 3.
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
    PublishRzTabLook(published);
    // TabOrientation is the control's TabPosition under another name, so setting it also decides
    // which edge DrawRzTab marks.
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

void TRzPageControl::PrepareTabFont(TFont& font, bool active)
{
    // Bold is added to the styles already in the font, so an italic caption stays italic. Fonts of
    // inactive tabs are left as they come.
    if (active && FLook.BoldCurrentTab)
        font.SetStyle(font.Style() + TFontStyles{fsBold});
}

// The same rule as in the page control, read from this control's own look; a change to one belongs
// in both.
void TRzTabControl::PrepareTabFont(TFont& font, bool active)
{
    if (active && FLook.BoldCurrentTab)
        font.SetStyle(font.Style() + TFontStyles{fsBold});
}

void TRzTabControl::DefineProperties(TPublisher<TRzTabControl>& published)
{
    PublishRzTabLook(published);
    published.Enum("TabOrientation", &TRzTabControl::TabPosition, &TRzTabControl::SetTabPosition, TabPositionInfo)
        .Enum("TabSequence", &TRzTabControl::TabSequence, &TRzTabControl::SetTabSequence, TabSequenceInfo);
}

TRzTabControl::TRzTabControl(TComponent* owner) : TTabControl(owner) {}

void TRzTabControl::DrawTab(int index, const TRect& rect, bool active)
{
    TTabControl::DrawTab(index, rect, active);
    DrawRzTab(*this, *Canvas(), FLook, rect, active);
}
