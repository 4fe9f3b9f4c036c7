#pragma once
// Broken internal invariants. A job thread catches these at its top (the job fails);
// on the UI thread they reach main, which shows the fatal dialog.
#include <stdexcept>
#include <string>

namespace qm {

struct Panic : std::runtime_error {
    using std::runtime_error::runtime_error;
};

[[noreturn]] void panic(const std::string& message);

}  // namespace qm
