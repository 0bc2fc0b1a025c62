#include "MarketSim/MarketDispatch.h"

#include <charconv>

#include "MarketSim/Faults.h"
#include "MarketSim/MarketCodes.h"
#include "MarketSim/Traders.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/SysUtils.h"

namespace {

// A refusal's text travels as GBK, as the module shows it.
void Refuse(TMarketSession& session, const TWirePacket& request, const std::string& code, const std::string& text)
{
    session.Answer(AnswerTo(request, code, Gbk::FromUtf8(text)));
}

bool ReadCount(std::string_view text, std::size_t& value)
{
    std::string trimmed = Trim(text);
    auto [end, error] = std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), value);
    return !trimmed.empty() && error == std::errc() && end == trimmed.data() + trimmed.size();
}

// The codes of a subscription body: decimal texts separated by 0x04 (commas also do).
std::vector<std::uint16_t> ReadCodes(std::string_view body)
{
    std::vector<std::uint16_t> codes;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= body.size(); ++i) {
        if (i < body.size() && body[i] != '\x04' && body[i] != ',')
            continue;
        std::size_t code = 0;
        if (ReadCount(body.substr(start, i - start), code) && code <= 0xFFFF)
            codes.push_back(static_cast<std::uint16_t>(code));
        start = i + 1;
    }
    return codes;
}

void HandleLogin(TMarketSession& session, TMarketContext& context, const TWirePacket& request)
{
    auto fields = ReadWireFields(request.Body);
    std::string id = Trim(WireField(fields, "TRADERID"));
    const TTrader* trader = context.Traders().Find(id);
    std::string refusal;
    std::string code;
    if (trader == nullptr) {
        code = "10001";
        refusal = "交易员代码不存在";
    } else if (WireField(fields, "TRADPWD").empty()) {
        code = "10002";
        refusal = "密码不能为空";
    } else if (const auto& required = context.RequiredPassword(); required && !SameSecret(WireField(fields, "TRADPWD"), *required)) {
        code = "10003";
        refusal = "密码错误";
    }
    if (!refusal.empty()) {
        context.Log("login of trader \"" + id + "\" on connection " + std::to_string(session.Id()) + " refused: " + refusal);
        Refuse(session, request, code, refusal);
        return;
    }
    std::string dog = trader->DogID.empty() ? WireField(fields, "DOGNO") : trader->DogID;
    std::string body;
    auto put = [&body](const std::string& name, const std::string& value) { body += name + "=" + value + '\x04'; };
    put("TRADERID", trader->ID);
    put("TRADERNAME", trader->Name);
    put("FIRMID", trader->FirmID);
    put("DOGNO", dog);
    put("JQSECTION", trader->Section);
    put("TRADESTATE", std::string(1, trader->TradeState));
    put("SYSSTATE", std::string(1, trader->SystemState));
    put("SETSTATE", std::string(1, trader->SettleState));
    put("SETSYSSTATE", std::string(1, trader->SettleSystemState));
    put("IPADDRESS", session.PeerAddress());
    context.Log("login of trader " + trader->ID + " on connection " + std::to_string(session.Id()) + " accepted");
    session.Answer(AnswerTo(request, "00000", Gbk::FromUtf8(body)));
}

void HandlePush(TMarketSession& session, TMarketContext& context, const TWirePacket& request)
{
    TWirePacket pushed;
    if (!Wire::FromBytes(request.Body, pushed)) {
        Refuse(session, request, "99999", "推送需要一个完整的数据包");
        return;
    }
    std::size_t count = context.Push(pushed);
    session.Answer(AnswerTo(request, "00000", std::to_string(count)));
}

void HandleFault(TMarketSession& session, TMarketContext& context, const TWirePacket& request)
{
    std::string spec = Trim(request.Body);
    TFault fault;
    std::string error;
    if (spec == "clear") {
        context.Faults().Clear();
    } else if (spec.rfind("clear:", 0) == 0) {
        int code = -1;
        std::string_view target = std::string_view(spec).substr(6);
        if (target != "*") {
            std::size_t number = 0;
            if (!ReadCount(target, number) || number > 0xFFFF) {
                Refuse(session, request, "99999", "无效的功能号");
                return;
            }
            code = static_cast<int>(number);
        }
        context.Faults().Clear(code);
    } else if (ParseFault(spec, fault, error)) {
        context.Faults().Add(fault);
        context.Log("fault switch " + DescribeFault(fault) + " set by connection " + std::to_string(session.Id()));
    } else {
        Refuse(session, request, "99999", error);
        return;
    }
    session.Answer(AnswerTo(request, "00000", "ok"));
}

void HandleBulk(TMarketSession& session, TMarketContext&, const TWirePacket& request)
{
    std::size_t size = 0;
    if (!ReadCount(request.Body, size) || size > Wire::MaxAnswerBody) {
        Refuse(session, request, "99999", "长度无效");
        return;
    }
    session.Answer(AnswerTo(request, "00000", BulkBody(size)));
}

} // namespace

void TMarketSession::Answer(const TWirePacket& packet)
{
    std::string bytes = Wire::Encode(packet);
    if (FMode.Garble) {
        bytes[9] = 'X';
        bytes[11] = 'Z';
    }
    Write(std::move(bytes), FMode.DelayMs);
}

void TMarketDispatch::Register(std::uint16_t code, TMarketHandler handler)
{
    FHandlers[code] = std::move(handler);
}

void TMarketDispatch::Handle(TMarketSession& session, TMarketContext& context, const TWirePacket& request) const
{
    TMarketSession::TAnswerMode mode;
    if (auto fault = context.Faults().Take(request.Code)) {
        switch (fault->Kind) {
        case TFault::TKind::Refuse:
            context.Log("fault switch: refusing function code " + std::to_string(request.Code) + " with " + fault->ReturnCode);
            Refuse(session, request, fault->ReturnCode, "服务器拒绝(模拟故障)");
            return;
        case TFault::TKind::Drop:
            session.Drop("fault switch drop:" + std::to_string(request.Code));
            return;
        case TFault::TKind::Delay:
            mode.DelayMs = fault->DelayMs;
            break;
        case TFault::TKind::Garble:
            context.Log("fault switch: garbling the answer to function code " + std::to_string(request.Code));
            mode.Garble = true;
            break;
        }
    }
    session.SetAnswerMode(mode);
    auto it = FHandlers.find(request.Code);
    if (it != FHandlers.end())
        it->second(session, context, request);
    else
        Refuse(session, request, "99999", "功能号" + std::to_string(request.Code) + "未实现");
    session.SetAnswerMode({});
}

void RegisterControlHandlers(TMarketDispatch& dispatch)
{
    dispatch.Register(mcLogin, HandleLogin);
    dispatch.Register(mcSubscribe, [](TMarketSession& session, TMarketContext&, const TWirePacket& request) {
        for (std::uint16_t code : ReadCodes(request.Body))
            session.Subscribe(code);
    });
    dispatch.Register(mcUnsubscribe, [](TMarketSession& session, TMarketContext&, const TWirePacket& request) {
        for (std::uint16_t code : ReadCodes(request.Body))
            session.Unsubscribe(code);
    });
    dispatch.Register(mcEcho, [](TMarketSession& session, TMarketContext&, const TWirePacket& request) {
        session.Answer(request);
    });
    dispatch.Register(mcPush, HandlePush);
    dispatch.Register(mcFault, HandleFault);
    dispatch.Register(mcBulk, HandleBulk);
}

std::map<std::string, std::string> ReadWireFields(std::string_view gbkBody)
{
    std::map<std::string, std::string> fields;
    while (!gbkBody.empty()) {
        auto end = gbkBody.find('\x04');
        std::string_view line = gbkBody.substr(0, end);
        gbkBody = end == std::string_view::npos ? std::string_view() : gbkBody.substr(end + 1);
        auto eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string name = UpperCase(Trim(line.substr(0, eq)));
        if (!name.empty())
            fields.emplace(name, Gbk::ToUtf8(line.substr(eq + 1)));
    }
    return fields;
}

std::string BulkBody(std::size_t n)
{
    std::string body(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        body[i] = static_cast<char>(i % 251);
    return body;
}

TWirePacket AnswerTo(const TWirePacket& request, std::string returnCode, std::string body)
{
    TWirePacket answer;
    answer.Code = request.Code;
    answer.ReturnCode = std::move(returnCode);
    answer.SubType = request.SubType;
    answer.Body = std::move(body);
    return answer;
}

bool SameSecret(const std::string& a, const std::string& b)
{
    unsigned char diff = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    return diff == 0;
}

std::string WireField(const std::map<std::string, std::string>& fields, const std::string& name)
{
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}
