#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Gfx/Font.h"

// The metrics of a realised font, in pixels.
struct TTextMetric {
    int Height = 0; // Ascent + Descent: the line height
    int Ascent = 0;
    int Descent = 0;
    int InternalLeading = 0;
    int ExternalLeading = 0;
    int AveCharWidth = 0;
    int MaxCharWidth = 0;
};

// One glyph as coverage (0..255) placed relative to the pen: Left columns right of the pen
// position and Top rows below the top of the character cell.
struct TGlyphImage {
    int Advance = 0;
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Coverage;
};

// A font realised at one pixel size and style. Glyphs are cached; a reference from Glyph stays
// valid until the next call. Faces are drawn with on the UI thread only.
class TFontFace {
public:
    virtual ~TFontFace() = default;
    const TTextMetric& Metric() const { return FMetric; }
    virtual const TGlyphImage& Glyph(char32_t ch) = 0;
    int Advance(char32_t ch) { return Glyph(ch).Advance; }
    // Rows of the underline and strike-out strokes, from the top of the cell.
    int UnderlineTop() const { return FUnderlineTop; }
    int StrikeOutTop() const { return FStrikeOutTop; }
    int StrokeThickness() const { return FStrokeThickness; }
    // The family and file the face was realised from ("YJ Test Font" for the test font).
    const std::string& Description() const { return FDescription; }

protected:
    TTextMetric FMetric;
    int FUnderlineTop = 0;
    int FStrikeOutTop = 0;
    int FStrokeThickness = 1;
    std::string FDescription;
};

namespace TextRender {

// The built-in font of layout and pixel tests. Every glyph is a solid box in its cell:
// a character below U+0080 advances 6 pixels, any other 12 (bold adds 1 to both); the cell is
// |Height| pixels high (11 for Height 0), without leading; the box leaves the cell's first
// and last columns and its first and last rows empty. Blanks and control characters draw
// nothing. AveCharWidth 6, MaxCharWidth 12; underline on the cell's last row, strike-out on
// row Height / 2.
inline constexpr const char* TestFontName = "YJ Test Font";
// Makes every font the test font (for tests that do not name it).
void SetTestFontForAll(bool on);
bool TestFontForAll();

// The realised face of a font; faces are shared and cached by name, height and style.
// Installed fonts are matched with fontconfig (the module's Chinese and Windows face names map
// to installed ones); without any installed font the test font is used.
std::shared_ptr<TFontFace> FaceFor(const TFont& font);
std::shared_ptr<TFontFace> FaceFor(const std::string& name, int height, TFontStyles style);

// Code points of a UTF-8 text; a malformed byte becomes U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

} // namespace TextRender
