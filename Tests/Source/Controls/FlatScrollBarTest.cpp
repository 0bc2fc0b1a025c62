#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Gfx/ImageIO.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Input.h"
#include "Platform/VCL/SystemMetrics.h"
#include "Source/Controls/Qel_FlatControls.h"
#include "Tests/Platform/Gfx/GfxTestUtil.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

using Ints = std::vector<int>;

class FlatScrollBarTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Form.SetBounds(0, 0, 420, 360);
        Form.SetColor(0x00FF00);
        Form.Show();
        Bar = new TQelFlatScrollBar(&Form);
        Bar->SetParent(&Form);
        Bar->OnPositionChanged = [this](TObject*, int position) { Changes.push_back(position); };
    }
    const TBitmap& Shot()
    {
        Form.PaintNow();
        return Form.Surface();
    }
    // Repeat-timer periods, one at a time.
    void Ticks(int count)
    {
        for (int i = 0; i < count; ++i)
            Advance(100);
    }
    Ints Take()
    {
        Ints out;
        out.swap(Changes);
        return out;
    }

    TForm Form{nullptr};
    TQelFlatScrollBar* Bar = nullptr;
    Ints Changes;
};

// With the 17-pixel system bar height: buttons of 17, a track of 264 and a thumb of at least
// 2 * 17 + 10 = 44 pixels, so the thumb travels 220 pixels over the range 0..100.
TEST_F(FlatScrollBarTest, DefaultsAndGeometry)
{
    ASSERT_EQ(GetSystemMetrics(SM_CYHSCROLL), 17);
    EXPECT_EQ(Bar->Width(), 300);
    EXPECT_EQ(Bar->Height(), 21);
    EXPECT_EQ(Bar->ScrollButtonSize(), 17);
    EXPECT_EQ(Bar->Color(), static_cast<TColor>(0x555555));
    EXPECT_FALSE(Bar->TabStop());
    EXPECT_FALSE(Bar->RepeatTimer()->Enabled());
    EXPECT_EQ(Bar->RepeatTimer()->Interval(), 100u);
    EXPECT_EQ(Bar->FirstButtonRect(), (TRect{1, 1, 18, 20}));
    EXPECT_EQ(Bar->SecondButtonRect(), (TRect{282, 1, 299, 20}));
    EXPECT_EQ(Bar->TrackRect(), (TRect{18, 1, 282, 20}));
    EXPECT_EQ(Bar->ThumbRect(), (TRect{18, 1, 62, 20}));
    Bar->SetPosition(50);
    EXPECT_EQ(Bar->ThumbRect(), (TRect{128, 1, 172, 20}));
    Bar->SetPosition(33); // 72.6 pixels
    EXPECT_EQ(Bar->ThumbOffset(), 73);
    Bar->SetPosition(100);
    EXPECT_EQ(Bar->ThumbRect(), (TRect{238, 1, 282, 20}));
    // Offsets back to positions, to the nearest; past the ends clamped.
    EXPECT_EQ(Bar->PositionFromOffset(60), 27);
    EXPECT_EQ(Bar->PositionFromOffset(61), 28);
    EXPECT_EQ(Bar->PositionFromOffset(110), 50);
    EXPECT_EQ(Bar->PositionFromOffset(-30), 0);
    EXPECT_EQ(Bar->PositionFromOffset(900), 100);

    Bar->SetKind(sbVertical);
    EXPECT_EQ(Bar->Width(), 21);
    EXPECT_EQ(Bar->Height(), 300);
    EXPECT_EQ(Bar->SecondButtonRect(), (TRect{1, 282, 20, 299}));
    EXPECT_EQ(Bar->ThumbRect(), (TRect{1, 238, 20, 282}));
    EXPECT_EQ(GetOrdProp(Bar, "Kind"), sbVertical);
    EXPECT_EQ(GetOrdProp(Bar, "GradientColorEnd"), 0xE6E6E6);
}

TEST_F(FlatScrollBarTest, PageSizeIsKeptWithinTheRange)
{
    Ints pages;
    Bar->OnPageSizeChanged = [&pages](TObject*, int size) { pages.push_back(size); };
    Bar->SetPageSize(500);
    Bar->SetPageSize(-4);
    Bar->SetPageSize(25);
    EXPECT_EQ(pages, (Ints{100, 0, 25}));
    // A quarter of the track: 66 pixels, leaving 198 to travel.
    EXPECT_EQ(Bar->ThumbRect(), (TRect{18, 1, 84, 20}));
    Bar->SetMax(10); // cut down without an event
    EXPECT_EQ(Bar->PageSize(), 10);
    EXPECT_EQ(pages.size(), 3u);
    // The page fills the track: the thumb is as long as the track, and with nothing left to
    // travel it stays at the start and a drag means position 0.
    Bar->SetPosition(5);
    EXPECT_EQ(Bar->ThumbRect(), (TRect{18, 1, 282, 20}));
    EXPECT_EQ(Bar->PositionFromOffset(100), 0);
}

// Shorter than its two buttons: no track, no thumb, and presses and drags change nothing.
TEST_F(FlatScrollBarTest, ABarTooShortForItsButtonsStaysQuiet)
{
    Bar->SetBounds(0, 0, 30, 21);
    EXPECT_TRUE(Bar->TrackRect().IsEmpty());
    EXPECT_TRUE(Bar->ThumbRect().IsEmpty());
    EXPECT_EQ(Bar->PositionFromOffset(10), 0);
    Bar->OnDrawScrollThumb = [this](TObject*, TCanvas*, const TRect&, TScrollBarKind) { Changes.push_back(-1); };
    Shot();
    Input::Click(Bar, 20, 10); // the second button, over the first
    EXPECT_EQ(Take(), (Ints{1}));
    Bar->SetBounds(0, 0, 3, 2);
    Shot();
    Input::Click(Bar, 1, 1);
    EXPECT_TRUE(Take().empty());
}

// Min and Max never cross, so the position is clamped into a real range.
TEST_F(FlatScrollBarTest, MinAboveMaxTakesMaxAlong)
{
    Bar->SetMin(150);
    EXPECT_EQ(Bar->Max(), 150);
    Bar->SetPosition(7);
    EXPECT_EQ(Bar->Position(), 150);
    EXPECT_EQ(Take(), (Ints{150}));
    EXPECT_EQ(Bar->ThumbRect().Left, 18); // an empty range keeps the thumb on the track
    Bar->SetMax(40);
    EXPECT_EQ(Bar->Min(), 40);
    Bar->SetMin(-5);
    Bar->SetMax(-5);
    EXPECT_EQ(Bar->Min(), 0);
    EXPECT_EQ(Bar->Max(), 0);
    Bar->SetMax(100);
    Bar->SetPosition(40);
    // Neither bound re-clamps the position; the thumb still stays on the track.
    Bar->SetMin(60);
    EXPECT_EQ(Bar->Position(), 40);
    EXPECT_EQ(Bar->ThumbRect().Left, 18);
}

// The value asked for is compared before it is clamped: a step past an end reports the end
// again, a position set twice reports once.
TEST_F(FlatScrollBarTest, PositionChangesAreReportedAsAskedFor)
{
    Bar->SetMax(10);
    Bar->SetPosition(10);
    Bar->SetPosition(10);
    Input::Click(Bar, 290, 10);
    Input::Click(Bar, 290, 10);
    EXPECT_EQ(Take(), (Ints{10, 10, 10}));
    Bar->SetPosition(-3);
    EXPECT_EQ(Bar->Position(), 0);
    EXPECT_EQ(Take(), (Ints{0}));
}

TEST_F(FlatScrollBarTest, ClicksOnButtonsAndTrackStepOnRelease)
{
    Bar->SetSmallChange(2);
    Bar->SetLargeChange(10);
    Input::MouseDown(Bar, 290, 10);
    EXPECT_EQ(Bar->PressedButton(), TQelFlatScrollBar::pbSecond);
    EXPECT_TRUE(Bar->RepeatTimer()->Enabled());
    EXPECT_TRUE(Take().empty());
    Input::MouseUp(Bar, 290, 10);
    EXPECT_EQ(Bar->PressedButton(), TQelFlatScrollBar::pbNone);
    EXPECT_FALSE(Bar->RepeatTimer()->Enabled());
    Input::Click(Bar, 200, 10); // the track after the thumb
    Input::Click(Bar, 5, 10);   // the first button
    EXPECT_EQ(Take(), (Ints{2, 12, 10}));
    // Thumb at 40..84 now: before it pages back, on it nothing.
    Input::Click(Bar, 60, 10);
    EXPECT_TRUE(Take().empty());
    Input::Click(Bar, 30, 10);
    EXPECT_EQ(Take(), (Ints{0}));
    // Where the release happens counts: pressed on the first button, released on the second.
    Input::MouseDown(Bar, 5, 10);
    Input::MouseMove(Bar, 290, 10);
    Input::MouseUp(Bar, 290, 10);
    EXPECT_EQ(Take(), (Ints{2}));
}

TEST_F(FlatScrollBarTest, AHeldPressRepeatsFromTheFourthTick)
{
    Input::MouseMove(Bar, 290, 10);
    Input::MouseDown(Bar, 290, 10);
    Ticks(3);
    EXPECT_TRUE(Take().empty());
    Ticks(1);
    EXPECT_EQ(Take(), (Ints{1}));
    Ticks(2);
    EXPECT_EQ(Take(), (Ints{2, 3}));
    Input::MouseUp(Bar, 290, 10);
    EXPECT_EQ(Take(), (Ints{4}));
    Ticks(10);
    EXPECT_TRUE(Take().empty());

    // A held page press; leaving the bar stops the repeating.
    Bar->SetLargeChange(5);
    Input::MouseDown(Bar, 250, 10);
    Ticks(5);
    EXPECT_EQ(Take(), (Ints{9, 14}));
    Input::MouseMove(Bar, 250, 40);
    Ticks(1);
    EXPECT_FALSE(Bar->RepeatTimer()->Enabled());
    Ticks(5);
    EXPECT_TRUE(Take().empty());
    Input::MouseUp(Bar, 250, 40); // outside: no step
    EXPECT_TRUE(Take().empty());
}

TEST_F(FlatScrollBarTest, TheThumbDragsWithTheGrabPointKept)
{
    Bar->SetPosition(50);
    Take();
    Input::MouseDown(Bar, 150, 10); // 22 pixels into the thumb at 128
    EXPECT_TRUE(Bar->Dragging());
    Input::MouseMove(Bar, 172, 10); // thumb offset 132 of 220
    Input::MouseMove(Bar, 172, 60); // across the bar counts for nothing
    Input::MouseMove(Bar, 900, 10);
    Input::MouseMove(Bar, -400, 10);
    Input::MouseUp(Bar, 30, 10); // a drag's release steps nothing
    EXPECT_FALSE(Bar->Dragging());
    EXPECT_EQ(Take(), (Ints{60, 100, 0}));

    Bar->SetKind(sbVertical);
    Input::MouseDown(Bar, 10, 30);
    Input::MouseMove(Bar, 10, 140); // 110 of 220
    Input::MouseUp(Bar, 10, 140);
    EXPECT_EQ(Take(), (Ints{50}));
}

TEST_F(FlatScrollBarTest, WheelAndKeysStep)
{
    Bar->SetSmallChange(3);
    Bar->SetLargeChange(20);
    // The wheel turns for the focused window, as on the platform.
    Bar->SetFocus();
    ASSERT_TRUE(Bar->Focused());
    Input::MouseWheel(Bar, 100, 10, -120); // toward the trader
    Input::MouseWheel(Bar, 100, 10, -120);
    Input::MouseWheel(Bar, 100, 10, 120);
    EXPECT_EQ(Take(), (Ints{20, 40, 20}));
    for (WORD key : {VK_NEXT, VK_RIGHT, VK_DOWN, VK_LEFT, VK_UP, VK_PRIOR, VK_END, VK_HOME})
        Input::Key(key);
    EXPECT_EQ(Take(), (Ints{40, 43, 46, 43, 40, 20, 100, 0}));
    // OnKeyDown sees the key first and may take it.
    Bar->OnKeyDown = [](TObject*, WORD& key, TShiftState) {
        if (key == VK_END)
            key = 0;
    };
    Input::Key(VK_END);
    EXPECT_TRUE(Take().empty());
}

// Frame, track, shaded buttons and thumb, and arrows pointing away from the track, one pixel
// further out while their button is held.
TEST_F(FlatScrollBarTest, PaintsFrameTrackButtonsArrowsAndThumb)
{
    const TBitmap& s = Shot();
    EXPECT_EQ(s.Pixel(0, 0), static_cast<TColor>(0xA8A8A8));
    EXPECT_EQ(s.Pixel(299, 20), static_cast<TColor>(0xA8A8A8));
    EXPECT_EQ(s.Pixel(100, 10), static_cast<TColor>(0x555555));
    // The shaded box: the fill colour outside, the end colour frame inside it.
    EXPECT_EQ(s.Pixel(18, 1), static_cast<TColor>(0x666666));
    EXPECT_EQ(s.Pixel(61, 10), static_cast<TColor>(0x666666));
    EXPECT_EQ(s.Pixel(19, 2), static_cast<TColor>(0xE6E6E6));
    EXPECT_EQ(s.Pixel(62, 10), static_cast<TColor>(0x555555));
    EXPECT_EQ(s.Pixel(1, 1), static_cast<TColor>(0x666666));
    const std::string left = ".........\n"
                             "......#..\n"
                             ".....##..\n"
                             "....###..\n"
                             "...####..\n"
                             "..#####..\n"
                             "...####..\n"
                             "....###..\n"
                             ".....##..\n"
                             "......#..\n"
                             ".........\n";
    EXPECT_EQ(GfxTest::Art(s, {5, 5, 14, 16}, 0x000000), left);
    EXPECT_EQ(GfxTest::Art(s, {286, 5, 295, 16}, 0x000000), ".........\n"
                                                          "..#......\n"
                                                          "..##.....\n"
                                                          "..###....\n"
                                                          "..####...\n"
                                                          "..#####..\n"
                                                          "..####...\n"
                                                          "..###....\n"
                                                          "..##.....\n"
                                                          "..#......\n"
                                                          ".........\n");
    Input::MouseDown(Bar, 5, 10);
    EXPECT_EQ(GfxTest::Art(Shot(), {4, 5, 13, 16}, 0x000000), left);
    Input::MouseUp(Bar, 5, 10);
    Bar->SetKind(sbVertical);
    Bar->SetArrowWidth(3);
    Bar->SetArrowColor(0x0000FF);
    EXPECT_EQ(GfxTest::Art(Shot(), {6, 286, 15, 293}, 0x0000FF), ".........\n"
                                                              ".........\n"
                                                              ".........\n"
                                                              "..#####..\n"
                                                              "...###...\n"
                                                              "....#....\n"
                                                              ".........\n");
    ImageIO::SavePngFile(Shot(), GfxTest::OutputDir() + "FlatScrollBar-vertical.png");
}

TEST_F(FlatScrollBarTest, OwnerDrawingReplacesTheDefaultsButKeepsTheArrows)
{
    std::vector<std::string> calls;
    Bar->OnDrawScrollBackground = [&calls](TObject*, TCanvas* canvas, const TRect& r, TScrollBarKind) {
        calls.push_back("background " + std::to_string(r.Width()));
        canvas->Brush()->SetColor(0x112233);
        canvas->FillRect(r);
    };
    Bar->OnDrawScrollButton = [&calls](TObject*, TCanvas* canvas, const TRect& r, TScrollBarKind kind, bool left,
                                       bool down) {
        calls.push_back(std::string("button ") + (left ? "first" : "second") + (down ? " down" : "") +
                        (kind == sbHorizontal ? " h" : " v"));
        canvas->Brush()->SetColor(0x0000FF);
        canvas->FillRect(r);
    };
    Bar->OnDrawScrollThumb = [&calls](TObject*, TCanvas* canvas, const TRect& r, TScrollBarKind) {
        calls.push_back("thumb " + std::to_string(r.Left) + ".." + std::to_string(r.Right));
        canvas->Brush()->SetColor(0x00FFFF);
        canvas->FillRect(r);
    };
    Input::MouseDown(Bar, 290, 10);
    const TBitmap& s = Shot();
    Input::MouseUp(Bar, 290, 10);
    EXPECT_EQ(calls, (std::vector<std::string>{"background 300", "button first h", "button second down h",
                                               "thumb 18..62"}));
    EXPECT_EQ(s.Pixel(0, 0), static_cast<TColor>(0x112233));
    EXPECT_EQ(s.Pixel(100, 10), static_cast<TColor>(0x112233));
    EXPECT_EQ(s.Pixel(1, 1), static_cast<TColor>(0x0000FF));
    EXPECT_EQ(s.Pixel(7, 10), static_cast<TColor>(0x000000)); // the arrow's tip
    EXPECT_EQ(s.Pixel(30, 10), static_cast<TColor>(0x00FFFF));
}

} // namespace
