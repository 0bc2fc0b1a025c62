#pragma once
#include <atomic>
#include <cstdint>

// Days since 1899-12-30; the fraction is the time of day.
using TDateTime = double;

// The one source of time: a 32-bit millisecond tick counter and the local date-time.
// Tests install a FakeClock and advance it instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::uint32_t TickCount() = 0;
    virtual TDateTime LocalNow() = 0;

    // The clock in force; never null (the system clock unless replaced).
    static Clock& Current();
    // Replaces the clock in force; nullptr restores the system clock. Returns the previous one.
    static Clock* Install(Clock* clock);
};

class SystemClock : public Clock {
public:
    std::uint32_t TickCount() override;
    TDateTime LocalNow() override;
};

// Read from I/O threads (packets stamp the tick) while the test thread advances it, hence atomic.
class FakeClock : public Clock {
public:
    explicit FakeClock(TDateTime now = 46000.5, std::uint32_t tick = 1000) : FNow(now), FTick(tick) {}
    std::uint32_t TickCount() override { return FTick; }
    TDateTime LocalNow() override { return FNow; }
    // Moves both the tick counter and the local time forward.
    void Advance(std::uint32_t ms)
    {
        FTick += ms;
        FNow += ms / 86400000.0;
    }
    void SetNow(TDateTime now) { FNow = now; }
    void SetTick(std::uint32_t tick) { FTick = tick; }

private:
    std::atomic<TDateTime> FNow;
    std::atomic<std::uint32_t> FTick;
};

// Shorthands for the clock in force.
inline std::uint32_t GetTickCount() { return Clock::Current().TickCount(); }
