#pragma once

// Yield requests that tests, pictures and benchmarks draw alike.

#include "core/catalog/engineering_value.h"
#include "core/circuits/operation.h"
#include "core/circuits/yield.h"

namespace brelune::testing_support {

inline ExactDecimal YieldValue(const char* text) { return *ReadEngineeringValue(text, '.'); }

// A network of four 5 % resistors, A + (B // (C + D)), for 3.7k within 3 %.
inline YieldRequest FourPartNetworkYield(YieldSpread spread) {
  const auto D = YieldValue;
  YieldRequest r;
  r.task = "réseau";
  r.pattern = "A + (B // (C + D))";
  r.parts = {{D("2.2k"), D("5")}, {D("4.7k"), D("5")}, {D("1.5k"), D("5")}, {D("680"), D("5")}};
  r.wanted = D("3.7k");
  r.tolerance = D("3");
  r.spread = spread;
  return r;
}

// A regulator's feedback pair of 1 % resistors over a 0.8 V reference within 1 %, for 3.3 V
// within 2 %.
inline YieldRequest RegulatorYield(YieldSpread spread) {
  const auto D = YieldValue;
  YieldRequest r;
  r.task = "régulateur";
  r.row = &kGainRow;
  r.parts = {{D("12.4k"), D("1")}, {D("3.92k"), D("1")}};
  r.scale = YieldPart{D("0.8"), D("1")};
  r.wanted = D("3.3");
  r.tolerance = D("2");
  r.spread = spread;
  return r;
}

}  // namespace brelune::testing_support
