#pragma once

// Exact in decimals: a match as the program's own answers see it, its parts the candidates'
// exact values and its combination exact, and the ways to get there from the windows'
// 80-bit match.

#include <array>
#include <compare>
#include <cstddef>
#include <span>
#include <string>

#include "core/circuits/operation.h"
#include "core/numbers/exact_decimal.h"
#include "core/numbers/exact_rational.h"
#include "core/scan/match.h"
#include "core/scan/ordering.h"

namespace brelune {

struct ExactMatch {
  std::array<ExactDecimal, 2> parts;  // A, then B
  ExactRational value;                // their exact combination
};

ExactMatch MakeExactMatch(const ExactDecimal& a, const ExactDecimal& b, ExactRational value);

// x's value in `column` against y's.
std::strong_ordering CompareColumn(const ExactMatch& x, const ExactMatch& y, ResultColumn column);

// The candidate's exact value behind a part the windows' search computed: the decimal of at
// most 15 significant digits nearest it. A candidate (at most five significant digits
// times a power of ten) is read and scaled within a few units in the last place of the
// extended value, far nearer than any other such decimal, so this gives it back exactly.
ExactDecimal CandidateBehind(long double part);

// A match of the windows' search with its exact parts and combination; a combination that
// divides by zero (which the search would have raised) is taken as 0.
ExactMatch ExactOf(const Match& match, Operation operation);

// The one ordering of results on exact values: descending by `column`, stable.
void SortExactBy(std::span<ExactMatch> rows, ResultColumn column);

// A match's display texts, combination, A, B, from the exact values rounded once.
std::array<std::string, kResultColumnCount> ExactResultRow(const ExactMatch& match, char separator);

}  // namespace brelune
