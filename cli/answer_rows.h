#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "cli/options.h"
#include "cli/output.h"
#include "core/circuits/operation.h"
#include "core/numbers/exact_decimal.h"
#include "core/requests/requests.h"

// What divider, feedback and a search with a tolerance band share: reading the values as
// engineers write them, the parts' tolerances, and the exact answers' rows.
namespace brelune::cli {

// A value as engineers write it (3V3, 800m, 4k7); `what` names it in the message.
ExactDecimal ReadValue(const std::string& text, char separator, const std::string& what);

// "LOW:HIGH", both values 0 or more (above 0 when `positive`), LOW not above HIGH; a
// mistake names `option`.
std::pair<ExactDecimal, ExactDecimal> ReadValueRange(const std::string& text, char separator,
                                                     const std::string& option,
                                                     bool positive = false);

// The same range as a request's value range.
ValueRange ReadRange(const std::string& text, char separator, const std::string& option,
                     bool positive = false);

// The band's percents from --part-tolerance, --a-tolerance, --b-tolerance and
// --vref-tolerance; nothing when none is given.
std::optional<BandTolerances> PartTolerances(const Options& options);

// --stock takes the place of --series, --a and --b: one or the other.
void CheckStock(const Options& options);

// --guaranteed needs --tolerance and the parts' tolerance the band comes from, given
// (`part_tolerance`) by one of `part_options`.
void CheckGuaranteed(const Options& options, bool part_tolerance, std::string_view part_options);

// The pair commands' band options: --guaranteed as above, no --sort with a band.
void CheckBand(const Options& options);

// The cells of the band's four columns for one answer: lowest, its deviation, highest, its
// deviation, then their exact values (JSON only).
void AddBandCells(ColumnRows& cells, const ToleranceBand& band, const ExactDecimal& wanted,
                  char separator);
inline constexpr std::size_t kBandColumns = 6;
extern const Column kBandColumnList[kBandColumns];

// Parts' texts as FormatWithPrefixExact writes them, each value written once: a million
// rows share a few thousand parts.
class PartTexts {
 public:
  explicit PartTexts(char separator) : separator_(separator) {}
  std::string operator()(const ExactDecimal& value);

 private:
  struct Key {
    std::uint64_t significand;
    std::int64_t exponent;
    bool negative;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    std::size_t operator()(const Key& k) const {
      return std::hash<std::uint64_t>()(k.significand * 0x9E3779B97F4A7C15ull ^
                                        static_cast<std::uint64_t>(k.exponent) ^
                                        (k.negative ? 1u : 0u));
    }
  };
  char separator_;
  std::unordered_map<Key, std::string, Hash> texts_;
};

// divider and feedback: the circuit's pairs whose output lies nearest the operand.
int RunPairCommand(const Options& options, std::ostream& out, std::ostream& err,
                   Circuit circuit);

}  // namespace brelune::cli
