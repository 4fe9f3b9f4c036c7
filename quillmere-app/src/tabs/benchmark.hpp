#pragma once
// ⏱ Algorithm Benchmark tab.

namespace qm::tabs {

struct BenchTab {
    bool shown_once = false;  // the tab has been drawn at least once
};

BenchTab bench_initial_state();
void bench_tab_ui(BenchTab& tab);

}  // namespace qm::tabs
