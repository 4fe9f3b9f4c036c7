#pragma once
// Key-value storage in one JSON file, replaced atomically (temporary file, fsync, rename),
// so a crash during a save leaves the previous file whole.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "storage.hpp"

namespace qm::platform {

inline constexpr const char* STORAGE_FILE_NAME = "storage.json";

class JsonStorage final : public qm::app::Storage {
public:
    explicit JsonStorage(std::filesystem::path file);  // reads the file when it exists and parses

    std::optional<std::string> get_string(std::string_view key) const override;
    void set_string(std::string_view key, std::string value) override;

    // Writes the file when something changed; false when the write failed.
    bool flush();
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::map<std::string, std::string, std::less<>> values_;
    bool dirty_ = false;
};

// Writes `content` to a temporary file beside `path`, syncs it and renames it over `path`.
// `before_rename` is a seam for tests that stand in for a crash (it may throw).
bool write_file_atomically(const std::filesystem::path& path, const std::string& content,
                           const std::function<void()>& before_rename = {});

}  // namespace qm::platform
