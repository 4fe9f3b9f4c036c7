#pragma once
// The bodies of the About and the Welcome window.
#include <optional>
#include <string_view>

#include "tab.hpp"
#include "textures.hpp"

namespace qm::app {

// May set show_welcome so that the Welcome window opens again.
void about_window_ui(bool& show_welcome);

// Writes the tab of a chosen start card into chosen (left NO_TAB otherwise).
void welcome_window_ui(const std::optional<Texture>& icon, std::string_view docs_base, Tab& chosen);

struct WelcomeCard {
    Tab tab;
    std::string_view title;
    std::string_view text;
};
extern const WelcomeCard WELCOME_CARDS[4];

}  // namespace qm::app
