#pragma once

// Small helpers over the LCA enumerations. Their ordinals are stored in files
// and compared by order ("this data version or later"), so every enumeration
// is an `enum class` with explicit values and registers its member count
// here; that gives ordinals, range checks, iteration and sets of members
// without casts scattered over the callers.

#include <cstdint>
#include <initializer_list>
#include <type_traits>

// Specialised once per enumeration with `static constexpr int count`.
template <typename E> struct LCAEnumInfo;

#define VARNOK_LCA_ENUM_COUNT(E, N)                                                                          \
    template <> struct LCAEnumInfo<E> {                                                                      \
        static constexpr int count = (N);                                                                    \
    }

// Number of members of an enumeration.
template <typename E> constexpr int EnumCount() noexcept
{
    return LCAEnumInfo<E>::count;
}

// Ordinal of a member: its position from 0 in the declaration.
template <typename E> constexpr int Ord(E e) noexcept
{
    static_assert(std::is_enum_v<E>);
    return static_cast<int>(e);
}

// Whether an ordinal read from outside names a member.
template <typename E> constexpr bool IsValidOrd(int i) noexcept
{
    return i >= 0 && i < EnumCount<E>();
}

// The member of an ordinal; the caller checks it with IsValidOrd first.
template <typename E> constexpr E FromOrd(int i) noexcept
{
    return static_cast<E>(i);
}

// The member of an ordinal, or the fallback when the ordinal names none.
template <typename E> constexpr E FromOrdOr(int i, E fallback) noexcept
{
    return IsValidOrd<E>(i) ? static_cast<E>(i) : fallback;
}

// `for (TLCANorm n : EnumRange<TLCANorm>())` walks the members in order.
template <typename E> class EnumRange
{
  public:
    class iterator
    {
      public:
        constexpr explicit iterator(int i) noexcept : m_i(i) {}
        constexpr E operator*() const noexcept { return static_cast<E>(m_i); }
        constexpr iterator &operator++() noexcept
        {
            ++m_i;
            return *this;
        }
        constexpr bool operator==(const iterator &o) const noexcept { return m_i == o.m_i; }
        constexpr bool operator!=(const iterator &o) const noexcept { return m_i != o.m_i; }

      private:
        int m_i;
    };
    constexpr EnumRange() noexcept : m_first(0), m_end(EnumCount<E>()) {}
    // The members from `first` to `last`, both included.
    constexpr EnumRange(E first, E last) noexcept : m_first(Ord(first)), m_end(Ord(last) + 1) {}
    constexpr iterator begin() const noexcept { return iterator(m_first); }
    constexpr iterator end() const noexcept { return iterator(m_end); }

  private:
    int m_first;
    int m_end;
};

// A set of members of one enumeration (at most 64 members). Asking for an
// ordinal outside the enumeration answers "not a member".
template <typename E> class TEnumSet
{
    static_assert(std::is_enum_v<E>);
    static_assert(EnumCount<E>() <= 64, "a set holds at most 64 members");

  public:
    constexpr TEnumSet() noexcept = default;
    constexpr TEnumSet(std::initializer_list<E> members) noexcept
    {
        for (E e : members)
            m_bits |= bit(Ord(e));
    }
    // Every member from `first` to `last`, both included.
    static constexpr TEnumSet Range(E first, E last) noexcept
    {
        TEnumSet s;
        for (int i = Ord(first); i <= Ord(last); ++i)
            s.m_bits |= bit(i);
        return s;
    }
    static constexpr TEnumSet All() noexcept { return Range(FromOrd<E>(0), FromOrd<E>(EnumCount<E>() - 1)); }

    constexpr bool contains(E e) const noexcept { return containsOrd(Ord(e)); }
    constexpr bool containsOrd(int i) const noexcept { return IsValidOrd<E>(i) && (m_bits & bit(i)) != 0; }
    constexpr bool isEmpty() const noexcept { return m_bits == 0; }
    constexpr int size() const noexcept
    {
        int n = 0;
        for (std::uint64_t b = m_bits; b != 0; b &= b - 1)
            ++n;
        return n;
    }
    constexpr void insert(E e) noexcept { m_bits |= bit(Ord(e)); }
    constexpr void remove(E e) noexcept { m_bits &= ~bit(Ord(e)); }
    constexpr std::uint64_t bits() const noexcept { return m_bits; }

    constexpr TEnumSet operator+(const TEnumSet &o) const noexcept { return fromBits(m_bits | o.m_bits); }
    constexpr TEnumSet operator*(const TEnumSet &o) const noexcept { return fromBits(m_bits & o.m_bits); }
    constexpr TEnumSet operator-(const TEnumSet &o) const noexcept { return fromBits(m_bits & ~o.m_bits); }
    constexpr bool operator==(const TEnumSet &o) const noexcept = default;

    static constexpr TEnumSet fromBits(std::uint64_t b) noexcept
    {
        TEnumSet s;
        s.m_bits = b;
        return s;
    }

    // Members in declaration order, for `for (E e : set)`.
    class iterator
    {
      public:
        constexpr iterator(std::uint64_t bits, int i) noexcept : m_bits(bits), m_i(i) { skip(); }
        constexpr E operator*() const noexcept { return static_cast<E>(m_i); }
        constexpr iterator &operator++() noexcept
        {
            ++m_i;
            skip();
            return *this;
        }
        constexpr bool operator==(const iterator &o) const noexcept { return m_i == o.m_i; }
        constexpr bool operator!=(const iterator &o) const noexcept { return m_i != o.m_i; }

      private:
        constexpr void skip() noexcept
        {
            while (m_i < EnumCount<E>() && (m_bits & (std::uint64_t(1) << m_i)) == 0)
                ++m_i;
        }
        std::uint64_t m_bits;
        int m_i;
    };
    constexpr iterator begin() const noexcept { return iterator(m_bits, 0); }
    constexpr iterator end() const noexcept { return iterator(m_bits, EnumCount<E>()); }

  private:
    static constexpr std::uint64_t bit(int i) noexcept
    {
        return (i >= 0 && i < 64) ? (std::uint64_t(1) << i) : 0;
    }
    std::uint64_t m_bits = 0;
};

// A fixed array with one element per member of an enumeration, indexed by
// the member itself (the C++ form of `array[TEnum] of T`).
template <typename E, typename T> struct TEnumArray {
    T items[EnumCount<E>()];

    constexpr T &operator[](E e) noexcept { return items[Ord(e)]; }
    constexpr const T &operator[](E e) const noexcept { return items[Ord(e)]; }
    static constexpr int size() noexcept { return EnumCount<E>(); }
    constexpr T *begin() noexcept { return items; }
    constexpr T *end() noexcept { return items + EnumCount<E>(); }
    constexpr const T *begin() const noexcept { return items; }
    constexpr const T *end() const noexcept { return items + EnumCount<E>(); }
    friend constexpr bool operator==(const TEnumArray &a, const TEnumArray &b)
    {
        for (int i = 0; i < EnumCount<E>(); ++i)
            if (!(a.items[i] == b.items[i]))
                return false;
        return true;
    }
};
