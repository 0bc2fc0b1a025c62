#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/Base/TObject.h"

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList;
// Compares the lines at index1 and index2 of the list as it stood when the sort began.
using TStringListSortCompare = std::function<int(TStringList& list, int index1, int index2)>;

// A list of UTF-8 lines, each with an object pointer that the list does not own.
// Comparisons ignore ASCII letter case unless CaseSensitive is set, and order by GBK bytes.
// Errors raise EStringListError.
class TStringList : public TObject {
public:
    TStringList() = default;
    TStringList(const TStringList&) = delete;
    TStringList& operator=(const TStringList&) = delete;
    std::string ClassName() const override { return "TStringList"; }

    // Fired after every change, or once at the end of an update bracket.
    std::function<void(TObject* sender)> OnChange;

    int Count() const { return static_cast<int>(FItems.size()); }
    const std::string& Strings(int index) const;
    void SetStrings(int index, const std::string& s) { Put(index, s); }
    TObject* Objects(int index) const;
    void SetObjects(int index, TObject* object) { PutObject(index, object); }

    // NAME=VALUE lines: the name is the text before the first '=', "" when there is none.
    std::string Names(int index) const;
    std::string Values(std::string_view name) const;
    // Replaces the named line or adds one; an empty value deletes the line.
    void SetValues(std::string_view name, std::string_view value);
    std::string ValueFromIndex(int index) const;

    bool Sorted() const { return FSorted; }
    void SetSorted(bool value);
    TDuplicates Duplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates value) { FDuplicates = value; }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value);

    // Lines joined by Delimiter; a line with blanks, control characters, quotes or the
    // delimiter is quoted. Reading splits at the delimiter and also at any blank or control
    // character outside quotes.
    char Delimiter() const { return FDelimiter; }
    void SetDelimiter(char value) { FDelimiter = value; }
    char QuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(char value) { FQuoteChar = value; }
    std::string DelimitedText() const;
    void SetDelimitedText(std::string_view text);
    // DelimitedText with ',' and '"', whatever Delimiter and QuoteChar are.
    std::string CommaText() const;
    void SetCommaText(std::string_view text);

    // Every line followed by CRLF; setting splits at CRLF, LF or CR.
    std::string Text() const;
    void SetText(std::string_view text);

    virtual int Add(const std::string& s);
    int AddObject(const std::string& s, TObject* object);
    virtual void AddStrings(const TStringList& strings);
    virtual void Insert(int index, const std::string& s);
    void InsertObject(int index, const std::string& s, TObject* object);
    virtual void Delete(int index);
    virtual void Clear();
    void Exchange(int index1, int index2);
    // Replaces the content with the lines and objects of source (the settings stay).
    void Assign(const TStringList& source);

    int IndexOf(std::string_view s) const;
    int IndexOfName(std::string_view name) const;
    int IndexOfObject(const TObject* object) const;
    // Binary search of a sorted list: true when found; index is where s is or would go.
    bool Find(std::string_view s, int& index) const;

    // Both leave a Sorted list as it is.
    virtual void Sort();
    virtual void CustomSort(const TStringListSortCompare& compare);

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

    // The file's bytes are GBK; saving writes CRLF line ends and replaces the file atomically.
    // Failures raise EInOutError.
    void LoadFromFile(const std::string& fileName);
    void SaveToFile(const std::string& fileName) const;

protected:
    virtual void Put(int index, const std::string& s);
    virtual void PutObject(int index, TObject* object);
    // <0, 0 or >0 as the list orders and matches its lines.
    virtual int CompareStrings(std::string_view a, std::string_view b) const;
    void Changed();

private:
    struct TStringItem {
        std::string FString;
        TObject* FObject = nullptr;
    };

    void CheckIndex(int index) const;
    void InsertItem(int index, const std::string& s, TObject* object);
    std::string GetDelimited(char delimiter, char quote) const;
    void SetDelimited(std::string_view text, char delimiter, char quote);

    std::vector<TStringItem> FItems;
    bool FSorted = false;
    TDuplicates FDuplicates = dupIgnore;
    bool FCaseSensitive = false;
    char FDelimiter = ',';
    char FQuoteChar = '"';
    int FUpdateCount = 0;
};
