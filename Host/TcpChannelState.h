#pragma once
// What a TTcpChannel shares between its threads: the channel thread that connects and serves
// the connection (TcpChannelConnection.cpp) and the callers that exchange packets with it and
// the deliveries to listeners on the UI thread (TcpChannelExchange.cpp).
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Host/ChannelFrame.h"
#include "Host/TcpChannel.h"

class TSocketPacket;
class TWindowSystem;

struct TTcpChannel::TState : std::enable_shared_from_this<TTcpChannel::TState> {
    using TClock = std::chrono::steady_clock;
    using TFrame = std::vector<std::uint8_t>;

    // The poll loop wakes at least this often to expire requests and notice a stalled packet.
    static constexpr int PollSliceMs = 50;
    // One read takes at most this much; a frame longer than it is read in several.
    static constexpr std::size_t ReadSize = 64 * 1024;
    // The server's echo code: what a heartbeat sends.
    static constexpr std::uint16_t EchoCode = 4;
    // A connection that lived this long was a good one: the next loss starts the back-off anew.
    static constexpr auto GoodConnection = std::chrono::seconds(1);

    struct TWaiter {
        // Each waiter has its own, so an answer wakes only the thread that waits for it.
        std::condition_variable Arrived;
        bool Done = false;
        bool Ok = false;
        TFrame Frame;
        std::string Error;
    };
    // A request whose answer is still to come. Waiter is null for Send and Request without an
    // answer packet; Late marks a synchronous request that gave up, whose answer is dropped.
    struct TPending {
        std::uint16_t Code = 0;
        std::shared_ptr<TWaiter> Waiter;
        bool Late = false;
        TClock::time_point Expires;
        // A heartbeat's: its answer goes to nobody.
        bool Quiet = false;
    };
    struct TSubscription {
        IChannelListener* Listener;
        std::uint16_t Code;
    };

    std::string Name;
    TTcpChannelSettings Settings;
    TLog Log;
    TWindowSystem* UI;
    std::string Ip;
    std::uint16_t Port = 0;
    bool AddressValid = false;
    int WakeRead = -1;
    int WakeWrite = -1;
    // The channel thread waits here for the wake-up pipe and the connection.
    int Epoll = -1;
    std::thread Io;

    std::mutex Lock;
    // Connection state changes, for WaitConnected.
    std::condition_variable Changed;
    bool Opened = false;
    bool Closing = false;
    bool IsConnected = false;
    int Connections = 0;
    std::string LastError;
    std::string LossReason;
    std::deque<TFrame> Outbox;
    std::deque<TPending> Pending;
    std::vector<TSubscription> Subscriptions;
    std::map<std::uint16_t, int> CodeUsers;
    std::deque<TFrame> Inbox;

    // The connection's socket while the channel thread serves it, -1 otherwise.
    int Fd = -1;
    // What the channel thread's epoll watches on the socket.
    std::uint32_t Armed = 0;
    // Who reads the socket and who writes it. A synchronous request with nothing queued before it
    // sends and reads on the calling thread; the channel thread then keeps off the socket, and
    // waits in ReaderFree before it ends a connection a caller still reads.
    bool CallerReading = false;
    bool CallerSending = false;
    bool IoReading = false;
    bool IoSending = false;
    std::condition_variable ReaderFree;
    // Why a caller found the connection broken; the channel thread ends it.
    std::string Broken;
    TClock::time_point LastActivity;

    // Whoever reads the socket (see above) owns these.
    TChannelFrameReader Reader;
    TClock::time_point LastByte;
    std::vector<std::uint8_t> ReadBuffer = std::vector<std::uint8_t>(ReadSize);

    // UI thread only.
    bool Delivering = false;
    int Skipped = 0;

    TState(std::string name, TTcpChannelSettings settings, TLog log, TWindowSystem& ui);
    ~TState();

    // The channel thread (TcpChannelConnection.cpp).
    // Connects, serves, and after a loss waits and connects again, until Close.
    void Run();
    int Connect(std::string& why);
    void OnConnected();
    void OnLost(const std::string& reason);
    // Moves bytes both ways until the connection ends; answers why it ended.
    std::string Serve(int fd);
    std::string ServeLoop(int fd);
    // Reading side owned. One read, then every whole frame it completed goes to Dispatch.
    // Answers why the connection is broken, or nothing.
    std::string ReadOnce(int fd, int flags, const TWaiter* mine, bool* answered);
    // Hands every whole frame in the reader to Dispatch, in order.
    std::string TakeFrames(const TWaiter* mine, bool* answered);
    // Lock held. What the channel thread's epoll watches on the socket.
    void Arm(std::uint32_t events);
    // Lock held. Reading is wanted unless a caller reads; writing while a frame waits.
    void ArmFor(bool sending);
    // Lock held. Forgets answers nobody waits for any more, so they cannot claim a later one.
    void Expire(TClock::time_point now);
    void Say(const std::string& text);
    void Wake();
    void DrainWake();
    // Waits up to ms for Close; true when closing.
    bool Rest(int ms);

    // Requests, answers and deliveries (TcpChannelExchange.cpp).
    int Transmit(TSocketPacket& packet, TSocketPacket* answer);
    // On the calling thread, owning the socket: sends the request in one write, then reads until
    // its answer is in, the deadline passes or the connection breaks (answered as the reason).
    // Frames read on the way go where the channel thread would have sent them.
    std::string Exchange(int fd, const TSocketPacket& packet, TClock::time_point deadline, const TWaiter* mine);
    // Gives the frame to the request it answers or to the listeners; answers the waiter it woke.
    const TWaiter* Dispatch(TFrame frame);
    // One task per arriving packet. Should a listener pump messages while it handles a packet,
    // the tasks run inside wait their turn: a listener never gets a packet inside another.
    void DeliverOne();
    void DeliverFront();
    bool IsSubscribed(IChannelListener* listener, std::uint16_t code);
    // Lock held.
    std::string NotConnectedText() const;
    void SetLastError(std::string text);
    // Lock held.
    void SendControl(std::uint16_t function, const std::vector<std::uint16_t>& codes);

    static std::string SystemError(int error);
    // Twice the wait, up to the longest; doubled in 64 bits, as the settings may near INT_MAX.
    static int NextBackoff(int backoffMs, int maxMs);
    // A subscription control frame for the codes.
    static TFrame ControlFrame(std::uint16_t function, const std::vector<std::uint16_t>& codes);
};
