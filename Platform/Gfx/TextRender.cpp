/*
 * Turns font requests into shared faces and UTF-8 bytes into code points. FaceFor reduces a
 * request to a key and looks it up under the cache lock; on a miss it asks FreeType for a face, or
 * builds the box-drawing test face when that is wanted or nothing else came back. The test switch
 * is read on every call, so faces already handed out do not change with it.
 */
#include "Platform/Gfx/TextRender.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>
#include <tuple>

#include "Platform/Gfx/FreeTypeFace.h"

namespace {

class TTestFontFace : public TFontFace {
public:
    TTestFontFace(int height, bool bold)
    {
        FMetric.Height = height;
        // Four fifths of the height, rounded to nearest; the descent takes the rest, so the two
        // add up to Height. A height of 11 gives 46 / 5 = 9 and 2.
        FMetric.Ascent = (height * 4 + 2) / 5;
        FMetric.Descent = height - FMetric.Ascent;
        FMetric.AveCharWidth = 6;
        FMetric.MaxCharWidth = 12;
        FUnderlineTop = height - 1;
        FStrikeOutTop = height / 2;
        FStrokeThickness = 1;
        FDescription = TextRender::TestFontName;
        for (int wide = 0; wide < 2; ++wide) {
            TGlyphImage& g = FBox[wide];
            g.Advance = (wide ? 12 : 6) + (bold ? 1 : 0);
            g.Left = 1;
            g.Top = 1;
            g.Width = g.Advance - 2;
            g.Height = height > 2 ? height - 2 : 0;
            g.Coverage.assign(static_cast<std::size_t>(g.Width) * static_cast<std::size_t>(g.Height), 255);
            FBlank[wide].Advance = g.Advance;
        }
    }

    const TGlyphImage& Glyph(char32_t ch) override
    {
        // Index 1 holds the wide pair. Blanks have an advance but no coverage, so U+3000 draws
        // nothing and still moves the pen by 12.
        int wide = ch >= 0x80 ? 1 : 0;
        bool blank = ch <= 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0) || ch == 0x3000;
        return blank ? FBlank[wide] : FBox[wide];
    }

private:
    TGlyphImage FBox[2];
    TGlyphImage FBlank[2];
};

// YJ_TEST_FONT=1 in the environment makes every font the test font from the start: a host
// and its module (each with its own copy of this layer) then both draw with it.
bool TestFontFromEnvironment()
{
    const char* value = std::getenv("YJ_TEST_FONT");
    return value != nullptr && std::string_view(value) == "1";
}

std::atomic<bool> TestForAll{TestFontFromEnvironment()};

using FaceKey = std::tuple<std::string, int, std::uint8_t>;

struct FaceCache {
    std::mutex Lock;
    std::map<FaceKey, std::shared_ptr<TFontFace>> Faces;
};

FaceCache& Cache()
{
    static FaceCache cache;
    return cache;
}

// A runaway stream of sizes must not pin every face ever made.
constexpr std::size_t MaxFaces = 64;

int CellHeight(int height) { return height == 0 ? 11 : (height < 0 ? -height : height); }

} // namespace

namespace TextRender {

void SetTestFontForAll(bool on) { TestForAll = on; }
bool TestFontForAll() { return TestForAll; }

std::shared_ptr<TFontFace> FaceFor(const TFont& font) { return FaceFor(font.Name(), font.Height(), font.Style()); }

std::shared_ptr<TFontFace> FaceFor(const std::string& name, int height, TFontStyles style)
{
    // Only bold and italic change the glyphs; underline and strike-out are drawn by the canvas.
    TFontStyles glyphStyle = style * TFontStyles{fsBold, fsItalic};
    bool test = TestForAll || name == TestFontName;
    // Clamping comes before the key is built, so heights 5000 and 2048 share one face.
    if (height < -2048 || height > 2048)
        height = height < 0 ? -2048 : 2048;
    FaceKey key{test ? std::string(TestFontName) : name, height, glyphStyle.Bits()};
    auto& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.Lock);
    auto found = cache.Faces.find(key);
    if (found != cache.Faces.end())
        return found->second;
    std::shared_ptr<TFontFace> face;
    if (!test)
        face = CreateFreeTypeFace(name, height, glyphStyle);
    // A request FreeType cannot meet gets the test face, stored under the requested name, so it is
    // not tried again until the cache is emptied.
    if (!face)
        face = std::make_shared<TTestFontFace>(CellHeight(height), glyphStyle.Contains(fsBold));
    // This gives up only the cache's own references. A face still held elsewhere lives on, while
    // the next request for its key makes a second one.
    if (cache.Faces.size() >= MaxFaces)
        cache.Faces.clear();
    cache.Faces.emplace(key, face);
    return face;
}

std::u32string DecodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte: for E4 B8 AD, extra is 2, 0x3F >> 2 =
        // 0x0F leaves 4, and the loop builds 0x4E2D.
        char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto t = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((t & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (t & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are malformed too.
        static constexpr char32_t minimum[] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out += U'\uFFFD';
            // Moving on by one byte keeps a good character after a broken lead byte from being
            // swallowed: C3 41 gives U+FFFD and then A.
            ++i;
            continue;
        }
        out += cp;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

} // namespace TextRender
