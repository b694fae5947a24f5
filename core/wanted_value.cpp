#include "core/wanted_value.h"
#include "core/error.h"
namespace brelune {
WantedValue ParseWantedValue(std::string_view, char) { throw Error("not implemented"); }
}  // namespace brelune
