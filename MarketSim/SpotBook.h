#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MarketSim/WirePacket.h"

class TMarketContext;
class TMarketData;
class TMarketDispatch;
class TMarketSession;
struct TSpotWare;

// The server's spot book behind the fixed-width trading codes (see Protocol.md): orders rest in
// the book under the server's own order numbers, a new order fills against the best opposite
// orders of other traders, and every change goes out as 139-byte order reports (5633) to the
// connections logged in as the trader whose order it is.
class TSpotBook {
public:
    // Order states of the order record.
    static constexpr char StateOpen = 'A';
    static constexpr char StatePartly = 'B';
    static constexpr char StateFilled = 'C';
    static constexpr char StateCancelled = 'D';

    struct TOrder {
        std::string OrderNo;
        std::string TraderID;
        std::string WareID;
        char Side = 'B';
        char OpenFlag = 'A';
        char Guarantee = '0';
        char State = StateOpen;
        long long PriceCents = 0;  // 0 for a market order
        int Quantity = 0;
        int Filled = 0;
        std::string Date;  // yyyymmdd
        std::string Time;  // hh:mm:ss
    };
    struct TDeal {
        std::string Date;
        std::string TraderID;
        std::string OrderNo;
        std::string ContNo;
        std::string WareID;
        char Side = 'B';
        char OpenFlag = 'A';
        long long PriceCents = 0;
        int Quantity = 0;
        std::string Time;  // hhmmss
    };

    // Every trader starts the day with these funds (in cents).
    static constexpr long long StartingFundsCents = 100000000;

    // 5121 limit, 5122 market-price, 5127 appointed transfer.
    void PlaceOrder(TMarketSession& session, TMarketContext& context, const TWirePacket& request);
    // 5123.
    void CancelOrder(TMarketSession& session, TMarketContext& context, const TWirePacket& request);
    // 5377: the 764-byte ware information record.
    void WareInformation(TMarketSession& session, TMarketContext& context, const TWirePacket& request);
    // 5381: the requester's deals of the day as 135-byte records, Deals.txt's first.
    void DealList(TMarketSession& session, TMarketContext& context, const TWirePacket& request);

    // The 150-byte records of every spot ware (5393).
    static std::string WareListBody(const TMarketData& data);
    // The 139-byte record of an order.
    static std::string OrderRecord(const TOrder& order, int digits);
    // The 764-byte information record of a ware as the book stands, for a trader.
    std::string WareInfoRecord(const TMarketData& data, const TSpotWare& ware, const std::string& traderID) const;
    // The 135-byte record of a deal.
    static std::string DealRecord(const TDeal& deal, int digits);

    const std::vector<TOrder>& Orders() const { return FOrders; }
    const std::vector<TDeal>& BookDeals() const { return FDeals; }

private:
    // Fills the new order against the book; answers the resting orders it touched.
    std::vector<std::size_t> Match(TOrder& order, const TSpotWare& ware);
    void Report(TMarketContext& context, const std::vector<std::size_t>& orders, const TMarketData& data);

    std::vector<TOrder> FOrders;
    std::vector<TDeal> FDeals;
    long long FNextOrder = 1;
    long long FNextDeal = 1;
};

// 5121, 5122, 5123, 5127, 5377 and 5381 answered from one book, and 5393 pushed to a
// connection when it subscribes the code. Register after the server's own codes.
void RegisterSpotAnswers(TMarketDispatch& dispatch);
