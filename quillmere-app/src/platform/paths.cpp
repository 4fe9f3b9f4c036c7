/*
 * Derives the program's directories from environment variables and its own path from a /proc link.
 * A variable that is unset, empty or relative is passed over for the next choice, so the
 * directories don't depend on the working directory.
 */
#include "platform/paths.hpp"

#include <cstdlib>
#include <system_error>

namespace qm::platform {

std::optional<std::string> env_var(const char* name) {
    const char* v = std::getenv(name);
    if (v == nullptr) return std::nullopt;
    return std::string(v);
}

std::optional<std::filesystem::path> app_data_dir() {
    if (auto xdg = env_var("XDG_DATA_HOME"); xdg && !xdg->empty() && (*xdg)[0] == '/') {
        return std::filesystem::path(*xdg) / "quillmere";
    }
    if (auto home = env_var("HOME"); home && !home->empty() && (*home)[0] == '/') {
        return std::filesystem::path(*home) / ".local" / "share" / "quillmere";
    }
    return std::nullopt;
}

std::filesystem::path temp_dir() {
    if (auto t = env_var("TMPDIR"); t && !t->empty() && (*t)[0] == '/') return *t;
    return "/tmp";
}

std::optional<std::filesystem::path> own_executable() {
    std::error_code ec;
    // With the error_code overload a failed lookup becomes none instead of an exception.
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || p.empty()) return std::nullopt;
    return p;
}

}  // namespace qm::platform
