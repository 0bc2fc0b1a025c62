// The grid formatter: a data grid formatted from the dictionary's grid layout and String
// entries, its data set, its pop-up menu with its commands, its layout saving and its export.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/VCL/Dialogs.h"
#include "Source/Units/uShare.h"
#include "Source/Units/uWordReplace.h"
#include "Source/Units/uXMLGrid.h"
#include "Tests/Platform/VCL/VclTestUtil.h"
#include "Tests/Support/RecordingWindow.h"

namespace {

using Received = RecordingWindow::Received;

// Wraps the first count definitions in Item elements coded from 1, so a call with 9 yields cm01 to
// cm09 and one with 10 adds cm10. The count indexes the table directly and has to stay between 0
// and 10.
std::string Menus(int count)
{
    // Each definition holds caption, item name, an empty field, enabled, visible and image index,
    // parted by commas. The tests rely on single entries: cm07 is the disabled one, cm09 the
    // invisible one, and cm06 to cm08 end up below cm05.
    const std::vector<std::string> all = {
        "保存布局,cm01,,True,True,1", "显示列,cm02,,True,True,-1", "重置,cm03,,True,True,2",
        "自动列宽,cm04,,True,True,-1", "导出,cm05,,True,True,3",     "Excel,cm06,,True,True,4",
        "Html,cm07,,False,True,5",     "文本,cm08,,True,True,6",     "其他,cm09,,True,False,7",
        "多余,cm10,,True,True,8"};
    std::string items;
    for (int i = 0; i < count; ++i)
        items += "<Item Code=\"" + std::to_string(i + 1) + "\" Desc=\"" + all[i] + "\"/>";
    return items;
}

// Builds one text that serves both as the string dictionary and as the grid layout, since Load
// parses it twice. The two arguments are the parts the failure tests vary: how many menu
// definitions there are, and the line colour of the default grid entry, which is inserted
// unchecked so that it can be no colour at all.
std::string Dictionary(int menuCount = 9, const std::string& lineColor = "$323232")
{
    // The records differ on purpose, so that each attribute has a record with it and one without.
    // BUYORSAL and CHECK share ColKind 1 but only the first names a DictCode; WARENAME and PRICE
    // carry the same ColFont text; MEMO and MORE each switch off a different one of the two
    // visibility flags. Changing a record shifts the expected counts, positions and footers in
    // several tests.
    return R"(<?xml version="1.0" encoding="GBK"?>
<Root><Dict/><String>
<Entry Code="GridParams"><Item Code="LookAndFeelKind" Desc="2"/><Item Code="DataRowHeight" Desc="21"/>
  <Item Code="HeaderHeight" Desc="24"/><Item Code="FrameWidth" Desc="3"/></Entry>
<Entry Code="DefaultPrivateParams"><Item Code="FooterVisible" Desc="True"/><Item Code="GridLines" Desc="3"/>
  <Item Code="HideFocusRect" Desc="0"/><Item Code="HideFocusRectOnExit" Desc="1"/>
  <Item Code="NavigatorOffset" Desc="100"/><Item Code="GridLineColor" Desc=")" + lineColor + R"("/></Entry>
<Entry Code="yjquerycontgrid"><Item Code="ColumnsAutoWidth" Desc="1"/><Item Code="FilterPosition" Desc="0"/>
  <Item Code="KeyFieldName" Desc="CONTNO"/><Item Code="FooterVisible" Desc="1"/></Entry>
<Entry Code="HeaderStyle"><Item Code="Color" Desc="$303030"/><Item Code="TextColor" Desc="clWhite"/></Entry>
<Entry Code="BSFLAG"><Item Code="B" Desc="买入"/><Item Code="S" Desc="卖出"/></Entry>
<Entry Code="GridMenus">)" + Menus(menuCount) + R"(</Entry>
</String><Grid>
<Entry Code="YJQueryContGrid">
  <Field FieldName="CHECK" FieldDesc="选" ColKind="1" FieldType="1" Visible="True" SysVisible="True" ColWidth="30"/>
  <Field FieldName="CONTNO" FieldDesc="成交号" Visible="True" SysVisible="True" ColWidth="90" ColIndex="1"
    ColFilter="True" Alignment="0" CalcType="1" FieldSize="8"/>
  <Field FieldName="WARENAME" FieldDesc="商品名称" Visible="True" SysVisible="True" ColFont="宋体,9,B,0,clRed,GB2312_CHARSET"/>
  <Field FieldName="BUYORSAL" FieldDesc="买卖" Visible="True" SysVisible="True" DictCode="BSFLAG" ColKind="1"/>
  <Field FieldName="PRICE" FieldDesc="Price" FieldType="2" Visible="True" SysVisible="True" DisplayFormat="0.00"
    Alignment="1" ColFont="宋体,9,B,0,clRed,GB2312_CHARSET" CalcType="4"/>
  <Field FieldName="CONTNUM" FieldDesc="数量" FieldType="1" Visible="True" SysVisible="True" CalcType="3" ColIndex="5"
    ColColor="$00FF00"/>
  <Field FieldName="CONTTIME" FieldDesc="时间" FieldType="6" FieldSize="0" Visible="True" SysVisible="True" ColIndex="2"/>
  <Field FieldName="MEMO" FieldDesc="备注" FieldSize="0" Visible="True" SysVisible="False"/>
  <Field FieldName="LINK" FieldDesc="链接" ColKind="2" ColButtonBMP=" http:// " Visible="True" SysVisible="True"/>
  <Field FieldName="PICK" FieldDesc="标记" ColKind="4" Visible="True" SysVisible="True"/>
  <Field FieldName="RATE" FieldDesc="进度" ColKind="3" FieldType="1" Visible="True" SysVisible="True"/>
  <Field FieldName="MORE" FieldDesc="更多" ColKind="6" Visible="False" SysVisible="True"/>
</Entry>
<Entry Code="Twice"><Field FieldName="A" FieldDesc="a"/><Field FieldName="a" FieldDesc="b"/></Entry>
</Grid></Root>)";
}

// Holds one form, grid and view for a whole test, while the dictionaries and the formatter can be
// replaced by another Load. Options and columns set by an earlier Format therefore stay in the
// view until the next one overwrites them.
class XMLGridFormatTest : public VclTest::World {
protected:
    void SetUp() override { Load(Dictionary()); }
    // The formatter goes before the folder is removed and before the members it was attached to
    // are destroyed. Dir is still empty if no folder could be made, and then there is nothing to
    // remove.
    void TearDown() override
    {
        Formatter.reset();
        if (!Dir.empty())
            std::system(("rm -rf '" + Dir + "'").c_str());
    }

    // Starts the test over with another dictionary. The old formatter is dropped first because it
    // was built on raw pointers to the two XML objects replaced here. The text is turned into GBK
    // to agree with the encoding its XML header declares.
    void Load(const std::string& utf8)
    {
        Formatter.reset();
        Strings = TXMLBase::CreateFromData<TStringXML>(Gbk::FromUtf8(utf8), "dict.dat");
        Grids = TXMLBase::CreateFromData<TGridXML>(Gbk::FromUtf8(utf8), Folder() + "dict.dat");
        // With both flags true the formatter has a data set; the same call with both false leaves
        // DataSet() null, which the data set test uses.
        Formatter = TFormatCxGridBase::CreateWithXML<TMemFormatCxGrid>(Strings.get(), Grids.get(), true, true);
    }

    // Makes the temporary folder on first use and returns the same one afterwards. The path ends
    // in a slash, so callers append a bare file name.
    std::string Folder()
    {
        if (Dir.empty()) {
            std::string pattern = testing::TempDir() + "xmlgrid-XXXXXX";
            // mkdtemp replaces the six X characters inside the buffer it is given, so pattern
            // holds the real name only after the call succeeded.
            if (::mkdtemp(pattern.data()))
                Dir = pattern + "/";
        }
        return Dir;
    }

    // The name is set before Attach because Attach formats at once, and the name picks both the
    // option entry and the column layout. Calling it again formats the same grid and view anew.
    void Format(const std::string& name = "YJQueryContGrid")
    {
        Formatter->GridName = name;
        Formatter->Attach(&Grid, &View);
    }

    TcxGridDBColumn* Column(const char* field) { return View.GetColumnByFieldName(field); }
    // Searches the top level of the menu and one level below, which is enough for cm06 to cm08
    // under cm05. The name has to match exactly, letter case included, and a missing item gives
    // null.
    TMenuItem* Item(const char* name)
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
    std::unique_ptr<TStringXML> Strings;
    std::unique_ptr<TGridXML> Grids;
    TForm Form{nullptr};
    TcxGrid Grid{&Form};
    TcxGridDBTableView View{nullptr};
    // Declared last so that it is destroyed first, while the view, the grid and both XML objects
    // it works with still exist.
    std::unique_ptr<TMemFormatCxGrid> Formatter;
};

// Formats the same view twice: first for a grid with an option entry of its own, then for one that
// falls back to the default entry. The second half also shows that nothing from the first
// formatting lingers.
TEST_F(XMLGridFormatTest, TheGridTakesItsOptionsFromTheEntryNamedByTheGridElseTheDefaultOne)
{
    Format();
    EXPECT_EQ(Grid.LookAndFeel.Kind, lfUltraFlat);
    EXPECT_EQ(Grid.Levels()->Options.DetailFrameWidth, 3);
    EXPECT_EQ(View.OptionsView.DataRowHeight, 21);
    EXPECT_EQ(View.OptionsView.HeaderHeight, 24);
    // The grid's own entry, found without letter case, replaces the default one whole.
    EXPECT_EQ(Formatter->PrivateParams().EntryName, "yjquerycontgrid");
    EXPECT_TRUE(View.OptionsView.ColumnAutoWidth);
    EXPECT_EQ(View.FilterBox.Position, fpTop);
    EXPECT_EQ(View.DataController()->KeyFieldNames, "CONTNO");
    // The default entry sets GridLines 3 and colour $323232, and the grid's own entry has neither.
    // Both lines and black here show that missing values come from built-in defaults and are not
    // filled in from the default entry.
    EXPECT_EQ(View.OptionsView.GridLines, glBoth);
    EXPECT_EQ(View.OptionsView.GridLineColor, clBlack);
    EXPECT_EQ(View.Styles.Header, Formatter->Styles().GetStyle(0));
    EXPECT_EQ(View.Styles.Header->Color(), static_cast<TColor>(0x303030));
    EXPECT_EQ(View.Styles.Header->TextColor(), clWhite);
    EXPECT_EQ(View.Styles.Selection->Color(), clWindow) << "an absent style entry still sets its default colour";
    EXPECT_EQ(Formatter->Styles().GetStyle(8), nullptr);
    EXPECT_FALSE(View.OptionsView.GroupByBox);
    EXPECT_FALSE(View.OptionsData.Inserting);
    EXPECT_TRUE(View.OptionsData.Editing);

    // This name has neither an option entry nor a layout. The twelve columns of the first
    // formatting must be gone as well, which the column count below checks.
    Format("YJQueryOrderGrid");
    EXPECT_EQ(Formatter->PrivateParams().EntryName, "DefaultPrivateParams");
    EXPECT_TRUE(View.OptionsView.Footer);
    EXPECT_EQ(View.OptionsView.GridLines, glHorizontal);
    EXPECT_EQ(View.OptionsView.GridLineColor, static_cast<TColor>(0x323232));
    EXPECT_TRUE(View.OptionsSelection.HideFocusRect()) << "HideFocusRectOnExit is written last";
    EXPECT_EQ(View.OptionsView.NavigatorOffset, 0);
    EXPECT_EQ(View.ColumnCount(), 0) << "no layout entry: no columns";
    EXPECT_FALSE(Formatter->HasColumns());
    EXPECT_EQ(Grid.PopupMenu(), Formatter->GridPopupMenu()->PopupMenu()) << "attached by the first formatting";
}

// Traces the layout records into the view: editor kind, tag, flags and sort order through a table,
// then editor properties, shared styles and footer items one by one.
TEST_F(XMLGridFormatTest, EachColumnRecordBuildsItsColumnEditorTagsSortAndFooter)
{
    Format();
    // Records that are not visible get a column too, so all twelve count, MEMO and MORE included.
    ASSERT_EQ(View.ColumnCount(), 12);
    EXPECT_EQ(View.Columns(1)->Caption(), "成交号");
    EXPECT_EQ(View.Columns(1)->Width(), 90);
    EXPECT_EQ(View.Columns(4)->Caption(), "PRICE") << "titles are read upper-cased";

    // Tag is what tells the special columns apart: the columns listed with 96, 97 or 98 are the
    // ones missing from the column sub-menu in the menu test, and those listed with 0 appear
    // there.
    struct Case {
        const char* Field;
        TcxEditKind Kind;
        std::intptr_t Tag;
        bool Editing, Sorting, Visible;
        TcxDataSortOrder Sort;
    };
    // Sorting and Sort come from different attributes. CONTNO has ColFilter, so the user may sort
    // it, and its ColIndex 1 sorts it ascending; CONTTIME has only ColIndex 2 and is sorted
    // descending without being sortable by the user; CONTNUM's ColIndex 5 gives no order. Visible
    // needs both flags: MEMO fails on SysVisible, MORE on Visible.
    const std::vector<Case> cases = {
        {"CHECK", TcxEditKind::CheckBox, 97, true, false, true, soNone},
        {"CONTNO", TcxEditKind::Text, 0, false, true, true, soAscending},
        {"BUYORSAL", TcxEditKind::ImageComboBox, 97, false, false, true, soNone},
        {"PRICE", TcxEditKind::CalcEdit, 0, false, false, true, soNone},
        {"CONTNUM", TcxEditKind::Text, 0, false, false, true, soNone},
        {"CONTTIME", TcxEditKind::Text, 0, false, false, true, soDescending},
        {"MEMO", TcxEditKind::Text, 96, false, false, false, soNone},
        {"LINK", TcxEditKind::HyperLink, 0, false, false, true, soNone},
        {"PICK", TcxEditKind::GlyphCheckBox, 98, true, false, true, soNone},
        {"RATE", TcxEditKind::ProgressBar, 0, false, false, true, soNone},
        {"MORE", TcxEditKind::ButtonEdit, 0, true, false, false, soNone},
    };
    for (const Case& c : cases) {
        // Adds the field name to any failure below, since the same assertions run for each row.
        SCOPED_TRACE(c.Field);
        TcxGridDBColumn* column = Column(c.Field);
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->PropertiesKind(), c.Kind);
        EXPECT_EQ(column->Tag(), c.Tag);
        EXPECT_EQ(column->Options.Editing, c.Editing);
        EXPECT_EQ(column->Options.Sorting, c.Sorting);
        EXPECT_EQ(column->Visible(), c.Visible);
        EXPECT_EQ(column->SortOrder(), c.Sort);
        EXPECT_EQ(column->HeaderAlignmentHorz, taCenter);
    }
    auto* check = Column("CHECK")->PropertiesAs<TcxCheckBoxProperties>();
    EXPECT_EQ(check->ValueChecked, "1");
    EXPECT_EQ(check->ValueUnchecked, "0");
    EXPECT_EQ(check->ValueGrayed, "2");
    EXPECT_TRUE(check->ImmediatePost);
    auto* combo = Column("BUYORSAL")->PropertiesAs<TcxImageComboBoxProperties>();
    // The combo takes its choices from the BSFLAG entry in that entry's order, B before S, with
    // the code as value and the text as description.
    ASSERT_EQ(combo->Items.size(), 2u);
    EXPECT_EQ(combo->Items[1].Value, "S");
    EXPECT_EQ(combo->Items[1].Description, "卖出");
    EXPECT_EQ(Column("PRICE")->PropertiesAs<TcxCalcEditProperties>()->DisplayFormat, "0.00");
    // The record has blanks around the prefix, so this also checks that they are trimmed.
    EXPECT_EQ(Column("LINK")->PropertiesAs<TcxHyperLinkEditProperties>()->Prefix, "http://");
    EXPECT_EQ(Column("RATE")->PropertiesAs<TcxProgressBarProperties>()->BorderWidth, 1);
    EXPECT_EQ(Column("CONTNO")->Properties()->Alignment.Horz, taLeftJustify);

    // Equal font texts share one style; a colour gives content and header a style of their own.
    EXPECT_EQ(Column("WARENAME")->Styles.Content, Column("PRICE")->Styles.Content);
    EXPECT_EQ(Column("WARENAME")->Styles.Content->TextColor(), clRed);
    TcxStyle* colored = Column("CONTNUM")->Styles.Content;
    EXPECT_EQ(Column("CONTNUM")->Styles.Header, colored);
    EXPECT_EQ(colored->Color(), static_cast<TColor>(0x00FF00));
    // One style is the font shared by WARENAME and PRICE, the other is the colour of CONTNUM. A
    // style made for each column would give three.
    EXPECT_EQ(Formatter->ColumnStyles().Count(), 2);

    // Footer items follow the order of the records: CONTNO with CalcType 1 counts, PRICE with 4
    // averages, CONTNUM with 3 sums. Records without a CalcType add none.
    const auto& footer = View.DataController()->Summary().FooterSummaryItems();
    ASSERT_EQ(footer.size(), 3u);
    EXPECT_EQ(footer[0].Column, Column("CONTNO"));
    EXPECT_EQ(footer[0].Kind, skCount);
    EXPECT_EQ(footer[0].Format, "合计");
    EXPECT_EQ(footer[1].Kind, skAverage);
    EXPECT_EQ(footer[2].Kind, skSum);
    EXPECT_EQ(footer[2].Format, "0.####");
    EXPECT_EQ(Column("CONTNUM")->FooterAlignmentHorz, taRightJustify);

    // A second formatting builds the columns anew.
    Format();
    // Columns or footer items left from the first pass would show up here as 24 and 6.
    EXPECT_EQ(View.ColumnCount(), 12);
    EXPECT_EQ(View.DataController()->Summary().FooterSummaryItems().size(), 3u);
}

// Calls the editors' own event handlers, as a click would, and checks that both end in the one
// OnColumnAction with the column itself as sender, in the order of the calls.
TEST_F(XMLGridFormatTest, ALinkOnlyRaisesTheColumnActionAndAGlyphChangeToo)
{
    std::vector<TObject*> actions;
    Formatter->OnColumnAction = [&](TObject* sender) { actions.push_back(sender); };
    Format();
    Column("LINK")->PropertiesAs<TcxHyperLinkEditProperties>()->OnStartClick(Column("LINK"));
    Column("PICK")->PropertiesAs<TcxGlyphCheckBoxProperties>()->OnChange(Column("PICK"));
    EXPECT_EQ(actions, (std::vector<TObject*>{Column("LINK"), Column("PICK")}));
}

// Calls FormatView directly, because Attach would supply both the grid and the view. The grid is
// checked before the view, so each missing part is seen with its own message.
TEST_F(XMLGridFormatTest, WithoutGridOrViewNothingIsFormatted)
{
    Formatter->GridName = "YJQueryContGrid";
    try {
        Formatter->FormatView();
        FAIL();
    } catch (const EGridException& e) {
        EXPECT_EQ(e.Message(), "cxGrid 不能为NIL");
    }
    // The grid given first has to survive the null call; otherwise the next FormatView would
    // complain about the grid again and not about the view.
    Formatter->SetGrid(&Grid);
    Formatter->SetGrid(nullptr);
    EXPECT_EQ(Formatter->Grid(), &Grid) << "nil is ignored";
    try {
        Formatter->FormatView();
        FAIL();
    } catch (const EGridException& e) {
        EXPECT_EQ(e.Message(), "cxDBTableView 不能为NIL");
    }
    // The dictionary asks for kind 2, so the untouched look proves that both checks come before
    // the first option is written.
    EXPECT_EQ(Grid.LookAndFeel.Kind, lfStandard) << "nothing changed";
}

// A colour that cannot be converted throws out of Format. The view must still leave its update
// bracket, or it would stay locked for whoever catches the exception.
TEST_F(XMLGridFormatTest, ABadColourEndsTheStepWithTheViewOutOfItsUpdate)
{
    Load(Dictionary(9, "notacolour"));
    // The bad colour sits in the default entry, so the grid must be one without an entry of its
    // own; YJQueryContGrid would never read it.
    EXPECT_THROW(Format("YJQueryOrderGrid"), EConvertError);
    EXPECT_FALSE(View.IsUpdateLocked());

    // Here the bad colour is in a column record, so the exception comes while columns are built
    // and not while options are set. The elements are called G and F, and the layout is found all
    // the same.
    Load(R"(<Root><String/><Grid><G Code="g"><F FieldName="A" ColColor="nocolour" Visible="True" SysVisible="True"/></G></Grid></Root>)");
    EXPECT_THROW(Format("g"), EConvertError);
    EXPECT_FALSE(View.IsUpdateLocked()) << "the column bracket is closed too";
}

TEST_F(XMLGridFormatTest, TheDataSetGetsOneFieldPerColumnRecordAndItsErrorsReachTheOwner)
{
    Format();
    TMemDataSet* data = Formatter->DataSet();
    ASSERT_TRUE(data->Active());
    ASSERT_EQ(data->FieldCount(), 12);
    EXPECT_EQ(data->FieldByName("CONTNO")->DataType(), ftString);
    EXPECT_EQ(data->FieldByName("CONTNO")->Size(), 8);
    EXPECT_EQ(data->FieldByName("MEMO")->Size(), 50) << "size 0 makes 50";
    EXPECT_EQ(data->FieldByName("PRICE")->DataType(), ftFloat);
    EXPECT_EQ(data->FieldByName("CONTTIME")->DataType(), ftTime);
    // A size belongs to string fields only; this numeric one reports 0 even though a string field
    // without a size gets 50.
    EXPECT_EQ(data->FieldByName("CONTNUM")->Size(), 0);
    EXPECT_EQ(View.DataController()->DataSource(), data->DataSource());
    EXPECT_TRUE(Formatter->IsEmpty());

    std::vector<Received> log;
    RecordingWindow owner("owner", log, {WM_GRID_ERROR});
    // The owner is set only after the first formatting, so the log holds nothing but what the next
    // one reports.
    Formatter->OwnerWindow = owner.Handle();
    // The layout has the fields A and a, which count as the same name in a data set. The failure
    // does not throw: it goes to the owner window as one message, and no columns are made.
    Format("Twice");
    EXPECT_FALSE(Formatter->HasColumns());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Msg, WM_GRID_ERROR);
    EXPECT_EQ(log[0].Text.rfind("uXMLGrid -> InitDataSet -> 数据集创建失败!", 0), 0u) << log[0].Text;
    // The fixed text is followed by the cause, so the message must be longer than its prefix.
    EXPECT_GT(log[0].Text.size(), std::string("uXMLGrid -> InitDataSet -> 数据集创建失败!").size());

    // Without a data set the formatter counts as empty, and the two row operations must return
    // quietly although there is nothing to clear.
    auto plain = TFormatCxGridBase::CreateWithXML<TMemFormatCxGrid>(Strings.get(), Grids.get(), false, false);
    EXPECT_TRUE(plain->IsEmpty());
    EXPECT_EQ(plain->DataSet(), nullptr);
    plain->ClearRows();
    plain->ResetData();
}

// Walks one data set through reset, filter, index and clearing. After each kind of clearing the
// table must still be open, because the view stays bound to it.
TEST_F(XMLGridFormatTest, DataSetOperationsKeepATableOpenAndReportIndexFailures)
{
    Format();
    TMemDataSet* data = Formatter->DataSet();
    data->Append();
    data->FieldByName("CONTNO")->SetAsString("C1");
    data->Post();
    EXPECT_FALSE(Formatter->IsEmpty());
    EXPECT_EQ(View.DataController()->RowCount(), 1);

    Formatter->ResetData();
    EXPECT_TRUE(data->Active()) << "reset leaves an open, empty table";
    EXPECT_EQ(data->RecordCount(), 0);
    EXPECT_EQ(data->FieldCount(), 12);

    // The expression lacks its right-hand value. Switching the filter on does not throw: it ends
    // switched off, with the text kept so that it can be read back.
    Formatter->SetFilterText("CONTNO = ");
    Formatter->SetFiltered(true);
    EXPECT_FALSE(data->Filtered()) << "a filter that does not parse is switched off";
    EXPECT_EQ(Formatter->FilterText(), "CONTNO = ");

    std::vector<Received> log;
    RecordingWindow owner("owner", log, {WM_GRID_ERROR});
    Formatter->OwnerWindow = owner.Handle();
    Formatter->DeleteIndex("NoSuchIndex");
    // A blank name is ignored, which is why only the unknown index above leaves a message in the
    // log.
    Formatter->DeleteIndex(" ");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].Text.rfind("uXMLGrid -> DeleteIndex->", 0), 0u) << log[0].Text;

    data->AddIndex("ByNo", "CONTNO");
    Formatter->SetIndexName("ByNo");
    EXPECT_EQ(data->IndexName(), "ByNo");
    Formatter->ClearRows();
    EXPECT_EQ(data->IndexName(), "") << "the current index goes with the rows";
    EXPECT_TRUE(data->Active());
}

// Checks the built menu against its definitions, then the column sub-menu and its toggling.
TEST_F(XMLGridFormatTest, TheMenuHasItsNineDefinitionsInTheirPlaces)
{
    TPopupMenu* menu = Formatter->GridPopupMenu()->PopupMenu();
    // An item the formatter did not make. It keeps its own tag, while the formatter marks its
    // items with 100, and it has to survive both builds in first place.
    auto* foreign = new TMenuItem(nullptr);
    foreign->SetCaption("screen's own");
    menu->Items()->Add(foreign);
    Format();
    Format();  // a second build replaces only the formatter's items
    TMenuItem* items = menu->Items();
    std::vector<std::string> names;
    // A star marks each item whose tag is not 100. The foreign item has no name, so it shows up as
    // a star alone.
    for (int i = 0; i < items->Count(); ++i)
        names.push_back(items->Items(i)->Name() + (items->Items(i)->Tag() == 100 ? "" : "*"));
    EXPECT_EQ(names, (std::vector<std::string>{"*", "Line1", "cm01", "Line2", "cm02", "cm03", "cm04", "Line3", "cm05",
                                               "Line4", "cm09"}));
    EXPECT_EQ(items->Items(0), foreign);
    EXPECT_EQ(Item("cm01")->Caption(), "保存布局");
    EXPECT_EQ(Item("cm01")->ImageIndex(), 1);
    EXPECT_TRUE(Item("cm04")->Checked()) << "the view's columns share its width";
    EXPECT_FALSE(Item("cm07")->Enabled());
    EXPECT_FALSE(Item("cm09")->Visible());
    // The three export formats hang below cm05, which is why cm06 to cm08 are missing from the
    // top-level list above.
    ASSERT_EQ(Item("cm05")->Count(), 3);
    EXPECT_EQ(Item("cm05")->Items(2)->Name(), "cm08");
    EXPECT_EQ(Item("Line1")->Caption(), "-");
    EXPECT_EQ(menu->AutoHotkeys(), maAutomatic);

    // The column sub-menu: every column but the hidden and check-box ones, checked when visible.
    Item("cm02")->Click();
    TMenuItem* columns = Item("cm02");
    std::vector<std::string> shown;
    for (int i = 0; i < columns->Count(); ++i)
        shown.push_back(columns->Items(i)->Name() + (columns->Items(i)->Checked() ? "+" : "-"));
    EXPECT_EQ(shown, (std::vector<std::string>{"CONTNO+", "WARENAME+", "PRICE+", "CONTNUM+", "CONTTIME+", "LINK+",
                                               "RATE+", "MORE-"}));
    // Position 1 is WARENAME, since CHECK is left out of the sub-menu. One click hides the column
    // and clears the mark, the next brings both back, without opening the sub-menu again.
    columns->Items(1)->Click();
    EXPECT_FALSE(Column("WARENAME")->Visible());
    EXPECT_FALSE(columns->Items(1)->Checked());
    columns->Items(1)->Click();
    EXPECT_TRUE(Column("WARENAME")->Visible());
}

// Takes one definition fewer and one more than nine. The whole entry is then refused, so not even
// separators appear in the new formatter's menu.
TEST_F(XMLGridFormatTest, AMenuEntryWithoutNineDefinitionsLeavesTheMenuAsItWas)
{
    for (int count : {8, 10}) {
        Load(Dictionary(count));
        Format();
        EXPECT_EQ(Formatter->GridPopupMenu()->PopupMenu()->Items()->Count(), 0) << count;
    }
    // A definition of five fields makes no item.
    std::string dict = Dictionary(9);
    // Cuts the last field off cm03 while the entry still has nine definitions, so the menu is
    // built and only this item is missing. The text searched for must match the one in Menus
    // exactly: find would otherwise return npos and replace would throw.
    dict.replace(dict.find("重置,cm03,,True,True,2"), std::string("重置,cm03,,True,True,2").size(), "重置,cm03,,True,True");
    Load(dict);
    Format();
    EXPECT_EQ(Item("cm03"), nullptr);
    EXPECT_NE(Item("cm04"), nullptr);
}

// Runs the commands through RunCommand and not by clicking, so an item's state in the menu does
// not matter: cm07 is disabled and still exports below.
TEST_F(XMLGridFormatTest, CommandsSaveResetWidenAndExport)
{
    std::vector<std::string> boxes;
    // Records each message box as its flags and text and answers OK. In the recorded texts 64 goes
    // with success, 48 with a failed save and 16 with a failed export.
    TMessageBoxScript script([&](const std::string& text, const std::string&, int flags) {
        boxes.push_back(std::to_string(flags) + " " + text);
        return IDOK;
    });
    Format();
    TGridPopupMenu* menu = Formatter->GridPopupMenu();

    // cm04 toggles the shared width.
    menu->RunCommand(Item("cm04"));
    // The grid's entry starts with shared width on, so one run turns it off in three places that
    // must agree: the view, the check mark and the parameters.
    EXPECT_FALSE(View.OptionsView.ColumnAutoWidth);
    EXPECT_FALSE(Item("cm04")->Checked());
    EXPECT_FALSE(Formatter->PrivateParams().ColumnsAutoWidth);

    // cm01 saves, and says so; a grid without layout entry writes nothing and says it failed.
    Formatter->LayoutFile = Folder() + "Quarlen.dat";
    Item("cm01")->SetName("CM01");  // names compare without letter case
    menu->RunCommand(Item("CM01"));
    // Only the name changes, without a new formatting. Saving looks up the layout entry by this
    // name and finds none.
    Formatter->GridName = "NoLayout";
    menu->RunCommand(Item("CM01"));
    EXPECT_EQ(boxes, (std::vector<std::string>{"64 表格布局保存成功!", "48 表格布局保存失败!"}));
    // Emptied so that the comparison after the exports sees only their three messages.
    boxes.clear();
    Formatter->GridName = "YJQueryContGrid";

    // cm06/07/08 through a scripted dialog: the extension is added only when missing.
    std::vector<TFileDialogRequest> asked;
    // One answer for each dialog, in the order of the commands: no extension, the right one, and
    // the right one in other letter case. Only the first gets one added and becomes deals.XLS;
    // deals.Txt stays as it is.
    std::vector<std::string> answers = {Folder() + "deals", Folder() + "deals.htm", Folder() + "deals.Txt"};
    TFileDialogScript dialogs([&](TFileDialogRequest& request) {
        asked.push_back(request);
        // The request is recorded before the answer is picked, so the first dialog has size 1 and
        // takes answer 0.
        request.FileName = answers[asked.size() - 1];
        return true;
    });
    menu->RunCommand(Item("cm06"));
    menu->RunCommand(Item("cm07"));
    menu->RunCommand(Item("cm08"));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].Filter, "Excel文件 (*.xls)|*.xls");
    EXPECT_EQ(asked[0].DefaultExt, "XLS");
    EXPECT_EQ(asked[1].Filter, "Html 文件 (*.htm)|*.htm");
    EXPECT_EQ(asked[2].Filter, "文本文件 (*.txt)|*.txt");
    EXPECT_EQ(boxes, (std::vector<std::string>{"64 [" + Folder() + "deals.XLS]文件导出成功!",
                                               "64 [" + Folder() + "deals.htm]文件导出成功!",
                                               "64 [" + Folder() + "deals.Txt]文件导出成功!"}));
    EXPECT_TRUE(FileExists(Folder() + "deals.XLS"));
    EXPECT_TRUE(FileExists(Folder() + "deals.htm"));
    EXPECT_FALSE(FileExists(Folder() + "deals.Txt.TXT"));
    // Looks at the leading bytes of the content, so a plain text table merely named .XLS would not
    // pass.
    EXPECT_EQ(ReadWholeFile(Folder() + "deals.XLS").substr(0, 4), "\xD0\xCF\x11\xE0");
}

TEST_F(XMLGridFormatTest, ACancelledOrFailedExportNeverSaysItSucceeded)
{
    Format();
    std::vector<std::string> boxes;
    TMessageBoxScript script([&](const std::string& text, const std::string&, int flags) {
        boxes.push_back(std::to_string(flags) + " " + text);
        return IDOK;
    });
    {
        // The inner block ends this script before the next one is installed. Both ways to export
        // are cancelled, and neither may show a box of any kind.
        TFileDialogScript cancel([](TFileDialogRequest&) { return false; });
        Formatter->ExportToExcel();
        Formatter->ExportWithDialog();
    }
    EXPECT_TRUE(boxes.empty());

    // A folder that cannot be written (a name below a plain file cannot be made, even by root).
    WriteWholeFile(Folder() + "plain", "x");
    TFileDialogScript answer([&](TFileDialogRequest& request) {
        request.FileName = Folder() + "plain/deals";
        // Choosing the second filter makes this an HTML export, so the name without extension
        // becomes deals.HTM in the message. The cause may follow the fixed text, hence the
        // comparison of the beginning only.
        request.FilterIndex = 2;
        return true;
    });
    Formatter->ExportWithDialog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rfind("16 [" + Folder() + "plain/deals.HTM]文件导出失败!", 0), 0u) << boxes[0];
    EXPECT_EQ(boxes[0].find("成功"), std::string::npos);
}

// Saves after changes made in the view alone, reads the file back and checks that moved and
// resized columns are taken from the view while the other attributes come from the loaded records.
TEST_F(XMLGridFormatTest, ASavedLayoutKeepsEveryAttributeAndItsTitlesAsTheFileHadThem)
{
    Format();
    Column("CONTNO")->SetWidth(140);
    // Moving CONTTIME to the front gives the order CONTTIME, CHECK, CONTNO, WARENAME, BUYORSAL,
    // PRICE, which explains the positions 0, 2 and 5 read below.
    Column("CONTTIME")->SetIndex(0);
    Formatter->LayoutFile = Folder() + "layout.dat";
    bool ok = false;
    Formatter->SaveLayout(ok);
    ASSERT_TRUE(ok);
    auto saved = TGridXML::Create(Folder() + "layout.dat");
    TGridInfo* entry = nullptr;
    ASSERT_TRUE(saved->FindGrid("YJQueryContGrid", entry));
    ASSERT_EQ(entry->Items.size(), 12u);
    EXPECT_EQ(entry->Items[0].FieldName, "CONTTIME") << "the view's order";
    EXPECT_EQ(entry->Items[0].FieldType, TXMLFieldType::Time);
    // ColIndex stays 2 although the column now stands first: it is the sort setting and not the
    // position.
    EXPECT_EQ(entry->Items[0].ColIndex, 2);
    const TGridItem& no = entry->Items[2];
    EXPECT_EQ(no.FieldName, "CONTNO");
    EXPECT_EQ(no.ColWidth, 140);
    EXPECT_EQ(no.FieldSize, 8);
    EXPECT_EQ(no.CalcType, 1);
    EXPECT_TRUE(no.ColFilter);
    EXPECT_EQ(entry->Items[5].DisplayFormat, "0.00");
    EXPECT_EQ(entry->Items[5].ColFont, "宋体,9,B,0,clRed,GB2312_CHARSET");
    // Reads the raw file because loading it as a layout upper-cases the titles, and Price could no
    // longer be told from PRICE.
    const std::string text = Gbk::ToUtf8(ReadWholeFile(Folder() + "layout.dat"));
    EXPECT_NE(text.find("FieldDesc=\"Price\""), std::string::npos) << "the title as the file had it";
    EXPECT_NE(text.find("FieldType=\"6\""), std::string::npos);

    Formatter->GridName = "Nothing";
    // Puts known text in the file, so that a save that fails after opening it for writing would be
    // noticed. The flag is still true from the first save and has to be reset by the second.
    WriteWholeFile(Folder() + "layout.dat", "untouched");
    Formatter->SaveLayout(ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadWholeFile(Folder() + "layout.dat"), "untouched");
}

} // namespace

namespace {

// The replacement contains the word it replaces, so a second pass is visible: 数量 becomes 成交数量, and
// once more would give 成交成交数量.
TEST_F(XMLGridFormatTest, ATitleTheWordListsChangedOnLoadIsNotChangedAgainAfterASave)
{
    WriteWholeFile(Folder() + "WordList.ini", Gbk::FromUtf8("[VagueList]\n数量=成交数量\n"));
    GetWordReplace()->Load(Folder(), "");
    // The lists are the process's: the other tests read titles without them.
    struct TForget {
        ~TForget() { GetWordReplace()->Load("", ""); }
    } forget;
    // Titles are changed while a dictionary is read. The one loaded by SetUp came before the word
    // list, so it has to be loaded again.
    Load(Dictionary());
    Format();
    EXPECT_EQ(Column("CONTNUM")->Caption(), "成交数量");
    Formatter->LayoutFile = Folder() + "layout.dat";
    bool ok = false;
    Formatter->SaveLayout(ok);
    ASSERT_TRUE(ok);
    // Reading the saved file applies the lists again. The title comes out right only if the save
    // wrote the original word and not the caption shown in the view.
    auto saved = TGridXML::Create(Folder() + "layout.dat");
    TGridInfo* entry = nullptr;
    ASSERT_TRUE(saved->FindGrid("YJQueryContGrid", entry));
    // No column was moved in this test, so CONTNUM is still at its record position, the sixth.
    EXPECT_EQ(entry->Items[5].FieldName, "CONTNUM");
    EXPECT_EQ(entry->Items[5].FieldDesc, "成交数量") << "read once through the lists, not twice";
    EXPECT_NE(Gbk::ToUtf8(ReadWholeFile(Folder() + "layout.dat")).find("FieldDesc=\"数量\""), std::string::npos);
}

} // namespace
