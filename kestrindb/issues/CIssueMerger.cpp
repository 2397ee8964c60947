/*
 * Matches incoming issues against known ones by path and separates them into matched and new. The
 * known and incoming issues must be added first; MergeIssues then links parents, sorts, and
 * handles the issues level by level, so a parent is settled before its children. A new issue joins
 * the known list at once and can be matched by a later one. The look-ups work afterwards from maps
 * keyed by incoming id, and for new issues they read the id from the shared record, so they give
 * the stored id once it has been saved.
 */
#include "kestrindb/issues/CIssueMerger.h"

#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>

namespace {

bool EndsWithZero(const std::string& text)
{
    // The length test keeps size() - 2 from wrapping round on shorter text. "10.0" ends with zero,
    // "1.10" does not.
    return text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0;
}

// 2.3 -> 2.0, 2.3.1 -> 2.3, 2.0 -> 2.
std::string ParentNumberingOf(std::string numbering)
{
    // The ".0" has to go first, or the last dot of "2.0" would be taken for a level. What is left,
    // "2", has no dot and is returned without ".0".
    if (EndsWithZero(numbering))
        numbering.erase(numbering.size() - 2);
    const size_t dot = numbering.rfind('.');
    if (dot == std::string::npos)
        return numbering;
    std::string parent = numbering.substr(0, dot);
    if (parent.find('.') == std::string::npos)
        parent += ".0";
    return parent;
}

std::shared_ptr<CIssueData> FindByNumbering(const CCIssueDataVector& issues, const std::string& numbering)
{
    // The text must match exactly, so "2" does not find "2.0"; callers add the ".0" first. The
    // first match in the list wins.
    for (const auto& issue : issues)
        if (issue->m_strNumbering == numbering)
            return issue;
    return nullptr;
}

} // namespace

void CIssueMerger::AddIncomingIssue(uint32_t incomingId, const std::string& name, int32_t color,
                                    const std::optional<std::string>& numbering)
{
    auto issue = std::make_shared<CIssueData>();
    issue->m_nId = incomingId;
    issue->m_strName = name;
    issue->m_nColor = color;
    if (numbering) {
        issue->m_strNumbering = *numbering;
        // The size before the push is the position this issue is about to take.
        m_parentNumberings.emplace(ParentNumberingOf(*numbering), m_incomingIssues.size());
    }
    m_incomingNames.emplace(incomingId, name);
    // The incoming id is kept by record address because MergeOne overwrites m_nId of a new issue.
    m_incomingIds.emplace(issue.get(), incomingId);
    m_incomingIssues.push_back(std::move(issue));
}

// Gives each incoming issue its rank and parent, and answers true when at least one had no
// numbering, which makes SortIncoming renumber them all.
bool CIssueMerger::ResolveParents()
{
    bool renumber = false;
    for (size_t i = 0; i < m_incomingIssues.size(); ++i) {
        const auto& issue = m_incomingIssues[i];
        if (issue->m_strNumbering.empty()) {
            // The third issue in the list, without a numbering, gets rank 3 and "3.0", and stays
            // without a parent.
            issue->m_nRank = static_cast<int32_t>(i + 1);
            issue->m_strNumbering = std::to_string(i + 1) + ".0";
            renumber = true;
            continue;
        }
        std::string parentNumbering;
        int rank = 0;
        if (SplitIssueNumbering(*issue, parentNumbering, rank))
            issue->m_nRank = rank;
        // Top-level numberings are held with ".0", so a parent given as "2" is looked up as "2.0".
        if (parentNumbering.find('.') == std::string::npos)
            parentNumbering += ".0";
        std::shared_ptr<CIssueData> parent;
        // Incoming issues are searched before known ones, so a numbering used in both refers to
        // the incoming issue.
        if (m_parentNumberings.count(parentNumbering))
            parent = FindByNumbering(m_incomingIssues, parentNumbering);
        if (!parent)
            parent = FindByNumbering(m_knownIssues, parentNumbering);
        // A numbering that names itself as its parent would make a loop.
        issue->m_pParent = parent == issue ? nullptr : parent;
    }
    return renumber;
}

void CIssueMerger::SortIncoming(bool renumber)
{
    // Renumbering gives the whole list flat numbers 1.0, 2.0 and so on, in path order, but leaves
    // the parent links alone. MergeOne later replaces rank and numbering for the issues that turn
    // out to be new.
    if (renumber) {
        // Case-sensitive name paths; equal ones keep their incoming order, so the first listed
        // of two equal siblings is the one stored.
        std::stable_sort(m_incomingIssues.begin(), m_incomingIssues.end(),
                         [](const std::shared_ptr<CIssueData>& a, const std::shared_ptr<CIssueData>& b) {
                             return a->GetNamePath() < b->GetNamePath();
                         });
        int32_t rank = 0;
        for (const auto& issue : m_incomingIssues) {
            issue->m_nRank = ++rank;
            issue->m_strNumbering = std::to_string(rank) + ".0";
        }
        return;
    }
    std::stable_sort(m_incomingIssues.begin(), m_incomingIssues.end(),
                     [](const std::shared_ptr<CIssueData>& a, const std::shared_ptr<CIssueData>& b) {
                         return a->GetRankPath() < b->GetRankPath();
                     });
}

void CIssueMerger::MergeOne(const std::shared_ptr<CIssueData>& issue)
{
    // Read first, since the id in the record is overwritten at the end for a new issue.
    const uint32_t incomingId = m_incomingIds.at(issue.get());
    if (auto known = m_knownIssues.FindByPath(*issue)) {
        // A known issue with no stored id can be one added earlier in this same run, so the match
        // is between two incoming issues.
        if (known->m_nId == kUnsavedId)
            CXLogPPError("IssueMerger: CIssueMerger::MergeIssues(): There are duplicate incoming issues being "
                         "imported.");
        m_mergedIds[incomingId] = known->m_nId;
        m_matchedIssues.push_back(known);
        // Children are moved under the known issue, because the incoming record is dropped from
        // the result. Their own paths and ranks are then worked out below the issue that is kept.
        for (const auto& child : m_incomingIssues)
            if (child->m_pParent == issue)
                child->m_pParent = known;
        return;
    }
    // The rank is taken before the issue joins the known list, and the numbering is built after it
    // because it depends on the rank. Joining the list lets later issues match this one and be
    // ranked after it.
    issue->m_nRank = m_knownIssues.GetNextRank(issue->m_pParent);
    issue->UpdateNumbering();
    m_newIssues.push_back(issue);
    m_knownIssues.push_back(issue);
    m_newRecords[incomingId] = issue;
    issue->m_nId = kUnsavedId;
}

bool CIssueMerger::LoadKnownIssues(IKestrinDB* database)
{
    // Cleared before anything can fail, so a failed load leaves no known issues, including those
    // added earlier by AddKnownIssues.
    m_knownIssues.clear();
    if (!database)
        return false;
    CCIssueDataVector issues;
    CHierarchicalIssueQuerySet set(database);
    if (!set.GetIssues(issues, true))
        return false;
    AddKnownIssues(issues);
    return true;
}

void CIssueMerger::AddKnownIssues(const CCIssueDataVector& issues)
{
    for (const auto& issue : issues)
        if (issue)
            m_knownIssues.push_back(issue);
}

void CIssueMerger::MergeIssues()
{
    // Parents have to be resolved before the sort, as both sort orders use paths that run through
    // them.
    SortIncoming(ResolveParents());
    std::vector<bool> taken(m_incomingIssues.size(), false);
    size_t left = m_incomingIssues.size();
    // A level deeper than the number of issues is only reached through a loop of parents: what
    // is left then is taken in that pass.
    for (int level = 0; left > 0 || level == 0; ++level) {
        // With three issues, levels 0 to 3 take only issues of that depth, and level 4 takes
        // whatever is left. This guarantees that the loop ends.
        const bool last = static_cast<size_t>(level) > m_incomingIssues.size();
        for (size_t i = 0; i < m_incomingIssues.size(); ++i) {
            if (!taken[i] && (last || m_incomingIssues[i]->GetDepth() == level)) {
                taken[i] = true;
                --left;
                MergeOne(m_incomingIssues[i]);
            }
            // The step is the position in the current pass, so it starts again from 0 at each
            // level.
            if (m_pProgress)
                m_pProgress->Step(static_cast<int32_t>(i));
        }
        if (m_incomingIssues.empty())
            break;
    }
}

void CIssueMerger::GetNewIssueIdMap(std::map<uint32_t, uint32_t>& ids) const
{
    // Gives kUnsavedId for issues not saved yet, so call it after the save. An incoming id already
    // in the map keeps its entry.
    for (const auto& [incomingId, record] : m_newRecords)
        ids.emplace(incomingId, record->m_nId);
}

uint32_t CIssueMerger::LookupMergedId(uint32_t incomingId, bool& matched) const
{
    matched = false;
    if (const auto merged = m_mergedIds.find(incomingId); merged != m_mergedIds.end()) {
        matched = true;
        return merged->second;
    }
    if (const auto record = m_newRecords.find(incomingId); record != m_newRecords.end())
        return record->second->m_nId;
    // An unknown id gives the same answer as a new issue that is not saved yet: kUnsavedId with
    // matched false.
    return kUnsavedId;
}

std::string CIssueMerger::GetMergedIssueName(uint32_t id, bool incoming, bool& matched) const
{
    // In this case matched is not written, so the caller must not read it after asking for an
    // incoming name.
    if (incoming) {
        const auto name = m_incomingNames.find(id);
        return name == m_incomingNames.end() ? std::string() : name->second;
    }
    const uint32_t merged = LookupMergedId(id, matched);
    if (matched) {
        for (const auto& known : m_matchedIssues)
            if (known->m_nId == merged)
                return known->m_strName;
        return {};
    }
    // Not matched, so the id is looked up among the new issues, still as an incoming id. An
    // unknown one gives an empty name.
    const auto record = m_newRecords.find(id);
    return record == m_newRecords.end() ? std::string() : record->second->m_strName;
}
