#pragma once

#include "core/catalog/series.h"
#include "core/scan/search.h"

namespace brelune::ui {

// What the program works on, owned by whoever starts the windows (the application or a
// test) and handed to both of them: each side's candidate list, the result store, and the
// decimal separator every number text is written and read with, and the search's working
// memory, kept from one calculation to the next.
struct Workspace {
  CandidateList candidatesA;
  CandidateList candidatesB;
  ResultStore results;
  SearchWorkspace search;
  char separator = '.';
};

}  // namespace brelune::ui
