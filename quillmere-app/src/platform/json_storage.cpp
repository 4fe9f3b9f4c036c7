/*
 * Loads a flat JSON object of strings into a map, answers reads and writes from memory, and puts
 * the map back on disk when flush is called. Setting a value marks the map dirty only if it
 * differs from the stored one, so a flush with nothing new touches no file. A flush that has work
 * serialises the whole map and hands it to write_file_atomically, which fills a temporary file and
 * renames it over the target.
 */
#include "platform/json_storage.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace qm::platform {

namespace {

// A write may take fewer bytes than offered, so done advances by what was accepted and the rest is
// offered again.
bool write_all(int fd, const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::atomic<unsigned> g_temp_counter{0};

}  // namespace

bool write_file_atomically(const std::filesystem::path& path, const std::string& content,
                           const std::function<void()>& before_rename) {
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    // The process id and the counter keep temporary names apart between processes and between
    // calls. Staying in the target's directory matters because rename can't cross filesystems.
    const std::filesystem::path tmp = path.string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                                      std::to_string(g_temp_counter.fetch_add(1));
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The data is synced before the rename, so the final name can't come to point at content still
    // unwritten.
    bool ok = write_all(fd, content) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    try {
        if (ok && before_rename) before_rename();
    } catch (...) {
        ok = false;
    }
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    if (path.has_parent_path()) {
        const int dfd = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
    return true;
}

JsonStorage::JsonStorage(std::filesystem::path file) : file_(std::move(file)) {
    std::ifstream in(file_, std::ios::binary);
    if (!in) return;
    std::stringstream ss;
    ss << in.rdbuf();
    const auto j = nlohmann::json::parse(ss.str(), nullptr, /*allow_exceptions=*/false);
    // A parse failure gives a discarded value, which is not an object, so a damaged file starts
    // empty just as a missing one does.
    if (!j.is_object()) return;
    for (const auto& [k, v] : j.items()) {
        if (v.is_string()) values_[k] = v.get<std::string>();
    }
}

std::optional<std::string> JsonStorage::get_string(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void JsonStorage::set_string(std::string_view key, std::string value) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second == value) return;
    values_[std::string(key)] = std::move(value);
    dirty_ = true;
}

bool JsonStorage::flush() {
    if (!dirty_) return true;
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values_) j[k] = v;
    // Texts that are not UTF-8 are replaced rather than refused, so a save never throws.
    const std::string text = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // On failure dirty_ stays set, so the next flush tries again.
    if (!write_file_atomically(file_, text)) return false;
    dirty_ = false;
    return true;
}

}  // namespace qm::platform
