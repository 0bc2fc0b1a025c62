#pragma once
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Gfx/Bitmap.h"
#include "Platform/VCL/Classes.h"
#include "Platform/VCL/Controls.h"

class TWindowSystem;
class TScreen;

namespace ControlsInternal {
struct TInputState;
void ForgetFocusInside(TControl* control);
TInputState& State();
}

enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TPosition {
    poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
    poMainFormCenter, poOwnerFormCenter
};
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TSet<TFormStateItem>;

using TCloseEvent = std::function<void(TObject* sender, TCloseAction& action)>;
using TCloseQueryEvent = std::function<void(TObject* sender, bool& canClose)>;
using TExceptionEvent = std::function<void(TObject* sender, const std::exception& e)>;

extern const TEnumInfo FormBorderStyleInfo;
extern const TEnumInfo BorderIconInfo;
extern const TEnumInfo PositionInfo;
extern const TEnumInfo WindowStateInfo;

// A window of the application. Top-level forms (no parent) are composed into their own
// surface, take part in activation and keyboard focus, and can run modally.
class TCustomForm : public TWinControl {
    YJ_CLASS(TCustomForm, TWinControl)
public:
    explicit TCustomForm(TComponent* owner);
    ~TCustomForm() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

    TFormBorderStyle BorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TFormBorderStyle value) { FBorderStyle = value; }
    TBorderIcons BorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons value) { FBorderIcons = value; }
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool value) { FKeyPreview = value; }
    TPosition Position() const { return FPosition; }
    void SetPosition(TPosition value) { FPosition = value; }
    TWindowState WindowState() const { return FWindowState; }
    void SetWindowState(TWindowState value);
    TFormState FormState() const { return FFormState; }
    TModalResult ModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult value) { FModalResult = value; }
    bool Active() const { return FActive; }
    TCanvas* Canvas() { return &FCanvas; }

    // The control that has (or, while the form is inactive, will get) the focus.
    TWinControl* ActiveControl() const { return FActiveControl; }
    // Raises EInvalidOperation for a control of another form or one that cannot take the focus.
    void SetActiveControl(TWinControl* control);
    void FocusControl(TWinControl* control);
    // The control (or one inside it) leaves: the focus goes to the form.
    void DefocusControl(TWinControl* control, bool removing);
    // Moves the focus bookkeeping to control (CM_EXIT up from the old one, CM_ENTER down to the
    // new one, CM_FOCUSCHANGED); false when a handler moved the focus elsewhere meanwhile.
    bool SetFocusedControl(TWinControl* control);

    // Shows the form and makes it the active window.
    void Show();
    void Hide() { SetVisible(false); }
    void SetVisible(bool value) override;
    void SetFocus() override;
    // Shows the form with every other form disabled and runs a nested message loop until
    // ModalResult is set (a close counts as mrCancel). The application's modal handler, when
    // installed, is called once from inside the loop to answer the dialog.
    TModalResult ShowModal();
    // A modal form: ModalResult mrCancel. Otherwise OnCloseQuery, then OnClose with caHide
    // (the main form ends the application; caFree releases the form).
    void Close();
    virtual bool CloseQuery();
    // Frees the form once the messages now waiting have been handled.
    void Release();

    void AfterConstruction() override;
    void BeforeDestruction() override;

protected:
    void WndProc(TMessage& message) override;
    void PaintWindow(TCanvas& dc) override;
    virtual void Paint();
    virtual void Activate();
    virtual void Deactivate();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& action);
    virtual void DoCreate();
    virtual void DoDestroy();

private:
    friend class TScreen;
    friend void ControlsInternal::ForgetFocusInside(TControl* control);
    void SetActive(bool value);
    void SetWindowFocus();
    void HandleFormDialogKey(TMessage& message);
    void CloseModal();
    void ApplyPosition();

    TScreen* FScreen = nullptr;
    TFormBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons = {biSystemMenu, biMinimize, biMaximize};
    bool FKeyPreview = false;
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    TRect FNormalBounds;
    TFormState FFormState;
    TModalResult FModalResult = mrNone;
    bool FActive = false;
    bool FPositioned = false;
    bool FDestroyDone = false;
    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
    TCanvas FCanvas;
};

class TForm : public TCustomForm {
    YJ_CLASS_PUBLISHED(TForm, TCustomForm)
public:
    explicit TForm(TComponent* owner);
};

// A reusable group of controls placed inside a form or another frame.
class TFrame : public TWinControl {
    YJ_CLASS_PUBLISHED(TFrame, TWinControl)
public:
    explicit TFrame(TComponent* owner);
};

// The form of a control: the form at the top of its parent chain (nullptr when the topmost
// ancestor is not a form).
TCustomForm* GetParentForm(const TControl* control);
// Whether the caption marks key as its accelerator ("&Ok" for 'O'), ignoring case.
bool IsAccel(WORD key, const std::string& caption);

using TModalHandler = std::function<void(TCustomForm& form)>;
// Answers the application's message boxes: the button pressed (IDOK, IDYES, ...).
using TMessageBoxHandler = std::function<int(const std::string& text, const std::string& caption, int flags)>;
struct TFileDialogRequest;  // Platform/VCL/Dialogs.h
// Answers a file dialog: true with the chosen name (and filter) filled in, false for cancel.
using TFileDialogHandler = std::function<bool(TFileDialogRequest& request)>;

// The application object. A module adopts its host's, so that its forms and windows live in
// the host's application and message loop.
class TApplication : public TComponent {
    YJ_CLASS(TApplication, TComponent)
public:
    // Runs on the window system in force when it is created.
    explicit TApplication(TComponent* owner = nullptr);
    ~TApplication() override;

    TExceptionEvent OnException;

    // The window system the application's windows live in; a module adopts it with the application.
    TWindowSystem* WindowSystem() const { return FWindowSystem; }
    const std::string& Title() const { return FTitle; }
    void SetTitle(std::string title) { FTitle = std::move(title); }
    // The first form made by CreateForm, unless set otherwise; closing it ends the application.
    TCustomForm* MainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* form);
    TBitmap* Icon() { return &FIcon; }
    // The path of the running program.
    std::string ExeName() const;

    template <class T>
    T* CreateForm(T*& reference)
    {
        reference = T::Create(this);
        if (!FMainForm)
            FMainForm = reference;
        return reference;
    }

    // Message loop steps on the window system in force (a module sets it to its host
    // application's); an exception escaping a handler goes to HandleException.
    void ProcessMessages();
    bool HandleMessage();
    void Run();
    void Terminate();
    bool Terminated() const;

    // Reports the exception being handled: OnException when set, else ShowException. EAbort
    // is silent.
    void HandleException(TObject* sender);
    // Writes the message to standard error (the stand-in of the error box) and keeps it.
    void ShowException(const std::exception& e);
    const std::string& LastExceptionMessage() const { return FLastException; }

    // The handler that answers modal dialogs (tests, the headless host); returns the previous one.
    TModalHandler SetModalHandler(TModalHandler handler);
    const TModalHandler& ModalHandler() const { return FModalHandler; }

    // The application's message box (flags: MB_ICON... and button bits). The handler in force
    // answers: tests, the headless host, the presenter's real box. Without one nothing is shown
    // and the answer is 0, as when the platform could not show the box.
    int MessageBox(const std::string& text, const std::string& caption, int flags);
    // Both return the previous handler.
    TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler);
    TFileDialogHandler SetFileDialogHandler(TFileDialogHandler handler);
    const TFileDialogHandler& FileDialogHandler() const { return FFileDialogHandler; }

    // Hints: the mouse resting on a control with ShowHint and a hint shows its short hint
    // after HintPause milliseconds; CancelHint hides it.
    bool ShowHint() const { return FShowHint; }
    void SetShowHint(bool value);
    int HintPause() const { return FHintPause; }
    void SetHintPause(int value) { FHintPause = value; }
    void HintMouseMessage(TControl* control);
    void CancelHint();
    bool HintActive() const { return FHintActive; }
    const std::string& HintText() const { return FHintText; }
    TControl* HintControl() const { return FHintControl; }

    void Notification(TComponent* component, TOperation operation) override;

private:
    void HintTimer(TMessage& message);
    void CheckHintWindow();

    TWindowSystem* FWindowSystem;
    std::string FTitle;
    TCustomForm* FMainForm = nullptr;
    TBitmap FIcon;
    std::string FLastException;
    TModalHandler FModalHandler;
    TMessageBoxHandler FMessageBoxHandler;
    TFileDialogHandler FFileDialogHandler;
    bool FShowHint = true;
    int FHintPause = 500;
    TControl* FHintControl = nullptr;
    bool FHintActive = false;
    std::string FHintText;
    HWND FHintWindow = 0;
    TWindowSystem* FHintSystem = nullptr;
};

// Installs a modal handler for its lifetime (tests), then restores the previous one.
class TModalScript {
public:
    explicit TModalScript(TModalHandler handler);
    ~TModalScript();
    TModalScript(const TModalScript&) = delete;
    TModalScript& operator=(const TModalScript&) = delete;

private:
    TModalHandler FPrevious;
};

// The screen: the forms in activation order (the active one first), the focus, the desktop.
class TScreen : public TComponent {
    YJ_CLASS(TScreen, TComponent)
public:
    explicit TScreen(TComponent* owner = nullptr);
    ~TScreen() override;

    int FormCount() const { return static_cast<int>(FForms.size()); }
    TCustomForm* Forms(int index) const;
    TCustomForm* ActiveForm() const { return FActiveForm; }
    TWinControl* ActiveControl() const { return FActiveControl; }
    TCustomForm* FocusedForm() const { return FFocusedForm; }

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetSize(int width, int height);
    // The desktop less the task bar: 1920 x 1040 unless set.
    TRect WorkAreaRect() const { return FWorkArea; }
    void SetWorkAreaRect(const TRect& rect) { FWorkArea = rect; }
    int WorkAreaLeft() const { return FWorkArea.Left; }
    int WorkAreaTop() const { return FWorkArea.Top; }
    int WorkAreaWidth() const { return FWorkArea.Width(); }
    int WorkAreaHeight() const { return FWorkArea.Height(); }
    TCursor Cursor() const { return FCursor; }
    void SetCursor(TCursor value) { FCursor = value; }
    int PixelsPerInch() const { return 96; }

private:
    friend class TCustomForm;
    friend void ControlsInternal::ForgetFocusInside(TControl* control);
    friend ControlsInternal::TInputState& ControlsInternal::State();
    void AddForm(TCustomForm* form);
    void RemoveForm(TCustomForm* form);
    void MoveToFront(TCustomForm* form);

    std::vector<TCustomForm*> FForms;
    TCustomForm* FActiveForm = nullptr;
    TWinControl* FActiveControl = nullptr;
    TCustomForm* FFocusedForm = nullptr;
    int FWidth = 1920;
    int FHeight = 1080;
    TRect FWorkArea{0, 0, 1920, 1040};
    TCursor FCursor = crDefault;
    std::unique_ptr<ControlsInternal::TInputState> FState;
};

// The application and screen in force for this binary; never null.
extern TApplication* Application;
extern TScreen* Screen;
