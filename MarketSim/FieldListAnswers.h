#pragma once
#include <string>
#include <vector>

class TMarketDispatch;

// Answers of the field-list queries: the ware parameters (5424) and the trader's deals of the
// day (5431). Both take the trader's identity (TRADERID, TRADPWD) and refuse a request without
// it; the answers are the module's tabular bodies, built from the context's MarketData().
void RegisterFieldListAnswers(TMarketDispatch& dispatch);

// A tabular answer body in GBK: 0x06, the column names separated by 0x01, then each row
// introduced by 0x06 with its values separated by 0x01.
std::string FieldListBody(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows);

// The columns of the two answers, in order.
const std::vector<std::string>& WareParamColumns();
const std::vector<std::string>& DealListColumns();
