/*
 * Turns the texts of two network options into a number and a bit mask, refusing other words with
 * UsageError.
 */
#include "cli/network_options.h"

#include <string_view>

#include "cli/options.h"
#include "cli/text.h"
#include "core/answers/network.h"
#include "core/numbers/exact_decimal.h"

namespace brelune::cli {

int ParseNetworkParts(const std::string& text) {
  if (text == "2" || text == "3" || text == "4") return text[0] - '0';
  throw UsageError("nombre de composants incorrect : " + Quoted(text) + " (2, 3 ou 4)");
}

// A repeated word sets the same bit again; an empty one, as after the comma of "series,", is
// refused.
unsigned ParseShapeFamilies(const std::string& text) {
  unsigned families = 0;
  std::size_t start = 0;
  while (true) {
    const auto comma = text.find(',', start);
    // Without a comma, npos - start exceeds what remains, and substr stops at the end.
    const auto word = std::string_view(text).substr(start, comma - start);
    if (word == "series") {
      families |= FamilyBit(ShapeFamily::Series);
    } else if (word == "parallel") {
      families |= FamilyBit(ShapeFamily::Parallel);
    } else if (word == "mixed") {
      families |= FamilyBit(ShapeFamily::Mixed);
    } else {
      throw UsageError("forme inconnue : " + Quoted(word) + " (series, parallel ou mixed)");
    }
    if (comma == std::string::npos) return families;
    start = comma + 1;
  }
}

}  // namespace brelune::cli
