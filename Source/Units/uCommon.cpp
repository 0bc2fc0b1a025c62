#include "Source/Units/uCommon.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/FloatFormat.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/VCL/Forms.h"
#include "Platform/VCL/TypInfo.h"
#include "Platform/Win/Messages.h"
#include "Platform/Win/WindowSystem.h"
#include "Source/Units/uShare.h"

namespace {

constexpr char DateSeparator = '-';
constexpr char TimeSeparator = ':';

// Only a text of single-byte characters is cut by position; a double-byte character would
// otherwise be split.
bool IsPlainText(const std::string& text, std::size_t size)
{
    return text.size() == size &&
           std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

struct TCharsetIdent {
    TFontCharset Charset;
    const char* Ident;
};

// The character sets as the class library names them.
constexpr TCharsetIdent CharsetIdents[] = {
    {0, "ANSI_CHARSET"},        {1, "DEFAULT_CHARSET"},     {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},        {128, "SHIFTJIS_CHARSET"},  {129, "HANGEUL_CHARSET"},
    {130, "JOHAB_CHARSET"},     {134, "GB2312_CHARSET"},    {136, "CHINESEBIG5_CHARSET"},
    {161, "GREEK_CHARSET"},     {162, "TURKISH_CHARSET"},   {163, "VIETNAMESE_CHARSET"},
    {177, "HEBREW_CHARSET"},    {178, "ARABIC_CHARSET"},    {186, "BALTIC_CHARSET"},
    {204, "RUSSIAN_CHARSET"},   {222, "THAI_CHARSET"},      {238, "EASTEUROPE_CHARSET"},
    {255, "OEM_CHARSET"},
};

std::string CharsetToText(TFontCharset charset)
{
    for (const TCharsetIdent& c : CharsetIdents)
        if (c.Charset == charset)
            return c.Ident;
    return IntToStr(charset);
}

bool TextToCharset(const std::string& text, TFontCharset& charset)
{
    for (const TCharsetIdent& c : CharsetIdents) {
        if (SameText(c.Ident, text)) {
            charset = c.Charset;
            return true;
        }
    }
    int number = 0;
    if (!TryStrToInt(text, number) || number < 0 || number > 255)
        return false;
    charset = static_cast<TFontCharset>(number);
    return true;
}

constexpr struct {
    TFontStyle Style;
    char Letter;
} StyleLetters[] = {{fsBold, 'B'}, {fsItalic, 'I'}, {fsUnderline, 'U'}, {fsStrikeOut, 'S'}};

// Holds the font's listeners back while a font text is applied, then tells them once.
class TFontChangeHold {
public:
    explicit TFontChangeHold(TFont& font) : FFont(font), FOnChange(std::exchange(font.OnChange, nullptr)) {}
    ~TFontChangeHold()
    {
        FFont.OnChange = FOnChange;
        if (FOnChange)
            FOnChange(&FFont);
    }
    TFontChangeHold(const TFontChangeHold&) = delete;
    TFontChangeHold& operator=(const TFontChangeHold&) = delete;

private:
    TFont& FFont;
    std::function<void(TObject*)> FOnChange;
};

void ApplyFontField(TFont& font, int position, const std::string& field)
{
    int number = 0;
    switch (position) {
    case 1:
        if (!field.empty())
            font.SetName(field);
        break;
    case 2:
        if (!field.empty() && TryStrToInt(field, number))
            font.SetSize(number);
        break;
    case 3: {
        TFontStyles style;
        for (const char c : UpperCase(field))
            for (const auto& s : StyleLetters)
                if (c == s.Letter)
                    style.Include(s.Style);
        font.SetStyle(style);
        break;
    }
    case 4:
        if (!field.empty() && TryStrToInt(field, number) && number >= fpDefault && number <= fpFixed)
            font.SetPitch(static_cast<TFontPitch>(number));
        break;
    case 5:
        if (!field.empty())
            font.SetColor(StringToColor(field));
        break;
    case 6: {
        TFontCharset charset = font.Charset();
        if (!field.empty() && TextToCharset(field, charset))
            font.SetCharset(charset);
        break;
    }
    default:
        break;
    }
}

bool OwnWindow(const TWinControl* control, HWND window)
{
    // Handle() only reads an allocated handle.
    return control && window != 0 && control->HandleAllocated() &&
           const_cast<TWinControl*>(control)->Handle() == window;
}

// Windows' IsChild: the window belongs to a windowed control somewhere below the control.
bool IsDescendantWindow(const TWinControl* control, HWND window)
{
    const TWinControl* inner = FindControl(window);
    if (!inner)
        return false;
    for (const TWinControl* p = inner->Parent(); p; p = p->Parent())
        if (p == control)
            return true;
    return false;
}

void SetBooleanIfPublished(TPersistent* component, std::string_view name, bool value)
{
    const TPropInfo* p = GetPropInfo(component, name);
    if (p && p->IsBoolean() && p->SetOrd)
        p->SetOrd(*component, value ? 1 : 0);
}

} // namespace

std::string IfThenStr(bool condition, const std::string& text1, const std::string& text2)
{
    return condition ? text1 : text2;
}

std::string FormatNumberText(const std::string& text, const std::string& pattern)
{
    long double value = 0;
    if (!TryStrToFloat(Trim(text), value))
        return text;
    return FormatFloat(pattern, value);
}

std::string FormatDecimalText(const std::string& text, int digits)
{
    return FormatNumberText(text, "0." + std::string(static_cast<std::size_t>(std::clamp(digits, 0, 10)), '0'));
}

std::string FormatDateText(const std::string& text)
{
    if (!IsPlainText(text, 8))
        return text;
    return text.substr(0, 4) + DateSeparator + text.substr(4, 2) + DateSeparator + text.substr(6, 2);
}

std::string FormatTimeText(const std::string& text)
{
    if (!IsPlainText(text, 6))
        return text;
    return text.substr(0, 2) + TimeSeparator + text.substr(2, 2) + TimeSeparator + text.substr(4, 2);
}

void SplitAt(const std::string& text, char separator, std::string& left, std::string& right)
{
    const std::size_t at = text.find(separator);
    if (at == std::string::npos) {
        left = text;
        right.clear();
        return;
    }
    // right first: text may be the caller's left or right.
    std::string after = Trim(std::string_view(text).substr(at + 1));
    left = Trim(std::string_view(text).substr(0, at));
    right = std::move(after);
}

void SplitNameValue(const std::string& text, std::string& name, std::string& value)
{
    SplitAt(text, '=', name, value);
}

std::string StripTags(const std::string& text)
{
    std::string result;
    std::string tag;
    bool inTag = false;
    // Byte by byte is safe: '<', '>' and bytes up to ' ' never occur inside a UTF-8 character.
    for (const char c : text) {
        if (c == '<') {
            inTag = true;
            tag.assign(1, c);
        } else if (inTag) {
            tag += c;
            if (c == '>') {
                if (SameText(tag, "<BR>"))
                    result += ' ';
                inTag = false;
                tag.clear();
            }
        } else if (static_cast<unsigned char>(c) > ' ') {
            result += c;
        }
    }
    if (inTag)
        result += tag;
    return result;
}

std::string GetModuleDir()
{
    // Any address inside this shared object names its file.
    return ExtractFilePath(GetModuleFileName(reinterpret_cast<const void*>(&GetModuleDir)));
}

LRESULT SendCopyData(HWND window, const std::string& text, int length, WPARAM wParam)
{
    if (window == 0)
        return 0;
    const std::string gbk = Gbk::FromUtf8(text);
    const std::size_t wanted = length > 0 ? static_cast<std::size_t>(length) : 0;
    std::string payload(Gbk::CutBytes(gbk, std::min(wanted, gbk.size())));
    payload.push_back('\0');
    COPYDATASTRUCT data;
    data.dwData = COPYDATA_SECURITY;
    data.cbData = static_cast<DWORD>(payload.size());
    data.lpData = payload.data();
    return SendMessage(window, WM_COPYDATA, wParam, reinterpret_cast<LPARAM>(&data));
}

TCustomForm* CreateHostForm(const std::string& name)
{
    if (!ModuleHost)
        return nullptr;
    try {
        const TMetaClass* formClass = ModuleHost->GetFormClass(name);
        if (!formClass || !formClass->Create)
            return nullptr;
        TObject* made = formClass->Create(nullptr);
        if (auto* form = dynamic_cast<TCustomForm*>(made))
            return form;
        // A class registered under a form's name that makes something else is no form to show.
        if (auto* other = dynamic_cast<TPersistent*>(made))
            other->Free();
        else
            delete made;
    } catch (...) {
        // The host's form failed to build; the page simply goes without it.
    }
    return nullptr;
}

void EmbedForm(TCustomForm* form, TWinControl* panel)
{
    if (!form || !panel)
        return;
    form->SetBorderStyle(bsNone);
    // Windows here have no parent apart from their control's, so the form joins the panel's
    // children; filling the client area keeps it maximised as the panel resizes.
    form->SetParent(panel);
    form->SetAlign(alClient);
    form->SetWindowState(wsMaximized);
}

std::string FontToText(const TFont* font)
{
    if (!font)
        return {};
    std::string style;
    for (const auto& s : StyleLetters)
        if (font->Style().Contains(s.Style))
            style += s.Letter;
    return font->Name() + "," + IntToStr(font->Size()) + "," + style + "," + IntToStr(static_cast<int>(font->Pitch())) +
           "," + ColorToString(font->Color()) + "," + CharsetToText(font->Charset());
}

void TextToFont(const std::string& text, TFont* font, const TFont* defaultFont)
{
    if (!font)
        return;
    TFontChangeHold hold(*font);
    if (defaultFont && defaultFont != font)
        font->Assign(*defaultFont);
    try {
        std::size_t start = 0;
        for (int position = 1; position <= 6 && start <= text.size(); ++position) {
            const std::size_t comma = text.find(',', start);
            const std::size_t end = comma == std::string::npos ? text.size() : comma;
            ApplyFontField(*font, position, Trim(std::string_view(text).substr(start, end - start)));
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    } catch (const Exception&) {
        // A settings file with a field this platform cannot read keeps what was read before it.
    }
}

void SetFontFromText(const std::string& text, TFont* font)
{
    TextToFont(text, font, nullptr);
}

bool IsControlHandle(const TWinControl* control, HWND window)
{
    return OwnWindow(control, window);
}

bool IsWindowInControl(const TWinControl* control, HWND window)
{
    // Every window here is a windowed control's, so the windows inside a control are exactly
    // those of the windowed controls below it, however deep.
    return control && window != 0 && !OwnWindow(control, window) && IsDescendantWindow(control, window);
}

bool IsWindowInForm(const TControl* control, HWND window)
{
    const TCustomForm* form = control ? GetParentForm(control) : nullptr;
    if (!form)
        return false;
    // The form is the top of its control tree, and windows here have no parents but their
    // controls': no outer window can hold it.
    return OwnWindow(form, window) || IsWindowInControl(form, window);
}

bool HasPublishedProperty(const TPersistent* component, std::string_view name)
{
    return IsPublishedProp(component, name);
}

bool InheritsFromClassName(const TPersistent* component, std::string_view className)
{
    return component && component->InheritsFrom(className);
}

bool HandleFrameKey(TComponent* owner, WORD& key, TShiftState shift, TCustomForm* form)
{
    if (!owner || !form || !form->ActiveControl())
        return false;
    TComponent* active = form->ActiveControl();
    if (active->Owner() != owner)
        return false;
    SetBooleanIfPublished(active, "TabOnEnter", false);
    SetBooleanIfPublished(active, "AutoDropDown", false);
    // Copies: a handler may replace itself.
    if (TKeyEvent* handler = GetMethodProp<TKeyEvent>(active, "OnKeyDown"); handler && *handler) {
        TKeyEvent call = *handler;
        call(active, key, shift);
    }
    if (TKeyEvent* handler = GetMethodProp<TKeyEvent>(active, "OnKeyUp"); handler && *handler) {
        TKeyEvent call = *handler;
        call(active, key, shift);
    }
    if (key != VK_RETURN || !InheritsFromClassName(active, "TQelBitBtn") || !HasPublishedProperty(active, "OnClick"))
        return false;
    key = 0;
    if (TNotifyEvent* handler = GetMethodProp<TNotifyEvent>(active, "OnClick"); handler && *handler) {
        TNotifyEvent call = *handler;
        call(active);
    }
    return true;
}

namespace BaseListDetail {

void RaiseIndexError(int index)
{
    throw EListError("List index out of bounds (" + IntToStr(index) + ")");
}

void RaiseCapacityError(int capacity)
{
    throw EListError("List capacity out of bounds (" + IntToStr(capacity) + ")");
}

} // namespace BaseListDetail
