#include "Platform/VCL/Menus.h"

#include <algorithm>
#include <cctype>

#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Gfx/ImageList.h"
#include "Platform/VCL/ControlsInternal.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Input.h"
#include "Platform/VCL/InputHooks.h"

const TEnumInfo MenuAutoFlagInfo{"TMenuAutoFlag", {"maAutomatic", "maManual", "maParent"}};

namespace {

constexpr int Gutter = 28;     // check mark or image
constexpr int ArrowRoom = 24;  // sub-menu arrow

bool Selectable(const TMenuItem* item)
{
    return item && item->Visible() && !item->IsLine();
}

bool HasSubMenu(const TMenuItem* item)
{
    for (int i = 0; i < item->Count(); ++i)
        if (item->Items(i)->Visible())
            return true;
    return false;
}

// The letter after a single "&", lower case; 0 for none.
char ExplicitHotkey(const std::string& caption)
{
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return static_cast<char>(std::tolower(static_cast<unsigned char>(caption[i + 1])));
    }
    return 0;
}

bool IsButtonDown(UINT message)
{
    return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
           message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK;
}

} // namespace

std::string StripHotkey(const std::string& caption)
{
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;
        else if (caption[i] == '&')
            continue;
        out += caption[i];
    }
    return out;
}

// ---- TMenuItem ----

void TMenuItem::DefineProperties(TPublisher<TMenuItem>& published)
{
    published.String("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption)
        .String("Hint", &TMenuItem::Hint, &TMenuItem::SetHint)
        .Boolean("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked)
        .Boolean("RadioItem", &TMenuItem::RadioItem, &TMenuItem::SetRadioItem)
        .Integer("GroupIndex", &TMenuItem::GroupIndex, &TMenuItem::SetGroupIndex, "Byte")
        .Boolean("AutoCheck", &TMenuItem::AutoCheck, &TMenuItem::SetAutoCheck)
        .Boolean("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled)
        .Boolean("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible)
        .Boolean("Default", &TMenuItem::Default, &TMenuItem::SetDefault)
        .Integer("ImageIndex", &TMenuItem::ImageIndex, &TMenuItem::SetImageIndex, "TImageIndex")
        .Event("OnClick", &TMenuItem::OnClick, "TNotifyEvent");
}

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) {}

TMenuItem::~TMenuItem()
{
    if (FParent)
        FParent->Remove(this);
    Clear();
}

TMenuItem* TMenuItem::Items(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return FItems[static_cast<std::size_t>(index)];
}

int TMenuItem::MenuIndex() const
{
    return FParent ? FParent->IndexOf(this) : -1;
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TMenuItem::Add(TMenuItem* item)
{
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item)
{
    if (!item)
        return;
    if (item->FParent || item == this)
        throw EMenuError("Menu inserted twice");
    if (index < 0 || index > Count())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    FItems.insert(FItems.begin() + index, item);
    item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* item)
{
    auto it = std::find(FItems.begin(), FItems.end(), item);
    if (it == FItems.end())
        return;
    if (TPopupMenu* menu = GetParentMenu())
        menu->Forget(item);
    FItems.erase(it);
    item->FParent = nullptr;
}

void TMenuItem::Delete(int index)
{
    TMenuItem* item = Items(index);
    Remove(item);
    item->Free();
}

void TMenuItem::Clear()
{
    while (!FItems.empty())
        Delete(Count() - 1);
}

TMenuItem* TMenuItem::Find(const std::string& caption) const
{
    std::string wanted = StripHotkey(caption);
    for (TMenuItem* item : FItems)
        if (SameText(StripHotkey(item->Caption()), wanted))
            return item;
    return nullptr;
}

TPopupMenu* TMenuItem::GetParentMenu() const
{
    const TMenuItem* root = this;
    while (root->FParent)
        root = root->FParent;
    return root->FMenu;
}

TImageList* TMenuItem::GetImageList() const
{
    TPopupMenu* menu = GetParentMenu();
    return menu ? menu->Images() : nullptr;
}

void TMenuItem::SetChecked(bool value)
{
    FChecked = value;
    if (value && FRadioItem && FParent)
        for (TMenuItem* sibling : FParent->FItems)
            if (sibling != this && sibling->FRadioItem && sibling->FGroupIndex == FGroupIndex)
                sibling->FChecked = false;
}

void TMenuItem::SetRadioItem(bool value)
{
    FRadioItem = value;
    if (value && FChecked)
        SetChecked(true);
}

void TMenuItem::Click()
{
    if (FAutoCheck)
        SetChecked(!FChecked);
    if (OnClick)
        OnClick(this);
}

// ---- TPopupMenu ----

void TPopupMenu::DefineProperties(TPublisher<TPopupMenu>& published)
{
    published.Boolean("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup)
        .Enum("AutoHotkeys", &TPopupMenu::AutoHotkeys, &TPopupMenu::SetAutoHotkeys, MenuAutoFlagInfo)
        .Event("OnPopup", &TPopupMenu::OnPopup, "TNotifyEvent")
        .Event("OnClose", &TPopupMenu::OnClose, "TNotifyEvent");
}

TPopupMenu::TPopupMenu(TComponent* owner) : TComponent(owner), FItems(nullptr)
{
    FItems.FMenu = this;
}

TPopupMenu::~TPopupMenu()
{
    SetImages(nullptr);
    OnClose = nullptr;
    CloseLevelsFrom(0);
    FItems.Clear();
    ReleaseClosed();
}

void TPopupMenu::SetImages(TImageList* value)
{
    if (FImages == value)
        return;
    if (FImages)
        FImages->UnRegisterFreeNotify(FImagesFreeLink);
    FImages = value;
    FImagesFreeLink = 0;
    if (FImages)
        FImagesFreeLink = FImages->RegisterFreeNotify([this](TImageList*) { FImages = nullptr; });
}

void TPopupMenu::SetPopupComponent(TComponent* value)
{
    if (FPopupComponent == value)
        return;
    if (FPopupComponent)
        FPopupComponent->RemoveFreeNotification(this);
    FPopupComponent = value;
    if (value)
        value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FPopupComponent)
        FPopupComponent = nullptr;
}

TMenuWindow* TPopupMenu::Level(int index) const
{
    if (index < 0 || index >= LevelCount())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return FLevels[static_cast<std::size_t>(index)];
}

TMenuItem* TPopupMenu::Highlighted(int level) const
{
    TMenuWindow* window = Level(level);
    int i = window->HighlightIndex();
    return i < 0 ? nullptr : window->Shown()[static_cast<std::size_t>(i)];
}

char TPopupMenu::AcceleratorOf(const TMenuItem* item) const
{
    if (!item || item->IsLine())
        return 0;
    if (char c = ExplicitHotkey(item->Caption()))
        return c;
    if (FAutoHotkeys != maAutomatic || !item->Parent())
        return 0;
    // The first letter or digit of the caption that no sibling has taken before it.
    std::string taken;
    for (int i = 0; i < item->Parent()->Count(); ++i) {
        const TMenuItem* sibling = item->Parent()->Items(i);
        if (char c = ExplicitHotkey(sibling->Caption()))
            taken += c;
    }
    for (int i = 0; i < item->Parent()->Count(); ++i) {
        const TMenuItem* sibling = item->Parent()->Items(i);
        if (sibling->IsLine() || ExplicitHotkey(sibling->Caption()))
            continue;
        char chosen = 0;
        for (char ch : sibling->Caption()) {
            auto u = static_cast<unsigned char>(ch);
            if (u < 0x80 && std::isalnum(u) && taken.find(static_cast<char>(std::tolower(u))) == std::string::npos) {
                chosen = static_cast<char>(std::tolower(u));
                break;
            }
        }
        if (chosen)
            taken += chosen;
        if (sibling == item)
            return chosen;
    }
    return 0;
}

void TPopupMenu::Popup(int x, int y)
{
    CloseLevelsFrom(0);
    ReleaseClosed();
    FPopupPoint = {x, y};
    if (OnPopup)
        OnPopup(this);
    OpenLevel(&FItems, {x, y});
    // An open menu has the mouse: a control that captured it on the press that opened the menu
    // gives it up, or the release and the press on an item would go to that control.
    if (IsOpen())
        SetCaptureControl(nullptr);
    if (IsOpen() && FKeyHook == 0) {
        FKeyHook = InputHooks::AddKeyHook([this](UINT message, WORD key, TShiftState shift) {
            return HandleKey(message, key, shift);
        });
        FMouseHook = InputHooks::AddMouseHook([this](const InputHooks::TMouseHookInfo& info) {
            return HandleMouse(info.Message, info.Target);
        });
    }
}

void TPopupMenu::CloseMenu()
{
    CloseLevelsFrom(0);
}

// A sub-menu's items may be made by its head's click handler, run as the sub-menu opens.
void TPopupMenu::OpenLevel(TMenuItem* head, TPoint at)
{
    if (head != &FItems)
        head->Click();
    if (!HasSubMenu(head))
        return;
    auto* window = new TMenuWindow(this, head);
    int width = window->Width();
    int height = window->Height();
    if (at.X + width > Screen->Width())
        at.X = std::max(0, FLevels.empty() ? Screen->Width() - width : FLevels.back()->Left() - width);
    if (at.Y + height > Screen->Height())
        at.Y = std::max(0, Screen->Height() - height);
    window->SetBounds(at.X, at.Y, width, height);
    window->Show();
    FLevels.push_back(window);
}

void TPopupMenu::CloseLevelsFrom(int level)
{
    bool wasOpen = IsOpen();
    while (static_cast<int>(FLevels.size()) > std::max(level, 0)) {
        TMenuWindow* window = FLevels.back();
        FLevels.pop_back();
        // The window may be handling the input that closes it: it is freed later.
        window->Hide();
        FClosed.push_back(window);
    }
    if (wasOpen && FLevels.empty()) {
        InputHooks::RemoveKeyHook(FKeyHook);
        InputHooks::RemoveMouseHook(FMouseHook);
        FKeyHook = 0;
        FMouseHook = 0;
        if (OnClose)
            OnClose(this);
    }
}

void TPopupMenu::ReleaseClosed()
{
    std::vector<TMenuWindow*> closed;
    closed.swap(FClosed);
    for (TMenuWindow* window : closed)
        window->Free();
}

void TPopupMenu::Forget(TMenuItem* item)
{
    for (int level = 0; level < LevelCount(); ++level) {
        TMenuWindow* window = FLevels[static_cast<std::size_t>(level)];
        const auto& shown = window->Shown();
        bool holds = std::find(shown.begin(), shown.end(), item) != shown.end();
        // The level showing the item (or headed by it) is out of date: it closes.
        if (holds || window->Head() == item) {
            CloseLevelsFrom(level);
            return;
        }
    }
}

void TPopupMenu::OpenSubMenu(int level)
{
    TMenuWindow* window = Level(level);
    TMenuItem* item = Highlighted(level);
    if (!item || !item->Enabled() || !HasSubMenu(item))
        return;
    if (level + 1 < LevelCount() && FLevels[static_cast<std::size_t>(level) + 1]->Head() == item)
        return;
    CloseLevelsFrom(level + 1);
    TRect r = window->ItemRect(item);
    OpenLevel(item, {window->Left() + window->Width() - 3, window->Top() + r.Top});
}

void TPopupMenu::Choose(TMenuWindow* window, TMenuItem* item)
{
    if (!Selectable(item) || !item->Enabled())
        return;
    if (HasSubMenu(item)) {
        auto it = std::find(FLevels.begin(), FLevels.end(), window);
        if (it == FLevels.end())
            return;
        int level = static_cast<int>(it - FLevels.begin());
        window->SetHighlightIndex(static_cast<int>(
            std::find(window->Shown().begin(), window->Shown().end(), item) - window->Shown().begin()));
        OpenSubMenu(level);
        if (level + 1 < LevelCount())
            FLevels[static_cast<std::size_t>(level) + 1]->SetHighlightIndex(0);
        return;
    }
    CloseLevelsFrom(0);
    // The command runs after the menu has gone, as from the message the platform posts.
    ControlsInternal::Guarded(item, [item] { item->Click(); });
}

bool TPopupMenu::HandleKey(UINT message, WORD key, TShiftState shift)
{
    ReleaseClosed();
    if (!IsOpen())
        return false;
    if (message != WM_KEYDOWN)
        return true; // the menu owns the keyboard while it is open
    int level = LevelCount() - 1;
    TMenuWindow* window = Level(level);
    const auto& shown = window->Shown();
    int count = static_cast<int>(shown.size());
    auto step = [&](int direction) {
        int i = window->HighlightIndex();
        for (int n = 0; n < count; ++n) {
            i = i < 0 ? (direction > 0 ? 0 : count - 1) : (i + direction + count) % count;
            if (Selectable(shown[static_cast<std::size_t>(i)])) {
                window->SetHighlightIndex(i);
                return;
            }
        }
    };
    switch (key) {
    case VK_DOWN:
        step(1);
        return true;
    case VK_UP:
        step(-1);
        return true;
    case VK_RIGHT:
        if (TMenuItem* item = Highlighted(level); item && HasSubMenu(item))
            Choose(window, item);
        return true;
    case VK_LEFT:
        if (level > 0)
            CloseLevelsFrom(level);
        return true;
    case VK_ESCAPE:
        CloseLevelsFrom(level);
        return true;
    case VK_RETURN:
        if (TMenuItem* item = Highlighted(level))
            Choose(window, item);
        return true;
    default:
        break;
    }
    char ch = Input::TranslateKey(key, shift);
    if (ch == 0)
        return true;
    ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::vector<int> matches;
    for (int i = 0; i < count; ++i)
        if (Selectable(shown[static_cast<std::size_t>(i)]) && AcceleratorOf(shown[static_cast<std::size_t>(i)]) == ch)
            matches.push_back(i);
    if (matches.size() == 1) {
        Choose(window, shown[static_cast<std::size_t>(matches.front())]);
    } else if (!matches.empty()) {
        // Several items share the letter: it moves the highlight through them.
        auto next = std::upper_bound(matches.begin(), matches.end(), window->HighlightIndex());
        window->SetHighlightIndex(next == matches.end() ? matches.front() : *next);
    }
    return true;
}

bool TPopupMenu::HandleMouse(UINT message, TControl* target)
{
    ReleaseClosed();
    if (!IsOpen())
        return false;
    for (TMenuWindow* window : FLevels)
        if (ControlsInternal::Inside(target, window))
            return false;
    // The menu holds the mouse: a press elsewhere closes it and goes no further.
    if (IsButtonDown(message))
        CloseLevelsFrom(0);
    return true;
}

// ---- TMenuWindow ----

TMenuWindow::TMenuWindow(TPopupMenu* menu, TMenuItem* head) : TCustomControl(nullptr), FMenu(menu), FHead(head)
{
    SetVisible(false);
    SetParentColor(false);
    SetColor(clMenu);
    Font()->SetColor(clMenuText);
    Measure();
}

void TMenuWindow::Measure()
{
    FShown.clear();
    FTops.clear();
    int top = 2;
    int width = 0;
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(*Font());
    for (int i = 0; i < FHead->Count(); ++i) {
        TMenuItem* item = FHead->Items(i);
        if (!item->Visible())
            continue;
        FShown.push_back(item);
        FTops.push_back(top);
        top += item->IsLine() ? LineHeight : ItemHeight;
        if (!item->IsLine())
            width = std::max(width, canvas->TextWidth(StripHotkey(item->Caption())));
    }
    SetBounds(Left(), Top(), Gutter + width + ArrowRoom + 4, top + 2);
}

void TMenuWindow::SetHighlightIndex(int value)
{
    if (value < -1 || value >= static_cast<int>(FShown.size()))
        value = -1;
    if (FHighlight == value)
        return;
    FHighlight = value;
    Invalidate();
}

TRect TMenuWindow::ItemRect(const TMenuItem* item) const
{
    auto it = std::find(FShown.begin(), FShown.end(), item);
    if (it == FShown.end())
        return {};
    auto i = static_cast<std::size_t>(it - FShown.begin());
    return {2, FTops[i], Width() - 2, FTops[i] + (item->IsLine() ? LineHeight : ItemHeight)};
}

TMenuItem* TMenuWindow::ItemAt(TPoint p) const
{
    for (TMenuItem* item : FShown)
        if (ItemRect(item).Contains(p))
            return item;
    return nullptr;
}

void TMenuWindow::Paint()
{
    TCanvas* canvas = Canvas();
    TRect client = ClientRect();
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(Color());
    canvas->FillRect(client);
    canvas->Brush()->SetColor(clBtnShadow);
    canvas->FrameRect(client);
    canvas->Font()->Assign(*Font());
    TImageList* images = FMenu->Images();
    for (std::size_t i = 0; i < FShown.size(); ++i) {
        TMenuItem* item = FShown[i];
        TRect r = ItemRect(item);
        if (item->IsLine()) {
            int y = r.Top + LineHeight / 2;
            canvas->Pen()->SetColor(clBtnShadow);
            canvas->MoveTo(r.Left + 2, y);
            canvas->LineTo(r.Right - 2, y);
            continue;
        }
        bool hot = static_cast<int>(i) == FHighlight;
        if (hot) {
            canvas->Brush()->SetStyle(bsSolid);
            canvas->Brush()->SetColor(clHighlight);
            canvas->FillRect(r);
        }
        TColor text = !item->Enabled() ? clGrayText : hot ? clHighlightText : clMenuText;
        if (images && item->ImageIndex() >= 0) {
            images->Draw(canvas, r.Left + (Gutter - images->Width()) / 2, r.Top + (ItemHeight - images->Height()) / 2,
                         item->ImageIndex(), item->Enabled());
        } else if (item->Checked()) {
            canvas->Pen()->SetColor(text);
            canvas->Brush()->SetColor(text);
            canvas->Brush()->SetStyle(bsSolid);
            int cx = r.Left + Gutter / 2;
            int cy = r.Top + ItemHeight / 2;
            if (item->RadioItem()) {
                canvas->Ellipse(cx - 3, cy - 3, cx + 4, cy + 4);
            } else {
                TPoint mark[] = {{cx - 4, cy}, {cx - 1, cy + 3}, {cx + 4, cy - 3}};
                canvas->Polyline(mark);
            }
        }
        canvas->Brush()->SetStyle(bsClear);
        canvas->Font()->SetColor(text);
        TRect textRect{r.Left + Gutter, r.Top, r.Right - ArrowRoom, r.Bottom};
        canvas->DrawText(item->Caption(), textRect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
        if (HasSubMenu(item)) {
            canvas->Pen()->SetColor(text);
            canvas->Brush()->SetColor(text);
            canvas->Brush()->SetStyle(bsSolid);
            int ax = r.Right - ArrowRoom / 2 - 2;
            int ay = r.Top + ItemHeight / 2;
            TPoint arrow[] = {{ax, ay - 4}, {ax + 4, ay}, {ax, ay + 4}};
            canvas->Polygon(arrow);
        }
    }
}

void TMenuWindow::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    TMenuItem* item = ItemAt({x, y});
    if (!Selectable(item))
        return;
    SetHighlightIndex(static_cast<int>(std::find(FShown.begin(), FShown.end(), item) - FShown.begin()));
    auto& levels = FMenu->FLevels;
    auto it = std::find(levels.begin(), levels.end(), this);
    if (it == levels.end())
        return;
    int level = static_cast<int>(it - levels.begin());
    if (HasSubMenu(item) && item->Enabled())
        FMenu->OpenSubMenu(level);
    else
        FMenu->CloseLevelsFrom(level + 1);
}

void TMenuWindow::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    if (button == mbMiddle)
        return;
    if (TMenuItem* item = ItemAt({x, y}))
        FMenu->Choose(this, item);
}
