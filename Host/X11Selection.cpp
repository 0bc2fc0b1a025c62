#include "Host/X11Selection.h"

#include <poll.h>

#include <chrono>

#include "Host/X11Keys.h"

#define Screen XlibScreen
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef Screen

namespace {

// The most a paste takes from the owner: the answer is read in one piece.
constexpr long MaxReadLongs = 4L * 1024 * 1024;

} // namespace

TX11Selection::TX11Selection(Display* display, int waitMs, std::function<void()> afterWait)
    : FDisplay(display), FWaitMs(waitMs), FAfterWait(std::move(afterWait))
{
    int screen = DefaultScreen(FDisplay);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.event_mask = PropertyChangeMask;
    FWindow = XCreateWindow(FDisplay, RootWindow(FDisplay, screen), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                            CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    FClipboard = XInternAtom(FDisplay, "CLIPBOARD", False);
    FTargets = XInternAtom(FDisplay, "TARGETS", False);
    FUtf8 = XInternAtom(FDisplay, "UTF8_STRING", False);
    FProperty = XInternAtom(FDisplay, "YJ_SELECTION", False);
}

TX11Selection::~TX11Selection()
{
    if (Owned())
        XSetSelectionOwner(FDisplay, FClipboard, None, CurrentTime);
    XDestroyWindow(FDisplay, FWindow);
}

bool TX11Selection::Owned() const
{
    return FOwned && XGetSelectionOwner(FDisplay, FClipboard) == FWindow;
}

bool TX11Selection::HasText()
{
    if (Owned())
        return true;
    if (XGetSelectionOwner(FDisplay, FClipboard) == None)
        return false;
    return Fetch().has_value();
}

std::string TX11Selection::Text()
{
    if (Owned())
        return FText;
    return Fetch().value_or(std::string());
}

void TX11Selection::SetText(const std::string& utf8)
{
    FFetched.reset();
    FText = utf8;
    XSetSelectionOwner(FDisplay, FClipboard, FWindow, FUserTime != 0 ? FUserTime : CurrentTime);
    FOwned = XGetSelectionOwner(FDisplay, FClipboard) == FWindow;
    if (!FOwned)
        FText.clear();
}

void TX11Selection::Clear()
{
    FFetched.reset();
    if (Owned())
        XSetSelectionOwner(FDisplay, FClipboard, None, FUserTime != 0 ? FUserTime : CurrentTime);
    XFlush(FDisplay);
    FOwned = false;
    FText.clear();
}

std::optional<std::string> TX11Selection::Fetch()
{
    Window owner = XGetSelectionOwner(FDisplay, FClipboard);
    if (owner == None)
        return std::nullopt;
    if (FFetched && FFetchedOwner == owner)
        return *FFetched;
    std::optional<std::string> text = Convert(FUtf8);
    if (!text)
        text = Convert(XA_STRING);
    FFetchedOwner = owner;
    FFetched = text;
    if (FAfterWait)
        FAfterWait();
    return text;
}

// Asks the owner to put the selection as target into our property and waits for its notice.
std::optional<std::string> TX11Selection::Convert(unsigned long target)
{
    XDeleteProperty(FDisplay, FWindow, FProperty);
    XConvertSelection(FDisplay, FClipboard, target, FProperty, FWindow, FUserTime != 0 ? FUserTime : CurrentTime);
    XFlush(FDisplay);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(FWaitMs);
    XEvent notice{};
    bool answered = false;
    while (!answered) {
        if (XCheckTypedWindowEvent(FDisplay, FWindow, SelectionNotify, &notice)) {
            answered = true;
            break;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd fd{ConnectionNumber(FDisplay), POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) > 0)
            XEventsQueued(FDisplay, QueuedAfterReading);
    }
    if (!answered || notice.xselection.property == None)
        return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(FDisplay, FWindow, FProperty, 0, MaxReadLongs, True, AnyPropertyType, &type, &format, &count,
                           &after, &data) != Success)
        return std::nullopt;
    std::optional<std::string> text;
    if (data && format == 8 && after == 0 && (type == FUtf8 || type == XA_STRING)) {
        const char* bytes = reinterpret_cast<const char*>(data);
        text = type == FUtf8 ? std::string(bytes, count) : X11Keys::Latin1ToUtf8(bytes, static_cast<int>(count));
    }
    if (data)
        XFree(data);
    if (after != 0)
        XDeleteProperty(FDisplay, FWindow, FProperty);
    return text;
}

void TX11Selection::Handle(XEvent& event)
{
    switch (event.type) {
    case SelectionRequest:
        Answer(event);
        break;
    case SelectionClear:
        if (event.xselectionclear.selection == FClipboard) {
            FOwned = false;
            FText.clear();
        }
        break;
    default:
        break;
    }
}

void TX11Selection::Answer(XEvent& event)
{
    const XSelectionRequestEvent& request = event.xselectionrequest;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = FDisplay;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.property = None;
    reply.time = request.time;
    // Requestors of old leave the property to the owner: the target's name then.
    Atom property = request.property != None ? request.property : request.target;
    // The text goes in one request; what would not fit is refused rather than cut.
    long maxBytes = (XExtendedMaxRequestSize(FDisplay) > 0 ? XExtendedMaxRequestSize(FDisplay)
                                                           : XMaxRequestSize(FDisplay)) *
                        4 -
                    64;
    if (request.selection == FClipboard && FOwned && request.owner == FWindow) {
        if (request.target == FTargets) {
            Atom targets[] = {static_cast<Atom>(FTargets), static_cast<Atom>(FUtf8), XA_STRING};
            XChangeProperty(FDisplay, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<unsigned char*>(targets), 3);
            reply.property = property;
        } else if (request.target == FUtf8 || request.target == XA_STRING) {
            std::string bytes = request.target == FUtf8 ? FText : X11Keys::Utf8ToLatin1(FText);
            if (static_cast<long>(bytes.size()) <= maxBytes) {
                XChangeProperty(FDisplay, request.requestor, property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
                reply.property = property;
            }
        }
    }
    XSendEvent(FDisplay, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
}
