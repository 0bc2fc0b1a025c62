#include <algorithm>
#include <cstdint>
#include <map>
#include <utility>

#include "Platform/Base/NumConv.h"
#include "Platform/VCL/Controls.h"
#include "Platform/VCL/ControlsInternal.h"
#include "Platform/VCL/Forms.h"

namespace {

std::map<std::pair<TWindowSystem*, HWND>, TWinControl*>& HandleMap()
{
    return ControlsInternal::State().Handles;
}

} // namespace

TWinControl* ControlsInternal::FindControlOf(TWindowSystem* system, HWND window)
{
    auto& map = HandleMap();
    auto it = map.find({system, window});
    return it == map.end() ? nullptr : it->second;
}

TWinControl* FindControl(HWND window)
{
    return ControlsInternal::FindControlOf(&::WindowSystem(), window);
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl()
{
    Destroying();
    ControlsInternal::Present(this, Presentation::TNotice::Gone);
    // The focus leaves for the form without a word to this half-destroyed control.
    ControlsInternal::DropFocusWindow(this);
    TWinControl* parent = Parent();
    if (parent) {
        TCustomForm* form = GetParentForm(this);
        if (form && !form->ComponentState().Contains(csDestroying))
            form->DefocusControl(this, true);
    }
    ControlsInternal::ForgetControl(this);
    if (parent)
        parent->RemoveControl(this);
    while (ControlCount() > 0) {
        TControl* child = Controls(ControlCount() - 1);
        RemoveControl(child);
        child->Free();
    }
    if (FHandle) {
        HandleMap().erase({FHandleSystem, FHandle});
        FHandleSystem->DeallocateHWnd(FHandle);
        FHandle = 0;
    }
}

TControl* TWinControl::Controls(int index) const
{
    int graphics = static_cast<int>(FGraphics.size());
    if (index < 0 || index >= ControlCount())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    if (index < graphics)
        return FGraphics[static_cast<std::size_t>(index)];
    return FWindows[static_cast<std::size_t>(index - graphics)];
}

void TWinControl::InsertControl(TControl* control)
{
    if (!control || control == this || control->FParent == this)
        return;
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        FWindows.push_back(w);
        FTabList.push_back(w);
    } else {
        FGraphics.push_back(control);
    }
    control->FParent = this;
    control->Perform(CM_PARENTCOLORCHANGED);
    control->Perform(CM_PARENTFONTCHANGED);
    control->Perform(CM_PARENTSHOWHINTCHANGED);
    if (auto* w = dynamic_cast<TWinControl*>(control); w && w->FPendingTabOrder >= 0) {
        w->UpdateTabOrder(w->FPendingTabOrder);
        w->FPendingTabOrder = -1;
    }
    control->UpdateAnchorRules();
    control->Invalidate();
    AlignControl(control);
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), 1);
}

void TWinControl::RemoveControl(TControl* control)
{
    if (!control || control->FParent != this)
        return;
    bool destroying = ComponentState().Contains(csDestroying);
    if (auto* w = dynamic_cast<TWinControl*>(control)) {
        if (!destroying) {
            TCustomForm* form = GetParentForm(w);
            if (form && !form->ComponentState().Contains(csDestroying))
                form->DefocusControl(w, true);
        }
        FWindows.erase(std::remove(FWindows.begin(), FWindows.end(), w), FWindows.end());
        FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
    } else {
        FGraphics.erase(std::remove(FGraphics.begin(), FGraphics.end(), control), FGraphics.end());
    }
    if (!destroying && control->FVisible)
        InvalidateRect(control->BoundsRect());
    control->FParent = nullptr;
    if (!destroying) {
        Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(control), 0);
        Realign();
    }
}

bool TWinControl::ContainsControl(const TControl* control) const
{
    while (control && control != this)
        control = control->Parent();
    return control != nullptr;
}

TControl* TWinControl::ControlAtPos(TPoint p, bool allowDisabled, bool allowWinControls) const
{
    auto hit = [&](TControl* c) {
        if (!c->FVisible || !(c->Enabled() || allowDisabled) || !c->BoundsRect().Contains(p))
            return false;
        TPoint offset = c->ClientOffset();
        int x = p.X - c->Left() - offset.X;
        int y = p.Y - c->Top() - offset.Y;
        return c->Perform(CM_HITTEST, 0, MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y))) != 0;
    };
    if (allowWinControls)
        for (auto it = FWindows.rbegin(); it != FWindows.rend(); ++it)
            if (hit(*it))
                return *it;
    for (auto it = FGraphics.rbegin(); it != FGraphics.rend(); ++it)
        if (hit(*it))
            return *it;
    return nullptr;
}

void TWinControl::Broadcast(TMessage& message)
{
    std::vector<TControl*> children;
    children.reserve(static_cast<std::size_t>(ControlCount()));
    for (int i = 0; i < ControlCount(); ++i)
        children.push_back(Controls(i));
    for (TControl* c : children) {
        if (c->FParent != this)
            continue;
        c->WindowProc(message);
        if (message.Result != 0)
            return;
    }
}

void TWinControl::NotifyControls(UINT message)
{
    TMessage m{message, 0, 0, 0};
    Broadcast(m);
}

HWND TWinControl::Handle()
{
    if (!FHandle) {
        FHandleSystem = &::WindowSystem();
        FHandle = FHandleSystem->AllocateHWnd([this](TMessage& m) { MainWndProc(m); });
        HandleMap()[{FHandleSystem, FHandle}] = this;
    }
    return FHandle;
}

void TWinControl::MainWndProc(TMessage& message)
{
    try {
        WindowProc(message);
    } catch (...) {
        Application->HandleException(this);
    }
}

void TWinControl::RecreateWnd()
{
    Invalidate();
}

int TWinControl::TabOrder() const
{
    if (!Parent())
        return FPendingTabOrder;
    const auto& list = Parent()->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int value)
{
    if (!Parent())
        FPendingTabOrder = value;
    else
        UpdateTabOrder(value);
}

void TWinControl::UpdateTabOrder(int value)
{
    auto& list = Parent()->FTabList;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end())
        return;
    int count = static_cast<int>(list.size());
    value = std::clamp(value, 0, count - 1);
    list.erase(it);
    list.insert(list.begin() + value, this);
}

void TWinControl::SetTabStop(bool value)
{
    if (FTabStop == value)
        return;
    FTabStop = value;
    Perform(CM_TABSTOPCHANGED);
}

bool TWinControl::CanFocus() const
{
    TCustomForm* form = GetParentForm(this);
    if (!form || !form->Enabled() || !form->Visible())
        return false;
    for (const TControl* c = this; c && c != form; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return true;
}

bool TWinControl::Focused() const
{
    return ControlsInternal::FocusWindow() == this;
}

void TWinControl::SetFocus()
{
    TCustomForm* form = GetParentForm(this);
    if (!form)
        throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    form->FocusControl(this);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const
{
    for (TWinControl* w : FTabList) {
        list.push_back(w);
        w->GetTabOrderList(list);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop, bool checkParent) const
{
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty())
        return nullptr;
    int count = static_cast<int>(list.size());
    auto found = std::find(list.begin(), list.end(), current);
    int start = found == list.end() ? (goForward ? count - 1 : 0) : static_cast<int>(found - list.begin());
    int i = start;
    do {
        if (goForward) {
            if (++i == count)
                i = 0;
        } else {
            if (i == 0)
                i = count;
            --i;
        }
        TWinControl* c = list[static_cast<std::size_t>(i)];
        if (c->CanFocus() && (!checkTabStop || c->TabStop()) && (!checkParent || c->Parent() == this))
            return c;
    } while (i != start);
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop)
{
    if (TWinControl* next = FindNextControl(current, goForward, checkTabStop, !checkTabStop))
        next->SetFocus();
}

void TWinControl::SetBorderWidth(int value)
{
    value = std::max(value, 0);
    if (FBorderWidth == value)
        return;
    FBorderWidth = value;
    Perform(CM_BORDERCHANGED);
    Realign();
    Invalidate();
}

void TWinControl::Loaded()
{
    TControl::Loaded();
    Realign();
}

void TWinControl::KeyDown(WORD& key, TShiftState shift)
{
    if (OnKeyDown)
        OnKeyDown(this, key, shift);
}

void TWinControl::KeyUp(WORD& key, TShiftState shift)
{
    if (OnKeyUp)
        OnKeyUp(this, key, shift);
}

void TWinControl::KeyPress(char& key)
{
    if (OnKeyPress)
        OnKeyPress(this, key);
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

// The form sees the key first when it previews keys; a key set to 0 goes no further.
bool TWinControl::DoKeyDown(TMessage& message)
{
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyDown(message))
        return true;
    WORD key = static_cast<WORD>(message.WParam);
    if (!ControlStyle().Contains(csNoStdEvents)) {
        KeyDown(key, KeyDataToShiftState(message.LParam));
        message.WParam = key;
        if (key == 0)
            return true;
    }
    return false;
}

bool TWinControl::DoKeyUp(TMessage& message)
{
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyUp(message))
        return true;
    WORD key = static_cast<WORD>(message.WParam);
    if (!ControlStyle().Contains(csNoStdEvents)) {
        KeyUp(key, KeyDataToShiftState(message.LParam));
        message.WParam = key;
        if (key == 0)
            return true;
    }
    return false;
}

bool TWinControl::DoKeyPress(TMessage& message)
{
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && static_cast<TWinControl*>(form)->DoKeyPress(message))
        return true;
    char key = static_cast<char>(message.WParam & 0xFF);
    if (!ControlStyle().Contains(csNoStdEvents)) {
        KeyPress(key);
        message.WParam = static_cast<unsigned char>(key);
        if (key == 0)
            return true;
    }
    return false;
}

// Tab, arrows, Enter and Escape go to the form as dialog keys unless the control wants them.
void TWinControl::HandleDialogKey(TMessage& message)
{
    message.Result = 1;
    WORD key = static_cast<WORD>(message.WParam);
    LRESULT mask = 0;
    switch (key) {
    case VK_TAB:
        mask = DLGC_WANTTAB;
        break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        mask = DLGC_WANTARROWS;
        break;
    case VK_RETURN:
    case VK_ESCAPE:
        mask = DLGC_WANTALLKEYS;
        break;
    default:
        break;
    }
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, message.WParam, message.LParam) == 0 &&
        (Perform(WM_GETDLGCODE) & mask) == 0) {
        TCustomForm* form = GetParentForm(this);
        if (form && form->Perform(CM_DIALOGKEY, message.WParam, message.LParam) != 0)
            return;
    }
    message.Result = 0;
}

void TWinControl::HandleDialogChar(TMessage& message)
{
    message.Result = 1;
    if ((Perform(WM_GETDLGCODE) & DLGC_WANTCHARS) == 0) {
        TCustomForm* form = GetParentForm(this);
        if (form && form->Perform(CM_DIALOGCHAR, message.WParam, message.LParam) != 0)
            return;
    }
    message.Result = 0;
}

void TWinControl::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
        HandleDialogKey(message);
        return;
    case CN_CHAR:
    case CN_SYSCHAR:
        HandleDialogChar(message);
        return;
    case CN_KEYUP:
        message.Result = 0;
        return;
    case WM_KEYDOWN:
        DoKeyDown(message);
        return;
    case WM_SYSKEYDOWN:
        // Alt+F4 unhandled by the key events closes the window; Shift+F10 asks for the
        // context menu.
        if (!DoKeyDown(message)) {
            if (message.WParam == VK_F4 && (message.LParam & AltKeyData)) {
                if (TCustomForm* form = GetParentForm(this))
                    form->Perform(WM_SYSCOMMAND, SC_CLOSE, 0);
            } else if (message.WParam == VK_F10 && KeyDataToShiftState(message.LParam).Contains(ssShift)) {
                Perform(WM_CONTEXTMENU, 0, -1);
            }
        }
        return;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        // The menu key asks for the context menu when it comes up.
        if (!DoKeyUp(message) && message.WParam == VK_APPS)
            Perform(WM_CONTEXTMENU, 0, -1);
        return;
    case WM_CHAR:
        DoKeyPress(message);
        return;
    case WM_SETFOCUS:
        if (TCustomForm* form = GetParentForm(this))
            form->SetFocusedControl(this);
        return;
    case WM_KILLFOCUS:
        return;
    case CM_ENTER:
        DoEnter();
        return;
    case CM_EXIT:
        DoExit();
        return;
    case CM_DIALOGKEY:
    case CM_DIALOGCHAR:
    case CM_FOCUSCHANGED:
        Broadcast(message);
        return;
    case CM_COLORCHANGED:
        TControl::WndProc(message);
        NotifyControls(CM_PARENTCOLORCHANGED);
        return;
    case CM_FONTCHANGED:
        TControl::WndProc(message);
        NotifyControls(CM_PARENTFONTCHANGED);
        return;
    case CM_SHOWHINTCHANGED:
        NotifyControls(CM_PARENTSHOWHINTCHANGED);
        return;
    case CM_ENABLEDCHANGED:
    case CM_VISIBLECHANGED:
        if (Parent() && (!Enabled() || !Visible()))
            if (TCustomForm* form = GetParentForm(this))
                form->DefocusControl(this, false);
        TControl::WndProc(message);
        return;
    case WM_SIZE:
        Realign();
        TControl::WndProc(message);
        return;
    case WM_PAINT:
        if (auto* dc = reinterpret_cast<TCanvas*>(message.WParam)) {
            PaintWindow(*dc);
            PaintControls(*dc);
        } else {
            FPaintPosted = false;
            PaintNow();
        }
        return;
    case WM_ERASEBKGND:
        if (auto* dc = reinterpret_cast<TCanvas*>(message.WParam)) {
            TBrush saved;
            saved.Assign(*dc->Brush());
            dc->Brush()->SetColor(Color());
            dc->Brush()->SetStyle(bsSolid);
            dc->FillRect(ClientRect());
            dc->Brush()->Assign(saved);
        }
        message.Result = 1;
        return;
    case WM_NCHITTEST:
        message.Result = HTCLIENT;
        return;
    case WM_SETCURSOR:
        // A control's own cursor over its client area, else the arrow.
        Mouse->SetShownCursor(LOWORD(static_cast<std::uintptr_t>(message.LParam)) == HTCLIENT && Cursor() != crDefault
                                  ? Cursor()
                                  : crArrow);
        message.Result = 1;
        return;
    case WM_NCPAINT:
        if (auto* dc = reinterpret_cast<TCanvas*>(message.WParam)) {
            TRect m = NonClientMargins();
            TBrush saved;
            saved.Assign(*dc->Brush());
            dc->Brush()->SetColor(Color());
            dc->Brush()->SetStyle(bsSolid);
            dc->FillRect({0, 0, Width(), m.Top});
            dc->FillRect({0, Height() - m.Bottom, Width(), Height()});
            dc->FillRect({0, m.Top, m.Left, Height() - m.Bottom});
            dc->FillRect({Width() - m.Right, m.Top, Width(), Height() - m.Bottom});
            dc->Brush()->Assign(saved);
        }
        return;
    default:
        TControl::WndProc(message);
        return;
    }
}
