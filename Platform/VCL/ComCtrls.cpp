#include "Platform/VCL/ComCtrls.h"

#include <algorithm>

#include "Platform/Base/NumConv.h"
#include "Platform/VCL/Forms.h"

const TEnumInfo TabPositionInfo{"TTabPosition", {"tpTop", "tpBottom", "tpLeft", "tpRight"}};
const TEnumInfo TabSequenceInfo{"TTabSequence", {"tsStandard", "tsReverse"}};

namespace {
constexpr int DefaultTabHeight = 20;
constexpr int CaptionPadding = 16;
} // namespace

// ---- TCustomTabControl ----

TCustomTabControl::TCustomTabControl(TComponent* owner) : TCustomControl(owner)
{
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks});
    SetBounds(0, 0, 289, 193);
    SetTabStop(true);
}

#define YJ_TAB_SETTER(Name, Type, Field) \
    void TCustomTabControl::Set##Name(Type value) \
    {                                             \
        if (Field == value)                       \
            return;                               \
        Field = value;                            \
        TabsChanged();                            \
    }
YJ_TAB_SETTER(TabPosition, TTabPosition, FTabPosition)
YJ_TAB_SETTER(TabSequence, TTabSequence, FTabSequence)
YJ_TAB_SETTER(OwnerDraw, bool, FOwnerDraw)
YJ_TAB_SETTER(TabBackColor, TColor, FTabBackColor)
YJ_TAB_SETTER(SelectedTabColor, TColor, FSelectedTabColor)
YJ_TAB_SETTER(UnselectedTabColor, TColor, FUnselectedTabColor)
YJ_TAB_SETTER(SelectedTextColor, TColor, FSelectedTextColor)
YJ_TAB_SETTER(UnselectedTextColor, TColor, FUnselectedTextColor)
#undef YJ_TAB_SETTER

void TCustomTabControl::SetTabWidth(int value)
{
    value = std::max(value, 0);
    if (FTabWidth == value)
        return;
    FTabWidth = value;
    TabsChanged();
}

void TCustomTabControl::SetTabHeight(int value)
{
    value = std::max(value, 0);
    if (FTabHeight == value)
        return;
    FTabHeight = value;
    TabsChanged();
}

void TCustomTabControl::TabsChanged()
{
    Realign();
    Invalidate();
}

// A tab's length along the strip.
int TCustomTabControl::TabExtent(int index) const
{
    if (FTabPosition == tpLeft || FTabPosition == tpRight)
        return FTabHeight > 0 ? FTabHeight : DefaultTabHeight;
    if (FTabWidth > 0)
        return FTabWidth;
    TCanvas* canvas = const_cast<TCustomTabControl*>(this)->Canvas();
    canvas->Font()->Assign(*Font());
    return canvas->TextWidth(ShownTabCaption(index)) + CaptionPadding;
}

int TCustomTabControl::StripExtent() const
{
    if (ShownTabCount() == 0)
        return 0;
    if (FTabPosition == tpLeft || FTabPosition == tpRight)
        return FTabWidth > 0 ? FTabWidth : 80;
    return FTabHeight > 0 ? FTabHeight : DefaultTabHeight;
}

TRect TCustomTabControl::TabRect(int index) const
{
    int count = ShownTabCount();
    if (index < 0 || index >= count)
        return {};
    TRect client = TCustomControl::ClientRect();
    int strip = StripExtent();
    int offset = 0;
    for (int i = 0; i < count; ++i) {
        int slot = FTabSequence == tsReverse ? count - 1 - i : i;
        if (slot == index)
            break;
        offset += TabExtent(slot);
    }
    int extent = TabExtent(index);
    switch (FTabPosition) {
    case tpBottom:
        return {offset, client.Bottom - strip, offset + extent, client.Bottom};
    case tpLeft:
        return {0, offset, strip, offset + extent};
    case tpRight:
        return {client.Right - strip, offset, client.Right, offset + extent};
    default:
        return {offset, 0, offset + extent, strip};
    }
}

int TCustomTabControl::IndexOfTabAt(int x, int y) const
{
    for (int i = 0; i < ShownTabCount(); ++i)
        if (TabRect(i).Contains({x, y}))
            return i;
    return -1;
}

TRect TCustomTabControl::DisplayRect() const
{
    TRect r = TCustomControl::ClientRect();
    int strip = StripExtent();
    switch (FTabPosition) {
    case tpBottom:
        r.Bottom -= strip;
        break;
    case tpLeft:
        r.Left += strip;
        break;
    case tpRight:
        r.Right -= strip;
        break;
    default:
        r.Top += strip;
        break;
    }
    return r;
}

void TCustomTabControl::AdjustClientRect(TRect& rect) const
{
    TCustomControl::AdjustClientRect(rect);
    TRect display = DisplayRect();
    rect.Left = std::max(rect.Left, display.Left);
    rect.Top = std::max(rect.Top, display.Top);
    rect.Right = std::min(rect.Right, display.Right);
    rect.Bottom = std::min(rect.Bottom, display.Bottom);
}

bool TCustomTabControl::CanChange()
{
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    return allow;
}

void TCustomTabControl::Change()
{
    if (OnChange)
        OnChange(this);
}

void TCustomTabControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        int index = IndexOfTabAt(x, y);
        if (index >= 0 && index != ShownTabIndex())
            TabClicked(index);
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TCustomTabControl::DrawTab(int index, const TRect& rect, bool active)
{
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(active ? FSelectedTabColor : FUnselectedTabColor);
    canvas->FillRect(rect);
    canvas->Pen()->SetColor(clBtnShadow);
    canvas->Brush()->SetStyle(bsClear);
    canvas->Rectangle(rect);
    canvas->Font()->Assign(*Font());
    canvas->Font()->SetColor(active ? FSelectedTextColor : FUnselectedTextColor);
    PrepareTabFont(*canvas->Font(), active);
    TRect text = rect;
    canvas->DrawText(ShownTabCaption(index), text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

void TCustomTabControl::Paint()
{
    TCanvas* canvas = Canvas();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(ClientRect());
    if (ShownTabCount() == 0)
        return;
    TRect strip = ClientRect();
    switch (FTabPosition) {
    case tpBottom:
        strip.Top = strip.Bottom - StripExtent();
        break;
    case tpLeft:
        strip.Right = StripExtent();
        break;
    case tpRight:
        strip.Left = strip.Right - StripExtent();
        break;
    default:
        strip.Bottom = StripExtent();
        break;
    }
    bool handled = false;
    if (OnDrawBackground)
        OnDrawBackground(this, strip, handled);
    if (!handled) {
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(FTabBackColor);
        canvas->FillRect(strip);
    }
    for (int i = 0; i < ShownTabCount(); ++i) {
        bool active = i == ShownTabIndex();
        if (FOwnerDraw && OnDrawTab)
            OnDrawTab(this, i, TabRect(i), active);
        else
            DrawTab(i, TabRect(i), active);
    }
}

// ---- TTabSheet ----

void TTabSheet::DefineProperties(TPublisher<TTabSheet>& published)
{
    PublishInherited(published, {"Caption", "Color", "Enabled", "Font", "ParentColor", "ParentFont", "Visible",
                                 "OnEnter", "OnExit", "OnResize"});
    published.Boolean("TabVisible", &TTabSheet::TabVisible, &TTabSheet::SetTabVisible)
        .Integer("PageIndex", &TTabSheet::PageIndex, &TTabSheet::SetPageIndex)
        .Integer("ImageIndex", &TTabSheet::ImageIndex, &TTabSheet::SetImageIndex, "TImageIndex")
        .Event("OnShow", &TTabSheet::OnShow, "TNotifyEvent")
        .Event("OnHide", &TTabSheet::OnHide, "TNotifyEvent");
}

TTabSheet::TTabSheet(TComponent* owner) : TCustomControl(owner)
{
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks});
    SetAlign(alClient);
    SetVisible(false);
}

TTabSheet::~TTabSheet()
{
    if (FPageControl)
        FPageControl->RemovePage(this);
}

void TTabSheet::SetPageControl(TPageControl* value)
{
    SetParent(value);
}

// A sheet given a page control as its parent joins it and leaves it with another parent.
void TTabSheet::SetParent(TWinControl* parent)
{
    auto* control = dynamic_cast<TPageControl*>(parent);
    if (FPageControl && FPageControl != control)
        FPageControl->RemovePage(this);
    TCustomControl::SetParent(parent);
    if (control && FPageControl != control)
        control->InsertPage(this);
}

int TTabSheet::PageIndex() const
{
    if (!FPageControl)
        return -1;
    const auto& pages = FPageControl->FPages;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetPageIndex(int value)
{
    if (FPageControl)
        FPageControl->MovePage(this, value);
}

void TTabSheet::SetTabVisible(bool value)
{
    if (FTabVisible == value)
        return;
    FTabVisible = value;
    if (FPageControl)
        FPageControl->TabsChanged();
}

int TTabSheet::TabIndex() const
{
    if (!FPageControl || !FTabVisible)
        return -1;
    int index = 0;
    for (TTabSheet* page : FPageControl->FPages) {
        if (page == this)
            return index;
        if (page->FTabVisible)
            ++index;
    }
    return -1;
}

void TTabSheet::Paint()
{
    Canvas()->Brush()->SetStyle(bsSolid);
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
}

void TTabSheet::WndProc(TMessage& message)
{
    TCustomControl::WndProc(message);
    if (message.Msg == CM_TEXTCHANGED && FPageControl)
        FPageControl->TabsChanged();
    if (message.Msg == CM_VISIBLECHANGED) {
        const TNotifyEvent& handler = message.WParam ? OnShow : OnHide;
        if (handler)
            handler(this);
    }
}

// ---- TPageControl ----

void TPageControl::DefineProperties(TPublisher<TPageControl>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Color", "Constraints", "Enabled", "Font", "ParentColor",
                                 "ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Visible",
                                 "OnEnter", "OnExit", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnResize"});
    published.Integer("ActivePageIndex", &TPageControl::ActivePageIndex, &TPageControl::SetActivePageIndex)
        .Enum("TabPosition", &TPageControl::TabPosition, &TPageControl::SetTabPosition, TabPositionInfo)
        .Integer("TabWidth", &TPageControl::TabWidth, &TPageControl::SetTabWidth, "Smallint")
        .Integer("TabHeight", &TPageControl::TabHeight, &TPageControl::SetTabHeight, "Smallint")
        .Boolean("OwnerDraw", &TPageControl::OwnerDraw, &TPageControl::SetOwnerDraw)
        .Boolean("HotTrack", &TPageControl::HotTrack, &TPageControl::SetHotTrack)
        .Event("OnChanging", &TPageControl::OnChanging, "TTabChangingEvent")
        .Event("OnChange", &TPageControl::OnChange, "TNotifyEvent")
        .Event("OnDrawTab", &TPageControl::OnDrawTab, "TDrawTabEvent");
}

TPageControl::TPageControl(TComponent* owner) : TCustomTabControl(owner) {}

TPageControl::~TPageControl()
{
    for (TTabSheet* page : FPages)
        page->FPageControl = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const
{
    if (index < 0 || index >= PageCount())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return FPages[static_cast<std::size_t>(index)];
}

void TPageControl::InsertPage(TTabSheet* page)
{
    if (std::find(FPages.begin(), FPages.end(), page) != FPages.end())
        return;
    page->FPageControl = this;
    FPages.push_back(page);
    if (!FActivePage)
        ShowOnly(page);
    TabsChanged();
}

void TPageControl::RemovePage(TTabSheet* page)
{
    auto it = std::find(FPages.begin(), FPages.end(), page);
    if (it == FPages.end())
        return;
    FPages.erase(it);
    page->FPageControl = nullptr;
    if (FActivePage == page)
        FActivePage = nullptr;
    if (!ComponentState().Contains(csDestroying))
        TabsChanged();
}

void TPageControl::MovePage(TTabSheet* page, int index)
{
    auto it = std::find(FPages.begin(), FPages.end(), page);
    if (it == FPages.end())
        return;
    FPages.erase(it);
    index = std::clamp(index, 0, PageCount());
    FPages.insert(FPages.begin() + index, page);
    TabsChanged();
}

void TPageControl::ShowOnly(TTabSheet* page)
{
    TTabSheet* old = FActivePage;
    FActivePage = page;
    if (page) {
        page->BringToFront();
        page->SetVisible(true);
    }
    if (old && old != page)
        old->SetVisible(false);
    Invalidate();
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    if (page && page->FPageControl != this)
        return;
    if (page == FActivePage)
        return;
    if (!CanChange())
        return;
    ShowOnly(page);
    Change();
}

int TPageControl::ActivePageIndex() const
{
    return FActivePage ? FActivePage->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int value)
{
    SetActivePage(value >= 0 && value < PageCount() ? FPages[static_cast<std::size_t>(value)] : nullptr);
}

TTabSheet* TPageControl::FindNextPage(TTabSheet* current, bool goForward, bool checkTabVisible) const
{
    if (FPages.empty())
        return nullptr;
    int count = PageCount();
    auto it = std::find(FPages.begin(), FPages.end(), current);
    int start = it == FPages.end() ? (goForward ? count - 1 : 0) : static_cast<int>(it - FPages.begin());
    int i = start;
    for (int n = 0; n < count; ++n) {
        i = (i + (goForward ? 1 : count - 1)) % count;
        TTabSheet* page = FPages[static_cast<std::size_t>(i)];
        if (!checkTabVisible || page->TabVisible())
            return page;
    }
    return nullptr;
}

void TPageControl::SelectNextPage(bool goForward, bool checkTabVisible)
{
    if (TTabSheet* page = FindNextPage(FActivePage, goForward, checkTabVisible))
        SetActivePage(page);
}

int TPageControl::ShownTabCount() const
{
    return static_cast<int>(std::count_if(FPages.begin(), FPages.end(), [](TTabSheet* p) { return p->TabVisible(); }));
}

TTabSheet* TPageControl::ShownPage(int index) const
{
    for (TTabSheet* page : FPages)
        if (page->TabVisible() && index-- == 0)
            return page;
    return nullptr;
}

std::string TPageControl::ShownTabCaption(int index) const
{
    TTabSheet* page = ShownPage(index);
    return page ? page->Caption() : std::string();
}

int TPageControl::ShownTabIndex() const
{
    return FActivePage ? FActivePage->TabIndex() : -1;
}

void TPageControl::TabClicked(int shownIndex)
{
    SetActivePage(ShownPage(shownIndex));
}

// ---- TTabControl ----

void TTabControl::DefineProperties(TPublisher<TTabControl>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Color", "Constraints", "Enabled", "Font", "ParentColor",
                                 "ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Visible",
                                 "OnClick", "OnEnter", "OnExit", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnResize"});
    published.Integer("TabIndex", &TTabControl::TabIndex, &TTabControl::SetTabIndex)
        .Enum("TabPosition", &TTabControl::TabPosition, &TTabControl::SetTabPosition, TabPositionInfo)
        .Integer("TabWidth", &TTabControl::TabWidth, &TTabControl::SetTabWidth, "Smallint")
        .Integer("TabHeight", &TTabControl::TabHeight, &TTabControl::SetTabHeight, "Smallint")
        .Boolean("OwnerDraw", &TTabControl::OwnerDraw, &TTabControl::SetOwnerDraw)
        .Event("OnChanging", &TTabControl::OnChanging, "TTabChangingEvent")
        .Event("OnChange", &TTabControl::OnChange, "TNotifyEvent")
        .Event("OnDrawTab", &TTabControl::OnDrawTab, "TDrawTabEvent");
}

TTabControl::TTabControl(TComponent* owner) : TCustomTabControl(owner)
{
    FTabs.OnChange = [this](TObject*) {
        if (FTabIndex >= FTabs.Count())
            FTabIndex = FTabs.Count() - 1;
        TabsChanged();
    };
}

void TTabControl::SetTabIndex(int value)
{
    if (value < 0 || value >= FTabs.Count())
        value = -1;
    if (value == FTabIndex)
        return;
    if (!CanChange())
        return;
    FTabIndex = value;
    Invalidate();
    Change();
}

void TTabControl::TabClicked(int shownIndex)
{
    SetTabIndex(shownIndex);
}
