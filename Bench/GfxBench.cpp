/*
 * Times the canvas drawing into memory bitmaps: full-screen fills, a clipped fill and text in two
 * scripts. Each benchmark sets up its bitmap, brush, clip or font before the loop, so the loop
 * holds little beyond the drawing call. The pixels are then passed to DoNotOptimize so that the
 * compiler cannot drop the work.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Platform/Gfx/Canvas.h"

namespace {

constexpr int ScreenWidth = 1920, ScreenHeight = 1080;

void BM_FillRectFullHd(benchmark::State& state)
{
    TBitmap bitmap(ScreenWidth, ScreenHeight);
    TCanvas* canvas = bitmap.Canvas();
    TColor colors[] = {clRed, clBlue};
    int i = 0;
    for (auto _ : state) {
        // The low bit of the counter switches between the two colours, so successive fills really
        // change the pixels.
        canvas->Brush()->SetColor(colors[i++ & 1]);
        canvas->FillRect(Rect(0, 0, ScreenWidth, ScreenHeight));
        benchmark::DoNotOptimize(bitmap.Bits());
        benchmark::ClobberMemory();
    }
    // Four bytes a pixel make 8294400 bytes a fill. The iteration count comes first, so the
    // product is worked out in 64 bits.
    state.SetBytesProcessed(state.iterations() * ScreenWidth * ScreenHeight * 4);
}
BENCHMARK(BM_FillRectFullHd);

// The floor FillRect is measured against: the same bytes filled with no canvas at all.
void BM_StdFillFullHd(benchmark::State& state)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(ScreenWidth) * ScreenHeight);
    std::uint32_t colors[] = {0xFF0000u, 0x0000FFu};
    int i = 0;
    for (auto _ : state) {
        std::fill(pixels.begin(), pixels.end(), colors[i++ & 1]);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * ScreenWidth * ScreenHeight * 4);
}
BENCHMARK(BM_StdFillFullHd);

// A clipped fill (a child's region with a hole), the common case while composing forms.
void BM_FillRectClippedWithHole(benchmark::State& state)
{
    TBitmap bitmap(ScreenWidth, ScreenHeight);
    TCanvas* canvas = bitmap.Canvas();
    // The clip is set once and stays for all iterations. It leaves 1900 x 1060 pixels less a hole
    // of 400 x 300, so 1894000 are filled out of the 2073600 asked for.
    canvas->IntersectClipRect(Rect(10, 10, ScreenWidth - 10, ScreenHeight - 10));
    canvas->ExcludeClipRect(Rect(400, 300, 800, 600));
    canvas->Brush()->SetColor(clGreen);
    for (auto _ : state) {
        canvas->FillRect(Rect(0, 0, ScreenWidth, ScreenHeight));
        benchmark::DoNotOptimize(bitmap.Bits());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillRectClippedWithHole);

void DrawGlyphs(benchmark::State& state, const char* face, const std::string& text)
{
    TBitmap bitmap(800, 40);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Font()->SetName(face);
    canvas->Font()->SetHeight(-14);
    // With a clear brush no background is painted behind the text.
    canvas->Brush()->SetStyle(bsClear);
    // Counts characters, not bytes: the Chinese text is 20 characters but 60 bytes in UTF-8.
    std::size_t glyphs = TextRender::DecodeUtf8(text).size();
    canvas->TextOut(0, 0, text); // the glyph cache is filled once, as on a running screen
    for (auto _ : state) {
        canvas->TextOut(0, 10, text);
        benchmark::DoNotOptimize(bitmap.Bits());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * glyphs));
    state.SetLabel("items = glyphs");
}

void BM_GlyphsChinese(benchmark::State& state) { DrawGlyphs(state, "微软雅黑", "单项议价挂牌摘牌了结委托受托指令发送失败"); }
BENCHMARK(BM_GlyphsChinese);

void BM_GlyphsLatin(benchmark::State& state) { DrawGlyphs(state, "Tahoma", "Price 12.50 Volume 300 Order 20260101"); }
BENCHMARK(BM_GlyphsLatin);

} // namespace
