/*
 * Builds tiny bitmaps pixel by pixel, feeds them to a TImageList and compares what the list draws,
 * counts and reports with expected pixel maps and numbers. The first two tests cut the same strip
 * into images and draw them onto a lime target, so a lime pixel afterwards means that nothing was
 * drawn there. The later tests cover indexes, failing calls and the two kinds of registered
 * callbacks, whose lambdas count into locals of the test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Gfx/Canvas.h"
#include "Platform/Gfx/ImageList.h"
#include "Tests/Platform/Gfx/GfxTestUtil.h"

namespace {

// Two 3 x 3 images side by side on a fuchsia background: a black cross and a white dot on red.
TBitmap* Strip()
{
    // The caller owns the bitmap; both users wrap it in a unique_ptr.
    auto* b = new TBitmap(6, 3);
    GfxTest::Clear(*b, clFuchsia);
    TCanvas* c = b->Canvas();
    for (int i = 0; i < 3; ++i) {
        c->SetPixels(1, i, clBlack);
        c->SetPixels(i, 1, clBlack);
    }
    c->SetPixels(3, 0, clRed);
    c->SetPixels(4, 1, clWhite);
    return b;
}

TEST(ImageList, AddMaskedCutsTheStripAndDrawsThroughTheMask)
{
    std::unique_ptr<TBitmap> strip(Strip());
    TImageList list(3, 3);
    int changes = 0;
    list.OnChange = [&](TObject*) { ++changes; };
    // Pixel (0, 2) is still fuchsia, since the cross touches row 2 only in column 1. The result is
    // the index of the first new image: 6 / 3 gives two images, 0 and 1, and one change notice for
    // both.
    EXPECT_EQ(list.AddMasked(*strip, clDefault), 0); // the bottom-left pixel (fuchsia) is transparent
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(changes, 1);

    TBitmap target(8, 3);
    GfxTest::Clear(target, clLime);
    list.Draw(target.Canvas(), 0, 0, 0);
    // Drawing at x = 4 leaves column 3 as a lime gap, so red lands in column 4 and the white dot
    // in column 5.
    list.Draw(target.Canvas(), 4, 0, 1);
    list.Draw(target.Canvas(), 0, 0, 7); // no such image: nothing
    EXPECT_EQ(GfxTest::Map(target, Rect(0, 0, 8, 3), {{'k', clBlack}, {'r', clRed}, {'w', clWhite}, {'.', clLime}}),
              ".k..r...\n"
              "kkk..w..\n"
              ".k......\n");
}

TEST(ImageList, DisabledLookEmbossesTheNonWhiteShape)
{
    std::unique_ptr<TBitmap> strip(Strip());
    TImageList list(3, 3);
    list.AddMasked(*strip, clFuchsia);
    TBitmap target(5, 5);
    GfxTest::Clear(target, clLime);
    list.Draw(target.Canvas(), 1, 1, 0, false);
    TColor hi = ColorToRGB(clBtnHighlight), shadow = ColorToRGB(clBtnShadow);
    // The cross is drawn twice: in the highlight colour one pixel right and down, then in the
    // shadow colour at its own place, which wins where both meet. At (3, 3) only the shifted copy
    // has a pixel, so 'h' shows.
    EXPECT_EQ(GfxTest::Map(target, Rect(0, 0, 5, 5), {{'s', shadow}, {'h', hi}, {'.', clLime}}),
              ".....\n"
              "..s..\n"
              ".sss.\n"
              "..shh\n"
              "...h.\n");
    // The white dot of the second image is not part of its shape.
    TBitmap second(5, 5);
    GfxTest::Clear(second, clLime);
    list.Draw(second.Canvas(), 0, 0, 1, false);
    EXPECT_EQ(GfxTest::CountColor(second, shadow), 1);
}

TEST(ImageList, AddWithAMaskBitmapDeleteAndGetBitmap)
{
    TImageList list(2, 2);
    TBitmap image(2, 2), mask(2, 2);
    GfxTest::Clear(image, clRed);
    GfxTest::Clear(mask, clBlack);
    // White in the mask means transparent, black opaque; GetBitmap then shows the button face
    // colour at (1, 1).
    mask.Canvas()->SetPixels(1, 1, clWhite);
    EXPECT_EQ(list.Add(image, &mask), 0);
    EXPECT_EQ(list.Add(image), 1);
    TBitmap out;
    ASSERT_TRUE(list.GetBitmap(0, out));
    EXPECT_EQ(out.Pixel(0, 0), clRed);
    EXPECT_EQ(out.Pixel(1, 1), ColorToRGB(clBtnFace));
    list.Delete(0);
    EXPECT_EQ(list.Count(), 1);
    // An index out of range throws in Delete, while GetBitmap returns false and Add answers an
    // empty bitmap with -1.
    EXPECT_THROW(list.Delete(5), EInvalidArgument);
    EXPECT_FALSE(list.GetBitmap(3, out));
    EXPECT_EQ(list.Add(TBitmap()), -1);
    list.SetSize(4, 4);
    EXPECT_EQ(list.Count(), 0);
}

TEST(ImageList, EveryRegisteredControlHearsOfChanges)
{
    TImageList list(2, 2);
    int first = 0, second = 0;
    int a = list.RegisterChanges([&](TImageList*) { ++first; });
    list.RegisterChanges([&](TImageList*) { ++second; });
    TBitmap image(4, 2);
    list.AddMasked(image, clNone);
    TBitmap out(2, 2);
    GfxTest::Clear(out, clBlack);
    list.Draw(out.Canvas(), 0, 0, 1);
    EXPECT_EQ(GfxTest::CountColor(out, clWhite), 4); // clNone: nothing transparent
    list.UnRegisterChanges(a);
    list.Clear();
    // The first callback was removed before Clear, so it heard only AddMasked; the second heard
    // both.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST(ImageList, FreeNoticesComeOnceWhenTheListGoes)
{
    std::vector<int> told;
    {
        TImageList list(2, 2);
        // The vector lives outside the block, so the notice sent while the list is destroyed at
        // the closing brace can still be recorded.
        list.RegisterFreeNotify([&](TImageList* sender) { told.push_back(sender == &list ? 1 : -1); });
        int gone = list.RegisterFreeNotify([&](TImageList*) { told.push_back(2); });
        list.UnRegisterFreeNotify(gone);
        list.Clear();
        EXPECT_TRUE(told.empty());
    }
    EXPECT_EQ(told, std::vector<int>{1});
}

} // namespace
