/*
 * Keeps one in-memory order book and answers the fixed-width trading requests from it. A request
 * passes SpotWire::Identify first, then its own field checks; a failure ends in a single refusal
 * and leaves the book untouched. A new order is matched before it is stored, and then the
 * requester gets the answer and the affected traders get reports. FOrders only grows and its
 * entries change state in place, so an index into it stays valid; FDeals gets two entries per
 * fill. The handlers share one TSpotBook, created by RegisterSpotAnswers, which must run after the
 * subscribe handler it wraps is registered.
 */
#include "MarketSim/SpotBook.h"

#include <algorithm>
#include <ctime>
#include <map>

#include "MarketSim/MarketData.h"
#include "MarketSim/MarketDispatch.h"
#include "MarketSim/MarketCodes.h"
#include "MarketSim/SpotWire.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/SysUtils.h"

namespace {

// The codes 5121, 5122 and 5127 share PlaceOrder. 5393 and 5633 get no handler of their own here:
// they are the codes of packets the server sends.
constexpr std::uint16_t mcSpotOrder = 5121;
constexpr std::uint16_t mcMarketOrder = 5122;
constexpr std::uint16_t mcCancel = 5123;
constexpr std::uint16_t mcTransfer = 5127;
constexpr std::uint16_t mcWareInfo = 5377;
constexpr std::uint16_t mcDealList = 5381;
constexpr std::uint16_t mcWareList = 5393;
constexpr std::uint16_t mcOrderReport = 5633;

// Shortest bodies Identify lets through; longer ones pass too. Each must cover the last byte its
// handler reads: an order's guarantee flag sits at offset 110, so 111 bytes are needed.
constexpr std::size_t OrderRequestSize = 111;
constexpr std::size_t TransferRequestSize = 127;
constexpr std::size_t CancelRequestSize = 104;
constexpr std::size_t WareInfoRequestSize = 68;
constexpr std::size_t GeneralRequestSize = 64;

// Sizes of the records sent. TRecord drops whatever would fall past the end, so a field added
// behind the last one needs a larger size here.
constexpr std::size_t OrderRecordSize = 139;
constexpr std::size_t WareListRecordSize = 150;
constexpr std::size_t WareInfoRecordSize = 764;
constexpr std::size_t DealRecordSize = 135;

// Columns of the ware rows of Wares.txt (WareParamColumns order).
constexpr std::size_t WareLimitUp = 1, WareLimitDown = 2, WareTick = 4, WareOnceNum = 5, WareBrand = 15, WareHouse = 17;

// Sends the text as the answer's body, in GBK like the other texts on the wire. It changes no
// state, so callers must refuse before they touch the book.
void Refuse(TMarketSession& session, const TWirePacket& request, const std::string& code, const std::string& text)
{
    session.Answer(AnswerTo(request, code, Gbk::FromUtf8(text)));
}

// Server local time in the given strftime format. The buffer holds 31 characters and the
// terminator, ample for the date and time formats used here; a longer format needs a larger one.
std::string Now(const char* format)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// Text that is no price counts as 0 here, so table columns can be used without a check at each
// call.
long long CentsOf(const std::string& text)
{
    long long cents = 0;
    return SpotWire::ParseCents(text, cents) ? cents : 0;
}

// A byte past the body reads as '\0', which matches none of the flag values the handlers accept.
char FieldChar(const std::string& body, std::size_t offset)
{
    return offset < body.size() ? body[offset] : '\0';
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Records

std::string TSpotBook::OrderRecord(const TOrder& order, int digits)
{
    // Ranges not written, such as 68 to 73 and 92 to 106, stay blank from TRecord's fill. The
    // digits only shape the price text; the quantities are whole numbers.
    SpotWire::TRecord record(OrderRecordSize);
    record.Text(0, 8, order.Date).Text(8, 16, order.TraderID).Text(24, 8, order.OrderNo).Text(32, 8, order.WareID);
    record.Text(40, 1, std::string(1, order.Side)).Text(41, 15, SpotWire::CentsText(order.PriceCents, digits));
    record.Number(56, 6, order.Quantity).Number(62, 6, order.Filled).Text(74, 1, std::string(1, order.OpenFlag));
    record.Text(75, 1, std::string(1, order.Guarantee)).Text(84, 8, order.Time).Text(107, 1, std::string(1, order.State));
    return record.Bytes();
}

std::string TSpotBook::DealRecord(const TDeal& deal, int digits)
{
    SpotWire::TRecord record(DealRecordSize);
    record.Text(0, 8, deal.Date).Text(8, 16, deal.TraderID).Text(24, 8, deal.OrderNo).Text(32, 8, deal.ContNo);
    record.Text(40, 8, deal.WareID).Text(48, 1, std::string(1, deal.Side));
    record.Text(49, 15, SpotWire::CentsText(deal.PriceCents, digits)).Number(64, 12, deal.Quantity);
    record.Text(76, 6, deal.Time).Text(82, 1, std::string(1, deal.OpenFlag));
    // Both amounts derive from price times quantity and lose any fraction of a cent. A price of
    // 465050 cents and a quantity of 10 give 4650500, written as "4650.50" at 83 and "46.50" at
    // 95.
    const long long value = deal.PriceCents * deal.Quantity;
    record.Text(83, 12, SpotWire::CentsText(value / 10)).Text(95, 10, SpotWire::CentsText(value / 1000));
    record.Text(105, 17, "0.00").Text(122, 3, "A").Text(125, 1, "0").Text(126, 9, "JQ");
    return record.Bytes();
}

std::string TSpotBook::WareListBody(const TMarketData& data)
{
    std::string body;
    for (const TSpotWare& ware : data.SpotWares()) {
        // A ware without a row in Wares.txt is still listed, with its brand and warehouse left
        // blank.
        const std::vector<std::string>* row = data.FindWare(ware.WareID);
        SpotWire::TRecord record(WareListRecordSize);
        record.Text(0, 8, ware.WareID).Text(8, 20, ware.WareName).Text(30, 3, "JQ");
        record.Text(33, 20, row ? (*row)[WareBrand] : "").Text(53, 20, row ? (*row)[WareHouse] : "").Text(73, 1, "1");
        record.Text(74, 10, ware.Price).Text(94, 16, ware.KindID).Text(110, 40, ware.KindName);
        body += record.Bytes();
    }
    return body;
}

std::string TSpotBook::WareInfoRecord(const TMarketData& data, const TSpotWare& ware, const std::string& traderID) const
{
    const std::vector<std::string>& row = *data.FindWare(ware.WareID);
    const int digits = ware.Digits;
    auto money = [digits](long long cents) { return SpotWire::CentsText(cents, digits); };
    // Deals are appended as they happen, so the last match in the loop is the newest price. Until
    // the ware has traded in this book, its base price stands in.
    long long latest = CentsOf(ware.Price);
    for (const TDeal& deal : FDeals)
        if (SameText(deal.WareID, ware.WareID))
            latest = deal.PriceCents;
    // Resting quantities by price: buys best first (highest), sells best first (lowest).
    std::map<long long, long long, std::greater<>> buys;
    std::map<long long, long long> sells;
    for (const TOrder& order : FOrders) {
        // Filled and cancelled orders stay in FOrders as history, so the state decides what still
        // rests. Only the unfilled part counts: 10 ordered with 4 filled adds 6 to its price
        // level.
        if (!SameText(order.WareID, ware.WareID) || (order.State != StateOpen && order.State != StatePartly) ||
            order.PriceCents == 0)
            continue;
        const long long open = order.Quantity - order.Filled;
        if (order.Side == 'B')
            buys[order.PriceCents] += open;
        else
            sells[order.PriceCents] += open;
    }
    SpotWire::TRecord record(WareInfoRecordSize);
    record.Text(0, 8, ware.WareID).Text(8, 20, ware.WareName);
    record.Text(28, 15, money(CentsOf(row[WareLimitUp]))).Text(43, 15, money(CentsOf(row[WareLimitDown])));
    record.Text(58, 15, money(StartingFundsCents)).Text(88, 15, money(latest));
    record.Text(149, 15, money(CentsOf(ware.Price))).Text(188, 15, money(CentsOf(ware.Price)));
    // Five levels per side, packed without gaps: buy prices from 203, their quantities from 278,
    // sell prices from 318, their quantities from 393. A sixth level would overwrite the next
    // block, hence the break at 5. Missing levels stay blank.
    int level = 0;
    for (const auto& [price, quantity] : buys) {
        if (level == 5)
            break;
        record.Text(203 + 15 * static_cast<std::size_t>(level), 15, money(price));
        record.Number(278 + 8 * static_cast<std::size_t>(level), 8, quantity);
        ++level;
    }
    level = 0;
    for (const auto& [price, quantity] : sells) {
        if (level == 5)
            break;
        record.Text(318 + 15 * static_cast<std::size_t>(level), 15, money(price));
        record.Number(393 + 8 * static_cast<std::size_t>(level), 8, quantity);
        ++level;
    }
    // At least one cent, so that the division below cannot be by zero when no price is known.
    const long long price = std::max(latest, 1LL);
    // Whole lots the starting funds buy at the latest price, capped at the eight digits the field
    // holds. At 465050 cents, 100000000 / 465050 gives 215, and with a lot of 10 that becomes 210.
    // Funds already tied up in orders are not deducted.
    const long long canOpen = std::min<long long>(StartingFundsCents / price / ware.Lot * ware.Lot, 99999999);
    record.Number(433, 8, ware.Lot).Text(441, 15, money(CentsOf(row[WareTick])));
    record.Number(456, 8, 0).Number(464, 8, 0).Number(472, 8, canOpen).Number(480, 8, canOpen);
    record.Text(504, 8, row[WareOnceNum]).Number(512, 15, 0).Number(527, 8, 0).Number(535, 8, 0);
    record.Number(543, 2, digits);
    // The short-money block: the server's own, handed through the terminal untouched.
    record.Text(575, 10, "SHORTMONEY").Text(585, 16, traderID).Text(601, 15, money(StartingFundsCents));
    return record.Bytes();
}

// ---------------------------------------------------------------------------------------------
// Handlers

std::vector<std::size_t> TSpotBook::Match(TOrder& order, const TSpotWare& ware)
{
    // Repeatedly takes the best crossing order until the new one is full or nothing crosses. The
    // new order must not be in FOrders yet: nothing is appended during the loop, so the reference
    // to the resting order stays good. Each round fills one side completely, so no resting order
    // is touched twice.
    std::vector<std::size_t> touched;
    const char opposite = order.Side == 'B' ? 'S' : 'B';
    while (order.Filled < order.Quantity) {
        std::size_t best = FOrders.size();
        for (std::size_t i = 0; i < FOrders.size(); ++i) {
            const TOrder& other = FOrders[i];
            // Skips the trader's own orders, so nobody trades with themselves, along with other
            // wares, the same side and orders that no longer rest.
            if (other.Side != opposite || !SameText(other.WareID, ware.WareID) || other.TraderID == order.TraderID ||
                (other.State != StateOpen && other.State != StatePartly) || other.PriceCents == 0)
                continue;
            // A price of 0 marks a market order, which crosses any resting price. Otherwise a buy
            // at 465000 meets sells at 465000 or lower, and a sell meets buys at its price or
            // higher.
            const bool crosses = order.PriceCents == 0 ||
                                 (order.Side == 'B' ? other.PriceCents <= order.PriceCents : other.PriceCents >= order.PriceCents);
            if (!crosses)
                continue;
            // Strict comparison: at equal prices the lower index wins, which is the order placed
            // earlier.
            if (best == FOrders.size() ||
                (order.Side == 'B' ? other.PriceCents < FOrders[best].PriceCents : other.PriceCents > FOrders[best].PriceCents))
                best = i;
        }
        if (best == FOrders.size())
            break;
        TOrder& resting = FOrders[best];
        const int quantity = std::min(order.Quantity - order.Filled, resting.Quantity - resting.Filled);
        order.Filled += quantity;
        resting.Filled += quantity;
        resting.State = resting.Filled == resting.Quantity ? StateFilled : StatePartly;
        // Zero-padded to seven digits, so deal 12 becomes "C0000012". The min keeps the unsigned
        // subtraction from wrapping once the number has more than seven digits.
        const std::string contNo = "C" + std::string(7 - std::min<std::size_t>(7, std::to_string(FNextDeal).size()), '0') +
                                   std::to_string(FNextDeal);
        ++FNextDeal;
        const std::string time = Now("%H%M%S");
        // Both sides get an entry with the same contract number, time and quantity, at the resting
        // order's price. A buy at 465100 meeting a sell at 465000 trades at 465000.
        for (const TOrder* side : {&order, &resting})
            FDeals.push_back({side->Date, side->TraderID, side->OrderNo, contNo, ware.WareID, side->Side, side->OpenFlag,
                              resting.PriceCents, quantity, time});
        touched.push_back(best);
    }
    // The full case must come first, since a completely filled market order also has price 0. A
    // market order filled in part ends cancelled but keeps its filled quantity.
    if (order.Filled == order.Quantity)
        order.State = StateFilled;
    else if (order.PriceCents == 0)
        order.State = StateCancelled;  // what a market order could not fill does not rest
    else
        order.State = order.Filled > 0 ? StatePartly : StateOpen;
    return touched;
}

void TSpotBook::Report(TMarketContext& context, const std::vector<std::size_t>& orders, const TMarketData& data)
{
    // Each trader hears only of their own orders, in the order given.
    std::vector<std::pair<std::string, std::string>> bodies;
    // Gathers the records by trader, so someone with several touched orders gets one packet with
    // the records joined. A linear search keeps the traders in order of first appearance.
    for (std::size_t index : orders) {
        const TOrder& order = FOrders[index];
        const TSpotWare* ware = data.FindSpotWare(order.WareID);
        auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& b) { return b.first == order.TraderID; });
        if (it == bodies.end())
            it = bodies.insert(bodies.end(), {order.TraderID, std::string()});
        it->second += OrderRecord(order, ware ? ware->Digits : 2);
    }
    for (auto& [trader, body] : bodies) {
        TWirePacket report;
        report.Code = mcOrderReport;
        report.Body = std::move(body);
        context.PushToTrader(trader, report);
    }
}

void TSpotBook::PlaceOrder(TMarketSession& session, TMarketContext& context, const TWirePacket& request)
{
    // A transfer differs only in its required length; from there on it is checked and matched as a
    // limit order.
    const std::size_t size = request.Code == mcTransfer ? TransferRequestSize : OrderRequestSize;
    const auto trader = SpotWire::Identify(session, context, request, size);
    // Identify has already sent the refusal, so a second answer must not follow.
    if (!trader)
        return;
    const std::string& body = request.Body;
    const TMarketData& data = context.MarketData();
    TOrder order;
    order.TraderID = *trader;
    order.Side = FieldChar(body, 51);
    order.WareID = SpotWire::Field(body, 52, 8);
    order.OpenFlag = FieldChar(body, 74);
    order.Guarantee = FieldChar(body, 110);
    long long price = 0;
    long long quantity = 0;
    const TSpotWare* ware = data.FindSpotWare(order.WareID);
    if (order.Side != 'B' && order.Side != 'S')
        return Refuse(session, request, "40002", "买卖方向无效");
    if (ware == nullptr)
        return Refuse(session, request, "20001", "商品[" + order.WareID + "]不存在");
    // The price travels as a whole number of cents, while the limits in the table are yuan texts
    // that CentsOf converts: "4650.5" there compares as 465050. A market order must carry a
    // readable price too, though it is then ignored.
    if (!ReadWholeNumber(SpotWire::Field(body, 60, 8), price) || !ReadWholeNumber(SpotWire::Field(body, 68, 6), quantity))
        return Refuse(session, request, "40006", "价格或数量不是整数");
    if (order.OpenFlag != 'A' && order.OpenFlag != 'B' && order.OpenFlag != 'E')
        return Refuse(session, request, "40007", "订立转让标志无效");
    if (order.Guarantee != '0' && order.Guarantee != '1')
        return Refuse(session, request, "40008", "担保方式无效");
    if (SpotWire::Field(body, 105, 5) != "00000")
        return Refuse(session, request, "40009", "会员代码无效");
    const std::vector<std::string>& row = *data.FindWare(ware->WareID);
    // With a lot of 5, 10 passes while 0, -5 and 12 are refused.
    if (quantity <= 0 || quantity % ware->Lot != 0)
        return Refuse(session, request, "40003", "数量必须是" + std::to_string(ware->Lot) + "的正整数倍");
    if (request.Code == mcMarketOrder) {
        price = 0;
    } else if (price < CentsOf(row[WareLimitDown]) || price > CentsOf(row[WareLimitUp])) {
        return Refuse(session, request, "40004", "价格超出涨跌停板");
    }
    order.PriceCents = price;
    // The cast loses nothing, as the quantity field is only six bytes wide.
    order.Quantity = static_cast<int>(quantity);
    order.Date = Now("%Y%m%d");
    order.Time = Now("%H:%M:%S");
    // The number is taken only after all checks, so refused requests leave no gaps. Order 12
    // becomes "O0000012".
    const std::string number = std::to_string(FNextOrder++);
    order.OrderNo = "O" + std::string(7 - std::min<std::size_t>(7, number.size()), '0') + number;
    // Match must run before the push_back: it needs a stable vector and sets the filled quantity
    // and state that are then stored, answered and reported.
    std::vector<std::size_t> touched = Match(order, *ware);
    FOrders.push_back(order);
    context.Log("spot order " + order.OrderNo + " of trader " + order.TraderID + ": " + std::string(1, order.Side) + " " +
                order.WareID + " " + std::to_string(order.Quantity) + " at " + SpotWire::CentsText(order.PriceCents) +
                ", state " + std::string(1, order.State));
    session.Answer(AnswerTo(request, "00000", OrderRecord(order, ware->Digits)));
    // The new order goes first, ahead of the resting orders it met. Its index is the last one, and
    // the indexes from Match still hold because the vector only grew at its end.
    touched.insert(touched.begin(), FOrders.size() - 1);
    Report(context, touched, data);
}

void TSpotBook::CancelOrder(TMarketSession& session, TMarketContext& context, const TWirePacket& request)
{
    const auto trader = SpotWire::Identify(session, context, request, CancelRequestSize);
    if (!trader)
        return;
    // Offset 51 is the first byte after the identity block (16 + 15 + 20).
    const std::string orderNo = SpotWire::Field(request.Body, 51, 8);
    const std::string wareID = SpotWire::Field(request.Body, 89, 8);
    // Another trader's order number is treated as unknown, so the refusal does not reveal that the
    // order exists. The ware id is optional and only checked when given.
    auto it = std::find_if(FOrders.begin(), FOrders.end(), [&](const TOrder& order) {
        return order.OrderNo == orderNo && order.TraderID == *trader;
    });
    if (it == FOrders.end() || (!wareID.empty() && !SameText(it->WareID, wareID)))
        return Refuse(session, request, "40001", "委托[" + orderNo + "]不存在");
    if (it->State != StateOpen && it->State != StatePartly)
        return Refuse(session, request, "40005", "委托[" + orderNo + "]已成交或已撤销,不能撤单");
    // Only the state changes: the filled part and its deals remain, and Match and the price levels
    // skip the order from now on.
    it->State = StateCancelled;
    const TSpotWare* ware = context.MarketData().FindSpotWare(it->WareID);
    context.Log("spot order " + orderNo + " cancelled by trader " + *trader);
    session.Answer(AnswerTo(request, "00000", OrderRecord(*it, ware ? ware->Digits : 2)));
    Report(context, {static_cast<std::size_t>(it - FOrders.begin())}, context.MarketData());
}

void TSpotBook::WareInformation(TMarketSession& session, TMarketContext& context, const TWirePacket& request)
{
    const auto trader = SpotWire::Identify(session, context, request, WareInfoRequestSize);
    if (!trader)
        return;
    const std::string wareID = SpotWire::Field(request.Body, 51, 8);
    const TSpotWare* ware = context.MarketData().FindSpotWare(wareID);
    if (ware == nullptr)
        return Refuse(session, request, "20001", wareID.empty() ? "商品代码不能为空" : "商品[" + wareID + "]不存在");
    session.Answer(AnswerTo(request, "00000", WareInfoRecord(context.MarketData(), *ware, *trader)));
}

void TSpotBook::DealList(TMarketSession& session, TMarketContext& context, const TWirePacket& request)
{
    const auto trader = SpotWire::Identify(session, context, request, GeneralRequestSize);
    if (!trader)
        return;
    const TMarketData& data = context.MarketData();
    const std::string today = Now("%Y%m%d");
    std::string body;
    for (const TMarketDeal& listed : data.Deals()) {
        if (listed.TraderID != *trader)
            continue;
        const auto& v = listed.Values;  // CONTNO, ORDNO, WAREID, WARENAME, BUYORSAL, PRICE, CONTNUM, CONTTIME, ...
        long long quantity = 0;
        ReadWholeNumber(v[6], quantity);
        std::string time = v[7];
        time.erase(std::remove(time.begin(), time.end(), ':'), time.end());
        // The table row starts with the contract number and TDeal with the order number, so v[1]
        // comes before v[0]. Rows carry no date here and get today's; "09:31:05" is written as
        // "093105".
        TDeal deal{today, listed.TraderID, v[1], v[0], v[2], v[4].empty() ? 'B' : v[4][0], 'A', CentsOf(v[5]),
                   static_cast<int>(quantity), time};
        body += DealRecord(deal, 2);
    }
    for (const TDeal& deal : FDeals)
        if (deal.TraderID == *trader)
            body += DealRecord(deal, 2);
    // A trader without deals gets a success answer with an empty body.
    session.Answer(AnswerTo(request, "00000", body));
}

void RegisterSpotAnswers(TMarketDispatch& dispatch)
{
    // Each handler holds a copy of the shared pointer, which keeps the book alive as long as one
    // of them is registered.
    auto book = std::make_shared<TSpotBook>();
    auto place = [book](TMarketSession& s, TMarketContext& c, const TWirePacket& r) { book->PlaceOrder(s, c, r); };
    dispatch.Register(mcSpotOrder, place);
    dispatch.Register(mcMarketOrder, place);
    dispatch.Register(mcTransfer, place);
    dispatch.Register(mcCancel, [book](TMarketSession& s, TMarketContext& c, const TWirePacket& r) { book->CancelOrder(s, c, r); });
    dispatch.Register(mcWareInfo, [book](TMarketSession& s, TMarketContext& c, const TWirePacket& r) { book->WareInformation(s, c, r); });
    dispatch.Register(mcDealList, [book](TMarketSession& s, TMarketContext& c, const TWirePacket& r) { book->DealList(s, c, r); });
    // A connection that subscribes the ware list gets it at once.
    const TMarketHandler* subscribe = dispatch.Find(mcSubscribe);
    // Copied rather than kept as a pointer, because the registration below puts a new handler
    // under the same code. If none was registered, the empty handler is skipped.
    TMarketHandler previous = subscribe != nullptr ? *subscribe : TMarketHandler();
    dispatch.Register(mcSubscribe, [previous](TMarketSession& s, TMarketContext& c, const TWirePacket& r) {
        // Comparing before and after sends the list only when the subscription is new; repeating
        // it brings no second copy.
        const bool had = s.Subscribed(mcWareList);
        if (previous)
            previous(s, c, r);
        if (!had && s.Subscribed(mcWareList)) {
            TWirePacket list;
            list.Code = mcWareList;
            list.Body = TSpotBook::WareListBody(c.MarketData());
            s.Answer(list);
        }
    });
}
