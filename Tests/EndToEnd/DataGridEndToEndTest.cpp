// The deal-list grid end to end: formatted from the sample installation's dictionary (plain and
// scrambled), filled by a deal query (5431) from the market server over TCP, drawn, sorted by a
// header click, its layout saved to the per-user dictionary and kept by a reload, and exported
// through a scripted save dialog to files that independent readers (xlrd, LibreOffice) open.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Host/TcpChannel.h"
#include "MarketSim/MarketData.h"
#include "MarketSim/MarketServer.h"
#include "MarketSim/Traders.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Gfx/ImageIO.h"
#include "Platform/Gfx/TextRender.h"
#include "Platform/VCL/Dialogs.h"
#include "Platform/VCL/Input.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uCustomPacket.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uXMLGrid.h"
#include "Tests/EndToEnd/EndToEndSupport.h"
#include "Tests/Support/FakeModuleHost.h"
#include "Tests/Support/LineLog.h"

namespace {

// Given both to the server as the password it requires and to the host as the one requests carry,
// so the two cannot drift apart.
const std::string Password = "Grid-pw#5431";
// The same heights as the defaults in TGridParams::Load. The pixel positions in the test are
// worked out from them, so a layout with other heights moves every sampled point.
constexpr int RowHeight = 23;
constexpr int HeaderHeight = 25;

// Returns standard output only; a command that should report its errors too needs 2>&1. The status
// is the exit code, or -1 after a signal, and is left untouched when the pipe cannot be opened.
std::string Shell(const std::string& command, int* status = nullptr)
{
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[8192];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    // pclose waits for the command and returns a wait status, not an exit code, hence the decoding
    // below.
    const int rc = ::pclose(pipe);
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// Name ends up in the test's name and the picture's file name, so it must suit both. Inside the
// fixture the word Form means the window member, not this type.
struct Form {
    std::string Name;
    std::string File;
};
// Found by GoogleTest through the argument's namespace; without it a failure would print the
// parameter as raw bytes.
void PrintTo(const Form& form, std::ostream* os) { *os << form.Name; }

// Builds the whole chain for each test: server, channel, host, dictionaries, form and formatter,
// each relying on those before it.
class DataGridEndToEndTest : public testing::TestWithParam<Form> {
protected:
    void SetUp() override
    {
        // A process-wide switch, turned off again in TearDown. The pixel checks depend on the
        // glyphs it gives.
        TextRender::SetTestFontForAll(true);
        // mkdtemp overwrites the six X's in place, so the string must be writable and afterwards
        // holds the real name.
        std::string pattern = testing::TempDir() + "datagrid-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Dir = pattern + "/";
        // The server's data with one more deal of T0001, whose ware name looks like markup.
        ASSERT_TRUE(ForceDirectories(Dir + "market/"));
        // Copied so that the deal appended below changes only this test's data.
        for (const char* file : {"Deals.txt", "Wares.txt", "Traders.ini"})
            WriteWholeFile(Dir + "market/" + file, ReadWholeFile(EndToEnd::MarketData() + "/" + file));
        // This fourth deal adds 100 to the quantity and 1.20 to the commission: 20 + 500 + 5 + 100
        // = 625 and 186.00 + 30.20 + 46.63 + 1.20 = 264.03, the footer sums checked later.
        AppendToFile(Dir + "market/Deals.txt", "T0001|C0000104|O0000016|C001|<b>x|B|12.00|100|14:00:00|100|G|A|1.20\r\n");

        TMarketServer::TOptions options;
        options.RequiredPassword = Password;
        options.Log = ServerLog.Sink();
        Server = std::make_unique<TMarketServer>(options, TTraderTable::Load(Dir + "market/"),
                                                 TMarketData::Load(Dir + "market/"));
        Server->Start();
        TTcpChannelSettings settings;
        settings.Address = Server->Address();
        settings.RequestTimeoutMs = 2000;
        Trade = std::make_unique<TTcpChannel>("Trade", settings, ChannelLog.Sink(), WindowSystem());
        Trade->Open();
        Trade->WaitConnected(3000);
        // Stops here when the wait above ran out, with the channel's own reason, before anything
        // queries it.
        ASSERT_TRUE(Trade->Connected()) << Trade->GetLastError();
        // The host gets a plain pointer; Trade keeps ownership.
        Host.Channels["Trade"] = Trade.get();
        Host.Values["Trade.TraderID"] = "T0001";
        Host.Values["Trade.Password"] = Password;
        // The trader goes into the user record as well as the host's values, because nothing in
        // this fixture copies it across.
        GetParams()->User()->SetTraderID("T0001");

        const std::string source = EndToEnd::SourceDir() + "/Install/Common/Quarlen/" + GetParam().File;
        // Texts and grid layouts come from the same file, so each form of the dictionary is read
        // by both loaders.
        Strings = TStringXML::Create(source);
        Grids = TGridXML::Create(source);
        Form.SetBounds(0, 0, 1000, 200);
        // The form is passed as the owner of the grid and the view, so these raw pointers are not
        // deleted here.
        Grid = new TcxGrid(&Form);
        Grid->SetBounds(0, 0, 1000, 200);
        Grid->SetParent(&Form);
        View = new TcxGridDBTableView(&Form);
        Grid->Levels()->SetGridView(View);
        Formatter = TFormatCxGridBase::CreateWithXML<TMemFormatCxGrid>(Strings.get(), Grids.get(), true, true);
        // The name is set before Attach because it selects the layout to apply. LayoutFile points
        // away from the source, so saving cannot touch the installation's dictionary.
        Formatter->GridName = "YJQueryContGrid";
        Formatter->LayoutFile = Dir + "user/Quarlen.dat";
        ASSERT_TRUE(ForceDirectories(Dir + "user/"));
        Formatter->Attach(Grid, View);
        Form.Show();
        // The application object outlives a single test, so only an empty title is filled in.
        Application->Title().empty() ? Application->SetTitle("YJ") : void();
    }

    void TearDown() override
    {
        // The formatter goes first, while the grid, view and dictionaries it works on still exist;
        // the channel goes before the server it talks to. GoogleTest runs this even after SetUp
        // failed, when some of these pointers are still null, which reset accepts.
        Formatter.reset();
        Trade.reset();
        Server.reset();
        if (ParamsExist())
            FreeParams();
        TextRender::SetTestFontForAll(false);
        Shell("rm -rf '" + Dir + "'");
    }

    // The deal query's answer copied into the grid's typed fields, the view following once.
    void Query()
    {
        // The answer lives in the packet's own data set, so it is copied row by row before the
        // packet goes out of scope.
        auto deals = TDataBase::Create<TQueryPacket>(5431);
        // A failure here leaves only this helper, not the test that called it.
        ASSERT_TRUE(deals->Execute()) << deals->GetLastError();
        TMemDataSet& answer = *deals->GetDataSet();
        TMemDataSet& data = *Formatter->DataSet();
        Formatter->BeginUpdate();
        for (answer.First(); !answer.Eof(); answer.Next()) {
            data.Append();
            // Fields are matched by name, and an answer column the grid does not have is skipped.
            // The text is converted by the target field, which is how prices become numbers. Grid
            // fields the answer lacks are left unset.
            for (int f = 0; f < answer.FieldCount(); ++f)
                if (TField* target = data.FindField(answer.Fields(f)->FieldName()))
                    target->SetAsString(answer.Fields(f)->AsString());
            data.Post();
        }
        data.First();
        Formatter->EndUpdate();
    }

    // Reads the rows as the view shows them, in its current sort order and with display texts: a
    // BUYORSAL of B comes back as 买入.
    std::vector<std::string> Column(const char* field)
    {
        std::vector<std::string> out;
        TcxGridDBDataController& data = *View->DataController();
        for (int r = 0; r < data.RowCount(); ++r)
            out.push_back(data.DisplayText(r, View->GetColumnByFieldName(field)));
        return out;
    }

    // The result refers to the form's own surface, so it does not stay a snapshot once the form
    // paints again.
    TBitmap& Paint()
    {
        Grid->Invalidate();
        Form.PaintNow();
        return Form.Surface();
    }

    // Searches the menu's items and their direct children, no deeper, by exact name. An unknown
    // name gives null, which the test would hand on to RunCommand.
    TMenuItem* Command(const char* name)
    {
        TMenuItem* items = Formatter->GridPopupMenu()->PopupMenu()->Items();
        for (int i = 0; i < items->Count(); ++i) {
            if (items->Items(i)->Name() == name)
                return items->Items(i);
            for (int j = 0; j < items->Items(i)->Count(); ++j)
                if (items->Items(i)->Items(j)->Name() == name)
                    return items->Items(i)->Items(j);
        }
        return nullptr;
    }

    std::string Dir;
    // Declared before the server and channel that write to them, so the logs are destroyed after
    // both.
    TLines ServerLog, ChannelLog;
    std::unique_ptr<TMarketServer> Server;
    std::unique_ptr<TTcpChannel> Trade;
    FakeModuleHost Host;
    ScopedModuleHost Scope{Host};
    // Declared before Formatter, which is given plain pointers to both dictionaries.
    std::unique_ptr<TStringXML> Strings;
    std::unique_ptr<TGridXML> Grids;
    TForm Form{nullptr};
    TcxGrid* Grid = nullptr;
    TcxGridDBTableView* View = nullptr;
    std::unique_ptr<TMemFormatCxGrid> Formatter;
};

// One long scenario in which each step builds on the last: the order left by the click is the
// order the exported files are compared with. It runs once per form of the dictionary.
TEST_P(DataGridEndToEndTest, TheDealListIsFormattedFilledDrawnSortedSavedAndExported)
{
    // Formatted from the installation's layout; the last four columns, which the closing of a
    // day's deal reads, are hidden until the trader shows them.
    ASSERT_EQ(View->ColumnCount(), 16);
    // Columns 12 to 15 being hidden is why the exported files below have twelve columns and not
    // sixteen.
    for (int i = 12; i < 16; ++i)
        EXPECT_FALSE(View->Columns(i)->Visible()) << View->Columns(i)->Caption();
    EXPECT_EQ(View->Columns(4)->PropertiesKind(), TcxEditKind::ImageComboBox);
    EXPECT_EQ(View->Columns(5)->PropertiesKind(), TcxEditKind::CalcEdit);
    EXPECT_EQ(Grid->LookAndFeel.Kind, lfUltraFlat);
    EXPECT_TRUE(View->OptionsView.Footer);
    ASSERT_EQ(Formatter->DataSet()->FieldCount(), 16);

    // Filled over TCP.
    Query();
    EXPECT_EQ(Column("CONTNO"), (std::vector<std::string>{"C0000101", "C0000102", "C0000103", "C0000104"}));
    EXPECT_EQ(Column("BUYORSAL"), (std::vector<std::string>{"买入", "卖出", "卖出", "买入"}));
    EXPECT_EQ(Column("PRICE"), (std::vector<std::string>{"4650.00", "30.20", "4662.50", "12.00"}));
    TcxGridDBDataController& data = *View->DataController();
    EXPECT_EQ(data.FooterText(View->GetColumnByFieldName("CONTNO")), "合计");
    EXPECT_EQ(data.FooterText(View->GetColumnByFieldName("CONTNUM")), "625");
    EXPECT_EQ(data.FooterText(View->GetColumnByFieldName("COMMMONEY")), "264.03");

    // Drawn: the header and footer in their styles, the rows striped.
    TBitmap& image = Paint();
    // Written outside Dir, which TearDown deletes, so the picture can be looked at after the run.
    ImageIO::SavePngFile(image, testing::TempDir() + "datagrid-" + GetParam().Name + ".png");
    EXPECT_EQ(image.Pixel(3, 3), static_cast<TColor>(0x2B2927)) << "header style";
    // 200 high, less one pixel of border and a footer 4 pixels taller than a row: 200 - 1 - 27 =
    // 172.
    const int footerTop = 200 - 1 - (RowHeight + 4);
    EXPECT_EQ(image.Pixel(500, footerTop + 3), static_cast<TColor>(0x2B2927)) << "footer style";
    // The middle of the second data row, index 1: 1 + 25 + 23 + 11 = 60.
    const int rowY = 1 + HeaderHeight + RowHeight + RowHeight / 2;
    EXPECT_EQ(image.Pixel(2, rowY), static_cast<TColor>(0x262626)) << "the odd row";
    // "合计" in the footer cell of CONTNO: two 12-pixel glyph boxes in the footer text colour.
    bool sumText = false;
    // One pixel in the text colour is enough. The scan runs along the footer's middle, 172 + 13 =
    // 185, and stops at 90, the width of the CONTNO column.
    for (int x = 2; x < 90 && !sumText; ++x)
        sumText = image.Pixel(x, footerTop + (RowHeight + 4) / 2) == static_cast<TColor>(0x2D96D7);
    EXPECT_TRUE(sumText);

    // A click on the price header sorts by price.
    int priceLeft = 1;
    // Adds the widths of the five columns left of the price, which is column 5, to the one-pixel
    // border.
    for (int i = 0; i < 5; ++i)
        priceLeft += View->Columns(i)->Width();
    Input::Click(Grid, priceLeft + 10, 1 + HeaderHeight / 2);
    // Ascending prices 12.00, 30.20, 4650.00 and 4662.50 belong to deals 104, 102, 101 and 103.
    EXPECT_EQ(Column("CONTNO"), (std::vector<std::string>{"C0000104", "C0000102", "C0000101", "C0000103"}));

    // cm01: the widths go to the per-user dictionary, in the form the dictionary came in.
    std::vector<std::string> boxes;
    // Answers each box with OK and keeps its flags in front of its text, so one comparison covers
    // both: 64 comes with the success messages, 16 with the failure.
    TMessageBoxScript boxScript([&](const std::string& text, const std::string&, int flags) {
        boxes.push_back(std::to_string(flags) + " " + text);
        return IDOK;
    });
    // Changed before saving to a width the layout did not have, so reading 133 back proves the
    // save; CONTNO, left alone, must keep its 90.
    View->GetColumnByFieldName("WARENAME")->SetWidth(133);
    Formatter->GridPopupMenu()->RunCommand(Command("cm01"));
    ASSERT_EQ(boxes, (std::vector<std::string>{"64 表格布局保存成功!"}));
    const std::string saved = ReadWholeFile(Dir + "user/Quarlen.dat");
    // Compares two truths, so it also fails when the scrambled form is saved as plain XML.
    EXPECT_EQ(saved.rfind("<?xml", 0) == 0, GetParam().Name == "plain") << "saved as it was loaded";
    {
        // Only the grid layouts are reloaded; the texts still come from the dictionary loaded in
        // SetUp.
        auto reloadedGrids = TGridXML::Create(Dir + "user/Quarlen.dat");
        TcxGridDBTableView reloaded(nullptr);
        TcxGrid other(&Form);
        other.Levels()->SetGridView(&reloaded);
        auto again = TFormatCxGridBase::CreateWithXML<TMemFormatCxGrid>(Strings.get(), reloadedGrids.get(), true, true);
        again->GridName = "YJQueryContGrid";
        again->Attach(&other, &reloaded);
        EXPECT_EQ(reloaded.GetColumnByFieldName("WARENAME")->Width(), 133);
        EXPECT_EQ(reloaded.GetColumnByFieldName("WARENAME")->Caption(), "商品名称");
        EXPECT_EQ(reloaded.GetColumnByFieldName("CONTNO")->Width(), 90);
        // The view is a local object, so it is taken off the level before both go out of scope.
        other.Levels()->SetGridView(nullptr);
    }
    boxes.clear();

    // cm06/07/08 through a scripted save dialog.
    std::vector<std::string> names = {Dir + "deals", Dir + "deals", Dir + "deals.TXT"};
    std::size_t asked = 0;
    // Names and counter are captured by reference, so the failure case at the end can change them
    // and use the same script. The first two names lack an extension and must gain one; the third
    // already has .TXT and must not get a second.
    TFileDialogScript dialogScript([&](TFileDialogRequest& request) {
        request.FileName = names[asked++];
        return true;
    });
    Formatter->GridPopupMenu()->RunCommand(Command("cm06"));
    Formatter->GridPopupMenu()->RunCommand(Command("cm07"));
    Formatter->GridPopupMenu()->RunCommand(Command("cm08"));
    EXPECT_EQ(boxes, (std::vector<std::string>{"64 [" + Dir + "deals.XLS]文件导出成功!", "64 [" + Dir +
                                               "deals.HTM]文件导出成功!", "64 [" + Dir + "deals.TXT]文件导出成功!"}));

    // The workbook read back by xlrd has the grid's cells in the grid's order.
    int status = 0;
    const std::string cells = Shell("/usr/bin/python3 " + EndToEnd::SourceDir() +
                                        "/Tests/Platform/Packs/xls_cells.py '" + Dir + "deals.XLS' 2>&1",
                                    &status);
    ASSERT_EQ(status, 0) << cells;
    // The prefix shows how a cell was stored, s as text and n as a number, so a quantity of 100
    // reads n:100.0. The footer is exported as the last row.
    EXPECT_EQ(cells,
              "== Sheet1\n"
              "s:成交号\ts:委托号\ts:商品代码\ts:商品名称\ts:买卖\ts:成交价格\ts:成交数量\ts:成交时间\ts:委托数量\ts:"
              "委托方式\ts:委托类型\ts:手续费\n"
              "s:C0000104\ts:O0000016\ts:C001\ts:<b>x\ts:买入\tn:12.0\tn:100.0\ts:14:00:00\tn:100.0\ts:G\ts:A\tn:1.2\n"
              "s:C0000102\ts:O0000012\ts:B001\ts:玉米\ts:卖出\tn:30.2\tn:500.0\ts:10:02:47\tn:500.0\ts:Z\ts:C\tn:30.2\n"
              "s:C0000101\ts:O0000011\ts:A001\ts:电解铜\ts:买入\tn:4650.0\tn:20.0\ts:09:31:05\tn:20.0\ts:G\ts:A\tn:186.0\n"
              "s:C0000103\ts:O0000015\ts:A001\ts:电解铜\ts:卖出\tn:4662.5\tn:5.0\ts:13:45:10\tn:5.0\ts:Z\ts:C\tn:46.63\n"
              "s:合计\ts:\ts:\ts:\ts:\ts:\tn:625.0\ts:\ts:\ts:\ts:\tn:264.03\n");
    // LibreOffice reads the same cells (a profile of its own, so no other office process
    // takes the conversion): texts quoted, numbers bare.
    const std::string converted = Shell("cd '" + Dir + "' && HOME='" + Dir + "' soffice -env:UserInstallation=file://" +
                                            Dir + "lo --headless --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' "
                                            "--outdir '" + Dir + "out' '" + Dir + "deals.XLS' 2>&1",
                                        &status);
    ASSERT_EQ(status, 0) << converted;
    // In the filter options, 44 and 34 are the character codes of the comma and the double quote,
    // and 76 selects UTF-8, so the file can be compared with these literals directly.
    EXPECT_EQ(ReadWholeFile(Dir + "out/deals.csv"),
              "\"成交号\",\"委托号\",\"商品代码\",\"商品名称\",\"买卖\",\"成交价格\",\"成交数量\",\"成交时间\","
              "\"委托数量\",\"委托方式\",\"委托类型\",\"手续费\"\n"
              "\"C0000104\",\"O0000016\",\"C001\",\"<b>x\",\"买入\",12,100,\"14:00:00\",100,\"G\",\"A\",1.2\n"
              "\"C0000102\",\"O0000012\",\"B001\",\"玉米\",\"卖出\",30.2,500,\"10:02:47\",500,\"Z\",\"C\",30.2\n"
              "\"C0000101\",\"O0000011\",\"A001\",\"电解铜\",\"买入\",4650,20,\"09:31:05\",20,\"G\",\"A\",186\n"
              "\"C0000103\",\"O0000015\",\"A001\",\"电解铜\",\"卖出\",4662.5,5,\"13:45:10\",5,\"Z\",\"C\",46.63\n"
              "\"合计\",,,,,,625,,,,,264.03\n");
    // The HTML shows the markup-like ware name as text.
    const std::string html = Gbk::ToUtf8(ReadWholeFile(Dir + "deals.HTM"));
    // The export is in GBK and is converted before it is searched.
    EXPECT_NE(html.find("&lt;b&gt;x"), std::string::npos);
    // This covers the whole page, so the exporter's own markup may not use that tag either.
    EXPECT_EQ(html.find("<b>"), std::string::npos);
    // The text lines up its columns.
    const std::string text = Gbk::ToUtf8(ReadWholeFile(Dir + "deals.TXT"));
    // A Chinese character counts as two columns: 成交号 takes 6 and is followed by 3 spaces, C0000104
    // takes 8 and is followed by 1, so both fill 9.
    EXPECT_EQ(text.substr(0, text.find("\r\n")),
              "成交号   委托号   商品代码 商品名称 买卖 成交价格 成交数量 成交时间 委托数量 委托方式 委托类型 手续费");
    EXPECT_NE(text.find("C0000104 O0000016 C001     <b>x     买入    12.00      100 14:00:00      100    G        A       1.20\r\n"), std::string::npos) << text;

    // A read-only target: the failure is shown, not the success.
    boxes.clear();
    // An ordinary file stands where the path needs a folder, so the export cannot be created
    // whatever rights the user running the test has.
    WriteWholeFile(Dir + "plainfile", "x");
    names = {Dir + "plainfile/deals"};
    // The counter stands at 3 after the exports above, past the end of the new one-name list.
    asked = 0;
    Formatter->GridPopupMenu()->RunCommand(Command("cm06"));
    ASSERT_EQ(boxes.size(), 1u);
    // Only the start is compared, leaving the text after it free to vary.
    EXPECT_EQ(boxes[0].rfind("16 [" + Dir + "plainfile/deals.XLS]文件导出失败!", 0), 0u) << boxes[0];
}

// The generator's names become part of the test names, and the check on the saved file compares
// with "plain", so that name cannot be changed here alone.
INSTANTIATE_TEST_SUITE_P(Dictionary, DataGridEndToEndTest,
                         testing::Values(Form{"plain", "Quarlen.xml"}, Form{"scrambled", "Quarlen.dat"}),
                         [](const testing::TestParamInfo<Form>& info) { return info.param.Name; });

} // namespace
