#pragma once
// A new case on the test's engine (the case creation's, opened) and an older project in the
// test's folder to import from.
#include "casedata/tests/engines/ImportCase.h"
#include "legacyimport/tests/support/OldProjectBuilder.h"

#include <memory>

namespace legacytest {

class OldProjectCaseTest : public casedatatest::ImportCaseTest {
protected:
    void SetUp() override
    {
        ImportCaseTest::SetUp();
        if (IsSkipped())
            return;
        project = std::make_unique<oldproject::COldProjectBuilder>(Temp() + "/old", "Smith");
    }
    void TearDown() override
    {
        project.reset();
        ImportCaseTest::TearDown();
    }

    std::unique_ptr<oldproject::COldProjectBuilder> project;
};

} // namespace legacytest
