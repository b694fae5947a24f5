#pragma once

// The divider's ratio row without its inverse in A, which the table does not hold, so that
// the scans' way of trying every row of A on a row falling in A is tested too.

#include "core/circuits/operation.h"

namespace brelune::testing_rows {

inline constexpr OperationRow kRatioUnboundedRow = {
    Operation::Ratio,
    "ValB / (ValA + ValB)",
    "ratio",
    operation_rows::RatioChecked,
    operation_rows::RatioRaw,
    operation_rows::RatioExact,
    Trend::Falling,
    Trend::Rising,
    false,
    operation_rows::Itself,
    operation_rows::RatioBAt,
    nullptr,
    true,
    false,
    false,
};

}  // namespace brelune::testing_rows
