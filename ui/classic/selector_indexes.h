#pragma once

#include <optional>

#include "core/circuits/operation.h"
#include "core/scan/ordering.h"

// The windows' item and column indexes as the core's types: each conversion in one place.
namespace brelune::ui {

// The operation selector's item index: the operation of that row of the table (0 the
// product, 1 the product over the sum, 2 the sum), and any other index, none selected (-1)
// included, the sum.
inline Operation OperationAt(int item_index) {
  if (item_index >= 0 && item_index < kWindowOperationCount)
    return static_cast<Operation>(item_index);
  return Operation::Sum;
}

// A results grid column index (0, 1, 2) as the column it shows; nothing for any other.
inline std::optional<ResultColumn> ResultColumnAt(int column_index) {
  if (column_index < 0 || column_index >= kResultColumnCount) return std::nullopt;
  return static_cast<ResultColumn>(column_index);
}

}  // namespace brelune::ui
