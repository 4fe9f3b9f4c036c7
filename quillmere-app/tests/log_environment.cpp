// Every test logs into one temporary folder, never into the user's data folder.
#include <gtest/gtest.h>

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

[[maybe_unused]] const auto* const g_env = ::testing::AddGlobalTestEnvironment(new LogEnvironment);

}  // namespace
