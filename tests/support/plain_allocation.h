#pragma once

// The allocation a test's own operator new ends in (one that counts, or fails on demand):
// malloc, or aligned_alloc for over-aligned types, and std::bad_alloc when it gives nothing.

#include <cstddef>
#include <cstdlib>
#include <new>

namespace brelune::testing_support {

inline void* PlainAllocation(std::size_t size, std::size_t alignment) {
  void* p = alignment > alignof(std::max_align_t)
                ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                : std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace brelune::testing_support
