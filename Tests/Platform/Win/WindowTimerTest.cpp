#include <gtest/gtest.h>

#include <vector>

#include "Platform/Base/Clock.h"
#include "Platform/Win/WindowSystem.h"

namespace {

// Timers on a fake clock: tests move time and pump, never sleep.
class WindowTimerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        PreviousClock = Clock::Install(&Fake);
        Window = AllocateHWnd([this](TMessage& m) {
            if (m.Msg == WM_TIMER) {
                Fired.push_back(m.WParam);
                if (OnTimer)
                    OnTimer(m.WParam);
            } else {
                Fired.push_back(1000 + m.Msg);
            }
        });
    }
    void TearDown() override { Clock::Install(PreviousClock); }

    // Moves the clock and pumps; answers the timer ids fired meanwhile.
    std::vector<UINT_PTR> Advance(std::uint32_t ms)
    {
        Fake.Advance(ms);
        Fired.clear();
        ProcessMessages();
        return Fired;
    }

    FakeClock Fake;
    Clock* PreviousClock = nullptr;
    TWindowSystem System;
    TWindowSystemScope Scope{System};
    HWND Window = 0;
    std::vector<UINT_PTR> Fired;
    std::function<void(UINT_PTR)> OnTimer;
};

using Ids = std::vector<UINT_PTR>;

TEST_F(WindowTimerTest, FiresEachIntervalFromThePumpOnly)
{
    ASSERT_NE(SetTimer(Window, 7, 100), 0u);
    EXPECT_EQ(Advance(99), Ids{});
    Fake.Advance(1);
    EXPECT_TRUE(Fired.empty());
    EXPECT_EQ(Advance(0), Ids{7});
    EXPECT_EQ(Advance(0), Ids{});
    EXPECT_EQ(Advance(100), Ids{7});
}

TEST_F(WindowTimerTest, TimersOfDifferentIntervalsInterleaveByDueTime)
{
    SetTimer(Window, 1, 100);
    SetTimer(Window, 2, 250);
    Ids all;
    for (int step = 0; step < 10; ++step)
        for (UINT_PTR id : Advance(50))
            all.push_back(id);
    EXPECT_EQ(all, (Ids{1, 1, 2, 1, 1, 1, 2}));
}

TEST_F(WindowTimerTest, KillStopsAndRestartCountsAgain)
{
    SetTimer(Window, 1, 100);
    SetTimer(Window, 2, 100);
    EXPECT_TRUE(KillTimer(Window, 1));
    EXPECT_FALSE(KillTimer(Window, 1));
    EXPECT_FALSE(KillTimer(Window, 3));
    EXPECT_EQ(Advance(60), Ids{});
    SetTimer(Window, 2, 100);
    EXPECT_EQ(Advance(60), Ids{});
    EXPECT_EQ(Advance(40), Ids{2});
}

TEST_F(WindowTimerTest, TimerKilledInItsOwnHandlerFiresOnce)
{
    OnTimer = [this](UINT_PTR id) { KillTimer(Window, id); };
    SetTimer(Window, 4, 50);
    EXPECT_EQ(Advance(50), Ids{4});
    EXPECT_EQ(Advance(500), Ids{});
}

TEST_F(WindowTimerTest, WindowGoingInItsTimerHandlerIsSafe)
{
    OnTimer = [this](UINT_PTR) { DeallocateHWnd(Window); };
    SetTimer(Window, 1, 50);
    SetTimer(Window, 2, 50);
    EXPECT_EQ(Advance(50), Ids{1});
    EXPECT_EQ(Advance(500), Ids{});
}

TEST_F(WindowTimerTest, SurvivesTheTickCounterWrapping)
{
    Fake.SetTick(0xFFFFFFFFu - 40);
    SetTimer(Window, 1, 100);
    EXPECT_EQ(Advance(99), Ids{});
    EXPECT_EQ(Advance(1), Ids{1});
    EXPECT_EQ(Advance(99), Ids{});
    EXPECT_EQ(Advance(1), Ids{1});
}

TEST_F(WindowTimerTest, LateTimerFiresOnceThenKeepsItsPeriodFromThen)
{
    SetTimer(Window, 1, 100);
    EXPECT_EQ(Advance(3600000), Ids{1});
    EXPECT_EQ(Advance(0), Ids{});
    EXPECT_EQ(Advance(99), Ids{});
    EXPECT_EQ(Advance(1), Ids{1});
}

TEST_F(WindowTimerTest, SlowHandlerDoesNotKeepThePumpBusy)
{
    // Each tick takes longer than the interval; one pass of the pump still ends.
    OnTimer = [this](UINT_PTR) { Fake.Advance(1000); };
    SetTimer(Window, 1, 100);
    EXPECT_EQ(Advance(100), Ids{1});
    EXPECT_EQ(Advance(0), Ids{1});
}

TEST_F(WindowTimerTest, PostedMessagesGoBeforeADueTimer)
{
    SetTimer(Window, 1, 100);
    Fake.Advance(100);
    PostMessage(Window, WM_USER, 0, 0);
    Fired.clear();
    ProcessMessages();
    EXPECT_EQ(Fired, (Ids{1000 + WM_USER, 1}));
}

TEST_F(WindowTimerTest, IntervalBelowTheMinimumIsRaisedToIt)
{
    SetTimer(Window, 1, 0);
    EXPECT_EQ(Advance(USER_TIMER_MINIMUM - 1), Ids{});
    EXPECT_EQ(Advance(1), Ids{1});
}

TEST_F(WindowTimerTest, HandleMessageDeliversADueTimer)
{
    SetTimer(Window, 3, 100);
    Fake.Advance(100);
    Fired.clear();
    EXPECT_TRUE(HandleMessage());
    EXPECT_EQ(Fired, Ids{3});
}

TEST(WindowTimerRealClock, HandleMessageWaitsForTheNextTimer)
{
    TWindowSystem system;
    TWindowSystemScope scope(system);
    int ticks = 0;
    HWND window = AllocateHWnd([&](TMessage& m) {
        if (m.Msg == WM_TIMER)
            ++ticks;
    });
    SetTimer(window, 1, USER_TIMER_MINIMUM);
    while (ticks < 3)
        ASSERT_TRUE(HandleMessage());
    DeallocateHWnd(window);
}

} // namespace
