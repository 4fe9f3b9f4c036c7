#pragma once
// A value or what went wrong; the emulator hands these back instead of throwing.
#include "common/result.hpp"

namespace qm::emu {

using qm::Err;
using qm::fail;
using qm::Result;

// Success without a value.
struct Done {
    bool operator==(const Done&) const = default;
};

}  // namespace qm::emu
