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
// switch fire N times and then vanish; without it the switch stays until cleared.
struct TFault {
    enum class TKind { Refuse, Delay, Drop, Garble };

    TKind Kind = TKind::Refuse;
    int Code = -1;  // -1: every code
    std::string ReturnCode;
    int DelayMs = 0;
    int Remaining = -1;  // -1: no limit
};

// Reads a switch; on failure error says why.
bool ParseFault(std::string_view spec, TFault& fault, std::string& error);
std::string DescribeFault(const TFault& fault);

// The switches in force. Safe from any thread.
class TFaultTable {
public:
    void Add(const TFault& fault);
    void Clear();
    void Clear(int code);
    // The first switch for code, counted down; nothing when none applies.
    std::optional<TFault> Take(std::uint16_t code);
    std::size_t Count() const;

private:
    mutable std::mutex FLock;
    std::vector<TFault> FFaults;
};
