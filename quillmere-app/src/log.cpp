/*
 * Appends timestamped lines to a log file that is opened and closed for each message. log_line
 * picks the folder through log_dir, and log_line_in creates it, rotates a large file and writes.
 * The folder override is shared between threads and guarded by a mutex.
 */
#include "log.hpp"

#include <fmt/format.h>

#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>

#include "platform/paths.hpp"

namespace qm::app {

namespace {

// A function-local static is built on first use, so logging works even before other globals are
// initialised.
std::mutex& override_mutex() {
    static std::mutex m;
    return m;
}
std::optional<std::filesystem::path>& override_dir() {
    static std::optional<std::filesystem::path> dir;
    return dir;
}

}  // namespace

void set_log_dir_for_tests(const std::filesystem::path& dir) {
    std::lock_guard lock(override_mutex());
    override_dir() = dir;
}

std::filesystem::path log_dir() {
    {
        // The inner scope releases the lock before the platform folders are looked up.
        std::lock_guard lock(override_mutex());
        if (override_dir()) return *override_dir();
    }
    if (auto data = qm::platform::app_data_dir()) return *data / "logs";
    return qm::platform::temp_dir() / "Quillmere" / "logs";
}

std::filesystem::path log_file_path() { return log_dir() / LOG_FILE_NAME; }

std::string log_timestamp(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    auto secs = duration_cast<seconds>(t.time_since_epoch()).count();
    // Negative times are clamped because division and remainder of a negative count would give
    // wrong clock fields.
    if (t.time_since_epoch().count() < 0) secs = 0;
    // For 90061 seconds this gives day 1, 1970-01-02, and leaves 3661 seconds, printed as
    // 01:01:01.
    const auto days = year_month_day{sys_days{std::chrono::days{secs / 86400}}};
    const long rem = static_cast<long>(secs % 86400);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", static_cast<int>(days.year()),
                       static_cast<unsigned>(days.month()), static_cast<unsigned>(days.day()), rem / 3600,
                       (rem / 60) % 60, rem % 60);
}

void log_line_in(const std::filesystem::path& dir, std::string_view message) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return;
    const auto file = dir / LOG_FILE_NAME;
    const auto size = std::filesystem::file_size(file, ec);
    // A file that does not exist yet sets ec and skips this step. The rename replaces any earlier
    // old log, so one previous file is kept, and if it fails, writing continues in the current
    // file.
    if (!ec && size > LOG_ROTATE_BYTES) std::filesystem::rename(file, dir / OLD_LOG_FILE_NAME, ec);
    std::FILE* f = std::fopen(file.c_str(), "ab");
    if (f == nullptr) return;
    const std::string line =
        fmt::format("[{}] {}\n", log_timestamp(std::chrono::system_clock::now()), message);
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
}

void log_line(std::string_view message) { log_line_in(log_dir(), message); }

}  // namespace qm::app
