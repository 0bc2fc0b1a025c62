/*
 * Converts between fixed-width GBK bodies and the server's UTF-8 texts and cent counts, and checks
 * who is asking. Handlers call Identify first, since its length check is what lets them read their
 * fields, then Field for the request and TRecord for the reply.
 */
#include "MarketSim/SpotWire.h"

#include <cstdlib>

#include "MarketSim/MarketDispatch.h"
#include "MarketSim/Traders.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/SysUtils.h"

namespace SpotWire {

std::string Field(std::string_view body, std::size_t offset, std::size_t width)
{
    if (offset >= body.size())
        return {};
    std::string_view field = body.substr(offset, width);
    // The cut comes before decoding, so leftover bytes behind a zero never reach the text.
    const std::size_t zero = field.find('\0');
    if (zero != std::string_view::npos)
        field = field.substr(0, zero);
    return Trim(Gbk::ToUtf8(field));
}

TRecord& TRecord::Text(std::size_t offset, std::size_t width, const std::string& utf8)
{
    if (offset >= FBytes.size())
        return *this;
    width = std::min(width, FBytes.size() - offset);
    const std::string gbk = Gbk::FromUtf8(utf8);
    const std::string_view cut = Gbk::CutBytes(gbk, width);
    // Replaces only as many bytes as the text has, so the rest of the field keeps its blanks and
    // the record its length.
    FBytes.replace(offset, cut.size(), cut);
    return *this;
}

TRecord& TRecord::Number(std::size_t offset, std::size_t width, long long value)
{
    // Left-aligned without zeros. Callers must keep the number within the width, since a longer
    // one is cut like text.
    return Text(offset, width, std::to_string(value));
}

std::optional<std::string> Identify(TMarketSession& session, TMarketContext& context, const TWirePacket& request,
                                    std::size_t size)
{
    const std::string id = Field(request.Body, 0, 16);
    std::string code;
    std::string text;
    // Length comes first: the later substr at 16 would throw on a body shorter than that.
    if (request.Body.size() < size) {
        code = "30001";
        text = "请求长度不符(" + std::to_string(request.Body.size()) + "字节,应为" + std::to_string(size) + "字节)";
    } else if (id.empty() || context.Traders().Find(id) == nullptr) {
        code = "10001";
        text = "交易员代码不存在";
    } else if (!session.TraderID().empty() && session.TraderID() != id) {
        code = "10004";
        text = "交易员代码与本连接的登录不符";
    } else {
        // The password is compared as it travels, blanks at its end dropped.
        std::string password = request.Body.substr(16, 15);
        const std::size_t zero = password.find('\0');
        if (zero != std::string::npos)
            password.resize(zero);
        while (!password.empty() && password.back() == ' ')
            password.pop_back();
        // When no password is required, any non-empty one is accepted.
        const auto& required = context.RequiredPassword();
        if (password.empty()) {
            code = "10002";
            text = "密码不能为空";
        } else if (required && !SameSecret(Gbk::ToUtf8(password), *required)) {
            code = "10003";
            text = "密码错误";
        }
    }
    if (code.empty())
        return id;
    context.Log("function code " + std::to_string(request.Code) + " of trader \"" + id + "\" on connection " +
                std::to_string(session.Id()) + " refused: " + text);
    session.Answer(AnswerTo(request, code, Gbk::FromUtf8(text)));
    return std::nullopt;
}

bool ParseCents(const std::string& text, long long& cents)
{
    const std::string t = Trim(text);
    if (t.empty())
        return false;
    std::size_t i = 0;
    long long whole = 0;
    for (; i < t.size() && t[i] != '.'; ++i) {
        // The bound is tested before multiplying, which keeps the whole part small enough for the
        // later factor of 100. A sign is refused, and cents stays unchanged on failure.
        if (t[i] < '0' || t[i] > '9' || whole > 100000000000LL)
            return false;
        whole = whole * 10 + (t[i] - '0');
    }
    long long fraction = 0;
    int digits = 0;
    if (i < t.size()) {
        for (++i; i < t.size(); ++i, ++digits) {
            if (t[i] < '0' || t[i] > '9' || digits >= 2)
                return false;
            fraction = fraction * 10 + (t[i] - '0');
        }
    }
    // Pads to two digits: "4650.5" has fraction 5, which becomes 50, giving 465050.
    for (; digits < 2; ++digits)
        fraction *= 10;
    cents = whole * 100 + fraction;
    return true;
}

std::string CentsText(long long cents, int digits)
{
    const bool negative = cents < 0;
    // The sign is set aside first, so -5 becomes "-0.05".
    const long long value = negative ? -cents : cents;
    std::string text = std::to_string(value / 100);
    if (digits > 0) {
        std::string fraction = std::to_string(value % 100);
        if (fraction.size() < 2)
            fraction.insert(0, 2 - fraction.size(), '0');
        // Cuts or extends without rounding: 465059 with one digit gives "4650.5", with three
        // "4650.590".
        fraction.resize(static_cast<std::size_t>(digits), '0');
        text += "." + fraction;
    }
    return negative ? "-" + text : text;
}

} // namespace SpotWire
