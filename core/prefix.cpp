#include "core/prefix.h"
#include "core/error.h"
namespace brelune {
std::string FormatWithPrefix(long double, char) { throw Error("not implemented"); }
}  // namespace brelune
