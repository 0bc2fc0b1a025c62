/*
 * Moves texts and numbers between UTF-8 strings and fixed-width GBK fields, and reaches
 * module-wide parameters in a way that also works without a host. The writers check that a value
 * fits before copying a byte, so a refused value leaves the body unchanged. The text and number
 * readers share one path: cut the raw bytes, decode and trim, then convert. The JQ functions share
 * one lookup that may yield null, and each then falls back to a neutral result.
 */
#include "Source/Units/uFixedWidth.h"

#include <cstring>

#include "Platform/Base/Gbk.h"
#include "Platform/Base/NumConv.h"
#include "Platform/Base/SysUtils.h"
#include "Source/Units/uModuleFrame.h"
#include "Source/Units/uParams.h"
#include "Source/Units/uShare.h"

namespace FixedWidth {

namespace {

void CheckRange(std::size_t bodySize, std::size_t offset, std::size_t width, const char* what)
{
    // Subtracting after the first test avoids an overflow in offset + width. With a body of 100,
    // offset 90 and width 20, the test is 20 > 10 and the field is refused.
    if (offset > bodySize || width > bodySize - offset)
        throw EInvalidArgument(std::string("字段[") + what + "]超出报文范围");
}

std::string_view FieldBytes(std::string_view record, std::size_t offset, std::size_t width)
{
    if (offset >= record.size())
        return {};
    std::string_view field = record.substr(offset, width);
    const std::size_t zero = field.find('\0');
    if (zero != std::string_view::npos)
        field = field.substr(0, zero);
    // A lead byte whose second byte lies beyond the field is half a character: it goes.
    std::size_t end = 0;
    // With three double-byte characters cut to a width of 5, end moves to 2 and 4, then stops at
    // the lone lead byte, leaving two whole characters.
    while (end < field.size()) {
        const std::size_t size = Gbk::CharSize(field, end);
        if (size == 1 && Gbk::IsLeadByte(static_cast<unsigned char>(field[end])))
            break;
        end += size;
    }
    return field.substr(0, end);
}

} // namespace

void PutText(std::uint8_t* body, std::size_t bodySize, std::size_t offset, std::size_t width,
             const std::string& text, const char* what)
{
    CheckRange(bodySize, offset, width, what);
    const std::string gbk = Gbk::FromUtf8(text);
    if (gbk.size() > width)
        throw EFieldTooLong(Format("%s[%s]超过%d字节,无法发送", {what, text, static_cast<int>(width)}));
    std::memcpy(body + offset, gbk.data(), gbk.size());
}

void PutNumber(std::uint8_t* body, std::size_t bodySize, std::size_t offset, std::size_t width,
               std::int64_t value, const char* what)
{
    if (value < 0)
        throw EFieldTooLong(Format("%s[%d]不能为负数", {what, static_cast<long long>(value)}));
    const std::string digits = std::to_string(value);
    if (digits.size() > width)
        throw EFieldTooLong(Format("%s[%s]超过%d位,无法发送", {what, digits, static_cast<int>(width)}));
    CheckRange(bodySize, offset, width, what);
    // Digits are left-aligned: 42 in a width of 6 writes two bytes, and the other four keep what
    // the caller put there.
    std::memcpy(body + offset, digits.data(), digits.size());
}

std::string Text(std::string_view record, std::size_t offset, std::size_t width)
{
    return Trim(Gbk::ToUtf8(FieldBytes(record, offset, width)));
}

Currency Decimal(std::string_view record, std::size_t offset, std::size_t width)
{
    // An empty or malformed field also gives 0, so callers cannot tell it from a real zero.
    return StrToCurrDef(Text(record, offset, width), Currency(0));
}

std::int64_t Integer(std::string_view record, std::size_t offset, std::size_t width)
{
    return StrToInt64Def(Text(record, offset, width), 0);
}

std::string Char(std::string_view record, std::size_t offset)
{
    if (offset >= record.size())
        return {};
    const char c = record[offset];
    // A byte from 0x80 up is no complete character in GBK or UTF-8, so it reads as empty, like
    // control bytes.
    if (static_cast<unsigned char>(c) <= ' ' || static_cast<unsigned char>(c) >= 0x80)
        return {};
    return std::string(1, c);
}

} // namespace FixedWidth

namespace {

// Folds a missing host and a failing lookup into null, so callers need one test.
TSelfParams* SelfParamsOrNull()
{
    if (ModuleHost == nullptr)
        return nullptr;
    try {
        return GetSelfParams();
    } catch (const Exception&) {
        return nullptr;
    }
}

} // namespace

std::string JQValueText(const std::string& code, std::initializer_list<TVarRec> args)
{
    TSelfParams* params = SelfParamsOrNull();
    if (params == nullptr || params->ValuesClass() == nullptr)
        return code;
    return params->ValuesClass()->GetTextFmt(code, args);
}

std::string JQValueName(const std::string& list, const std::string& code)
{
    TSelfParams* params = SelfParamsOrNull();
    if (params == nullptr || params->ValuesClass() == nullptr)
        return code;
    return params->ValuesClass()->GetValueText(list, code, code);
}

bool JQLogSwitch(int flag)
{
    TSelfParams* params = SelfParamsOrNull();
    // The order matters: LogsTactic is reached only once Preferences is known to be present.
    return params != nullptr && params->Preferences() != nullptr && params->LogsTactic()->GetFlag(flag);
}

void JQAppendLog(const std::string& text, int namedLog)
{
    if (TSelfParams* params = SelfParamsOrNull(); params != nullptr && params->Preferences() != nullptr)
        params->LogsTactic()->AppendLine(text, namedLog);
}

std::string JQModuleCaption()
{
    TSelfParams* params = SelfParamsOrNull();
    return params != nullptr && params->Preferences() != nullptr ? params->Config()->ModuleCaption() : std::string();
}
