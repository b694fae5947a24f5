#pragma once

// The exact values of a list of parts. A side of a window spans its list's few hundred
// values under every prefix: thousands of values, each one of the list's shifted by a power
// of ten, of which a search asks for a handful. Such a side keeps the list's values and
// the shifts, and makes a value when it is first asked for, a block at a time. Reading is
// safe from several threads at once.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

#include "core/numbers/exact_decimal.h"

namespace brelune {

class PartValues {
 public:
  class const_iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = ExactDecimal;
    using difference_type = std::ptrdiff_t;
    using pointer = const ExactDecimal*;
    using reference = const ExactDecimal&;

    const_iterator() = default;
    const_iterator(const PartValues* values, std::size_t at) : values_(values), at_(at) {}
    reference operator*() const { return (*values_)[at_]; }
    pointer operator->() const { return &(*values_)[at_]; }
    reference operator[](difference_type n) const { return (*values_)[Moved(n)]; }
    const_iterator& operator++() { return *this += 1; }
    const_iterator operator++(int) {
      const const_iterator before = *this;
      *this += 1;
      return before;
    }
    const_iterator& operator--() { return *this -= 1; }
    const_iterator operator--(int) {
      const const_iterator before = *this;
      *this -= 1;
      return before;
    }
    const_iterator& operator+=(difference_type n) {
      at_ = Moved(n);
      return *this;
    }
    const_iterator& operator-=(difference_type n) { return *this += -n; }
    friend const_iterator operator+(const_iterator i, difference_type n) { return i += n; }
    friend const_iterator operator+(difference_type n, const_iterator i) { return i += n; }
    friend const_iterator operator-(const_iterator i, difference_type n) { return i -= n; }
    friend difference_type operator-(const const_iterator& x, const const_iterator& y) {
      return static_cast<difference_type>(x.at_) - static_cast<difference_type>(y.at_);
    }
    friend bool operator==(const const_iterator& x, const const_iterator& y) {
      return x.at_ == y.at_;
    }
    friend auto operator<=>(const const_iterator& x, const const_iterator& y) {
      return x.at_ <=> y.at_;
    }

   private:
    std::size_t Moved(difference_type n) const {
      return static_cast<std::size_t>(static_cast<difference_type>(at_) + n);
    }
    const PartValues* values_ = nullptr;
    std::size_t at_ = 0;
  };
  using value_type = ExactDecimal;
  using iterator = const_iterator;

  PartValues() = default;
  PartValues(std::vector<ExactDecimal> values) : made_(std::move(values)) {}  // NOLINT
  PartValues(std::initializer_list<ExactDecimal> values) : made_(values) {}
  // Value k is bases[k % bases.size()] times 10^shifts[k / bases.size()]: each base under
  // each shift, the shifts in turn. The bases are not empty.
  static PartValues Shifted(std::vector<ExactDecimal> bases, std::vector<std::int64_t> shifts);

  PartValues(const PartValues& other);
  PartValues(PartValues&& other) noexcept;
  PartValues& operator=(const PartValues& other);
  PartValues& operator=(PartValues&& other) noexcept;
  ~PartValues();

  std::size_t size() const { return shifted_ ? size_ : made_.size(); }
  bool empty() const { return size() == 0; }
  const ExactDecimal& operator[](std::size_t k) const {
    return shifted_ ? ShiftedValue(k) : made_[k];
  }
  const ExactDecimal& front() const { return (*this)[0]; }
  const ExactDecimal& back() const { return (*this)[size() - 1]; }
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  // Every value made and kept as a plain list from then on.
  void push_back(ExactDecimal value);
  void reserve(std::size_t count);

  bool operator==(const PartValues& other) const;

 private:
  static constexpr std::size_t kBlock = 64;  // values made at once

  const ExactDecimal& ShiftedValue(std::size_t k) const;
  const ExactDecimal* MakeBlock(std::size_t block) const;
  void MakeAll();
  void FreeBlocks();

  std::vector<ExactDecimal> made_;  // every value, unless shifted_
  bool shifted_ = false;
  std::size_t size_ = 0;
  std::vector<ExactDecimal> bases_;
  std::vector<std::int64_t> shifts_;
  // Each block of kBlock values once made; made by whichever reader comes first.
  std::unique_ptr<std::atomic<ExactDecimal*>[]> blocks_;
};

}  // namespace brelune
