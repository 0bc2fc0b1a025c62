#pragma once
#include <functional>
#include <memory>
#include <string>

#include "Platform/Base/Exception.h"

class TWinControl;
struct _XDisplay;

YJ_DECLARE_EXCEPTION(EDisplayError, Exception);

// Shows the application's top-level windows on an X display and feeds the display's input back.
//
// Every visible top-level form becomes a managed X window of its size, titled with its caption;
// other top-level windows (menus, drop-down lists) become unmanaged ones at their screen place.
// A window shows its control's surface: the presenter puts each area the control composes, and
// what the display asks to have exposed. Mouse buttons, moves and the wheel, keys (as virtual
// keys and characters of the usual layout; text through the display's input method where one
// runs), focus, moves, resizes and the close request go back as the class library's input.
// While an unmanaged window is shown it holds the pointer, so a press elsewhere on the display
// closes an open menu. While the presenter lives, the clipboard is the display's CLIPBOARD
// selection (X11Selection.h) and message boxes and file dialogs are real modal windows
// (DisplayDialogs.h).
//
// A thread watches the connection and posts the handling of its events to the window system in
// force at construction, so whatever loop runs that system (the host's, a modal one) serves the
// display. Everything else happens on the UI thread. One presenter at a time.
class TX11Presenter {
public:
    using TOutput = std::function<void(const std::string& line)>;

    // Opens the display (empty: $DISPLAY) and presents the forms already visible. Raises
    // EDisplayError when the display cannot be opened or has no 24-bit true-colour visual.
    explicit TX11Presenter(const std::string& displayName, TOutput output = {});
    // Closes the windows and the connection; the controls stay as they are.
    ~TX11Presenter();
    TX11Presenter(const TX11Presenter&) = delete;
    TX11Presenter& operator=(const TX11Presenter&) = delete;

    _XDisplay* XDisplay() const;
    // The X window showing a top-level control; 0 when it is not presented.
    unsigned long WindowOf(const TWinControl* control) const;
    // Whether keys pass through an input-method server (else they type the layout's own
    // characters only, and Chinese text cannot be entered).
    bool HasInputMethodServer() const;
    // Handles every event the display has sent, and flushes what waits to go out.
    void HandleEvents();

private:
    struct TImpl;
    std::unique_ptr<TImpl> FImpl;
};
