#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace brelune {

// A non-negative integer of any size for the exact decimal values. The values met in the
// ranked searches (candidate significands below 2^17, their products, sums and the cross
// products of a comparison) fit the four inline 64-bit limbs, so the usual operation
// allocates nothing; larger ones move to the heap. Schoolbook algorithms throughout.
class ExactNatural {
 public:
  ExactNatural() = default;
  explicit ExactNatural(std::uint64_t value);
  ExactNatural(const ExactNatural& other);
  ExactNatural(ExactNatural&& other) noexcept;
  ExactNatural& operator=(const ExactNatural& other);
  ExactNatural& operator=(ExactNatural&& other) noexcept;
  ~ExactNatural();

  bool IsZero() const { return size_ == 0; }
  bool IsOne() const { return size_ == 1 && Data()[0] == 1; }
  std::size_t LimbCount() const { return size_; }
  // Limb `index` (least significant first); limbs beyond the top read as 0.
  std::uint64_t Limb(std::size_t index) const { return index < size_ ? Data()[index] : 0; }
  std::size_t BitLength() const;
  // Whether the value is even; zero is.
  bool IsEven() const { return size_ == 0 || (Data()[0] & 1u) == 0; }

  // *this = *this * factor + addend.
  void MultiplyAdd(std::uint64_t factor, std::uint64_t addend);
  // *this *= 10^exponent.
  void MultiplyByPowerOfTen(std::uint64_t exponent);
  void ShiftLeft(std::size_t bits);
  void ShiftRight(std::size_t bits);
  // *this /= divisor, returning the remainder; divisor must not be zero.
  std::uint64_t DivideSmall(std::uint64_t divisor);
  // The number of trailing zero bits; 0 for zero.
  std::size_t TrailingZeroBits() const;

  friend ExactNatural operator+(const ExactNatural& a, const ExactNatural& b);
  // a - b; a must not be smaller than b.
  friend ExactNatural operator-(const ExactNatural& a, const ExactNatural& b);
  friend ExactNatural operator*(const ExactNatural& a, const ExactNatural& b);
  // quotient = a / b, remainder = a % b; b must not be zero.
  static void DivMod(const ExactNatural& a, const ExactNatural& b, ExactNatural& quotient,
                     ExactNatural& remainder);
  static ExactNatural Gcd(ExactNatural a, ExactNatural b);
  static ExactNatural PowerOfTen(std::uint64_t exponent);

  friend std::strong_ordering operator<=>(const ExactNatural& a, const ExactNatural& b);
  friend bool operator==(const ExactNatural& a, const ExactNatural& b);

  // Plain decimal digits, "0" for zero.
  std::string ToDecimal() const;
  // The value as mantissa x 2^exponent with the mantissa its top 64 bits, the rest cut off
  // (a relative error below 2^-63); exact when the value has at most 64 bits.
  void TopBits(std::uint64_t& mantissa, std::int64_t& exponent) const;

 private:
  static constexpr std::size_t kInline = 4;

  const std::uint64_t* Data() const { return room_ == 0 ? inline_ : heap_; }
  std::uint64_t* Data() { return room_ == 0 ? inline_ : heap_; }
  // Room for `count` limbs, the present ones kept; returns the storage.
  std::uint64_t* Reserve(std::size_t count);
  // Back to the inline limbs, the heap's block given back (the limbs are not kept).
  void Release();
  void Trim();

  std::uint32_t size_ = 0;  // limbs in use, no zero limb on top
  std::uint32_t room_ = 0;  // the heap block's limbs, 0 while the limbs are inline
  // The inline limbs and the heap's block share their place: a decimal of thousands in a
  // side takes 56 bytes rather than 80.
  union {
    std::uint64_t inline_[kInline] = {};
    std::uint64_t* heap_;
  };
};

}  // namespace brelune
