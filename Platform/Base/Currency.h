#pragma once
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

// Money as the original runtime kept it: a 64-bit count of ten-thousandths. Sums and
// differences are exact; products and quotients round half to even at the fourth decimal.
// Overflow and division by zero raise EInvalidOperation instead of wrapping silently.
class Currency {
public:
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() noexcept = default;

    // Whole units: Currency c = 5 is 5.0000.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    constexpr Currency(T units) : FValue(RawFromUnits(units))
    {
    }

    // Rounds the value times 10000 half to even, as the floating-point unit stored it.
    template <std::floating_point T>
    explicit Currency(T value) : FValue(RawFromExtended(static_cast<long double>(value)))
    {
    }

    static constexpr Currency FromRaw(std::int64_t raw) noexcept
    {
        Currency c;
        c.FValue = raw;
        return c;
    }
    static constexpr Currency MaxValue() noexcept { return FromRaw(std::numeric_limits<std::int64_t>::max()); }
    static constexpr Currency MinValue() noexcept { return FromRaw(std::numeric_limits<std::int64_t>::min()); }

    constexpr std::int64_t Raw() const noexcept { return FValue; }
    double ToDouble() const noexcept;
    long double ToExtended() const noexcept;

    // The shortest exact text: "1234.56", "1234", "-0.5" (as CurrToStr).
    std::string ToString() const;
    // Text as StrToCurr reads it; bad text raises EConvertError.
    static Currency Parse(std::string_view text);
    static bool TryParse(std::string_view text, Currency& value) noexcept;

    friend Currency operator+(Currency a, Currency b)
    {
        std::int64_t r;
        if (__builtin_add_overflow(a.FValue, b.FValue, &r))
            RaiseOverflow();
        return FromRaw(r);
    }
    friend Currency operator-(Currency a, Currency b)
    {
        std::int64_t r;
        if (__builtin_sub_overflow(a.FValue, b.FValue, &r))
            RaiseOverflow();
        return FromRaw(r);
    }
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator/(Currency a, Currency b);
    Currency operator-() const
    {
        if (FValue == std::numeric_limits<std::int64_t>::min())
            RaiseOverflow();
        return FromRaw(-FValue);
    }
    Currency& operator+=(Currency b) { return *this = *this + b; }
    Currency& operator-=(Currency b) { return *this = *this - b; }
    Currency& operator*=(Currency b) { return *this = *this * b; }
    Currency& operator/=(Currency b) { return *this = *this / b; }

    friend constexpr bool operator==(Currency, Currency) noexcept = default;
    friend constexpr auto operator<=>(Currency, Currency) noexcept = default;

private:
    template <std::integral T>
    static constexpr std::int64_t RawFromUnits(T units)
    {
        constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / Scale;
        if constexpr (std::is_signed_v<T>) {
            if (units > limit || units < -limit)
                RaiseOverflow();
        } else {
            if (units > static_cast<std::uint64_t>(limit))
                RaiseOverflow();
        }
        return static_cast<std::int64_t>(units) * Scale;
    }
    static std::int64_t RawFromExtended(long double value);
    [[noreturn]] static void RaiseOverflow();

    std::int64_t FValue = 0;
};
