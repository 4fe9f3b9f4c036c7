/*
 * Passes the tabs' file choices to the native dialogs and reads a chosen text file under a size
 * limit. The reader returns either the text or an error message ready to show, never both.
 */
#include "files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "common/text.hpp"
#include "platform/dialogs.hpp"

namespace qm::app {

std::optional<std::filesystem::path> save_file_dialog(const FileFilter& filter, std::string_view default_name) {
    return qm::platform::native_save_dialog(filter.name, filter.extension, std::string(default_name));
}

std::optional<std::filesystem::path> open_file_dialog(const FileFilter& filter) {
    return qm::platform::native_open_dialog(filter.name, filter.extension);
}

TextFile read_text_file(const std::filesystem::path& path, std::size_t limit) {
    TextFile out;
    const std::string shown = path.string();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        out.error = fmt::format("could not open {}: {}", shown, std::strerror(errno));
        return out;
    }
    std::string data;
    char buf[65536];
    bool too_large = false;
    while (true) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            // A signal interrupted the read before any data arrived, so it is simply tried again.
            if (errno == EINTR) continue;
            // The message is built before close, which could overwrite errno.
            out.error = fmt::format("could not read {}: {}", shown, std::strerror(errno));
            ::close(fd);
            return out;
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
        // Checked after each chunk, so a huge or endless file stops the loop with at most limit
        // plus 65536 bytes held. A file of exactly limit bytes passes.
        if (data.size() > limit) {
            too_large = true;
            break;
        }
    }
    ::close(fd);
    if (too_large) {
        const std::string name = path.has_filename() ? path.filename().string() : std::string("unnamed");
        out.error = fmt::format("{} is too large (the limit is {} KB)", name, limit / 1024);
        return out;
    }
    // Validated as a whole, since a multi-byte character can be split across two chunks.
    if (!qm::is_valid_utf8(data)) {
        out.error = fmt::format("could not read {}: it is not a UTF-8 text file", shown);
        return out;
    }
    out.text = std::move(data);
    return out;
}

}  // namespace qm::app
