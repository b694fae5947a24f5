/*
 * Turns typed texts into what the commands work with: a folder and separator, a listed series
 * name, positions in a candidate list. A command makes its Setting first, resolves the series name
 * in that folder, and can then place values in the loaded list. Names and values are looked up,
 * not trusted, and one that is not found ends in a UsageError. Unfound closes a command that has
 * no rows to show.
 */
#include "cli/command_support.h"

#include "core/text/exact_number.h"

#include <algorithm>
#include <filesystem>

#include "cli/exit_status.h"
#include "cli/output.h"
#include "cli/text.h"

namespace brelune::cli {
namespace {

// Folds A to Z only, so accented letters must match as typed. The sizes are compared first because
// std::equal reads as many characters of y as x has.
bool SameIgnoringCase(std::string_view x, std::string_view y) {
  auto fold = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
  return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(),
                                            [&](char a, char b) { return fold(a) == fold(b); });
}

// The first position holding exactly this text, or -1.
int IndexOf(const CandidateList& list, std::string_view text) {
  const auto it = std::find(list.begin(), list.end(), text);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

}  // namespace

ExactDecimal Percent(const std::optional<std::string>& text) {
  if (!text) return ExactDecimal();
  if (auto value = ReadExactNumber(*text, '.')) return *value;
  return *ReadExactNumber(*text, ',');
}

Setting MakeSetting(const Options& options) {
  return {platform::DiskSeriesFolder(options.liste ? platform::PathFromUtf8(*options.liste)
                                                   : platform::DefaultSeriesFolder()),
          options.separator.value_or(platform::UserDecimalSeparator())};
}

std::string ResolveSeries(const std::vector<std::string>& listing, const std::string& typed) {
  // An exact name wins before case is ignored, so it is still found when another listed name
  // differs from it by case alone.
  if (std::find(listing.begin(), listing.end(), typed) != listing.end()) return typed;
  std::vector<std::string> close;
  for (const auto& name : listing) {
    if (SameIgnoringCase(name, typed) || SameIgnoringCase(name, typed + ".lst"))
      close.push_back(name);
  }
  // Two close names are refused rather than one being picked by listing order.
  if (close.size() == 1) return close.front();
  throw UsageError("série inconnue : " + Quoted(typed) + " (voir brelune-cli series)");
}

void ResolveValues(const std::string& text, const CandidateList& list, const std::string& series,
                   SideRange& side) {
  const auto missing = [&](std::string_view bound) {
    return UsageError("valeur absente de la liste de " + series + " : " + Quoted(bound) +
                      " (voir brelune-cli candidates " + series + ")");
  };
  // The whole text is tried first, so a candidate that itself contains a colon is found as a
  // single value.
  if (const int only = IndexOf(list, text); only >= 0) {
    side.candidate_low = side.candidate_high = only;
    return;
  }
  // The split that leaves two known texts; failing that, the bound that is not known.
  std::optional<std::string_view> unknown;
  // With a:b:c the splits tried are a with b:c, then a:b with c; the first that leaves two listed
  // texts decides, even if only to report them as reversed.
  for (auto colon = text.find(':'); colon != std::string::npos; colon = text.find(':', colon + 1)) {
    const std::string_view low_text = std::string_view(text).substr(0, colon);
    const std::string_view high_text = std::string_view(text).substr(colon + 1);
    const int low = IndexOf(list, low_text);
    const int high = IndexOf(list, high_text);
    if (low >= 0 && high >= 0) {
      if (low > high) {
        throw UsageError("plage de valeurs inversée : " + Quoted(text) +
                         " (BAS:HAUT dans l'ordre de la liste de " + series + ")");
      }
      side.candidate_low = low;
      side.candidate_high = high;
      return;
    }
    // Kept from the first split only: for 10:99 with 10 listed and 99 not, the message names 99. A
    // text without a colon is named whole.
    if (!unknown) unknown = low < 0 ? low_text : high_text;
  }
  throw missing(unknown ? *unknown : std::string_view(text));
}

SideRange WholeRange(const SideOptions& side, const CandidateList& list) {
  SideRange range;
  range.unit_low = side.unit_low;
  range.unit_high = side.unit_high;
  // An empty list gives -1 at both ends, since the high end is 0 - 1.
  range.candidate_low = list.empty() ? -1 : 0;
  range.candidate_high = static_cast<int>(list.size()) - 1;
  // The range points to the caller's list, which must outlive it.
  range.candidates = &list;
  return range;
}

std::optional<int> Unfound(SearchOutcome outcome, const Options& options, std::ostream& out,
                           std::ostream& err) {
  if (outcome == SearchOutcome::Found) return std::nullopt;
  const bool rejected = outcome == SearchOutcome::Rejected;
  const std::string message =
      rejected ? "Erreur : " + Quoted(Printable(LastCharacter(options.operand))) +
                     " n'est pas un suffixe reconnu"
               : "Aucun résultat";
  if (options.format == Format::Json)
    WriteOutcomeJson(out, rejected ? "rejected" : "no_match", message);
  // The message goes to err in every format; JSON also gets the outcome on out.
  err << message << '\n';
  return rejected ? kExitError : kExitNoMatch;
}

}  // namespace brelune::cli
