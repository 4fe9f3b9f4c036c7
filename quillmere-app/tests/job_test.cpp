/*
 * Runs jobs on background threads and checks what a polling caller sees: Pending while work runs,
 * a result once, then Idle. Work is held back by a promise whose shared future the job waits on,
 * so a test decides when it may finish. The polling loops stop after a fixed count, so a result
 * that never arrives becomes a failed check. A stream gives Done for each message and Failed when
 * it closes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "common/panic.hpp"
#include "job.hpp"
#include "log.hpp"
#include "test_support.hpp"

using namespace qm::app;
using namespace std::chrono_literals;

namespace {

// Polls until the job leaves Pending (or a few seconds pass).
template <class T>
JobPoll<T> poll_until_settled(Job<T>& job) {
    for (int i = 0; i < 500; ++i) {
        JobPoll<T> p = job.poll();
        // The poll that reports a result also empties the slot, so the value has to be handed back
        // from here; polling again would give Idle.
        if (p.state != JobState::Pending) return p;
        std::this_thread::sleep_for(10ms);
    }
    return job.poll();
}

}  // namespace

TEST(Job, DoneCarriesTheMessageAndEmptiesTheSlot) {
    Job<int> job;
    EXPECT_EQ(job.poll().state, JobState::Idle);
    std::promise<void> gate;
    // A shared future can be copied into the lambda; a plain std::future could only be moved.
    auto go = gate.get_future().share();
    job.start([go] {
        go.wait();
        return 42;
    });
    EXPECT_TRUE(job.busy());
    // Drops requests left by earlier steps, so the check below sees only what the pending poll
    // asked for.
    take_repaint_requests();
    EXPECT_EQ(job.poll().state, JobState::Pending);
    EXPECT_TRUE(take_repaint_requests().now) << "a pending poll asks for the next frame";
    gate.set_value();
    const auto p = poll_until_settled(job);
    ASSERT_EQ(p.state, JobState::Done);
    EXPECT_EQ(p.message, 42);
    EXPECT_FALSE(job.busy());
    take_repaint_requests();
    EXPECT_EQ(job.poll().state, JobState::Idle);
    EXPECT_FALSE(take_repaint_requests().now) << "an idle slot asks for nothing";
}

TEST(Job, PanicGivesFailedOnceAndIsLogged) {
    struct Case {
        const char* name;
        std::function<int()> work;
        const char* logged;
    };
    const Case cases[] = {
        {"qm::panic", [] () -> int { qm::panic("invariant broken"); }, "invariant broken"},
        {"std exception", [] () -> int { throw std::out_of_range("index 7"); }, "std::out_of_range: index 7"},
        {"non-standard throw", [] () -> int { throw 5; }, "int"},
    };
    for (const Case& c : cases) {
        Job<int> job;
        job.start(c.work);
        EXPECT_EQ(poll_until_settled(job).state, JobState::Failed) << c.name;
        EXPECT_EQ(job.poll().state, JobState::Idle) << c.name;
        std::string log;
        // Failed may be seen before the entry is in the file, so the log is read again for up to
        // one second, 100 times 10 ms.
        for (int i = 0; i < 100 && log.find(c.logged) == std::string::npos; ++i) {
            std::this_thread::sleep_for(10ms);
            log = qm::test::read_file(log_file_path());
        }
        EXPECT_NE(log.find(std::string("Problem (panic) in thread 'unnamed': ")), std::string::npos) << c.name;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.name << "\n" << log;
        EXPECT_NE(log.find("stack backtrace:"), std::string::npos) << c.name;
    }
}

TEST(Job, ReplaceAbandonsTheEarlierJob) {
    Job<std::string> job;
    std::promise<void> first_gate;
    auto go = first_gate.get_future().share();
    std::atomic<bool> first_finished{false};
    job.start([go, &first_finished] {
        go.wait();
        first_finished = true;
        return std::string("first");
    });
    // The first job is still blocked on its gate, so this start has to replace it in a busy slot.
    job.start_and_repaint([] { return std::string("second"); });
    const auto p = poll_until_settled(job);
    ASSERT_EQ(p.state, JobState::Done);
    EXPECT_EQ(p.message, "second");
    first_gate.set_value();  // the abandoned job ends later; its result goes nowhere
    // The abandoned lambda writes to a local through a reference, so the test waits for that
    // write, for up to 200 times 5 ms.
    for (int i = 0; i < 200 && !first_finished; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(first_finished);
    EXPECT_EQ(job.poll().state, JobState::Idle);
}

TEST(Job, RefuseStartsOneJob) {
    Job<int> job;
    std::atomic<int> starts{0};
    std::promise<void> gate;
    auto go = gate.get_future().share();
    auto work = [&starts, go] {
        // Counted before the wait, so a wrongly started second run would show even while blocked.
        ++starts;
        go.wait();
        return 1;
    };
    EXPECT_TRUE(job.try_start(work));
    EXPECT_FALSE(job.try_start(work));
    gate.set_value();
    EXPECT_EQ(poll_until_settled(job).state, JobState::Done);
    EXPECT_EQ(starts.load(), 1);
    EXPECT_TRUE(job.try_start([] { return 2; }));
    EXPECT_EQ(poll_until_settled(job).message, 2);
}

// Two design changes while an analysis runs: the running result shows first, then exactly
// one new run with the latest inputs.
TEST(Job, DeferStartsOneFreshRunWithTheLatestInputs) {
    Job<int> job;
    DeferredRun rerun;
    int design = 1;
    std::vector<int> shown;
    int started = 0;
    std::promise<void> gate;
    auto go = gate.get_future().share();
    // The input is copied at the start, so this run gives 1 * 10 = 10 even though design changes
    // below.
    job.start([go, d = design] {
        go.wait();
        return d * 10;
    });
    ++started;
    design = 2;
    rerun.request();
    design = 3;
    // A second request adds nothing to the first: one rerun follows, and it reads design when it
    // starts, giving 3 * 10 = 30.
    rerun.request();
    bool released = false;
    for (int frame = 0; frame < 1000 && shown.size() < 2; ++frame) {
        const auto p = job.poll();
        if (p.state == JobState::Done) shown.push_back(*p.message);
        // Polling comes first so the finished result is shown before the slot is filled again.
        // While the gate is shut, in frames 0 to 3, take must refuse although a request waits.
        if (rerun.take(job)) {
            job.start([d = design] { return d * 10; });
            ++started;
        }
        if (!released && frame == 3) {
            gate.set_value();
            released = true;
        }
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_EQ(shown, (std::vector<int>{10, 30}));
    EXPECT_EQ(started, 2);
    EXPECT_FALSE(rerun.requested);
}

TEST(JobStream, DrainsSeveralMessagesThenCloses) {
    JobStream<std::string> job;
    job.start([](JobSender<std::string>& tx) {
        for (const char* m : {"SHA-256", "SHA3-256", "BLAKE2b", "MD5"}) tx.send(m);
    });
    std::vector<std::string> got;
    JobState last = JobState::Pending;
    for (int i = 0; i < 1000 && last != JobState::Failed; ++i) {
        const auto p = job.poll();
        last = p.state;
        if (p.state == JobState::Done) got.push_back(*p.message);
        if (p.state == JobState::Pending) std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(got, (std::vector<std::string>{"SHA-256", "SHA3-256", "BLAKE2b", "MD5"}));
    EXPECT_EQ(last, JobState::Failed) << "closed after the last message";
    EXPECT_EQ(job.poll().state, JobState::Idle);

    JobStream<int> crashing;
    crashing.start([](JobSender<int>& tx) {
        tx.send(1);
        // The message sent before the throw must still arrive; the exception then ends the stream
        // with Failed, just as a normal close does.
        throw std::runtime_error("stream broke");
    });
    std::vector<int> seen;
    for (int i = 0; i < 1000; ++i) {
        const auto p = crashing.poll();
        if (p.state == JobState::Done) seen.push_back(*p.message);
        if (p.state == JobState::Failed) break;
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_FALSE(crashing.busy());
}
