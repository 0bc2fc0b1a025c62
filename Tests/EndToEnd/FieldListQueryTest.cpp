// Field-list queries of the module through the host's TCP channel to the market server running
// in this process: ware parameters (5424) and the day's deals (5431).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Host/TcpChannel.h"
#include "MarketSim/MarketData.h"
#include "MarketSim/MarketServer.h"
#include "MarketSim/Traders.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uCustomPacket.h"
#include "Source/Units/uModuleCodes.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uSocketPacket.h"
#include "Source/Units/uXMLGrid.h"
#include "Tests/EndToEnd/EndToEndSupport.h"
#include "Tests/EndToEnd/LoopbackMarket.h"
#include "Tests/Support/DataSetRows.h"
#include "Tests/Support/FakeModuleHost.h"
#include "Tests/Support/LineLog.h"
#include "Tests/Support/RecordingWindow.h"

namespace {

using namespace std::chrono_literals;
using Received = RecordingWindow::Received;
using Rows = std::vector<std::vector<std::string>>;

const std::string Password = "Fl-pw#5424";
const std::string WrongPassword = "not-Fl-pw";

constexpr int RequestTimeoutMs = 1500;

std::string Cell(TDataSet& data, const char* field)
{
    return data.FieldByName(field)->AsString();
}

const std::vector<std::string> WareParamNames = {
    "WAREID", "LIMITUP", "LIMITDOWN", "MINTRADE", "MINPRIC", "ONCENUM", "MAXBNUM", "SPNUM", "FNPBNUM", "FSPBNUM",
    "SPBNUM", "FBFLATNUM", "APPNUMS", "FINISHNUMS", "BTRANSNUM", "BRAND", "SPEC", "HOURSE"};
const std::vector<std::string> DealNames = {"CONTNO", "ORDNO",     "WAREID",  "WARENAME", "BUYORSAL", "PRICE",
                                            "CONTNUM", "CONTTIME", "ORDVOLUME", "ORDMODE", "ORDTYPE", "COMMMONEY"};

// A market server on a free loopback port, the host's "Trade" channel to it installed in a host
// with the logged-in trader T0001, and a second channel that throws the server's fault switches.
class FieldListQueryTest : public testing::Test {
protected:
    FieldListQueryTest()
    {
        Server = EndToEnd::StartMarketServer(EndToEnd::ControlledOptions(Password, ServerLog.Sink()));
        Trade = OpenChannel("Trade");
        Control = OpenChannel("Operation");

        Host.Channels["Trade"] = Trade.get();
        Host.Values["Trade.TraderID"] = "T0001";
        Host.Values["Trade.Password"] = Password;
        Host.Values["Trade.DogID"] = "";
        // What the trading start-up copies from the host into the user record.
        GetParams()->User()->SetTraderID(Host.GetValue("Trade.TraderID"));
        GetParams()->User()->SetDeviceKeyNo(Host.GetValue("Trade.DogID"));
    }

    void SetUp() override
    {
        ASSERT_TRUE(Trade->Connected()) << Trade->GetLastError();
        ASSERT_TRUE(Control->Connected()) << Control->GetLastError();
    }

    // Whatever a test did, no output it can see carries a password.
    void TearDown() override
    {
        std::vector<std::string> seen = EndToEnd::VisibleOutput(Host, Log, ChannelLog, ServerLog);
        // A failure names the line without repeating the secret.
        for (std::string line : seen)
            for (const std::string& secret : {Password, WrongPassword})
                for (std::size_t at; (at = line.find(secret)) != std::string::npos;) {
                    line.replace(at, secret.size(), "***");
                    ADD_FAILURE() << "a password in: " << line;
                }
        if (ParamsExist())
            FreeParams();
    }

    std::unique_ptr<TTcpChannel> OpenChannel(const std::string& name)
    {
        return EndToEnd::OpenChannel(*Server, name, RequestTimeoutMs, ChannelLog.Sink(), WindowSystem());
    }

    // Pumps the UI thread's messages until done, for a bounded time.
    static bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s)
    {
        return EndToEnd::PumpUntil(WindowSystem(), done, limit);
    }

    // The switch comes from another connection, so it names the trader whose requests it hits.
    void SwitchFault(const std::string& spec)
    {
        TSocketPacket request(0, 6);
        request.SetBodyText(spec + "@T0001");
        TSocketPacket answer;
        ASSERT_EQ(Control->Request(request, &answer), 1) << Control->GetLastError();
        ASSERT_EQ(answer.GetReturnCode(), "00000") << answer.GetBodyText();
    }

    static bool AskWare(TCustomPacket& packet, const std::string& ware)
    {
        packet.SetValue("WAREID", ware);
        return packet.Execute();
    }

    // Answers on one connection come in request order: once this echo is back, every answer
    // asked for before it has reached the channel.
    void DrainTrade()
    {
        TSocketPacket request(0, 4);
        request.SetBodyText("sync");
        TSocketPacket answer;
        ASSERT_EQ(Trade->Request(request, &answer), 1) << Trade->GetLastError();
    }

    TLines ServerLog;
    TLines ChannelLog;
    std::unique_ptr<TMarketServer> Server;
    std::unique_ptr<TTcpChannel> Trade;
    std::unique_ptr<TTcpChannel> Control;
    FakeModuleHost Host;
    ScopedModuleHost Scope{Host};
    std::vector<Received> Log;
    RecordingWindow Owner{"owner", Log};
};

TEST_F(FieldListQueryTest, AKnownWaresParametersLandWithTheServersColumnsAndValues)
{
    struct Case {
        std::string Ware;
        std::vector<std::pair<const char*, std::string>> Cells;
    };
    const std::vector<Case> cases = {
        {"A001",
         {{"WAREID", "A001"},
          {"LIMITUP", "5115.00"},
          {"LIMITDOWN", "4185.00"},
          {"MINPRIC", "5.00"},
          {"ONCENUM", "500"},
          {"BTRANSNUM", "30"},
          {"BRAND", "鑫华"},
          {"SPEC", "1#电解铜"},
          {"HOURSE", "上海一号库"}}},
        // The second answer reuses the fields and replaces the row.
        {"b001", {{"WAREID", "B001"}, {"MINPRIC", "0.10"}, {"FINISHNUMS", "900"}, {"HOURSE", "大连北良库"}}},
    };
    auto packet = TDataBase::Create<TQueryPacket>(5424);
    packet->SetOwnerHandle(Owner.Handle());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Ware);
        ASSERT_TRUE(AskWare(*packet, c.Ware)) << packet->GetLastError();
        TMemDataSet& data = *packet->GetDataSet();
        EXPECT_EQ(FieldNames(data), WareParamNames);
        EXPECT_EQ(data.RecordCount(), 1);
        for (const auto& [field, value] : c.Cells)
            EXPECT_EQ(Cell(data, field), value) << field;
        EXPECT_EQ(data.FieldByName("SPEC")->DataType(), ftString);
        EXPECT_EQ(data.FieldByName("SPEC")->Size(), 50);
        EXPECT_EQ(packet->GetLastErrorText(), "");
        EXPECT_EQ(packet->ValueCount(), 0);
        EXPECT_EQ(packet->GetRequestPacket().GetBodySize(), 0u) << "the request with the password is wiped";
    }
    // The texts travelled as GBK: "鑫华" is F6CE BBAA on the wire.
    ASSERT_TRUE(AskWare(*packet, "A001"));
    EXPECT_NE(packet->GetAnswerPacket().GetBodyText().find("\xF6\xCE\xBB\xAA"), std::string::npos);
    EXPECT_EQ(packet->GetAnswerPacket().GetFunctionCode(), 5424);

    // A waited-for answer is the caller's alone: nothing reaches the owner or the listeners.
    DrainTrade();
    ProcessMessages();
    EXPECT_TRUE(Log.empty());
}

TEST_F(FieldListQueryTest, AnUnknownWareIsRefusedAndTheRowsStay)
{
    auto packet = TDataBase::Create<TQueryPacket>(5424);
    ASSERT_TRUE(AskWare(*packet, "A002"));
    const Rows loaded = RowsOf(*packet->GetDataSet());
    ASSERT_EQ(loaded.size(), 1u);

    struct Case {
        std::string Ware;
        std::string Text;
    };
    const std::vector<Case> cases = {
        {"Z999", "商品[Z999]不存在"},
        {"", "商品代码不能为空"},  // an empty value sends no WAREID at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Ware);
        EXPECT_FALSE(AskWare(*packet, c.Ware));
        EXPECT_EQ(packet->GetLastErrorText(), c.Text);
        EXPECT_EQ(packet->GetLastError(), c.Text);
        EXPECT_EQ(packet->GetAnswerPacket().GetReturnCode(), "20001");
        EXPECT_EQ(RowsOf(*packet->GetDataSet()), loaded);
        EXPECT_EQ(packet->ValueCount(), 0);
    }
    EXPECT_TRUE(Host.Boxes.empty());
    EXPECT_TRUE(Host.StatusLines.empty());

    ASSERT_TRUE(AskWare(*packet, "A001"));
    EXPECT_EQ(packet->GetLastErrorText(), "");
    EXPECT_EQ(Cell(*packet->GetDataSet(), "WAREID"), "A001");
}

TEST_F(FieldListQueryTest, TheDealQueryLandsTheTradersDeals)
{
    auto deals = TDataBase::Create<TQueryPacket>(5431);
    ASSERT_TRUE(deals->Execute()) << deals->GetLastError();
    TMemDataSet& data = *deals->GetDataSet();
    EXPECT_EQ(FieldNames(data), DealNames);
    EXPECT_EQ(RowsOf(data),
              (Rows{{"C0000101", "O0000011", "A001", "电解铜", "B", "4650.00", "20", "09:31:05", "20", "G", "A", "186.00"},
                    {"C0000102", "O0000012", "B001", "玉米", "S", "30.20", "500", "10:02:47", "500", "Z", "C", "30.20"},
                    {"C0000103", "O0000015", "A001", "电解铜", "S", "4662.50", "5", "13:45:10", "5", "Z", "C", "46.63"}}))
        << "only T0001's deals, in the server's order";
    EXPECT_EQ(data.RecNo(), 1);

    deals->SetValue("WAREID", "B001");
    ASSERT_TRUE(deals->Execute());
    EXPECT_EQ(RowsOf(data), (Rows{{"C0000102", "O0000012", "B001", "玉米", "S", "30.20", "500", "10:02:47", "500", "Z",
                                   "C", "30.20"}}));

    // An answer of column names alone empties the rows; a fresh packet still gets its fields.
    deals->SetValue("WAREID", "A002");
    ASSERT_TRUE(deals->Execute());
    EXPECT_TRUE(data.Active());
    EXPECT_EQ(data.RecordCount(), 0);
    auto fresh = TDataBase::Create<TTradePacket>(5431);
    fresh->SetValue("WAREID", "A002");
    ASSERT_TRUE(fresh->Execute());
    EXPECT_EQ(FieldNames(*fresh->GetDataSet()), DealNames);
    EXPECT_EQ(fresh->GetDataSet()->RecordCount(), 0);

    // Another trader sees only its own.
    GetParams()->User()->SetTraderID("T0002");
    ASSERT_TRUE(deals->Execute());
    ASSERT_EQ(data.RecordCount(), 1);
    EXPECT_EQ(Cell(data, "CONTNO"), "C0000201");
    EXPECT_EQ(Cell(data, "WARENAME"), "锌锭");
}

TEST_F(FieldListQueryTest, AnAnswerWithoutWaitingIsAnnouncedOnTheUiThreadWhenItsMessagesArePumped)
{
    RecordingWindow tradeOwner{"trade owner", Log};
    auto query = TDataBase::Create<TQueryPacket>(5424);
    auto order = TDataBase::Create<TTradePacket>(5424);
    query->SetOwnerHandle(Owner.Handle());
    order->SetOwnerHandle(tradeOwner.Handle());

    query->SetValue("WAREID", "A001");
    ASSERT_EQ(query->Send(), 1) << query->GetLastError();
    EXPECT_EQ(query->ValueCount(), 0);
    EXPECT_EQ(query->GetRequestPacket().GetBodySize(), 0u);
    // The answer is at the channel now, but only the pump hands it over.
    DrainTrade();
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(RowsOf(*query->GetDataSet()), Rows{});

    ASSERT_TRUE(PumpUntil([&] { return Log.size() >= 2; })) << "no notice within the time";
    ProcessMessages();
    const std::vector<Received> notices = {{"owner", WM_MODULE_NOTIFY, 0, 204, ""},
                                           {"owner", WM_MODULE_NOTIFY, 0, 5424, ""}};
    EXPECT_EQ(Log, notices) << "a trade packet ignores answers it did not wait for";
    TMemDataSet& data = *query->GetDataSet();
    EXPECT_EQ(data.RecordCount(), 1);
    EXPECT_EQ(Cell(data, "WAREID"), "A001");
    EXPECT_EQ(Cell(data, "SPEC"), "1#电解铜");
    EXPECT_EQ(order->GetDataSet()->FieldCount(), 0);

    // A refused answer keeps only its text: no notice, the rows stay.
    Log.clear();
    query->SetValue("WAREID", "Z999");
    ASSERT_EQ(query->Send(), 1);
    ASSERT_TRUE(PumpUntil([&] { return !query->GetLastErrorText().empty(); }));
    EXPECT_EQ(query->GetLastErrorText(), "商品[Z999]不存在");
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(Cell(data, "WAREID"), "A001");

    query->SetValue("WAREID", "A002");
    ASSERT_EQ(query->Send(), 1);
    ASSERT_TRUE(PumpUntil([&] { return Log.size() >= 2; }));
    EXPECT_EQ(Log, (std::vector<Received>{{"owner", WM_MODULE_NOTIFY, 0, 204, ""},
                                          {"owner", WM_MODULE_NOTIFY, 0, 5424, ""}}));
    EXPECT_EQ(query->GetLastErrorText(), "");
    EXPECT_EQ(Cell(data, "WAREID"), "A002");
}

TEST_F(FieldListQueryTest, AFaultOnTheWareQueryFailsCleanlyAndTheNextQuerySucceeds)
{
    const std::string lost = "connection to " + Server->Address() + " lost: ";
    struct Case {
        std::string Fault;
        std::string ErrorText;  // the server's refusal text, if any
        std::string Error;      // what the packet then says went wrong
        bool Reconnects;
    };
    const std::vector<Case> cases = {
        {"refuse:5424:00017#1", "服务器拒绝(模拟故障)", "服务器拒绝(模拟故障)", false},
        // The late answer must not land in the next query's rows.
        {"delay:5424:" + std::to_string(RequestTimeoutMs * 3 / 2) + "#1", "",
         "no answer to function code 5424 within " + std::to_string(RequestTimeoutMs) + " ms", false},
        {"drop:5424#1", "", lost + "closed by the server", true},
        {"garble:5424#1", "", lost + "garbled packet: wrong marker bytes 0x58 0x5A at offsets 9 and 11", true},
    };
    auto packet = TDataBase::Create<TQueryPacket>(5424);
    ASSERT_TRUE(AskWare(*packet, "A001"));
    std::string current = "A001";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Fault);
        SwitchFault(c.Fault);
        const int connections = Trade->ConnectCount();
        EXPECT_FALSE(AskWare(*packet, "B001"));
        EXPECT_EQ(packet->GetLastErrorText(), c.ErrorText);
        EXPECT_EQ(packet->GetLastError(), c.Error);
        EXPECT_EQ(packet->ValueCount(), 0);
        ASSERT_EQ(packet->GetDataSet()->RecordCount(), 1);
        EXPECT_EQ(Cell(*packet->GetDataSet(), "WAREID"), current);

        if (c.Reconnects) {
            ASSERT_TRUE(PumpUntil([&] { return Trade->ConnectCount() > connections && Trade->Connected(); }));
        }
        const std::string next = current == "A001" ? "A002" : "A001";
        ASSERT_TRUE(AskWare(*packet, next)) << packet->GetLastError();
        EXPECT_EQ(packet->GetLastErrorText(), "");
        ASSERT_EQ(packet->GetDataSet()->RecordCount(), 1);
        EXPECT_EQ(Cell(*packet->GetDataSet(), "WAREID"), next);
        current = next;
    }
    EXPECT_TRUE(Host.StatusLines.empty()) << "the channel was connected at every send";
    ProcessMessages();
    EXPECT_TRUE(Log.empty());
}

TEST_F(FieldListQueryTest, TheServerChecksTheIdentityEachRequestCarries)
{
    struct Case {
        std::string Name;
        std::string Trader;
        std::string Password;
        std::string Text;
    };
    const std::vector<Case> cases = {
        {"wrong password", "T0001", WrongPassword, "密码错误"},
        {"no password", "T0001", "", "密码不能为空"},
        {"unknown trader", "T9999", Password, "交易员代码不存在"},
        {"no trader", "", Password, "交易员代码不存在"},
    };
    auto packet = TDataBase::Create<TTradePacket>(5424);
    ASSERT_TRUE(AskWare(*packet, "A001"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        GetParams()->User()->SetTraderID(c.Trader);
        Host.Values["Trade.Password"] = c.Password;
        EXPECT_FALSE(AskWare(*packet, "A002"));
        EXPECT_EQ(packet->GetLastErrorText(), c.Text);
        EXPECT_EQ(Cell(*packet->GetDataSet(), "WAREID"), "A001");
    }
    // The server says why it refused, and the log line carries no password (see TearDown).
    bool logged = false;
    for (const std::string& line : ServerLog.Copy())
        logged = logged || (line.find("function code 5424 of trader \"T0001\"") != std::string::npos &&
                            line.find("refused: 密码错误") != std::string::npos);
    EXPECT_TRUE(logged);
    // The password is read from the host at every request, so the right one works at once.
    GetParams()->User()->SetTraderID("T0001");
    Host.Values["Trade.Password"] = Password;
    ASSERT_TRUE(AskWare(*packet, "A002"));
    EXPECT_EQ(Cell(*packet->GetDataSet(), "WAREID"), "A002");
}

// The start-up queries of the main window: every ware with its kind, and every goods lot.
TEST_F(FieldListQueryTest, TheWareListAndTheGoodsLotsLandWithTheirColumnsAndRows)
{
    auto wares = TDataBase::Create<TQueryPacket>(5425);
    wares->SetOwnerHandle(Owner.Handle());
    ASSERT_TRUE(wares->Execute()) << wares->GetLastError();
    EXPECT_EQ(FieldNames(*wares->GetDataSet()),
              (std::vector<std::string>{"WAREID", "WARENAME", "WARETYPE", "WAREKINDID", "WAREKINDNAME"}));
    EXPECT_EQ(RowsOf(*wares->GetDataSet()), (Rows{{"A001", "电解铜", "8", "K01", "有色金属"},
                                                  {"A002", "锌锭", "8", "K01", "有色金属"},
                                                  {"B001", "玉米", "8", "K02", "农产品"},
                                                  {"A901", "铜价指数", "1", "K01", "有色金属"}}));
    auto goods = TDataBase::Create<TQueryPacket>(5426);
    goods->SetOwnerHandle(Owner.Handle());
    ASSERT_TRUE(goods->Execute()) << goods->GetLastError();
    EXPECT_EQ(FieldNames(*goods->GetDataSet()),
              (std::vector<std::string>{"WAREID", "SUBWAREID", "BRAND", "SPEC", "HOURSE"}));
    const Rows lots = RowsOf(*goods->GetDataSet());
    ASSERT_EQ(lots.size(), 4u);
    EXPECT_EQ(lots[1], (std::vector<std::string>{"A001", "A00102", "江铜", "1#电解铜", "上海二号库"}));
}

} // namespace
