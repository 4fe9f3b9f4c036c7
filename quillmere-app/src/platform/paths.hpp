#pragma once
// Where the program keeps its files on Linux.
#include <filesystem>
#include <optional>
#include <string>

namespace qm::platform {

// $XDG_DATA_HOME/quillmere when XDG_DATA_HOME is an absolute path, else ~/.local/share/quillmere;
// none when neither can be determined.
std::optional<std::filesystem::path> app_data_dir();

// $TMPDIR when set and absolute, else /tmp.
std::filesystem::path temp_dir();

// The running program's own executable, from /proc/self/exe.
std::optional<std::filesystem::path> own_executable();

// An environment variable's value, or none when unset.
std::optional<std::string> env_var(const char* name);

}  // namespace qm::platform
