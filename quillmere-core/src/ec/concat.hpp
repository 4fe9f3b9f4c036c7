#pragma once
// Text assembly in one allocation. Also sidesteps GCC 12's false -Wrestrict warnings on
// "literal" + std::string temporaries.
#include <initializer_list>
#include <string>
#include <string_view>

namespace qm::ec::detail {

inline std::string cat(std::initializer_list<std::string_view> parts) {
    std::size_t n = 0;
    for (std::string_view part : parts) n += part.size();
    std::string out;
    out.reserve(n);
    for (std::string_view part : parts) out += part;
    return out;
}

}  // namespace qm::ec::detail
