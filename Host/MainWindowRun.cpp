/*
 * Carries a module's main form from creation through showing, the message loop and an optional PNG
 * to its deletion. RunMainWindow takes these steps in order and looks the form up again with
 * FormOf after the loop, because the form may have been freed meanwhile. StopMainWindowRun reaches
 * the run through RunningLoop and StopAsked, both guarded by RunLock; TRunningLoopScope registers
 * the loop and withdraws it again.
 */
#include "Host/MainWindowRun.h"

#include <memory>
#include <mutex>

#include "Host/HostUiLoop.h"
#include "Host/X11Presenter.h"
#include "Platform/Base/TObject.h"
#include "Platform/Gfx/ImageIO.h"
#include "Platform/VCL/Forms.h"

namespace {

// The loop of the run in progress, for StopMainWindowRun.
std::mutex RunLock;
THostUiLoop* RunningLoop = nullptr;
// Nothing here sets it back to false, so a loop registered after a stop request is stopped as
// well.
bool StopAsked = false;

// Makes the loop the one StopMainWindowRun ends while it lives.
class TRunningLoopScope {
public:
    explicit TRunningLoopScope(THostUiLoop& loop)
    {
        std::lock_guard<std::mutex> guard(RunLock);
        RunningLoop = &loop;
        // Passes on a stop asked before this loop was registered. Testing under the same lock as
        // the registration leaves no gap in which a request could be missed.
        if (StopAsked)
            loop.Stop();
    }
    ~TRunningLoopScope()
    {
        // Waits for a StopMainWindowRun that still holds the lock and the pointer. The scope is
        // declared after the loop, so this runs before the loop is destroyed.
        std::lock_guard<std::mutex> guard(RunLock);
        RunningLoop = nullptr;
    }
    TRunningLoopScope(const TRunningLoopScope&) = delete;
    TRunningLoopScope& operator=(const TRunningLoopScope&) = delete;
    static bool Stopped()
    {
        std::lock_guard<std::mutex> guard(RunLock);
        return StopAsked;
    }
};

// The form the module made, found among the screen's forms by identity: the module's classes
// are its own, so the host asks the screen rather than the type system.
TCustomForm* FormOf(const TObject* made)
{
    // Addresses are compared and made is never read through, so the search can also ask whether a
    // form that may already be freed is still there.
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        if (static_cast<const TObject*>(form) == made)
            return form;
    }
    return nullptr;
}

void WriteSnapshot(TCustomForm& form, const std::string& fileName,
                   const std::function<void(const std::string& line)>& output)
{
    // The picture is taken from the form's own surface, not from a display, so it can be written
    // headless too.
    form.PaintNow();
    TBitmap& surface = form.Surface();
    if (surface.Empty()) {
        output("No snapshot written: the main window has no picture.");
        return;
    }
    try {
        ImageIO::SavePngFile(surface, fileName);
        output("Main window snapshot: " + fileName + " (" + std::to_string(surface.Width()) + "x" +
               std::to_string(surface.Height()) + ")");
    } catch (const Exception& e) {
        output("No snapshot written: " + e.Message());
    }
}

} // namespace

int RunMainWindow(const TMetaClass& formClass, const TMainWindowOptions& options,
                  const std::function<void(const std::string& line)>& output)
{
    if (!formClass.Create) {
        output("The main form class " + formClass.ClassName + " cannot be created.");
        return 1;
    }
    TObject* made = nullptr;
    try {
        made = formClass.Create(Application);
    } catch (const Exception& e) {
        output("The main form could not be created: " + e.Message());
        return 1;
    }
    TCustomForm* form = FormOf(made);
    if (!form) {
        output("The main form class " + formClass.ClassName + " makes no form.");
        // A made object that is not on the screen's list has no other use here, so it is freed
        // before giving up.
        delete made;
        return 1;
    }
    Application->SetMainForm(form);

    // Stays null when no display was asked for or it could not be opened; the code below reads
    // that as headless.
    std::unique_ptr<TX11Presenter> presenter;
    if (options.Show) {
        try {
            presenter = std::make_unique<TX11Presenter>(options.Display, output);
        } catch (const EDisplayError& e) {
            output(e.Message() + ": running headless.");
        }
    }
    form->Show();
    output("Main window: " + form->ClassName() + (presenter ? " shown on the X display" : " (headless)"));

    THostUiLoop loop;
    TRunningLoopScope running(loop);
    if (presenter || options.LimitMs > 0) {
        // The condition ends the loop once the form has left the screen's list, which is how a
        // freed main window is noticed.
        THostUiLoop::TEnd end = loop.Run(options.LimitMs, [&] { return FormOf(made) == nullptr; });
        // Stopped stands for a stop request as well as for the condition above, so the form's
        // presence and StopAsked together pick the message.
        if (end == THostUiLoop::TEnd::TimeUp)
            output("The time limit passed.");
        else if (FormOf(made) != nullptr && TRunningLoopScope::Stopped())
            output("The run was stopped.");
        else
            output("The main window closed.");
    } else {
        Application->ProcessMessages();
    }

    // The earlier pointer may dangle after the loop, so it is replaced by a fresh look-up, null
    // when the form is gone.
    form = FormOf(made);
    if (!options.Snapshot.empty()) {
        if (form)
            WriteSnapshot(*form, options.Snapshot, output);
        else
            output("No snapshot written: the main window is gone.");
    }
    // Deleting null does nothing, which covers a form already gone. The messages are processed
    // once more afterwards, so those still waiting are handled before the return.
    delete form;
    Application->ProcessMessages();
    return 0;
}

void StopMainWindowRun()
{
    std::lock_guard<std::mutex> guard(RunLock);
    StopAsked = true;
    if (RunningLoop != nullptr)
        RunningLoop->Stop();
}
