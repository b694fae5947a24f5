#include "core/circuits/operation.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "core/numbers/error.h"
#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"
#include "core/text/exact_number.h"
#include "core/text/read_number.h"
#include "tests/support/error_message.h"

namespace brelune {
namespace {

using testing_support::ErrorMessage;

TEST(OperationTable, RowsFollowTheSelectorWithTheirTextsAndWords) {
  struct Case {
    Operation operation;
    const char* caption;
    const char* word;
  };
  const Case cases[] = {
      {Operation::Product, "ValA x ValB", "product"},
      {Operation::ProductOverSum, "(ValA x ValB) / (ValA + ValB)", "parallel"},
      {Operation::Sum, "ValA + ValB", "sum"},
      {Operation::Ratio, "ValB / (ValA + ValB)", "ratio"},
      {Operation::Gain, "1 + ValA / ValB", "gain"},
  };
  ASSERT_EQ(kOperationCount, static_cast<int>(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(kOperations[i], &RowOf(c.operation)) << c.word;
    EXPECT_EQ(RowOf(c.operation).caption, c.caption);
    EXPECT_EQ(RowOf(c.operation).word, c.word);
    EXPECT_EQ(OperationFromWord(c.word), c.operation);
  }
  // The window offers the first three; any other number takes the sum, as its selector does.
  EXPECT_EQ(kWindowOperationCount, 3);
  for (const int other : {-1, kOperationCount, 99}) {
    EXPECT_EQ(&RowOf(static_cast<Operation>(other)), &kSumRow) << other;
  }
  for (const char* word : {"", "Product", "parallel ", "divide", "x"}) {
    EXPECT_EQ(OperationFromWord(word), std::nullopt) << word;
  }
}

// The exact combinations, computed apart from the table at a precision far beyond the
// extended format's, so that the facts each row states can be checked against them.
constexpr mpfr_prec_t kPrecision = 1024;

class Real {
 public:
  Real() { mpfr_init2(x_, kPrecision); }
  explicit Real(long double v) : Real() { mpfr_set_ld(x_, v, MPFR_RNDN); }
  ~Real() { mpfr_clear(x_); }
  Real(const Real& other) : Real() { mpfr_set(x_, other.x_, MPFR_RNDN); }
  Real& operator=(const Real&) = delete;
  mpfr_ptr get() { return x_; }
  mpfr_srcptr get() const { return x_; }

 private:
  mpfr_t x_;
};

Real Times(const Real& x, long double t) {
  Real r;
  mpfr_mul(r.get(), x.get(), Real(t).get(), MPFR_RNDN);
  return r;
}

// x moved by 2^-900 of itself, up or down: room for the exact reals' own rounding.
Real Nudged(const Real& x, int direction) {
  Real room;
  mpfr_abs(room.get(), x.get(), MPFR_RNDN);
  mpfr_mul_2si(room.get(), room.get(), -900, MPFR_RNDN);
  Real r;
  if (direction > 0) {
    mpfr_add(r.get(), x.get(), room.get(), MPFR_RNDN);
  } else {
    mpfr_sub(r.get(), x.get(), room.get(), MPFR_RNDN);
  }
  return r;
}

// |x - y| <= bound |y|.
bool Near(const Real& x, const Real& y, double bound) {
  Real d;
  mpfr_sub(d.get(), x.get(), y.get(), MPFR_RNDN);
  mpfr_abs(d.get(), d.get(), MPFR_RNDN);
  Real limit;
  mpfr_abs(limit.get(), y.get(), MPFR_RNDN);
  mpfr_mul_d(limit.get(), limit.get(), bound, MPFR_RNDN);
  return mpfr_lessequal_p(d.get(), limit.get());
}

using ExactFormula = void (*)(mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b);

void ExactProduct(mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) { mpfr_mul(r, a, b, MPFR_RNDN); }
void ExactParallel(mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) {
  Real p, s;
  mpfr_mul(p.get(), a, b, MPFR_RNDN);
  mpfr_add(s.get(), a, b, MPFR_RNDN);
  mpfr_div(r, p.get(), s.get(), MPFR_RNDN);
}
void ExactSum(mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) { mpfr_add(r, a, b, MPFR_RNDN); }
void ExactRatio(mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) {
  Real s;
  mpfr_add(s.get(), a, b, MPFR_RNDN);
  mpfr_div(r, b, s.get(), MPFR_RNDN);
}
void ExactGain(mpfr_ptr r, mpfr_srcptr a, mpfr_srcptr b) {
  mpfr_div(r, a, b, MPFR_RNDN);
  mpfr_add_ui(r, r, 1, MPFR_RNDN);
}

struct RowUnderTest {
  const char* name;
  const OperationRow* row;
  ExactFormula exact;
};

const RowUnderTest kRowsUnderTest[] = {
    {"product", &kProductRow, ExactProduct},
    {"parallel", &kProductOverSumRow, ExactParallel},
    {"sum", &kSumRow, ExactSum},
    {"ratio", &kRatioRow, ExactRatio},
    {"gain", &kGainRow, ExactGain},
};

TEST(OperationFacts, EveryRowOfTheTableHasItsExactFormulaHere) {
  for (const OperationRow* row : kOperations) {
    bool listed = false;
    for (const RowUnderTest& r : kRowsUnderTest) listed = listed || r.row == row;
    EXPECT_TRUE(listed) << row->word;
  }
}

bool SameBits(long double x, long double y) { return std::memcmp(&x, &y, 10) == 0; }

// The rounding every row promises: 8 units in the last place, and twice that for a
// combination taken at an inverse.
constexpr double kRounding = 0x1p-61;
constexpr double kTight = 0x1p-1000;  // what the exact reals may lose themselves

class FactChecker {
 public:
  explicit FactChecker(const RowUnderTest& r) : name_(r.name), row_(*r.row), exact_(r.exact) {}

  Real F(const Real& a, const Real& b) const {
    Real r;
    exact_(r.get(), a.get(), b.get());
    return r;
  }

  // The computed combination against the exact one, and the checked one against the raw.
  void Combination(long double a, long double b) const {
    SCOPED_TRACE(Show(a, b));
    long double checked = 0;
    ASSERT_NO_THROW(checked = row_.checked(a, b));
    const long double raw = row_.raw(a, b);
    EXPECT_TRUE(SameBits(raw, checked));
    EXPECT_GE(raw, 0);
    EXPECT_TRUE(Near(Real(raw), F(Real(a), Real(b)), kRounding));
    if (row_.symmetric) {
      EXPECT_TRUE(Near(F(Real(b), Real(a)), F(Real(a), Real(b)), kTight));
    }
  }

  // Growing one part by t > 1 moves the combination the row's way, by a factor of at most t.
  void Trends(long double a, long double b, long double t) const {
    SCOPED_TRACE(Show(a, b) + " t " + std::to_string(static_cast<double>(t)));
    const Real f = F(Real(a), Real(b));
    const Real in_b = F(Real(a), Times(Real(b), t));
    const Real in_a = F(Times(Real(a), t), Real(b));
    for (const auto& [trend, moved] : {std::pair{row_.in_b, &in_b}, std::pair{row_.in_a, &in_a}}) {
      const Real f_lo = Nudged(f, -1);
      const Real f_hi = Nudged(f, +1);
      if (trend == Trend::Rising) {
        EXPECT_TRUE(mpfr_greaterequal_p(moved->get(), f_lo.get()));
        EXPECT_TRUE(mpfr_lessequal_p(moved->get(), Nudged(Times(f, t), +1).get()));
      } else {
        EXPECT_TRUE(mpfr_lessequal_p(moved->get(), f_hi.get()));
        EXPECT_TRUE(mpfr_greaterequal_p(Nudged(Times(*moved, t), +1).get(), f_lo.get()));
      }
    }
  }

  // The inverse in B at A, and in A at B, for a wanted result r >= 0.
  void Inverses(long double a, long double b, long double r) const {
    SCOPED_TRACE(Show(a, b) + " r " + Text(r));
    const long double b_at = row_.b_at(a, row_.prepare(a), r);
    Inverse(b_at, r, row_.in_b, [&](const Real& x) { return F(Real(a), x); });
    std::optional<long double> a_at;
    if (row_.symmetric) a_at = row_.b_at(b, row_.prepare(b), r);
    if (!row_.symmetric && row_.a_at != nullptr) a_at = row_.a_at(b, r);
    if (a_at) Inverse(*a_at, r, row_.in_a, [&](const Real& x) { return F(x, Real(b)); });
  }

  // The exact formula is the same operation: on decimal parts, its value lies within the
  // roundings of the checked one, and it has no value exactly where a division faults.
  void Exact(const std::string& a_text, const std::string& b_text) const {
    SCOPED_TRACE(std::string(name_) + " A " + a_text + " B " + b_text);
    const long double a = ReadNumber(a_text, '.'), b = ReadNumber(b_text, '.');
    const ExactDecimal exact_a = *ReadExactNumber(a_text, '.');
    const ExactDecimal exact_b = *ReadExactNumber(b_text, '.');
    const std::optional<ExactRational> exact = row_.exact(exact_a, exact_b);
    ASSERT_TRUE(exact.has_value());
    const long double estimate = ToLongDouble(*exact), checked = row_.checked(a, b);
    EXPECT_LE(std::fabs(estimate - checked), 0x1p-58L * std::fabs(checked));
    const ExactDecimal zero;
    EXPECT_EQ(!row_.exact(zero, zero).has_value(), row_.zeros_invalid);
    EXPECT_EQ(!row_.exact(exact_a, zero).has_value(), row_.zero_b_divides);
    EXPECT_EQ(!row_.exact(zero, exact_b).has_value(), row_.zero_a_divides);
  }

  // Each zero rule, and no fault where none is stated.
  void Zeros(long double a, long double b) const {
    SCOPED_TRACE(Show(a, b));
    const std::string invalid = "Opération en virgule flottante incorrecte";
    const std::string divide = "Division par zéro en virgule flottante";
    EXPECT_EQ(ErrorMessage([&] { row_.checked(0, 0); }),
              row_.zeros_invalid ? std::optional(invalid) : std::nullopt);
    EXPECT_EQ(ErrorMessage([&] { row_.checked(a, 0); }),
              row_.zero_b_divides ? std::optional(divide) : std::nullopt);
    EXPECT_EQ(ErrorMessage([&] { row_.checked(0, b); }),
              row_.zero_a_divides ? std::optional(divide) : std::nullopt);
  }

 private:
  // x: the part at which the combination g(x) reaches r by the row's word.
  template <class G>
  void Inverse(long double x, long double r, Trend trend, G g) const {
    ASSERT_FALSE(std::isnan(x));
    const Real wanted(r);
    const Real r_lo = Times(wanted, 1 - 0x1p-60L);
    const Real r_hi = Times(wanted, 1 + 0x1p-60L);
    if (std::isinf(x)) {
      ASSERT_GT(x, 0);
      // No part reaches r: even a part far beyond every tame value stays short of it.
      Real huge;
      mpfr_set_str(huge.get(), "1e4000", 10, MPFR_RNDN);
      const Real far = g(huge);
      if (trend == Trend::Rising) {
        EXPECT_TRUE(mpfr_lessequal_p(far.get(), r_hi.get())) << "+inf, yet it is reached";
      } else {
        EXPECT_TRUE(mpfr_greaterequal_p(far.get(), r_lo.get())) << "+inf, yet it is reached";
      }
    } else if (x <= 0) {
      // Every part lies past r: the combination at 0 already does.
      const Real at_zero = g(Real(0.0L));
      if (trend == Trend::Rising) {
        EXPECT_TRUE(mpfr_greaterequal_p(at_zero.get(), r_lo.get()))
            << Text(x) << ", yet 0 lies short of r";
      } else {
        EXPECT_TRUE(mpfr_lessequal_p(at_zero.get(), r_hi.get()))
            << Text(x) << ", yet 0 lies short of r";
      }
    } else {
      EXPECT_TRUE(Near(g(Real(x)), wanted, 2 * kRounding)) << "at " << Text(x);
    }
  }

  static std::string Text(long double x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.21Lg", x);
    return buffer;
  }
  std::string Show(long double a, long double b) const {
    return std::string(name_) + " A " + Text(a) + " B " + Text(b);
  }

  const char* name_;
  const OperationRow& row_;
  ExactFormula exact_;
};

// Tame values: mostly those of series under prefixes, sometimes anywhere in
// [1e-2000, 1e2000], where the scans still take the bounded way.
long double Tame(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0, 1);
  const double decades = unit(rng) < 0.8 ? 60 : 4000;
  return std::pow(10.0L, static_cast<long double>((unit(rng) - 0.5) * decades));
}

TEST(OperationFacts, EveryRowKeepsThePromisesTheScansRelyOn) {
  std::mt19937_64 rng(17);
  std::uniform_real_distribution<double> unit(0, 1);
  for (const RowUnderTest& r : kRowsUnderTest) {
    const FactChecker check(r);
    for (int trial = 0; trial < 3000; ++trial) {
      const long double a = Tame(rng);
      const long double b = unit(rng) < 0.1 ? a : Tame(rng);
      check.Combination(a, b);
      check.Trends(a, b, 1 + static_cast<long double>(unit(rng)) * (unit(rng) < 0.5 ? 1e-6L : 9));
      // Wanted results the row reaches and ones it may not: near this pair's, 0, 1, the
      // parts themselves and anywhere.
      const long double f = r.row->raw(a, b);
      const long double picks[] = {
          f, f * static_cast<long double>(0.5 + 1.5 * unit(rng)), 0, 1, a, b, Tame(rng)};
      for (const long double wanted : picks) check.Inverses(a, b, wanted);
      check.Zeros(a, b);
      std::uniform_int_distribution<int> significand(1, 999999), exponent(-40, 40);
      const auto decimal = [&] {
        return std::to_string(significand(rng)) + "e" + std::to_string(exponent(rng));
      };
      check.Exact(decimal(), decimal());
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
}  // namespace brelune
