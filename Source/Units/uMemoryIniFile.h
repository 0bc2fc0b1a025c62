#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Base/IniFiles.h"

// An ini object over text held in memory: the quote grid reads its layouts through it and
// the caption words read "WordData.ini". It has no file name and never writes a file.
// The text is UTF-8; callers decode a file's GBK bytes before handing them over.
class TMemoryIniFile : public TCustomIniFile {
public:
    // Sections in the text's order; a section named twice is kept twice and look-ups find
    // the first. Lines before the first section, blank lines and ';' lines are dropped.
    explicit TMemoryIniFile(std::string_view Text);
    ~TMemoryIniFile() override;
    std::string ClassName() const override { return "TMemoryIniFile"; }

    std::string ReadString(const std::string& Section, const std::string& Ident,
                           const std::string& Default) const override;
    void WriteString(const std::string& Section, const std::string& Ident,
                     const std::string& Value) override;
    void ReadSection(const std::string& Section, TStringList& Names) const override;
    void ReadSections(TStringList& Names) const override;
    // The section's lines as they are stored.
    void ReadSectionValues(const std::string& Section, TStringList& Lines) const override;
    void EraseSection(const std::string& Section) override;
    void DeleteKey(const std::string& Section, const std::string& Ident) override;
    void UpdateFile() override {}

private:
    struct TSection {
        std::string Name;
        std::vector<std::string> Lines;
        std::unordered_map<std::string, std::size_t> FirstLine;  // folded key -> line

        std::size_t Find(std::string_view key) const;
        void Add(std::string line);
        void Reindex();
    };

    void BuildFromText(std::string_view text);
    TSection* FindSection(std::string_view name) const;
    void Reindex();

    std::vector<std::unique_ptr<TSection>> FSections;
    std::unordered_map<std::string, TSection*> FFirstSection;  // folded name -> first section
};
