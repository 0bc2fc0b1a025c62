// The grid layouts of the sample installation: every query page the guide file can name is
// formatted from the shipped dictionary (plain and packed) without an error, with the columns
// and data-set fields that its page reads.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uXMLGrid.h"
#include "Tests/Platform/VCL/VclTestUtil.h"
#include "Tests/Support/RecordingWindow.h"

namespace {

using Received = RecordingWindow::Received;

const std::string InstallDir = std::string(YJ_SOURCE_DIR) + "/Install/";

// The query pages with their layouts and the fields their code reads from the rows: the page
// base (BSFLAG and PRICE are drawn when present, nothing requires them), the cancellations of
// the unfilled orders, the closing dialog opened from the holdings pages, the goods-acceptance
// fill and the pre-set lists.
struct TPage {
    std::string Frame;
    std::string Grid;
    std::vector<std::string> Fields;
};

const std::vector<std::string> ClosingFields = {"WAREID", "ORDTYPE", "CONTPRICE", "CONTDATE", "CONTTIME", "CONTNO",
                                                "WARRANTMODE", "SUBWAREID", "CANNUM", "CONTVOLUME", "OVERNUM", "SETNUM"};

const std::vector<TPage> Pages = {
    {"TYJFrameQueryOrder", "YJQueryOrderGrid", {"ORDNO", "WAREID", "PRICE"}},
    {"TYJFrameQueryRepeal", "YJQueryRepealGrid", {"ORDNO", "WAREID", "PRICE"}},
    {"TYJFrameQueryNoCont", "YJQueryNoContGrid", {"CHECK", "ORDNO", "ORDDATE", "WAREID", "PRICE"}},
    {"TYJFrameQueryCont", "YJQueryContGrid", {"CONTNO", "WAREID", "PRICE"}},
    {"TYJFrameQueryGoods", "YJQueryGoodsGrid", {"WAREID", "SUBWAREID"}},
    {"TYJFrameQueryBSFinish", "YJQueryBSFinishContGrid", {"WAREID", "CONTNO"}},
    {"TYJFrameQueryBSCont", "YJQueryBSHoldGrid", ClosingFields},
    {"TYJFrameQueryBSToDayCont",
     "YJQueryContGrid",
     {"WAREID", "ORDTYPE", "PRICE", "CONTDATE", "CONTTIME", "CONTNO", "WARRANTMODE", "SUBWAREID", "CANNUM"}},
    {"TYJFrameQueryBSPropertyDetail", "YJQueryBSPropertyDetailGrid", ClosingFields},
    {"TYJFrameQueryBSPropertySum", "YJQueryHoldTotalGrid", {"WAREID"}},
    {"TYJFrameQueryEntrustFinish", "YJQueryEntrustFinishGrid", {"ORDNO", "WAREID"}},
    {"TYJFrameQueryMoneyAcceptDetail", "YJQueryMoneyAcceptDetailGrid", {"WAREID"}},
    {"TYJFrameQueryMoneyAcceptSum", "YJQueryMoneyAcceptSumGrid", {"WAREID"}},
    {"TYJFrameQueryEntrustPropertyDetail", "YJQueryMoneyAcceptDetailGrid2", {"WAREID"}},
    {"TYJFrameQueryEntrustPropertySum", "YJQueryMoneyAcceptSumGrid2", {"WAREID"}},
    {"TYJFrameQueryMoneyApply", "YJQueryMoneyApplyGrid", {"APPLYNO"}},
    {"TYJFrameQueryGoodsAcceptDetail",
     "YJQueryGoodsAcceptGrid",
     {"ORDERNO", "CONTNO", "WAREID", "BSFLAG", "ABFLAG", "PRICE", "NUM", "BAILMONEY", "COMMMONEY", "FLATMONEY",
      "ORDERTYPE", "DBFLAG", "TRADETYPE", "DATE", "TIME"}},
    {"TYJFrameQuerySpotPrep",
     "YJQuerySpotPrep",
     {"CHECK", "WATERID", "STATE", "MEMO", "WAREID", "ORDTYPE", "SUBWAREID", "PRICE", "ORDVOLUME", "PARAMS"}},
    {"TYJFrameQueryEntrustPrep", "YJQueryEntrustPrep", {"CHECK", "WATERID", "STATE", "MEMO", "WAREID", "ORDKIND", "ORDVOLUME"}},
};

// Pages of the guide file that hold no grid of their own, and the containers with their tabs.
const std::set<std::string> NoGrid = {"TFrameAutoBack", "TYJFrameMoney"};
const std::map<std::string, std::vector<std::string>> Containers = {
    {"TYJFrameBSEntrustHoldQuery",
     {"TYJFrameQueryBSToDayCont", "TYJFrameQueryBSPropertyDetail", "TYJFrameQueryBSPropertySum"}},
    {"TYJFrameQueryMoneyAccept", {"TYJFrameQueryMoneyAcceptDetail", "TYJFrameQueryMoneyAcceptSum"}},
    {"TYJFrameQueryProperty", {"TYJFrameQueryEntrustPropertyDetail", "TYJFrameQueryEntrustPropertySum"}},
    {"TYJFrameQueryGoodsAccept", {"TYJFrameQueryGoodsAcceptDetail", "TYJFrameQueryGoodsAcceptSum"}},
    {"TYJFrameQueryMoneyApplyMSG", {"TYJFrameQueryMoneyApply"}},
};
// Tabs that share a layout with another page.
const std::map<std::string, std::string> SameLayout = {
    {"TYJFrameQueryGoodsAcceptSum", "TYJFrameQueryGoodsAcceptDetail"},
};

struct TDictionaryFile {
    std::string Name;
};
void PrintTo(const TDictionaryFile& file, std::ostream* os) { *os << file.Name; }

class XMLGridLayoutsTest : public VclTest::World, public testing::WithParamInterface<TDictionaryFile> {
protected:
    void SetUp() override
    {
        const std::string file = InstallDir + "Common/Quarlen/" + GetParam().Name;
        Strings = TStringXML::Create(file);
        Grids = TGridXML::Create(file);
        Grid = new TcxGrid(&Form);
        Grid->SetParent(&Form);
        View = new TcxGridDBTableView(&Form);
        Grid->Levels()->SetGridView(View);
    }

    std::unique_ptr<TStringXML> Strings;
    std::unique_ptr<TGridXML> Grids;
    TForm Form{nullptr};
    TcxGrid* Grid = nullptr;
    TcxGridDBTableView* View = nullptr;
};

TEST_P(XMLGridLayoutsTest, EveryQueryPageIsFormattedWithTheFieldsItReads)
{
    std::vector<Received> log;
    RecordingWindow owner("owner", log, {WM_GRID_ERROR});
    for (const TPage& page : Pages) {
        SCOPED_TRACE(page.Grid);
        auto formatter = TFormatCxGridBase::CreateWithXML<TMemFormatCxGrid>(Strings.get(), Grids.get(), true, true);
        formatter->OwnerWindow = owner.Handle();
        formatter->GridName = page.Grid;
        ASSERT_NO_THROW(formatter->Attach(Grid, View));
        ASSERT_TRUE(formatter->HasColumns());
        TMemDataSet* data = formatter->DataSet();
        ASSERT_TRUE(data->Active());
        EXPECT_EQ(data->FieldCount(), View->ColumnCount());
        for (const std::string& field : page.Fields) {
            EXPECT_NE(data->FindField(field), nullptr) << field;
            EXPECT_NE(View->GetColumnByFieldName(field), nullptr) << field;
        }
        // Every column shows a field of the data set, under a title, and the menu is built.
        for (int i = 0; i < View->ColumnCount(); ++i) {
            EXPECT_GE(View->DataController()->FieldIndex(View->Columns(i)), 0) << View->Columns(i)->Caption();
            EXPECT_FALSE(View->Columns(i)->Caption().empty());
        }
        EXPECT_EQ(Grid->PopupMenu(), formatter->GridPopupMenu()->PopupMenu());
        // A check column is a check box the trader ticks; numbers sum in the footer.
        if (TcxGridDBColumn* check = View->GetColumnByFieldName("CHECK")) {
            EXPECT_EQ(check->Tag(), TagCheckBoxColumn);
            EXPECT_EQ(data->FieldByName("CHECK")->DataType(), ftInteger);
        }
        // A row of the page's kind goes in: the texts a server or a store sends convert.
        data->Append();
        for (int f = 0; f < data->FieldCount(); ++f) {
            TField* field = data->Fields(f);
            EXPECT_NO_THROW(field->SetAsString(IsNumericFieldType(field->DataType()) ? "12" : "A1")) << field->FieldName();
        }
        data->Post();
        EXPECT_EQ(View->DataController()->RowCount(), 1);
        View->DataController()->SetDataSource(nullptr);
        Grid->SetPopupMenu(nullptr);
    }
    EXPECT_TRUE(log.empty()) << log.front().Text;
}

TEST_P(XMLGridLayoutsTest, EveryPageTheGuideFileNamesHasALayout)
{
    std::set<std::string> known;
    for (const TPage& page : Pages)
        known.insert(page.Frame);
    auto hasLayout = [&](const std::string& frame) {
        const auto same = SameLayout.find(frame);
        return known.count(same == SameLayout.end() ? frame : same->second) > 0;
    };
    const std::string guide = Gbk::ToUtf8(ReadWholeFile(InstallDir + "Module/GuideTree.Dat"));
    std::size_t frames = 0;
    for (std::size_t at = guide.find("Frame=\""); at != std::string::npos; at = guide.find("Frame=\"", at + 1)) {
        const std::size_t begin = at + 7;
        const std::string frame = guide.substr(begin, guide.find('"', begin) - begin);
        ++frames;
        if (NoGrid.count(frame))
            continue;
        if (const auto tabs = Containers.find(frame); tabs != Containers.end()) {
            for (const std::string& tab : tabs->second)
                EXPECT_TRUE(hasLayout(tab)) << frame << " / " << tab;
            continue;
        }
        EXPECT_TRUE(hasLayout(frame)) << frame;
    }
    EXPECT_GT(frames, 10u);
    for (const TPage& page : Pages) {
        TGridInfo* entry = nullptr;
        EXPECT_TRUE(Grids->FindGrid(page.Grid, entry)) << page.Grid;
    }
}

INSTANTIATE_TEST_SUITE_P(Install, XMLGridLayoutsTest,
                         testing::Values(TDictionaryFile{"Quarlen.xml"}, TDictionaryFile{"Quarlen.dat"}),
                         [](const testing::TestParamInfo<TDictionaryFile>& info) {
                             return info.param.Name == "Quarlen.xml" ? std::string("Plain") : std::string("Packed");
                         });

} // namespace
