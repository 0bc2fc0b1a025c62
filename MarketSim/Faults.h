#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A fault switch: what the server does instead of, or to, its answer to one function code.
//
//   refuse:CODE:RETURNCODE   answer with that return code and a refusal text
//   delay:CODE:MS            answer MS milliseconds late (later answers on the connection wait too)
//   drop:CODE                close the connection instead of answering
//   garble:CODE              answer with a header whose marker bytes are wrong
//
// CODE is a function code or '*' for every code but the control codes. A suffix "#N" makes the
// switch fire N times and then vanish; without it the switch stays until cleared. A last suffix
// "@TRADER" aims it at that trader's requests (and logins) on any connection; without it a switch
// set by a client acts only on that client's connection, one from the command line on every one.
struct TFault {
    enum class TKind { Refuse, Delay, Drop, Garble };

    TKind Kind = TKind::Refuse;
    int Code = -1;  // -1: every code
    std::string ReturnCode;
    int DelayMs = 0;
    int Remaining = -1;  // -1: no limit
    std::string Trader;  // empty: not aimed at a trader
    int Owner = 0;       // the connection that set it; 0: the command line
};

// The request a switch is asked about: its code, its connection and the trader it is for (the
// connection's logged-in trader, or the trader a login names).
struct TFaultTarget {
    std::uint16_t Code = 0;
    int Connection = 0;
    std::string Trader;
};

// Reads a switch; on failure error says why.
bool ParseFault(std::string_view spec, TFault& fault, std::string& error);
std::string DescribeFault(const TFault& fault);

// The switches in force. Safe from any thread.
class TFaultTable {
public:
    void Add(const TFault& fault);
    // The switches the owner set (0: those of the command line); code -1: of every code.
    void Clear(int owner, int code = -1);
    // The first switch that applies to the request, counted down; nothing when none applies.
    std::optional<TFault> Take(const TFaultTarget& target);
    std::size_t Count() const;

private:
    mutable std::mutex FLock;
    std::vector<TFault> FFaults;
};
