#include "core/requests/closest.h"

#include "core/catalog/wanted_value.h"
#include "core/requests/exact_ranking.h"
#include "core/scan/collect_sides.h"
#include "core/scan/ranked_scan.h"
#include "core/scan/scan_faults.h"
#include "core/text/exact_number.h"
#include "core/text/prefix.h"

namespace brelune {

ClosestResult SearchClosest(const SearchRequest& request, std::size_t count) {
  SearchWorkspace workspace;
  return SearchClosest(request, count, workspace);
}

ClosestResult SearchClosest(const SearchRequest& request, std::size_t count,
                            SearchWorkspace& workspace) {
  ClosestResult result;
  const WantedValue wanted = ParseWantedValue(request.wanted, request.separator);
  if (wanted.rejected) {
    result.outcome = SearchOutcome::Rejected;
    return result;
  }
  result.wanted = wanted.value;
  const ToleranceWindow window = MakeToleranceWindow(wanted.value, request.tolerance);
  detail::CollectSides(request, workspace);
  const detail::SideValues& a = workspace.side_a;
  const detail::SideValues& b = detail::SideB(request, workspace);
  detail::RankPairs(request.operation, window, wanted.value, a, b, count, request.distinct,
                    workspace);
  if (workspace.ranked.empty()) return result;
  result.outcome = SearchOutcome::Found;
  result.matches.reserve(workspace.ranked.size());
  for (const detail::RankedSlot& slot : workspace.ranked) {
    result.matches.push_back({{a.values[slot.row], b.values[slot.col]}, slot.value});
  }
  return result;
}

namespace {

// A side's exact values in loop order (prefix, then candidate) up to its first text that
// does not convert, and that fault's message; each text read once into `read`, which both
// sides share when they read one list. A text outside the list reads as empty.
struct ExactSideValues {
  std::vector<ExactDecimal> values;
  std::optional<std::string> fault;
};

ExactSideValues ExactSide(const SideRange& side, char separator,
                          std::vector<std::optional<ExactDecimal>>& read) {
  ExactSideValues out;
  const bool units_run = side.unit_low >= 0 && side.unit_low < kPrefixCount &&
                         side.unit_high >= 0 && side.unit_high < kPrefixCount;
  if (!units_run) return out;
  const std::size_t listed = side.candidates == nullptr ? 0 : side.candidates->size();
  read.resize(listed);
  if (side.unit_low <= side.unit_high && side.candidate_low <= side.candidate_high) {
    // Grown once: the values are large enough for every doubling to touch fresh pages.
    out.values.reserve(static_cast<std::size_t>(side.unit_high - side.unit_low + 1) *
                       static_cast<std::size_t>(side.candidate_high - side.candidate_low + 1));
  }
  for (int unit = side.unit_low; unit <= side.unit_high; ++unit) {
    const std::int64_t exponent = kPrefixes[static_cast<std::size_t>(unit)].exponent;
    for (int k = side.candidate_low; k <= side.candidate_high; ++k) {
      const auto index = static_cast<std::size_t>(k);
      try {
        if (k < 0 || index >= listed) {
          CandidateValue("", Prefix::None, separator);  // raises, as the search does
        } else if (!read[index]) {
          read[index] = CandidateValue((*side.candidates)[index], Prefix::None, separator);
        }
      } catch (const Error& error) {
        out.fault = error.what();
        return out;
      }
      out.values.push_back(ScaledByPowerOfTen(*read[index], exponent));
    }
  }
  return out;
}

}  // namespace

ExactClosestResult SearchClosestExact(const SearchRequest& request, const ExactDecimal& wanted,
                                      std::size_t count,
                                      const std::optional<ExactDecimal>& tolerance_percent) {
  ExactClosestResult result;
  std::vector<std::optional<ExactDecimal>> read_a;
  std::vector<std::optional<ExactDecimal>> read_b;
  const ExactSideValues a = ExactSide(request.a, request.separator, read_a);
  if (a.values.empty()) {
    // The loop reads A's first value before any B: its fault, or no pair at all.
    if (a.fault) throw Error(*a.fault);
    return result;
  }
  const bool shared = request.b.candidates == request.a.candidates;
  const bool same_range = shared && request.a.unit_low == request.b.unit_low &&
                          request.a.unit_high == request.b.unit_high &&
                          request.a.candidate_low == request.b.candidate_low &&
                          request.a.candidate_high == request.b.candidate_high && !a.fault;
  // The same range of one list on both sides: one list of values, seen from both.
  ExactSideValues own_b;
  if (!same_range) own_b = ExactSide(request.b, request.separator, shared ? read_a : read_b);
  const ExactSideValues& b = same_range ? a : own_b;

  ExactRankingRequest ranking;
  ranking.row = &RowOf(request.operation);
  ranking.wanted = wanted;
  ranking.count = count;
  ranking.tolerance_percent = tolerance_percent;
  ranking.distinct = request.distinct;
  // Faults as the plain loop meets them: B's values are read with A's first row, A's own
  // fault once the rows before it are done; a 0/0 met earlier comes first (the ranking
  // raises it for the pairs it is given).
  if (b.fault) {
    RankPairsExactly(ranking, std::span(a.values).first(1), b.values);
    throw Error(*b.fault);
  }
  if (a.fault) {
    RankPairsExactly(ranking, a.values, b.values);
    throw Error(*a.fault);
  }
  std::vector<ExactRankedPair> ranked = RankPairsExactly(ranking, a.values, b.values);
  result.matches.reserve(ranked.size());
  for (ExactRankedPair& pair : ranked) {
    result.matches.push_back(
        MakeExactMatch(a.values[pair.a], b.values[pair.b], std::move(pair.value)));
  }
  if (!result.matches.empty()) result.outcome = SearchOutcome::Found;
  return result;
}

}  // namespace brelune
