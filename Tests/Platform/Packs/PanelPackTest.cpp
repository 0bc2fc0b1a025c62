/*
 * Puts splitters, bitmap buttons, images, panels and labels on a real form and checks them from
 * outside, through their rectangles and through pixels of the painted form. Add creates a control
 * on the fixture's form, Input plays the mouse in the control's own coordinates, and At repaints
 * the form before it reads a pixel in form coordinates. A control placed at (20, 20) therefore
 * shows its own pixel (5, 5) at (25, 25).
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Gfx/ImageIO.h"
#include "Platform/Packs/RzBmpBtn.h"
#include "Platform/Packs/RzPanel.h"
#include "Platform/Packs/RzSplit.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Image.h"
#include "Platform/VCL/Input.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

class PanelPackTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Form.SetBounds(0, 0, 400, 300);
        // A white ground lets a test recognise the places that a control left unpainted.
        Form.SetColor(clWhite);
        Form.Show();
    }
    // The form is the owner of the new control, so the tests keep plain pointers and delete
    // nothing. The bounds are set before the parent.
    template <class T>
    T* Add(TRect bounds)
    {
        auto* c = new T(&Form);
        c->SetBoundsRect(bounds);
        c->SetParent(&Form);
        return c;
    }
    TColor At(int x, int y)
    {
        Form.PaintNow();
        return Form.Surface().Pixel(x, y);
    }
    static void Fill(TBitmap& b, int w, int h, TColor color)
    {
        b.SetSize(w, h);
        b.Canvas()->Brush()->SetColor(color);
        b.Canvas()->FillRect({0, 0, w, h});
    }

    TForm Form{nullptr};
};

TEST_F(PanelPackTest, SplitterPositionsInPixelsAndPercent)
{
    // The bar is 4 pixels thick, which leaves 100 of the 104 for the panes, so here pixels and
    // percent are the same numbers.
    auto* s = Add<TRzSplitter>(Bounds(0, 0, 204, 104));
    s->SetOrientation(orVertical);
    int changes = 0;
    s->OnChange = [&](TObject*) { ++changes; };
    s->SetPosition(50);
    EXPECT_EQ(s->UpperLeft()->BoundsRect(), (TRect{0, 0, 204, 50}));
    EXPECT_EQ(s->LowerRight()->BoundsRect(), (TRect{0, 54, 204, 104}));
    EXPECT_EQ(s->Percent(), 50);
    s->SetUsePercent(true);
    s->SetPercent(60);
    EXPECT_EQ(s->Position(), 60);
    // 60 percent of the new room, 204 - 4 = 200, is 120.
    s->SetHeight(204); // the percentage holds on resizing
    EXPECT_EQ(s->Position(), 120);
    s->SetUsePercent(false);
    // In pixel mode 120 would stay, but only 104 - 4 = 100 are left.
    s->SetHeight(104); // the pixels hold, clamped to the room left
    EXPECT_EQ(s->Position(), 100);
    s->SetPosition(-5);
    EXPECT_EQ(s->Position(), 0);
    // One event for each new position: 50, 60, 120, 100 and 0. Switching between pixels and
    // percent raises none.
    EXPECT_EQ(changes, 5);

    // The bar follows the mouse unless locked.
    s->SetPosition(40);
    // The bar covers 40 to 44. It is gripped one pixel inside, and the grip is kept: moving by 30
    // gives 70, not 71.
    Input::MouseDown(s, 100, 41);
    Input::MouseMove(s, 100, 71);
    Input::MouseUp(s, 100, 71);
    EXPECT_EQ(s->Position(), 70);
    s->SetLockBar(true);
    Input::MouseDown(s, 100, 71);
    Input::MouseMove(s, 100, 20);
    Input::MouseUp(s, 100, 20);
    EXPECT_EQ(s->Position(), 70);

    // A hidden pane leaves everything to the other one.
    s->SetUpperLeftVisible(false);
    EXPECT_FALSE(s->UpperLeft()->Visible());
    EXPECT_EQ(s->LowerRight()->BoundsRect(), (TRect{0, 0, 204, 104}));
    EXPECT_TRUE(s->BarRect().IsEmpty());
}

TEST_F(PanelPackTest, TheHotSpotClosesTheBarAndOpensItAgain)
{
    auto* s = Add<TRzSplitter>(Bounds(0, 0, 204, 104));
    s->SetOrientation(orVertical);
    s->SetPosition(50);
    s->SetHotSpotVisible(true);
    s->SetHotSpotDirection(hsdBoth);
    TRect spot = s->HotSpotRect();
    // 60 pixels long and centred on the bar: (204 - 60) / 2 = 72.
    EXPECT_EQ(spot, (TRect{72, 50, 132, 54}));
    EXPECT_EQ(At(100, 51), ColorToRGB(clBtnShadow));
    Input::Click(s, spot.Right - 2, 51); // the end half: toward the end
    EXPECT_TRUE(s->HotSpotClosed());
    EXPECT_EQ(s->Position(), 100);
    // The closed bar lies at 100 to 104, hence y = 101. Opening returns to the position held
    // before closing.
    Input::Click(s, s->HotSpotRect().Left + 2, 101);
    EXPECT_FALSE(s->HotSpotClosed());
    EXPECT_EQ(s->Position(), 50);
    s->SetHotSpotDirection(hsdMin);
    // The same end half as before, but with hsdMin the click closes toward the start.
    Input::Click(s, spot.Right - 2, 51);
    EXPECT_EQ(s->Position(), 0);
}

TEST_F(PanelPackTest, BitmapButtonShowsItsStatesWithFuchsiaTransparent)
{
    Form.SetColor(clBlue);
    auto* b = Add<TRzBmpButton>(Bounds(20, 20, 18, 18));
    // The bitmaps are as large as the button, so their pixels map one to one.
    Fill(*b->BitmapUp(), 18, 18, clLime);
    b->BitmapUp()->Canvas()->SetPixels(0, 0, clFuchsia);
    Fill(*b->BitmapDown(), 18, 18, clRed);
    Fill(*b->BitmapHot(), 18, 18, clYellow);
    int clicks = 0;
    b->OnClick = [&](TObject*) { ++clicks; };
    EXPECT_EQ(At(25, 25), clLime);
    EXPECT_EQ(At(20, 20), clBlue); // the fuchsia corner shows the form
    Input::MouseMove(b, 5, 5);
    EXPECT_EQ(At(25, 25), clYellow);
    Input::MouseDown(b, 5, 5);
    EXPECT_EQ(At(25, 25), clRed);
    Input::MouseMove(b, 30, 5); // dragged off: drawn up again, no click on release
    EXPECT_FALSE(b->Pressed());
    Input::MouseUp(b, 30, 5);
    EXPECT_EQ(clicks, 0);
    Input::Click(b, 5, 5);
    EXPECT_EQ(clicks, 1);
    b->SetEnabled(false);
    EXPECT_EQ(b->CurrentBitmap(), b->BitmapUp()); // no disabled bitmap: the up one
}

TEST_F(PanelPackTest, ImageDrawsPlainCentredStretchedAndTransparent)
{
    auto* img = Add<TImage>(Bounds(100, 100, 40, 20));
    TBitmap pic;
    Fill(pic, 10, 10, clRed);
    pic.Canvas()->SetPixels(0, 9, clLime); // the bottom-left pixel: the transparent colour
    img->Picture()->LoadFromMemory(ImageIO::WritePng(pic));
    EXPECT_EQ(At(105, 105), clRed);
    EXPECT_EQ(At(125, 105), clWhite);
    EXPECT_EQ(At(100, 109), clLime);
    img->SetCenter(true);
    // Centred: (40 - 10) / 2 = 15 and (20 - 10) / 2 = 5.
    EXPECT_EQ(img->DestRect(), (TRect{15, 5, 25, 15}));
    EXPECT_EQ(At(120, 110), clRed);
    img->SetStretch(true);
    EXPECT_EQ(img->DestRect(), (TRect{0, 0, 40, 20}));
    EXPECT_EQ(At(138, 101), clRed);
    img->SetProportional(true);
    // The height limits the scale to 2, so the picture is 20 x 20 and stays centred across the 40
    // pixels.
    EXPECT_EQ(img->DestRect(), (TRect{10, 0, 30, 20}));
    img->SetTransparent(true);
    img->SetStretch(false);
    img->SetProportional(false);
    // Centred again at (15, 5), the corner pixel (0, 9) falls on 100 + 15 and 100 + 5 + 9.
    EXPECT_EQ(At(115, 114), clWhite); // the lime corner left out
    EXPECT_EQ(At(116, 113), clRed);
}

TEST_F(PanelPackTest, PanelBordersOnChosenSidesAndLabels)
{
    auto* p = Add<TRzPanel>(Bounds(10, 10, 100, 40));
    p->SetColor(clWhite);
    p->SetBorderOuter(fsFlat);
    p->SetFlatColor(clRed);
    p->SetBorderSides({sdBottom});
    EXPECT_EQ(At(50, 49), clRed);
    EXPECT_EQ(At(10, 30), clWhite);
    auto* child = new TRzPanel(&Form);
    child->SetAlign(alClient);
    child->SetParent(p);
    // Only the bottom side has a line, so the client area loses one pixel there and none
    // elsewhere.
    EXPECT_EQ(child->BoundsRect(), (TRect{0, 0, 100, 39}));
    p->SetBorderOuter(fsGroove);
    p->SetBorderSides(AllSides);
    p->SetBorderWidth(1);
    // The groove takes two pixels and the border width one, so the child is inset by three on each
    // side.
    EXPECT_EQ(child->BoundsRect(), (TRect{3, 3, 97, 37}));
    EXPECT_EQ(p->ClassName(), "TRzPanel");
    EXPECT_TRUE(p->FindProperty("BorderSides"));

    auto* pane = Add<TRzStatusPane>(Bounds(10, 100, 80, 19));
    pane->SetColor(clWhite);
    EXPECT_EQ(At(10, 100), ColorToRGB(clBtnShadow));
    auto* label = Add<TRzLabel>(Bounds(10, 150, 80, 20));
    label->SetCaption("Ab");
    label->Font()->SetColor(clBlack);
    label->SetTextStyle(tsShadow);
    label->SetShadowColor(clRed);
    // Painted once and then read directly; At would repaint the form for each of the 1600 pixels.
    Form.PaintNow();
    int red = 0;
    for (int y = 150; y < 170; ++y)
        for (int x = 10; x < 90; ++x)
            red += Form.Surface().Pixel(x, y) == clRed;
    EXPECT_GT(red, 0);
}

} // namespace
