// A table with the fixed bounds the game's data model gives it. Every index is checked. The
// readers of the input check the bounds themselves (base/limits.h), so an index outside them is
// a fault of the program: the sanitizer and fuzz builds (QUORBIX_ABORT_ON_INDEX_VIOLATION)
// abort on it so that tests and fuzzers see it; the release build throws TableBoundsError,
// which the run's catch-all turns into error 99.
#pragma once

#include <array>
#include <cstddef>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace quorbix {

class TableBoundsError : public std::out_of_range {
 public:
  using std::out_of_range::out_of_range;
};

template <typename T, std::size_t N>
class FixedTable {
 public:
  static constexpr std::size_t kSize = N;

  T& operator[](long long index) { return items_[Checked(index)]; }
  const T& operator[](long long index) const { return items_[Checked(index)]; }

  static constexpr std::size_t size() { return N; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  // The check is a compare and a branch, inlined; the failure is kept out of line.
  static std::size_t Checked(long long index) {
    if (index < 0 || static_cast<unsigned long long>(index) >= N) [[unlikely]]
      OutOfBounds(index);
    return static_cast<std::size_t>(index);
  }

  [[noreturn, gnu::cold, gnu::noinline]] static void OutOfBounds(long long index) {
#ifdef QUORBIX_ABORT_ON_INDEX_VIOLATION
    std::abort();
#endif
    throw TableBoundsError("table index " + std::to_string(index) + " outside 0 to " +
                           std::to_string(N - 1));
  }

  std::array<T, N> items_{};
};

}  // namespace quorbix
