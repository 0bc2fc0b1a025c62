#include "MarketSim/MarketDispatch.h"

#include <algorithm>
#include <charconv>
#include <cstring>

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
    session.SetTraderID(trader->ID);
    context.Log("login of trader " + trader->ID + " on connection " + std::to_string(session.Id()) + " accepted");
    session.Answer(AnswerTo(request, "00000", Gbk::FromUtf8(body)));
}

// Reads a whole packet from a request body; refuses the request when it is none.
bool ReadPushed(TMarketSession& session, const TWirePacket& request, std::string_view bytes, TWirePacket& pushed)
{
    if (Wire::FromBytes(bytes, pushed))
        return true;
    Refuse(session, request, "99999", "推送需要一个完整的数据包");
    return false;
}

// The packet comes back to the sending connection, when it subscribed the code; it goes out
// before the answer, so once the answer is in, so is the packet.
void HandlePush(TMarketSession& session, TMarketContext&, const TWirePacket& request)
{
    TWirePacket pushed;
    if (!ReadPushed(session, request, request.Body, pushed))
        return;
    const bool wanted = session.Subscribed(pushed.Code);
    if (wanted)
        session.Deliver(pushed);
    session.Answer(AnswerTo(request, "00000", wanted ? "1" : "0"));
}

// TRADERID 0x04 and a whole packet: to every connection logged in as that trader.
void HandlePushToTrader(TMarketSession& session, TMarketContext& context, const TWirePacket& request)
{
    const std::string_view body = request.Body;
    const auto end = body.find('\x04');
    const std::string trader = end == std::string_view::npos ? std::string() : Trim(body.substr(0, end));
    if (trader.empty()) {
        Refuse(session, request, "99999", "推送需要交易员代码");
        return;
    }
    TWirePacket pushed;
    if (!ReadPushed(session, request, body.substr(end + 1), pushed))
        return;
    std::size_t count = context.PushToTrader(trader, pushed);
    session.Answer(AnswerTo(request, "00000", std::to_string(count)));
}

// A client's switches act on its own connection, or on the trader they name; it clears only its own.
void HandleFault(TMarketSession& session, TMarketContext& context, const TWirePacket& request)
{
    std::string spec = Trim(request.Body);
    TFault fault;
    std::string error;
    if (spec == "clear") {
        context.Faults().Clear(session.Id());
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
        context.Faults().Clear(session.Id(), code);
    } else if (ParseFault(spec, fault, error)) {
        fault.Owner = session.Id();
        context.Faults().Add(fault);
        context.Log("fault switch " + DescribeFault(fault) + " set by connection " + std::to_string(session.Id()));
    } else {
        Refuse(session, request, "99999", error);
        return;
    }
    session.Answer(AnswerTo(request, "00000", "ok"));
}

void HandleBulk(TMarketSession& session, const TWirePacket& request, std::size_t maxBulk)
{
    std::size_t size = 0;
    if (!ReadCount(request.Body, size)) {
        Refuse(session, request, "99999", "长度无效");
        return;
    }
    if (size > maxBulk) {
        Refuse(session, request, "99999", "长度超过" + std::to_string(maxBulk) + "字节");
        return;
    }
    // Asked before the bytes exist, so a client that never reads cannot make the server build them.
    if (!session.HasRoomFor(Wire::HeaderSize + 4 + size))
        return;
    // Made straight into the wire bytes: a 16 MiB answer is written once, not copied.
    std::string bytes = Wire::EncodeHeader(AnswerTo(request, "00000", ""), size);
    AppendBulkBody(bytes, size);
    session.AnswerBytes(std::move(bytes));
}

} // namespace

void TMarketSession::Answer(const TWirePacket& packet)
{
    AnswerBytes(Wire::Encode(packet));
}

void TMarketSession::AnswerBytes(std::string bytes)
{
    if (FMode.Garble) {
        bytes[9] = 'X';
        bytes[11] = 'Z';
    }
    Write(std::move(bytes), FMode.DelayMs);
}

void TMarketSession::Deliver(const TWirePacket& packet)
{
    Write(Wire::Encode(packet), 0);
}

void TMarketDispatch::Register(std::uint16_t code, TMarketHandler handler)
{
    FHandlers[code] = std::move(handler);
}

void TMarketDispatch::Handle(TMarketSession& session, TMarketContext& context, const TWirePacket& request) const
{
    TMarketSession::TAnswerMode mode;
    std::optional<TFault> fault;
    if (context.Faults().Count() > 0) {
        // A login is for the trader it names; another request for the connection's trader, or
        // before any login for the trader its body names.
        TFaultTarget target{request.Code, session.Id(), session.TraderID()};
        if (request.Code == mcLogin || target.Trader.empty())
            target.Trader = Trim(WireField(ReadWireFields(request.Body), "TRADERID"));
        fault = context.Faults().Take(target);
    }
    if (fault) {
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

void RegisterSessionHandlers(TMarketDispatch& dispatch)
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
}

void RegisterControlHandlers(TMarketDispatch& dispatch, std::size_t maxBulk)
{
    dispatch.Register(mcPush, HandlePush);
    dispatch.Register(mcFault, HandleFault);
    dispatch.Register(mcBulk, [maxBulk](TMarketSession& session, TMarketContext&, const TWirePacket& request) {
        HandleBulk(session, request, maxBulk);
    });
    dispatch.Register(mcPushToTrader, HandlePushToTrader);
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

void AppendBulkBody(std::string& out, std::size_t n)
{
    // One period written byte by byte, then copied in doubling blocks: a 16 MiB answer takes a
    // few milliseconds, so making it does not hold up the other connections.
    const std::size_t start = out.size();
    out.resize(start + n);
    char* body = out.data() + start;
    const std::size_t period = std::min<std::size_t>(n, 251);
    for (std::size_t i = 0; i < period; ++i)
        body[i] = static_cast<char>(i);
    for (std::size_t filled = period; filled < n;) {
        const std::size_t copy = std::min(n - filled, filled);
        std::memcpy(body + filled, body, copy);
        filled += copy;
    }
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
