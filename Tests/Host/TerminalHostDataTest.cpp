#include "Host/TerminalHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Base/Files.h"
#include "Platform/Data/DataSet.h"
#include "Platform/Data/Field.h"

namespace {

namespace fs = std::filesystem;

class TerminalHostDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        Path = (fs::temp_directory_path() / ("yj-host-data-" + std::to_string(::getpid()) + ".ini")).string();
        WriteWholeFile(Path, "[PBTrade.Simple]\n50006=PAYMONEY:1200.50; RECMONEY:300\n50007=;\n");
        Host = std::make_unique<TTerminalHost>(THostSettings::Load(Path), [this](const std::string& line) { Output.push_back(line); });
    }
    void TearDown() override { fs::remove(Path); }

    std::string Path;
    std::vector<std::string> Output;
    std::unique_ptr<TTerminalHost> Host;
};

TEST_F(TerminalHostDataTest, APointerBlockIsCopiedSoTheHostOwnsItsBytes)
{
    auto block = std::make_unique<std::string>(189, 'M');
    TDataInfo info;
    info.Kind = dkPointer;
    info.Pointer = block->data();
    info.PointerSize = block->size();
    Host->SetData("ShortMoney", info);
    (*block)[0] = 'X';
    block.reset();
    TDataInfo kept;
    ASSERT_TRUE(Host->GetData("ShortMoney", kept));
    ASSERT_EQ(kept.PointerSize, 189u);
    EXPECT_EQ(std::string(static_cast<const char*>(kept.Pointer), 189), std::string(189, 'M'));
    // A text replaces the block.
    TDataInfo text;
    text.Kind = dkText;
    text.Text = "WareKinds";
    Host->SetData("ShortMoney", text);
    ASSERT_TRUE(Host->GetData("ShortMoney", kept));
    EXPECT_EQ(kept.Pointer, nullptr);
    EXPECT_EQ(kept.Text, "WareKinds");
}

TEST_F(TerminalHostDataTest, SimpleQueriesAreAnsweredFromTheSettings)
{
    TDataInfo info;
    ASSERT_TRUE(Host->QueryData("PBTrade.Simple", 50006, info));
    ASSERT_EQ(info.Kind, dkDataSet);
    ASSERT_NE(info.DataSet, nullptr);
    EXPECT_EQ(info.DataSet->RecordCount(), 1);
    EXPECT_EQ(info.DataSet->FieldByName("PAYMONEY")->AsString(), "1200.50");
    EXPECT_EQ(info.DataSet->FieldByName("RECMONEY")->AsString(), "300");
    for (auto [name, code] : {std::pair<const char*, int>{"PBTrade.Simple", 50099}, {"Other", 50006}, {"PBTrade.Simple", 50007}}) {
        TDataInfo none;
        EXPECT_FALSE(Host->QueryData(name, code, none)) << name << code;
        EXPECT_FALSE(none.Text.empty());
    }
}

} // namespace
