/*
 * Keeps an ordered list of strings, each paired with an object pointer, and converts it to and
 * from delimited text, plain lines and GBK files. Edits end in Changed, which calls OnChange
 * unless an update bracket is open; bulk operations hold an UpdateScope so that listeners hear of
 * them once. While FSorted is set, Find locates lines by binary search and AddObject inserts where
 * Find points, so the items must stay in CompareStrings order. For that reason Insert and Put
 * raise on a sorted list, and a change of case sensitivity sorts it again.
 */
#include "Platform/Base/StringList.h"

#include <algorithm>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/SysUtils.h"

namespace {

// Without the cast, bytes of multi-byte UTF-8 characters would be negative where char is signed
// and would count as blanks.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

[[noreturn]] void IndexError(int index)
{
    throw EStringListError("List index out of bounds (" + std::to_string(index) + ")");
}

[[noreturn]] void SortedListError() { throw EStringListError("Operation not allowed on sorted list"); }

// Keeps an update bracket balanced when an Add in the middle raises.
class UpdateScope {
public:
    explicit UpdateScope(TStringList& list) : FList(list) { FList.BeginUpdate(); }
    ~UpdateScope() { FList.EndUpdate(); }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    TStringList& FList;
};

// Stable merge sort of positions; it only ever reads inside the range, whatever compare
// answers, so a careless comparison cannot take the sort out of bounds.
void MergeSort(std::vector<int>& order, const std::function<int(int, int)>& compare)
{
    std::vector<int> buffer(order.size());
    for (std::size_t width = 1; width < order.size(); width *= 2) {
        for (std::size_t lo = 0; lo < order.size(); lo += 2 * width) {
            std::size_t mid = std::min(lo + width, order.size());
            std::size_t hi = std::min(lo + 2 * width, order.size());
            std::size_t a = lo, b = mid, out = lo;
            // The right run wins only when strictly smaller, so equal items keep their order. That
            // is what makes the sort stable.
            while (a < mid && b < hi)
                buffer[out++] = compare(order[b], order[a]) < 0 ? order[b++] : order[a++];
            while (a < mid)
                buffer[out++] = order[a++];
            while (b < hi)
                buffer[out++] = order[b++];
        }
        order.swap(buffer);
    }
}

} // namespace

const std::string& TStringList::Strings(int index) const
{
    CheckIndex(index);
    return FItems[index].FString;
}

TObject* TStringList::Objects(int index) const
{
    CheckIndex(index);
    return FItems[index].FObject;
}

std::string TStringList::Names(int index) const
{
    const std::string& s = Strings(index);
    std::size_t p = s.find('=');
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

// A missing name and a name with nothing after '=' both give an empty string; IndexOfName tells
// them apart.
std::string TStringList::Values(std::string_view name) const
{
    int i = IndexOfName(name);
    if (i < 0)
        return {};
    // IndexOfName returns only lines that hold '=', so the find cannot miss here.
    const std::string& s = FItems[i].FString;
    return s.substr(s.find('=') + 1);
}

// Setting an empty value removes the first line of that name, and does nothing when there is none.
void TStringList::SetValues(std::string_view name, std::string_view value)
{
    int i = IndexOfName(name);
    if (value.empty()) {
        if (i >= 0)
            Delete(i);
        return;
    }
    // Built as a copy before any edit, because name and value may be views into the very line that
    // Delete removes.
    std::string line = std::string(name) + "=" + std::string(value);
    if (i < 0) {
        Add(line);
    } else if (FSorted) {
        // A sorted list cannot take a new text in place: the line moves to its new position.
        UpdateScope update(*this);
        Delete(i);
        Add(line);
    } else {
        Put(i, line);
    }
}

std::string TStringList::ValueFromIndex(int index) const
{
    // Accepts the -1 that a failed lookup returns and answers with an empty string; an index past
    // the end still raises.
    if (index < 0)
        return {};
    const std::string& s = Strings(index);
    std::size_t p = s.find('=');
    return p == std::string::npos ? std::string() : s.substr(p + 1);
}

void TStringList::SetSorted(bool value)
{
    if (value == FSorted)
        return;
    // Must run before FSorted is set, because CustomSort returns at once on a list marked as
    // sorted.
    if (value)
        Sort();
    FSorted = value;
}

void TStringList::SetCaseSensitive(bool value)
{
    if (value == FCaseSensitive)
        return;
    FCaseSensitive = value;
    // The order changes with the comparison; Find relies on it.
    if (FSorted) {
        // Lowered for the moment because Sort does nothing while the flag is set.
        FSorted = false;
        Sort();
        FSorted = true;
    }
}

std::string TStringList::GetDelimited(char delimiter, char quote) const
{
    // A list of one empty string is written as a pair of quotes, since a bare empty text would
    // read back as a list with no items.
    if (FItems.size() == 1 && FItems[0].FString.empty())
        return std::string(2, quote);
    std::string out;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        const std::string& s = FItems[i].FString;
        // An empty item among others needs no quotes: "a", "" and "b" become a,,b with a comma as
        // delimiter, and SetDelimited restores the empty one from the two adjacent delimiters.
        bool needsQuotes = false;
        for (char c : s)
            if (IsBlank(c) || c == quote || c == delimiter) {
                needsQuotes = true;
                break;
            }
        if (i > 0)
            out += delimiter;
        out += needsQuotes ? AnsiQuotedStr(s, quote) : s;
    }
    return out;
}

// Blanks separate items just as the delimiter does, so with a comma as delimiter the text: a b,"c
// d" gives the three items a, b and c d. Blanks and delimiters survive only inside quotes.
void TStringList::SetDelimited(std::string_view text, char delimiter, char quote)
{
    UpdateScope update(*this);
    Clear();
    const std::size_t n = text.size();
    std::size_t p = 0;
    while (p < n && IsBlank(text[p]))
        ++p;
    while (p < n) {
        std::string item;
        if (text[p] == quote) {
            // A doubled quote stands for one; an unclosed quote runs to the end of the text.
            ++p;
            while (p < n) {
                if (text[p] == quote) {
                    if (p + 1 < n && text[p + 1] == quote) {
                        item += quote;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            std::size_t start = p;
            // May stop at once on a delimiter, which yields an empty item; the delimiter is then
            // consumed below, so the outer loop still moves on.
            while (p < n && !IsBlank(text[p]) && text[p] != delimiter)
                ++p;
            item.assign(text.substr(start, p - start));
        }
        Add(item);
        while (p < n && IsBlank(text[p]))
            ++p;
        if (p < n && text[p] == delimiter) {
            // A delimiter as the very last character stands for one more, empty item. The outer
            // loop ends before it could add that item, so it is added here.
            if (p + 1 == n)
                Add(std::string());
            do
                ++p;
            while (p < n && IsBlank(text[p]));
        }
    }
}

std::string TStringList::DelimitedText() const { return GetDelimited(FDelimiter, FQuoteChar); }

void TStringList::SetDelimitedText(std::string_view text) { SetDelimited(text, FDelimiter, FQuoteChar); }

std::string TStringList::CommaText() const { return GetDelimited(',', '"'); }

void TStringList::SetCommaText(std::string_view text) { SetDelimited(text, ',', '"'); }

// Each line gets a break, the last one too, so SetText restores the same number of lines provided
// no item holds a break itself.
std::string TStringList::Text() const
{
    std::string out;
    for (const TStringItem& item : FItems) {
        out += item.FString;
        out += "\r\n";
    }
    return out;
}

void TStringList::SetText(std::string_view text)
{
    UpdateScope update(*this);
    Clear();
    std::size_t p = 0;
    while (p < text.size()) {
        std::size_t end = text.find_first_of("\r\n", p);
        if (end == std::string_view::npos)
            end = text.size();
        Add(std::string(text.substr(p, end - p)));
        // A CR followed by LF is passed as one break, and either alone counts as one too. A break
        // at the end of the text adds no empty line, while two in a row do give an empty line
        // between them.
        p = end;
        if (p < text.size() && text[p] == '\r')
            ++p;
        if (p < text.size() && text[p] == '\n')
            ++p;
    }
}

int TStringList::Add(const std::string& s) { return AddObject(s, nullptr); }

// An unsorted list appends and never looks at FDuplicates. In a sorted one Find replaces index
// with the insertion point, or with the first equal line; under dupIgnore that line's index is
// returned and its object stays as it was.
int TStringList::AddObject(const std::string& s, TObject* object)
{
    int index = Count();
    if (FSorted && Find(s, index)) {
        if (FDuplicates == dupIgnore)
            return index;
        if (FDuplicates == dupError)
            throw EStringListError("String list does not allow duplicates");
    }
    InsertItem(index, s, object);
    return index;
}

void TStringList::AddStrings(const TStringList& strings)
{
    // A copy first: the source may be this very list.
    std::vector<TStringItem> items = strings.FItems;
    UpdateScope update(*this);
    for (const TStringItem& item : items)
        AddObject(item.FString, item.FObject);
}

void TStringList::Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }

void TStringList::InsertObject(int index, const std::string& s, TObject* object)
{
    if (FSorted)
        SortedListError();
    // An index equal to Count is allowed and appends.
    if (index < 0 || index > Count())
        IndexError(index);
    InsertItem(index, s, object);
}

void TStringList::Delete(int index)
{
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
    Changed();
}

void TStringList::Clear()
{
    if (FItems.empty())
        return;
    FItems.clear();
    Changed();
}

void TStringList::Exchange(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(FItems[index1], FItems[index2]);
    Changed();
}

void TStringList::Assign(const TStringList& source)
{
    // Without this test, Clear would empty the source before AddStrings could read it.
    if (&source == this)
        return;
    UpdateScope update(*this);
    Clear();
    // Lines go in through AddObject, so a sorted target applies its own order and duplicate rule
    // to them, whatever order the source has.
    AddStrings(source);
}

int TStringList::IndexOf(std::string_view s) const
{
    if (FSorted) {
        int index;
        // Find sets index to an insertion point even on a miss, so its result must be tested
        // before index is used.
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i)
        if (CompareStrings(FItems[i].FString, s) == 0)
            return i;
    return -1;
}

// Scans from the start even when the list is sorted, because the order is that of whole lines and
// not of the names before '='. Lines without '=' are skipped.
int TStringList::IndexOfName(std::string_view name) const
{
    for (int i = 0; i < Count(); ++i) {
        std::string_view s = FItems[i].FString;
        std::size_t p = s.find('=');
        if (p != std::string_view::npos && CompareStrings(s.substr(0, p), name) == 0)
            return i;
    }
    return -1;
}

int TStringList::IndexOfObject(const TObject* object) const
{
    for (int i = 0; i < Count(); ++i)
        if (FItems[i].FObject == object)
            return i;
    return -1;
}

// Valid only while the items are in CompareStrings order. On a miss, index is where s belongs,
// which is Count when s sorts after the last line.
bool TStringList::Find(std::string_view s, int& index) const
{
    bool found = false;
    int lo = 0, hi = Count() - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        int c = CompareStrings(FItems[mid].FString, s);
        if (c < 0) {
            lo = mid + 1;
        } else {
            // Goes on to the left after a match so that lo ends at the first of equal lines: in a,
            // b, b, c a search for b hits position 1, then rules out 0 and returns 1.
            hi = mid - 1;
            if (c == 0)
                found = true;
        }
    }
    index = lo;
    return found;
}

void TStringList::Sort()
{
    CustomSort([](TStringList& list, int a, int b) {
        return list.CompareStrings(list.FItems[a].FString, list.FItems[b].FString);
    });
}

// The comparison receives positions in the list as it stood before the call; items move only after
// all comparisons are done, so those positions stay valid throughout.
void TStringList::CustomSort(const TStringListSortCompare& compare)
{
    if (FSorted || FItems.size() < 2)
        return;
    std::vector<int> order(FItems.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    MergeSort(order, [&](int a, int b) { return compare(*this, a, b); });
    // The comparison gets the list itself and could add or delete lines; the positions in order
    // would then no longer match the items moved below.
    if (FItems.size() != order.size())
        throw EStringListError("List changed while sorting");
    std::vector<TStringItem> sorted;
    sorted.reserve(FItems.size());
    for (int i : order)
        sorted.push_back(std::move(FItems[i]));
    FItems.swap(sorted);
    Changed();
}

void TStringList::EndUpdate()
{
    // An unbalanced EndUpdate must not silence the list for good.
    if (FUpdateCount > 0 && --FUpdateCount == 0)
        Changed();
}

void TStringList::LoadFromFile(const std::string& fileName)
{
    std::string bytes = ReadWholeFile(fileName);
    // The file is read and decoded before SetText clears the list, so an exception from either
    // step leaves the old lines in place.
    SetText(Gbk::ToUtf8(bytes));
}

void TStringList::SaveToFile(const std::string& fileName) const
{
    ReplaceFileAtomically(fileName, Gbk::FromUtf8(Text()));
}

void TStringList::Put(int index, const std::string& s)
{
    if (FSorted)
        SortedListError();
    CheckIndex(index);
    FItems[index].FString = s;
    Changed();
}

// Allowed on a sorted list, unlike Put, because objects take no part in the order.
void TStringList::PutObject(int index, TObject* object)
{
    CheckIndex(index);
    FItems[index].FObject = object;
    Changed();
}

// The one comparison behind sorting, searching and name lookup, so all three agree on which
// strings are equal.
int TStringList::CompareStrings(std::string_view a, std::string_view b) const
{
    return FCaseSensitive ? AnsiCompareStr(a, b) : AnsiCompareText(a, b);
}

void TStringList::Changed()
{
    if (FUpdateCount == 0 && OnChange)
        OnChange(this);
}

void TStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= Count())
        IndexError(index);
}

void TStringList::InsertItem(int index, const std::string& s, TObject* object)
{
    // The new item copies s before the vector shifts or reallocates, so s may refer to a line of
    // this same list.
    FItems.insert(FItems.begin() + index, TStringItem{s, object});
    Changed();
}
