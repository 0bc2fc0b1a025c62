// The market server's fixed-width records, byte for byte, as its own writer makes them.
#include "MarketSim/SpotBook.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MarketSim/MarketData.h"
#include "MarketSim/SpotFeeds.h"
#include "MarketSim/SpotWire.h"
#include "Platform/Base/Gbk.h"

namespace {

// Blanks of the size with GBK texts put in at their offsets: the expected bytes.
std::string Blanks(std::size_t size, const std::vector<std::pair<std::size_t, std::string>>& fields)
{
    // Starting from blanks makes every byte that no field claims part of the comparison.
    std::string bytes(size, ' ');
    for (const auto& [offset, text] : fields) {
        // Offsets and widths count GBK bytes, two for each Chinese character here, so the text is
        // converted before it is placed.
        const std::string gbk = Gbk::FromUtf8(text);
        bytes.replace(offset, gbk.size(), gbk);
    }
    return bytes;
}

// One ware and its spot entry under the same code A001, shared by the tests below, so changing a
// figure here changes their expected records.
TMarketData Data()
{
    TMarketData data;
    data.AddWare({"A001", "5115.00", "4185.00", "10", "5.00", "500", "200", "150", "120", "80", "60", "40", "300", "100", "30",
                  "鑫华", "1#电解铜", "上海一号库"});
    // 21 GBK bytes: cut to the 19 of its whole characters within the 20-byte field.
    data.AddSpotWare({"A001", "A特级电解铜阴极板材料", "K01", "有色金属", "4650.00", 10, 2});
    return data;
}

TEST(SpotBookRecords, TheOrderRecordIsLaidOutByteForByte)
{
    TSpotBook::TOrder order;
    order.OrderNo = "O0000042";
    order.TraderID = "T0001";
    order.WareID = "A001";
    order.Side = 'S';
    order.OpenFlag = 'E';
    order.Guarantee = '1';
    order.State = TSpotBook::StatePartly;
    // Prices are held in whole cents: 465050 is written as 4650.50 when the record is made with
    // two decimals.
    order.PriceCents = 465050;
    order.Quantity = 30;
    order.Filled = 10;
    order.Date = "20260305";
    order.Time = "09:31:05";
    EXPECT_EQ(TSpotBook::OrderRecord(order, 2),
              Blanks(139, {{0, "20260305"}, {8, "T0001"}, {24, "O0000042"}, {32, "A001"}, {40, "S"}, {41, "4650.50"},
                           {56, "30"}, {62, "10"}, {74, "E"}, {75, "1"}, {84, "09:31:05"}, {107, "B"}}));
    // A zero price still prints a digit: "0" and 14 blanks fill the 15 bytes from offset 41,
    // without a decimal point at zero decimals.
    order.PriceCents = 0;
    EXPECT_EQ(TSpotBook::OrderRecord(order, 0).substr(41, 15), "0" + std::string(14, ' '));
}

TEST(SpotBookRecords, TheWareListRecordCutsItsNamesOnWholeCharacters)
{
    const std::string body = TSpotBook::WareListBody(Data());
    ASSERT_EQ(body.size(), 150u);
    EXPECT_EQ(body, Blanks(150, {{0, "A001"}, {8, "A特级电解铜阴极板材"}, {30, "JQ"}, {33, "鑫华"}, {53, "上海一号库"},
                                 {73, "1"}, {74, "4650.00"}, {94, "K01"}, {110, "有色金属"}}));
    // The name field covers bytes 8 to 27. The 19 bytes kept end at byte 26, so half of a cut
    // character would show up here.
    EXPECT_EQ(body[27], ' ');
}

TEST(SpotBookRecords, TheDealRecordIsLaidOutByteForByte)
{
    // 20 at 4650.00 come to 93000.00. The record carries a tenth of that, 9300.00, at byte 83 and
    // a thousandth, 93.00, at byte 95.
    const TSpotBook::TDeal deal{"20260305", "T0001", "O0000042", "C0000007", "A001", 'B', 'A', 465000, 20, "093105"};
    EXPECT_EQ(TSpotBook::DealRecord(deal, 2),
              Blanks(135, {{0, "20260305"}, {8, "T0001"}, {24, "O0000042"}, {32, "C0000007"}, {40, "A001"}, {48, "B"},
                           {49, "4650.00"}, {64, "20"}, {76, "093105"}, {82, "A"}, {83, "9300.00"}, {95, "93.00"},
                           {105, "0.00"}, {122, "A"}, {125, "0"}, {126, "JQ"}}));
}

TEST(SpotBookRecords, TheWareInformationRecordPutsEachFigureAtItsOffset)
{
    const TMarketData data = Data();
    TSpotBook book;
    const std::string record = book.WareInfoRecord(data, data.SpotWares()[0], "T0001");
    ASSERT_EQ(record.size(), 764u);
    struct Field {
        std::size_t Offset, Width;
        std::string Text;
    };
    // The expected texts have no padding, because SpotWire::Field gives a field back without its
    // trailing blanks. The offset is printed on failure to tell apart fields with equal texts,
    // such as the three holding 4650.00.
    for (const Field& f : {Field{0, 8, "A001"}, Field{28, 15, "5115.00"}, Field{43, 15, "4185.00"}, Field{58, 15, "1000000.00"},
                           Field{88, 15, "4650.00"}, Field{149, 15, "4650.00"}, Field{188, 15, "4650.00"},
                           Field{203, 15, ""}, Field{433, 8, "10"}, Field{441, 15, "5.00"}, Field{472, 8, "210"},
                           Field{504, 8, "500"}, Field{543, 2, "2"}, Field{575, 10, "SHORTMONEY"}, Field{585, 16, "T0001"}})
        EXPECT_EQ(SpotWire::Field(record, f.Offset, f.Width), f.Text) << f.Offset;
}

TEST(SpotBookRecords, TheWareKindsFeedHasOneRecordPerSpotWare)
{
    // Each record opens with \x06 and its fields are split by a bar. Nothing has a fixed width
    // here, so the 21-byte name arrives uncut, unlike in the ware list.
    EXPECT_EQ(Gbk::ToUtf8(SpotFeeds::WareKindBody(Data())), "\x06K01|A001|4650.00|有色金属||A特级电解铜阴极板材料|鑫华|上海一号库");
    // Quote records also open with \x06, but hold NAME=value pairs with \x01 between them. A
    // record may have fewer pairs than its neighbour.
    EXPECT_EQ(Gbk::ToUtf8(SpotFeeds::QuoteBody({{{"WAREID", "A001"}, {"NAME", "电解铜"}}, {{"WAREID", "B001"}}})),
              "\x06WAREID=A001\x01NAME=电解铜\x06WAREID=B001");
}

// One decimal counts tens of cents, so 4650.5 gives 465050, and blanks around the number are
// ignored. A third decimal is refused rather than rounded, as are a sign, an exponent and an empty
// text.
TEST(SpotWireCodec, PricesReadAsWholeCentsOnly)
{
    struct Case {
        const char* Text;
        bool Ok;
        long long Cents;
    };
    for (const Case& c : {Case{"4650", true, 465000}, Case{"4650.5", true, 465050}, Case{" 0.01 ", true, 1},
                          Case{"1.234", false, 0}, Case{"-1", false, 0}, Case{"", false, 0}, Case{"1e3", false, 0}}) {
        long long cents = 0;
        EXPECT_EQ(SpotWire::ParseCents(c.Text, cents), c.Ok) << c.Text;
        // The amount is compared only for accepted texts, so the test promises nothing about cents
        // after a refusal.
        if (c.Ok) {
            EXPECT_EQ(cents, c.Cents) << c.Text;
        }
    }
    EXPECT_EQ(SpotWire::CentsText(465050, 2), "4650.50");
    // With no decimals the 50 cents are dropped, not rounded up to 4651. With three decimals, as
    // in the next line, a zero is added after the cents.
    EXPECT_EQ(SpotWire::CentsText(465050, 0), "4650");
    EXPECT_EQ(SpotWire::CentsText(5, 3), "0.050");
}

} // namespace
