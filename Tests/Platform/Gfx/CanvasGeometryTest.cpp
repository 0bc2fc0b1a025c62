/*
 * Checks canvas drawing pixel by pixel: fills, lines, shapes, clipping, coordinate origins and
 * saved state. Small cases compare a region printed as text, where Art shows one chosen colour as
 * '#' and everything else as '.', while larger ones count pixels of a colour or compare sets of
 * painted points. Pen, brush, clip region and origins belong to the canvas and carry over from one
 * call to the next, so set-up must come before the drawing it should affect. Line tests also draw
 * random lines and check properties that must hold for each of them. Rectangles leave out their
 * right column and bottom row throughout.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

#include "Platform/Gfx/Canvas.h"
#include "Tests/Platform/Gfx/GfxTestUtil.h"

using GfxTest::Art;

namespace {

struct Fixture {
    // 12 x 10 gives the 120 pixels that several tests count as the whole bitmap.
    TBitmap Bmp{12, 10};
    // Must stay below Bmp: members are initialised in the order of declaration, and this one is
    // taken from the bitmap.
    TCanvas* C = Bmp.Canvas();
    Fixture()
    {
        GfxTest::Clear(Bmp, clWhite);
        C->Pen()->SetColor(clBlack);
        C->Brush()->SetColor(clRed);
    }
};

using Points = std::set<std::pair<int, int>>;

// Collects the pixels of one colour as points relative to (ox, oy). A set drops the drawing order,
// so a line and its reverse can be compared directly. Pixels outside the bitmap cannot be seen
// here, so callers that count need a bitmap large enough for the whole line.
Points Drawn(const TBitmap& b, TColor ink, int ox = 0, int oy = 0)
{
    Points p;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) == ink)
                p.insert({x - ox, y - oy});
    return p;
}

TEST(CanvasFill, FillRectLeavesOutRightColumnAndBottomRow)
{
    Fixture f;
    f.C->FillRect(Rect(2, 1, 5, 4));
    EXPECT_EQ(Art(f.Bmp, Rect(0, 0, 7, 6), clRed), ".......\n"
                                                   "..###..\n"
                                                   "..###..\n"
                                                   "..###..\n"
                                                   ".......\n"
                                                   ".......\n");
}

TEST(CanvasFill, FillRectEdgeCases)
{
    struct Case {
        TRect r;
        int painted;
    };
    // The counts follow from the part left on the 12 x 10 bitmap: (5, 4, 2, 1) becomes (2, 1, 5,
    // 4), which is 3 x 3; (-5, -5, 2, 2) keeps columns and rows 0 and 1; (10, 8, 40, 40) keeps
    // columns 10 and 11 and rows 8 and 9.
    const Case cases[] = {
        {Rect(3, 3, 3, 8), 0},      // no width
        {Rect(5, 4, 2, 1), 9},      // swapped corners fill the normalised rectangle
        {Rect(-5, -5, 2, 2), 4},    // cut by the bitmap
        {Rect(10, 8, 40, 40), 4},   // cut on the far side
        {Rect(-1000000, -1000000, 1000000, 1000000), 120},
    };
    for (const auto& c : cases) {
        Fixture f;
        f.C->FillRect(c.r);
        EXPECT_EQ(GfxTest::CountColor(f.Bmp, clRed), c.painted) << c.r.Left << "," << c.r.Top;
    }
}

TEST(CanvasFill, ClearBrushFillsNothingAndSystemColoursResolve)
{
    Fixture f;
    f.C->Brush()->SetStyle(bsClear);
    f.C->FillRect(Rect(0, 0, 12, 10));
    EXPECT_EQ(GfxTest::CountColor(f.Bmp, clWhite), 120);
    // Setting a colour also makes the clear brush solid again; without that the next fill would
    // paint nothing. The system colour is turned into its RGB value when it reaches the bitmap.
    f.C->Brush()->SetColor(clBtnFace);
    f.C->FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(f.Bmp.Pixel(0, 0), RGB(212, 208, 200));
}

TEST(CanvasFill, FrameRectDrawsOneBrushPixelInside)
{
    Fixture f;
    // The frame takes its colour from the brush, not the pen, and lies wholly inside the
    // rectangle: columns 1 to 5 and rows 1 to 4.
    f.C->FrameRect(Rect(1, 1, 6, 5));
    EXPECT_EQ(Art(f.Bmp, Rect(0, 0, 7, 6), clRed), ".......\n"
                                                   ".#####.\n"
                                                   ".#...#.\n"
                                                   ".#...#.\n"
                                                   ".#####.\n"
                                                   ".......\n");
    // FillRect swaps reversed corners into order, but FrameRect treats such a rectangle as empty.
    Fixture g;
    g.C->FrameRect(Rect(4, 4, 2, 2)); // empty when the corners are swapped
    EXPECT_EQ(GfxTest::CountColor(g.Bmp, clRed), 0);
}

TEST(CanvasShape, RectangleOutlinesWithPenAndFillsWithBrush)
{
    Fixture f;
    // The outline lies inside the box, on columns 1 and 6 and rows 1 and 5, and the brush gets
    // what is left between.
    f.C->Rectangle(1, 1, 7, 6);
    EXPECT_EQ(GfxTest::Map(f.Bmp, Rect(0, 0, 8, 7), {{'.', clWhite}, {'#', clBlack}, {'r', clRed}}),
              "........\n"
              ".######.\n"
              ".#rrrr#.\n"
              ".#rrrr#.\n"
              ".#rrrr#.\n"
              ".######.\n"
              "........\n");
}

TEST(CanvasShape, RectangleWithClearPenIsOnePixelSmaller)
{
    Fixture f;
    f.C->Pen()->SetStyle(psClear);
    // A visible pen would cover columns 1 to 4 and rows 1 to 3. With a clear pen the fill stops
    // one column and one row earlier, at column 3 and row 2, and does not grow into the space of
    // the outline.
    f.C->Rectangle(1, 1, 5, 4);
    EXPECT_EQ(Art(f.Bmp, Rect(0, 0, 6, 5), clRed), "......\n"
                                                   ".###..\n"
                                                   ".###..\n"
                                                   "......\n"
                                                   "......\n");
}

TEST(CanvasShape, XorRectangleTwiceRestoresEveryPixel)
{
    // Each outline pixel is painted exactly once, even for one-pixel-wide rectangles.
    for (TRect r : {Rect(1, 1, 8, 7), Rect(2, 2, 3, 9), Rect(0, 4, 10, 5), Rect(5, 5, 6, 6)}) {
        Fixture f;
        f.C->Pen()->SetMode(pmXor);
        f.C->Pen()->SetColor(clWhite);
        // A clear brush keeps the inside untouched, so each changed pixel belongs to the outline.
        f.C->Brush()->SetStyle(bsClear);
        f.C->Rectangle(r);
        // White XOR white gives black, so a pixel painted once counts as changed, while one
        // painted twice turns white again and lowers the count. A 7 x 6 box gives 2 * 13 - 4 = 22,
        // the corners counted once. For a 1 x 7 box that formula would give 12, though only 7
        // pixels exist, hence the separate w * h.
        int changed = 120 - GfxTest::CountColor(f.Bmp, clWhite);
        int w = r.Width(), h = r.Height();
        EXPECT_EQ(changed, (w == 1 || h == 1) ? w * h : 2 * (w + h) - 4) << r.Left << "," << r.Top;
        f.C->Rectangle(r);
        EXPECT_EQ(GfxTest::CountColor(f.Bmp, clWhite), 120);
    }
}

TEST(CanvasLine, EndPointIsLeftOutAndPenPosMoves)
{
    Fixture f;
    f.C->MoveTo(1, 2);
    f.C->LineTo(6, 2);
    EXPECT_EQ(Art(f.Bmp, Rect(0, 2, 8, 3), clBlack), ".#####..\n");
    EXPECT_EQ(f.C->PenPos(), Point(6, 2));
    // The pen position has moved to (6, 2) although that pixel was not painted, so this line
    // starts there and fills in the corner. Chained lines therefore cover each joint once.
    f.C->LineTo(6, 5);
    EXPECT_EQ(Art(f.Bmp, Rect(6, 2, 7, 6), clBlack), "#\n#\n#\n.\n");
    f.C->LineTo(6, 5); // a line of no length draws nothing
    EXPECT_EQ(f.Bmp.Pixel(6, 5), clWhite);
}

// At an exact tie between two pixels every octant takes the upper or the left one, so a line
// and its reverse cover the same pixels between their ends.
TEST(CanvasLine, EightOctantsTakeTheUpperOrLeftPixelAtTies)
{
    struct Case {
        int dx, dy;
        Points pixels;
    };
    // For (4, 2) the true line passes y 0.5 at x 1 and takes 0, the upper pixel. For (-4, -2) it
    // passes y -0.5 at x -1 and takes -1, again the upper one. Rounding towards or away from the
    // start would get one of the two wrong.
    const Case cases[] = {
        {4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},         // octant 1
        {2, 4, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},         // octant 2
        {-2, 4, {{0, 0}, {-1, 1}, {-1, 2}, {-2, 3}}},     // octant 3
        {-4, 2, {{0, 0}, {-1, 0}, {-2, 1}, {-3, 1}}},     // octant 4
        {-4, -2, {{0, 0}, {-1, -1}, {-2, -1}, {-3, -2}}}, // octant 5
        {-2, -4, {{0, 0}, {-1, -1}, {-1, -2}, {-2, -3}}}, // octant 6
        {2, -4, {{0, 0}, {0, -1}, {1, -2}, {1, -3}}},     // octant 7
        {4, -2, {{0, 0}, {1, -1}, {2, -1}, {3, -2}}},     // octant 8
    };
    for (const auto& c : cases) {
        TBitmap b(12, 12);
        GfxTest::Clear(b, clWhite);
        // Starting at (6, 6) leaves room for four steps in each direction on a 12 x 12 bitmap;
        // Drawn subtracts the start again.
        b.Canvas()->MoveTo(6, 6);
        b.Canvas()->LineTo(6 + c.dx, 6 + c.dy);
        EXPECT_EQ(Drawn(b, clBlack, 6, 6), c.pixels) << c.dx << "," << c.dy;
    }
}

TEST(CanvasLine, EveryLineHasOnePixelPerStepNearTheIdealLineAndIsReversible)
{
    std::mt19937 rng(7);
    // Coordinates from 0 to 30 fit the 31 x 31 bitmaps, so no pixel is clipped and the counts
    // below are exact.
    std::uniform_int_distribution<int> coord(0, 30);
    for (int i = 0; i < 400; ++i) {
        // Braces fix the order of evaluation, so x is drawn from the generator before y.
        TPoint a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
        TBitmap fwd(31, 31), back(31, 31);
        GfxTest::Clear(fwd, clWhite);
        GfxTest::Clear(back, clWhite);
        fwd.Canvas()->MoveTo(a.X, a.Y);
        fwd.Canvas()->LineTo(b.X, b.Y);
        back.Canvas()->MoveTo(b.X, b.Y);
        back.Canvas()->LineTo(a.X, a.Y);
        Points pf = Drawn(fwd, clBlack), pb = Drawn(back, clBlack);
        int dx = b.X - a.X, dy = b.Y - a.Y, steps = std::max(std::abs(dx), std::abs(dy));
        // One pixel is painted per step along the longer axis, with the start included and the end
        // left out: a line by (4, 2) has 4 pixels. Equal end points give none.
        ASSERT_EQ(static_cast<int>(pf.size()), steps);
        // An empty line has no start pixel to look for, and the slope below would divide by zero.
        if (steps == 0)
            continue;
        EXPECT_TRUE(pf.count({a.X, a.Y}));
        EXPECT_FALSE(pf.count({b.X, b.Y}));
        // Each direction paints its own start but not its end, so the two sets differ in exactly
        // those points. With both starts removed, only the pixels between the ends are compared.
        pf.erase({a.X, a.Y});
        pb.erase({b.X, b.Y});
        EXPECT_EQ(pf, pb) << a.X << "," << a.Y << " -> " << b.X << "," << b.Y;
        // The divisor is the longer axis, which is not zero after the check above. The 1e-9 allows
        // for floating-point error where a tie lies exactly half a pixel away.
        for (auto [x, y] : pf) {
            // The minor coordinate is within half a pixel of the true line.
            if (std::abs(dx) >= std::abs(dy))
                EXPECT_LE(std::abs((y - a.Y) - static_cast<double>(dy) * (x - a.X) / dx), 0.5 + 1e-9);
            else
                EXPECT_LE(std::abs((x - a.X) - static_cast<double>(dx) * (y - a.Y) / dy), 0.5 + 1e-9);
        }
    }
}

TEST(CanvasLine, ClippedLinesKeepThePixelsOfTheWholeLine)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> coord(-40, 80);
    for (int i = 0; i < 300; ++i) {
        TPoint a{coord(rng), coord(rng)}, b{coord(rng), coord(rng)};
        // End points from -40 to 80 become 40 to 160 once shifted by 80, so the large bitmap holds
        // the whole line and serves as the unclipped reference.
        TBitmap whole(200, 200), part(40, 40);
        GfxTest::Clear(whole, clWhite);
        GfxTest::Clear(part, clWhite);
        whole.Canvas()->MoveTo(a.X + 80, a.Y + 80);
        whole.Canvas()->LineTo(b.X + 80, b.Y + 80);
        part.Canvas()->IntersectClipRect(Rect(5, 5, 35, 35));
        part.Canvas()->MoveTo(a.X, a.Y);
        part.Canvas()->LineTo(b.X, b.Y);
        Points expect;
        // Shifts the reference back and keeps what lies in the clip rectangle. A clipped line that
        // started afresh at the cut would round its minor coordinate differently and fail here; it
        // has to carry on the stepping of the whole line.
        for (auto [x, y] : Drawn(whole, clBlack))
            if (x - 80 >= 5 && x - 80 < 35 && y - 80 >= 5 && y - 80 < 35)
                expect.insert({x - 80, y - 80});
        ASSERT_EQ(Drawn(part, clBlack), expect) << a.X << "," << a.Y << " -> " << b.X << "," << b.Y;
    }
    // A line millions of pixels long is walked only where it can be seen.
    TBitmap b(10, 10);
    GfxTest::Clear(b, clWhite);
    // Only the ten pixels of row 5 are visible out of four thousand million steps.
    b.Canvas()->MoveTo(-2000000000, 5);
    b.Canvas()->LineTo(2000000000, 5);
    EXPECT_EQ(GfxTest::CountColor(b, clBlack), 10);
}

TEST(CanvasLine, CoordinatesNearTheIntegerLimitsStayExact)
{
    TBitmap b(10, 10);
    GfxTest::Clear(b, clWhite);
    TCanvas* c = b.Canvas();
    // The distance between the ends is 4000000000, more than a 32-bit int can hold, so the
    // stepping needs wider arithmetic to stay on the diagonal.
    c->MoveTo(-2000000000, -2000000000);
    c->LineTo(2000000000, 2000000000);
    EXPECT_EQ(GfxTest::Art(b, Rect(0, 0, 4, 4), clBlack), "#...\n.#..\n..#.\n...#\n");
    EXPECT_EQ(GfxTest::CountColor(b, clBlack), 10);
    GfxTest::Clear(b, clWhite);
    // At the height of the bitmap this triangle reaches about 1000000000 pixels to either side of
    // x 0, so it covers all 100 pixels. Edge positions that overflowed would leave some of them
    // white.
    TPoint huge[] = {{-2000000000, -2000000000}, {2000000000, -2000000000}, {0, 2000000000}};
    c->Pen()->SetStyle(psClear);
    c->Brush()->SetColor(clRed);
    c->Polygon(huge);
    EXPECT_EQ(GfxTest::CountColor(b, clRed), 100);
    c->Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
    c->RoundRect(-2000000000, -2000000000, 2000000000, 2000000000, 100, 100);
    EXPECT_EQ(GfxTest::CountColor(b, clRed), 100);
}

TEST(CanvasLine, DottedPenAlternatesThreePixelsAndFillsGapsWithASolidBrush)
{
    Fixture f;
    f.C->Pen()->SetStyle(psDot);
    f.C->Brush()->SetStyle(bsClear);
    f.C->MoveTo(0, 0);
    f.C->LineTo(12, 0);
    EXPECT_EQ(Art(f.Bmp, Rect(0, 0, 12, 1), clBlack), "###...###...\n");
    // Setting the colour ends the clear style, so the gaps that kept the bitmap's white above are
    // now painted red.
    f.C->Brush()->SetColor(clRed);
    f.C->MoveTo(0, 1);
    f.C->LineTo(12, 1);
    EXPECT_EQ(GfxTest::Map(f.Bmp, Rect(0, 1, 12, 2), {{'#', clBlack}, {'r', clRed}}), "###rrr###rrr\n");
}

TEST(CanvasLine, PenModesCombineWithTheBitmap)
{
    struct Case {
        TPenMode mode;
        TColor pen, under, expect;
    };
    // pmNot, pmBlack, pmWhite and pmNop give results that do not depend on the pen colour. The
    // others combine channel by channel: red XOR white is (0, 255, 255), and pmNotXor inverts that
    // back to red.
    const Case cases[] = {
        {pmCopy, clRed, clWhite, clRed},        {pmNot, clRed, clWhite, clBlack},
        {pmXor, clRed, clWhite, RGB(0, 255, 255)}, {pmMerge, clRed, clBlue, clFuchsia},
        {pmMask, clYellow, clAqua, clLime},     {pmNotCopy, clRed, clWhite, clAqua},
        {pmBlack, clRed, clWhite, clBlack},     {pmWhite, clRed, clBlack, clWhite},
        {pmNop, clRed, clBlue, clBlue},         {pmNotXor, clRed, clWhite, clRed},
    };
    for (const auto& c : cases) {
        TBitmap b(3, 1);
        GfxTest::Clear(b, c.under);
        b.Canvas()->Pen()->SetColor(c.pen);
        b.Canvas()->Pen()->SetMode(c.mode);
        b.Canvas()->MoveTo(0, 0);
        b.Canvas()->LineTo(3, 0);
        EXPECT_EQ(b.Pixel(1, 0), c.expect) << c.mode;
    }
}

TEST(CanvasLine, WidePenDrawsARoundCappedStrokeIncludingTheEnd)
{
    TBitmap b(20, 11);
    GfxTest::Clear(b, clWhite);
    b.Canvas()->Pen()->SetWidth(3);
    b.Canvas()->MoveTo(4, 5);
    // Width 3 adds one pixel on every side of the line from x 4 to 14, so the stroke covers
    // columns 3 to 15 and rows 4 to 6. Unlike a one-pixel line, it includes its end point.
    b.Canvas()->LineTo(14, 5);
    EXPECT_EQ(Art(b, Rect(2, 3, 17, 8), clBlack), "...............\n"
                                                  ".#############.\n"
                                                  ".#############.\n"
                                                  ".#############.\n"
                                                  "...............\n");
}

TEST(CanvasShape, PolygonFillsTopAndLeftEdgesAndPenClosesIt)
{
    Fixture f;
    TPoint tri[] = {{1, 1}, {7, 1}, {4, 4}};
    f.C->Pen()->SetStyle(psClear);
    // Row 1 fills columns 1 to 6: the left edge belongs to the shape, column 7 on the right edge
    // does not. The tip at (4, 4) has no width and gets no fill.
    f.C->Polygon(tri);
    EXPECT_EQ(Art(f.Bmp, Rect(0, 0, 9, 6), clRed), ".........\n"
                                                   ".######..\n"
                                                   "..####...\n"
                                                   "...##....\n"
                                                   ".........\n"
                                                   ".........\n");
    Fixture g;
    g.C->Brush()->SetColor(clBlack);
    // Brush and pen are both black, so the picture shows fill and outline together. The pen adds
    // the right edge and the tip that the fill leaves out, and draws the closing side back to the
    // first point.
    g.C->Polygon(tri);
    EXPECT_EQ(Art(g.Bmp, Rect(0, 0, 9, 6), clBlack), ".........\n"
                                                     ".#######.\n"
                                                     "..#####..\n"
                                                     "...###...\n"
                                                     "....#....\n"
                                                     ".........\n");
}

TEST(CanvasShape, PolygonSquareMatchesFillRectAndPolylineLeavesOutItsLastPoint)
{
    Fixture f, g;
    TPoint square[] = {{2, 2}, {6, 2}, {6, 5}, {2, 5}};
    f.C->Pen()->SetStyle(psClear);
    // Filling and FillRect follow the same edge rule, so neighbouring shapes that share an edge
    // neither overlap nor leave a gap.
    f.C->Polygon(square);
    g.C->FillRect(Rect(2, 2, 6, 5));
    EXPECT_EQ(Art(f.Bmp, Rect(0, 0, 12, 10), clRed), Art(g.Bmp, Rect(0, 0, 12, 10), clRed));

    Fixture h;
    TPoint chain[] = {{1, 1}, {4, 1}, {4, 4}};
    // The joint at (4, 1) is painted as the start of the second segment, the last point (4, 4) is
    // not, and no side leads back to the start.
    h.C->Polyline(chain);
    EXPECT_EQ(Art(h.Bmp, Rect(0, 0, 6, 5), clBlack), "......\n"
                                                     ".####.\n"
                                                     "....#.\n"
                                                     "....#.\n"
                                                     "......\n");
}

TEST(CanvasShape, EllipseFiveByFive)
{
    Fixture f;
    f.C->Brush()->SetColor(clBlack);
    // The brush matches the pen, so this checks the outer shape alone: a 5 x 5 box with just its
    // four corner pixels cut off.
    f.C->Ellipse(1, 1, 6, 6);
    EXPECT_EQ(Art(f.Bmp, Rect(0, 0, 7, 7), clBlack), ".......\n"
                                                     "..###..\n"
                                                     ".#####.\n"
                                                     ".#####.\n"
                                                     ".#####.\n"
                                                     "..###..\n"
                                                     ".......\n");
}

TEST(CanvasShape, EllipsesAreSymmetricTouchTheirBoxAndKeepTheOutlineInThePen)
{
    // Odd w together with w + 1 below covers each width from 1 to 18, so ellipses centred on a
    // pixel and between two pixels are both tried, against flat, round and tall heights.
    for (int w = 1; w <= 17; w += 2)
        for (int h : {1, 2, 3, 6, 9, 16, 25}) {
            for (int ww : {w, w + 1}) {
                // A margin of two white pixels on every side shows anything painted outside the
                // box and keeps the neighbour lookups below inside the bitmap.
                TBitmap b(ww + 4, h + 4);
                GfxTest::Clear(b, clWhite);
                b.Canvas()->Brush()->SetColor(clRed);
                b.Canvas()->Ellipse(2, 2, 2 + ww, 2 + h);
                // Used only in failure messages. It is drawn for white, so '#' marks the
                // background and '.' the ellipse.
                std::string art = Art(b, Rect(0, 0, ww + 4, h + 4), clWhite);
                for (int y = 0; y < h + 4; ++y)
                    for (int x = 0; x < ww + 4; ++x) {
                        bool in = b.Pixel(x, y) != clWhite;
                        // Column x mirrors to ww + 3 - x: at width 5 the bitmap has 9 columns, and
                        // the box columns 2 and 6 change places.
                        ASSERT_EQ(in, b.Pixel(ww + 3 - x, y) != clWhite) << ww << "x" << h << "\n" << art;
                        ASSERT_EQ(in, b.Pixel(x, h + 3 - y) != clWhite) << ww << "x" << h << "\n" << art;
                        bool inBox = x >= 2 && x < 2 + ww && y >= 2 && y < 2 + h;
                        ASSERT_TRUE(inBox || !in);
                        // Interior pixels (brush) never touch the outside.
                        if (b.Pixel(x, y) == clRed) {
                            // A red pixel next to a white one would mean a gap in the outline. The
                            // pixel is already known to lie in the box, so its four neighbours
                            // exist.
                            for (auto [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
                                ASSERT_NE(b.Pixel(nx, ny), clWhite) << ww << "x" << h << "\n" << art;
                            }
                        }
                    }
                // Counts the pen pixels on the box's top row and left column. The symmetry checked
                // above carries the result over to the bottom and right sides, so the ellipse
                // fills its box fully.
                int top = 0, left = 0;
                for (int x = 2; x < 2 + ww; ++x)
                    top += b.Pixel(x, 2) == clBlack;
                for (int y = 2; y < 2 + h; ++y)
                    left += b.Pixel(2, y) == clBlack;
                EXPECT_GT(top, 0) << ww << "x" << h << "\n" << art;
                EXPECT_GT(left, 0) << ww << "x" << h << "\n" << art;
            }
        }
}

TEST(CanvasShape, RoundRectCutsItsCornersSymmetrically)
{
    Fixture f;
    f.C->Brush()->SetColor(clBlack);
    // The 4 x 4 corner ellipse takes one pixel off each corner, and the box covers columns 0 to 9
    // and rows 0 to 7.
    f.C->RoundRect(0, 0, 10, 8, 4, 4);
    EXPECT_EQ(Art(f.Bmp, Rect(0, 0, 11, 9), clBlack), ".########..\n"
                                                      "##########.\n"
                                                      "##########.\n"
                                                      "##########.\n"
                                                      "##########.\n"
                                                      "##########.\n"
                                                      "##########.\n"
                                                      ".########..\n"
                                                      "...........\n");
}

TEST(CanvasClip, IntersectAndExcludeRectangles)
{
    Fixture f;
    f.C->IntersectClipRect(Rect(1, 1, 9, 7));
    f.C->ExcludeClipRect(Rect(3, 3, 6, 5));
    // ClipRect gives only the bounding box, so the hole does not show in it.
    EXPECT_EQ(f.C->ClipRect(), Rect(1, 1, 9, 7));
    f.C->FillRect(Rect(0, 0, 12, 10));
    EXPECT_EQ(Art(f.Bmp, Rect(0, 0, 10, 8), clRed), "..........\n"
                                                    ".########.\n"
                                                    ".########.\n"
                                                    ".##...###.\n"
                                                    ".##...###.\n"
                                                    ".########.\n"
                                                    ".########.\n"
                                                    "..........\n");
    // Reading through the canvas obeys the clip region as well: outside it and in the hole there
    // is no colour to return. Bmp.Pixel reads the bitmap directly and ignores clipping.
    EXPECT_EQ(f.C->Pixels(0, 0), CLR_INVALID);
    EXPECT_EQ(f.C->Pixels(4, 3), CLR_INVALID);
    EXPECT_EQ(f.C->Pixels(2, 2), clRed);
    f.C->SetPixels(4, 4, clBlack); // inside the hole: refused
    EXPECT_EQ(f.Bmp.Pixel(4, 4), clWhite);
    // The new rectangle has nothing in common with the current region, so the clip becomes empty.
    // An empty region must block all drawing and must not be mistaken for having no clip.
    f.C->IntersectClipRect(Rect(20, 20, 30, 30));
    EXPECT_TRUE(f.C->ClipRect().IsEmpty());
    f.C->FillRect(Rect(0, 0, 12, 10));
    // Still the pixels of the first fill: 8 x 6 = 48, less the 3 x 2 hole.
    EXPECT_EQ(GfxTest::CountColor(f.Bmp, clRed), 42);
}

TEST(CanvasClip, ParentPaintsIntoChildCanvasAtAnOffsetAndStateIsRestored)
{
    // A child at (3, 2) of its parent asks the parent to paint its background into the
    // child's own bitmap: the parent draws in its own coordinates.
    TBitmap child(6, 5);
    GfxTest::Clear(child, clWhite);
    TCanvas* c = child.Canvas();
    c->Brush()->SetColor(clBlue);
    // Must come before the origin, clip and brush are changed, since the restore below returns to
    // the state held at this moment. The returned number is the save level, starting at 1.
    int saved = c->SaveDC();
    EXPECT_EQ(saved, 1);
    // Parent point (3, 2) now falls on child pixel (0, 0). This has to precede the clip call,
    // whose rectangle is read with the origin in force.
    c->MoveWindowOrg(-3, -2);
    c->IntersectClipRect(Rect(0, 0, 8, 6)); // the parent's client area, in parent coordinates
    c->Brush()->SetColor(clRed);
    // The parent's area ends at (8, 6), which is child (5, 4), so columns 0 to 4 and rows 0 to 3
    // turn red and the last column and row stay white.
    c->FillRect(Rect(0, 0, 100, 100));
    c->Brush()->SetColor(clLime);
    c->FillRect(Rect(4, 3, 5, 4)); // parent pixel (4, 3) is child pixel (1, 1)
    EXPECT_EQ(c->Pixels(4, 3), clLime);
    // -1 undoes the most recent save and brings back brush, origin and clip together. The pixels
    // already painted stay.
    EXPECT_TRUE(c->RestoreDC(-1));
    EXPECT_EQ(c->Brush()->Color(), clBlue);
    EXPECT_EQ(c->WindowOrg(), Point(0, 0));
    EXPECT_FALSE(c->HasClipRegion());
    EXPECT_EQ(GfxTest::Map(child, Rect(0, 0, 6, 5), {{'r', clRed}, {'g', clLime}, {'.', clWhite}}),
              "rrrrr.\n"
              "rgrrr.\n"
              "rrrrr.\n"
              "rrrrr.\n"
              "......\n");
    EXPECT_FALSE(c->RestoreDC(-1)); // nothing saved any more
}

TEST(CanvasClip, ViewportAndWindowOriginsTranslateLogicalToDevice)
{
    TBitmap b(10, 10);
    TCanvas* c = b.Canvas();
    // Device is logical minus window origin plus viewport origin: 0 - 2 + 5 = 3 and 0 - 1 + 5 = 4.
    // ClipRect answers in logical units, so device columns 0 to 10 read as -3 to 7.
    c->SetViewportOrg({5, 5});
    c->SetWindowOrg({2, 1});
    EXPECT_EQ(c->LogicalToDevice({0, 0}), Point(3, 4));
    EXPECT_EQ(c->DeviceToLogical({3, 4}), Point(0, 0));
    EXPECT_EQ(c->ClipRect(), Rect(-3, -4, 7, 6));
    c->SetPixels(0, 0, clRed);
    EXPECT_EQ(b.Pixel(3, 4), clRed);
    // Nested saves restore level by level.
    int one = c->SaveDC();
    c->SetWindowOrg({0, 0});
    c->SaveDC();
    c->SetViewportOrg({0, 0});
    // Passing the first level skips past the inner save in one call, so both origins return to
    // their values from before either change.
    EXPECT_TRUE(c->RestoreDC(one));
    EXPECT_EQ(c->WindowOrg(), Point(2, 1));
    EXPECT_EQ(c->ViewportOrg(), Point(5, 5));
}

TEST(CanvasState, ResizingTheBitmapKeepsItsPictureAndResetsTheCanvas)
{
    TBitmap b(4, 4);
    GfxTest::Clear(b, clRed);
    b.Canvas()->IntersectClipRect(Rect(0, 0, 1, 1));
    b.Canvas()->Brush()->SetColor(clBlue);
    // The new area is filled with the brush colour set just before, although the clip region
    // allowed only pixel (0, 0). The resize then drops that region.
    b.SetSize(6, 5);
    EXPECT_EQ(b.Pixel(3, 3), clRed);
    EXPECT_EQ(b.Pixel(5, 4), clBlue); // new area in the brush colour
    EXPECT_FALSE(b.Canvas()->HasClipRegion());
    int notices = 0;
    // Hooked up only now, so the earlier fill and resize are not counted. Each drawing call gives
    // one notice however many pixels it paints: the 2 x 2 fill counts once.
    b.OnChange = [&](TObject*) { ++notices; };
    b.Canvas()->FillRect(Rect(0, 0, 2, 2));
    b.Canvas()->SetPixels(0, 0, clBlack);
    EXPECT_EQ(notices, 2);
    TBitmap empty;
    empty.Canvas()->FillRect(Rect(0, 0, 5, 5)); // nothing to draw on: no crash
    empty.Canvas()->LineTo(5, 5);
    EXPECT_EQ(empty.Canvas()->Pixels(0, 0), CLR_INVALID);
}

TEST(CanvasState, ACanvasOfItsOwnFollowsTheBitmapsSize)
{
    TBitmap b(10, 10);
    // A second canvas on the same bitmap, separate from the one b.Canvas() returns, so resizing
    // the bitmap does not go through it.
    TCanvas c(&b);
    c.Brush()->SetColor(clRed);
    c.FillRect(Rect(0, 0, 10, 10));
    b.SetSize(3, 2); // behind the canvas's back
    c.Brush()->SetColor(clBlue);
    // The size has to be taken from the bitmap at the time of drawing. Limits kept from the 10 x
    // 10 bitmap would let this fill write past the 3 x 2 = 6 pixels that remain.
    c.FillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(GfxTest::CountColor(b, clBlue), 6);
    EXPECT_EQ(c.ClipRect(), Rect(0, 0, 3, 2));
    c.SetBitmap(nullptr);
    c.FillRect(Rect(0, 0, 10, 10)); // no target: nothing happens
    EXPECT_EQ(c.Pixels(0, 0), CLR_INVALID);
}

TEST(CanvasState, FocusRectInvertsEveryOtherPixelAndUndoesItself)
{
    Fixture f;
    // Pixels on the border are inverted where x + y is even, so the dots run on around the
    // corners: (4, 0) is followed by (5, 1), and (0, 2) by (1, 3).
    f.C->DrawFocusRect(Rect(0, 0, 6, 4));
    EXPECT_EQ(Art(f.Bmp, Rect(0, 0, 6, 4), clBlack), "#.#.#.\n"
                                                     ".....#\n"
                                                     "#.....\n"
                                                     ".#.#.#\n");
    // The same rectangle picks the same pixels, and inverting them a second time brings back the
    // white.
    f.C->DrawFocusRect(Rect(0, 0, 6, 4));
    EXPECT_EQ(GfxTest::CountColor(f.Bmp, clWhite), 120);
}

} // namespace
