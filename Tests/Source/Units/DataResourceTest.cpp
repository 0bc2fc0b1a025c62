#include "Source/Units/uDataResource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Data/Field.h"
#include "Source/Units/uSysLogManager.h"

namespace {

namespace fs = std::filesystem;

std::string Int32(std::int32_t value)
{
    std::string bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
    return bytes;
}

std::string Block(const std::string& name, const std::vector<std::vector<std::string>>& rows)
{
    return BuildTableBlock(name, {{"CODE", ftString, 8}, {"N", ftInteger, 0}, {"名称", ftString, 20}, {"X", ftFloat, 15}},
                           rows);
}

std::vector<std::vector<std::string>> Rows(const TDataSet& constTable)
{
    auto& table = const_cast<TDataSet&>(constTable);
    std::vector<std::vector<std::string>> rows;
    for (table.First(); !table.Eof(); table.Next()) {
        std::vector<std::string> row;
        for (int i = 0; i < table.FieldCount(); ++i)
            row.push_back(table.Fields(i)->AsString());
        rows.push_back(row);
    }
    return rows;
}

class DataResourceTest : public testing::Test {
protected:
    void SetUp() override
    {
        Folder = (fs::temp_directory_path() / ("yj-dat-" + std::to_string(::getpid()))).string() + "/";
        fs::remove_all(Folder);
        fs::create_directories(Folder + "sub");
        SetSysLogDebugOutput([this](const std::string& line) { Debug.push_back(line); });
    }
    void TearDown() override
    {
        SetSysLogDebugOutput(nullptr);
        fs::remove_all(Folder);
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        WriteWholeFile(Folder + name, bytes);
        return Folder + name;
    }

    std::string Folder;
    std::vector<std::string> Debug;
    TDataResourceManager Tables;
};

TEST_F(DataResourceTest, BlocksBecomeTablesFoundByNameIgnoringCase)
{
    const std::string file = BuildDataFile({Block("TB_ONE", {{"A1", "12", "电解铜", "1.5"}, {"B2", "", "玉米", "2"}}),
                                            Block("TB_EMPTY", {})});
    // A zero length before a block is no block.
    Tables.LoadFile(Write("one.Dat", Int32(0) + file));
    EXPECT_TRUE(Debug.empty()) << Debug.front();
    ASSERT_EQ(Tables.Count(), 2);
    TMemDataSetEx* one = Tables.Find("tb_one");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->TableName(), "TB_ONE");
    EXPECT_EQ(one->RecNo(), 1);
    EXPECT_EQ(Rows(*one), (std::vector<std::vector<std::string>>{{"A1", "12", "电解铜", "1.5"}, {"B2", "", "玉米", "2"}}));
    EXPECT_EQ(one->FieldByName("N")->DataType(), ftInteger);
    EXPECT_EQ(one->FieldByName("名称")->Size(), 20);
    TMemDataSetEx* empty = Tables.Find("TB_EMPTY");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->Active());
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_EQ(empty->FieldCount(), 4);
    EXPECT_EQ(Tables.Find("TB_NONE"), nullptr);
}

TEST_F(DataResourceTest, ALaterBlockOfTheSameNameReplacesTheTable)
{
    Tables.LoadFile(Write("a.Dat", BuildDataFile({Block("TB_X", {{"OLD", "1", "a", "1"}})})));
    Tables.LoadFile(Write("b.Dat", BuildDataFile({BuildTableBlock("tb_x", {{"ONLY", ftString, 4}}, {{"NEW"}})})));
    ASSERT_EQ(Tables.Count(), 1);
    EXPECT_EQ(Rows(*Tables.Find("TB_X")), (std::vector<std::vector<std::string>>{{"NEW"}}));
}

TEST_F(DataResourceTest, ADamagedBlockEndsItsFileAndReplacesNothing)
{
    const std::string good = Block("TB_GOOD", {{"A1", "1", "x", "1"}});
    std::string unknownType = BuildTableBlock("TB_BAD", {{"F", ftString, 4}}, {{"v"}});
    unknownType[30 + 3 + 2] = static_cast<char>(99);  // the type byte after "F" and its separator
    std::string hugeSize = BuildTableBlock("TB_HUGE", {{"F", ftString, 0xFFFF}}, {{"v"}});
    struct Case {
        const char* Name;
        std::string Bytes;
        bool HugeLoaded;
    };
    const std::vector<Case> cases = {
        {"negative length", Int32(-5) + "xxxxx", false},
        {"length past the end", Int32(1000) + "short", false},
        {"a short length at the end", std::string("\x05\x00", 2), false},
        {"block ending inside its rows", Int32(static_cast<std::int32_t>(good.size() - 3)) + good.substr(0, good.size() - 3), false},
        {"unknown field type", BuildDataFile({unknownType}), false},
        {"a value its field refuses", BuildDataFile({Block("TB_V", {{"A1", "not a number", "x", "1"}})}), false},
        {"a size beyond the block", BuildDataFile({hugeSize}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Debug.clear();
        TDataResourceManager tables;
        tables.LoadFile(Write("first.Dat", BuildDataFile({good}) + c.Bytes + BuildDataFile({Block("TB_AFTER", {})})));
        // What came before stays; nothing of the damaged block; the rest of the file is not read.
        EXPECT_NE(tables.Find("TB_GOOD"), nullptr);
        EXPECT_EQ(tables.Find("TB_AFTER") != nullptr, c.HugeLoaded);
        EXPECT_EQ(tables.Count(), c.HugeLoaded ? 3 : 1);
        if (c.HugeLoaded) {
            EXPECT_LE(tables.Find("TB_HUGE")->FieldByName("F")->Size(), static_cast<int>(hugeSize.size()));
            EXPECT_TRUE(Debug.empty());
        } else {
            ASSERT_EQ(Debug.size(), 1u);
            EXPECT_EQ(Debug[0].rfind("从[" + Folder + "first.Dat]文件中加载数据集失败,原因:", 0), 0u) << Debug[0];
        }
    }
}

TEST_F(DataResourceTest, AFileCutAnywhereLoadsOnlyItsWholeBlocks)
{
    const std::string first = Block("TB_A", {{"A1", "1", "电解铜", "1.5"}});
    const std::string file = BuildDataFile({first, Block("TB_B", {{"B1", "2", "玉米", "2"}})});
    const std::size_t firstEnd = 4 + first.size();
    for (std::size_t cut = 0; cut <= file.size(); ++cut) {
        SCOPED_TRACE(cut);
        TDataResourceManager tables;
        tables.LoadFile(Write("cut.Dat", file.substr(0, cut)));
        EXPECT_EQ(tables.Find("TB_A") != nullptr, cut >= firstEnd);
        EXPECT_EQ(tables.Find("TB_B") != nullptr, cut == file.size());
    }
}

TEST_F(DataResourceTest, TheFileListNamesOnlyDatFilesInsideTheFolder)
{
    Write("Upper.DAT", BuildDataFile({Block("TB_UPPER", {})}));
    Write("sub/Inner.dat", BuildDataFile({Block("TB_INNER", {})}));
    Write("plain.dat.bak", BuildDataFile({Block("TB_BAK", {})}));
    Write("sub/../../outside.Dat", BuildDataFile({Block("TB_OUTSIDE", {})}));
    Write("FileList.ini",
          "[FileList]\r\nupper.dat=1\r\nsub\\Inner.dat=1\r\nplain.dat.bak=1\r\n../outside.Dat=1\r\n/etc/passwd.Dat=1\r\n"
          "missing.Dat=1\r\n");
    Tables.LoadFolder(Folder);
    EXPECT_NE(Tables.Find("TB_UPPER"), nullptr);
    EXPECT_NE(Tables.Find("TB_INNER"), nullptr);
    EXPECT_EQ(Tables.Find("TB_BAK"), nullptr);
    EXPECT_EQ(Tables.Find("TB_OUTSIDE"), nullptr);
    EXPECT_EQ(Tables.Count(), 2);
    fs::remove(Folder + "../outside.Dat");
    // Without a list nothing loads and nothing is said.
    TDataResourceManager none;
    fs::remove(Folder + "FileList.ini");
    Debug.clear();
    none.LoadFolder(Folder);
    EXPECT_EQ(none.Count(), 0);
}

TEST(DataFileText, TheSampleTablesAreWhatTheirTextSays)
{
    const std::string folder = std::string(YJ_SOURCE_DIR) + "/Install/Data/";
    EXPECT_EQ(BuildDataFileFromText(ReadWholeFile(folder + "Tables.txt")), ReadWholeFile(folder + "SysParams.Dat"));
    TDataResourceManager tables;
    tables.LoadFolder(folder);
    ASSERT_NE(tables.Find("TB_WH_COMDBCONFIG"), nullptr);
    ASSERT_NE(tables.Find("TB_JQ_WARE"), nullptr);
    EXPECT_EQ(tables.Find("TB_JQ_WARE")->FieldByName("WAREKINDNAME")->DataType(), ftString);
}

TEST(DataFileText, MistakesAreNamedByTheirLine)
{
    struct Case {
        const char* Text;
        const char* Error;
    };
    for (const Case& c : {Case{"table T\nfields A:1:4\nrow x|y\nend\n", "第4行:表[T]有一行的值数与字段数不符"},
                          Case{"table T\nfields A\nend\n", "第2行:字段应写作NAME:TYPE[:SIZE]"},
                          Case{"\n# note\nrow x\n", "第3行:无法识别的行[row x]"},
                          Case{"table T\nfields A:1:4\n", "第2行:表[T]没有end"}}) {
        try {
            BuildDataFileFromText(c.Text);
            ADD_FAILURE() << c.Text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), c.Error);
        }
    }
}

} // namespace
