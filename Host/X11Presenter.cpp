/*
 * Gives top-level controls windows on an X display and feeds the display's input back to them.
 * Presentation notices become X requests on the way out; on the way in, a watching thread waits
 * for the connection to become readable and posts a drain task, and the UI thread then reads and
 * dispatches the events. Both directions meet in the Windows map, which ties X window ids to
 * controls. Handlers can run nested loops or destroy windows, so window records are looked up
 * again after them. On shutdown the listener goes first, then the thread, then the connection.
 */
#include "Host/X11Presenter.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "Host/DisplayDialogs.h"
#include "Host/X11Keys.h"
#include "Host/X11Selection.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Gfx/Bitmap.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Input.h"
#include "Platform/VCL/InputHooks.h"
#include "Platform/VCL/Presentation.h"
#include "Platform/Win/WindowSystem.h"

// After the class library: Xlib's macros (KeyPress, FocusIn, ...) would break its declarations,
// and Xlib's type Screen, renamed here, would clash with the screen object.
#define Screen XlibScreen
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#undef Screen

namespace {

// The platform's defaults: GetDoubleClickTime and SM_CXDOUBLECLK / SM_CYDOUBLECLK.
constexpr Time DoubleClickMs = 500;
constexpr int DoubleClickDistance = 4;

// StructureNotifyMask brings the map, unmap and configure events on which Mapped, Geometry and the
// pointer grab depend.
constexpr long WindowEvents = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                              PointerMotionMask | EnterWindowMask | LeaveWindowMask | StructureNotifyMask |
                              FocusChangeMask;

// A window going away, or being unmapped while the keyboard is handed to it, while requests
// about it are on their way is expected; anything else is worth a line. Errors never end the
// program.
int OnXError(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || (error->error_code == BadMatch && error->request_code == X_SetInputFocus))
        return 0;
    char text[160] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::cerr << "yjhost: X error: " << text << " (request " << static_cast<int>(error->request_code) << ")\n";
    return 0;
}

// Xlib ends the process once an I/O error handler returns, so this only leaves a line saying why.
int OnXIoError(Display*)
{
    std::cerr << "yjhost: the connection to the X display was lost\n";
    return 0;
}

// The diagonal and all-way sizing cursors share one shape, and a cursor not listed gets the plain
// arrow.
unsigned int FontCursorOf(TCursor cursor)
{
    switch (cursor) {
    case crIBeam:
        return XC_xterm;
    case crCross:
        return XC_crosshair;
    case crSizeNS:
    case crVSplit:
        return XC_sb_v_double_arrow;
    case crSizeWE:
    case crHSplit:
        return XC_sb_h_double_arrow;
    case crSizeNESW:
    case crSizeNWSE:
    case crSizeAll:
        return XC_fleur;
    case crUpArrow:
        return XC_center_ptr;
    case crHourGlass:
    case crAppStart:
        return XC_watch;
    case crNo:
    case crNoDrop:
        return XC_X_cursor;
    case crHelp:
        return XC_question_arrow;
    case crHandPoint:
        return XC_hand2;
    default:
        return XC_left_ptr;
    }
}

// Runs a handler of user input as the message loop would: exceptions go to the application.
template <class F>
void Guarded(TObject* sender, F&& work)
{
    try {
        work();
    } catch (...) {
        Application->HandleException(sender);
    }
}

} // namespace

// The fields belong to the UI thread, except DrainPosted and Stopping, which the watching thread
// shares under Lock.
struct TX11Presenter::TImpl {
    // One record per presented control. The control is not owned; Forget drops the record when its
    // Gone notice arrives. Records live on the heap, so a reference stays valid while other
    // windows come and go.
    struct TWindow {
        TWinControl* Control = nullptr;
        Window Id = 0;
        // Null when there is no input method or the context could not be made; LookupText then
        // falls back to XLookupString.
        XIC Ic = nullptr;
        // A form, managed and decorated by the window manager; other windows are unmanaged.
        bool Managed = false;
        // Set by MapNotify and cleared by UnmapNotify, not by the requests, so it tells what the
        // display has really done.
        bool Mapped = false;
        // Where the display has the window (root coordinates), as last asked or told.
        TRect Geometry;
        // Geometries asked of the display whose ConfigureNotify has not come back yet.
        std::deque<TRect> Asked;
        // The title last written, so that a repaint with the same caption sends no property
        // change.
        std::string Title;
        TCursor ShownCursor = crDefault;
    };
    // What a posted drain task finds: the presenter, or null once it is gone.
    struct TAlive {
        TImpl* Impl = nullptr;
    };

    TOutput Output;
    Display* Dpy = nullptr;
    int ScreenNumber = 0;
    Window Root = 0;
    Visual* TheVisual = nullptr;
    GC Gc = nullptr;
    XIM Im = nullptr;
    XIMStyle ImStyle = 0;
    bool ImServer = false;
    Atom AtomProtocols = 0;
    Atom AtomDelete = 0;
    Atom AtomNetName = 0;
    Atom AtomUtf8 = 0;
    Atom AtomMotifHints = 0;
    Atom AtomPid = 0;
    // Stays 0 on a keyboard without Num Lock, and HandleKey then treats the lock as off.
    unsigned int NumLockMask = 0;
    std::map<Window, std::unique_ptr<TWindow>> Windows;
    std::map<TCursor, Cursor> Cursors;
    // The form last given the keyboard, kept to notice changes. Forget clears it, so that a new
    // form at the same address is not mistaken for it.
    const TWinControl* LastActive = nullptr;
    Time LastPressTime = 0;
    unsigned int LastPressButton = 0;
    TPoint LastPressAt;
    // False after a double click, so that a third quick press starts a new pair instead of making
    // a second double click.
    bool LastPressCounts = false;
    Presentation::TListener PreviousListener;
    std::unique_ptr<TX11Selection> Selection;
    TClipboardStore* PreviousStore = nullptr;
    std::unique_ptr<TDisplayDialogs> Dialogs;
    // The unmanaged window holding the pointer grab (a menu, a drop-down list), so that a press
    // anywhere on the display reaches the program, as an open menu takes the mouse.
    Window Grabbed = 0;
    XErrorHandler PreviousErrorHandler = nullptr;
    XIOErrorHandler PreviousIoErrorHandler = nullptr;

    TWindowSystem* System = nullptr;
    // Posted tasks hold a share of this, so one that runs after the presenter is gone finds a null
    // Impl instead of a dead object.
    std::shared_ptr<TAlive> Alive = std::make_shared<TAlive>();
    // Guards DrainPosted and Stopping, the two conditions the watching thread waits on through
    // Wake.
    std::mutex Lock;
    std::condition_variable Wake;
    bool DrainPosted = false;
    bool Stopping = false;
    // An eventfd polled next to the connection; writing to it is what gets the thread out of a
    // poll without a timeout.
    int WakeFd = -1;
    std::thread Watcher;

    void Say(const std::string& line) const
    {
        if (Output)
            Output(line);
        else
            std::cerr << line << '\n';
    }

    // Runs before anything else is set up and throws EDisplayError on failure, after closing a
    // connection it cannot use.
    void Open(const std::string& name)
    {
        // A null name makes Xlib take the one in DISPLAY, which is why the error text below reads
        // that variable.
        Dpy = XOpenDisplay(name.empty() ? nullptr : name.c_str());
        if (!Dpy) {
            const char* env = std::getenv("DISPLAY");
            throw EDisplayError("Cannot open the X display \"" + (name.empty() ? std::string(env ? env : "") : name) +
                                "\"");
        }
        ScreenNumber = DefaultScreen(Dpy);
        Root = RootWindow(Dpy, ScreenNumber);
        TheVisual = DefaultVisual(Dpy, ScreenNumber);
        // PutArea hands the surface's 32-bit words to Xlib without converting them, so only a
        // visual with exactly this channel layout will do.
        if (DefaultDepth(Dpy, ScreenNumber) != 24 || TheVisual->c_class != TrueColor ||
            TheVisual->red_mask != 0xFF0000 || TheVisual->green_mask != 0xFF00 || TheVisual->blue_mask != 0xFF ||
            !ImagesOf32Bits()) {
            XCloseDisplay(Dpy);
            Dpy = nullptr;
            throw EDisplayError("The X display \"" + name + "\" has no 24-bit true-colour default visual");
        }
        // Xlib's handlers are global to the process; the earlier ones are kept so that Close can
        // put them back.
        PreviousErrorHandler = XSetErrorHandler(OnXError);
        PreviousIoErrorHandler = XSetIOErrorHandler(OnXIoError);
        AtomProtocols = XInternAtom(Dpy, "WM_PROTOCOLS", False);
        AtomDelete = XInternAtom(Dpy, "WM_DELETE_WINDOW", False);
        AtomNetName = XInternAtom(Dpy, "_NET_WM_NAME", False);
        AtomUtf8 = XInternAtom(Dpy, "UTF8_STRING", False);
        AtomMotifHints = XInternAtom(Dpy, "_MOTIF_WM_HINTS", False);
        AtomPid = XInternAtom(Dpy, "_NET_WM_PID", False);
        Gc = XCreateGC(Dpy, Root, 0, nullptr);
        // Held keys repeat as presses alone, as the platform's keyboard repeats them.
        Bool supported = False;
        // Without this a held key arrives as release and press pairs, and the controls would see a
        // KeyUp between repeats.
        XkbSetDetectableAutoRepeat(Dpy, True, &supported);
        FindNumLock();
        TellScreenSize();
        OpenInputMethod();
    }

    // A depth of 24 does not settle the storage size: a server may pack such pixels into 24 bits,
    // which the surface's words would not fit.
    bool ImagesOf32Bits() const
    {
        int count = 0;
        XPixmapFormatValues* formats = XListPixmapFormats(Dpy, &count);
        bool found = false;
        for (int i = 0; i < count; ++i)
            if (formats[i].depth == 24 && formats[i].bits_per_pixel == 32)
                found = true;
        if (formats)
            XFree(formats);
        return found;
    }

    void FindNumLock()
    {
        XModifierKeymap* map = XGetModifierMapping(Dpy);
        // The map has eight rows of max_keypermod key codes, and the row number is the modifier's
        // bit: a hit in row 4 gives the mask 16. Unused slots hold 0, so a missing Num Lock key,
        // also 0, must not be compared with them.
        KeyCode numLock = XKeysymToKeycode(Dpy, XK_Num_Lock);
        for (int modifier = 0; modifier < 8; ++modifier)
            for (int k = 0; k < map->max_keypermod; ++k)
                if (numLock != 0 && map->modifiermap[modifier * map->max_keypermod + k] == numLock)
                    NumLockMask = 1u << modifier;
        XFreeModifiermap(map);
    }

    // The screen object learns the display's size and, where the window manager says it, the
    // work area, so that centred and maximised forms land on the display.
    void TellScreenSize()
    {
        int width = DisplayWidth(Dpy, ScreenNumber);
        int height = DisplayHeight(Dpy, ScreenNumber);
        Screen->SetSize(width, height);
        TRect work{0, 0, width, height};
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // Asked for only if it exists already: None means that no client has ever named the
        // property, and the full screen then remains the work area.
        Atom workArea = XInternAtom(Dpy, "_NET_WORKAREA", True);
        if (workArea != None &&
            XGetWindowProperty(Dpy, Root, workArea, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
                Success &&
            data && format == 32 && count >= 4) {
            // Xlib returns 32-bit property items as an array of long, even where long has 64 bits.
            // The four read here are left, top, width and height of the first desktop.
            const long* v = reinterpret_cast<const long*>(data);
            work = Bounds(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]));
        }
        if (data)
            XFree(data);
        Screen->SetWorkAreaRect(work);
    }

    // Chinese text comes through the input method the session names (XMODIFIERS), which needs
    // the session's locale for the character type; without one, keys type the layout's own
    // characters through Xlib's local method.
    void OpenInputMethod()
    {
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        // Copied, because a later setlocale may overwrite the text it returned.
        std::string before = current ? current : "C";
        // A locale the program chose itself is left alone. The session's locale is tried only from
        // the plain C one, and undone if Xlib cannot work with it.
        if ((before == "C" || before == "POSIX") && std::setlocale(LC_CTYPE, "") && !XSupportsLocale())
            std::setlocale(LC_CTYPE, before.c_str());
        const char* modifiers = std::getenv("XMODIFIERS");
        std::string named = modifiers ? modifiers : "";
        bool asksServer = named.find("@im=") != std::string::npos && named.find("@im=none") == std::string::npos;
        if (XSetLocaleModifiers("") != nullptr)
            Im = XOpenIM(Dpy, nullptr, nullptr, nullptr);
        // True only when XMODIFIERS names a server and this first open succeeded; the fallback
        // below does not count as one.
        ImServer = Im != nullptr && asksServer;
        if (!Im && XSetLocaleModifiers("@im=none") != nullptr)
            Im = XOpenIM(Dpy, nullptr, nullptr, nullptr);
        if (Im) {
            XIMStyles* styles = nullptr;
            if (XGetIMValues(Im, XNQueryInputStyle, &styles, nullptr) == nullptr && styles) {
                // The first style lets the input method show its own composition window and wins
                // wherever it stands in the list; the second is taken only while nothing has been
                // chosen. Neither needs the program to draw anything.
                for (unsigned short i = 0; i < styles->count_styles; ++i) {
                    XIMStyle s = styles->supported_styles[i];
                    if (s == (XIMPreeditNothing | XIMStatusNothing))
                        ImStyle = s;
                    else if (s == (XIMPreeditNone | XIMStatusNone) && ImStyle == 0)
                        ImStyle = s;
                }
                XFree(styles);
            }
            // Without a usable style no input context can be created, so the method is given up
            // and keys go through XLookupString.
            if (ImStyle == 0) {
                XCloseIM(Im);
                Im = nullptr;
                ImServer = false;
            }
        }
        if (ImServer)
            Say("X input method: " + named.substr(named.find("@im=") + 4));
        else
            Say("No X input method server (XMODIFIERS=" + named +
                "): keys type the keyboard layout's own characters; Chinese text needs an input method.");
    }

    void StartWatching()
    {
        WakeFd = eventfd(0, EFD_CLOEXEC);
        if (WakeFd < 0)
            throw EDisplayError(std::string("Cannot watch the X display: ") + std::strerror(errno));
        // Both are set before the thread starts, because its first event may post a drain at once.
        System = &::WindowSystem();
        Alive->Impl = this;
        Watcher = std::thread([this] { Watch(); });
    }

    void StopWatching()
    {
        // Drains already queued then do nothing when they run.
        Alive->Impl = nullptr;
        if (Watcher.joinable()) {
            {
                std::lock_guard<std::mutex> guard(Lock);
                Stopping = true;
            }
            Wake.notify_all();
            // The thread may be waiting in either of two places: the notification above ends the
            // wait on Wake, and this write ends the poll. The join must come before WakeFd or the
            // connection is closed, since the thread uses both.
            std::uint64_t one = 1;
            [[maybe_unused]] ssize_t written = write(WakeFd, &one, sizeof one);
            Watcher.join();
        }
        if (WakeFd >= 0)
            close(WakeFd);
        WakeFd = -1;
    }

    // The watching thread touches no Xlib state: it only waits for the connection to become
    // readable and has the UI thread read it, one drain at a time.
    void Watch()
    {
        int fd = ConnectionNumber(Dpy);
        for (;;) {
            {
                std::unique_lock<std::mutex> guard(Lock);
                // Waits until the posted drain has started. Until its events are read the
                // connection stays readable, and poll would return at once over and over.
                Wake.wait(guard, [&] { return Stopping || !DrainPosted; });
                if (Stopping)
                    return;
            }
            pollfd fds[2] = {{fd, POLLIN, 0}, {WakeFd, POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) {
                // A signal interrupted the wait; any other error ends the watching.
                if (errno == EINTR)
                    continue;
                return;
            }
            if (fds[1].revents != 0)
                return;
            if (fds[0].revents != 0)
                PostDrain();
        }
    }

    // Called from the watching thread and from the UI thread. DrainPosted keeps at most one drain
    // waiting to start, however often this is called.
    void PostDrain()
    {
        {
            std::lock_guard<std::mutex> guard(Lock);
            if (DrainPosted || Stopping)
                return;
            DrainPosted = true;
        }
        // The task is posted after the lock is released and captures the shared record rather than
        // this, since it may outlive the presenter.
        System->PostTask([alive = Alive] {
            if (TImpl* impl = alive->Impl)
                impl->Drain();
        });
    }

    // The watcher may post the next drain while this one still handles: a handler may run a
    // nested loop (a modal dialog) that must serve the display as well.
    void Drain()
    {
        {
            std::lock_guard<std::mutex> guard(Lock);
            DrainPosted = false;
        }
        Wake.notify_all();
        HandleEvents();
    }

    // Sends what the requests left in the buffer; events that arrived meanwhile get a drain.
    void AfterRequests()
    {
        XFlush(Dpy);
        // Events Xlib has already read into its own queue no longer make the connection readable,
        // so the watching thread would not notice them.
        if (XEventsQueued(Dpy, QueuedAlready) > 0)
            PostDrain();
    }

    void HandleEvents()
    {
        if (Selection)
            Selection->Forget();
        while (XPending(Dpy) > 0) {
            XEvent event;
            XNextEvent(Dpy, &event);
            // The input method takes the key events it needs for composing; handling those as well
            // would type their letters a second time.
            if (XFilterEvent(&event, None))
                continue;
            // The selection has a window of its own that is not in Windows, so Handle would drop
            // its events.
            if (Selection && event.xany.window == Selection->WindowId())
                Selection->Handle(event);
            else
                Handle(event);
        }
        // Done once after the batch, because the handlers may have activated another form.
        SyncFocus();
        XFlush(Dpy);
    }

    TWindow* Find(Window id)
    {
        auto it = Windows.find(id);
        return it == Windows.end() ? nullptr : it->second.get();
    }

    // Returns null for a null control as well, since no record holds one; SyncFocus relies on that
    // when no form is active.
    TWindow* Find(const TWinControl* control)
    {
        for (auto& [id, w] : Windows)
            if (w->Control == control)
                return w.get();
        return nullptr;
    }

    void Notice(TWinControl* control, Presentation::TNotice notice, const TRect& area)
    {
        TWindow* w = Find(control);
        // A control without a window is of interest only when it is shown; this also drops notices
        // for controls that were never presented.
        if (!w && notice != Presentation::TNotice::Shown)
            return;
        switch (notice) {
        case Presentation::TNotice::Shown:
            if (w)
                Map(*w);
            else
                Present(control);
            break;
        case Presentation::TNotice::Hidden:
            // Withdrawing also tells the window manager, which a bare unmap of an iconified window
            // would not.
            if (w)
                XWithdrawWindow(Dpy, w->Id, ScreenNumber);
            break;
        case Presentation::TNotice::Bounds:
            if (w)
                Ask(*w, area);
            break;
        case Presentation::TNotice::Painted:
            if (w) {
                // Compared on every paint, as there is no notice here for a changed caption.
                UpdateTitle(*w);
                // Before the window is mapped nothing drawn would be kept; the Expose event after
                // mapping brings the whole surface.
                if (w->Mapped)
                    PutArea(*w, area);
            }
            break;
        case Presentation::TNotice::Gone:
            if (w)
                Forget(*w);
            break;
        }
        SyncFocus();
        AfterRequests();
    }

    // Creates the X window and its record, tells the window manager about a form, and maps the
    // window if the control is visible. A control that is no form becomes an unmanaged window,
    // which the window manager neither places nor decorates.
    void Present(TWinControl* control)
    {
        auto* form = dynamic_cast<TCustomForm*>(control);
        XSetWindowAttributes attributes{};
        // With no background the server clears nothing before a repaint, and the gravity below
        // keeps the old picture at the top left during a resize; together they avoid flicker.
        attributes.background_pixmap = None;
        attributes.bit_gravity = NorthWestGravity;
        attributes.event_mask = WindowEvents;
        attributes.override_redirect = form ? False : True;
        attributes.save_under = form ? False : True;
        TRect bounds = control->BoundsRect();
        // X refuses a window of zero width or height, so an empty control still gets one pixel.
        Window id = XCreateWindow(Dpy, Root, bounds.Left, bounds.Top, static_cast<unsigned>(std::max(1, bounds.Width())),
                                  static_cast<unsigned>(std::max(1, bounds.Height())), 0, 24, InputOutput, TheVisual,
                                  CWBackPixmap | CWBitGravity | CWEventMask | CWOverrideRedirect | CWSaveUnder,
                                  &attributes);
        auto window = std::make_unique<TWindow>();
        TWindow& w = *window;
        w.Control = control;
        w.Id = id;
        w.Managed = form != nullptr;
        w.Geometry = bounds;
        // The move transfers the record, not its address, so w stays valid below.
        Windows.emplace(id, std::move(window));
        if (w.Managed) {
            // Announcing WM_DELETE_WINDOW makes the window manager ask before closing. Without it,
            // closing the window would cut off the whole connection.
            XSetWMProtocols(Dpy, id, &AtomDelete, 1);
            XClassHint hint{const_cast<char*>("yjhost"), const_cast<char*>("YJ")};
            XSetClassHint(Dpy, id, &hint);
            XWMHints wmHints{};
            wmHints.flags = InputHint | StateHint;
            wmHints.input = True;
            wmHints.initial_state = NormalState;
            XSetWMHints(Dpy, id, &wmHints);
            // Property data of format 32 is passed as long, whatever the size of long.
            long pid = static_cast<long>(getpid());
            XChangeProperty(Dpy, id, AtomPid, XA_CARDINAL, 32, PropModeReplace, reinterpret_cast<unsigned char*>(&pid), 1);
            if (form->BorderStyle() == bsNone) {
                // flags: decorations; decorations: none.
                long motif[5] = {2, 0, 0, 0, 0};
                XChangeProperty(Dpy, id, AtomMotifHints, AtomMotifHints, 32, PropModeReplace,
                                reinterpret_cast<unsigned char*>(motif), 5);
            }
            // Forms other than the main one are tied to it, so that the window manager keeps them
            // above it. A main form without a window yet leaves the form on its own.
            TCustomForm* main = Application->MainForm();
            if (TWindow* owner = main && main != form ? Find(main) : nullptr)
                XSetTransientForHint(Dpy, id, owner->Id);
            UpdateSizeHints(w);
            UpdateTitle(w);
        }
        long events = WindowEvents;
        if (Im) {
            w.Ic = XCreateIC(Im, XNInputStyle, ImStyle, XNClientWindow, id, XNFocusWindow, id, nullptr);
            // The events the input method itself needs are added to ours; XSelectInput then
            // replaces the mask given at creation.
            unsigned long filter = 0;
            if (w.Ic && XGetICValues(w.Ic, XNFilterEvents, &filter, nullptr) == nullptr)
                events |= static_cast<long>(filter);
        }
        XSelectInput(Dpy, id, events);
        if (control->Visible())
            Map(w);
    }

    // Mapped is left to MapNotify, since the window manager may map the window later than asked.
    void Map(TWindow& w)
    {
        XMapRaised(Dpy, w.Id);
    }

    void Forget(TWindow& w)
    {
        if (LastActive == w.Control)
            LastActive = nullptr;
        if (w.Ic)
            XDestroyIC(w.Ic);
        XDestroyWindow(Dpy, w.Id);
        // Copied first, because erasing the record destroys w. Regrab runs after the erase, so
        // that it cannot choose the window just destroyed.
        Window id = w.Id;
        Windows.erase(id);
        if (id == Grabbed)
            Regrab();
    }

    // Presses and moves over the program's own windows still go to them (owner events); the
    // rest of the display reports to the grabbing window.
    void Grab(TWindow& w)
    {
        constexpr unsigned int events = ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                                        LeaveWindowMask;
        // Grabbed is set only on success, so a refused grab leaves the earlier holder recorded.
        if (XGrabPointer(Dpy, w.Id, True, events, GrabModeAsync, GrabModeAsync, None, None, CurrentTime) ==
            GrabSuccess)
            Grabbed = w.Id;
    }

    // The grab passes to another unmanaged window still shown, else ends.
    void Regrab()
    {
        Grabbed = 0;
        // There is no early exit: a later grab by the same client replaces the earlier one, so the
        // last match in map order ends up holding the pointer.
        for (auto& [id, other] : Windows)
            if (!other->Managed && other->Mapped)
                Grab(*other);
        if (Grabbed == 0)
            XUngrabPointer(Dpy, CurrentTime);
    }

    // The display follows the control's bounds; what comes back from it is told apart by Asked.
    void Ask(TWindow& w, const TRect& bounds)
    {
        // Equal bounds are mostly the echo of HandleConfigure, which stores the new geometry
        // before it calls SetBounds. Sending them back would have the program and the display
        // answer each other.
        if (bounds == w.Geometry)
            return;
        w.Geometry = bounds;
        // The size is clamped as X needs it, and Asked keeps the clamped form, since that is what
        // ConfigureNotify will report: a control 0 wide at 10 is recorded as 10 to 11.
        TRect shown{bounds.Left, bounds.Top, bounds.Left + std::max(1, bounds.Width()),
                    bounds.Top + std::max(1, bounds.Height())};
        w.Asked.push_back(shown);
        XMoveResizeWindow(Dpy, w.Id, shown.Left, shown.Top, static_cast<unsigned>(shown.Width()),
                          static_cast<unsigned>(shown.Height()));
        if (w.Managed)
            UpdateSizeHints(w);
    }

    void UpdateSizeHints(TWindow& w)
    {
        auto* form = static_cast<TCustomForm*>(w.Control);
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.x = w.Geometry.Left;
        hints.y = w.Geometry.Top;
        hints.width = std::max(1, w.Geometry.Width());
        hints.height = std::max(1, w.Geometry.Height());
        TFormBorderStyle border = form->BorderStyle();
        // A form with a fixed border gets equal minimum and maximum sizes, which is how a window
        // manager learns not to resize it. The hints therefore have to be sent again whenever the
        // program changes the size, as Ask does.
        if (border != bsSizeable && border != bsSizeToolWin) {
            hints.flags |= PMinSize | PMaxSize;
            hints.min_width = hints.max_width = hints.width;
            hints.min_height = hints.max_height = hints.height;
        } else {
            TSizeConstraints* limits = form->Constraints();
            if (limits->MinWidth() > 0 || limits->MinHeight() > 0) {
                hints.flags |= PMinSize;
                hints.min_width = std::max(1, limits->MinWidth());
                hints.min_height = std::max(1, limits->MinHeight());
            }
            // The hint always carries both dimensions, so one without a limit gets 32767, the
            // largest signed 16-bit value.
            if (limits->MaxWidth() > 0 || limits->MaxHeight() > 0) {
                hints.flags |= PMaxSize;
                hints.max_width = limits->MaxWidth() > 0 ? limits->MaxWidth() : 32767;
                hints.max_height = limits->MaxHeight() > 0 ? limits->MaxHeight() : 32767;
            }
        }
        XSetWMNormalHints(Dpy, w.Id, &hints);
    }

    void UpdateTitle(TWindow& w)
    {
        if (!w.Managed)
            return;
        std::string title = w.Control->Caption();
        // An empty caption is written even when it equals the stored one, because Title starts out
        // empty and the first call would otherwise set no name.
        if (title == w.Title && !title.empty())
            return;
        w.Title = title;
        auto* bytes = reinterpret_cast<const unsigned char*>(title.data());
        int size = static_cast<int>(title.size());
        XChangeProperty(Dpy, w.Id, AtomNetName, AtomUtf8, 8, PropModeReplace, bytes, size);
        XChangeProperty(Dpy, w.Id, XA_WM_NAME, AtomUtf8, 8, PropModeReplace, bytes, size);
    }

    // Puts an area of the control's surface (window coordinates) into its window.
    void PutArea(TWindow& w, const TRect& area)
    {
        TBitmap& surface = w.Control->Surface();
        // The display's window and the surface can differ in size for a while during a resize, so
        // the area is cut to the pixels that exist.
        TRect r = IntersectRect(area, {0, 0, surface.Width(), surface.Height()});
        if (r.IsEmpty())
            return;
        // The image only borrows the surface's pixels, with rows of width times 4 bytes; nothing
        // is copied on this side.
        XImage* image = XCreateImage(Dpy, TheVisual, 24, ZPixmap, 0,
                                     reinterpret_cast<char*>(const_cast<std::uint32_t*>(surface.Bits())),
                                     static_cast<unsigned>(surface.Width()), static_cast<unsigned>(surface.Height()),
                                     32, surface.Width() * 4);
        if (!image)
            return;
        // The surface's words are 0x00RRGGBB in the machine's order; Xlib swaps for the server.
        image->byte_order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;
        XPutImage(Dpy, w.Id, Gc, image, r.Left, r.Top, r.Left, r.Top, static_cast<unsigned>(r.Width()),
                  static_cast<unsigned>(r.Height()));
        // XDestroyImage frees the data it finds, which here belongs to the surface, so it is
        // detached first.
        image->data = nullptr;
        XDestroyImage(image);
    }

    // The active form's window gets the keyboard when the activation changed here (a form shown
    // or activated by the program); the user's choice of another program is left alone.
    void SyncFocus()
    {
        const TWinControl* active = nullptr;
        for (auto& [id, w] : Windows)
            if (w->Managed && static_cast<TCustomForm*>(w->Control)->Active())
                active = w->Control;
        if (active == LastActive)
            return;
        TWindow* w = Find(active);
        // LastActive stays unchanged here, so a form that is active but not mapped yet is tried
        // again on a later call. Asking sooner would fail, as X gives the focus only to viewable
        // windows.
        if (!w || !w->Mapped)
            return;
        LastActive = active;
        XRaiseWindow(Dpy, w->Id);
        XSetInputFocus(Dpy, w->Id, RevertToParent, CurrentTime);
    }

    // Converts from the X window's corner, which is the control's Left and Top, to its client
    // area. With Left 100 and a client origin at 108, x = 20 gives 20 + 100 - 108 = 12.
    TPoint ClientPoint(const TWindow& w, int x, int y) const
    {
        TPoint origin = w.Control->ClientOrigin();
        return {x + w.Control->Left() - origin.X, y + w.Control->Top() - origin.Y};
    }

    void Handle(XEvent& event)
    {
        // Events for a window already forgotten can still be on their way; they are dropped here.
        TWindow* w = Find(event.xany.window);
        if (!w)
            return;
        // Kept by value, because an input handler may destroy the window and w with it;
        // UpdateCursor looks the record up again.
        Window id = w->Id;
        switch (event.type) {
        case Expose: {
            const XExposeEvent& e = event.xexpose;
            PutArea(*w, Bounds(e.x, e.y, e.width, e.height));
            break;
        }
        case MapNotify:
            w->Mapped = true;
            // Grabbed only now because X refuses a pointer grab for a window that is not viewable
            // yet.
            if (!w->Managed)
                Grab(*w);
            break;
        case UnmapNotify:
            w->Mapped = false;
            if (w->Id == Grabbed)
                Regrab();
            break;
        case ConfigureNotify:
            HandleConfigure(*w, event.xconfigure);
            break;
        case ButtonPress:
        case ButtonRelease:
            HandleButton(*w, event.xbutton, event.type == ButtonPress);
            break;
        case MotionNotify: {
            // Only the latest of a run of moves matters.
            XEvent next;
            // Stops at the first event of another kind or window, so a move is never carried past
            // a click that came after it.
            while (XEventsQueued(Dpy, QueuedAlready) > 0) {
                XPeekEvent(Dpy, &next);
                if (next.type != MotionNotify || next.xmotion.window != id)
                    break;
                XNextEvent(Dpy, &event);
            }
            const XMotionEvent& e = event.xmotion;
            TPoint p = ClientPoint(*w, e.x, e.y);
            Input::MouseMove(w->Control, p.X, p.Y, X11Keys::ShiftState(e.state));
            UpdateCursor(id);
            break;
        }
        case EnterNotify: {
            const XCrossingEvent& e = event.xcrossing;
            TPoint p = ClientPoint(*w, e.x, e.y);
            Input::MouseMove(w->Control, p.X, p.Y, X11Keys::ShiftState(e.state));
            UpdateCursor(id);
            break;
        }
        case LeaveNotify: {
            // Leaving with no button held leaves every control; a held button keeps the capture.
            const XCrossingEvent& e = event.xcrossing;
            // The point lies far outside every control, so the one under the pointer sees it
            // leave. Crossings caused by a grab starting or ending have another mode and are
            // ignored, as the pointer has not moved.
            if (e.mode == NotifyNormal && (e.state & (Button1Mask | Button2Mask | Button3Mask)) == 0)
                Input::MouseMove(w->Control, -32768, -32768, X11Keys::ShiftState(e.state));
            break;
        }
        case KeyPress:
        case KeyRelease:
            HandleKey(*w, event.xkey, event.type == KeyPress);
            break;
        case FocusIn:
            // NotifyPointer only says that the pointer is over the window while the focus is
            // elsewhere, so it is no real change of focus.
            if (event.xfocus.detail != NotifyPointer)
                HandleFocusIn(*w);
            break;
        case FocusOut:
            if (w->Ic && event.xfocus.detail != NotifyPointer)
                XUnsetICFocus(w->Ic);
            break;
        case ClientMessage:
            if (event.xclient.message_type == AtomProtocols &&
                static_cast<Atom>(event.xclient.data.l[0]) == AtomDelete && w->Managed) {
                TWinControl* form = w->Control;
                // Closing goes through the form's own system command, so its close handling runs
                // as for any other close. The form may be gone afterwards, so w is not used again.
                Guarded(form, [&] { form->Perform(WM_SYSCOMMAND, SC_CLOSE, 0); });
            }
            break;
        default:
            break;
        }
    }

    void HandleConfigure(TWindow& w, const XConfigureEvent& e)
    {
        int x = e.x;
        int y = e.y;
        Window child = 0;
        // A real event gives the position relative to the parent, which may be the window
        // manager's frame, so it is translated to the root. One sent by the window manager already
        // holds root coordinates.
        if (!e.send_event)
            XTranslateCoordinates(Dpy, w.Id, Root, 0, 0, &x, &y, &child);
        TRect now = Bounds(x, y, e.width, e.height);
        // An answer to a request of ours: only the latest one counts.
        for (auto it = w.Asked.begin(); it != w.Asked.end(); ++it) {
            if (*it == now) {
                w.Asked.erase(w.Asked.begin(), it + 1);
                if (!w.Asked.empty())
                    return;
                break;
            }
        }
        // A geometry that was never asked for comes from the user or the window manager and
        // overrules whatever is still pending.
        w.Asked.clear();
        // Must precede SetBounds: the Bounds notice that causes ends in Ask, which then finds
        // nothing to change.
        w.Geometry = now;
        TWinControl* control = w.Control;
        if (control->BoundsRect() != now)
            Guarded(control, [&] { control->SetBounds(now.Left, now.Top, now.Width(), now.Height()); });
    }

    void HandleButton(TWindow& w, const XButtonEvent& e, bool press)
    {
        Selection->SetUserTime(e.time);
        TWinControl* control = w.Control;
        TPoint p = ClientPoint(w, e.x, e.y);
        TShiftState shift = X11Keys::ShiftState(e.state);
        // A press the grab brought from outside every window of the program: the input
        // filters see it with no target (an open menu closes on it); else it goes to the
        // window as any press does.
        if (press && !w.Managed && (e.x < 0 || e.y < 0 || e.x >= w.Geometry.Width() || e.y >= w.Geometry.Height()) &&
            e.button >= Button1 && e.button <= Button3) {
            // The point is given in root coordinates, because there is no target whose client area
            // it could be relative to.
            UINT message = e.button == Button1 ? WM_LBUTTONDOWN : e.button == Button2 ? WM_MBUTTONDOWN : WM_RBUTTONDOWN;
            bool taken = false;
            Guarded(control, [&] { taken = InputHooks::FilterMouse({message, nullptr, {e.x_root, e.y_root}}); });
            if (taken) {
                // Nor may it be the first half of a double click.
                LastPressCounts = false;
                return;
            }
        }
        // X reports a wheel step as a press and release of button 4 or 5, so only the press
        // scrolls.
        if (e.button == Button4 || e.button == Button5) {
            if (press)
                Input::MouseWheel(control, p.X, p.Y, e.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA, shift);
            return;
        }
        TMouseButton button;
        switch (e.button) {
        case Button1:
            button = mbLeft;
            break;
        case Button2:
            button = mbMiddle;
            break;
        case Button3:
            button = mbRight;
            break;
        default:
            return;
        }
        if (!press) {
            Input::MouseUp(control, p.X, p.Y, button, shift);
            return;
        }
        TPoint at{e.x_root, e.y_root};
        // Root coordinates are compared, so a window moving between the presses does not matter.
        // Presses at 1000 and 1400 ms on one spot make a double click; another at 1600 is a single
        // press again, since LastPressCounts is then false.
        bool second = LastPressCounts && e.button == LastPressButton && e.time - LastPressTime <= DoubleClickMs &&
                      std::abs(at.X - LastPressAt.X) <= DoubleClickDistance &&
                      std::abs(at.Y - LastPressAt.Y) <= DoubleClickDistance;
        LastPressCounts = !second;
        LastPressButton = e.button;
        LastPressTime = e.time;
        LastPressAt = at;
        if (second)
            Input::MouseDblDown(control, p.X, p.Y, button, shift);
        else
            Input::MouseDown(control, p.X, p.Y, button, shift);
    }

    std::string LookupText(TWindow& w, XKeyEvent& e)
    {
        char fixed[64];
        std::vector<char> grown;
        char* buffer = fixed;
        int size = static_cast<int>(sizeof fixed);
        KeySym keysym = 0;
        if (w.Ic) {
            Status status = 0;
            int length = Xutf8LookupString(w.Ic, &e, buffer, size, &keysym, &status);
            // On overflow nothing has been stored and the returned length is the size needed, so
            // the same event is looked up again with a buffer that fits.
            if (status == XBufferOverflow) {
                grown.resize(static_cast<std::size_t>(length) + 1);
                buffer = grown.data();
                length = Xutf8LookupString(w.Ic, &e, buffer, length + 1, &keysym, &status);
            }
            // The other results carry no text: a key symbol alone, or nothing at all.
            if (status != XLookupChars && status != XLookupBoth)
                return {};
            return std::string(buffer, static_cast<std::size_t>(length));
        }
        int length = XLookupString(&e, buffer, size, &keysym, nullptr);
        return X11Keys::Latin1ToUtf8(buffer, length);
    }

    void HandleKey(TWindow& w, XKeyEvent& e, bool press)
    {
        Selection->SetUserTime(e.time);
        WORD key = 0;
        // An input method delivers committed text as a key press with key code 0; key then stays 0
        // and only the text part below runs.
        if (e.keycode != 0) {
            KeySym plain = XLookupKeysym(&e, 0);
            // The second symbol is consulted only while Num Lock is on, which is what makes
            // VirtualKey choose between keypad digits and motion keys.
            KeySym shifted = (e.state & NumLockMask) != 0 ? XLookupKeysym(&e, 1) : NoSymbol;
            key = X11Keys::VirtualKey(plain, shifted);
        }
        TShiftState shift = X11Keys::ShiftState(e.state, key, press);
        if (!press) {
            if (key != 0)
                Input::KeyUp(key, shift);
            return;
        }
        // Looked up before KeyDown, whose handlers may destroy the window and its input context.
        std::string text = LookupText(w, e);
        // A key the controls have used up gives no character afterwards.
        if (key != 0 && Input::KeyDown(key, shift))
            return;
        if (shift.Contains(ssAlt))
            return;
        if (shift.Contains(ssCtrl)) {
            // Ctrl with a letter gives its control character and nothing else gives one, as
            // the platform's translation does, whatever the layout's own text.
            if (char ch = Input::TranslateKey(key, shift))
                Input::Char(ch, shift);
            return;
        }
        // Delete is a key, not a character; an input method's commit comes without a key.
        if (text == "\x7f")
            return;
        // Characters are delivered byte by byte in GBK, so a Chinese character such as 中 arrives
        // as two calls, 0xD6 and then 0xD0.
        for (char ch : Gbk::FromUtf8(text))
            Input::Char(ch, shift);
    }

    void HandleFocusIn(TWindow& w)
    {
        if (w.Ic)
            XSetICFocus(w.Ic);
        if (!w.Managed)
            return;
        auto* form = static_cast<TCustomForm*>(w.Control);
        if (form->Active())
            return;
        if (form->Enabled() && form->Visible()) {
            // Set before SetFocus, so that the SyncFocus it leads to does not ask the display for
            // a focus the window already has.
            LastActive = form;
            Guarded(form, [&] { form->SetFocus(); });
            return;
        }
        // A disabled form (another one is modal) hands the keyboard to the active one.
        for (auto& [id, other] : Windows) {
            if (other->Managed && other->Mapped && static_cast<TCustomForm*>(other->Control)->Active()) {
                XSetInputFocus(Dpy, other->Id, RevertToParent, CurrentTime);
                break;
            }
        }
    }

    // Takes the id rather than the record, since the mouse handler that ran just before may have
    // closed the window.
    void UpdateCursor(Window id)
    {
        TWindow* w = Find(id);
        if (!w)
            return;
        TCursor cursor = Mouse->ShownCursor();
        if (cursor == w->ShownCursor)
            return;
        w->ShownCursor = cursor;
        // Each shape is created once and shared between windows; Close frees them.
        auto it = Cursors.find(cursor);
        if (it == Cursors.end())
            it = Cursors.emplace(cursor, XCreateFontCursor(Dpy, FontCursorOf(cursor))).first;
        XDefineCursor(Dpy, id, it->second);
    }

    // Releases things in reverse dependency: contexts and windows before the input method, and
    // everything before the connection. It copes with a missing Selection or Dialogs, because the
    // constructor also calls it after a failed start.
    void Close()
    {
        Dialogs.reset();
        if (Selection) {
            // The text copied last stays on the clipboard of the program.
            bool owned = Selection->Owned();
            // Read before the selection is destroyed, and put back only after the earlier store is
            // installed again, so that the text lands in that store.
            std::string text = Selection->OwnText();
            TClipboard::InstallStore(PreviousStore);
            Selection.reset();
            if (owned)
                Clipboard().SetAsText(text);
        }
        Grabbed = 0;
        for (auto& [id, w] : Windows) {
            if (w->Ic)
                XDestroyIC(w->Ic);
            XDestroyWindow(Dpy, id);
        }
        Windows.clear();
        for (auto& [shape, cursor] : Cursors)
            XFreeCursor(Dpy, cursor);
        Cursors.clear();
        if (Im)
            XCloseIM(Im);
        if (Gc)
            XFreeGC(Dpy, Gc);
        XCloseDisplay(Dpy);
        Dpy = nullptr;
        // Restored after the connection is closed, so that errors reported during the closing
        // still reach OnXError.
        XSetErrorHandler(PreviousErrorHandler);
        XSetIOErrorHandler(PreviousIoErrorHandler);
    }
};

// Opens the display first, so that a failure there leaves no listener behind, then takes over the
// presentation notices, and starts the watching thread last, when everything a drain touches
// exists.
TX11Presenter::TX11Presenter(const std::string& displayName, TOutput output) : FImpl(std::make_unique<TImpl>())
{
    TImpl& impl = *FImpl;
    impl.Output = std::move(output);
    impl.Open(displayName);
    impl.PreviousListener = Presentation::SetListener(
        [&impl](TWinControl* control, Presentation::TNotice notice, const TRect& area) {
            impl.Notice(control, notice, area);
        });
    // Forms shown before the listener was installed gave no notice here, so they are presented
    // now; a form inside a parent is drawn as part of it.
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* form = Screen->Forms(i);
        if (!form->Parent() && form->Visible())
            impl.Present(form);
    }
    try {
        impl.Selection = std::make_unique<TX11Selection>(impl.Dpy, 1500, [&impl] { impl.AfterRequests(); });
        impl.PreviousStore = TClipboard::InstallStore(impl.Selection.get());
        impl.Dialogs = std::make_unique<TDisplayDialogs>();
        impl.StartWatching();
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the listener, which refers
        // to impl, is taken out here.
        Presentation::SetListener(std::move(impl.PreviousListener));
        impl.Close();
        throw;
    }
    // The requests above may have pulled events into Xlib's queue, where the watching thread
    // cannot see them.
    impl.AfterRequests();
}

TX11Presenter::~TX11Presenter()
{
    // The listener goes first, so that nothing done while closing comes back as a notice; the
    // thread is joined next, because it polls the connection that Close ends.
    Presentation::SetListener(std::move(FImpl->PreviousListener));
    FImpl->StopWatching();
    FImpl->Close();
}

_XDisplay* TX11Presenter::XDisplay() const
{
    return FImpl->Dpy;
}

// Gives 0 for a control that has not been presented, which is no valid window id.
unsigned long TX11Presenter::WindowOf(const TWinControl* control) const
{
    TImpl::TWindow* w = FImpl->Find(control);
    return w ? w->Id : 0;
}

bool TX11Presenter::HasInputMethodServer() const
{
    return FImpl->ImServer;
}

// Reads what is there without waiting, so a caller can serve the display itself; it belongs on the
// UI thread, like the drains.
void TX11Presenter::HandleEvents()
{
    FImpl->HandleEvents();
}
