#pragma once
// The issue tree of a case as the upgrade reads and writes it: the issue records with their
// parents and ranks, the hierarchical read (issues joined with their relationship rows, in tree
// order), the outline number and sort key of an issue, and the writer that stores changed issues
// in one transaction.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IKestrinDB;

class CIssueData {
public:
    int32_t m_nId = -1;
    int32_t m_nColor = 0;
    std::string m_strName;
    std::string m_strNumbering;
    int32_t m_nRank = 0;
    std::shared_ptr<CIssueData> m_pParent;

    // The ranks from the root down, "%d" for the root and ".%d" for each further level; ".0"
    // appended when that gives a single level (a root of rank 3 is 3.0, its second child 3.2).
    std::string GetNumberingText() const;
    // Nine characters: the first three numbers of the numbering, each in base 36 padded to three
    // with "0" ("000" for a missing level or a number outside 0 to 46655).
    static std::string GetSortOrderKey(const std::string& numbering);
};
using CIssueDataList = std::vector<std::shared_ptr<CIssueData>>;

// Every issue that has a relationship row, in the order of its sort key, then its id, each
// linked to its parent record. An issue whose parent is not among them stays a root. False when
// the query fails.
bool LoadHierarchicalIssues(IKestrinDB& db, CIssueDataList& issues);

class CIssueDbWriter {
public:
    virtual ~CIssueDbWriter() = default;
    // Writes every changed issue (colour, name, numbering from its ranks, sort key) and its
    // relationship row (parent, rank), all in one transaction with bound values. False, with
    // nothing stored, when any statement fails.
    bool SaveChangedIssues(IKestrinDB& db, const CIssueDataList& changed);
};
