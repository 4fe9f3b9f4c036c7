#pragma once
// The password section's two background jobs, written against a sender so any job runner can host them.
#include <string>
#include <variant>

#include "hash/channel.hpp"
#include "hash/password.hpp"

namespace qm::hash {

// One per scheme: its outcome, or the display text of the error that ends the job.
using HashJobMessage = std::variant<SchemeOutcome, std::string>;

// Schemes in order, each with a fresh SALT_LEN-byte salt from the thread's generator; stops after
// an error text or once the receiver is gone.
void hash_scheme_job(Sender<HashJobMessage>& sender, const std::string& password, const PasswordParams& params);

struct VerifyMessage {
    // The stored string this verdict is about: a verdict for a hash that has since been replaced
    // or cleared must not be shown against the new one.
    std::string checked;
    std::variant<bool, std::string> outcome;  // match flag, or the display text of the error
};

void verify_password_job(Sender<VerifyMessage>& sender, const std::string& password, const std::string& stored);

}  // namespace qm::hash
