#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "Platform/Base/Currency.h"
#include "Platform/Base/Exception.h"
#include "Platform/Base/Format.h"

// A value that does not fit the fixed-width field it must travel in. Requests are refused with
// it before anything is sent: a cut ware id or order number names another ware or order, a cut
// number another amount.
YJ_DECLARE_EXCEPTION(EFieldTooLong, Exception);

// Reading and writing the fields of fixed-width bodies and records. Offsets and widths count
// bytes of the GBK text as it travels; the texts handed in and out are UTF-8.
namespace FixedWidth {

// Writes the GBK form of text at offset: at most width bytes, the bytes after it untouched.
// A text longer than its field raises EFieldTooLong naming the field (`what`).
void PutText(std::uint8_t* body, std::size_t bodySize, std::size_t offset, std::size_t width,
             const std::string& text, const char* what);

// The whole number as decimal digits; negative or longer than width digits raises
// EFieldTooLong.
void PutNumber(std::uint8_t* body, std::size_t bodySize, std::size_t offset, std::size_t width,
               std::int64_t value, const char* what);

// The field's text: the bytes up to the first zero byte, never ending inside a double-byte
// character, decoded and trimmed. Bytes beyond the record read as zero.
std::string Text(std::string_view record, std::size_t offset, std::size_t width);
// The field read as a decimal number; 0 when it is not one.
Currency Decimal(std::string_view record, std::size_t offset, std::size_t width);
// The field read as a whole number; 0 when it is not one.
std::int64_t Integer(std::string_view record, std::size_t offset, std::size_t width);
// The field's one byte as a text of one character; empty for a zero byte or a blank.
std::string Char(std::string_view record, std::size_t offset);

} // namespace FixedWidth

// The value text of the dictionary formatted with args ("v" codes); the code itself while the
// module has no parameter object or host.
std::string JQValueText(const std::string& code, std::initializer_list<TVarRec> args);
// The display name of a coded value in a value list; the code itself when unknown.
std::string JQValueName(const std::string& list, const std::string& code);
// Whether a log switch of the preferences is on (false without a host), and appending to that
// named log.
bool JQLogSwitch(int flag);
void JQAppendLog(const std::string& text, int namedLog);
// The preference ModuleCaption ("" without a host).
std::string JQModuleCaption();
