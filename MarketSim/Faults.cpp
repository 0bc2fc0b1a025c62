#include "MarketSim/Faults.h"

#include <algorithm>
#include <charconv>

#include "MarketSim/MarketCodes.h"

namespace {

std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        auto at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

bool Number(std::string_view text, int low, int high, int& value)
{
    if (text.empty())
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && value >= low && value <= high;
}

} // namespace

bool ParseFault(std::string_view spec, TFault& fault, std::string& error)
{
    fault = TFault{};
    if (auto at = spec.rfind('@'); at != std::string_view::npos) {
        fault.Trader = std::string(spec.substr(at + 1));
        if (fault.Trader.empty() || fault.Trader.size() > 32 ||
            !std::all_of(fault.Trader.begin(), fault.Trader.end(), [](char c) { return c > ' ' && c < 127; })) {
            error = "the trader after '@' must be 1 to 32 printable characters";
            return false;
        }
        spec = spec.substr(0, at);
    }
    if (auto hash = spec.find('#'); hash != std::string_view::npos) {
        if (!Number(spec.substr(hash + 1), 1, 1000000, fault.Remaining)) {
            error = "the count after '#' must be a whole number from 1";
            return false;
        }
        spec = spec.substr(0, hash);
    }
    auto parts = Split(spec, ':');
    std::string_view kind = parts[0];
    std::size_t wanted;
    if (kind == "refuse") {
        fault.Kind = TFault::TKind::Refuse;
        wanted = 3;
    } else if (kind == "delay") {
        fault.Kind = TFault::TKind::Delay;
        wanted = 3;
    } else if (kind == "drop") {
        fault.Kind = TFault::TKind::Drop;
        wanted = 2;
    } else if (kind == "garble") {
        fault.Kind = TFault::TKind::Garble;
        wanted = 2;
    } else {
        error = "unknown fault \"" + std::string(kind) + "\" (refuse, delay, drop or garble)";
        return false;
    }
    if (parts.size() != wanted) {
        error = std::string("\"").append(kind).append("\" takes ").append(wanted == 3 ? "KIND:CODE:VALUE" : "KIND:CODE");
        return false;
    }
    if (parts[1] != "*" && !Number(parts[1], 0, 0xFFFF, fault.Code)) {
        error = "the function code must be 0 to 65535 or '*'";
        return false;
    }
    if (fault.Code == mcFault) {
        error = "the fault control code itself cannot be faulted";
        return false;
    }
    if (fault.Kind == TFault::TKind::Refuse) {
        fault.ReturnCode = std::string(parts[2]);
        if (fault.ReturnCode.size() != 5 || fault.ReturnCode == "00000" ||
            !std::all_of(fault.ReturnCode.begin(), fault.ReturnCode.end(), [](char c) { return c > ' ' && c < 127; })) {
            error = "a refusal needs a return code of five characters other than 00000";
            return false;
        }
    }
    if (fault.Kind == TFault::TKind::Delay && !Number(parts[2], 0, 600000, fault.DelayMs)) {
        error = "the delay must be 0 to 600000 ms";
        return false;
    }
    return true;
}

std::string DescribeFault(const TFault& fault)
{
    static const char* kinds[] = {"refuse", "delay", "drop", "garble"};
    std::string text = kinds[static_cast<int>(fault.Kind)];
    text += ':';
    text += fault.Code < 0 ? std::string("*") : std::to_string(fault.Code);
    if (fault.Kind == TFault::TKind::Refuse)
        text.append(":").append(fault.ReturnCode);
    if (fault.Kind == TFault::TKind::Delay)
        text.append(":").append(std::to_string(fault.DelayMs));
    if (fault.Remaining > 0)
        text.append("#").append(std::to_string(fault.Remaining));
    if (!fault.Trader.empty())
        text.append("@").append(fault.Trader);
    return text;
}

void TFaultTable::Add(const TFault& fault)
{
    std::lock_guard<std::mutex> guard(FLock);
    FFaults.push_back(fault);
}

void TFaultTable::Clear(int owner, int code)
{
    std::lock_guard<std::mutex> guard(FLock);
    std::erase_if(FFaults, [&](const TFault& f) { return f.Owner == owner && (code < 0 || f.Code == code); });
}

std::optional<TFault> TFaultTable::Take(const TFaultTarget& target)
{
    std::lock_guard<std::mutex> guard(FLock);
    auto it = std::find_if(FFaults.begin(), FFaults.end(), [&](const TFault& f) {
        const bool code = f.Code == target.Code || (f.Code < 0 && !IsControlCode(target.Code));
        const bool aimed = !f.Trader.empty() ? f.Trader == target.Trader : f.Owner == 0 || f.Owner == target.Connection;
        return code && aimed;
    });
    if (it == FFaults.end())
        return std::nullopt;
    TFault taken = *it;
    if (it->Remaining > 0 && --it->Remaining == 0)
        FFaults.erase(it);
    return taken;
}

std::size_t TFaultTable::Count() const
{
    std::lock_guard<std::mutex> guard(FLock);
    return FFaults.size();
}
