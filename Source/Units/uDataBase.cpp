#include "Source/Units/uDataBase.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "Platform/Base/Gbk.h"
#include "Platform/Base/SysUtils.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uProcMessage.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSocketPacket.h"
#include "Source/Units/uWordReplace.h"

namespace {

constexpr const char* DisconnectedText = "指令发送失败,原因:服务器连接断开!";
constexpr const char* UnknownErrorText = "未知错误";

// Sub-types from 120 on mark packets that travel under their own code.
constexpr std::uint8_t SubTypeOwnCode = 120;

int SubscribedCode(std::uint16_t code, std::uint8_t subType)
{
    return subType < SubTypeOwnCode ? code : code + subType;
}

void ShowFailure(const std::string& text)
{
    if (ModuleHost != nullptr)
        ModuleHost->ShowStatus(text, 1);
}

// A packet goes out only through a connected channel and only when the header can tell its
// length; the trader learns why it did not.
bool ReadyToSend(ITCPService* channel, const TSocketPacket& packet)
{
    if (channel == nullptr)
        return false;
    if (!channel->Connected()) {
        ShowFailure(DisconnectedText);
        return false;
    }
    if (!packet.FitsLengthField()) {
        ShowFailure("指令发送失败,原因:数据包过长(" + std::to_string(packet.GetBodySize()) + "字节,最多" +
                    std::to_string(TSocketPacket::MaxBodyLength) + "字节)!");
        return false;
    }
    return true;
}

} // namespace

TDataBase::~TDataBase()
{
    if (!FAutoSubscribe || FChannel == nullptr)
        return;
    try {
        FChannel->Unsubscribe(this);
        FChannel->Detach(this);
    } catch (...) {
        // Going away regardless: a channel that fails here must not end the process.
    }
}

void TDataBase::SetFunctionCode(std::uint16_t code)
{
    FFunctionCode = code;
    Subscribe(SubscribedCode(code, FSubType));
}

void TDataBase::SetOwnerHandle(HWND window)
{
    FOwnerHandle = window;
}

bool TDataBase::Subscribe(int code)
{
    if (!FAutoSubscribe || FChannel == nullptr)
        return false;
    FChannel->Subscribe(this, code);
    FChannel->Attach(this);
    return true;
}

void TDataBase::BindChannel(int kind)
{
    if (ModuleHost != nullptr) {
        if (TradeService == nullptr)
            TradeService = ModuleHost->GetTCPService("Trade");
        if (MarketService == nullptr)
            MarketService = ModuleHost->GetTCPService("Market");
    }
    ITCPService* channel = kind == ckTrade ? TradeService : kind == ckMarket ? MarketService : nullptr;
    // Leaving a channel with subscriptions on it would leave it calling an object that is gone.
    if (FChannel != nullptr && FChannel != channel && FAutoSubscribe) {
        FChannel->Unsubscribe(this);
        FChannel->Detach(this);
    }
    FChannel = channel;
}

int TDataBase::Send(TSocketPacket& packet)
{
    if (!ReadyToSend(FChannel, packet))
        return 0;
    return FChannel->Send(packet);
}

int TDataBase::Request(TSocketPacket& packet, TSocketPacket* answer)
{
    if (!ReadyToSend(FChannel, packet))
        return 0;
    return FChannel->Request(packet, answer);
}

std::string TDataBase::GetLastError() const
{
    if (FChannel == nullptr)
        return UnknownErrorText;
    std::string text;
    try {
        text = Trim(FChannel->GetLastError());
    } catch (...) {
        return UnknownErrorText;
    }
    return text.empty() ? std::string(UnknownErrorText) : text;
}

void TDataBase::SetDescription(const std::string& text)
{
    FDescription = GetWordReplace()->Replace(text);
}

std::size_t TDataBase::PutText(const std::string& text, void* destination, std::size_t width)
{
    if (destination == nullptr || width == 0)
        return 0;
    const std::string gbk = Gbk::FromUtf8(text);
    const std::string_view field = Gbk::CutBytes(gbk, width);
    std::memcpy(destination, field.data(), field.size());
    return field.size();
}

void TDataBase::Notify(LPARAM code)
{
    NotifyWindow(FOwnerHandle, 0, code);
}

void TDataBase::NotifyParam(WPARAM value, LPARAM code)
{
    NotifyWindow(FOwnerHandle, value, code);
}

void TDataBase::NotifyWindow(HWND window, WPARAM value, LPARAM code)
{
    TProcMessage::Send(window, value, mkNotify, code, TProcMessage::pmSend);
}

void TDataBase::NotifyText(const std::string& text, LPARAM code)
{
    NotifyTextKind(mkText, text, code);
}

void TDataBase::NotifyTextKind(unsigned char kind, const std::string& text, LPARAM code)
{
    if (FNotifyFlag)
        NotifyWindowText(FOwnerHandle, kind, code, text);
}

void TDataBase::NotifyWindowText(HWND window, unsigned char kind, LPARAM code, const std::string& text)
{
    TProcMessage::SendText(window, text, kind, code, TProcMessage::pmSend);
}

void TDataBase::PacketArrived(TSocketPacket& packet)
{
    try {
        DoReceive(packet);
    } catch (const std::exception& e) {
        if (ModuleHost != nullptr)
            ModuleHost->WriteLog(ClassName() + "(" + std::to_string(FFunctionCode) + ")数据处理失败,原因:" + e.what());
    }
}

void TDataBase::DoReceive(TSocketPacket&) {}

int TInstanceBase::GetAnswerSize(int code)
{
    return static_cast<std::uint16_t>(code) == FFunctionCode ? FAnswerSize : -1;
}

std::string TInstanceBase::GetTraderID() const
{
    return GetParams()->User()->TraderID();
}

std::string TInstanceBase::GetPassword() const
{
    return ModuleHost != nullptr ? ModuleHost->GetValue("Trade.Password") : std::string();
}

std::string TInstanceBase::GetDeviceKeyNo() const
{
    return GetParams()->User()->DeviceKeyNo();
}

std::string TInstanceBase::GetIPAddress() const
{
    return GetParams()->User()->IPAddress();
}

void TTradeDataBase::Setup()
{
    TInstanceBase::Setup();
    BindChannel(ckTrade);
}

void TMarketDataBase::Setup()
{
    TInstanceBase::Setup();
    BindChannel(ckMarket);
}

void TMarketDataBase::SetFunctionCode(std::uint16_t code)
{
    FFunctionCode = code;
    // An owner that came before the code gets its packets now.
    SubscribeOnce();
}

void TMarketDataBase::SetOwnerHandle(HWND window)
{
    FOwnerHandle = window;
    SubscribeOnce();
}

void TMarketDataBase::SubscribeOnce()
{
    if (FSubscribed || FOwnerHandle == 0 || FFunctionCode == NoFunctionCode)
        return;
    FSubscribed = Subscribe(SubscribedCode(FFunctionCode, FSubType));
}
