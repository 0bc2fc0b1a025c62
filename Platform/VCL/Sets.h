#pragma once
#include <cstdint>
#include <initializer_list>

// A set of a small enumeration (at most 32 members), written as the class library writes its
// sets: {akLeft, akTop}. Member n is bit n, so the bits are the set's stored form.
template <class E>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<E> members)
    {
        for (E m : members)
            FBits |= Bit(m);
    }
    static constexpr TSet FromBits(std::uint32_t bits)
    {
        TSet s;
        s.FBits = bits;
        return s;
    }

    constexpr std::uint32_t Bits() const { return FBits; }
    constexpr bool Contains(E m) const { return (FBits & Bit(m)) != 0; }
    constexpr bool Empty() const { return FBits == 0; }
    constexpr TSet& Include(E m)
    {
        FBits |= Bit(m);
        return *this;
    }
    constexpr TSet& Exclude(E m)
    {
        FBits &= ~Bit(m);
        return *this;
    }

    friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(a.FBits | b.FBits); }
    friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(a.FBits & ~b.FBits); }
    friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.FBits & b.FBits); }
    friend constexpr bool operator==(TSet, TSet) = default;

private:
    static constexpr std::uint32_t Bit(E m) { return 1u << static_cast<unsigned>(m); }
    std::uint32_t FBits = 0;
};
