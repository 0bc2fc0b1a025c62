/*
 * Drives a TYJFrameOrder bar through its controls and checks what it sends, shows, stores and
 * plays, with a scripted channel and a fake module host standing in for the server and the
 * desktop. The fixture builds a form holding an answer line, a log page and the order bar, backed
 * by files in a sandbox directory. A typical test loads a ware's parameters through function 5424,
 * sets mode, kind, price and quantity, scripts the reply to function 5152 and clicks the button.
 * The scripts must be in the channel before the action that sends the request. Orders are read
 * back from the channel's list of sent packets, message boxes from the host's list.
 */
#include "Source/Frames/uYJFrameOrder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Base/DateUtils.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/VCL/ComboBox.h"
#include "Platform/VCL/Input.h"
#include "Source/Frames/uFrameAnswer.h"
#include "Source/Frames/uFrameAutoBack.h"
#include "Source/Units/uCustomPacket.h"
#include "Source/Units/uMemQueryDataBase.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSound.h"
#include "Source/Units/uTradeInstances.h"
#include "Tests/Platform/Gfx/GfxTestUtil.h"
#include "Tests/Platform/VCL/VclTestUtil.h"
#include "Tests/Support/FakeChannel.h"
#include "Tests/Support/FakeModuleHost.h"
#include "Tests/Support/ModuleSandbox.h"
#include "Tests/Support/GoldenPicture.h"

namespace {

namespace fs = std::filesystem;

// Both the host value and the expected order body use this text, and TearDown searches the host
// log for it, so it has to be distinctive enough not to turn up in a log line by chance.
const std::string Password = "Pw-5152#x";

// A field-list answer body: the column names, then one record per row, as GBK bytes.
std::string AnswerBody(const std::vector<std::string>& columns, const std::vector<std::vector<std::string>>& rows)
{
    // Puts \x01 between values but not before the first, so {"A","B"} becomes A\x01B and an empty
    // value still keeps its place between two separators.
    auto join = [](const std::vector<std::string>& values) {
        std::string out;
        for (std::size_t i = 0; i < values.size(); ++i)
            out += (i ? "\x01" : "") + values[i];
        return out;
    };
    // Each record, the column names included, is introduced by \x06 rather than ended by it, so a
    // body with no rows is just \x06 and the names.
    std::string body = "\x06" + join(columns);
    for (const auto& row : rows)
        body += "\x06" + join(row);
    return Gbk::FromUtf8(body);
}

// The request fields of a sent body, in order, without the trader's identity.
std::vector<std::string> Fields(const TSocketPacket& packet)
{
    // Decoded to UTF-8 first so that the fields compare directly with the literals in the tests.
    const std::string body = Gbk::ToUtf8(packet.GetBodyText());
    std::vector<std::string> fields;
    std::size_t start = 0;
    // A field counts only when \x04 closes it; text after the last separator is dropped.
    // "A=1\x04B=2\x04" gives two fields, "A=1\x04B=2" only the first.
    for (std::size_t end; (end = body.find('\x04', start)) != std::string::npos; start = end + 1) {
        std::string field = body.substr(start, end - start);
        // rfind with position 0 can match only at the start of the field, so this is a prefix test
        // and a value that merely contains one of these names is kept.
        if (field.rfind("TRADERID=", 0) != 0 && field.rfind("TRADPWD=", 0) != 0 && field.rfind("DOGNO=", 0) != 0)
            fields.push_back(field);
    }
    return fields;
}

// Values are paired with these names by position, so a row handed to AnswerBody must follow this
// order. SetWareWithParams gives the six quantities from MAXBNUM to FBFLATNUM as 11, 22, 33, 44,
// 55 and 66, which lets a test tell from the number alone which column was used.
const std::vector<std::string> ParamsColumns{"WAREID",  "LIMITUP", "LIMITDOWN", "MINTRADE", "MINPRIC", "ONCENUM",
                                             "MAXBNUM", "SPNUM",   "FNPBNUM",   "FSPBNUM",  "SPBNUM",  "FBFLATNUM"};

// Rebuilds the whole surrounding of the bar for each test: sandbox files, host values, the global
// lot packet and preset store, then the frames. The globals outlive a test, so whatever SetUp or a
// test puts in them has to be released in TearDown.
class YJFrameOrderTest : public VclTest::World {
protected:
    void SetUp() override
    {
        // ASSERT rather than EXPECT, since everything below writes under the sandbox root and is
        // pointless without it.
        ASSERT_TRUE(Sandbox.Make("yj-order"));
        Sandbox.PointHost(Host);
        const std::string common = Sandbox.Root() + "common/Quarlen/";
        fs::create_directories(common);
        // The sample installation's dictionary: the texts the trader sees.
        fs::copy_file(std::string(YJ_SOURCE_DIR) + "/Install/Common/Quarlen/Quarlen.dat", common + "Quarlen.dat");
        // ConfirmOrders is read here and written into the file as OrderMsgBoxFlag, so changing the
        // member after SetUp has no effect on the setting. The text goes out as GBK, like the
        // answer bodies.
        WriteWholeFile(common + "Config.ini", Gbk::FromUtf8("[Config]\r\nModuleCaption=单项议价\r\n[ShortcutTactic]\r\n"
                                                            "OrderMsgBoxFlag=" + std::string(ConfirmOrders ? "1" : "0") +
                                                            "\r\n"));
        fs::create_directories(Sandbox.ModuleDir() + "Resource");
        for (const char* name : {"Edit1.bmp", "Edit2.bmp", "Edit3.bmp"})
            fs::copy_file(std::string(YJ_SOURCE_DIR) + "/Install/Module/Resource/" + name,
                          Sandbox.ModuleDir() + "Resource/" + name);

        Host.Channels["Trade"] = &Channel;
        Host.Values["Trade.TraderID"] = "T0001";
        Host.Values["Trade.Password"] = Password;
        // The fixed clock is the source of the "09:30:05" stamp in the expected answer and log
        // lines.
        Host.ServerTime = EncodeDate(2026, 12, 29) + EncodeTime(9, 30, 5, 0);
        GetParams()->User()->SetTraderID("T0001");
        GetParams()->User()->SetDeviceKeyNo("K0001");
        GetParams()->User()->SetIPAddress("10.0.0.7");

        GlobalQueryPacket = TDataBase::Create<TQueryPacket>(5426);
        TSocketPacket lots;
        // The two lots of A001 are deliberately not adjacent: the goods list of that ware must
        // skip B001, giving S01 at index 0 and S02 at index 1. B001 has a single lot, which the
        // ware change test counts.
        lots.SetBodyText(AnswerBody({"WAREID", "SUBWAREID", "BRAND", "SPEC", "HOURSE"},
                                    {{"A001", "S01", "红星", "一级", "一号库"},
                                     {"B001", "S09", "蓝天", "二级", "二号库"},
                                     {"A001", "S02", "白云", "特级", "三号库"}}));
        GlobalQueryPacket->ParseAnswer(lots);
        SpotPrepDataStore = TMemQueryDataBase::Create<TMemPrepData>(SpotPrepDataColumns);
        // Saving a preset order writes a real file, so the name is pointed into the sandbox.
        SpotPrepDataStore->SetFileName(Sandbox.Root() + "SpotPrepData.Dat");

        Form.SetBounds(0, 0, 1200, 140);
        Form.Show();
        // Created and aligned before the order bar, as both use alTop: the answer line takes the
        // upper 24 pixels and the bar lies beneath it. The golden test adds Answer->Height() to
        // find the bar on the form.
        Answer = TFrameAnswer::Create(&Form);
        Answer->SetParent(&Form);
        Answer->InitOnce();
        Answer->SetAlign(alTop);
        Answer->SetHeight(24);
        // Unlike the answer line, this page is never handed to the order bar by the fixture, yet
        // the bar's order summary is expected to arrive in it.
        Log = TFrameBase::CreateFrame<TFrameAutoBack>(&Form, 0);
        Log->SetAlign(alBottom);
        Log->SetHeight(60);
        Order = TYJFrameOrder::Create(&Form);
        Order->SetParent(&Form);
        Order->InitOnce();
        Order->SetAlign(alTop);
        Order->SetHeight(45);
        Order->SetAnswerFrame(Answer);
        // Flattens each notification to one string such as "A001 G B", so that tests can compare
        // both the content and the number of calls.
        Order->OnTradeModeChange = [this](const std::string& ware, const std::string& mode, const std::string& side) {
            ModeChanges.push_back(ware + " " + mode + " " + side);
        };
        Order->OnOrderSent = [this](TObject* sender) { SentBy.push_back(sender); };
    }
    void TearDown() override
    {
        // The frames go first, while the host, the channel and the two global stores they work
        // with still exist. Destroying them also lets their last log lines reach HostLog before it
        // is searched for the password.
        Form.DestroyComponents();
        for (const auto& line : Host.HostLog)
            EXPECT_EQ(line.find(Password), std::string::npos) << "a password in the host log";
        GlobalQueryPacket.reset();
        SpotPrepDataStore.reset();
        // A test may have stored a lambda here that captures one of its locals by reference; left
        // in place, it would dangle into the next test.
        RefreshSpotPrepList = nullptr;
        Sandbox.Remove();
    }

    // The ware and its parameters as the server answers them.
    void SetWareWithParams(const std::string& ware = "A001")
    {
        // Scripted before SetWare because SetWare itself sends the query. The ware is padded with
        // blanks, so the answer is recognised as the current ware's only if the bar trims it.
        Channel.Script(5424, {"00000",
                              AnswerBody(ParamsColumns, {{" " + ware + " ", "110", "90", "10", "0.5", "500", "11", "22",
                                                          "33", "44", "55", "66"}}),
                              1, true});
        Order->SetWare(ware);
        // The answer is held back until this call; between SetWare and here the bar is still
        // without the new ware's parameters.
        Channel.DeliverPending();
    }
    void SetMode(int mode)
    {
        // Assigning ItemIndex from code does not raise the change event in the VCL, so the handler
        // is called by hand, as it would run after a user's choice.
        Order->cb_BS->SetItemIndex(mode);
        Order->cb_BSChange(Order->cb_BS);
    }
    void SetKind(int kind)
    {
        Order->cb_Kind->SetItemIndex(kind);
        Order->cb_KindChange(Order->cb_Kind);
    }
    void Accept(const std::string& orderNo = "O0001")
    {
        // The values are fixed and do not echo the order being sent: a log line built from this
        // answer shows price 123456 and quantity 10 whatever was typed.
        Channel.Script(5152, {"00000",
                              AnswerBody({"PRICE", "ORDVOLUME", "ORDMODE", "ORDTYPE", "ORDNO"},
                                         {{"123456", "10", "G", "A", orderNo}}),
                              1, true});
    }
    // Searches from the newest packet backwards and passes over other functions such as the 5424
    // query. Returns null when no order was sent, so callers assert before dereferencing. The
    // packet stays owned by the channel.
    const TSocketPacket* LastOrder() const
    {
        for (auto it = Channel.Sent.rbegin(); it != Channel.Sent.rend(); ++it)
            if (it->Packet->GetFunctionCode() == 5152)
                return it->Packet.get();
        return nullptr;
    }
    int OrdersSent() const
    {
        int n = 0;
        // The comparison adds 1 for an order and 0 for any other packet.
        for (const auto& s : Channel.Sent)
            n += s.Packet->GetFunctionCode() == 5152;
        return n;
    }
    int Sound() const { return GetSelfParams()->SoundTactic()->PlaySound()->CurrentEvent(); }
    // Leaves out the "ask" boxes, so a confirmation question does not disturb a check on error
    // messages.
    std::vector<FakeModuleHost::Box> ErrorBoxes() const
    {
        std::vector<FakeModuleHost::Box> boxes;
        for (const auto& b : Host.Boxes)
            if (b.Kind == "error")
                boxes.push_back(b);
        return boxes;
    }

    // Must be set before SetUp runs, that is, in the constructor of a derived fixture.
    bool ConfirmOrders = false;
    // Declared ahead of Scope, which holds on to it: members are destroyed in reverse order, so
    // the scope ends before the host it refers to.
    FakeModuleHost Host;
    ScopedModuleHost Scope{Host};
    TModuleSandbox Sandbox;
    FakeChannel Channel;
    TForm Form{nullptr};
    TFrameAnswer* Answer = nullptr;
    TFrameAutoBack* Log = nullptr;
    TYJFrameOrder* Order = nullptr;
    std::vector<std::string> ModeChanges;
    std::vector<TObject*> SentBy;
};

// Walks all six pairs of mode and kind on one bar, so it also shows that nothing from the previous
// order leaks into the next.
TEST_F(YJFrameOrderTest, EachKindSendsItsFlagsAndShowsItsAvailableQuantity)
{
    struct Case {
        int Mode;
        int Kind;
        const char* Text;
        char Letter;
        const char* IsHang;
        const char* BuyOrSal;
        const char* LoanFlag;
        const char* Usable;
    };
    // Usable traces back to one column per kind: 33 is FNPBNUM, 11 MAXBNUM, 44 FSPBNUM and 55
    // SPBNUM, while both selling kinds show SPNUM, 22.
    const Case cases[] = {
        {0, 0, "挂牌买入", 'A', "Y", "B", "N", "33"},     {0, 1, "委托挂牌买入", 'B', "Y", "B", "Y", "11"},
        {0, 2, "挂牌卖出", 'E', "Y", "S", "N", "22"},     {1, 0, "摘牌买入", 'C', "N", "B", "N", "44"},
        {1, 1, "委托摘牌买入", 'D', "N", "B", "Y", "55"}, {1, 2, "摘牌卖出", 'F', "N", "S", "N", "22"},
    };
    // Two different best prices, so a picking order reveals which side it read: buying has to take
    // SP1, selling BP1.
    Host.Values["YJ.SpotMarket.A001.SP1"] = "100.5";
    Host.Values["YJ.SpotMarket.A001.BP1"] = "99";
    SetWareWithParams();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const TYJOrderKind* kind = YJOrderKindOf(c.Mode, c.Kind);
        ASSERT_NE(kind, nullptr);
        EXPECT_EQ(kind->Letter, c.Letter);
        EXPECT_STREQ(kind->Text, c.Text);
        SetMode(c.Mode);
        SetKind(c.Kind);
        EXPECT_EQ(Order->cb_Kind->Text(), c.Text);
        EXPECT_EQ(Order->lb_UsableNum->Caption(), c.Usable);
        // Only a listing price is typed. In picking mode the edit is left as the bar filled it
        // from the best price.
        if (c.Mode == 0)
            Order->ed_Price->SetText("101");
        Order->ed_Num->SetText("7");
        // Needed in each round: an accepted order clears the quantity and keeps the bar's state
        // ready for the next case.
        Accept();
        Order->btn_OKClick(Order->btn_OK);
        ASSERT_NE(LastOrder(), nullptr);
        // Prices travel multiplied by 100: the typed 101 becomes 10100, the best buy price 99
        // becomes 9900 and the best sell price 100.5 becomes 10050.
        const std::string price = c.Mode == 0 ? "10100" : c.Kind == 2 ? "9900" : "10050";
        EXPECT_EQ(Fields(*LastOrder()),
                  (std::vector<std::string>{"ISHANG=" + std::string(c.IsHang), "BUYORSAL=" + std::string(c.BuyOrSal),
                                            "WAREID=A001", "SUBWAREID=S01", "PRICE=" + price, "ORDVOLUME=7",
                                            "OPENFLAT=A", "LOANFLAG=" + std::string(c.LoanFlag),
                                            "IPADDRESS=10.0.0.7"}));
    }
    // A mode or kind outside the table gives null, not a neighbouring entry, so callers can index
    // with unchecked combo positions.
    EXPECT_EQ(YJOrderKindOf(0, 3), nullptr);
    EXPECT_EQ(YJOrderKindOf(2, 0), nullptr);
    EXPECT_EQ(YJOrderKindOf(-1, 0), nullptr);
}

TEST_F(YJFrameOrderTest, PriceAndQuantityTravelAsTheServerReadsThem)
{
    struct Case {
        const char* Price;
        const char* Quantity;
        const char* Body;
    };
    // The price is multiplied by 100 without being cut to whole units: 12.345 gives 1234.5. The
    // quantity is rounded to an integer with halves going to the even neighbour, so 100.5 gives
    // 100 but 101.5 gives 102.
    const Case cases[] = {
        {"12.345", "100.5", "PRICE=1234.5\x04ORDVOLUME=100\x04"},
        {"12", "101.5", "PRICE=1200\x04ORDVOLUME=102\x04"},
        {"1234.56", "3", "PRICE=123456\x04ORDVOLUME=3\x04"},
    };
    SetWareWithParams();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Price);
        Order->ed_Price->SetText(c.Price);
        Order->ed_Num->SetText(c.Quantity);
        Accept();
        Order->btn_OKClick(Order->btn_OK);
        ASSERT_NE(LastOrder(), nullptr);
        // Compares the complete body, so the order of the fields and the closing identity fields
        // count too. The literals are split after some \x04 because a hex escape takes in every
        // hex digit that follows, and the B of BUYORSAL and the D of DOGNO are such digits.
        const std::string expected = std::string("ISHANG=Y\x04" "BUYORSAL=B\x04WAREID=A001\x04SUBWAREID=S01\x04") + c.Body +
                                     "OPENFLAT=A\x04LOANFLAG=N\x04IPADDRESS=10.0.0.7\x04TRADERID=T0001\x04TRADPWD=" +
                                     Password + "\x04" "DOGNO=K0001\x04";
        // Comparing inside EXPECT_TRUE keeps gtest from printing both bodies, and with them the
        // password, when the check fails.
        EXPECT_TRUE(LastOrder()->GetBodyText() == expected) << "the body differs";
        EXPECT_EQ(LastOrder()->GetHeader()[9], 'N');
    }
}

TEST_F(YJFrameOrderTest, PickingASellListingTakesTheBestSellPriceAndLocksTheLot)
{
    Host.Values["YJ.SpotMarket.A001.SP1"] = "4655.5";
    Host.Values["YJ.SpotMarket.A001.BP1"] = "4650";
    SetWareWithParams();
    ModeChanges.clear();
    // Taken before the pick: hiding the preset button moves the goods controls left by its width
    // plus 8, and the checks below measure that shift.
    const int goodsLeft = Order->RzLabel5->Left();
    const int paramsLeft = Order->pl_Params->Left();

    // The side is given in lower case and the listing's price differs from the best sell price, so
    // neither an exact "S" comparison nor a copy of the listing's own price would pass.
    const TBSQueueItem item{"A001", "S02", "20261229", "O0000031", "F0009", "s", "4000", "30"};
    Order->FillFromQueueItem(&item);
    EXPECT_TRUE(ModeChanges.empty()) << "the pick tells the panel nothing";
    EXPECT_EQ(Order->Mode(), YJModePicking);
    EXPECT_EQ(Order->cb_Kind->Text(), "摘牌买入");
    EXPECT_EQ(Order->ed_Price->Text(), "4655.5") << "the best sell price, not the listing's own";
    EXPECT_FALSE(Order->ed_Price->Enabled());
    EXPECT_EQ(Order->ed_Num->Text(), "30");
    EXPECT_EQ(Order->cb_Params->GetValue(), "S02");
    EXPECT_FALSE(Order->cb_Params->Enabled());
    EXPECT_TRUE(Order->pl_Trader->Visible());
    EXPECT_TRUE(Order->RzLabel6->Visible());
    EXPECT_EQ(Order->lb_FirmID->Caption(), "F0009");
    EXPECT_EQ(Order->lb_UsableNum->Caption(), "30") << "never more than the listing holds (FSPBNUM 44)";
    EXPECT_FALSE(Order->btn_Prep->Visible());
    EXPECT_EQ(Order->RzLabel5->Left(), goodsLeft - (Order->btn_Prep->Width() + 8));
    EXPECT_EQ(Order->pl_Params->Left(), paramsLeft - (Order->btn_Prep->Width() + 8));

    // A new best sell price moves the picking price.
    Host.Values["YJ.SpotMarket.A001.SP1"] = "4656";
    // The host value is changed first, so the bar finds the same new price whether it takes it
    // from the argument or asks the host again.
    Order->BestPriceChanged("A001", "S", "4656");
    EXPECT_EQ(Order->ed_Price->Text(), "4656");
    EXPECT_EQ(Order->BestPrices()->Values("A001_S"), "4656");
    // A price for another ware must leave the edit alone.
    Order->BestPriceChanged("B001", "S", "1");
    EXPECT_EQ(Order->ed_Price->Text(), "4656");
    // The other buying kind still picks the sell listing, whatever the letter's case.
    SetKind(1);
    EXPECT_EQ(Order->PickedOrderNo(), "O0000031");
    SetKind(0);
    EXPECT_EQ(Order->PickedOrderNo(), "O0000031");

    // The pick is sent with the listing's date and number.
    Accept("O0000032");
    Order->btn_OKClick(Order->btn_OK);
    ASSERT_NE(LastOrder(), nullptr);
    // A picked listing adds ORDDATE and ORDNO, which sit between LOANFLAG and IPADDRESS; an order
    // without a pick carries neither.
    EXPECT_EQ(Fields(*LastOrder()),
              (std::vector<std::string>{"ISHANG=N", "BUYORSAL=B", "WAREID=A001", "SUBWAREID=S02", "PRICE=465600",
                                        "ORDVOLUME=30", "OPENFLAT=A", "LOANFLAG=N", "ORDDATE=20261229",
                                        "ORDNO=O0000031", "IPADDRESS=10.0.0.7"}));
    // Accepted: the pick is gone, the mode and kind stay, the picking price stays.
    EXPECT_EQ(Order->Mode(), YJModePicking);
    EXPECT_EQ(Order->cb_Kind->ItemIndex(), 0);
    EXPECT_EQ(Order->PickedOrderNo(), "");
    EXPECT_EQ(Order->ed_Num->Text(), "");
    EXPECT_EQ(Order->ed_Price->Text(), "4656");
    EXPECT_TRUE(Order->cb_Params->Enabled());
    EXPECT_FALSE(Order->pl_Trader->Visible());
}

TEST_F(YJFrameOrderTest, AKindThatCannotPickTheListingDropsIt)
{
    // Only the buy side has a price, so the 4650 seen after the switch to selling can have come
    // from nowhere else.
    Host.Values["YJ.SpotMarket.A001.BP1"] = "4650";
    SetWareWithParams();
    const TBSQueueItem item{"A001", "S02", "20261229", "O0000031", "F0009", "S", "4000", "30"};
    Order->FillFromQueueItem(&item);
    ModeChanges.clear();
    SetKind(1); // 委托摘牌买入 still buys the sell listing
    EXPECT_EQ(Order->PickedOrderNo(), "O0000031");
    SetKind(2); // 摘牌卖出 cannot
    // The mode stays picking (Z) both times and only the side changes. The first change is
    // reported although kind 1 is still a buying kind.
    EXPECT_EQ(ModeChanges, (std::vector<std::string>{"A001 Z B", "A001 Z S"}));
    EXPECT_EQ(Order->PickedOrderNo(), "");
    EXPECT_EQ(Order->PickedOrderDate(), "");
    EXPECT_FALSE(Order->pl_Trader->Visible());
    EXPECT_EQ(Order->lb_FirmID->Caption(), "");
    EXPECT_TRUE(Order->cb_Params->Enabled());
    EXPECT_EQ(Order->ed_Price->Text(), "4650") << "the best buy price";
    // The cap of 30 from the listing went with the pick, so the ware's own SPNUM shows again.
    EXPECT_EQ(Order->lb_UsableNum->Caption(), "22");

    // A buy listing is picked by selling: kind 2.
    const TBSQueueItem buy{"A001", "S01", "20261229", "O0000040", "F0002", "B", "4000", "5"};
    Order->FillFromQueueItem(&buy);
    EXPECT_EQ(Order->cb_Kind->Text(), "摘牌卖出");
    // The smaller of SPNUM, 22, and the listing's 5.
    EXPECT_EQ(Order->lb_UsableNum->Caption(), "5");

    // Another ware returns to listing, the pre-set button and the goods controls come back.
    const int paramsLeft = Order->pl_Params->Left();
    ModeChanges.clear();
    Order->SetWare("B001");
    EXPECT_EQ(Order->Mode(), YJModeListing);
    EXPECT_EQ(ModeChanges, std::vector<std::string>{"B001 G B"});
    EXPECT_TRUE(Order->btn_Prep->Visible());
    EXPECT_EQ(Order->pl_Params->Left(), paramsLeft + Order->btn_Prep->Width() + 8);
    EXPECT_EQ(Order->cb_Params->Items()->Count(), 1);
    EXPECT_EQ(Order->cb_Params->Text(), "蓝天/二级/二号库");
    EXPECT_EQ(Order->lb_UsableNum->Caption(), "0") << "no parameters of the new ware yet";
    EXPECT_EQ(Order->cb_Kind->Text(), "挂牌买入");
    EXPECT_TRUE(Order->ed_Price->Enabled());
}

TEST_F(YJFrameOrderTest, AnAcceptedOrderIsReportedEverywhereAndTheInputsClear)
{
    SetWareWithParams();
    SetKind(0);
    Order->ed_Price->SetText("1234.56");
    Order->ed_Num->SetText("10");
    Accept();
    Order->btn_OKClick(Order->btn_OK);

    EXPECT_EQ(Answer->Text(), "09:30:05 委托成功,委托号:O0001");
    EXPECT_EQ(Answer->TextColor(), static_cast<TColor>(0x808080));
    ASSERT_EQ(Log->mmoRecvLogs->Lines()->Count(), 1);
    // The price and quantity are those of the scripted answer, and the price is still in the
    // server's hundredfold form: 123456, not the typed 1234.56. The first 挂牌 is the mode, the 挂牌买入
    // after it the kind.
    EXPECT_EQ(Log->mmoRecvLogs->Lines()->Strings(0), " 09:30:05 A001价格:123456数量:10挂牌挂牌买入委托号:O0001");
    EXPECT_EQ(Sound(), seOrderSucceed);
    EXPECT_EQ(Order->ed_Num->Text(), "");
    EXPECT_EQ(Order->ed_Price->Text(), "");
    EXPECT_EQ(Order->Mode(), YJModeListing);
    EXPECT_EQ(Order->cb_Kind->ItemIndex(), 0);
    EXPECT_TRUE(Order->cb_BS->Focused());
    EXPECT_EQ(SentBy, std::vector<TObject*>{Order});
    EXPECT_TRUE(ErrorBoxes().empty());

    // Without an auto-report page the summary is lost, the rest still happens.
    Log->Free();
    Log = nullptr;
    Order->ed_Price->SetText("12");
    Order->ed_Num->SetText("1");
    Order->btn_OKClick(Order->btn_OK);
    EXPECT_EQ(SentBy.size(), 2u);
}

// The reason is looked up in three steps: the server's text with blanks trimmed, then the
// channel's last error, then the fixed 未知错误. The cases remove one source after another.
TEST_F(YJFrameOrderTest, ARefusalShowsTheServersReasonElseTheChannelsAndKeepsTheInputs)
{
    struct Case {
        const char* Name;
        FakeChannel::Answer Answer;
        std::string ChannelError;
        bool Connected;
        std::string Shown;
    };
    const Case cases[] = {
        {"server refusal", {"10001", Gbk::FromUtf8(" 可用资金不足 "), 1, true}, "通道错误", true, "可用资金不足"},
        {"time-out", FakeChannel::NoAnswer(), "等待应答超时", true, "等待应答超时"},
        {"refusal without a reason", {"10002", "", 1, true}, "连接已关闭", true, "连接已关闭"},
        {"channel without a text", FakeChannel::NoAnswer(), "", true, "未知错误"},
    };
    SetWareWithParams();
    // The channel answers the scripts in order, one an order.
    for (const Case& c : cases)
        Channel.Script(5152, c.Answer);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Emptied each round so that the comparison below also proves there was exactly one box
        // per refusal.
        Host.Boxes.clear();
        Channel.LastError = c.ChannelError;
        Channel.IsConnected = c.Connected;
        Order->ed_Price->SetText("101");
        Order->ed_Num->SetText("10");
        Order->btn_OKClick(Order->btn_OK);
        EXPECT_EQ(Answer->Text(), "09:30:05 委托失败:" + c.Shown);
        EXPECT_EQ(Answer->TextColor(), AnswerErrorColor);
        EXPECT_EQ(ErrorBoxes(), (std::vector<FakeModuleHost::Box>{{"error", c.Shown}}));
        EXPECT_EQ(Sound(), seOrderUnSucceed);
        // After a refusal the trader can correct and resend, so price and quantity stay and the
        // focus goes to the quantity.
        EXPECT_EQ(Order->ed_Num->Text(), "10");
        EXPECT_EQ(Order->ed_Price->Text(), "101");
        EXPECT_TRUE(Order->ed_Num->Focused());
        EXPECT_TRUE(SentBy.empty());
        EXPECT_EQ(Log->mmoRecvLogs->Lines()->Count(), 0);
    }
}

// Runs each bad input through both buttons, since sending and saving a preset must apply the same
// checks.
TEST_F(YJFrameOrderTest, InputsMustBeAboveZeroBeforeAnythingIsSentOrSaved)
{
    SetWareWithParams();
    struct Case {
        const char* Price;
        const char* Quantity;
        const char* Message;
        bool PriceFocused;
    };
    // In each row just one input is bad, so the message and the focused edit identify the check
    // that stopped the order. An empty quantity counts as zero.
    const Case cases[] = {
        {"0", "10", "价格必须大于零!", true},
        {"-5", "10", "价格必须大于零!", true},
        {"12", "", "数量必须大于零!", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Message);
        for (TQelBitBtn* button : {Order->btn_OK, Order->btn_Prep}) {
            Host.Boxes.clear();
            // Set again for each button, because the first click may have changed the edits.
            Order->ed_Price->SetText(c.Price);
            Order->ed_Num->SetText(c.Quantity);
            button->Click();
            EXPECT_EQ(ErrorBoxes(), (std::vector<FakeModuleHost::Box>{{"error", c.Message}}));
            EXPECT_TRUE(c.PriceFocused ? Order->ed_Price->Focused() : Order->ed_Num->Focused());
        }
    }
    EXPECT_EQ(OrdersSent(), 0);
    EXPECT_EQ(SpotPrepDataStore->RecordCount(), 0);
}

class YJFrameOrderConfirmTest : public YJFrameOrderTest {
protected:
    // gtest constructs the fixture before it calls SetUp, so the flag is in place when Config.ini
    // is written.
    YJFrameOrderConfirmTest() { ConfirmOrders = true; }
};

TEST_F(YJFrameOrderConfirmTest, OnlyConsentSendsTheConfirmedOrder)
{
    SetWareWithParams();
    SetKind(2);
    Order->cb_Params->SetItemIndex(1);
    Order->ed_Price->SetText("12.345");
    Order->ed_Num->SetText("8");
    // Any answer other than 1 is a refusal: 2 is tried here and 0 in the preset test.
    Host.AskAnswers = {2};
    Order->btn_OKClick(Order->btn_OK);
    ASSERT_EQ(Host.Boxes.size(), 1u);
    // The question shows the price as entered, 12.345, not the hundredfold value that is sent, and
    // names the lot by brand, spec and warehouse from the goods list entry at index 1.
    EXPECT_EQ(Host.Boxes[0], (FakeModuleHost::Box{"ask", "确定要提交委托吗? 商品:A001 方式:挂牌 类型:挂牌卖出 价格:12.345 "
                                                         "数量:8 货物:白云/特级/三号库"}));
    EXPECT_EQ(OrdersSent(), 0);
    EXPECT_TRUE(Order->ed_Num->Focused());

    Host.AskAnswers = {1};
    Accept();
    Order->btn_OKClick(Order->btn_OK);
    EXPECT_EQ(OrdersSent(), 1);
}

TEST_F(YJFrameOrderConfirmTest, APresetOrderIsStoredAsItsRecord)
{
    int refreshed = 0;
    RefreshSpotPrepList = [&refreshed] { ++refreshed; };
    SetWareWithParams();
    SetKind(2);
    Order->cb_Params->SetItemIndex(1);
    Order->ed_Price->SetText("12.50");
    Order->ed_Num->SetText("30");
    // The answers are used up in order: the first click is declined and the second accepted.
    Host.AskAnswers = {0, 1};
    Order->btn_PrepClick(Order->btn_Prep);
    EXPECT_EQ(SpotPrepDataStore->RecordCount(), 0) << "declined";
    EXPECT_TRUE(Order->ed_Num->Focused());
    Order->btn_PrepClick(Order->btn_Prep);
    ASSERT_EQ(Host.Boxes.size(), 2u);
    EXPECT_NE(Host.Boxes[1].Text.find("价格:12.5 "), std::string::npos) << "the price as the edit shows it";
    ASSERT_EQ(SpotPrepDataStore->RecordCount(), 1);
    const std::string key = SpotPrepDataStore->KeyAt(0);
    EXPECT_EQ(key.size(), 15u);
    // The E is the letter of kind 2 in listing mode and S02 the lot at index 1. The key is read
    // back from the store because it is generated on saving; only its length is fixed.
    EXPECT_EQ(SpotPrepDataStore->StoreText(), "0|T0001|A001|E|S02|12.5|30|A|" + key + "||\r\n");
    // The file has to match the store at once, without a separate save call, and holds the text as
    // GBK.
    EXPECT_EQ(ReadWholeFile(SpotPrepDataStore->FileName()), Gbk::FromUtf8(SpotPrepDataStore->StoreText()));
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(Answer->Text(), "09:30:05 预设委托已保存!");
    EXPECT_EQ(Sound(), seOrderSucceed);
    EXPECT_EQ(Order->ed_Num->Text(), "");
    EXPECT_EQ(Order->ed_Price->Text(), "");
    EXPECT_EQ(OrdersSent(), 0);

    // A pasted separator cannot shift the record's columns.
    Order->ed_Price->SetText("12");
    Order->ed_Num->SetText("3|4");
    Order->btn_PrepClick(Order->btn_Prep);
    ASSERT_EQ(SpotPrepDataStore->RecordCount(), 2);
    // The | separates columns in the stored record, so it is replaced by a blank. Kept as typed,
    // the 4 would land in the next column and STATE would no longer read A.
    EXPECT_EQ(SpotPrepDataStore->GetValueAt(1, "ORDVOLUME"), "3 4");
    EXPECT_EQ(SpotPrepDataStore->GetValueAt(1, "STATE"), "A");
}

TEST_F(YJFrameOrderTest, PriceStepsStayWithinTheLimits)
{
    struct Case {
        const char* Start;
        int Direction;
        const char* Result;
    };
    // Before any parameter answer: limits and tick are 0.
    const Case unloaded[] = {{"5", 1, "0"}, {"5", -1, "5"}, {"0", -1, "0"}};
    Order->SetWare("A001"); // no answer scripted
    for (const Case& c : unloaded) {
        Order->ed_Price->SetText(c.Start);
        c.Direction > 0 ? Order->bt_IncClick(nullptr) : Order->bt_DecClick(nullptr);
        EXPECT_EQ(Order->ed_Price->Text(), c.Result) << c.Start << " " << c.Direction;
    }
    // Each direction checks only its own limit. Up: 109.8 + 0.5 = 110.3 is cut to 110, and an
    // empty price counts as 0 and gives 0.5 although the lower limit is 90. Down: 90.2 - 0.5 =
    // 89.7 is raised to 90, and so is a start of 50.
    const Case loaded[] = {{"100", 1, "100.5"}, {"109.8", 1, "110"}, {"120", 1, "110"}, {"", 1, "0.5"},
                           {"100", -1, "99.5"}, {"90.2", -1, "90"},  {"50", -1, "90"}};
    SetWareWithParams();
    EXPECT_EQ(Order->PriceTick(), Currency::Parse("0.5"));
    for (const Case& c : loaded) {
        Order->ed_Price->SetText(c.Start);
        c.Direction > 0 ? Order->bt_IncClick(nullptr) : Order->bt_DecClick(nullptr);
        EXPECT_EQ(Order->ed_Price->Text(), c.Result) << c.Start << " " << c.Direction;
    }
    // A picking price is not the trader's to step.
    Host.Values["YJ.SpotMarket.A001.SP1"] = "100";
    // Picking buys at SP1, so the edit holds 100 and a step that got through would show 100.5.
    SetMode(YJModePicking);
    Order->bt_IncClick(nullptr);
    EXPECT_EQ(Order->ed_Price->Text(), "100");
}

TEST_F(YJFrameOrderTest, TheParameterAnswerOfTheCurrentWareFillsTheLine)
{
    SetWareWithParams();
    EXPECT_EQ(Answer->Text(), "09:30:05 商品[A001] 涨停价:110 跌停价:90 最小交易量:10 最小变动价位:0.5 单笔最大量:500");
    EXPECT_EQ(Answer->TextColor(), AnswerInfoColor);
    // No order has been sent, so LastOrder is null and the channel's last packet is the parameter
    // query.
    ASSERT_NE(LastOrder(), &Channel.LastPacket());
    EXPECT_EQ(Fields(Channel.LastPacket()), std::vector<std::string>{"WAREID=A001"});
    EXPECT_EQ(Order->UsableNum(unFbFlatNum), Currency(66));
    EXPECT_EQ(Order->LimitUp(), Currency(110));
    EXPECT_EQ(Order->LimitDown(), Currency(90));

    // An answer for a ware that is no longer current changes nothing.
    Order->SetWare("B001");
    Answer->ShowInfo("kept");
    Channel.Script(5424, {"00000", AnswerBody(ParamsColumns, {{"A001", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1"}}),
                          1, true});
    Order->QueryWareParams();
    // Written again after the query so that the line holds a known text at the moment the late
    // answer arrives.
    Answer->ShowInfo("kept");
    Channel.DeliverPending();
    EXPECT_EQ(Answer->Text(), "09:30:05 kept");
    // The answer for A001 carries 1 in this column; zero shows that it was not taken over for
    // B001.
    EXPECT_EQ(Order->UsableNum(unMaxBNum), Currency());

    // Without an answer line the answer is not read.
    Order->SetAnswerFrame(nullptr);
    Channel.Script(5424, {"00000", AnswerBody(ParamsColumns, {{"B001", "1", "1", "1", "1", "7", "7", "7", "7", "7", "7", "7"}}),
                          1, true});
    Order->QueryWareParams();
    Channel.DeliverPending();
    EXPECT_EQ(Order->UsableNum(unMaxBNum), Currency());
}

// Text that does not parse becomes zero in the stored values, but the answer line repeats the
// server's text unchanged, "abc" and the empty value included.
TEST_F(YJFrameOrderTest, AParameterThatIsNoNumberCountsAsZero)
{
    Channel.Script(5424, {"00000", AnswerBody(ParamsColumns, {{"A001", "abc", "90", "", "0.5", "1", "x", "1", "1", "1", "1", "1"}}),
                          1, true});
    Order->SetWare("A001");
    Channel.DeliverPending();
    EXPECT_EQ(Order->LimitUp(), Currency());
    EXPECT_EQ(Order->LimitDown(), Currency(90));
    EXPECT_EQ(Order->UsableNum(unMaxBNum), Currency());
    EXPECT_EQ(Order->UsableNum(unSpNum), Currency(1));
    EXPECT_EQ(Answer->Text(), "09:30:05 商品[A001] 涨停价:abc 跌停价:90 最小交易量: 最小变动价位:0.5 单笔最大量:1");
}

TEST_F(YJFrameOrderTest, EnteringAnEmptyPriceAsksForTheParametersAgain)
{
    SetWareWithParams();
    // Only the increase matters below, as loading the ware has already sent a query of its own.
    const std::size_t queries = Channel.Sent.size();
    Order->ed_Price->SetText("0");
    Order->ed_Price->SetFocus();
    EXPECT_EQ(Order->ed_Price->Text(), "");
    EXPECT_EQ(Channel.Sent.size(), queries + 1);
    Order->ed_Num->SetText("3");
    // Entering the quantity neither empties it nor sends a query; both belong to entering the
    // price with a zero in it.
    Order->ed_Num->SetFocus();
    EXPECT_EQ(Order->ed_Num->Text(), "3");
    EXPECT_EQ(Channel.Sent.size(), queries + 1);
}

TEST_F(YJFrameOrderTest, ArrowsWalkTheBarAndEnterSubmits)
{
    SetWareWithParams();
    ASSERT_TRUE(Order->cb_BS->Focused());
    Input::Key(VK_RIGHT);
    EXPECT_TRUE(Order->cb_Kind->Focused());
    Input::Key(VK_RIGHT);
    EXPECT_TRUE(Order->ed_Price->Focused());
    Input::Type("12");
    Input::Key(VK_RIGHT);
    EXPECT_TRUE(Order->ed_Num->Focused());
    Input::Type("4");
    // Left leaves the edit even though the caret stands behind the typed 4, so in these edits the
    // arrow keys move the focus, not the caret.
    Input::Key(VK_LEFT);
    EXPECT_TRUE(Order->ed_Price->Focused());
    Input::Key(VK_LEFT);
    EXPECT_TRUE(Order->cb_Kind->Focused());
    Input::Key(VK_LEFT);
    EXPECT_TRUE(Order->cb_BS->Focused());
    EXPECT_EQ(Order->cb_Kind->ItemIndex(), 0) << "the arrows moved the focus, not the lists";
    Order->ed_Num->SetFocus();
    Accept();
    Input::Key(VK_RETURN);
    ASSERT_EQ(OrdersSent(), 1);
    // Index 4 follows ISHANG, BUYORSAL, WAREID and SUBWAREID.
    EXPECT_EQ(Fields(*LastOrder())[4], "PRICE=1200");
}

// The three slices of the skin: a 40-pixel bitmap, red left cap, green middle, blue right cap,
// over a 100-pixel panel with caps of 15.
TEST_F(YJFrameOrderTest, TheSkinIsDrawnInThreeSlices)
{
    const std::string file = Sandbox.Root() + "skin.bmp";
    TBitmap skin;
    skin.SetSize(40, 5);
    TCanvas* c = skin.Canvas();
    for (auto [from, to, color] : {std::tuple{0, 15, clRed}, {15, 25, clLime}, {25, 40, clBlue}}) {
        c->Brush()->SetColor(color);
        c->FillRect(Rect(from, 0, to, 5));
    }
    skin.SaveToFile(file);

    auto* host = new TPanel(&Form);
    host->SetParent(&Form);
    host->SetBounds(0, 0, 120, 30);
    // A colour that does not occur in the skin, so the check on the panel's colour shows that it
    // comes from the parent.
    host->SetColor(clYellow);
    auto* panel = new TYJFrameOrder::TRzPanel(&Form);
    panel->SetParent(host);
    panel->SetBounds(10, 5, 100, 20);
    EXPECT_EQ(panel->ClassName(), "TRzPanel");
    // A file that does not exist leaves the panel without a skin and raises nothing.
    panel->LoadSkin(Sandbox.Root() + "missing.bmp", 15);
    EXPECT_EQ(panel->Skin(), nullptr);
    panel->LoadSkin(file, 15);
    ASSERT_NE(panel->Skin(), nullptr);
    EXPECT_EQ(panel->Color(), clYellow);
    Form.PaintNow();
    const TBitmap& shot = Form.Surface();
    const TPoint origin = panel->ClientToParent({0, 0});
    std::string row;
    for (int x = 0; x < 100; ++x) {
        // ClientToParent gives a position inside the host panel, so the host's own offset is added
        // to reach form coordinates. Row 10 is the middle of the 20-pixel panel.
        const TColor p = shot.Pixel(origin.X + host->Left() + x, origin.Y + host->Top() + 10);
        row += p == clRed ? 'r' : p == clLime ? 'g' : p == clBlue ? 'b' : '?';
    }
    // The counts correspond to the 25 skin columns after the left cap, 10 green and 15 blue,
    // stretched over the remaining 85 pixels: 10 * 85 / 25 = 34 green and 15 * 85 / 25 = 51 blue.
    EXPECT_EQ(row, std::string(15, 'r') + std::string(34, 'g') + std::string(51, 'b'));
    // The skin is 5 pixels high and the panel 20, so red down the whole edge proves the vertical
    // stretch.
    for (int y = 0; y < 20; ++y)
        EXPECT_EQ(shot.Pixel(origin.X + host->Left(), origin.Y + host->Top() + y), clRed) << y;
}

// The open kind list: the buying kinds in red, selling in green, in both modes.
TEST_F(YJFrameOrderTest, TheKindListShowsBuyingInRedAndSellingInGreen)
{
    for (int mode : {YJModeListing, YJModePicking}) {
        SetMode(mode);
        Order->cb_Kind->SetDroppedDown(true);
        TComboListWindow* list = Order->cb_Kind->ListWindow();
        ASSERT_NE(list, nullptr);
        // The list paints into its own surface, not the form's, and has to be painted before its
        // pixels are read.
        list->PaintNow();
        const TBitmap& shot = list->Surface();
        for (int i = 0; i < 3; ++i) {
            const TRect row = list->ItemRect(i);
            int red = 0;
            int green = 0;
            for (int y = row.Top; y < row.Bottom; ++y)
                for (int x = row.Left; x < row.Right; ++x) {
                    // A TColor keeps red in its lowest byte, so 255 is pure red and 32768, hex
                    // 8000, a half-bright green. Exact matches are counted, and one such pixel in
                    // a row is enough.
                    red += shot.Pixel(x, y) == static_cast<TColor>(255);
                    green += shot.Pixel(x, y) == static_cast<TColor>(32768);
                }
            EXPECT_EQ(red > 0, i <= 1) << "mode " << mode << " row " << i;
            EXPECT_EQ(green > 0, i == 2) << "mode " << mode << " row " << i;
        }
        // Closed before the next round, since changing the mode refills the list.
        Order->cb_Kind->SetDroppedDown(false);
    }
}

// The bar as the trader sees it, with the answer line above it, in the test font.
TEST_F(YJFrameOrderTest, TheBarLooksAsItsGolden)
{
    SetWareWithParams();
    Order->ed_Price->SetText("4650.5");
    Order->ed_Num->SetText("20");
    Form.PaintNow();
    const TBitmap& shot = Form.Surface();
    // Checks one skin pixel at its place on the form before the picture comparison, so a bar drawn
    // without its skin or at the wrong height fails with a clear cause.
    EXPECT_EQ(shot.Pixel(Order->pl_SpotKind->Left() + 1, Answer->Height() + Order->pl_SpotKind->Top() + 12),
              Order->pl_SpotKind->Skin()->Pixel(1, 12));
    const std::string name = "YJFrameOrder-bar";
    TestSupport::ExpectGolden(shot, "Tests/Source/Frames/Goldens", name);
}

} // namespace
