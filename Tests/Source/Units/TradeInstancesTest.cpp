#include "Source/Units/uTradeInstances.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "Platform/Base/DateUtils.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/StringList.h"
#include "Platform/Data/Field.h"
#include "Platform/Data/MemTable.h"
#include "Source/Units/uCustomPacket.h"
#include "Source/Units/uDataResource.h"
#include "Source/Units/uJQMarketDataBase.h"
#include "Source/Units/uJQQueryDataBase.h"
#include "Source/Units/uJQTradeDataBase.h"
#include "Source/Units/uMemQueryDataBase.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uShare.h"
#include "Tests/Support/FakeChannel.h"
#include "Tests/Support/FakeModuleHost.h"
#include "Tests/Support/JQSandbox.h"

namespace {

namespace fs = std::filesystem;

// The 264-byte login record with texts at 48, 114 and 233.
std::vector<std::uint8_t> LoginRecord()
{
    std::vector<std::uint8_t> record(264, 0);
    auto put = [&record](std::size_t offset, const std::string& text) {
        const std::string gbk = Gbk::FromUtf8(text);
        std::copy(gbk.begin(), gbk.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(0, "T0001");
    put(48, "F0001  ");
    put(114, "演示交易员");
    put(233, " 10.0.0.7 ");
    return record;
}

class TradeInstancesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Sandbox.Make("yj-trade-start", Host));
        Host.DataDir = std::string(YJ_SOURCE_DIR) + "/Install/Data/";
        Host.Channels["Trade"] = &Trade;
        Host.Channels["Market"] = &Market;
        Host.Values["Trade.TraderID"] = "T0001";
        Host.Values["Trade.Password"] = "pw";
        Host.Values["Trade.DogID"] = "K0001";
        // 2026-03-05, so the stores are named after the server's day and not the clock's.
        Host.ServerTime = EncodeDate(2026, 3, 5) + 0.4;
        OldDir = fs::current_path();
        fs::create_directories(Sandbox.Root() + "run");
        fs::current_path(Sandbox.Root() + "run");
    }
    void TearDown() override
    {
        FreeTradeInstances();
        fs::current_path(OldDir);
        Sandbox.Remove();
    }

    FakeModuleHost Host;
    ScopedModuleHost Scope{Host};
    TJQSandbox Sandbox;
    FakeChannel Trade;
    FakeChannel Market;
    fs::path OldDir;
};

TEST_F(TradeInstancesTest, WithoutALoginRecordEveryObjectIsMadeAndTheIdentityStaysEmpty)
{
    InitTradeInstances();
    EXPECT_NE(DataResources, nullptr);
    EXPECT_NE(GlobalWareKindInfo, nullptr);
    EXPECT_NE(WareParamsInfo, nullptr);
    EXPECT_NE(GlobalWareList, nullptr);
    EXPECT_NE(WareInfo, nullptr);
    EXPECT_NE(GlobalDownOrder, nullptr);
    EXPECT_NE(GlobalAutoBackOrder, nullptr);
    EXPECT_NE(GlobalAutoBackDeclare, nullptr);
    EXPECT_NE(GlobalCallBoard, nullptr);
    ASSERT_NE(WareNameList, nullptr);
    EXPECT_EQ(WareNameList->Count(), 0);
    EXPECT_EQ(GetParams()->User()->TraderID(), "");
    EXPECT_EQ(GetParams()->User()->IPAddress(), "");
    EXPECT_EQ(TradeService, &Trade);
    EXPECT_EQ(MarketService, &Market);
    // The ware list and the pushed reports listen on the trade channel from the start.
    EXPECT_TRUE(Trade.IsSubscribed(GlobalWareList.get(), 5393));
    EXPECT_TRUE(Trade.IsSubscribed(GlobalAutoBackOrder.get(), 5633));
    EXPECT_TRUE(Trade.IsSubscribed(GlobalCallBoard.get(), 5394));
    // Stores: the server's day, the start-up folder, absolute.
    const std::string run = fs::current_path().string() + "/";
    EXPECT_EQ(SpotPrepDataStore->FileName(), run + "20260305SpotPrepData.Dat");
    EXPECT_EQ(EntrustPrepDataStore->FileName(), run + "20260305EntrustPrepData.Dat");
    EXPECT_EQ(PrepDataStore->FileName(), run + "20260305PrepData.Dat");
    EXPECT_EQ(IFDataStore->FileName(), run + "20260305IFData.Dat");
    EXPECT_EQ(UDDataStore->FileName(), run + "20260305UDData.Dat");
    // The sample tables: quote depth 3, the quote list from the ware list.
    EXPECT_EQ(GetSelfParams()->Config()->QuoteDepth(), 3);
    EXPECT_TRUE(GetSelfParams()->Config()->QuoteListFlag());
    ASSERT_EQ(WareOtherParamsList->Count(), 3);
    const TWareOtherParams* copper = WareOtherParamsList->Find("A001");
    ASSERT_NE(copper, nullptr);
    EXPECT_EQ(copper->MinSetNum, Currency(5));
    EXPECT_EQ(copper->Para1504, Currency::Parse("0.05"));
    EXPECT_EQ(copper->ReportUnit, "吨");
    EXPECT_EQ(copper->WareKindName, "有色金属");
    EXPECT_TRUE(Host.Boxes.empty());
}

TEST_F(TradeInstancesTest, TheLoginRecordFillsTheUserRecordWithinItsSize)
{
    const std::vector<std::uint8_t> record = LoginRecord();
    struct Case {
        std::size_t Size;
        std::string Text48, Text114, IP;
    };
    for (const Case& c : {Case{264, "F0001", "演示交易员", "10.0.0.7"}, Case{120, "F0001", "演示交", ""}, Case{40, "", "", ""}}) {
        SCOPED_TRACE(c.Size);
        Host.Data["Trade.LoginRet"] = TDataInfo{"Trade.LoginRet", dkPointer, "", record.data(), c.Size, {}, {}, nullptr};
        InitTradeInstances();
        TUserClass* user = GetParams()->User();
        EXPECT_EQ(user->TraderID(), "T0001");
        EXPECT_EQ(user->DeviceKeyNo(), "K0001");
        EXPECT_EQ(user->LoginText48(), c.Text48);
        EXPECT_EQ(user->LoginText114(), c.Text114);
        EXPECT_EQ(user->IPAddress(), c.IP);
        EXPECT_EQ(user->LoginRecordSize(), c.Size);
        EXPECT_EQ(GetSelfParams()->User(), user);
        FreeTradeInstances();
    }
}

TEST_F(TradeInstancesTest, SystemParametersFollowTheirRowsAndABadRowIsReported)
{
    struct Case {
        const char* Name;
        std::vector<std::vector<std::string>> Rows;
        bool QuoteBoard;
        int Depth;
        bool QuoteList;
    };
    const std::vector<Case> cases = {
        {"depth 7, list y", {{"1012", "7"}, {"1097", "y"}}, false, 7, true},
        {"depth not a number", {{"1012", "x"}, {"1097", "N"}}, false, 5, false},
        {"quote board host", {{"1097", "Y"}}, true, 5, false},
        {"blank code skipped", {{"1012", " "}, {"1097", ""}}, false, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Host.State.QuoteBoard = c.QuoteBoard;
        DataResources = std::make_unique<TDataResourceManager>();
        const std::string file = Sandbox.Root() + "params.Dat";
        WriteWholeFile(file, BuildDataFile({BuildTableBlock("TB_WH_COMDBCONFIG", {{"CFGID", ftInteger, 0}, {"CFGCODE", ftString, 20}}, c.Rows)}));
        DataResources->LoadFile(file);
        GetSelfParams()->Config()->SetQuoteDepth(5);
        GetSelfParams()->Config()->SetQuoteListFlag(false);
        LoadSystemParams();
        EXPECT_EQ(GetSelfParams()->Config()->QuoteDepth(), c.Depth);
        EXPECT_EQ(GetSelfParams()->Config()->QuoteListFlag(), c.QuoteList);
    }
    // A table without CFGCODE: one box per row, and loading goes on.
    DataResources = std::make_unique<TDataResourceManager>();
    const std::string file = Sandbox.Root() + "bad.Dat";
    WriteWholeFile(file, BuildDataFile({BuildTableBlock("TB_WH_COMDBCONFIG", {{"CFGID", ftInteger, 0}}, {{"1012"}, {"1097"}}),
                                        BuildTableBlock("TB_JQ_WARE", {{"WAREID", ftString, 8}, {"MinSetNum", ftString, 8}},
                                                        {{"A001", "5"}})}));
    DataResources->LoadFile(file);
    Host.Boxes.clear();
    LoadSystemParams();
    LoadWareParams();
    ASSERT_EQ(Host.Boxes.size(), 3u);
    EXPECT_EQ(Host.Boxes[0].Kind, "error");
    EXPECT_EQ(Host.Boxes[0].Text.rfind("[TB_WH_COMDBCONFIG]系统参数加载失败,原因:", 0), 0u) << Host.Boxes[0].Text;
    EXPECT_EQ(Host.Boxes[2].Text.rfind("[TB_JQ_WARE]系统参数加载失败,原因:", 0), 0u) << Host.Boxes[2].Text;
    DataResources.reset();
}

TEST_F(TradeInstancesTest, PricesAndAmountsConvertExactly)
{
    InitTradeInstances();
    struct Format {
        const char* Digits;
        std::string Text;
    };
    for (const Format& f : {Format{"2", "0.##"}, Format{"x", "0.##"}, Format{"0", "0."}, Format{"-4", "0."},
                            Format{"30", "0." + std::string(22, '#')}, Format{"99999999999", "0.##"}})
        EXPECT_EQ(PriceDisplayFormat(f.Digits), f.Text) << f.Digits;

    struct Case {
        const char* Name;
        std::string Lot, Price, Funds, Amount;
        std::int64_t Quantity;
    };
    const std::vector<Case> cases = {
        {"lots of 100", "100", "12.5", "0", "10000", 800},
        {"no lot", "0", "12.5", "0", "10000", 0},
        {"no price", "100", "0", "0", "10000", 0},
        {"amount 0 takes the funds", "10", "4650", "100000", "0", 20},
        {"negative funds", "10", "4650", "-5", "0", 0},
        {"exact quotient", "1", "0.1", "0", "0.7", 7},
        {"too many to travel", "1", "0.01", "0", "10000000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::string record(JQWareInfoRecordSize, '\0');
        record.replace(433, c.Lot.size(), c.Lot);
        record.replace(88, c.Price.size(), c.Price);
        record.replace(58, c.Funds.size(), c.Funds);
        FakeChannel channel;
        channel.Script(5377, {"00000", record, 1, true});
        TradeService = &channel;
        WareInfo = TDataBase::Create<TQueryWareInfo>();
        ASSERT_TRUE(WareInfo->QueryWare("A001"));
        EXPECT_EQ(MoneyToQuantity(Currency::Parse(c.Amount)), c.Quantity);
        WareInfo.reset();
        TradeService = &Trade;
    }
}

TEST_F(TradeInstancesTest, SimpleQueriesGiveADataSetOrNothing)
{
    InitTradeInstances();
    auto data = std::make_shared<TMemTable>();
    data->FieldDefs().Add("PAYMONEY", ftString, 20);
    data->CreateDataSet();
    TDataInfo answer;
    answer.Kind = dkDataSet;
    answer.DataSet = data;
    Host.QueryAnswers[{"PBTrade.Simple", 50006}] = answer;
    TDataInfo text;
    text.Kind = dkText;
    Host.QueryAnswers[{"PBTrade.Simple", 50007}] = text;
    EXPECT_EQ(QuerySimpleData("50006", nullptr), data);
    EXPECT_EQ(QuerySimpleData(" ", nullptr), nullptr);
    EXPECT_EQ(QuerySimpleData("50007", nullptr), nullptr);
    EXPECT_TRUE(Host.Boxes.empty());
    EXPECT_EQ(QuerySimpleData("50008", nullptr), nullptr);
    ASSERT_EQ(Host.Boxes.size(), 1u);
    EXPECT_EQ(Host.Boxes[0], (FakeModuleHost::Box{"error", "no data"}));
}

TEST_F(TradeInstancesTest, FreeingLeavesEveryReferenceEmpty)
{
    InitTradeInstances();
    GlobalQueryPacket = TDataBase::Create<TQueryPacket>(5426);
    FreeTradeInstances();
    EXPECT_EQ(DataResources, nullptr);
    EXPECT_EQ(GlobalWareKindInfo, nullptr);
    EXPECT_EQ(WareParamsInfo, nullptr);
    EXPECT_EQ(GlobalWareList, nullptr);
    EXPECT_EQ(WareInfo, nullptr);
    EXPECT_EQ(PrepDataStore, nullptr);
    EXPECT_EQ(SpotPrepDataStore, nullptr);
    EXPECT_EQ(EntrustPrepDataStore, nullptr);
    EXPECT_EQ(IFDataStore, nullptr);
    EXPECT_EQ(UDDataStore, nullptr);
    EXPECT_EQ(GlobalDownOrder, nullptr);
    EXPECT_EQ(GlobalAutoBackOrder, nullptr);
    EXPECT_EQ(GlobalAutoBackDeclare, nullptr);
    EXPECT_EQ(GlobalCallBoard, nullptr);
    EXPECT_EQ(WareOtherParamsList, nullptr);
    EXPECT_EQ(GlobalQueryPacket, nullptr);
    EXPECT_EQ(WareNameList, nullptr);
    EXPECT_FALSE(SelfParamsExist());
    EXPECT_FALSE(ParamsExist());
    // Nothing listens on the channels any more.
    EXPECT_TRUE(Trade.Subscriptions.empty());
}

} // namespace
