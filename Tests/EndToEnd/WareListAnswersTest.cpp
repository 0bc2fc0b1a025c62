// The market server's ware list (5425) and goods lots (5426) come from "WareKinds.txt" and
// "GoodsLots.txt" of its data folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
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

// Requests of these tests go through this one call, so a test names just the data folder, the
// function code and the body. The folder is passed with its closing slash.
TWirePacket Ask(const std::string& folder, std::uint16_t code, const std::string& body)
{
    return EndToEnd::AskFieldListAnswers(folder, code, body);
}

// A field list is NAME=value pairs, and here a 0x04 closes each pair, the last one too. The
// literal needs no split after \x04, since T is no hexadecimal digit.
const std::string Identity = "TRADERID=T0001\x04TRADPWD=pw\x04";

// The slash is added here because callers append a file name straight to the result.
std::string Shipped()
{
    return EndToEnd::MarketData() + "/";
}

// A data folder with the traders, wares and deals of the shipped one and the given ware-list
// files; removed at the end.
class TFolder {
public:
    TFolder()
    {
        // Counts the folders made by this process. Together with the process id it keeps names
        // apart both within one run and between test programs running side by side: process 4711
        // makes warelist-4711-1/, then warelist-4711-2/.
        static int serial = 0;
        FPath = testing::TempDir() + "warelist-" + std::to_string(::getpid()) + "-" + std::to_string(++serial) + "/";
        fs::create_directories(FPath);
        // WareKinds.txt and GoodsLots.txt are left out on purpose: a test starts without them and
        // writes the one it is about.
        for (const char* name : {"Traders.ini", "Wares.txt", "Deals.txt"})
            fs::copy_file(Shipped() + name, FPath + name);
    }
    ~TFolder()
    {
        // The overload with an error code does not throw on a file system error. A destructor that
        // lets an exception out ends the whole test program.
        std::error_code ignored;
        fs::remove_all(FPath, ignored);
    }
    // Tests spell their text in UTF-8 like this source, while the file on disk gets GBK.
    void Write(const std::string& name, const std::string& utf8) const
    {
        WriteWholeFile(FPath + name, Gbk::FromUtf8(utf8));
    }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

TEST(WareListAnswers, TheWareListCarriesEveryWareWithItsKind)
{
    TWirePacket answer = Ask(Shipped(), 5425, Identity);
    EXPECT_EQ(answer.Code, 5425);
    EXPECT_EQ(answer.ReturnCode, "00000");
    // The tabular body byte for byte: 0x06 before each record, 0x01 between values, GBK.
    const std::string expected = "\x06WAREID\x01WARENAME\x01WARETYPE\x01WAREKINDID\x01WAREKINDNAME"
                                 "\x06" "A001\x01" "电解铜\x01" "8\x01" "K01\x01" "有色金属"
                                 "\x06" "A002\x01" "锌锭\x01" "8\x01" "K01\x01" "有色金属"
                                 "\x06" "B001\x01" "玉米\x01" "8\x01" "K02\x01" "农产品"
                                 "\x06" "A901\x01" "铜价指数\x01" "1\x01" "K01\x01" "有色金属";
    EXPECT_EQ(answer.Body, Gbk::FromUtf8(expected));
    // Checked once more without the GBK conversion: 1 separator, 6 letters and 1 separator make
    // the 8 bytes.
    EXPECT_EQ(answer.Body.substr(0, 8), "\x06WAREID\x01");
}

TEST(WareListAnswers, TheGoodsLotsCarryBrandSpecAndWarehouse)
{
    TWirePacket answer = Ask(Shipped(), 5426, Identity);
    EXPECT_EQ(answer.ReturnCode, "00000");
    // BRAND starts with a hexadecimal digit, hence the split before it. Column names are compared
    // letter for letter, HOURSE included.
    const std::string expected = "\x06WAREID\x01SUBWAREID\x01" "BRAND\x01SPEC\x01HOURSE"
                                 "\x06" "A001\x01" "A00101\x01" "鑫华\x01" "1#电解铜\x01" "上海一号库"
                                 "\x06" "A001\x01" "A00102\x01" "江铜\x01" "1#电解铜\x01" "上海二号库"
                                 "\x06" "A002\x01" "A00201\x01" "金桥\x01" "0#锌锭\x01" "天津港库"
                                 "\x06" "B001\x01" "B00101\x01" "北方\x01" "优质玉米\x01" "大连北良库";
    EXPECT_EQ(answer.Body, Gbk::FromUtf8(expected));
}

TEST(WareListAnswers, AnUnknownTraderIsRefused)
{
    for (std::uint16_t code : {5425, 5426}) {
        TWirePacket answer = Ask(Shipped(), code, "TRADERID=NOBODY\x04TRADPWD=pw\x04");
        EXPECT_EQ(answer.ReturnCode, "10001");
        EXPECT_EQ(Gbk::ToUtf8(answer.Body), "交易员代码不存在");
        // A known trader whose body lacks TRADPWD gets a different code from the unknown trader,
        // so the two refusals can be told apart.
        EXPECT_EQ(Ask(Shipped(), code, "TRADERID=T0001\x04").ReturnCode, "10002");
    }
}

TEST(WareListAnswers, AFolderWithoutTheFilesAnswersNoRows)
{
    TFolder folder;
    // Even without the file the body carries the header record, so a reader still learns the
    // columns. The names are plain ASCII and need no conversion.
    EXPECT_EQ(Ask(folder.Path(), 5425, Identity).Body, "\x06WAREID\x01WARENAME\x01WARETYPE\x01WAREKINDID\x01WAREKINDNAME");
    EXPECT_EQ(Ask(folder.Path(), 5426, Identity).Body, "\x06WAREID\x01SUBWAREID\x01" "BRAND\x01SPEC\x01HOURSE");
    // A header alone is a table without rows.
    folder.Write("warekinds.TXT", "WAREID|WARENAME|WARETYPE|WAREKINDID|WAREKINDNAME\r\n");
    EXPECT_EQ(Ask(folder.Path(), 5425, Identity).ReturnCode, "00000");
}

TEST(WareListAnswers, DamagedFilesAreRefusedWithTheirNameAndLine)
{
    struct Case {
        const char* File;
        const char* Text;
        const char* Says;
    };
    const Case cases[] = {
        {"WareKinds.txt", "WAREID|WARENAME|WARETYPE|KINDID|WAREKINDNAME\r\n", "WareKinds.txt line 1: the header must be"},
        {"WareKinds.txt", "; c\r\nWAREID|WARENAME|WARETYPE|WAREKINDID|WAREKINDNAME\r\nA001|铜|8|01\r\n",
         "WareKinds.txt line 3: 4 values where the header has 5"},
        {"WareKinds.txt", "WAREID|WARENAME|WARETYPE|WAREKINDID|WAREKINDNAME\r\nA001|铜|8|01|金属\r\na001|铜|8|01|金属\r\n",
         "WareKinds.txt line 3: the ware a001 is there twice"},
        {"WareKinds.txt", "WAREID|WARENAME|WARETYPE|WAREKINDID|WAREKINDNAME\r\n|铜|8|01|金属\r\n",
         "WareKinds.txt line 2: the ware kind row has no WAREID"},
        {"GoodsLots.txt", "WAREID|SUBWAREID|BRAND|SPEC|HOURSE\r\nA001||牌|规格|库\r\n",
         "GoodsLots.txt line 2: the goods lot needs WAREID and SUBWAREID"},
        {"GoodsLots.txt", "WAREID|SUBWAREID|BRAND|SPEC|HOURSE\r\nA001|L1|牌|规格|库\r\nA001|l1|牌|规格|库\r\n",
         "GoodsLots.txt line 3: the goods lot A001/l1 is there twice"},
        {"GoodsLots.txt", "; only comments\r\n", "GoodsLots.txt: no header line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Says);
        // A new folder for each case, so that one damaged file cannot spoil the next case.
        TFolder folder;
        folder.Write(c.File, c.Text);
        try {
            // Loading is called directly, with no request in between, because the exception itself
            // is under test.
            TMarketData::Load(folder.Path());
            ADD_FAILURE() << "loaded";
        } catch (const Exception& e) {
            // Looks for a part of the message, so the text may go on after it, as the header case
            // does.
            EXPECT_NE(e.Message().find(c.Says), std::string::npos) << e.Message();
        }
    }
}

} // namespace
