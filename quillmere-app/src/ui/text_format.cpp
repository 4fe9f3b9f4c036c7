#include "ui/text_format.hpp"

#include "common/format.hpp"

namespace qm::ui {

std::string format_int_list(std::span<const std::int64_t> values) {
    constexpr std::size_t kShown = 8;
    std::string out = "[";
    for (std::size_t i = 0; i < values.size() && i < kShown; ++i) {
        if (i) out += ", ";
        out += i64_to_string(values[i]);
    }
    if (values.size() > kShown) out += ", …";
    out += "]";
    return out;
}

}  // namespace qm::ui
