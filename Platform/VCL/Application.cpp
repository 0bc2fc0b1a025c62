/*
 * Runs the application's message loop, its error display and its hint timing, and keeps the
 * screen's list of forms. Run shows the main form and handles messages on the window system in
 * force until that system reports termination; what a message handler throws goes to
 * HandleException. HintMouseMessage starts a timer for the control under the mouse, and the
 * timer's message lets HintTimer turn the hint on. The application and the screen made at the end
 * are reached through two global pointers.
 */
#include "Platform/VCL/Forms.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>

#include "Platform/Base/NumConv.h"
#include "Platform/VCL/ControlsInternal.h"
#include "Platform/Win/WindowSystem.h"

namespace {
constexpr UINT_PTR HintTimerId = 1;
} // namespace

TApplication::TApplication(TComponent* owner) : TComponent(owner), FWindowSystem(&::WindowSystem()) {}

// The hint window belongs to the window system it was made on; once another is in force
// (a test's own one that may be gone) it is let go without touching the old system.
void TApplication::CheckHintWindow()
{
    if (FHintWindow && FHintSystem != &::WindowSystem()) {
        FHintWindow = 0;
        FHintSystem = nullptr;
    }
}

// The components are freed here, not left to the base destructor, so the application's members and
// its Notification override still exist while they go.
TApplication::~TApplication()
{
    CheckHintWindow();
    if (FHintWindow)
        FHintSystem->DeallocateHWnd(FHintWindow);
    Destroying();
    DestroyComponents();
}

void TApplication::SetMainForm(TCustomForm* form)
{
    FMainForm = form;
}

void TApplication::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == FMainForm)
        FMainForm = nullptr;
}

// readlink writes no terminating zero, so the string is built from the returned length; a failed
// call gives an empty string.
std::string TApplication::ExeName() const
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

// The loop runs on the window system in force: the module sets it to its host application's.
void TApplication::ProcessMessages()
{
    try {
        ::WindowSystem().ProcessMessages();
    } catch (...) {
        // Must be called inside the catch block, as HandleException takes the error from
        // std::current_exception.
        HandleException(this);
    }
}

bool TApplication::HandleMessage()
{
    try {
        return ::WindowSystem().HandleMessage();
    } catch (...) {
        HandleException(this);
        return true;
    }
}

void TApplication::Run()
{
    if (FMainForm)
        FMainForm->Show();
    // HandleMessage catches what handlers throw, so an error in one message does not end the loop.
    while (!Terminated())
        HandleMessage();
}

void TApplication::Terminate()
{
    ::WindowSystem().PostQuitMessage(0);
}

bool TApplication::Terminated() const
{
    return ::WindowSystem().Terminated();
}

void TApplication::HandleException(TObject* sender)
{
    std::exception_ptr error = std::current_exception();
    if (!error)
        return;
    // Rethrown to sort the error by type: EAbort is dropped silently, other standard exceptions go
    // to OnException or, without one, to ShowException.
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
    } catch (const std::exception& e) {
        if (OnException)
            OnException(sender, e);
        else
            ShowException(e);
    } catch (...) {
        // Something thrown that is no std::exception is wrapped, so OnException still gets an
        // object with a message.
        Exception unknown("Unknown exception");
        if (OnException)
            OnException(sender, unknown);
        else
            ShowException(unknown);
    }
}

void TApplication::ShowException(const std::exception& e)
{
    FLastException = e.what();
    std::fprintf(stderr, "%s: %s\n", FTitle.empty() ? "Exception" : FTitle.c_str(), e.what());
}

TModalHandler TApplication::SetModalHandler(TModalHandler handler)
{
    std::swap(FModalHandler, handler);
    return handler;
}

void TApplication::SetShowHint(bool value)
{
    FShowHint = value;
    if (!value)
        CancelHint();
}

void TApplication::HintMouseMessage(TControl* control)
{
    // Moves within one control do not restart the pause.
    if (control == FHintControl)
        return;
    // Comes before the new control is stored, since CancelHint clears FHintControl.
    CancelHint();
    FHintControl = control;
    if (!control || !FShowHint || !control->ShowHint())
        return;
    // The part before '|' is shown: "Save|Saves the file" gives "Save", a text without '|' is
    // taken whole, and "|Saves" gives nothing, so no timer starts.
    std::string hint = control->Hint().substr(0, control->Hint().find('|'));
    if (hint.empty())
        return;
    CheckHintWindow();
    if (!FHintWindow) {
        FHintSystem = &::WindowSystem();
        FHintWindow = FHintSystem->AllocateHWnd([this](TMessage& m) { HintTimer(m); });
    }
    // A negative pause counts as 0; cast to the unsigned UINT, -1 would become 4294967295.
    FHintSystem->SetTimer(FHintWindow, HintTimerId, static_cast<UINT>(std::max(FHintPause, 0)));
}

void TApplication::HintTimer(TMessage& message)
{
    if (message.Msg != WM_TIMER)
        return;
    // Window timers repeat, so this one is stopped at its first tick.
    FHintSystem->KillTimer(FHintWindow, HintTimerId);
    // The mouse may have moved on during the pause, and the hint text is read afresh in case it
    // changed.
    if (FHintControl && FHintControl == MouseControl()) {
        FHintActive = true;
        FHintText = FHintControl->Hint().substr(0, FHintControl->Hint().find('|'));
    }
}

void TApplication::CancelHint()
{
    CheckHintWindow();
    if (FHintWindow)
        FHintSystem->KillTimer(FHintWindow, HintTimerId);
    FHintControl = nullptr;
    FHintActive = false;
    FHintText.clear();
}

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags)
{
    // A copy: the handler may replace itself while it answers.
    TMessageBoxHandler handler = FMessageBoxHandler;
    return handler ? handler(text, caption, flags) : 0;
}

TMessageBoxHandler TApplication::SetMessageBoxHandler(TMessageBoxHandler handler)
{
    std::swap(FMessageBoxHandler, handler);
    return handler;
}

TFileDialogHandler TApplication::SetFileDialogHandler(TFileDialogHandler handler)
{
    std::swap(FFileDialogHandler, handler);
    return handler;
}

// Nested scripts must end in reverse order, since each puts back the handler it found.
TModalScript::TModalScript(TModalHandler handler) : FPrevious(Application->SetModalHandler(std::move(handler))) {}

TModalScript::~TModalScript()
{
    Application->SetModalHandler(std::move(FPrevious));
}

TScreen::TScreen(TComponent* owner) : TComponent(owner), FState(std::make_unique<ControlsInternal::TInputState>()) {}

TScreen::~TScreen() = default;

TCustomForm* TScreen::Forms(int index) const
{
    if (index < 0 || index >= FormCount())
        throw EListError("List index out of bounds (" + IntToStr(index) + ")");
    return FForms[static_cast<std::size_t>(index)];
}

void TScreen::SetSize(int width, int height)
{
    FWidth = width;
    FHeight = height;
}

void TScreen::AddForm(TCustomForm* form)
{
    FForms.push_back(form);
}

// Clears the active and focused form too, so neither pointer outlives the form's place in the
// list.
void TScreen::RemoveForm(TCustomForm* form)
{
    std::erase(FForms, form);
    if (FActiveForm == form)
        FActiveForm = nullptr;
    if (FFocusedForm == form)
        FFocusedForm = nullptr;
}

void TScreen::MoveToFront(TCustomForm* form)
{
    auto it = std::find(FForms.begin(), FForms.end(), form);
    // Index 0 is the front and the others keep their order: moving C in A, B, C gives C, A, B.
    if (it != FForms.end())
        std::rotate(FForms.begin(), it, it + 1);
}

namespace {
// The screen is made first, so the application (which frees its forms) goes first.
TScreen OwnScreen;
TApplication OwnApplication;
} // namespace

TApplication* Application = &OwnApplication;
TScreen* Screen = &OwnScreen;
