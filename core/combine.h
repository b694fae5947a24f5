#pragma once

#include "core/checked_float.h"

namespace brelune {

// How a pair (A, B) combines into one value.
enum class Operation {
  Product,         // A x B: a time constant RC
  ProductOverSum,  // (A x B) / (A + B): two resistors in parallel, two capacitors in series
  Sum,             // A + B: resistors in series, capacitors in parallel
};

// The combination of A and B, in checked extended arithmetic: 0/0 of the product over sum
// raises the invalid-operation error, x/0 the zero-divide error, a result beyond the
// extended range the overflow error.
inline long double Combine(Operation operation, long double a, long double b) {
  switch (operation) {
    case Operation::Product: return CheckedMul(a, b);
    case Operation::ProductOverSum: return CheckedDiv(CheckedMul(a, b), CheckedAdd(a, b));
    case Operation::Sum: break;
  }
  return CheckedAdd(a, b);
}

}  // namespace brelune
