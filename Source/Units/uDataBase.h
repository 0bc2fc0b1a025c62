#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "Source/Units/uHashTable.h"
#include "Source/Units/uModuleCodes.h"
#include "Source/Units/uModuleFrame.h"
#include "Source/Units/uTCPService.h"

class TSocketPacket;

// The channels BindChannel knows.
constexpr int ckTrade = 0;
constexpr int ckMarket = 1;

// The function code of an object that has not set one.
constexpr std::uint16_t NoFunctionCode = 65535;

// Base of every object that talks to a server: bound to one channel, subscribed to one function
// code, it sends or requests packets, receives the packets of its code and tells one owner
// window about them by synchronous window messages.
//
// Made by Create<T>(...): the constructors only give fields their values; Setup, run once the
// whole object exists, binds the channel and sets the function code, so that every virtual
// operation it calls (SetFunctionCode above all) reaches the final class's own override. A class
// overrides Setup, calls its parent's Setup first, then sets its description, sizes and code.
class TDataBase : public TInterfaceModule, public IChannelListener {
public:
    template <class T, class... Args>
    static std::unique_ptr<T> Create(Args&&... args)
    {
        static_assert(std::is_base_of_v<TDataBase, T>, "Create makes data objects");
        std::unique_ptr<T> object = std::make_unique<T>(std::forward<Args>(args)...);
        static_cast<TDataBase&>(*object).Setup();
        return object;
    }

    // Unsubscribes and detaches from the channel (with auto-subscribe on).
    ~TDataBase() override;
    std::string ClassName() const override { return "TDataBase"; }

    // Data objects take no host messages.
    void DoHostMessage(TMessage&) override {}
    // Stores the code and subscribes it; from sub-type 120 on, the code plus the sub-type.
    virtual void SetFunctionCode(std::uint16_t code);
    virtual void SetOwnerHandle(HWND window);
    virtual void Clear() {}

    // Only with auto-subscribe on and a channel bound: Subscribe, then Attach. True when it did.
    bool Subscribe(int code);
    // Fetches "Trade" and "Market" from the host when still unset, then binds ckTrade or
    // ckMarket; any other kind binds nothing.
    void BindChannel(int kind);

    // 0 without a channel, or while the channel is disconnected (the status line says so), or
    // for a body longer than the header's length field can tell; else the channel's answer.
    int Send(TSocketPacket& packet);
    // The same for a request; with an answer packet it waits for the answer.
    int Request(TSocketPacket& packet, TSocketPacket* answer);
    // The channel's last error, trimmed; "未知错误" when it has none or cannot tell. Never raises.
    std::string GetLastError() const;

    // Passed through the caption words.
    void SetDescription(const std::string& text);
    const std::string& GetDescription() const { return FDescription; }
    HWND GetOwnerHandle() const { return FOwnerHandle; }
    std::uint16_t GetFunctionCode() const { return FFunctionCode; }
    ITCPService* GetChannel() const { return FChannel; }
    bool GetNotifyFlag() const { return FNotifyFlag; }
    void SetNotifyFlag(bool value) { FNotifyFlag = value; }
    bool GetAutoSubscribe() const { return FAutoSubscribe; }
    void SetAutoSubscribe(bool value) { FAutoSubscribe = value; }
    std::uint8_t GetSubType() const { return FSubType; }
    void SetSubType(std::uint8_t value) { FSubType = value; }
    bool GetFreeOldAnswer() const { return FFreeOldAnswer; }
    void SetFreeOldAnswer(bool value) { FFreeOldAnswer = value; }

    // Writes the GBK bytes of the text into a fixed-width field: at most width bytes, never half
    // a character; the bytes after the text keep what they held. Answers the bytes written.
    static std::size_t PutText(const std::string& text, void* destination, std::size_t width);

    // WM_MODULE_NOTIFY to the owner, whatever the notify flag.
    void Notify(LPARAM code);
    void NotifyParam(WPARAM value, LPARAM code);
    void NotifyWindow(HWND window, WPARAM value, LPARAM code);
    // WM_MODULE_TEXT (or WM_USER + 200 + kind) to the owner, only with the notify flag on.
    void NotifyText(const std::string& text, LPARAM code);
    void NotifyTextKind(unsigned char kind, const std::string& text, LPARAM code);
    // To a given window, whatever the flag.
    void NotifyWindowText(HWND window, unsigned char kind, LPARAM code, const std::string& text);

    // IChannelListener: hands the packet to DoReceive. A packet that makes DoReceive raise is
    // written to the host log and dropped, so a damaged packet never unwinds into the channel.
    void PacketArrived(TSocketPacket& packet) override;

protected:
    TDataBase() = default;

    virtual void Setup() {}
    // One packet of the object's code; nothing here.
    virtual void DoReceive(TSocketPacket& packet);

    HWND FOwnerHandle = 0;
    bool FNotifyFlag = true;
    std::string FDescription;
    ITCPService* FChannel = nullptr;
    std::int16_t FHeaderSize = 0;
    std::uint16_t FRequestSize = 0;
    std::int32_t FAnswerSize = -1;
    bool FAutoSubscribe = true;
    std::uint8_t FSubType = 0;
    bool FFreeOldAnswer = true;
    std::uint16_t FFunctionCode = NoFunctionCode;
};

// A data object with a table of records and the logged-in trader's identity.
class TInstanceBase : public TDataBase, public IChannelCodeFilter {
public:
    TInstanceBase() = default;
    std::string ClassName() const override { return "TInstanceBase"; }

    // IChannelCodeFilter
    int GetHeaderSize() override { return FHeaderSize; }
    // The answer record size when the code's low 16 bits are the object's function code, else -1.
    int GetAnswerSize(int code) override;

    std::string GetTraderID() const;
    // Asked from the host at every call, so a changed password is used at once. Never logged.
    std::string GetPassword() const;
    std::string GetDeviceKeyNo() const;
    std::string GetIPAddress() const;
    std::string GetMemberCode() const { return "00000"; }

    THashTable& GetHashTable() { return FHashTable; }
    const THashTable& GetHashTable() const { return FHashTable; }

protected:
    THashTable FHashTable;
};

// Bound to the "Trade" channel; its function code is subscribed when it is set.
class TTradeDataBase : public TInstanceBase {
public:
    TTradeDataBase() = default;
    std::string ClassName() const override { return "TTradeDataBase"; }

protected:
    void Setup() override;
};

// Bound to the "Market" channel. It subscribes its code once, when it has both a code and an
// owner window, so a feed receives only once a window wants it; owners that come and go later
// never subscribe it again.
class TMarketDataBase : public TInstanceBase {
public:
    TMarketDataBase() = default;
    std::string ClassName() const override { return "TMarketDataBase"; }

    void SetFunctionCode(std::uint16_t code) override;
    void SetOwnerHandle(HWND window) override;

protected:
    void Setup() override;

private:
    void SubscribeOnce();
    bool FSubscribed = false;
};
