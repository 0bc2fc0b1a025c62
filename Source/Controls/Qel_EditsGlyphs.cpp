// The pictures of the button edit's glyph kinds, part of Qel_Edits. Drawn here as the module's
// resources would hold them: 11 x 11, black on olive, olive standing for transparent.
#include <array>
#include <memory>

#include "Platform/Gfx/Bitmap.h"
#include "Source/Controls/Qel_Edits.h"

const TEnumInfo ButtonKindInfo{"TButtonKind", {"bkCustom", "bkLookup", "bkDropDown", "bkCalendar", "bkAccept",
                                               "bkReject", "bkFolder", "bkFind", "bkSearch", "bkCalc"}};

namespace {

constexpr int GlyphSize = 11;

struct TGlyphArt {
    const char* Name;
    const char* Rows[GlyphSize];
};

// One string a row, '#' for ink; the table follows TButtonKind from bkLookup on.
constexpr TGlyphArt Art[] = {
    {"QelBTNEDT_LOOKUP",
     {"...........", "...........", "...........", "...........", "...........", ".##.##.##..", ".##.##.##..",
      "...........", "...........", "...........", "..........."}},
    {"QelBTNEDT_DROPDOWN",
     {"...........", "...........", "...........", "...........", ".#######...", "..#####....", "...###.....",
      "....#......", "...........", "...........", "..........."}},
    {"QelBTNEDT_CALENDAR",
     {"...........", "#########..", "#########..", "#.#.#.#.#..", "#########..", "#.#.#.#.#..", "#########..",
      "#.#.#.#.#..", "#########..", "...........", "..........."}},
    {"QelBTNEDT_ACCEPT",
     {"...........", "........#..", ".......##..", "......##...", "#....##....", "##..##.....", ".####......",
      "..##.......", "...........", "...........", "..........."}},
    {"QelBTNEDT_REJECT",
     {"...........", ".#.....#...", ".##...##...", "..##.##....", "...###.....", "..##.##....", ".##...##...",
      ".#.....#...", "...........", "...........", "..........."}},
    {"QelBTNEDT_FOLDER",
     {"...........", "...........", ".####......", "#....#####.", "#.........#", "#.........#", "#.........#",
      "#.........#", "###########", "...........", "..........."}},
    {"QelBTNEDT_FIND",
     {"...........", "..###......", ".#...#.....", "#.....#....", "#.....#....", "#.....#....", ".#...#.....",
      "..####.....", "......##...", ".......##..", "........#.."}},
    {"QelBTNEDT_SEARCH",
     {"...........", ".###..###..", "#...##...#.", "#...##...#.", "#...##...#.", ".###..###..", "...........",
      "..#######..", "...........", "..#######..", "..........."}},
    {"QelBTNEDT_CALC",
     {".#########.", ".#.......#.", ".#.#####.#.", ".#.......#.", ".#.#.#.#.#.", ".#.......#.", ".#.#.#.#.#.",
      ".#.......#.", ".#########.", "...........", "..........."}},
};
static_assert(std::size(Art) == bkCalc, "a picture for every kind but bkCustom");

constexpr TColor Ink = clBlack;
constexpr TColor Background = clOlive;

std::unique_ptr<TBitmap> Draw(const TGlyphArt& art)
{
    auto glyph = std::make_unique<TBitmap>(GlyphSize, GlyphSize);
    TCanvas* c = glyph->Canvas();
    for (int y = 0; y < GlyphSize; ++y)
        for (int x = 0; x < GlyphSize; ++x)
            c->SetPixels(x, y, art.Rows[y][x] == '#' ? Ink : Background);
    glyph->SetTransparent(true);
    return glyph;
}

} // namespace

const char* ButtonKindResourceName(TButtonKind kind)
{
    if (kind <= bkCustom || kind > bkCalc)
        return "";
    return Art[kind - 1].Name;
}

const TBitmap* ButtonKindGlyph(TButtonKind kind)
{
    if (kind <= bkCustom || kind > bkCalc)
        return nullptr;
    // Made on first use, kept for the run, freed when the program ends.
    static std::array<std::unique_ptr<TBitmap>, bkCalc> table;
    auto& slot = table[static_cast<std::size_t>(kind - 1)];
    if (!slot)
        slot = Draw(Art[kind - 1]);
    return slot.get();
}
