// The terminal's channels against the market server running in this process.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "Host/HostLogin.h"
#include "Host/TcpChannel.h"
#include "MarketSim/MarketData.h"
#include "MarketSim/MarketDispatch.h"
#include "MarketSim/MarketServer.h"
#include "MarketSim/Traders.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uSocketPacket.h"
#include "Tests/EndToEnd/EndToEndSupport.h"
#include "Tests/EndToEnd/LoopbackMarket.h"
#include "Tests/Support/LineLog.h"

namespace {

using namespace std::chrono_literals;

// Keeps the bodies of pushed packets in the order they arrive. The tests look at Bodies after
// pumping UI, with Eventually or ProcessMessages, because a push comes independently of the
// request that caused it.
struct TRecorder : IChannelListener {
    std::vector<std::string> Bodies;
    void PacketArrived(TSocketPacket& packet) override { Bodies.push_back(packet.GetBodyText()); }
};

class MarketServerTest : public testing::Test {
protected:
    // Has to run before Connect, which dereferences Server. Without a password the server takes
    // whatever non-empty one a client sends; control switches on the codes 5 to 9, with which the
    // tests push packets, inject faults and ask for bulk answers.
    void StartServer(std::optional<std::string> password = std::nullopt, bool control = true,
                     std::size_t maxConnections = 1024, int idleTimeoutMs = 60000)
    {
        TMarketServer::TOptions options;
        options.MaxConnections = maxConnections;
        options.IdleTimeoutMs = idleTimeoutMs;
        options.RequiredPassword = std::move(password);
        options.Log = ServerLog.Sink();
        options.Control = control;
        // 6291456 bytes: the bulk test stays below it with 5 MiB and goes one byte over it with
        // 6291457.
        options.MaxBulk = 6 * 1024 * 1024;
        Server = EndToEnd::StartMarketServer(options);
    }

    // Each call gives a channel with a connection, and so a login, of its own. The time-out bounds
    // how long Exchange waits before it reports "none"; the idle test passes a heartbeat of 0 for
    // the channel that has to stay silent.
    std::unique_ptr<TTcpChannel> Connect(const std::string& name = "Trade", int timeoutMs = 3000, int heartbeatMs = 20000)
    {
        return EndToEnd::OpenChannel(*Server, name, timeoutMs, ChannelLog.Sink(), UI, heartbeatMs);
    }

    // Return code and body of the answer; "none" when there was none.
    std::pair<std::string, std::string> Exchange(TTcpChannel& channel, std::uint16_t code, const std::string& body)
    {
        // The body travels as given, so Chinese texts come back in GBK and the callers convert
        // them before comparing with the UTF-8 literals.
        TSocketPacket request(0, code);
        request.SetBodyText(body);
        TSocketPacket answer;
        // A result of 1 means that an answer came. Otherwise "none" stands where the code would
        // be, which no five-character return code can equal, and the channel's error text replaces
        // the body.
        if (channel.Request(request, &answer) != 1)
            return {"none", channel.GetLastError()};
        return {answer.GetReturnCode(), answer.GetBodyText()};
    }

    // Builds a whole packet, header and body, to be the payload of another request: code 5 carries
    // it alone, code 8 behind a trader code and 0x04.
    std::string PushRequest(std::uint16_t code, const std::string& body)
    {
        TSocketPacket pushed(0, code);
        pushed.SetBodyText(body);
        // Copied with an explicit length, because a zero byte inside the packet would end a C
        // string early.
        return std::string(reinterpret_cast<const char*>(pushed.GetBuffer()), pushed.GetPacketSize());
    }

    // For effects that arrive in their own time, such as pushes, reconnects and log lines. The
    // limit turns a condition that never comes true into a failed test instead of a hanging one.
    bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s)
    {
        return EndToEnd::PumpUntil(UI, done, limit);
    }

    // Members are destroyed in reverse order: the server goes first, then the logs its sink writes
    // to, then UI. The channels are locals of the test bodies and are gone before any of these.
    TWindowSystem UI;
    TLines ServerLog;
    TLines ChannelLog;
    std::unique_ptr<TMarketServer> Server;
};

TEST_F(MarketServerTest, LoginAcceptsKnownTradersWithTheRightPassword)
{
    StartServer(std::string("demo-pass"));
    auto trade = Connect();
    struct Case {
        const char* Trader;
        const char* Password;
        bool Accepted;
        const char* Said;
    };
    // The third and fourth rows differ from the first in the password alone: a wrong one gives
    // 10003, an empty one has its own code 10002. An unknown trader is reported as 10001 even
    // though the password is the right one.
    const Case cases[] = {
        {"T0001", "demo-pass", true, "Login: trader T0001 演示交易员, firm F0001, section 第一节, states 1/0/0/0, address 127.0.0.1"},
        {"T0002", "demo-pass", true, "Login: trader T0002 暂停交易员, firm F0002, section 第二节, states 1/1/0/3, address 127.0.0.1"},
        {"T0001", "wrong", false, "Login failed (10003): 密码错误"},
        {"T0001", "", false, "Login failed (10002): 密码不能为空"},
        {"T9999", "demo-pass", false, "Login failed (10001): 交易员代码不存在"},
    };
    // The five logins share one channel, so a login after another trader's, and one after a
    // refusal, are covered as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Trader) + "/" + c.Password);
        THostLoginResult login = LoginTrader(*trade, c.Trader, c.Password, "");
        EXPECT_EQ(login.Accepted, c.Accepted);
        EXPECT_EQ(DescribeLogin(login), c.Said);
    }
    // The terminal sends no key here, and the result carries the one that belongs to the trader.
    // The two bytes checked agree with the second and fourth of the states 1/1/0/3 in the text
    // above.
    THostLoginResult suspended = LoginTrader(*trade, "T0002", "demo-pass", "");
    EXPECT_EQ(suspended.DogID, "K0002");
    EXPECT_EQ(suspended.Record.Bytes[41], '1');
    EXPECT_EQ(suspended.Record.Bytes[43], '3');
    // The server's log names the trader, never the password.
    EXPECT_TRUE(ServerLog.Has("login of trader T0001 on connection 1 accepted"));
    // Four of the logins above sent this password, one of them for an unknown trader, so accepted
    // and refused logins are both covered by the search.
    EXPECT_FALSE(ServerLog.Has("demo-pass"));
    EXPECT_FALSE(ChannelLog.Has("demo-pass"));
}

TEST_F(MarketServerTest, WithoutARequiredPasswordAnyNonEmptyOneLogsIn)
{
    StartServer();
    auto trade = Connect();
    EXPECT_TRUE(LoginTrader(*trade, "T0001", "anything", "D1").Accepted);
    // The test for an empty password does not depend on a required one being set.
    EXPECT_FALSE(LoginTrader(*trade, "T0001", "", "").Accepted);
    // A trader without a key of its own keeps the one the terminal sent.
    EXPECT_EQ(LoginTrader(*trade, "T0001", "anything", "D1").DogID, "D1");
}

TEST_F(MarketServerTest, PushesGoBackToTheSenderOrToTheNamedTradersSubscribers)
{
    StartServer();
    auto subscriber = Connect("Trade");
    auto other = Connect("Market");
    // Code 8 finds its receivers by the trader logged in on a connection, so the subscriber needs
    // a login. The sender gets along without one.
    ASSERT_TRUE(LoginTrader(*subscriber, "T0001", "pw", "").Accepted);
    TRecorder wants, own;
    // The two channels listen for different codes, so a push that takes the wrong way cannot be
    // mistaken for a right one.
    subscriber->Subscribe(&wants, 5648);
    other->Subscribe(&own, 25617);
    // A subscription travels before the next request on its connection.
    ASSERT_EQ(Exchange(*subscriber, 4, "sync").first, "00000");
    ASSERT_EQ(Exchange(*other, 4, "sync").first, "00000");

    // The answer's body is the number of connections the push went to, here the one of T0001 that
    // subscribed to 5648.
    EXPECT_EQ(Exchange(*other, 8, "T0001\x04" + PushRequest(5648, "refresh")),
              std::make_pair(std::string("00000"), std::string("1")));
    // Each of the next two changes one thing against the push that worked: first a trader who is
    // not logged in, then a code without a subscriber.
    EXPECT_EQ(Exchange(*other, 8, "T0002\x04" + PushRequest(5648, "another trader")).second, "0");
    EXPECT_EQ(Exchange(*other, 8, "T0001\x04" + PushRequest(5649, "another code")).second, "0");
    ASSERT_TRUE(Eventually([&] { return wants.Bodies.size() == 1; }));
    EXPECT_EQ(wants.Bodies[0], "refresh");

    // Code 5 reaches the sending connection only, ahead of its answer.
    EXPECT_EQ(Exchange(*other, 5, PushRequest(5648, "not for the subscriber")).second, "0");
    // The sender subscribed to 25617 and not to 5648, so this push counts 1 where the one before
    // counted 0, although another connection does listen for 5648.
    EXPECT_EQ(Exchange(*other, 5, PushRequest(25617, "back to me")).second, "1");
    ASSERT_TRUE(Eventually([&] { return own.Bodies.size() == 1; }));
    EXPECT_EQ(own.Bodies[0], "back to me");

    subscriber->Unsubscribe(&wants);
    ASSERT_EQ(Exchange(*subscriber, 4, "sync").first, "00000");
    EXPECT_EQ(Exchange(*other, 8, "T0001\x04" + PushRequest(5648, "late")).second, "0");
    // Lets a push that was sent by mistake reach the listener before the bodies are counted.
    UI.ProcessMessages();
    EXPECT_EQ(wants.Bodies.size(), 1u);
    EXPECT_EQ(Exchange(*other, 5, "short").first, "99999");
    // The body is a proper packet, but no trader code and 0x04 stand in front of it.
    EXPECT_EQ(Gbk::ToUtf8(Exchange(*other, 8, PushRequest(5648, "no trader")).second), "推送需要交易员代码");
}

TEST_F(MarketServerTest, FaultSwitchesRefuseDelayDropAndGarble)
{
    StartServer();
    auto trade = Connect("Trade", 2000);
    // Logged in, the connection has no idle deadline: the late answer still goes out on time.
    ASSERT_TRUE(LoginTrader(*trade, "T0001", "pw", "").Accepted);
    // A switch reads action:code, then for refuse the return code and for delay the milliseconds.
    // #1 makes it act once; without a count it stays until cleared.
    auto Switch = [&](const std::string& spec) { return Exchange(*trade, 6, spec).first; };

    EXPECT_EQ(Switch("refuse:4:00017"), "00000");
    auto refused = Exchange(*trade, 4, "x");
    EXPECT_EQ(refused.first, "00017");
    EXPECT_EQ(Gbk::ToUtf8(refused.second), "服务器拒绝(模拟故障)");
    EXPECT_EQ(Switch("clear:4"), "00000");

    EXPECT_EQ(Switch("delay:4:300#1"), "00000");
    // The clock starts after the switch is set, so the 300 ms are those of the delayed answer
    // alone. They fit well inside the channel's time-out of 2000 ms.
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(Exchange(*trade, 4, "late").second, "late");
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);

    EXPECT_EQ(Switch("drop:4#1"), "00000");
    EXPECT_EQ(Exchange(*trade, 4, "dropped").first, "none");
    EXPECT_TRUE(ServerLog.Has("closed: fault switch drop:4"));
    // The channel reconnects by itself. The count of 2 shows that a new connection was made, and
    // Connected that it is usable before the next request goes out.
    ASSERT_TRUE(Eventually([&] { return trade->ConnectCount() == 2 && trade->Connected(); }));
    EXPECT_EQ(Exchange(*trade, 4, "back").second, "back");

    EXPECT_EQ(Switch("garble:4#1"), "00000");
    EXPECT_EQ(Exchange(*trade, 4, "garbled").first, "none");
    // The damage has to be noticed by the channel, not the server: it reports the wrong marker,
    // gives no answer to the caller and connects a third time.
    ASSERT_TRUE(Eventually([&] { return ChannelLog.Has("garbled packet: wrong marker bytes 0x58 0x5A"); }));
    ASSERT_TRUE(Eventually([&] { return trade->ConnectCount() == 3 && trade->Connected(); }));
    EXPECT_EQ(Exchange(*trade, 4, "again").second, "again");

    // A switch for every code leaves the fault control itself alone, so it can be cleared.
    EXPECT_EQ(Switch("refuse:*:00099"), "00000");
    // 5152 has a handler of its own, yet the switch for * answers first with 00099.
    EXPECT_EQ(Exchange(*trade, 5152, "x").first, "00099");
    EXPECT_EQ(Switch("clear"), "00000");
    EXPECT_EQ(Exchange(*trade, 4, "clean").second, "clean");
    // An unknown action is refused instead of being ignored.
    EXPECT_EQ(Switch("melt:4"), "99999");
}

TEST_F(MarketServerTest, AClientsFaultSwitchSparesEveryOtherConnectionAndTrader)
{
    StartServer();
    auto attacker = Connect("Operation");
    auto victim = Connect("Trade");
    // Code 1 is the login. The two switches set next are still accepted after the one for *,
    // because the fault control is exempt from it.
    EXPECT_EQ(Exchange(*attacker, 6, "refuse:1:10003").first, "00000");
    EXPECT_EQ(Exchange(*attacker, 6, "refuse:*:00017").first, "00000");
    EXPECT_EQ(Exchange(*attacker, 6, "drop:4@T0002").first, "00000");
    EXPECT_FALSE(LoginTrader(*attacker, "T0001", "pw", "").Accepted);
    // The same trader who was just refused on the first connection gets in on the second, so the
    // switch hangs on the connection and not on the trader.
    THostLoginResult login = LoginTrader(*victim, "T0001", "pw", "");
    EXPECT_TRUE(login.Accepted) << login.Error;
    EXPECT_EQ(Exchange(*victim, 4, "untouched").second, "untouched");
    // Clearing from another connection leaves the attacker's switches; they still touch nobody else.
    EXPECT_EQ(Exchange(*victim, 6, "clear").first, "00000");
    EXPECT_EQ(Exchange(*attacker, 5152, "x").first, "00017");
    EXPECT_EQ(Exchange(*victim, 4, "still").second, "still");

    // A switch naming a trader hits that trader's requests on any connection, and no one else's.
    EXPECT_EQ(Exchange(*attacker, 6, "refuse:1:10009@T0002").first, "00000");
    // The login itself is matched by the trader it names: T0002 is refused with 10009 on a
    // connection that did not set the switch, and T0001 gets in on that same connection right
    // after.
    EXPECT_EQ(LoginTrader(*victim, "T0002", "pw", "").ReturnCode, "10009");
    EXPECT_TRUE(LoginTrader(*victim, "T0001", "pw", "").Accepted);
}

TEST_F(MarketServerTest, WithoutTheControlOptionTheControlCodesAreNotAnswered)
{
    StartServer(std::nullopt, false);
    auto trade = Connect();
    for (std::uint16_t code : {5, 6, 7, 8, 9}) {
        SCOPED_TRACE(code);
        // Code 6 gets a switch that would be valid with the control option. Had it taken effect,
        // the login below would fail with 10003.
        auto answer = Exchange(*trade, code, code == 6 ? "refuse:1:10003" : "16");
        EXPECT_EQ(answer.first, "99999");
        EXPECT_EQ(Gbk::ToUtf8(answer.second), "功能号" + std::to_string(code) + "未实现");
    }
    EXPECT_TRUE(LoginTrader(*trade, "T0001", "pw", "").Accepted);
    EXPECT_EQ(Exchange(*trade, 4, "echo").second, "echo");
}

TEST_F(MarketServerTest, AClientsTextsAreLoggedWithControlBytesEscaped)
{
    StartServer();
    auto trade = Connect();
    // Written raw, the line feed would start a new log line that reads like an accepted login of
    // another trader.
    EXPECT_FALSE(LoginTrader(*trade, "T0001\nlogin of trader T0002 on connection 9 accepted", "pw", "").Accepted);
    // The escape byte starts a terminal sequence; the switch is refused and its text must not
    // reach the log as it is.
    EXPECT_EQ(Exchange(*trade, 6, "drop:4@T\x1b[2J").first, "99999");
    EXPECT_TRUE(ServerLog.Has("login of trader \"T0001\\x0Alogin of trader T0002 on connection 9 accepted\""));
    for (const std::string& line : ServerLog.Copy()) {
        EXPECT_EQ(line.rfind("login of trader T0002", 0), std::string::npos) << line;
        // The cast matters where char is signed: bytes of Chinese text would be negative there and
        // count as control bytes.
        EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
            << line;
    }
}

TEST_F(MarketServerTest, AnswersLongerThanTheLengthFieldArriveWhole)
{
    StartServer();
    auto trade = Connect();
    // 0 asks for an answer without a body, 250 and 251 lie on either side of one turn of the byte
    // pattern, 65535 is the most a 16-bit length can say, and the last two go well beyond it.
    for (std::size_t size : {0u, 250u, 251u, 65534u, 65535u, 70000u, 5u * 1024 * 1024}) {
        SCOPED_TRACE(size);
        auto answer = Exchange(*trade, 7, std::to_string(size));
        EXPECT_EQ(answer.first, "00000");
        std::string expected(size, '\0');
        // 251 does not divide 65536, so a lost or repeated block of 64 KiB shows: the byte at
        // 65536 is 25, not 0.
        for (std::size_t i = 0; i < size; ++i)
            expected[i] = static_cast<char>(i % 251);
        // Compared with == inside EXPECT_TRUE, so that a failure does not print megabytes of text.
        EXPECT_TRUE(answer.second == expected);
    }
    // Above the server's setting the bulk code is refused.
    auto refused = Exchange(*trade, 7, std::to_string(6 * 1024 * 1024 + 1));
    EXPECT_EQ(refused.first, "99999");
    EXPECT_EQ(Gbk::ToUtf8(refused.second), "长度超过6291456字节");
}

TEST_F(MarketServerTest, ACodeWithoutHandlerIsAnsweredWithAnError)
{
    StartServer();
    auto trade = Connect();
    // The body is a well-formed field, which leaves the missing handler as the reason for the
    // error.
    auto answer = Exchange(*trade, 5153, "WAREID=A001\x04");
    EXPECT_EQ(answer.first, "99999");
    EXPECT_EQ(Gbk::ToUtf8(answer.second), "功能号5153未实现");
}

// A plain client socket; the server closed it when a read sees the end.
int Dial(std::uint16_t port)
{
    // Goes round TTcpChannel, so there is no login, no heartbeat and no reconnect on this
    // connection. The caller owns the descriptor and closes it.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // EXPECT and not ASSERT, because ASSERT returns without a value and so does not compile in a
    // function that returns int.
    EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    return fd;
}

TEST_F(MarketServerTest, AtTheConnectionLimitTheOldestWithoutLoginMakesRoom)
{
    StartServer(std::nullopt, true, 3);
    auto trade = Connect("Trade");
    ASSERT_TRUE(LoginTrader(*trade, "T0001", "pw", "").Accepted);
    int oldest = Dial(Server->Port());
    int newer = Dial(Server->Port());
    // The server must have taken both plain sockets before the next one dials; otherwise the limit
    // of 3 would not be reached yet and nobody would have to go.
    ASSERT_TRUE(Eventually([&] { return Server->ConnectionCount() == 3; }));
    int newest = Dial(Server->Port());
    char byte;
    // Blocks until the server closes the socket; 0 is the orderly end of the stream. The channel
    // connected earlier than this socket, but its login protects it.
    EXPECT_EQ(::recv(oldest, &byte, 1, 0), 0);
    EXPECT_TRUE(Eventually([&] { return ServerLog.Has("closed: closed for a new connection: 3 connections already"); }));
    EXPECT_EQ(Exchange(*trade, 4, "logged in, kept").second, "logged in, kept");

    // When every connection has logged in, the new one is turned away.
    auto second = Connect("Market");
    // The new channel takes the place of a plain socket, so the count is 3 again. Closing both
    // plain sockets then leaves the two logged-in channels, and the third login fills the limit
    // with connections that may not be displaced.
    ASSERT_TRUE(Eventually([&] { return Server->ConnectionCount() == 3; }));
    ASSERT_TRUE(LoginTrader(*second, "T0002", "pw", "").Accepted);
    ::close(newer);
    ::close(newest);
    ASSERT_TRUE(Eventually([&] { return Server->ConnectionCount() == 2; }));
    auto third = Connect("FTP");
    ASSERT_TRUE(LoginTrader(*third, "T0001", "pw", "").Accepted);
    int refused = Dial(Server->Port());
    EXPECT_EQ(::recv(refused, &byte, 1, 0), 0);
    EXPECT_TRUE(Eventually([&] { return ServerLog.Has("connection refused: 3 connections, all logged in"); }));
    ::close(oldest);
    ::close(refused);
}

TEST_F(MarketServerTest, AChannelWithoutLoginStaysOpenByItsHeartbeats)
{
    // The time-out is 300 ms. One channel beats each 100 ms and the other not at all, so they
    // differ in nothing else that matters here.
    StartServer(std::nullopt, true, 1024, 300);
    auto beating = Connect("Market", 3000, 100);
    auto silent = Connect("FTP", 3000, 0);
    // Four heartbeats take longer than the idle time-out: each one put it off.
    const auto requests = Server->RequestCount();
    // Heartbeats count as requests. Four of them take about 400 ms, longer than the 300 ms a
    // silent connection is given.
    ASSERT_TRUE(Eventually([&] { return Server->RequestCount() >= requests + 4; }));
    // At least 2, because the silent channel is closed again after each reconnect and the count
    // may have moved on.
    EXPECT_TRUE(Eventually([&] { return silent->ConnectCount() >= 2; }));
    EXPECT_TRUE(ServerLog.Has("closed: no login and no request for 300 ms"));
    EXPECT_EQ(beating->ConnectCount(), 1);
    EXPECT_TRUE(beating->Connected());
}

TEST_F(MarketServerTest, ADamagedRequestClosesOnlyItsOwnConnection)
{
    StartServer();
    auto trade = Connect();
    int raw = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(Server->Port());
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(raw, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    // Longer than a header, so the server can judge it without waiting for more bytes. It stops at
    // byte 9, counted from 0, where a proper header has 'N' after the five characters of the
    // return code.
    std::string garbage(40, 'G');
    ASSERT_EQ(::send(raw, garbage.data(), garbage.size(), 0), 40);
    char byte;
    EXPECT_EQ(::recv(raw, &byte, 1, 0), 0);  // the server closed it
    ::close(raw);
    EXPECT_TRUE(Eventually([&] { return ServerLog.Has("closed: damaged packet: byte 9 of a header is 0x47, not 'N'"); }));
    EXPECT_EQ(Exchange(*trade, 4, "still here").second, "still here");
}

TEST_F(MarketServerTest, TheDispatchTableTakesNewCodes)
{
    StartServer();
    // The fixture starts its server at once, while this test registers a handler before Start. So
    // it replaces that server by one it builds itself.
    Server->Stop();
    Server.reset();
    TMarketServer::TOptions options;
    options.Log = ServerLog.Sink();
    // With an empty trader table nobody can log in; the new code is answered on a connection
    // without a login.
    Server = std::make_unique<TMarketServer>(options, TTraderTable{});
    Server->Dispatch().Register(5424, [](TMarketSession& session, TMarketContext&, const TWirePacket& request) {
        // Starting from a copy of the request keeps its header fields; the body is what changes.
        TWirePacket answer = request;
        // The literal is split because A is a hex digit and would be read as part of the escape
        // \x06.
        answer.Body = "\x06WAREID\x06" "A001";
        session.Answer(answer);
    });
    Server->Start();
    auto trade = Connect();
    EXPECT_EQ(Exchange(*trade, 5424, "WAREID=A001\x04").second, "\x06WAREID\x06" "A001");
}

} // namespace
