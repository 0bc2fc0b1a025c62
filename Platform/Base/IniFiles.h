#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Base/TObject.h"

class TStringList;

// The line rules every ini reader of the module shares: the file on disk and the ini over
// text held in memory parse their lines here.
namespace IniText {

enum class TLineKind { Blank, Comment, Section, Entry };

// How a section line ends: the in-memory reader wants ']' as the very last character; a
// profile file on disk also takes a header followed by other text after its last ']'.
enum class THeaderRule { ClosingLast, ClosingAnywhere };

struct TLine {
    TLineKind Kind = TLineKind::Blank;
    std::string Name;       // section name or key, trimmed; the whole line when it has no '='
    std::string Value;      // trimmed text after the first '='
    bool HasEquals = false;
};

// Splits at CR, LF or CR LF; a break at the very end makes no empty last line.
std::vector<std::string_view> SplitLines(std::string_view text);

// Classifies one line of UTF-8 text: blank, ';' comment, "[name]" or an entry. Blanks and
// control characters around the line, the name and the value are dropped. Names compare
// with SameText (ASCII letters ignoring case).
TLine ParseLine(std::string_view line, THeaderRule rule);

// Clears a list and keeps it in one update bracket while a reader fills it, so its
// OnChange fires once.
class TListFill {
public:
    explicit TListFill(TStringList& list);
    ~TListFill();
    TListFill(const TListFill&) = delete;
    TListFill& operator=(const TListFill&) = delete;

private:
    TStringList& FList;
};

} // namespace IniText

// The platform's abstract ini file. Numbers and flags are read and written through
// ReadString/WriteString with the original runtime's conversions.
class TCustomIniFile : public TObject {
public:
    explicit TCustomIniFile(std::string fileName) : FFileName(std::move(fileName)) {}
    std::string ClassName() const override { return "TCustomIniFile"; }

    const std::string& FileName() const { return FFileName; }

    virtual std::string ReadString(const std::string& Section, const std::string& Ident,
                                   const std::string& Default) const = 0;
    virtual void WriteString(const std::string& Section, const std::string& Ident,
                             const std::string& Value) = 0;
    // "0x1F" (more than two characters) and "$1F" are hexadecimal; any text that is not a
    // whole number gives the default.
    virtual int ReadInteger(const std::string& Section, const std::string& Ident, int Default) const;
    virtual void WriteInteger(const std::string& Section, const std::string& Ident, int Value);
    // Any number but 0 reads true; written as "1" and "0".
    virtual bool ReadBool(const std::string& Section, const std::string& Ident, bool Default) const;
    virtual void WriteBool(const std::string& Section, const std::string& Ident, bool Value);
    // '.' is the decimal point; an empty or unreadable text gives the default.
    virtual double ReadFloat(const std::string& Section, const std::string& Ident, double Default) const;
    virtual void WriteFloat(const std::string& Section, const std::string& Ident, double Value);

    // Each fills a cleared list: the section's key names, the section names, or the section's
    // lines as "name=value".
    virtual void ReadSection(const std::string& Section, TStringList& Strings) const = 0;
    virtual void ReadSections(TStringList& Strings) const = 0;
    virtual void ReadSectionValues(const std::string& Section, TStringList& Strings) const = 0;
    // True when a section of that name is present, even an empty one.
    virtual bool SectionExists(const std::string& Section) const;
    virtual bool ValueExists(const std::string& Section, const std::string& Ident) const;
    virtual void EraseSection(const std::string& Section) = 0;
    virtual void DeleteKey(const std::string& Section, const std::string& Ident) = 0;
    virtual void UpdateFile() = 0;

private:
    std::string FFileName;
};

class TIniFileDocument;

// An ini file on disk with the Windows profile rules: names ignore case, the file is GBK
// with CRLF line ends, the first of duplicate keys or sections counts, a value written between
// one pair of matching quotes (" or ') reads without them, and every write goes
// straight to disk by replacing the file whole, keeping its other lines and comments.
// Every object opened on the same path shares one view of the file, which is read again
// whenever the file changes on disk. A file over 16 MiB reads as empty. A write that cannot
// reach the disk, or would make the file larger than that, raises EInOutError and leaves the
// file and the view as they were.
class TIniFile : public TCustomIniFile {
public:
    explicit TIniFile(const std::string& FileName);
    ~TIniFile() override;
    std::string ClassName() const override { return "TIniFile"; }

    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& Default) const override;
    // Names and values must be single lines; a key may not hold '=' nor begin with '[' or
    // ';'. Breaking these raises EInvalidArgument, since the line would not read back.
    void WriteString(const std::string& Section, const std::string& Ident,
                     const std::string& Value) override;
    void ReadSection(const std::string& Section, TStringList& Strings) const override;
    void ReadSections(TStringList& Strings) const override;
    void ReadSectionValues(const std::string& Section, TStringList& Strings) const override;
    // Removes every section of that name, so a duplicate cannot surface afterwards.
    void EraseSection(const std::string& Section) override;
    // Removes every line of that key in the section.
    void DeleteKey(const std::string& Section, const std::string& Ident) override;
    // Writes are already on disk.
    void UpdateFile() override {}

private:
    std::shared_ptr<TIniFileDocument> FDocument;
};
