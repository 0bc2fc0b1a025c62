#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "MarketSim/SpotFeeds.h"

class TMarketData;

// The negotiated book of the server (see Protocol.md): per ware, the listed orders of each side.
// A listing rests with its server order number until picks have taken all of it; a pick takes from
// one listing of the other side, of another firm, and makes a deal at the listing's price. The
// book checks every order against its ware's row of Wares.txt (limits, tick, lot, largest order)
// and the trader's available quantity of the order's kind, and refuses with a code and a reason.
class TNegotiatedBook {
public:
    // The order kinds (the ORDTYPE letters): listing A buy, B entrusted buy, E sell, G entrusted
    // sell; picking C buy, D entrusted buy, F sell, H entrusted sell.
    static char KindOf(bool listing, char side, bool loan);
    static bool IsListingKind(char kind);
    static char SideOfKind(char kind);
    // The column of Wares.txt (WareParamColumns index) holding the day's quantity the kind draws on.
    static std::size_t AvailableColumnOf(char kind);
    // The six available-quantity columns MAXBNUM … FBFLATNUM.
    static constexpr std::size_t FirstAvailableColumn = 6, AvailableColumns = 6;

    struct TOrder {
        std::string OrderNo;
        std::string OrderDate;  // yyyymmdd
        std::string Time;       // hh:mm:ss
        std::string TraderID;
        std::string FirmID;
        std::string WareID;
        std::string SubWareID;
        char Kind = 'A';
        char Side = 'B';
        bool Listing = true;
        long long PriceCents = 0;
        long long Volume = 0;
        long long Filled = 0;
        // Of a pick: the listing it took from.
        std::string PickedNo;

        long long Remaining() const { return Volume - Filled; }
    };

    struct TDeal {
        std::string ContNo;
        std::string Date;
        std::string Time;
        std::string WareID;
        std::size_t Listing = 0;  // indexes into Orders()
        std::size_t Pick = 0;
        long long PriceCents = 0;
        long long Volume = 0;
    };

    // An order as the request gives it; Price is the price × 100 as the terminal sends it, Volume
    // a whole number, both texts still to be checked.
    struct TRequest {
        std::string TraderID;
        std::string FirmID;
        std::string WareID;
        std::string SubWareID;
        char Kind = 'A';
        std::string Price;
        std::string Volume;
        // Of a pick: the listing taken from.
        std::string OrderNo;
        std::string OrderDate;
    };

    struct TResult {
        // Empty when accepted; else the refusal's return code and reason.
        std::string Code;
        std::string Text;
        std::size_t Order = 0;
        std::optional<std::size_t> Listing;
        std::optional<std::size_t> Deal;

        bool Accepted() const { return Code.empty(); }
    };

    // The clock gives the time orders and deals are stamped with; without one, the system's.
    explicit TNegotiatedBook(std::function<std::time_t()> clock = {});

    TResult Place(const TMarketData& data, const TRequest& request);

    // The listings of the side of the ware that are not used up, in the order they came.
    std::vector<const TOrder*> Queue(const std::string& wareID, char side) const;

    // What the trader may still order of the ware on a Wares.txt quantity column: the day's
    // figure less the volume of the trader's orders drawing on it (never below 0).
    long long Available(const TMarketData& data, const std::string& traderID, const std::string& wareID,
                        std::size_t column) const;
    // The ware's row of Wares.txt with the six available quantities of the trader.
    std::vector<std::string> WareParams(const TMarketData& data, const std::vector<std::string>& row,
                                        const std::string& traderID) const;

    // The buy ('B') or sell ('S') feed record of a ware: WAREID, NP, OP, RN, CN, HP, LP, AP, YP,
    // then BP1–BP5 and BN1–BN5 (or SP/SN): the five best prices of the side's open listings with
    // their summed quantities, empty where there is no level.
    SpotFeeds::TQuoteRecord FeedRecord(const TMarketData& data, const std::string& wareID, char side) const;

    const std::vector<TOrder>& Orders() const { return FOrders; }
    const std::vector<TDeal>& Deals() const { return FDeals; }

    // Prices as the answers write them: yuan with two decimals.
    static std::string PriceText(long long cents);

private:
    TResult Refuse(std::string code, std::string text) const;
    std::string Stamp(const char* format) const;

    std::function<std::time_t()> FClock;
    std::vector<TOrder> FOrders;
    std::vector<TDeal> FDeals;
    long long FNextOrder = 1;
    long long FNextDeal = 1;
};
