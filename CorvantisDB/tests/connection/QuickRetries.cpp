// The tests open databases that refuse them on purpose: the pause between two attempts is a few
// milliseconds here instead of the second a person's open waits.
#include "CorvantisDB/connection/CCorvantisDB.h"

#include <gtest/gtest.h>

namespace {

class QuickRetries : public ::testing::Environment {
public:
    void SetUp() override { CCorvantisDB::SetOpenRetryPause(std::chrono::milliseconds(5)); }
    void TearDown() override { CCorvantisDB::SetOpenRetryPause(std::chrono::seconds(1)); }
};

[[maybe_unused]] ::testing::Environment* const kQuickRetries = ::testing::AddGlobalTestEnvironment(new QuickRetries);

} // namespace
