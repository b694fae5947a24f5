/*
 * Checks the sorting of a result store and the text shown for its rows and column headers. Small
 * stores are built by hand, filled by a real pair search or drawn at random, then sorted in place
 * by one column and read back as formatted rows. Sorts run one after another on the same store,
 * because rows with equal keys must keep the order the preceding sort gave them; the sequence of
 * calls is therefore part of what is checked. A plain bubble ordering serves as the reference on a
 * full store.
 */
#include "core/scan/ordering.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "core/catalog/series.h"
#include "core/circuits/operation.h"
#include "core/scan/search.h"
#include "core/text/prefix.h"

namespace brelune {
namespace {

using Row = std::array<std::string, 3>;

// Each entry takes the result last, whereas the rows read back put it first: {1000, 2000, 3000}
// reads as "3k", "1k", "2k". There is no capacity check, so callers keep their lists short.
ResultStore StoreOf(const std::vector<std::array<long double, 3>>& entries) {  // (A, B, R)
  ResultStore store;
  for (const auto& e : entries)
    store.entries[static_cast<std::size_t>(store.ResultCount++)] = {{e[0], e[1]}, e[2]};
  return store;
}

// Reads only the counted entries, so leftovers in later slots never show up.
std::vector<Row> Rows(const ResultStore& store) {
  std::vector<Row> rows;
  for (int n = 0; n < store.ResultCount; ++n) rows.push_back(ResultRow(store, n, '.'));
  return rows;
}

// The plain ordering: ResultCount - 1 passes of adjacent swaps of entries in the wrong order.
void BubblePasses(ResultStore& store, ResultColumn column) {
  auto key = [&store, column](int n) {
    const Match& m = store.entries[static_cast<std::size_t>(n)];
    return column == ResultColumn::Resultat ? m.value
           : column == ResultColumn::ValA   ? m.a()
                                            : m.b();
  };
  // Each pass carries the smallest remaining key to the end, hence one pass fewer than entries: 1,
  // 2, 3 becomes 2, 3, 1 and then 3, 2, 1.
  for (int pass = 0; pass < store.ResultCount - 1; ++pass) {
    for (int j = 1; j < store.ResultCount; ++j) {
      // The strict comparison leaves equal keys unswapped, which makes this reference stable; with
      // <= it would reverse ties.
      if (key(j - 1) < key(j)) std::swap(store.entries[j - 1], store.entries[j]);
    }
  }
}

TEST(Ordering, EqualKeysKeepTheOrderThePreviousSortLeft) {
  ResultStore store = StoreOf({{1000, 2000, 3000}, {2000, 1000, 3000}, {1000, 1000, 2000}});
  SortBy(store, ResultColumn::Resultat);
  EXPECT_EQ(Rows(store),
            (std::vector<Row>{{"3k", "1k", "2k"}, {"3k", "2k", "1k"}, {"2k", "1k", "1k"}}));
  // Only the second row has A = 2k, so it moves to the front; the two rows with A = 1k stay in
  // their previous order, 3k before 2k.
  SortBy(store, ResultColumn::ValA);
  EXPECT_EQ(Rows(store),
            (std::vector<Row>{{"3k", "2k", "1k"}, {"3k", "1k", "2k"}, {"2k", "1k", "1k"}}));
  SortBy(store, ResultColumn::ValB);
  EXPECT_EQ(Rows(store),
            (std::vector<Row>{{"3k", "1k", "2k"}, {"3k", "2k", "1k"}, {"2k", "1k", "1k"}}));
}

TEST(Ordering, SumExampleRowsByResultThenByValueA) {
  SeriesTable table;
  for (const std::uint16_t v : {100, 220, 470}) table.values[table.count++] = v;
  const CandidateList list = BuildCandidateList(table, '.');
  SearchRequest request;
  // Ten percent around 500 admits 450 to 550: 470 + 47 = 517 and 470 + 1 = 471 are in, 220 + 220 =
  // 440 and 470 + 100 = 570 are out.
  request.wanted = "500";
  request.tolerance = 10;
  request.operation = Operation::Sum;
  constexpr int kNone = PrefixIndex(Prefix::None);
  request.a = {kNone, kNone, 0, 8, &list};
  request.b = {kNone, kNone, 0, 8, &list};
  ResultStore store;
  ASSERT_EQ(SearchPairs(request, store), SearchOutcome::Found);

  SortBy(store, ResultColumn::Resultat);
  EXPECT_EQ(Rows(store), (std::vector<Row>{
                             {"517", "47", "470"},
                             {"517", "470", "47"},
                             {"492", "22", "470"},
                             {"492", "470", "22"},
                             {"480", "10", "470"},
                             {"480", "470", "10"},
                             {"474.7", "4.7", "470"},
                             {"474.7", "470", "4.7"},
                             {"472.2", "2.2", "470"},
                             {"472.2", "470", "2.2"},
                             {"471", "1", "470"},
                             {"471", "470", "1"},
                         }));
  // Six rows share A = 470, and their falling results come solely from the sort by result before
  // this one.
  SortBy(store, ResultColumn::ValA);
  EXPECT_EQ(Rows(store), (std::vector<Row>{
                             {"517", "470", "47"},
                             {"492", "470", "22"},
                             {"480", "470", "10"},
                             {"474.7", "470", "4.7"},
                             {"472.2", "470", "2.2"},
                             {"471", "470", "1"},
                             {"517", "47", "470"},
                             {"492", "22", "470"},
                             {"480", "10", "470"},
                             {"474.7", "4.7", "470"},
                             {"472.2", "2.2", "470"},
                             {"471", "1", "470"},
                         }));
}

TEST(Ordering, SameOrderAsTheBubblePassesOnAFullStore) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> few(0, 9);  // many equal keys
  ResultStore store;
  for (int n = 0; n < kResultCapacity; ++n) {
    Match& m = store.entries[static_cast<std::size_t>(n)];
    m.parts[0] = few(rng);
    m.parts[1] = few(rng);
    m.value = n;  // tells the entries apart
  }
  store.ResultCount = kResultCapacity;
  // Copied before any sorting, so both stores start alike and each then carries its own order from
  // column to column.
  ResultStore expected = store;
  // The results are all distinct, so sorting by them wipes out the earlier order, and the second
  // ValB sort meets its ties in a new arrangement.
  for (const ResultColumn column :
       {ResultColumn::ValA, ResultColumn::ValB, ResultColumn::Resultat, ResultColumn::ValB}) {
    SortBy(store, column);
    BubblePasses(expected, column);
    for (int n = 0; n < kResultCapacity; ++n) {
      const Match& x = store.entries[static_cast<std::size_t>(n)];
      const Match& y = expected.entries[static_cast<std::size_t>(n)];
      ASSERT_EQ(x.value, y.value) << "column " << static_cast<int>(column) << " #" << n;
      ASSERT_EQ(x.a(), y.a());
      ASSERT_EQ(x.b(), y.b());
    }
  }
}

TEST(Ordering, SmallCountsLeaveTheStoreAlone) {
  ResultStore one = StoreOf({{1, 2, 3}});
  SortBy(one, ResultColumn::Resultat);
  EXPECT_EQ(Rows(one), (std::vector<Row>{{"3", "1", "2"}}));
  ResultStore none;
  // Rising values, which a descending sort would swap if it looked past the count of zero.
  none.entries[0].value = 1, none.entries[1].value = 2;  // stale slots beyond the count
  SortBy(none, ResultColumn::Resultat);
  EXPECT_EQ(none.entries[0].value, 1);
}

TEST(Ordering, HeaderCaptionsMarkTheOrderingColumn) {
  EXPECT_EQ(HeaderCaptions(ResultColumn::Resultat), (Row{"-Resultat-", "Val A", "Val B"}));
  EXPECT_EQ(HeaderCaptions(ResultColumn::ValA), (Row{"Resultat", "-Val A-", "Val B"}));
  EXPECT_EQ(HeaderCaptions(ResultColumn::ValB), (Row{"Resultat", "Val A", "-Val B-"}));
}

TEST(Ordering, RowsUseTheGivenSeparator) {
  const ResultStore store = StoreOf({{4700, 1e-7L, 474.7L}});
  // The separator also applies before a prefix: 4700 gives "4,7k".
  EXPECT_EQ(ResultRow(store, 0, ','), (Row{"474,7", "4,7k", "100n"}));
}

}  // namespace
}  // namespace brelune
