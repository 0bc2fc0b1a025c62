#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Base/Currency.h"

class TAutoBackDeclare;
class TAutoBackOrder;
class TDataResourceManager;
class TDataSet;
class TDownOrder;
class TMemIFData;
class TMemPrepData;
class TMemUDData;
class TQueryCallBoard;
class TQueryPacket;
class TQueryWareInfo;
class TQueryWareList;
class TStringList;
class TWareKindInfo;
class TWareParamsInfo;

// The ware parameters of one row of table "TB_JQ_WARE". Decimals are read as fixed-point
// numbers with four decimals, 0 when not a number.
struct TWareOtherParams {
    std::string WareID;
    Currency MinSetNum;
    Currency MinSetReqNum;
    std::string Para1502;
    std::string Para1503;
    Currency Para1504;
    Currency Para1505;
    std::string UDStyle;
    std::string UDRange;
    std::string ReportUnit;
    std::string Para1308;
    std::string WareKindID;
    std::string WareKindName;
};

// The records of "TB_JQ_WARE" under their ware ids, in table order; it owns them.
class TWareOtherParamsList {
public:
    void Add(std::unique_ptr<TWareOtherParams> params);
    int Count() const { return static_cast<int>(FItems.size()); }
    const TWareOtherParams& Items(int index) const { return *FItems.at(static_cast<std::size_t>(index)); }
    // The first record of the ware id, or nullptr.
    const TWareOtherParams* Find(const std::string& wareID) const;

private:
    std::vector<std::unique_ptr<TWareOtherParams>> FItems;
};

// The objects every trading screen shares, made by the trading start-up and freed with the
// main window. Each is empty before InitTradeInstances and after FreeTradeInstances.
extern std::unique_ptr<TDataResourceManager> DataResources;
extern std::unique_ptr<TWareKindInfo> GlobalWareKindInfo;
extern std::unique_ptr<TWareParamsInfo> WareParamsInfo;
extern std::unique_ptr<TQueryWareList> GlobalWareList;
extern std::unique_ptr<TQueryWareInfo> WareInfo;
extern std::unique_ptr<TMemPrepData> PrepDataStore;
extern std::unique_ptr<TMemPrepData> SpotPrepDataStore;
extern std::unique_ptr<TMemPrepData> EntrustPrepDataStore;
extern std::unique_ptr<TMemIFData> IFDataStore;
extern std::unique_ptr<TMemUDData> UDDataStore;
extern std::unique_ptr<TDownOrder> GlobalDownOrder;
extern std::unique_ptr<TAutoBackOrder> GlobalAutoBackOrder;
extern std::unique_ptr<TAutoBackDeclare> GlobalAutoBackDeclare;
extern std::unique_ptr<TQueryCallBoard> GlobalCallBoard;
extern std::unique_ptr<TWareOtherParamsList> WareOtherParamsList;
// WAREID=WARENAME lines, filled by the main window.
extern std::unique_ptr<TStringList> WareNameList;
// The main window's start-up query, freed here with the rest.
extern std::unique_ptr<TQueryPacket> GlobalQueryPacket;

// The host's channels (by the names of the preferences) and skin provider, the logged-in
// trader from "Trade.LoginRet" and the credentials into the user record, then
// CreateTradeInstances. Needs the host (EInvalidOperation without one).
void InitTradeInstances();
// The shared objects in their order; the data folder's tables; the five stores, each named by
// the server date and loaded at once (their paths fixed now, so a later change of the current
// folder cannot move them); the system and ware parameters; an empty WareNameList.
void CreateTradeInstances();
// Frees the shared objects, the tables, both parameter objects, the ware parameters, the
// start-up query and WareNameList, leaving every reference empty.
void FreeTradeInstances();

// The rows of "TB_WH_COMDBCONFIG": CFGID 1012 sets the quote depth (5 when CFGCODE is not a
// number), 1097 the quote-list flag ("Y", any case, unless the host runs the quote board).
// A row that cannot be read is reported ("[%s]系统参数加载失败,原因:%s") and skipped.
void LoadSystemParams();
// One TWareOtherParams per row of "TB_JQ_WARE" with a ware id; same reporting.
void LoadWareParams();

// "0." and one '#' per digit: the digits text, or DefaultDecimalDigits when it is not a number;
// always 0 to 22 digits.
std::string PriceDisplayFormat(const std::string& digits);
// The available funds of the current ware information; 0 when negative or not a number.
Currency AvailableMoney();
// The whole lots the amount buys at the ware's latest price (amount 0: the available funds),
// computed exactly on the decimal values. 0 with no price or lot, and 0 when the quantity
// could not travel in an order (over 999999).
std::int64_t MoneyToQuantity(Currency amount);
// The quantity rounded down to whole lots of the current ware; 0 without a lot.
std::int64_t RoundDownToLot(std::int64_t quantity);
// The host's "PBTrade.Simple" answer for a numeric code, with the parameters; nullptr for a
// blank or non-numeric code, an exception, or an answer that is not a data set. A refusal is
// shown in the host's error box.
std::shared_ptr<TDataSet> QuerySimpleData(const std::string& code, std::shared_ptr<TStringList> params);
