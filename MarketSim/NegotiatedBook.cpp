/*
 * Keeps a negotiated book in memory: Place checks a request against the ware's row, then against a
 * listing when it is a pick, then against the trader's available quantity, and changes the book
 * only after the last check has passed. Orders and deals sit in two vectors that only grow, and
 * they refer to each other by index. Nothing else is stored, so Queue, Available and FeedRecord
 * work their answers out afresh from these vectors on each call. Prices are counted in whole cents
 * throughout.
 */
#include "MarketSim/NegotiatedBook.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "MarketSim/MarketData.h"
#include "MarketSim/SpotWire.h"
#include "Platform/Base/SysUtils.h"

namespace {

// Columns of a Wares.txt row (WareParamColumns order).
constexpr std::size_t WareLimitUp = 1, WareLimitDown = 2, WareMinTrade = 3, WareTick = 4, WareOnceNum = 5;
constexpr std::size_t MaxBNum = 6, SpNum = 7, FnpBNum = 8, FspBNum = 9, SpBNum = 10;

enum class TPriceForm { Bad, Whole, Fraction };

// The price × 100 the terminal sends ("465000", "1234.5"): whole cents, or a fraction of a cent,
// which no tick allows.
TPriceForm ReadHundredfold(const std::string& text, long long& cents)
{
    // The text is split at the first point: "1234.5" gives whole "1234" and fraction "5", which is
    // a Fraction, while "465000.00" is Whole. "12." is Bad because digits must follow a point. For
    // a Fraction, cents holds only the part before the point, so the caller has to look at the
    // form first.
    const std::string t = Trim(text);
    const std::size_t point = t.find('.');
    const std::string whole = t.substr(0, point);
    const std::string fraction = point == std::string::npos ? std::string() : t.substr(point + 1);
    if (!ReadWholeNumber(whole, cents) || (point != std::string::npos && fraction.empty()))
        return TPriceForm::Bad;
    bool zero = true;
    for (char c : fraction) {
        if (c < '0' || c > '9')
            return TPriceForm::Bad;
        zero = zero && c == '0';
    }
    return zero ? TPriceForm::Whole : TPriceForm::Fraction;
}

// An unreadable table cell counts as 0. In Place that switches off the tick check, but an upper
// limit of 0 refuses every price.
long long CentsOf(const std::string& text)
{
    long long cents = 0;
    return SpotWire::ParseCents(text, cents) ? cents : 0;
}

// Unreadable text gives 0 here too, which Place takes as no largest order and as a lot of 1.
long long WholeOf(const std::string& text)
{
    long long value = 0;
    return ReadWholeNumber(text, value) ? value : 0;
}

std::string Numbered(char prefix, long long number)
{
    // Pads to seven digits, so 'N' and 12 give "N0000012". The min keeps the unsigned subtraction
    // from wrapping once a number has more than seven digits; such a number is written in full.
    const std::string digits = std::to_string(number);
    return std::string(1, prefix) + std::string(7 - std::min<std::size_t>(7, digits.size()), '0') + digits;
}

} // namespace

// The result is 0 for a side other than 'B' or 'S'. A caller has to test for that before placing
// the order, because SideOfKind reads every letter outside A to D as a sale.
char TNegotiatedBook::KindOf(bool listing, char side, bool loan)
{
    if (side != 'B' && side != 'S')
        return 0;
    if (listing)
        return side == 'B' ? (loan ? 'B' : 'A') : (loan ? 'G' : 'E');
    return side == 'B' ? (loan ? 'D' : 'C') : (loan ? 'H' : 'F');
}

bool TNegotiatedBook::IsListingKind(char kind)
{
    return kind == 'A' || kind == 'B' || kind == 'E' || kind == 'G';
}

char TNegotiatedBook::SideOfKind(char kind)
{
    return kind == 'A' || kind == 'B' || kind == 'C' || kind == 'D' ? 'B' : 'S';
}

// Kinds that share a column share one quantity: a sell listing (E) and a selling pick (F) both
// reduce SpNum, whereas the four buying kinds each have a column of their own.
std::size_t TNegotiatedBook::AvailableColumnOf(char kind)
{
    switch (kind) {
    case 'A':
        return FnpBNum;
    case 'B':
        return MaxBNum;
    case 'C':
        return FspBNum;
    case 'D':
        return SpBNum;
    default:
        return SpNum;  // every sale draws on the goods the trader holds
    }
}

TNegotiatedBook::TNegotiatedBook(std::function<std::time_t()> clock) : FClock(std::move(clock))
{
    // Calling an empty std::function throws, so the system clock is put in its place and Stamp can
    // call FClock without a test.
    if (!FClock)
        FClock = [] { return std::time(nullptr); };
}

std::string TNegotiatedBook::Stamp(const char* format) const
{
    const std::time_t now = FClock();
    std::tm local{};
    localtime_r(&now, &local);
    // The formatted text must fit in 31 characters plus the terminator; the formats used here need
    // 8.
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

std::string TNegotiatedBook::PriceText(long long cents)
{
    return SpotWire::CentsText(cents, 2);
}

TNegotiatedBook::TResult TNegotiatedBook::Refuse(std::string code, std::string text) const
{
    // Order stays 0 and the two optionals stay empty, so a caller must test Accepted before using
    // Order as an index. The code must not be empty, since an empty code is what marks acceptance.
    TResult result;
    result.Code = std::move(code);
    result.Text = std::move(text);
    return result;
}

TNegotiatedBook::TResult TNegotiatedBook::Place(const TMarketData& data, const TRequest& request)
{
    const std::vector<std::string>* row = data.FindWare(request.WareID);
    if (request.WareID.empty() || row == nullptr)
        return Refuse("20001", request.WareID.empty() ? "商品代码不能为空" : "商品[" + request.WareID + "]不存在");
    // The row is read by fixed positions up to WareOnceNum without a size check, so it needs at
    // least six columns.
    const std::vector<std::string>& ware = *row;
    const char kind = request.Kind;
    const char side = SideOfKind(kind);
    const bool listing = IsListingKind(kind);

    long long price = 0;
    const TPriceForm form = ReadHundredfold(request.Price, price);
    if (form == TPriceForm::Bad)
        return Refuse("50002", "价格[" + request.Price + "]不是数字");
    const long long tick = CentsOf(ware[WareTick]);
    // With a tick of 50 cents, 1250 passes and 1230 is refused, as 30 is left over. A tick of 0
    // skips the division, which would otherwise be by zero.
    if (form == TPriceForm::Fraction || (tick > 0 && price % tick != 0))
        return Refuse("50004", "价格必须是最小变动价位" + ware[WareTick] + "的整数倍");
    if (price < CentsOf(ware[WareLimitDown]) || price > CentsOf(ware[WareLimitUp]) || price <= 0)
        return Refuse("50003", "价格超出涨跌停板[" + ware[WareLimitDown] + "," + ware[WareLimitUp] + "]");
    long long volume = 0;
    // A lot of 0 is raised to 1, so the remainder below never divides by zero.
    const long long lot = std::max(1LL, WholeOf(ware[WareMinTrade]));
    if (!ReadWholeNumber(request.Volume, volume) || volume <= 0 || volume % lot != 0)
        return Refuse("50005", "数量必须是" + std::to_string(lot) + "的正整数倍");
    const long long once = WholeOf(ware[WareOnceNum]);
    if (once > 0 && volume > once)
        return Refuse("50006", "数量超过单笔最大数量" + std::to_string(once));

    TOrder order;
    order.TraderID = request.TraderID;
    order.FirmID = request.FirmID;
    // The order takes the ware code as the table spells it, not as the request does.
    order.WareID = ware[0];
    order.SubWareID = request.SubWareID;
    order.Kind = kind;
    order.Side = side;
    order.Listing = listing;
    order.PriceCents = price;
    order.Volume = volume;

    std::optional<std::size_t> picked;
    if (listing) {
        if (!order.SubWareID.empty()) {
            const auto& lots = data.GoodsLots();
            const bool known = std::any_of(lots.begin(), lots.end(), [&](const std::vector<std::string>& lot) {
                return SameText(lot[0], order.WareID) && SameText(lot[1], order.SubWareID);
            });
            if (!known)
                return Refuse("50014", "货物[" + order.SubWareID + "]不是商品[" + order.WareID + "]的货物");
        }
    } else {
        if (request.OrderNo.empty())
            return Refuse("50008", "摘牌需要挂牌委托号");
        // A number without a date matches a listing of any date; a date, when given, must match as
        // well.
        auto it = std::find_if(FOrders.begin(), FOrders.end(), [&](const TOrder& o) {
            return o.Listing && o.OrderNo == request.OrderNo && SameText(o.WareID, order.WareID) &&
                   (request.OrderDate.empty() || o.OrderDate == request.OrderDate);
        });
        if (it == FOrders.end())
            return Refuse("50008", "挂牌委托[" + request.OrderNo + "]不存在");
        const TOrder& target = *it;
        if (target.Side == side)
            return Refuse("50008", std::string("挂牌委托[") + request.OrderNo + "]是" + (side == 'B' ? "买入" : "卖出") +
                                       "挂牌,不能同向摘牌");
        // Firms are compared only when the listing has one, otherwise two traders without a firm
        // would count as the same firm. The trader is compared in either case.
        if ((!target.FirmID.empty() && target.FirmID == order.FirmID) || target.TraderID == order.TraderID)
            return Refuse("50009", "不能摘本交易商的挂牌委托[" + request.OrderNo + "]");
        // A used-up listing stays in FOrders, so picking it is answered with 50010 and not as an
        // unknown number.
        if (target.Remaining() <= 0)
            return Refuse("50010", "挂牌委托[" + request.OrderNo + "]已全部成交");
        if (volume > target.Remaining())
            return Refuse("50011", "摘牌数量超过挂牌委托[" + request.OrderNo + "]的剩余数量" +
                                       std::to_string(target.Remaining()));
        // The picker's price is the most they pay (or the least they take): the deal is at the
        // listing's price, never a worse one for the picker.
        if (side == 'B' ? price < target.PriceCents : price > target.PriceCents)
            return Refuse("50012", "摘牌价格未达到挂牌价格" + PriceText(target.PriceCents));
        // An index is kept because the push_back at the end may move the vector's elements, which
        // would leave a pointer or iterator dangling.
        picked = static_cast<std::size_t>(it - FOrders.begin());
        order.PickedNo = target.OrderNo;
        order.SubWareID = target.SubWareID;
        // The pick is booked at the listing's price: a buyer offering 4700 cents on a listing at
        // 4650 gets 4650. The goods come from the listing as well, whatever the request named.
        order.PriceCents = target.PriceCents;
    }
    const std::size_t column = AvailableColumnOf(kind);
    const long long available = Available(data, order.TraderID, order.WareID, column);
    if (volume > available)
        return Refuse("50007", "数量超过可申报量" + std::to_string(available));

    order.OrderDate = Stamp("%Y%m%d");
    order.Time = Stamp("%H:%M:%S");
    // Numbers are drawn only once every check has passed, so a refused request leaves no gap.
    order.OrderNo = Numbered('N', FNextOrder++);
    TResult result;
    // This is the index the order will have after the push_back below; the deal's Pick relies on
    // it, so nothing may be added to FOrders in between.
    result.Order = FOrders.size();
    if (picked) {
        // A pick is filled in full at once, and the same volume comes off the listing. The earlier
        // check against Remaining keeps Filled from passing the listing's Volume.
        order.Filled = volume;
        FOrders[*picked].Filled += volume;
        TDeal deal;
        deal.ContNo = Numbered('M', FNextDeal++);
        deal.Date = order.OrderDate;
        deal.Time = order.Time;
        deal.WareID = order.WareID;
        deal.Listing = *picked;
        deal.Pick = result.Order;
        deal.PriceCents = order.PriceCents;
        deal.Volume = volume;
        result.Listing = picked;
        result.Deal = FDeals.size();
        FDeals.push_back(std::move(deal));
    }
    FOrders.push_back(std::move(order));
    return result;
}

// The pointers lead into FOrders and hold only until the next accepted order, which may move the
// elements.
std::vector<const TNegotiatedBook::TOrder*> TNegotiatedBook::Queue(const std::string& wareID, char side) const
{
    std::vector<const TOrder*> queue;
    for (const TOrder& order : FOrders)
        if (order.Listing && order.Side == side && order.Remaining() > 0 && SameText(order.WareID, wareID))
            queue.push_back(&order);
    return queue;
}

long long TNegotiatedBook::Available(const TMarketData& data, const std::string& traderID, const std::string& wareID,
                                     std::size_t column) const
{
    const std::vector<std::string>* row = data.FindWare(wareID);
    if (row == nullptr || column >= row->size())
        return 0;
    long long left = WholeOf((*row)[column]);
    // The whole Volume counts, filled or not, so a deal gives nothing back. With a day's figure of
    // 100, a listing of 30 and a pick of 20 on the same column leave 50.
    for (const TOrder& order : FOrders)
        if (order.TraderID == traderID && SameText(order.WareID, wareID) && AvailableColumnOf(order.Kind) == column)
            left -= order.Volume;
    return std::max(0LL, left);
}

std::vector<std::string> TNegotiatedBook::WareParams(const TMarketData& data, const std::vector<std::string>& row,
                                                     const std::string& traderID) const
{
    std::vector<std::string> params = row;
    for (std::size_t column = FirstAvailableColumn; column < FirstAvailableColumn + AvailableColumns; ++column)
        if (column < params.size() && column != FirstAvailableColumn + AvailableColumns - 1)  // closing: not booked here
            params[column] = std::to_string(Available(data, traderID, row[0], column));
    return params;
}

SpotFeeds::TQuoteRecord TNegotiatedBook::FeedRecord(const TMarketData& data, const std::string& wareID, char side) const
{
    // The day's deals of the ware: latest, opening, last volume, total, high, low, average.
    std::string latest, opening, last, high, low, average;
    long long total = 0, highest = 0, lowest = 0;
    long double value = 0;  // price × volume may pass 64 bits with a data folder's large figures
    for (const TDeal& deal : FDeals) {
        if (!SameText(deal.WareID, wareID))
            continue;
        // A total of 0 marks the first deal, which works because Place accepts no volume below 1.
        // Deals are stored in the order made, so the last one passed leaves the latest price and
        // volume.
        if (total == 0) {
            opening = PriceText(deal.PriceCents);
            highest = lowest = deal.PriceCents;
        }
        highest = std::max(highest, deal.PriceCents);
        lowest = std::min(lowest, deal.PriceCents);
        latest = PriceText(deal.PriceCents);
        last = std::to_string(deal.Volume);
        total += deal.Volume;
        value += static_cast<long double>(deal.PriceCents) * static_cast<long double>(deal.Volume);
    }
    if (total > 0) {
        high = PriceText(highest);
        low = PriceText(lowest);
        // The average is weighted by volume: 10 at 100 cents and 30 at 200 make 7000 / 40 = 175
        // cents.
        average = PriceText(std::llround(value / static_cast<long double>(total)));
    }
    const TSpotWare* spot = data.FindSpotWare(wareID);
    const std::vector<std::string>* row = data.FindWare(wareID);
    SpotFeeds::TQuoteRecord record = {{"WAREID", row ? (*row)[0] : wareID},
                                      {"NP", latest},
                                      {"OP", opening},
                                      {"RN", last},
                                      {"CN", total > 0 ? std::to_string(total) : std::string()},
                                      {"HP", high},
                                      {"LP", low},
                                      {"AP", average},
                                      {"YP", spot ? spot->Price : std::string()}};
    // Open listings of the side summed by price, best first: the highest buy, the lowest sell.
    std::map<long long, long long> levels;
    // The map joins equal prices and sorts them upwards: two listings at 4650 with 5 and 7 left
    // become one level of 12. Lowest first already suits the sell side, so only buys are reversed.
    for (const TOrder* order : Queue(wareID, side))
        levels[order->PriceCents] += order->Remaining();
    std::vector<std::pair<long long, long long>> best(levels.begin(), levels.end());
    if (side == 'B')
        std::reverse(best.begin(), best.end());
    const std::string p = side == 'B' ? "BP" : "SP";
    const std::string n = side == 'B' ? "BN" : "SN";
    // Five levels are written even when fewer exist, so the record has 19 fields whatever the book
    // holds.
    for (std::size_t i = 0; i < 5; ++i)
        record.emplace_back(p + std::to_string(i + 1), i < best.size() ? PriceText(best[i].first) : std::string());
    for (std::size_t i = 0; i < 5; ++i)
        record.emplace_back(n + std::to_string(i + 1), i < best.size() ? std::to_string(best[i].second) : std::string());
    return record;
}
