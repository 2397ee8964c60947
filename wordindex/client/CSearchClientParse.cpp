// The first stage of a search: the query language, a typed text parsed into the search tree.
#include "wordindex/client/CSearchClient.h"
#include "wordindex/client/SearchSteps.h"

#include "platform/win/Windows1252.h"

#include <algorithm>

using namespace SearchSteps;

// Hands query text and trees on to SearchTerms; ParseTerms alone converts the text from UTF-8 to
// Windows-1252 first, while HasSearchSyntax passes it as it came.
ESCResult CSearchClient::ParseTerms(const std::string& text, SearchTreeList& list)
{
    return SearchTerms::Parse(Utf8ToWindows1252(text), list);
}

CSearchTree* CSearchClient::BuildSearchTree(SearchTreeList& list) { return SearchTerms::BuildTree(list); }

bool CSearchClient::HasSearchSyntax(const std::string& text) { return SearchTerms::HasSearchSyntax(text); }

// Counts term nodes only, not the list's other nodes; a text that fails to parse gives 0, just
// like one without terms.
uint32_t CSearchClient::CountSearchTerms(const std::string& text)
{
    InitSearch();
    SearchTreeList list;
    // Declared after the list, so it is destroyed before it, on the early return too.
    CSearchTreeListHold hold(list);
    if (ParseTerms(text, list) != ESCR_OK)
        return 0;
    return static_cast<uint32_t>(std::count_if(list.begin(), list.end(), [](const CSearchTree* node) {
        return node->IsTerm();
    }));
}
