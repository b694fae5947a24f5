// A wanted value is asked for again at every key the user types: "1", "1e", "1e3", "1e30".
// Every prefix of a typed value that reads as a value answers each kind of request long
// before the engine is stopped: the stop, requested after a generous ceiling from another
// thread, would leave the list empty and marked stopped. This guards a hang (a wanted value
// beyond every answer once walked every pair); it measures nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include "core/catalog/engineering_value.h"
#include "core/requests/requests.h"

namespace brelune {
namespace {

// A ceiling far above any request's time on a loaded machine.
constexpr auto kCeiling = std::chrono::seconds(30);

// A series of `n` values per decade spread as the E series are (three digits).
SeriesTable SeriesOf(int n) {
  SeriesTable table;
  for (int k = 0; k < n; ++k) {
    const auto v = static_cast<std::uint16_t>(std::lround(100 * std::pow(10.0, k / double(n))));
    if (table.count == 0 || table.values[table.count - 1] != v) table.values[table.count++] = v;
  }
  return table;
}

// Runs `find` with a stop requested once the ceiling passes; whether it answered in time.
bool AnswersInTime(const std::function<AnswerList(std::stop_token)>& find) {
  std::stop_source source;
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::jthread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!done.wait_for(lock, kCeiling, [&] { return finished; })) source.request_stop();
  });
  const AnswerList list = find(source.get_token());
  {
    std::lock_guard lock(mutex);
    finished = true;
  }
  done.notify_one();
  return !list.stopped;
}

TEST(TypedPrefixes, EveryPrefixOfATypedValueAnswersBeforeTheStop) {
  const SeriesTable e192 = SeriesOf(192);
  const SeriesTable e24 = SeriesOf(24);
  const ValueRange range = DefaultResistorRange();
  const std::string_view typed[] = {"1e30",    "1e4932", "3.3e-4950", "1e-4950", "0.000001",
                                    "-1e4000", "4k7",    "1e21",      "1e41",    "12345678e300"};
  for (const std::string_view text : typed) {
    for (std::size_t n = 1; n <= text.size(); ++n) {
      const std::string prefix(text.substr(0, n));
      const auto wanted = ReadEngineeringValue(prefix, '.');
      if (!wanted) continue;  // "1e", "-": not a value yet
      SCOPED_TRACE(prefix);
      PairRequest pair;
      pair.wanted = *wanted;
      pair.a = FromSeries{e192, range};
      pair.b = FromSeries{e192, range};
      pair.count = 100;
      EXPECT_TRUE(AnswersInTime([&](std::stop_token stop) { return FindAnswers(pair, stop); }));
      pair.tolerance = ExactDecimal();
      pair.band = BandTolerances{ExactDecimal::FromInteger(1), ExactDecimal::FromInteger(1), {}};
      EXPECT_TRUE(AnswersInTime([&](std::stop_token stop) { return FindAnswers(pair, stop); }));
      if (wanted->Sign() > 0) {
        // The wanted value as the divider's output, and as its input.
        CircuitRequest divider;
        divider.wanted = *wanted;
        divider.source = ExactDecimal::FromInteger(12);
        divider.a = FromSeries{e192, range};
        divider.b = FromSeries{e192, range};
        EXPECT_TRUE(
            AnswersInTime([&](std::stop_token stop) { return FindAnswers(divider, stop); }));
        divider.source = *wanted;
        divider.wanted = ScaledByPowerOfTen(ExactDecimal::FromInteger(33), -1);
        EXPECT_TRUE(
            AnswersInTime([&](std::stop_token stop) { return FindAnswers(divider, stop); }));
      }
      NetworkRequest network;
      network.wanted = *wanted;
      network.parts = FromSeries{e192, range};
      network.max_parts = 3;
      EXPECT_TRUE(AnswersInTime([&](std::stop_token stop) { return FindAnswers(network, stop); }));
      network.parts = FromSeries{e24, range};
      network.max_parts = 4;
      network.tolerance = ExactDecimal();
      EXPECT_TRUE(AnswersInTime([&](std::stop_token stop) { return FindAnswers(network, stop); }));
    }
  }
}

}  // namespace
}  // namespace brelune
