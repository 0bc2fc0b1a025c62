/*
 * Serves ini files from an in-memory list of lines, so that an edit changes the lines concerned
 * and the others go back with their original bytes. The typed reads and writes are text
 * conversions on top of ReadString and WriteString. A TIniFile method takes the document's Lock,
 * calls Refresh to pick up changes on disk, and then searches the parsed lines. An edit builds a
 * new line list and hands it to Commit, which replaces the file and then the memory copy. Objects
 * opened on the same path share one document through a registry, and with it the lock and the
 * cached lines.
 */
#include "Platform/Base/IniFiles.h"

#include <sys/stat.h>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/FloatFormat.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/StringList.h"
#include "Platform/Base/SysUtils.h"

namespace {

// Strips spaces, tabs and other control bytes at both ends. The result points into the caller's
// text and must not outlive it.
std::string_view TrimView(std::string_view text)
{
    // The cast keeps bytes from 0x80 up: as a signed char they would be negative and count as
    // blanks, cutting into UTF-8 characters.
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ')
        text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

namespace IniText {

// CR, LF and CR LF each end one line: "a\r\n\nb\r" gives "a", "" and "b". The views point into
// text.
std::vector<std::string_view> SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Text ending in a line break gets no extra empty line, so a file that Commit ended with CR LF
    // does not grow by one line at each rewrite.
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// Holds the list in update mode while it is filled; the destructor ends that on early returns and
// exceptions too. Clearing here means a caller that finds nothing leaves an empty list, not the
// old contents.
TListFill::TListFill(TStringList& list) : FList(list)
{
    FList.BeginUpdate();
    FList.Clear();
}

TListFill::~TListFill()
{
    FList.EndUpdate();
}

// Sorts a line by its first character after trimming. Only the first '=' splits, and a ';' counts
// only at the start: " Key = a=b ; c" gives the name "Key" and the value "a=b ; c".
TLine ParseLine(std::string_view line, THeaderRule rule)
{
    TLine result;
    const std::string_view text = TrimView(line);
    if (text.empty())
        return result;
    if (text.front() == ';') {
        result.Kind = TLineKind::Comment;
        return result;
    }
    if (text.front() == '[') {
        // ClosingLast wants ']' as the last character, so "[A] x" is no header under it; the other
        // rule takes the last ']' wherever it stands and reads section "A". A '[' line without an
        // accepted bracket falls through and becomes an entry.
        std::size_t close = std::string_view::npos;
        if (rule == THeaderRule::ClosingLast)
            close = text.size() > 1 && text.back() == ']' ? text.size() - 1 : std::string_view::npos;
        else
            close = text.find_last_of(']');
        if (close != std::string_view::npos && close > 0) {
            result.Kind = TLineKind::Section;
            result.Name = TrimView(text.substr(1, close - 1));
            return result;
        }
    }
    result.Kind = TLineKind::Entry;
    const std::size_t eq = text.find('=');
    // A line without '=' is still an entry, with the whole line as its name, so key listings
    // include it.
    if (eq == std::string_view::npos) {
        result.Name = text;
        return result;
    }
    result.HasEquals = true;
    result.Name = TrimView(text.substr(0, eq));
    result.Value = TrimView(text.substr(eq + 1));
    return result;
}

} // namespace IniText

int TCustomIniFile::ReadInteger(const std::string& Section, const std::string& Ident, int Default) const
{
    // StrToIntDef reads "$1F", "0x1F" and "0X1F" as hexadecimal; a bare "0x" is no number.
    return StrToIntDef(ReadString(Section, Ident, ""), Default);
}

void TCustomIniFile::WriteInteger(const std::string& Section, const std::string& Ident, int Value)
{
    WriteString(Section, Ident, IntToStr(Value));
}

// Goes through the integer reading, so any number but 0 is true, and a word such as "yes" gives
// Default.
bool TCustomIniFile::ReadBool(const std::string& Section, const std::string& Ident, bool Default) const
{
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const std::string& Section, const std::string& Ident, bool Value)
{
    WriteString(Section, Ident, Value ? "1" : "0");
}

double TCustomIniFile::ReadFloat(const std::string& Section, const std::string& Ident, double Default) const
{
    const std::string text = ReadString(Section, Ident, "");
    double value = 0;
    if (text.empty() || !TryStrToFloat(text, value))
        return Default;
    return value;
}

void TCustomIniFile::WriteFloat(const std::string& Section, const std::string& Ident, double Value)
{
    WriteString(Section, Ident, FloatToStr(Value));
}

bool TCustomIniFile::SectionExists(const std::string& Section) const
{
    TStringList names;
    ReadSections(names);
    for (int i = 0; i < names.Count(); ++i)
        if (SameText(names.Strings(i), Section))
            return true;
    return false;
}

// Tells a key with an empty value, which exists, from a missing one; ReadString with an empty
// default answers "" for both.
bool TCustomIniFile::ValueExists(const std::string& Section, const std::string& Ident) const
{
    TStringList names;
    ReadSection(Section, names);
    for (int i = 0; i < names.Count(); ++i)
        if (SameText(names.Strings(i), Ident))
            return true;
    return false;
}

namespace {

using IniText::TLineKind;

// A file bigger than any ini of the module is not taken in whole: it reads as empty and
// refuses writes, so a wrong path to a large file cannot exhaust memory or be clobbered.
constexpr std::uintmax_t MaxIniFileSize = 16u << 20;

// What decides whether the cached lines still match the disk. Device and inode reveal a file
// replaced by another of the same size and time; Changed reveals an edit whose modification time
// was set back. Two stamps of a missing file are equal, so absence is cached as well.
struct TFileStamp {
    bool Exists = false;
    dev_t Device = 0;
    ino_t Inode = 0;
    off_t Size = 0;
    std::int64_t Modified = 0;
    std::int64_t Changed = 0;
    bool operator==(const TFileStamp&) const = default;
};

std::int64_t Nanoseconds(const timespec& t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// Raw and Parsed must describe the same line: Commit writes Raw alone, while searches look at
// Parsed alone. Build changed lines with MakeLine or MakeLineFromText, not by setting one field.
struct TDocLine {
    std::string Raw;        // the file's GBK bytes, written back unchanged unless edited
    IniText::TLine Parsed;
};

// Parses after decoding, because the second byte of a GBK character can equal '[' or ']' and would
// be taken for a bracket in the raw bytes.
TDocLine MakeLine(std::string_view raw)
{
    TDocLine line;
    line.Raw = raw;
    line.Parsed = IniText::ParseLine(Gbk::ToUtf8(raw), IniText::THeaderRule::ClosingAnywhere);
    return line;
}

// The text goes to GBK and back, so Parsed holds what a later load would read: a character GBK
// lacks is already '?' here.
TDocLine MakeLineFromText(const std::string& text)
{
    return MakeLine(Gbk::FromUtf8(text));
}

// The profile reader drops one pair of matching quotes around a value: q="a b" reads a b.
std::string ProfileValue(const std::string& value)
{
    // The size test stops a lone quote from matching itself. Only the outer pair goes: ''x''
    // becomes 'x', and a value with different quotes at its ends stays whole.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

void CheckSection(const std::string& section)
{
    if (HasLineBreak(section))
        throw EInvalidArgument("Ini section name must be one line");
}

// Refuses names that ParseLine could not read back as the same key: '=' would end the name early,
// ';' would make a comment and '[' could make a header. The line break test looks at the untrimmed
// key, since trimming would hide a break at its end.
void CheckKey(const std::string& key)
{
    const std::string_view name = TrimView(key);
    if (name.empty() || HasLineBreak(key) || name.find('=') != std::string_view::npos ||
        name.front() == '[' || name.front() == ';')
        throw EInvalidArgument("Invalid ini key name '" + key + "'");
}

} // namespace

// One view of an ini file on disk, shared by every TIniFile opened on that path.
class TIniFileDocument {
public:
    explicit TIniFileDocument(std::string path) : FPath(std::move(path)) {}

    // Public because a caller must hold it from Refresh through its last use of an index, line or
    // pointer, and through Commit for an edit.
    std::mutex Lock;

    // Everything below runs under Lock.
    void Refresh();
    std::size_t FindSection(std::string_view name) const;
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t FindKey(std::size_t header, std::string_view key) const;
    // The section's entries, the first of each key only.
    std::vector<const IniText::TLine*> SectionEntries(std::size_t header) const;
    const std::vector<TDocLine>& Lines() const { return FLines; }
    void Commit(std::vector<TDocLine> lines);

private:
    TFileStamp StatFile() const;
    void Load(const TFileStamp& stamp);

    std::string FPath;
    // False before the first load and after a failed write; Refresh then loads whatever the stamps
    // say.
    bool FLoaded = false;
    TFileStamp FStamp;
    std::string FReadError;      // why the existing file could not be taken in
    std::string FDiskBytes;      // the bytes the file held when last read or written
    std::vector<TDocLine> FLines;
};

TFileStamp TIniFileDocument::StatFile() const
{
    TFileStamp stamp;
    struct stat st {};
    if (::stat(FPath.c_str(), &st) != 0)
        return stamp;
    stamp.Exists = true;
    stamp.Device = st.st_dev;
    stamp.Inode = st.st_ino;
    stamp.Size = st.st_size;
    stamp.Modified = Nanoseconds(st.st_mtim);
    stamp.Changed = Nanoseconds(st.st_ctim);
    return stamp;
}

// Costs one stat when nothing changed. The stamp is taken before the bytes are read, so a change
// made during the reading differs from the stored stamp and is loaded next time.
void TIniFileDocument::Refresh()
{
    const TFileStamp stamp = StatFile();
    if (FLoaded && stamp == FStamp)
        return;
    Load(stamp);
}

// Everything is reset first, so each early return leaves a document without lines and reads give
// their defaults. A missing file leaves FReadError empty, which lets the first write create it; an
// unreadable one sets it, which makes Commit refuse.
void TIniFileDocument::Load(const TFileStamp& stamp)
{
    FLoaded = true;
    FStamp = stamp;
    FReadError.clear();
    FDiskBytes.clear();
    FLines.clear();
    if (!stamp.Exists)
        return;
    std::error_code ec;
    if (std::filesystem::is_directory(FPath, ec)) {
        FReadError = "is a folder";
        return;
    }
    if (static_cast<std::uintmax_t>(stamp.Size) > MaxIniFileSize) {
        FReadError = "is too large for an ini file";
        return;
    }
    try {
        FDiskBytes = ReadWholeFile(FPath);
    } catch (const Exception& e) {
        FReadError = e.Message();
        FDiskBytes.clear();
        return;
    }
    // The views point into FDiskBytes; MakeLine copies them into Raw.
    for (std::string_view raw : IniText::SplitLines(FDiskBytes))
        FLines.push_back(MakeLine(raw));
}

// The first header of that name wins, whatever its case; entries under a repeated header are not
// found by reads.
std::size_t TIniFileDocument::FindSection(std::string_view name) const
{
    const std::string_view wanted = TrimView(name);
    for (std::size_t i = 0; i < FLines.size(); ++i)
        if (FLines[i].Parsed.Kind == TLineKind::Section && SameText(FLines[i].Parsed.Name, wanted))
            return i;
    return std::string::npos;
}

// Index one past the section's last line, with blank and comment lines counted in. header must be
// a real index: npos + 1 would wrap to 0 and scan from the top.
std::size_t TIniFileDocument::SectionEnd(std::size_t header) const
{
    std::size_t i = header + 1;
    while (i < FLines.size() && FLines[i].Parsed.Kind != TLineKind::Section)
        ++i;
    return i;
}

std::size_t TIniFileDocument::FindKey(std::size_t header, std::string_view key) const
{
    const std::string_view wanted = TrimView(key);
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i)
        if (FLines[i].Parsed.Kind == TLineKind::Entry && SameText(FLines[i].Parsed.Name, wanted))
            return i;
    return std::string::npos;
}

// The pointers lead into FLines and hold until the next Refresh that loads or the next Commit.
// Names are compared in lower case, so of "Key" and "KEY" the earlier line stays, the same one
// FindKey returns.
std::vector<const IniText::TLine*> TIniFileDocument::SectionEntries(std::size_t header) const
{
    std::vector<const IniText::TLine*> entries;
    std::unordered_set<std::string> seen;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        const IniText::TLine& line = FLines[i].Parsed;
        if (line.Kind == TLineKind::Entry && seen.insert(LowerCase(line.Name)).second)
            entries.push_back(&line);
    }
    return entries;
}

// Every line is ended with CR LF, whatever the file had before. Both refusals come before the disk
// is touched, and FLines changes only once the bytes are known to be there.
void TIniFileDocument::Commit(std::vector<TDocLine> lines)
{
    if (!FReadError.empty())
        throw EInOutError("Cannot update ini file " + FPath + ": it " + FReadError);
    // Two bytes per line for CR LF: "[A]" and "k=1" make 3 + 2 + 3 + 2 = 10, the exact size
    // reserved below.
    std::size_t size = 0;
    for (const TDocLine& line : lines)
        size += line.Raw.size() + 2;
    // A file this size would read back as empty, losing every other line with it.
    if (size > MaxIniFileSize)
        throw EInOutError("Cannot update ini file " + FPath + ": it would be too large for an ini file");
    std::string bytes;
    bytes.reserve(size);
    for (const TDocLine& line : lines) {
        bytes += line.Raw;
        bytes += "\r\n";
    }
    // Same bytes, so the file and its times stay as they are. Exists is tested because a missing
    // file also has empty FDiskBytes.
    if (FStamp.Exists && bytes == FDiskBytes) {
        FLines = std::move(lines);
        return;
    }
    try {
        ReplaceFileAtomically(FPath, bytes);
    } catch (...) {
        // The old file stays; the next look at the disk takes it in again.
        FLoaded = false;
        throw;
    }
    FLines = std::move(lines);
    FDiskBytes = std::move(bytes);
    // Stamps the file just written; with the old stamp the next Refresh would load our own output
    // again.
    FStamp = StatFile();
}

namespace {

// Gives different spellings of a path, links and ".." included, one key. weakly_canonical accepts
// a path whose end does not exist yet, as for an ini still to be created; on error the path is
// normalised as text alone.
std::string RegistryKey(const std::string& absolute)
{
    std::error_code ec;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
    if (ec)
        return std::filesystem::path(absolute).lexically_normal().string();
    return canonical.string();
}

// Sharing one document per file makes its Lock cover all users in the process, so two objects
// writing different keys do not undo each other's edits. The path is made absolute at once, so a
// later change of the working directory does not redirect it.
std::shared_ptr<TIniFileDocument> OpenDocument(const std::string& fileName)
{
    // Never destroyed: objects that live to the end of the process may still open files.
    static auto* mutex = new std::mutex;
    // Weak pointers, so the registry does not keep a document alive once its last user is gone.
    static auto* documents = new std::unordered_map<std::string, std::weak_ptr<TIniFileDocument>>;

    std::error_code ec;
    std::string absolute = std::filesystem::absolute(fileName, ec).string();
    if (ec)
        absolute = fileName;
    const std::string key = RegistryKey(absolute);

    std::lock_guard guard(*mutex);
    // Each open sweeps out expired entries, which keeps the map from growing with every path ever
    // used.
    for (auto it = documents->begin(); it != documents->end();)
        it = it->second.expired() ? documents->erase(it) : std::next(it);
    // A new key gets an empty weak pointer, whose lock() gives null. The mutex stays held until
    // the slot is filled, so two threads cannot create two documents for one file.
    std::weak_ptr<TIniFileDocument>& slot = (*documents)[key];
    if (auto document = slot.lock())
        return document;
    auto document = std::make_shared<TIniFileDocument>(absolute);
    slot = document;
    return document;
}

} // namespace

TIniFile::TIniFile(const std::string& FileName) : TCustomIniFile(FileName), FDocument(OpenDocument(FileName)) {}

TIniFile::~TIniFile() = default;

// Default stands in for a missing section or key only; a key with an empty value returns "".
std::string TIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                 const std::string& Default) const
{
    std::lock_guard guard(FDocument->Lock);
    FDocument->Refresh();
    const std::size_t header = FDocument->FindSection(Section);
    if (header == std::string::npos)
        return Default;
    const std::size_t line = FDocument->FindKey(header, Ident);
    if (line == std::string::npos)
        return Default;
    return ProfileValue(FDocument->Lines()[line].Parsed.Value);
}

void TIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value)
{
    CheckSection(Section);
    CheckKey(Ident);
    if (HasLineBreak(Value))
        throw EInvalidArgument("Ini value of '" + Ident + "' must be one line");

    std::lock_guard guard(FDocument->Lock);
    FDocument->Refresh();
    // Edits go into a copy, so a Commit that throws leaves the cached lines alone. Indices found
    // in the document fit the copy until something is inserted.
    std::vector<TDocLine> lines = FDocument->Lines();
    const std::string key(TrimView(Ident));
    const std::size_t header = FDocument->FindSection(Section);
    if (header == std::string::npos) {
        // Sets the new section off with a blank line, unless the file is empty or already ends in
        // one.
        if (!lines.empty() && lines.back().Parsed.Kind != TLineKind::Blank)
            lines.push_back(TDocLine{});
        lines.push_back(MakeLineFromText("[" + std::string(TrimView(Section)) + "]"));
        lines.push_back(MakeLineFromText(key + "=" + Value));
    } else if (const std::size_t found = FDocument->FindKey(header, Ident); found != std::string::npos) {
        // The file keeps its own spelling of the key.
        lines[found] = MakeLineFromText(lines[found].Parsed.Name + "=" + Value);
    } else {
        // The new key goes behind the last line that is not blank, so the gap before the next
        // header stays: with [A], k=1, a blank and [B] at 0 to 3, after is 1 and the key lands at
        // 2.
        std::size_t after = header;
        for (std::size_t i = header + 1; i < FDocument->SectionEnd(header); ++i)
            if (lines[i].Parsed.Kind != TLineKind::Blank)
                after = i;
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after + 1), MakeLineFromText(key + "=" + Value));
    }
    FDocument->Commit(std::move(lines));
}

namespace {

// The section's entries into Strings, as names or as "name=value" lines.
void ListSection(TIniFileDocument& document, const std::string& section, TStringList& strings, bool withValues)
{
    // Declared before the guard and so destroyed after it: whatever EndUpdate sets off runs with
    // the Lock released.
    IniText::TListFill fill(strings);
    std::lock_guard guard(document.Lock);
    document.Refresh();
    const std::size_t header = document.FindSection(section);
    if (header == std::string::npos)
        return;
    for (const IniText::TLine* line : document.SectionEntries(header))
        strings.Add(withValues ? line->Name + "=" + ProfileValue(line->Value) : line->Name);
}

} // namespace

void TIniFile::ReadSection(const std::string& Section, TStringList& Strings) const
{
    ListSection(*FDocument, Section, Strings, false);
}

void TIniFile::ReadSections(TStringList& Strings) const
{
    IniText::TListFill fill(Strings);
    std::lock_guard guard(FDocument->Lock);
    FDocument->Refresh();
    // Repeated headers are listed once, in the spelling of the first: [Main] and [MAIN] give
    // "Main".
    std::unordered_set<std::string> seen;
    for (const TDocLine& line : FDocument->Lines())
        if (line.Parsed.Kind == TLineKind::Section && seen.insert(LowerCase(line.Parsed.Name)).second)
            Strings.Add(line.Parsed.Name);
}

void TIniFile::ReadSectionValues(const std::string& Section, TStringList& Strings) const
{
    ListSection(*FDocument, Section, Strings, true);
}

// Drops every section of that name, comments and blanks included; were only the first removed, a
// repeated one would come into view for reads. Erasing "A" from [A] x [B] y [a] z leaves [B] y,
// and lines before the first header stay.
void TIniFile::EraseSection(const std::string& Section)
{
    std::lock_guard guard(FDocument->Lock);
    FDocument->Refresh();
    const std::string_view wanted = TrimView(Section);
    std::vector<TDocLine> lines;
    bool erasing = false;
    bool changed = false;
    for (const TDocLine& line : FDocument->Lines()) {
        if (line.Parsed.Kind == TLineKind::Section)
            erasing = SameText(line.Parsed.Name, wanted);
        if (erasing)
            changed = true;
        else
            lines.push_back(line);
    }
    // With nothing to erase there is no Commit, so a missing file is not created and an unreadable
    // one raises no error.
    if (changed)
        FDocument->Commit(std::move(lines));
}

// Removes each repeat of the key in the first section of that name, since a remaining one would
// become the value that reads return.
void TIniFile::DeleteKey(const std::string& Section, const std::string& Ident)
{
    std::lock_guard guard(FDocument->Lock);
    FDocument->Refresh();
    const std::size_t header = FDocument->FindSection(Section);
    if (header == std::string::npos)
        return;
    const std::string_view wanted = TrimView(Ident);
    const std::size_t end = FDocument->SectionEnd(header);
    std::vector<TDocLine> lines;
    bool changed = false;
    const auto& current = FDocument->Lines();
    for (std::size_t i = 0; i < current.size(); ++i) {
        const bool match = i > header && i < end && current[i].Parsed.Kind == TLineKind::Entry &&
                           SameText(current[i].Parsed.Name, wanted);
        if (match)
            changed = true;
        else
            lines.push_back(current[i]);
    }
    if (changed)
        FDocument->Commit(std::move(lines));
}
