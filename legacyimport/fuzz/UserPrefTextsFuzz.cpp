// The preference texts a user of an older repository keeps, read from whatever the repository
// holds: a current-issues value reads without fault and what it gives is written and read back
// the same; a recent-case value likewise (but identifiers too long for any value), its rewritten
// values each under the stored limit.
#include "legacyimport/firebird/UserPrefTexts.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QVFC::LString text(std::string(reinterpret_cast<const char*>(data), size));

    std::vector<int> issues;
    FBDB::ParseCurrentIssues(text, issues);
    std::vector<int> again;
    FBDB::ParseCurrentIssues(FBDB::CurrentIssuesValue(issues), again);
    Check(issues == again, "current issues do not read back as written");

    std::vector<QVFC::LIdent> cases;
    FBDB::ParseRecentCases(text, cases);
    const std::vector<QVFC::LString> values = FBDB::RecentCasesValues(cases);
    std::vector<QVFC::LIdent> back;
    for (const QVFC::LString& value : values) {
        Check(value.size() < FBDB::kRecentCasesValueLimit, "a recent-case value reaches the limit");
        FBDB::ParseRecentCases(value, back);
    }
    std::vector<QVFC::LIdent> kept;
    for (const QVFC::LIdent& ident : cases)
        if (ident.ToBase32String().size() + 1 < FBDB::kRecentCasesValueLimit)
            kept.push_back(ident);
    Check(kept == back, "recent cases do not read back as written");
    Check(values.empty() == kept.empty() && (values.empty() || values.back().empty()), "the list is not ended");
    return 0;
}
