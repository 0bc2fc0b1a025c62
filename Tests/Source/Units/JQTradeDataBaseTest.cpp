#include "Source/Units/uJQTradeDataBase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Source/Units/uModuleCodes.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uSysLogManager.h"
#include "Tests/Support/FakeChannel.h"
#include "Tests/Support/FakeModuleHost.h"
#include "Tests/Support/JQSandbox.h"
#include "Tests/Support/RecordingWindow.h"

namespace {

using Received = RecordingWindow::Received;

const std::string Password = "Pw-5121#x";

// A body of the given size with fields put in by offset: the expected bytes, written apart from
// the module's own writer.
class TExpected {
public:
    explicit TExpected(std::size_t size) : FBytes(size, '\0') {}
    TExpected& Put(std::size_t offset, const std::string& utf8)
    {
        const std::string gbk = Gbk::FromUtf8(utf8);
        FBytes.replace(offset, gbk.size(), gbk);
        return *this;
    }
    TExpected& Identity(const std::string& trader, const std::string& password, const std::string& dog)
    {
        FBytes.replace(0, 51, std::string(51, ' '));
        return Put(0, trader).Put(16, password).Put(31, dog);
    }
    const std::string& Bytes() const { return FBytes; }

private:
    std::string FBytes;
};

// An order record as the server answers it: order number at 24, the rest blank.
std::string OrderRecord(const std::string& orderNo)
{
    std::string record(JQOrderRecordSize, ' ');
    record.replace(24, orderNo.size(), orderNo);
    return record;
}

std::string BodyOf(const TSocketPacket& packet)
{
    return std::string(reinterpret_cast<const char*>(packet.GetBody()), packet.GetBodySize());
}

class JQTradeDataBaseTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Sandbox.Make("yj-jqtrade", Host));
        Host.Channels["Trade"] = &Channel;
        Host.Values["Trade.Password"] = Password;
        GetParams()->User()->SetTraderID("T0001");
        GetParams()->User()->SetDeviceKeyNo("K0001");
        GetParams()->User()->SetIPAddress("10.0.0.7");
    }
    void TearDown() override
    {
        for (const auto& line : Host.HostLog)
            EXPECT_EQ(line.find(Password), std::string::npos) << "a password in the host log";
        for (const auto& message : Log)
            EXPECT_EQ(message.Text.find(Password), std::string::npos) << "a password in a text";
        Sandbox.Remove();
    }

    std::vector<std::pair<LPARAM, std::string>> Texts() const
    {
        std::vector<std::pair<LPARAM, std::string>> texts;
        for (const auto& m : Log)
            if (m.Msg == WM_MODULE_TEXT)
                texts.emplace_back(m.LParam, m.Text);
        return texts;
    }
    std::vector<LPARAM> Notices() const
    {
        std::vector<LPARAM> codes;
        for (const auto& m : Log)
            if (m.Msg == WM_MODULE_NOTIFY)
                codes.push_back(m.LParam);
        return codes;
    }

    template <class T>
    std::unique_ptr<T> Make()
    {
        auto object = TDataBase::Create<T>();
        object->SetOwnerHandle(Owner.Handle());
        return object;
    }

    FakeModuleHost Host;
    ScopedModuleHost Scope{Host};
    TJQSandbox Sandbox;
    FakeChannel Channel;
    std::vector<Received> Log;
    RecordingWindow Owner{"owner", Log, {WM_MODULE_TEXT}};
};

TEST_F(JQTradeDataBaseTest, EachRequestBodyIsLaidOutByteForByte)
{
    Channel.Script(5121, {"00000", OrderRecord("O1"), 1, true});
    Channel.Script(5122, {"00000", OrderRecord("O2"), 1, true});
    Channel.Script(5127, {"00000", OrderRecord("O3"), 1, true});
    Channel.Script(5123, {"00000", OrderRecord("O4"), 1, true});

    auto limit = Make<TDownOrder>();
    limit->Side = "B";
    limit->WareID = "A001";
    limit->Price = Currency::Parse("12.35");
    limit->Quantity = 10;
    limit->Execute();
    TExpected order(111);
    order.Identity("T0001", Password, "K0001").Put(51, "B").Put(52, "A001").Put(60, "1235").Put(68, "10");
    order.Put(74, "A").Put(75, "10.0.0.7").Put(105, "00000").Put(110, "0");
    ASSERT_EQ(Channel.Sent.size(), 1u);
    EXPECT_EQ(Channel.Sent[0].Packet->GetFunctionCode(), 5121);
    EXPECT_TRUE(Channel.Sent[0].WithAnswer);
    EXPECT_EQ(BodyOf(*Channel.Sent[0].Packet), order.Bytes());

    // A market order: the same layout, price 0; a ware id in GBK takes its bytes.
    auto market = Make<TMarketDownOrder>();
    market->Side = "S";
    market->WareID = "铜A1";
    market->Price = Currency::Parse("99.99");
    market->Quantity = 999999;
    market->OpenFlag = "E";
    market->GuaranteeKind = "1";
    market->Execute();
    TExpected marketOrder(111);
    marketOrder.Identity("T0001", Password, "K0001").Put(51, "S").Put(52, "铜A1").Put(60, "0").Put(68, "999999");
    marketOrder.Put(74, "E").Put(75, "10.0.0.7").Put(105, "00000").Put(110, "1");
    EXPECT_EQ(BodyOf(*Channel.Sent[1].Packet), marketOrder.Bytes());
    EXPECT_EQ(Channel.Sent[1].Packet->GetFunctionCode(), 5122);

    auto transfer = Make<TAppointedTransfer>();
    transfer->Side = "S";
    transfer->WareID = "B001";
    transfer->Price = Currency::Parse("999999.99");
    transfer->Quantity = 5;
    transfer->OpenFlag = "B";
    transfer->DealText1 = "C0000101";
    transfer->DealText2 = "C2";
    transfer->Execute();
    TExpected transferOrder(127);
    transferOrder.Identity("T0001", Password, "K0001").Put(51, "S").Put(52, "B001").Put(60, "99999999").Put(68, "5");
    transferOrder.Put(74, "B").Put(75, "10.0.0.7").Put(105, "00000").Put(110, "0").Put(111, "C0000101").Put(119, "C2");
    EXPECT_EQ(BodyOf(*Channel.Sent[2].Packet), transferOrder.Bytes());
    EXPECT_EQ(Channel.Sent[2].Packet->GetFunctionCode(), 5127);

    auto cancel = Make<TRepealOrder>();
    cancel->OrderNo = "O0000042";
    cancel->WareID = "A001";
    cancel->Execute();
    TExpected repeal(104);
    repeal.Identity("T0001", Password, "K0001").Put(51, "O0000042").Put(59, "10.0.0.7").Put(89, "A001");
    EXPECT_EQ(BodyOf(*Channel.Sent[3].Packet), repeal.Bytes());
    EXPECT_EQ(Channel.Sent[3].Packet->GetFunctionCode(), 5123);
    // The cancellation waits for its answer.
    EXPECT_TRUE(Channel.Sent[3].WithAnswer);

    // The request packets do not keep the password once the answers came.
    EXPECT_EQ(limit->GetRequestPacket().GetBodySize(), 0u);
    EXPECT_EQ(cancel->GetRequestPacket().GetBodySize(), 0u);
}

TEST_F(JQTradeDataBaseTest, AValueThatDoesNotFitItsFieldIsRefusedBeforeAnythingIsSent)
{
    struct Case {
        const char* Name;
        std::string Price;
        std::int32_t Quantity;
        std::string WareID;
        std::string Trader;
        bool Sent;
        std::string Reason;  // part of the refusal text
    };
    const std::vector<Case> cases = {
        {"largest price and quantity", "999999.99", 999999, "A001", "T0001", true, ""},
        {"price over eight digits", "1000000.00", 10, "A001", "T0001", false, "价格[1000000]超过999999.99"},
        {"price not whole cents", "12.345", 10, "A001", "T0001", false, "价格[12.345]不是整分"},
        {"negative price", "-1", 10, "A001", "T0001", false, "价格[-1]不能为负数"},
        {"quantity over six digits", "1", 1000000, "A001", "T0001", false, "数量[1000000]超过6位"},
        {"negative quantity", "1", -5, "A001", "T0001", false, "数量[-5]不能为负数"},
        {"ware id over eight bytes", "1", 1, "A0012345X", "T0001", false, "商品代码[A0012345X]超过8字节"},
        {"Chinese ware id over eight bytes", "1", 1, "电解铜五号", "T0001", false, "商品代码[电解铜五号]超过8字节"},
        {"trader id over sixteen bytes", "1", 1, "A001", "T000100000000000X", false, "交易员代码"},
    };
    Channel.Script(5121, {"00000", OrderRecord("O1"), 1, true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Log.clear();
        Channel.Sent.clear();
        GetParams()->User()->SetTraderID(c.Trader);
        auto order = Make<TDownOrder>();
        order->Side = "B";
        order->WareID = c.WareID;
        order->Price = Currency::Parse(c.Price);
        order->Quantity = c.Quantity;
        order->Execute();
        EXPECT_EQ(Channel.Sent.size(), c.Sent ? 1u : 0u);
        const auto texts = Texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0].first, tcOrderSending);
        if (c.Sent) {
            EXPECT_EQ(texts[1], std::make_pair(tcOrderAccepted, std::string("委托成功,委托号:O1")));
        } else {
            EXPECT_EQ(texts[1].first, tcOrderRejected);
            EXPECT_NE(texts[1].second.find(c.Reason), std::string::npos) << texts[1].second;
            EXPECT_EQ(Notices(), std::vector<LPARAM>{});
        }
    }
}

TEST_F(JQTradeDataBaseTest, AnOrderIsAcceptedOnlyWithReturnCodeZeroAndAWholeOrderRecord)
{
    struct Case {
        const char* Name;
        FakeChannel::Answer Answer;
        bool Accepted;
        std::string Text;
    };
    std::string blankNumber = OrderRecord("");
    const std::vector<Case> cases = {
        {"accepted", {"00000", OrderRecord("O0000042"), 1, true}, true, "委托成功,委托号:O0000042"},
        {"refused with the server's text", {"E1234", Gbk::FromUtf8("资金不足"), 1, true}, false, "委托失败:资金不足"},
        {"refused without a text", {"E1234", "", 1, true}, false, "委托失败:通道故障"},
        {"accepted code, empty body", {"00000", "", 1, true}, false, "委托失败:服务器应答不完整(0字节,应为139字节)"},
        {"accepted code, short body", {"00000", OrderRecord("O1").substr(0, 40), 1, true}, false,
         "委托失败:服务器应答不完整(40字节,应为139字节)"},
        {"accepted code, no order number", {"00000", blankNumber, 1, true}, false, "委托失败:服务器应答中没有委托号"},
        {"no answer", FakeChannel::NoAnswer(), false, "委托失败:通道故障"},
    };
    Channel.LastError = "通道故障";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Log.clear();
        FakeChannel channel;
        channel.LastError = "通道故障";
        channel.Script(5121, c.Answer);
        TradeService = &channel;
        auto order = Make<TDownOrder>();
        order->Side = "S";
        order->WareID = "A001";
        order->Price = Currency::Parse("4650");
        order->Quantity = 20;
        order->Execute();
        const auto texts = Texts();
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_EQ(texts[0], std::make_pair(tcOrderSending, std::string("发送委托:A001 S A 0 价格4650.00 数量20")));
        EXPECT_EQ(texts[1], std::make_pair(c.Accepted ? tcOrderAccepted : tcOrderRejected, c.Text));
        EXPECT_EQ(Notices(), c.Accepted ? std::vector<LPARAM>{ncOrderAccepted} : std::vector<LPARAM>{});
        EXPECT_EQ(order->GetOrderNo(), c.Accepted ? "O0000042" : "");
        order.reset();
        TradeService = &Channel;
    }
}

TEST_F(JQTradeDataBaseTest, ADoubleOrderSendsABuyAndASellAndSumsThemUpLast)
{
    Channel.Script(5121, {"E0001", Gbk::FromUtf8("买方额度不足"), 1, true});
    Channel.Script(5121, {"00000", OrderRecord("O0000077"), 1, true});
    auto order = Make<TDownOrder>();
    order->Side = "c";
    order->OpenFlag = "B";
    order->WareID = "A001";
    order->Price = Currency::Parse("4650");
    order->Quantity = 20;
    order->Execute();

    ASSERT_EQ(Channel.Sent.size(), 2u);
    const std::string buy = BodyOf(*Channel.Sent[0].Packet);
    const std::string sell = BodyOf(*Channel.Sent[1].Packet);
    EXPECT_EQ(buy.substr(51, 1), "B");
    EXPECT_EQ(sell.substr(51, 1), "S");
    EXPECT_EQ(buy.substr(74, 1), "A");
    EXPECT_EQ(sell.substr(74, 1), "A");
    const std::vector<std::pair<LPARAM, std::string>> expected = {
        {tcOrderRejected, "买单失败:买方额度不足"},
        {tcOrderAccepted, "卖单成功:O0000077"},
        {tcDoubleOrder, "买单失败:买方额度不足;卖单成功:O0000077"},
    };
    EXPECT_EQ(Texts(), expected);
    EXPECT_EQ(Notices(), std::vector<LPARAM>{ncOrderAccepted});
    // The caller's fields are as it set them.
    EXPECT_EQ(order->Side, "c");
    EXPECT_EQ(order->OpenFlag, "B");
}

TEST_F(JQTradeDataBaseTest, ACancellationFollowsTheReturnCode)
{
    struct Case {
        const char* Name;
        FakeChannel::Answer Answer;
        std::string OrderNo;
        LPARAM Code;
        std::string Text;
        std::string CancelText;
    };
    const std::vector<Case> cases = {
        {"accepted", {"00000", OrderRecord("O0000042"), 1, true}, "O0000042", tcCancelAccepted, "撤单成功:O0000042",
         "撤单[O0000042]成功"},
        {"refused", {"40001", Gbk::FromUtf8("委托不存在"), 1, true}, "O0000042", tcCancelRejected,
         "撤单[O0000042]失败:委托不存在", "撤单[O0000042]失败:委托不存在"},
        {"order number over eight bytes", {"00000", OrderRecord("O1"), 1, true}, "O00000042", tcCancelRejected,
         "撤单[O00000042]失败:委托号[O00000042]超过8字节,无法发送", "撤单[O00000042]失败:委托号[O00000042]超过8字节,无法发送"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Log.clear();
        FakeChannel channel;
        channel.Script(5123, c.Answer);
        TradeService = &channel;
        auto cancel = Make<TRepealOrder>();
        cancel->OrderNo = c.OrderNo;
        cancel->WareID = "A001";
        cancel->Execute();
        const std::vector<std::pair<LPARAM, std::string>> expected = {{tcOrderSending, "发送撤单:" + c.OrderNo},
                                                                      {c.Code, c.Text}};
        EXPECT_EQ(Texts(), expected);
        std::string text;
        EXPECT_EQ(cancel->CancelOrder(text), c.Code == tcCancelAccepted);
        EXPECT_EQ(text, c.CancelText);
        cancel.reset();
        TradeService = &Channel;
    }
}

TEST_F(JQTradeDataBaseTest, TheOrderAndCancelLogsGetTheStateTexts)
{
    Channel.Script(5121, {"00000", OrderRecord("O0000042"), 1, true});
    Channel.Script(5127, {"00000", OrderRecord("O0000043"), 1, true});
    Channel.Script(5123, {"40001", Gbk::FromUtf8("委托不存在"), 1, true});
    auto order = Make<TDownOrder>();
    order->Side = "B";
    order->WareID = "A001";
    order->Price = Currency::Parse("12.35");
    order->Quantity = 10;
    order->Execute();
    auto transfer = Make<TAppointedTransfer>();
    transfer->Side = "S";
    transfer->WareID = "A001";
    transfer->Price = Currency::Parse("1");
    transfer->Quantity = 1;
    transfer->DealText1 = "C1";
    transfer->DealText2 = "C2";
    transfer->Execute();
    auto cancel = Make<TRepealOrder>();
    cancel->OrderNo = "O0000042";
    cancel->Execute();
    GetSysLogManager()->Flush();

    // The appointed transfer sends an empty sending text and logs only its deal texts.
    EXPECT_EQ(Texts()[2], std::make_pair(tcOrderSending, std::string()));
    const std::string orderLog = Gbk::ToUtf8(ReadWholeFile(Sandbox.LogsDir() + "OrderLog.Log"));
    const std::string cancelLog = Gbk::ToUtf8(ReadWholeFile(Sandbox.LogsDir() + "CancelLog.Log"));
    std::vector<std::string> orderLines;
    // Log lines lose their blanks.
    for (const char* text : {"发送委托:A001BA0价格12.35数量10", "委托成功,委托号:O0000042", "指定转让:C1C2",
                             "委托成功,委托号:O0000043"})
        EXPECT_NE(orderLog.find(text), std::string::npos) << text << " in\n" << orderLog;
    EXPECT_NE(cancelLog.find("撤单[O0000042]失败:委托不存在"), std::string::npos) << cancelLog;
    EXPECT_EQ(std::count(orderLog.begin(), orderLog.end(), '\n'), 4);
    EXPECT_EQ(orderLog.find(Password), std::string::npos);
}

} // namespace
