#pragma once
// The issue ids of one proper issue list (a ProperIssueListCX list), with the list's id and its
// user's.
#include "kestrinconverter/model/CIssueIDList.h"

#include <optional>

namespace KestrinConv {

class CKestrinAnnotationBase;

struct CProperIssueEntry {
    uint32_t ListID = 0;
    uint32_t IssueID = 0;
    uint32_t UserID = 0;
};

class CProperIssueList : public CIssueIDList {
public:
    explicit CProperIssueList(bool subscribe = false) : CIssueIDList(subscribe) {}
    std::string GetName() const override { return "CProperIssueList"; }

    // The same values and ids, following events as this one does.
    std::unique_ptr<CProperIssueList> Clone() const;
    void AddAnnotation(const CKestrinAnnotationBase* annotation);
    bool ContainsAnnotation(const CKestrinAnnotationBase* annotation) const;
    void AddUnique(const CIssueIDList* other);
    std::optional<CProperIssueEntry> GetEntry(int index) const;

    uint32_t ListID = 0;
    uint32_t UserID = 0;
};

} // namespace KestrinConv
