#pragma once
#include <string>

class TSocketPacket;

// What a channel calls on a listener object: one arriving packet of a subscribed code at a time.
// The listener reads the packet and may keep a copy, never the packet itself.
class IChannelListener {
public:
    virtual void PacketArrived(TSocketPacket& packet) = 0;

protected:
    virtual ~IChannelListener() = default;
};

// Framing hints a channel takes from a listener that offers them (found with dynamic_cast on the
// listener it was given).
class IChannelCodeFilter {
public:
    // 32 for packet objects, 0 otherwise.
    virtual int GetHeaderSize() = 0;
    // The fixed size of one answer record when code is the object's function code, else -1.
    virtual int GetAnswerSize(int code) = 0;

protected:
    virtual ~IChannelCodeFilter() = default;
};

// A named connection of the host to one of the market's servers. The host owns it.
class ITCPService {
public:
    // From now on packets carrying code go to the listener.
    virtual void Subscribe(IChannelListener* listener, int code) = 0;
    // Removes every subscription of the listener.
    virtual void Unsubscribe(IChannelListener* listener) = 0;
    // Called right after Subscribe.
    virtual void Attach(IChannelListener* listener) = 0;
    // Called right after Unsubscribe, when the listener goes away.
    virtual void Detach(IChannelListener* listener) = 0;
    virtual bool Connected() = 0;
    // Non-zero when exchanged. With an answer packet it returns once the answer (header and body)
    // has been copied into it; with nullptr it returns after sending and the answer goes to the
    // subscribed listener.
    virtual int Request(TSocketPacket& packet, TSocketPacket* answer) = 0;
    // Non-zero when sent; the answer goes to the subscribed listener.
    virtual int Send(TSocketPacket& packet) = 0;
    // Reason of the last failure. May raise when the host cannot tell.
    virtual std::string GetLastError() = 0;

protected:
    virtual ~ITCPService() = default;
};
