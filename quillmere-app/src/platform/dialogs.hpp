#pragma once
// Native dialogs: zenity for files, SDL's message box for the fatal dialog.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qm::platform {

// None on cancel, on a missing zenity or on any other failure.
std::optional<std::filesystem::path> native_save_dialog(const std::string& filter_name, const std::string& extension,
                                                        const std::string& default_name);
std::optional<std::filesystem::path> native_open_dialog(const std::string& filter_name, const std::string& extension);

// The zenity argument vectors (kept apart so tests can read them).
std::vector<std::string> zenity_save_args(const std::string& filter_name, const std::string& extension,
                                          const std::string& default_name);
std::vector<std::string> zenity_open_args(const std::string& filter_name, const std::string& extension);

// A warning box with two buttons and no parent; true when the first button was chosen.
// Returns none when no box could be shown.
std::optional<bool> warning_box_two_buttons(const std::string& window_title, const std::string& message,
                                            const std::string& first_button, const std::string& second_button);

}  // namespace qm::platform
