/*
 * Drives a real spot market frame, hosted on a form, through its public surface and checks what
 * the user and the rest of the program would notice. Quotes enter through the fake Market channel,
 * and requests and their answers pass through the fake Trade channel. Results are read back from
 * captions, list rows, stored records, published host values and painted pixels. The fixture puts
 * channels, user identity and work area in place before it creates the frame. Each test then
 * usually picks a ware, pushes packets and inspects the outcome right after the push.
 */
#include "Source/Frames/uYJFrameSpotMarket.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/StringList.h"
#include "Platform/Gfx/ImageIO.h"
#include "Platform/VCL/Input.h"
#include "Source/Units/uCustomPacket.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uSocketPacket.h"
#include "Source/Units/uTradeInstances.h"
#include "Source/Units/uXMLGrid.h"
#include "Tests/Platform/VCL/VclTestUtil.h"
#include "Tests/Support/FakeChannel.h"
#include "Tests/Support/FakeModuleHost.h"
#include "Tests/Support/GoldenPicture.h"

namespace {

namespace fs = std::filesystem;
using YJSpotMarket::FindWareImage;
using YJSpotMarket::FormatPrice;
using YJSpotMarket::FormatQuantity;

// One best-price notification. Price holds the text exactly as the feed sent it, unformatted and
// possibly empty. The defaulted comparison lets a test match a whole sequence of calls, order
// included.
struct Call {
    std::string Ware;
    std::string Side;
    std::string Price;
    friend bool operator==(const Call&, const Call&) = default;
};
using Calls = std::vector<Call>;

// Builds an incoming packet. The literals here are UTF-8 while packet bodies are GBK, so the body
// is converted on the way in. The default return code marks an accepted answer; tests of refusals
// pass another one.
std::unique_ptr<TSocketPacket> Packet(std::uint16_t code, const std::string& utf8Body,
                                      const std::string& returnCode = "00000")
{
    auto packet = std::make_unique<TSocketPacket>(0, code);
    packet->SetReturnCode(returnCode);
    packet->SetBodyText(Gbk::FromUtf8(utf8Body));
    return packet;
}

// A field-list answer: the column names, then one 0x06-introduced record per row.
std::string Answer(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows)
{
    // The 0x01 separator stands between values only: the first value has index 0 and gets none, so
    // a single column yields just its text.
    auto join = [](const std::vector<std::string>& values) {
        std::string line;
        for (std::size_t i = 0; i < values.size(); ++i)
            line += (i ? "\x01" : "") + values[i];
        return line;
    };
    // The line of column names carries its own leading 0x06. An answer without rows is therefore
    // still a body with one line, which the empty-queue check relies on.
    std::string body = "\x06" + join(columns);
    for (const auto& row : rows)
        body += "\x06" + join(row);
    return body;
}

// Builds one feed record as name=value fields joined by 0x01, with no 0x06 around it; callers add
// that between records. The fields stay in the order given, so the result can be compared byte for
// byte with the record the frame stored.
std::string Record(const std::vector<std::pair<std::string, std::string>>& fields)
{
    std::string text;
    // An empty text identifies the first field. This holds even for empty names and values,
    // because each field adds at least its equals sign.
    for (const auto& [name, value] : fields)
        text += (text.empty() ? "" : "\x01") + name + "=" + value;
    return text;
}

// The runs of columns holding the colour inside an area of the bitmap: with the test font
// every glyph is a box with empty columns on both sides, so each run is one character.
std::vector<std::pair<int, int>> Glyphs(const TBitmap& b, const TRect& area, TColor ink)
{
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    // Runs one column past the area, and that extra column counts as blank, so a run touching the
    // right edge is closed too. With Left 0, Right 3 and ink only in column 2, start becomes 2 and
    // the pass at x = 3 stores the run {2, 1}.
    for (int x = area.Left; x <= area.Right; ++x) {
        bool hit = false;
        // The bound on x comes before the pixel read, so the extra column is never read. The scan
        // of a column stops at its first inked pixel.
        for (int y = area.Top; y < area.Bottom && x < area.Right && !hit; ++y)
            hit = ColorToRGB(b.Pixel(x, y)) == ColorToRGB(ink);
        if (hit && start < 0)
            start = x;
        // A run is stored as its first column and its width, so first plus second is the column
        // just after the ink.
        if (!hit && start >= 0) {
            runs.emplace_back(start, x - start);
            start = -1;
        }
    }
    return runs;
}

// Shared setting for the tests: a host with two channels, one form with the frame on it, and
// collectors for the frame's callbacks. The parameters, the ware name list and the goods packet
// are globals, so the destructor has to reset them or they would leak into the next test.
class YJFrameSpotMarketTest : public VclTest::World {
protected:
    YJFrameSpotMarketTest()
    {
        // The channels have to be registered before the frame is created further down, as the
        // tests expect its feed subscriptions to exist from then on.
        Host.Channels["Trade"] = &Trade;
        Host.Channels["Market"] = &Market;
        // The password comes from the host, the trader and device numbers from the user
        // parameters. All three turn up at the end of the request bodies that the tests compare.
        Host.Values["Trade.Password"] = "pw-5150";
        GetParams()->User()->SetTraderID("T0002");
        GetParams()->User()->SetDeviceKeyNo("K02");
        // The panel widths are shares of this work area, so it must be set before the frame is
        // created. A width of 1280 gives 192 for 15 % and 320 for 25 %.
        Screen->SetWorkAreaRect({0, 0, 1280, 700});
        Form.SetBorderStyle(bsNone);
        Form.SetBounds(0, 0, 1280, 262);
        Form.Show();
        Frame = TFrameBase::CreateFrame<TYJFrameSpotMarket>(&Form, 0);
        Frame->OnBestPriceChange = [this](const std::string& w, const std::string& s, const std::string& p) {
            Best.push_back({w, s, p});
        };
        // A null item means that a queue was chosen but no order picked yet. It is recorded as
        // "nil" to keep it apart from an order number.
        Frame->OnQueueItemClick = [this](const TBSQueueItem* item) {
            Picked.push_back(item ? item->ORDNO : std::string("nil"));
        };
        // Maps ware codes to display names, one code=name line each. Codes missing here, such as
        // C009, let a test see how the frame shows a ware without a name.
        WareNameList = std::make_unique<TStringList>();
        WareNameList->Add("A001=电解铜");
        WareNameList->Add("A002=锌锭");
        // The process id keeps test processes running at the same time out of each other's folder.
        // The trailing slash is needed because file names are appended to this string directly.
        Pictures = (fs::temp_directory_path() / ("yj-wareimg-" + std::to_string(::getpid()))).string() + "/";
        fs::create_directories(Pictures);
        Frame->SetWareImageDir(Pictures);
    }
    ~YJFrameSpotMarketTest() override
    {
        // The form's components go first, while the channels, the name list and the parameters
        // they may still use exist. Frame dangles from here on.
        Form.DestroyComponents();
        WareNameList.reset();
        GlobalQueryPacket.reset();
        FreeParams();
        // With an error code, a failing removal does not throw; an exception leaving a destructor
        // would end the whole test run.
        std::error_code ec;
        fs::remove_all(Pictures, ec);
    }

    // Pushes a quote packet. Tests read the frame right after this call, so they count on the
    // packet being handled before it returns.
    void Feed(std::uint16_t code, const std::string& body, const std::string& returnCode = "00000")
    {
        Market.Push(*Packet(code, body, returnCode));
    }
    // The body is converted back to UTF-8 for comparison with the literals. The at() call throws
    // on a missing request, which fails the test instead of reading past the end.
    std::string SentBody(std::size_t index) const { return Gbk::ToUtf8(Trade.Sent.at(index).Packet->GetBodyText()); }
    // Puts the order entry in a mode on the ware shown.
    void Mode(const std::string& kind, const std::string& side) { Frame->SetTradeMode(Frame->CurrentWare(), kind, side); }
    // Reads one side of the depth as five "price/quantity" texts with the best level first, for
    // example "5110.00/20". A missing half appears as a dash.
    std::vector<std::string> Depth(bool buy) const
    {
        std::vector<std::string> texts;
        for (int i = 0; i < 5; ++i)
            texts.push_back((buy ? Frame->lb_BuyPrice : Frame->lb_SalePrice)[i]->Caption() + "/" +
                            (buy ? Frame->lb_BuyNum : Frame->lb_SaleNum)[i]->Caption());
        return texts;
    }
    // The values of one side's cells in array order. That order matches the feed fields NP, OP,
    // RN, CN, HP, LP, AP and YP.
    std::vector<std::string> Cells(bool buy) const
    {
        std::vector<std::string> texts;
        for (TQelLabelGrid* cell : buy ? Frame->lg_Buy : Frame->lg_Sale)
            texts.push_back(cell->Value());
        return texts;
    }
    TRect AreaOf(TControl* control) const
    {
        // Going through screen coordinates gives the position relative to the form however deeply
        // the control is nested. Its own Left and Top would count from its parent and miss the
        // place in the form's bitmap.
        const TPoint at = control->ClientToScreen({0, 0});
        const TPoint origin = Form.ClientToScreen({0, 0});
        return Bounds(at.X - origin.X, at.Y - origin.Y, control->Width(), control->Height());
    }
    const TBitmap& Shot()
    {
        // Painting first brings the surface up to the current state. Anything fed or clicked
        // afterwards needs another call before its pixels can be checked.
        Form.PaintNow();
        return Form.Surface();
    }
    // Writes a blank PNG into the picture folder. Giving one file a different size lets a test
    // tell from the loaded width which picture was shown.
    void WritePicture(const std::string& name, int width = 4, int height = 3)
    {
        TBitmap b;
        b.SetSize(width, height);
        ImageIO::SavePngFile(b, Pictures + name);
    }

    FakeModuleHost Host;
    // Refers to Host, so it must be declared after it: members are built top down and destroyed
    // bottom up, and Host has to outlive the scope.
    ScopedModuleHost Scope{Host};
    FakeChannel Trade;
    FakeChannel Market;
    TForm Form{nullptr};
    // Not owned here. It is created on Form and goes away with the form's components in the
    // destructor.
    TYJFrameSpotMarket* Frame = nullptr;
    Calls Best;
    // One entry per item callback: the order number of the picked order, or "nil".
    std::vector<std::string> Picked;
    std::string Pictures;
};

// Shown for a missing, zero or non-numeric value. It has to stand above the two lists, since
// NoCells copies it and the constants of one source file are initialised in order.
const std::string Dash = "--";
const std::vector<std::string> NoCells(8, Dash);
const std::vector<std::string> NoDepth(5, "--/--");

TEST_F(YJFrameSpotMarketTest, TheLayoutFollowsTheWorkAreaLeftToRight)
{
    // 15 %, 15 % and 25 % of 1280, the depth fixed.
    EXPECT_EQ(Frame->pl_BMarket->Width(), 192);
    EXPECT_EQ(Frame->pl_SMarket->Width(), 192);
    EXPECT_EQ(Frame->pl_BSPrice->Width(), 200);
    EXPECT_EQ(Frame->pl_WareInfo->Width(), 320);
    EXPECT_TRUE(Frame->pl_OrderList->DoubleBuffered());
    // Sell side, queue, buy side, depth, ware information, edge to edge.
    const std::vector<TControl*> order{Frame->pl_BMarket, Frame->pl_OrderList, Frame->pl_SMarket, Frame->pl_BSPrice,
                                       Frame->pl_WareInfo};
    // Compares each panel with its left neighbour, so the list must be in visual order. A gap or
    // an overlap of a single pixel fails and names the panel.
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_EQ(order[i]->Left(), order[i - 1]->Left() + order[i - 1]->Width()) << order[i]->Name();
    // The information panel has to end at the inner edge of the container, with only the
    // container's border to its right.
    EXPECT_EQ(Frame->pl_WareInfo->Left() + 320, Frame->QelContainer->ClientWidth() - Frame->QelContainer->FrameWidth());
    for (TQelLabelGrid* cell : Frame->lg_Sale)
        EXPECT_EQ(cell->CaptionWidth(), 57);
    EXPECT_EQ(Frame->lg_Buy[2]->Caption(), "现   量");
    EXPECT_EQ(Frame->BuyCaption(), "挂买价");
    EXPECT_EQ(Frame->SellCaption(), "挂卖价");
    EXPECT_EQ(Cells(true), NoCells);
    EXPECT_EQ(Depth(false), NoDepth);
    // Each feed is subscribed once the frame owns it.
    for (int code : {25618, 25621, 25619, 25622})
        EXPECT_EQ(Market.Push(*Packet(static_cast<std::uint16_t>(code), "")), 1) << code;
    // The panels paint themselves whole: no background erase. They are the pack's panels by name.
    EXPECT_EQ(Frame->pl_OrderList->ClassName(), "TRzPanel");
    // The class name alone could come from a derived or unrelated type that reports it, so the
    // real type is checked as well.
    EXPECT_NE(dynamic_cast<::TRzPanel*>(Frame->pl_OrderList), nullptr);
    TBitmap back;
    back.SetSize(8, 8);
    back.Canvas()->Brush()->SetColor(clRed);
    back.Canvas()->FillRect({0, 0, 8, 8});
    // The message carries the canvas in its WPARAM. A result of 1 reports the erase as done, and
    // the pixel that is still red shows that nothing was painted over it.
    EXPECT_EQ(Frame->pl_OrderList->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(back.Canvas()), 0), 1);
    EXPECT_EQ(ColorToRGB(back.Pixel(3, 3)), ColorToRGB(clRed));
}

// The main window sets its inline frames up itself, perhaps more than once.
TEST_F(YJFrameSpotMarketTest, ASecondSetUpKeepsTheFeedsRecordsAndCaptions)
{
    auto* inline_ = TYJFrameSpotMarket::Create(&Form);
    inline_->SetParent(&Form);
    inline_->InitOnce();
    inline_->SetWare("A001");
    Feed(25618, Record({{"WAREID", "A001"}, {"BP1", "5110"}}));
    ASSERT_EQ(inline_->bt_Buy->Caption(), "挂买价 5110.00");
    TQueryPacket* queue = inline_->QueueQuery();
    // The button now reads "挂买价 5110.00". If the second set-up took its base caption from there,
    // the next quote would be appended to the old price instead of replacing it.
    inline_->InitOnce();
    // The same pointer means that the query object was kept and not created anew.
    EXPECT_EQ(inline_->QueueQuery(), queue);
    EXPECT_EQ(inline_->BuyCaption(), "挂买价");
    EXPECT_NE(inline_->BuyRecord("A001"), "");
    Feed(25621, Record({{"WAREID", "A001"}, {"BP1", "5120"}}));
    EXPECT_EQ(inline_->bt_Buy->Caption(), "挂买价 5120.00");
}

TEST_F(YJFrameSpotMarketTest, PricesAndQuantitiesFormatTwoDecimalsAndWholeOrADash)
{
    struct Case {
        std::string Text, Price, Quantity;
    };
    // The text is trimmed and must be a number as a whole, so "12,5" gives a dash and not 12.
    // Quantities are rounded, not cut: 150.7 becomes 151. The value -3.5 becomes -4 both when
    // halves go away from zero and when they go to the even number, so it does not fix which rule
    // applies.
    const Case cases[] = {{"", Dash, Dash},         {"abc", Dash, Dash},        {"0", Dash, Dash},
                          {"0.00", Dash, Dash},     {" 12.3 ", "12.30", "12"}, {"5120", "5120.00", "5120"},
                          {"4650.456", "4650.46", "4650"}, {"-3.5", "-3.50", "-4"}, {"150.7", "150.70", "151"},
                          {"1e3", "1000.00", "1000"}, {"NaN", Dash, Dash}, {"12,5", Dash, Dash}};
    for (const auto& c : cases) {
        EXPECT_EQ(FormatPrice(c.Text), c.Price) << c.Text;
        EXPECT_EQ(FormatQuantity(c.Text), c.Quantity) << c.Text;
    }
}

// Every record of every feed packet is stored, published and told, current ware or not; a
// record without a ware is skipped altogether.
TEST_F(YJFrameSpotMarketTest, FeedRecordsAreStoredPublishedAndTold)
{
    struct Case {
        std::string Name;
        // Codes 25618 and 25621 carry the buy side, 25619 and 25622 the sell side.
        std::uint16_t Code;
        std::string Body;
        std::map<std::string, std::string> Values;  // host values expected afterwards
        Calls Told;
        // Looked up with BuyRecord, so the sell-side case leaves it empty.
        std::vector<std::string> Stored;  // wares with a record of the side
    };
    // Holds more fields than the best price, so the stored record can be seen to keep them all.
    const std::string a1 = Record({{"WAREID", "A001"}, {"NP", "5120"}, {"BP1", "5110"}, {"BN1", "20"}});
    const std::string a2 = Record({{"WAREID", "A002"}, {"BP1", "2300.5"}});
    const std::string b1 = Record({{"WAREID", "B001"}, {"BP1", "30"}});
    // A best price of zero and a missing one are both passed on, as "0" and as an empty text;
    // hiding them is left to the display. A ware code that is only a blank counts as none.
    const Case cases[] = {
        {"three wares, none shown", 25618, a1 + "\x06" + a2 + "\x06" + b1,
         {{"YJ.SpotMarket.A001.BP1", "5110"}, {"YJ.SpotMarket.A002.BP1", "2300.5"}, {"YJ.SpotMarket.B001.BP1", "30"}},
         {{"A001", "B", "5110"}, {"A002", "B", "2300.5"}, {"B001", "B", "30"}},
         {"A001", "A002", "B001"}},
        {"best price zero", 25621, Record({{"WAREID", "A001"}, {"BP1", "0"}}),
         {{"YJ.SpotMarket.A001.BP1", "0"}}, {{"A001", "B", "0"}}, {"A001"}},
        {"no best price", 25618, Record({{"WAREID", "A001"}, {"NP", "1"}}),
         {{"YJ.SpotMarket.A001.BP1", ""}}, {{"A001", "B", ""}}, {"A001"}},
        {"empty records and a trailing separator", 25618, "\x06\x06" + a1 + "\x06\x06",
         {{"YJ.SpotMarket.A001.BP1", "5110"}}, {{"A001", "B", "5110"}}, {"A001"}},
        {"fields without a ware", 25621, Record({{"NP", "1"}, {"BP1", "9"}}) + "\x06" + Record({{"WAREID", " "}, {"BP1", "9"}}),
         {}, {}, {}},
        {"sell side", 25619, Record({{"WAREID", "A002"}, {"SP1", "2310"}}) + "\x06",
         {{"YJ.SpotMarket.A002.SP1", "2310"}}, {{"A002", "S", "2310"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Published values and calls start empty for each case. The records stored in the frame
        // stay, and the checks after the loop read what the cases left behind.
        Host.Values.clear();
        Best.clear();
        Feed(c.Code, c.Body);
        std::map<std::string, std::string> published;
        // Only names starting with the frame's prefix are compared, so other host values cannot
        // disturb the result.
        for (const auto& [name, value] : Host.Values)
            if (name.rfind("YJ.SpotMarket.", 0) == 0)
                published[name] = value;
        EXPECT_EQ(published, c.Values);
        EXPECT_EQ(Best, c.Told);
        for (const std::string& ware : c.Stored)
            EXPECT_NE(Frame->BuyRecord(ware), "") << ware;
    }
    // Whole records as received, under their ware.
    EXPECT_EQ(Frame->BuyRecord("A002"), a2);
    // The cases included records without a ware. None of them may have been stored under the empty
    // code.
    EXPECT_EQ(Frame->BuyRecord(""), "");
    // The packet ended in a 0x06, which belongs to the packet and not to the record. The buy
    // record of the same ware is untouched, as the sides are stored apart.
    EXPECT_EQ(Frame->SellRecord("A002"), Record({{"WAREID", "A002"}, {"SP1", "2310"}}));
    // None of them was the ware on view.
    EXPECT_EQ(Cells(true), NoCells);
}

TEST_F(YJFrameSpotMarketTest, TheWareOnViewShowsItsCellsDepthAndBestPrice)
{
    Frame->SetWare("A001");
    Feed(25618, Record({{"WAREID", "A001"}, {"NP", "5120"}, {"OP", "5100.5"}, {"RN", "12"}, {"CN", "340"},
                        {"HP", "5135"}, {"LP", "5090"}, {"AP", "5111.25"}, {"YP", "5098"}, {"BP1", "5110"},
                        {"BN1", "20"}, {"BP2", "5105"}, {"BN2", "8"}, {"BP3", "5100"}, {"BN3", "5"}}));
    EXPECT_EQ(Cells(true), (std::vector<std::string>{"5120.00", "5100.50", "12", "340", "5135.00", "5090.00",
                                                     "5111.25", "5098.00"}));
    // Three levels were sent, so the last two show dashes for both price and quantity.
    EXPECT_EQ(Depth(true), (std::vector<std::string>{"5110.00/20", "5105.00/8", "5100.00/5", "--/--", "--/--"}));
    EXPECT_EQ(Frame->bt_Buy->Caption(), "挂买价 5110.00");
    EXPECT_EQ(Frame->lb_Buy->Caption(), "挂买价 5110.00");
    EXPECT_EQ(Frame->lb_Buy->Font()->Size(), 16);
    EXPECT_EQ(Cells(false), NoCells);

    // An update replaces the record whole: BP3 it lacks shows as missing, not as before.
    Feed(25621, Record({{"WAREID", "A001"}, {"NP", "5125"}, {"BP1", "5115"}, {"BN1", "3"}, {"BP2", "5110"}}));
    // The second level came with a price but no BN2. Its quantity shows a dash, and the 8 of the
    // previous packet is gone.
    EXPECT_EQ(Depth(true), (std::vector<std::string>{"5115.00/3", "5110.00/--", "--/--", "--/--", "--/--"}));
    EXPECT_EQ(Cells(true)[1], Dash);

    // A best price of zero, or none, leaves the bare caption.
    for (const std::string& best : {std::string("BP1=0"), std::string("NP=1")}) {
        // The literal ends right after the escape on purpose of parsing: a hex escape takes every
        // hex digit that follows, so "\x01" and "BP1" written as one literal would swallow the B.
        Feed(25621, "WAREID=A001\x01" + best);
        EXPECT_EQ(Depth(true)[0], "--/--") << best;
        EXPECT_EQ(Frame->bt_Buy->Caption(), "挂买价") << best;
        EXPECT_EQ(Frame->lb_Buy->Caption(), "挂买价") << best;
    }

    // The sell side fills its own cells, depth and caption.
    Feed(25622, Record({{"WAREID", "A001"}, {"NP", "5130"}, {"SP1", "5130"}, {"SN1", "15"}, {"SP5", "5150"}}));
    // A level keeps its place even when those before it are missing: SP5 shows in the fifth row
    // and does not move up.
    EXPECT_EQ(Depth(false), (std::vector<std::string>{"5130.00/15", "--/--", "--/--", "--/--", "5150.00/--"}));
    EXPECT_EQ(Frame->lb_Sale->Caption(), "挂卖价 5130.00");
    EXPECT_EQ(Frame->bt_Sale->Caption(), "挂卖价 5130.00");

    // Choosing another ware shows what its feeds brought earlier at once, and back again.
    Feed(25618, Record({{"WAREID", "A002"}, {"NP", "2300"}, {"BP1", "2299"}}));
    // Still the NP=1 of the last packet for A001. The quote for A002 was stored but must not reach
    // the cells while A001 is on view.
    EXPECT_EQ(Cells(true)[0], "1.00");
    Frame->SetWare("A002");
    EXPECT_EQ(Cells(true)[0], "2300.00");
    EXPECT_EQ(Frame->bt_Buy->Caption(), "挂买价 2299.00");
    // A002 has had no sell quote, so the sell values of A001 must be cleared and not left
    // standing.
    EXPECT_EQ(Cells(false), NoCells);
    EXPECT_EQ(Frame->lb_Sale->Caption(), "挂卖价");
    EXPECT_EQ(Frame->lb_WareName->Caption(), "锌锭 A002");
    Frame->SetWare("C009");
    // An unknown ware has an empty name, but the blank between name and code stays.
    EXPECT_EQ(Frame->lb_WareName->Caption(), " C009");
    EXPECT_EQ(Cells(true), NoCells);
}

// A refused packet leaves the feed's last accepted packet in place; reading that one again
// would bring back a snapshot older than the updates since.
TEST_F(YJFrameSpotMarketTest, ARefusedFeedPacketChangesNothing)
{
    Frame->SetWare("A001");
    Feed(25618, Record({{"WAREID", "A001"}, {"BP1", "5110"}}));
    Feed(25621, Record({{"WAREID", "A001"}, {"BP1", "5115"}}));
    Best.clear();
    Host.Values.clear();
    // The refused body holds a price of 1, which would show up at once if the body were read in
    // spite of the return code.
    Feed(25618, Record({{"WAREID", "A001"}, {"BP1", "1"}}), "E0001");
    EXPECT_TRUE(Best.empty());
    EXPECT_TRUE(Host.Values.empty());
    EXPECT_EQ(Depth(true)[0], "5115.00/--");
    Feed(25618, Record({{"WAREID", "A001"}, {"BP1", "5120"}}));
    EXPECT_EQ(Depth(true)[0], "5120.00/--");
    EXPECT_EQ(Best, (Calls{{"A001", "B", "5120"}}));
}

TEST_F(YJFrameSpotMarketTest, TheTradeModeMarksTheSideTheOrderWouldTakeFromOrAddTo)
{
    struct Case {
        std::string Kind, Side;
        bool SellMarked;
    };
    // With kind G the marked side is the order's own, with Z the opposite one: Z with B marks the
    // sell side. The marked sell button gets image 0, the marked buy button image 1, and the other
    // button -1.
    const Case cases[] = {{"G", "B", false}, {"G", "S", true}, {"Z", "B", true}, {"Z", "S", false}};
    Frame->SetWare("A001");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Kind + c.Side);
        // A leftover row for each case: setting a mode has to empty the queue list whichever side
        // it marks.
        Frame->lv_OrderList->Items()->Add()->SetCaption("stale");
        Frame->SetTradeMode("A001", c.Kind, c.Side);
        EXPECT_EQ(Frame->bt_Sale->ImageIndex(), c.SellMarked ? 0 : -1);
        EXPECT_EQ(Frame->bt_Buy->ImageIndex(), c.SellMarked ? -1 : 1);
        EXPECT_EQ(Frame->img_Sale->Visible(), c.SellMarked);
        EXPECT_EQ(Frame->img_Buy->Visible(), !c.SellMarked);
        EXPECT_EQ(Frame->lv_OrderList->Items()->Count(), 0);
    }
}

// A queue may be chosen only while the order entry picks on the ware shown, and only the
// side it would take from; the request carries the ware and the side, then the identity.
TEST_F(YJFrameSpotMarketTest, AQueueIsChosenOnlyWhilePickingFromThatSide)
{
    struct Case {
        std::string Name;
        std::string ModeWare, Kind, Side;
        bool SellClicked;
        std::string Queue;  // the side asked for, "" when nothing happens
    };
    const Case cases[] = {
        {"picking to buy, sell side", "A001", "Z", "B", true, "S"},
        {"picking to sell, buy side", "A001", "Z", "S", false, "B"},
        {"picking to buy, buy side", "A001", "Z", "B", false, ""},
        {"picking to sell, sell side", "A001", "Z", "S", true, ""},
        {"listing to buy", "A001", "G", "B", true, ""},
        {"listing to sell", "A001", "G", "S", false, ""},
        {"picking on another ware", "A002", "Z", "B", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Setting the ware forgets the queue side chosen in the previous case. It also sends a
        // request of its own, so the list of sent packets can be cleared only after it.
        Frame->SetWare("A001");
        Trade.Sent.clear();
        Picked.clear();
        Frame->SetTradeMode(c.ModeWare, c.Kind, c.Side);
        // Hidden by hand, so that finding it visible later proves that the click brought it up.
        Frame->lv_OrderList->SetVisible(false);
        // The button and the strip's label both choose.
        for (TControl* target : {static_cast<TControl*>(c.SellClicked ? Frame->bt_Sale : Frame->bt_Buy),
                                 static_cast<TControl*>(c.SellClicked ? Frame->lb_Sale : Frame->lb_Buy)})
            Input::Click(target, 10, 10);
        if (c.Queue.empty()) {
            EXPECT_TRUE(Trade.Sent.empty());
            EXPECT_TRUE(Picked.empty());
            EXPECT_EQ(Frame->QueueSide(), "");
            EXPECT_FALSE(Frame->lv_OrderList->Visible());
            continue;
        }
        // One request for the button and one for the label.
        ASSERT_EQ(Trade.Sent.size(), 2u);
        EXPECT_EQ(Trade.Sent[0].Packet->GetFunctionCode(), 5444);
        // Fields end with 0x04. The literals are split after each escape because B and D are hex
        // digits and would otherwise be read as part of the character code.
        EXPECT_EQ(SentBody(0), "WAREID=A001\x04" "BORS=" + c.Queue + "\x04" "TRADERID=T0002\x04" "TRADPWD=pw-5150\x04" "DOGNO=K02\x04");
        EXPECT_EQ(SentBody(1), SentBody(0));
        EXPECT_EQ(Picked, (std::vector<std::string>{"nil", "nil"}));
        EXPECT_EQ(Frame->QueueSide(), c.Queue);
        EXPECT_TRUE(Frame->lv_OrderList->Visible());
    }
    // Choosing a ware forgets the queue side; the mode kept asks nothing until a side is clicked.
    Frame->SetWare("A001");
    EXPECT_EQ(Frame->QueueSide(), "");
    // Drops the request that setting the ware has just sent, so only QueryQueue could add one.
    Trade.Sent.clear();
    Frame->QueryQueue();
    EXPECT_TRUE(Trade.Sent.empty());
}

TEST_F(YJFrameSpotMarketTest, TheQueueListsTheAnswerWithItsGoodsAndHandsOverThePickedOrder)
{
    GlobalQueryPacket = TDataBase::Create<TQueryPacket>(5426);
    // The same sub-ware code appears under two wares and twice under A001. The lookup must
    // therefore match the ware as well and take the first match, which is the second row here.
    GlobalQueryPacket->ParseAnswer(*Packet(5426, Answer({"WAREID", "SUBWAREID", "BRAND", "SPEC", "HOURSE"},
                                                        {{"A002", "A00101", "金桥", "0#锌锭", "天津港库"},
                                                         {"A001", "A00101", "鑫华", "1#电解铜", "上海一号库"},
                                                         {"A001", "A00101", "江铜", "1#电解铜", "上海二号库"}})));
    Frame->SetWare("A001");
    Mode("Z", "B");
    Input::Click(Frame->bt_Sale, 5, 5);
    const std::vector<std::string> columns{"WAREID", "SUBWAREID", "ORDDATE", "ORDNO", "FIRMID",
                                           "BUYORSAL", "PRICE", "ORDVOLUME"};
    // Three cases in one answer: a row with padded values that must be trimmed, one whose sub-ware
    // has no goods entry, and one of another ware that must not be listed.
    Trade.Push(*Packet(5444, Answer(columns, {{" A001 ", " A00101", "20261229", "0000102 ", "F0001", "S", "5120.00", " 30"},
                                              {"A001", "A00109", "20261229", "0000103", "F0003", "S", "5125.00", "5"},
                                              {"A002", "A00201", "20261229", "0000104", "F0004", "S", "2300.00", "9"}})));
    TListItems* items = Frame->lv_OrderList->Items();
    ASSERT_EQ(items->Count(), 2);
    // The caption holds the firm, the first sub-item the volume and the second the goods text.
    EXPECT_EQ(items->Item(0)->Caption(), "F0001");
    EXPECT_EQ(items->Item(0)->SubItems()->Strings(0), "30");
    EXPECT_EQ(items->Item(0)->SubItems()->Strings(1), "鑫华/1#电解铜/上海一号库");
    EXPECT_EQ(items->Item(1)->SubItems()->Strings(1), "");
    const TBSQueueItem* first = items->Item(0)->DataAs<TBSQueueItem>();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->WAREID, "A001");
    EXPECT_EQ(first->SUBWAREID, "A00101");
    EXPECT_EQ(first->ORDDATE, "20261229");
    EXPECT_EQ(first->ORDNO, "0000102");
    EXPECT_EQ(first->FIRMID, "F0001");
    EXPECT_EQ(first->BUYORSAL, "S");
    EXPECT_EQ(first->PRICE, "5120.00");
    EXPECT_EQ(first->ORDVOLUME, "30");
    // The goods list's own cursor stays where it was.
    EXPECT_EQ(GlobalQueryPacket->GetDataSet()->RecNo(), 1);

    // The order entry switches to picking when an order is picked, which empties the list
    // under the record it is reading.
    Picked.clear();
    // The item is read only after SetTradeMode has emptied the list, so the frame has to hand over
    // a record that outlives its row.
    Frame->OnQueueItemClick = [this](const TBSQueueItem* item) {
        Frame->SetTradeMode("A001", "Z", "B");
        Picked.push_back(item ? item->ORDNO + " " + item->FIRMID : std::string("nil"));
    };
    // Taken before the click, since the row is gone afterwards.
    const TRect row = items->Item(1)->DisplayRect();
    Input::Click(Frame->lv_OrderList, 20, row.Top + 2);
    EXPECT_EQ(Picked, std::vector<std::string>{"0000103 F0003"});
    EXPECT_EQ(items->Count(), 0);

    // Sent after an accepted order: the list empties, the side stays.
    Frame->ClearQueue();
    EXPECT_EQ(items->Count(), 0);
    EXPECT_EQ(Frame->QueueSide(), "S");

    // An answer without records leaves an empty list in view.
    Trade.Push(*Packet(5444, Answer(columns, {})));
    EXPECT_EQ(items->Count(), 0);
    EXPECT_TRUE(Frame->lv_OrderList->Visible());

    // Without the goods list's columns the goods stay empty.
    GlobalQueryPacket = TDataBase::Create<TQueryPacket>(5426);
    GlobalQueryPacket->ParseAnswer(*Packet(5426, Answer({"WAREID", "BRAND"}, {{"A001", "鑫华"}})));
    EXPECT_EQ(Frame->GetGoodsText("A00101"), "");
    // With no goods packet at all the lookup must still answer with an empty text.
    GlobalQueryPacket.reset();
    EXPECT_EQ(Frame->GetGoodsText("A00101"), "");
}

TEST_F(YJFrameSpotMarketTest, WareInformationOfTheWareOnViewOnly)
{
    Frame->SetWare("A001");
    ASSERT_EQ(Trade.Sent.size(), 1u);
    EXPECT_EQ(Trade.Sent[0].Packet->GetFunctionCode(), 5424);
    EXPECT_EQ(SentBody(0), "WAREID=A001\x04" "TRADERID=T0002\x04" "TRADPWD=pw-5150\x04" "DOGNO=K02\x04");
    const std::vector<std::string> columns{"WAREID", "LIMITUP", "BRAND", "SPEC", "HOURSE"};
    // Answers to the order entry's own query for another ware reach this panel too.
    Trade.Push(*Packet(5424, Answer(columns, {{"A002", "2420.00", "金桥", "0#锌锭", "天津港库"}})));
    EXPECT_EQ(Frame->lbl_Brand->Caption(), "");
    // The ware code matches in spite of its trailing blank. Values are trimmed and then get one
    // blank in front, so " 鑫华 " shows as " 鑫华".
    Trade.Push(*Packet(5424, Answer(columns, {{"A001 ", "5115.00", " 鑫华 ", "1#电解铜", "上海一号库 "}})));
    EXPECT_EQ(Frame->lbl_Brand->Caption(), " 鑫华");
    EXPECT_EQ(Frame->lbl_Spec->Caption(), " 1#电解铜");
    EXPECT_EQ(Frame->lbl_Depot->Caption(), " 上海一号库");
    // A refusal leaves the labels.
    Trade.Push(*Packet(5424, "品种不存在", "E0002"));
    EXPECT_EQ(Frame->lbl_Brand->Caption(), " 鑫华");
}

TEST_F(YJFrameSpotMarketTest, TheWarePictureIsFoundByItsNameLiterally)
{
    // The names mark the limits of the match: A0011 must not serve for A001, upper and lower case
    // are equal, a prefix with an underscore is required, and a further extension after .png rules
    // a file out.
    for (const char* name : {"K01_A001.png", "K01_A0011.png", "x_a002.PNG", "A002.png", "K02_B001.png.bak",
                             "K09_Z9.png", "K03_C_1.png"})
        WritePicture(name);
    fs::create_directories(Pictures + "K04_D001.png");
    fs::create_directories(Pictures + "sub");
    // Subfolders are not searched, so neither E001 nor a code with a path in it may find this
    // file.
    WritePicture("sub/K05_E001.png");
    const struct {
        std::string Ware, Found;
    } cases[] = {{"A001", "K01_A001.png"},
                 {"A002", "x_a002.PNG"},
                 {"B001", ""},
                 {"D001", ""},  // a folder is no picture
                 {"C_1", "K03_C_1.png"},
                 {"Z9", "K09_Z9.png"},
                 {"", ""},
                 {"*", ""},
                 {"Z?", ""},
                 {"A00*", ""},
                 {"../yj", ""},
                 {"..", ""},
                 {"sub/K05_E001", ""},
                 {"sub\\K05_E001", ""},
                 {"E001", ""},
                 {"A001\x01", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(FindWareImage(Pictures, c.Ware), c.Found.empty() ? "" : Pictures + c.Found) << c.Ware;
    EXPECT_EQ(FindWareImage(Pictures + "missing/", "A001"), "");

    // Replaces the 4 by 3 picture, so a width of 6 can only come from this file.
    WritePicture("K01_A001.png", 6, 5);
    Frame->SetWare("A001");
    EXPECT_EQ(Frame->img_Ware->Picture()->Width(), 6);
    EXPECT_TRUE(Frame->img_Ware->Stretch());
    // The path leads out of the folder and back to an existing picture, yet must count as no
    // match. The parent_path call is needed because the folder string ends in a slash and its own
    // filename would be empty.
    Frame->SetWare("../" + fs::path(Pictures).parent_path().filename().string() + "/K01_A001");
    EXPECT_TRUE(Frame->img_Ware->Picture()->Empty());
    // A damaged picture is none.
    WriteWholeFile(Pictures + "K02_B002.png", "\x89PNG\r\n\x1a\nbroken");
    // Loads a good picture first, so the empty one afterwards shows that the old picture was
    // removed and not just never set.
    Frame->SetWare("A001");
    Frame->SetWare("B002");
    EXPECT_TRUE(Frame->img_Ware->Picture()->Empty());
}

TEST_F(YJFrameSpotMarketTest, TheSideLabelLooksPressedOnlyWhereItChooses)
{
    Frame->SetWare("A001");
    TLabel* label = Frame->lb_Sale;
    Mode("G", "S");
    // The resting place, compared later with the pressed and the released position.
    const TRect rest = label->BoundsRect();
    Input::MouseDown(label, 10, 10);
    EXPECT_EQ(label->Tag(), 0);
    EXPECT_EQ(label->BoundsRect(), rest);
    Input::MouseUp(label, 10, 10);

    Mode("Z", "B");
    ASSERT_EQ(label->BoundsRect(), rest);
    Input::MouseDown(label, 10, 10);
    EXPECT_EQ(label->Tag(), 1);
    // A label aligned to its client area would be put back by the layout, so the alignment is
    // lifted while it is shifted by one pixel and restored on release.
    EXPECT_EQ(label->Align(), alNone);
    EXPECT_EQ(label->BoundsRect(), OffsetRect(rest, 1, 1));
    Input::MouseUp(label, 11, 11);
    EXPECT_EQ(label->Tag(), 0);
    EXPECT_EQ(label->Align(), alClient);
    EXPECT_EQ(label->BoundsRect(), rest);

    // The buy label presses while picking to sell.
    Input::MouseDown(Frame->lb_Buy, 10, 10);
    // The mode is still picking to buy, which takes from the sell side, so the buy label must not
    // react yet.
    EXPECT_EQ(Frame->lb_Buy->Tag(), 0);
    Mode("Z", "S");
    Input::MouseDown(Frame->lb_Buy, 10, 10);
    EXPECT_EQ(Frame->lb_Buy->Tag(), 1);
    Input::MouseUp(Frame->lb_Buy, 10, 10);
    EXPECT_EQ(Frame->lb_Buy->Align(), alClient);
}

// The value cells and the depth ladder as the trader sees them, with the test font: every
// glyph is a box, so the boxes in a cell count its characters.
TEST_F(YJFrameSpotMarketTest, TheCellsAndTheDepthShowTheQuotesInTheirColours)
{
    Frame->SetWare("A001");
    Feed(25618, Record({{"WAREID", "A001"}, {"NP", "5120"}, {"RN", "12"}, {"BP1", "5110"}, {"BN1", "20"},
                        {"BP2", "5105"}, {"BN2", "8"}}));
    Feed(25619, Record({{"WAREID", "A001"}, {"NP", "5130"}, {"SP1", "5130"}, {"SN1", "15"}}));
    const TBitmap& shot = Shot();

    // Buy cells: white values, right-aligned against the cell's right margin.
    struct Cell {
        TQelLabelGrid* Grid;
        std::size_t Chars;
        std::size_t CaptionChars;  // blanks draw nothing
    };
    // "5120.00" is seven boxes, "12" two and a missing value two dashes. The caption "现   量"
    // counts as two, because its blanks leave no ink.
    const Cell cells[] = {{Frame->lg_Buy[0], 7, 3}, {Frame->lg_Buy[1], 2, 3}, {Frame->lg_Buy[2], 2, 2},
                          {Frame->lg_Sale[0], 7, 3}, {Frame->lg_Sale[7], 2, 3}};
    int right = -1;
    for (const auto& c : cells) {
        const TRect area = AreaOf(c.Grid);
        // Starts behind the caption and stays one pixel inside the cell, which keeps the caption
        // and the cell's edges out of the count.
        TRect value{area.Left + c.Grid->CaptionWidth() + 2, area.Top + 1, area.Right - 1, area.Bottom - 1};
        const auto glyphs = Glyphs(shot, value, clWhite);
        ASSERT_EQ(glyphs.size(), c.Chars) << c.Grid->Name();
        // Measured from the cell's own left edge, so cells in different places can be compared.
        // The first cell sets the value that the others must meet.
        const int end = glyphs.back().first + glyphs.back().second - area.Left;
        if (right < 0)
            right = end;
        EXPECT_EQ(end, right) << c.Grid->Name() << ": right-aligned alike";
        EXPECT_GT(end, c.Grid->Width() - 10);
        // The caption in silver in its own cell.
        const auto caption = Glyphs(shot, {area.Left, area.Top + 1, area.Left + c.Grid->CaptionWidth(), area.Bottom - 1}, clSilver);
        EXPECT_EQ(caption.size(), c.CaptionChars) << c.Grid->Name();
    }

    // Depth: 卖一 sits just above 买一, prices in the side's colour, quantities in white.
    auto row = [&](TLabel* price, TLabel* num, TColor ink) {
        return std::pair{Glyphs(shot, AreaOf(price), ink).size(), Glyphs(shot, AreaOf(num), clWhite).size()};
    };
    EXPECT_EQ(row(Frame->lb_SalePrice[0], Frame->lb_SaleNum[0], clLime), (std::pair<std::size_t, std::size_t>{7, 2}));
    EXPECT_EQ(row(Frame->lb_SalePrice[1], Frame->lb_SaleNum[1], clLime), (std::pair<std::size_t, std::size_t>{2, 2}));
    EXPECT_EQ(row(Frame->lb_BuyPrice[0], Frame->lb_BuyNum[0], 0x4748FF), (std::pair<std::size_t, std::size_t>{7, 2}));
    // The quantity is 8, a single box.
    EXPECT_EQ(row(Frame->lb_BuyPrice[1], Frame->lb_BuyNum[1], 0x4748FF), (std::pair<std::size_t, std::size_t>{7, 1}));
    EXPECT_EQ(row(Frame->lb_BuyPrice[4], Frame->lb_BuyNum[4], 0x4748FF), (std::pair<std::size_t, std::size_t>{2, 2}));
    // The sell levels run upwards from the middle and the buy levels downwards, so the two best
    // prices face each other with 20 pixels between them.
    EXPECT_EQ(AreaOf(Frame->lb_SalePrice[0]).Bottom, AreaOf(Frame->lb_BuyPrice[0]).Top - 20);
    EXPECT_LT(AreaOf(Frame->lb_SalePrice[4]).Top, AreaOf(Frame->lb_SalePrice[0]).Top);
    EXPECT_LT(AreaOf(Frame->lb_BuyPrice[0]).Top, AreaOf(Frame->lb_BuyPrice[4]).Top);
    // The strip's caption carries the best price: "挂买价 5110.00" is 3 + 7 boxes.
    EXPECT_EQ(Glyphs(shot, AreaOf(Frame->lb_Buy), 0x4748FF).size(), 10u);

    // The whole panel against its golden (YJ_UPDATE_GOLDENS=1 writes it anew); every run
    // leaves its picture in the build folder.
    const std::string name = "SpotMarket-quotes";
    TestSupport::ExpectGolden(shot, "Tests/Source/Frames/Goldens", name);
}

TEST_F(YJFrameSpotMarketTest, QueueRowsAreDrawnInTheirColumnsWithTheSelectionShaded)
{
    Frame->SetWare("A001");
    Mode("Z", "B");
    Input::Click(Frame->bt_Sale, 5, 5);
    Trade.Push(*Packet(5444, Answer({"WAREID", "SUBWAREID", "FIRMID", "ORDVOLUME"},
                                    {{"A001", "A00101", "F0001", "30"}, {"A001", "A00102", "F0002", "1250"}})));
    TListView* list = Frame->lv_OrderList;
    ASSERT_EQ(list->Items()->Count(), 2);
    // No goods list is loaded in this test, so the goods text would be empty. Two letters give the
    // last column something to measure.
    list->Items()->Item(1)->SubItems()->SetStrings(1, "ab");
    // The fixture's own callback only records the pick and does not change the mode, so the rows
    // and the selection survive the click.
    Input::Click(list, 20, list->Items()->Item(1)->DisplayRect().Top + 2);
    ASSERT_EQ(list->Selected(), list->Items()->Item(1));
    const TBitmap& shot = Shot();
    const TRect area = AreaOf(list);
    const TRect first = list->Items()->Item(0)->DisplayRect();
    const TRect second = list->Items()->Item(1)->DisplayRect();
    // Row rectangles are relative to the list, the picture to the form, so they are shifted by the
    // list's position.
    auto at = [&](const TRect& r) { return TRect{area.Left + r.Left, area.Top + r.Top, area.Left + r.Right, area.Top + r.Bottom}; };
    EXPECT_EQ(ColorToRGB(shot.Pixel(at(first).Right - 2, at(first).Top + 1)), ColorToRGB(0x333333));
    EXPECT_EQ(ColorToRGB(shot.Pixel(at(second).Right - 2, at(second).Top + 1)), ColorToRGB(0x454545));
    const TRect row = at(second);
    // Firm from 4 pixels in, the volume ending at the column's right edge, the goods right-aligned
    // in the last column.
    const auto firm = Glyphs(shot, {row.Left, row.Top, row.Left + 80, row.Bottom}, clWhite);
    ASSERT_EQ(firm.size(), 5u);
    // The extra pixel is the empty column at the left of each glyph box.
    EXPECT_EQ(firm.front().first, row.Left + 4 + 1);
    const auto volume = Glyphs(shot, {row.Left + 80, row.Top, row.Left + 150, row.Bottom}, clWhite);
    ASSERT_EQ(volume.size(), 4u);
    // The ink ends one pixel before the column's edge at 150, again because of the empty column
    // beside the box.
    EXPECT_EQ(volume.back().first + volume.back().second, row.Left + 150 - 1);
    const auto goods = Glyphs(shot, {row.Left + 150, row.Top, row.Right, row.Bottom}, clWhite);
    ASSERT_EQ(goods.size(), 2u);
    // The goods column has no width fixed in this test, so its width is read from the list and the
    // expected positions follow from it.
    const int autoWidth = list->Columns()->Items(2)->WidthType();
    // Two characters take 12 pixels, so the text starts 12 before the column's right edge and its
    // ink one pixel later.
    EXPECT_EQ(goods.front().first, row.Left + 150 + autoWidth - 12 + 1);
    EXPECT_EQ(goods.back().first + goods.back().second, row.Left + 150 + autoWidth - 1);
}

} // namespace
