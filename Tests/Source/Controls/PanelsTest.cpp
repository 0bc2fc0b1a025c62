#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Platform/Gfx/ImageIO.h"
#include "Platform/VCL/Forms.h"
#include "Source/Controls/Qel_Panels.h"
#include "Tests/Platform/Gfx/GfxTestUtil.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

constexpr TColor Paper = 0x00FF00;

// Each channel within 2 of the wanted colour (a gradient's first band is a step in).
bool Near(TColor got, TColor want)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((want >> shift) & 0xFF)) > 2)
            return false;
    return true;
}

class PanelsTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Form.SetBounds(0, 0, 420, 240);
        Form.SetColor(Paper);
        Form.Show();
    }
    template <class T>
    T* Add(TRect bounds, TWinControl* parent = nullptr)
    {
        auto* c = new T(&Form);
        c->SetBoundsRect(bounds);
        c->SetParent(parent ? parent : &Form);
        return c;
    }
    const TBitmap& Shot()
    {
        Form.PaintNow();
        return Form.Surface();
    }

    TForm Form{nullptr};
};

TEST_F(PanelsTest, ContainerMarginPlacesChildren)
{
    auto* box = Add<TQelContainer>(Bounds(10, 10, 200, 100));
    box->SetFrameSides({sdLeft, sdTop});
    auto* child = Add<TQelContainer>(Bounds(0, 0, 5, 5), box);
    child->SetAlign(alClient);
    EXPECT_EQ(child->BoundsRect(), (TRect{10, 10, 200, 100}));
    box->SetFrameWidth(5);
    box->SetFrameSides(AllSides);
    EXPECT_EQ(child->BoundsRect(), (TRect{5, 5, 195, 95}));
    EXPECT_EQ(box->Width(), 200);
    TQelContainer fresh(nullptr);
    EXPECT_EQ(fresh.Width(), 250);
    EXPECT_EQ(fresh.FrameWidth(), 10);
}

TEST_F(PanelsTest, ContainerPaintsColourThenStretchedPictureThenOnPaint)
{
    auto* box = Add<TQelContainer>(Bounds(10, 10, 40, 20));
    box->SetColor(clBlue);
    int paints = 0;
    box->OnPaint = [&](TObject*) { ++paints; };
    EXPECT_EQ(Shot().Pixel(49, 29), clBlue);
    EXPECT_GE(paints, 1);
    TBitmap pic(2, 2);
    GfxTest::Clear(pic, clRed);
    pic.Canvas()->SetPixels(1, 1, clYellow);
    box->Picture()->Assign(pic);
    const TBitmap& s = Shot();
    EXPECT_EQ(s.Pixel(10, 10), clRed);
    EXPECT_EQ(s.Pixel(49, 29), clYellow); // stretched over the whole client area
    EXPECT_EQ(s.Pixel(29, 19), clRed);
    EXPECT_EQ(s.Pixel(30, 20), clYellow);
    box->Picture()->Clear();
    EXPECT_EQ(Shot().Pixel(10, 10), clBlue);
}

TEST_F(PanelsTest, GradientTitlePanelWithABottomLine)
{
    auto* p = Add<TQelPanel>(Bounds(10, 10, 185, 41));
    p->SetVisualStyle(vsGradient);
    p->SetGradientColorStart(0x4A4948);
    p->SetGradientColorStop(0x3B3B3A);
    p->SetBorderSides({sdBottom});
    p->SetBorderColor(0x222222);
    const TBitmap& s = Shot();
    EXPECT_TRUE(Near(s.Pixel(100, 10), 0x4A4948));
    for (int x : {10, 100, 194})
        EXPECT_EQ(s.Pixel(x, 50), static_cast<TColor>(0x222222));
    EXPECT_EQ(s.Pixel(100, 49), static_cast<TColor>(0x3B3B3A));
    EXPECT_NE(s.Pixel(10, 30), static_cast<TColor>(0x222222)); // no left line
    p->SetBevelOuter(bvNone);
    EXPECT_EQ(Shot().Pixel(100, 50), static_cast<TColor>(0x3B3B3A)); // no bevel, no lines
}

TEST_F(PanelsTest, FlatPanelCutCornersOnlyWhereBothSidesHaveLines)
{
    auto* p = Add<TQelPanel>(Bounds(10, 10, 20, 10));
    p->SetFlated(true);
    EXPECT_EQ(p->Color(), static_cast<TColor>(0xFFFFFF));
    p->SetBorderColor(clBlue);
    p->SetRoundStyle({rtTop});
    const TBitmap& s = Shot();
    EXPECT_EQ(GfxTest::Map(s, Bounds(10, 10, 20, 3), {{'.', Paper}, {'B', clBlue}, {'w', clWhite}}),
              "..BBBBBBBBBBBBBBBB..\n"
              ".BwwwwwwwwwwwwwwwwB.\n"
              "BwwwwwwwwwwwwwwwwwwB\n");
    EXPECT_EQ(s.Pixel(10, 19), clBlue); // no cut at the bottom
    p->SetBorderSides({sdBottom});
    const TBitmap& s2 = Shot();
    EXPECT_EQ(s2.Pixel(10, 10), clWhite); // rtTop with only the bottom line: no corner changes
    EXPECT_EQ(s2.Pixel(11, 11), clWhite);
}

TEST_F(PanelsTest, ClientAreaRuleAndStandardPainting)
{
    auto* p = Add<TQelPanel>(Bounds(10, 10, 100, 50));
    auto* child = Add<TQelContainer>(Bounds(0, 0, 5, 5), p);
    child->SetAlign(alClient);
    // The standard area (inside the raised bevel) grown by one, less the four border sides.
    EXPECT_EQ(child->BoundsRect(), (TRect{1, 1, 99, 49}));
    p->SetBorderSides({sdTop});
    EXPECT_EQ(child->BoundsRect(), (TRect{0, 1, 100, 50}));
    p->SetRoundStyle({rtBottom});
    EXPECT_EQ(child->BoundsRect(), (TRect{1, 2, 99, 49}));
    child->Free();
    // Classic and not flat: the standard panel's raised bevel.
    p->SetColor(clBtnFace);
    const TBitmap& s = Shot();
    EXPECT_EQ(s.Pixel(10, 30), ColorToRGB(clBtnHighlight));
    EXPECT_EQ(s.Pixel(109, 30), ColorToRGB(clBtnShadow));
}

TEST_F(PanelsTest, DisabledCaptionInTheBorderColourTwice)
{
    auto* p = Add<TQelPanel>(Bounds(10, 10, 100, 30));
    p->SetFlated(true);
    p->SetBevelOuter(bvNone);
    p->SetBorderColor(clRed);
    p->SetCaption("I");
    p->Font()->SetColor(clBlack);
    EXPECT_GT(GfxTest::CountColor(Shot(), clBlack), 0);
    p->SetEnabled(false);
    const TBitmap& s = Shot();
    EXPECT_EQ(GfxTest::CountColor(s, clBlack), 0);
    EXPECT_GT(GfxTest::CountColor(s, clRed), 0);
}

TEST_F(PanelsTest, Screenshot)
{
    Form.SetColor(clBtnFace);
    auto* title = Add<TQelPanel>(Bounds(10, 10, 185, 30));
    title->SetVisualStyle(vsGradient);
    title->SetGradientColorStart(0x4A4948);
    title->SetGradientColorStop(0x3B3B3A);
    title->SetBorderSides({sdBottom});
    title->SetBorderColor(0x222222);
    title->SetCaption("Title");
    title->Font()->SetColor(clWhite);
    auto* flat = Add<TQelPanel>(Bounds(210, 10, 185, 41));
    flat->SetFlated(true);
    flat->SetRoundStyle({rtTop, rtBottom});
    flat->SetCaption("Flat");
    auto* sides = Add<TQelPanel>(Bounds(10, 60, 185, 41));
    sides->SetFlated(true);
    sides->SetBorderSides({sdLeft, sdRight});
    sides->SetAlignment(taLeftJustify);
    sides->SetCaption("Left and right");
    auto* classic = Add<TQelPanel>(Bounds(210, 60, 185, 41));
    classic->SetCaption("Classic");
    auto* box = Add<TQelContainer>(Bounds(10, 120, 385, 100));
    box->SetColor(0x999999);
    auto* inner = Add<TQelPanel>(Bounds(0, 0, 10, 10), box);
    inner->SetAlign(alClient);
    inner->SetFlated(true);
    inner->SetVisualStyle(vsGradient);
    inner->SetCaption("In a container");
    ImageIO::SavePngFile(Shot(), GfxTest::OutputDir() + "QelPanels.png");
    SUCCEED();
}

} // namespace
