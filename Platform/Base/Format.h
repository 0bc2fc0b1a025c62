#pragma once
#include "Platform/Base/Currency.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

// One argument of Format, typed as the original runtime's open arrays were. It only views
// text: it lives as long as the call that builds it.
class TVarRec {
public:
    enum class TKind : std::uint8_t { Integer, Int64, UInt64, Extended, Currency, String, Char, Pointer };

    TVarRec(int v) noexcept : FKind(TKind::Integer) { FInt = v; }
    TVarRec(long v) noexcept : FKind(TKind::Int64) { FInt = v; }
    TVarRec(long long v) noexcept : FKind(TKind::Int64) { FInt = v; }
    TVarRec(unsigned v) noexcept : FKind(TKind::UInt64) { FUInt = v; }
    TVarRec(unsigned long v) noexcept : FKind(TKind::UInt64) { FUInt = v; }
    TVarRec(unsigned long long v) noexcept : FKind(TKind::UInt64) { FUInt = v; }
    TVarRec(double v) noexcept : FKind(TKind::Extended) { FExtended = v; }
    TVarRec(long double v) noexcept : FKind(TKind::Extended) { FExtended = v; }
    TVarRec(Currency v) noexcept : FKind(TKind::Currency) { FInt = v.Raw(); }
    TVarRec(char v) noexcept : FKind(TKind::Char) { FChar = v; }
    TVarRec(const char* v) noexcept : FKind(TKind::String), FText(v ? std::string_view(v) : std::string_view()) {}
    TVarRec(std::string_view v) noexcept : FKind(TKind::String), FText(v) {}
    TVarRec(const std::string& v) noexcept : FKind(TKind::String), FText(v) {}
    TVarRec(const void* v) noexcept : FKind(TKind::Pointer) { FPointer = v; }
    TVarRec(std::nullptr_t) noexcept : FKind(TKind::Pointer) { FPointer = nullptr; }
    // No specifier takes a Boolean; refuse it here rather than print it as 1.
    TVarRec(bool) = delete;

    TKind Kind() const noexcept { return FKind; }
    std::int64_t AsInt64() const noexcept { return FInt; }
    std::uint64_t AsUInt64() const noexcept { return FUInt; }
    long double AsExtended() const noexcept { return FExtended; }
    Currency AsCurrency() const noexcept { return Currency::FromRaw(FInt); }
    char AsChar() const noexcept { return FChar; }
    std::string_view AsString() const noexcept { return FText; }
    const void* AsPointer() const noexcept { return FPointer; }

private:
    TKind FKind;
    union {
        std::int64_t FInt;
        std::uint64_t FUInt;
        long double FExtended;
        char FChar;
        const void* FPointer;
    };
    std::string_view FText;
};

// The original runtime's Format: "%" [index ":"] ["-"] [width] ["." precision] type, where
// index, width and precision are digits or '*' (taken from the arguments), and "%%" is '%'.
//   d  integer; precision = minimum digits, zero-padded     u  unsigned integer
//   x  upper-case hex; precision = minimum digits           p  pointer as hex
//   e  "-d.ddddddddddddddE+ddd", precision = digits (15)    f  fixed, precision = decimals (2)
//   g  general, shortest (15 significant)                   n  fixed with ',' thousands (2)
//   m  money: as n, no currency symbol (the module's settings give none)
//   s  text; precision cuts it to that many GBK bytes, never inside a character
// Width pads with blanks on the left (on the right with '-'), counted in GBK bytes. An index
// selects the argument and later specifiers go on from it. Type letters may be upper case.
// Templates come from dictionaries and settings: a malformed specifier, a missing argument
// or one of the wrong type raises EConvertError naming the specifier and its offset.
std::string Format(std::string_view format, std::span<const TVarRec> args);

inline std::string Format(std::string_view format, std::initializer_list<TVarRec> args)
{
    return Format(format, std::span<const TVarRec>(args.begin(), args.size()));
}

template <typename... Args>
    requires(std::constructible_from<TVarRec, const Args&> && ...)
std::string Format(std::string_view format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return Format(format, std::span<const TVarRec>());
    } else {
        const TVarRec list[] = {TVarRec(args)...};
        return Format(format, std::span<const TVarRec>(list));
    }
}
