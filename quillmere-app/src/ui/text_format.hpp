#pragma once
// Text forms of values shown by several tabs.
#include <cstdint>
#include <span>
#include <string>

namespace qm::ui {

// "[1, 2, 3]"; more than 8 numbers show the first 8 and end in ", …]"; empty gives "[]".
std::string format_int_list(std::span<const std::int64_t> values);

}  // namespace qm::ui
