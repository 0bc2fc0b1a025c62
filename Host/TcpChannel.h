#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Source/Units/uTCPService.h"

class TWindowSystem;

// Function codes of the host's own exchanges with the market server, outside the module's ranges.
enum : std::uint16_t {
    fcHostLogin = 1,
    // Body: the codes as decimal texts, each followed by 0x04. The server answers neither; it
    // pushes to a connection only the codes that connection subscribed.
    fcHostSubscribe = 2,
    fcHostUnsubscribe = 3,
};

struct TTcpChannelSettings {
    std::string Address;  // "127.0.0.1:PORT"
    int ConnectTimeoutMs = 3000;
    // How long a synchronous request waits for its answer, and how long an incomplete packet may
    // sit before the connection counts as broken.
    int RequestTimeoutMs = 10000;
    int ReconnectMinMs = 100;
    int ReconnectMaxMs = 5000;
    // After this long with nothing sent or received the channel sends an echo (code 4), whose
    // answer it drops: the server closes connections without login that stay silent. 0: never.
    int HeartbeatMs = 20000;
    std::size_t MaxAnswerBody = 16 * 1024 * 1024;
};

// "127.0.0.1:7100" (or "localhost:7100"): numeric IPv4 and port 1..65535.
bool ParseChannelAddress(const std::string& address, std::string& ip, std::uint16_t& port);

// One named channel of the host: a TCP connection to the market server, kept open by a thread of
// its own that reconnects after a loss, waiting 100 ms, then twice as long each time up to 5 s.
//
// Matching: an answer belongs to the oldest request of its function code still waiting.
// A synchronous Request blocks the calling thread (without pumping its messages) until its answer
// arrives, the time-out passes or the connection is lost. When nothing is queued before it and no
// other thread is reading, it writes the request and reads the answer on the calling thread; the
// frames it reads on the way (pushes, other answers) go where the channel thread would send them. Answers to Send and to Request without
// an answer packet, and pushed packets, go to the listeners subscribed to their code: on the UI
// thread of the window system given at construction, by PostTask, one packet at a time, in arrival
// order. Who is subscribed is decided when the packet is delivered, so a listener that
// unsubscribed is never called again. An answer that comes after its request timed out is dropped.
//
// The listeners' framing hints (IChannelCodeFilter) are not needed: every frame carries its length.
//
// Every operation is safe from any thread. The log receives connection events and the reason a
// connection was closed, from the channel's own thread; it never receives packet bodies.
class TTcpChannel final : public ITCPService {
public:
    using TLog = std::function<void(const std::string& line)>;

    TTcpChannel(std::string name, TTcpChannelSettings settings, TLog log);
    TTcpChannel(std::string name, TTcpChannelSettings settings, TLog log, TWindowSystem& ui);
    // Closes the connection; packets still queued for the UI thread are not delivered.
    ~TTcpChannel() override;
    TTcpChannel(const TTcpChannel&) = delete;
    TTcpChannel& operator=(const TTcpChannel&) = delete;

    const std::string& Name() const;
    const std::string& Address() const;
    // Starts connecting (idempotent).
    void Open();
    // Ends the connection for good: waiting requests fail, sends are refused.
    void Close();
    bool WaitConnected(int timeoutMs);
    // How many times a connection was made.
    int ConnectCount() const;

    void Subscribe(IChannelListener* listener, int code) override;
    void Unsubscribe(IChannelListener* listener) override;
    // Subscribe has registered the listener already.
    void Attach(IChannelListener* listener) override;
    // Also forgets every subscription the listener still has: it is going away.
    void Detach(IChannelListener* listener) override;
    bool Connected() override;
    int Request(TSocketPacket& packet, TSocketPacket* answer) override;
    int Send(TSocketPacket& packet) override;
    std::string GetLastError() override;

private:
    struct TState;
    std::shared_ptr<TState> FState;
};
