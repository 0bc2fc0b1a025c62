// The grid pack's data-bound table view: rows following the data set, sorting, the view filter,
// summaries, editors, events and painting, seen as a trader sees them (pixels, test font).
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Gfx/Colors.h"
#include "Platform/Gfx/ImageIO.h"
#include "Platform/Packs/cxGrid.h"
#include "Platform/Packs/cxGridExport.h"
#include "Platform/Packs/TextTableWriter.h"
#include "Platform/Sys/SystemParams.h"
#include "Platform/VCL/Input.h"
#include "Tests/Platform/Data/DataTestTables.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

using DataTest::AddRow;
using DataTest::Def;

// With the grid's one-pixel border, data row r covers the 20 pixels from y = 1 + 22 + 20 * r.
constexpr int RowHeight = 20;
constexpr int HeaderHeight = 22;
// Colours the styles set, in $BBGGRR.
constexpr TColor Even = 0x101010, Odd = 0x202020, Picked = 0x0000C0, HeaderFace = 0x303030, DarkBorder = 0x323232;

// A grid over a memory table of three records. The columns start at x = 1 and cover 1 to 61
// (Ware), 61 to 141 (Name), 141 to 211 (Price), 211 to 261 (Qty) and 261 to 291 (Check). The tests
// compute their mouse and pixel positions from these widths, so a changed width or column order
// moves the targets of many of them.
class cxGridTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Data = DataTest::MakeTable({Def("WAREID", ftString, 10), Def("WARENAME", ftString, 20), Def("PRICE", ftFloat),
                                    Def("QTY", ftInteger), Def("CHECK", ftInteger), Def("ORDTYPE", ftString, 2)});
        // The stored order differs from the order by price, by quantity and by name, so a test can
        // see which order is shown. ORDTYPE gets no column; the double-click test reads it through
        // the cell.
        AddRow(*Data, {"A001", "电解铜", 4650.0, 20, 0, "A"});
        AddRow(*Data, {"B001", "玉米", 30.2, 500, 1, "C"});
        AddRow(*Data, {"A002", "<b>x", 4662.5, 5, 0, "Z"});
        // Adding rows moves the cursor; the tests start on the first record.
        Data->First();
        Source.SetDataSet(Data.get());

        Form.SetBounds(0, 0, 400, 200);
        Grid = new TcxGrid(&Form);
        Grid->SetBounds(0, 0, 400, 200);
        Grid->SetParent(&Form);
        Grid->LookAndFeel.Kind = lfUltraFlat;
        View = new TcxGridDBTableView(&Form);
        View->OptionsView.DataRowHeight = RowHeight;
        View->OptionsView.HeaderHeight = HeaderHeight;
        // Without grid lines a pixel inside a cell shows either its background or its text.
        View->OptionsView.GridLines = glNone;
        Grid->Levels()->SetGridView(View);
        Ware = AddColumn("WAREID", "商品", 60);
        Name = AddColumn("WARENAME", "名称", 80);
        Price = AddColumn("PRICE", "价格", 70);
        Qty = AddColumn("QTY", "数量", 50);
        Check = AddColumn("CHECK", "选", 30);
        View->DataController()->SetDataSource(&Source);
        Form.Show();
        Application->ProcessMessages();
    }
    // The painter hooks are shared by all grids of the process. The styles test changes one, which
    // would otherwise carry over into the next test.
    void TearDown() override { ResetPainterHooks(); }

    // Binds the column by field name; the caption is a different text, which matters where a test
    // expects captions, as in the filter text and the exports.
    TcxGridDBColumn* AddColumn(const char* field, const char* caption, int width)
    {
        TcxGridDBColumn* column = View->CreateColumn();
        column->DataBinding().FieldName = field;
        column->SetCaption(caption);
        column->SetWidth(width);
        return column;
    }

    // The texts of one column as the view shows them, top to bottom, after sorting, filtering and
    // the editor's formatting.
    std::vector<std::string> Column(TcxGridDBColumn* column)
    {
        std::vector<std::string> out;
        for (int r = 0; r < View->DataController()->RowCount(); ++r)
            out.push_back(View->DataController()->DisplayText(r, column));
        return out;
    }

    // Invalidates first, so that the whole grid is drawn anew. The result is the form's own
    // surface and not a copy: a reference taken earlier shows the later painting too, which the
    // styles test uses.
    TBitmap& Paint()
    {
        Grid->Invalidate();
        Form.PaintNow();
        return Form.Surface();
    }
    // The middle of a data cell, in the grid's client coordinates (the border is 1 pixel).
    TPoint CellPoint(int row, int x) const { return {x, 1 + HeaderHeight + row * RowHeight + RowHeight / 2}; }

    // Members are destroyed in reverse order, so the form with its grid goes first, then the
    // source, and the table last. The plain pointers below refer to objects owned by the form.
    std::unique_ptr<TMemTable> Data;
    TDataSource Source;
    TForm Form{nullptr};
    TcxGrid* Grid = nullptr;
    TcxGridDBTableView* View = nullptr;
    TcxGridDBColumn *Ware = nullptr, *Name = nullptr, *Price = nullptr, *Qty = nullptr, *Check = nullptr;
};

TEST_F(cxGridTest, RowsFollowTheDataSetAndFocusMovesItsCursor)
{
    TcxGridDBDataController& data = *View->DataController();
    EXPECT_EQ(data.RowCount(), 3);
    EXPECT_EQ(Column(Name), (std::vector<std::string>{"电解铜", "玉米", "<b>x"}));
    EXPECT_EQ(data.FocusedRowIndex(), 0);

    data.SetFocusedRowIndex(2);
    // Rows count from 0 and records from 1, so row 2 is record 3.
    EXPECT_EQ(Data->RecNo(), 3) << "focusing a row moves the data set's cursor";
    Data->Prior();
    EXPECT_EQ(data.FocusedRowIndex(), 1) << "moving the cursor focuses its row";

    // One record edited: only that record is read again.
    const auto loads = data.LoadCount();
    Data->Edit();
    Data->FieldByName("WARENAME")->SetAsString("大豆");
    // The changed text is visible before the post, yet no full load was needed for it.
    EXPECT_EQ(data.LoadCount(), loads);
    EXPECT_EQ(Column(Name)[1], "大豆");
    Data->Post();
    EXPECT_EQ(Column(Name)[1], "大豆");
    EXPECT_EQ(data.LoadCount(), loads) << "a post in stored order reads the posted record only";
    Data->Edit();
    Data->FieldByName("WARENAME")->SetAsString("豆粕");
    Data->Cancel();
    EXPECT_EQ(Column(Name)[1], "大豆") << "a cancel shows the record as it was";
    EXPECT_EQ(data.LoadCount(), loads);
    // With the data set ordered a post may move the record: everything is read again.
    Data->SetIndexFieldNames("QTY");
    const auto ordered = data.LoadCount();
    // The cursor is still on B001. Its quantity falls from 500 to 1, which puts it ahead of 5 and
    // 20, so it becomes row 0.
    Data->Edit();
    Data->FieldByName("QTY")->SetAsInteger(1);
    Data->Post();
    EXPECT_EQ(data.LoadCount(), ordered + 1);
    EXPECT_EQ(Column(Ware)[0], "B001");
    Data->SetIndexFieldNames("");

    AddRow(*Data, {"C001", "锌锭", 1.5, 7, 0, "A"});
    EXPECT_EQ(data.RowCount(), 4);
    // Closing the data set empties the view at once.
    Data->Close();
    EXPECT_EQ(data.RowCount(), 0);
}

TEST_F(cxGridTest, FocusingARowPostsAPendingEditAndReadsTheRowsItReorders)
{
    Data->SetIndexFieldNames("QTY");
    // Quantities 5, 20 and 500.
    EXPECT_EQ(Column(Ware), (std::vector<std::string>{"A002", "A001", "B001"}));
    Data->First();
    Data->Edit();
    Data->FieldByName("QTY")->SetAsInteger(999);
    // Row 0 is already the focused row, but the call still posts the pending edit first. The 999
    // sends A002 to the end, and the index is then applied to the new order: row 0 is now A001,
    // and the data set's cursor must stand there as well.
    View->DataController()->SetFocusedRowIndex(0);
    EXPECT_EQ(Data->State(), dsBrowse);
    EXPECT_EQ(Column(Ware), (std::vector<std::string>{"A001", "B001", "A002"})) << "the post moved the record";
    EXPECT_EQ(Data->FieldByName("WAREID")->AsString(), "A001");
    EXPECT_EQ(View->DataController()->FocusedRowIndex(), 0);
}

TEST_F(cxGridTest, AHeaderClickSortsTheViewOnlyAndSortsAgainOnlyWhenTheDataChanged)
{
    TcxGridDBDataController& data = *View->DataController();
    // Ten pixels into the price header, at half its height.
    const TPoint priceHeader{1 + 60 + 80 + 10, 1 + HeaderHeight / 2};
    Input::Click(Grid, priceHeader.X, priceHeader.Y);
    EXPECT_EQ(Price->SortOrder(), soAscending);
    EXPECT_EQ(Column(Price), (std::vector<std::string>{"30.2", "4650", "4662.5"}));
    // A second click on the sorted column turns the direction round.
    Input::Click(Grid, priceHeader.X, priceHeader.Y);
    EXPECT_EQ(Price->SortOrder(), soDescending);
    EXPECT_EQ(Column(Ware), (std::vector<std::string>{"A002", "A001", "B001"}));
    Data->First();
    EXPECT_EQ(Data->FieldByName("WAREID")->AsString(), "A001") << "the data set keeps its order";

    // Texts sort in GBK order ignoring ASCII case; another column's click replaces the sort.
    View->SortByColumn(Name, soAscending);
    EXPECT_EQ(Price->SortOrder(), soNone);
    // The code points would put "玉米" (U+7389) before "电解铜" (U+7535). In GBK the order is the other
    // way round, and ASCII texts come before both.
    EXPECT_EQ(Column(Name), (std::vector<std::string>{"<b>x", "电解铜", "玉米"}));

    // The counter is compared with an earlier reading, since the sorts above have already raised
    // it.
    const auto sorts = data.SortCount();
    Paint();
    Paint();
    EXPECT_EQ(Column(Name).size(), 3u);
    EXPECT_EQ(data.SortCount(), sorts) << "painting does not sort";
    AddRow(*Data, {"C001", "锌锭", 1.5, 7, 0, "A"});
    // The new record is stored last but shown at its place in the current sort, at the cost of one
    // more sort.
    EXPECT_EQ(Column(Name), (std::vector<std::string>{"<b>x", "电解铜", "锌锭", "玉米"}));
    EXPECT_EQ(data.SortCount(), sorts + 1);

    // A column that does not allow sorting ignores the click.
    Qty->Options.Sorting = false;
    Input::Click(Grid, 1 + 60 + 80 + 70 + 10, priceHeader.Y);
    EXPECT_EQ(Qty->SortOrder(), soNone);
}

TEST_F(cxGridTest, TheScrollBarAppearsWhenTheRowsDoNotFitAndPagesAndDrags)
{
    // Three rows need 60 pixels, and 200 - 2 - 22 = 176 are there.
    EXPECT_EQ(Grid->Layout().VScroll.Height(), 0) << "three rows fit";
    for (int i = 0; i < 97; ++i)
        AddRow(*Data, {"X" + std::to_string(i), "n", 1.0, i, 0, "A"});
    TcxGrid::TLayout layout = Grid->Layout();
    ASSERT_GT(layout.VScroll.Height(), 0);
    // The last pixel column belongs to the border, so the bar ends at 399 and, being 16 wide,
    // leaves the data area up to 383.
    EXPECT_EQ(layout.VScroll.Right, 399);
    EXPECT_EQ(layout.Data.Right, 399 - 16);
    const int full = layout.FullRows;
    // 176 / 20 gives 8 full rows; the remaining 16 pixels can show part of a ninth.
    EXPECT_EQ(full, (200 - 2 - HeaderHeight) / RowHeight);
    Input::Click(Grid, 390, layout.VScroll.Bottom - 2);
    // A page is the number of full rows, so the top row moves from 0 to 8.
    EXPECT_EQ(View->TopRowIndex(), full) << "a click below the thumb pages down";
    Input::Click(Grid, 390, layout.VScroll.Top + 2);
    EXPECT_EQ(View->TopRowIndex(), 0);
    // The thumb dragged to the end shows the last rows.
    layout = Grid->Layout();
    Input::MouseDown(Grid, 390, layout.Thumb.Top + 2);
    // The mouse goes 50 pixels past the track; the thumb stops at its end.
    Input::MouseMove(Grid, 390, layout.VScroll.Bottom + 50);
    Input::MouseUp(Grid, 390, layout.VScroll.Bottom + 50);
    // With 100 records the last possible top row is 100 - 8 = 92, which keeps the final page full.
    EXPECT_EQ(View->TopRowIndex(), 100 - full);
    EXPECT_EQ(Grid->Layout().Thumb.Bottom, layout.VScroll.Bottom);
    TBitmap& image = Paint();
    EXPECT_EQ(Grid->LastPaintedRows(), full) << "the last rows, and no blank below them";
    // The thumb is at the bottom, so the track is free near its upper end.
    EXPECT_EQ(image.Pixel(390, layout.VScroll.Top + 2), ColorToRGB(clBtnFace)) << "the track";
    EXPECT_EQ(image.Pixel(layout.VScroll.Left, layout.VScroll.Bottom - 2), ColorToRGB(clBtnShadow)) << "the thumb's frame";
}

TEST_F(cxGridTest, ColumnsWiderThanTheGridScrollSideways)
{
    EXPECT_EQ(Grid->Layout().HScroll.Width(), 0);
    Name->SetWidth(400);  // 60 + 400 + 70 + 50 + 30 = 610 pixels of columns in 398
    TcxGrid::TLayout layout = Grid->Layout();
    ASSERT_GT(layout.HScroll.Width(), 0);
    EXPECT_EQ(layout.HScroll.Bottom, 199);
    EXPECT_EQ(layout.Data.Bottom, 199 - 16);
    EXPECT_EQ(layout.MaxLeft, 610 - 398);
    // The horizontal bar takes 16 pixels of height, and the 160 left for data still hold the 60
    // that the rows need.
    EXPECT_EQ(layout.VScroll.Width(), 0) << "three rows still fit";
    Input::Click(Grid, layout.HScroll.Right - 3, layout.HScroll.Top + 8);
    // A full page would be wider than the 212 pixels there are to scroll, so the position ends at
    // 212.
    EXPECT_EQ(View->LeftPos(), 610 - 398) << "a page, kept within the range";
    layout = Grid->Layout();
    // The bounds already include the scroll position: the first column starts at 1 - 212 = -211,
    // outside the grid.
    EXPECT_EQ(layout.ColumnBounds[0].Left, 1 - (610 - 398));
    EXPECT_EQ(layout.HThumb.Right, layout.HScroll.Right);
    // A cell click finds the column under the mouse where it is now.
    int row;
    TcxGridDBColumn* column;
    // x = 380 is 379 pixels into the view, plus 212 scrolled gives 591. The first four columns end
    // at 60 + 400 + 70 + 50 = 580, so the point lies in the last one.
    ASSERT_TRUE(Grid->HitCell(CellPoint(0, 380), row, column));
    EXPECT_EQ(column, Check);
    Input::MouseDown(Grid, layout.HThumb.Left + 2, layout.HScroll.Top + 8);
    // Far to the left of the grid: the position is held at 0.
    Input::MouseMove(Grid, -500, layout.HScroll.Top + 8);
    Input::MouseUp(Grid, -500, layout.HScroll.Top + 8);
    EXPECT_EQ(View->LeftPos(), 0);
    ImageIO::SavePngFile(Paint(), testing::TempDir() + "cxgrid-wide.png");
}

TEST_F(cxGridTest, TheNavigatorsButtonsMoveTheFocusedRecord)
{
    View->OptionsView.Navigator = true;
    View->OptionsView.NavigatorOffset = 0;
    const TcxGrid::TLayout layout = Grid->Layout();
    ASSERT_EQ(layout.Navigator.Height(), 20);
    EXPECT_EQ(layout.Navigator.Bottom, 199);
    // The navigator is 20 pixels high and lies above the bottom border, so the data area ends at
    // 199 - 20.
    EXPECT_EQ(layout.Data.Bottom, 179);
    // Clicks the middle of a button and returns the record that the data set then stands on. The
    // buttons count from 0: first, prior, next, last.
    auto press = [&](int button) {
        const TRect r = Grid->NavigatorButtonRect(layout, button);
        Input::Click(Grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
        return Data->RecNo();
    };
    EXPECT_EQ(press(3), 3) << "last";
    EXPECT_EQ(press(1), 2) << "prior";
    EXPECT_EQ(press(0), 1) << "first";
    // On the first record the click changes nothing and raises no error.
    EXPECT_EQ(press(1), 1) << "nothing before the first";
    EXPECT_EQ(press(2), 2) << "next";
    // All three quantities exceed 1, so the filter hides no row; it is there to have the filter
    // box in the saved picture together with the navigator.
    View->DataController()->Filter().AddItem(Qty, foGreater, "1");
    ImageIO::SavePngFile(Paint(), testing::TempDir() + "cxgrid-navigator.png");
    View->DataController()->Filter().Clear();
    View->OptionsView.NavigatorOffset = 50;
    // The offset counts from inside the left border.
    EXPECT_EQ(Grid->NavigatorButtonRect(Grid->Layout(), 0).Left, 1 + 50);
    View->OptionsView.Navigator = false;
    EXPECT_TRUE(Grid->NavigatorButtonRect(Grid->Layout(), 0).IsEmpty());
}

TEST_F(cxGridTest, DraggingAHeadersRightEdgeSizesItsColumnWithoutSorting)
{
    // x = 140, the last pixel of the name column, where a press grips the edge instead of the
    // header.
    const int edge = 1 + 60 + 80 - 1;
    Input::MouseMove(Grid, edge, 5);
    Input::MouseDown(Grid, edge, 5);
    Input::MouseMove(Grid, edge + 40, 5);
    // Back from 40 to 25. The width follows the distance from where the drag began, 80 + 25 = 105,
    // and does not add up the single moves.
    Input::MouseMove(Grid, edge + 25, 5);
    Input::MouseUp(Grid, edge + 25, 5);
    EXPECT_EQ(Name->Width(), 105);
    EXPECT_EQ(Name->SortOrder(), soNone);
    // No button is held any more, so this move must not size the column.
    Input::MouseMove(Grid, edge + 60, 5);
    EXPECT_EQ(Name->Width(), 105) << "the drag has ended";
    // A header dragged onto another takes its place; the drop does not sort.
    Input::MouseDown(Grid, 20, 5);
    // A short move with the button down first, so that the press becomes a drag; then the jump to
    // the target.
    Input::MouseMove(Grid, 30, 5);
    // With the name column now 105 wide, this is ten pixels into the quantity header.
    Input::MouseMove(Grid, 1 + 60 + 105 + 70 + 10, 5);
    Input::MouseUp(Grid, 1 + 60 + 105 + 70 + 10, 5);
    EXPECT_EQ(Ware->Index(), 3) << "after the price, where the quantity was";
    EXPECT_EQ(Qty->Index(), 2);
    EXPECT_EQ(Ware->SortOrder(), soNone);
    // Puts the column back in front, where the next drag expects its right edge at x = 60.
    Ware->SetIndex(0);
    // Never narrower than eight pixels.
    Input::MouseDown(Grid, 1 + 60 - 1, 5);
    Input::MouseMove(Grid, -100, 5);
    Input::MouseUp(Grid, -100, 5);
    // The mouse went far to the left of the column's start, and the width stopped at its minimum.
    EXPECT_EQ(Ware->Width(), 8);
}

TEST_F(cxGridTest, FooterSummariesFormatTheirValuesOverTheRowsShown)
{
    auto& summary = View->DataController()->Summary();
    // The format holds no digit placeholder, so the count is not shown and the text serves as a
    // label. The next line has no format and shows the plain count.
    summary.Add(Ware, skCount, "合计");
    summary.Add(Name, skCount);
    summary.Add(Price, skSum, "0.####");
    summary.Add(Qty, skAverage, "0.####");
    TcxGridDBDataController& data = *View->DataController();
    EXPECT_EQ(data.FooterText(Ware), "合计");
    EXPECT_EQ(data.FooterText(Name), "3");
    // 4650 + 30.2 + 4662.5 = 9342.7, and the average quantity is (20 + 500 + 5) / 3 = 175.
    EXPECT_EQ(data.FooterText(Price), "9342.7");
    EXPECT_EQ(data.FooterText(Qty), "175");
    // A column without a summary has an empty footer text.
    EXPECT_EQ(data.FooterText(Check), "");
    // Leaves quantities 20 and 5, so B001 drops out of both results: 4650 + 4662.5 = 9312.5 and 25
    // / 2 = 12.5.
    data.Filter().AddItem(Qty, foLess, "100");
    EXPECT_EQ(data.FooterText(Price), "9312.5");
    EXPECT_EQ(data.FooterText(Qty), "12.5");
}

TEST_F(cxGridTest, TheViewFilterHidesRowsAndItsBoxClearsIt)
{
    TcxGridDBDataController& data = *View->DataController();
    struct Case {
        TcxGridDBColumn* Column;
        TcxFilterOperatorKind Op;
        std::string Value;
        std::vector<std::string> Wares;
    };
    // Each case lists the wares it should leave. Compared as texts, "30.2" would be greater than
    // "100", so the first case would wrongly keep B001.
    const std::vector<Case> cases = {
        {Price, foGreater, "100", {"A001", "A002"}},   // numbers by value, not as texts
        {Qty, foLessEqual, "20", {"A001", "A002"}},
        {Ware, foLike, "a%", {"A001", "A002"}},         // letters ignoring case
        {Name, foEqual, "玉米", {"B001"}},
        {Name, foNotLike, "%铜%", {"B001", "A002"}},
    };
    for (const Case& c : cases) {
        // Drops the item of the case before, so that each case is judged alone.
        data.Filter().Clear();
        data.Filter().AddItem(c.Column, c.Op, c.Value);
        EXPECT_EQ(Column(Ware), c.Wares) << c.Value;
    }
    // The last case's filter is still active, and its text names the column by its caption, not by
    // its field.
    EXPECT_EQ(data.Filter().FilterText(), "名称 NOT LIKE '%铜%'");
    // RecordCount looks at the data set, RowCount further below at the rows shown.
    EXPECT_EQ(data.RecordCount(), 3) << "the data set keeps every record";

    // The filter box lies at the bottom; its close button clears the filter.
    const TcxGrid::TLayout layout = Grid->Layout();
    ASSERT_GT(layout.FilterBox.Height(), 0);
    EXPECT_EQ(layout.FilterBox.Bottom, 199);
    Input::Click(Grid, layout.FilterBox.Left + 10, (layout.FilterBox.Top + layout.FilterBox.Bottom) / 2);
    EXPECT_FALSE(data.Filter().Active());
    EXPECT_EQ(data.RowCount(), 3);
    // The box gives its room back once no filter is active, so it must be asked for in a fresh
    // layout.
    EXPECT_EQ(Grid->Layout().FilterBox.Height(), 0);
}

TEST_F(cxGridTest, AHeadersFilterButtonOffersTheColumnsValuesAndFiltersOnTheChosenOne)
{
    std::vector<TcxGridDBColumn*> asked;
    View->OnColumnFilterButtonClick = [&](TcxGridDBTableView*, TcxGridDBColumn* column) { asked.push_back(column); };
    // The name column's header: x from 61 to 141, below the top border.
    const TRect header{1 + 60, 1, 1 + 60 + 80, 1 + HeaderHeight};
    const TRect button = Grid->FilterButtonRect(Name, header);
    ASSERT_FALSE(button.IsEmpty());
    EXPECT_TRUE(Grid->FilterButtonRect(Check, TRect{0, 0, 30, 20}).IsEmpty()) << "too narrow for a button";
    // The button lies inside the header, where a click would otherwise sort. It raises the event
    // with its column and also opens the menu.
    Input::Click(Grid, button.Left + 3, button.Top + 3);
    EXPECT_EQ(asked, (std::vector<TcxGridDBColumn*>{Name}));
    EXPECT_EQ(Name->SortOrder(), soNone) << "the button does not sort";
    TPopupMenu* menu = Grid->FilterMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->IsOpen());
    std::vector<std::string> captions;
    for (int i = 0; i < menu->Items()->Count(); ++i)
        captions.push_back(menu->Items()->Items(i)->Caption());
    // The entry for all values comes first, then the column's values in GBK order and not in row
    // order.
    EXPECT_EQ(captions, (std::vector<std::string>{"(全部)", "<b>x", "电解铜", "玉米"}));
    menu->CloseMenu();

    // The items are clicked directly, although the menu has been closed. Item 3 is "玉米", held by
    // B001 alone.
    menu->Items()->Items(3)->Click();
    EXPECT_EQ(Column(Ware), (std::vector<std::string>{"B001"}));
    // The first entry removes the filter altogether instead of adding one that matches everything.
    menu->Items()->Items(0)->Click();
    EXPECT_EQ(Column(Ware).size(), 3u);
    EXPECT_FALSE(View->DataController()->Filter().Active());

    // With the customizing option off the header offers no button, even where it would be wide
    // enough.
    View->OptionsCustomize.ColumnFiltering = false;
    EXPECT_TRUE(Grid->FilterButtonRect(Name, header).IsEmpty());
}

TEST_F(cxGridTest, EditorsShowTheirTextsAndClicksWorkThem)
{
    // SetPropertiesKind returns the new properties through their base type; the cast must name the
    // class that belongs to the kind just set.
    auto* combo = Name->SetPropertiesKind(TcxEditKind::ImageComboBox);
    // Each item pairs a stored value with the text shown for it. "<b>x" has no item and is shown
    // unchanged.
    static_cast<TcxImageComboBoxProperties*>(combo)->Items = {{"电解铜", "铜"}, {"玉米", "粮"}};
    auto* calc = static_cast<TcxCalcEditProperties*>(Price->SetPropertiesKind(TcxEditKind::CalcEdit));
    calc->DisplayFormat = "0.00";
    EXPECT_EQ(Column(Name), (std::vector<std::string>{"铜", "粮", "<b>x"})) << "an unknown value shows as it is";
    // The format changes the shown text only; the editor test finds the field's own text in the
    // editor.
    EXPECT_EQ(Column(Price), (std::vector<std::string>{"4650.00", "30.20", "4662.50"}));

    // A check box click writes and posts the value.
    auto* check = static_cast<TcxCheckBoxProperties*>(Check->SetPropertiesKind(TcxEditKind::CheckBox));
    check->ValueChecked = "1";
    check->ValueUnchecked = "0";
    // With this set, a click leaves the data set in browse state with no post by the caller.
    check->ImmediatePost = true;
    int changes = 0;
    check->OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, Check);
        ++changes;
    };
    // x = 276, the middle of the 30-pixel column.
    const int checkX = 1 + 60 + 80 + 70 + 50 + 15;
    // The click both focuses the row and toggles its value. Row 0 goes from 0 to 1, and row 1,
    // which starts at 1, goes to 0.
    Input::Click(Grid, checkX, CellPoint(0, 0).Y);
    EXPECT_EQ(Data->State(), dsBrowse);
    EXPECT_EQ(Data->RecNo(), 1);
    EXPECT_EQ(Data->FieldByName("CHECK")->AsString(), "1");
    Input::Click(Grid, checkX, CellPoint(1, 0).Y);
    EXPECT_EQ(Data->FieldByName("CHECK")->AsString(), "0");
    // One event for each of the two toggles.
    EXPECT_EQ(changes, 2);
    check->ReadOnly = true;
    // The click may still focus the row, but the value must stay as it was.
    Input::Click(Grid, checkX, CellPoint(1, 0).Y);
    EXPECT_EQ(Data->FieldByName("CHECK")->AsString(), "0");

    // A link raises its event and does nothing else.
    auto* link = static_cast<TcxHyperLinkEditProperties*>(Ware->SetPropertiesKind(TcxEditKind::HyperLink));
    link->SingleClick = true;
    link->Prefix = "http://";
    std::vector<std::string> started;
    // The handler reads the data set's current record, so the row has to be focused before the
    // event is raised: a click on row 2 must find A002.
    link->OnStartClick = [&](TObject* sender) {
        EXPECT_EQ(sender, Ware);
        started.push_back(Data->FieldByName("WAREID")->AsString());
    };
    Input::Click(Grid, 10, CellPoint(2, 0).Y);
    EXPECT_EQ(started, (std::vector<std::string>{"A002"}));

    // The button of a button edit lies at the cell's right edge.
    auto* button = static_cast<TcxButtonEditProperties*>(Qty->SetPropertiesKind(TcxEditKind::ButtonEdit));
    int clicks = 0;
    button->OnButtonClick = [&](TObject*, int) { ++clicks; };
    const int qtyLeft = 1 + 60 + 80 + 70;
    // Five pixels into the cell is its text part, which only focuses.
    Input::Click(Grid, qtyLeft + 5, CellPoint(0, 0).Y);
    EXPECT_EQ(clicks, 0);
    // Five pixels before the right edge, at x = 256, is the button.
    Input::Click(Grid, qtyLeft + 50 - 5, CellPoint(0, 0).Y);
    EXPECT_EQ(clicks, 1);
}

TEST_F(cxGridTest, KeysAndDoubleClicksReachTheViewsEvents)
{
    std::vector<WORD> keys;
    // The key comes by reference, and setting it to 0 keeps it from the grid. Enter would
    // otherwise go on and open an editor; the moving keys are left as they are and still move the
    // focus.
    View->OnKeyDown = [&](TObject*, WORD& key, TShiftState) {
        keys.push_back(key);
        if (key == VK_RETURN)
            key = 0;
    };
    Grid->SetFocus();
    Input::Key(VK_DOWN);
    Input::Key(VK_DOWN);
    EXPECT_EQ(Data->RecNo(), 3);
    Input::Key(VK_HOME);
    EXPECT_EQ(Data->RecNo(), 1);
    Input::Key(VK_RETURN);
    // The handler sees a key before the grid acts on it, and it sees the moving keys too.
    EXPECT_EQ(keys, (std::vector<WORD>{VK_DOWN, VK_DOWN, VK_HOME, VK_RETURN}));

    std::vector<std::string> cells;
    View->OnCellDblClick = [&](TcxGridDBTableView*, TcxGridTableDataCellViewInfo* cell, TMouseButton, TShiftState,
                               bool& handled) {
        // Gives the column's caption, the shown text and a field that has no column, looked up in
        // the clicked row.
        cells.push_back(cell->Item->Caption() + ":" + cell->DisplayText + ":" + cell->ValueByFieldName("ORDTYPE"));
        handled = true;
    };
    Input::DblClick(Grid, 70, CellPoint(1, 0).Y);
    EXPECT_EQ(cells, (std::vector<std::string>{"名称:玉米:C"}));
    // The double click has focused its row as a single click does.
    EXPECT_EQ(Data->RecNo(), 2);
}

TEST_F(cxGridTest, AnEditorOnTheFocusedCellWritesIntoTheDataSetOnEnterAndTabAndEscDropsIt)
{
    // x = 81, twenty pixels into the name column.
    const int nameX = 1 + 60 + 20;
    // The first click focuses the cell, a second one on it opens the editor with its text.
    Input::Click(Grid, nameX, CellPoint(1, 0).Y);
    EXPECT_EQ(View->FocusedColumn(), Name);
    EXPECT_FALSE(Grid->IsEditing());
    Input::Click(Grid, nameX, CellPoint(1, 0).Y);
    ASSERT_TRUE(Grid->IsEditing());
    // The grid reuses this editor: the same pointer is read again further down when other columns
    // are edited.
    TCustomEdit* editor = Grid->InplaceEditor();
    EXPECT_EQ(Grid->EditingColumn(), Name);
    EXPECT_EQ(editor->Text(), "玉米");
    EXPECT_EQ(editor->SelLength(), editor->TextLength()) << "the text is selected to be typed over";
    EXPECT_TRUE(editor->Focused());
    // Exactly the cell: row 1 runs from y = 43 to 63, between the column's edges at 61 and 141.
    EXPECT_EQ(editor->BoundsRect(), (TRect{1 + 60, 1 + HeaderHeight + RowHeight, 1 + 60 + 80, 1 + HeaderHeight + 2 * RowHeight}));
    // Replaces the selected text, so the old one does not have to be deleted.
    Input::Type("大豆");
    EXPECT_EQ(Data->FieldByName("WARENAME")->AsString(), "玉米") << "nothing is written while typing";
    {
        // The editor stands over the cell in the row's content colours with the typed text.
        TBitmap& image = Paint();
        ImageIO::SavePngFile(image, testing::TempDir() + "cxgrid-editing.png");
        const int y = CellPoint(1, 0).Y;
        EXPECT_EQ(image.Pixel(1 + 60 + 78, y), ColorToRGB(clWindow));
        // Counts text-coloured pixels along the middle line of the cell's left half; the font
        // draws its glyphs as boxes.
        int ink = 0;
        for (int x = 1 + 60; x < 1 + 60 + 40; ++x)
            ink += image.Pixel(x, y) == ColorToRGB(clWindowText);
        EXPECT_GT(ink, 12) << "two glyph boxes of the test font";
    }
    // The data set does not even enter edit state until the text is written.
    EXPECT_EQ(Data->State(), dsBrowse);
    Input::Key(VK_RETURN);
    EXPECT_FALSE(Grid->IsEditing());
    // The editor is hidden and the grid takes the focus back, which the key tests below depend on.
    EXPECT_FALSE(editor->Visible());
    EXPECT_TRUE(Grid->Focused());
    EXPECT_EQ(Data->State(), dsBrowse) << "posted";
    EXPECT_EQ(Data->RecNo(), 2);
    EXPECT_EQ(Data->FieldByName("WARENAME")->AsString(), "大豆");
    EXPECT_EQ(Column(Name)[1], "大豆");

    // F2 opens the editor on the focused cell, Esc drops what was typed.
    Input::Key(VK_RIGHT);
    EXPECT_EQ(View->FocusedColumn(), Price);
    Input::Key(VK_F2);
    ASSERT_TRUE(Grid->IsEditing());
    EXPECT_EQ(editor->Text(), "30.2");
    Input::Type("1");
    Input::Key(VK_ESCAPE);
    EXPECT_FALSE(Grid->IsEditing());
    // The typed "1" reached the editor only; the field still has its old price.
    EXPECT_DOUBLE_EQ(Data->FieldByName("PRICE")->AsFloat(), 30.2);

    // Typing on a cell starts with the typed text; Tab writes it and focuses the next column.
    Input::Key(VK_RIGHT);
    Input::Type("7");
    ASSERT_TRUE(Grid->IsEditing());
    EXPECT_EQ(Grid->EditingColumn(), Qty);
    // The typed character replaces the cell's 500 and is not appended to it.
    EXPECT_EQ(editor->Text(), "7");
    Input::Key(VK_TAB);
    EXPECT_FALSE(Grid->IsEditing());
    EXPECT_EQ(Data->FieldByName("QTY")->AsInteger(), 7);
    EXPECT_EQ(View->FocusedColumn(), Check);
    EXPECT_TRUE(Grid->Focused()) << "Tab stays in the grid";

    // Enter opens an editor too; Down writes it and moves to the next row.
    Input::Key(VK_LEFT);
    Input::Key(VK_RETURN);
    ASSERT_TRUE(Grid->IsEditing());
    // Enter opened the editor with its text selected, so "9" replaces the 7 written before.
    Input::Type("9");
    Input::Key(VK_DOWN);
    EXPECT_FALSE(Grid->IsEditing());
    EXPECT_EQ(Data->RecNo(), 3);
    // Down has moved on to record 3; the value was written to record 2, so the test goes back to
    // read it.
    Data->SetRecNo(2);
    EXPECT_EQ(Data->FieldByName("QTY")->AsInteger(), 9);

    // A Chinese character typed on the grid arrives whole in the editor, both of its bytes.
    View->SetFocusedColumn(Name);
    Input::Type("锌");
    ASSERT_TRUE(Grid->IsEditing());
    EXPECT_EQ(editor->Text(), "锌");
    Input::Key(VK_RETURN);
    EXPECT_EQ(Data->FieldByName("WARENAME")->AsString(), "锌");

    // The focus leaving the grid writes the text as Enter would.
    auto* other = new TEdit(&Form);
    other->SetBounds(390, 190, 10, 10);
    other->SetParent(&Form);
    Input::Type("铜");
    ASSERT_TRUE(Grid->IsEditing());
    other->SetFocus();
    // Losing the focus wrote the text without pulling the focus back: it stays with the other
    // control.
    EXPECT_FALSE(Grid->IsEditing());
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(Data->FieldByName("WARENAME")->AsString(), "铜");
}

TEST_F(cxGridTest, ATextTheFieldRefusesKeepsTheEditorAndPostsNothing)
{
    // The beep count runs on through the process, so only its increase is compared.
    const auto beeps = MessageBeepCount();
    View->DataController()->SetFocusedRowIndex(0);
    View->SetFocusedColumn(Qty);
    Grid->SetFocus();
    // "12x" is no integer. The editor itself accepts the letter, and it is the field that refuses
    // the text when it is written.
    Input::Type("12x");
    Input::Key(VK_RETURN);
    ASSERT_TRUE(Grid->IsEditing()) << "the editor stays open";
    EXPECT_EQ(Grid->InplaceEditor()->Text(), "12x");
    EXPECT_FALSE(Grid->LastEditError().empty());
    EXPECT_GT(MessageBeepCount(), beeps);
    // Two states side by side: the editor still holds the text, while the data set has no
    // half-made edit left that another action could post.
    EXPECT_EQ(Data->State(), dsBrowse) << "the edit was cancelled";
    EXPECT_EQ(Data->FieldByName("QTY")->AsInteger(), 20);
    // Nor does the focus leaving: the editor keeps the text for the trader's return.
    auto* other = new TEdit(&Form);
    other->SetBounds(390, 190, 10, 10);
    other->SetParent(&Form);
    other->SetFocus();
    EXPECT_TRUE(Grid->IsEditing());
    EXPECT_TRUE(Grid->InplaceEditor()->Visible());
    EXPECT_EQ(Data->FieldByName("QTY")->AsInteger(), 20);
    // A click elsewhere cannot leave the cell either; after a correction it can.
    Input::Click(Grid, 10, CellPoint(2, 0).Y);
    EXPECT_TRUE(Grid->IsEditing());
    EXPECT_EQ(View->DataController()->FocusedRowIndex(), 0);
    // Removes the x and leaves "12", which the field takes, so the same click now gets through.
    Input::Key(VK_BACK);
    Input::Click(Grid, 10, CellPoint(2, 0).Y);
    EXPECT_FALSE(Grid->IsEditing());
    EXPECT_EQ(View->DataController()->FocusedRowIndex(), 2);
    // The focus has moved to the third record; the written value is in the first.
    Data->First();
    EXPECT_EQ(Data->FieldByName("QTY")->AsInteger(), 12);
    // Back to A002, whose price is 4662.5.
    View->DataController()->SetFocusedRowIndex(2);

    // A calc column takes only what numbers are written with.
    auto* calc = static_cast<TcxCalcEditProperties*>(Price->SetPropertiesKind(TcxEditKind::CalcEdit));
    calc->DisplayFormat = "0.00";
    View->SetFocusedColumn(Price);
    Input::Key(VK_F2);
    ASSERT_TRUE(Grid->IsEditing());
    EXPECT_EQ(Grid->InplaceEditor()->Text(), "4662.5") << "the field's text, not its display";
    EXPECT_TRUE(Grid->InplaceEditor()->RightAligned());
    // The editor drops the letter, and the rest replaces the selected text.
    Input::Type("a1.5");
    EXPECT_EQ(Grid->InplaceEditor()->Text(), "1.5");
    Input::Key(VK_RETURN);
    EXPECT_DOUBLE_EQ(Data->FieldByName("PRICE")->AsFloat(), 1.5);

    // An open edit goes when the rows are read again: its record may be elsewhere.
    Input::Key(VK_F2);
    ASSERT_TRUE(Grid->IsEditing());
    Input::Type("8");
    // Adding a record makes the grid read its rows again while the editor is open. The typed 8 is
    // dropped and not written, since the row under the editor may now show another record.
    AddRow(*Data, {"C001", "锌锭", 1.5, 7, 0, "A"});
    EXPECT_FALSE(Grid->IsEditing());
    // The added record moved the cursor, so the test returns to the one that was being edited.
    Data->SetRecNo(3);
    EXPECT_DOUBLE_EQ(Data->FieldByName("PRICE")->AsFloat(), 1.5);
}

// Goes through the conditions that each on its own forbid editing, and tries the ways to open an
// editor against every one of them.
TEST_F(cxGridTest, NoEditorOpensWhereTheViewOrTheColumnDoesNotEdit)
{
    struct TCase {
        const char* What;
        // Applied after the reset below, so that each case differs from an editable cell in this
        // one point.
        std::function<void()> Set;
    };
    const std::vector<TCase> cases = {
        {"view without editing", [&] { View->OptionsData.Editing = false; }},
        {"view without cell selection", [&] { View->OptionsSelection.CellSelect = false; }},
        {"column without editing", [&] { Name->Options.Editing = false; }},
        {"read-only editor", [&] { Name->Properties()->ReadOnly = true; }},
        {"image combo box", [&] { Name->SetPropertiesKind(TcxEditKind::ImageComboBox); }},
        {"link", [&] { Name->SetPropertiesKind(TcxEditKind::HyperLink); }},
        {"column bound to no field", [&] { Name->DataBinding().FieldName = "NOSUCH"; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The cases leave their change behind. Without setting these back, a later case would pass
        // because of an earlier one.
        View->OptionsData.Editing = true;
        View->OptionsSelection.CellSelect = true;
        Name->Options.Editing = true;
        Name->SetPropertiesKind(TcxEditKind::Text);
        Name->DataBinding().FieldName = "WARENAME";
        // The field name may have just changed back, so the rows are read again.
        View->DataController()->Refresh();
        c.Set();
        View->DataController()->SetFocusedRowIndex(0);
        View->SetFocusedColumn(Name);
        Grid->SetFocus();
        EXPECT_FALSE(Grid->CanEdit(Name));
        // F2, a typed letter and two clicks on the cell: the three ways that open an editor
        // elsewhere. None may open one, change the field or leave the data set in edit state.
        Input::Key(VK_F2);
        Input::Type("z");
        Input::Click(Grid, 1 + 60 + 20, CellPoint(0, 0).Y);
        Input::Click(Grid, 1 + 60 + 20, CellPoint(0, 0).Y);
        EXPECT_FALSE(Grid->IsEditing());
        EXPECT_EQ(Data->FieldByName("WARENAME")->AsString(), "电解铜");
        EXPECT_EQ(Data->State(), dsBrowse);
    }
    // A check box toggles with the space bar instead.
    auto* check = static_cast<TcxCheckBoxProperties*>(Check->SetPropertiesKind(TcxEditKind::CheckBox));
    check->ValueChecked = "1";
    check->ValueUnchecked = "0";
    check->ImmediatePost = true;
    View->SetFocusedColumn(Check);
    // Toggles the value of the first record from 0 to 1 and posts it, with no editor involved.
    Input::Key(VK_SPACE);
    EXPECT_FALSE(Grid->IsEditing());
    EXPECT_EQ(Data->FieldByName("CHECK")->AsString(), "1");
}

TEST_F(cxGridTest, TheGridDrawsItsStylesOnlyWhereAssignedAndOnlyTheVisibleRows)
{
    TcxStyle even, odd, selection, textOnly, header;
    even.SetColor(Even);
    odd.SetColor(Odd);
    selection.SetColor(Picked);
    textOnly.SetTextColor(clWhite);  // the colour stays that of the level below
    header.SetColor(HeaderFace);
    View->Styles.ContentEven = &even;
    View->Styles.ContentOdd = &odd;
    // Selection and Inactive share a style at first, so the focused row looks the same whether or
    // not the grid has the focus.
    View->Styles.Selection = &selection;
    View->Styles.Inactive = &selection;
    Price->Styles.Content = &textOnly;
    View->Styles.Header = &header;
    // Changes the painter table of the whole look and feel, not of this grid; the fixture's
    // TearDown resets it.
    cxPainterHook(lfUltraFlat).HeaderBorder = DarkBorder;
    View->DataController()->SetFocusedRowIndex(0);

    TBitmap& image = Paint();
    ImageIO::SavePngFile(image, testing::TempDir() + "cxgrid-styles.png");
    auto at = [&](TPoint p) { return image.Pixel(p.X, p.Y); };
    // x = 200 lies in the price column, which has a content style of its own. The selection still
    // wins.
    EXPECT_EQ(at(CellPoint(0, 200)), Picked) << "the focused row";
    // Rows count from 0, so row 1 is drawn odd and row 2 even.
    EXPECT_EQ(at(CellPoint(1, 50)), Odd);
    EXPECT_EQ(at(CellPoint(2, 50)), Even);
    EXPECT_EQ(at(CellPoint(1, 1 + 60 + 80 + 2)), Odd) << "a style with a text colour only keeps the row colour";
    EXPECT_EQ(at({30, 1 + 2}), HeaderFace);
    // The header's border takes its bottom line, at y = 22, and the last pixel of each column,
    // here x = 60.
    EXPECT_EQ(at({1, 1 + HeaderHeight - 1}), DarkBorder) << "the hook table's border colour";
    EXPECT_EQ(at({1 + 59, 5}), DarkBorder);
    // With a focused cell that cell shows the row's own colour, the rest of the row selected.
    Grid->SetFocus();
    View->SetFocusedColumn(Ware);
    // Repaints the surface that the lambda above reads through its reference.
    Paint();
    EXPECT_EQ(at(CellPoint(0, 30)), Even) << "the focused cell";
    EXPECT_EQ(at(CellPoint(0, 200)), Picked);
    // Takes away the focused cell, so that the checks below see the row as a whole.
    View->SetFocusedColumn(nullptr);

    // Without the focus the focused row takes the inactive style, unless the view hides it.
    View->Styles.Inactive = &even;
    auto* other = new TcxGrid(&Form);
    // A second grid of one pixel, there only to take the focus.
    other->SetBounds(399, 199, 1, 1);
    other->SetParent(&Form);
    other->SetFocus();
    ASSERT_FALSE(Grid->Focused());
    EXPECT_EQ(Paint().Pixel(CellPoint(0, 200).X, CellPoint(0, 200).Y), Even);
    View->OptionsSelection.UnselectFocusedRecordOnExit = true;
    // Here Inactive and ContentEven are the same style, so the colour alone cannot decide.
    EXPECT_EQ(Paint().Pixel(CellPoint(0, 200).X, CellPoint(0, 200).Y), Even) << "row 0 is an even row";
    // With the even rows given the other style, Odd can only come from the row's content style and
    // no longer from Inactive.
    View->Styles.ContentEven = &odd;
    EXPECT_EQ(Paint().Pixel(CellPoint(0, 200).X, CellPoint(0, 200).Y), Odd) << "drawn as any row";
    View->Styles.ContentEven = &even;

    // A thousand records: only the rows that fit are drawn.
    for (int i = 0; i < 1000; ++i)
        AddRow(*Data, {"X" + std::to_string(i), "n", 1.0, i, 0, "A"});
    ImageIO::SavePngFile(Paint(), testing::TempDir() + "cxgrid-many.png");
    // The division rounds up: 176 pixels hold 8 full rows and part of a ninth, so 9 rows are drawn
    // out of more than a thousand.
    EXPECT_EQ(Grid->LastPaintedRows(), (200 - 2 - HeaderHeight + RowHeight - 1) / RowHeight);
}

TEST_F(cxGridTest, CustomDrawingReplacesACellAndDrawsTextCentredForBothSides)
{
    View->OnCustomDrawCell = [&](TcxGridDBTableView*, TcxCanvas* canvas, TcxGridTableDataCellViewInfo* info,
                                 bool& done) {
        // Leaves done unset, so the grid draws the cell itself. The cell is picked by the value of
        // another column in the same row, not by its row number.
        if (info->Item != Price || info->Value(Ware) != "B001")
            return;
        canvas->Brush()->SetColor(clRed);
        canvas->FillRect(info->Bounds);
        canvas->Font()->SetColor(clYellow);
        // Left and right alignment together mean centred.
        canvas->DrawTexT("XX", info->Bounds, cxAlignLeft | cxAlignRight | cxAlignVCenter);
        // Tells the grid that the cell is finished; it must not paint its own text over it.
        done = true;
    };
    TBitmap& image = Paint();
    const int left = 1 + 60 + 80;
    const TPoint mid = CellPoint(1, left + 2);
    EXPECT_EQ(image.Pixel(mid.X, mid.Y), clRed);
    // "XX" is 12 pixels wide in the test font: centred in the 70-pixel cell it starts at 29.
    EXPECT_EQ(image.Pixel(left + 29, mid.Y), clRed) << "the glyph cell's empty first column";
    EXPECT_EQ(image.Pixel(left + 30, mid.Y), clYellow);
    // The same column one row higher is not touched.
    EXPECT_NE(image.Pixel(CellPoint(0, left + 2).X, CellPoint(0, left + 2).Y), clRed);
}

TEST_F(cxGridTest, ATextExportWithSeparatorsWritesThemBetweenTheCells)
{
    // Hidden columns are left out of the file.
    Check->SetVisible(false);
    Qty->SetVisible(false);
    // The process id keeps test runs at the same time from sharing a file. The name has no
    // extension, since the export adds it.
    const std::string file = testing::TempDir() + "cxgrid-export-" + std::to_string(::getpid());
    // A tab goes between the cells and the brackets enclose each line, the header's too. The texts
    // are the shown ones, written in GBK and therefore converted back for the comparison.
    ExportGridToText(file, *Grid, true, true, "\t", "[", "]", "txt");
    EXPECT_EQ(Gbk::ToUtf8(ReadWholeFile(file + ".txt")), "[商品\t名称\t价格]\r\n"
                                                         "[A001\t电解铜\t4650]\r\n"
                                                         "[B001\t玉米\t30.2]\r\n"
                                                         "[A002\t<b>x\t4662.5]\r\n");
    DeleteFile(file + ".txt");
    // Only the focused row when not all are asked for.
    View->DataController()->SetFocusedRowIndex(1);
    // Without further arguments the table holds all rows, whichever is focused.
    EXPECT_EQ(ExportTableOf(*Grid).Rows.size(), 3u);
    // The last argument asks for the focused row alone: B001 is in the page, A001 is not.
    ExportGridToHTML(file, *Grid, true, false);
    EXPECT_NE(ReadWholeFile(file + ".html").find("B001"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(file + ".html").find("A001"), std::string::npos);
    DeleteFile(file + ".html");
}

TEST_F(cxGridTest, TheExportTakesTheVisibleColumnsInViewOrder)
{
    Check->SetVisible(false);
    // The columns are now Qty, Ware, Name and Price; the hidden Check does not count. Position 1
    // is therefore the ware and position 3 the price.
    Qty->SetIndex(0);
    View->SortByColumn(Price, soDescending);
    View->OptionsView.Footer = true;
    View->DataController()->Summary().Add(Qty, skSum);
    const TExportTable table = ExportTableOf(*Grid);
    ASSERT_EQ(table.Columns.size(), 4u);
    EXPECT_EQ(table.Columns[0].Caption, "数量");
    EXPECT_EQ(table.Columns[0].Width, 50);
    ASSERT_EQ(table.Rows.size(), 3u);
    // Sorted by falling price, A002 with 4662.5 comes first although it is stored last.
    EXPECT_EQ(table.Rows[0][1].Text, "A002");
    EXPECT_TRUE(table.Rows[0][3].IsNumber);
    // The cell carries the field's value as a number, so a workbook can store it as one.
    EXPECT_EQ(table.Rows[0][3].Number, 4662.5);
    EXPECT_FALSE(table.Rows[0][1].IsNumber);
    ASSERT_EQ(table.Footer.size(), 4u);
    // 20 + 500 + 5, under the quantity, which now stands first. The footer has a cell for each
    // exported column, summary or not.
    EXPECT_EQ(table.Footer[0].Text, "525");
    EXPECT_TRUE(table.Footer[0].IsNumber);
}

} // namespace
