#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "MarketSim/WirePacket.h"

class TMarketContext;
class TMarketDispatch;
class TMarketSession;

// Answers of the field-list queries: the ware parameters (5424), the ware list with the ware
// kinds (5425), the goods lots (5426) and the trader's deals of the day (5431). All take the trader's identity (TRADERID, TRADPWD) and refuse a request without
// it; the answers are the module's tabular bodies, built from the context's MarketData().
void RegisterFieldListAnswers(TMarketDispatch& dispatch);

// The trader a field-list request speaks for (its TRADERID), after the checks a login makes and,
// on a connection that logged in, that it is the same trader; otherwise the refusal has gone out
// ("10001" unknown trader, "10004" another trader than the login, "10002" no password, "10003"
// wrong password) and nothing is answered.
std::optional<std::string> IdentifyFieldList(TMarketSession& session, TMarketContext& context, const TWirePacket& request,
                                             const std::map<std::string, std::string>& fields);

// A tabular answer body in GBK: 0x06, the column names separated by 0x01, then each row
// introduced by 0x06 with its values separated by 0x01.
std::string FieldListBody(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows);

// The columns of the answers, in order.
const std::vector<std::string>& WareParamColumns();
const std::vector<std::string>& DealListColumns();
const std::vector<std::string>& WareKindColumns();
const std::vector<std::string>& GoodsLotColumns();
