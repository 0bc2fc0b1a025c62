// The yjmarket program as scripts start it.
#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <thread>

#include "Host/TcpChannel.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uSocketPacket.h"
#include "Tests/EndToEnd/EndToEndSupport.h"

namespace {

using namespace EndToEnd;

std::unique_ptr<TTcpChannel> Channel(const std::string& address, TWindowSystem& ui, int timeoutMs = 5000)
{
    TTcpChannelSettings s;
    s.Address = address;
    s.RequestTimeoutMs = timeoutMs;
    auto channel = std::make_unique<TTcpChannel>("Trade", s, nullptr, ui);
    channel->Open();
    return channel;
}

std::string Echo(TTcpChannel& channel, const std::string& body, std::string* returnCode = nullptr,
                 std::uint16_t code = 4)
{
    TSocketPacket request(0, code);
    request.SetBodyText(body);
    TSocketPacket answer;
    if (channel.Request(request, &answer) != 1)
        return "failed: " + channel.GetLastError();
    if (returnCode)
        *returnCode = answer.GetReturnCode();
    return answer.GetBodyText();
}

TEST(MarketBinary, PrintsItsAddressFirstAndStopsCleanlyOnSigterm)
{
    TMarketProcess market;
    ASSERT_FALSE(market.Address.empty()) << market.Output();
    EXPECT_EQ(market.Output().rfind("listening on 127.0.0.1:", 0), 0u);
    TWindowSystem ui;
    auto channel = Channel(market.Address, ui);
    ASSERT_TRUE(channel->WaitConnected(5000));
    EXPECT_EQ(Echo(*channel, "hello"), "hello");
    market.Signal(SIGTERM);
    EXPECT_EQ(market.Wait(10000), 0);
    EXPECT_NE(market.Output().find("\nstopped\n"), std::string::npos) << market.Output();
}

TEST(MarketBinary, StopsWhenItsInputClosesIfAsked)
{
    TMarketProcess market({"--exit-on-stdin-close", "--quiet"});
    ASSERT_FALSE(market.Address.empty()) << market.Output();
    market.CloseStdin();
    EXPECT_EQ(market.Wait(10000), 0);
    EXPECT_NE(market.Output().find("standard input closed: stopping"), std::string::npos) << market.Output();
}

TEST(MarketBinary, RefusesBadArgumentsAndNonLoopbackAddresses)
{
    struct Case {
        std::vector<std::string> Args;
        int Exit;
        const char* Says;
    };
    const Case cases[] = {
        {{MarketBinary()}, 2, "usage: yjmarket"},
        {{MarketBinary(), "--fault", "melt:4", "127.0.0.1:0", MarketData()}, 2, "unknown fault \"melt\""},
        {{MarketBinary(), "0.0.0.0:0", MarketData()}, 1, "listens on 127.x.x.x:PORT only"},
        {{MarketBinary(), "--max-bulk", "16777217", "127.0.0.1:0", MarketData()}, 2, "usage: yjmarket"},
        {{MarketBinary(), "--idle-timeout", "0", "127.0.0.1:0", MarketData()}, 2, "usage: yjmarket"},
        {{MarketBinary(), "--frame-timeout", "-5", "127.0.0.1:0", MarketData()}, 2, "usage: yjmarket"},
        {{MarketBinary(), "127.0.0.1:0", "/nonexistent/folder"}, 1, "no Traders.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Args.size() > 1 ? c.Args[1] : "no arguments");
        TChildProcess run(c.Args);
        EXPECT_EQ(run.Wait(10000), c.Exit);
        EXPECT_NE(run.Output().find(c.Says), std::string::npos) << run.Output();
    }
}

TEST(MarketBinary, FaultSwitchesFromTheCommandLineApply)
{
    TMarketProcess market({"--fault", "refuse:4:00042#1"});
    ASSERT_FALSE(market.Address.empty()) << market.Output();
    EXPECT_NE(market.Output().find("fault switch refuse:4:00042#1"), std::string::npos);
    TWindowSystem ui;
    auto channel = Channel(market.Address, ui);
    ASSERT_TRUE(channel->WaitConnected(5000));
    std::string code;
    Echo(*channel, "first", &code);
    EXPECT_EQ(code, "00042");
    EXPECT_EQ(Echo(*channel, "second", &code), "second");
    EXPECT_EQ(code, "00000");
}

TEST(MarketBinary, TheControlCodesAreAnsweredOnlyWithTheControlOption)
{
    TWindowSystem ui;
    std::string code;
    {
        // As the main job starts it.
        TMarketProcess market({"--quiet"});
        ASSERT_FALSE(market.Address.empty()) << market.Output();
        auto channel = Channel(market.Address, ui);
        ASSERT_TRUE(channel->WaitConnected(5000));
        EXPECT_EQ(Echo(*channel, "refuse:4:00042", &code, 6), Gbk::FromUtf8("功能号6未实现"));
        EXPECT_EQ(code, "99999");
        EXPECT_EQ(Echo(*channel, "still answered", &code), "still answered");
    }
    TMarketProcess market({"--quiet", "--control", "--max-bulk", "1000"});
    ASSERT_FALSE(market.Address.empty()) << market.Output();
    auto channel = Channel(market.Address, ui);
    ASSERT_TRUE(channel->WaitConnected(5000));
    EXPECT_EQ(Echo(*channel, "refuse:4:00042#1", &code, 6), "ok");
    Echo(*channel, "refused", &code);
    EXPECT_EQ(code, "00042");
    EXPECT_EQ(Echo(*channel, "1000", &code, 7).size(), 1000u);
    EXPECT_EQ(Echo(*channel, "1001", &code, 7), Gbk::FromUtf8("长度超过1000字节"));
}

TEST(MarketBinary, AHundredConnectionsAreAnsweredWithoutLoss)
{
    TMarketProcess market({"--quiet"});
    ASSERT_FALSE(market.Address.empty()) << market.Output();
    constexpr int Connections = 100;
    constexpr int Rounds = 20;
    TWindowSystem ui;
    std::vector<std::unique_ptr<TTcpChannel>> channels;
    for (int i = 0; i < Connections; ++i)
        channels.push_back(Channel(market.Address, ui, 20000));
    for (auto& c : channels)
        ASSERT_TRUE(c->WaitConnected(10000));
    std::atomic<int> answered{0};
    std::atomic<int> wrong{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < Connections; ++i)
        clients.emplace_back([&, i] {
            for (int r = 0; r < Rounds; ++r) {
                std::string body = std::to_string(i) + ":" + std::to_string(r) + std::string(static_cast<std::size_t>(r * 97), 'x');
                if (Echo(*channels[static_cast<std::size_t>(i)], body) == body)
                    ++answered;
                else
                    ++wrong;
            }
        });
    for (auto& t : clients)
        t.join();
    EXPECT_EQ(answered, Connections * Rounds);
    EXPECT_EQ(wrong, 0);
    channels.clear();
    market.Signal(SIGTERM);
    EXPECT_EQ(market.Wait(10000), 0);
}

} // namespace
