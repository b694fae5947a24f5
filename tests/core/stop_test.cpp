// A request stopped from another thread, as the workbench window stops the search it no
// longer needs when the user types on: it ends soon and cleanly, its progress only grows,
// and nothing of it is left for the next request.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <stop_token>
#include <thread>
#include <vector>

#include "core/requests/requests.h"

namespace brelune {
namespace {

ExactDecimal Dec(std::int64_t digits, std::int64_t exponent) {
  return ScaledByPowerOfTen(ExactDecimal::FromInteger(digits), exponent);
}

// Four parts over 1800 values (every three-digit value from 1 to 99.9): seconds of work.
NetworkRequest LargeNetwork() {
  SeriesTable table;
  for (std::uint16_t v = 100; v <= 999; ++v) table.values[table.count++] = v;
  NetworkRequest request;
  request.wanted = Dec(314159, -3);
  request.parts = FromSeries{table, {Dec(1, 0), Dec(1, 2)}};
  request.max_parts = 4;
  request.count = 100000;
  return request;
}

TEST(Stop, AStopFromAnotherThreadEndsALargeNetworkSearchSoon) {
  const NetworkRequest request = LargeNetwork();
  std::stop_source source;
  SearchProgress progress;
  std::optional<AnswerList> found;
  std::atomic<bool> finished{false};
  std::chrono::steady_clock::time_point returned;
  std::jthread worker([&] {
    found = FindAnswers(request, source.get_token(), &progress);
    returned = std::chrono::steady_clock::now();
    finished = true;
  });
  // The progress read while the search runs, as a window reads it.
  std::vector<double> seen;
  const auto start = std::chrono::steady_clock::now();
  // Until the search has told some progress (a slow sanitizer build takes longer to get
  // there), and at least a little while; the ceiling only guards a search that never tells.
  while (!finished) {
    const auto elapsed = std::chrono::steady_clock::now() - start;
    seen.push_back(progress.done.load());
    if (elapsed > std::chrono::seconds(60)) break;
    if (seen.back() > 0.0 && elapsed > std::chrono::milliseconds(100)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_FALSE(finished) << "the search ended before it could be stopped";
  const auto stopped = std::chrono::steady_clock::now();
  source.request_stop();
  worker.join();
  // A generous ceiling: the search looks at the stop at every walk, a few microseconds apart.
  EXPECT_LT(returned - stopped, std::chrono::milliseconds(500));
  EXPECT_TRUE(found->stopped);
  EXPECT_TRUE(found->empty());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GE(seen.front(), 0.0);
  EXPECT_LE(seen.back(), 1.0);
  EXPECT_GT(seen.back(), 0.0);

  // The next request answers as if nothing had run before it.
  NetworkRequest small = request;
  small.count = 3;
  small.parts = FromSeries{std::get<FromSeries>(request.parts).table, {Dec(1, 0), Dec(2, 0)}};
  small.max_parts = 2;
  const AnswerList after = FindAnswers(small);
  EXPECT_FALSE(after.stopped);
  ASSERT_EQ(after.size(), 3u);
}

// A stop requested before the call: every kind of request comes back empty and stopped.
TEST(Stop, EveryRequestHonoursAStopAlreadyRequested) {
  std::stop_source source;
  source.request_stop();
  SeriesTable table;
  for (const std::uint16_t v : {100, 220, 470}) table.values[table.count++] = v;
  const FromSeries series{table, {Dec(1, 0), Dec(1, 6)}};
  PairRequest pair;
  pair.wanted = Dec(1, 3);
  pair.a = series;
  pair.b = series;
  CircuitRequest circuit;
  circuit.wanted = Dec(33, -1);
  circuit.source = Dec(12, 0);
  circuit.a = series;
  circuit.b = series;
  NetworkRequest network;
  network.wanted = Dec(1, 3);
  network.parts = series;
  NearestRequest nearest{Dec(1, 3), series};
  for (const AnswerList& list :
       {FindAnswers(pair, source.get_token()), FindAnswers(circuit, source.get_token()),
        FindAnswers(network, source.get_token()), FindAnswers(nearest, source.get_token())}) {
    EXPECT_TRUE(list.stopped);
    EXPECT_TRUE(list.empty());
  }
}

}  // namespace
}  // namespace brelune
