#include "MarketSim/FieldListAnswers.h"

#include <map>
#include <optional>

#include "MarketSim/MarketData.h"
#include "MarketSim/MarketDispatch.h"
#include "MarketSim/Traders.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/SysUtils.h"

namespace {

constexpr std::uint16_t mcWareParams = 5424;
constexpr std::uint16_t mcWareList = 5425;
constexpr std::uint16_t mcGoodsLots = 5426;
constexpr std::uint16_t mcDealList = 5431;

std::string Field(const std::map<std::string, std::string>& fields, const char* name)
{
    return Trim(WireField(fields, name));
}

void HandleWareParams(TMarketSession& session, TMarketContext& context, const TWirePacket& request)
{
    const auto fields = ReadWireFields(request.Body);
    if (!IdentifyFieldList(session, context, request, fields))
        return;
    const std::string wareID = Field(fields, "WAREID");
    if (const std::vector<std::string>* ware = context.MarketData().FindWare(wareID)) {
        session.Answer(AnswerTo(request, "00000", FieldListBody(WareParamColumns(), {*ware})));
        return;
    }
    const std::string text = wareID.empty() ? "商品代码不能为空" : "商品[" + wareID + "]不存在";
    session.Answer(AnswerTo(request, "20001", Gbk::FromUtf8(text)));
}

// The trader's deals, or only those of one ware when WAREID is given.
void HandleDealList(TMarketSession& session, TMarketContext& context, const TWirePacket& request)
{
    const auto fields = ReadWireFields(request.Body);
    const auto trader = IdentifyFieldList(session, context, request, fields);
    if (!trader)
        return;
    const std::string wareID = Field(fields, "WAREID");
    const auto rows = context.MarketData().DealsOf(*trader, wareID);
    session.Answer(AnswerTo(request, "00000", FieldListBody(DealListColumns(), rows)));
}

// Every ware with its kind, and every goods lot: the same for each trader.
void HandleWareList(TMarketSession& session, TMarketContext& context, const TWirePacket& request)
{
    if (!IdentifyFieldList(session, context, request, ReadWireFields(request.Body)))
        return;
    session.Answer(AnswerTo(request, "00000", FieldListBody(WareKindColumns(), context.MarketData().WareKinds())));
}

void HandleGoodsLots(TMarketSession& session, TMarketContext& context, const TWirePacket& request)
{
    if (!IdentifyFieldList(session, context, request, ReadWireFields(request.Body)))
        return;
    session.Answer(AnswerTo(request, "00000", FieldListBody(GoodsLotColumns(), context.MarketData().GoodsLots())));
}

} // namespace

std::optional<std::string> IdentifyFieldList(TMarketSession& session, TMarketContext& context, const TWirePacket& request,
                                             const std::map<std::string, std::string>& fields)
{
    std::string id = Field(fields, "TRADERID");
    auto it = fields.find("TRADPWD");
    const std::string password = it == fields.end() ? std::string() : it->second;
    std::string code;
    std::string text;
    if (id.empty() || context.Traders().Find(id) == nullptr) {
        code = "10001";
        text = "交易员代码不存在";
    } else if (!session.TraderID().empty() && session.TraderID() != id) {
        code = "10004";
        text = "交易员代码与本连接的登录不符";
    } else if (password.empty()) {
        code = "10002";
        text = "密码不能为空";
    } else if (const auto& required = context.RequiredPassword(); required && !SameSecret(password, *required)) {
        code = "10003";
        text = "密码错误";
    }
    if (code.empty())
        return id;
    context.Log("function code " + std::to_string(request.Code) + " of trader \"" + id + "\" on connection " +
                std::to_string(session.Id()) + " refused: " + text);
    session.Answer(AnswerTo(request, code, Gbk::FromUtf8(text)));
    return std::nullopt;
}

const std::vector<std::string>& WareKindColumns()
{
    static const std::vector<std::string> columns = {"WAREID", "WARENAME", "WARETYPE", "WAREKINDID", "WAREKINDNAME"};
    return columns;
}

const std::vector<std::string>& GoodsLotColumns()
{
    static const std::vector<std::string> columns = {"WAREID", "SUBWAREID", "BRAND", "SPEC", "HOURSE"};
    return columns;
}

const std::vector<std::string>& WareParamColumns()
{
    static const std::vector<std::string> columns = {
        "WAREID", "LIMITUP", "LIMITDOWN", "MINTRADE", "MINPRIC", "ONCENUM", "MAXBNUM", "SPNUM", "FNPBNUM", "FSPBNUM",
        "SPBNUM", "FBFLATNUM", "APPNUMS", "FINISHNUMS", "BTRANSNUM", "BRAND", "SPEC", "HOURSE"};
    return columns;
}

const std::vector<std::string>& DealListColumns()
{
    static const std::vector<std::string> columns = {"CONTNO", "ORDNO",    "WAREID",  "WARENAME",
                                                     "BUYORSAL", "PRICE",  "CONTNUM", "CONTTIME",
                                                     "ORDVOLUME", "ORDMODE", "ORDTYPE", "COMMMONEY"};
    return columns;
}

std::string FieldListBody(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows)
{
    auto appendRecord = [](std::string& body, const std::vector<std::string>& values) {
        body += '\x06';
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (i > 0)
                body += '\x01';
            body += values[i];
        }
    };
    std::string body;
    appendRecord(body, columns);
    for (const auto& row : rows)
        appendRecord(body, row);
    return Gbk::FromUtf8(body);
}

void RegisterFieldListAnswers(TMarketDispatch& dispatch)
{
    dispatch.Register(mcWareParams, HandleWareParams);
    dispatch.Register(mcWareList, HandleWareList);
    dispatch.Register(mcGoodsLots, HandleGoodsLots);
    dispatch.Register(mcDealList, HandleDealList);
}
