#pragma once
// The heading every tab starts with, until the tab draws its own body.
#include <string_view>

#include "ui/widgets.hpp"

namespace qm::tabs {

inline void frame_header(std::string_view title, std::string_view intro) { qm::ui::tab_header(title, intro); }

}  // namespace qm::tabs
