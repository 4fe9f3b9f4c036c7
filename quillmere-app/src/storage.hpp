#pragma once
// The application's key-value storage as the shell sees it.
#include <optional>
#include <string>
#include <string_view>

namespace qm::app {

class Storage {
public:
    virtual ~Storage() = default;
    virtual std::optional<std::string> get_string(std::string_view key) const = 0;
    virtual void set_string(std::string_view key, std::string value) = 0;
};

}  // namespace qm::app
