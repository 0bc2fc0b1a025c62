#include "Source/Units/uJQTradeDataBase.h"

#include <cstring>
#include <exception>
#include <string_view>

#include "Platform/Base/Gbk.h"
#include "Platform/Base/SysUtils.h"
#include "Source/Units/uFixedWidth.h"
#include "Source/Units/uMessBox.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uPreferences.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSocketPacket.h"

namespace {

constexpr std::uint16_t fcDownOrder = 5121;
constexpr std::uint16_t fcMarketDownOrder = 5122;
constexpr std::uint16_t fcRepealOrder = 5123;
constexpr std::uint16_t fcAppointedTransfer = 5127;

constexpr std::uint16_t OrderBodySize = 111;
constexpr std::uint16_t TransferBodySize = 127;
constexpr std::uint16_t RepealBodySize = 104;

std::string_view BodyView(const TSocketPacket& packet)
{
    return {reinterpret_cast<const char*>(packet.GetBody()), packet.GetBodySize()};
}

void LogError(const std::string& text)
{
    try {
        if (ModuleHost != nullptr)
            GetParams()->Logs()->Error(text);
    } catch (const std::exception&) {
        // The module log is best effort here: the caller reports the failure itself.
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TJQTradeDataBase

TJQTradeDataBase::TJQTradeDataBase() : FRequest(std::make_unique<TSocketPacket>()) {}

TJQTradeDataBase::~TJQTradeDataBase()
{
    WipeRequest();
}

void TJQTradeDataBase::Setup()
{
    TTradeDataBase::Setup();
    FHeaderSize = TSocketPacket::HeaderSize;
}

void TJQTradeDataBase::Clear()
{
    WipeRequest();
    FHashTable.Clear();
    FKeptAnswer.reset();
}

TPacketHeader* TJQTradeDataBase::NewRequest(std::size_t bodySize, char)
{
    FRequest->Reset(bodySize, FFunctionCode);
    FRequest->SetSubType(FSubType);
    return reinterpret_cast<TPacketHeader*>(FRequest->GetHeader());
}

void TJQTradeDataBase::GetIdentity(std::uint8_t* body, std::size_t bodySize) const
{
    if (bodySize < JQIdentitySize)
        throw EInvalidArgument("请求报文过短,放不下身份信息");
    std::memset(body, ' ', JQIdentitySize);
    std::string password = GetPassword();
    try {
        FixedWidth::PutText(body, bodySize, 0, 16, GetTraderID(), "交易员代码");
        // The password is never quoted in the refusal.
        if (Gbk::Length(password) > 15)
            throw EFieldTooLong("密码超过15字节,无法发送");
        FixedWidth::PutText(body, bodySize, 16, 15, password, "密码");
        FixedWidth::PutText(body, bodySize, 31, 20, GetDeviceKeyNo(), "加密狗号");
    } catch (...) {
        WipeString(password);
        throw;
    }
    WipeString(password);
}

void TJQTradeDataBase::HandleAnswer(TSocketPacket& packet)
{
    if (packet.IsSuccess()) {
        // The records point into the kept copy: they go with it, before it is replaced.
        FHashTable.Clear();
        FKeptAnswer = packet.Clone();
        ParseAnswer();
        return;
    }
    const std::string code = Trim(packet.GetReturnCode());
    const std::string body = Trim(Gbk::ToUtf8(packet.GetBodyText()));
    if (!code.empty() && !body.empty())
        ShowHostStatus(Format("【%s】%s:%s", {JQModuleCaption(), code, body}), StatusFailure);
}

void TJQTradeDataBase::DoReceive(TSocketPacket& packet)
{
    HandleAnswer(packet);
    DoAfterReceive();
}

void TJQTradeDataBase::WipeRequest()
{
    if (FRequest == nullptr)
        return;
    if (FRequest->GetBodySize() > 0)
        std::memset(FRequest->GetBody(), 0, FRequest->GetBodySize());
    FRequest->Reset(0, FFunctionCode);
}

// ---------------------------------------------------------------------------------------------
// TOperationDataBase

TOperationDataBase::TOperationDataBase() : FAnswer(std::make_unique<TSocketPacket>()) {}

TOperationDataBase::~TOperationDataBase() = default;

void TOperationDataBase::Setup()
{
    TJQTradeDataBase::Setup();
    FAutoSubscribe = false;
    FAnswerSize = JQOrderRecordSize;
}

bool TOperationDataBase::BuildRequest()
{
    FBuildError.clear();
    try {
        NewRequest(FRequestBodySize, 'N');
        FillRequest();
        return true;
    } catch (const std::exception& e) {
        FBuildError = e.what();
    }
    WipeRequest();
    LogError(Format("数据组织失败,原因:%s", {FBuildError}));
    return false;
}

void TOperationDataBase::Execute()
{
    Clear();
    BuildRequest();
}

bool TOperationDataBase::RequestOrder(std::string& error)
{
    FAnswer->Reset(0, FFunctionCode);
    int result = 0;
    try {
        result = Request(*FRequest, FAnswer.get());
    } catch (...) {
        WipeRequest();
        throw;
    }
    WipeRequest();
    if (result == 0) {
        error = GetLastError();
        return false;
    }
    const std::string_view body = BodyView(*FAnswer);
    if (!FAnswer->IsSuccess()) {
        error = Trim(Gbk::ToUtf8(body));
        if (error.empty())
            error = GetLastError();
        return false;
    }
    if (body.size() < JQOrderRecordSize) {
        error = Format("服务器应答不完整(%d字节,应为%d字节)",
                       {static_cast<int>(body.size()), static_cast<int>(JQOrderRecordSize)});
        return false;
    }
    if (FixedWidth::Text(body, OrderRecord::OrderNo, OrderRecord::OrderNoWidth).empty()) {
        error = "服务器应答中没有委托号";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// TDownOrderBase

void TDownOrderBase::Setup()
{
    TOperationDataBase::Setup();
    FRequestBodySize = OrderBodySize;
}

std::string TDownOrderBase::GetOrderNo() const
{
    if (!FRefusal.empty() || !FAnswer->IsSuccess())
        return {};
    return FixedWidth::Text(BodyView(*FAnswer), OrderRecord::OrderNo, OrderRecord::OrderNoWidth);
}

std::int64_t TDownOrderBase::PriceCents() const
{
    if (Price.Raw() < 0)
        throw EFieldTooLong(Format("价格[%s]不能为负数", {Price.ToString()}));
    if (Price.Raw() % 100 != 0)
        throw EFieldTooLong(Format("价格[%s]不是整分,无法发送", {Price.ToString()}));
    const std::int64_t cents = Price.Raw() / 100;
    if (cents > 99999999)
        throw EFieldTooLong(Format("价格[%s]超过999999.99,无法发送", {Price.ToString()}));
    return cents;
}

void TDownOrderBase::FillRequest()
{
    std::uint8_t* body = FRequest->GetBody();
    const std::size_t size = FRequest->GetBodySize();
    GetIdentity(body, size);
    FixedWidth::PutText(body, size, 51, 1, Side, "买卖方向");
    FixedWidth::PutText(body, size, 52, 8, WareID, "商品代码");
    FixedWidth::PutNumber(body, size, 60, 8, PriceCents(), "价格");
    FixedWidth::PutNumber(body, size, 68, 6, Quantity, "数量");
    FixedWidth::PutText(body, size, 74, 1, OpenFlag, "订立转让标志");
    FixedWidth::PutText(body, size, 75, 30, GetIPAddress(), "IP地址");
    FixedWidth::PutText(body, size, 105, 5, GetMemberCode(), "会员代码");
    FixedWidth::PutText(body, size, 110, 1, GuaranteeKind, "担保方式");
}

bool TDownOrderBase::SendOne(std::string& error)
{
    if (!BuildRequest()) {
        error = FBuildError;
        return false;
    }
    return RequestOrder(error);
}

void TDownOrderBase::Execute()
{
    Clear();
    FRefusal.clear();
    if (SameText(Trim(Side), "C")) {
        ExecuteDouble();
        return;
    }
    const bool built = BuildRequest();
    ReportState(osSending);
    std::string error;
    const bool accepted = built ? RequestOrder(error) : (error = FBuildError, false);
    FRefusal = accepted ? std::string() : error;
    ReportState(accepted ? osAccepted : osRefused);
}

void TDownOrderBase::ExecuteDouble()
{
    const std::string side = Side;
    const std::string openFlag = OpenFlag;
    struct Leg {
        const char* Side;
        const char* Accepted;
        const char* Refused;
        std::string Text;
    };
    Leg legs[] = {{"B", "v2048", "v2050", {}}, {"S", "v2049", "v2051", {}}};
    for (Leg& leg : legs) {
        Side = leg.Side;
        OpenFlag = "A";
        std::string error;
        FRefusal.clear();
        if (SendOne(error)) {
            leg.Text = JQValueText(leg.Accepted, {GetOrderNo()});
            NotifyTextKind(mkText, leg.Text, tcOrderAccepted);
            NotifyParam(reinterpret_cast<WPARAM>(FAnswer->GetBody()), ncOrderAccepted);
        } else {
            FRefusal = error;
            leg.Text = JQValueText(leg.Refused, {error});
            NotifyTextKind(mkText, leg.Text, tcOrderRejected);
        }
    }
    Side = side;
    OpenFlag = openFlag;
    NotifyTextKind(mkText, JQValueText("v2052", {legs[0].Text, legs[1].Text}), tcDoubleOrder);
}

void TDownOrderBase::ReportState(int state)
{
    std::string text;
    switch (state) {
    case osSending:
        if (OrderKind == okLimit)
            text = JQValueText("v1002", {WareID, Side, OpenFlag, GuaranteeKind, Price.ToDouble(), Quantity});
        else if (OrderKind == okMarket)
            text = JQValueText("v1003", {WareID, Side, OpenFlag, GuaranteeKind, Quantity});
        NotifyTextKind(mkText, text, tcOrderSending);
        break;
    case osAccepted:
        text = JQValueText("v1011", {GetOrderNo()});
        NotifyTextKind(mkText, text, tcOrderAccepted);
        NotifyParam(reinterpret_cast<WPARAM>(FAnswer->GetBody()), ncOrderAccepted);
        break;
    case osRefused:
        text = JQValueText("v1012", {FRefusal});
        NotifyTextKind(mkText, text, tcOrderRejected);
        break;
    default:
        return;
    }
    if (!Trim(text).empty() && JQLogSwitch(lfOrderLog))
        JQAppendLog(text, nlOrderLog);
}

// ---------------------------------------------------------------------------------------------
// The order classes

void TDownOrder::Setup()
{
    TDownOrderBase::Setup();
    SetDescription("即期委托");
    SetFunctionCode(fcDownOrder);
}

void TMarketDownOrder::Setup()
{
    TDownOrder::Setup();
    SetDescription("市价委托");
    OrderKind = okMarket;
    SetFunctionCode(fcMarketDownOrder);
}

void TAppointedTransfer::Setup()
{
    TDownOrderBase::Setup();
    SetDescription("即期指定转让");
    FRequestBodySize = TransferBodySize;
    OrderKind = okAppointed;
    SetFunctionCode(fcAppointedTransfer);
}

void TAppointedTransfer::FillRequest()
{
    TDownOrderBase::FillRequest();
    std::uint8_t* body = FRequest->GetBody();
    const std::size_t size = FRequest->GetBodySize();
    FixedWidth::PutText(body, size, 111, 8, DealText1, "成交号");
    FixedWidth::PutText(body, size, 119, 8, DealText2, "成交号");
}

void TAppointedTransfer::Execute()
{
    if (JQLogSwitch(lfOrderLog))
        JQAppendLog(JQValueText("v1005", {DealText1, DealText2}), nlOrderLog);
    TDownOrderBase::Execute();
}

// ---------------------------------------------------------------------------------------------
// TRepealOrder

void TRepealOrder::Setup()
{
    TOperationDataBase::Setup();
    SetDescription("即期撤单");
    FRequestBodySize = RepealBodySize;
    SetFunctionCode(fcRepealOrder);
}

void TRepealOrder::FillRequest()
{
    std::uint8_t* body = FRequest->GetBody();
    const std::size_t size = FRequest->GetBodySize();
    GetIdentity(body, size);
    FixedWidth::PutText(body, size, 51, 8, OrderNo, "委托号");
    FixedWidth::PutText(body, size, 59, 30, GetIPAddress(), "IP地址");
    FixedWidth::PutText(body, size, 89, 8, WareID, "商品代码");
}

bool TRepealOrder::SendCancel()
{
    FRefusal.clear();
    std::string error;
    const bool accepted = BuildRequest() ? RequestOrder(error) : (error = FBuildError, false);
    if (!accepted)
        FRefusal = error;
    return accepted;
}

void TRepealOrder::Execute()
{
    Clear();
    ReportState(osSending);
    ReportState(SendCancel() ? osAccepted : osRefused);
}

bool TRepealOrder::CancelOrder(std::string& text)
{
    Clear();
    ReportState(osSending);
    const bool accepted = SendCancel();
    text = accepted ? JQValueText("v2022", {OrderNo}) : JQValueText("v2023", {OrderNo, FRefusal});
    return accepted;
}

void TRepealOrder::ReportState(int state)
{
    std::string text;
    switch (state) {
    case osSending:
        text = JQValueText("v1006", {OrderNo});
        NotifyTextKind(mkText, text, tcOrderSending);
        break;
    case osAccepted:
        text = JQValueText("v1007", {OrderNo});
        NotifyTextKind(mkText, text, tcCancelAccepted);
        break;
    case osRefused:
        text = JQValueText("v1008", {OrderNo, FRefusal});
        NotifyTextKind(mkText, text, tcCancelRejected);
        break;
    default:
        return;
    }
    if (!Trim(text).empty() && JQLogSwitch(lfCancelLog))
        JQAppendLog(text, nlCancelLog);
}
