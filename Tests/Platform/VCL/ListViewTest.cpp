/*
 * Checks a list view by sending it mouse and key input, reading its items and selection back, and
 * sampling pixels of the painted form. The fixture builds a report with three columns on a
 * coloured form and logs selection changes. Item rectangles and clicks are in the list's client
 * coordinates, while pixels are in the form's, so 10 is added for the list's position. Tests that
 * hide the headers do so to start row 0 at the top edge.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Gfx/ImageIO.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Input.h"
#include "Platform/VCL/ListView.h"
#include "Tests/Platform/Gfx/GfxTestUtil.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

// Three different colours for form, list and text, so that a sampled pixel tells which of them was
// painted there.
constexpr TColor Paper = 0x00FF00;
constexpr TColor Back = 0xFFFFFF;
constexpr TColor Ink = 0x000000;

// The test font at 10 pixels: rows are 14 high (the text plus 4), the header 18; glyphs are
// boxes one pixel inside 6-pixel cells.
class ListViewTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Form.SetBounds(0, 0, 320, 200);
        Form.SetColor(Paper);
        Form.Show();
        // The form owns the list and frees it; the fixture's pointer is just for access.
        View = new TListView(&Form);
        View->SetBounds(10, 10, 300, 150);
        View->SetParent(&Form);
        View->SetColor(Back);
        View->Font()->SetHeight(-10);
        View->Font()->SetColor(Ink);
        View->SetViewStyle(vsReport);
        View->SetRowSelect(true);
        // A width of 0 marks the column that sizes itself and takes what the others leave: 300 -
        // 80 - 70 = 150.
        const int widths[] = {80, 70, 0};
        for (int w : widths) {
            TListColumn* c = View->Columns()->Add();
            c->SetWidth(w);
            c->SetAutoSize(w == 0);
        }
        View->Columns()->Items(1)->SetAlignment(taRightJustify);
        // Logs "+b" when b is selected and "-b" when it is deselected, so a test can check the
        // order of the changes too.
        View->OnSelectItem = [this](TObject*, TListItem* item, bool selected) {
            Log.push_back((selected ? "+" : "-") + item->Caption());
        };
        View->HandleNeeded();
    }
    // Both subitems are added even when empty, so Strings(0) and Strings(1) exist on every row
    // made here.
    TListItem* AddRow(const std::string& caption, const std::string& volume = {}, const std::string& goods = {})
    {
        TListItem* item = View->Items()->Add();
        item->SetCaption(caption);
        item->SubItems()->Add(volume);
        item->SubItems()->Add(goods);
        return item;
    }
    std::vector<std::string> Captions() const
    {
        std::vector<std::string> out;
        for (int i = 0; i < View->Items()->Count(); ++i)
            out.push_back(View->Items()->Item(i)->Caption());
        return out;
    }
    // Swapping empties the log, so each call returns just the changes since the last one.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(Log);
        return out;
    }
    // Returns a reference to the form's own surface, not a copy: a later Shot paints into what an
    // earlier result refers to. Compare pixels before painting again.
    const TBitmap& Shot()
    {
        Form.PaintNow();
        return Form.Surface();
    }
    // The client point of row's middle.
    int RowY(int row) const { return View->HeaderHeight() + row * View->ItemHeight() + View->ItemHeight() / 2; }

    TForm Form{nullptr};
    TListView* View = nullptr;
    std::vector<std::string> Log;
};

using Lines = std::vector<std::string>;

TEST_F(ListViewTest, ReportRowsUnderHeadersWithAlignedColumns)
{
    EXPECT_EQ(View->HeaderHeight(), 18);
    EXPECT_EQ(View->ItemHeight(), 14);
    EXPECT_EQ(View->Columns()->Items(2)->WidthType(), 300 - 150);
    AddRow("T0001", "20", "RB");
    AddRow("T0002", "5", "");
    // Row 1 starts below the header and one row, 18 + 14 = 32, and ends at 46.
    EXPECT_EQ(View->Items()->Item(1)->DisplayRect(), (TRect{0, 32, 300, 46}));
    // Row 0 covers y 18 to 32, and x 200 lies in the third column, so a hit counts beyond the
    // caption.
    EXPECT_EQ(View->GetItemAt(200, 20), View->Items()->Item(0));
    EXPECT_EQ(View->GetItemAt(5, 40), View->Items()->Item(1));
    EXPECT_EQ(View->GetItemAt(5, 5), nullptr);  // the header
    EXPECT_EQ(View->GetItemAt(5, 60), nullptr); // below the rows
    const TBitmap& s = Shot();
    // Row 0's texts: the caption 2 in, the volume right-aligned 6 before its column's edge.
    int y = 10 + 18 + 7;
    // The scan runs along the middle of row 0. It notes the first ink pixel and, left of the
    // second column's edge at 160, the last one, so that the goods text in the third column is not
    // taken for the volume.
    int first = -1, lastVolume = -1;
    for (int x = 10; x < 310; ++x)
        if (s.Pixel(x, y) == Ink) {
            if (first < 0)
                first = x;
            if (x < 10 + 150)
                lastVolume = x;
        }
    EXPECT_EQ(first, 10 + 2 + 1);
    // The text ends 6 before the edge, and its last glyph leaves one more pixel free inside its
    // cell, which puts the last ink at 152.
    EXPECT_EQ(lastVolume, 10 + 150 - 6 - 2);
    EXPECT_EQ(s.Pixel(10, 15), ColorToRGB(clBtnHighlight)); // the header's raised edge
    EXPECT_EQ(s.Pixel(11, 15), ColorToRGB(clBtnFace));
    View->SetShowColumnHeaders(false);
    // The same point was in the header before; without one, row 0 starts at the top.
    EXPECT_EQ(View->GetItemAt(5, 5), View->Items()->Item(0));
}

TEST_F(ListViewTest, ClicksSelectOneOrWithMultiSelectARangeOrMore)
{
    for (const char* c : {"a", "b", "c", "d"})
        AddRow(c);
    int clicks = 0;
    View->OnClick = [&](TObject*) { ++clicks; };
    // RowY(1) is 18 + 14 + 7 = 39, the middle of the second row in a list that is not scrolled.
    Input::Click(View, 5, RowY(1));
    EXPECT_EQ(View->Selected(), View->Items()->Item(1));
    EXPECT_EQ(View->ItemFocused(), View->Items()->Item(1));
    EXPECT_TRUE(View->Focused());
    EXPECT_EQ(clicks, 1);
    Input::Click(View, 5, RowY(2), {ssCtrl}); // without MultiSelect: still one
    EXPECT_EQ(View->SelCount(), 1);
    // The old item is deselected before the new one is selected.
    EXPECT_EQ(Take(), (Lines{"+b", "-b", "+c"}));

    View->SetMultiSelect(true);
    // Ctrl adds row 0 to the selected row 2 and makes it the start of the next Shift range.
    Input::Click(View, 5, RowY(0), {ssCtrl});
    EXPECT_EQ(View->SelCount(), 2);
    // The range runs from row 0 to row 3, so all four are selected.
    Input::Click(View, 5, RowY(3), {ssShift});
    EXPECT_EQ(View->SelCount(), 4);
    Input::Click(View, 5, RowY(2), {ssCtrl});
    EXPECT_FALSE(View->Items()->Item(2)->Selected());
    EXPECT_EQ(View->SelCount(), 3);
    // Leaving multiple selection keeps a single item, here the first of rows 0, 1 and 3.
    View->SetMultiSelect(false);
    EXPECT_EQ(View->SelCount(), 1);
    EXPECT_EQ(View->Selected(), View->Items()->Item(0));
    // Four rows end at 18 + 4 * 14 = 74, so y 140 is well below them.
    Input::Click(View, 5, 140); // empty space clears
    EXPECT_EQ(View->Selected(), nullptr);
}

TEST_F(ListViewTest, ArrowKeysMoveTheSelectionAndKeepItInView)
{
    for (int i = 0; i < 20; ++i)
        AddRow(std::to_string(i));
    View->SetFocus();
    // With nothing selected yet, the first Down selects row 0 instead of stepping past it.
    Input::Key(VK_DOWN);
    EXPECT_EQ(View->Selected(), View->Items()->Item(0));
    Input::Key(VK_DOWN);
    EXPECT_EQ(View->Selected(), View->Items()->Item(1));
    // The list scrolls just far enough to show row 19 whole: 132 / 14 gives 9 rows, which are 11
    // to 19.
    Input::Key(VK_END);
    EXPECT_EQ(View->Selected(), View->Items()->Item(19));
    // 150 - 18 leaves 9 whole rows: row 19 is the last of them.
    EXPECT_EQ(View->TopItem(), View->Items()->Item(11));
    Input::Key(VK_HOME);
    EXPECT_EQ(View->TopItem(), View->Items()->Item(0));
    View->SetMultiSelect(true);
    // Home left the selection on row 0, so two Shift steps extend it over rows 0, 1 and 2.
    Input::Key(VK_DOWN, {ssShift});
    Input::Key(VK_DOWN, {ssShift});
    EXPECT_EQ(View->SelCount(), 3);
    EXPECT_EQ(View->Items()->Item(0)->Selected(), true);
    // A negative delta turns the wheel down, and one notch moves the top by three rows.
    Input::MouseWheel(View, 5, 50, -WHEEL_DELTA);
    EXPECT_EQ(View->TopItem(), View->Items()->Item(3));
}

TEST_F(ListViewTest, AHeaderClickReportsItsColumn)
{
    AddRow("a");
    std::vector<int> clicked;
    View->OnColumnClick = [&](TObject*, TListColumn* column) { clicked.push_back(column->Index()); };
    // The three points fall in the columns' spans of 0 to 80, 80 to 150 and 150 to 300.
    Input::Click(View, 10, 5);
    Input::Click(View, 100, 5);
    Input::Click(View, 290, 5);
    EXPECT_EQ(clicked, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(View->Selected(), nullptr);
    View->SetShowColumnHeaders(false);
    // The same point now hits row 0, so it selects the item and adds no column click.
    Input::Click(View, 10, 5);
    EXPECT_EQ(clicked.size(), 3u);
    EXPECT_EQ(View->Selected(), View->Items()->Item(0));
}

TEST_F(ListViewTest, SortingByAComparerIsStable)
{
    // The second value numbers the rows in the order they were added, which shows what happens to
    // equal captions.
    for (auto [name, tag] : {std::pair{"b", "1"}, {"a", "2"}, {"b", "3"}, {"a", "4"}, {"C", "5"}})
        AddRow(name, tag);
    // The last argument is the number given to CustomSort. Negating the result leaves 0 as it is,
    // so equal captions keep their order when descending as well.
    auto byCaption = [](TListItem* a, TListItem* b, LPARAM descending) {
        int c = AnsiCompareText(a->Caption(), b->Caption());
        return descending ? -c : c;
    };
    ASSERT_TRUE(View->CustomSort(byCaption, 0));
    auto order = [&] {
        std::string out;
        for (int i = 0; i < View->Items()->Count(); ++i)
            out += View->Items()->Item(i)->SubItems()->Strings(0);
        return out;
    };
    // Both a rows, then both b rows, each pair in the order added; C comes last because the
    // comparison ignores case.
    EXPECT_EQ(order(), "24135");
    View->CustomSort(byCaption, 1);
    // The groups are reversed, but 1 still precedes 3 and 2 still precedes 4.
    EXPECT_EQ(order(), "51324");
    // AlphaSort takes its order from this handler, here by the number in the first subitem.
    View->OnCompare = [](TObject*, TListItem* a, TListItem* b, int, int& compare) {
        compare = StrToInt(a->SubItems()->Strings(0)) - StrToInt(b->SubItems()->Strings(0));
    };
    View->AlphaSort();
    EXPECT_EQ(order(), "12345");
    EXPECT_EQ(View->Items()->Item(0)->Index(), 0);
    // Without a comparer CustomSort reports failure, even though OnCompare is set.
    EXPECT_FALSE(View->CustomSort(nullptr, 0));
}

TEST_F(ListViewTest, CustomDrawingBeforeAndAfterThePaint)
{
    // Without a header, row i has its middle at form y 10 + 14 * i + 7.
    View->SetShowColumnHeaders(false);
    AddRow("a", "1");
    AddRow("b", "2");
    AddRow("c", "3");
    // Before each item: a colour for the default drawing, or the item drawn by the handler.
    View->OnCustomDrawItem = [this](TCustomListView* sender, TListItem* item, TCustomDrawState, bool& defaultDraw) {
        TCanvas* c = sender->Canvas();
        // The colours set here apply to this item's default drawing alone: row 2, which the
        // handler leaves untouched, must still come out in Ink.
        if (item->Index() == 0) {
            c->Brush()->SetColor(clYellow);
            c->Font()->SetColor(clRed);
        } else if (item->Index() == 1) {
            c->Brush()->SetColor(clBlue);
            c->FillRect(item->DisplayRect());
            // Stops the default drawing, which would otherwise paint the caption over the blue.
            defaultDraw = false;
        }
        (void)this;
    };
    std::vector<std::string> stages;
    // Called once before and once after the rows. The pixel is set in the later stage, so that the
    // rows cannot cover it; the list's 0, 0 is the form's 10, 10.
    View->OnAdvancedCustomDraw = [&](TCustomListView* sender, const TRect&, TCustomDrawStage stage, bool&) {
        stages.push_back(stage == cdPrePaint ? "pre" : "post");
        if (stage == cdPostPaint)
            sender->Canvas()->SetPixels(0, 0, clFuchsia);
    };
    const TBitmap& s = Shot();
    EXPECT_EQ(s.Pixel(200, 10 + 7), clYellow);
    EXPECT_EQ(s.Pixel(13, 10 + 7), clRed);
    EXPECT_EQ(s.Pixel(13, 10 + 14 + 7), clBlue); // no text: the handler drew the item
    EXPECT_EQ(s.Pixel(13, 10 + 28 + 7), Ink);
    EXPECT_EQ(s.Pixel(10, 10), clFuchsia);     // after the rows
    EXPECT_EQ(stages, (Lines{"pre", "post"}));
    // The window's pre-paint may switch off every item's drawing.
    View->OnCustomDraw = [](TCustomListView*, const TRect&, bool& defaultDraw) { defaultDraw = false; };
    // Marks the list for painting, so that the next Shot runs the new handler.
    View->Invalidate();
    const TBitmap& none = Shot();
    // The item handler is still set, yet its yellow for row 0 does not appear.
    EXPECT_EQ(none.Pixel(200, 10 + 7), Back);
    EXPECT_EQ(none.Pixel(13, 10 + 28 + 7), Back);
}

TEST_F(ListViewTest, TheSelectionShowsInTheHighlightWhileFocused)
{
    View->SetShowColumnHeaders(false);
    AddRow("a", "1");
    View->Items()->Item(0)->SetSelected(true);
    EXPECT_EQ(Shot().Pixel(200, 17), Back); // HideSelection, not focused
    View->SetFocus();
    EXPECT_EQ(Shot().Pixel(200, 17), ColorToRGB(clHighlight));
    // Without row selection the highlight covers the caption's column, form x 10 to 90: 60 is
    // inside it and 200 is not.
    View->SetRowSelect(false);
    EXPECT_EQ(Shot().Pixel(200, 17), Back); // only the caption's column
    EXPECT_EQ(Shot().Pixel(60, 17), ColorToRGB(clHighlight));
}

TEST_F(ListViewTest, TheUpdateBracketRepaintsOnceAtTheEnd)
{
    // Painting first leaves no area pending, so whatever is pending later comes from the changes
    // below.
    Shot();
    // The brackets nest: the first EndUpdate leaves one open and must not invalidate, the second
    // closes the last and does.
    View->Items()->BeginUpdate();
    View->Items()->BeginUpdate();
    AddRow("a");
    View->Items()->Item(0)->SubItems()->Strings(0);
    View->Items()->Clear();
    AddRow("b");
    View->Items()->EndUpdate();
    EXPECT_TRUE(Form.PendingRect().IsEmpty());
    View->Items()->EndUpdate();
    EXPECT_FALSE(Form.PendingRect().IsEmpty());
    Shot();
    View->Items()->Item(0)->SubItems()->Strings(0); // reading changes nothing
    EXPECT_TRUE(Form.PendingRect().IsEmpty());
    View->Items()->Item(0)->SubItems()->Add("x");
    EXPECT_FALSE(Form.PendingRect().IsEmpty());
}

TEST_F(ListViewTest, ItemsOwnTheirDataAndForgetTheFocusWhenDeleted)
{
    auto record = std::make_shared<std::string>("ORD0001");
    // A weak pointer does not keep the record alive, so expired() shows when the list has let go
    // of it.
    std::weak_ptr<std::string> watch = record;
    TListItem* a = AddRow("a");
    // Moved in, so the test keeps no reference of its own that would hold the record.
    a->SetData(std::move(record));
    a->SetStateIndex(3);
    a->SetImageIndex(1);
    ASSERT_NE(a->DataAs<std::shared_ptr<std::string>>(), nullptr);
    // DataAs gives a pointer to the stored shared pointer, hence the two dereferences; for a type
    // other than the stored one it gives null.
    EXPECT_EQ(**a->DataAs<std::shared_ptr<std::string>>(), "ORD0001");
    EXPECT_EQ(a->DataAs<int>(), nullptr);
    TListView copy(nullptr);
    copy.Items()->Assign(View->Items());
    EXPECT_EQ(copy.Items()->Item(0)->StateIndex(), 3);
    copy.Items()->Clear();
    // Clearing the copied items must leave the data of the original item alive.
    EXPECT_FALSE(watch.expired());
    View->SetItemFocused(a);
    View->Items()->Item(0)->SetSelected(true);
    // The item goes here together with its data, so a must not be used after this line.
    View->Items()->Delete(0);
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(View->ItemFocused(), nullptr);
    EXPECT_EQ(View->Selected(), nullptr);
    EXPECT_THROW(View->Items()->Item(0), EListError);

    copy.Columns()->Assign(View->Columns());
    EXPECT_EQ(copy.Columns()->Count(), 3);
    EXPECT_EQ(copy.Columns()->Items(1)->Alignment(), taRightJustify);
    EXPECT_TRUE(copy.Columns()->Items(2)->AutoSize());
}

TEST_F(ListViewTest, IconAndListStylesLayOutCells)
{
    for (int i = 0; i < 12; ++i)
        AddRow("i" + std::to_string(i));
    // This style has no header, so 150 / 14 = 10 whole rows fit: item 9 starts at 126 and item 10
    // opens the next column at the top.
    View->SetViewStyle(vsList);
    // Rows of 14 down the 150-pixel height (10 a column), then the next column.
    EXPECT_EQ(View->Items()->Item(9)->DisplayRect().Top, 9 * 14);
    EXPECT_EQ(View->Items()->Item(10)->DisplayRect().Top, 0);
    EXPECT_GT(View->Items()->Item(10)->DisplayRect().Left, 0);
    TRect tenth = View->Items()->Item(10)->DisplayRect();
    EXPECT_EQ(View->GetItemAt(tenth.Left + 3, tenth.Top + 3), View->Items()->Item(10));
    View->SetViewStyle(vsIcon);
    TRect first = View->Items()->Item(0)->DisplayRect();
    TRect second = View->Items()->Item(1)->DisplayRect();
    EXPECT_EQ(second.Top, first.Top);
    EXPECT_EQ(second.Left, first.Right);
    // Worked out from the measured cell, so the test does not depend on a fixed cell width; the
    // item with this index is the first of the second row.
    int perRow = 300 / first.Width();
    EXPECT_EQ(View->Items()->Item(perRow)->DisplayRect().Top, first.Bottom);
    EXPECT_EQ(View->GetItemAt(second.Left + 2, second.Top + 2), View->Items()->Item(1));
    Shot();
}

TEST_F(ListViewTest, SmallImagesStandBeforeTheCaption)
{
    View->SetShowColumnHeaders(false);
    TImageList images(8, 8);
    TBitmap red(8, 8);
    GfxTest::Clear(red, clRed);
    images.AddMasked(red, clNone);
    View->SetSmallImages(&images);
    TListItem* item = AddRow("a");
    item->SetImageIndex(0);
    const TBitmap& s = Shot();
    // The picture is 8 wide and starts 2 in, so form x 12 and 19 are its first and last columns.
    EXPECT_EQ(s.Pixel(10 + 2, 10 + 4), clRed);
    EXPECT_EQ(s.Pixel(10 + 9, 10 + 4), clRed);
    // The caption follows the picture and a margin.
    int first = -1;
    for (int x = 10; x < 100 && first < 0; ++x)
        if (s.Pixel(x, 10 + 7) == Ink)
            first = x;
    // View left 10, margin 2, picture 8, margin 2 and the glyph's own free pixel make 23.
    EXPECT_EQ(first, 10 + 2 + 8 + 2 + 1);
    // An index of -1 stands for no picture.
    item->SetImageIndex(-1);
    EXPECT_NE(Shot().Pixel(10 + 2, 10 + 4), clRed);
}

} // namespace

namespace {

// Compares nothing: it writes a PNG to be looked at, with one row selected and the list focused so
// that the highlight shows.
TEST_F(ListViewTest, Screenshot)
{
    View->Columns()->Items(0)->SetCaption("Firm");
    View->Columns()->Items(1)->SetCaption("Volume");
    View->Columns()->Items(2)->SetCaption("Goods");
    AddRow("T0001", "20", "RB/HRB400/Depot 1");
    AddRow("T0002", "135", "WR/6.5/Depot 2");
    AddRow("T0003", "5", "");
    View->SetFocus();
    View->Items()->Item(1)->SetSelected(true);
    View->SetItemFocused(View->Items()->Item(1));
    ImageIO::SavePngFile(Shot(), GfxTest::OutputDir() + "ListView-report.png");
    SUCCEED();
}

} // namespace
