/*
 * Fills one table from the series file on the first call, inside a static's initializer, so later
 * calls share it without reading again.
 */
#include "bench/e192.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "core/text/number_text.h"
#include "core/text/text_lines.h"

namespace brelune::bench {

const SeriesTable& E192Table() {
  static const SeriesTable table = [] {
    std::ifstream in(BRELUNE_E192, std::ios::binary);
    if (!in) {
      std::cerr << "cannot open " << BRELUNE_E192 << "\n";
      std::exit(1);
    }
    SeriesTable t;
    for (const std::string& line : ReadLines(in, kSeriesCapacity)) {
      // File order is kept: other benchmarks take every second or eighth entry as E96 or E24.
      t.values[t.count++] = static_cast<std::uint16_t>(ReadInteger(line));
    }
    return t;
  }();
  return table;
}

}  // namespace brelune::bench
