#include "hash/password_jobs.hpp"

#include <gtest/gtest.h>

#include <set>

#include "testing_sender.hpp"

namespace qm::hash {
namespace {

using testing::CollectingSender;
constexpr PasswordParams FAST{1000, 64, 1, 1};

const SchemeOutcome& outcome_of(const HashJobMessage& m) { return std::get<SchemeOutcome>(m); }

TEST(HashSchemeJob, AllSchemesInOrderEachWithItsOwnSalt) {
    CollectingSender<HashJobMessage> sender;
    hash_scheme_job(sender, "Mirel!58", FAST);
    ASSERT_EQ(sender.got.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        ASSERT_TRUE(std::holds_alternative<SchemeOutcome>(sender.got[i]));
        EXPECT_EQ(outcome_of(sender.got[i]).scheme, PASSWORD_SCHEMES[i]);
    }
    // The three salted texts start with (or hold) their salt; all differ.
    const std::string salted = outcome_of(sender.got[1]).stored.substr(0, 32);
    const std::string pbkdf2 = outcome_of(sender.got[2]).stored.substr(19, 32);
    EXPECT_NE(salted, pbkdf2);
    EXPECT_TRUE(verify_phc("Mirel!58", outcome_of(sender.got[3]).stored).value());

    CollectingSender<HashJobMessage> again;
    hash_scheme_job(again, "Mirel!58", FAST);
    EXPECT_EQ(outcome_of(again.got[0]).stored, outcome_of(sender.got[0]).stored);  // unsalted
    EXPECT_NE(outcome_of(again.got[1]).stored, outcome_of(sender.got[1]).stored);
}

TEST(HashSchemeJob, AnErrorTextEndsTheJob) {
    CollectingSender<HashJobMessage> sender;
    hash_scheme_job(sender, "pw", {0, 64, 1, 1});
    ASSERT_EQ(sender.got.size(), 3u);
    ASSERT_TRUE(std::holds_alternative<std::string>(sender.got[2]));
    EXPECT_EQ(std::get<std::string>(sender.got[2]), "invalid parameters: PBKDF2 needs at least 1 iteration");
}

TEST(HashSchemeJob, StopsOnceTheReceiverIsGone) {
    CollectingSender<HashJobMessage> sender;
    sender.accept = 1;
    hash_scheme_job(sender, "pw", FAST);
    EXPECT_EQ(sender.got.size(), 1u);
    EXPECT_EQ(sender.refused, 1u);
}

TEST(VerifyPasswordJob, VerdictNamesTheHashItChecked) {
    CollectingSender<HashJobMessage> hashed;
    hash_scheme_job(hashed, "right", FAST);
    const std::string stored = outcome_of(hashed.got[3]).stored;

    struct Case {
        const char* name;
        std::string password, stored;
        std::variant<bool, std::string> outcome;
    };
    const Case cases[] = {
        {"right password", "right", stored, true},
        {"wrong password", "wrong", stored, false},
        {"cleared hash", "right", "", std::string("malformed hash string: it must begin with '$'")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CollectingSender<VerifyMessage> sender;
        verify_password_job(sender, c.password, c.stored);
        ASSERT_EQ(sender.got.size(), 1u);
        EXPECT_EQ(sender.got[0].checked, c.stored);
        EXPECT_EQ(sender.got[0].outcome, c.outcome);
    }
}

}  // namespace
}  // namespace qm::hash
