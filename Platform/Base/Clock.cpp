#include "Platform/Base/Clock.h"

#include <atomic>
#include <chrono>
#include <ctime>

namespace {
SystemClock& TheSystemClock()
{
    static SystemClock clock;
    return clock;
}
std::atomic<Clock*> CurrentClock{nullptr};
} // namespace

Clock& Clock::Current()
{
    Clock* c = CurrentClock.load(std::memory_order_acquire);
    return c ? *c : TheSystemClock();
}

Clock* Clock::Install(Clock* clock)
{
    Clock* previous = CurrentClock.exchange(clock, std::memory_order_acq_rel);
    return previous ? previous : &TheSystemClock();
}

std::uint32_t SystemClock::TickCount()
{
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    return static_cast<std::uint32_t>(ms);  // wraps like the original's 32-bit counter
}

TDateTime SystemClock::LocalNow()
{
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    // Local wall time expressed as seconds since the Unix epoch, then as days since 1899-12-30.
    double localSeconds = static_cast<double>(t + local.tm_gmtoff) + ms / 1000.0;
    return 25569.0 + localSeconds / 86400.0;
}
