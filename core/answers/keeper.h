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
#include <queue>
#include <span>
#include <vector>

namespace brelune {

template <class Real, class Item>
class BestKeeper {
 public:
  explicit BestKeeper(std::size_t count) : count_(count) {}

  // The largest key one of the K best may have: the K-th smallest upper bound among the
  // groups offered; infinite until K groups were.
  Real Cut() const {
    return highs_.size() >= count_ ? highs_.top() : std::numeric_limits<Real>::infinity();
  }
  bool Full() const { return highs_.size() >= count_; }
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
    bool moved = false;
    if (opens_group) {
      if (highs_.size() < count_) {
        highs_.push(high);
        moved = highs_.size() == count_;
      } else if (high < highs_.top()) {
        highs_.pop();
        highs_.push(high);
        moved = true;
      }
    }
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

  template <class Dropped>
  void Prune(Dropped dropped) {
    const Real cut = Cut();
    std::erase_if(entries_, [&](const Entry& e) {
      if (!(e.low > cut)) return false;
      dropped(e.item);
      return true;
    });
    prune_at_ = std::max<std::size_t>({2 * entries_.size(), 2 * count_, 4096});
  }

  std::size_t count_;
  std::priority_queue<Real> highs_;  // the K smallest upper bounds of the groups, worst on top
  std::vector<Entry> entries_;
  std::size_t prune_at_ = 4096;
};

}  // namespace brelune
