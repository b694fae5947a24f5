#pragma once

#include "core/search.h"
#include "core/series.h"

namespace brelune::ui {

// What the program works on, owned by whoever starts the windows (the application or a
// test) and handed to both of them: each side's series table and candidate list, the
// result store, and the decimal separator every number text is written and read with.
struct Workspace {
  SeriesTable tableA;
  SeriesTable tableB;
  CandidateList candidatesA;
  CandidateList candidatesB;
  ResultStore results;
  char separator = '.';
};

}  // namespace brelune::ui
