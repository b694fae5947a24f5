/*
 * Finds the pairs, one value from each of two candidate ranges, whose combination lies nearest a
 * wanted value, once in extended arithmetic and once in exact decimals. Both ways first collect
 * the sides' extended values into a workspace. The first way ranks those values; the second only
 * looks for faults in them, then reads the candidates again as exact decimals and ranks these. A
 * ranking names its pairs by position in the two value lists, so each list must keep its order
 * until the matches are built.
 */
#include "core/closest.h"

#include "core/collect_sides.h"
#include "core/exact_ranking.h"
#include "core/prefix.h"
#include "core/scan_faults.h"
#include "core/ranked_scan.h"
#include "core/wanted_value.h"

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
  detail::RankPairs(request.operation, window, wanted.value, a, b, count,
                    request.distinct, workspace);
  // The wanted value is already stored, so a search without matches still reports it and leaves
  // the outcome at its default.
  if (workspace.ranked.empty()) return result;
  result.outcome = SearchOutcome::Found;
  result.matches.reserve(workspace.ranked.size());
  for (const detail::RankedSlot& slot : workspace.ranked) {
    result.matches.push_back({{a.values[slot.row], b.values[slot.col]}, slot.value});
  }
  return result;
}

namespace {

// A side's exact values in loop order (prefix, then candidate); each text read once into
// `read`, which both sides share when they read one list.
std::vector<ExactDecimal> ExactSide(const SideRange& side, char separator,
                                    std::vector<std::optional<ExactDecimal>>& read) {
  std::vector<ExactDecimal> values;
  if (side.candidates == nullptr) return values;
  const CandidateList& list = *side.candidates;
  // On a second call with the same list the size is unchanged, so the readings of the first call
  // stay in place.
  read.resize(list.size());
  for (int unit = side.unit_low; unit <= side.unit_high; ++unit) {
    // The first unit outside the prefix table ends the side, so a negative unit_low gives no
    // values even when later units would fit.
    if (unit < 0 || unit >= kPrefixCount) break;
    const std::int64_t exponent = PrefixExponent(kPrefixes[static_cast<std::size_t>(unit)].prefix);
    for (int k = side.candidate_low; k <= side.candidate_high; ++k) {
      const auto index = static_cast<std::size_t>(k);
      if (k < 0 || index >= list.size()) {
        CandidateValue("", Prefix::None, separator);  // raises, as the search does
        continue;
      }
      // The text is read without a prefix and the unit applied as a power of ten, so one reading
      // serves each unit: "4.7" with an exponent of 3 becomes exactly 4700.
      if (!read[index]) read[index] = CandidateValue(list[index], Prefix::None, separator);
      values.push_back(ScaledByPowerOfTen(*read[index], exponent));
    }
  }
  return values;
}

}  // namespace

// Faults are raised even when a count of 0 or a negative tolerance leaves nothing to rank. Without
// a tolerance no window applies and the count alone limits the matches.
ExactClosestResult SearchClosestExact(const SearchRequest& request, const ExactDecimal& wanted,
                                      std::size_t count,
                                      const std::optional<ExactDecimal>& tolerance_percent) {
  ExactClosestResult result;
  {
    // The faults first, found as the windows' arithmetic meets them.
    SearchWorkspace workspace;
    detail::CollectSides(request, workspace);
    const detail::SideValues& a = workspace.side_a;
    const detail::SideValues& b = detail::SideB(request, workspace);
    const detail::StopPoint stop = WithRow(request.operation, [&]<const OperationRow& kRow>() {
      return detail::FirstFault<kRow>(a, b);
    });
    if (stop.fault) throw Error(*stop.fault);
    if (a.values.empty() || b.values.empty()) return result;
  }
  std::vector<std::optional<ExactDecimal>> read_a;
  std::vector<std::optional<ExactDecimal>> read_b;
  const std::vector<ExactDecimal> a = ExactSide(request.a, request.separator, read_a);
  // Compares the lists' addresses, not their contents: two equal lists held apart are each read.
  const bool shared = request.b.candidates == request.a.candidates;
  const bool same_range = shared && request.a.unit_low == request.b.unit_low &&
                          request.a.unit_high == request.b.unit_high &&
                          request.a.candidate_low == request.b.candidate_low &&
                          request.a.candidate_high == request.b.candidate_high;
  // The same range of one list on both sides: one list of values, seen from both.
  std::vector<ExactDecimal> own_b;
  // The a side must be built first, since its readings in read_a are what a shared list reuses
  // here.
  if (!same_range) own_b = ExactSide(request.b, request.separator, shared ? read_a : read_b);
  const std::vector<ExactDecimal>& b = same_range ? a : own_b;
  ExactRankingRequest ranking;
  ranking.row = &RowOf(request.operation);
  ranking.wanted = wanted;
  ranking.count = count;
  ranking.tolerance_percent = tolerance_percent;
  ranking.distinct = request.distinct;
  const std::vector<ExactRankedPair> ranked = RankPairsExactly(ranking, a, b);
  result.matches.reserve(ranked.size());
  for (const ExactRankedPair& pair : ranked) {
    result.matches.push_back(MakeExactMatch(a[pair.a], b[pair.b], pair.value));
  }
  if (!result.matches.empty()) result.outcome = SearchOutcome::Found;
  return result;
}

}  // namespace brelune
