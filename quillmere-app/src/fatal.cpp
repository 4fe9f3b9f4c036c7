/*
 * Builds and shows the last message before the program ends, and writes the same problem to the
 * log. The support text names the log file, and the box offers to open its folder.
 */
#include "fatal.hpp"

#include "log.hpp"
#include "platform/dialogs.hpp"
#include "platform/process.hpp"

namespace qm::app {

std::string fatal_dialog_text(std::string_view body) {
    return std::string(body) + "\n\nIf it keeps happening, please e-mail " + std::string(SUPPORT_EMAIL) +
           " and attach this file:\n" + log_file_path().string();
}

void fatal_dialog(std::string_view title, std::string_view body, std::string_view details) {
    // Logged before the box appears, so the details are kept even if no box can be shown.
    log_line(std::string(title) + " Details: " + std::string(details));
    const std::string message = std::string(title) + "\n\n" + fatal_dialog_text(body);
    const auto open_folder = qm::platform::warning_box_two_buttons("Quillmere", message, "Open log folder", "Close");
    // No answer, because the box failed, counts as "Close".
    if (open_folder.value_or(false)) {
        if (auto err = qm::platform::open_with_desktop(log_dir().string())) {
            log_line("Could not open the log folder with xdg-open: " + *err);
        }
    }
}

}  // namespace qm::app
