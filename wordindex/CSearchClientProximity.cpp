// The proximity operators of a search: WITHIN, PRECEDES and the adjacent words of a phrase keep
// only hits of their two sides that lie within n words of each other, and every further word of
// a matched chain, so that a whole phrase is found and shown.
#include "wordindex/CSearchClient.h"

#include <algorithm>
#include <unordered_map>

namespace {

bool IsPseudoPage(uint32_t place)
{
    const uint32_t page = place >> 16;
    return page == 0xFFFF || page == 0xFFFE || page == 0xFFFD;
}

// A hit on a document page that is a word rectangle (not a page-less text).
bool IsRectangle(const SWordIndexRow& hit) { return hit.page != 0 && !IsPseudoPage(hit.place); }

bool RowMatches(const SWordWheelRowEx& row, const SWordIndexRow& hit)
{
    if (row.position != hit.position)
        return false;
    if (row.page != 0 && !IsPseudoPage(row.place))
        return row.place == hit.place && row.page == hit.page;
    return true;
}

// The collected rows are sorted by position; rows of one position (rectangles at the same spot
// of two pages) are told apart by their place and page.
const SWordWheelRowEx* FindRow(const std::vector<SWordWheelRowEx>& rows, const SWordIndexRow& hit)
{
    auto it = std::lower_bound(rows.begin(), rows.end(), hit.position,
                               [](const SWordWheelRowEx& row, uint32_t position) { return row.position < position; });
    for (; it != rows.end() && it->position == hit.position; ++it)
        if (RowMatches(*it, hit))
            return &*it;
    return nullptr;
}

std::tuple<uint32_t, uint32_t, uint32_t, uint16_t> HitKey(const SWordIndexRow& hit)
{
    return {hit.docId, hit.position, hit.place, hit.page};
}

// Counts the words between two hits in the document's word list; near when fewer than n lie
// between them (the count stops at n).
bool NearByCount(TLookupTable<SWordWheelRowEx>& wheel, const SWordIndexRow& a, const SWordIndexRow& b, uint32_t n)
{
    uint32_t count = 0;
    const uint32_t rows = wheel.GetCount();
    if (!IsRectangle(a)) {
        const uint32_t low = std::min(a.position, b.position), high = std::max(a.position, b.position);
        for (uint32_t i = 0; i < rows && count < n; ++i) {
            const uint32_t position = wheel.GetAt(i).Get().position;
            if (position > low && position < high)
                ++count;
        }
        return count < n;
    }
    if (a.page != b.page)
        return false;
    // Rectangles: left and top in the position, right and bottom in the place.
    const int32_t aLeft = a.position & 0xFFFF, aTop = a.position >> 16, aBottom = a.place >> 16;
    const int32_t bLeft = b.position & 0xFFFF, bTop = b.position >> 16;
    const int32_t height = aBottom - aTop;
    const int32_t half = static_cast<int16_t>(height / 2);
    const int32_t smallTop = std::min(aTop, bTop), largeTop = std::max(aTop, bTop);
    const int32_t smallLeft = std::min(aLeft, bLeft), largeLeft = std::max(aLeft, bLeft);
    const bool oneLine = largeTop - smallTop < half;
    const int32_t lowBound = smallTop - half;
    const int32_t highBound = oneLine ? smallTop + half : largeTop + half;
    for (uint32_t i = 0; i < rows && count < n; ++i) {
        const SWordWheelRowEx row = wheel.GetAt(i).Get();
        if (row.page != a.page)
            continue;
        const int32_t top = row.position >> 16, left = row.position & 0xFFFF;
        if (top <= lowBound || top >= highBound)
            continue;
        if (oneLine) {
            if (left > smallLeft && left < largeLeft)
                ++count;
        } else if (top < lowBound + height) {
            if (left > smallLeft) // on the first line
                ++count;
        } else if (largeTop + half - top < height) {
            if (left < largeLeft) // on the last line
                ++count;
        } else {
            ++count;
        }
    }
    return count < n;
}

} // namespace

ESCResult CSearchClient::IsNear(SNearWordList& words, const SWordIndexRow& a, const SWordIndexRow& b,
                                uint32_t distance, bool& near)
{
    near = false;
    // Rectangles on two pages are never near, whatever their ranks in reading order say.
    if (IsRectangle(a) && a.page != b.page)
        return ESCR_OK;
    auto decide = [&](const std::vector<SWordWheelRowEx>& rows) {
        const SWordWheelRowEx* ra = FindRow(rows, a);
        const SWordWheelRowEx* rb = FindRow(rows, b);
        if (!ra || !rb)
            return false;
        const uint32_t apart = ra->runningNumber > rb->runningNumber ? ra->runningNumber - rb->runningNumber
                                                                      : rb->runningNumber - ra->runningNumber;
        near = apart <= distance;
        return true;
    };
    if (auto cached = m_proximityCache.find(a.docId); cached != m_proximityCache.end() && decide(cached->second))
        return ESCR_OK;
    if (!words.wheel || words.docId != a.docId) {
        words.wheel = GetWordWheelResultSet(a.docId, false);
        words.docId = a.docId;
    }
    if (!words.wheel)
        return ESCR_NO_DOC_WORDS;
    TLookupTable<SWordWheelRowEx>& wheel = *words.wheel;
    const uint32_t rows = wheel.GetCount();
    // The rows of the two hits' words, by the word numbers of the rows that match them.
    bool haveA = false, haveB = false;
    uint32_t wordA = 0, wordB = 0;
    for (uint32_t i = 0; i < rows && !(haveA && haveB); ++i) {
        const SWordWheelRowEx row = wheel.GetAt(i).Get();
        if (!haveA && RowMatches(row, a)) {
            wordA = row.wordId;
            haveA = true;
        }
        if (!haveB && RowMatches(row, b)) {
            wordB = row.wordId;
            haveB = true;
        }
    }
    std::vector<SWordWheelRowEx> collected;
    for (uint32_t i = 0; i < rows; ++i) {
        const SWordWheelRowEx row = wheel.GetAt(i).Get();
        if ((haveA && row.wordId == wordA) || (haveB && row.wordId == wordB))
            collected.push_back(row);
    }
    std::stable_sort(collected.begin(), collected.end(),
                     [](const SWordWheelRowEx& x, const SWordWheelRowEx& y) { return x.position < y.position; });
    std::vector<SWordWheelRowEx>& stored = m_proximityCache[a.docId];
    stored = std::move(collected);
    if (decide(stored))
        return ESCR_OK;
    near = NearByCount(wheel, a, b, distance);
    return ESCR_OK;
}

bool CSearchClient::KeepNearHit(IWordHits& list, uint32_t index, const SWordIndexRow& hit, WordHitsList& out)
{
    // A hit kept once stays one row, also for the supplemental lists, which keep every hit asked.
    if (!m_nearKept.insert(HitKey(hit)).second)
        return false;
    // The set above already tells a new hit; a hit list's own test walks everything kept so
    // far, which grows with the square of the hits.
    WordHitsList one;
    if (!list.AddHit(index, one))
        return false;
    out.insert(out.end(), one.begin(), one.end());
    return true;
}

namespace {

// The hits of a side read once, and per document in the order of the side's lists and their
// hits: a hit only meets hits of its own document, so the pairs of one document are found
// without walking the hits of all others.
struct SSideHit {
    IWordHits* list;
    uint32_t index;
    SWordIndexRow hit;
};
using SideByDocument = std::unordered_map<uint32_t, std::vector<SSideHit>>;

SideByDocument ByDocument(const WordHitsList& lists, IWordIndexFiles* files)
{
    SideByDocument side;
    for (const WordHitsPtr& list : lists) {
        const uint32_t n = list->GetCount();
        for (uint32_t i = 0; i < n; ++i) {
            SSideHit entry{list.get(), i, {}};
            list->GetHitAt(i, entry.hit, files);
            side[entry.hit.docId].push_back(entry);
        }
    }
    return side;
}

} // namespace

void CSearchClient::ExtendNearChain(SNearWordList& words, const SWordIndexRow& hit, IWordHits* from,
                                    const void* side, bool forward, WordHitsList& out, int depth)
{
    // Each step keeps a new hit, so the chain ends; the depth only guards the stack.
    if (depth > 4096)
        return;
    const auto& bySide = *static_cast<const SideByDocument*>(side);
    const auto it = bySide.find(hit.docId);
    if (it == bySide.end())
        return;
    for (const SSideHit& candidate : it->second) {
        if (candidate.list == from || candidate.hit == hit)
            continue;
        const SWordIndexRow& x = candidate.hit;
        const bool onSide = forward ? x.position > hit.position : x.position < hit.position;
        if (!onSide && !IsRectangle(hit))
            continue;
        bool near = false;
        IsNear(words, x, hit, 1, near);
        if (near && KeepNearHit(*candidate.list, candidate.index, x, out)) {
            ExtendNearChain(words, x, candidate.list, side, forward, out, depth + 1);
            return;
        }
    }
}

ESCResult CSearchClient::FindNearHits(WordHitsList& out, const WordHitsList& left, const WordHitsList& right,
                                      uint32_t distance, bool ordered)
{
    m_nearKept.clear();
    const DocumentSet empty;
    const DocumentSet& documents = m_pDocSet ? *m_pDocSet : empty;
    DocumentSet inLeft, inRight;
    for (const WordHitsPtr& list : left)
        list->CollectDocuments(inLeft, this);
    for (const WordHitsPtr& list : right)
        list->CollectDocuments(inRight, this);
    WordHitsList leftIn, rightIn;
    for (const WordHitsPtr& list : left)
        list->FilterInto(documents, leftIn, this, &inRight, 0);
    for (const WordHitsPtr& list : right)
        list->FilterInto(documents, rightIn, this, &inLeft, 0);
    const SideByDocument leftSide = ByDocument(leftIn, this);
    const SideByDocument rightSide = ByDocument(rightIn, this);

    SNearWordList words;
    bool havePrevious = false;
    uint32_t previousDoc = 0;
    for (const WordHitsPtr& a : leftIn) {
        if (SearchCancelled()) {
            m_nearKept.clear();
            return ESCR_CANCELLED;
        }
        const uint32_t na = a->GetCount();
        for (uint32_t ai = 0; ai < na; ++ai) {
            SWordIndexRow hitA;
            a->GetHitAt(ai, hitA, this);
            if (distance != 0 && havePrevious && hitA.docId != previousDoc)
                words = SNearWordList{};
            havePrevious = true;
            previousDoc = hitA.docId;
            const auto candidates = rightSide.find(hitA.docId);
            if (candidates == rightSide.end())
                continue;
            const IWordHits* lastList = nullptr;
            for (const SSideHit& b : candidates->second) {
                if (b.list != lastList) {
                    lastList = b.list;
                    if (SearchCancelled()) {
                        m_nearKept.clear();
                        return ESCR_CANCELLED;
                    }
                }
                const SWordIndexRow& hitB = b.hit;
                if (ordered && hitA.position >= hitB.position && !IsRectangle(hitA))
                    continue;
                bool near = distance == 0;
                if (!near)
                    IsNear(words, hitA, hitB, distance, near);
                if (!near)
                    continue;
                KeepNearHit(*a, ai, hitA, out);
                ExtendNearChain(words, hitA, a.get(), &leftSide, false, out, 0);
                ExtendNearChain(words, hitA, a.get(), &leftSide, true, out, 0);
                KeepNearHit(*b.list, b.index, hitB, out);
                ExtendNearChain(words, hitB, b.list, &rightSide, true, out, 0);
                break;
            }
        }
    }
    m_nearKept.clear();
    return ESCR_OK;
}
