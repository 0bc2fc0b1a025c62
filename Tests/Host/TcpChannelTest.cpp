/*
 * Tests TTcpChannel over real sockets against TScriptServer, which runs in this process on its own
 * threads. The server records each frame it reads and then calls a handler, which answers with raw
 * bytes that may be late, damaged or missing. A request made by a test blocks until its answer
 * comes or it fails. Pushes and answers that nobody waits for go into the UI queue and reach
 * listeners when the test thread pumps it, so tests wait with Eventually rather than with a plain
 * sleep.
 */
#include "Host/TcpChannel.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Base/Exception.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uSocketPacket.h"

namespace {

using namespace std::chrono_literals;
using TBytes = std::vector<std::uint8_t>;

// Wire bytes written out by hand, apart from the channel's own encoder.
TBytes WireFrame(std::uint16_t code, const std::string& body, const char* returnCode = "00000", std::uint8_t subType = 0)
{
    // Bodies from 65535 bytes on put 0xFFFF in the length field and the real length in four bytes
    // after the header, low byte first. Five bytes of the return code are copied, so it must have
    // at least five characters.
    TBytes f(32, 0);
    std::size_t n = body.size();
    f[0] = n >= 0xFFFF ? 0xFF : n & 0xFF;
    f[1] = n >= 0xFFFF ? 0xFF : (n >> 8) & 0xFF;
    f[2] = code >> 8;
    f[3] = code & 0xFF;
    std::memcpy(&f[4], returnCode, 5);
    f[9] = 'N';
    f[10] = subType;
    f[11] = '0';
    if (n >= 0xFFFF)
        for (int i = 0; i < 4; ++i)
            f.push_back((n >> (8 * i)) & 0xFF);
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

// A frame as the server read it.
struct TFrame {
    // Kept whole, so a test can compare a request byte for byte, header included.
    TBytes Wire;  // every byte as it came, extended length included
    std::uint16_t Code = 0;
    std::string Body;
    int Connection = 0;
};

class TScriptServer;

// A small handle that is copied into threads and handlers. It does not own the descriptor; the
// server closes it in its destructor.
struct TConn {
    int Fd = -1;
    int Number = 0;
    void Write(const TBytes& bytes) const
    {
        // send may take only a part of the bytes, so the loop goes on from where it stopped. It
        // gives up quietly when the peer is gone, and MSG_NOSIGNAL keeps that from ending the
        // process with a signal.
        std::size_t at = 0;
        while (at < bytes.size()) {
            ssize_t n = ::send(Fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
            if (n <= 0)
                return;
            at += static_cast<std::size_t>(n);
        }
    }
    // Shuts the connection down but leaves the descriptor open. A reader blocked in recv wakes up,
    // and the number cannot be given to a new socket while copies of this handle are still about.
    void Close() const { ::shutdown(Fd, SHUT_RDWR); }
};

// A server on 127.0.0.1 that reads frames and hands each to a script, which answers with raw bytes.
class TScriptServer {
public:
    using THandler = std::function<void(const TConn&, const TFrame&)>;

    // A server without a handler reads and records frames but answers nothing.
    explicit TScriptServer(THandler handler = {}) : FHandler(std::move(handler))
    {
        FListen = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(FListen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        // The port stays 0, so the system picks a free one. getsockname reads it back below for
        // Address().
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(FListen, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0 || ::listen(FListen, 64) != 0)
            throw Exception("test server cannot listen");
        socklen_t size = sizeof at;
        ::getsockname(FListen, reinterpret_cast<sockaddr*>(&at), &size);
        FPort = ntohs(at.sin_port);
        // Started last, when the socket listens and all members exist, because the thread uses
        // them at once.
        FAccept = std::thread([this] { AcceptLoop(); });
    }

    // Stops in a fixed order: first the accepting thread, then the connections, then their
    // readers, and at the end the descriptors. Each step relies on the one before it.
    ~TScriptServer()
    {
        // Set before the socket is shut down, so the accept loop ends whether it is about to test
        // the flag or gets an error from accept.
        FStopping = true;
        ::shutdown(FListen, SHUT_RDWR);
        ::close(FListen);
        // After this no further connection or reader thread can be added, so the lists below are
        // complete.
        FAccept.join();
        std::list<std::thread> readers;
        {
            std::lock_guard<std::mutex> guard(FLock);
            // Wakes readers that are blocked in recv; otherwise the joins below would not return.
            for (auto& c : FConns)
                c.Close();
            // The threads are moved out so they can be joined without the lock. A reader takes
            // that lock to record its frame, and joining it while holding the lock would deadlock.
            readers.swap(FReaders);
        }
        for (auto& t : readers)
            t.join();
        // The readers have ended, so nothing uses these descriptors any more and no lock is
        // needed.
        for (auto& c : FConns)
            ::close(c.Fd);
    }

    std::string Address() const { return "127.0.0.1:" + std::to_string(FPort); }
    // Takes effect from the next frame. A handler that is already running goes on with the copy
    // its reader made.
    void SetHandler(THandler handler)
    {
        std::lock_guard<std::mutex> guard(FLock);
        FHandler = std::move(handler);
    }

    int Accepted()
    {
        std::lock_guard<std::mutex> guard(FLock);
        return static_cast<int>(FConns.size());
    }

    // Returns a copy, so the caller can look through the frames while readers add more.
    std::vector<TFrame> Received()
    {
        std::lock_guard<std::mutex> guard(FLock);
        return FFrames;
    }

    std::vector<TFrame> ReceivedWithCode(std::uint16_t code)
    {
        // Keeps the order in which the frames were recorded. The lock is taken inside Received;
        // taking it here as well would deadlock, since the mutex is not recursive.
        std::vector<TFrame> found;
        for (auto& f : Received())
            if (f.Code == code)
                found.push_back(f);
        return found;
    }

    // To the newest connection.
    void Write(const TBytes& bytes)
    {
        // Does nothing when no connection was accepted yet, so tests wait until something has
        // arrived from the channel before they push.
        std::lock_guard<std::mutex> guard(FLock);
        if (!FConns.empty())
            FConns.back().Write(bytes);
    }

    void DropAll()
    {
        // The entries stay in the list, so the connection made afterwards gets the next number and
        // not 1 again.
        std::lock_guard<std::mutex> guard(FLock);
        for (auto& c : FConns)
            c.Close();
    }

private:
    void AcceptLoop()
    {
        while (!FStopping) {
            int fd = ::accept(FListen, nullptr, nullptr);
            if (fd < 0)
                return;
            std::lock_guard<std::mutex> guard(FLock);
            // Numbers start at 1 and follow the order of accepting. Since entries are not removed,
            // a number is not used twice.
            TConn conn{fd, static_cast<int>(FConns.size()) + 1};
            FConns.push_back(conn);
            // The connection is captured by value, because the vector may move its elements when
            // the next one is added.
            FReaders.emplace_back([this, conn] { ReadLoop(conn); });
        }
    }

    // recv may return fewer bytes than asked for, so it is repeated until n have come. False means
    // the end of the stream or an error. For n = 0 it succeeds without reading, which is how an
    // empty body passes.
    static bool ReadAll(int fd, std::uint8_t* into, std::size_t n)
    {
        std::size_t at = 0;
        while (at < n) {
            ssize_t got = ::recv(fd, into + at, n - at, 0);
            if (got <= 0)
                return false;
            at += static_cast<std::size_t>(got);
        }
        return true;
    }

    // Reads one frame after another until the connection ends. It checks no marker bytes, so what
    // the channel sent is recorded as it came.
    void ReadLoop(TConn conn)
    {
        for (;;) {
            TFrame f;
            f.Connection = conn.Number;
            f.Wire.resize(32);
            if (!ReadAll(conn.Fd, f.Wire.data(), 32))
                return;
            // Low byte first: 0x2C 0x01 gives 300. The value 0xFFFF means that the real length
            // follows in four more bytes.
            std::size_t n = f.Wire[0] | (f.Wire[1] << 8);
            if (n == 0xFFFF) {
                f.Wire.resize(36);
                if (!ReadAll(conn.Fd, f.Wire.data() + 32, 4))
                    return;
                n = f.Wire[32] | (f.Wire[33] << 8) | (f.Wire[34] << 16) | (std::size_t(f.Wire[35]) << 24);
            }
            // The body starts at 32, or at 36 when there is an extended length.
            std::size_t at = f.Wire.size();
            f.Wire.resize(at + n);
            if (!ReadAll(conn.Fd, f.Wire.data() + at, n))
                return;
            f.Code = static_cast<std::uint16_t>((f.Wire[2] << 8) | f.Wire[3]);
            f.Body.assign(f.Wire.begin() + static_cast<std::ptrdiff_t>(at), f.Wire.end());
            THandler handler;
            {
                std::lock_guard<std::mutex> guard(FLock);
                // Recorded before the handler can answer. A test that has received the answer
                // therefore finds its request in the list without waiting.
                FFrames.push_back(f);
                // Copied under the lock and called outside it, so a handler that sleeps or writes
                // does not hold up the test thread or the other readers.
                handler = FHandler;
            }
            if (handler)
                handler(conn, f);
        }
    }

    THandler FHandler;
    int FListen = -1;
    std::uint16_t FPort = 0;
    std::atomic<bool> FStopping{false};
    std::thread FAccept;
    // Guards the handler, the connections, the reader threads and the frames, which the test
    // thread, the accepting thread and the readers share.
    std::mutex FLock;
    std::vector<TConn> FConns;
    std::list<std::thread> FReaders;
    std::vector<TFrame> FFrames;
};

// Answers every request but the subscription controls with the same code and body.
void Echo(const TConn& conn, const TFrame& f)
{
    if (f.Code != fcHostSubscribe && f.Code != fcHostUnsubscribe)
        conn.Write(WireFrame(f.Code, f.Body));
}

// Records the packets it is given and the thread it was called on. It has no lock, because
// delivery is meant to happen on the test thread, and Threads lets the tests check that.
struct TRecorder : IChannelListener {
    std::vector<std::string> Bodies;
    std::vector<std::uint16_t> Codes;
    std::vector<std::thread::id> Threads;
    std::function<void(TSocketPacket&)> Then;

    void PacketArrived(TSocketPacket& packet) override
    {
        Bodies.push_back(packet.GetBodyText());
        Codes.push_back(packet.GetFunctionCode());
        Threads.push_back(std::this_thread::get_id());
        // Runs after the packet is recorded, so a callback that looks at Bodies.size() counts the
        // packet it is being called for.
        if (Then)
            Then(packet);
    }
};

// Collects what a channel logs. The lock is needed because the channel works on a thread of its
// own while the test reads the lines.
struct TLogLines {
    std::mutex Lock;
    std::vector<std::string> Lines;
    // The returned function refers to this object, which must outlive each channel that logs
    // through it.
    TTcpChannel::TLog Sink()
    {
        return [this](const std::string& line) {
            std::lock_guard<std::mutex> guard(Lock);
            Lines.push_back(line);
        };
    }
    bool Has(const std::string& part)
    {
        std::lock_guard<std::mutex> guard(Lock);
        // Looks for a part of a line, so a test can leave out the address and other text around
        // the reason.
        for (auto& l : Lines)
            if (l.find(part) != std::string::npos)
                return true;
        return false;
    }
};

std::unique_ptr<TSocketPacket> Packet(std::uint16_t code, const std::string& body)
{
    auto p = std::make_unique<TSocketPacket>(0, code);
    p->SetBodyText(body);
    return p;
}

// Waits for a condition the channel's thread brings about, pumping the UI queue meanwhile.
bool Eventually(TWindowSystem& ui, const std::function<bool()>& done, std::chrono::milliseconds limit = 5s)
{
    // The steady clock is used so that a change of the system time cannot shorten or stretch the
    // wait.
    auto until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        // Delivery to listeners happens inside this call. A condition that waits for a listener
        // would not come true if the loop only slept.
        ui.ProcessMessages();
        if (done())
            return true;
        std::this_thread::sleep_for(2ms);
    }
    // A last check after the time is up, for a condition that became true during the final sleep.
    return done();
}

class TcpChannelTest : public testing::Test {
protected:
    // Opens a channel and waits until it is connected, so a test can use it at once. The longest
    // pause between attempts is ten times the shortest: 20 ms gives 200 ms. The waiting uses
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<TTcpChannel> Open(const TScriptServer& server, int requestTimeoutMs = 3000, int reconnectMs = 20)
    {
        TTcpChannelSettings s;
        s.Address = server.Address();
        s.RequestTimeoutMs = requestTimeoutMs;
        s.ConnectTimeoutMs = 1000;
        s.ReconnectMinMs = reconnectMs;
        s.ReconnectMaxMs = 10 * reconnectMs;
        auto channel = std::make_unique<TTcpChannel>("Trade", s, Log.Sink(), UI);
        channel->Open();
        EXPECT_TRUE(channel->WaitConnected(3000));
        return channel;
    }

    // The UI queue and the log belong to the fixture, so they outlive the channels that the tests
    // create as locals and that refer to them.
    TWindowSystem UI;
    TLogLines Log;
};

TEST_F(TcpChannelTest, RequestAndAnswerTravelByteForByte)
{
    struct Case {
        std::size_t RequestBody;
        std::size_t AnswerBody;
    };
    // The sizes lie on both sides of the point where the extended length begins, 65534 and 65535.
    // The answer of 3 MiB is far more than one read is likely to return.
    const Case cases[] = {{0, 0}, {5, 3}, {65534, 65534}, {65535, 65535}, {10, 70000}, {0, 3 * 1024 * 1024}};
    TScriptServer server;
    auto channel = Open(server);
    // Each case uses the next code, from 5424 to 5429, so ReceivedWithCode finds the request of
    // the current case alone.
    std::uint16_t code = 5424;
    for (const Case& c : cases) {
        SCOPED_TRACE("request " + std::to_string(c.RequestBody) + ", answer " + std::to_string(c.AnswerBody));
        std::string requestBody(c.RequestBody, '\0');
        for (std::size_t i = 0; i < requestBody.size(); ++i)
            requestBody[i] = static_cast<char>('a' + i % 26);
        std::string answerBody(c.AnswerBody, '\0');
        // The values run from 0 to 252, so the answer contains zero bytes. A body treated as a
        // zero-ended string would come out short.
        for (std::size_t i = 0; i < answerBody.size(); ++i)
            answerBody[i] = static_cast<char>(i % 253);
        TBytes answerWire = WireFrame(code, answerBody, "E0017", 7);
        answerWire[20] = 0x5A;  // reserved bytes travel as they are
        // By value: the server thread may still be in the handler when the answer has arrived.
        server.SetHandler([answerWire, code](const TConn& conn, const TFrame& f) {
            if (f.Code == code)
                conn.Write(answerWire);
        });
        auto request = Packet(code, requestBody);
        request->SetSubType(3);
        TSocketPacket answer;
        ASSERT_EQ(channel->Request(*request, &answer), 1) << channel->GetLastError();

        auto sent = server.ReceivedWithCode(code);
        ASSERT_FALSE(sent.empty());
        // The header is compared too: the request goes out with return code 00000 and the sub type
        // 3 set above.
        TBytes expectedWire = WireFrame(code, requestBody, "00000", 3);
        EXPECT_EQ(sent.back().Wire, expectedWire);

        // The packet gets the header as sent and the body; the 4-byte length is not kept.
        TBytes expectedAnswer(answerWire.begin(), answerWire.begin() + 32);
        expectedAnswer.insert(expectedAnswer.end(), answerBody.begin(), answerBody.end());
        // For the answer of 65535 bytes this is 65567, four bytes fewer than came over the wire.
        ASSERT_EQ(answer.GetPacketSize(), expectedAnswer.size());
        EXPECT_EQ(0, std::memcmp(answer.GetBuffer(), expectedAnswer.data(), expectedAnswer.size()));
        EXPECT_EQ(answer.GetBodySize(), c.AnswerBody);
        EXPECT_EQ(answer.GetReturnCode(), "E0017");
        ++code;
    }
}

TEST_F(TcpChannelTest, PushesReadByAWaitingCallerStillReachTheUiThreadInOrder)
{
    // The answer comes behind two pushes and an answer to an earlier Send: the caller reads all
    // four, and hands on what is not its own.
    TScriptServer server([](const TConn& conn, const TFrame& f) {
        if (f.Code == 5424) {
            // The four frames are joined and written together, so the answer stands behind the
            // others in the stream and the waiting caller cannot get it without reading them
            // first.
            TBytes all = WireFrame(5648, "push 1");
            for (const TBytes& more : {WireFrame(5121, "sent"), WireFrame(5648, "push 2"), WireFrame(5424, "answer")})
                all.insert(all.end(), more.begin(), more.end());
            conn.Write(all);
        }
    });
    auto channel = Open(server);
    TRecorder pushes;
    channel->Subscribe(&pushes, 5648);
    // The answer to a Send has no caller waiting for it, so a listener of its code gets it. This
    // subscription is there to see it arrive.
    channel->Subscribe(&pushes, 5121);
    auto sent = Packet(5121, "no answer of its own");
    ASSERT_EQ(channel->Send(*sent), 1);
    auto request = Packet(5424, "q");
    TSocketPacket answer;
    ASSERT_EQ(channel->Request(*request, &answer), 1) << channel->GetLastError();
    EXPECT_EQ(answer.GetBodyText(), "answer");
    ASSERT_TRUE(Eventually(UI, [&] { return pushes.Bodies.size() == 3; }));
    // The answer to the request is missing from the list because its caller took it. The other
    // three keep the order they had on the wire.
    EXPECT_EQ(pushes.Bodies, (std::vector<std::string>{"push 1", "sent", "push 2"}));
    for (auto id : pushes.Threads)
        EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(TcpChannelTest, ASilentChannelSendsHeartbeatsWhoseAnswersReachNobody)
{
    TScriptServer server(Echo);
    TTcpChannelSettings s;
    s.Address = server.Address();
    // A short interval, so that two heartbeats come within the test's waiting time.
    s.HeartbeatMs = 50;
    TTcpChannel channel("Market", s, Log.Sink(), UI);
    TRecorder echoes;
    // Heartbeats carry function code 4 and the server echoes them. If their answers were treated
    // as pushes, this listener would get them.
    channel.Subscribe(&echoes, 4);
    channel.Open();
    ASSERT_TRUE(channel.WaitConnected(3000));
    ASSERT_TRUE(Eventually(UI, [&] { return server.ReceivedWithCode(4).size() >= 2; }));
    EXPECT_TRUE(server.ReceivedWithCode(4)[0].Body.empty());
    // The request has the same code as the heartbeats, whose answers have an empty body. Getting
    // "mine" back shows that the two are kept apart.
    auto request = Packet(4, "mine");
    TSocketPacket answer;
    ASSERT_EQ(channel.Request(*request, &answer), 1) << channel.GetLastError();
    EXPECT_EQ(answer.GetBodyText(), "mine");
    UI.ProcessMessages();
    EXPECT_TRUE(echoes.Bodies.empty());
}

TEST_F(TcpChannelTest, RequestsOverTheLengthFieldAreRefusedUnsent)
{
    TScriptServer server(Echo);
    auto channel = Open(server);
    // One byte over the limit of 65535 that the error text names. Answers may be longer, as the
    // byte-for-byte test shows.
    auto big = Packet(4, std::string(65536, 'x'));
    TSocketPacket answer;
    EXPECT_EQ(channel->Request(*big, &answer), 0);
    EXPECT_NE(channel->GetLastError().find("65535"), std::string::npos);
    EXPECT_EQ(channel->Send(*big), 0);
    auto small = Packet(4, "ok");
    ASSERT_EQ(channel->Request(*small, &answer), 1);
    // A count of one means that only the small request arrived. It came over the same connection,
    // so anything sent before it would have been recorded already.
    EXPECT_EQ(server.ReceivedWithCode(4).size(), 1u);
}

TEST_F(TcpChannelTest, PushesReachOnlyTheirSubscribersInOrderOnTheUiThread)
{
    TScriptServer server(Echo);
    auto channel = Open(server);
    TRecorder orders, refresh;
    channel->Subscribe(&orders, 5648);
    channel->Attach(&orders);
    channel->Subscribe(&refresh, 5649);
    channel->Attach(&refresh);
    // Both controls must have arrived before the server pushes, so that the connection and both
    // subscriptions are known to be in place.
    ASSERT_TRUE(Eventually(UI, [&] { return server.ReceivedWithCode(fcHostSubscribe).size() == 2; }));
    auto subscribed = server.ReceivedWithCode(fcHostSubscribe);
    // The body is the function code as decimal text, ended by 0x04.
    EXPECT_EQ(subscribed[0].Body, "5648\x04");
    EXPECT_EQ(subscribed[1].Body, "5649\x04");

    server.Write(WireFrame(5648, "a"));
    server.Write(WireFrame(5649, "b"));
    // Nobody subscribed to this code, so the packet must vanish without disturbing the ones around
    // it.
    server.Write(WireFrame(7777, "nobody"));
    server.Write(WireFrame(5648, "c"));
    ASSERT_TRUE(Eventually(UI, [&] { return orders.Bodies.size() == 2 && refresh.Bodies.size() == 1; }));
    EXPECT_EQ(orders.Bodies, (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(refresh.Bodies, (std::vector<std::string>{"b"}));
    for (auto id : orders.Threads)
        EXPECT_EQ(id, std::this_thread::get_id());

    // orders was the only listener of 5648, so the server is told that this code is no longer
    // wanted.
    channel->Unsubscribe(&orders);
    channel->Detach(&orders);
    ASSERT_TRUE(Eventually(UI, [&] { return server.ReceivedWithCode(fcHostUnsubscribe).size() == 1; }));
    EXPECT_EQ(server.ReceivedWithCode(fcHostUnsubscribe)[0].Body, "5648\x04");
}

TEST_F(TcpChannelTest, AListenerThatUnsubscribedIsNotCalledForPacketsAlreadyQueued)
{
    TScriptServer server(Echo);
    auto channel = Open(server);
    TRecorder gone, stays;
    channel->Subscribe(&gone, 5633);
    channel->Subscribe(&stays, 5633);
    ASSERT_TRUE(Eventually(UI, [&] { return !server.ReceivedWithCode(fcHostSubscribe).empty(); }));
    server.Write(WireFrame(5633, "report"));
    // The echo comes after the push on the same connection: once it is back, the push is queued.
    auto probe = Packet(4, "probe");
    TSocketPacket answer;
    ASSERT_EQ(channel->Request(*probe, &answer), 1);
    // At this point the report is queued but not delivered, as the queue has not been pumped
    // since. The remaining listener still gets it, so it is the listener that is skipped and not
    // the packet.
    channel->Unsubscribe(&gone);
    UI.ProcessMessages();
    EXPECT_TRUE(gone.Bodies.empty());
    EXPECT_EQ(stays.Bodies, (std::vector<std::string>{"report"}));
}

TEST_F(TcpChannelTest, AListenerUnsubscribedByAnotherDuringDeliveryIsSkipped)
{
    TScriptServer server(Echo);
    auto channel = Open(server);
    TRecorder first, second;
    // The callback runs while the packet is being handed round. first is subscribed before second,
    // so second is removed just before its turn.
    first.Then = [&](TSocketPacket&) { channel->Unsubscribe(&second); };
    channel->Subscribe(&first, 5648);
    channel->Subscribe(&second, 5648);
    ASSERT_TRUE(Eventually(UI, [&] { return !server.ReceivedWithCode(fcHostSubscribe).empty(); }));
    server.Write(WireFrame(5648, "x"));
    ASSERT_TRUE(Eventually(UI, [&] { return first.Bodies.size() == 1; }));
    // Pumps once more, so a late delivery to second would also be noticed.
    UI.ProcessMessages();
    EXPECT_TRUE(second.Bodies.empty());
}

TEST_F(TcpChannelTest, AListenerPumpingMessagesGetsNoPacketInsideAnother)
{
    TScriptServer server(Echo);
    auto channel = Open(server);
    TRecorder listener;
    // Counts how many calls of the listener are open at once. A packet delivered inside another
    // call would raise it to 2.
    int depth = 0;
    int deepest = 0;
    listener.Then = [&](TSocketPacket&) {
        ++depth;
        deepest = std::max(deepest, depth);
        // Pumps only for the first packet. The 50 ms give packets 2 and 3 time to arrive, so there
        // is something that could be delivered too early.
        if (listener.Bodies.size() == 1) {
            // A modal loop inside a handler: the next packets arrive meanwhile.
            std::this_thread::sleep_for(50ms);
            UI.ProcessMessages();
        }
        --depth;
    };
    channel->Subscribe(&listener, 5648);
    ASSERT_TRUE(Eventually(UI, [&] { return !server.ReceivedWithCode(fcHostSubscribe).empty(); }));
    for (const char* body : {"1", "2", "3"})
        server.Write(WireFrame(5648, body));
    ASSERT_TRUE(Eventually(UI, [&] { return listener.Bodies.size() == 3; }));
    EXPECT_EQ(deepest, 1);
    // Holding the packets back must neither lose them nor change their order.
    EXPECT_EQ(listener.Bodies, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(TcpChannelTest, AnswersGoToTheOldestWaitingRequestOfTheirCode)
{
    TScriptServer server(Echo);
    auto channel = Open(server);
    TRecorder listener;
    channel->Subscribe(&listener, 4);
    auto first = Packet(4, "sent");
    auto second = Packet(4, "requested without answer packet");
    auto third = Packet(4, "requested");
    // A Send takes its place in the queue of its code as well. The first echo therefore belongs to
    // it and not to the requests that follow.
    ASSERT_EQ(channel->Send(*first), 1);
    // A null answer packet means that the caller does not want the answer. The call succeeds and
    // the answer goes to the listeners.
    ASSERT_EQ(channel->Request(*second, nullptr), 1);
    TSocketPacket answer;
    ASSERT_EQ(channel->Request(*third, &answer), 1);
    EXPECT_EQ(answer.GetBodyText(), "requested");
    ASSERT_TRUE(Eventually(UI, [&] { return listener.Bodies.size() == 2; }));
    // The three echoes have the same code and are told apart by order alone. The third went to its
    // caller and is therefore missing here.
    EXPECT_EQ(listener.Bodies, (std::vector<std::string>{"sent", "requested without answer packet"}));
}

TEST_F(TcpChannelTest, ALostConnectionShowsNotConnectedAndRecovers)
{
    TScriptServer server(Echo);
    // Slow to reconnect, so the time without connection can be seen.
    auto channel = Open(server, 3000, 500);
    TRecorder listener;
    channel->Subscribe(&listener, 5649);
    ASSERT_TRUE(Eventually(UI, [&] { return server.ReceivedWithCode(fcHostSubscribe).size() == 1; }));

    // Closes from the server's side, while the server goes on listening so that the channel can
    // come back.
    server.DropAll();
    ASSERT_TRUE(Eventually(UI, [&] { return !channel->Connected(); }));
    // rfind with position 0 finds the text only at the very start, so this checks the beginning of
    // the message.
    EXPECT_EQ(channel->GetLastError().rfind("connection to " + server.Address() + " lost: closed by the server", 0), 0u)
        << channel->GetLastError();
    auto packet = Packet(4, "while down");
    // A packet sent without a connection is refused at once. It is not kept for the next
    // connection.
    EXPECT_EQ(channel->Send(*packet), 0);
    EXPECT_EQ(channel->GetLastError(), "not connected to " + server.Address() + " (closed by the server)");

    ASSERT_TRUE(channel->WaitConnected(3000));
    // Counts connections that were made, the first one included.
    EXPECT_GE(channel->ConnectCount(), 2);
    // The new connection is told the subscriptions again.
    ASSERT_TRUE(Eventually(UI, [&] {
        // The second control must have come over the second connection, although the test did not
        // subscribe again.
        auto subs = server.ReceivedWithCode(fcHostSubscribe);
        return subs.size() == 2 && subs[1].Connection == 2 && subs[1].Body == "5649\x04";
    }));
    TSocketPacket answer;
    auto again = Packet(4, "again");
    ASSERT_EQ(channel->Request(*again, &answer), 1) << channel->GetLastError();
    EXPECT_EQ(answer.GetBodyText(), "again");
}

TEST_F(TcpChannelTest, AWaitingRequestFailsAtOnceWhenTheConnectionIsLost)
{
    TScriptServer server([](const TConn& conn, const TFrame& f) {
        if (f.Code == 9)
            conn.Close();
    });
    // The timeout of ten seconds is far above the five allowed below, so a failure within five
    // seconds comes from the lost connection and not from the timeout.
    auto channel = Open(server, 10000);
    auto packet = Packet(9, "x");
    TSocketPacket answer;
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(channel->Request(*packet, &answer), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_NE(channel->GetLastError().find("lost"), std::string::npos) << channel->GetLastError();
}

TEST_F(TcpChannelTest, AGarbledStreamClosesTheConnectionWhichRecovers)
{
    struct Case {
        const char* Name;
        std::function<TBytes()> Bytes;
        bool ThenClose;
        const char* Reason;
    };
    // Each helper makes a valid frame and spoils one thing: a single byte, the length, or the end
    // of the frame.
    auto withByte = [](std::size_t at, std::uint8_t value) {
        TBytes f = WireFrame(4, "body");
        f[at] = value;
        return f;
    };
    auto extended = [](std::uint32_t length) {
        TBytes f = WireFrame(4, "");
        f[0] = f[1] = 0xFF;
        for (int i = 0; i < 4; ++i)
            f.push_back((length >> (8 * i)) & 0xFF);
        return f;
    };
    // The whole frame has 42 bytes. Cut at 36 it holds the header and four of the ten body bytes;
    // cut at 20 not even the header is complete.
    auto prefix = [](std::size_t n) {
        TBytes f = WireFrame(4, "0123456789");
        f.resize(n);
        return f;
    };
    // The expected reasons show the bytes found at offsets 9 and 11, so 'X' appears as 0x58 and
    // the untouched 'N' as 0x4E. The last row keeps the connection open, so there the waiting time
    // has to end it.
    const Case cases[] = {
        {"marker 9", [&] { return withByte(9, 'X'); }, false, "wrong marker bytes 0x58 0x30"},
        {"marker 11", [&] { return withByte(11, 0); }, false, "wrong marker bytes 0x4E 0x00"},
        {"extended length too small", [&] { return extended(100); }, false, "below 65535"},
        {"impossible length", [&] { return extended(0xFFFFFFF0u); }, false, "over the limit"},
        {"short read", [&] { return prefix(36); }, true, "short read: closed by the server inside a packet"},
        {"stalled packet", [&] { return prefix(20); }, false, "20 bytes of a packet, then nothing for 400 ms"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Only the body "bad" brings the spoiled bytes. Everything else is echoed, so the request
        // after the recovery gets a proper answer.
        TScriptServer server([&](const TConn& conn, const TFrame& f) {
            if (f.Code == 4 && f.Body == "bad") {
                conn.Write(c.Bytes());
                if (c.ThenClose)
                    conn.Close();
            } else {
                Echo(conn, f);
            }
        });
        // The request timeout of 400 ms is also the time a begun packet may stand still, as the
        // reason in the last row shows.
        auto channel = Open(server, 400);
        auto bad = Packet(4, "bad");
        TSocketPacket answer;
        EXPECT_EQ(channel->Request(*bad, &answer), 0);
        ASSERT_TRUE(Eventually(UI, [&] { return Log.Has(c.Reason); })) << c.Reason;
        // Two connections are required as well as a live one, so the first connection cannot pass
        // for the recovered one.
        ASSERT_TRUE(Eventually(UI, [&] { return channel->ConnectCount() >= 2 && channel->Connected(); }));
        auto good = Packet(4, "good");
        ASSERT_EQ(channel->Request(*good, &answer), 1) << channel->GetLastError();
        EXPECT_EQ(answer.GetBodyText(), "good");
    }
}

TEST_F(TcpChannelTest, ARequestTimesOutAndItsLateAnswerIsDropped)
{
    // The server answers in order: the late answer comes before the next one.
    TScriptServer server([](const TConn& conn, const TFrame& f) {
        // The answer leaves after 450 ms while the request gives up at 300. This thread also
        // serves the next request, which therefore waits about 150 ms and stays within its own
        // limit.
        if (f.Body == "slow")
            std::this_thread::sleep_for(450ms);
        Echo(conn, f);
    });
    auto channel = Open(server, 300);
    TRecorder listener;
    channel->Subscribe(&listener, 4);
    auto slow = Packet(4, "slow");
    TSocketPacket answer;
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(channel->Request(*slow, &answer), 0);
    auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_GE(waited, 300ms);
    EXPECT_LT(waited, 2s);
    EXPECT_EQ(channel->GetLastError(), "no answer to function code 4 within 300 ms");

    auto fast = Packet(4, "fast");
    // The late echo has the same code and arrives first. The request that timed out keeps its
    // place in the order, so that echo is not taken for the answer to this one.
    ASSERT_EQ(channel->Request(*fast, &answer), 1) << channel->GetLastError();
    EXPECT_EQ(answer.GetBodyText(), "fast");
    EXPECT_TRUE(Log.Has("late answer to function code 4 dropped"));
    UI.ProcessMessages();
    // The late answer is dropped altogether and is not passed to the listeners as if it were a
    // push.
    EXPECT_TRUE(listener.Bodies.empty());
}

TEST_F(TcpChannelTest, WithoutAServerTheChannelSaysWhy)
{
    std::string address;
    {
        // The server is started only to get a port and is gone at the end of the block, so nothing
        // is expected to listen at the address.
        TScriptServer closed;
        address = closed.Address();
    }
    TTcpChannelSettings s;
    s.Address = address;
    s.ReconnectMinMs = 20;
    TTcpChannel channel("Market", s, Log.Sink(), UI);
    channel.Open();
    EXPECT_FALSE(channel.WaitConnected(300));
    EXPECT_FALSE(channel.Connected());
    EXPECT_NE(channel.GetLastError().find("cannot connect to " + address), std::string::npos) << channel.GetLastError();
    auto packet = Packet(4, "x");
    EXPECT_EQ(channel.Send(*packet), 0);
    // A Send replaces the connection error by its own, which begins with the missing connection.
    EXPECT_EQ(channel.GetLastError().rfind("not connected to " + address, 0), 0u) << channel.GetLastError();
    // One log line for the whole streak of failed attempts.
    std::lock_guard<std::mutex> guard(Log.Lock);
    EXPECT_EQ(std::count_if(Log.Lines.begin(), Log.Lines.end(),
                            [](const std::string& l) { return l.find("cannot connect") != std::string::npos; }),
              1);
}

TEST_F(TcpChannelTest, AnInvalidAddressNeverConnects)
{
    // An empty address, one without a port, ports below and above the valid range, a host name
    // instead of a numeric address, and one with too few parts. None of them is accepted.
    for (const char* address : {"", "127.0.0.1", "127.0.0.1:0", "127.0.0.1:70000", "example.com:7100", "1.2.3:5"}) {
        TTcpChannelSettings s;
        s.Address = address;
        TTcpChannel channel("FTP", s, Log.Sink(), UI);
        channel.Open();
        EXPECT_FALSE(channel.Connected()) << address;
        auto packet = Packet(4, "x");
        EXPECT_EQ(channel.Send(*packet), 0) << address;
        EXPECT_NE(channel.GetLastError().find("no valid market address"), std::string::npos) << address;
    }
}

TEST_F(TcpChannelTest, ManyThreadsRequestAtOnceWhileTheUiThreadSubscribes)
{
    TScriptServer server(Echo);
    auto channel = Open(server);
    constexpr int Threads = 8;
    constexpr int Rounds = 40;
    // Failures are counted here and checked at the end on the test thread, so the workers make no
    // test assertions themselves.
    std::atomic<int> wrong{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < Threads; ++t)
        workers.emplace_back([&, t] {
            // Thread t uses code 100 + t % 4, so threads 1 and 5 share 101. Every body names its
            // thread and round, so an answer given to the wrong caller is noticed.
            for (int r = 0; r < Rounds; ++r) {
                // Two threads share each code, so answers must be matched in order within a code.
                auto request = Packet(static_cast<std::uint16_t>(100 + t % 4), std::to_string(t) + "/" + std::to_string(r));
                TSocketPacket answer;
                if (channel->Request(*request, &answer) != 1 || answer.GetBodyText() != request->GetBodyText())
                    ++wrong;
            }
            ++finished;
        });
    // The channel is given the address of each recorder. With unique_ptr that address stays the
    // same when the vector moves its elements.
    std::vector<std::unique_ptr<TRecorder>> churn;
    // While the workers run, this thread keeps changing the subscriptions and pumping the queue,
    // so both kinds of use meet in the channel.
    while (finished < Threads) {
        churn.push_back(std::make_unique<TRecorder>());
        channel->Subscribe(churn.back().get(), 5648 + static_cast<int>(churn.size() % 3));
        if (churn.size() > 4) {
            // Unsubscribed before it is erased, so that the channel has no pointer to a destroyed
            // recorder.
            channel->Unsubscribe(churn.front().get());
            churn.erase(churn.begin());
        }
        UI.ProcessMessages();
        std::this_thread::sleep_for(1ms);
    }
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(TcpChannelTest, AListenerThatThrowsIsLoggedAndOthersStillGetTheirPackets)
{
    TScriptServer server(Echo);
    auto channel = Open(server);
    TRecorder thrower, after;
    thrower.Then = [](TSocketPacket&) { throw EConvertError("bad field"); };
    // Subscribed before the other listener, so the exception comes while the packet still has
    // someone to go to.
    channel->Subscribe(&thrower, 5648);
    channel->Subscribe(&after, 5648);
    ASSERT_TRUE(Eventually(UI, [&] { return !server.ReceivedWithCode(fcHostSubscribe).empty(); }));
    server.Write(WireFrame(5648, "1"));
    server.Write(WireFrame(5648, "2"));
    ASSERT_TRUE(Eventually(UI, [&] { return after.Bodies.size() == 2; }));
    // The listener stays subscribed after its first failure and is called again for the second
    // packet.
    EXPECT_EQ(thrower.Bodies.size(), 2u);
    EXPECT_TRUE(Log.Has("a listener of function code 5648 failed: bad field"));
}

TEST_F(TcpChannelTest, PacketsQueuedForAClosedOrDestroyedChannelAreNotDelivered)
{
    TScriptServer server(Echo);
    // Declared outside the block, so it still exists when the queue is pumped after the channel is
    // gone.
    TRecorder listener;
    {
        auto channel = Open(server);
        channel->Subscribe(&listener, 5648);
        ASSERT_TRUE(Eventually(UI, [&] { return !server.ReceivedWithCode(fcHostSubscribe).empty(); }));
        server.Write(WireFrame(5648, "queued"));
        auto probe = Packet(4, "probe");
        TSocketPacket answer;
        // The echo comes behind the push on the same connection. Once it is here the push has been
        // read and waits in the UI queue.
        ASSERT_EQ(channel->Request(*probe, &answer), 1);
        // Closing gives up the queued packet as well. The destructor follows at the end of the
        // block, with the queue still not pumped.
        channel->Close();
        EXPECT_FALSE(channel->Connected());
        EXPECT_EQ(channel->Send(*probe), 0);
        EXPECT_EQ(channel->GetLastError(), "channel closed");
    }
    // The queue belongs to the fixture and outlives the channel. Pumping it now must neither reach
    // the listener nor use the destroyed channel.
    UI.ProcessMessages();
    EXPECT_TRUE(listener.Bodies.empty());
}

} // namespace
