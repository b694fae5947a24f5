#pragma once

// The design tasks' pages (an RC cutoff, an LC resonance, a 555 astable, an LED's resistor):
// their titles, their first fields, their search (the same requests as brelune-cli's rc,
// lc, astable and led) and the command line that gives the same rows.

#include <QString>
#include <stop_token>
#include <string>
#include <vector>

#include "ui/atelier/result_table.h"
#include "ui/atelier/task_fields.h"
#include "ui/atelier/task_search.h"

namespace brelune::ui::atelier {

QString DesignTitle(Task task);
TaskFields DefaultDesignFields(Task task);
// Raises as RunTask does; fields that cannot be read give an empty table with the reason.
ResultTable RunDesignTask(const TaskFields& fields, const SearchSetting& setting,
                          std::stop_token stop, SearchProgress& progress);
std::vector<std::string> DesignCommand(const TaskFields& fields, const std::string& stock_path,
                                       char separator);

}  // namespace brelune::ui::atelier
