/*
 * Pins down when WithFullStop appends a point, and checks that faults in the checked arithmetic
 * surface as errors whose text equals the matching msg constant, while underflow and ordinary
 * results come back as values.
 */
#include "core/numbers/error.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/numbers/checked_float.h"
#include "tests/support/error_message.h"

namespace brelune {
namespace {

// '/' comes right after '.' in ASCII, so it gains a point, while space and comma sort below the
// point and stay as they are, as does an empty text.
TEST(FullStop, AddedOnlyAfterCharactersAboveThePoint) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", ""},         {"abc", "abc."},         {"fin.", "fin."},
      {"fin,", "fin,"}, {"fin ", "fin "},        {"C:\\liste\\", "C:\\liste\\."},
      {"42", "42."},    {"étendue", "étendue."}, {"fin/", "fin/."},
  };
  for (const auto& c : cases) EXPECT_EQ(WithFullStop(c.in), c.out) << c.in;
}

TEST(CheckedFloat, FaultsBecomeErrorsWithTheirMessages) {
  const long double big = std::numeric_limits<long double>::max();
  using testing_support::ErrorMessage;
  EXPECT_EQ(ErrorMessage([] { CheckedDiv(0.0L, 0.0L); }), msg::kInvalidOperation);
  EXPECT_EQ(ErrorMessage([] { CheckedDiv(1.0L, 0.0L); }), msg::kZeroDivide);
  EXPECT_EQ(ErrorMessage([&] { CheckedMul(big, 2.0L); }), msg::kOverflow);
  EXPECT_EQ(ErrorMessage([&] { CheckedAdd(big, big); }), msg::kOverflow);
  // Underflow is no fault: a tiny product becomes a subnormal or zero.
  EXPECT_EQ(CheckedMul(std::numeric_limits<long double>::denorm_min(), 0.25L), 0.0L);
  EXPECT_EQ(CheckedSub(3.0L, 1.0L), 2.0L);
}

}  // namespace
}  // namespace brelune
