#pragma once

// What the pictures of a page draw for its rows, worked from the answers behind the table
// (no Qt): the schematic of a row, the tolerance chart of rows, the yield request of a row,
// and the short French hints shown where a picture has nothing to draw.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "core/circuits/schematic.h"
#include "core/circuits/yield.h"
#include "ui/atelier/result_table.h"
#include "ui/pictures/picture_data.h"

namespace brelune::ui::atelier {

// The schematic of row k of the table, with its parts' values and the task's labels;
// nothing where the task draws none (the nearest values) or the row is not there.
std::optional<Schematic> SchematicOfRow(const ResultTable& table, std::size_t row,
                                        char separator);

// The tolerance chart of these rows of the table (model rows, in the order to draw them),
// the one at `selected` (a place in `rows`, or -1) highlighted; nothing without a part
// tolerance.
std::optional<pictures::ToleranceChartData> ChartOfRows(const ResultTable& table,
                                                        const std::vector<std::size_t>& rows,
                                                        int selected, char separator);

// The Monte-Carlo of row k's parts within the part tolerance (a regulator's reference
// within its own); nothing without a wanted tolerance and a part tolerance.
std::optional<YieldRequest> YieldRequestOfRow(const ResultTable& table, std::size_t row,
                                              YieldSpread spread);

// The histogram's data from a run, its texts written as the table writes them.
pictures::YieldHistogramData HistogramOf(const ResultTable& table, std::size_t row,
                                         const YieldRequest& request, const YieldResult& result,
                                         char separator);

// Why a picture shows nothing, in French; empty when it has something to draw.
std::string SchematicHint(const ResultTable& table);
std::string ChartHint(const ResultTable& table);
std::string YieldHint(const ResultTable& table);

}  // namespace brelune::ui::atelier
