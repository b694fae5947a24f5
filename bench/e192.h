#pragma once

#include "core/catalog/series.h"

namespace brelune::bench {

// The shipped E192 series, read once from the source tree; the benchmark stops when it
// cannot be read.
const SeriesTable& E192Table();

}  // namespace brelune::bench
