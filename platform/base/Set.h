#pragma once
// TSet<E>: a small set of enumeration values, as the class library's set types (TShiftState,
// TBorderIcons, TFontStyles) behave: Contains, << to add, >> to remove, ==.

#include <cstdint>
#include <initializer_list>

template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> values) {
    for (const E v : values) bits_ |= Bit(v);
  }

  constexpr bool Contains(E value) const { return (bits_ & Bit(value)) != 0; }
  constexpr bool Empty() const { return bits_ == 0; }
  constexpr TSet& operator<<(E value) {
    bits_ |= Bit(value);
    return *this;
  }
  constexpr TSet& operator>>(E value) {
    bits_ &= ~Bit(value);
    return *this;
  }
  friend constexpr bool operator==(const TSet&, const TSet&) = default;

 private:
  static constexpr std::uint32_t Bit(E value) { return std::uint32_t{1} << static_cast<unsigned>(value); }
  std::uint32_t bits_ = 0;
};
