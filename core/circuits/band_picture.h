#pragma once

// The numbers a picture of a band draws: positions as doubles, the verdicts exact. A chart
// places a bar by doubles, but whether the bar lies wholly within the wanted tolerance is
// decided on the exact values, so a band ending right on the edge counts as within.

#include "core/circuits/tolerance_band.h"
#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"

namespace brelune {

// The double nearest the decimal, read from its digits (the same on every system); an
// infinity or zero beyond the double range.
double ToDouble(const ExactDecimal& value);
// Numerator and denominator each rounded, then divided: within two units in the last place,
// and the same on every system.
double ToDouble(const ExactRational& value);

// The wanted band: wanted -/+ tolerance percent of |wanted|.
struct WantedBand {
  ExactRational low;
  ExactRational high;
};
WantedBand WantedBandOf(const ExactDecimal& wanted, const ExactDecimal& tolerance);

// Whether the whole band lies within the wanted band, ends included.
bool WithinWanted(const ToleranceBand& band, const WantedBand& wanted);

// A row of a tolerance chart: the band's ends and the nominal value as doubles, and the
// exact verdict.
struct BandPicture {
  double nominal = 0;
  double lowest = 0;
  double highest = 0;
  bool within = false;
};
BandPicture PictureOfBand(const ExactRational& nominal, const ToleranceBand& band,
                          const WantedBand& wanted);

}  // namespace brelune
