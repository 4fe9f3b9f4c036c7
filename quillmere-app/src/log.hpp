#pragma once
// The plain-text log: one line per message, opened per line, rotated past 512 KiB.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace qm::app {

inline constexpr std::uintmax_t LOG_ROTATE_BYTES = 524'288;
inline constexpr std::string_view LOG_FILE_NAME = "quillmere.log";
inline constexpr std::string_view OLD_LOG_FILE_NAME = "quillmere.old.log";

// "logs" in the data folder, else <temp>/Quillmere/logs.
std::filesystem::path log_dir();
std::filesystem::path log_file_path();

// "YYYY-MM-DD HH:MM:SS" in UTC; times before 1970 give 1970-01-01 00:00:00.
std::string log_timestamp(std::chrono::system_clock::time_point t);

// Appends "[timestamp] message\n"; every failure is silent.
void log_line(std::string_view message);
void log_line_in(const std::filesystem::path& dir, std::string_view message);

// Overrides the folder log_line writes to (tests and the screenshot tool keep their logs apart).
void set_log_dir_for_tests(const std::filesystem::path& dir);

}  // namespace qm::app
