/*
 * Shows file choosers by running zenity and message boxes through SDL. The argument builders are
 * separate from run_zenity, which runs the command and turns its output into a path. An empty
 * result covers cancelling as well as failure, so callers cannot tell them apart.
 */
#include "platform/dialogs.hpp"

#include <SDL.h>

#include "platform/process.hpp"

namespace qm::platform {

namespace {

// The name "Markdown" with extension "md" gives "--file-filter=Markdown | *.md".
std::string filter_arg(const std::string& name, const std::string& extension) {
    return "--file-filter=" + name + " | *." + extension;
}

std::optional<std::filesystem::path> run_zenity(const std::vector<std::string>& args) {
    RunResult r = run_capture(args);
    // A cancelled dialog exits with a non-zero status, so it ends here together with a command
    // that did not run.
    if (!r.run || r.run->exit_status != 0) return std::nullopt;
    // zenity ends the path with a line break, which would otherwise become part of the file name.
    std::string path = r.run->out;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r')) path.pop_back();
    if (path.empty()) return std::nullopt;
    return std::filesystem::path(path);
}

}  // namespace

std::vector<std::string> zenity_save_args(const std::string& filter_name, const std::string& extension,
                                          const std::string& default_name) {
    // zenity itself asks before an existing file is chosen; no such check is made here.
    return {"zenity", "--file-selection", "--save", "--confirm-overwrite", "--title=Save",
            "--filename=" + default_name, filter_arg(filter_name, extension)};
}

std::vector<std::string> zenity_open_args(const std::string& filter_name, const std::string& extension) {
    return {"zenity", "--file-selection", "--title=Open", filter_arg(filter_name, extension)};
}

std::optional<std::filesystem::path> native_save_dialog(const std::string& filter_name, const std::string& extension,
                                                        const std::string& default_name) {
    return run_zenity(zenity_save_args(filter_name, extension, default_name));
}

std::optional<std::filesystem::path> native_open_dialog(const std::string& filter_name, const std::string& extension) {
    return run_zenity(zenity_open_args(filter_name, extension));
}

std::optional<bool> warning_box_two_buttons(const std::string& window_title, const std::string& message,
                                            const std::string& first_button, const std::string& second_button) {
    // The ids 1 and 0 are what SDL reports back: Return picks the first button and Escape the
    // second. The label pointers are borrowed from the parameters, which outlive the blocking
    // call.
    const SDL_MessageBoxButtonData buttons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, first_button.c_str()},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, second_button.c_str()},
    };
    SDL_MessageBoxData data{};
    data.flags = SDL_MESSAGEBOX_WARNING;
    // With no parent window the box can also appear when the program's own window never opened.
    data.window = nullptr;
    data.title = window_title.c_str();
    data.message = message.c_str();
    data.numbuttons = 2;
    data.buttons = buttons;
    int chosen = -1;
    if (SDL_ShowMessageBox(&data, &chosen) != 0) return std::nullopt;
    // Closing the box without pressing a button leaves an id other than 1, which counts as the
    // second button.
    return chosen == 1;
}

}  // namespace qm::platform
