#include "Host/HostLogin.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>

#include "Host/TcpChannel.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/SysUtils.h"
#include "Source/Units/uSocketPacket.h"
#include "Source/Units/uTCPService.h"

namespace {

constexpr char FieldEnd = '\x04';

// NAME=VALUE lines of a GBK body, names upper-cased, values as UTF-8.
std::map<std::string, std::string> ReadFields(std::string_view body)
{
    std::map<std::string, std::string> fields;
    while (!body.empty()) {
        auto end = body.find(FieldEnd);
        std::string_view line = body.substr(0, end);
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + 1);
        auto eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        std::string name = UpperCase(Trim(line.substr(0, eq)));
        if (!name.empty() && fields.find(name) == fields.end())
            fields[name] = Trim(Gbk::ToUtf8(line.substr(eq + 1)));
    }
    return fields;
}

std::string Field(const std::map<std::string, std::string>& fields, const std::string& name)
{
    auto it = fields.find(name);
    return it == fields.end() ? std::string() : it->second;
}

char StateChar(const std::map<std::string, std::string>& fields, const std::string& name)
{
    std::string value = Field(fields, name);
    return value.empty() ? '0' : value[0];
}

void PutText(TTradeLoginRecord& record, std::size_t offset, std::size_t width, const std::string& utf8)
{
    std::string gbk = Gbk::FromUtf8(utf8);
    std::string_view fitting = Gbk::CutBytes(gbk, width);
    std::memcpy(record.Bytes.data() + offset, fitting.data(), fitting.size());
}

} // namespace

std::string BuildLoginRequestBody(const std::string& traderId, const std::string& password, const std::string& dogId)
{
    std::string body = "TRADERID=" + Gbk::FromUtf8(traderId) + FieldEnd;
    body += "TRADPWD=" + Gbk::FromUtf8(password) + FieldEnd;
    if (!dogId.empty())
        body += "DOGNO=" + Gbk::FromUtf8(dogId) + FieldEnd;
    return body;
}

THostLoginResult ParseLoginAnswer(const TSocketPacket& answer, const std::string& requestedTraderId)
{
    THostLoginResult login;
    login.ReturnCode = answer.GetReturnCode();
    const std::string body = answer.GetBodyText();
    if (answer.GetFunctionCode() != fcHostLogin) {
        login.Error = "the answer carries function code " + std::to_string(answer.GetFunctionCode()) + ", not 1";
        return login;
    }
    if (!answer.IsSuccess()) {
        login.Error = Trim(Gbk::ToUtf8(body));
        if (login.Error.empty())
            login.Error = "refused without a reason";
        return login;
    }
    auto fields = ReadFields(body);
    login.TraderID = Field(fields, "TRADERID");
    if (login.TraderID.empty())
        login.TraderID = requestedTraderId;
    if (!requestedTraderId.empty() && login.TraderID != requestedTraderId) {
        login.Error = "the server logged in trader " + login.TraderID + ", not " + requestedTraderId;
        return login;
    }
    login.TraderName = Field(fields, "TRADERNAME");
    login.FirmID = Field(fields, "FIRMID");
    login.DogID = Field(fields, "DOGNO");
    login.Section = Field(fields, "JQSECTION");
    login.IPAddress = Field(fields, "IPADDRESS");
    login.TradeState = StateChar(fields, "TRADESTATE");
    login.SystemState = StateChar(fields, "SYSSTATE");
    login.SettleState = StateChar(fields, "SETSTATE");
    login.SettleSystemState = StateChar(fields, "SETSYSSTATE");

    TTradeLoginRecord& r = login.Record;
    PutText(r, TTradeLoginRecord::TraderIDOffset, TTradeLoginRecord::TraderIDWidth, login.TraderID);
    r.Bytes[TTradeLoginRecord::TradeStateOffset] = static_cast<std::uint8_t>(login.TradeState);
    r.Bytes[TTradeLoginRecord::SystemStateOffset] = static_cast<std::uint8_t>(login.SystemState);
    r.Bytes[TTradeLoginRecord::SettleStateOffset] = static_cast<std::uint8_t>(login.SettleState);
    r.Bytes[TTradeLoginRecord::SettleSystemStateOffset] = static_cast<std::uint8_t>(login.SettleSystemState);
    PutText(r, TTradeLoginRecord::FirmIDOffset, TTradeLoginRecord::FirmIDWidth, login.FirmID);
    PutText(r, TTradeLoginRecord::TraderNameOffset, TTradeLoginRecord::TraderNameWidth, login.TraderName);
    PutText(r, TTradeLoginRecord::IPAddressOffset, TTradeLoginRecord::IPAddressWidth, login.IPAddress);
    login.Accepted = true;
    return login;
}

THostLoginResult LoginTrader(ITCPService& trade, const std::string& traderId, const std::string& password,
                             const std::string& dogId)
{
    THostLoginResult login;
    if (traderId.empty()) {
        login.Error = "no trader id";
        return login;
    }
    TSocketPacket request(0, fcHostLogin);
    std::string body = BuildLoginRequestBody(traderId, password, dogId);
    request.SetBodyText(body);
    // The body held the password: wipe our copy rather than leave it in freed memory.
    std::fill(body.begin(), body.end(), '\0');
    TSocketPacket answer;
    int sent = trade.Connected() ? trade.Request(request, &answer) : 0;
    std::fill(request.GetBody(), request.GetBody() + request.GetBodySize(), std::uint8_t{0});
    if (sent == 0) {
        login.Error = Trim(trade.GetLastError());
        if (login.Error.empty())
            login.Error = "the trade channel is not connected";
        return login;
    }
    return ParseLoginAnswer(answer, traderId);
}

std::string DescribeLogin(const THostLoginResult& login)
{
    if (!login.Accepted) {
        std::string line = "Login failed";
        if (!login.ReturnCode.empty())
            line += " (" + login.ReturnCode + ")";
        return line + ": " + login.Error;
    }
    std::string line = "Login: trader " + login.TraderID;
    if (!login.TraderName.empty())
        line += " " + login.TraderName;
    line += ", firm " + login.FirmID + ", section " + login.Section;
    line += ", states " + std::string{login.TradeState, '/', login.SystemState, '/', login.SettleState, '/',
                                      login.SettleSystemState};
    line += ", address " + login.IPAddress;
    return line;
}
