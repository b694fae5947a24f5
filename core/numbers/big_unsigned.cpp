/*
 * Keeps an unsigned integer of any size as 32-bit limbs, lowest limb first, and supplies the exact
 * arithmetic on it: powers of five, shifts, products, long division and reading single bits or
 * 64-bit windows. Zero is the empty limb vector and the highest limb of any other value is
 * nonzero. Comparison, bit length and division rely on that form, so operations that may leave
 * high zero limbs finish with Trim. Products and quotients are built in fresh vectors, while
 * MultiplyAdd, AddOne and the shifts change the object in place.
 */
#include "core/numbers/big_unsigned.h"

#include <algorithm>
#include <bit>

namespace brelune {

namespace {
constexpr int kLimbBits = 32;
}

BigUnsigned::BigUnsigned(std::uint64_t value) {
  while (value != 0) {
    limbs_.push_back(static_cast<std::uint32_t>(value));
    value >>= kLimbBits;
  }
}

// Up to 27 the power fits 64 bits. Above that, repeated squaring raises 5^13 to exponent / 13 and
// the remainder is multiplied in last: for 30, blocks is 2 and rest is 4, giving (5^13)^2 * 625.
BigUnsigned BigUnsigned::PowerOfFive(std::uint32_t exponent) {
  // 5^13 is the largest power of five that fits a limb.
  constexpr std::uint32_t kFiveTo13 = 1220703125u;
  if (exponent <= 27) {
    std::uint64_t small = 1;
    for (std::uint32_t i = 0; i < exponent; ++i) small *= 5;
    return BigUnsigned(small);
  }
  BigUnsigned result(1);
  BigUnsigned square(kFiveTo13);
  std::uint32_t rest = exponent % 13;
  std::uint32_t blocks = exponent / 13;
  while (blocks != 0) {
    if (blocks & 1u) result = result * square;
    blocks >>= 1;
    if (blocks != 0) square = square * square;
  }
  std::uint32_t tail = 1;
  for (std::uint32_t i = 0; i < rest; ++i) tail *= 5;
  // The tail is at most 5^12, so it fits one limb.
  result.MultiplyAdd(tail, 0);
  return result;
}

std::size_t BigUnsigned::BitLength() const {
  if (limbs_.empty()) return 0;
  return limbs_.size() * kLimbBits - static_cast<std::size_t>(std::countl_zero(limbs_.back()));
}

bool BigUnsigned::Bit(std::size_t index) const {
  const std::size_t limb = index / kLimbBits;
  if (limb >= limbs_.size()) return false;
  return (limbs_[limb] >> (index % kLimbBits)) & 1u;
}

// Tells whether a right shift by count would drop a nonzero part. Positions beyond the top limb
// count as zero.
bool BigUnsigned::AnyBitBelow(std::size_t count) const {
  const std::size_t whole = std::min(count / kLimbBits, limbs_.size());
  for (std::size_t i = 0; i < whole; ++i)
    if (limbs_[i] != 0) return true;
  const std::size_t part = count % kLimbBits;
  if (part == 0 || whole >= limbs_.size()) return false;
  return (limbs_[whole] & ((std::uint32_t{1} << part) - 1)) != 0;
}

std::uint64_t BigUnsigned::BitsFrom(std::size_t low) const {
  std::uint64_t result = 0;
  const std::size_t limb = low / kLimbBits;
  const unsigned shift = low % kLimbBits;
  // Three limbs cover any 64-bit window that is not limb-aligned.
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t i = limb + k;
    if (i >= limbs_.size()) break;
    const std::uint64_t v = limbs_[i];
    // Where this limb's bit 0 lands in the result. For low = 40 the start is limb 1 with shift 8,
    // so the three positions are -8, 24 and 56.
    const int position = static_cast<int>(k * kLimbBits) - static_cast<int>(shift);
    // An aligned window reaches position 64 at its third limb, and shifting a 64-bit value by 64
    // is undefined.
    if (position >= 64) break;
    result |= position >= 0 ? v << position : v >> -position;
  }
  return result;
}

void BigUnsigned::MultiplyAdd(std::uint32_t factor, std::uint32_t addend) {
  std::uint64_t carry = addend;
  for (auto& limb : limbs_) {
    // Cannot overflow: the largest product plus the largest carry stays below 2^64.
    const std::uint64_t t = static_cast<std::uint64_t>(limb) * factor + carry;
    limb = static_cast<std::uint32_t>(t);
    carry = t >> kLimbBits;
  }
  if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
  Trim();
}

void BigUnsigned::AddOne() {
  // A limb that wraps to 0 passes the carry on. If all of them wrap, or the value was zero, a new
  // top limb of 1 is needed.
  for (auto& limb : limbs_)
    if (++limb != 0) return;
  limbs_.push_back(1);
}

void BigUnsigned::ShiftLeft(std::size_t bits) {
  // Zero must stay empty; inserting low limbs below would break that form.
  if (limbs_.empty() || bits == 0) return;
  const std::size_t whole = bits / kLimbBits;
  const unsigned part = bits % kLimbBits;
  if (part != 0) {
    std::uint32_t carry = 0;
    for (auto& limb : limbs_) {
      const std::uint32_t next = limb >> (kLimbBits - part);
      limb = (limb << part) | carry;
      carry = next;
    }
    if (carry != 0) limbs_.push_back(carry);
  }
  limbs_.insert(limbs_.begin(), whole, 0);
}

void BigUnsigned::ShiftRight(std::size_t bits) {
  const std::size_t whole = bits / kLimbBits;
  if (whole >= limbs_.size()) {
    limbs_.clear();
    return;
  }
  limbs_.erase(limbs_.begin(), limbs_.begin() + static_cast<std::ptrdiff_t>(whole));
  const unsigned part = bits % kLimbBits;
  if (part != 0) {
    for (std::size_t i = 0; i < limbs_.size(); ++i) {
      // Going upwards, the next limb is read before it is itself shifted.
      const std::uint32_t high = i + 1 < limbs_.size() ? limbs_[i + 1] : 0;
      limbs_[i] = (limbs_[i] >> part) | (high << (kLimbBits - part));
    }
  }
  Trim();
}

BigUnsigned operator*(const BigUnsigned& a, const BigUnsigned& b) {
  BigUnsigned product;
  if (a.IsZero() || b.IsZero()) return product;
  product.limbs_.assign(a.limbs_.size() + b.limbs_.size(), 0);
  for (std::size_t i = 0; i < a.limbs_.size(); ++i) {
    std::uint64_t carry = 0;
    const std::uint64_t ai = a.limbs_[i];
    for (std::size_t j = 0; j < b.limbs_.size(); ++j) {
      // The worst case, (2^32-1)^2 + 2*(2^32-1), is exactly 2^64-1, so the sum just fits.
      const std::uint64_t t = ai * b.limbs_[j] + product.limbs_[i + j] + carry;
      product.limbs_[i + j] = static_cast<std::uint32_t>(t);
      carry = t >> kLimbBits;
    }
    // Earlier rows end one limb lower, so this position is still 0 and can be assigned rather than
    // added to.
    product.limbs_[i + b.limbs_.size()] = static_cast<std::uint32_t>(carry);
  }
  product.Trim();
  return product;
}

// Long division after Knuth (Algorithm D), with 32-bit digits.
void BigUnsigned::DivMod(const BigUnsigned& a, const BigUnsigned& b, BigUnsigned& quotient,
                         BigUnsigned& remainder) {
  // The divisor must not be zero. The quotient must not be the same object as a, since it is
  // cleared here before a is copied.
  if (a < b) {
    quotient = BigUnsigned();
    remainder = a;
    return;
  }
  const std::size_t n = b.limbs_.size();
  const std::size_t m = a.limbs_.size();
  if (n == 1) {
    const std::uint64_t d = b.limbs_[0];
    std::vector<std::uint32_t> q(m);
    std::uint64_t r = 0;
    for (std::size_t i = m; i-- > 0;) {
      // r stays below d, so the partial quotient fits one limb.
      const std::uint64_t cur = (r << kLimbBits) | a.limbs_[i];
      q[i] = static_cast<std::uint32_t>(cur / d);
      r = cur % d;
    }
    quotient.limbs_ = std::move(q);
    quotient.Trim();
    remainder = BigUnsigned(r);
    return;
  }

  // Shifting both operands until the divisor's top bit is set keeps each estimated quotient digit
  // close to the true one. The quotient is unaffected; the remainder is shifted back at the end.
  const int s = std::countl_zero(b.limbs_.back());
  std::vector<std::uint32_t> vn(n);
  for (std::size_t i = n - 1; i > 0; --i)
    vn[i] = (b.limbs_[i] << s) |
            (s == 0 ? 0
                    : static_cast<std::uint32_t>(static_cast<std::uint64_t>(b.limbs_[i - 1]) >>
                                                 (kLimbBits - s)));
  vn[0] = b.limbs_[0] << s;
  std::vector<std::uint32_t> un(m + 1);
  un[m] = s == 0 ? 0
                 : static_cast<std::uint32_t>(static_cast<std::uint64_t>(a.limbs_[m - 1]) >>
                                              (kLimbBits - s));
  for (std::size_t i = m - 1; i > 0; --i)
    un[i] = (a.limbs_[i] << s) |
            (s == 0 ? 0
                    : static_cast<std::uint32_t>(static_cast<std::uint64_t>(a.limbs_[i - 1]) >>
                                                 (kLimbBits - s)));
  un[0] = a.limbs_[0] << s;

  constexpr std::uint64_t kBase = std::uint64_t{1} << kLimbBits;
  std::vector<std::uint32_t> q(m - n + 1);
  for (std::size_t j = m - n + 1; j-- > 0;) {
    const std::uint64_t top = (static_cast<std::uint64_t>(un[j + n]) << kLimbBits) | un[j + n - 1];
    std::uint64_t qhat = top / vn[n - 1];
    std::uint64_t rhat = top % vn[n - 1];
    // The divisor's second limb corrects the estimate. Once rhat reaches 2^32 the test can no
    // longer succeed, and shifting rhat would overflow.
    while (qhat >= kBase || qhat * vn[n - 2] > ((rhat << kLimbBits) | un[j + n - 2])) {
      --qhat;
      rhat += vn[n - 1];
      if (rhat >= kBase) break;
    }
    std::int64_t borrow = 0;
    std::int64_t t = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t p = qhat * vn[i];
      t = static_cast<std::int64_t>(un[i + j]) - borrow -
          static_cast<std::int64_t>(p & 0xFFFFFFFFu);
      un[i + j] = static_cast<std::uint32_t>(t);
      // A negative t shifts to -1, which adds one to the borrow: with limb 0 and product 1, t is
      // -1, 0xFFFFFFFF is stored and the borrow is 1.
      borrow = static_cast<std::int64_t>(p >> kLimbBits) - (t >> kLimbBits);
    }
    t = static_cast<std::int64_t>(un[j + n]) - borrow;
    un[j + n] = static_cast<std::uint32_t>(t);
    if (t < 0) {
      // The estimate was one too large: add the divisor back.
      --qhat;
      std::uint64_t carry = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const std::uint64_t sum = static_cast<std::uint64_t>(un[i + j]) + vn[i] + carry;
        un[i + j] = static_cast<std::uint32_t>(sum);
        carry = sum >> kLimbBits;
      }
      // The carry out of this limb is dropped because it cancels the earlier borrow.
      un[j + n] = static_cast<std::uint32_t>(un[j + n] + carry);
    }
    q[j] = static_cast<std::uint32_t>(qhat);
  }
  quotient.limbs_ = std::move(q);
  quotient.Trim();

  std::vector<std::uint32_t> r(n);
  for (std::size_t i = 0; i < n; ++i)
    r[i] = (un[i] >> s) | (s == 0 ? 0
                                  : static_cast<std::uint32_t>(static_cast<std::uint64_t>(un[i + 1])
                                                               << (kLimbBits - s)));
  remainder.limbs_ = std::move(r);
  remainder.Trim();
}

std::strong_ordering operator<=>(const BigUnsigned& a, const BigUnsigned& b) {
  // With no high zero limbs, more limbs means a larger value.
  if (a.limbs_.size() != b.limbs_.size()) return a.limbs_.size() <=> b.limbs_.size();
  for (std::size_t i = a.limbs_.size(); i-- > 0;)
    if (a.limbs_[i] != b.limbs_[i]) return a.limbs_[i] <=> b.limbs_[i];
  return std::strong_ordering::equal;
}

void BigUnsigned::Trim() {
  while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
}

}  // namespace brelune
