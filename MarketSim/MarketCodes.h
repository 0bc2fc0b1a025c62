#pragma once
#include <cstdint>

// The server's own function codes, below every code of the trading module (see Protocol.md).
enum : std::uint16_t {
    mcLogin = 1,
    mcSubscribe = 2,
    mcUnsubscribe = 3,
    mcEcho = 4,
    mcPush = 5,
    mcFault = 6,
    mcBulk = 7,
    mcPushToTrader = 8,
    mcJournal = 9,
};

// Codes that steer the server itself; a fault switch for every code leaves them alone.
constexpr bool IsControlCode(std::uint16_t code)
{
    return code == mcSubscribe || code == mcUnsubscribe || code == mcPush || code == mcFault || code == mcPushToTrader ||
           code == mcJournal;
}
