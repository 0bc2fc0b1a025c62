/*
 * Handles text as plain bytes: trimming, ASCII case folding, comparing, searching, quoting and
 * splitting paths. The comparisons build on one another: SameText and AnsiCompareText rest on
 * CompareText, and AnsiCompareStr refines a tie from AnsiCompareText. Replacement and the
 * extension routines share small local helpers for searching. The functions keep no state between
 * calls, and results are new strings, except that WipeString changes its argument in place.
 */
#include "Platform/Base/SysUtils.h"

#include <algorithm>

#include "Platform/Base/Gbk.h"

namespace {

// Without the cast, a platform with signed char would see a UTF-8 byte such as 0xE4 as negative
// and take it for a blank, so trimming would cut characters apart.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

// Upper and lower case lie 32 apart in ASCII ('a' is 97, 'A' is 65). No locale is consulted, so
// bytes of multi-byte characters pass through unchanged.
char FoldUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
char FoldLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

int Sign(int r) { return r < 0 ? -1 : r > 0 ? 1 : 0; }

bool IsAscii(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Position of needle in hay at or after from, by folded bytes; npos when absent.
std::size_t FindFolded(std::string_view hay, std::string_view needle, std::size_t from)
{
    if (needle.size() > hay.size())
        return std::string_view::npos;
    // The last start tried is the last one where needle still fits: 5 bytes of hay and 2 of needle
    // give starts 0 to 3.
    for (std::size_t i = from; i + needle.size() <= hay.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && FoldUpper(hay[i + k]) == FoldUpper(needle[k]))
            ++k;
        if (k == needle.size())
            return i;
    }
    return std::string_view::npos;
}

} // namespace

std::string Trim(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    // Stopping at b keeps e from passing it, so a text of blanks alone gives "". For "  a " b is 2
    // and e is 3, which keeps one byte.
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

std::string TrimLeft(std::string_view s)
{
    std::size_t b = 0;
    while (b < s.size() && IsBlank(s[b]))
        ++b;
    return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s)
{
    std::size_t e = s.size();
    while (e > 0 && IsBlank(s[e - 1]))
        --e;
    return std::string(s.substr(0, e));
}

std::string UpperCase(std::string_view s)
{
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), FoldUpper);
    return r;
}

std::string LowerCase(std::string_view s)
{
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), FoldLower);
    return r;
}

int CompareText(std::string_view a, std::string_view b)
{
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Folding up rather than down decides where the signs between 'Z' and 'a' sort: '_' (95)
        // comes after every letter, as 'z' folds to 90.
        auto ca = static_cast<unsigned char>(FoldUpper(a[i]));
        auto cb = static_cast<unsigned char>(FoldUpper(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // The common part is equal here, so the shorter text comes first: "ab" before "abc".
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

bool SameText(std::string_view a, std::string_view b)
{
    // Folding never changes a length, so texts of different sizes are told apart without looking
    // at their bytes.
    return a.size() == b.size() && CompareText(a, b) == 0;
}

int CompareStr(std::string_view a, std::string_view b)
{
    return Sign(a.compare(b));  // char_traits<char> compares as unsigned char
}

int AnsiCompareText(std::string_view a, std::string_view b)
{
    // For ASCII the GBK bytes are the UTF-8 bytes: no conversion needed.
    if (IsAscii(a) && IsAscii(b))
        return CompareText(a, b);
    int r = Gbk::CompareText(a, b);
    // A tie in GBK order is not final: the result is 0 only when CompareText finds the texts equal
    // too, which keeps it in line with SameText.
    return r != 0 ? r : CompareText(a, b);
}

int AnsiCompareStr(std::string_view a, std::string_view b)
{
    if (int r = AnsiCompareText(a, b); r != 0)
        return r;
    // Equal but for the case of ASCII letters: the first such letter decides, lower case first.
    std::size_t n = std::min(a.size(), b.size());
    // A tie above means equal lengths and differences in ASCII letter case alone, so where the
    // bytes differ one is the lower-case form of the other. "aB" against "Ab" is settled at the
    // first byte and gives -1.
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i])
            return a[i] >= 'a' && a[i] <= 'z' ? -1 : 1;
    return CompareStr(a, b);
}

bool StartsText(std::string_view subText, std::string_view text)
{
    return text.size() >= subText.size() && SameText(text.substr(0, subText.size()), subText);
}

bool EndsText(std::string_view subText, std::string_view text)
{
    // The size test must come first, or the unsigned subtraction would wrap round for a subText
    // longer than text.
    return text.size() >= subText.size() && SameText(text.substr(text.size() - subText.size()), subText);
}

int Pos(std::string_view subStr, std::string_view s)
{
    // find would report an empty subStr at offset 0, which would come out as position 1.
    if (subStr.empty())
        return 0;
    std::size_t p = s.find(subStr);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string Copy(std::string_view s, int index, int count)
{
    std::size_t from = index < 1 ? 0 : static_cast<std::size_t>(index) - 1;
    // A negative count has to be stopped before the cast, which would turn it into a huge length.
    // The test of from keeps substr from throwing past the end. Copy("abcdef", 3, 2) starts at
    // offset 2 and gives "cd".
    if (count <= 0 || from >= s.size())
        return {};
    return std::string(s.substr(from, static_cast<std::size_t>(count)));
}

std::string StringReplace(std::string_view s, std::string_view oldPattern, std::string_view newPattern,
                          TReplaceFlags flags)
{
    // An empty pattern would match without moving from forward, so replacing all would never end.
    if (oldPattern.empty())
        return std::string(s);
    const bool all = flags & rfReplaceAll;
    const bool ignoreCase = flags & rfIgnoreCase;
    std::string out;
    std::size_t from = 0;
    while (from <= s.size()) {
        std::size_t p = ignoreCase ? FindFolded(s, oldPattern, from) : s.find(oldPattern, from);
        if (p == std::string_view::npos)
            break;
        out.append(s.substr(from, p - from));
        out.append(newPattern);
        // The search resumes after the matched text, and the replacement is never searched itself:
        // replacing all "aa" by "a" in "aaa" gives "aa", not "a".
        from = p + oldPattern.size();
        if (!all)
            break;
    }
    out.append(s.substr(std::min(from, s.size())));
    return out;
}

// With a single quote as quote, it's becomes 'it''s'; an empty text becomes just the two quotes.
std::string AnsiQuotedStr(std::string_view s, char quote)
{
    std::string r(1, quote);
    for (char c : s) {
        r += c;
        if (c == quote)
            r += quote;
    }
    r += quote;
    return r;
}

std::string QuotedStr(std::string_view s) { return AnsiQuotedStr(s, '\''); }

std::string IncludeTrailingPathDelimiter(std::string_view path)
{
    std::string r(path);
    if (r.empty() || r.back() != '/')
        r += '/';
    return r;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path)
{
    // One delimiter goes at most: "a//" becomes "a/", and "/" becomes "".
    if (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    return std::string(path);
}

std::string ExtractFilePath(std::string_view fileName)
{
    std::size_t p = fileName.rfind('/');
    return p == std::string_view::npos ? std::string() : std::string(fileName.substr(0, p + 1));
}

std::string ExtractFileName(std::string_view fileName)
{
    std::size_t p = fileName.rfind('/');
    return std::string(p == std::string_view::npos ? fileName : fileName.substr(p + 1));
}

namespace {

// Index of the dot that starts the extension of the name part, npos when there is none.
std::size_t ExtensionDot(std::string_view fileName)
{
    // Whichever of '.' and '/' comes last decides, so a dot in a folder name does not count:
    // "a.b/c" has no extension. A name such as ".ini" is all extension.
    std::size_t p = fileName.find_last_of("./");
    return p != std::string_view::npos && fileName[p] == '.' ? p : std::string_view::npos;
}

} // namespace

std::string ExtractFileExt(std::string_view fileName)
{
    std::size_t p = ExtensionDot(fileName);
    return p == std::string_view::npos ? std::string() : std::string(fileName.substr(p));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view extension)
{
    std::size_t p = ExtensionDot(fileName);
    std::string r(p == std::string_view::npos ? fileName : fileName.substr(0, p));
    // The extension must bring its own dot: "a.txt" with ".bak" gives "a.bak", with "bak" it gives
    // "abak".
    r.append(extension);
    return r;
}

void WipeString(std::string& secret)
{
    // volatile, so the writes to a string about to be freed are not optimised away.
    volatile char* bytes = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i)
        bytes[i] = '\0';
    // Has to follow the loop, which takes its length from size().
    secret.clear();
}
