/*
 * Throws the message as a Panic, unwinding the stack to whichever handler catches it.
 */
#include "common/panic.hpp"

namespace qm {

void panic(const std::string& message) { throw Panic(message); }

}  // namespace qm
