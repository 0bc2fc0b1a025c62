#pragma once
#include <string>
#include <vector>

class TMarketDispatch;

// Answers of the field-list queries: the ware parameters (5424), the ware list with the ware
// kinds (5425), the goods lots (5426) and the trader's deals of the day (5431). All take the trader's identity (TRADERID, TRADPWD) and refuse a request without
// it; the answers are the module's tabular bodies, built from the context's MarketData().
void RegisterFieldListAnswers(TMarketDispatch& dispatch);

// A tabular answer body in GBK: 0x06, the column names separated by 0x01, then each row
// introduced by 0x06 with its values separated by 0x01.
std::string FieldListBody(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows);

// The columns of the answers, in order.
const std::vector<std::string>& WareParamColumns();
const std::vector<std::string>& DealListColumns();
const std::vector<std::string>& WareKindColumns();
const std::vector<std::string>& GoodsLotColumns();
