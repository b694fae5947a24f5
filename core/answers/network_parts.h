#pragma once

// The values a network search may use, from a series or from a stock, within a range.

#include <cstdint>
#include <span>

#include "core/answers/network.h"
#include "core/catalog/stock.h"
#include "core/numbers/exact_decimal.h"

namespace brelune {

// Every value of a series file (its whole numbers, 100 for 1.00) times every power of ten
// that brings it between `low` and `high` (both ends included, 0 < low <= high), ascending,
// each once and as many as needed. Zero values are left out. Raises Error when more than
// kMaxNetworkValues would be listed.
NetworkParts SeriesParts(std::span<const std::uint16_t> series, const ExactDecimal& low,
                         const ExactDecimal& high);

// The stock's values between `low` and `high`, each with its count.
NetworkParts StockParts(const Stock& stock, const ExactDecimal& low, const ExactDecimal& high);

}  // namespace brelune
