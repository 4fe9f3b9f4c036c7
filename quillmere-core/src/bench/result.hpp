#pragma once
// A value or an error text; the benchmark rows return these instead of throwing.
#include "common/result.hpp"

namespace qm::bench {

using qm::Error;
using qm::fail;
using qm::Result;

}  // namespace qm::bench
