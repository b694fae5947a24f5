/*
 * Defines the throwing helpers out of line, so the inline arithmetic only calls them on a fault.
 */
#include "core/numbers/checked_float.h"

#include <string>

namespace brelune {

void ThrowInvalidOperation() { throw Error(std::string(msg::kInvalidOperation)); }
void ThrowZeroDivide() { throw Error(std::string(msg::kZeroDivide)); }
void ThrowOverflow() { throw Error(std::string(msg::kOverflow)); }

}  // namespace brelune
