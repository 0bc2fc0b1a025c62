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

namespace {

struct TWanted {
    Window Id;
    Atom Property;
};

// A new value of our property (PropertyNotify), as the owner puts the pieces of an answer.
Bool IsNewValue(Display*, XEvent* event, XPointer arg)
{
    const auto* wanted = reinterpret_cast<const TWanted*>(arg);
    return event->type == PropertyNotify && event->xproperty.window == wanted->Id &&
           event->xproperty.atom == wanted->Property && event->xproperty.state == PropertyNewValue;
}

Bool IsSelectionNotice(Display*, XEvent* event, XPointer arg)
{
    const auto* wanted = reinterpret_cast<const TWanted*>(arg);
    return event->type == SelectionNotify && event->xselection.requestor == wanted->Id;
}

// Takes the first queued event the predicate wants, reading the connection until the deadline.
bool WaitForEvent(Display* display, Bool (*wanted)(Display*, XEvent*, XPointer), TWanted& what,
                  std::chrono::steady_clock::time_point deadline, XEvent& event)
{
    for (;;) {
        if (XCheckIfEvent(display, &event, wanted, reinterpret_cast<XPointer>(&what)))
            return true;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        if (poll(&fd, 1, static_cast<int>(left.count())) > 0)
            XEventsQueued(display, QueuedAfterReading);
    }
}

} // namespace

// Asks the owner to put the selection as target into our property and waits for its notice.
// A large answer comes in pieces (INCR): each piece is read and deleted, which asks for the
// next, until an empty one; each piece has the whole wait again, and the whole is bounded.
std::optional<std::string> TX11Selection::Convert(unsigned long target)
{
    XDeleteProperty(FDisplay, FWindow, FProperty);
    XConvertSelection(FDisplay, FClipboard, target, FProperty, FWindow, FUserTime != 0 ? FUserTime : CurrentTime);
    XFlush(FDisplay);
    auto wait = std::chrono::milliseconds(FWaitMs);
    TWanted what{FWindow, FProperty};
    XEvent notice{};
    if (!WaitForEvent(FDisplay, IsSelectionNotice, what, std::chrono::steady_clock::now() + wait, notice) ||
        notice.xselection.property == None)
        return std::nullopt;
    Atom incr = XInternAtom(FDisplay, "INCR", False);
    std::string bytes;
    Atom pieceType = None;
    bool pieces = false;
    for (;;) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(FDisplay, FWindow, FProperty, 0, MaxReadLongs, True, AnyPropertyType, &type, &format,
                               &count, &after, &data) != Success)
            return std::nullopt;
        std::string piece = data && format == 8 ? std::string(reinterpret_cast<const char*>(data), count) : std::string();
        if (data)
            XFree(data);
        if (after != 0) {
            XDeleteProperty(FDisplay, FWindow, FProperty);
            return std::nullopt;
        }
        if (!pieces && type == incr) {
            // Deleting the property (done by the read) starts the pieces.
            pieces = true;
            XFlush(FDisplay);
        } else if (!pieces) {
            pieceType = type;
            bytes = std::move(piece);
            break;
        } else if (type == None) {
            // The notice of a value already read (the INCR itself): the next one follows.
        } else if (count == 0) {
            break;
        } else {
            pieceType = type;
            if (bytes.size() + piece.size() > static_cast<std::size_t>(MaxReadLongs) * 4)
                return std::nullopt;
            bytes += piece;
            XFlush(FDisplay);
        }
        XEvent next{};
        if (!WaitForEvent(FDisplay, IsNewValue, what, std::chrono::steady_clock::now() + wait, next))
            return std::nullopt;
    }
    if (pieceType == FUtf8)
        return bytes;
    if (pieceType == XA_STRING)
        return X11Keys::Latin1ToUtf8(bytes.data(), static_cast<int>(bytes.size()));
    return std::nullopt;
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
