#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Host/TcpChannel.h"

class THostSettings;

// The host's four channels, "Trade", "Market", "FTP" and "Operation", made from the settings:
//
//   [Channels]
//   Address=127.0.0.1:7100      every channel's market address
//   Trade=127.0.0.1:7101        (optional) one channel's own address
//   ConnectTimeout=3000         ms
//   RequestTimeout=10000        ms a synchronous request waits for its answer
//   ReconnectMin=100            ms before the first reconnection, doubling ...
//   ReconnectMax=5000           ... up to this
//   Heartbeat=20000             ms of silence before the channel sends an echo; 0: never
//
// A market address given on the command line replaces Address. Without any address the host
// has no channels.
class THostChannels {
public:
    static const std::vector<std::string>& Names();

    THostChannels(const THostSettings& settings, const std::string& marketAddress, TTcpChannel::TLog log);
    ~THostChannels();
    THostChannels(const THostChannels&) = delete;
    THostChannels& operator=(const THostChannels&) = delete;

    bool Empty() const { return FChannels.empty(); }
    // The channel of that name (letter case ignored), or nullptr.
    TTcpChannel* Find(const std::string& name) const;
    const std::vector<std::unique_ptr<TTcpChannel>>& All() const { return FChannels; }
    void OpenAll();
    void CloseAll();

private:
    std::vector<std::unique_ptr<TTcpChannel>> FChannels;
};
