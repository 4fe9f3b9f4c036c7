#pragma once
// Text files the tabs open and save: the native dialogs and one guarded reader.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qm::app {

inline constexpr std::size_t TEXT_FILE_LIMIT = 1'048'576;

struct FileFilter {
    std::string name;       // "Markdown"
    std::string extension;  // "md"
};

// The native save dialog with one filter and a proposed name; none when cancelled
// or when no dialog program is available. Writes nothing.
std::optional<std::filesystem::path> save_file_dialog(const FileFilter& filter, std::string_view default_name);
// The native open dialog with the same kind of filter.
std::optional<std::filesystem::path> open_file_dialog(const FileFilter& filter);

struct TextFile {
    std::optional<std::string> text;
    std::string error;  // set when text is none
};

// The whole file when it is valid UTF-8 and at most `limit` bytes.
TextFile read_text_file(const std::filesystem::path& path, std::size_t limit);

}  // namespace qm::app
