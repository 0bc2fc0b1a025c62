// The market server's wares and deals come from its data folder: an edited file changes the
// answers, a damaged one keeps the server from starting and says which file and line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "MarketSim/MarketData.h"
#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Tests/EndToEnd/EndToEndSupport.h"
#include "Tests/EndToEnd/FolderDispatch.h"

namespace {

namespace fs = std::filesystem;

// A copy of the shipped data folder that a test may edit; removed at the end.
class TDataFolder {
public:
    TDataFolder()
    {
        static int serial = 0;
        FPath = testing::TempDir() + "marketdata-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + "/";
        fs::create_directories(FPath);
        for (const char* name : {"Traders.ini", "Wares.txt", "Deals.txt"})
            fs::copy_file(EndToEnd::MarketData() + "/" + name, FPath + name);
    }
    ~TDataFolder()
    {
        std::error_code ignored;
        fs::remove_all(FPath, ignored);
    }
    TDataFolder(const TDataFolder&) = delete;
    TDataFolder& operator=(const TDataFolder&) = delete;

    const std::string& Path() const { return FPath; }

    // Replaces the first occurrence of a UTF-8 text in the GBK file; fails the test without one.
    void Replace(const std::string& name, const std::string& from, const std::string& to) const
    {
        std::string bytes = ReadWholeFile(FPath + name);
        const std::string gbkFrom = Gbk::FromUtf8(from);
        auto at = bytes.find(gbkFrom);
        ASSERT_NE(at, std::string::npos) << from << " not in " << name;
        bytes.replace(at, gbkFrom.size(), Gbk::FromUtf8(to));
        WriteWholeFile(FPath + name, bytes);
    }

    void Remove(const std::string& name) const { fs::remove(FPath + name); }
    void Write(const std::string& name, const std::string& bytes) const { WriteWholeFile(FPath + name, bytes); }

private:
    std::string FPath;
};

// The answer to a query of T0001 (or the trader given) through the handlers, as on the wire.
TWirePacket Ask(const std::string& folder, std::uint16_t code, const std::string& wareID,
                const std::string& trader = "T0001")
{
    return EndToEnd::AskFieldListAnswers(folder, code, "TRADERID=" + trader + "\x04TRADPWD=pw\x04WAREID=" + wareID + "\x04");
}

using Rows = std::vector<std::vector<std::string>>;

TEST(MarketData, EditedFilesChangeTheAnswers)
{
    TDataFolder folder;
    const std::string shippedAnswer = Ask(folder.Path(), 5424, "A001").Body;
    folder.Replace("Wares.txt", "A001|5115.00", "A001|5200.00");
    folder.Replace("Wares.txt", "鑫华|1#电解铜", "鑫华 | 2#电解铜 ");
    const std::string added = "\r\n; a ware added at the end\r\nC001|9|8|1|1|1|1|1|1|1|1|1|1|1|1|新牌|新品|新库\r\n";
    folder.Write("Wares.txt", ReadWholeFile(folder.Path() + "Wares.txt") + Gbk::FromUtf8(added));
    folder.Replace("Deals.txt", "T0001|C0000102", "T0002|C0000102");

    TWirePacket ware = Ask(folder.Path(), 5424, "A001");
    EXPECT_EQ(ware.ReturnCode, "00000");
    EXPECT_NE(ware.Body, shippedAnswer);
    EXPECT_EQ(ware.Body, FieldListBody(WareParamColumns(), {{"A001", "5200.00", "4185.00", "10", "5.00", "500", "200",
                                                             "150", "120", "80", "60", "40", "300", "100", "30", "鑫华",
                                                             "2#电解铜", "上海一号库"}}));
    EXPECT_EQ(Ask(folder.Path(), 5424, "c001").Body,
              FieldListBody(WareParamColumns(), {{"C001", "9", "8", "1", "1", "1", "1", "1", "1", "1", "1", "1", "1",
                                                  "1", "1", "新牌", "新品", "新库"}}));

    const Rows t1 = {
        {"C0000101", "O0000011", "A001", "电解铜", "B", "4650.00", "20", "09:31:05", "20", "G", "A", "186.00"},
        {"C0000103", "O0000015", "A001", "电解铜", "S", "4662.50", "5", "13:45:10", "5", "Z", "C", "46.63"}};
    EXPECT_EQ(Ask(folder.Path(), 5431, "").Body, FieldListBody(DealListColumns(), t1));
    const Rows t2 = {
        {"C0000102", "O0000012", "B001", "玉米", "S", "30.20", "500", "10:02:47", "500", "Z", "C", "30.20"},
        {"C0000201", "O0000021", "A002", "锌锭", "B", "2215.00", "40", "11:20:00", "40", "G", "B", "177.20"}};
    EXPECT_EQ(Ask(folder.Path(), 5431, "", "T0002").Body, FieldListBody(DealListColumns(), t2));

    // Taking a ware out leaves the scripted refusal.
    folder.Replace("Wares.txt", "B001|", "; B001|");
    TWirePacket gone = Ask(folder.Path(), 5424, "B001");
    EXPECT_EQ(gone.ReturnCode, "20001");
    EXPECT_EQ(Gbk::ToUtf8(gone.Body), "商品[B001]不存在");
}

TEST(MarketData, DamagedFilesAreRefusedWithTheirNameAndLine)
{
    struct Case {
        const char* What;
        std::function<void(const TDataFolder&)> Damage;
        std::string Says;
    };
    const Case cases[] = {
        {"a renamed column", [](const TDataFolder& f) { f.Replace("Wares.txt", "|HOURSE", "|HOUSE"); },
         "Wares.txt line 6: the header must be \"WAREID|LIMITUP|"},
        {"a value missing", [](const TDataFolder& f) { f.Replace("Wares.txt", "A002|2420.00|", "A002|"); },
         "Wares.txt line 8: 17 values where the header has 18"},
        {"a value too many", [](const TDataFolder& f) { f.Replace("Deals.txt", "|177.20", "|177.20|x"); },
         "Deals.txt line 10: 14 values where the header has 13"},
        {"a ware twice", [](const TDataFolder& f) { f.Replace("Wares.txt", "B001|", "a001|"); },
         "Wares.txt line 9: the ware a001 is there twice"},
        {"a deal without ware", [](const TDataFolder& f) { f.Replace("Deals.txt", "O0000012|B001|", "O0000012||"); },
         "Deals.txt line 8: the deal needs TRADERID, CONTNO and WAREID"},
        {"a binary file",
         [](const TDataFolder& f) { f.Replace("Deals.txt", "C0000103", "C00" + std::string(1, '\0') + "0103"); },
         "Deals.txt line 9: not a text line"},
        {"only comments", [](const TDataFolder& f) { f.Write("Deals.txt", "; nothing\r\n\r\n"); },
         "Deals.txt: no header line"},
        {"a missing file", [](const TDataFolder& f) { f.Remove("Wares.txt"); }, "no Wares.txt in the data folder "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TDataFolder folder;
        c.Damage(folder);
        try {
            TMarketData::Load(folder.Path());
            ADD_FAILURE() << "loaded";
        } catch (const Exception& e) {
            EXPECT_NE(e.Message().find(c.Says), std::string::npos) << e.Message();
        }
    }
}

TEST(MarketData, TheServerRefusesToStartOnADamagedFile)
{
    TDataFolder folder;
    folder.Replace("Deals.txt", "|46.63", "");
    EndToEnd::TChildProcess market({EndToEnd::MarketBinary(), "127.0.0.1:0", folder.Path()});
    EXPECT_EQ(market.Wait(10000), 1);
    const std::string output = market.Output();
    EXPECT_NE(output.find("yjmarket: " + folder.Path() + "Deals.txt line 9: 12 values where the header has 13"),
              std::string::npos)
        << output;
    EXPECT_EQ(output.find("listening on"), std::string::npos) << output;
}

} // namespace
