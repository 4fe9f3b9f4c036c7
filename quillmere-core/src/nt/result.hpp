#pragma once
// A value or the message text a user caused; the number theory core returns these instead of throwing.
#include "common/result.hpp"

namespace qm::nt {

using qm::Error;
using qm::fail;
using qm::Result;

}  // namespace qm::nt
