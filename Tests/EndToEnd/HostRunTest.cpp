// yjhost against yjmarket, as the main job runs them.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "Platform/Base/Gbk.h"
#include "Tests/EndToEnd/EndToEndSupport.h"

namespace {

using namespace EndToEnd;

// A frame written by hand: header with the given length field, then the body bytes.
std::string Frame(std::uint16_t code, const char* returnCode, const std::string& body, std::size_t lengthField)
{
    // The length goes low byte first but the code high byte first: a length of 100 gives bytes
    // 0x64 0x00, while code 1 gives 0x00 0x01. The length field has sixteen bits, so it holds at
    // most 65535. returnCode must have at least five characters, and its terminator is not copied.
    // Bytes left unset stay zero.
    std::string f(32, '\0');
    f[0] = static_cast<char>(lengthField & 0xFF);
    f[1] = static_cast<char>(lengthField >> 8);
    f[2] = static_cast<char>(code >> 8);
    f[3] = static_cast<char>(code & 0xFF);
    std::memcpy(&f[4], returnCode, 5);
    f[9] = 'N';
    f[11] = '0';
    return f + body;
}

// The well-formed variant, whose length field matches the body. The four-argument one lets a test
// claim more bytes than it sends.
std::string Frame(std::uint16_t code, const char* returnCode, const std::string& body)
{
    return Frame(code, returnCode, body, body.size());
}

// A server that answers the login request (code 1) with the bytes it is given and then closes
// that connection; it answers nothing else. The host's other channels just stay connected.
class TFakeLoginServer {
public:
    explicit TFakeLoginServer(std::string answer) : FAnswer(std::move(answer))
    {
        // Close-on-exec, here and on accepted sockets, keeps the host processes the test starts
        // from inheriting these descriptors; an inherited copy could hold a connection open after
        // this server has closed its own.
        FListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // The port stays zero, so the kernel picks a free one at bind and getsockname reads it
        // back for Address.
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof at;
        ::bind(FListen, reinterpret_cast<sockaddr*>(&at), sizeof at);
        ::listen(FListen, 16);
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&at), &size);
        Address = "127.0.0.1:" + std::to_string(ntohs(at.sin_port));
        // Started last, once the socket listens and Address is set. The loop has no stop flag: it
        // ends when accept4 fails, which the destructor brings about by shutting the listening
        // socket down.
        FAccept = std::thread([this] {
            for (;;) {
                int fd = ::accept4(FListen, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd < 0)
                    return;
                std::lock_guard<std::mutex> guard(FLock);
                FFds.push_back(fd);
                FReaders.emplace_back([this, fd] { Serve(fd); });
            }
        });
    }

    // The order matters. Once the accept thread is joined, no descriptor or reader can be added.
    // Shutting the connections down then wakes readers blocked in recv, and the descriptors are
    // closed only after the joins, so no reader can touch a number that has been reused. Holding
    // FLock across the joins cannot deadlock, because Serve never takes it.
    ~TFakeLoginServer()
    {
        ::shutdown(FListen, SHUT_RDWR);
        FAccept.join();
        ::close(FListen);
        std::lock_guard<std::mutex> guard(FLock);
        for (int fd : FFds)
            ::shutdown(fd, SHUT_RDWR);
        for (auto& t : FReaders)
            t.join();
        for (int fd : FFds)
            ::close(fd);
    }

    std::string Address;

private:
    // Loops because recv may deliver fewer bytes than asked for. False means an error or the peer
    // closing before n bytes came. With n of zero it returns true without calling recv, so an
    // empty body is not mistaken for a close.
    static bool ReadAll(int fd, char* into, std::size_t n)
    {
        for (std::size_t at = 0; at < n;) {
            ssize_t got = ::recv(fd, into + at, n - at, 0);
            if (got <= 0)
                return false;
            at += static_cast<std::size_t>(got);
        }
        return true;
    }

    void Serve(int fd)
    {
        for (;;) {
            char header[32];
            if (!ReadAll(fd, header, 32))
                return;
            // The casts stop bytes of 0x80 and above from being sign-extended: 0x2C 0x01 gives
            // 300, and 0xC8 0x00 gives 200 rather than a negative number.
            std::string body(static_cast<unsigned char>(header[0]) | (static_cast<unsigned char>(header[1]) << 8), '\0');
            if (!ReadAll(fd, body.data(), body.size()))
                return;
            // Only the sending side is shut down after the answer, so the host reads all of it and
            // then sees the end of the stream. The loop reads on until the host closes; closing at
            // once with unread input could reset the connection and lose the answer. Requests with
            // other codes are read and dropped.
            if (header[2] == 0 && header[3] == 1) {
                ::send(fd, FAnswer.data(), FAnswer.size(), MSG_NOSIGNAL);
                ::shutdown(fd, SHUT_WR);
            }
        }
    }

    std::string FAnswer;
    int FListen = -1;
    std::thread FAccept;
    // Guards FFds and FReaders, which the accept thread fills and the destructor walks. FAnswer
    // needs no lock, as it is set before any thread starts and only read afterwards.
    std::mutex FLock;
    std::vector<int> FFds;
    std::vector<std::thread> FReaders;
};

class HostRunTest : public testing::Test {
protected:
    // The sample installation's settings, pointed at the built module.
    void SetUp() override
    {
        // A copy: the module writes its preferences back into the per-user folder.
        std::filesystem::copy(SourceDir() + "/Install", Install, std::filesystem::copy_options::recursive);
        const std::string install = Install;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test starts a host. The channel address here is not the one used:
        // the tests name theirs with --market.
        std::ofstream(SettingsPath, std::ios::binary)
            << "[Module]\nFolder=" << BinaryDir() << "/Source\nFile=Quarlen.so\n"
            << "[Folders]\nCommonRoot=" << install << "Common\nUserRoot=" << install << "User\nUserData=" << install
            << "UserData\nData=" << install << "Data\n"
            << "[Values]\nTrade.TraderID=T0001\nTrade.DogID=\n"
            << "[State]\nActiveModuleCaption=单项议价\n"
            << "[Channels]\nAddress=127.0.0.1:1\nConnectTimeout=2000\nRequestTimeout=5000\n";
    }
    void TearDown() override
    {
        ::unlink(SettingsPath.c_str());
        // The error code overload keeps a failed clean-up from throwing out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(Install, ec);
    }

    // The command line carries no password; the tests hand it over in the environment as
    // YJ_PASSWORD.
    std::vector<std::string> Host(const std::string& market, std::vector<std::string> more = {})
    {
        std::vector<std::string> args{HostBinary(), "--settings", SettingsPath, "--market", market};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    // The process id keeps test processes running side by side off each other's files. Install
    // ends in a slash because SetUp appends folder names straight to it.
    std::string SettingsPath = testing::TempDir() + "hostrun-" + std::to_string(::getpid()) + ".ini";
    std::string Install = testing::TempDir() + "hostrun-install-" + std::to_string(::getpid()) + "/";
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
    // The market is ended before its output is searched, so lines written while it shuts down are
    // covered too. The login line expected below shows that the log was not simply empty.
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

    // This entry has no equals sign or value, and the expected code is 10002 rather than 10003: a
    // missing password is told apart from a wrong one.
    TChildProcess noPassword(Host(market.Address), {"YJ_PASSWORD"});
    EXPECT_EQ(noPassword.Wait(30000), 1);
    EXPECT_NE(noPassword.Output().find("Login failed (10002)"), std::string::npos) << noPassword.Output();
}

TEST_F(HostRunTest, ABrokenOrHostileLoginAnswerEndsTheHostWithAReasonAndNoSecret)
{
    const std::string secret = "Pw-s3cret-42";
    // The literal is split after \x04 because F is a hex digit and would otherwise be taken into
    // the escape. J is not one, so the second \x04 needs no split.
    const std::string fields = "TRADERID=T0001\x04" "FIRMID=F0001\x04JQSECTION=S1\x04";
    struct Case {
        const char* Name;
        std::string Answer;
        std::string Said;  // after "Login failed"; "ADDRESS" stands for the server's address
    };
    // The garbage is 40 bytes of 0x47, so both marker offsets hold that value. The truncated frame
    // sends 32 header bytes and 10 of the 100 claimed, hence 42. In the refusal the secret becomes
    // six asterisks and the line break vanishes, so the forged "Login:" cannot begin a line of its
    // own.
    const Case cases[] = {
        {"garbage", std::string(40, 'G'),
         ": connection to ADDRESS lost: garbled packet: wrong marker bytes 0x47 0x47 at offsets 9 and 11"},
        {"truncated", Frame(1, "00000", fields.substr(0, 10), 100),
         ": connection to ADDRESS lost: short read: closed by the server inside a packet (42 bytes of it came)"},
        {"junk 00000", Frame(1, "00000", "junk"), " (00000): the login answer lacks TRADERID, FIRMID and JQSECTION"},
        {"a password field in the name", Frame(1, "00000", "TRADERNAME=x\nTRADPWD=" + secret + "\x04" + fields),
         " (00000): the login answer's TRADERNAME holds a password"},
        {"the password in the name", Frame(1, "00000", "TRADERNAME=<" + secret + ">\x04" + fields),
         " (00000): the login answer repeats the password"},
        {"the password in a refusal", Frame(1, "10003", Gbk::FromUtf8("密码错误 " + secret + "\nLogin: forged")),
         " (10003): 密码错误 ******Login: forged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Declared before the host, so it outlives it within each round.
        TFakeLoginServer server(c.Answer);
        TChildProcess host(Host(server.Address), {"YJ_PASSWORD=" + secret});
        EXPECT_EQ(host.Wait(30000), 1);
        std::string said = c.Said;
        // The port is known only now that the server runs; 7 is the length of the placeholder.
        if (auto at = said.find("ADDRESS"); at != std::string::npos)
            said.replace(at, 7, server.Address);
        const std::string out = host.Output();
        // The closing line break pins the end of the message, so extra text after the reason would
        // fail the test.
        EXPECT_NE(out.find("Login failed" + said + "\n"), std::string::npos) << out;
        EXPECT_EQ(out.find(secret), std::string::npos) << out;
        EXPECT_EQ(out.find("Interface version"), std::string::npos) << out;
    }
}

TEST_F(HostRunTest, AnUnreachableMarketIsReportedNotAwaitedForever)
{
    std::string address;
    {
        // Starting a real market and waiting for its end yields a port that was just in use and
        // now has no listener, so the connection is refused at once instead of timing out.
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
    // Exit code 2 marks a bad command line, as against 1 for a login that failed.
    EXPECT_EQ(host.Wait(10000), 2);
    EXPECT_NE(host.Output().find("--market wants IP:PORT"), std::string::npos) << host.Output();
}

} // namespace
