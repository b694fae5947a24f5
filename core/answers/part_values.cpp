/*
 * Holds a list of exact values either plainly in made_ or as bases and shifts whose products are
 * worked out in blocks on first reading. A read in the shifted form goes through ShiftedValue,
 * which calls MakeBlock when the block's pointer is still null. Readers share only those atomic
 * pointers, and a block once published stays in place until FreeBlocks. Changing the list first
 * turns it into the plain form through MakeAll, which ends every reference into the blocks.
 */
#include "core/answers/part_values.h"

#include <algorithm>
#include <utility>

namespace brelune {

PartValues PartValues::Shifted(std::vector<ExactDecimal> bases, std::vector<std::int64_t> shifts) {
  PartValues values;
  values.shifted_ = true;
  values.size_ = bases.size() * shifts.size();
  values.bases_ = std::move(bases);
  values.shifts_ = std::move(shifts);
  // Rounded up so that a partial last block counts: 72 values need (72 + 63) / 64 = 2 blocks.
  const std::size_t blocks = (values.size_ + kBlock - 1) / kBlock;
  values.blocks_ = std::make_unique<std::atomic<ExactDecimal*>[]>(blocks);
  for (std::size_t b = 0; b < blocks; ++b) values.blocks_[b].store(nullptr);
  return values;
}

PartValues::PartValues(const PartValues& other)
    : made_(other.made_),
      shifted_(other.shifted_),
      size_(other.size_),
      bases_(other.bases_),
      shifts_(other.shifts_) {
  if (shifted_) {
    // The copy makes its own blocks again when asked.
    const std::size_t blocks = (size_ + kBlock - 1) / kBlock;
    blocks_ = std::make_unique<std::atomic<ExactDecimal*>[]>(blocks);
    for (std::size_t b = 0; b < blocks; ++b) blocks_[b].store(nullptr);
  }
}

PartValues::PartValues(PartValues&& other) noexcept
    : made_(std::move(other.made_)),
      shifted_(other.shifted_),
      size_(other.size_),
      bases_(std::move(other.bases_)),
      shifts_(std::move(other.shifts_)),
      blocks_(std::move(other.blocks_)) {
  // The source now reads as an empty plain list, so its size() no longer depends on the blocks it
  // gave away.
  other.shifted_ = false;
  other.size_ = 0;
  other.made_.clear();
}

PartValues& PartValues::operator=(const PartValues& other) {
  // The copy is complete before anything here is released, so a failed allocation leaves this list
  // as it was.
  if (this != &other) *this = PartValues(other);
  return *this;
}

PartValues& PartValues::operator=(PartValues&& other) noexcept {
  if (this == &other) return *this;
  // Must come before size_ is overwritten, since FreeBlocks derives the number of blocks from it.
  FreeBlocks();
  made_ = std::move(other.made_);
  shifted_ = other.shifted_;
  size_ = other.size_;
  bases_ = std::move(other.bases_);
  shifts_ = std::move(other.shifts_);
  blocks_ = std::move(other.blocks_);
  other.shifted_ = false;
  other.size_ = 0;
  other.made_.clear();
  return *this;
}

PartValues::~PartValues() { FreeBlocks(); }

void PartValues::FreeBlocks() {
  if (!blocks_) return;
  const std::size_t blocks = (size_ + kBlock - 1) / kBlock;
  for (std::size_t b = 0; b < blocks; ++b) delete[] blocks_[b].load();
  blocks_.reset();
}

const ExactDecimal& PartValues::ShiftedValue(std::size_t k) const {
  const std::size_t block = k / kBlock;
  // Acquire pairs with the release in MakeBlock, so a reader that sees the pointer also sees the
  // finished values.
  const ExactDecimal* made = blocks_[block].load(std::memory_order_acquire);
  if (made == nullptr) made = MakeBlock(block);
  return made[k % kBlock];
}

const ExactDecimal* PartValues::MakeBlock(std::size_t block) const {
  const std::size_t first = block * kBlock;
  // The last block may be short: with 24 bases and 3 shifts, block 1 holds 72 - 64 = 8 values, and
  // k = 70 is base 22 under shift 2.
  const std::size_t count = std::min(kBlock, size_ - first);
  auto values = std::make_unique<ExactDecimal[]>(count);
  for (std::size_t n = 0; n < count; ++n) {
    const std::size_t k = first + n;
    values[n] = bases_[k % bases_.size()];
    values[n].exponent += shifts_[k / bases_.size()];
  }
  ExactDecimal* expected = nullptr;
  ExactDecimal* mine = values.get();
  // Another reader may have made the same block meanwhile: its block is kept.
  if (blocks_[block].compare_exchange_strong(expected, mine, std::memory_order_acq_rel,
                                             std::memory_order_acquire)) {
    values.release();
    return mine;
  }
  // The failed exchange put the winner's pointer in expected; this thread's own block is freed on
  // return.
  return expected;
}

void PartValues::MakeAll() {
  if (!shifted_) return;
  std::vector<ExactDecimal> all;
  all.reserve(size_);
  // Read while shifted_ and the blocks still stand; only then is the shifted form dismantled.
  for (std::size_t k = 0; k < size_; ++k) all.push_back((*this)[k]);
  FreeBlocks();
  shifted_ = false;
  size_ = 0;
  bases_.clear();
  shifts_.clear();
  made_ = std::move(all);
}

void PartValues::push_back(ExactDecimal value) {
  // The value is already a separate copy, so appending an element of this same list survives the
  // freeing of its block.
  MakeAll();
  made_.push_back(std::move(value));
}

void PartValues::reserve(std::size_t count) {
  MakeAll();
  made_.reserve(count);
}

bool PartValues::operator==(const PartValues& other) const {
  // Equal bases and shifts settle it without making any value; otherwise values are compared one
  // by one, so a shifted list can equal a plain one.
  if (shifted_ && other.shifted_ && bases_ == other.bases_ && shifts_ == other.shifts_) {
    return true;
  }
  if (size() != other.size()) return false;
  for (std::size_t k = 0; k < size(); ++k) {
    if (!((*this)[k] == other[k])) return false;
  }
  return true;
}

}  // namespace brelune
