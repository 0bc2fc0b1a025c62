/*
 * Parses ini text once into an ordered list of sections, each an ordered list of "name=value"
 * lines, and serves reads and edits from those lists. Two maps keyed by lower-cased names speed up
 * the look-ups: one leads from a section name to its section, the other from a key to its line
 * number. Both record the first holder of a name, so later duplicates stay stored and listed but
 * are not found. Appending extends the maps, while removing shifts positions or frees a section,
 * so each removal ends with a rebuild.
 */
#include "Source/Units/uMemoryIniFile.h"

#include "Platform/Base/StringList.h"
#include "Platform/Base/SysUtils.h"

namespace {

// A stored line's name is its text before the first '=', or the whole line without one.
std::string_view LineName(std::string_view line)
{
    return line.substr(0, line.find('='));
}

} // namespace

std::size_t TMemoryIniFile::TSection::Find(std::string_view key) const
{
    const auto it = FirstLine.find(LowerCase(key));
    return it == FirstLine.end() ? std::string::npos : it->second;
}

void TMemoryIniFile::TSection::Add(std::string line)
{
    // The line count is read before the push, so it is the new line's index; try_emplace leaves an
    // earlier line of the same name in charge.
    FirstLine.try_emplace(LowerCase(LineName(line)), Lines.size());
    Lines.push_back(std::move(line));
}

void TMemoryIniFile::TSection::Reindex()
{
    FirstLine.clear();
    for (std::size_t i = 0; i < Lines.size(); ++i)
        FirstLine.try_emplace(LowerCase(LineName(Lines[i])), i);
}

TMemoryIniFile::TMemoryIniFile(std::string_view Text) : TCustomIniFile("")
{
    BuildFromText(Text);
}

TMemoryIniFile::~TMemoryIniFile() = default;

void TMemoryIniFile::BuildFromText(std::string_view text)
{
    FSections.clear();
    FFirstSection.clear();
    TSection* current = nullptr;
    for (std::string_view raw : IniText::SplitLines(text)) {
        IniText::TLine line = IniText::ParseLine(raw, IniText::THeaderRule::ClosingLast);
        switch (line.Kind) {
        case IniText::TLineKind::Blank:
        case IniText::TLineKind::Comment:
            break;
        case IniText::TLineKind::Section:
            // Each section lives in its own allocation, so the raw pointers in current and
            // FFirstSection stay valid when the vector grows.
            FSections.push_back(std::make_unique<TSection>());
            current = FSections.back().get();
            current->Name = std::move(line.Name);
            FFirstSection.try_emplace(LowerCase(current->Name), current);
            break;
        case IniText::TLineKind::Entry:
            // A line without '=' is stored bare, which keeps it distinct from "name=" in
            // ReadSectionValues.
            if (current)
                current->Add(line.HasEquals ? line.Name + "=" + line.Value : std::move(line.Name));
            break;
        }
    }
}

TMemoryIniFile::TSection* TMemoryIniFile::FindSection(std::string_view name) const
{
    const auto it = FFirstSection.find(LowerCase(name));
    return it == FFirstSection.end() ? nullptr : it->second;
}

void TMemoryIniFile::Reindex()
{
    FFirstSection.clear();
    for (const auto& section : FSections)
        FFirstSection.try_emplace(LowerCase(section->Name), section.get());
}

std::string TMemoryIniFile::ReadString(const std::string& Section, const std::string& Ident,
                                       const std::string& Default) const
{
    const TSection* section = FindSection(Section);
    if (!section)
        return Default;
    const std::size_t index = section->Find(Ident);
    if (index == std::string::npos)
        return Default;
    const std::string& line = section->Lines[index];
    const std::size_t eq = line.find('=');
    // Only the first '=' separates: "a=b=c" reads as "b=c". A bare name counts as present, so it
    // gives an empty text and not Default.
    return eq == std::string::npos ? std::string() : line.substr(eq + 1);
}

void TMemoryIniFile::WriteString(const std::string& Section, const std::string& Ident, const std::string& Value)
{
    TSection* section = FindSection(Section);
    if (!section) {
        FSections.push_back(std::make_unique<TSection>());
        section = FSections.back().get();
        section->Name = Section;
        FFirstSection.try_emplace(LowerCase(Section), section);
    }
    // Replacing a line in place keeps its position and its folded name, so the map needs no
    // update; the stored spelling of the key becomes that of Ident.
    const std::size_t index = section->Find(Ident);
    if (index == std::string::npos)
        section->Add(Ident + "=" + Value);
    else
        section->Lines[index] = Ident + "=" + Value;
}

void TMemoryIniFile::ReadSection(const std::string& Section, TStringList& Names) const
{
    IniText::TListFill fill(Names);
    if (const TSection* section = FindSection(Section))
        for (const std::string& line : section->Lines)
            Names.Add(std::string(LineName(line)));
}

void TMemoryIniFile::ReadSections(TStringList& Names) const
{
    IniText::TListFill fill(Names);
    for (const auto& section : FSections)
        Names.Add(section->Name);
}

void TMemoryIniFile::ReadSectionValues(const std::string& Section, TStringList& Lines) const
{
    IniText::TListFill fill(Lines);
    if (const TSection* section = FindSection(Section))
        for (const std::string& line : section->Lines)
            Lines.Add(line);
}

void TMemoryIniFile::EraseSection(const std::string& Section)
{
    const TSection* section = FindSection(Section);
    if (!section)
        return;
    // The match is by address, not name, so a later section of the same name survives, and the
    // Reindex below makes it the one found.
    for (auto it = FSections.begin(); it != FSections.end(); ++it) {
        if (it->get() == section) {
            FSections.erase(it);
            break;
        }
    }
    Reindex();
}

void TMemoryIniFile::DeleteKey(const std::string& Section, const std::string& Ident)
{
    TSection* section = FindSection(Section);
    if (!section)
        return;
    const std::size_t index = section->Find(Ident);
    if (index == std::string::npos)
        return;
    section->Lines.erase(section->Lines.begin() + static_cast<std::ptrdiff_t>(index));
    // Later lines have moved up by one. With "a=1", "b=2", "a=3", deleting a leaves b at 0 and a
    // at 1, so a now reads "3".
    section->Reindex();
}
