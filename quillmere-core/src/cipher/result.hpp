#pragma once
// A value or the error text a user caused; the cipher labs hand these back instead of throwing.
#include "common/result.hpp"

namespace qm::cipher {

using qm::Error;
using qm::fail;
using qm::Result;

}  // namespace qm::cipher
