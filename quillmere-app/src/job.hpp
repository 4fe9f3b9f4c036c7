#pragma once
// Background jobs: one detached thread per job and a one-shot channel that the tab polls
// once per frame. Nothing cancels a job; a job whose slot was dropped or replaced runs to
// its end and its message is discarded.
//
// Start policies when a job of the same kind is in flight:
//   replace: start() drops the old receiving end (its result is lost);
//   refuse:  try_start() does nothing while busy() (the control is drawn disabled);
//   defer:   DeferredRun keeps one request and hands it out once the slot is empty.
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#include "common/panic.hpp"
#include "panic_hook.hpp"
#include "repaint.hpp"

namespace qm::app {

enum class JobState { Idle, Pending, Done, Failed };

template <class T>
struct JobPoll {
    JobState state = JobState::Idle;
    std::optional<T> message;  // set exactly when state is Done
};

namespace detail {

template <class T>
struct Channel {
    std::mutex mutex;
    std::optional<T> message;
    bool sender_alive = true;
};

// The job thread's end: closes the channel when it goes away, message or not.
template <class T>
class Sender {
public:
    explicit Sender(std::shared_ptr<Channel<T>> ch) : ch_(std::move(ch)) {}
    Sender(Sender&& o) noexcept : ch_(std::move(o.ch_)) {}
    Sender(const Sender&) = delete;
    ~Sender() {
        if (!ch_) return;
        std::lock_guard lock(ch_->mutex);
        ch_->sender_alive = false;
    }
    void send(T value) {
        std::lock_guard lock(ch_->mutex);
        if (!ch_->message) ch_->message.emplace(std::move(value));
    }

private:
    std::shared_ptr<Channel<T>> ch_;
};

}  // namespace detail

template <class T>
class Job {
public:
    bool busy() const { return rx_ != nullptr; }

    // Replace policy: any earlier job of this slot is abandoned.
    template <class F>
    void start(F&& work) {
        auto ch = std::make_shared<detail::Channel<T>>();
        spawn(detail::Sender<T>(ch), std::forward<F>(work));
        rx_ = std::move(ch);
    }

    // start(), then an immediate repaint (the number theory tab's variant).
    template <class F>
    void start_and_repaint(F&& work) {
        start(std::forward<F>(work));
        request_repaint();
    }

    // Refuse policy: returns false and starts nothing while a job is in flight.
    template <class F>
    bool try_start(F&& work) {
        if (busy()) return false;
        start(std::forward<F>(work));
        return true;
    }

    // Non-blocking; a pending poll asks for the next frame at once.
    JobPoll<T> poll() {
        JobPoll<T> out;
        if (!rx_) return out;
        std::unique_lock lock(rx_->mutex);
        if (rx_->message) {
            out.state = JobState::Done;
            out.message = std::move(rx_->message);
            lock.unlock();
            rx_.reset();
        } else if (rx_->sender_alive) {
            out.state = JobState::Pending;
            lock.unlock();
            request_repaint();
        } else {
            out.state = JobState::Failed;
            lock.unlock();
            rx_.reset();
        }
        return out;
    }

    // Drops the receiving end; the job runs on and its message is lost.
    void abandon() { rx_.reset(); }

private:
    template <class F>
    static void spawn(detail::Sender<T> tx, F&& work) {
        try {
            std::thread([tx = std::move(tx), work = std::forward<F>(work)]() mutable {
                // Everything is caught here: a job's panic ends only the job.
                try {
                    tx.send(work());
                } catch (...) {
                    log_panic(std::current_exception());
                }
            }).detach();
        } catch (const std::system_error& e) {
            qm::panic(std::string("failed to spawn thread: ") + e.what());
        }
    }

    std::shared_ptr<detail::Channel<T>> rx_;
};

// A job that sends several messages on one channel (the tab drains them each frame).
// poll() gives Done with one message at a time, Pending while the sender lives and nothing
// waits, and Failed once the channel is closed and drained; the slot then empties.
template <class T>
class JobSender {
public:
    explicit JobSender(std::shared_ptr<detail::Channel<std::deque<T>>> ch) : ch_(std::move(ch)) {}
    void send(T value) {
        std::lock_guard lock(ch_->mutex);
        if (!ch_->message) ch_->message.emplace();
        ch_->message->push_back(std::move(value));
    }

private:
    std::shared_ptr<detail::Channel<std::deque<T>>> ch_;
};

template <class T>
class JobStream {
public:
    bool busy() const { return rx_ != nullptr; }

    // work(JobSender<T>&) runs on its own thread; the channel closes when it returns or throws.
    template <class F>
    void start(F&& work) {
        auto ch = std::make_shared<detail::Channel<std::deque<T>>>();
        try {
            std::thread([guard = detail::Sender<std::deque<T>>(ch), tx = JobSender<T>(ch),
                         work = std::forward<F>(work)]() mutable {
                try {
                    work(tx);
                } catch (...) {
                    log_panic(std::current_exception());
                }
            }).detach();
        } catch (const std::system_error& e) {
            qm::panic(std::string("failed to spawn thread: ") + e.what());
        }
        rx_ = std::move(ch);
    }

    JobPoll<T> poll() {
        JobPoll<T> out;
        if (!rx_) return out;
        std::unique_lock lock(rx_->mutex);
        if (rx_->message && !rx_->message->empty()) {
            out.state = JobState::Done;
            out.message = std::move(rx_->message->front());
            rx_->message->pop_front();
        } else if (rx_->sender_alive) {
            out.state = JobState::Pending;
            lock.unlock();
            request_repaint();
        } else {
            out.state = JobState::Failed;
            lock.unlock();
            rx_.reset();
        }
        return out;
    }

    void abandon() { rx_.reset(); }

private:
    std::shared_ptr<detail::Channel<std::deque<T>>> rx_;
};

// Defer policy: one pending request, started in the first frame the slot is empty.
struct DeferredRun {
    bool requested = false;

    void request() { requested = true; }
    // True once when a request waits and the job is idle; the caller then starts the job.
    template <class T>
    bool take(const Job<T>& job) {
        if (!requested || job.busy()) return false;
        requested = false;
        return true;
    }
};

}  // namespace qm::app
