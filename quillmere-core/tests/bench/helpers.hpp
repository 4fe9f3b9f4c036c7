#pragma once
// Shared by the benchmark tests: hex input and a backend that forwards to the real one.
#include "test_hex.hpp"
#include "bench/backend.hpp"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace qm::bench::testing {

using qm::testing::unhex;
using qm::testing::unhex_array;

inline BenchConfig small_config() { return BenchConfig{3, 1, 2}; }

}  // namespace qm::bench::testing
