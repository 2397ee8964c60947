/*
 * Keeps owned annotations of several kinds in one sorted list and answers lookups over it. Add
 * passes an annotation through the optional filter and on to InsertSorted, which places it by
 * Compare; Sort reorders the whole list by the same Compare under a new key. The order holds only
 * while the compared fields stay as they were, so changing them in a member calls for a new Sort.
 * A reorder event replaces the order with one given from outside and drops the annotations it does
 * not name.
 */
#include "kestrindb/annotations/CAnnotationSet.h"

#include "kestrindb/core/CaseObjectEvents.h"
#include "kestrindb/core/OrderedItems.h"
#include "kestrindb/issues/CIssue.h"

#include <algorithm>

namespace {

// Takes 64 bits so that the difference of two 32-bit numbers, such as the lowest int32 minus 1,
// cannot overflow before its sign is read.
int Sign(int64_t v)
{
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

int CompareLowerAscii(const CString& a, const CString& b)
{
    return a.CompareNoCase(b);
}

// A missing list compares as an empty one, so untagged annotations rank alike whether or not they
// own a list.
int CompareIssues(const CGenericAnnotation& a, const CGenericAnnotation& b)
{
    static const CIssueIDList none;
    const CIssueIDList& x = a.GetIssueList() ? *a.GetIssueList() : none;
    const CIssueIDList& y = b.GetIssueList() ? *b.GetIssueList() : none;
    return x.CompareByMinimum(y);
}

bool Covers(const CAnnotation& annotation, unsigned page, unsigned line)
{
    return !(CTranscriptPoint(page, line, 255) < annotation.m_range.GetStart()) &&
           !(annotation.m_range.GetEnd() < CTranscriptPoint(page, line, 0));
}

// The kind is tested before the type, so a default-constructed CAnnotation, whose kind is 0, gives
// null here just as an exhibit does.
const CAnnotation* AsTranscript(const CGenericAnnotation* annotation)
{
    return annotation && annotation->m_nKind == CGenericAnnotation::eTranscript
               ? dynamic_cast<const CAnnotation*>(annotation)
               : nullptr;
}

// The location step: kinds apart, then place within the kind.
int CompareKinds(const CGenericAnnotation& a, const CGenericAnnotation& b, int d)
{
    // In ascending order transcript annotations (1) come before exhibit annotations (2).
    if (a.m_nKind != b.m_nKind)
        return (a.m_nKind - b.m_nKind) * d;
    if (a.m_nKind == CGenericAnnotation::eTranscript) {
        const auto* x = dynamic_cast<const CAnnotation*>(&a);
        const auto* y = dynamic_cast<const CAnnotation*>(&b);
        if (!x || !y)
            return 0;
        if (int r = CompareLowerAscii(x->m_strTranscriptTitle, y->m_strTranscriptTitle))
            return Sign(r) * d;
        const int pages = static_cast<int>(x->m_range.GetStart().GetPage() & 0xFFFF) -
                          static_cast<int>(y->m_range.GetStart().GetPage() & 0xFFFF);
        if (pages)
            return pages * d;
        // Only the page and line of the start count. Two annotations that begin in the same line
        // compare equal whatever their position in it or their end.
        return (static_cast<int>(x->m_range.GetStart().GetLine()) - static_cast<int>(y->m_range.GetStart().GetLine())) *
               d;
    }
    if (a.m_nKind == CGenericAnnotation::eExhibit) {
        const auto* x = dynamic_cast<const IExhibitAnnotation*>(&a);
        const auto* y = dynamic_cast<const IExhibitAnnotation*>(&b);
        if (!x || !y)
            return 0;
        if (int64_t r = int64_t(x->GetExhibitFileId()) - y->GetExhibitFileId())
            return Sign(r) * d;
        if (int64_t r = int64_t(x->GetFirstOrder()) - y->GetFirstOrder())
            return Sign(r) * d;
        if (int64_t r = int64_t(x->GetSecondOrder()) - y->GetSecondOrder())
            return Sign(r) * d;
        const RECT p = x->GetRect();
        const RECT q = y->GetRect();
        // The last exhibit step compares width plus height: a rectangle from 10 to 110 across and
        // 20 to 70 down counts 100 + 50 = 150, and the smaller sum comes first when ascending. The
        // sums are 64-bit so that extreme coordinates do not overflow.
        const int64_t r = (int64_t(p.right) + p.bottom - p.left - p.top) - (int64_t(q.right) + q.bottom - q.left - q.top);
        return Sign(r) * d;
    }
    return 0;
}

} // namespace

// Only a set built with followEvents subscribes to the reorder event; the other sets keep their
// own order. The set notice is subscribed to in both cases.
CAnnotationSet::CAnnotationSet(std::unique_ptr<CFilterAnnot> filter, int32_t sortBy, bool ascending, int32_t value1,
                               int32_t value2, bool followEvents)
    : m_pFilter(std::move(filter)), m_nSortBy(sortBy), m_bAscending(ascending ? 1 : 0), m_nOwnerValue1(value1),
      m_nOwnerValue2(value2)
{
    if (followEvents)
        Subscribe(CaseObjectEvents::kAnnotationOrderCategory, CaseObjectEvents::kAnnotationsReordered);
    Subscribe(CaseObjectEvents::kAnnotationSetCategory, CaseObjectEvents::kAnnotationSetNotice);
}

CAnnotationSet::~CAnnotationSet()
{
    m_ppAnnotations.Clear();
    m_pIssueUnion.reset();
}

// The sort key picks where a chain of tie-breaks begins. Key 3 runs through comment, user, issues,
// date, attachment and location; key 5 joins at user and key 2 at issues. Key 1 takes date, then
// location; key 6 attachment, then location; keys 0 and 4 location alone. Key 7 stands apart and
// looks only at the sort number, with 0 for anything but a transcript annotation. The direction
// applies to each step, so descending order also reverses the tie-breaks.
int CAnnotationSet::Compare(const CGenericAnnotation& a, const CGenericAnnotation& b) const
{
    const int d = m_bAscending ? 1 : -1;
    const int k = m_nSortBy;
    if (k == 7) {
        const auto* x = AsTranscript(&a);
        const auto* y = AsTranscript(&b);
        return Sign(int64_t(x ? x->m_nSortNumber : 0) - (y ? y->m_nSortNumber : 0)) * d;
    }
    // With an unknown key all annotations compare equal, so Sort leaves them in the order they
    // have.
    if (k < 0 || k > 6)
        return 0;
    if (k == 3)
        if (int r = CompareLowerAscii(a.m_strComment, b.m_strComment))
            return Sign(r) * d;
    if (k == 3 || k == 5)
        if (int r = CompareLowerAscii(a.m_strUser, b.m_strUser))
            return Sign(r) * d;
    if (k == 3 || k == 5 || k == 2)
        if (int r = CompareIssues(a, b))
            return r * d;
    if (k == 3 || k == 5 || k == 2 || k == 1) {
        // The dates are compared rather than subtracted because they are unsigned: 1 - 2 would
        // wrap to a large positive number.
        const uint32_t x = a.GetDate();
        const uint32_t y = b.GetDate();
        if (x != y)
            return (x < y ? -1 : 1) * d;
    }
    if (k != 1 && k != 0 && k != 4)
        if (int r = CompareLowerAscii(a.GetAttachment(), b.GetAttachment()))
            return Sign(r) * d;
    return CompareKinds(a, b, d);
}

int CAnnotationSet::InsertSorted(std::unique_ptr<CGenericAnnotation> annotation)
{
    if (!annotation)
        return 1;
    // The index has to be found before the move, since Compare still reads the annotation through
    // this pointer.
    const int at = SortedInsertIndex(GetCount(), [&](int i) { return Compare(*annotation, *m_ppAnnotations.At(i)); });
    m_ppAnnotations.Insert(at, std::move(annotation));
    return 1;
}

// The answer is 1 even when the filter turns the annotation down, so it does not tell whether the
// set took it. A raw pointer the caller kept is dangling after a refusal.
int CAnnotationSet::Add(std::unique_ptr<CGenericAnnotation> annotation)
{
    if (!annotation)
        return 1;
    if (m_pFilter && !m_pFilter->Accepts(*annotation))
        return 1; // the annotation is destroyed here
    return InsertSorted(std::move(annotation));
}

int CAnnotationSet::AddPacked(size_t length, const uint8_t* buffer)
{
    return Add(std::make_unique<CAnnotation>(length, buffer));
}

int CAnnotationSet::Sort(int32_t sortBy, bool ascending)
{
    // An empty set returns before the new key and direction are stored, so later additions follow
    // the former ones.
    if (GetCount() == 0)
        return 0;
    m_nSortBy = sortBy;
    m_bAscending = ascending ? 1 : 0;
    // A merge sort: the same order as sorted insertion for annotations that compare apart, and
    // no quadratic time or deep recursion over many that compare equal.
    std::vector<CAnnotationArray::Owned> all = m_ppAnnotations.TakeAll();
    // Stability matters for ties: annotations that compare equal keep the order they had before
    // the sort.
    std::stable_sort(all.begin(), all.end(),
                     [this](const CAnnotationArray::Owned& a, const CAnnotationArray::Owned& b) {
                         return Compare(*a, *b) < 0;
                     });
    m_ppAnnotations.Assign(std::move(all));
    return 1;
}

// Id and kind together form the key, so a transcript and an exhibit annotation with the same id
// are told apart.
CGenericAnnotation* CAnnotationSet::Find(uint32_t id, int32_t kind) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (CGenericAnnotation* a = GetAt(i); a->m_nID == id && a->m_nKind == kind)
            return a;
    return nullptr;
}

int CAnnotationSet::IndexOf(const CGenericAnnotation& annotation) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (GetAt(i)->m_nID == annotation.m_nID && GetAt(i)->m_nKind == annotation.m_nKind)
            return i;
    return -1;
}

void CAnnotationSet::Remove(const CGenericAnnotation& annotation)
{
    // The match may be the very object passed in: take its key first.
    const int index = IndexOf(annotation);
    // Only the first match goes, and an annotation that is not in the set is ignored. The caller's
    // reference may be dangling afterwards.
    if (index >= 0)
        RemoveAt(index);
}

void CAnnotationSet::RemoveAt(int index)
{
    m_ppAnnotations.Erase(index);
}

// Searches from the end. With covering annotations at indexes 2, 5 and 7 the plain call returns 7,
// and a call with multiple returns 7 and sets the flag to 1. With preferEarlier it returns 5, the
// nearest one before the last, not 2. A single covering annotation is returned in each case.
CAnnotation* CAnnotationSet::FindCovering(unsigned page, unsigned line, int* multiple, bool preferEarlier) const
{
    if (multiple)
        *multiple = 0;
    CAnnotation* found = nullptr;
    for (int i = GetCount(); i-- > 0;) {
        auto* a = const_cast<CAnnotation*>(AsTranscript(GetAt(i)));
        if (!a || !Covers(*a, page, line))
            continue;
        if (!found) {
            found = a;
            if (!preferEarlier && !multiple)
                return found;
            continue;
        }
        if (multiple)
            *multiple = 1;
        return preferEarlier ? a : found;
    }
    return found;
}

// Clones go straight to the target's InsertSorted: they follow the target's sort key and bypass
// its filter. The target must be another set, because inserting into this one would shift the
// indexes and the count during the loop. The answer is 1 for at least one copy, not the number of
// copies.
template <typename Test>
int CAnnotationSet::CopyMatching(CAnnotationSet& target, Test test) const
{
    int copied = 0;
    for (int i = 0; i < GetCount(); ++i) {
        const CAnnotation* transcript = AsTranscript(GetAt(i));
        if (transcript && test(*transcript)) {
            target.InsertSorted(transcript->Clone());
            copied = 1;
        }
    }
    return copied;
}

int CAnnotationSet::CopyCovering(unsigned page, unsigned line, CAnnotationSet& target) const
{
    return CopyMatching(target, [&](const CAnnotation& a) { return Covers(a, page, line); });
}

int CAnnotationSet::CopyByTranscript(const CString& transcriptFile, CAnnotationSet& target) const
{
    return CopyMatching(target,
                        [&](const CAnnotation& a) { return a.m_strTranscriptFile.CompareNoCase(transcriptFile) == 0; });
}

// Both points must match exactly, while the file name ignores case. Of several matches the first
// in the current order is returned.
CAnnotation* CAnnotationSet::FindByLocation(const CTranscriptRange& range, const CString& transcriptFile) const
{
    for (int i = 0; i < GetCount(); ++i) {
        const CAnnotation* transcript = AsTranscript(GetAt(i));
        if (transcript && transcript->m_strTranscriptFile.CompareNoCase(transcriptFile) == 0 &&
            CAnnotation::RangesEqual(transcript->m_range, range))
            return const_cast<CAnnotation*>(transcript);
    }
    return nullptr;
}

bool CAnnotationSet::HasIssue(const CIssue& issue) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (const CGenericAnnotation* a = GetAt(i); (a->m_nKind == CGenericAnnotation::eTranscript || a->m_nKind == CGenericAnnotation::eExhibit) &&
            a->GetIssueList() && a->GetIssueList()->Contains(static_cast<uint32_t>(issue.GetId())))
            return true;
    return false;
}

// The list belongs to the set and is refilled on each call, so a pointer from an earlier call
// shows the new content. It does not follow changes made to the annotations between calls.
CIssueIDList* CAnnotationSet::GetIssueUnion()
{
    if (!m_pIssueUnion)
        m_pIssueUnion = std::make_unique<CIssueIDList>(true);
    m_pIssueUnion->RemoveAll();
    for (int i = 0; i < GetCount(); ++i)
        if (const CIssueIDList* tags = GetAt(i)->GetIssueList())
            m_pIssueUnion->AddUnique(*tags);
    return m_pIssueUnion.get();
}

void CAnnotationSet::OnEvent(const CZelEvent& event)
{
    using namespace CaseObjectEvents;
    // The constructor also subscribes to the set notice, which ends here without effect.
    if (event.m_nEventClass != kAnnotationOrderCategory || event.m_nEventNumber != kAnnotationsReordered)
        return;
    // The two arrays run in parallel: entry i of both names one annotation. The checks come before
    // TakeAll, so an incomplete event leaves the set as it was.
    const int32_t* ids = GetArray(event, kSecondSlot);
    const int32_t* kinds = GetArray(event, kThirdSlot);
    const int32_t count = GetNumber(event, kFourthSlot);
    if (!ids || !kinds || count <= 0)
        return;
    // Positions of each (id, kind) in the set, first occurrence first.
    std::vector<CAnnotationArray::Owned> all = m_ppAnnotations.TakeAll();
    // The id fills the upper half and the kind the lower: id 5 of kind 2 gives 0x0000000500000002.
    // The cast of the kind to 32 unsigned bits keeps a negative one from spilling into the id.
    auto key = [](uint32_t id, int32_t kind) { return (uint64_t(id) << 32) | uint32_t(kind); };
    std::vector<CAnnotationArray::Owned> kept = TakeInOrder(
        all, count, [&](const CAnnotationArray::Owned& a) { return key(a->m_nID, a->m_nKind); },
        [&](int32_t i) { return key(static_cast<uint32_t>(ids[i]), kinds[i]); });
    // The sort key and direction stay as they were, so a later insertion still searches by Compare
    // in a list that may no longer follow it.
    m_ppAnnotations.Assign(std::move(kept)); // the annotations the event did not name are destroyed
}
