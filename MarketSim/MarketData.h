#pragma once
#include <string>
#include <vector>

// A ware of the spot book: its name, kind, base price, lot and price digits. Its limits,
// tick and largest order come from its row of Wares.txt.
struct TSpotWare {
    std::string WareID;
    std::string WareName;
    std::string KindID;
    std::string KindName;
    std::string Price;
    int Lot = 1;
    int Digits = 2;
};

// A deal of the day: the trader it belongs to and its values in DealListColumns() order.
struct TMarketDeal {
    std::string TraderID;
    std::vector<std::string> Values;
};

// The wares and the deals of the day the field-list queries answer from, read from the data
// folder's "Wares.txt" and "Deals.txt" (GBK). Each file: lines starting with ';' and blank lines
// are skipped, the first other line names the columns, every later line is one row; values are
// separated by '|' and trimmed, so a value holds no '|'. Wares.txt has the columns of
// WareParamColumns(); Deals.txt has TRADERID followed by those of DealListColumns().
// "WareKinds.txt" (WareKindColumns()) and "GoodsLots.txt" (GoodsLotColumns()) are read the same
// way when the folder has them; without them the ware-list and goods queries answer no rows.
class TMarketData {
public:
    static const char* const WaresFile;
    static const char* const DealsFile;
    // Optional: the wares of the spot book, WAREID|WARENAME|WAREKINDID|WAREKINDNAME|PRICE|LOT|DIGITS,
    // each also a ware of Wares.txt.
    static const char* const SpotWaresFile;
    static const char* const WareKindsFile;
    static const char* const GoodsLotsFile;

    // Raises Exception naming the file, and the line when one is damaged (a wrong header, a
    // row with too few or too many values, an empty or repeated key), or when a file is missing.
    static TMarketData Load(const std::string& dataDir);

    // A row in WareParamColumns() order, WAREID first; a ware id repeated (ignoring case) is refused.
    void AddWare(std::vector<std::string> row);
    void AddDeal(TMarketDeal deal);
    // Raises Exception for a ware not in the wares, a repeated one, a lot below 1 or digits
    // outside 0..6.
    void AddSpotWare(TSpotWare ware);
    const std::vector<TSpotWare>& SpotWares() const { return FSpotWares; }
    const TSpotWare* FindSpotWare(const std::string& wareID) const;
    // Every deal of the day in file order.
    const std::vector<TMarketDeal>& Deals() const { return FDeals; }
    // A row in WareKindColumns() order; WAREID not empty and not repeated (ignoring case).
    void AddWareKind(std::vector<std::string> row);
    // A row in GoodsLotColumns() order; WAREID and SUBWAREID not empty, the pair not repeated.
    void AddGoodsLot(std::vector<std::string> row);

    // Every ware's row in file order.
    const std::vector<std::vector<std::string>>& Wares() const { return FWares; }
    // The ware's row, the id compared ignoring case; nullptr when there is none.
    const std::vector<std::string>* FindWare(const std::string& wareID) const;
    // The trader's deals in file order, only those of the ware when one is given (ignoring case).
    std::vector<std::vector<std::string>> DealsOf(const std::string& traderID, const std::string& wareID) const;

    // In file order.
    const std::vector<std::vector<std::string>>& WareKinds() const { return FWareKinds; }
    const std::vector<std::vector<std::string>>& GoodsLots() const { return FGoodsLots; }

    std::size_t WareCount() const { return FWares.size(); }
    std::size_t DealCount() const { return FDeals.size(); }

private:
    std::vector<std::vector<std::string>> FWares;
    std::vector<TMarketDeal> FDeals;
    std::vector<TSpotWare> FSpotWares;
    std::vector<std::vector<std::string>> FWareKinds;
    std::vector<std::vector<std::string>> FGoodsLots;
};

// A whole number of up to 12 digits, blanks around it allowed; false for anything else.
bool ReadWholeNumber(const std::string& text, long long& value);
