#include "core/search.h"
#include "core/error.h"
namespace brelune {
ToleranceWindow MakeToleranceWindow(long double, std::int32_t) { throw Error("not implemented"); }
long double Combine(Operation, long double, long double) { throw Error("not implemented"); }
SearchOutcome SearchPairs(const SearchRequest&, ResultStore&) { throw Error("not implemented"); }
}  // namespace brelune
