#pragma once

// The one keeper of the best K answers, for pairs and networks alike: each answer offered
// with bounds on its key (see margin.h), kept while its lower bound may still reach the K
// best; the K best settled at the end on the bounds where they tell and on exact keys (the
// caller's, worked lazily) where they do not, equal keys in the caller's tie order.
// Answers that count as one (a group: the same values, a decade family, one network met
// twice) take one place among the K: only an answer opening a group tightens the cut.

#include <algorithm>
#include <cstddef>
#include <limits>
#include <span>
#include <vector>

namespace brelune {

template <class Real, class Item>
class BestKeeper {
 public:
  explicit BestKeeper(std::size_t count) : count_(count) {}

  // The largest key one of the K best may have: the K-th smallest upper bound among the
  // groups offered (for many answers, among those offered until the last selection: a bound
  // no smaller); infinite until K groups were.
  Real Cut() const { return cut_; }
  bool Full() const { return full_; }
  std::size_t size() const { return entries_.size(); }

  // Keeps the item unless it lies surely beyond the cut. `opens_group`: the first answer of
  // its group, whose upper bound then counts toward the cut. `dropped` is told each item let
  // go as the cut tightens. Returns whether the cut moved.
  template <class Dropped>
  bool Offer(const Item& item, Real low, Real high, bool opens_group, Dropped dropped) {
    if (low > Cut()) return false;
    // Pruned before the list would double: a million answers kept need not hold room for
    // two million more.
    if (entries_.size() == entries_.capacity() && entries_.size() >= count_ && Full()) {
      Prune(dropped);
    }
    entries_.push_back({low, high, item});
    const bool moved = opens_group && Bound(high);
    if (entries_.size() >= prune_at_) Prune(dropped);
    return moved;
  }

  // When each item is a group of its own: keeps only the K best, ordered by the bounds where
  // they tell and by `before` where they do not (see Take). For answers whose bounds all
  // overlap (a thousand networks within a unit in the last place of the wanted value),
  // which the bounds alone cannot thin out.
  template <class Before, class Dropped>
  void KeepBest(Before before, Dropped dropped) {
    Prune(dropped);
    if (entries_.size() <= count_) return;
    const auto nth = entries_.begin() + static_cast<std::ptrdiff_t>(count_);
    std::nth_element(entries_.begin(), nth, entries_.end(), Order(before));
    for (auto it = nth; it != entries_.end(); ++it) dropped(it->item);
    entries_.erase(nth, entries_.end());
  }

  // The items Take gives, in its order, with the exact keys needed run by run: the items
  // ordered by their lower bounds, each run of items whose bounds overlap handed to
  // `settle`, which orders it in place by `before`'s order; items of different runs are
  // ordered by their bounds alone. With `limit`, only the first `limit` items (and the rest
  // of the run that holds the last of them) are settled and given.
  template <class Settle, class Dropped>
  std::vector<Item> TakeInRuns(Settle settle, Dropped dropped,
                               std::size_t limit = std::numeric_limits<std::size_t>::max()) {
    Prune(dropped);
    std::sort(entries_.begin(), entries_.end(), [](const Entry& x, const Entry& y) {
      return x.low < y.low || (x.low == y.low && x.high < y.high);
    });
    std::vector<Item> items;
    items.reserve(entries_.size());
    for (const Entry& entry : entries_) items.push_back(entry.item);
    std::size_t begin = 0;
    for (; begin < entries_.size() && begin < limit;) {
      std::size_t end = begin + 1;
      Real most = entries_[begin].high;
      while (end < entries_.size() && !(most < entries_[end].low)) {
        most = std::max(most, entries_[end].high);
        ++end;
      }
      if (end - begin > 1) settle(std::span<Item>(items.data() + begin, end - begin));
      begin = end;
    }
    items.resize(std::min(items.size(), begin));
    entries_.clear();
    entries_.shrink_to_fit();
    return items;
  }

  // The items that may still be among the best, ordered: by the bounds where they tell,
  // else by `before` (the exact key, then the tie order; a strict total order).
  template <class Before, class Dropped>
  std::vector<Item> Take(Before before, Dropped dropped) {
    Prune(dropped);
    std::sort(entries_.begin(), entries_.end(), Order(before));
    std::vector<Item> items;
    items.reserve(entries_.size());
    for (const Entry& entry : entries_) items.push_back(entry.item);
    entries_.clear();
    return items;
  }

 private:
  struct Entry {
    Real low;
    Real high;
    Item item;
  };

  template <class Before>
  static auto Order(Before& before) {
    return [&before](const Entry& x, const Entry& y) {
      if (x.high < y.low) return true;
      if (y.high < x.low) return false;
      return before(x.item, y.item);
    };
  }

  // Counts a group's upper bound toward the cut; returns whether the cut moved. A few answers
  // keep their K smallest bounds in a heap, worst on top. Many gather theirs in a list that
  // is cut down to the K smallest each time it grows by a quarter: a heap of a million
  // bounds misses the cache at every step, which costs more than the looser cut between two
  // selections.
  bool Bound(Real high) {
    if (count_ <= kHeapCount) {
      if (highs_.size() < count_) {
        highs_.push_back(high);
        std::push_heap(highs_.begin(), highs_.end());
        if (highs_.size() < count_) return false;
      } else if (high < highs_.front()) {
        std::pop_heap(highs_.begin(), highs_.end());
        highs_.back() = high;
        std::push_heap(highs_.begin(), highs_.end());
      } else {
        return false;
      }
      cut_ = highs_.front();
      full_ = true;
      return true;
    }
    if (full_ && !(high < cut_)) return false;
    highs_.push_back(high);
    if (highs_.size() < (full_ ? count_ + count_ / 4 : count_)) return false;
    if (!full_) {
      cut_ = *std::max_element(highs_.begin(), highs_.end());
      highs_.reserve(count_ + count_ / 4);
      full_ = true;
    }
    Select();
    return true;
  }

  // Many answers: the cut from every bound gathered so far, at its tightest.
  void Select() {
    if (count_ <= kHeapCount || highs_.size() <= count_) return;
    const auto kth = highs_.begin() + static_cast<std::ptrdiff_t>(count_ - 1);
    std::nth_element(highs_.begin(), kth, highs_.end());
    cut_ = *kth;
    highs_.resize(count_);
  }

  template <class Dropped>
  void Prune(Dropped dropped) {
    // Worth a selection once a few more bounds came in.
    if (highs_.size() > count_ + count_ / 16) Select();
    const Real cut = Cut();
    std::erase_if(entries_, [&](const Entry& e) {
      if (!(e.low > cut)) return false;
      dropped(e.item);
      return true;
    });
    prune_at_ = std::max<std::size_t>({2 * entries_.size(), 2 * count_, 4096});
  }

  static constexpr std::size_t kHeapCount = 4096;
  std::size_t count_;
  // The groups' upper bounds that may be among the K smallest (see Bound).
  std::vector<Real> highs_;
  Real cut_ = std::numeric_limits<Real>::infinity();
  bool full_ = false;
  std::vector<Entry> entries_;
  std::size_t prune_at_ = 4096;
};

}  // namespace brelune
