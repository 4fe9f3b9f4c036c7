// Every test logs into one temporary folder, never into the user's data folder; and, as in
// the program, OpenSSL keeps its state to the end, since a job of a tab drawn by a test may
// still be running when the test process exits.
#include <gtest/gtest.h>

#include "common/crypto_runtime.hpp"

#include "log.hpp"
#include "test_support.hpp"

namespace {

class LogEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = std::make_unique<qm::test::TempDir>();
        qm::app::set_log_dir_for_tests(dir_->path() / "logs");
    }
    void TearDown() override { dir_.reset(); }

private:
    std::unique_ptr<qm::test::TempDir> dir_;
};

[[maybe_unused]] const bool g_crypto_runtime = qm::init_crypto_runtime();
[[maybe_unused]] const auto* const g_env = ::testing::AddGlobalTestEnvironment(new LogEnvironment);

}  // namespace
