#pragma once
// The writer that stores a whole set of issue changes of a case in one transaction: new issues
// with their parent links (a parent may stand anywhere in the list), changed issues, and deleted
// issues with the primary issue of their annotations moved to a remaining one.
#include "kestrindb/issues/IssueTblQuerySets.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class IKestrinDB;
using CIssueDataList = CCIssueDataVector;

// The id of an issue that is not stored yet.
constexpr uint32_t kUnsavedIssueId = 0xFFFFFFFFu;

class CIssueDbWriter {
public:
    CIssueDbWriter() = default;
    virtual ~CIssueDbWriter() = default;

    // Inserts the new issues (each gets the id its own insert read back) and their relationship
    // rows, updates the changed issues and their relationship rows, lists the annotations whose
    // primary issue is a changed or deleted one, and deletes the deleted issues with their links
    // and relationship rows, every annotation that had one of them as its primary issue getting
    // its lowest remaining issue (or none). All in one transaction: any failure stores nothing,
    // leaves new issues unsaved and the out list as it was, shows "An error occurred while
    // saving changes!" and answers false. A parent that is neither stored nor among the new
    // issues, and a changed issue without an id, are refused (logged) before anything is
    // written. On success the out list holds the touched
    // annotation ids in ascending order; with nothing to save it is left as it was.
    bool SaveIssues(IKestrinDB& db, const CIssueDataList& newIssues, const CIssueDataList& changed,
                    const std::vector<uint32_t>& deleted, std::vector<uint32_t>& modifiedAnnotations);
    // SaveIssues with new issues only.
    bool AddIssues(IKestrinDB& db, const CIssueDataList& newIssues);

    // Writes every changed issue (colour, name, numbering from its ranks, sort key) and its
    // relationship row (parent, rank), all in one transaction with bound values. False, with
    // nothing stored, when any statement fails.
    bool SaveChangedIssues(IKestrinDB& db, const CIssueDataList& changed);

    // The numbering as stored: ".0" appended when it holds no ".".
    static std::string GetStoredNumbering(const CIssueData& issue);
    // The most ids one statement binds in an IN list; longer lists are sent in parts.
    static constexpr size_t kIdsPerStatement = 500;

private:
    // The parent's id, or the id read back for a new parent; false (logged with the issue's
    // name) for a parent that is neither stored nor new.
    bool GetParentId(const CIssueData& issue, const std::vector<uint32_t>& newIds, _variant_t& parent) const;
    bool CheckParents(const CIssueDataList& issues, size_t newCount) const;
    bool AppendInserts(IKestrinDB& db, const CIssueDataList& newIssues, std::vector<uint32_t>& newIds,
                       std::string& error);
    bool AppendUpdates(IKestrinDB& db, const CIssueDataList& changed, const std::vector<uint32_t>& newIds,
                       std::string& error);
    static bool ReadModifiedAnnotations(IKestrinDB& db, const std::vector<uint32_t>& issueIds,
                                        std::vector<uint32_t>& annotations, std::string& error);
    static bool DeleteIssues(IKestrinDB& db, const std::vector<uint32_t>& deleted, std::string& error);

    // A new issue's record (by identity) to its position in the list of new issues.
    std::map<const CIssueData*, size_t> m_positions;
};
