#include "Source/Units/uCommon.h"

#include <algorithm>

#include "Platform/Base/Exception.h"
#include "Platform/Base/Files.h"
#include "Platform/Base/FloatFormat.h"
#include "Platform/Base/Gbk.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"
#include "Platform/Win/Messages.h"
#include "Platform/Win/WindowSystem.h"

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
