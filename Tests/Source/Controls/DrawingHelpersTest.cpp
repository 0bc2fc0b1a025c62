/*
 * Pixel and state checks for the drawing helpers: sides, boxes, shaded boxes, arrows, colour
 * arithmetic, centring and parent backgrounds. The drawing tests mostly paint on a fresh
 * paper-coloured Sheet, then compare a text map, a pixel count or single pixels, along with the
 * rectangle the helper returns and the pen, brush, viewport or clip state it leaves. Rectangles
 * exclude their Right and Bottom, so Rect(1, 1, 7, 6) covers columns 1 to 6 and rows 1 to 5. The
 * later tests build small control trees under a panel, paint them, and read back pixels, paint
 * counts and the area pending repaint.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "Platform/Base/Exception.h"
#include "Platform/Gfx/Canvas.h"
#include "Platform/VCL/ExtCtrls.h"
#include "Platform/VCL/StdCtrls.h"
#include "Source/Controls/Qel_Common.h"
#include "Tests/Platform/Gfx/GfxTestUtil.h"
#include "Tests/Platform/VCL/VclTestUtil.h"

namespace {

constexpr TColor Paper = clWhite;

// A bitmap cleared to the paper colour, with a solid one-pixel pen. C points at the canvas of this
// very Bmp, so Bmp must be declared first, and a copied Sheet would still draw into the bitmap of
// the one it came from.
struct Sheet {
    TBitmap Bmp;
    TCanvas* C;
    Sheet(int w, int h) : Bmp(w, h), C(Bmp.Canvas())
    {
        GfxTest::Clear(Bmp, Paper);
        C->Pen()->SetWidth(1);
        C->Pen()->SetStyle(psSolid);
    }
    std::string Art(TColor ink) const { return GfxTest::Art(Bmp, Rect(0, 0, Bmp.Width(), Bmp.Height()), ink); }
};

// '.' is the untouched paper in every map.
std::string MapOf(const Sheet& s, TColor a, char ca, TColor b, char cb)
{
    return GfxTest::Map(s.Bmp, Rect(0, 0, s.Bmp.Width(), s.Bmp.Height()), {{'.', Paper}, {ca, a}, {cb, b}});
}

constexpr TColor U = clRed;
constexpr TColor L = clBlue;

// Each side is one bit in declaration order, so a set reads as a sum: 9 is 1 + 8, left and bottom,
// and 6 is 2 + 4, top and right. The text form depends on the same order, so reordering the sides
// would change both.
TEST(Sides, AreStoredAsFourBits)
{
    EXPECT_EQ(TSides{sdLeft}.Bits(), 1u);
    EXPECT_EQ(TSides{sdTop}.Bits(), 2u);
    EXPECT_EQ(TSides{sdRight}.Bits(), 4u);
    EXPECT_EQ(TSides{sdBottom}.Bits(), 8u);
    EXPECT_EQ(AllSides.Bits(), 15u);
    EXPECT_EQ(SetToString(SideInfo, 9), "[sdLeft,sdBottom]");
    EXPECT_EQ(StringToSet(SideInfo, "[sdTop,sdRight]"), 6u);
}

// Left and top take the first colour, right and bottom the second. Where two colours meet, at the
// top right and bottom left corners, the lower right colour wins. A side given in clNone leaves
// the paper alone but still moves its edge of the result inward by one, so a caller's layout does
// not depend on whether the side was visible.
TEST(DrawSides, DrawsTheChosenSidesAndShrinksByThemDrawnOrNot)
{
    struct Case {
        const char* name;
        TColor upperLeft, lowerRight;
        TSides sides;
        const char* map;
        TRect result;
    };
    // The expected result moves one edge per chosen side: with right and bottom, (1, 1, 7, 6)
    // becomes (1, 1, 6, 5), and with the empty set it comes back unchanged.
    const Case cases[] = {
        {"all", U, L, AllSides,
         "........\n"
         ".UUUUUL.\n"
         ".U....L.\n"
         ".U....L.\n"
         ".U....L.\n"
         ".LLLLLL.\n"
         "........\n",
         Rect(2, 2, 6, 5)},
        {"left in no colour", clNone, L, {sdLeft},
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n",
         Rect(2, 1, 7, 6)},
        {"right and bottom", U, L, {sdRight, sdBottom},
         "........\n"
         "......L.\n"
         "......L.\n"
         "......L.\n"
         "......L.\n"
         ".LLLLLL.\n"
         "........\n",
         Rect(1, 1, 6, 5)},
        {"lower right in no colour", U, clNone, {sdTop, sdBottom, sdRight},
         "........\n"
         ".UUUUUU.\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n",
         Rect(1, 2, 6, 5)},
        {"none", U, L, {},
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n"
         "........\n",
         Rect(1, 1, 7, 6)},
    };
    for (const Case& c : cases) {
        Sheet s(8, 7);
        TRect r = DrawSides(s.C, Rect(1, 1, 7, 6), c.upperLeft, c.lowerRight, c.sides);
        EXPECT_EQ(MapOf(s, U, 'U', L, 'L'), c.map) << c.name;
        EXPECT_EQ(r, c.result) << c.name;
    }
}

// Each nested frame starts from the rectangle the one before it left, so a width of 2 shrinks
// every chosen side by 2.
TEST(DrawBox, NestsFramesWithAOnePixelPen)
{
    Sheet s(10, 10);
    // The wide pen set beforehand must not thicken the frames. The helper sets the width to 1 and
    // leaves it there, so a caller that needs its old width has to set it again.
    s.C->Pen()->SetWidth(3);
    EXPECT_EQ(DrawBox(s.C, Rect(0, 0, 10, 10), clGreen, AllSides, 2), Rect(2, 2, 8, 8));
    EXPECT_EQ(s.C->Pen()->Width(), 1);
    // Two full frames leave an inner square of 6 x 6 paper pixels, so 100 - 36 = 64 are green.
    EXPECT_EQ(GfxTest::CountColor(s.Bmp, clGreen), 100 - 36);
    EXPECT_EQ(s.Bmp.Pixel(2, 2), Paper);

    Sheet t(4, 3);
    // With the left side alone, the two frames become two neighbouring columns, and Left is the
    // one edge that moves.
    EXPECT_EQ(DrawBox(t.C, Rect(0, 0, 4, 3), clGreen, {sdLeft}, 2), Rect(2, 0, 4, 3));
    EXPECT_EQ(t.Art(clGreen), "##..\n##..\n##..\n");
    EXPECT_EQ(DrawBorder(t.C, Rect(0, 0, 4, 3), clNone), Rect(1, 1, 3, 2));
}

// The chosen sides of the outer ring take the frame colour. Unless flat, the remaining outer sides
// and a whole second ring inside take the background colour, which on 6 x 5 leaves just two paper
// pixels in the middle. Flat draws the chosen sides and nothing else.
TEST(DrawControlFrame, PaintsTheEdgeInTheBackgroundUnlessFlat)
{
    constexpr TColor F = clRed, B = clBlue;
    Sheet s(6, 5);
    DrawControlFrame(s.C, 6, 5, false, {sdLeft, sdTop}, F, B);
    EXPECT_EQ(MapOf(s, F, 'F', B, 'B'),
              "FFFFFF\n"
              "FBBBBB\n"
              "FB..BB\n"
              "FBBBBB\n"
              "FBBBBB\n");
    Sheet flat(6, 5);
    DrawControlFrame(flat.C, 6, 5, true, {sdLeft, sdTop}, F, B);
    EXPECT_EQ(MapOf(flat, F, 'F', B, 'B'),
              "FFFFFF\n"
              "F.....\n"
              "F.....\n"
              "F.....\n"
              "F.....\n");
}

// Extra width grows into the rectangle, so left and bottom at width 2 fill columns 0 and 1 and
// rows 4 and 5.
TEST(DrawSidesWidth, DrawsLinesInwardAndRestoresThePenStyle)
{
    Sheet s(7, 6);
    // A dotted pen would leave gaps in the lines. The map below has none, so the helper must draw
    // solid and then put the caller's style back.
    s.C->Pen()->SetStyle(psDot);
    DrawSidesWidth(s.C, Rect(0, 0, 7, 6), clRed, {sdLeft, sdBottom}, 2);
    EXPECT_EQ(s.Art(clRed),
              "##.....\n"
              "##.....\n"
              "##.....\n"
              "##.....\n"
              "#######\n"
              "#######\n");
    EXPECT_EQ(s.C->Pen()->Style(), psDot);

    Sheet t(7, 6);
    DrawSidesWidth(t.C, Rect(0, 0, 7, 6), clRed, {sdTop, sdRight}, 1);
    EXPECT_EQ(t.Art(clRed),
              "#######\n"
              "......#\n"
              "......#\n"
              "......#\n"
              "......#\n"
              "......#\n");

    // With clNone all 7 * 6 = 42 pixels stay paper, and the pen colour is left as it was.
    Sheet none(7, 6);
    none.C->Pen()->SetColor(clLime);
    DrawSidesWidth(none.C, Rect(0, 0, 7, 6), clNone, AllSides, 3);
    EXPECT_EQ(GfxTest::CountColor(none.Bmp, Paper), 42);
    EXPECT_EQ(none.C->Pen()->Color(), clLime);
}

// The alternation is counted along each edge from its own start, not over the whole bitmap: black
// falls on the odd offsets 1, 3, 5. That is why (0, 3) from the left edge and (1, 3) from the
// bottom edge are neighbours and both black.
TEST(DrawFocusBorder, SetsEverySecondPixelBlack)
{
    Sheet s(6, 4);
    EXPECT_EQ(DrawFocusBorder(s.C, Rect(0, 0, 6, 4)), Rect(1, 1, 5, 3));
    EXPECT_EQ(s.Art(clBlack),
              ".#.#.#\n"
              "#....#\n"
              "......\n"
              "##.#.#\n");
}

TEST(DrawShadedBox, ShadesInStepsUntilTheFrameColour)
{
    constexpr TColor Fill = clLime, Frame = 0x606060;
    // f fill, R frame, a..d the shades of steps 0 to 3; the last step lands on the frame's
    // right column, as the L-shapes run to Right.
    const char* layout =
        "fffffff\n"
        "fRRRRRf\n"
        "fRaaaRf\n"
        "fRabbRf\n"
        "fRabcRf\n"
        "fRabcdf\n"
        "fRRRRRf\n"
        "fffffff\n";
    struct Case {
        const char* name;
        bool hot;
        TColor shades[4];
    };
    // Cold adds 0x0C to each channel per step: 0x30, 0x3C, 0x48, 0x54. Hot starts at 0x30 + 3 *
    // 0x0C = 0x54. Its first step gives 0x62, already past the frame's 0x60, so the later steps
    // repeat 0x62 instead of being cut back to 0x60.
    const Case cases[] = {
        {"cold", false, {0x303030, 0x3C3C3C, 0x484848, 0x545454}},
        // Hot starts three steps lighter, grows by $0E0E0E and stops once it reaches the frame.
        {"hot", true, {0x545454, 0x626262, 0x626262, 0x626262}},
    };
    for (const Case& c : cases) {
        Sheet s(7, 8);
        DrawShadedBox(s.C, Rect(0, 0, 7, 8), Fill, 0x303030, Frame, c.hot);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 7; ++x) {
                // A layout row is 7 characters and a line break, hence the stride of 8. Letters
                // from 'a' on index the shades by step.
                char e = layout[y * 8 + x];
                TColor want = e == 'f' ? Fill : e == 'R' ? Frame : c.shades[e - 'a'];
                EXPECT_EQ(s.Bmp.Pixel(x, y), want) << c.name << " at " << x << "," << y;
            }
    }
}

// System colour constants are flagged indexes rather than RGB values, so adding a step to one
// directly would give a meaningless colour. Resolved first, the button shadow 0x808080 steps to
// 0x8C8C8C and 0x989898.
TEST(DrawShadedBox, ResolvesSystemColoursBeforeTheArithmetic)
{
    Sheet s(7, 8);
    DrawShadedBox(s.C, Rect(0, 0, 7, 8), clBtnFace, clBtnShadow, clWindow, false);
    EXPECT_EQ(s.Bmp.Pixel(0, 0), ColorToRGB(clBtnFace));
    EXPECT_EQ(s.Bmp.Pixel(1, 1), 0xFFFFFF);
    EXPECT_EQ(s.Bmp.Pixel(2, 2), 0x808080);
    EXPECT_EQ(s.Bmp.Pixel(3, 3), 0x8C8C8C);
    EXPECT_EQ(s.Bmp.Pixel(4, 4), 0x989898);
}

// The triangle is 7 wide and 4 high, so in 15 x 10 it starts at column (15 - 7) / 2 = 4 and row
// (10 - 4) / 2 = 3. The brush colour and pen style set by the caller must survive the call.
TEST(Arrows, DropDownTriangleIsCentredAndMovesWhenPressed)
{
    Sheet s(15, 10);
    s.C->Brush()->SetColor(clYellow);
    TPenStyle penBefore = s.C->Pen()->Style();
    DrawDropDownArrow(s.C, Rect(0, 0, 15, 10), false, true, false);
    EXPECT_EQ(s.Art(clBlack),
              "...............\n"
              "...............\n"
              "...............\n"
              "....#######....\n"
              ".....#####.....\n"
              "......###......\n"
              ".......#.......\n"
              "...............\n"
              "...............\n"
              "...............\n");
    EXPECT_EQ(s.C->Brush()->Color(), clYellow);
    EXPECT_EQ(s.C->Pen()->Style(), penBefore);

    Sheet p(15, 10);
    // The compared window starts at (4, 3), where the unpressed triangle began, so the one empty
    // column and row before the shape are the shift. This arrow moves even though it is disabled,
    // unlike the spin arrows below.
    DrawDropDownArrow(p.C, Rect(0, 0, 15, 10), false, false, true);
    // Disabled draws in the button shadow; pressed moves one pixel right and down.
    EXPECT_EQ(GfxTest::Art(p.Bmp, Rect(4, 3, 13, 8), ColorToRGB(clBtnShadow)),
              ".........\n"
              ".#######.\n"
              "..#####..\n"
              "...###...\n"
              "....#....\n");
}

// Directions 0 to 3 point up, down, left and right.
TEST(Arrows, SpinArrowsPointTheirWay)
{
    struct Case {
        int direction;
        const char* art;
    };
    const Case cases[] = {
        {0, ".........\n.........\n....#....\n...###...\n..#####..\n.#######.\n.........\n.........\n.........\n"},
        {1, ".........\n.........\n.#######.\n..#####..\n...###...\n....#....\n.........\n.........\n.........\n"},
        {2, ".........\n.....#...\n....##...\n...###...\n..####...\n...###...\n....##...\n.....#...\n.........\n"},
        {3, ".........\n..#......\n..##.....\n..###....\n..####...\n..###....\n..##.....\n..#......\n.........\n"},
    };
    for (const Case& c : cases) {
        Sheet s(9, 9);
        DrawSpinArrow(s.C, Rect(0, 0, 9, 9), false, true, false, c.direction);
        EXPECT_EQ(s.Art(clBlack), c.art) << c.direction;

        // Pressed moves the arrow only while enabled.
        Sheet pressed(10, 10);
        DrawSpinArrow(pressed.C, Rect(0, 0, 9, 9), false, true, true, c.direction);
        // Reading from (1, 1) cancels the pressed offset, so the same art serves for the plain,
        // pressed and disabled arrows.
        EXPECT_EQ(GfxTest::Art(pressed.Bmp, Rect(1, 1, 10, 10), clBlack), c.art) << c.direction;
        Sheet disabled(9, 9);
        DrawSpinArrow(disabled.C, Rect(0, 0, 9, 9), false, false, true, c.direction);
        EXPECT_EQ(disabled.Art(ColorToRGB(clBtnShadow)), c.art) << c.direction;
    }
}

TEST(Arrows, FlatArrowIsAChevronInTheDarkShadow)
{
    Sheet s(13, 9);
    DrawDropDownArrow(s.C, Rect(0, 0, 13, 9), true, true, false);
    EXPECT_EQ(s.Art(ColorToRGB(cl3DDkShadow)),
              ".............\n"
              ".............\n"
              "..##.....##..\n"
              "...##...##...\n"
              "....##.##....\n"
              ".....###.....\n"
              "......#......\n"
              ".............\n"
              ".............\n");
}

// Hue, saturation and lightness run on a scale of 240, where a third of the colour circle is 80.
// For (116, 101, 100) the channel spread is 16 and the hue (101 - 100) / 16 * 40 = 2.5, which goes
// to the even 2; with green at 103 it is 7.5, which goes to the even 8. Greys have no spread, so
// hue and saturation are 0.
TEST(SplitHueSatLum, GivesThePlatformScaleAndRoundsHalvesToEven)
{
    struct Case {
        TColor color;
        int hue, saturation, lightness;
    };
    const Case cases[] = {
        {clRed, 0, 240, 120},
        {clLime, 80, 240, 120},
        {clBlue, 160, 240, 120},
        {clFuchsia, 200, 240, 120},
        {clWhite, 0, 0, 240},
        {clBlack, 0, 0, 0},
        {clGray, 0, 0, 120},
        {RGB(116, 101, 100), 2, 18, 102}, // hue 2.5
        {RGB(116, 103, 100), 8, 18, 102}, // hue 7.5
        {clBtnFace, 27, 29, 194},         // (212, 208, 200)
    };
    for (const Case& c : cases) {
        // Starting at -1, outside the scale, shows up an output that is not written, even where 0
        // is expected.
        int h = -1, s = -1, l = -1;
        SplitHueSatLum(c.color, h, s, l);
        EXPECT_EQ(h, c.hue) << std::hex << c.color;
        EXPECT_EQ(s, c.saturation) << std::hex << c.color;
        EXPECT_EQ(l, c.lightness) << std::hex << c.color;
    }
}

// Alike allows some distance rather than asking for equality: a lightness gap of 30 still passes
// and one of 90 does not. Red and lime share lightness 120, so their hues of 0 and 80 alone tell
// them apart.
TEST(ColorUtilities, AlikeComparesHueAndLightness)
{
    struct Case {
        TColor a, b;
        bool alike;
    };
    const Case cases[] = {
        {clWindow, clWindow, true},
        {clWindow, clWhite, true},
        {clRed, RGB(192, 0, 0), true}, // lightness 120 and 90
        {clRed, RGB(64, 0, 0), false}, // lightness 120 and 30
        {clRed, clLime, false},
        {clBtnFace, clWindow, false}, // hue 27 and 0
        {clBlack, clWhite, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorsAlike(c.a, c.b), c.alike) << std::hex << c.a << " " << c.b;

    std::uint8_t r = 0, g = 0, b = 0;
    ColorToRgbParts(clBtnFace, r, g, b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{212, 208, 200}));
    // A TColor keeps red in its lowest byte, so 0x5561FD splits into red 0xFD, green 0x61 and blue
    // 0x55.
    ColorToRgbParts(0x5561FD, r, g, b);
    EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{253, 97, 85}));
}

// The origin is half of Left + Right - width, not Left plus half the slack. For -5 to 0 and width
// 2 the sum gives -7 / 2 = -3, where the other way would give -5 + 3 / 2 = -4. A box larger than
// its bounds overhangs them: (4 - 10) / 2 = -3.
TEST(CenterRect, CentresWithDivisionTowardZero)
{
    struct Case {
        TRect bounds;
        int w, h;
        TRect result;
    };
    const Case cases[] = {
        {Rect(0, 0, 10, 10), 4, 4, Rect(3, 3, 7, 7)},
        {Rect(0, 0, 5, 5), 2, 2, Rect(1, 1, 3, 3)},
        {Rect(0, 0, 4, 4), 10, 10, Rect(-3, -3, 7, 7)},
        {Rect(-5, -5, 0, 0), 2, 2, Rect(-3, -3, -1, -1)}, // -7 div 2 is -3
    };
    for (const Case& c : cases)
        EXPECT_EQ(CenterRect(c.bounds, c.w, c.h), c.result);
}

// The sign of the font height does not reach the result: -12 gives 14 and 15 gives 17.
TEST(FontLineHeight, IsTheCharacterHeightPlusTwo)
{
    TFont font;
    font.SetName(TextRender::TestFontName);
    font.SetHeight(-12);
    EXPECT_EQ(FontLineHeight(&font), 14);
    font.SetHeight(15);
    EXPECT_EQ(FontLineHeight(&font), 17);
}

// Controls: a parent shows through where its child asks for its background.

constexpr TColor PanelColor = 0x112233;

// A block of one colour.
class TBlock : public TGraphicControl {
public:
    TBlock(TComponent* owner, TColor fill) : TGraphicControl(owner), FFill(fill) {}

protected:
    void Paint() override
    {
        Canvas()->Brush()->SetColor(FFill);
        Canvas()->FillRect(ClientRect());
    }

private:
    TColor FFill;
};

// A see-through graphic control painting through a bitmap of its size, as the kit's controls
// do: the parent's background, then a black dot at (1, 1).
class TSeeThrough : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
    // Counts calls of Paint, so a test can tell how often the control was drawn, nested background
    // paints included.
    int Paints = 0;

protected:
    void Paint() override
    {
        ++Paints;
        TBitmap work(Width(), Height());
        DrawParentBackground(this, work.Canvas(), false);
        work.Canvas()->SetPixels(1, 1, clBlack);
        Canvas()->Draw(0, 0, &work);
    }
};

// A parent whose painting fails.
class TFailingPanel : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override { throw EInvalidOperation("paint failed"); }
};

// A windowed control that paints nothing and can be put in design mode; its parent's paint
// does not paint it.
class TWindowed : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    void Design() { IncludeState(csDesigning); }
};

// A 40 x 30 panel without a bevel, so the pixels its children do not cover are plain PanelColor up
// to the edge. Children are created with their parent as owner, so freeing the panel in the
// destructor frees them too and tests must not delete them.
class ParentBackground : public VclTest::World {
protected:
    ParentBackground()
    {
        Panel->SetBevelOuter(bvNone);
        Panel->SetBounds(0, 0, 40, 30);
        Panel->SetColor(PanelColor);
    }
    ~ParentBackground() override { Panel->Free(); }

    template <class T, class... A>
    T* Child(TWinControl* parent, TRect bounds, A&&... args)
    {
        T* c = new T(parent, std::forward<A>(args)...);
        c->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
        c->SetParent(parent);
        return c;
    }

    TPanel* Panel = TPanel::Create(nullptr);
};

// The parent is painted with its origin moved by the control's position: the block at 5 to 15,
// seen from a control at 3, lands on 2 to 12. Viewport and clip must be back afterwards, or the
// control's own drawing would be shifted and cut.
TEST_F(ParentBackground, PaintsTheParentUnderTheControlAndRestoresTheCanvas)
{
    Child<TBlock>(Panel, Rect(5, 5, 15, 15), clRed);
    TControl* control = Child<TWindowed>(Panel, Rect(3, 3, 23, 23));
    Sheet s(20, 20);
    DrawParentBackground(control, s.C, false);
    // The parent's background and its red graphic child, seen from the control's corner.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            bool red = x >= 2 && x < 12 && y >= 2 && y < 12;
            EXPECT_EQ(s.Bmp.Pixel(x, y), red ? clRed : PanelColor) << x << "," << y;
        }
    EXPECT_EQ(s.C->ViewportOrg(), Point(0, 0));
    EXPECT_FALSE(s.C->HasClipRegion());
}

TEST_F(ParentBackground, IsClippedToTheParentsClientArea)
{
    // Only the control's top-left 10 x 10 lies on the 40 x 30 panel.
    TControl* control = Child<TWindowed>(Panel, Rect(30, 20, 50, 40));
    Sheet s(20, 20);
    DrawParentBackground(control, s.C, false);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(s.Bmp.Pixel(x, y), x < 10 && y < 10 ? PanelColor : Paper) << x << "," << y;
}

// Painting the parent also paints its graphic children, so a control that asks for its background
// would call itself without end if it were not left out. Two overlapping ones nest: the panel
// paints the first, whose background paints the second, whose background leaves out both. The same
// happens the other way round, which gives two paints each.
TEST_F(ParentBackground, AGraphicControlIsLeftOutOfItsParentsPaint)
{
    Child<TBlock>(Panel, Rect(0, 0, 6, 6), clRed);
    auto* see = Child<TSeeThrough>(Panel, Rect(4, 4, 14, 14));
    auto* above = Child<TSeeThrough>(Panel, Rect(10, 10, 20, 20));
    Panel->PaintNow();
    const TBitmap& surface = Panel->Surface();
    EXPECT_EQ(surface.Pixel(5, 5), clBlack);
    EXPECT_EQ(surface.Pixel(4, 4), clRed);  // the red block behind shows
    EXPECT_EQ(surface.Pixel(6, 6), PanelColor);
    EXPECT_EQ(surface.Pixel(11, 11), clBlack);
    EXPECT_EQ(surface.Pixel(12, 12), PanelColor);
    // Each once by the panel and once inside the other's background, where they overlap;
    // never inside its own.
    EXPECT_EQ(see->Paints, 2);
    EXPECT_EQ(above->Paints, 2);
    // The control's own message handling is back afterwards.
    see->Paints = 0;
    TBitmap again(10, 10);
    TCanvas dc(&again);
    // The message carries the canvas pointer as its parameter. If the control were still shut out
    // of painting, the count would stay at 0.
    see->Perform(WM_PAINT, reinterpret_cast<WPARAM>(&dc), 0);
    EXPECT_EQ(see->Paints, 1);
}

TEST_F(ParentBackground, WithoutAParentNothingIsDrawn)
{
    TBlock loose(nullptr, clBlue);
    Sheet s(5, 5);
    DrawParentBackground(&loose, s.C, true);
    EXPECT_EQ(GfxTest::CountColor(s.Bmp, Paper), 25);
}

// The canvas must be restored on the way out of an exception as well. What lets the failure pass
// silently is the design state of the control asking for its background; the failing parent is not
// in design mode.
TEST_F(ParentBackground, FailuresPropagateExceptAtDesignTime)
{
    auto* failing = Child<TFailingPanel>(Panel, Rect(0, 0, 30, 30));
    auto* control = Child<TWindowed>(failing, Rect(2, 2, 12, 12));
    Sheet s(10, 10);
    EXPECT_THROW(DrawParentBackground(control, s.C, false), EInvalidOperation);
    EXPECT_EQ(s.C->ViewportOrg(), Point(0, 0));
    EXPECT_FALSE(s.C->HasClipRegion());
    control->Design();
    EXPECT_NO_THROW(DrawParentBackground(control, s.C, false));
}

// The last argument asks for the parent to be invalidated too. A panel is a custom control and
// stays clean; a bare windowed control gets its whole area pending, not just the 5 x 5 under the
// child. PaintNow comes first to empty the pending area, so what is read afterwards stems from the
// call.
TEST_F(ParentBackground, InvalidatesOnlyAParentThatIsNeitherCustomControlNorForm)
{
    TControl* onPanel = Child<TBlock>(Panel, Rect(0, 0, 5, 5), clBlue);
    Panel->PaintNow();
    Sheet s(5, 5);
    DrawParentBackground(onPanel, s.C, true);
    EXPECT_TRUE(Panel->PendingRect().IsEmpty());

    TWinControl* plain = TWinControl::Create(nullptr);
    plain->SetBounds(0, 0, 20, 20);
    TControl* onPlain = Child<TBlock>(plain, Rect(0, 0, 5, 5), clBlue);
    plain->PaintNow();
    DrawParentBackground(onPlain, s.C, true);
    EXPECT_EQ(plain->PendingRect(), Rect(0, 0, 20, 20));
    plain->Free();
}

// The second argument is the fallback, returned for a null control, for a control without a parent
// and for a parent whose colour is not published.
TEST_F(ParentBackground, ParentColorIsThePublishedColourOfTheParent)
{
    TControl* onPanel = Child<TBlock>(Panel, Rect(0, 0, 5, 5), clBlue);
    EXPECT_EQ(ParentColorOf(onPanel, clLime), PanelColor);
    TBlock loose(nullptr, clBlue);
    EXPECT_EQ(ParentColorOf(&loose, clLime), clLime);
    EXPECT_EQ(ParentColorOf(nullptr, clLime), clLime);
    // A bare windowed control does not publish its colour.
    TWinControl* plain = TWinControl::Create(nullptr);
    TControl* onPlain = Child<TBlock>(plain, Rect(0, 0, 5, 5), clBlue);
    EXPECT_EQ(ParentColorOf(onPlain, clLime), clLime);
    plain->Free();
}

TEST_F(ParentBackground, InvalidatesOnlyTheTransparentChildren)
{
    auto label = [&](TRect r, bool transparent) {
        TLabel* l = Child<TLabel>(Panel, r);
        l->SetAutoSize(false);
        // The bounds are set again because the label may have sized itself to its text while auto
        // size was still on.
        l->SetBounds(r.Left, r.Top, r.Width(), r.Height());
        l->SetTransparent(transparent);
        return l;
    };
    label(Rect(2, 2, 8, 8), true);
    label(Rect(20, 10, 30, 20), false);
    Child<TBlock>(Panel, Rect(10, 20, 15, 25), clBlue); // publishes no Transparent
    Panel->PaintNow();
    ASSERT_TRUE(Panel->PendingRect().IsEmpty());
    InvalidateTransparentChildren(Panel);
    EXPECT_EQ(Panel->PendingRect(), Rect(2, 2, 8, 8));
    // A null parent is accepted and does nothing.
    InvalidateTransparentChildren(nullptr);
}

} // namespace
