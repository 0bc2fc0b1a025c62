// The negotiated book on its own: listing, picking, the checks of an order, the available
// quantities and the feed records.
#include "MarketSim/NegotiatedBook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MarketSim/MarketData.h"

namespace {

using TBook = TNegotiatedBook;

// Local time on 5 March 2026; tm_year counts from 1900 and tm_mon from 0. With tm_isdst at -1,
// mktime decides about daylight saving itself, so the book shows the same hour in each time zone.
std::time_t At(int hour, int minute, int second)
{
    std::tm local{};
    local.tm_year = 2026 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// Builds the wares in memory, so the figures the tests expect stand here. A row's values are
// counted from 0: 1 and 2 are the upper and lower limit, 3 the lot, 4 the tick, 5 the largest
// order, and 6 to 10 the available quantities that AvailableColumnOf points to.
TMarketData Data()
{
    TMarketData data;
    // Limits 4185..5115, lot 10, tick 5, at most 500 at once; MAXBNUM 200, SPNUM 150, FNPBNUM 120,
    // FSPBNUM 80, SPBNUM 60, FBFLATNUM 40.
    data.AddWare({"A001", "5115.00", "4185.00", "10", "5.00", "500", "200", "150", "120", "80", "60", "40", "300", "100", "30",
                  "鑫华", "1#电解铜", "上海一号库"});
    // Has no spot ware and so no base price, which the feed test relies on.
    data.AddWare({"B001", "33.50", "27.40", "100", "0.10", "10000", "5000", "5000", "2500", "2500", "1000", "800", "2000",
                  "900", "700", "金龙", "国标二等", "大连北良港"});
    // 4650.00 is the base price that comes back as YP in the feed records.
    data.AddSpotWare({"A001", "电解铜", "K01", "有色金属", "4650.00", 10, 2});
    data.AddGoodsLot({"A001", "A00101", "鑫华", "1#电解铜", "上海一号库"});
    return data;
}

class NegotiatedBookTest : public testing::Test {
protected:
    // Sends price and volume as text, the price times 100, so malformed numbers can be tested too.
    // OrderDate stays empty: a pick then finds its listing by number alone.
    TBook::TResult Place(const std::string& trader, char kind, const std::string& price, const std::string& volume,
                         const std::string& orderNo = {}, const std::string& ware = "A001")
    {
        TBook::TRequest request;
        request.TraderID = trader;
        // T0001 and T0003 share firm F0001, which lets a pick of the own firm's order be tested
        // apart from a pick of the own order.
        request.FirmID = trader == "T0001" ? "F0001" : trader == "T0003" ? "F0001" : "F0002";
        request.WareID = ware;
        request.Kind = kind;
        request.Price = price;
        request.Volume = volume;
        request.OrderNo = orderNo;
        return Book.Place(MarketData, request);
    }

    // "(absent)" keeps a missing name apart from one that is there with an empty value.
    std::string Value(const SpotFeeds::TQuoteRecord& record, const std::string& name)
    {
        for (const auto& [key, value] : record)
            if (key == name)
                return value;
        return "(absent)";
    }

    TMarketData MarketData = Data();
    std::time_t Now = At(9, 30, 5);
    // The clock reads Now at each call, so a test moves the book's time by assigning Now. Now is
    // declared before Book and thus exists first.
    TBook Book{[this] { return Now; }};
};

TEST_F(NegotiatedBookTest, TheKindLettersFollowListingSideAndEntrustment)
{
    struct Case {
        bool Listing;
        char Side;
        bool Loan;
        char Kind;
        std::size_t Column;  // Wares.txt column of the available quantity
    };
    // Buying kinds each have a column of their own, 8, 6, 9 and 10, while the four selling kinds
    // share column 7, whether they list or pick.
    for (const Case& c : {Case{true, 'B', false, 'A', 8}, Case{true, 'B', true, 'B', 6}, Case{true, 'S', false, 'E', 7},
                          Case{true, 'S', true, 'G', 7}, Case{false, 'B', false, 'C', 9}, Case{false, 'B', true, 'D', 10},
                          Case{false, 'S', false, 'F', 7}, Case{false, 'S', true, 'H', 7}}) {
        SCOPED_TRACE(c.Kind);
        EXPECT_EQ(TBook::KindOf(c.Listing, c.Side, c.Loan), c.Kind);
        EXPECT_EQ(TBook::IsListingKind(c.Kind), c.Listing);
        EXPECT_EQ(TBook::SideOfKind(c.Kind), c.Side);
        EXPECT_EQ(TBook::AvailableColumnOf(c.Kind), c.Column);
    }
    // An unknown side gives 0 and not some letter that a caller could take for a kind.
    EXPECT_EQ(TBook::KindOf(true, 'X', false), 0);
}

TEST_F(NegotiatedBookTest, APickTakesFromTheListingAndMakesADealAtItsPrice)
{
    // 465000 stands for 4650.00. T0001 offers 30 for sale.
    const auto listed = Place("T0001", 'E', "465000", "30");
    ASSERT_TRUE(listed.Accepted()) << listed.Text;
    // Results name orders and deals by their index. The references taken from it are read before
    // the next order is placed, and the listing is looked up anew by index afterwards.
    const TBook::TOrder& listing = Book.Orders()[listed.Order];
    EXPECT_EQ(listing.OrderNo, "N0000001");
    EXPECT_EQ(listing.OrderDate, "20260305");
    EXPECT_EQ(listing.Time, "09:30:05");
    EXPECT_EQ(listing.FirmID, "F0001");
    EXPECT_EQ(listing.PriceCents, 465000);
    EXPECT_FALSE(listed.Deal);

    // A listing is named by its number and date.
    TBook::TRequest otherDay;
    // Filled in by hand, because Place sets no date. Number, ware, side, price and volume would
    // all fit; the day before is what makes the listing unknown.
    otherDay.TraderID = "T0002";
    otherDay.FirmID = "F0002";
    otherDay.WareID = "A001";
    otherDay.Kind = 'C';
    otherDay.Price = "465000";
    otherDay.Volume = "10";
    otherDay.OrderNo = "N0000001";
    otherDay.OrderDate = "20260304";
    EXPECT_EQ(Book.Place(MarketData, otherDay).Text, "挂牌委托[N0000001]不存在");

    // The picker offers more than the listing asks: the deal is at the listing's price.
    Now = At(9, 31, 0);
    // Buys 20 of the 30 at up to 4700.00.
    const auto picked = Place("T0002", 'C', "470000", "20", "N0000001");
    ASSERT_TRUE(picked.Accepted()) << picked.Text;
    ASSERT_TRUE(picked.Deal);
    ASSERT_EQ(picked.Listing, std::optional<std::size_t>(listed.Order));
    const TBook::TDeal& deal = Book.Deals()[*picked.Deal];
    EXPECT_EQ(deal.ContNo, "M0000001");
    EXPECT_EQ(deal.PriceCents, 465000);
    EXPECT_EQ(deal.Volume, 20);
    const TBook::TOrder& pick = Book.Orders()[picked.Order];
    // Number 2, so the order refused above used up none.
    EXPECT_EQ(pick.OrderNo, "N0000002");
    EXPECT_EQ(pick.PickedNo, "N0000001");
    // The pick is booked at the deal's price, not at the 4700.00 it offered.
    EXPECT_EQ(pick.PriceCents, 465000);
    EXPECT_EQ(pick.Filled, 20);
    EXPECT_EQ(Book.Orders()[listed.Order].Remaining(), 10);
    // The ware code is found in lower case too. The listing stays in the queue with the 10 that
    // are left.
    ASSERT_EQ(Book.Queue("a001", 'S').size(), 1u);

    // The rest taken, the listing leaves the queue and a further pick is refused.
    ASSERT_TRUE(Place("T0002", 'C', "465000", "10", "N0000001").Accepted());
    EXPECT_TRUE(Book.Queue("A001", 'S').empty());
    const auto late = Place("T0002", 'C', "465000", "10", "N0000001");
    // A listing that is used up is still known, hence 50010 and not the 50008 of a missing one.
    EXPECT_EQ(late.Code, "50010");
    EXPECT_EQ(late.Text, "挂牌委托[N0000001]已全部成交");
}

TEST_F(NegotiatedBookTest, OrdersOutsideTheWaresRulesAreRefusedWithTheirReason)
{
    // These two listings are what the picks in the table refer to.
    ASSERT_TRUE(Place("T0001", 'E', "465000", "30").Accepted());  // N0000001, sell
    ASSERT_TRUE(Place("T0001", 'A', "460000", "10").Accepted());  // N0000002, buy
    struct Case {
        const char* Name;
        std::string Trader;
        char Kind;
        std::string Price, Volume, OrderNo, Ware;
        std::string Code, Text;
    };
    // Most rows break one rule and keep the others, so the code shows which check spoke. 512000 is
    // 5120.00, a multiple of the tick but above 5115.00; 465100 is 4651.00, inside the limits but
    // off the tick of 5.00. Where two rules are broken the order of the checks shows: 510 exceeds
    // both the largest order, 500, and the quantity of kind B, 200, and 50006 comes first.
    const std::vector<Case> cases = {
        {"unknown ware", "T0002", 'E', "465000", "10", "", "Z999", "20001", "商品[Z999]不存在"},
        {"price not a number", "T0002", 'E', "46x000", "10", "", "A001", "50002", "价格[46x000]不是数字"},
        {"negative price", "T0002", 'E', "-465000", "10", "", "A001", "50002", "价格[-465000]不是数字"},
        {"price without fraction digits", "T0002", 'E', "465000.", "10", "", "A001", "50002", "价格[465000.]不是数字"},
        {"overlong price", "T0002", 'E', "9999999999999999999", "10", "", "A001", "50002",
         "价格[9999999999999999999]不是数字"},
        {"a fraction of a cent", "T0002", 'E', "465000.5", "10", "", "A001", "50004", "价格必须是最小变动价位5.00的整数倍"},
        {"off the tick", "T0002", 'E', "465100", "10", "", "A001", "50004", "价格必须是最小变动价位5.00的整数倍"},
        {"above the limit", "T0002", 'E', "512000", "10", "", "A001", "50003", "价格超出涨跌停板[4185.00,5115.00]"},
        {"below the limit", "T0002", 'A', "418000", "10", "", "A001", "50003", "价格超出涨跌停板[4185.00,5115.00]"},
        {"volume not a number", "T0002", 'E', "465000", "1e2", "", "A001", "50005", "数量必须是10的正整数倍"},
        {"volume with a fraction", "T0002", 'E', "465000", "10.5", "", "A001", "50005", "数量必须是10的正整数倍"},
        {"volume zero", "T0002", 'E', "465000", "0", "", "A001", "50005", "数量必须是10的正整数倍"},
        {"volume off the lot", "T0002", 'E', "465000", "15", "", "A001", "50005", "数量必须是10的正整数倍"},
        {"above the largest order", "T0002", 'B', "465000", "510", "", "A001", "50006", "数量超过单笔最大数量500"},
        {"above the available quantity", "T0002", 'A', "465000", "130", "", "A001", "50007", "数量超过可申报量120"},
        {"pick without order number", "T0002", 'C', "465000", "10", "", "A001", "50008", "摘牌需要挂牌委托号"},
        {"pick of a missing order", "T0002", 'C', "465000", "10", "N0000099", "A001", "50008", "挂牌委托[N0000099]不存在"},
        {"pick of another ware's order", "T0002", 'C', "3000", "100", "N0000001", "B001", "50008",
         "挂牌委托[N0000001]不存在"},
        {"pick on the listing's own side", "T0002", 'F', "465000", "10", "N0000001", "A001", "50008",
         "挂牌委托[N0000001]是卖出挂牌,不能同向摘牌"},
        {"pick of the own order", "T0001", 'F', "460000", "10", "N0000002", "A001", "50009",
         "不能摘本交易商的挂牌委托[N0000002]"},
        {"pick of the own firm's order", "T0003", 'C', "465000", "10", "N0000001", "A001", "50009",
         "不能摘本交易商的挂牌委托[N0000001]"},
        {"pick of more than is left", "T0002", 'C', "465000", "40", "N0000001", "A001", "50011",
         "摘牌数量超过挂牌委托[N0000001]的剩余数量30"},
        {"pick below the listing's price", "T0002", 'C', "464500", "10", "N0000001", "A001", "50012",
         "摘牌价格未达到挂牌价格4650.00"},
        {"selling pick above the listing's price", "T0002", 'F', "460500", "10", "N0000002", "A001", "50012",
         "摘牌价格未达到挂牌价格4600.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto result = Place(c.Trader, c.Kind, c.Price, c.Volume, c.OrderNo, c.Ware);
        EXPECT_EQ(result.Code, c.Code);
        EXPECT_EQ(result.Text, c.Text);
    }
    // Nothing refused was booked.
    EXPECT_EQ(Book.Orders().size(), 2u);
    EXPECT_TRUE(Book.Deals().empty());
    // The refused picks took nothing off the listing.
    EXPECT_EQ(Book.Orders()[0].Remaining(), 30);
}

TEST_F(NegotiatedBookTest, EachKindDrawsOnItsOwnAvailableQuantity)
{
    // Two listings of 100 and 50 use up the 150 to the last unit, and the next lot of 10 is
    // refused.
    ASSERT_TRUE(Place("T0001", 'E', "465000", "100").Accepted());
    ASSERT_TRUE(Place("T0001", 'E', "466000", "50").Accepted());
    EXPECT_EQ(Book.Available(MarketData, "T0001", "A001", 7), 0);  // SPNUM 150 listed
    EXPECT_EQ(Place("T0001", 'E', "465000", "10").Code, "50007");
    ASSERT_TRUE(Place("T0002", 'C', "465000", "70", "N0000001").Accepted());
    EXPECT_EQ(Book.Available(MarketData, "T0002", "A001", 9), 10);  // FSPBNUM 80 less 70
    // The listing still has 30 of its 100, so the 20 fail on the picker's own quantity, 80 less
    // 70, and not on what the listing has left.
    EXPECT_EQ(Place("T0002", 'C', "465000", "20", "N0000001").Text, "数量超过可申报量10");
    // The ware's row as one trader sees it: column 9 shows 10 instead of 80, and the other columns
    // come through as entered.
    const std::vector<std::string> params = Book.WareParams(MarketData, *MarketData.FindWare("A001"), "T0002");
    const std::vector<std::string> expected = {"A001", "5115.00", "4185.00", "10", "5.00", "500", "200", "150", "120", "10",
                                               "60",   "40",      "300",     "100", "30",   "鑫华", "1#电解铜", "上海一号库"};
    EXPECT_EQ(params, expected);
    // Another trader's book leaves the first trader's figures.
    EXPECT_EQ(Book.WareParams(MarketData, *MarketData.FindWare("A001"), "T0001")[9], "80");
}

TEST_F(NegotiatedBookTest, TheFeedsSumEachSidesFiveBestPricesAndTheDaysDeals)
{
    // Buys at 4600 ×2, 4610, 4590, 4580, 4570, 4560: the highest five, best first.
    for (const char* price : {"460000", "461000", "460000", "459000", "458000", "457000", "456000"})
        ASSERT_TRUE(Place("T0002", 'B', price, "10").Accepted()) << price;
    // Listed after the seven buys, which took the numbers up to N0000007. The dearer sell comes
    // first, so the feed has to sort by price.
    ASSERT_TRUE(Place("T0001", 'E', "466000", "30", {}).Accepted());  // N0000008
    ASSERT_TRUE(Place("T0001", 'E', "465000", "20", {}).Accepted());  // N0000009
    const SpotFeeds::TQuoteRecord buys = Book.FeedRecord(MarketData, "A001", 'B');
    // Before the first deal the fields that describe deals are empty, and YP comes from the spot
    // ware. The two buys at 4600.00 form one level of 20; 4560.00, the sixth price, is left out.
    const SpotFeeds::TQuoteRecord expectedBuys = {
        {"WAREID", "A001"}, {"NP", ""}, {"OP", ""}, {"RN", ""}, {"CN", ""}, {"HP", ""}, {"LP", ""}, {"AP", ""},
        {"YP", "4650.00"},  {"BP1", "4610.00"}, {"BP2", "4600.00"}, {"BP3", "4590.00"}, {"BP4", "4580.00"},
        {"BP5", "4570.00"}, {"BN1", "10"},      {"BN2", "20"},      {"BN3", "10"},      {"BN4", "10"}, {"BN5", "10"}};
    EXPECT_EQ(buys, expectedBuys);

    ASSERT_TRUE(Place("T0002", 'C', "466000", "10", "N0000008").Accepted());
    ASSERT_TRUE(Place("T0002", 'C', "465000", "20", "N0000009").Accepted());
    const SpotFeeds::TQuoteRecord sells = Book.FeedRecord(MarketData, "A001", 'S');
    // Two deals, 10 at 4660.00 and then 20 at 4650.00. OP is the first price, NP and RN are the
    // last price and volume, CN is the sum 30. AP is weighted by volume: (46600 + 93000) / 30 =
    // 4653.33. The sell at 4650.00 is used up, so the 20 left at 4660.00 become the best level.
    const SpotFeeds::TQuoteRecord expectedSells = {
        {"WAREID", "A001"}, {"NP", "4650.00"}, {"OP", "4660.00"}, {"RN", "20"}, {"CN", "30"}, {"HP", "4660.00"},
        {"LP", "4650.00"},  {"AP", "4653.33"}, {"YP", "4650.00"}, {"SP1", "4660.00"}, {"SP2", ""}, {"SP3", ""},
        {"SP4", ""},        {"SP5", ""},       {"SN1", "20"},     {"SN2", ""},        {"SN3", ""}, {"SN4", ""}, {"SN5", ""}};
    EXPECT_EQ(sells, expectedSells);
    // A ware without a base price or a book.
    EXPECT_EQ(Value(Book.FeedRecord(MarketData, "B001", 'B'), "YP"), "");
    EXPECT_EQ(Value(Book.FeedRecord(MarketData, "B001", 'B'), "BP1"), "");
}

} // namespace
