/*
 * Checks a window system in which each handle has a method: a send runs the method at once, while
 * posts and tasks wait in one queue for the pump. The fixture puts an instance of its own in
 * force, so free functions such as PostMessage reach it. Recorder windows append what they receive
 * to Log, and comparing the whole log checks order and content together. Other tests cover stale
 * handles, threads, quitting and peeking, and those at the end swap the instance in force by hand
 * to see that calls follow it.
 */
#include "Platform/Win/WindowSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Platform/Base/Exception.h"

namespace {

// The numbers other units write as literals must be the Windows ones.
static_assert(VK_F2 == 113 && VK_TAB == 9 && VK_DELETE == 46 && VK_RETURN == 13 && VK_ESCAPE == 27);
static_assert(WM_NEXTDLGCTL == 40 && WM_COPYDATA == 74 && WM_TIMER == 275 && WM_QUIT == 18);
static_assert(WM_NCLBUTTONDOWN == 161 && WM_NCLBUTTONDBLCLK == 163 && WM_LBUTTONDOWN == 513 && WM_LBUTTONDBLCLK == 515);

// One logged message. The defaulted equality lets whole logs be compared in one check; handlers
// that are not recorders put a plain 0 or 1 in Window to mark who wrote the entry.
struct Seen {
    HWND Window;
    UINT Msg;
    WPARAM WParam;
    LPARAM LParam;
    friend bool operator==(const Seen&, const Seen&) = default;
};

// Every test runs in a window system of its own, put in force for the free functions.
class WindowSystemTest : public ::testing::Test {
protected:
    HWND Recorder()
    {
        // The handle is known only after allocation; the method reads it back from the slot.
        auto slot = std::make_shared<HWND>(0);
        *slot = AllocateHWnd([this, slot](TMessage& m) {
            Log.push_back({*slot, m.Msg, m.WParam, m.LParam});
            // The sum shows a sender that the answer came from this method: 20 and 3 give 23.
            m.Result = static_cast<LRESULT>(m.WParam) + m.LParam;
        });
        return *slot;
    }

    TWindowSystem System;
    // Declared after System, so it is destroyed first and the instance is out of force before it
    // goes.
    TWindowSystemScope Scope{System};
    std::vector<Seen> Log;
};

TEST_F(WindowSystemTest, SendRunsAtOnceAndPostWaitsForThePump)
{
    HWND a = Recorder();
    HWND b = Recorder();
    EXPECT_TRUE(PostMessage(a, WM_USER + 1, 1, 0));
    // This send overtakes the message posted just before it, which stays in the queue until the
    // pump.
    EXPECT_EQ(SendMessage(b, WM_USER + 2, 20, 3), 23);
    EXPECT_EQ(Log, (std::vector<Seen>{{b, WM_USER + 2, 20, 3}}));

    ProcessMessages();
    EXPECT_EQ(Log, (std::vector<Seen>{{b, WM_USER + 2, 20, 3}, {a, WM_USER + 1, 1, 0}}));
    ProcessMessages();
    EXPECT_EQ(Log.size(), 2u);
}

TEST_F(WindowSystemTest, PostedMessagesAndTasksKeepTheirOrderIncludingWhatTheyPost)
{
    HWND b = Recorder();
    HWND a = AllocateHWnd([&](TMessage& m) {
        Log.push_back({0, m.Msg, m.WParam, m.LParam});
        if (m.Msg == WM_USER) {
            // The post joins the end of the queue while the send below runs inside this call, so +
            // 2 is logged before + 3. The task and the + 1 message were already waiting and come
            // in between, and the same pump still reaches + 3.
            PostMessage(b, WM_USER + 3, 0, 0);
            SendMessage(b, WM_USER + 2, 0, 0);
        }
    });
    PostMessage(a, WM_USER, 0, 0);
    PostTask([&] { Log.push_back({0, 0, 99, 0}); });
    PostMessage(b, WM_USER + 1, 0, 0);
    ProcessMessages();

    const std::vector<Seen> expected{
        {0, WM_USER, 0, 0}, {b, WM_USER + 2, 0, 0}, {0, 0, 99, 0}, {b, WM_USER + 1, 0, 0}, {b, WM_USER + 3, 0, 0}};
    EXPECT_EQ(Log, expected);
}

TEST_F(WindowSystemTest, NestedSendsUnwindInOrder)
{
    std::vector<std::string> trace;
    HWND self = 0;
    self = AllocateHWnd([&](TMessage& m) {
        trace.push_back("in " + std::to_string(m.WParam));
        m.Result = static_cast<LRESULT>(m.WParam);
        // The levels add up to 3 + 2 + 1 + 0 = 6. Each keeps its own message during the nested
        // send, as m.WParam is read again for the "out" entry.
        if (m.WParam > 0)
            m.Result += SendMessage(self, WM_USER, m.WParam - 1, 0);
        trace.push_back("out " + std::to_string(m.WParam));
    });
    EXPECT_EQ(SendMessage(self, WM_USER, 3, 0), 6);
    EXPECT_EQ(trace, (std::vector<std::string>{"in 3", "in 2", "in 1", "in 0", "out 0", "out 1", "out 2", "out 3"}));
}

TEST_F(WindowSystemTest, NoWindowAndGoneWindowsAreNoOps)
{
    HWND gone = Recorder();
    EXPECT_TRUE(PostMessage(gone, WM_USER, 1, 0));
    DeallocateHWnd(gone);
    // Freeing a handle twice, or freeing 0, does nothing.
    DeallocateHWnd(gone);
    DeallocateHWnd(0);
    TMsg waiting;
    // Zero for the window and for both message bounds means no filter, so this finds the queue
    // free of messages: the post to the freed window is gone.
    EXPECT_FALSE(PeekMessage(waiting, 0, 0, 0, PM_NOREMOVE));

    for (HWND h : {HWND{0}, gone, HWND{12345}, HWND{0x10000 + 1000}}) {
        SCOPED_TRACE(h);
        EXPECT_FALSE(IsWindow(h));
        EXPECT_EQ(SendMessage(h, WM_USER, 1, 1), 0);
        EXPECT_FALSE(PostMessage(h, WM_USER, 1, 1));
        EXPECT_EQ(SetTimer(h, 1, 100), 0u);
        EXPECT_FALSE(KillTimer(h, 1));
    }
    // The message posted before the window went is dropped, not handed to a newcomer.
    HWND next = Recorder();
    // A freed handle is not given straight to the next window, so a caller holding the old one
    // cannot reach the newcomer by mistake.
    EXPECT_NE(next, gone);
    ProcessMessages();
    EXPECT_TRUE(Log.empty());
}

TEST_F(WindowSystemTest, WindowCanDeallocateItselfInsideItsMethod)
{
    // The capture must survive until the method returns; ASan reports it otherwise.
    auto text = std::make_shared<std::string>("still here after the window went");
    std::string seen;
    LRESULT nested = -1;
    HWND self = 0;
    int calls = 0;
    self = AllocateHWnd([&, text](TMessage& m) {
        ++calls;
        // The window is gone from here on: the nested send answers 0 without entering the method
        // again, while the running call still finishes and returns its 7 to the sender.
        DeallocateHWnd(self);
        nested = SendMessage(self, WM_USER, 0, 0);
        seen = *text;
        m.Result = 7;
    });
    // The handler's copy is now the sole owner of the text, so reading it after the window went
    // works only if the handler itself is still alive.
    text.reset();
    EXPECT_EQ(SendMessage(self, WM_USER, 0, 0), 7);
    EXPECT_EQ(nested, 0);
    EXPECT_EQ(seen, "still here after the window went");
    EXPECT_FALSE(IsWindow(self));
    EXPECT_EQ(calls, 1);
}

TEST_F(WindowSystemTest, WindowGoingDuringThePumpDropsItsWaitingMessages)
{
    HWND self = 0;
    int calls = 0;
    self = AllocateHWnd([&](TMessage&) {
        ++calls;
        // The first message removes the window, so its messages 2 and 4 are dropped, while 3,
        // waiting between them for the other window, still arrives.
        DeallocateHWnd(self);
    });
    HWND other = Recorder();
    PostMessage(self, WM_USER, 1, 0);
    PostMessage(self, WM_USER, 2, 0);
    PostMessage(other, WM_USER, 3, 0);
    PostMessage(self, WM_USER, 4, 0);
    ProcessMessages();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Log, (std::vector<Seen>{{other, WM_USER, 3, 0}}));
}

TEST_F(WindowSystemTest, PostsFromManyThreadsArriveAllInEachThreadsOrder)
{
    constexpr int Threads = 8;
    constexpr int PerThread = 2000;
    // Messages and tasks alike run on the pumping thread, so these lists and the total need no
    // lock although eight threads post.
    std::vector<std::vector<int>> received(Threads);
    int total = 0;
    HWND window = AllocateHWnd([&](TMessage& m) {
        received[m.WParam].push_back(static_cast<int>(m.LParam));
        ++total;
    });

    std::vector<std::thread> posters;
    for (int t = 0; t < Threads; ++t)
        posters.emplace_back([&, t] {
            for (int i = 0; i < PerThread; ++i) {
                // Every other one as a task, so messages and tasks share one order.
                if (i % 2 == 0)
                    EXPECT_TRUE(PostMessage(window, WM_USER, static_cast<WPARAM>(t), i));
                else
                    EXPECT_TRUE(PostTask([&, t, i] {
                        // The thread number and the index are captured by value, since the loop
                        // has moved on by the time the task runs.
                        received[t].push_back(i);
                        ++total;
                    }));
            }
        });
    // HandleMessage blocks while the queue is empty and must wake on each post.
    while (total < Threads * PerThread)
        ASSERT_TRUE(HandleMessage());
    for (auto& p : posters)
        p.join();

    for (int t = 0; t < Threads; ++t) {
        ASSERT_EQ(received[t].size(), static_cast<std::size_t>(PerThread)) << "thread " << t;
        // The threads may interleave in any way, but each one's own numbers must come back as 0 to
        // 1999 without a gap.
        for (int i = 0; i < PerThread; ++i)
            ASSERT_EQ(received[t][i], i) << "thread " << t;
    }
}

TEST_F(WindowSystemTest, OnlyTheUIThreadSendsAndPumps)
{
    HWND window = Recorder();
    std::atomic<int> refused{0};
    bool posted = false;
    bool known = false;
    std::thread worker([&] {
        // Counts just the expected exception. Another type would leave the thread function and end
        // the whole test program.
        auto refuses = [&](auto call) {
            try {
                call();
            } catch (const EInvalidOperation&) {
                ++refused;
            }
        };
        refuses([&] { SendMessage(window, WM_USER, 0, 0); });
        // On the UI thread a send to no window simply answers 0. Here it is refused, so the thread
        // is checked even when there is no window to reach.
        refuses([&] { SendMessage(0, WM_USER, 0, 0); });
        refuses([&] { ProcessMessages(); });
        refuses([&] { HandleMessage(); });
        refuses([&] { AllocateHWnd([](TMessage&) {}); });
        refuses([&] { DeallocateHWnd(window); });
        refuses([&] { SetTimer(window, 1, 100); });
        refuses([&] { KillTimer(window, 1); });
        // Asking about a window and posting to it stay open to other threads.
        known = IsWindow(window);
        posted = PostMessage(window, WM_USER, 5, 0);
    });
    // The join also makes the plain bools written by the worker readable here.
    worker.join();
    EXPECT_EQ(refused, 8);
    EXPECT_TRUE(known);
    EXPECT_TRUE(posted);
    EXPECT_TRUE(Log.empty());
    ProcessMessages();
    EXPECT_EQ(Log, (std::vector<Seen>{{window, WM_USER, 5, 0}}));
}

TEST_F(WindowSystemTest, AnotherThreadCanBeDeclaredTheUIThread)
{
    HWND window = Recorder();
    LRESULT answer = 0;
    std::thread ui([&] {
        // The calling thread becomes the UI thread, and the role moves rather than being shared:
        // the test's own thread is refused below until it claims the role back.
        System.SetUIThread();
        answer = SendMessage(window, WM_USER, 2, 2);
    });
    ui.join();
    EXPECT_EQ(answer, 4);
    EXPECT_FALSE(System.IsUIThread());
    EXPECT_THROW(SendMessage(window, WM_USER, 0, 0), EInvalidOperation);
    System.SetUIThread();
    EXPECT_EQ(SendMessage(window, WM_USER, 1, 0), 1);
}

TEST_F(WindowSystemTest, QuitComesAfterWhatWasPostedBeforeIt)
{
    HWND window = Recorder();
    PostMessage(window, WM_USER, 1, 0);
    // Posting the quit does not end the loop yet. It is held back until no message is waiting, so
    // even the one posted after it goes first: the first two calls below handle messages 1 and 2,
    // the third takes the quit.
    PostQuitMessage(3);
    PostMessage(window, WM_USER, 2, 0);
    EXPECT_FALSE(MessageLoopTerminated());

    EXPECT_TRUE(HandleMessage());
    EXPECT_TRUE(HandleMessage());
    EXPECT_FALSE(MessageLoopTerminated());
    EXPECT_TRUE(HandleMessage());
    EXPECT_TRUE(MessageLoopTerminated());
    EXPECT_EQ(MessageLoopExitCode(), 3);
    EXPECT_EQ(Log, (std::vector<Seen>{{window, WM_USER, 1, 0}, {window, WM_USER, 2, 0}}));

    // Terminated and nothing waiting: answers at once instead of blocking a modal loop.
    EXPECT_FALSE(HandleMessage());
    // Must return at once although the queue is empty; if it blocked, the test would hang here.
    WaitMessage();
    // Still handles what arrives later.
    PostMessage(window, WM_USER, 3, 0);
    EXPECT_TRUE(HandleMessage());
    EXPECT_EQ(Log.size(), 3u);
}

TEST_F(WindowSystemTest, PostedQuitIsNotHandedToTheWindow)
{
    HWND window = Recorder();
    // Posted to a window, WM_QUIT still counts as a quit for the loop, with wParam as the exit
    // code, and the window's method never sees it.
    PostMessage(window, WM_QUIT, 5, 0);
    PostMessage(window, WM_USER, 1, 0);
    ProcessMessages();
    EXPECT_TRUE(MessageLoopTerminated());
    EXPECT_EQ(MessageLoopExitCode(), 5);
    EXPECT_EQ(Log, (std::vector<Seen>{{window, WM_USER, 1, 0}}));
}

TEST_F(WindowSystemTest, QuitFromAnotherThreadWakesAWaitingLoop)
{
    std::thread quitter([] { PostQuitMessage(9); });
    // Blocks until the other thread's quit arrives. Taking the quit still counts as handled, and
    // the next call returns false because nothing is left.
    while (HandleMessage()) {
    }
    quitter.join();
    EXPECT_TRUE(MessageLoopTerminated());
    EXPECT_EQ(MessageLoopExitCode(), 9);
}

TEST_F(WindowSystemTest, FailingMethodLosesNoOtherMessage)
{
    HWND failing = AllocateHWnd([](TMessage& m) {
        if (m.WParam == 1)
            throw Exception("method failed");
    });
    HWND window = Recorder();
    PostMessage(failing, WM_USER, 1, 0);
    PostMessage(window, WM_USER, 2, 0);
    // The exception leaves the pump at the failing message, which is already used up. The second
    // message stays queued, and the next pump delivers it.
    EXPECT_THROW(ProcessMessages(), Exception);
    EXPECT_TRUE(Log.empty());
    ProcessMessages();
    EXPECT_EQ(Log, (std::vector<Seen>{{window, WM_USER, 2, 0}}));
    // A send hands the failure to the sender.
    EXPECT_THROW(SendMessage(failing, WM_USER, 1, 0), Exception);
    EXPECT_TRUE(IsWindow(failing));
}

TEST_F(WindowSystemTest, PeekFindsAndRemovesOneWaitingMessage)
{
    HWND a = Recorder();
    HWND b = Recorder();
    // A task waits at the head of the queue, but peeking looks at messages only and finds the
    // WM_KEYDOWN behind it.
    PostTask([] {});
    PostMessage(a, WM_KEYDOWN, VK_TAB, 0);
    PostMessage(b, WM_CHAR, 'x', 0);
    PostMessage(a, WM_CHAR, 'y', 0);

    TMsg msg;
    EXPECT_FALSE(PeekMessage(msg, a, WM_PASTE, WM_PASTE, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(msg, 0, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, a);
    EXPECT_EQ(msg.message, WM_KEYDOWN);
    // Takes 'y' from the middle of the queue: the earlier WM_CHAR belongs to the other window and
    // stays. That is why the final log holds 'x' but no 'y'.
    ASSERT_TRUE(PeekMessage(msg, a, WM_CHAR, WM_CHAR, PM_REMOVE));
    EXPECT_EQ(msg.hwnd, a);
    EXPECT_EQ(msg.wParam, WPARAM{'y'});
    EXPECT_FALSE(PeekMessage(msg, a, WM_CHAR, WM_CHAR, PM_REMOVE));

    ProcessMessages();
    EXPECT_EQ(Log, (std::vector<Seen>{{a, WM_KEYDOWN, VK_TAB, 0}, {b, WM_CHAR, 'x', 0}}));
}

TEST_F(WindowSystemTest, MessagesCarryingAnAddressAreSendOnly)
{
    std::string received;
    HWND window = AllocateHWnd([&](TMessage& m) {
        if (m.Msg != WM_COPYDATA)
            return;
        // The address in lParam is good only while the sender waits, which is why the loop below
        // expects such messages to be refused when posted.
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(m.LParam);
        received.assign(static_cast<const char*>(data->lpData), data->cbData);
        m.Result = 1;
    });
    for (UINT msg : {WM_COPYDATA, WM_SETTEXT, WM_GETTEXT})
        EXPECT_FALSE(PostMessage(window, msg, 0, 0)) << msg;

    std::string text = "ware 1001";
    // The nine characters plus the closing zero make 10 bytes. The expected string below is built
    // with length 10 so that it holds the zero too.
    COPYDATASTRUCT data{0x4F000012, static_cast<DWORD>(text.size() + 1), text.data()};
    EXPECT_EQ(SendMessage(window, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data)), 1);
    EXPECT_EQ(received, std::string("ware 1001", 10));
}

TEST(MessagePacking, MouseCoordinatesAreSigned)
{
    struct Case {
        int X, Y;
    };
    for (Case c : {Case{0, 0}, Case{10, 20}, Case{-1, -5}, Case{32767, -32768}}) {
        // Each coordinate gets 16 bits, so -1 travels as 65535 and must be read back with its
        // sign. The last case holds both ends of the range.
        LPARAM l = MAKELPARAM(static_cast<WORD>(c.X), static_cast<WORD>(c.Y));
        EXPECT_EQ(GET_X_LPARAM(l), c.X);
        EXPECT_EQ(GET_Y_LPARAM(l), c.Y);
    }
    // The delta sits in the upper half of the word pair and must come out negative, untouched by
    // the key flag in the lower half.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(MAKEWPARAM(MK_SHIFT, static_cast<WORD>(-WHEEL_DELTA))), -WHEEL_DELTA);
}

// A window system standing for the host's: the module's free functions must reach it.
class CountingWindowSystem : public TWindowSystem {
public:
    // Counts the call and passes it on unchanged. The count rises only if the free functions call
    // through the virtual method of the instance in force.
    LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        ++Sends;
        return TWindowSystem::SendMessage(window, message, wParam, lParam);
    }
    bool PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        ++Posts;
        return TWindowSystem::PostMessage(window, message, wParam, lParam);
    }
    int Sends = 0;
    int Posts = 0;
};

TEST(WindowSystemAdoption, AdoptedInstanceCarriesEveryCallOfTheAdopter)
{
    CountingWindowSystem host;
    TWindowSystem module;
    TWindowSystemScope moduleScope(module);

    std::vector<Seen> log;
    HWND hostWindow = host.AllocateHWnd([&](TMessage& m) {
        log.push_back({0, m.Msg, m.WParam, m.LParam});
        m.Result = 42;
    });
    // Before adoption the module's calls land in its own registry, which has no such window.
    EXPECT_EQ(SendMessage(hostWindow, WM_USER, 1, 0), 0);
    EXPECT_FALSE(PostMessage(hostWindow, WM_USER, 2, 0));
    // The two failed calls above never got as far as the host.
    EXPECT_EQ(host.Sends, 0);

    // The same handle works from here on, because the free functions now go to the instance that
    // made the window. The earlier instance is returned so that it can be put back.
    TWindowSystem* previous = SetWindowSystem(&host);
    EXPECT_EQ(previous, &module);
    EXPECT_EQ(&WindowSystem(), &host);
    EXPECT_EQ(SendMessage(hostWindow, WM_USER, 3, 0), 42);
    EXPECT_TRUE(PostMessage(hostWindow, WM_USER, 4, 0));
    EXPECT_EQ(host.Sends, 1);
    EXPECT_EQ(host.Posts, 1);

    // A window the module makes after adopting lives in the host's loop.
    HWND moduleWindow = AllocateHWnd([&](TMessage& m) { log.push_back({1, m.Msg, m.WParam, m.LParam}); });
    EXPECT_TRUE(host.IsWindow(moduleWindow));
    EXPECT_FALSE(module.IsWindow(moduleWindow));
    PostMessage(moduleWindow, WM_USER, 5, 0);
    host.ProcessMessages();
    // The module's own pump adds nothing, so the log shows that each message ran once, in the
    // host's loop.
    module.ProcessMessages();
    const std::vector<Seen> expected{{0, WM_USER, 3, 0}, {0, WM_USER, 4, 0}, {1, WM_USER, 5, 0}};
    EXPECT_EQ(log, expected);

    DeallocateHWnd(moduleWindow);
    EXPECT_FALSE(host.IsWindow(moduleWindow));
    SetWindowSystem(previous);
    EXPECT_EQ(&WindowSystem(), &module);
}

TEST(WindowSystemAdoption, InstanceGoingAwayIsNoLongerInForce)
{
    // No scope is used in this test, so this is the instance that serves when no other has been
    // adopted.
    TWindowSystem& own = WindowSystem();
    {
        TWindowSystem passing;
        SetWindowSystem(&passing);
        EXPECT_EQ(&WindowSystem(), &passing);
    }
    // The passing instance was destroyed while still in force, and the free functions fell back to
    // the own one instead of keeping its address.
    EXPECT_EQ(&WindowSystem(), &own);
    // Asking for the own instance, or for none, both return to it.
    TWindowSystem other;
    EXPECT_EQ(SetWindowSystem(&other), &own);
    // Each call returns the instance it replaces, here the other one, even when the new choice is
    // none.
    EXPECT_EQ(SetWindowSystem(nullptr), &other);
    EXPECT_EQ(&WindowSystem(), &own);
    SetWindowSystem(&other);
    EXPECT_EQ(SetWindowSystem(&own), &other);
    EXPECT_EQ(&WindowSystem(), &own);
}

} // namespace
