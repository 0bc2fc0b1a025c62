#include "Host/HostLogin.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>
#include <vector>

#include "Host/TcpChannel.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/SysUtils.h"
#include "Source/Units/uLogsClass.h"
#include "Source/Units/uSocketPacket.h"
#include "Source/Units/uTCPService.h"

namespace {

constexpr char FieldEnd = '\x04';
// Shorter passwords would be found by chance in ordinary texts.
constexpr std::size_t MinPasswordToSpot = 4;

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

// The fields the host reads from an accepted answer; without any of them there is no login.
const char* const RequiredFields[] = {"TRADERID", "FIRMID", "JQSECTION"};
// The text fields of an accepted answer, in the order they are checked for secrets.
const char* const TextFields[] = {"TRADERID", "TRADERNAME", "FIRMID", "DOGNO", "JQSECTION", "IPADDRESS"};

std::string Listed(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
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
    std::vector<std::string> missing;
    for (const char* name : RequiredFields)
        if (Field(fields, name).empty())
            missing.push_back(name);
    if (!missing.empty()) {
        login.Error = "the login answer lacks " + Listed(missing);
        return login;
    }
    // A server that puts a password into a text would have it shown: such an answer is refused.
    for (const char* name : TextFields)
        if (MaskSecrets(Field(fields, name)) != Field(fields, name)) {
            login.Error = std::string("the login answer's ") + name + " holds a password";
            return login;
        }
    login.TraderID = Field(fields, "TRADERID");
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
    login = ParseLoginAnswer(answer, traderId);
    // The password itself, however the server wrapped it, is neither kept nor shown.
    if (password.size() >= MinPasswordToSpot) {
        const std::string* texts[] = {&login.TraderID, &login.TraderName, &login.FirmID,
                                      &login.DogID,    &login.Section,    &login.IPAddress};
        for (const std::string* text : texts)
            if (text->find(password) != std::string::npos) {
                login = THostLoginResult{};
                login.ReturnCode = answer.GetReturnCode();
                login.Error = "the login answer repeats the password";
                break;
            }
        for (auto at = login.Error.find(password); at != std::string::npos; at = login.Error.find(password))
            login.Error.replace(at, password.size(), "******");
    }
    return login;
}

std::string ShownText(const std::string& text)
{
    std::string shown = MaskSecrets(text);
    std::erase_if(shown, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    return shown;
}

std::string DescribeLogin(const THostLoginResult& login)
{
    // Each text from the server is made safe on its own, so a masked one cannot swallow the rest.
    if (!login.Accepted) {
        std::string line = "Login failed";
        if (!login.ReturnCode.empty())
            line += " (" + ShownText(login.ReturnCode) + ")";
        return line + ": " + ShownText(login.Error);
    }
    std::string line = "Login: trader " + ShownText(login.TraderID);
    if (!login.TraderName.empty())
        line += " " + ShownText(login.TraderName);
    line += ", firm " + ShownText(login.FirmID) + ", section " + ShownText(login.Section);
    line += ", states " + ShownText(std::string{login.TradeState, '/', login.SystemState, '/', login.SettleState, '/',
                                                login.SettleSystemState});
    line += ", address " + ShownText(login.IPAddress);
    return line;
}
