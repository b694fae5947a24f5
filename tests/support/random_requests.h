#pragma once

// Random search requests for the comparisons with the plain loops: small series, sometimes
// with zeros, repeats, neighbouring values or texts no series file would give; ranges that
// may be reversed or out of bounds; wanted texts near the combinations the lists give.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>

#include "core/catalog/series.h"
#include "core/circuits/operation.h"
#include "core/numbers/error.h"
#include "core/scan/search.h"
#include "core/text/number_text.h"
#include "core/text/prefix.h"

namespace brelune::testing_support {

class RandomRequests {
 public:
  explicit RandomRequests(std::uint64_t seed) : rng_(seed) {}

  // A small series, sometimes with zeros and repeats, sometimes with texts no series file
  // would give (negative, huge, tiny, not numbers at all).
  CandidateList List(char separator) {
    if (Chance(0.04)) return {};
    if (Chance(0.08)) {
      static const char* odd[] = {"-1", "1e4000", "1e-4000", "abc",    "",  " 5 ",  "1e4932",
                                  "-0", "2.5",    "0",       "1e2000", "3", "-4.7", "1e-2000"};
      CandidateList list;
      const int n = Int(1, 5);
      for (int i = 0; i < n; ++i) {
        std::string text = odd[Int(0, std::size(odd) - 1)];
        for (char& ch : text) {
          if (ch == '.') ch = separator;
        }
        list.push_back(text);
      }
      return list;
    }
    if (Chance(0.12)) return NeighbourList(separator);
    static const std::uint16_t pool[] = {0,   1,   10,  47,  100, 120,  150,  220,  330,
                                         470, 499, 500, 976, 999, 1000, 1005, 9995, 65535};
    SeriesTable table;
    const int n = Int(1, 5);
    for (int i = 0; i < n; ++i) {
      table.values[table.count++] = Chance(0.7) ? pool[Int(0, std::size(pool) - 1)]
                                                : static_cast<std::uint16_t>(Int(0, 65535));
    }
    return BuildCandidateList(table, separator);
  }

  SideRange Side(const CandidateList& list) {
    SideRange side;
    side.candidates = &list;
    const int size = static_cast<int>(list.size());
    if (Chance(0.2)) return {0, 6, 0, size - 1, &list};
    if (Chance(0.85)) {
      side.unit_low = Int(0, 6);
      side.unit_high = Chance(0.2) ? side.unit_low : Int(side.unit_low, 6);
    } else {
      side.unit_low = Int(-1, 7);
      side.unit_high = Int(-1, 7);
    }
    if (Chance(0.85) && size > 0) {
      side.candidate_low = Int(0, size - 1);
      side.candidate_high = Int(side.candidate_low, size - 1);
    } else {
      side.candidate_low = Int(-1, size + 1);
      side.candidate_high = Int(-1, size + 1);
    }
    return side;
  }

  std::int32_t Tolerance() {
    static const std::int32_t picks[] = {0,
                                         1,
                                         2,
                                         5,
                                         10,
                                         10,
                                         20,
                                         50,
                                         100,
                                         1000,
                                         -10,
                                         2147483647,
                                         std::numeric_limits<std::int32_t>::min()};
    return Chance(0.9) ? picks[Int(0, std::size(picks) - 1)] : Int(-200, 200);
  }

  // Wanted texts near the combinations the lists give, exact combinations (for the window's
  // edges), and the odd ones: rejected suffixes, empty, unconvertible, overflowing.
  std::string Wanted(const SearchRequest& r, char separator) {
    const double pick = Real();
    if (pick < 0.1) {
      static const char* odd[] = {"",        "47nF",      "100U", "1K", "abcm",
                                  "1e4930",  "1e4932k",   "-5k",  "0",  ".k",
                                  "1e-4000", "100\u00B5", "5\xB5"};
      std::string text = odd[Int(0, std::size(odd) - 1)];
      for (char& ch : text) {
        if (ch == '.') ch = separator;
      }
      return text;
    }
    // A combination of one A and one B value the request may reach.
    const long double a = SomeValue(r.a, separator);
    const long double b = SomeValue(r.b, separator);
    long double v;
    try {
      v = Combine(r.operation, a, b);
    } catch (const Error&) {
      v = 1;
    }
    if (pick < 0.5) {
      std::string text = WriteExact(v);
      for (char& ch : text) {
        if (ch == '.') ch = separator;
      }
      return text;
    }
    static const char* suffixes[] = {"p", "n", "u", "\u00B5", "m", "", "k", "M"};
    static const long double scales[] = {1e12L, 1e9L, 1e6L, 1e6L, 1e3L, 1, 1e-3L, 1e-6L};
    const int s = Int(0, 7);
    return WriteGeneral(v * scales[s], Int(1, 6), separator) + suffixes[s];
  }

  SearchRequest Request(const CandidateList& a, const CandidateList& b, char separator) {
    SearchRequest r;
    r.separator = separator;
    static const Operation operations[] = {Operation::Product,
                                           Operation::Product,
                                           Operation::ProductOverSum,
                                           Operation::ProductOverSum,
                                           Operation::Sum,
                                           Operation::Sum,
                                           Operation::Sum,
                                           Operation::Sum,
                                           Operation::Ratio,
                                           Operation::Gain};
    r.operation = operations[Int(0, std::size(operations) - 1)];
    r.a = Side(a);
    r.b = Side(b);
    r.tolerance = Tolerance();
    r.wanted = Wanted(r, separator);
    return r;
  }

  // Values a few units in the last place apart, so the window's edges fall between
  // neighbours that the sorted search has to tell apart exactly.
  CandidateList NeighbourList(char separator) {
    static const long double bases[] = {1, 4.7L, 10, 22, 0.33L, 470, 999.5L};
    long double v = bases[Int(0, std::size(bases) - 1)];
    const int n = Int(2, 8);
    for (int i = Int(0, 4); i > 0; --i) v = std::nextafter(v, 0.0L);
    CandidateList list;
    for (int i = 0; i < n; ++i) {
      std::string text = WriteExact(v);
      for (char& ch : text) {
        if (ch == '.') ch = separator;
      }
      list.push_back(text);
      v = std::nextafter(v, 1e9L);
    }
    if (Chance(0.5)) std::shuffle(list.begin(), list.end(), rng_);
    return list;
  }

  bool Chance(double p) { return Real() < p; }
  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

 private:
  double Real() { return std::uniform_real_distribution<double>(0, 1)(rng_); }

  long double SomeValue(const SideRange& side, char separator) {
    const auto& list = *side.candidates;
    if (list.empty()) return 1;
    try {
      return ReadNumber(list[Int(0, list.size() - 1)], separator) * UnitFactor[Int(0, 6)];
    } catch (const Error&) {
      return 1;
    }
  }

  std::mt19937_64 rng_;
};

}  // namespace brelune::testing_support
