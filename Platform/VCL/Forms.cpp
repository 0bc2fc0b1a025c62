#include "Platform/VCL/Forms.h"

#include <algorithm>
#include <cctype>

#include "Platform/VCL/ControlsInternal.h"
#include "Platform/Win/WindowSystem.h"

const TEnumInfo FormBorderStyleInfo{"TFormBorderStyle",
                                    {"bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"}};
const TEnumInfo BorderIconInfo{"TBorderIcon", {"biSystemMenu", "biMinimize", "biMaximize", "biHelp"}};
const TEnumInfo PositionInfo{"TPosition",
                             {"poDesigned", "poDefault", "poDefaultPosOnly", "poDefaultSizeOnly", "poScreenCenter",
                              "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"}};
const TEnumInfo WindowStateInfo{"TWindowState", {"wsNormal", "wsMinimized", "wsMaximized"}};

namespace {

constexpr WPARAM WindowInactive = 0;

ControlsInternal::TInputState& St()
{
    return ControlsInternal::State();
}

} // namespace

TCustomForm* GetParentForm(const TControl* control)
{
    TWinControl* root = RootOf(control);
    return dynamic_cast<TCustomForm*>(root);
}

bool IsAccel(WORD key, const std::string& caption)
{
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        unsigned char c = static_cast<unsigned char>(caption[i + 1]);
        return c < 0x80 && std::toupper(c) == std::toupper(key & 0xFF);
    }
    return false;
}

TCustomForm::TCustomForm(TComponent* owner) : TWinControl(owner), FScreen(Screen)
{
    TControl::SetVisible(false);
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
    SetColor(clBtnFace);
    SetParentFont(false);
    SetBounds(0, 0, 320, 240);
    FScreen->AddForm(this);
}

TCustomForm::~TCustomForm()
{
    if (!FDestroyDone) {
        FDestroyDone = true;
        Destroying();
        ControlsInternal::Guarded(this, [&] { DoDestroy(); });
    }
    bool wasActive = ControlsInternal::ActiveWindow() == this;
    ControlsInternal::ForgetControl(this);
    FScreen->RemoveForm(this);
    if (Application && Application->MainForm() == this)
        Application->SetMainForm(nullptr);
    if (wasActive)
        ControlsInternal::ActivateNext(FScreen, this);
}

void TCustomForm::AfterConstruction()
{
    TWinControl::AfterConstruction();
    ControlsInternal::Guarded(this, [&] { DoCreate(); });
}

void TCustomForm::BeforeDestruction()
{
    if (FDestroyDone)
        return;
    TWinControl::BeforeDestruction();
    if (!Parent() && Visible())
        ControlsInternal::Guarded(this, [&] { SetVisible(false); });
    FDestroyDone = true;
    ControlsInternal::Guarded(this, [&] { DoDestroy(); });
}

void TCustomForm::DoCreate()
{
    if (OnCreate)
        OnCreate(this);
}

void TCustomForm::DoDestroy()
{
    if (OnDestroy)
        OnDestroy(this);
}

void TCustomForm::DoShow()
{
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide()
{
    if (OnHide)
        OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& action)
{
    if (OnClose)
        OnClose(this, action);
}

void TCustomForm::Activate()
{
    if (OnActivate)
        OnActivate(this);
}

void TCustomForm::Deactivate()
{
    if (OnDeactivate)
        OnDeactivate(this);
}

void TCustomForm::Paint()
{
    if (OnPaint)
        OnPaint(this);
}

void TCustomForm::PaintWindow(TCanvas& dc)
{
    TCanvasBinding binding(FCanvas, dc);
    Paint();
}

void TCustomForm::SetWindowState(TWindowState value)
{
    if (FWindowState == value)
        return;
    if (!Parent()) {
        if (value == wsMaximized) {
            FNormalBounds = BoundsRect();
            SetBoundsRect(FScreen->WorkAreaRect());
        } else if (FWindowState == wsMaximized && !FNormalBounds.IsEmpty()) {
            SetBoundsRect(FNormalBounds);
        }
    }
    FWindowState = value;
}

void TCustomForm::ApplyPosition()
{
    TRect area = FScreen->WorkAreaRect();
    auto centreOver = [&](const TRect& r) {
        int left = r.Left + (r.Width() - Width()) / 2;
        int top = r.Top + (r.Height() - Height()) / 2;
        SetBounds(std::max(left, area.Left), std::max(top, area.Top), Width(), Height());
    };
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        centreOver(area);
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        TCustomForm* over = FPosition == poMainFormCenter ? Application->MainForm() : dynamic_cast<TCustomForm*>(Owner());
        centreOver(over && over != this ? over->BoundsRect() : area);
        break;
    }
    default:
        break;
    }
}

void TCustomForm::Show()
{
    SetVisible(true);
    BringToFront();
}

void TCustomForm::SetVisible(bool value)
{
    if (Parent()) {
        if (value == Visible())
            return;
        TWinControl::SetVisible(value);
        ControlsInternal::Guarded(this, [&] { value ? DoShow() : DoHide(); });
        return;
    }
    if (value == Visible()) {
        if (value && Enabled())
            ControlsInternal::ActivateWindow(this);
        return;
    }
    if (value) {
        if (!FPositioned) {
            FPositioned = true;
            ApplyPosition();
        }
        FFormState.Include(fsVisible);
        TWinControl::SetVisible(true);
        ControlsInternal::Guarded(this, [&] { DoShow(); });
        if (Visible() && Enabled())
            ControlsInternal::ActivateWindow(this);
    } else {
        ControlsInternal::Guarded(this, [&] { DoHide(); });
        bool wasActive = ControlsInternal::ActiveWindow() == this;
        TWinControl::SetVisible(false);
        FFormState.Exclude(fsVisible);
        if (wasActive)
            ControlsInternal::ActivateNext(FScreen, this);
    }
}

void TCustomForm::SetFocus()
{
    if (Parent()) {
        TWinControl::SetFocus();
        return;
    }
    if (FActive)
        return;
    if (!Visible() || !Enabled())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    SetWindowFocus();
}

void TCustomForm::SetWindowFocus()
{
    ControlsInternal::SetFocusWindow(FActiveControl ? FActiveControl : this);
}

void TCustomForm::SetActive(bool value)
{
    FActive = value;
    if (value) {
        FFormState.Include(fsActivated);
        if (!FActiveControl)
            FActiveControl = FindNextControl(nullptr, true, true, false);
        SetWindowFocus();
    } else if (FScreen->FFocusedForm == this) {
        FScreen->FFocusedForm = nullptr;
        ControlsInternal::SendFocusMessage(this, CM_DEACTIVATE);
    }
}

void TCustomForm::SetActiveControl(TWinControl* control)
{
    if (FActiveControl == control)
        return;
    bool loading = ComponentState().Contains(csLoading);
    if (control && (control == this || GetParentForm(control) != this || (!loading && !control->CanFocus())))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    FActiveControl = control;
    if (!loading && FActive)
        SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* control)
{
    bool wasActive = FActive;
    SetActiveControl(control);
    if (!wasActive)
        SetFocus();
}

void TCustomForm::DefocusControl(TWinControl* control, bool removing)
{
    if (!control)
        return;
    if (removing && control->ContainsControl(FFocusedControl))
        FFocusedControl = control->Parent();
    if (control->ContainsControl(FActiveControl))
        SetActiveControl(nullptr);
}

bool TCustomForm::SetFocusedControl(TWinControl* control)
{
    ControlsInternal::TInputState& s = St();
    ++s.FocusCount;
    FActiveControl = control != this ? control : nullptr;
    FScreen->FActiveControl = control;
    FScreen->FActiveForm = this;
    FScreen->MoveToFront(this);
    if (std::find(s.Focusing.begin(), s.Focusing.end(), control) != s.Focusing.end())
        return false;
    s.Focusing.push_back(control);
    struct Done {
        TWinControl* Control;
        ~Done() { std::erase(ControlsInternal::State().Focusing, Control); }
    } done{control};

    if (FScreen->FFocusedForm != this) {
        if (TCustomForm* old = FScreen->FFocusedForm) {
            FScreen->FFocusedForm = nullptr;
            if (!ControlsInternal::SendFocusMessage(old, CM_DEACTIVATE))
                return false;
        }
        FScreen->FFocusedForm = this;
        if (!ControlsInternal::SendFocusMessage(this, CM_ACTIVATE))
            return false;
    }
    if (!FFocusedControl)
        FFocusedControl = this;
    if (FFocusedControl == control)
        return true;
    while (FFocusedControl && !FFocusedControl->ContainsControl(control)) {
        TWinControl* leaving = FFocusedControl;
        FFocusedControl = leaving->Parent();
        if (!ControlsInternal::SendFocusMessage(leaving, CM_EXIT))
            return false;
    }
    if (!FFocusedControl)
        FFocusedControl = this;
    while (FFocusedControl != control) {
        TWinControl* entering = control;
        while (entering->Parent() && entering->Parent() != FFocusedControl)
            entering = entering->Parent();
        if (entering->Parent() != FFocusedControl)
            break;
        FFocusedControl = entering;
        if (!ControlsInternal::SendFocusMessage(entering, CM_ENTER))
            return false;
    }
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(control));
    return true;
}

bool TCustomForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close()
{
    if (FFormState.Contains(fsModal)) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone)
        return;
    if (Application->MainForm() == this)
        Application->Terminate();
    else if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

void TCustomForm::CloseModal()
{
    try {
        TCloseAction action = caNone;
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
        if (action == caNone)
            FModalResult = mrNone;
        else if (action == caFree)
            Release();
    } catch (...) {
        FModalResult = mrNone;
        Application->HandleException(this);
    }
}

void TCustomForm::Release()
{
    // Freed from the queue, never inside its own window procedure.
    HWND window = Handle();
    TWindowSystem* system = FHandleSystem;
    system->PostTask([system, window] {
        if (TWinControl* c = ControlsInternal::FindControlOf(system, window))
            c->Free();
    });
}

TModalResult TCustomForm::ShowModal()
{
    if (Visible() || !Enabled() || FFormState.Contains(fsModal))
        throw EInvalidOperation("Cannot make a visible window modal");
    SetCaptureControl(nullptr);
    TScreen* screen = FScreen;
    // Forms are looked up again afterwards: the dialog's handlers may free any of them.
    auto alive = [screen](TCustomForm* f) {
        for (int i = 0; i < screen->FormCount(); ++i)
            if (screen->Forms(i) == f)
                return true;
        return false;
    };
    TCustomForm* previous = ControlsInternal::ActiveWindow();
    std::vector<TCustomForm*> disabled;
    for (int i = 0; i < screen->FormCount(); ++i) {
        TCustomForm* f = screen->Forms(i);
        if (f != this && !f->Parent() && f->Visible() && f->Enabled())
            disabled.push_back(f);
    }
    FFormState.Include(fsModal);
    for (TCustomForm* f : disabled)
        f->SetEnabled(false);
    auto restore = [&] {
        for (TCustomForm* f : disabled)
            if (alive(f))
                f->SetEnabled(true);
        FFormState.Exclude(fsModal);
        if (previous && alive(previous) && previous->Visible() && previous->Enabled())
            ControlsInternal::ActivateWindow(previous);
    };
    TModalResult result = mrNone;
    try {
        FModalResult = mrNone;
        Show();
        HWND self = Handle();
        TWindowSystem* system = FHandleSystem;
        if (TModalHandler handler = Application->ModalHandler()) {
            system->PostTask([system, self, handler] {
                auto* form = dynamic_cast<TCustomForm*>(ControlsInternal::FindControlOf(system, self));
                if (form && form->FFormState.Contains(fsModal))
                    ControlsInternal::Guarded(form, [&] { handler(*form); });
            });
        }
        do {
            Application->HandleMessage();
            if (Application->Terminated())
                FModalResult = mrCancel;
            else if (FModalResult != mrNone)
                CloseModal();
        } while (FModalResult == mrNone);
        result = FModalResult;
        Hide();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    return result;
}

void TCustomForm::HandleFormDialogKey(TMessage& message)
{
    TShiftState shift = KeyDataToShiftState(message.LParam);
    if (!shift.Contains(ssAlt)) {
        switch (message.WParam) {
        case VK_TAB:
            if (!shift.Contains(ssCtrl)) {
                SelectNext(FActiveControl, !shift.Contains(ssShift), true);
                message.Result = 1;
                return;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (FActiveControl) {
                if (TWinControl* parent = FActiveControl->Parent())
                    parent->SelectNext(FActiveControl, message.WParam == VK_RIGHT || message.WParam == VK_DOWN, false);
                message.Result = 1;
            }
            return;
        default:
            break;
        }
    }
    TWinControl::WndProc(message);
}

void TCustomForm::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_ACTIVATE:
        SetActive(LOWORD(message.WParam) != WindowInactive);
        return;
    case CM_ACTIVATE:
        Activate();
        return;
    case CM_DEACTIVATE:
        Deactivate();
        return;
    case CM_DIALOGKEY:
        HandleFormDialogKey(message);
        return;
    case WM_CLOSE:
        Close();
        return;
    case WM_SYSCOMMAND:
        if ((message.WParam & 0xFFF0) == SC_CLOSE)
            Perform(WM_CLOSE);
        else if ((message.WParam & 0xFFF0) == SC_MOVE && !Parent())
            ControlsInternal::BeginWindowMove(this);
        return;
    case WM_NEXTDLGCTL:
        if (message.LParam != 0) {
            if (TWinControl* c = FindControl(static_cast<HWND>(message.WParam)))
                c->SetFocus();
        } else {
            SelectNext(FActiveControl, message.WParam == 0, true);
        }
        return;
    default:
        TWinControl::WndProc(message);
        return;
    }
}

void TForm::DefineProperties(TPublisher<TForm>& published)
{
    PublishInherited(published, {"Align", "Anchors", "BorderWidth", "Caption", "ClientHeight", "ClientWidth",
                                 "Color", "Constraints", "Enabled", "Font", "ParentFont", "ShowHint", "Visible",
                                 "OnClick", "OnDblClick", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown",
                                 "OnMouseMove", "OnMouseUp", "OnResize"});
    published.Set("BorderIcons", &TForm::BorderIcons, &TForm::SetBorderIcons, BorderIconInfo, "TBorderIcons")
        .Enum("BorderStyle", &TForm::BorderStyle, &TForm::SetBorderStyle, FormBorderStyleInfo)
        .Boolean("KeyPreview", &TForm::KeyPreview, &TForm::SetKeyPreview)
        .Enum("Position", &TForm::Position, &TForm::SetPosition, PositionInfo)
        .Enum("WindowState", &TForm::WindowState, &TForm::SetWindowState, WindowStateInfo)
        .Event("OnActivate", &TForm::OnActivate, "TNotifyEvent")
        .Event("OnClose", &TForm::OnClose, "TCloseEvent")
        .Event("OnCloseQuery", &TForm::OnCloseQuery, "TCloseQueryEvent")
        .Event("OnCreate", &TForm::OnCreate, "TNotifyEvent")
        .Event("OnDeactivate", &TForm::OnDeactivate, "TNotifyEvent")
        .Event("OnDestroy", &TForm::OnDestroy, "TNotifyEvent")
        .Event("OnHide", &TForm::OnHide, "TNotifyEvent")
        .Event("OnPaint", &TForm::OnPaint, "TNotifyEvent")
        .Event("OnShow", &TForm::OnShow, "TNotifyEvent");
}

TForm::TForm(TComponent* owner) : TCustomForm(owner) {}

void TFrame::DefineProperties(TPublisher<TFrame>& published)
{
    PublishInherited(published, {"Align", "Anchors", "Color", "Constraints", "Enabled", "Font", "ParentColor",
                                 "ParentFont", "ParentShowHint", "ShowHint", "TabOrder", "TabStop", "Visible",
                                 "OnClick", "OnDblClick", "OnEnter", "OnExit", "OnMouseDown", "OnMouseMove",
                                 "OnMouseUp", "OnResize"});
}

TFrame::TFrame(TComponent* owner) : TWinControl(owner)
{
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
    SetBounds(0, 0, 320, 240);
}
