/*
 * Runs the selected benchmarks on a detached thread and lets the drawing side follow them through
 * one mutex-guarded record. A start resets the record, then launches the thread; the thread marks
 * a row as current, times it, stores a result or an error line, and at the end clears the running
 * flag. bench_frame copies the record and asks for more frames while that flag is set. A row's
 * error lets the next rows run, whereas an exception ends the run.
 */
#include "bench/job.hpp"

#include "bench/backend.hpp"
#include "common/panic.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <system_error>
#include <thread>

namespace qm::bench {
namespace {

// Atomic because the logger may be set while a benchmark thread reads it; null means faults go
// unreported.
std::atomic<PanicLogger> panic_logger{nullptr};

void report_panic(const std::exception_ptr& e) {
    try {
        if (PanicLogger log = panic_logger.load()) log(e);
    } catch (...) {
        // The logger failed as well; the run still ends below.
    }
}

}  // namespace

std::optional<BenchAlgorithm> current_algorithm(const BenchShared& s) {
    if (s.current >= ALGORITHM_COUNT) return std::nullopt;
    return static_cast<BenchAlgorithm>(s.current);
}

BenchShared BenchRecord::snapshot() const {
    std::lock_guard lock(mutex_);
    if (poisoned_) {
        BenchShared crashed;
        // The fresh record has running false, so bench_frame stops asking for frames once the
        // record is poisoned.
        crashed.errors.emplace_back(THREAD_CRASHED);
        return crashed;
    }
    return data_;
}

bool BenchRecord::poisoned() const {
    std::lock_guard lock(mutex_);
    return poisoned_;
}

// Clamping comes first, so the derived counts start from 1 to 500. The small cases avoid a
// quotient of 0: v = 4 gives 4, 1, 1, while v = 30 gives 30, 3, 6 and v = 500 gives 500, 10, 30.
BenchConfig button_run_config(std::uint64_t v) {
    const std::uint64_t n = std::clamp(v, MIN_ITERATIONS, MAX_ITERATIONS);
    return BenchConfig{
        n,
        n < 10 ? 1 : std::min<std::uint64_t>(n / 10, 10),
        n < 5 ? 1 : std::min<std::uint64_t>(n / 5, 30),
    };
}

std::string button_run_label(const BenchConfig& c) {
    return std::to_string(c.iterations) + " iterations (RSA keygen " + std::to_string(c.rsa_keygen_runs) +
           ", 1 MiB ops " + std::to_string(c.mib_runs) + ")";
}

BenchTab bench_initial_state() {
    BenchTab tab;
    for (BenchAlgorithm a : ALL_ALGORITHMS) tab.selection.emplace_back(a, true);
    tab.shared = std::make_shared<BenchRecord>();
    return tab;
}

void start_bench_run(BenchTab& tab, const BenchConfig& config, std::string label) {
    start_bench_run(tab, config, std::move(label), real_backend());
}

void start_bench_run(BenchTab& tab, const BenchConfig& config, std::string label, const Backend& backend) {
    std::vector<BenchAlgorithm> list;
    for (const auto& [a, on] : tab.selection) {
        if (on) list.push_back(a);
    }
    // Returning before the label and record are touched keeps the previous run on display.
    if (list.empty()) return;
    tab.run_label = std::move(label);
    const std::uint64_t total = list.size();
    // Must come before the thread starts, or the reset could wipe progress the thread has already
    // stored.
    tab.shared->update([&](BenchShared& s) {
        s = BenchShared{};
        s.total = total;
        s.running = true;
    });
    try {
        // The thread owns its list and a share of the record, so the tab may go away first;
        // backend is held by reference only.
        std::thread(
            [list = std::move(list), shared = tab.shared, config, &backend]() mutable {
                bench_job_main(std::move(list), std::move(shared), config, backend);
            })
            .detach();
    } catch (const std::system_error& e) {
        qm::panic(std::string("failed to start the benchmark thread: ") + e.what());
    }
}

void set_bench_panic_logger(PanicLogger logger) { panic_logger.store(logger); }

void bench_job_main(std::vector<BenchAlgorithm> algorithms, std::shared_ptr<BenchRecord> shared,
                    BenchConfig config) {
    bench_job_main(std::move(algorithms), std::move(shared), config, real_backend());
}

void bench_job_main(std::vector<BenchAlgorithm> algorithms, std::shared_ptr<BenchRecord> shared,
                    BenchConfig config, const Backend& backend) {
    const auto start = std::chrono::steady_clock::now();
    // Ends the run as step 3 does; a crash adds its line first.
    auto finish = [&](const std::string* crash_line) {
        const double secs = static_cast<double>(elapsed_ns(start, std::chrono::steady_clock::now())) / 1e9;
        shared->update([&](BenchShared& s) {
            if (crash_line != nullptr) s.errors.push_back(*crash_line);
            // Progress jumps to the full count even when a crash skipped rows.
            s.done = s.total;
            s.running = false;
            s.current = NO_ALGORITHM;
            s.elapsed_secs = secs;
        });
    };
    // Kept outside the record so that the crash line can name the row, as in "ML-KEM-768:
    // benchmark thread crashed".
    std::uint8_t timing = NO_ALGORITHM;
    try {
        for (std::size_t i = 0; i < algorithms.size(); ++i) {
            const BenchAlgorithm a = algorithms[i];
            timing = static_cast<std::uint8_t>(a);
            shared->update([&](BenchShared& s) {
                s.done = i;
                s.current = static_cast<std::uint8_t>(a);
            });
            // No lock is held here, so snapshots don't wait for a slow row and a throw doesn't
            // poison the record.
            BenchOutcome out = run_benchmark(a, config, backend);
            shared->update([&](BenchShared& s) {
                if (out.ok()) {
                    s.results.push_back(std::move(out.value()));
                } else {
                    s.errors.push_back(std::string(display_name(a)) + ": " + out.error());
                }
            });
        }
        finish(nullptr);
    } catch (...) {
        // A fault outside the lock must not leave the run "running" for ever; one under
        // the lock has poisoned the record, and then finish writes nothing.
        report_panic(std::current_exception());
        // Building the line can itself throw, and an exception leaving the thread's function would
        // terminate the program.
        try {
            const std::string line =
                timing == NO_ALGORITHM
                    ? std::string(THREAD_CRASHED)
                    : std::string(display_name(static_cast<BenchAlgorithm>(timing))) + ": " +
                          std::string(THREAD_CRASHED);
            finish(&line);
        } catch (...) {
            // Nothing more can be done; the thread still ends quietly.
        }
    }
}

BenchFrame bench_frame(BenchTab& tab) {
    if (!tab.auto_started) {
        // Set before the start, so a start that throws isn't repeated on the next frame.
        tab.auto_started = true;
        start_bench_run(tab, AUTO_RUN_CONFIG, std::string(AUTO_RUN_LABEL));
    }
    BenchFrame f;
    f.snapshot = tab.shared->snapshot();
    f.repaint = f.snapshot.running;
    return f;
}

}  // namespace qm::bench
