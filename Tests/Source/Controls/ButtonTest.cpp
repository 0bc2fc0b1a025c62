#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Platform/Gfx/ImageIO.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/Input.h"
#include "Platform/VCL/StdCtrls.h"
#include "Source/Controls/Qel_Button.h"
#include "Tests/Platform/Gfx/GfxTestUtil.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

constexpr TColor Paper = 0x00FF00; // the form behind the buttons

class ButtonTest : public VclTest::World {
protected:
    void SetUp() override
    {
        Form.SetBounds(0, 0, 420, 200);
        Form.SetColor(Paper);
        Form.Show();
    }
    template <class T = TQelButton>
    T* Add(TRect bounds, const std::string& caption = {})
    {
        auto* b = new T(&Form);
        b->SetBoundsRect(bounds);
        b->SetCaption(caption);
        b->SetParent(&Form);
        b->OnClick = [this, b](TObject*) { Log.push_back("click " + b->Caption()); };
        return b;
    }
    const TBitmap& Shot()
    {
        Form.PaintNow();
        return Form.Surface();
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(Log);
        return out;
    }

    TForm Form{nullptr};
    std::vector<std::string> Log;
};

using Lines = std::vector<std::string>;

TEST_F(ButtonTest, RoundStyleCornersShowTheParentAndLightenedFramePixels)
{
    auto* b = Add(Bounds(10, 10, 10, 10));
    b->SetFrameColor(0x505050);
    const TBitmap& s = Shot();
    // Corners in the parent's colour, inner corner pixels the frame colour + 20 per channel,
    // the gradient face ('?') inside.
    EXPECT_EQ(GfxTest::Map(s, Bounds(10, 10, 10, 10), {{'.', Paper}, {'F', 0x505050}, {'L', 0x646464}}),
              ".FFFFFFFF.\n"
              "FL??????LF\n"
              "F????????F\n"
              "F????????F\n"
              "F????????F\n"
              "F????????F\n"
              "F????????F\n"
              "F????????F\n"
              "FL??????LF\n"
              ".FFFFFFFF.\n");
    EXPECT_EQ(s.Pixel(10, 10), Paper);
    EXPECT_EQ(s.Pixel(19, 19), Paper);
    EXPECT_EQ(s.Pixel(18, 18), static_cast<TColor>(0x646464));
    EXPECT_EQ(s.Pixel(11, 18), static_cast<TColor>(0x646464));
    EXPECT_EQ(s.Pixel(10, 15), static_cast<TColor>(0x505050));
    // The cap: a light frame colour does not wrap.
    b->SetFrameColor(0xF0F0F0);
    EXPECT_EQ(Shot().Pixel(11, 11), static_cast<TColor>(0xFFFFFF));
    b->SetRoundStyle(false);
    EXPECT_EQ(Shot().Pixel(10, 10), static_cast<TColor>(0xF0F0F0));
}

TEST_F(ButtonTest, TheFaceIsAVerticalGradientAndHotTrackingChangesTheFrame)
{
    auto* b = Add(Bounds(10, 10, 80, 25));
    b->SetColor(0xFFFFFF);
    b->SetFlatButtonColor(0x000000);
    const TBitmap& s = Shot();
    EXPECT_GE(s.Pixel(40, 11) & 0xFF, 0xF0u); // the top band, nearly white
    EXPECT_LE(s.Pixel(40, 33) & 0xFF, 0x10u); // the bottom band, nearly black
    EXPECT_GT(s.Pixel(40, 15) & 0xFF, s.Pixel(40, 25) & 0xFF);
    b->SetFrameHotTrack(true);
    b->SetFrameHotColor(0x808040);
    EXPECT_EQ(Shot().Pixel(40, 10), static_cast<TColor>(0x808080));
    Input::MouseMove(b, 5, 5);
    EXPECT_TRUE(b->Highlight());
    EXPECT_EQ(Shot().Pixel(40, 10), static_cast<TColor>(0x808040));
    Input::MouseMove(&Form, 200, 150);
    EXPECT_FALSE(b->Highlight());
    EXPECT_EQ(Shot().Pixel(40, 10), static_cast<TColor>(0x808080));
}

TEST_F(ButtonTest, ADisabledCaptionIsEmbossed)
{
    auto* b = Add(Bounds(10, 10, 80, 25), "I");
    b->SetFrameColor(0x0000FF);
    b->SetColor(0x00FFFF);
    b->SetFlatButtonColor(0x00FFFF);
    b->SetEnabled(false);
    const TBitmap& s = Shot();
    int red = 0;
    int white = 0;
    int whiteBelowRightOfRed = 0;
    for (int y = 12; y < 34; ++y)
        for (int x = 12; x < 88; ++x) {
            red += s.Pixel(x, y) == static_cast<TColor>(0x0000FF);
            white += s.Pixel(x, y) == static_cast<TColor>(0xFFFFFF);
            whiteBelowRightOfRed += s.Pixel(x, y) == static_cast<TColor>(0x0000FF) &&
                                    s.Pixel(x + 1, y + 1) == static_cast<TColor>(0xFFFFFF);
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(white, 0);
    EXPECT_GT(whiteBelowRightOfRed, 0);
    b->SetEnabled(true);
    EXPECT_EQ(GfxTest::CountColor(Shot(), 0xFFFFFF), 0);
}

TEST_F(ButtonTest, PressingAndReleasingOutsideDoesNotClick)
{
    auto* b = Add(Bounds(10, 10, 80, 25), "Ok");
    Input::MouseDown(b, 5, 5);
    EXPECT_TRUE(b->Down());
    EXPECT_TRUE(b->Focused());
    Input::MouseMove(b, 5, 25); // y = height is outside the client rectangle
    EXPECT_FALSE(b->Down());
    Input::MouseUp(b, 5, 25);
    EXPECT_TRUE(Take().empty());
    Input::MouseDown(b, 5, 5);
    Input::MouseMove(b, 100, 5);
    Input::MouseMove(b, 79, 24);
    EXPECT_TRUE(b->Down());
    Input::MouseUp(b, 79, 24);
    EXPECT_EQ(Take(), Lines{"click Ok"});
    b->SetEnabled(false);
    Input::Click(b, 5, 5);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ButtonTest, KeysPressTheButton)
{
    auto* ok = Add(Bounds(10, 10, 80, 25), "&Ok");
    auto* cancel = Add(Bounds(100, 10, 80, 25), "Cancel");
    auto* edit = new TCustomControl(&Form);
    edit->SetParent(&Form);
    edit->SetBounds(200, 10, 50, 20);
    edit->SetTabStop(true);
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);

    edit->SetFocus();
    EXPECT_TRUE(ok->ActiveDefault());
    Input::Key(VK_RETURN);
    EXPECT_EQ(Form.ModalResult(), mrOk);
    Input::Key(VK_ESCAPE);
    EXPECT_EQ(Form.ModalResult(), mrCancel);
    Input::Key(VK_RETURN, {ssShift}); // not with a modifier
    EXPECT_EQ(Take(), (Lines{"click &Ok", "click Cancel"}));

    // The focused button is the one Enter presses; an edit gives it back to the default.
    cancel->SetFocus();
    EXPECT_TRUE(cancel->ActiveDefault());
    EXPECT_FALSE(ok->ActiveDefault());
    Input::Key(VK_RETURN);
    EXPECT_EQ(Take(), Lines{"click Cancel"});
    Input::KeyDown(VK_SPACE);
    EXPECT_TRUE(cancel->Down());
    EXPECT_TRUE(Take().empty());
    Input::KeyUp(VK_SPACE);
    EXPECT_EQ(Take(), Lines{"click Cancel"});
    Input::KeyUp(VK_SPACE); // a release without its press does nothing
    EXPECT_TRUE(Take().empty());
    edit->SetFocus();
    EXPECT_TRUE(ok->ActiveDefault());
    EXPECT_FALSE(cancel->ActiveDefault());

    // The accelerator; a button that cannot take the focus ignores keys.
    Input::Char('o');
    EXPECT_EQ(Take(), Lines{"click &Ok"});
    Form.SetModalResult(mrNone);
    ok->SetEnabled(false);
    Input::Key(VK_RETURN);
    Input::Char('o');
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(Form.ModalResult(), mrNone);
}

TEST_F(ButtonTest, APressedCaptionMovesOnePixelRightAndDown)
{
    auto* b = Add(Bounds(10, 10, 80, 25), "I");
    b->SetColor(clWhite);
    b->SetFlatButtonColor(clWhite);
    b->Font()->SetColor(clBlack);
    auto inkBox = [this] {
        const TBitmap& s = Shot();
        TRect box{1000, 1000, -1, -1};
        for (int y = 11; y < 34; ++y)
            for (int x = 11; x < 89; ++x)
                if (s.Pixel(x, y) == clBlack)
                    box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x), std::max(box.Bottom, y)};
        return box;
    };
    TRect up = inkBox();
    Input::MouseDown(b, 5, 5);
    TRect down = inkBox();
    Input::MouseUp(b, 5, 5);
    EXPECT_EQ(down.Left, up.Left + 1);
    EXPECT_EQ(down.Top, up.Top + 1);
}

TEST_F(ButtonTest, AClickSetsTheFormsModalResultEvenZero)
{
    auto* b = Add(Bounds(10, 10, 80, 25), "Go");
    Form.SetModalResult(mrAbort);
    Input::Click(b, 3, 3);
    EXPECT_EQ(Form.ModalResult(), mrNone);
}

TEST_F(ButtonTest, GlyphStripsAndMargins)
{
    auto* b = Add<TQelBitBtn>(Bounds(10, 10, 100, 30), "Go");
    TBitmap glyph(64, 16);
    b->Glyph()->Assign(glyph);
    EXPECT_EQ(b->NumGlyphs(), 4);
    TBitmap wide(80, 16);
    b->Glyph()->Assign(wide);
    EXPECT_EQ(b->NumGlyphs(), 1);
    b->SetMargin(-2);
    EXPECT_EQ(b->Margin(), 2);
    b->SetMargin(-1);
    EXPECT_EQ(b->Margin(), -1);
    EXPECT_EQ(NumGlyphsOf(TBitmap(10, 0), 3), 3);
}

// Content rectangle (1, 2, 99, 29) of a 100 x 30 button; a 16 x 16 glyph, Spacing 4.
TEST_F(ButtonTest, GlyphAndCaptionPlacesForEveryLayout)
{
    auto* b = Add<TQelBitBtn>(Bounds(10, 10, 100, 30), "Go");
    TBitmap glyph(16, 16);
    b->Glyph()->Assign(glyph);
    struct Case {
        TButtonLayout Layout;
        int Margin;
        TRect Caption;
        TRect Glyph;
    };
    // With the test font a one-line caption is th pixels high.
    b->SetMargin(-1);
    b->SetLayout(blGlyphTop);
    TRect measured = b->GetContentRect();
    int th = measured.Height();
    ASSERT_GT(th, 0);
    const Case cases[] = {
        {blGlyphLeft, 2, {1 + 22, 2, 99, 29}, {3, 7, 19, 23}},
        {blGlyphRight, 2, {1, 2, 99 - 22, 29}, {99 - 2 - 16, 7, 99 - 2, 23}},
        {blGlyphTop, 2, {1, 2 + 22, 99, 29}, {42, 4, 58, 20}},
        {blGlyphBottom, 2, {1, 2, 99, 29 - 22}, {42, 29 - 2 - 16, 58, 29 - 2}},
        {blGlyphLeft, -1, {1 + 19, 2, 99, 29}, {1, 7, 17, 23}},
        {blGlyphRight, -1, {1, 2, 99 - 19, 29}, {99 - 16, 7, 99, 23}},
        {blGlyphTop, -1,
         {1, 2 + (30 - th - 16 - 4) / 2 + 16, 99, 2 + (30 - th - 16 - 4) / 2 + 16 + th},
         {42, (30 - th - 16 - 4) / 2, 58, (30 - th - 16 - 4) / 2 + 16}},
        {blGlyphBottom, -1,
         {1, 2 + (30 - th - 16 - 4) / 2, 99, 2 + (30 - th - 16 - 4) / 2 + th},
         {42, 2 + th + (30 - th - 16 - 4) / 2, 58, 2 + th + (30 - th - 16 - 4) / 2 + 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.Layout) + " margin " + std::to_string(c.Margin));
        b->SetLayout(c.Layout);
        b->SetMargin(c.Margin);
        EXPECT_EQ(b->GetContentRect(), c.Caption);
        EXPECT_EQ(b->GetGlyphRect(), c.Glyph);
    }
    // Pressed: both move by (1, 1).
    b->SetLayout(blGlyphLeft);
    b->SetMargin(2);
    Input::MouseDown(b, 5, 5);
    EXPECT_EQ(b->GetContentRect(), (TRect{24, 3, 100, 30}));
    EXPECT_EQ(b->GetGlyphRect(), (TRect{4, 8, 20, 24}));
    Input::MouseUp(b, 5, 5);
}

TEST_F(ButtonTest, GlyphDrawnWithItsBottomLeftColourLeftOut)
{
    auto* b = Add<TQelBitBtn>(Bounds(10, 10, 100, 30), "");
    TBitmap glyph(32, 16); // two images: normal red, disabled blue, on a fuchsia ground
    GfxTest::Clear(glyph, clFuchsia);
    glyph.Canvas()->Brush()->SetColor(clRed);
    glyph.Canvas()->FillRect({4, 4, 12, 12});
    glyph.Canvas()->Brush()->SetColor(clBlue);
    glyph.Canvas()->FillRect({20, 4, 28, 12});
    b->Glyph()->Assign(glyph);
    ASSERT_EQ(b->NumGlyphs(), 2);
    TRect g = b->GetGlyphRect();
    const TBitmap& s = Shot();
    EXPECT_EQ(s.Pixel(10 + g.Left + 8, 10 + g.Top + 8), clRed);
    EXPECT_EQ(GfxTest::CountColor(s, clFuchsia), 0);
    b->SetEnabled(false);
    EXPECT_EQ(Shot().Pixel(10 + g.Left + 8, 10 + g.Top + 8), clBlue);

    TImageList images(16, 16);
    TBitmap pic(32, 16);
    GfxTest::Clear(pic, clYellow);
    pic.Canvas()->Brush()->SetColor(clTeal);
    pic.Canvas()->FillRect({16, 0, 32, 16});
    images.Add(pic);
    b->SetImages(&images);
    b->SetImageIndex(0);
    b->SetDisabledIndex(1);
    EXPECT_EQ(Shot().Pixel(10 + g.Left + 8, 10 + g.Top + 8), clTeal); // disabled: its own image
    b->SetEnabled(true);
    EXPECT_EQ(Shot().Pixel(10 + g.Left + 8, 10 + g.Top + 8), clYellow);
    b->SetImages(nullptr);
    // A list freed while a button shows it leaves the button with its glyph.
    auto* gone = new TImageList(16, 16);
    gone->Add(pic);
    b->SetImages(gone);
    delete gone;
    EXPECT_EQ(b->Images(), nullptr);
    EXPECT_EQ(Shot().Pixel(10 + g.Left + 8, 10 + g.Top + 8), clRed);
}

TEST_F(ButtonTest, ControlButtonRepeatsWhileHeld)
{
    auto* spin = new TQelControlButton(&Form);
    spin->SetParent(&Form);
    spin->SetBounds(300, 10, 17, 21);
    spin->SetStyle(cbsUp);
    spin->SetRepeatClicks(true);
    int clicks = 0;
    spin->OnClick = [&](TObject*) { ++clicks; };
    Input::MouseDown(spin, 5, 5);
    Advance(399);
    EXPECT_EQ(clicks, 0);
    Advance(1);
    EXPECT_EQ(clicks, 1);
    Advance(100);
    Advance(100);
    EXPECT_EQ(clicks, 3);
    Input::MouseUp(spin, 5, 5); // the release clicks once more and stops the repeat
    EXPECT_EQ(clicks, 4);
    Advance(1000);
    EXPECT_EQ(clicks, 4);

    // An exception from the click stops the repeat and reaches the application.
    spin->OnClick = [&](TObject*) {
        ++clicks;
        throw Exception("spin failed");
    };
    Input::MouseDown(spin, 5, 5);
    Advance(400);
    Advance(300);
    EXPECT_EQ(clicks, 5);
    EXPECT_EQ(Errors, (std::vector<std::string>{"spin failed"}));
    Input::MouseUp(spin, 30, 30); // outside: no click
    EXPECT_EQ(clicks, 5);
    TBitmap strip(64, 16);
    spin->Glyph()->Assign(strip);
    EXPECT_EQ(spin->NumGlyphs(), 4);
}

TEST_F(ButtonTest, ControlButtonFramesByState)
{
    auto* spin = new TQelControlButton(&Form);
    spin->SetParent(&Form);
    spin->SetBounds(300, 10, 17, 21);
    spin->SetStyle(cbsDown);
    spin->SetFrameColor(clRed);
    EXPECT_EQ(Shot().Pixel(300, 20), clRed);            // not flat: the frame colour
    EXPECT_EQ(Shot().Pixel(302, 12), ColorToRGB(clBtnFace)); // and a button-face inside
    Input::MouseDown(spin, 5, 5);
    EXPECT_EQ(Shot().Pixel(300, 20), ColorToRGB(clBtnShadow)); // pressed
    Input::MouseUp(spin, 5, 5);
    spin->SetFlat(true);
    spin->SetColor(clYellow);
    Input::MouseMove(&Form, 200, 150);
    EXPECT_EQ(Shot().Pixel(300, 20), clYellow); // flat and inactive: no frame
    Input::MouseMove(spin, 5, 5);
    EXPECT_TRUE(spin->Hot());
    EXPECT_EQ(Shot().Pixel(300, 20), clRed); // flat and hot: the frame
    spin->SetStyle(cbsDropDown);
    EXPECT_EQ(Shot().Pixel(308, 30), clRed);
}

TEST_F(ButtonTest, Screenshot)
{
    Form.SetColor(clBtnFace);
    auto* normal = Add(Bounds(10, 10, 80, 25), "确 定");
    auto* hot = Add(Bounds(100, 10, 80, 25), "Hot");
    hot->SetFrameHotTrack(true);
    hot->SetFrameHotColor(0x808040);
    hot->SetFrameColor(0xC5C5C5);
    hot->SetFlatButtonColor(0xE6E6E6);
    auto* down = Add(Bounds(190, 10, 80, 25), "Down");
    auto* off = Add(Bounds(280, 10, 80, 25), "Disabled");
    off->SetEnabled(false);
    auto* def = Add(Bounds(10, 50, 80, 25), "Default");
    def->SetDefault(true);
    auto* glyph = Add<TQelBitBtn>(Bounds(100, 50, 100, 30), "Glyph");
    TBitmap g(16, 16);
    GfxTest::Clear(g, clFuchsia);
    g.Canvas()->Brush()->SetColor(clGreen);
    g.Canvas()->FillRect({3, 3, 13, 13});
    glyph->Glyph()->Assign(g);
    auto* top = Add<TQelBitBtn>(Bounds(210, 50, 60, 50), "Top");
    top->Glyph()->Assign(g);
    top->SetLayout(blGlyphTop);
    auto* centred = Add<TQelBitBtn>(Bounds(280, 50, 100, 30), "Centre");
    centred->Glyph()->Assign(g);
    centred->SetMargin(-1);
    const TQelControlButtonStyle styles[] = {cbsUp, cbsDown, cbsLeft, cbsRight, cbsDropDown};
    for (int i = 0; i < 5; ++i) {
        auto* spin = new TQelControlButton(&Form);
        spin->SetParent(&Form);
        spin->SetBounds(10 + i * 20, 110, 17, 21);
        spin->SetStyle(styles[i]);
        spin->SetFlat(i % 2 == 1);
    }
    Input::MouseMove(hot, 5, 5);
    Input::MouseDown(down, 5, 5);
    normal->SetFocus();
    Form.PaintNow();
    ImageIO::SavePngFile(Form.Surface(), GfxTest::OutputDir() + "QelButtons.png");
    Input::MouseUp(down, 5, 5);
    SUCCEED();
}

} // namespace
