/*
 * Checks what a form and its children leave in the form's bitmap, pixel by pixel, once messages
 * have been processed. Two probe controls, one with a window and one without, fill themselves with
 * their colour and count their paints, so a test can see both what was drawn and how often. The
 * fixture shows a white 100 by 80 form on which a blue box overlaps a red one; tests change
 * properties, pump, then read the pixels back. The pump has to come before the reading, because a
 * change only marks an area as dirty until messages run or Update is called.
 */
#include <gtest/gtest.h>

#include <string>

#include "Platform/Gfx/Bitmap.h"
#include "Platform/Gfx/Canvas.h"
#include "Platform/VCL/ExtCtrls.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/StdCtrls.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

// A windowed box that fills itself with its colour and counts its paints.
class TColorBox : public TCustomControl {
    YJ_CLASS(TColorBox, TCustomControl)
public:
    using TCustomControl::TCustomControl;
    int Paints = 0;

protected:
    // ClientRect() is in the control's own coordinates, so the fill lands in the right place only
    // because the canvas is already moved to the control when this runs. The colour is read at
    // paint time, so the latest one set before the pump is what shows.
    void Paint() override
    {
        ++Paints;
        Canvas()->Brush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }
};

// The same without a window of its own.
class TGraphicBox : public TGraphicControl {
    YJ_CLASS(TGraphicBox, TGraphicControl)
public:
    using TGraphicControl::TGraphicControl;
    int Paints = 0;

protected:
    void Paint() override
    {
        ++Paints;
        Canvas()->Brush()->SetColor(Color());
        Canvas()->FillRect(ClientRect());
    }
};

// Samples the bitmap on a grid, one letter a pixel: W white, R red, B blue, G green, Y yellow.
std::string Grid(const TBitmap& b, int x0, int y0, int step, int columns, int rows)
{
    // With a start of 5 and a step of 10 the samples fall at 5, 15, 25 and so on, in the middle of
    // ten-pixel cells, so box edges at multiples of ten never fall on a sample.
    std::string out;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            TColor p = b.Pixel(x0 + c * step, y0 + r * step);
            // An unlisted colour becomes '?', which shows in the compared string instead of
            // passing for a known one. G stands for clLime, not clGreen.
            out += p == clWhite ? 'W' : p == clRed ? 'R' : p == clBlue ? 'B' : p == clLime ? 'G' : p == clYellow ? 'Y' : '?';
        }
        out += '\n';
    }
    return out;
}

class PaintTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Form.SetBounds(0, 0, 100, 80);
        Form.SetColor(clWhite);
        // Red covers x 10 to 49 and y 10 to 39, Blue x 30 to 69 and y 20 to 49. Blue gets its
        // parent second and so lies on top where they overlap.
        Red = Box<TColorBox>(&Form, clRed, Bounds(10, 10, 40, 30));
        Blue = Box<TColorBox>(&Form, clBlue, Bounds(30, 20, 40, 30));
        Form.Show();
        // The first paint happens here, so the tests count and compare from a settled picture.
        Application->ProcessMessages();
    }
    template <class T>
    T* Box(TWinControl* parent, TColor color, TRect bounds)
    {
        // The form owns the box whatever its parent is, so nobody deletes it by hand. The parent
        // decides where it is drawn, and the bounds are relative to that parent.
        T* box = new T(&Form);
        box->SetColor(color);
        box->SetBoundsRect(bounds);
        box->SetParent(parent);
        return box;
    }
    TBitmap& Surface() { return Form.Surface(); }

    TForm Form{nullptr};
    TColorBox* Red = nullptr;
    TColorBox* Blue = nullptr;
};

TEST_F(PaintTest, AFormComposesOverlappingChildrenIntoItsBitmap)
{
    EXPECT_EQ(Surface().Width(), 100);
    EXPECT_EQ(Surface().Height(), 80);
    // In the third row, y is 25: x 15 and 25 hit Red, 35 to 65 hit Blue, and 75 is past Blue's
    // right edge at 70.
    EXPECT_EQ(Grid(Surface(), 5, 5, 10, 10, 6), "WWWWWWWWWW\n"
                                                "WRRRRWWWWW\n"
                                                "WRRBBBBWWW\n"
                                                "WRRBBBBWWW\n"
                                                "WWWBBBBWWW\n"
                                                "WWWWWWWWWW\n");
    struct Edge {
        int X, Y;
        TColor Expected;
    };
    // Right and bottom edges are exclusive: Blue starts at 30 and is 40 wide, so 69 is its last
    // column and 70 is white again. (49, 39) is Red's last pixel, hidden under Blue.
    const Edge edges[] = {
        {9, 10, clWhite}, {10, 10, clRed}, {29, 20, clRed}, {30, 20, clBlue},
        {49, 39, clBlue}, {69, 49, clBlue}, {70, 49, clWhite}, {69, 50, clWhite},
    };
    for (const Edge& e : edges)
        EXPECT_EQ(Surface().Pixel(e.X, e.Y), e.Expected) << e.X << "," << e.Y;

    Red->BringToFront();
    Application->ProcessMessages();
    EXPECT_EQ(Grid(Surface(), 5, 25, 10, 10, 1), "WRRRRBBWWW\n");
    // Hiding must repaint what lay beneath: the row at y 15 turns white, and the one at y 25 gets
    // back Blue's part from x 35.
    Red->Hide();
    Application->ProcessMessages();
    EXPECT_EQ(Grid(Surface(), 5, 15, 10, 10, 2), "WWWWWWWWWW\n"
                                                 "WWWBBBBWWW\n");
}

TEST_F(PaintTest, OnlyWhatMeetsTheDirtyAreaIsPaintedAgain)
{
    // This box starts at (75, 60), clear of Blue, which ends before (70, 50), so a dirty area
    // around Red cannot reach it.
    auto* far = Box<TColorBox>(&Form, clLime, Bounds(75, 60, 20, 15));
    Application->ProcessMessages();
    // The counts are taken after the pump that paints the new box, so the checks below measure
    // only later paints.
    int red = Red->Paints, blue = Blue->Paints, green = far->Paints;
    Red->Invalidate();
    // Both calls mark the same rectangle, and the pump paints the merged area once, not twice.
    Red->Invalidate();
    EXPECT_EQ(Form.PendingRect(), Bounds(10, 10, 40, 30));
    EXPECT_EQ(Red->Paints, red); // nothing before the pump
    Application->ProcessMessages();
    EXPECT_EQ(Red->Paints, red + 1);
    EXPECT_EQ(Blue->Paints, blue + 1); // it overlaps the dirty area
    EXPECT_EQ(far->Paints, green);
    EXPECT_TRUE(Form.PendingRect().IsEmpty());

    far->Invalidate();
    far->Update(); // at once, without the pump
    EXPECT_EQ(far->Paints, green + 1);
    EXPECT_EQ(Red->Paints, red + 1);
}

TEST_F(PaintTest, ChildrenAreClippedToTheirParentsClientArea)
{
    Blue->Hide();
    // Red's corner is at (10, 10), so this box would cover (5, 5) to (24, 24) of the form.
    // Clipping cuts it off at 10, which leaves (7, 7) white.
    Box<TGraphicBox>(Red, clLime, Bounds(-5, -5, 20, 20));
    // Placed at (45, 35) of the form and cut at Red's end, it keeps x 45 to 49 and y 35 to 39.
    // Blue is hidden first because it would cover that corner.
    Box<TColorBox>(Red, clYellow, Bounds(35, 25, 20, 20));
    Application->ProcessMessages();
    struct Probe {
        int X, Y;
        TColor Expected;
    };
    const Probe probes[] = {
        {7, 7, clWhite}, {10, 10, clLime}, {24, 24, clLime}, {25, 25, clRed},
        {45, 35, clYellow}, {49, 39, clYellow}, {50, 39, clWhite}, {49, 40, clWhite}, {55, 45, clWhite},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(Surface().Pixel(p.X, p.Y), p.Expected) << p.X << "," << p.Y;
}

TEST_F(PaintTest, AParentPaintsItselfIntoAGivenCanvasAtAnOffset)
{
    TBitmap target(120, 100);
    // Black marks the pixels PaintTo leaves alone: (5, 5) lies before the offset, and (110, 85) is
    // the first pixel past the form, 10 + 100 and 5 + 80.
    target.Canvas()->Brush()->SetColor(clBlack);
    target.Canvas()->FillRect(Rect(0, 0, 120, 100));
    Form.PaintTo(*target.Canvas(), 10, 5);
    EXPECT_EQ(target.Pixel(5, 5), clBlack);
    EXPECT_EQ(target.Pixel(10, 5), clWhite);
    EXPECT_EQ(target.Pixel(25, 20), clRed);
    EXPECT_EQ(target.Pixel(45, 30), clBlue);
    EXPECT_EQ(target.Pixel(110, 85), clBlack);

    // What a transparent control does to show its parent: the parent's background and own
    // painting (with its windowless children) drawn into the control's canvas, moved.
    Box<TGraphicBox>(&Form, clYellow, Bounds(0, 60, 10, 20));
    TBitmap small(20, 20);
    TCanvas dc(&small);
    // The form's point (5, 55) becomes (0, 0) here. The yellow box at (0, 60) therefore starts at
    // (-5, 5), and its columns 5 to 9 show at x 0 to 4.
    dc.SetViewportOrg({-5, -55});
    // Here wParam carries the address of a TCanvas. The erase has to come first, since the
    // background would otherwise cover the yellow box.
    Form.Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
    Form.Perform(WM_PAINT, reinterpret_cast<WPARAM>(&dc), 0);
    EXPECT_EQ(small.Pixel(0, 0), clWhite);
    EXPECT_EQ(small.Pixel(0, 5), clYellow);
    EXPECT_EQ(small.Pixel(4, 19), clYellow);
    EXPECT_EQ(small.Pixel(5, 5), clWhite);
}

TEST_F(PaintTest, LabelsDrawTheirTextAndTakeItsSize)
{
    // The test font: a character is a box 6 wide with an empty first and last column, 11 high
    // with an empty first and last row.
    auto* label = new TLabel(&Form);
    label->SetParent(&Form);
    // The 5 by 5 size does not last: with AutoSize on from the start, the two characters of the
    // caption make it 12 by 11.
    label->SetBounds(60, 2, 5, 5);
    label->Font()->SetColor(clBlack);
    label->SetCaption("Ab");
    EXPECT_EQ(label->Width(), 12);
    EXPECT_EQ(label->Height(), 11);
    label->SetColor(clYellow);
    Application->ProcessMessages();
    struct Probe {
        int X, Y;
        TColor Expected;
    };
    auto check = [&](std::initializer_list<Probe> probes) {
        for (const Probe& p : probes)
            EXPECT_EQ(Surface().Pixel(60 + p.X, 2 + p.Y), p.Expected) << p.X << "," << p.Y;
    };
    // The ink of the first character fills columns 1 to 4 and rows 1 to 9. Column 5 is its empty
    // last one, and the second character's ink begins at 6 + 1 = 7.
    check({{0, 0, clYellow}, {1, 1, clBlack}, {4, 9, clBlack}, {5, 5, clYellow}, {7, 1, clBlack}, {11, 5, clYellow},
           {1, 10, clYellow}});
    label->SetTransparent(true);
    Application->ProcessMessages();
    check({{0, 0, clWhite}, {1, 1, clBlack}, {5, 5, clWhite}});

    // A disabled label draws its text embossed: highlight one pixel down and right, shadow on top.
    label->SetEnabled(false);
    Application->ProcessMessages();
    // Moved by one, the highlight fills columns 2 to 5 and rows 2 to 10. The shadow then covers it
    // up to column 4 and row 9, so (5, 2) is a spot where the highlight still shows.
    check({{1, 1, ColorToRGB(clBtnShadow)}, {5, 2, ColorToRGB(clBtnHighlight)}, {0, 0, clWhite}});

    // Without AutoSize the text is aligned within the label's width.
    label->SetEnabled(true);
    // This comes before the new caption and width, as AutoSize would otherwise fit the label to
    // its text again.
    label->SetAutoSize(false);
    label->SetCaption("A");
    label->SetWidth(30);
    label->SetAlignment(taRightJustify);
    Application->ProcessMessages();
    // One character of 6 in a width of 30 starts at column 24, which is its empty first column, so
    // the ink starts at 25.
    check({{25, 1, clBlack}, {24, 1, clWhite}, {1, 1, clWhite}});
    EXPECT_EQ(label->Width(), 30);
}

TEST_F(PaintTest, PanelsDrawARaisedBevelAroundTheirFace)
{
    auto* panel = new TPanel(&Form);
    panel->SetParent(&Form);
    panel->SetBounds(55, 55, 40, 20);
    panel->SetCaption("A");
    panel->Font()->SetColor(clBlack);
    Application->ProcessMessages();
    TColor highlight = ColorToRGB(clBtnHighlight);
    TColor shadow = ColorToRGB(clBtnShadow);
    TColor face = ColorToRGB(clBtnFace);
    struct Probe {
        int X, Y;
        TColor Expected;
    };
    // The bevel is one pixel thick, with highlight on top and left and shadow on the other two
    // sides. The corners (39, 0) and (0, 19), where the two meet, go to the shadow.
    const Probe probes[] = {
        {0, 0, highlight}, {0, 18, highlight}, {38, 0, highlight}, {0, 19, shadow},
        {39, 0, shadow},   {39, 19, shadow},   {1, 1, face},       {2, 9, face},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(Surface().Pixel(55 + p.X, 55 + p.Y), p.Expected) << p.X << "," << p.Y;
    // The 6 by 11 character in a 40 by 20 panel starts at column 17 and row 4, so its ink covers
    // (19, 9).
    EXPECT_EQ(Surface().Pixel(55 + 19, 55 + 9), clBlack); // the caption, centred
}

TEST_F(PaintTest, ColourAndFontFollowTheParentUntilSetApart)
{
    auto* follower = Box<TColorBox>(&Form, clWhite, Bounds(0, 0, 5, 5));
    // Box has set a colour of its own, which cuts the tie to the parent, so following must be
    // switched on again here.
    follower->SetParentColor(true);
    auto* own = Box<TColorBox>(&Form, clRed, Bounds(0, 0, 5, 5));
    auto* inner = new TColorBox(&Form);
    inner->SetParent(follower);

    Form.SetColor(clAqua);
    EXPECT_EQ(follower->Color(), clAqua);
    EXPECT_TRUE(follower->ParentColor());
    EXPECT_EQ(inner->Color(), clAqua); // down the whole chain
    EXPECT_EQ(own->Color(), clRed);
    // Switching it on takes over the parent's present colour at once, without waiting for the next
    // change.
    own->SetParentColor(true);
    EXPECT_EQ(own->Color(), clAqua);

    Form.Font()->SetColor(clMaroon);
    Form.Font()->SetName("宋体");
    EXPECT_EQ(inner->Font()->Color(), clMaroon);
    EXPECT_EQ(inner->Font()->Name(), "宋体");
    // Changing the font through the control ends its following. The form's later green stops here,
    // and the inner box keeps the navy it got from this one.
    follower->Font()->SetColor(clNavy);
    EXPECT_FALSE(follower->ParentFont());
    Form.Font()->SetColor(clGreen);
    EXPECT_EQ(follower->Font()->Color(), clNavy);
    EXPECT_EQ(inner->Font()->Color(), clNavy); // it follows its own parent
}

TEST_F(PaintTest, AWindowBorderIsPaintedInTheWindowsColour)
{
    Red->Hide();
    Blue->Hide();
    Form.SetBorderWidth(2);
    auto* client = Box<TColorBox>(&Form, clRed, {});
    // The box is created with empty bounds and gets its size from the alignment: the form less 2
    // pixels a side, so x 2 to 97 and y 2 to 77.
    client->SetAlign(alClient);
    Application->ProcessMessages();
    EXPECT_EQ(Grid(Surface(), 0, 2, 1, 4, 1), "WWRR\n");
    EXPECT_EQ(Surface().Pixel(97, 77), clRed);
    EXPECT_EQ(Surface().Pixel(98, 77), clWhite);
    EXPECT_EQ(Surface().Pixel(97, 78), clWhite);
}

} // namespace
