#pragma once
#include <climits>
#include <string>
#include <string_view>

// The string and file-name routines of the runtime that the module calls. Text is UTF-8;
// positions and counts are bytes, as the runtime's were bytes of its 8-bit strings.

// Blanks and control characters (bytes up to ' ') go from the ends; bytes >= 0x80 stay.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// ASCII case folding only: a byte >= 0x80 is never touched, so UTF-8 stays intact.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// <0, 0 or >0 by unsigned byte order after folding ASCII letters to upper case.
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);
// <0, 0 or >0 by unsigned byte order.
int CompareStr(std::string_view a, std::string_view b);

// The locale-aware variants of the runtime: the same folding, but ordered as the GBK bytes
// are (close to the original's Chinese collation). Texts that only differ in characters GBK
// cannot express are told apart by their UTF-8 bytes, so they never compare equal.
inline std::string AnsiUpperCase(std::string_view s) { return UpperCase(s); }
inline std::string AnsiLowerCase(std::string_view s) { return LowerCase(s); }
int AnsiCompareText(std::string_view a, std::string_view b);
inline bool AnsiSameText(std::string_view a, std::string_view b) { return SameText(a, b); }
// The case-sensitive collation: AnsiCompareText first; texts equal but for letter case are
// ordered by their first differing letter, lower case first ("a" < "A" < "b" < "B").
int AnsiCompareStr(std::string_view a, std::string_view b);

bool StartsText(std::string_view subText, std::string_view text);
bool EndsText(std::string_view subText, std::string_view text);

// 1-based byte position of the first occurrence, 0 when absent or when subStr is empty.
int Pos(std::string_view subStr, std::string_view s);
// index is 1-based; an index below 1 counts from 1, and both ends are clamped to the text.
std::string Copy(std::string_view s, int index, int count = INT_MAX);

enum TReplaceFlags : unsigned { rfNone = 0, rfReplaceAll = 1, rfIgnoreCase = 2 };
constexpr TReplaceFlags operator|(TReplaceFlags a, TReplaceFlags b)
{
    return static_cast<TReplaceFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
// An empty oldPattern leaves the text as it is.
std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags = rfNone);

// s between quote characters, every quote inside doubled.
std::string AnsiQuotedStr(std::string_view s, char quote);
std::string QuotedStr(std::string_view s);

// Paths use '/' as their delimiter; a folder carries a trailing one.
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);
// The folder part with its trailing '/', or "" when the name has no folder.
std::string ExtractFilePath(std::string_view fileName);
std::string ExtractFileName(std::string_view fileName);
// The last extension with its dot (".ini"), or "" when the name part has no dot.
std::string ExtractFileExt(std::string_view fileName);
// Replaces the last extension, or appends extension when there is none.
std::string ChangeFileExt(std::string_view fileName, std::string_view extension);

// Overwrites a secret's bytes, then empties it, so no copy stays in memory once it is freed.
void WipeString(std::string& secret);
