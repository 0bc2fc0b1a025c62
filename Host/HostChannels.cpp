#include "Host/HostChannels.h"

#include <algorithm>

#include "Host/HostSettings.h"
#include "Platform/Base/SysUtils.h"

namespace {

// The longest wait between reconnections that Host.ini may ask for: ten minutes.
constexpr int MaxReconnectMs = 600000;

} // namespace

const std::vector<std::string>& THostChannels::Names()
{
    static const std::vector<std::string> names{"Trade", "Market", "FTP", "Operation"};
    return names;
}

THostChannels::THostChannels(const THostSettings& settings, const std::string& marketAddress, TTcpChannel::TLog log)
{
    const std::string section = "Channels";
    std::string common = marketAddress.empty() ? settings.Get(section, "Address") : marketAddress;
    for (const std::string& name : Names()) {
        TTcpChannelSettings s;
        s.Address = settings.Get(section, name, common);
        if (s.Address.empty() || !marketAddress.empty())
            s.Address = common;
        if (s.Address.empty())
            continue;
        s.ConnectTimeoutMs = std::max(1, settings.GetInt(section, "ConnectTimeout", s.ConnectTimeoutMs));
        s.RequestTimeoutMs = std::max(1, settings.GetInt(section, "RequestTimeout", s.RequestTimeoutMs));
        s.ReconnectMinMs = std::clamp(settings.GetInt(section, "ReconnectMin", s.ReconnectMinMs), 1, MaxReconnectMs);
        s.HeartbeatMs = std::clamp(settings.GetInt(section, "Heartbeat", s.HeartbeatMs), 0, MaxReconnectMs);
        s.ReconnectMaxMs =
            std::clamp(settings.GetInt(section, "ReconnectMax", s.ReconnectMaxMs), s.ReconnectMinMs, MaxReconnectMs);
        FChannels.push_back(std::make_unique<TTcpChannel>(name, s, log));
    }
}

THostChannels::~THostChannels()
{
    CloseAll();
}

TTcpChannel* THostChannels::Find(const std::string& name) const
{
    for (const auto& channel : FChannels)
        if (SameText(channel->Name(), name))
            return channel.get();
    return nullptr;
}

void THostChannels::OpenAll()
{
    for (const auto& channel : FChannels)
        channel->Open();
}

void THostChannels::CloseAll()
{
    for (const auto& channel : FChannels)
        channel->Close();
}
