/*
 * Drives a TTimer on a fake clock, so its ticks are checked to the millisecond without real
 * waiting. Run moves the clock in steps and pumps after each one, and returns the readings at
 * which the handler ran.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/VCL/ExtCtrls.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

class TimerTest : public VclTest::World {
protected:
    // The clock readings (ms since the start) at which the timer fired.
    std::vector<int> Run(int until, int step)
    {
        // The end is an absolute reading and Now carries over between calls, so Run(700, 10) after
        // Run(350, 10) goes on from 350.
        std::vector<int> fired;
        Timer.OnTimer = [&](TObject*) { fired.push_back(Now); };
        for (; Now < until;) {
            // Now moves first, because the handler runs inside Advance and records it.
            Now += step;
            Advance(static_cast<std::uint32_t>(step));
        }
        // The handler refers to the local vector, so it must not outlive this call.
        Timer.OnTimer = nullptr;
        return fired;
    }

    int Now = 0;
    TComponent Owner{nullptr};
    TTimer Timer{&Owner};
};

TEST_F(TimerTest, FiresEveryIntervalWhileEnabled)
{
    Timer.SetInterval(100);
    EXPECT_EQ(Run(350, 10), (std::vector<int>{100, 200, 300}));
    Timer.SetEnabled(false);
    EXPECT_EQ(Run(700, 10), (std::vector<int>{}));
    Timer.SetEnabled(true); // counted again from the moment it is enabled
    EXPECT_EQ(Run(900, 10), (std::vector<int>{800, 900}));
}

TEST_F(TimerTest, ANewIntervalStartsFromNow)
{
    Timer.SetInterval(100);
    Run(50, 10);
    Timer.SetInterval(200);
    // The interval was changed at 50, so the ticks come at 50 + 200 and 50 + 400.
    EXPECT_EQ(Run(500, 10), (std::vector<int>{250, 450}));
    Timer.SetInterval(0);
    EXPECT_EQ(Run(1000, 10), (std::vector<int>{}));
}

TEST_F(TimerTest, ADefaultTimerFiresEverySecondAndMissedPeriodsFireOnce)
{
    EXPECT_TRUE(Timer.Enabled());
    EXPECT_EQ(Timer.Interval(), 1000u);
    EXPECT_EQ(Run(2000, 500), (std::vector<int>{1000, 2000}));
    // Three periods pass in each step of 3000, yet each step fires once. The loop tests before
    // stepping, so it runs on from 5000 to 8000.
    EXPECT_EQ(Run(6000, 3000), (std::vector<int>{5000, 8000}));
}

TEST_F(TimerTest, AnExceptionFromTheHandlerIsReportedAndTheTimerGoesOn)
{
    Timer.SetInterval(100);
    int calls = 0;
    Timer.OnTimer = [&](TObject*) {
        ++calls;
        throw Exception("tick failed");
    };
    Advance(100);
    Advance(100);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Errors, (std::vector<std::string>{"tick failed", "tick failed"}));
    Timer.OnTimer = nullptr;
}

TEST_F(TimerTest, AFreedTimerNeverFiresAgain)
{
    int calls = 0;
    auto* timer = new TTimer(&Owner);
    timer->SetInterval(100);
    timer->OnTimer = [&](TObject*) { ++calls; };
    Advance(100);
    EXPECT_EQ(calls, 1);
    timer->Free();
    Advance(100);
    Advance(100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Owner.ComponentCount(), 1); // only the fixture's own timer
}

} // namespace
