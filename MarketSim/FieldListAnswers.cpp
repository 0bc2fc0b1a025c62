#include "MarketSim/FieldListAnswers.h"

#include <map>
#include <optional>

#include "MarketSim/MarketDispatch.h"
#include "MarketSim/Traders.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/SysUtils.h"

namespace {

constexpr std::uint16_t mcWareParams = 5424;
constexpr std::uint16_t mcDealList = 5431;

// The wares of the stand-in market with their parameters, in the answer's column order after
// WAREID. Prices are decimal texts in yuan, quantities whole numbers.
struct TWareParams {
    std::string WareID;
    std::vector<std::string> Values;
};

const std::vector<TWareParams>& Wares()
{
    // LIMITUP LIMITDOWN MINTRADE MINPRIC ONCENUM MAXBNUM SPNUM FNPBNUM FSPBNUM SPBNUM FBFLATNUM
    // APPNUMS FINISHNUMS BTRANSNUM BRAND SPEC HOURSE
    static const std::vector<TWareParams> wares = {
        {"A001", {"5115.00", "4185.00", "10", "5.00", "500", "200", "150", "120", "80", "60", "40", "300", "100", "30",
                  "鑫华", "1#电解铜", "上海一号库"}},
        {"A002", {"2420.00", "1980.00", "5", "1.00", "1000", "800", "600", "0", "0", "400", "0", "500", "0", "0",
                  "金桥", "0#锌锭", "天津港库"}},
        {"B001", {"33.50", "27.40", "100", "0.10", "10000", "5000", "5000", "2500", "2500", "1000", "800", "2000",
                  "900", "700", "北方", "优质玉米", "大连北良库"}},
    };
    return wares;
}

struct TDeal {
    std::string TraderID;
    std::vector<std::string> Values;  // DealListColumns() order
};

const std::vector<TDeal>& Deals()
{
    static const std::vector<TDeal> deals = {
        {"T0001", {"C0000101", "O0000011", "A001", "电解铜", "B", "4650.00", "20", "09:31:05", "20", "G", "A", "186.00"}},
        {"T0001", {"C0000102", "O0000012", "B001", "玉米", "S", "30.20", "500", "10:02:47", "500", "Z", "C", "30.20"}},
        {"T0001", {"C0000103", "O0000015", "A001", "电解铜", "S", "4662.50", "5", "13:45:10", "5", "Z", "C", "46.63"}},
        {"T0002", {"C0000201", "O0000021", "A002", "锌锭", "B", "2215.00", "40", "11:20:00", "40", "G", "B", "177.20"}},
    };
    return deals;
}

std::string Field(const std::map<std::string, std::string>& fields, const char* name)
{
    return Trim(WireField(fields, name));
}

// The trader the request speaks for, after the checks a login makes; a refusal already went out
// when there is none.
std::optional<std::string> Identify(TMarketSession& session, TMarketContext& context, const TWirePacket& request,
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

void HandleWareParams(TMarketSession& session, TMarketContext& context, const TWirePacket& request)
{
    const auto fields = ReadWireFields(request.Body);
    if (!Identify(session, context, request, fields))
        return;
    const std::string wareID = Field(fields, "WAREID");
    for (const TWareParams& ware : Wares()) {
        if (!SameText(ware.WareID, wareID))
            continue;
        std::vector<std::string> row{ware.WareID};
        row.insert(row.end(), ware.Values.begin(), ware.Values.end());
        session.Answer(AnswerTo(request, "00000", FieldListBody(WareParamColumns(), {row})));
        return;
    }
    const std::string text = wareID.empty() ? "商品代码不能为空" : "商品[" + wareID + "]不存在";
    session.Answer(AnswerTo(request, "20001", Gbk::FromUtf8(text)));
}

// The trader's deals, or only those of one ware when WAREID is given.
void HandleDealList(TMarketSession& session, TMarketContext& context, const TWirePacket& request)
{
    const auto fields = ReadWireFields(request.Body);
    const auto trader = Identify(session, context, request, fields);
    if (!trader)
        return;
    const std::string wareID = Field(fields, "WAREID");
    std::vector<std::vector<std::string>> rows;
    for (const TDeal& deal : Deals())
        if (deal.TraderID == *trader && (wareID.empty() || SameText(deal.Values[2], wareID)))
            rows.push_back(deal.Values);
    session.Answer(AnswerTo(request, "00000", FieldListBody(DealListColumns(), rows)));
}

} // namespace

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
    dispatch.Register(mcDealList, HandleDealList);
}
