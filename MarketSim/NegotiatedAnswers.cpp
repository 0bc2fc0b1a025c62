#include "MarketSim/NegotiatedAnswers.h"

#include <algorithm>
#include <map>
#include <memory>

#include "MarketSim/FieldListAnswers.h"
#include "MarketSim/MarketCodes.h"
#include "MarketSim/MarketData.h"
#include "MarketSim/MarketDispatch.h"
#include "MarketSim/NegotiatedBook.h"
#include "MarketSim/SpotBook.h"
#include "MarketSim/SpotFeeds.h"
#include "MarketSim/Traders.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/SysUtils.h"

namespace {

constexpr std::uint16_t mcNegotiatedOrder = 5152;
constexpr std::uint16_t mcWareParams = 5424;
constexpr std::uint16_t mcQueue = 5444;
constexpr std::uint16_t mcOrderReport = 5633;
constexpr std::uint16_t mcOrderNotice = 5648;
constexpr std::uint16_t mcDealNotice = 5649;
constexpr std::uint16_t mcBuySnapshot = 25618;
constexpr std::uint16_t mcSellSnapshot = 25619;
constexpr std::uint16_t mcBuyUpdate = 25621;
constexpr std::uint16_t mcSellUpdate = 25622;

using TBook = TNegotiatedBook;

std::string Field(const std::map<std::string, std::string>& fields, const char* name)
{
    return Trim(WireField(fields, name));
}

void Refuse(TMarketSession& session, const TWirePacket& request, const std::string& code, const std::string& text)
{
    session.Answer(AnswerTo(request, code, Gbk::FromUtf8(text)));
}

std::string Letter(char c)
{
    return std::string(1, c);
}

std::string FeedBody(const TBook& book, const TMarketData& data, const std::vector<std::string>& wares, char side)
{
    std::vector<SpotFeeds::TQuoteRecord> records;
    for (const std::string& ware : wares)
        records.push_back(book.FeedRecord(data, ware, side));
    return SpotFeeds::QuoteBody(records);
}

std::vector<std::string> AllWares(const TMarketData& data)
{
    std::vector<std::string> wares;
    for (const auto& row : data.Wares())
        wares.push_back(row[0]);
    return wares;
}

// The order as the 139-byte order record of the order reports.
std::string ReportRecord(const TBook::TOrder& order, const TMarketData& data)
{
    TSpotBook::TOrder record;
    record.OrderNo = order.OrderNo;
    record.TraderID = order.TraderID;
    record.WareID = order.WareID;
    record.Side = order.Side;
    record.PriceCents = order.PriceCents;
    record.Quantity = static_cast<int>(std::min(order.Volume, 999999LL));
    record.Filled = static_cast<int>(std::min(order.Filled, 999999LL));
    record.State = order.Filled == 0 ? TSpotBook::StateOpen
                   : order.Remaining() > 0 ? TSpotBook::StatePartly
                                           : TSpotBook::StateFilled;
    record.Date = order.OrderDate;
    record.Time = order.Time;
    const TSpotWare* spot = data.FindSpotWare(order.WareID);
    return TSpotBook::OrderRecord(record, spot ? spot->Digits : 2);
}

std::vector<std::string> NoticeRow(const TBook::TOrder& order)
{
    return {order.OrderNo,   order.OrderDate, order.WareID, Letter(order.Kind), Letter(order.Side),
            TBook::PriceText(order.PriceCents), std::to_string(order.Volume), std::to_string(order.Filled)};
}

TWirePacket Pushed(std::uint16_t code, std::string body)
{
    return SpotFeeds::Packet(code, std::move(body));
}

// What every trader concerned hears of an accepted order: its order reports, then the notices.
void Announce(TMarketContext& context, const TBook& book, const TBook::TResult& result)
{
    const TMarketData& data = context.MarketData();
    const auto& orders = book.Orders();
    std::vector<std::size_t> changed{result.Order};
    if (result.Listing)
        changed.push_back(*result.Listing);
    const std::string& ware = orders[result.Order].WareID;
    context.Push(Pushed(mcBuyUpdate, FeedBody(book, data, {ware}, 'B')));
    context.Push(Pushed(mcSellUpdate, FeedBody(book, data, {ware}, 'S')));
    for (std::size_t index : changed) {
        const TBook::TOrder& order = orders[index];
        context.PushToTrader(order.TraderID, Pushed(mcOrderReport, ReportRecord(order, data)));
        context.PushToTrader(order.TraderID, Pushed(mcOrderNotice, FieldListBody(OrderNoticeColumns(), {NoticeRow(order)})));
        if (result.Deal) {
            const TBook::TDeal& deal = book.Deals()[*result.Deal];
            const std::vector<std::string> row = {deal.ContNo, order.OrderNo, deal.WareID, Letter(order.Side),
                                                  TBook::PriceText(deal.PriceCents), std::to_string(deal.Volume)};
            context.PushToTrader(order.TraderID, Pushed(mcDealNotice, FieldListBody(DealNoticeColumns(), {row})));
        }
    }
}

// ISHANG, BUYORSAL and LOANFLAG make the order kind; OPENFLAT must be "A" (an order that opens).
char ReadKind(const std::map<std::string, std::string>& fields, std::string& why)
{
    const std::string listing = UpperCase(Field(fields, "ISHANG"));
    const std::string side = UpperCase(Field(fields, "BUYORSAL"));
    const std::string loan = UpperCase(Field(fields, "LOANFLAG"));
    const std::string open = UpperCase(Field(fields, "OPENFLAT"));
    if (listing != "Y" && listing != "N")
        why = "挂牌标志ISHANG[" + listing + "]无效";
    else if (side != "B" && side != "S")
        why = "买卖方向BUYORSAL[" + side + "]无效";
    else if (loan != "Y" && loan != "N")
        why = "委托标志LOANFLAG[" + loan + "]无效";
    else if (open != "A")
        why = "开平标志OPENFLAT[" + open + "]无效:只受理订立委托(A)";
    else
        return TBook::KindOf(listing == "Y", side[0], loan == "Y");
    return 0;
}

void HandleOrder(TBook& book, TMarketSession& session, TMarketContext& context, const TWirePacket& request)
{
    const auto fields = ReadWireFields(request.Body);
    const auto trader = IdentifyFieldList(session, context, request, fields);
    if (!trader)
        return;
    std::string why;
    TBook::TRequest order;
    order.Kind = ReadKind(fields, why);
    if (order.Kind == 0)
        return Refuse(session, request, "50001", why);
    order.TraderID = *trader;
    order.FirmID = context.Traders().Find(*trader)->FirmID;
    order.WareID = Field(fields, "WAREID");
    order.SubWareID = Field(fields, "SUBWAREID");
    order.Price = Field(fields, "PRICE");
    order.Volume = Field(fields, "ORDVOLUME");
    order.OrderNo = Field(fields, "ORDNO");
    order.OrderDate = Field(fields, "ORDDATE");
    const TBook::TResult result = book.Place(context.MarketData(), order);
    if (!result.Accepted()) {
        context.Log("negotiated order of trader " + *trader + " refused (" + result.Code + "): " + result.Text);
        return Refuse(session, request, result.Code, result.Text);
    }
    const TBook::TOrder& placed = book.Orders()[result.Order];
    context.Log("negotiated order " + placed.OrderNo + " of trader " + placed.TraderID + ": " + Letter(placed.Kind) + " " +
                placed.WareID + " " + std::to_string(placed.Volume) + " at " + TBook::PriceText(placed.PriceCents) +
                (result.Deal ? ", took from " + placed.PickedNo + ", deal " + book.Deals()[*result.Deal].ContNo : ""));
    const std::vector<std::string> row = {placed.WareID, TBook::PriceText(placed.PriceCents), std::to_string(placed.Volume),
                                          placed.Listing ? "G" : "Z", Letter(placed.Kind), placed.OrderNo};
    session.Answer(AnswerTo(request, "00000", FieldListBody(NegotiatedOrderColumns(), {row})));
    Announce(context, book, result);
}

void HandleQueue(const TBook& book, TMarketSession& session, TMarketContext& context, const TWirePacket& request)
{
    const auto fields = ReadWireFields(request.Body);
    if (!IdentifyFieldList(session, context, request, fields))
        return;
    const std::string wareID = Field(fields, "WAREID");
    const std::string side = UpperCase(Field(fields, "BORS"));
    if (wareID.empty() || context.MarketData().FindWare(wareID) == nullptr)
        return Refuse(session, request, "20001", wareID.empty() ? "商品代码不能为空" : "商品[" + wareID + "]不存在");
    if (side != "B" && side != "S")
        return Refuse(session, request, "50013", "买卖方向BORS[" + side + "]无效");
    std::vector<std::vector<std::string>> rows;
    for (const TBook::TOrder* order : book.Queue(wareID, side[0]))
        rows.push_back({order->WareID, order->SubWareID, order->OrderDate, order->OrderNo, order->FirmID, Letter(order->Side),
                        TBook::PriceText(order->PriceCents), std::to_string(order->Remaining())});
    session.Answer(AnswerTo(request, "00000", FieldListBody(QueueColumns(), rows)));
}

void HandleWareParams(const TBook& book, TMarketSession& session, TMarketContext& context, const TWirePacket& request)
{
    const auto fields = ReadWireFields(request.Body);
    const auto trader = IdentifyFieldList(session, context, request, fields);
    if (!trader)
        return;
    const std::string wareID = Field(fields, "WAREID");
    const TMarketData& data = context.MarketData();
    if (const std::vector<std::string>* ware = data.FindWare(wareID)) {
        session.Answer(AnswerTo(request, "00000", FieldListBody(WareParamColumns(), {book.WareParams(data, *ware, *trader)})));
        return;
    }
    Refuse(session, request, "20001", wareID.empty() ? "商品代码不能为空" : "商品[" + wareID + "]不存在");
}

} // namespace

const std::vector<std::string>& NegotiatedOrderColumns()
{
    static const std::vector<std::string> columns = {"WAREID", "PRICE", "ORDVOLUME", "ORDMODE", "ORDTYPE", "ORDNO"};
    return columns;
}

const std::vector<std::string>& QueueColumns()
{
    static const std::vector<std::string> columns = {"WAREID",   "SUBWAREID", "ORDDATE", "ORDNO",
                                                     "FIRMID",   "BUYORSAL",  "PRICE",   "ORDVOLUME"};
    return columns;
}

const std::vector<std::string>& OrderNoticeColumns()
{
    static const std::vector<std::string> columns = {"ORDNO", "ORDDATE", "WAREID",    "ORDTYPE",
                                                     "BUYORSAL", "PRICE", "ORDVOLUME", "CONTNUM"};
    return columns;
}

const std::vector<std::string>& DealNoticeColumns()
{
    static const std::vector<std::string> columns = {"CONTNO", "ORDNO", "WAREID", "BUYORSAL", "PRICE", "CONTNUM"};
    return columns;
}

void RegisterNegotiatedAnswers(TMarketDispatch& dispatch, std::function<std::time_t()> clock)
{
    auto book = std::make_shared<TBook>(std::move(clock));
    dispatch.Register(mcNegotiatedOrder, [book](TMarketSession& s, TMarketContext& c, const TWirePacket& r) {
        HandleOrder(*book, s, c, r);
    });
    dispatch.Register(mcQueue, [book](TMarketSession& s, TMarketContext& c, const TWirePacket& r) { HandleQueue(*book, s, c, r); });
    dispatch.Register(mcWareParams, [book](TMarketSession& s, TMarketContext& c, const TWirePacket& r) {
        HandleWareParams(*book, s, c, r);
    });
    // A connection that subscribes a side's snapshot gets it at once, every ware in file order.
    const TMarketHandler* subscribe = dispatch.Find(mcSubscribe);
    TMarketHandler previous = subscribe != nullptr ? *subscribe : TMarketHandler();
    dispatch.Register(mcSubscribe, [book, previous](TMarketSession& s, TMarketContext& c, const TWirePacket& r) {
        const bool hadBuy = s.Subscribed(mcBuySnapshot);
        const bool hadSell = s.Subscribed(mcSellSnapshot);
        if (previous)
            previous(s, c, r);
        if (!hadBuy && s.Subscribed(mcBuySnapshot))
            s.Deliver(Pushed(mcBuySnapshot, FeedBody(*book, c.MarketData(), AllWares(c.MarketData()), 'B')));
        if (!hadSell && s.Subscribed(mcSellSnapshot))
            s.Deliver(Pushed(mcSellSnapshot, FeedBody(*book, c.MarketData(), AllWares(c.MarketData()), 'S')));
    });
}
