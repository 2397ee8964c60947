/*
 * Keeps annotations of both kinds in one owned vector, ordered by Compare under the current
 * SortKey and Ascending. New annotations pass the filter in AddFiltered and are placed by
 * InsertSorted, while Sort changes the key and reorders what is there. An order event takes
 * another path: OnEvent hands its ids to Reorder, which rebuilds the vector in the payload's
 * order. Lookups return pointers the set still owns, and the Copy methods put clones into another
 * set.
 */
#include "kestrinconverter/model/CAnnotationSet.h"

#include "kestrinconverter/model/CKestrinIssue.h"
#include "kestrinconverter/model/KestrinModelEvents.h"
#include "platform/ado/sqlite/CaseFold.h"

#include <algorithm>

namespace KestrinConv {

namespace {

// Takes 64 bits so that a difference of 32-bit values keeps its sign: 1 - 3 arrives as -2, not as
// 4294967294.
int Sign(int64_t d)
{
    return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

int TextOrder(const std::string& a, const std::string& b)
{
    return Sign(ado::CompareCaseBlind(a, b));
}

// Compares instead of subtracting, since 1 - 4294967295 wraps to 2 in 32 bits and would order the
// pair wrongly.
int UnsignedOrder(uint32_t a, uint32_t b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// As the issue list compares: an empty list counts as 32767.
uint32_t SmallestIssue(const CIssueIDList* list)
{
    // Also keeps min_element off an empty range, whose end must not be dereferenced.
    if (!list || list->GetCount() == 0)
        return 32767;
    return *std::min_element(list->GetIds().begin(), list->GetIds().end());
}

// Null for an annotation of another kind, so callers test the result before they use transcript
// fields.
const CKestrinAnnotation* AsTx(const CKestrinAnnotationBase& a)
{
    return a.Type == CKestrinAnnotationBase::kTranscriptAnnotation ? dynamic_cast<const CKestrinAnnotation*>(&a)
                                                                   : nullptr;
}

const CKestrinExhibitAnnotation* AsEx(const CKestrinAnnotationBase& a)
{
    return a.Type == CKestrinAnnotationBase::kExhibitAnnotation ? dynamic_cast<const CKestrinExhibitAnnotation*>(&a)
                                                                : nullptr;
}

} // namespace

CAnnotationSet::CAnnotationSet(std::unique_ptr<CKestrinAnnotationFilter> filter, uint32_t sortKey, uint32_t ascending,
                               uint32_t param1, uint32_t param2, bool subscribe)
    : SortKey(sortKey), Ascending(ascending), Param1(param1), Param2(param2), m_filter(std::move(filter))
{
    if (subscribe)
        Subscribe(kAnnotationOrderClass, kAnnotationOrderNumber);
    Subscribe(kAnnotationNoticeClass, kAnnotationNoticeNumber);
}

void CAnnotationSet::OnEvent(const CZelEvent& event)
{
    if (event.GetEventClass() != kAnnotationOrderClass || event.GetEventNumber() != kAnnotationOrderNumber)
        return;
    auto* list = dynamic_cast<const CKestrinIdListEvent*>(&event);
    if (!list || list->ItemIDs.empty())
        return;
    // Types count only when there is one for each id. With three ids and two types, Reorder gets
    // null and matches by id alone.
    bool typed = list->ItemTypes.size() == list->ItemIDs.size();
    Reorder(list->ItemIDs.data(), typed ? list->ItemTypes.data() : nullptr, static_cast<int>(list->ItemIDs.size()));
}

// Each id takes the first annotation that still matches, and moving it out leaves a null slot,
// hence the test of item. With ids 4, 5, 6 in the set, a payload of 6, 4, 6 gives 6, 4: the second
// 6 finds nothing and 5 is destroyed. Survivors keep their addresses, as just their owning
// pointers move.
void CAnnotationSet::Reorder(const uint32_t* ids, const uint32_t* types, int n)
{
    if (n <= 0 || !ids)
        return;
    std::vector<std::unique_ptr<CKestrinAnnotationBase>> reordered;
    for (int i = 0; i < n; ++i) {
        for (auto& item : m_items) {
            if (item && item->ID == ids[i] && (!types || item->Type == types[i])) {
                reordered.push_back(std::move(item));
                break;
            }
        }
    }
    m_items = std::move(reordered); // annotations the payload does not name are destroyed
}

CKestrinAnnotationBase* CAnnotationSet::Find(uint32_t id, uint32_t type) const
{
    for (const auto& item : m_items) {
        if (item->ID == id && item->Type == type)
            return item.get();
    }
    return nullptr;
}

int CAnnotationSet::IndexOf(const CKestrinAnnotationBase& annotation) const
{
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->ID == annotation.ID && m_items[i]->Type == annotation.Type)
            return static_cast<int>(i);
    }
    return -1;
}

// True whether the annotation was kept, rejected or null, so a false from AddPacked means that the
// bytes gave no annotation.
bool CAnnotationSet::AddFiltered(std::unique_ptr<CKestrinAnnotationBase> annotation)
{
    if (!annotation)
        return true;
    if (!m_filter || m_filter->Accepts(*annotation))
        InsertSorted(std::move(annotation));
    return true;
}

bool CAnnotationSet::AddPacked(size_t length, const uint8_t* bytes)
{
    auto annotation = CKestrinAnnotation::FromPacked(length, bytes);
    if (!annotation)
        return false;
    return AddFiltered(std::move(annotation));
}

// The set must already be in Compare's order, or the binary search may land in the wrong place.
// The annotation must not be null; AddFiltered sorts that case out.
void CAnnotationSet::InsertSorted(std::unique_ptr<CKestrinAnnotationBase> annotation)
{
    int count = GetCount();
    // Rows usually arrive in the set's order: one comparison puts such a one at the end.
    if (count == 0 || Compare(*annotation, *m_items.back()) > 0) {
        m_items.push_back(std::move(annotation));
        return;
    }
    // With dates 10, 20, 30 ascending under key 1, a new 15 goes below 20 and above 10, ending
    // with lo at 1, its place. A new 20 that ties in full stops at pos 1 and goes before the old
    // one; in a run of equals it goes before whichever the search meets first.
    int lo = 0, hi = count - 1, pos = -1;
    while (lo <= hi) {
        int mid = (lo + hi) / 2;
        int c = Compare(*annotation, *m_items[static_cast<size_t>(mid)]);
        if (c < 0) {
            hi = mid - 1;
        } else if (c == 0) {
            pos = mid;
            break;
        } else {
            lo = mid + 1;
        }
    }
    m_items.insert(m_items.begin() + (pos < 0 ? lo : pos), std::move(annotation));
}

// An empty set returns false and keeps its old key and direction. Otherwise both are stored before
// sorting, because Compare reads them.
bool CAnnotationSet::Sort(uint32_t sortKey, uint32_t ascending)
{
    if (m_items.empty())
        return false;
    SortKey = sortKey;
    Ascending = ascending;
    // A merge sort: its depth does not grow with runs of equal annotations.
    std::stable_sort(m_items.begin(), m_items.end(),
                     [this](const auto& a, const auto& b) { return Compare(*a, *b) < 0; });
    return true;
}

// An index out of range is ignored, which lets Remove pass on the -1 of IndexOf.
void CAnnotationSet::RemoveAt(int index)
{
    if (index >= 0 && index < GetCount())
        m_items.erase(m_items.begin() + index);
}

// Matches by id and type, not by address, so a copy will do. A reference to the set's own
// annotation is dead after the call.
void CAnnotationSet::Remove(const CKestrinAnnotationBase& annotation)
{
    RemoveAt(IndexOf(annotation));
}

CKestrinAnnotation* CAnnotationSet::FindOnLine(unsigned page, unsigned line, int* several, bool preferEarlier) const
{
    if (several)
        *several = 0;
    CKestrinAnnotation* found = nullptr;
    for (int i = GetCount() - 1; i >= 0; --i) {
        auto* tx = const_cast<CKestrinAnnotation*>(AsTx(*m_items[static_cast<size_t>(i)]));
        if (!tx || !tx->MeetsLine(page, line))
            continue;
        if (!found) {
            found = tx;
            // Without several or preferEarlier a second match would change nothing, so the scan
            // ends here.
            if (!several && !preferEarlier)
                break;
            continue;
        }
        // The second match ends the scan. With matches at indexes 1, 3 and 4 the result is 4, or 3
        // with preferEarlier; index 1 is never looked at.
        if (several)
            *several = 1;
        if (preferEarlier)
            found = tx;
        break;
    }
    return found;
}

bool CAnnotationSet::ContainsIssue(const CKestrinIssue& issue) const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [&](const auto& a) { return a->Issues && a->Issues->Contains(issue.ID); });
}

// The clones enter the target in its own sort order and bypass its filter. The target must not be
// this set, as inserting would invalidate the loop's iterators.
bool CAnnotationSet::CopyForFile(const std::string& fileName, CAnnotationSet& target) const
{
    bool any = false;
    for (const auto& item : m_items) {
        const CKestrinAnnotation* tx = AsTx(*item);
        if (tx && ado::CompareCaseBlind(tx->TranscriptFile, fileName) == 0) {
            target.InsertSorted(tx->Clone());
            any = true;
        }
    }
    return any;
}

bool CAnnotationSet::CopyForLine(unsigned page, unsigned line, CAnnotationSet& target) const
{
    bool any = false;
    for (const auto& item : m_items) {
        const CKestrinAnnotation* tx = AsTx(*item);
        if (tx && tx->MeetsLine(page, line)) {
            target.InsertSorted(tx->Clone());
            any = true;
        }
    }
    return any;
}

// Both ends of the range must agree, an overlap is not enough; the file name is compared without
// regard to case. Of several matches the first in set order is returned.
CKestrinAnnotation* CAnnotationSet::FindByLocation(const CTranscriptRange& range, const std::string& fileName) const
{
    for (const auto& item : m_items) {
        auto* tx = const_cast<CKestrinAnnotation*>(AsTx(*item));
        if (tx && ado::CompareCaseBlind(tx->TranscriptFile, fileName) == 0 &&
            tx->Range.GetStart() == range.GetStart() && tx->Range.GetEnd() == range.GetEnd())
            return tx;
    }
    return nullptr;
}

// The list is refilled on each call and the same pointer returned, so a result kept from an
// earlier call changes with it.
CIssueIDList* CAnnotationSet::CollectIssues()
{
    if (!m_allIssues)
        m_allIssues = std::make_unique<CIssueIDList>(true);
    m_allIssues->RemoveAll();
    for (const auto& item : m_items) {
        if (item->Issues)
            m_allIssues->AddUnique(*item->Issues);
    }
    return m_allIssues.get();
}

// The last tie-breaker of most keys; r is 1 or -1 and turns each step around. Kinds are separated
// first, so the later steps compare like with like.
int CAnnotationSet::DefaultOrder(const CKestrinAnnotationBase& a, const CKestrinAnnotationBase& b, int r) const
{
    if (a.Type != b.Type)
        return r * Sign(static_cast<int64_t>(a.Type) - static_cast<int64_t>(b.Type));
    const CKestrinAnnotation* ta = AsTx(a);
    const CKestrinAnnotation* tb = AsTx(b);
    if (ta && tb) {
        if (int c = TextOrder(ta->TranscriptTitle, tb->TranscriptTitle))
            return r * c;
        if (int c = Sign(int64_t(ta->Range.GetStart().GetPage()) - tb->Range.GetStart().GetPage()))
            return r * c;
        // The end of the range plays no part: two annotations with the same title and start are
        // equal here.
        return r * Sign(int64_t(ta->Range.GetStart().GetLine()) - tb->Range.GetStart().GetLine());
    }
    const CKestrinExhibitAnnotation* ea = AsEx(a);
    const CKestrinExhibitAnnotation* eb = AsEx(b);
    if (ea && eb) {
        if (int c = UnsignedOrder(ea->PubExhibitID, eb->PubExhibitID))
            return r * c;
        if (int c = UnsignedOrder(ea->FileID, eb->FileID))
            return r * c;
        if (int c = UnsignedOrder(ea->PageNum, eb->PageNum))
            return r * c;
        // Width plus height, not area: 10 by 4 gives 14 and ties with 7 by 7. The cast on the
        // first term carries the whole sum in 64 bits.
        int64_t sa = int64_t(ea->Rect.Right) - ea->Rect.Left + ea->Rect.Bottom - ea->Rect.Top;
        int64_t sb = int64_t(eb->Rect.Right) - eb->Rect.Left + eb->Rect.Bottom - eb->Rect.Top;
        return r * Sign(sa - sb);
    }
    return 0;
}

// Keys 3, 5 and 2 share one chain by falling through: comments, author, smallest issue, date,
// attachment, then the default order. Key 3 enters at the comments, 5 at the author and 2 at the
// issues.
int CAnnotationSet::Compare(const CKestrinAnnotationBase& a, const CKestrinAnnotationBase& b) const
{
    // The direction applies to the tie-breakers too, so descending reverses the whole chain and
    // not just its first key.
    int r = Ascending ? 1 : -1;
    switch (SortKey) {
    case 3:
        if (int c = TextOrder(a.Comments, b.Comments))
            return r * c;
        [[fallthrough]];
    case 5:
        if (int c = TextOrder(a.UserName, b.UserName))
            return r * c;
        [[fallthrough]];
    case 2: {
        if (int c = UnsignedOrder(SmallestIssue(a.Issues.get()), SmallestIssue(b.Issues.get())))
            return r * c;
        if (int c = UnsignedOrder(a.Date, b.Date))
            return r * c;
        if (int c = TextOrder(a.GetAttachment(), b.GetAttachment()))
            return r * c;
        return DefaultOrder(a, b, r);
    }
    case 1:
        if (int c = UnsignedOrder(a.Date, b.Date))
            return r * c;
        return DefaultOrder(a, b, r);
    case 6:
        if (int c = TextOrder(a.GetAttachment(), b.GetAttachment()))
            return r * c;
        return DefaultOrder(a, b, r);
    // Exhibit annotations count as 0 here. There is no tie-breaker, so Sort leaves annotations
    // with equal values in their earlier order.
    case 7: {
        const CKestrinAnnotation* ta = AsTx(a);
        const CKestrinAnnotation* tb = AsTx(b);
        int64_t oa = ta ? ta->IsOffline : 0, ob = tb ? tb->IsOffline : 0;
        return r * Sign(oa - ob);
    }
    case 0:
    case 4:
        return DefaultOrder(a, b, r);
    // An unknown key makes all pairs equal, and Sort then leaves the order as it was.
    default:
        return 0;
    }
}

} // namespace KestrinConv
