#include "Platform/Sys/SystemParams.h"

#include <atomic>

#include "Platform/Sys/Sound.h"

namespace {

std::atomic<std::uint64_t> Beeps{0};
std::atomic<unsigned> ScrollLines{3};

// The default beep: a short mid tone, as the platform's simple beep sounds.
constexpr unsigned BeepFrequency = 750;
constexpr unsigned BeepDurationMs = 100;

} // namespace

void MessageBeep(unsigned)
{
    Beeps.fetch_add(1, std::memory_order_relaxed);
    TSoundDevice::Current().Beep(BeepFrequency, BeepDurationMs);
}

std::uint64_t MessageBeepCount()
{
    return Beeps.load(std::memory_order_relaxed);
}

unsigned WheelScrollLines()
{
    return ScrollLines.load(std::memory_order_relaxed);
}

void SetWheelScrollLines(unsigned lines)
{
    ScrollLines.store(lines, std::memory_order_relaxed);
}
