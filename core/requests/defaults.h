#pragma once

// What a request takes when its front end leaves a field out: the command line's and the
// windows' defaults, one place for all.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brelune {

// The series of divider, feedback and network: a file of the series folder, named as typed.
inline constexpr std::string_view kDefaultSeries = "E24";

// How many answers a ranked request gives: divider, feedback, network.
inline constexpr std::size_t kDefaultAnswerCount = 10;
// The most answers any ranked request gives.
inline constexpr std::size_t kMaxAnswerCount = 1000000;

// Networks: up to this many parts.
inline constexpr int kDefaultNetworkParts = 3;

// The parts' values when no range is given: resistors from 1 to 10M (ohms), capacitors from
// 1p to 10m (farads), each end a power of ten.
inline constexpr std::int64_t kDefaultResistorLowExponent = 0;
inline constexpr std::int64_t kDefaultResistorHighExponent = 7;
inline constexpr std::int64_t kDefaultCapacitorLowExponent = -12;
inline constexpr std::int64_t kDefaultCapacitorHighExponent = -2;

// A pair search with a tolerance band but neither a tolerance nor a count: the pairs within
// this many percent, at most this many of them (the windows' result store).
inline constexpr int kDefaultBandTolerancePercent = 10;
inline constexpr std::size_t kDefaultBandRowCount = 1000;

}  // namespace brelune
