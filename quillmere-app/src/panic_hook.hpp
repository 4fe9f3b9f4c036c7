#pragma once
// Panics in C++: an exception that escapes a thread's work, or qm::panic. Every thread
// that catches one at its top logs it here with the thread's name and a backtrace.
#include <exception>
#include <string>
#include <string_view>

namespace qm::app {

// Marks the calling thread as the main thread (call first thing in main).
void mark_main_thread();
// Names the calling thread (also for the system's thread list, cut to 15 bytes).
void set_thread_name(std::string_view name);
// Its own name, else "main" on the main thread, else "unnamed".
std::string current_thread_name();

// Type and message of an exception: "qm::Panic: bound must be > 0".
std::string describe_exception(const std::exception_ptr& e);

std::string capture_backtrace();

// "Problem (panic) in thread '<name>': <what>" + line end + backtrace, to the log.
void log_panic(const std::exception_ptr& e);

// For exceptions that escape anywhere else: log them, then the runtime's default handling.
void install_panic_hook();

}  // namespace qm::app
