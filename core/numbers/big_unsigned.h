#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace brelune {

// A non-negative integer of any size with just the operations that exact conversion
// between decimal texts and extended values needs. Schoolbook algorithms: the operands
// stay below a few thousand limbs, where they are fast enough.
class BigUnsigned {
 public:
  BigUnsigned() = default;
  explicit BigUnsigned(std::uint64_t value);

  static BigUnsigned PowerOfFive(std::uint32_t exponent);

  bool IsZero() const { return limbs_.empty(); }
  std::size_t BitLength() const;
  // Bit `index`; bits beyond the top read as 0.
  bool Bit(std::size_t index) const;
  // Whether any of the bits below `count` is set.
  bool AnyBitBelow(std::size_t count) const;
  // The 64 bits starting at bit `low`, those beyond the top reading as 0.
  std::uint64_t BitsFrom(std::size_t low) const;

  // *this = *this * factor + addend.
  void MultiplyAdd(std::uint32_t factor, std::uint32_t addend);
  void AddOne();
  void ShiftLeft(std::size_t bits);
  void ShiftRight(std::size_t bits);

  friend BigUnsigned operator*(const BigUnsigned& a, const BigUnsigned& b);
  // quotient = a / b, remainder = a % b; b must not be zero.
  static void DivMod(const BigUnsigned& a, const BigUnsigned& b, BigUnsigned& quotient,
                     BigUnsigned& remainder);

  friend std::strong_ordering operator<=>(const BigUnsigned& a, const BigUnsigned& b);
  friend bool operator==(const BigUnsigned& a, const BigUnsigned& b) = default;

 private:
  void Trim();

  std::vector<std::uint32_t> limbs_;  // least significant first, no zero limb on top
};

}  // namespace brelune
