#include "hash/password_jobs.hpp"

#include <array>
#include <cstdint>

#include "common/random.hpp"

namespace qm::hash {

void hash_scheme_job(Sender<HashJobMessage>& sender, const std::string& password, const PasswordParams& params) {
    for (PasswordScheme scheme : PASSWORD_SCHEMES) {
        std::array<std::uint8_t, SALT_LEN> salt{};
        qm::thread_rng().fill_bytes(salt);
        auto outcome = hash_password(scheme, password, salt, params);
        if (!outcome.ok()) {
            sender.send(hash_error_display(outcome.error()));
            return;
        }
        if (!sender.send(std::move(outcome).value())) return;
    }
}

void verify_password_job(Sender<VerifyMessage>& sender, const std::string& password, const std::string& stored) {
    auto result = verify_phc(password, stored);
    VerifyMessage message{stored, {}};
    if (result.ok()) message.outcome = result.value();
    else message.outcome = hash_error_display(result.error());
    sender.send(std::move(message));
}

}  // namespace qm::hash
