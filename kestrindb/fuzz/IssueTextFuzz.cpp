// The issue-list text forms, issue colours and outline numbers from outside text. An entry
// list parsed, written again and parsed once more gives the same entries wherever the names
// hold no separator; colours never exceed 24 bits; splitting a numbering never fails loudly;
// an annotation's issue lists from text hold one entry per ended piece.
#include "kestrindb/content/AnnotationData.h"
#include "kestrindb/issues/IssueTblQuerySets.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    std::vector<std::pair<std::string, int>> entries;
    if (!ParseIssueList(text, entries))
        std::abort();
    std::vector<std::string> names;
    std::vector<int> numbers;
    bool plain = true;
    for (const auto& [name, number] : entries) {
        names.push_back(name);
        numbers.push_back(number);
        plain = plain && name.find('!') == std::string::npos && name.find('$') == std::string::npos &&
                name.find('#') == std::string::npos;
    }
    std::vector<std::pair<std::string, int>> again;
    ParseIssueList(FormatIssueList(names, numbers), again);
    if (plain && again != entries)
        std::abort();

    std::string name;
    int number = 0;
    bool flag = false;
    if (!ParseIssueEntry(text, name, number) && (number != 0 || name != text))
        std::abort();
    if (!ParseIssueEntryWithFlag(text, name, number, flag) && (number != 0 || flag))
        std::abort();

    for (bool swap : {false, true})
        if (ParseIssueColor(text, swap) > 0xFFFFFF)
            std::abort();

    CIssueData issue;
    issue.m_strNumbering = text;
    std::string parent;
    int rank = 0;
    if (SplitIssueNumbering(issue, parent, rank) && parent.size() >= text.size() && !text.empty())
        std::abort();
    if (CIssueData::GetSortOrderKey(text).size() != 9)
        std::abort();

    // Issue names and ids of an annotation: one entry per ended piece in each list.
    size_t pieces = 0;
    for (size_t at = text.find("#|$"); at != std::string::npos; at = text.find("#|$", at + 3))
        ++pieces;
    CAnnotationBaseData annotation;
    annotation.SetIssueListsFromText(CString(text), CString(text));
    if (static_cast<size_t>(annotation.GetIssueNameCount()) != pieces || annotation.m_issueIds.size() != pieces ||
        !annotation.GetIssueName(static_cast<int>(pieces)).IsEmpty() || annotation.GetIssueId(-1) != 0)
        std::abort();
    return 0;
}
