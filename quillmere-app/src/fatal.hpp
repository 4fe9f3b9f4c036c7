#pragma once
// The dialog shown before the process ends after a fatal error.
#include <string>
#include <string_view>

namespace qm::app {

inline constexpr std::string_view SUPPORT_EMAIL = "support@quillmere.org";
inline constexpr std::string_view PANIC_TITLE = "Quillmere ran into a problem and had to close.";
inline constexpr std::string_view PANIC_BODY =
    "Sorry about that. Your saved work from earlier sessions is safe; just open Quillmere again.";
inline constexpr std::string_view PANIC_DETAILS = "panic (see the lines above in this log)";
inline constexpr std::string_view WINDOW_TITLE_TEXT = "Quillmere couldn't open its window.";
inline constexpr std::string_view WINDOW_BODY =
    "This usually means the graphics driver needs an update. Installing your system's updates and restarting "
    "the computer fixes it in most cases.";

// Body, a blank line, the request to write to support with the log, and the log's path.
std::string fatal_dialog_text(std::string_view body);

// Logs "<title> Details: <details>", shows the box and opens the log folder when asked.
void fatal_dialog(std::string_view title, std::string_view body, std::string_view details);

}  // namespace qm::app
