// The clipboard on the display: text copied here is read by another X client, text another
// client owns is pasted here, and an owner that never answers costs a bounded wait.
#include "Host/X11Selection.h"

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "Platform/VCL/Clipboard.h"
#include "Platform/VCL/Edit.h"
#include "Tests/Host/X11TestUser.h"

// Xatom.h supplies XA_ATOM, by which Read() tells a list of targets from text.
#define Screen XlibScreen
#include <X11/Xatom.h>
#undef Screen

namespace {

// Another program on the display, on its own connection and thread: it owns the CLIPBOARD with
// a text (answering or not), or reads whoever owns it.
class TSelectionPeer {
public:
    // Only keeps the name; the connection is opened on the worker thread by Start().
    explicit TSelectionPeer(const std::string& display) : FName(display) {}
    // The worker uses this object's members, so it must have ended before they are destroyed.
    ~TSelectionPeer() { Stop(); }

    // Never still takes ownership but drops the requests it gets.
    enum class TAnswer { Whole, Never, InPieces };

    // Takes the selection and serves its text as UTF8_STRING until stopped: whole, never, or
    // in pieces of 1000 bytes (INCR), each put when the reader deleted the one before.
    void Own(const std::string& text, TAnswer answer)
    {
        // The text is captured by value because the thread outlives this call.
        Start([this, text, answer](Display* d, Window w) {
            Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
            Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
            XSetSelectionOwner(d, clipboard, w, CurrentTime);
            XSync(d, False);
            // Asks the server who owns the selection, so Ready() is true only if the takeover
            // worked.
            FReady = XGetSelectionOwner(d, clipboard) == w;
            while (!FStop) {
                XEvent e;
                // The short wait lets the loop look at FStop about every 50 ms while nothing
                // arrives.
                if (!Next(d, e, 50))
                    continue;
                if (e.type != SelectionRequest || answer == TAnswer::Never)
                    continue;
                XSelectionRequestEvent& r = e.xselectionrequest;
                XSelectionEvent reply{};
                reply.type = SelectionNotify;
                reply.requestor = r.requestor;
                reply.selection = r.selection;
                reply.target = r.target;
                reply.time = r.time;
                // None tells the reader it is refused. It stands for every target but UTF8_STRING,
                // TARGETS included.
                reply.property = None;
                bool pieces = r.target == utf8 && answer == TAnswer::InPieces;
                if (pieces) {
                    // Selected before the reader is notified, or its first deletion of the
                    // property could be missed.
                    XSelectInput(d, r.requestor, PropertyChangeMask);
                    long size = static_cast<long>(text.size());
                    // The INCR property announces a transfer in pieces and carries the total size.
                    // Xlib takes format 32 data as longs, hence the type of size.
                    XChangeProperty(d, r.requestor, r.property, XInternAtom(d, "INCR", False), 32, PropModeReplace,
                                    reinterpret_cast<unsigned char*>(&size), 1);
                    reply.property = r.property;
                } else if (r.target == utf8) {
                    XChangeProperty(d, r.requestor, r.property, utf8, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
                    reply.property = r.property;
                }
                // Sent after the property is written, since the reader fetches it on this event.
                XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
                XFlush(d);
                for (std::size_t sent = 0; pieces && !FStop;) {
                    XEvent p;
                    // Our own writes raise PropertyNotify too, with another state; only a deletion
                    // by the reader calls for the next piece.
                    if (!Next(d, p, 50) || p.type != PropertyNotify || p.xproperty.window != r.requestor ||
                        p.xproperty.atom != r.property || p.xproperty.state != PropertyDelete)
                        continue;
                    std::size_t length = std::min<std::size_t>(1000, text.size() - sent);
                    XChangeProperty(d, r.requestor, r.property, utf8, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(text.data() + sent), static_cast<int>(length));
                    XFlush(d);
                    sent += length;
                    // An empty piece ends an INCR transfer, so the loop goes on past the last text
                    // until a piece of length 0 has been written.
                    pieces = length != 0;
                }
            }
        });
    }

    // Asks the owner for the selection as target; Result() holds the answer once Done().
    void Read(const std::string& target)
    {
        Start([this, target](Display* d, Window w) {
            Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
            Atom wanted = XInternAtom(d, target.c_str(), False);
            Atom property = XInternAtom(d, "PEER_TEXT", False);
            XConvertSelection(d, clipboard, wanted, property, w, CurrentTime);
            XFlush(d);
            FReady = true;
            // The worker gives up after 5 seconds, leaving Done() false, so an owner that does not
            // reply cannot keep it running.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!FStop && std::chrono::steady_clock::now() < deadline) {
                XEvent e;
                if (!Next(d, e, 50) || e.type != SelectionNotify)
                    continue;
                // A marker of its own, so that a refusal is not mistaken for empty text.
                std::string result = "(refused)";
                if (e.xselection.property != None) {
                    Atom type = None;
                    int format = 0;
                    unsigned long count = 0, after = 0;
                    unsigned char* data = nullptr;
                    // The length is counted in 32-bit units, so up to 4 MiB is read; True deletes
                    // the property once it has been read in full.
                    XGetWindowProperty(d, w, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count,
                                       &after, &data);
                    // A list of atoms, as TARGETS gives, becomes their names parted by spaces.
                    // Xlib hands format 32 items over as longs, the size of an Atom, so the cast
                    // steps correctly.
                    if (type == XA_ATOM) {
                        result.clear();
                        for (unsigned long i = 0; i < count; ++i) {
                            char* name = XGetAtomName(d, reinterpret_cast<Atom*>(data)[i]);
                            result += std::string(result.empty() ? "" : " ") + name;
                            XFree(name);
                        }
                    } else if (data) {
                        result.assign(reinterpret_cast<char*>(data), count);
                    }
                    if (data)
                        XFree(data);
                }
                // FDone is set under the lock and after FResult, so whoever sees Done() gets the
                // new text from Result().
                std::lock_guard<std::mutex> guard(FLock);
                FResult = result;
                FDone = true;
                return;
            }
        });
    }

    bool Ready() const { return FReady; }
    bool Done() const { return FDone; }
    // To be called once Done() is true; Start() does not clear the text of an earlier read.
    std::string Result()
    {
        std::lock_guard<std::mutex> guard(FLock);
        return FResult;
    }

    void Stop()
    {
        // The worker sees the flag at its next wake, and it is lowered after the join so that the
        // next Start() can run. Ending also destroys the worker's window, and with it any
        // ownership of the selection.
        FStop = true;
        if (FThread.joinable())
            FThread.join();
        FStop = false;
    }

private:
    void Start(std::function<void(Display*, Window)> work)
    {
        // The old worker is joined before the flags are cleared, or it could still set them for
        // the new job.
        Stop();
        FReady = false;
        FDone = false;
        FThread = std::thread([this, work = std::move(work)] {
            Display* d = XOpenDisplay(FName.c_str());
            // FReady stays false, so WaitReady() reports the failure.
            if (!d)
                return;
            // Never mapped; it serves only as the owner of the selection or the place where the
            // answer is put.
            Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
            work(d, w);
            XDestroyWindow(d, w);
            XCloseDisplay(d);
        });
    }

    static bool Next(Display* d, XEvent& e, int waitMs)
    {
        // Events that Xlib has already read no longer make the socket readable, so its queue is
        // looked at before poll(). XPending() also flushes requests still waiting to go out.
        if (XPending(d) == 0) {
            pollfd fd{ConnectionNumber(d), POLLIN, 0};
            if (poll(&fd, 1, waitMs) <= 0 || XPending(d) == 0)
                return false;
        }
        XNextEvent(d, &e);
        return true;
    }

    std::string FName;
    std::thread FThread;
    std::atomic<bool> FStop{false};
    std::atomic<bool> FReady{false};
    std::atomic<bool> FDone{false};
    // Guards FResult, which the worker writes and the test reads.
    std::mutex FLock;
    std::string FResult;
};

// Adds a second program to the user's display. The peer runs on its own thread, so it can answer
// while the test's thread is busy inside a paste.
class X11SelectionTest : public XvfbTest::TX11TestUser {
protected:
    void SetUp() override
    {
        TX11TestUser::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Peer = std::make_unique<TSelectionPeer>(Server->Display());
        StartPresenter();
    }

    void FreeForms() override
    {
        // There is no peer if the base SetUp failed after opening the user's connection. Stopping
        // it here ends its connection while the server still runs.
        if (Peer)
            Peer->Stop();
        delete form;
    }

    bool WaitReady()
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The UI loop need not run here: the server alone settles who owns a selection.
        while (!Peer->Ready() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
        return Peer->Ready();
    }

    // What the peer reads of our selection as target, while the UI loop serves the display.
    std::string PeerReads(const std::string& target)
    {
        Peer->Read(target);
        // The ticks wake the loop to look.
        Every20Ms([] { return false; });
        // Done() is set on another thread, which does not wake the loop. The step answers false so
        // that the ticks go on for the whole wait.
        EXPECT_TRUE(PumpUntil([&] { return Peer->Done(); })) << target;
        return Peer->Result();
    }

    std::unique_ptr<TSelectionPeer> Peer;
    TForm* form = nullptr;
};

TEST_F(X11SelectionTest, CopiedTextIsServedToAnotherProgramInEachTextType)
{
    Clipboard().SetAsText("买入 Café 42");
    EXPECT_EQ(PeerReads("TARGETS"), "TARGETS UTF8_STRING STRING");
    EXPECT_EQ(PeerReads("UTF8_STRING"), "买入 Café 42");
    // The two Chinese characters become one '?' each and é the single byte E9. The space after E9
    // also ends the hex escape.
    EXPECT_EQ(PeerReads("STRING"), "?? Caf\xE9 42") << "Latin-1, with what it lacks as '?'";
    EXPECT_EQ(PeerReads("image/png"), "(refused)");
    // Our own paste needs no round trip through the owner.
    EXPECT_TRUE(Clipboard().HasText());
    EXPECT_EQ(Clipboard().AsText(), "买入 Café 42");
    // Cleared, the selection has no owner and nothing pastes.
    Clipboard().Clear();
    EXPECT_EQ(XGetSelectionOwner(User, XInternAtom(User, "CLIPBOARD", False)), None);
    EXPECT_FALSE(Clipboard().HasText());
}

TEST_F(X11SelectionTest, CtrlVPastesTheTextAnotherProgramOwns)
{
    // We own the selection first, so the paste shows that losing it is noticed and our own text is
    // no longer used.
    Clipboard().SetAsText("ours");
    Peer->Own("卖出 88", TSelectionPeer::TAnswer::Whole);
    ASSERT_TRUE(WaitReady());
    form = TForm::Create(nullptr);
    form->SetCaption("Paste");
    form->SetBounds(40, 30, 240, 120);
    auto* edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(16, 16, 150, 22);
    ShowAndWait(form);
    edit->SetFocus();
    Key(XK_v, XK_Control_L);
    ASSERT_TRUE(PumpUntil([&] { return !edit->Text().empty(); }));
    EXPECT_EQ(edit->Text(), "卖出 88");
    EXPECT_EQ(Clipboard().AsText(), "卖出 88") << "the other program took the selection from us";
}

TEST_F(X11SelectionTest, AnOwnerThatNeverAnswersGivesNoTextAfterABoundedWait)
{
    Peer->Own("never sent", TSelectionPeer::TAnswer::Never);
    ASSERT_TRUE(WaitReady());
    // A connection and wait of the test's own, so the wait is short.
    Display* own = XOpenDisplay(Server->Display().c_str());
    ASSERT_NE(own, nullptr);
    {
        // The inner block destroys the selection before its connection is closed below.
        TX11Selection selection(own, 100);
        EXPECT_FALSE(selection.HasText());
        EXPECT_EQ(selection.Text(), "");
        // And an answering owner through the same store, once the answer kept for the paste
        // is dropped, as the presenter drops it when it handles the next events.
        Peer->Own("à la carte", TSelectionPeer::TAnswer::Whole);
        // The new owner must be in place before the kept answer is dropped, or the next read could
        // ask too early.
        ASSERT_TRUE(WaitReady());
        selection.Forget();
        EXPECT_EQ(selection.Text(), "à la carte");
    }
    XCloseDisplay(own);
}

TEST_F(X11SelectionTest, ALargeTextSentInPiecesPastesWhole)
{
    std::string text;
    // The text comes to exactly 4500 bytes, so the peer sends four pieces of 1000, one of 500 and
    // the empty one that ends the transfer.
    for (int i = 0; text.size() < 4500; ++i)
        text += "第" + std::to_string(i) + "行 ";
    Peer->Own(text, TSelectionPeer::TAnswer::InPieces);
    ASSERT_TRUE(WaitReady());
    // The test pumps no loop here, so the pieces are gathered within this one call.
    EXPECT_EQ(Clipboard().AsText(), text);
}

TEST_F(X11SelectionTest, TheLastCopyStaysOnTheClipboardWhenThePresenterGoes)
{
    Clipboard().SetAsText("最后一次");
    // From here on no presenter serves the display, so the text has to come from what the
    // clipboard kept.
    Presenter.reset();
    EXPECT_EQ(Clipboard().AsText(), "最后一次");
    // Empties the clipboard so that this text is not left on it after the test.
    Clipboard().Clear();
}

} // namespace
