#pragma once
// The market server running in the test's own process on a free loopback port, and the host's
// TCP channels to it.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Host/TcpChannel.h"
#include "MarketSim/MarketData.h"
#include "MarketSim/MarketServer.h"
#include "MarketSim/Traders.h"
#include "Platform/Win/WindowSystem.h"
#include "Tests/EndToEnd/EndToEndSupport.h"
#include "Tests/Support/FakeModuleHost.h"
#include "Tests/Support/LineLog.h"
#include "Tests/Support/RecordingWindow.h"

namespace EndToEnd {

// The options of a server for tests: every login must give the password, the control codes are
// answered, and the log goes to the given sink.
inline TMarketServer::TOptions ControlledOptions(const std::string& password, TMarketServer::TLog log)
{
    TMarketServer::TOptions options;
    options.RequiredPassword = password;
    options.Control = true;
    options.Log = std::move(log);
    return options;
}

// The server of a data folder's traders, wares and deals (the shipped folder unless named), started.
inline std::unique_ptr<TMarketServer> StartMarketServer(TMarketServer::TOptions options,
                                                        const std::string& folder = MarketData() + "/")
{
    auto server = std::make_unique<TMarketServer>(std::move(options), TTraderTable::Load(folder), TMarketData::Load(folder));
    server->Start();
    return server;
}

// A channel of that name to the server, waiting up to requestTimeoutMs for an answer and quick to
// connect again; opened, and connected within 3 s.
inline std::unique_ptr<TTcpChannel> OpenChannel(const TMarketServer& server, const std::string& name, int requestTimeoutMs,
                                                TTcpChannel::TLog log, TWindowSystem& ui, int heartbeatMs = 20000)
{
    TTcpChannelSettings settings;
    settings.Address = server.Address();
    settings.RequestTimeoutMs = requestTimeoutMs;
    settings.HeartbeatMs = heartbeatMs;
    settings.ReconnectMinMs = 20;
    settings.ReconnectMaxMs = 100;
    auto channel = std::make_unique<TTcpChannel>(name, settings, std::move(log), ui);
    channel->Open();
    EXPECT_TRUE(channel->WaitConnected(3000)) << name << ": " << channel->GetLastError();
    return channel;
}

// Pumps the window system's messages until done, for a bounded time.
inline bool PumpUntil(TWindowSystem& ui, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(5))
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        ui.ProcessMessages();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ui.ProcessMessages();
    return done();
}

// Every line the trader or an operator could read: the host's log, status lines and boxes, the
// module's messages to its windows, and the channels' and the server's logs.
inline std::vector<std::string> VisibleOutput(const FakeModuleHost& host, const std::vector<RecordingWindow::Received>& messages,
                                              TLines& channelLog, TLines& serverLog)
{
    std::vector<std::string> seen = host.HostLog;
    for (const auto& status : host.StatusLines)
        seen.push_back(status.Text);
    for (const auto& box : host.Boxes)
        seen.push_back(box.Text);
    for (const auto& message : messages)
        seen.push_back(message.Text);
    for (const auto& line : channelLog.Copy())
        seen.push_back(line);
    for (const auto& line : serverLog.Copy())
        seen.push_back(line);
    return seen;
}

} // namespace EndToEnd
