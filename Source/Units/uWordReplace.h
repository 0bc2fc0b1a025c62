#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Platform/Base/TObject.h"

class TComponent;

// The program's own letter-and-digit substitution table: the replacement of each character of
// "0-9a-zA-Z", in that order. An installation may carry another as [Substitution] Table in
// "WordList.ini" (62 printable ASCII characters; anything else keeps this one).
constexpr const char* DefaultSubstitutionTable = "Vbz5nlwh4NEuxAic60FWJMqPgB23QpCTKXoZGamfYSyDjvHrksRIdOt79eL18U";

// The caption words of "WordList.ini": [WordList] replaces a whole caption, [VagueList] parts
// of one, both ignoring letter case. The module folder's file is read first, then the one in
// the host's per-user data folder, so the module folder's line wins a key both carry.
class TWordReplaceClass : public TObject {
public:
    struct TWordLine {
        std::string Key;
        std::string Value;
    };

    // Reads "WordList.ini" from both folders; an empty folder or a missing file adds nothing.
    TWordReplaceClass(const std::string& moduleDir, const std::string& userDataDir);
    std::string ClassName() const override { return "TWordReplaceClass"; }
    // Empties both lists and reads them again, with the substitution table.
    void Load(const std::string& moduleDir, const std::string& userDataDir);

    // A blank text as it is; a [WordList] caption when its first line's replacement is not
    // blank; otherwise the text with every [VagueList] line applied in order.
    std::string Replace(const std::string& text) const;
    void Replace(const std::string& text, std::string& result) const { result = Replace(text); }

    // Each letter and digit through the substitution table; other characters stay.
    std::string Substitute(const std::string& text) const;

    const std::vector<TWordLine>& ExactList() const { return FExactList; }
    const std::vector<TWordLine>& PartList() const { return FPartList; }
    const std::string& UserDataDir() const { return FUserDataDir; }
    const std::string& SubstitutionTable() const { return FSubstitutionTable; }

private:
    std::vector<TWordLine> FExactList;
    std::vector<TWordLine> FPartList;
    std::string FUserDataDir;
    std::string FSubstitutionTable = DefaultSubstitutionTable;
};

// The one instance, made on first use from the module folder and the host's per-user data
// folder, and never freed. Made before the host was there, it reads its lists again once the
// host has come, so the per-user words are not lost for the whole run.
TWordReplaceClass* GetWordReplace();

// Gives a caption its replacement (GetWordReplace()->Replace for the module's forms and frames).
using TReplaceMethod = std::function<std::string(const std::string& text)>;

// Replaces the captions of the owner's own components by class, the first class that matches
// deciding (so an edit that is also a button edit has its label replaced once): panels, label
// grids, flat buttons and tab sheets their caption; the kit's edits and combo box their bound
// label's; image buttons their caption, and they grow to 24 pixels high; labels and radio
// buttons their caption, then the "WordData.ini" text of "<owner>.<component>" when there is one.
void ReplaceCaptions(TComponent* owner, const TReplaceMethod& replace);

// "WordData.ini" of the module folder, held in memory from module load to unload.
void LoadWordData();
void LoadWordData(const std::string& moduleDir);
void FreeWordData();
// The lines of the section ("Form.Component": Count, Item0, Item1, ...), each followed by a
// line break; empty when the file or the section is missing.
std::string ReadWordData(const std::string& section);

// With the host's substitution flag on, the text through the substitution table; otherwise,
// and without a host, the text as it is.
std::string SubstituteAlnum(const std::string& text);

// The host's first (or second) address template filled with the substituted text,
// percent-encoded as GBK bytes outside the URL unreserved set, and the host's link argument.
// Empty for a blank text or without a host. A template that does not take two texts raises
// EConvertError.
std::string FormatHostTemplate(const std::string& text, bool secondTemplate);

// Called after a user-interface language is chosen; the module has nothing to change.
void LanguageChanged();
