#pragma once

#include "core/scan/search.h"
#include "core/scan/search_workspace.h"

// Both sides of a request as values, before any pair is combined.
namespace brelune::detail {

// Converts both sides of the request into the workspace's side_a and side_b, each in loop
// order (prefix, then candidate) up to its first fault: the conversion error of a text or
// the overflow of text x factor. Each candidate text is converted at most once, whichever
// side reads it. Side B is left empty when side A has no value, and when both sides are
// the same range of the same list (SideB then gives side_a).
void CollectSides(const SearchRequest& request, SearchWorkspace& workspace);
const SideValues& SideB(const SearchRequest& request, const SearchWorkspace& workspace);

}  // namespace brelune::detail
