#pragma once
// The benchmark tab's state, the record it shares with the benchmark thread, and the
// thread itself. Nothing here draws.
#include "bench/catalogue.hpp"
#include "bench/runner.hpp"

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm::bench {

class Backend;

inline constexpr std::string_view THREAD_CRASHED = "benchmark thread crashed";

struct BenchShared {
    std::vector<BenchResult> results;  // finished rows, in the order they were timed
    std::vector<std::string> errors;   // "{name}: {message}" per failed row
    std::uint64_t done = 0;            // position of the row being timed; total once the run ended
    std::uint64_t total = 0;
    double elapsed_secs = 0;
    bool running = false;
    std::uint8_t current = NO_ALGORITHM;  // BenchAlgorithm being timed, or none
};

// The algorithm a record says is being timed; nothing for 255 (none).
std::optional<BenchAlgorithm> current_algorithm(const BenchShared& s);

// BenchShared behind a mutex. std::mutex does not poison, so the record keeps its own
// mark: set when an exception leaves a locked section; from then on writers skip and
// readers get the crash snapshot.
class BenchRecord {
public:
    // Runs f(record) under the lock unless poisoned; false when skipped. A throw out of f
    // poisons the record and passes on.
    template <class F>
    bool update(F&& f) {
        std::lock_guard lock(mutex_);
        if (poisoned_) return false;
        try {
            f(data_);
        } catch (...) {
            poisoned_ = true;
            throw;
        }
        return true;
    }
    BenchShared snapshot() const;  // a copy; the crash snapshot when poisoned
    bool poisoned() const;

private:
    mutable std::mutex mutex_;
    bool poisoned_ = false;
    BenchShared data_;
};

struct BenchTab {
    std::vector<std::pair<BenchAlgorithm, bool>> selection;  // BenchAlgorithm order
    std::string run_label;
    std::shared_ptr<BenchRecord> shared;
    std::uint64_t iterations = 30;  // slider value for the next button run
    bool log_scale = true;
    bool auto_started = false;
};

inline constexpr BenchConfig AUTO_RUN_CONFIG{3, 1, 1};
inline constexpr std::string_view AUTO_RUN_LABEL = "automatic quick run (3 iterations)";
inline constexpr std::uint64_t MIN_ITERATIONS = 1;
inline constexpr std::uint64_t MAX_ITERATIONS = 500;

// The "▶ Run benchmark" configuration for slider value v, v clamped to 1…500 whatever
// reached the slider.
BenchConfig button_run_config(std::uint64_t v);
// "{n} iterations (RSA keygen {k}, 1 MiB ops {m})"
std::string button_run_label(const BenchConfig& config);

BenchTab bench_initial_state();

// Starts a run over the selected rows on a new detached thread; with none selected
// nothing changes. The backend must outlive the run.
void start_bench_run(BenchTab& tab, const BenchConfig& config, std::string label);
void start_bench_run(BenchTab& tab, const BenchConfig& config, std::string label, const Backend& backend);

// The thread's body. Catches everything: a fault ends the run as crashed.
void bench_job_main(std::vector<BenchAlgorithm> algorithms, std::shared_ptr<BenchRecord> shared,
                    BenchConfig config);
void bench_job_main(std::vector<BenchAlgorithm> algorithms, std::shared_ptr<BenchRecord> shared,
                    BenchConfig config, const Backend& backend);

// How the benchmark thread reports a fault it caught (the application logs it as a panic).
using PanicLogger = void (*)(const std::exception_ptr&);
void set_bench_panic_logger(PanicLogger logger);

// What bench_tab_ui does before drawing: the automatic first run, the frame's snapshot,
// and whether to ask for another frame at once.
struct BenchFrame {
    BenchShared snapshot;
    bool repaint = false;
};
BenchFrame bench_frame(BenchTab& tab);

}  // namespace qm::bench
