/*
 * Turns exceptions that reach the top of a thread, or std::terminate, into log entries with the
 * thread's name, the exception and a backtrace. log_panic gathers the three parts and is called
 * both by catch blocks and by on_terminate. Names are kept per thread, while the main thread is
 * recognised by the id that mark_main_thread stores.
 */
#include "panic_hook.hpp"

#include <cxxabi.h>
#include <execinfo.h>
#include <pthread.h>

#include <cstdlib>
#include <memory>
#include <thread>

#include "log.hpp"

namespace qm::app {

namespace {

thread_local std::string t_thread_name;
std::thread::id g_main_thread;
std::terminate_handler g_previous_terminate = nullptr;

void on_terminate() {
    // Terminate can also be called with no exception in flight; then nothing is logged here.
    if (auto e = std::current_exception()) log_panic(e);
    if (g_previous_terminate) g_previous_terminate();
    // A terminate handler must not return, so abort covers a missing previous handler.
    std::abort();
}

}  // namespace

void mark_main_thread() { g_main_thread = std::this_thread::get_id(); }

void set_thread_name(std::string_view name) {
    t_thread_name = std::string(name);
    // Linux accepts at most 15 bytes plus the terminator and rejects longer names. The full name
    // stays in t_thread_name for the log.
    const std::string short_name(name.substr(0, 15));
    pthread_setname_np(pthread_self(), short_name.c_str());
}

std::string current_thread_name() {
    if (!t_thread_name.empty()) return t_thread_name;
    if (std::this_thread::get_id() == g_main_thread) return "main";
    return "unnamed";
}

std::string describe_exception(const std::exception_ptr& e) {
    std::string type = "unknown exception";
    // This reads the exception being handled now, not e, so call it from inside a catch block for
    // e; elsewhere the type stays "unknown exception".
    if (const std::type_info* ti = abi::__cxa_current_exception_type()) {
        int status = 0;
        std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(ti->name(), nullptr, nullptr, &status),
                                                    std::free);
        type = (status == 0 && name) ? name.get() : ti->name();
    }
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return type + ": " + ex.what();
    } catch (...) {
        return type;
    }
}

std::string capture_backtrace() {
    void* frames[64];
    const int n = backtrace(frames, 64);
    // backtrace_symbols returns one malloc block holding the array and its strings, so a single
    // free releases everything.
    std::unique_ptr<char*, void (*)(void*)> symbols(backtrace_symbols(frames, n), std::free);
    std::string out = "stack backtrace:";
    for (int i = 0; i < n; ++i) {
        out += "\n  ";
        out += std::to_string(i);
        out += ": ";
        out += symbols ? symbols.get()[i] : "?";
    }
    return out;
}

void log_panic(const std::exception_ptr& e) {
    std::string what = "unknown exception";
    if (e) {
        // describe_exception needs the exception to be the current one for its type name.
        try {
            std::rethrow_exception(e);
        } catch (...) {
            what = describe_exception(std::current_exception());
        }
    }
    log_line("Problem (panic) in thread '" + current_thread_name() + "': " + what + "\n" + capture_backtrace());
}

// Call it once: a second call would save on_terminate as its own previous handler.
void install_panic_hook() { g_previous_terminate = std::set_terminate(on_terminate); }

}  // namespace qm::app
