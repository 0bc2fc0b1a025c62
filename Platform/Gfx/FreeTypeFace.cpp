/*
 * Finds an installed font for a requested face name and turns its characters into 8-bit coverage
 * images with FreeType. CreateFreeTypeFace maps the name to candidate families, lets fontconfig
 * pick a file, opens it at the right em size and adds a second, Chinese face for characters the
 * first lacks. The resulting TFreeTypeFace owns both FT_Face handles, computes its metrics once in
 * the constructor and renders glyphs on first use into its own cache. The library handle and the
 * lock around opening and closing faces are shared by the whole process.
 */
#include "Platform/Gfx/FreeTypeFace.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <strings.h>
#include <unordered_map>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

namespace {

// The library lives to the end of the process: cached faces are released during static
// destruction and still need it.
FT_Library Library()
{
    // The static initialiser runs once, even when several threads arrive together. A failed
    // FreeType start is remembered as null, which MatchFont tests before anything else.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            lib = nullptr;
        FcInit();
        // Fontconfig keeps its configuration until told to let go; a leak check at exit would
        // report it otherwise.
        std::atexit(FcFini);
        return lib;
    }();
    return library;
}

// Guards FT_New_Face and FT_Done_Face, which change the face list inside the shared FT_Library.
// Glyph and Render do not take it, so one face object must not be used by two threads at once.
std::mutex& OpenLock()
{
    static std::mutex lock;
    return lock;
}

struct Substitute {
    const char* Names; // '|'-separated, compared ignoring ASCII case
    const char* Families;
};

// The faces the screens name, mapped to what a Linux desktop has.
constexpr Substitute Substitutes[] = {
    {"微软雅黑|Microsoft YaHei|Microsoft YaHei UI", "WenQuanYi Micro Hei|Noto Sans CJK SC|WenQuanYi Zen Hei"},
    {"宋体|新宋体|SimSun|NSimSun|仿宋|FangSong|楷体|KaiTi",
     "AR PL UMing CN|WenQuanYi Zen Hei|WenQuanYi Micro Hei|Noto Serif CJK SC"},
    {"黑体|SimHei|隶书|LiSu|幼圆|YouYuan", "WenQuanYi Zen Hei|WenQuanYi Micro Hei|Noto Sans CJK SC"},
    {"Tahoma|Verdana|MS Sans Serif|Microsoft Sans Serif|MS Shell Dlg|MS Shell Dlg 2|Segoe UI|System",
     "DejaVu Sans|Liberation Sans|Noto Sans"},
    {"Arial|Helvetica", "Liberation Sans|Arimo|DejaVu Sans"},
    {"Times New Roman|Times", "Liberation Serif|Tinos|DejaVu Serif"},
    {"Courier New|Courier|Fixedsys|Terminal|Lucida Console", "Liberation Mono|Cousine|DejaVu Sans Mono"},
};

// The terminating NUL closes the last item just as '|' does, so "A|B" gives two items and an empty
// text gives one empty item.
std::vector<std::string> Split(const char* text)
{
    std::vector<std::string> out;
    std::string item;
    for (const char* p = text;; ++p) {
        if (*p == '|' || *p == '\0') {
            out.push_back(item);
            item.clear();
            if (*p == '\0')
                break;
        } else {
            item += *p;
        }
    }
    return out;
}

// What fontconfig chose, with the weight and slant the file really has; the caller compares these
// with what it asked for to decide on synthetic styling.
struct Match {
    std::string File;
    int Index = 0;
    bool Bold = false;
    bool Italic = false;
};

std::optional<Match> MatchFont(const std::vector<std::string>& families, bool bold, bool italic, const char* lang)
{
    if (!Library())
        return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return std::nullopt;
    // Order matters: fontconfig prefers families added earlier.
    for (const auto& f : families)
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(f.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    if (lang)
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(lang));
    // Both substitutions must run before FcFontMatch; they apply the user's configuration and fill
    // in the properties left unset. The match is the nearest font available, so its family may be
    // none of those requested.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!found)
        return std::nullopt;
    std::optional<Match> match;
    FcChar8* file = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch && file) {
        match.emplace();
        // The string belongs to the found pattern, so it is copied before that pattern is
        // destroyed.
        match->File = reinterpret_cast<const char*>(file);
        // These defaults stand when the pattern lacks a property: first face in the file, regular,
        // upright.
        int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
        FcPatternGetInteger(found, FC_INDEX, 0, &index);
        FcPatternGetInteger(found, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(found, FC_SLANT, 0, &slant);
        match->Index = index;
        match->Bold = weight >= FC_WEIGHT_DEMIBOLD;
        match->Italic = slant != FC_SLANT_ROMAN;
    }
    FcPatternDestroy(found);
    return match;
}

// A plain handle with its styling flags; copying it does not share ownership. TFreeTypeFace closes
// the faces it is given.
struct Source {
    FT_Face Face = nullptr;
    bool SynthBold = false;
    bool SynthItalic = false;
};

// Returns a face the caller must close, or null; a face that opens but cannot be scaled or sized
// is closed here first.
FT_Face OpenFace(const Match& m, int em)
{
    std::lock_guard<std::mutex> guard(OpenLock());
    FT_Face face = nullptr;
    if (FT_New_Face(Library(), m.File.c_str(), m.Index, &face) != 0)
        return nullptr;
    if (!FT_IS_SCALABLE(face) || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    return face;
}

// Converts font design units to whole pixels: 1901 units at em 16 with 2048 units per em is 14.85,
// so 15.
int Scale(long units, int em, int unitsPerEm) { return static_cast<int>(std::lround(static_cast<double>(units) * em / unitsPerEm)); }

class TFreeTypeFace : public TFontFace {
public:
    TFreeTypeFace(Source main, Source fallback, int em, const std::string& description)
        : FMain(main), FFallback(fallback), FEm(em)
    {
        FDescription = description;
        FT_Face f = FMain.Face;
        int upem = f->units_per_EM > 0 ? f->units_per_EM : 1000;
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
        // FreeType gives the descender as a negative number below the baseline; the metrics want a
        // positive depth.
        long ascent = f->ascender, descent = -f->descender;
        // Version 0xFFFF marks a missing OS/2 table. The Windows ascent and descent are preferred
        // because cell heights are defined by them, and CreateFreeTypeFace sizes positive heights
        // by the same sum.
        if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
        }
        FMetric.Ascent = Scale(ascent, em, upem);
        FMetric.Descent = Scale(descent, em, upem);
        FMetric.Height = FMetric.Ascent + FMetric.Descent;
        FMetric.InternalLeading = std::max(0, FMetric.Height - em);
        FMetric.AveCharWidth = os2 && os2->xAvgCharWidth > 0 ? Scale(os2->xAvgCharWidth, em, upem) : 0;
        FMetric.MaxCharWidth = Scale(f->max_advance_width, em, upem);
        FStrokeThickness = std::max(1, Scale(f->underline_thickness, em, upem));
        // The position is measured upward from the baseline and is normally negative, so
        // subtracting it moves down: ascent 15, position -1 and thickness 1 give row 16. The clamp
        // then keeps the line inside the cell.
        FUnderlineTop = FMetric.Ascent - Scale(f->underline_position, em, upem) - FStrokeThickness / 2;
        FUnderlineTop = std::clamp(FUnderlineTop, 0, std::max(0, FMetric.Height - FStrokeThickness));
        long strike = os2 && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : ascent / 3;
        FStrikeOutTop = FMetric.Ascent - Scale(strike, em, upem);
        // Must stay after the ascent is set: Glyph renders and caches 'x', and its Top is computed
        // from FMetric.Ascent.
        if (FMetric.AveCharWidth <= 0)
            FMetric.AveCharWidth = std::max(1, Glyph(U'x').Advance);
    }

    ~TFreeTypeFace() override
    {
        std::lock_guard<std::mutex> guard(OpenLock());
        FT_Done_Face(FMain.Face);
        if (FFallback.Face)
            FT_Done_Face(FFallback.Face);
    }

    // The returned reference survives later insertions, but a call for an uncached character may
    // empty a full cache and end its life. Callers should finish with one glyph before asking for
    // the next.
    const TGlyphImage& Glyph(char32_t ch) override
    {
        auto found = FGlyphs.find(ch);
        if (found != FGlyphs.end())
            return found->second;
        if (FGlyphs.size() >= 4096)
            FGlyphs.clear();
        return FGlyphs.emplace(ch, Render(ch)).first->second;
    }

private:
    TGlyphImage Render(char32_t ch)
    {
        TGlyphImage g;
        // Control characters take the room of a blank and draw nothing.
        if (ch < 0x20) {
            if (ch != U' ')
                g.Advance = Glyph(U' ').Advance;
            return g;
        }
        Source src = FMain;
        FT_UInt index = FT_Get_Char_Index(FMain.Face, ch);
        // Index 0 means the face has no such character. If the fallback lacks it too, the main
        // face's own missing-character glyph is drawn.
        if (index == 0 && FFallback.Face) {
            FT_UInt other = FT_Get_Char_Index(FFallback.Face, ch);
            if (other != 0) {
                src = FFallback;
                index = other;
            }
        }
        FT_Face face = src.Face;
        // Embedded bitmaps are refused so that the slot holds an outline, which the synthetic
        // styles below need. A glyph that fails to load still advances half an em, so the text
        // after it does not pile up.
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) {
            g.Advance = FEm / 2;
            return g;
        }
        FT_GlyphSlot slot = face->glyph;
        if (src.SynthBold && slot->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_GlyphSlot_Embolden(slot);
        if (src.SynthItalic && slot->format == FT_GLYPH_FORMAT_OUTLINE)
            FT_GlyphSlot_Oblique(slot);
        // Read after emboldening, which widens the advance, and before rendering, so a failed
        // render still keeps its width. The unit is 1/64 pixel: 480 is 7.5 pixels, and (480 + 32)
        // >> 6 rounds it to 8.
        g.Advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            return g;
        const FT_Bitmap& bm = slot->bitmap;
        g.Left = slot->bitmap_left;
        // bitmap_top counts up from the baseline, while Top counts down from the top of the cell:
        // ascent 15 and bitmap_top 11 give 4.
        g.Top = FMetric.Ascent - slot->bitmap_top;
        g.Width = static_cast<int>(bm.width);
        g.Height = static_cast<int>(bm.rows);
        g.Coverage.assign(static_cast<std::size_t>(g.Width) * static_cast<std::size_t>(g.Height), 0);
        for (int y = 0; y < g.Height; ++y) {
            // Rows are stepped by pitch, not width, since they can be padded.
            const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < g.Width; ++x) {
                std::uint8_t a = 0;
                // Coverage is normalised to 0..255. Monochrome rows pack eight pixels per byte,
                // leftmost in the high bit: x = 10 reads byte 1 with mask 0x20.
                if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                    a = bm.num_grays == 256 ? row[x] : static_cast<std::uint8_t>(row[x] * 255 / std::max(1, bm.num_grays - 1));
                else if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                    a = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                g.Coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.Width) + static_cast<std::size_t>(x)] = a;
            }
        }
        return g;
    }

    Source FMain;
    Source FFallback;
    int FEm;
    std::unordered_map<char32_t, TGlyphImage> FGlyphs;
};

bool SameName(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

} // namespace

// "Tahoma" yields DejaVu Sans, Liberation Sans, Noto Sans and sans-serif; a name outside the table
// yields itself and sans-serif. The list is thus never empty.
std::vector<std::string> SubstituteFamilies(const std::string& name)
{
    std::vector<std::string> families;
    for (const auto& s : Substitutes)
        for (const auto& n : Split(s.Names))
            if (SameName(n, name)) {
                families = Split(s.Families);
                break;
            }
    if (families.empty())
        families.push_back(name);
    families.push_back("sans-serif");
    return families;
}

std::shared_ptr<TFontFace> CreateFreeTypeFace(const std::string& name, int height, TFontStyles style)
{
    bool bold = style.Contains(fsBold), italic = style.Contains(fsItalic);
    auto main = MatchFont(SubstituteFamilies(name), bold, italic, nullptr);
    if (!main)
        return nullptr;
    // A cell height (positive) is turned into the em size through the face's own line height.
    int em = height < 0 ? -height : (height == 0 ? 11 : height);
    FT_Face face = OpenFace(*main, std::clamp(em, 1, 2048));
    if (!face)
        return nullptr;
    // The face is opened with the cell height as a provisional em, because its line height is
    // known only afterwards. For height 16, 2048 units per em and a cell of 2384 units, the em
    // becomes 13.74, so 14, and the face is resized.
    if (height > 0) {
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        long cell = os2 && os2->version != 0xFFFF ? os2->usWinAscent + os2->usWinDescent
                                                  : face->ascender - face->descender;
        if (cell > 0 && face->units_per_EM > 0) {
            em = std::max(1, static_cast<int>(std::lround(static_cast<double>(height) * face->units_per_EM / cell)));
            FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(std::clamp(em, 1, 2048)));
        }
    }
    // OpenFace received a clamped copy; em itself must be brought into range too, as the fallback
    // and the metrics use it.
    em = std::clamp(em, 1, 2048);
    Source mainSource{face, bold && !main->Bold, italic && !main->Italic};
    // Characters the face lacks (Chinese in a Latin face) come from a Chinese face, as the
    // platform's font linking does.
    Source fallback;
    auto cjk = MatchFont({"WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Noto Sans CJK SC", "sans-serif"}, bold,
                         italic, "zh-cn");
    // When both matches are the same face in the same file, a second copy could add no characters.
    // If opening fails, Face stays null and the fallback is skipped.
    if (cjk && !(cjk->File == main->File && cjk->Index == main->Index)) {
        fallback.Face = OpenFace(*cjk, em);
        fallback.SynthBold = bold && !cjk->Bold;
        fallback.SynthItalic = italic && !cjk->Italic;
    }
    std::string description = std::string(face->family_name ? face->family_name : "?") + " (" + main->File + ")";
    return std::make_shared<TFreeTypeFace>(mainSource, fallback, em, description);
}
