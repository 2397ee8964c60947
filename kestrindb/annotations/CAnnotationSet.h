#pragma once
// An owning, sorted array of annotations with an optional filter that Add applies. Sort keys:
// 0 and 4 location (kind, then transcript title, page and line, or an exhibit's file and
// place); 1 date; 2 issues (the smallest issue id), then date; 3 comment; 5 user; 6 attachment;
// 7 the transcript annotation's sort number. A set made to follow events takes the case's new
// annotation order from the event hub, dropping (and destroying) the annotations it does not
// name.
#include "CorvantisDB/connection/CEventHub.h"
#include "kestrindb/annotations/AnnotationArray.h"
#include "kestrindb/annotations/CAnnotation.h"
#include "kestrindb/annotations/CFilterAnnot.h"

#include <memory>
#include <string>
#include <vector>

class CIssue;

class CAnnotationSet : public CEventConsumer {
public:
    CAnnotationSet(std::unique_ptr<CFilterAnnot> filter, int32_t sortBy, bool ascending, int32_t value1,
                   int32_t value2, bool followEvents);
    ~CAnnotationSet() override;
    CAnnotationSet(const CAnnotationSet&) = delete;
    CAnnotationSet& operator=(const CAnnotationSet&) = delete;

    // Inserts the annotation sorted when it passes the filter, else destroys it; 1 either way.
    int Add(std::unique_ptr<CGenericAnnotation> annotation);
    int AddPacked(size_t length, const uint8_t* buffer);
    // Sorted insertion without the filter; 1.
    int InsertSorted(std::unique_ptr<CGenericAnnotation> annotation);
    // 0 and no change for an empty set; else the key and direction are kept and the set sorted.
    int Sort(int32_t sortBy, bool ascending);

    CGenericAnnotation* Find(uint32_t id, int32_t kind) const;
    int IndexOf(const CGenericAnnotation& annotation) const;
    CGenericAnnotation* GetAt(int index) const { return m_ppAnnotations.At(index); }
    void Remove(const CGenericAnnotation& annotation);
    void RemoveAt(int index);
    void RemoveAll() { m_ppAnnotations.Clear(); }

    // The latest transcript annotation covering the line; multiple (when given) tells whether
    // another one covers it, which preferEarlier returns instead.
    CAnnotation* FindCovering(unsigned page, unsigned line, int* multiple, bool preferEarlier) const;
    // Clones of the transcript annotations covering the line into target; 1 when any was copied.
    int CopyCovering(unsigned page, unsigned line, CAnnotationSet& target) const;
    int CopyByTranscript(const CString& transcriptFile, CAnnotationSet& target) const;
    CAnnotation* FindByLocation(const CTranscriptRange& range, const CString& transcriptFile) const;
    bool HasIssue(const CIssue& issue) const;
    // The union of the annotations' issue tags in set order, owned by the set.
    CIssueIDList* GetIssueUnion();

    // The comparison of the sort key and direction: negative, zero or positive.
    int Compare(const CGenericAnnotation& a, const CGenericAnnotation& b) const;

    void OnEvent(const CZelEvent& event) override;
    std::string GetName() const override { return GetClassName(); }
    static const char* GetClassName() { return "CAnnotationSet"; }

    int GetCount() const { return m_ppAnnotations.GetCount(); }
    int32_t GetSortBy() const { return m_nSortBy; }
    bool IsAscending() const { return m_bAscending != 0; }
    CFilterAnnot* GetFilter() const { return m_pFilter.get(); }
    int32_t GetOwnerValue1() const { return m_nOwnerValue1; }
    int32_t GetOwnerValue2() const { return m_nOwnerValue2; }

private:
    template <typename Test>
    int CopyMatching(CAnnotationSet& target, Test test) const;

    CAnnotationArray m_ppAnnotations;
    std::unique_ptr<CFilterAnnot> m_pFilter;
    int32_t m_nSortBy;
    int32_t m_bAscending;
    int32_t m_nOwnerValue1;
    int32_t m_nOwnerValue2;
    std::unique_ptr<CIssueIDList> m_pIssueUnion;
};
