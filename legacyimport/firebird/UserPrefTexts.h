#pragma once
// The preference texts a user of a version 9 or 10 repository keeps (QVUserPref): the recent-case
// list, cut over the keys "MyCases.0", "MyCases.1", … with an empty value ending it, and a case's
// current issues under "Case.0x<case in lower-case hexadecimal>.CurrentIssues" as
// "0x<the number's four bytes, least significant first>, …;". Readers take any text: what they do
// not understand ends or skips an item, never the reader.
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"

#include <vector>

namespace FBDB {

// Below this length every stored value of the recent-case list stays.
constexpr size_t kRecentCasesValueLimit = 512;

QVFC::LString RecentCasesKey(int n);
QVFC::LString CurrentIssuesKey(const QVFC::LIdent& caseIdent);

// The base-32 identifiers of one stored value (pieces cut at " |,.;:"), the empty ones left out.
void ParseRecentCases(const QVFC::LString& value, std::vector<QVFC::LIdent>& list);
// The values to store under keys 0, 1, …: each identifier's base-32 text and a blank, every value
// shorter than kRecentCasesValueLimit, then one empty value. Nothing for an empty list. An
// identifier whose text alone reaches the limit is left out.
std::vector<QVFC::LString> RecentCasesValues(const std::vector<QVFC::LIdent>& list);

// "0x" items read as the number of their first four bytes (0 with fewer), others as decimal.
void ParseCurrentIssues(const QVFC::LString& value, std::vector<int>& issues);
QVFC::LString CurrentIssuesValue(const std::vector<int>& issues);

} // namespace FBDB
