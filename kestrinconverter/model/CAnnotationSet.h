#pragma once
// Annotations kept in sort order behind an optional filter. The set owns its annotations, its
// filter and the issue list CollectIssues makes; it follows annotation reorders (1800, 4).
#include "CorvantisDB/connection/CEventHub.h"
#include "kestrinconverter/model/CKestrinAnnotation.h"
#include "kestrinconverter/model/CKestrinAnnotationFilter.h"
#include "kestrinconverter/model/CKestrinExhibitAnnotation.h"

#include <memory>
#include <vector>

namespace KestrinConv {

class CKestrinIssue;

class CAnnotationSet : public CEventConsumer {
public:
    // Sort keys: 0 and 4 the default order, 1 date, 2 issues, 3 comments, 5 author, 6 attachment,
    // 7 offline first (descending).
    CAnnotationSet(std::unique_ptr<CKestrinAnnotationFilter> filter, uint32_t sortKey, uint32_t ascending,
                   uint32_t param1, uint32_t param2, bool subscribe);

    void OnEvent(const CZelEvent& event) override;
    std::string GetName() const override { return "CAnnotationSet"; }

    // The annotations of the payload's ids and types in that order; the others leave the set.
    void Reorder(const uint32_t* ids, const uint32_t* types, int n);
    CKestrinAnnotationBase* Find(uint32_t id, uint32_t type) const;
    int IndexOf(const CKestrinAnnotationBase& annotation) const;
    // Through the filter: accepted annotations are kept in order, rejected ones destroyed.
    bool AddFiltered(std::unique_ptr<CKestrinAnnotationBase> annotation);
    // A transcript annotation from its packed form; false when the bytes are none.
    bool AddPacked(size_t length, const uint8_t* bytes);
    // Before an equal one.
    void InsertSorted(std::unique_ptr<CKestrinAnnotationBase> annotation);
    bool Sort(uint32_t sortKey, uint32_t ascending);
    void RemoveAt(int index);
    void Remove(const CKestrinAnnotationBase& annotation);
    // Scanning from the last: the transcript annotation on the line; with preferEarlier the one
    // before it in the set when a second touches the line, which several reports.
    CKestrinAnnotation* FindOnLine(unsigned page, unsigned line, int* several, bool preferEarlier) const;
    bool ContainsIssue(const CKestrinIssue& issue) const;
    bool CopyForFile(const std::string& fileName, CAnnotationSet& target) const;
    bool CopyForLine(unsigned page, unsigned line, CAnnotationSet& target) const;
    CKestrinAnnotation* FindByLocation(const CTranscriptRange& range, const std::string& fileName) const;
    CIssueIDList* CollectIssues();

    // The comparator of the set's sort key and direction: <0, 0 or >0.
    int Compare(const CKestrinAnnotationBase& a, const CKestrinAnnotationBase& b) const;

    int GetCount() const { return static_cast<int>(m_items.size()); }
    CKestrinAnnotationBase* GetAt(int index) const { return m_items[static_cast<size_t>(index)].get(); }
    const CKestrinAnnotationFilter* GetFilter() const { return m_filter.get(); }

    uint32_t SortKey;
    uint32_t Ascending;
    uint32_t Param1;
    uint32_t Param2;

private:
    int DefaultOrder(const CKestrinAnnotationBase& a, const CKestrinAnnotationBase& b, int r) const;

    std::vector<std::unique_ptr<CKestrinAnnotationBase>> m_items;
    std::unique_ptr<CKestrinAnnotationFilter> m_filter;
    std::unique_ptr<CIssueIDList> m_allIssues;
};

} // namespace KestrinConv
