/*
 * Does exact arithmetic on non-negative integers of any size, stored as 64-bit limbs with the
 * least significant first. Short values sit in an inline array and longer ones in an owned heap
 * block; a nonzero room_ marks the block. Operations that may grow a number call Reserve, write
 * through the pointer it returns, set size_ and then Trim zero limbs off the top. Comparison and
 * BitLength rely on that trimmed form. Wide holds the 128-bit products, sums and partial
 * remainders that pass between limbs.
 */
#include "core/numbers/exact_natural.h"

#include <algorithm>
#include <bit>
#include <utility>

namespace brelune {
namespace {

__extension__ typedef unsigned __int128 Wide;

// The largest powers of ten and of five that fit one limb, so long conversions take the fewest
// passes; 10^20 and 5^28 would overflow.
constexpr std::uint64_t kTenTo19 = 10000000000000000000ull;
constexpr std::uint64_t kFiveTo27 = 7450580596923828125ull;

constexpr std::uint64_t kSmallPowersOfTen[20] = {1ull,
                                                 10ull,
                                                 100ull,
                                                 1000ull,
                                                 10000ull,
                                                 100000ull,
                                                 1000000ull,
                                                 10000000ull,
                                                 100000000ull,
                                                 1000000000ull,
                                                 10000000000ull,
                                                 100000000000ull,
                                                 1000000000000ull,
                                                 10000000000000ull,
                                                 100000000000000ull,
                                                 1000000000000000ull,
                                                 10000000000000000ull,
                                                 100000000000000000ull,
                                                 1000000000000000000ull,
                                                 10000000000000000000ull};

}  // namespace

// Zero has no limbs at all, the same form Trim leaves, so equal values have equal sizes.
ExactNatural::ExactNatural(std::uint64_t value) {
  if (value != 0) {
    inline_[0] = value;
    size_ = 1;
  }
}

ExactNatural::ExactNatural(const ExactNatural& other) : size_(other.size_) {
  // Most values fit inline: copied there straight.
  if (size_ <= kInline) {
    std::copy_n(other.Data(), size_, inline_);
  } else {
    // Sized to the limbs in use; the source's spare room is not copied.
    std::uint64_t* block = new std::uint64_t[size_];
    std::copy_n(other.heap_, size_, block);
    heap_ = block;
    room_ = size_;
  }
}

ExactNatural::ExactNatural(ExactNatural&& other) noexcept : size_(other.size_) {
  if (other.room_ != 0) {
    heap_ = other.heap_;
    room_ = other.room_;
    // Hands over ownership: with room_ at 0 the source's destructor deletes nothing, and with
    // size_ 0 it is a valid zero.
    other.room_ = 0;
  } else {
    std::copy_n(other.inline_, size_, inline_);
  }
  other.size_ = 0;
}

ExactNatural::~ExactNatural() { Release(); }

void ExactNatural::Release() {
  if (room_ != 0) {
    delete[] heap_;
    room_ = 0;
  }
}

ExactNatural& ExactNatural::operator=(const ExactNatural& other) {
  if (this == &other) return *this;
  // An existing block is reused when it is large enough. If the allocation throws, the old value
  // is still whole, because nothing has been changed yet.
  std::uint64_t* data = Reserve(other.size_);
  std::copy_n(other.Data(), other.size_, data);
  size_ = other.size_;
  return *this;
}

ExactNatural& ExactNatural::operator=(ExactNatural&& other) noexcept {
  if (this == &other) return *this;
  // Must come before heap_ is overwritten, or the old block would leak.
  Release();
  if (other.room_ != 0) {
    heap_ = other.heap_;
    room_ = other.room_;
    other.room_ = 0;
  } else {
    std::copy_n(other.inline_, other.size_, inline_);
  }
  size_ = other.size_;
  other.size_ = 0;
  return *this;
}

// Returns storage for at least `count` limbs without changing size_. Growth frees the old block,
// so pointers taken from Data() earlier are no longer valid. Once on the heap a number stays
// there, even for small counts.
std::uint64_t* ExactNatural::Reserve(std::size_t count) {
  if (room_ == 0 && count <= kInline) return inline_;
  if (count <= room_) return heap_;
  // New room zeroed, doubling as it grows; the limbs in use kept, and on the heap the
  // whole old room.
  const std::size_t room = std::max(count, room_ == 0 ? 2 * kInline : 2 * std::size_t{room_});
  // Allocated before anything is released, so a throw leaves the number intact. With a room of 8
  // limbs, a request for 9 gets 16.
  std::uint64_t* block = new std::uint64_t[room]();
  std::copy_n(Data(), room_ == 0 ? std::size_t{size_} : std::size_t{room_}, block);
  Release();
  heap_ = block;
  room_ = static_cast<std::uint32_t>(room);
  return heap_;
}

// Only lowers size_; the storage is kept for later growth.
void ExactNatural::Trim() {
  const std::uint64_t* data = Data();
  while (size_ > 0 && data[size_ - 1] == 0) --size_;
}

std::size_t ExactNatural::BitLength() const {
  if (size_ == 0) return 0;
  // Relies on a nonzero top limb: two limbs with a top of 1 give 128 - 63 = 65 bits.
  return size_ * 64u - static_cast<std::size_t>(std::countl_zero(Data()[size_ - 1]));
}

std::size_t ExactNatural::TrailingZeroBits() const {
  const std::uint64_t* data = Data();
  for (std::size_t i = 0; i < size_; ++i)
    if (data[i] != 0) return i * 64 + static_cast<std::size_t>(std::countr_zero(data[i]));
  // Zero also answers 0, like an odd number, so a caller that cares must test for it separately.
  return 0;
}

void ExactNatural::MultiplyAdd(std::uint64_t factor, std::uint64_t addend) {
  std::uint64_t* data = Reserve(size_ + 1u);
  Wide carry = addend;
  for (std::size_t i = 0; i < size_; ++i) {
    // Cannot overflow: (2^64 - 1)^2 plus a carry of 2^64 - 1 is still below 2^128.
    const Wide product = static_cast<Wide>(data[i]) * factor + carry;
    data[i] = static_cast<std::uint64_t>(product);
    carry = product >> 64;
  }
  // Also covers a start from zero, where the loop does not run and the addend becomes the first
  // limb.
  if (carry != 0) data[size_++] = static_cast<std::uint64_t>(carry);
  // A factor of 0 leaves zero limbs behind, which must go.
  Trim();
}

void ExactNatural::MultiplyByPowerOfTen(std::uint64_t exponent) {
  if (size_ == 0 || exponent == 0) return;
  if (exponent <= 19) {
    MultiplyAdd(kSmallPowersOfTen[exponent], 0);
    return;
  }
  // 10^k = 5^k x 2^k: the fives in 64-bit steps, the twos as one shift.
  std::uint64_t fives = exponent;
  // For 10^60 this runs twice and leaves 6 fives, so the tail is 15625 and the final shift is 60
  // bits. The tail is at most 5^26 and fits a limb.
  for (; fives >= 27; fives -= 27) MultiplyAdd(kFiveTo27, 0);
  std::uint64_t tail = 1;
  for (std::uint64_t i = 0; i < fives; ++i) tail *= 5;
  if (tail != 1) MultiplyAdd(tail, 0);
  ShiftLeft(static_cast<std::size_t>(exponent));
}

void ExactNatural::ShiftLeft(std::size_t bits) {
  if (size_ == 0 || bits == 0) return;
  const std::size_t limbs = bits / 64;
  const unsigned shift = bits % 64;
  const std::size_t old = size_;
  std::uint64_t* data = Reserve(old + limbs + 1);
  // The loop ORs the bits leaving the top limb into this one, so it must start at zero; reserved
  // room may hold old limbs.
  data[old + limbs] = 0;
  // Runs from the top down, because each limb is written at or above the place it is read from.
  for (std::size_t i = old; i-- > 0;) {
    const std::uint64_t v = data[i];
    // A whole-limb shift is handled apart, since shifting a 64-bit value by 64 is undefined.
    if (shift != 0) data[i + limbs + 1] |= v >> (64 - shift);
    data[i + limbs] = shift != 0 ? v << shift : v;
  }
  std::fill_n(data, limbs, 0);
  size_ = static_cast<std::uint32_t>(old + limbs + 1);
  Trim();
}

void ExactNatural::ShiftRight(std::size_t bits) {
  const std::size_t limbs = bits / 64;
  const unsigned shift = bits % 64;
  // Everything is shifted out, and zero itself ends here too.
  if (limbs >= size_) {
    size_ = 0;
    return;
  }
  std::uint64_t* data = Data();
  const std::size_t count = size_ - limbs;
  // Runs from the bottom up, the reverse of ShiftLeft, so that higher limbs are read before they
  // are overwritten.
  for (std::size_t i = 0; i < count; ++i) {
    std::uint64_t v = data[i + limbs];
    if (shift != 0) {
      v >>= shift;
      if (i + limbs + 1 < size_) v |= data[i + limbs + 1] << (64 - shift);
    }
    data[i] = v;
  }
  size_ = static_cast<std::uint32_t>(count);
  Trim();
}

// Leaves the quotient in place and returns the remainder; the divisor must not be zero.
std::uint64_t ExactNatural::DivideSmall(std::uint64_t divisor) {
  std::uint64_t* data = Data();
  Wide remainder = 0;
  for (std::size_t i = size_; i-- > 0;) {
    const Wide current = (remainder << 64) | data[i];
    // The remainder is below the divisor, so each quotient digit fits a limb. For 2^64 / 10 the
    // top limb gives 0 and carries 1, then the lower gives 1844674407370955161 and leaves 6.
    data[i] = static_cast<std::uint64_t>(current / divisor);
    remainder = current % divisor;
  }
  Trim();
  return static_cast<std::uint64_t>(remainder);
}

ExactNatural operator+(const ExactNatural& a, const ExactNatural& b) {
  const ExactNatural& longer = a.size_ >= b.size_ ? a : b;
  const ExactNatural& shorter = a.size_ >= b.size_ ? b : a;
  ExactNatural sum;
  std::uint64_t* out = sum.Reserve(longer.size_ + 1u);
  const std::uint64_t* x = longer.Data();
  const std::uint64_t* y = shorter.Data();
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < longer.size_; ++i) {
    const Wide s = static_cast<Wide>(x[i]) + (i < shorter.size_ ? y[i] : 0) + carry;
    out[i] = static_cast<std::uint64_t>(s);
    carry = static_cast<std::uint64_t>(s >> 64);
  }
  // Written even when the carry is 0, so that Trim reads a defined limb.
  out[longer.size_] = carry;
  sum.size_ = longer.size_ + 1u;
  sum.Trim();
  return sum;
}

// Needs a >= b: limbs of b beyond a's length are not read and a borrow out of the top limb is
// lost. AddSigned compares first for this reason.
ExactNatural operator-(const ExactNatural& a, const ExactNatural& b) {
  ExactNatural difference;
  std::uint64_t* out = difference.Reserve(a.size_);
  const std::uint64_t* x = a.Data();
  const std::uint64_t* y = b.Data();
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < a.size_; ++i) {
    const std::uint64_t subtrahend = i < b.size_ ? y[i] : 0;
    const std::uint64_t d = x[i] - subtrahend - borrow;
    // Equal limbs borrow as well when a borrow comes in: 5 - 5 - 1 wraps round.
    borrow = (x[i] < subtrahend || (x[i] == subtrahend && borrow != 0)) ? 1 : 0;
    out[i] = d;
  }
  difference.size_ = a.size_;
  difference.Trim();
  return difference;
}

ExactNatural operator*(const ExactNatural& a, const ExactNatural& b) {
  ExactNatural product;
  if (a.size_ == 0 || b.size_ == 0) return product;
  const std::size_t count = a.size_ + b.size_;
  std::uint64_t* out = product.Reserve(count);
  // Each row adds to what earlier rows left, so the limbs must start at zero.
  std::fill_n(out, count, 0);
  const std::uint64_t* x = a.Data();
  const std::uint64_t* y = b.Data();
  for (std::size_t i = 0; i < a.size_; ++i) {
    Wide carry = 0;
    for (std::size_t j = 0; j < b.size_; ++j) {
      // The worst case, (2^64 - 1)^2 + 2 x (2^64 - 1), is exactly 2^128 - 1 and just fits.
      const Wide t = static_cast<Wide>(x[i]) * y[j] + out[i + j] + carry;
      out[i + j] = static_cast<std::uint64_t>(t);
      carry = t >> 64;
    }
    // Assigned rather than added, since no earlier row has reached this limb.
    out[i + b.size_] = static_cast<std::uint64_t>(carry);
  }
  product.size_ = static_cast<std::uint32_t>(count);
  product.Trim();
  return product;
}

// Knuth's algorithm D on 64-bit limbs.
void ExactNatural::DivMod(const ExactNatural& a, const ExactNatural& b, ExactNatural& quotient,
                          ExactNatural& remainder) {
  // b must not be zero. When a is smaller, the remainder is copied before the quotient is cleared,
  // so quotient may be the same object as a.
  if (a < b) {
    remainder = a;
    quotient = ExactNatural();
    return;
  }
  // The long method looks at the divisor's top two limbs, so one limb needs its own path.
  if (b.size_ == 1) {
    ExactNatural q = a;
    const std::uint64_t r = q.DivideSmall(b.Data()[0]);
    quotient = std::move(q);
    remainder = ExactNatural(r);
    return;
  }
  const std::size_t n = b.size_;
  const std::size_t m = a.size_ - n;
  // Scaling both numbers until the divisor's top bit is set keeps the digit estimates close. The
  // quotient is unchanged by this, while the remainder comes out scaled.
  const unsigned shift = static_cast<unsigned>(std::countl_zero(b.Data()[n - 1]));
  std::vector<std::uint64_t> v(n);
  std::vector<std::uint64_t> u(a.size_ + 1);
  const std::uint64_t* bd = b.Data();
  const std::uint64_t* ad = a.Data();
  for (std::size_t i = n; i-- > 0;)
    v[i] = (bd[i] << shift) | (shift != 0 && i > 0 ? bd[i - 1] >> (64 - shift) : 0);
  // An extra limb catches the bits shifted out of the dividend's top, and gives the first digit a
  // limb to read above it.
  u[a.size_] = shift != 0 ? ad[a.size_ - 1] >> (64 - shift) : 0;
  for (std::size_t i = a.size_; i-- > 0;)
    u[i] = (ad[i] << shift) | (shift != 0 && i > 0 ? ad[i - 1] >> (64 - shift) : 0);

  ExactNatural q;
  std::uint64_t* qd = q.Reserve(m + 1);
  const std::uint64_t top = v[n - 1];
  const std::uint64_t next = v[n - 2];
  for (std::size_t j = m + 1; j-- > 0;) {
    // Estimates a digit from the top limbs. With decimal digits, 4100 / 588 starts from 41 / 5 = 8
    // remainder 1; 8 x 8 > 10 lowers it to 7 with remainder 6, and 7 x 8 > 60 fails, so 7 stands.
    const Wide numerator = (static_cast<Wide>(u[j + n]) << 64) | u[j + n - 1];
    Wide qhat = numerator / top;
    Wide rhat = numerator % top;
    while ((qhat >> 64) != 0 || qhat * next > ((rhat << 64) | u[j + n - 2])) {
      --qhat;
      rhat += top;
      // Once rhat needs more than 64 bits the test cannot hold again, and shifting it would lose
      // bits.
      if ((rhat >> 64) != 0) break;
    }
    std::uint64_t carry = 0;
    std::uint64_t borrow = 0;
    for (std::size_t i = 0; i < n; ++i) {
      const Wide p = qhat * v[i] + carry;
      carry = static_cast<std::uint64_t>(p >> 64);
      const std::uint64_t low = static_cast<std::uint64_t>(p);
      const std::uint64_t before = u[i + j];
      const std::uint64_t after = before - low - borrow;
      borrow = (before < low || (before == low && borrow != 0)) ? 1 : 0;
      u[i + j] = after;
    }
    const std::uint64_t before = u[j + n];
    u[j + n] = before - carry - borrow;
    const bool negative = before < carry || (before == carry && borrow != 0);
    std::uint64_t digit = static_cast<std::uint64_t>(qhat);
    // The estimate can still be one too large. In the example 4100 - 7 x 588 is negative, so the
    // digit becomes 6 and adding 588 back leaves 572.
    if (negative) {
      --digit;
      std::uint64_t c = 0;
      for (std::size_t i = 0; i < n; ++i) {
        const Wide s = static_cast<Wide>(u[i + j]) + v[i] + c;
        u[i + j] = static_cast<std::uint64_t>(s);
        c = static_cast<std::uint64_t>(s >> 64);
      }
      // The carry out of this limb is dropped on purpose: it cancels the borrow that made the
      // result negative.
      u[j + n] += c;
    }
    qd[j] = digit;
  }
  q.size_ = static_cast<std::uint32_t>(m + 1);
  q.Trim();

  ExactNatural r;
  std::uint64_t* rd = r.Reserve(n);
  // Undoes the scaling. The limb above the last one exists because u is longer than n.
  for (std::size_t i = 0; i < n; ++i)
    rd[i] = (u[i] >> shift) | (shift != 0 ? u[i + 1] << (64 - shift) : 0);
  r.size_ = static_cast<std::uint32_t>(n);
  r.Trim();
  // Moved out only after the last read of a and b, so an output may also be an operand.
  quotient = std::move(q);
  remainder = std::move(r);
}

ExactNatural ExactNatural::Gcd(ExactNatural a, ExactNatural b) {
  // Euclid's method; a smaller first operand is swapped by the first round. 12 and 18 become 18
  // and 12, then 12 and 6, then 6 and 0, giving 6. If b is zero, a comes back unchanged.
  while (!b.IsZero()) {
    ExactNatural q, r;
    DivMod(a, b, q, r);
    a = std::move(b);
    b = std::move(r);
  }
  return a;
}

ExactNatural ExactNatural::PowerOfTen(std::uint64_t exponent) {
  ExactNatural p(1);
  p.MultiplyByPowerOfTen(exponent);
  return p;
}

std::strong_ordering operator<=>(const ExactNatural& a, const ExactNatural& b) {
  // More limbs means a larger value only because no number keeps a zero limb on top.
  if (a.size_ != b.size_) return a.size_ <=> b.size_;
  const std::uint64_t* x = a.Data();
  const std::uint64_t* y = b.Data();
  for (std::size_t i = a.size_; i-- > 0;)
    if (x[i] != y[i]) return x[i] <=> y[i];
  return std::strong_ordering::equal;
}

bool operator==(const ExactNatural& a, const ExactNatural& b) {
  return (a <=> b) == std::strong_ordering::equal;
}

std::string ExactNatural::ToDecimal() const {
  if (size_ <= 1) return std::to_string(Limb(0));
  ExactNatural rest = *this;
  std::string reversed;
  while (!rest.IsZero()) {
    std::uint64_t chunk = rest.DivideSmall(kTenTo19);
    // Writes all 19 digits, since zeros inside a number count. 2^64 gives the chunks
    // 8446744073709551616 and 1; the second one's 18 padding zeros end up last and are stripped
    // before the text is reversed.
    for (int i = 0; i < 19; ++i, chunk /= 10) reversed += static_cast<char>('0' + chunk % 10);
  }
  while (reversed.size() > 1 && reversed.back() == '0') reversed.pop_back();
  return std::string(reversed.rbegin(), reversed.rend());
}

void ExactNatural::TopBits(std::uint64_t& mantissa, std::int64_t& exponent) const {
  const std::size_t length = BitLength();
  if (length <= 64) {
    mantissa = Limb(0);
    exponent = 0;
    return;
  }
  // Keeps the top 64 bits and cuts off the rest without rounding. For a 65-bit number low is 1, so
  // the mantissa joins the upper 63 bits of limb 0 to the single bit of limb 1.
  const std::size_t low = length - 64;
  const std::size_t limb = low / 64;
  const unsigned shift = low % 64;
  mantissa = Limb(limb) >> shift;
  if (shift != 0) mantissa |= Limb(limb + 1) << (64 - shift);
  exponent = static_cast<std::int64_t>(low);
}

}  // namespace brelune
