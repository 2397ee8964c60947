#include "platform/ado/tests/support/EngineFixture.h"

std::vector<std::string> adotest::EnginesOfThisRun()
{
    return {"pg"};
}
