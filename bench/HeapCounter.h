#pragma once
// Counts the bytes a process holds on the heap by standing in for malloc and its kin, for
// benchmarks that report what an operation costs in memory. Every allocation of the process passes
// through it, libraries' included, so it measures C and C++ code alike; sizes are the usable sizes
// glibc gives each block. Link it into a benchmark executable only.
#include <cstddef>

namespace bench {

std::size_t heapInUse();
// The most held at once since the last resetHeapPeak().
std::size_t heapPeak();
void resetHeapPeak();

// The peak of the heap while f runs, above what was held when it began.
template <typename F>
std::size_t heapPeakOf(F&& f) {
  const std::size_t before = heapInUse();
  resetHeapPeak();
  f();
  const std::size_t peak = heapPeak();
  return peak > before ? peak - before : 0;
}

}  // namespace bench
