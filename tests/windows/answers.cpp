// Prints the core's answers to a fixed stream of pseudo-random requests: number texts read
// to their 80-bit patterns, values written with prefixes, deviations, searches, closest
// pairs and nearest values. Built for Linux and for Windows, both outputs must be equal
// byte for byte: the Linux build's answers are the ones its tests hold against MPFR and GMP.
// Usage: answers <series folder>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "core/catalog/series.h"
#include "core/circuits/operation.h"
#include "core/numbers/error.h"
#include "core/requests/closest.h"
#include "core/requests/nearest.h"
#include "core/scan/search.h"
#include "core/text/deviation.h"
#include "core/text/prefix.h"
#include "core/text/read_number.h"
#include "platform/platform.h"

namespace {

using namespace brelune;

// A generator of our own, so that both systems draw the same numbers.
class Draw {
 public:
  // A linear congruential step; unsigned overflow wraps modulo 2^64 by the language's rules, so
  // each compiler gets the same state. The shift drops the lowest bits, which repeat after short
  // periods in such a generator.
  std::uint64_t Next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return state_ >> 17;
  }
  // Gives 0 to n - 1; n must be positive, as a zero would divide by zero.
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }

 private:
  // The fixed start makes every run draw the same stream. Adding, removing or moving one draw
  // changes all the requests after it.
  std::uint64_t state_ = 0x2545F4914F6CDD1DULL;
};

// The 80-bit pattern: sign and exponent, then the 64-bit mantissa, in hexadecimal.
std::string Bits(long double x) {
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &x, sizeof x);
  static const char* kHex = "0123456789abcdef";
  std::string out;
  // The value fills the first ten bytes, lowest first; the rest of the long double is padding with
  // no defined content and must stay out of the output. 1.0 gives "3fff:8000000000000000".
  for (int i = 9; i >= 0; --i) {
    out += kHex[bytes[i] >> 4];
    out += kHex[bytes[i] & 15];
    if (i == 8) out += ':';
  }
  return out;
}

std::string NumberText(Draw& draw, char separator) {
  std::string text;
  if (draw.Below(8) == 0) text += '-';
  const int digits = 1 + draw.Below(24);
  for (int i = 0; i < digits; ++i) text += static_cast<char>('0' + draw.Below(10));
  if (draw.Below(2) == 0) {
    text += separator;
    // Zero digits may follow the separator, so texts such as "12." occur too.
    const int fraction = draw.Below(22);
    for (int i = 0; i < fraction; ++i) text += static_cast<char>('0' + draw.Below(10));
  }
  if (draw.Below(3) == 0) text += "e" + std::to_string(draw.Below(9000) - 4500);
  return text;
}

// WantedText draws its index with Below(9), so that number must follow the count of entries here.
// Micro appears twice, as "u" and as the UTF-8 micro sign.
const char* kPrefixEnds[] = {"", "p", "n", "u", "m", "k", "M", "\xC2\xB5", "x"};

std::string WantedText(Draw& draw) {
  std::string text = std::to_string(1 + draw.Below(999));
  // The fraction is not padded: a draw of 5 after 47 gives "47.5", not "47.05".
  if (draw.Below(2) == 0) text += "." + std::to_string(draw.Below(100));
  return text + kPrefixEnds[draw.Below(9)];
}

long double SideValue(Draw& draw, const SideRange& side) {
  // Both ends of a range can be drawn, hence the + 1; a high end below the low one would leave
  // Below without a positive argument.
  const int unit = side.unit_low + draw.Below(side.unit_high - side.unit_low + 1);
  const int index = side.candidate_low + draw.Below(side.candidate_high - side.candidate_low + 1);
  return ReadNumber((*side.candidates)[static_cast<std::size_t>(index)], '.') *
         UnitFactor[static_cast<std::size_t>(unit)];
}

std::string ReachableText(Draw& draw, const SearchRequest& request) {
  // Two separate statements fix which side draws first. As arguments of one call the order would
  // be the compiler's choice, and the two builds could part.
  const long double a = SideValue(draw, request.a);
  const long double b = SideValue(draw, request.b);
  long double value = a * b;
  if (request.operation == Operation::ProductOverSum) value = a * b / (a + b);
  if (request.operation == Operation::Sum) value = a + b;
  // The draw runs from -1000 to 1000, so the value moves by at most 5 % either way. With
  // tolerances of 0 to 11 %, some moved values stay within reach of the pair and others do not.
  return FormatWithPrefix(value * (1.0L + (draw.Below(2001) - 1000) / 20000.0L), '.');
}

SideRange Side(Draw& draw, const CandidateList& list) {
  SideRange side;
  side.unit_low = draw.Below(7);
  // The high unit is drawn from the low one up to 6: with a low unit of 5, Below(2) leaves 5 or 6.
  // The candidates below follow the same pattern, so the list must not be empty, and it must
  // outlive the returned range.
  side.unit_high = side.unit_low + draw.Below(7 - side.unit_low);
  const int size = static_cast<int>(list.size());
  side.candidate_low = draw.Below(size);
  side.candidate_high = side.candidate_low + draw.Below(size - side.candidate_low);
  side.candidates = &list;
  return side;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before any number is read, since results rounded to fewer bits would differ in the last
  // digits that Bits prints.
  platform::UseExtendedPrecision();
  if (argc != 2) {
    std::cerr << "usage: answers <series folder>\n";
    return 64;
  }
  const platform::DiskSeriesFolder folder(platform::PathFromUtf8(argv[1]));
  std::vector<LoadedSerie> series;
  // Requests pick series by position, so the listing order is part of the answers. The names are
  // printed first, which shows a different listing before any search does.
  for (const auto& name : DiscoverSeries(folder)) {
    std::cout << "series " << name << '\n';
    series.push_back(LoadSerie(folder, name, '.'));
  }
  Draw draw;
  auto& out = std::cout;

  for (int i = 0; i < 3000; ++i) {
    const char separator = draw.Below(4) == 0 ? ',' : '.';
    const std::string text = NumberText(draw, separator);
    out << "read " << text << ' ';
    try {
      const long double x = ReadNumber(text, separator);
      out << Bits(x) << ' ' << FormatWithPrefix(x, separator) << '\n';
    } catch (const Error& e) {
      out << "error " << e.what() << '\n';
    }
  }

  const Operation operations[] = {Operation::Product, Operation::ProductOverSum, Operation::Sum};
  ResultStore store;
  for (int i = 0; i < 600; ++i) {
    const auto& a = series[static_cast<std::size_t>(draw.Below(static_cast<int>(series.size())))];
    const auto& b = series[static_cast<std::size_t>(draw.Below(static_cast<int>(series.size())))];
    SearchRequest request;
    request.tolerance = draw.Below(12);
    request.operation = operations[draw.Below(3)];
    // Both sides must be set before the wanted value, because ReachableText draws from their
    // ranges.
    request.a = Side(draw, a.candidates);
    request.b = Side(draw, b.candidates);
    // Mostly a value the ranges can reach: a pair of theirs combined, moved a little.
    request.wanted = draw.Below(4) == 0 ? WantedText(draw) : ReachableText(draw, request);
    request.distinct = draw.Below(3) == 0;
    out << "search " << request.wanted << " tol " << request.tolerance << " op "
        << static_cast<int>(request.operation) << ": ";
    // An error skips the rest of the request, with its draw for the closest pairs. Later requests
    // therefore stay equal only if both builds fail at the same step.
    try {
      const auto outcome = SearchPairs(request, store);
      out << static_cast<int>(outcome) << ' ' << store.ResultCount << '\n';
      for (const auto& m : store.Rows()) {
        out << "  " << Bits(m.value) << ' ' << FormatWithPrefix(m.value, '.') << ' '
            << FormatWithPrefix(m.a(), '.') << ' ' << FormatWithPrefix(m.b(), '.') << '\n';
      }
      // Asks for 1 to 20 pairs.
      const auto closest = SearchClosest(request, 1 + static_cast<std::size_t>(draw.Below(20)));
      out << " closest " << static_cast<int>(closest.outcome) << ' ' << Bits(closest.wanted)
          << '\n';
      for (const auto& m : closest.matches) {
        out << "  " << Bits(m.value) << ' ' << FormatWithPrefix(m.a(), '.') << ' '
            << FormatWithPrefix(m.b(), '.') << ' ' << FormatDeviation(m.value, closest.wanted, '.')
            << '\n';
      }
      // Only side A's range is asked for its neighbours; a missing neighbour is left out of the
      // line.
      const auto nearest = FindNearest(request.wanted, '.', request.a);
      out << " nearest " << nearest.rejected;
      if (nearest.below) out << " below " << Bits(*nearest.below);
      if (nearest.above) out << " above " << Bits(*nearest.above);
      out << '\n';
    } catch (const Error& e) {
      out << "error " << e.what() << '\n';
    }
  }
  return 0;
}
