#include "Source/Units/uLogsClass.h"

#include <array>
#include <string_view>

#include "Platform/Base/SysUtils.h"
#include "Source/Units/uCommon.h"
#include "Source/Units/uSysLogManager.h"

namespace {

// Longer names first, so "PASSWORD" is not taken for a shorter one.
constexpr std::array<std::string_view, 4> SecretNames = {"PASSWORD", "TRADPWD", "PASSWD", "PWD"};
constexpr std::string_view SecretMask = "******";

bool IsNameChar(unsigned char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

// A password may hold blanks and any punctuation, so only a control byte (the 0x04 field
// separator among them) or the end of the text ends its value.
bool EndsValue(unsigned char c)
{
    return c < 0x20;
}

bool MatchesAt(const std::string& text, std::size_t at, std::string_view name)
{
    return text.size() - at >= name.size() && SameText(std::string_view(text).substr(at, name.size()), name);
}

// Where the value of a secret field named at `at` begins, or npos when no field starts there.
std::size_t SecretValueAt(const std::string& text, std::size_t at)
{
    if (at > 0 && IsNameChar(static_cast<unsigned char>(text[at - 1])))
        return std::string::npos;
    for (std::string_view name : SecretNames) {
        if (!MatchesAt(text, at, name))
            continue;
        std::size_t i = at + name.size();
        while (i < text.size() && text[i] == ' ')
            ++i;
        if (i >= text.size() || (text[i] != '=' && text[i] != ':'))
            return std::string::npos;
        ++i;
        while (i < text.size() && text[i] == ' ')
            ++i;
        return i;
    }
    return std::string::npos;
}

} // namespace

std::string MaskSecrets(const std::string& text)
{
    std::string result;
    result.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t value = SecretValueAt(text, i);
        if (value == std::string::npos) {
            result += text[i++];
            continue;
        }
        std::size_t end = value;
        while (end < text.size() && !EndsValue(static_cast<unsigned char>(text[end])))
            ++end;
        result.append(text, i, value - i);
        if (end > value)
            result += SecretMask;
        i = end;
    }
    return result;
}

std::string LogText(const std::string& text)
{
    // Masked first: stripping drops the blanks and control characters that end a value.
    return StripTags(MaskSecrets(text));
}

void TLogsClass::Error(const std::string& text) const
{
    GetSysLogManager()->Error(LogText(text), FLogFileName);
}

void TLogsClass::Info(const std::string& text) const
{
    GetSysLogManager()->Info(LogText(text), FLogFileName);
}

void TLogsClass::InfoTo(const std::string& text, const std::string& fileName) const
{
    GetSysLogManager()->Info(LogText(text), fileName);
}
