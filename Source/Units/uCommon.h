#pragma once
#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Base/TObject.h"
#include "Platform/Win/WinTypes.h"

// dwData of the ware link record; the linked quote window trusts only records carrying it.
constexpr ULONG_PTR COPYDATA_SECURITY = 0x4F000012;

std::string IfThenStr(bool condition, const std::string& text1, const std::string& text2);

// The trimmed text read as a decimal number and written with FormatFloat's pattern. A text
// that is not a number comes back as it was, so placeholders such as "--" stay visible.
std::string FormatNumberText(const std::string& text, const std::string& pattern);
// FormatNumberText with "0." and as many zeros as digits asks, at most 10.
std::string FormatDecimalText(const std::string& text, int digits);
// "yyyymmdd" becomes "yyyy-mm-dd"; any other text comes back unchanged.
std::string FormatDateText(const std::string& text);
// "hhmmss" becomes "hh:mm:ss"; any other text comes back unchanged.
std::string FormatTimeText(const std::string& text);

// At the first separator: both sides trimmed. Without it: left is the whole text untrimmed
// and right is empty.
void SplitAt(const std::string& text, char separator, std::string& left, std::string& right);
void SplitNameValue(const std::string& text, std::string& name, std::string& value);

// Drops tags ("<BR>" in any case becomes one blank) and, outside tags, blanks and control
// characters; a tag still open at the end stays as it was. Used on every log text.
std::string StripTags(const std::string& text);

// The folder of the module's own shared object, with a trailing '/'.
std::string GetModuleDir();

// The ware link: sends WM_COPYDATA with COPYDATA_SECURITY and the text's first `length` GBK
// bytes plus the terminating zero, and answers the receiver's result (0 for no window).
// The length is clamped to the text and never cuts a double-byte character.
LRESULT SendCopyData(HWND window, const std::string& text, int length, WPARAM wParam);

namespace BaseListDetail {
constexpr int MaxListSize = 134217727;
[[noreturn]] void RaiseIndexError(int index);
[[noreturn]] void RaiseCapacityError(int capacity);
} // namespace BaseListDetail

// A list of pointers. Whether it owns its items is fixed at creation: an owning list deletes
// them when it is cleared or destroyed.
template <class T>
class TBaseList : public TObject {
    static_assert(std::is_object_v<T>, "a pointer list needs an object type to delete its items");

public:
    explicit TBaseList(bool ownsItems) : FOwnsItems(ownsItems) {}
    ~TBaseList() override { Clear(); }
    TBaseList(const TBaseList&) = delete;
    TBaseList& operator=(const TBaseList&) = delete;
    std::string ClassName() const override { return "TBaseList"; }

    // Answers the new item's index. A full list grows by its size, or by 4 below 4.
    int Add(T* item)
    {
        if (FCount == Capacity())
            SetCapacity(Capacity() + (Capacity() < 4 ? 4 : Capacity()));
        FItems[static_cast<std::size_t>(FCount)] = item;
        return FCount++;
    }

    // Raises EListError "List index out of bounds (%d)" outside 0 .. count - 1.
    T* Get(int index) const
    {
        if (index < 0 || index >= FCount)
            BaseListDetail::RaiseIndexError(index);
        return FItems[static_cast<std::size_t>(index)];
    }

    int GetCount() const { return FCount; }
    int Capacity() const { return static_cast<int>(FItems.size()); }
    bool OwnsItems() const { return FOwnsItems; }

    // Raises EListError "List capacity out of bounds (%d)" below the count or above 134217727.
    void SetCapacity(int capacity)
    {
        if (capacity < FCount || capacity > BaseListDetail::MaxListSize)
            BaseListDetail::RaiseCapacityError(capacity);
        FItems.resize(static_cast<std::size_t>(capacity), nullptr);
    }

    // Deletes the items of an owning list, then empties it down to capacity 0.
    void Clear()
    {
        // Taken out first, so an item's destructor never sees a half-cleared list.
        std::vector<T*> items;
        items.swap(FItems);
        const int count = std::exchange(FCount, 0);
        if (FOwnsItems)
            for (int i = 0; i < count; ++i)
                delete items[static_cast<std::size_t>(i)];
    }

private:
    std::vector<T*> FItems;  // sized to the capacity
    bool FOwnsItems;
    int FCount = 0;
};

// The list the XML dictionary managers keep their entries in; it never owns them.
template <class T>
class TFastList : public TBaseList<T> {
public:
    TFastList() : TBaseList<T>(false) {}
    std::string ClassName() const override { return "TFastList"; }
};
