/*
 * Supplies the benchmark tab's default state and, on each draw, marks it shown and draws its
 * header.
 */
#include "tabs/benchmark.hpp"

#include "tabs/tab_frame.hpp"

namespace qm::tabs {

BenchTab bench_initial_state() { return {}; }

void bench_tab_ui(BenchTab& tab) {
    tab.shown_once = true;
    frame_header("⏱ Algorithm Benchmark", "Real, vetted implementations: speed, key / ciphertext / signature sizes and quantum safety");
}

}  // namespace qm::tabs
