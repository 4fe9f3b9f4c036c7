/*
 * Drives benchmark runs from the settings to the final snapshot. A BenchTab holds the selection
 * and a shared record; start_bench_run hands both to a worker thread, which writes progress into
 * the record while the tests read copies through snapshot(). Substitute backends hold the worker
 * at a known point or make it fail, which makes states in mid-run and after a crash repeatable. A
 * backend passed to a run has to outlive it, so tests wait for the idle state before the backend
 * goes out of scope.
 */
#include "bench/backend.hpp"
#include "bench/job.hpp"
#include "common/crypto_runtime.hpp"
#include "common/panic.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <thread>

namespace qm::bench {
namespace {

// First thing in the process, as main does: the exit test below depends on it.
[[maybe_unused]] const bool crypto_ready = qm::init_crypto_runtime();

using namespace std::chrono_literals;

// Polls every 2 ms and returns the first snapshot that is not running. After 120 seconds it gives
// up and returns a snapshot whose running flag is still set, so a hung run shows up as a failed
// check in the caller instead of a test that never ends.
BenchShared wait_until_idle(const BenchTab& tab) {
    const auto deadline = std::chrono::steady_clock::now() + 120s;
    for (;;) {
        BenchShared s = tab.shared->snapshot();
        if (!s.running || std::chrono::steady_clock::now() > deadline) return s;
        std::this_thread::sleep_for(2ms);
    }
}

// Sets every flag, not just the listed ones, so an earlier selection leaves nothing behind. An
// empty list switches all rows off.
void select_only(BenchTab& tab, std::initializer_list<BenchAlgorithm> on) {
    for (auto& [a, flag] : tab.selection) flag = std::find(on.begin(), on.end(), a) != on.end();
}

// Holds the first call of a chosen row until released, so a test can look at a run in progress.
struct Gate : Backend {
    // The state is mutable because the Backend methods overridden below are const.
    mutable std::mutex m;
    mutable std::condition_variable cv;
    mutable bool entered = false, released = false;
    // Runs on the worker. It reports its arrival first and then waits, releasing the mutex while
    // it sleeps so that release() can get in. Once released is set it stays set, so later calls
    // pass straight through.
    void hold() const {
        std::unique_lock lock(m);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [&] { return released; });
    }
    // The predicate covers both orders: if the worker arrived before this call, entered is already
    // true and there is no wait for a notification that has gone by.
    void wait_entered() const {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return entered; });
    }
    void release() const {
        std::lock_guard lock(m);
        released = true;
        cv.notify_all();
    }
    // Only key pair generation for KEMs and hasher creation are gated; a run of other rows would
    // never set entered, and wait_entered() would block for good.
    void kem_keypair(BenchAlgorithm a, std::span<std::uint8_t> pk, std::span<std::uint8_t> sk) const override {
        hold();
        Backend::kem_keypair(a, pk, sk);
    }
    std::unique_ptr<Hasher> hasher(BenchAlgorithm a) const override {
        hold();
        return Backend::hasher(a);
    }
};

// Iterations are held to 1..500, RSA key generations are v / 10 held to 1..10, and 1 MiB
// operations are v / 5 held to 1..30. Division rounds down: 99 gives 9 and 19. The lower bound
// matters for small values, as 4 / 10 and 4 / 5 are both 0 but still give one run each.
TEST(BenchConfigs, ButtonRunClampsAndDivides) {
    const struct {
        std::uint64_t v, iterations, keygens, mib;
    } cases[] = {
        {0, 1, 1, 1},        {4, 4, 1, 1},        {5, 5, 1, 1},     {9, 9, 1, 1},
        {10, 10, 1, 2},      {30, 30, 3, 6},      {99, 99, 9, 19},  {100, 100, 10, 20},
        {150, 150, 10, 30},  {500, 500, 10, 30},  {501, 500, 10, 30},
        {100000000, 500, 10, 30},                  // typed past the slider
        {std::uint64_t(0) - 5, 500, 10, 30},       // "-5" read as unsigned
    };
    for (const auto& c : cases) {
        EXPECT_EQ(button_run_config(c.v), (BenchConfig{c.iterations, c.keygens, c.mib})) << "v = " << c.v;
    }
    EXPECT_EQ(button_run_label(button_run_config(30)), "30 iterations (RSA keygen 3, 1 MiB ops 6)");
    EXPECT_EQ(button_run_label(button_run_config(500)), "500 iterations (RSA keygen 10, 1 MiB ops 30)");
    EXPECT_EQ(AUTO_RUN_CONFIG, (BenchConfig{3, 1, 1}));
    EXPECT_EQ(AUTO_RUN_LABEL, "automatic quick run (3 iterations)");
}

TEST(BenchJob, InitialState) {
    const BenchTab tab = bench_initial_state();
    ASSERT_EQ(tab.selection.size(), 13u);
    for (std::size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(tab.selection[i].first, ALL_ALGORITHMS[i]);
        EXPECT_TRUE(tab.selection[i].second);
    }
    EXPECT_EQ(tab.iterations, 30u);
    EXPECT_TRUE(tab.log_scale);
    EXPECT_FALSE(tab.auto_started);
    EXPECT_TRUE(tab.run_label.empty());
    const BenchShared s = tab.shared->snapshot();
    EXPECT_EQ(s.total, 0u);
    EXPECT_FALSE(s.running);
    EXPECT_EQ(s.current, NO_ALGORITHM);
    EXPECT_TRUE(s.results.empty());
}

// The old label has to survive, so an empty selection must be noticed before the label or the
// record is touched.
TEST(BenchJob, NoSelectionChangesNothing) {
    BenchTab tab = bench_initial_state();
    tab.run_label = "earlier";
    select_only(tab, {});
    start_bench_run(tab, button_run_config(30), "30 iterations");
    EXPECT_EQ(tab.run_label, "earlier");
    const BenchShared s = tab.shared->snapshot();
    EXPECT_FALSE(s.running);
    EXPECT_EQ(s.total, 0u);
}

TEST(BenchJob, ProgressThenFinishedThenReset) {
    BenchTab tab = bench_initial_state();
    select_only(tab, {BenchAlgorithm::MlKem768});
    {
        const Gate gate;
        start_bench_run(tab, BenchConfig{2, 1, 1}, "first", gate);
        EXPECT_EQ(tab.run_label, "first");
        gate.wait_entered();
        // The worker is parked inside its first key pair call here, so these values cannot change
        // under the checks: the row is current but not yet done.
        BenchShared s = tab.shared->snapshot();
        EXPECT_TRUE(s.running);
        EXPECT_EQ(s.total, 1u);
        EXPECT_EQ(s.done, 0u);
        EXPECT_EQ(s.current, std::uint8_t(BenchAlgorithm::MlKem768));
        EXPECT_EQ(current_algorithm(s), std::optional(BenchAlgorithm::MlKem768));
        gate.release();
        s = wait_until_idle(tab);
        EXPECT_EQ(s.done, 1u);
        EXPECT_EQ(s.current, NO_ALGORITHM);
        EXPECT_EQ(current_algorithm(s), std::nullopt);
        ASSERT_EQ(s.results.size(), 1u);
        EXPECT_EQ(s.results[0].algorithm, BenchAlgorithm::MlKem768);
        EXPECT_TRUE(s.errors.empty());
        EXPECT_GT(s.elapsed_secs, 0.0);
    }
    // A new run clears the old results at once, before its first result.
    select_only(tab, {BenchAlgorithm::Sha256, BenchAlgorithm::Sha3_256});
    // Holding the first hasher keeps the worker from finishing a row, so the empty result list
    // below is certain and not a matter of timing.
    const Gate gate;
    start_bench_run(tab, BenchConfig{2, 1, 1}, "second", gate);
    BenchShared s = tab.shared->snapshot();
    EXPECT_TRUE(s.results.empty());
    EXPECT_TRUE(s.running);
    EXPECT_EQ(s.total, 2u);
    EXPECT_EQ(s.elapsed_secs, 0.0);
    gate.release();
    s = wait_until_idle(tab);
    ASSERT_EQ(s.results.size(), 2u);
    EXPECT_EQ(s.results[0].algorithm, BenchAlgorithm::Sha256);
    EXPECT_EQ(s.results[1].algorithm, BenchAlgorithm::Sha3_256);
}

// Returns a success that holds a null pointer, which is a different path from a generation that
// reports an error.
struct NoRsaKey : Backend {
    Result<std::unique_ptr<RsaKey>> rsa_generate(std::uint32_t) const override { return std::unique_ptr<RsaKey>(); }
};

TEST(BenchJob, AFailedRowIsListedAndTheRunGoesOn) {
    const NoRsaKey backend;
    auto shared = std::make_shared<BenchRecord>();
    // bench_job_main is called directly below, so the test fills in the total and the running flag
    // itself. The job runs on this thread and is finished when the call returns, with no need to
    // poll.
    shared->update([](BenchShared& s) {
        s.total = 2;
        s.running = true;
    });
    bench_job_main({BenchAlgorithm::Rsa3072, BenchAlgorithm::Sha256}, shared, BenchConfig{1, 1, 1}, backend);
    const BenchShared s = shared->snapshot();
    EXPECT_EQ(s.errors, (std::vector<std::string>{"RSA-3072: key generation produced no key"}));
    ASSERT_EQ(s.results.size(), 1u);
    EXPECT_EQ(s.results[0].algorithm, BenchAlgorithm::Sha256);
    EXPECT_FALSE(s.running);
    // Failed rows count as done too: one error and one result make 2.
    EXPECT_EQ(s.done, 2u);
}

struct RandomFails : Backend {
    void os_random(std::span<std::uint8_t>) const override {
        qm::panic("operating system random source failed: Function not implemented");
    }
};

// Atomic because the logger may be called on the worker while the count is read on the test
// thread.
std::atomic<int> panics_logged{0};
void count_panic(const std::exception_ptr&) { ++panics_logged; }

TEST(BenchJob, AFaultOutsideTheLockEndsTheRunAsCrashed) {
    set_bench_panic_logger(count_panic);
    panics_logged = 0;
    BenchTab tab = bench_initial_state();
    select_only(tab, {BenchAlgorithm::Rsa2048, BenchAlgorithm::X25519, BenchAlgorithm::Sha256});
    const RandomFails fails;  // RSA draws from OpenSSL's own generator, X25519 from the failing source
    start_bench_run(tab, BenchConfig{1, 1, 1}, "crashing", fails);
    BenchShared s = wait_until_idle(tab);
    EXPECT_FALSE(s.running);
    EXPECT_EQ(s.current, NO_ALGORITHM);
    // After a crash done is raised to the total, although only RSA-2048 finished: X25519 crashed
    // and SHA-256 was never started.
    EXPECT_EQ(s.done, 3u);
    EXPECT_EQ(s.total, 3u);
    EXPECT_EQ(s.errors, (std::vector<std::string>{"X25519: benchmark thread crashed"}));
    ASSERT_EQ(s.results.size(), 1u) << "results before the fault stay, no row runs after it";
    EXPECT_EQ(s.results[0].algorithm, BenchAlgorithm::Rsa2048);
    // The count is read as soon as the run looks idle, so the logger has to be called before
    // running is cleared.
    EXPECT_EQ(panics_logged.load(), 1);
    EXPECT_FALSE(tab.shared->poisoned());

    // Not poisoned: the next run starts afresh.
    select_only(tab, {BenchAlgorithm::Sha256});
    start_bench_run(tab, BenchConfig{2, 1, 1}, "again");
    s = wait_until_idle(tab);
    EXPECT_TRUE(s.errors.empty());
    EXPECT_EQ(s.results.size(), 1u);
    // The logger outlives this test's objects, so it is taken off again to keep later tests out of
    // the count.
    set_bench_panic_logger(nullptr);
}

TEST(BenchJob, AFaultUnderTheLockPoisons) {
    BenchTab tab = bench_initial_state();
    select_only(tab, {BenchAlgorithm::Sha256});
    start_bench_run(tab, BenchConfig{1, 1, 1}, "before");
    wait_until_idle(tab);

    // The exception leaves the callback while the record is half changed. It still reaches the
    // caller, and the record is marked as poisoned for good.
    EXPECT_THROW(tab.shared->update([](BenchShared& s) {
        s.errors.push_back("half written");
        throw std::bad_alloc();
    }),
                 std::bad_alloc);
    EXPECT_TRUE(tab.shared->poisoned());
    // A poisoned record yields one fixed state: neither the "half written" entry nor the result of
    // the earlier run may show through.
    const auto crash_snapshot = [](const BenchShared& s) {
        return s.results.empty() && s.errors == std::vector<std::string>{"benchmark thread crashed"} &&
               s.done == 0 && s.total == 0 && s.current == NO_ALGORITHM && !s.running && s.elapsed_secs == 0;
    };
    EXPECT_TRUE(crash_snapshot(tab.shared->snapshot()));
    EXPECT_FALSE(tab.shared->update([](BenchShared& s) { s.total = 7; })) << "writers skip";

    // A new run resets nothing and its thread writes nothing; the frame asks for no repaint.
    start_bench_run(tab, BenchConfig{1, 1, 1}, "after");
    // Called on this thread as well, so that one job has surely ended before the next check.
    bench_job_main({BenchAlgorithm::Sha256}, tab.shared, BenchConfig{1, 1, 1});
    EXPECT_TRUE(crash_snapshot(tab.shared->snapshot()));
    // Without this flag the frame would start the automatic quick run instead of only reading the
    // record.
    tab.auto_started = true;
    const BenchFrame f = bench_frame(tab);
    EXPECT_TRUE(crash_snapshot(f.snapshot));
    EXPECT_FALSE(f.repaint);
}

TEST(BenchJob, FirstFrameStartsTheQuickRunOnce) {
    BenchTab tab = bench_initial_state();
    select_only(tab, {BenchAlgorithm::Sha256});
    BenchFrame f = bench_frame(tab);
    EXPECT_TRUE(tab.auto_started);
    EXPECT_EQ(tab.run_label, AUTO_RUN_LABEL);
    EXPECT_EQ(f.snapshot.total, 1u);
    // The short run may already be over, so repaint is compared with the flag in the same snapshot
    // and not with true.
    EXPECT_EQ(f.repaint, f.snapshot.running);
    const BenchShared s = wait_until_idle(tab);
    ASSERT_EQ(s.results.size(), 1u);
    // The automatic settings {3, 1, 1} give three runs of the first operation and one of the 1 MiB
    // operation.
    EXPECT_EQ(s.results[0].ops[0].runs, 3u);
    EXPECT_EQ(s.results[0].ops[1].runs, 1u);

    tab.run_label = "kept";
    f = bench_frame(tab);
    EXPECT_EQ(tab.run_label, "kept") << "later frames start nothing";
    EXPECT_FALSE(f.repaint);
    EXPECT_EQ(f.snapshot.results.size(), 1u);
}

// Ending the process while the thread works inside OpenSSL (RSA-3072 key generation and
// decryptions) must end it cleanly; with OpenSSL's exit-time clean-up it crashed.
TEST(BenchJobDeathTest, ExitDuringAnRsaRunGivesStatusZero) {
    // In this style the child process starts the test binary anew, so it also runs the crypto
    // set-up at the top before it reaches the statement.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The delays spread the exit over the run, from the thread's first moments at 0 ms to well
    // into the work; each one gets its own child process.
    for (int delay_ms : {0, 3, 10, 25, 60, 120, 200, 350}) {
        EXPECT_EXIT(
            {
                BenchTab tab = bench_initial_state();
                select_only(tab, {BenchAlgorithm::Rsa3072});
                start_bench_run(tab, BenchConfig{500, 10, 1}, "exit test");
                std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), "")
            << "exit after " << delay_ms << " ms";
    }
}

}  // namespace
}  // namespace qm::bench
