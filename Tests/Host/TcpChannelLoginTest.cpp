/*
 * Covers the login and the channels it runs on. BuildLoginRequestBody and ParseLoginAnswer handle
 * the two bodies, LoginTrader exchanges them over a channel, and DescribeLogin turns the result
 * into the line that the host prints. The later tests make channels from a settings file and give
 * them, with the login, to a TTerminalHost that serves both to its modules. Several tests check
 * that a password appears in no result, description or output line.
 */
#include "Host/HostLogin.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "Host/HostChannels.h"
#include "Host/HostSettings.h"
#include "Host/TcpChannel.h"
#include "Host/TerminalHost.h"
#include "Platform/Base/Gbk.h"
#include "Source/Units/uSocketPacket.h"
#include "Tests/Support/FakeChannel.h"

namespace {

// Reads a fixed-width field up to its first zero byte, or the full width when the text fills it.
// The result is still GBK, so callers convert names before comparing them.
std::string Text(const TTradeLoginRecord& r, std::size_t offset, std::size_t width)
{
    std::string bytes(reinterpret_cast<const char*>(r.Bytes.data()) + offset, width);
    return bytes.substr(0, bytes.find('\0'));
}

// Makes a server's answer. The test texts are UTF-8 and the body on the wire is GBK, so the text
// is converted here.
std::unique_ptr<TSocketPacket> Answer(const std::string& returnCode, const std::string& utf8Body,
                                      std::uint16_t code = fcHostLogin)
{
    auto p = std::make_unique<TSocketPacket>(0, code);
    p->SetReturnCode(returnCode);
    p->SetBodyText(Gbk::FromUtf8(utf8Body));
    return p;
}

// Each field ends with the byte 0x04. The literals are split before FIRMID and DOGNO because a hex
// escape takes in every hex digit that follows: "\x04F" would be the single byte 0x4F and the F
// would be lost.
const std::string AcceptedBody =
    "TRADERID=T0001\x04TRADERNAME=演示交易员\x04" "FIRMID=F0001\x04" "DOGNO=K9\x04JQSECTION=第一节\x04"
    "TRADESTATE=1\x04SYSSTATE=2\x04SETSTATE=3\x04SETSYSSTATE=4\x04IPADDRESS=127.0.0.1\x04";

TEST(HostLogin, TheRequestCarriesTheIdentityAsFieldLines)
{
    EXPECT_EQ(BuildLoginRequestBody("T0001", "pw", ""), "TRADERID=T0001\x04TRADPWD=pw\x04");
    // The DOGNO line appears only when there is an id to send; the empty one above leaves it out
    // altogether.
    EXPECT_EQ(BuildLoginRequestBody("T0001", "pw", "K9"), "TRADERID=T0001\x04TRADPWD=pw\x04" "DOGNO=K9\x04");
}

TEST(HostLogin, AnAcceptedAnswerFillsTheLoginRecord)
{
    THostLoginResult login = ParseLoginAnswer(*Answer("00000", AcceptedBody), "T0001");
    ASSERT_TRUE(login.Accepted) << login.Error;
    EXPECT_EQ(login.Section, "第一节");
    EXPECT_EQ(login.DogID, "K9");
    const TTradeLoginRecord& r = login.Record;
    // The four states lie side by side at offsets 40 to 43 as digit characters, in the order
    // TRADESTATE, SYSSTATE, SETSTATE, SETSYSSTATE.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r.Bytes[40]), 4), "1234");
    EXPECT_EQ(Text(r, 0, 16), "T0001");
    EXPECT_EQ(Text(r, 48, 16), "F0001");
    EXPECT_EQ(Gbk::ToUtf8(Text(r, 114, 30)), "演示交易员");
    EXPECT_EQ(Text(r, 233, 30), "127.0.0.1");
    EXPECT_EQ(r.Bytes.size(), 264u);
    EXPECT_EQ(DescribeLogin(login),
              "Login: trader T0001 演示交易员, firm F0001, section 第一节, states 1/2/3/4, address 127.0.0.1");
}

TEST(HostLogin, ALongNameIsCutBetweenCharacters)
{
    // Sixteen characters of two GBK bytes: 30 bytes hold fifteen of them.
    std::string name = "一二三四五六七八九十甲乙丙丁戊己";
    // AcceptedBody brings a second TRADERNAME, but the first one counts, so the long name is the
    // one stored.
    THostLoginResult login = ParseLoginAnswer(*Answer("00000", "TRADERNAME=" + name + "\x04" + AcceptedBody), "T0001");
    ASSERT_TRUE(login.Accepted);
    EXPECT_EQ(Gbk::ToUtf8(Text(login.Record, 114, 30)), "一二三四五六七八九十甲乙丙丁戊");
    // The field covers offsets 114 to 143 and fifteen characters fill it completely. A zero at 144
    // shows that nothing was written past its end.
    EXPECT_EQ(login.Record.Bytes[144], 0);
}

TEST(HostLogin, RefusedOrDamagedAnswersAreFailuresWithAReason)
{
    const std::string otherTrader = "TRADERID=T0002\x04" "FIRMID=F0001\x04JQSECTION=第一节\x04";
    struct Case {
        const char* Name;
        std::unique_ptr<TSocketPacket> Packet;
        std::string Error;
    };
    // A refusal uses the server's text as its error, or a fixed text when the body is empty. An
    // answer with code 00000 must still have the function code of the login, name the trader who
    // was asked for and hold the required fields. A line without an equals sign or without a name
    // does not count as a field, and a section of one blank counts as lacking.
    Case cases[] = {
        {"refused", Answer("10003", "密码错误"), "密码错误"},
        {"refused silently", Answer("10001", ""), "refused without a reason"},
        {"another code", Answer("00000", AcceptedBody, 4), "the answer carries function code 4, not 1"},
        {"another trader", Answer("00000", otherTrader), "the server logged in trader T0002, not T0001"},
        {"junk", Answer("00000", "junk"), "the login answer lacks TRADERID, FIRMID and JQSECTION"},
        {"fields without names", Answer("00000", "garbage\x04=x\x04"), "the login answer lacks TRADERID, FIRMID and JQSECTION"},
        {"no section", Answer("00000", "TRADERID=T0001\x04" "FIRMID=F0001\x04JQSECTION= \x04"),
         "the login answer lacks JQSECTION"},
        // The first of repeated names counts.
        {"a password in the name", Answer("00000", "TRADERNAME=x TRADPWD=hunter2\x04" + AcceptedBody),
         "the login answer's TRADERNAME holds a password"},
        {"a password in the section", Answer("00000", "TRADERID=T0001\x04" "FIRMID=F1\x04JQSECTION=PASSWORD: hunter2\x04"),
         "the login answer's JQSECTION holds a password"},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.Name);
        THostLoginResult login = ParseLoginAnswer(*c.Packet, "T0001");
        EXPECT_FALSE(login.Accepted);
        EXPECT_EQ(login.Error, c.Error);
        // Holds for all rows, though two of them carry this password in a field.
        EXPECT_EQ(DescribeLogin(login).find("hunter2"), std::string::npos);
    }
    EXPECT_EQ(DescribeLogin(ParseLoginAnswer(*Answer("10003", "密码错误"), "T0001")), "Login failed (10003): 密码错误");
}

TEST(HostLogin, WhatTheHostPrintsHasNoSecretAndNoControlBytes)
{
    // Control bytes are removed and not replaced, so a text from the server can neither start a
    // line of its own nor send an escape sequence to the terminal.
    EXPECT_EQ(ShownText("name\n[forged] line\x1b[2J"), "name[forged] line[2J");
    // The mask covers the value up to the 0x04 and has six stars although the password has seven
    // characters, so it does not show the length.
    EXPECT_EQ(ShownText("a TRADPWD=hunter2\x04 b"), "a TRADPWD=****** b");
    // The masked value ends at the carriage return. The text behind the line break is kept and
    // moves up onto the same line.
    EXPECT_EQ(DescribeLogin(ParseLoginAnswer(*Answer("10003", "密码错误 TRADPWD=hunter2\r\nLogin: trader T0001"), "T0001")),
              "Login failed (10003): 密码错误 TRADPWD=******Login: trader T0001");
    THostLoginResult login = ParseLoginAnswer(*Answer("00000", "TRADERNAME=演示\r\n交易员\x04" + AcceptedBody), "T0001");
    ASSERT_TRUE(login.Accepted) << login.Error;
    EXPECT_EQ(DescribeLogin(login),
              "Login: trader T0001 演示交易员, firm F0001, section 第一节, states 1/2/3/4, address 127.0.0.1");
}

TEST(HostLogin, AnAnswerRepeatingThePasswordIsRefusedWithoutShowingIt)
{
    // In these answers no TRADPWD label marks the password. It can be found only by comparing with
    // the one passed to LoginTrader.
    struct Case {
        const char* Name;
        FakeChannel::Answer Answer;
        std::string Said;
    };
    // The first answer has the accepting code 00000 and is still refused, because the trader's
    // name contains the password. In the second the server's reason is kept with the password
    // masked.
    const Case cases[] = {
        {"in the name", {"00000", Gbk::FromUtf8("TRADERNAME=<Pw-s3cret-42>\x04" + AcceptedBody)},
         "Login failed (00000): the login answer repeats the password"},
        {"in a refusal", {"10003", "wrong password Pw-s3cret-42"}, "Login failed (10003): wrong password ******"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        FakeChannel trade;
        trade.Script(fcHostLogin, c.Answer);
        THostLoginResult login = LoginTrader(trade, "T0001", "Pw-s3cret-42", "");
        EXPECT_FALSE(login.Accepted);
        EXPECT_EQ(DescribeLogin(login), c.Said);
        // The name is emptied as well, so a caller that reads the field directly does not get the
        // password.
        EXPECT_TRUE(login.TraderName.empty());
    }
}

TEST(HostLogin, LoginTraderExchangesOnTheTradeChannel)
{
    FakeChannel trade;
    trade.Script(fcHostLogin, FakeChannel::Answer{"00000", Gbk::FromUtf8(AcceptedBody)});
    THostLoginResult login = LoginTrader(trade, "T0001", "secret", "");
    ASSERT_TRUE(login.Accepted) << login.Error;
    EXPECT_EQ(login.FirmID, "F0001");
    ASSERT_EQ(trade.Sent.size(), 1u);
    // The login goes out as a request that waits for its answer, not as a plain send.
    EXPECT_TRUE(trade.Sent[0].WithAnswer);
    EXPECT_EQ(trade.Sent[0].Packet->GetFunctionCode(), fcHostLogin);

    FakeChannel down;
    // With the channel down, its own last error becomes the login's error and nothing is sent.
    down.IsConnected = false;
    down.LastError = "not connected to 127.0.0.1:7100 (closed by the server)";
    login = LoginTrader(down, "T0001", "secret", "");
    EXPECT_FALSE(login.Accepted);
    EXPECT_EQ(login.Error, down.LastError);
    EXPECT_TRUE(down.Sent.empty());
    EXPECT_EQ(LoginTrader(trade, "", "secret", "").Error, "no trader id");
}

// Writes a settings text to a temporary file and loads it, so the tests go through the real
// reading of the file. The file is removed after each test.
class HostChannelsTest : public testing::Test {
protected:
    THostSettings Settings(const std::string& text)
    {
        // The stream is a temporary that ends with this statement. That flushes and closes the
        // file before the next line reads it.
        std::ofstream(Path, std::ios::binary) << text;
        return THostSettings::Load(Path);
    }
    void TearDown() override { ::unlink(Path.c_str()); }

    // The process id keeps test processes that run at the same time from using one file.
    std::string Path = testing::TempDir() + "hostchannels-" + std::to_string(::getpid()) + ".ini";
};

TEST_F(HostChannelsTest, ChannelsTakeTheirAddressesFromTheSettingsOrTheCommandLine)
{
    // Address serves the channels that have no entry of their own. Market has one, so it gets port
    // 7200 while Trade stays at 7100.
    THostSettings settings = Settings("[Channels]\nAddress=127.0.0.1:7100\nMarket=127.0.0.1:7200\nRequestTimeout=1500\n");
    THostChannels channels(settings, "", nullptr);
    ASSERT_EQ(channels.All().size(), 4u);
    // The lower-case name shows that Find does not depend on the case of the letters. An unknown
    // name such as Quote gives null.
    EXPECT_EQ(channels.Find("trade")->Address(), "127.0.0.1:7100");
    EXPECT_EQ(channels.Find("Market")->Address(), "127.0.0.1:7200");
    EXPECT_EQ(channels.Find("Operation")->Name(), "Operation");
    EXPECT_EQ(channels.Find("Quote"), nullptr);

    // An address from the command line goes before both entries of the file, Market's own
    // included.
    THostChannels overridden(settings, "127.0.0.1:9000", nullptr);
    for (const auto& channel : overridden.All())
        EXPECT_EQ(channel->Address(), "127.0.0.1:9000") << channel->Name();

    // With no address from either source, no channels are made.
    THostChannels none(Settings("[Values]\nTrade.TraderID=T0001\n"), "", nullptr);
    EXPECT_TRUE(none.Empty());
}

TEST_F(HostChannelsTest, TheHostHandsOutItsChannelsAndKeepsTheLogin)
{
    // The file holds an old section value, so the checks below can tell that the login replaces
    // it.
    THostSettings settings = Settings("[Channels]\nAddress=127.0.0.1:7100\n[Values]\nTrade.JQSection=old\n");
    // Declared before the host, which is given a pointer to it, so the channels are destroyed
    // after the host.
    THostChannels channels(settings, "", nullptr);
    std::vector<std::string> output;
    TTerminalHost host(settings, [&](const std::string& line) { output.push_back(line); });
    // Until SetChannels is called the host has no service to hand out and answers null.
    EXPECT_EQ(host.GetTCPService("Trade"), nullptr);
    host.SetChannels(&channels);
    EXPECT_EQ(host.GetTCPService("Trade"), static_cast<ITCPService*>(channels.Find("Trade")));
    EXPECT_EQ(host.GetTCPService("FTP"), static_cast<ITCPService*>(channels.Find("FTP")));

    THostLoginResult login = ParseLoginAnswer(*Answer("00000", AcceptedBody), "T0001");
    // The password is passed apart from the login result, which has no part in carrying it. From
    // here on the host answers the Trade values from this login.
    host.SetLogin(login, "top-secret");
    TDataInfo info;
    ASSERT_TRUE(host.GetData("Trade.LoginRet", info));
    EXPECT_EQ(info.Kind, dkPointer);
    ASSERT_EQ(info.PointerSize, 264u);
    // Modules get the record as raw memory with a size, so all 264 bytes must match those of the
    // login.
    EXPECT_EQ(0, std::memcmp(info.Pointer, login.Record.Bytes.data(), 264));
    EXPECT_EQ(host.GetValue("Trade.TraderID"), "T0001");
    EXPECT_EQ(host.GetValue("Trade.Password"), "top-secret");
    EXPECT_EQ(host.GetValue("Trade.DogID"), "K9");
    EXPECT_EQ(host.GetValue("Trade.JQSection"), "第一节");
    // A module may ask the host for the password, but no line the host printed may contain it.
    for (const auto& line : output)
        EXPECT_EQ(line.find("top-secret"), std::string::npos) << line;
}

} // namespace
