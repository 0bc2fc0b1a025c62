#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "Platform/Base/TObject.h"
#include "Platform/VCL/Controls.h"
#include "Platform/Win/WinTypes.h"

class TCustomForm;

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

// A form of the host made by name: the host's class registered under the name, created with no
// owner. nullptr when the host has no such class, or its constructor raised.
TCustomForm* CreateHostForm(const std::string& name);
// Puts the form inside the panel: borderless, a child of the panel and maximised, so that once
// shown it fills the panel.
void EmbedForm(TCustomForm* form, TWinControl* panel);

// The one-line font text "name,size,styles,pitch,colour,charset", e.g.
// "宋体,9,B,0,clBlack,GB2312_CHARSET". Styles are written "BIUS" in that order.
std::string FontToText(const TFont* font);
// Applies a font text to the font, starting from the default font when one is given. Empty
// fields leave their attribute, except the style, which an empty field clears; an unreadable
// number keeps the current value. A field that cannot be applied (an unknown colour) ends the
// reading quietly, keeping what came before. Listeners hear of the change once, at the end.
void TextToFont(const std::string& text, TFont* font, const TFont* defaultFont);
void SetFontFromText(const std::string& text, TFont* font);

// Window tests of the pop-up mouse hook. A window is "inside" a control when it belongs to a
// windowed control within it; the control's own window is not inside it.
bool IsControlHandle(const TWinControl* control, HWND window);
bool IsWindowInControl(const TWinControl* control, HWND window);
// Whether the window is the control's form or inside it. The form is the top of the control's
// tree, so a form embedded in a panel of another counts as that other form.
bool IsWindowInForm(const TControl* control, HWND window);

bool HasPublishedProperty(const TPersistent* component, std::string_view name);
// The class or an ancestor bears the name, ignoring case.
bool InheritsFromClassName(const TPersistent* component, std::string_view className);

// A frame's key navigation defers to the form's active control when the owner owns it: that
// control's Enter-as-Tab and auto drop-down are switched off, its OnKeyDown and OnKeyUp see the
// key, and a kit image button (TQelBitBtn) takes Enter as a click. Answers whether the key was
// consumed (then it is 0).
bool HandleFrameKey(TComponent* owner, WORD& key, TShiftState shift, TCustomForm* form);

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
