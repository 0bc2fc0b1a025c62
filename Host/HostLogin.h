#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class ITCPService;
class TSocketPacket;

// The login record the host keeps for "Trade.LoginRet": 264 bytes, texts GBK and zero-padded.
struct TTradeLoginRecord {
    static constexpr std::size_t Size = 264;
    static constexpr std::size_t TraderIDOffset = 0;
    static constexpr std::size_t TraderIDWidth = 16;
    static constexpr std::size_t TradeStateOffset = 40;
    static constexpr std::size_t SystemStateOffset = 41;
    static constexpr std::size_t SettleStateOffset = 42;
    static constexpr std::size_t SettleSystemStateOffset = 43;
    static constexpr std::size_t FirmIDOffset = 48;
    static constexpr std::size_t FirmIDWidth = 16;
    static constexpr std::size_t TraderNameOffset = 114;
    static constexpr std::size_t TraderNameWidth = 30;
    static constexpr std::size_t IPAddressOffset = 233;
    static constexpr std::size_t IPAddressWidth = 30;

    std::array<std::uint8_t, Size> Bytes{};
};

// The login exchange on the "Trade" channel, function code 1.
// Request body: TRADERID=id 0x04 TRADPWD=password 0x04 [DOGNO=key 0x04], GBK.
// Answer: return code "00000" and a body of NAME=VALUE lines each followed by 0x04 (TRADERID,
// TRADERNAME, FIRMID, DOGNO, JQSECTION, TRADESTATE, SYSSTATE, SETSTATE, SETSYSSTATE, IPADDRESS);
// any other return code refuses, its body the reason.
struct THostLoginResult {
    bool Accepted = false;
    std::string ReturnCode;  // empty when no answer came
    std::string Error;       // why the login failed
    std::string TraderID;
    std::string TraderName;
    std::string FirmID;
    std::string DogID;
    std::string Section;
    std::string IPAddress;
    // The four state characters; '0' when the server names none.
    char TradeState = '0';
    char SystemState = '0';
    char SettleState = '0';
    char SettleSystemState = '0';
    TTradeLoginRecord Record;
};

// The request body's bytes. It carries the password: it goes nowhere but the channel.
std::string BuildLoginRequestBody(const std::string& traderId, const std::string& password, const std::string& dogId);
// Reads a login answer; a damaged one is a refusal with a reason, never an exception. An accepted
// answer must name the trader (the one requested, when given), the firm and the section, and
// none of its texts may hold a password field.
THostLoginResult ParseLoginAnswer(const TSocketPacket& answer, const std::string& requestedTraderId = {});
// Sends the login request and waits for its answer (the channel's time-out). An answer whose
// texts repeat the password is refused, and a refusal's text never shows it.
THostLoginResult LoginTrader(ITCPService& trade, const std::string& traderId, const std::string& password,
                             const std::string& dogId);
// The line the host prints about a login, accepted or not. Every text from the server in it is
// passed through ShownText.
std::string DescribeLogin(const THostLoginResult& login);

// A text as the host may print it: password fields masked (MaskSecrets), control bytes removed.
std::string ShownText(const std::string& text);
