#include "kestrindb/CIssueDbWriter.h"

#include "kestrindb/IKestrinDB.h"
#include "platform/devkitcx/CCXLogger.h"

#include <map>

std::string CIssueData::GetNumberingText() const
{
    std::vector<int32_t> ranks;
    for (const CIssueData* issue = this; issue && ranks.size() < 64; issue = issue->m_pParent.get())
        ranks.insert(ranks.begin(), issue->m_nRank);
    std::string text;
    for (size_t i = 0; i < ranks.size(); ++i)
        text += (i ? "." : "") + std::to_string(ranks[i]);
    if (ranks.size() == 1)
        text += ".0";
    return text;
}

std::string CIssueData::GetSortOrderKey(const std::string& numbering)
{
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string key;
    size_t start = 0;
    for (int level = 0; level < 3; ++level) {
        std::string part;
        if (start <= numbering.size()) {
            const size_t dot = numbering.find('.', start);
            part = numbering.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
            start = dot == std::string::npos ? numbering.size() + 1 : dot + 1;
        }
        long n = -1;
        if (!part.empty() && part.size() < 10 && part.find_first_not_of("0123456789") == std::string::npos)
            n = std::stol(part);
        if (n < 0 || n > 46655) {
            key += "000";
            continue;
        }
        std::string digits;
        for (int i = 0; i < 3; ++i, n /= 36)
            digits.insert(digits.begin(), kDigits[n % 36]);
        key += digits;
    }
    return key;
}

bool LoadHierarchicalIssues(IKestrinDB& db, CIssueDataList& issues)
{
    ado::ResultSet rows;
    std::string error;
    if (!db.QueryRows("SELECT IU.IssueId, IU.Color, IU.Name, IU.Numbering, IR.ParentIssueId, IR.Rank FROM Issue IU "
                      "INNER JOIN IssueRelationship IR ON IU.IssueId = IR.IssueId ORDER BY IU.SortOrder, IU.IssueId",
                      {}, rows, &error))
        return false;
    std::map<int32_t, std::shared_ptr<CIssueData>> byId;
    std::vector<int32_t> parents;
    for (const auto& row : rows.rows) {
        auto issue = std::make_shared<CIssueData>();
        issue->m_nId = static_cast<int32_t>(row[0].ToInt64());
        issue->m_nColor = row[1].IsNullOrEmpty() ? 0 : static_cast<int32_t>(row[1].ToInt64());
        issue->m_strName = row[2].IsNullOrEmpty() ? std::string() : row[2].ToString();
        issue->m_strNumbering = row[3].IsNullOrEmpty() ? std::string() : row[3].ToString();
        issue->m_nRank = row[5].IsNullOrEmpty() ? 0 : static_cast<int32_t>(row[5].ToInt64());
        parents.push_back(row[4].IsNullOrEmpty() ? 0 : static_cast<int32_t>(row[4].ToInt64()));
        byId[issue->m_nId] = issue;
        issues.push_back(issue);
    }
    for (size_t i = 0; i < issues.size(); ++i) {
        auto parent = byId.find(parents[i]);
        // A parent chain that comes back on itself is cut where it would close.
        if (parent == byId.end() || parent->second == issues[i])
            continue;
        bool loop = false;
        for (const CIssueData* up = parent->second.get(); up && !loop; up = up->m_pParent.get())
            loop = up == issues[i].get();
        if (!loop)
            issues[i]->m_pParent = parent->second;
    }
    return true;
}

bool CIssueDbWriter::SaveChangedIssues(IKestrinDB& db, const CIssueDataList& changed)
{
    std::string error;
    try {
        CTransaction transaction(&db);
        for (const auto& issue : changed) {
            const std::string numbering = issue->GetNumberingText();
            const _variant_t parent =
                issue->m_pParent ? _variant_t(static_cast<long>(issue->m_pParent->m_nId)) : _variant_t::Null();
            if (!db.ExecuteNoRecords("UPDATE Issue SET Color = ?, Name = ?, Numbering = ?, SortOrder = ? WHERE "
                                     "IssueId = ?",
                                     {_variant_t(static_cast<long>(issue->m_nColor)), _variant_t(issue->m_strName),
                                      _variant_t(numbering), _variant_t(CIssueData::GetSortOrderKey(numbering)),
                                      _variant_t(static_cast<long>(issue->m_nId))},
                                     &error) ||
                !db.ExecuteNoRecords("UPDATE IssueRelationship SET ParentIssueId = ?, Rank = ? WHERE IssueId = ?",
                                     {parent, _variant_t(static_cast<long>(issue->m_nRank)),
                                      _variant_t(static_cast<long>(issue->m_nId))},
                                     &error)) {
                CXLogPPErrorF("CIssueDbWriter: the issues could not be saved: %s", error.c_str());
                return false;
            }
        }
        return transaction.Commit();
    } catch (const ado::ComError& e) {
        CXLogPPErrorF("CIssueDbWriter: the issues could not be saved: %s", e.Description().c_str());
        return false;
    }
}
