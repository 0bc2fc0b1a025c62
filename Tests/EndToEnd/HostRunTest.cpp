// yjhost against yjmarket, as the main job runs them.
#include <gtest/gtest.h>

#include <signal.h>

#include <fstream>

#include "Tests/EndToEnd/EndToEndSupport.h"

namespace {

using namespace EndToEnd;

class HostRunTest : public testing::Test {
protected:
    // The sample installation's settings, pointed at the built module.
    void SetUp() override
    {
        std::string install = SourceDir() + "/Install/";
        std::ofstream(SettingsPath, std::ios::binary)
            << "[Module]\nFolder=" << BinaryDir() << "/Source\nFile=Quarlen.so\n"
            << "[Folders]\nCommonRoot=" << install << "Common\nUserRoot=" << install << "User\nUserData=" << install
            << "UserData\nData=" << install << "Data\n"
            << "[Values]\nTrade.TraderID=T0001\nTrade.DogID=\n"
            << "[State]\nActiveModuleCaption=单项议价\n"
            << "[Channels]\nAddress=127.0.0.1:1\nConnectTimeout=2000\nRequestTimeout=5000\n";
    }
    void TearDown() override { ::unlink(SettingsPath.c_str()); }

    std::vector<std::string> Host(const std::string& market, std::vector<std::string> more = {})
    {
        std::vector<std::string> args{HostBinary(), "--settings", SettingsPath, "--market", market};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    std::string SettingsPath = testing::TempDir() + "hostrun-" + std::to_string(::getpid()) + ".ini";
};

TEST_F(HostRunTest, TheHostLogsInAndDrivesTheModuleWithoutShowingThePassword)
{
    const std::string secret = "s3cret-Demo";
    TMarketProcess market({}, {"YJ_MARKET_PASSWORD=" + secret});
    ASSERT_FALSE(market.Address.empty()) << market.Output();
    TChildProcess host(Host(market.Address, {"--run-for", "200"}), {"YJ_PASSWORD=" + secret});
    ASSERT_EQ(host.Wait(30000), 0) << host.Output();
    std::string out = host.Output();
    EXPECT_NE(out.find("Login: trader T0001 演示交易员, firm F0001, section 第一节, states 1/0/0/0, address 127.0.0.1\n"),
              std::string::npos)
        << out;
    for (const char* channel : {"Trade", "Market", "FTP", "Operation"})
        EXPECT_NE(out.find(std::string("Channel ") + channel + ": connected to " + market.Address), std::string::npos)
            << channel;
    // The section comes from the login, and the module reads it back.
    EXPECT_NE(out.find("Section: 单项议价交易节:第一节"), std::string::npos) << out;
    EXPECT_EQ(out.find(secret), std::string::npos);
    market.Signal(SIGTERM);
    ASSERT_EQ(market.Wait(10000), 0);
    EXPECT_EQ(market.Output().find(secret), std::string::npos);
    EXPECT_NE(market.Output().find("login of trader T0001"), std::string::npos);
}

TEST_F(HostRunTest, ARefusedLoginEndsTheHostWithTheServersReason)
{
    TMarketProcess market({}, {"YJ_MARKET_PASSWORD=right"});
    ASSERT_FALSE(market.Address.empty()) << market.Output();
    TChildProcess host(Host(market.Address), {"YJ_PASSWORD=wrong"});
    EXPECT_EQ(host.Wait(30000), 1);
    EXPECT_NE(host.Output().find("Login failed (10003): 密码错误"), std::string::npos) << host.Output();
    EXPECT_EQ(host.Output().find("Interface version"), std::string::npos);

    TChildProcess noPassword(Host(market.Address), {"YJ_PASSWORD"});
    EXPECT_EQ(noPassword.Wait(30000), 1);
    EXPECT_NE(noPassword.Output().find("Login failed (10002)"), std::string::npos) << noPassword.Output();
}

TEST_F(HostRunTest, AnUnreachableMarketIsReportedNotAwaitedForever)
{
    std::string address;
    {
        TMarketProcess gone;
        address = gone.Address;
        gone.Signal(SIGTERM);
        gone.Wait(10000);
    }
    ASSERT_FALSE(address.empty());
    TChildProcess host(Host(address), {"YJ_PASSWORD=x"});
    EXPECT_EQ(host.Wait(30000), 1);
    EXPECT_NE(host.Output().find("Login failed: cannot connect to " + address + ": Connection refused"), std::string::npos) << host.Output();
}

TEST_F(HostRunTest, AMalformedMarketAddressIsAUsageError)
{
    TChildProcess host(Host("somewhere:7100"));
    EXPECT_EQ(host.Wait(10000), 2);
    EXPECT_NE(host.Output().find("--market wants IP:PORT"), std::string::npos) << host.Output();
}

} // namespace
