// The proximity operators of a search: WITHIN, PRECEDES and the adjacent words of a phrase keep
// only hits of their two sides that lie within n words of each other, and every further word of
// a matched chain, so that a whole phrase is found and shown.
#include "wordindex/client/CSearchClient.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <typeinfo>
#include <unordered_map>

namespace {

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
        words.wheel = GetWordWheelResultSet(a.docId, true); // read whole, not mapped: one per document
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
    ++m_nProximityStores;
    if (decide(stored))
        return ESCR_OK;
    near = NearByCount(wheel, a, b, distance);
    return ESCR_OK;
}

bool CSearchClient::KeepNearHit(IWordHits& list, uint32_t index, const SWordIndexRow& hit, WordHitsList& out)
{
    // A hit kept once stays one row, also for the supplemental lists, which keep every hit asked.
    if (!m_nearKept.Insert(hit))
        return false;
    // Every list gives a one-hit list of a hit it holds, which counts one.
    if (m_pNearKeptCount) {
        ++*m_pNearKeptCount;
        return true;
    }
    // The set above already tells a new hit; a hit list's own test walks everything kept so
    // far, which grows with the square of the hits.
    m_nearOne.clear();
    if (!list.AddHit(index, m_nearOne))
        return false;
    for (WordHitsPtr& one : m_nearOne)
        out.push_back(std::move(one));
    return true;
}

bool CSearchClient::SNearKept::Insert(const SWordIndexRow& hit)
{
    if ((used + 1) * 2 > slots.size()) {
        std::vector<SSlot> old(slots.empty() ? 64 : slots.size() * 2);
        old.swap(slots);
        used = 0;
        const uint32_t kept = stamp;
        stamp = 1;
        for (const SSlot& slot : old)
            if (slot.stamp == kept)
                Insert(slot.hit);
    }
    uint64_t h = (uint64_t(hit.docId) << 32 | hit.position) * 0x9E3779B97F4A7C15ull;
    h ^= (uint64_t(hit.place) << 16 | hit.page) * 0xC2B2AE3D27D4EB4Full;
    // The slot from the product's top bits, which every bit of the hit reaches: its low bits
    // see only the low bits of the document and the position, which many hits share.
    const unsigned shift = 64 - static_cast<unsigned>(std::countr_zero(slots.size()));
    for (size_t i = static_cast<size_t>(h >> shift);; i = (i + 1) & (slots.size() - 1)) {
        if (slots[i].stamp != stamp) {
            slots[i] = {hit, stamp};
            ++used;
            return true;
        }
        if (slots[i].hit == hit)
            return false;
    }
}

namespace {
// The positions the main index's cache holds at most, 64 MiB of them.
constexpr size_t kNearPositionsBound = size_t(16) << 20;
} // namespace

const CSearchClient::SNearPositions& CSearchClient::NearPositions(uint32_t docId)
{
    if (m_pNearLast && m_nNearLastDoc == docId)
        return *m_pNearLast;
    const bool held = m_snapshot && m_snapshot->GetWordWheelResultSet(docId);
    if (!held && m_strNearPositionsFolder != m_strWordWheelFolder) {
        DropNearPositions();
        m_strNearPositionsFolder = m_strWordWheelFolder;
    }
    std::unordered_map<uint32_t, SNearPositions>& cache = held ? m_nearSnapshotPositions : m_nearPositions;
    if (auto found = cache.find(docId); found != cache.end()) {
        m_pNearLast = &found->second;
        m_nNearLastDoc = docId;
        return found->second;
    }
    if (!held && m_nNearPositionsHeld > kNearPositionsBound)
        DropNearPositions();
    SNearPositions& doc = cache[docId];
    doc.snapshot = held;
    m_pNearLast = &doc; // a node of an unordered map stays where it is while the map grows
    m_nNearLastDoc = docId;
    // Read whole into memory, which costs fewer calls than a mapping; each row is read once.
    const std::shared_ptr<TLookupTable<SWordWheelRowEx>> wheel = GetWordWheelResultSet(docId, true);
    if (!wheel)
        return doc;
    const uint32_t rows = wheel->GetCount();
    const uint8_t* bytes = rows ? wheel->GetData() : nullptr;
    doc.kind = SNearPositions::eText;
    doc.byRunning.assign(rows, 0);
    std::vector<bool> seen(rows, false);
    for (uint32_t i = 0; i < rows; ++i) {
        const uint8_t* row = bytes + size_t(i) * SWordWheelRowEx::kSize;
        const uint32_t position = wirow::GetU32(row + 8), place = wirow::GetU32(row + 12);
        const uint32_t running = wirow::GetU32(row + 16);
        const uint16_t page = wirow::GetU16(row + 20);
        // Word rectangles are read in an order of their own, and running numbers that are no
        // ranks cannot be trusted: such a document keeps the row-by-row test.
        if ((page != 0 && !IsPseudoPage(place)) || running >= rows || seen[running]) {
            doc.kind = SNearPositions::eOther;
            break;
        }
        seen[running] = true;
        doc.byRunning[running] = position;
    }
    // A text's reading order is that of its positions; two rows at one place leave the test to
    // the rows themselves as well.
    for (uint32_t i = 1; doc.kind == SNearPositions::eText && i < rows; ++i)
        if (doc.byRunning[i - 1] >= doc.byRunning[i])
            doc.kind = SNearPositions::eOther;
    if (doc.kind != SNearPositions::eText)
        doc.byRunning.clear();
    if (!held)
        m_nNearPositionsHeld += doc.byRunning.size() + 1;
    return doc;
}

CSearchClient::SNearDoc CSearchClient::NearDoc(uint32_t docId)
{
    if (docId < m_nearByDoc.size() && m_nearByDoc[docId].positions && m_strNearPositionsFolder == m_strWordWheelFolder &&
        !(m_snapshot && m_snapshot->GetWordWheelResultSet(docId)))
        return m_nearByDoc[docId];
    const SNearPositions& positions = NearPositions(docId);
    const SNearDoc doc{&positions, static_cast<uint32_t>(positions.byRunning.size()), positions.kind, positions.snapshot};
    // An id far past those the map holds (WIDocIds are dense) is found through the map alone.
    if (!positions.snapshot && docId <= 4 * m_nearPositions.size() + 65536) {
        if (docId >= m_nearByDoc.size())
            m_nearByDoc.resize(size_t(docId) + 1);
        m_nearByDoc[docId] = doc;
    }
    return doc;
}

void CSearchClient::DropNearPositions()
{
    m_nearPositions.clear();
    m_nearByDoc.clear();
    m_nNearPositionsHeld = 0;
    for (auto& entry : m_wordRuns) {
        entry.second.ranks = {};
        entry.second.ranked = {};
    }
}

void CSearchClient::PrefetchNearPositions(uint32_t docId) const
{
    const auto found = m_nearPositions.find(docId);
    if (found == m_nearPositions.end())
        return;
    const std::vector<uint32_t>& positions = found->second.byRunning;
    constexpr size_t kLine = 64 / sizeof(uint32_t);
    for (size_t i = 0; i < positions.size(); i += kLine)
        __builtin_prefetch(positions.data() + i);
}

namespace {

// The running number of the row at the position, if there is one: the first position not below
// it, found without branches on the comparisons (a hit's place in the rows cannot be foretold).
std::optional<uint32_t> RunningAt(const std::vector<uint32_t>& byRunning, uint32_t position)
{
    size_t n = byRunning.size();
    if (n == 0)
        return std::nullopt;
    const uint32_t* base = byRunning.data();
    while (n > 1) {
        const size_t half = n / 2;
        base = base[half - 1] < position ? base + half : base;
        n -= half;
    }
    const size_t at = static_cast<size_t>(base - byRunning.data()) + (*base < position ? 1 : 0);
    if (at == byRunning.size() || byRunning[at] != position)
        return std::nullopt;
    return static_cast<uint32_t>(at);
}

// The first row from the row from on whose position is not below the position. A text's
// positions grow about evenly with its rows: the search starts where that puts the position and
// gallops from there, touching a few rows where a binary search over a long text touches many.
size_t RowFrom(const std::vector<uint32_t>& positions, size_t from, uint32_t position)
{
    const size_t n = positions.size();
    if (from >= n || positions[from] >= position)
        return from;
    const uint32_t first = positions[from], last = positions[n - 1];
    if (last < position)
        return n;
    // positions[from] < position <= positions[n - 1]: the row lies in (from, n - 1].
    const uint64_t span = uint64_t(last) - first + 1;
    size_t guess = from + 1 + static_cast<size_t>((uint64_t(position - first) * (n - 1 - from)) / span);
    guess = std::min(guess, n - 1);
    const auto at = [&](size_t low, size_t high) { // the row in (low, high], positions[high] not below
        return static_cast<size_t>(std::lower_bound(positions.begin() + static_cast<std::ptrdiff_t>(low + 1),
                                                    positions.begin() + static_cast<std::ptrdiff_t>(high),
                                                    position) -
                                   positions.begin());
    };
    size_t step = 1;
    if (positions[guess] >= position) {
        size_t high = guess;
        while (high - from > step && positions[high - step] >= position) {
            high -= step;
            step *= 2;
        }
        return at(high - from > step ? high - step : from, high);
    }
    size_t low = guess;
    while (low + step < n && positions[low + step] < position) {
        low += step;
        step *= 2;
    }
    return at(low, std::min(low + step, n - 1));
}

// The first of the rows from..end (past the last) of a word's table, whose hits come in the
// order of their positions, whose position is not below the position: galloping from the first,
// as the next window of a walk mostly lies a few rows on.
uint64_t TableRowFrom(const uint8_t* data, uint64_t from, uint64_t end, uint32_t position)
{
    const auto positionAt = [&](uint64_t row) { return wirow::GetU32(data + row * SWordIndexRow::kSize + 4); };
    uint64_t low = from, step = 1;
    while (low + step < end && positionAt(low + step) < position) {
        low += step;
        step *= 2;
    }
    uint64_t high = std::min(low + step + 1, end);
    while (low < high) {
        const uint64_t mid = low + (high - low) / 2;
        if (positionAt(mid) < position)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

} // namespace

void CSearchClient::TestNear(SNearWordList& words, const SWordIndexRow& a, const SWordIndexRow& b, uint32_t distance,
                             bool& near)
{
    near = false;
    const SNearPositions& doc = NearPositions(a.docId);
    if (doc.kind == SNearPositions::eNoWheel)
        return; // IsNear finds no word list either
    if (doc.kind != SNearPositions::eText || IsRectangle(a)) {
        IsNear(words, a, b, distance, near);
        return;
    }
    // The running numbers of both rows, or else the count of the rows between the two places.
    const std::optional<uint32_t> ra = RunningAt(doc.byRunning, a.position), rb = RunningAt(doc.byRunning, b.position);
    if (ra && rb) {
        near = (*ra > *rb ? *ra - *rb : *rb - *ra) <= distance;
        return;
    }
    const uint32_t low = std::min(a.position, b.position), high = std::max(a.position, b.position);
    const auto from = std::upper_bound(doc.byRunning.begin(), doc.byRunning.end(), low);
    const auto to = std::lower_bound(doc.byRunning.begin(), doc.byRunning.end(), high);
    near = (to > from ? static_cast<uint64_t>(to - from) : 0) < distance;
}


namespace {

// One hit of a side: its list, its index there, the hit.
struct SSideHit {
    IWordHits* list;
    uint32_t index;
    SWordIndexRow hit;
};

// The hits of a side read once, in the order of the side's lists and their hits, and grouped by
// document in that order: a hit only meets hits of its own document, so the pairs of one
// document are found without walking the hits of all others. All of it sits in a few flat
// vectors; a document's group is numbered (the running numbers of its hits) on first need.
class CNearSide {
public:
    struct SDocument {
        uint32_t docId = 0;
        uint32_t begin = 0, end = 0; // of the grouped hits
        int8_t numbered = -1;        // -1 not yet, 0 some hit without its row, 1 every hit numbered
        uint32_t windows = 0;        // of NearWindow, once made
        bool rectangles = false;     // some hit is a word rectangle
    };

    // listStarts, when given, gets where each list's hits begin in Ordered(); known, when given,
    // the hit of each list that is one already read (null: the list is asked).
    CNearSide(const WordHitsList& lists, IWordIndexFiles* files, std::vector<size_t>* listStarts,
              const std::vector<const SWordIndexRow*>* known = nullptr)
    {
        size_t total = 0;
        for (const WordHitsPtr& list : lists)
            total += list->GetCount();
        m_ordered.reserve(total);
        std::vector<SWordIndexRow> hits;
        std::vector<std::pair<size_t, uint32_t>> runs; // (first hit, group) of each run of one document
        bool contiguous = true; // every document's hits one run: the groups are the order itself
        for (size_t l = 0; l < lists.size(); ++l) {
            const WordHitsPtr& list = lists[l];
            if (listStarts)
                listStarts->push_back(m_ordered.size());
            hits.clear();
            if (known && (*known)[l])
                hits.push_back(*(*known)[l]);
            else
                list->GetHits(hits, files);
            // A list's hits come document by document: each run finds its document once.
            for (size_t i = 0; i < hits.size();) {
                const uint32_t docId = hits[i].docId;
                size_t end = i + 1;
                while (end < hits.size() && hits[end].docId == docId)
                    ++end;
                uint32_t slot = m_slots.Find(docId);
                if (slot == CSlots::kNone) {
                    slot = static_cast<uint32_t>(m_documents.size());
                    m_slots.Add(docId, slot);
                    m_documents.push_back({docId, static_cast<uint32_t>(m_ordered.size()), 0, -1});
                } else {
                    contiguous = false;
                }
                runs.emplace_back(m_ordered.size(), slot);
                m_documents[slot].end += static_cast<uint32_t>(end - i); // the count, for now
                for (; i < end; ++i)
                    m_ordered.push_back({list.get(), static_cast<uint32_t>(i), hits[i]});
            }
        }
        if (listStarts)
            listStarts->push_back(m_ordered.size());
        if (contiguous) {
            for (SDocument& doc : m_documents)
                doc.end += doc.begin;
            m_pGrouped = &m_ordered;
        } else {
            uint32_t next = 0;
            for (SDocument& doc : m_documents) {
                const uint32_t count = doc.end;
                doc.begin = doc.end = next;
                next += count;
            }
            m_grouped.resize(m_ordered.size());
            for (size_t r = 0; r < runs.size(); ++r) {
                const size_t last = r + 1 < runs.size() ? runs[r + 1].first : m_ordered.size();
                SDocument& doc = m_documents[runs[r].second];
                for (size_t i = runs[r].first; i < last; ++i)
                    m_grouped[doc.end++] = m_ordered[i];
            }
            m_pGrouped = &m_grouped;
        }
        m_bContiguous = contiguous;
    }
    // Every document's hits are one run of one list: a chain from a hit of the side finds only
    // hits of the hit's own list there, which it passes over.
    bool Contiguous() const { return m_bContiguous; }

private:
    // What looking up a document needs, made on the first look-up: a side that is only walked in
    // order never pays for it.
    void Prepare()
    {
        m_bPrepared = true;
        const std::vector<SSideHit>& grouped = *m_pGrouped;
        m_byRunning.resize(grouped.size());
        m_windows.resize(grouped.size());
        m_cancelTests.resize(grouped.size());
        for (SDocument& doc : m_documents) {
            uint32_t tests = 0;
            const IWordHits* last = nullptr;
            for (uint32_t j = doc.begin; j < doc.end; ++j) {
                doc.rectangles = doc.rectangles || IsRectangle(grouped[j].hit);
                if (grouped[j].list != last) {
                    last = grouped[j].list;
                    ++tests;
                }
                m_cancelTests[j] = tests;
            }
        }
    }

public:
    CNearSide(const CNearSide&) = delete;
    CNearSide& operator=(const CNearSide&) = delete;

    const std::vector<SSideHit>& Ordered() const { return m_ordered; }

    bool Has(uint32_t docId) const { return m_slots.Find(docId) != CSlots::kNone; }
    // The document's group; null when the side has no hit there.
    SDocument* Find(uint32_t docId)
    {
        if (!m_bPrepared)
            Prepare();
        if (m_pLast && m_pLast->docId == docId)
            return m_pLast;
        const uint32_t slot = m_slots.Find(docId);
        if (slot == CSlots::kNone)
            return nullptr;
        m_pLast = &m_documents[slot];
        return m_pLast;
    }
    const SSideHit* Hits(const SDocument& doc) const { return m_pGrouped->data() + doc.begin; }
    uint32_t Count(const SDocument& doc) const { return doc.end - doc.begin; }
    // Per hit of the group: the cancel tests a walk over the group makes up to it (one a list).
    uint32_t CancelTests(const SDocument& doc, uint32_t j) const { return m_cancelTests[doc.begin + j]; }

    // The group's (running number, hit) pairs, sorted; false unless the document is a text whose
    // positions hold a row for every hit of the group.
    bool Number(SDocument& doc, const std::vector<uint32_t>& positions, bool text)
    {
        if (doc.numbered < 0) {
            bool usable = text;
            auto* pairs = m_byRunning.data() + doc.begin;
            // A word's hits of a document come in the order of their positions, as the rows do:
            // while they keep it, one pass over both numbers them, already sorted.
            bool ascending = true;
            size_t row = 0;
            uint32_t previous = 0;
            for (uint32_t j = 0; usable && j < Count(doc); ++j) {
                const SWordIndexRow& hit = (*m_pGrouped)[doc.begin + j].hit;
                if (IsRectangle(hit)) {
                    usable = false;
                    break;
                }
                ascending = ascending && (j == 0 || hit.position >= previous);
                previous = hit.position;
                std::optional<uint32_t> running;
                if (ascending) {
                    row = RowFrom(positions, row, hit.position);
                    if (row < positions.size() && positions[row] == hit.position)
                        running = static_cast<uint32_t>(row);
                } else {
                    running = RunningAt(positions, hit.position);
                }
                usable = running.has_value();
                if (running)
                    pairs[j] = {*running, j};
            }
            if (usable && !ascending)
                std::sort(pairs, pairs + Count(doc));
            doc.numbered = usable ? 1 : 0;
        }
        return doc.numbered == 1;
    }
    // The numbered pairs of the group from the first whose running number is at least low.
    const std::pair<uint32_t, uint32_t>* From(const SDocument& doc, uint32_t low) const
    {
        return std::lower_bound(m_byRunning.data() + doc.begin, m_byRunning.data() + doc.end,
                                std::make_pair(low, uint32_t(0)));
    }
    const std::pair<uint32_t, uint32_t>* End(const SDocument& doc) const { return m_byRunning.data() + doc.end; }

    // A stretch of a document near some hits of a group: the positions from low to high and
    // the rows that hold them.
    struct SWindow {
        uint32_t low = 0, high = 0;
        uint64_t firstRow = 0, lastRow = 0;
    };
    // For a numbered group: null when no hit of it can be near a hit at the position, by the
    // rows of the hit or by the rows between the two when the position is no row; else the
    // stretch the position lies in. A hit b at row r is near only a hit whose position lies from
    // the row r - distance to the row r + distance (open-ended past the first or last row), so
    // the group's hits make a few merged windows.
    const SWindow* NearWindow(SDocument& doc, const std::vector<uint32_t>& positions, uint32_t distance,
                              uint32_t position)
    {
        const SWindow* windows = Windows(doc, positions, distance);
        const SWindow* after = std::upper_bound(windows, windows + doc.windows, position,
                                                [](uint32_t p, const SWindow& w) { return p < w.low; });
        return after != windows && position <= (after - 1)->high ? after - 1 : nullptr;
    }
    // The numbered group's windows, doc.windows of them, in the order of their positions (no two
    // meet: a window begins past the end of the one before).
    const SWindow* Windows(SDocument& doc, const std::vector<uint32_t>& positions, uint32_t distance)
    {
        if (doc.windows == 0) {
            SWindow* windows = m_windows.data() + doc.begin;
            const auto* pairs = m_byRunning.data() + doc.begin;
            const uint64_t rows = positions.size();
            uint32_t n = 0;
            for (uint32_t j = 0; j < Count(doc); ++j) { // by running number, so by window start
                const uint64_t row = pairs[j].first;
                SWindow w;
                w.firstRow = row >= distance ? row - distance : 0;
                w.lastRow = row + distance < rows ? row + distance : rows - 1;
                w.low = row >= distance ? positions[w.firstRow] : 0;
                w.high = row + distance < rows ? positions[w.lastRow] : UINT32_MAX;
                if (n > 0 && w.low <= windows[n - 1].high) {
                    windows[n - 1].high = std::max(windows[n - 1].high, w.high);
                    windows[n - 1].lastRow = std::max(windows[n - 1].lastRow, w.lastRow);
                } else {
                    windows[n++] = w;
                }
            }
            doc.windows = n;
        }
        return m_windows.data() + doc.begin;
    }

private:
    // Document id to group, in one flat table (open addressing).
    class CSlots {
    public:
        static constexpr uint32_t kNone = UINT32_MAX;
        uint32_t Find(uint32_t docId) const
        {
            if (m_entries.empty())
                return kNone;
            for (size_t i = Home(docId);; i = (i + 1) & (m_entries.size() - 1)) {
                if (m_entries[i].second == kNone)
                    return kNone;
                if (m_entries[i].first == docId)
                    return m_entries[i].second;
            }
        }
        void Add(uint32_t docId, uint32_t slot) // docId not there yet
        {
            if ((m_nUsed + 1) * 2 > m_entries.size()) {
                std::vector<std::pair<uint32_t, uint32_t>> old(m_entries.empty() ? 16 : 2 * m_entries.size(),
                                                               {0, kNone});
                old.swap(m_entries);
                m_nShift = 64;
                for (size_t c = m_entries.size(); c > 1; c /= 2)
                    --m_nShift;
                m_nUsed = 0;
                for (const auto& [id, at] : old)
                    if (at != kNone)
                        Add(id, at);
            }
            size_t i = Home(docId);
            while (m_entries[i].second != kNone)
                i = (i + 1) & (m_entries.size() - 1);
            m_entries[i] = {docId, slot};
            ++m_nUsed;
        }

    private:
        size_t Home(uint32_t docId) const { return static_cast<size_t>((docId * 0x9E3779B97F4A7C15ull) >> m_nShift); }
        std::vector<std::pair<uint32_t, uint32_t>> m_entries;
        size_t m_nUsed = 0;
        unsigned m_nShift = 64;
    };

    std::vector<SSideHit> m_ordered, m_grouped;
    const std::vector<SSideHit>* m_pGrouped = &m_ordered;
    bool m_bContiguous = true, m_bPrepared = false;
    std::vector<SDocument> m_documents;
    CSlots m_slots;
    std::vector<std::pair<uint32_t, uint32_t>> m_byRunning; // per group: (running number, hit), sorted
    std::vector<SWindow> m_windows; // per group: the stretches near its hits, merged
    std::vector<uint32_t> m_cancelTests;
    SDocument* m_pLast = nullptr;
};

// A side's lists as FindNearHits reads them. A node below keeps its hits as lists of one hit of
// the main index each, thousands of them: such a list is read once, its row straight from its
// word's table, where asking it for its documents, then to filter itself, then for its hits
// would look its word up three times (a phrase's words alternate, so the last word looked up
// is seldom its own). A side whose every document the filter keeps (the lists of a node's
// terms, already narrowed to the node's documents) keeps its main ranges whole without walking
// their runs again. Every other list answers for itself.
class CNearLists {
public:
    CNearLists(const WordHitsList& lists, IWordIndexFiles* files) : m_lists(lists), m_read(lists.size())
    {
        std::vector<std::pair<uint32_t, std::shared_ptr<TLookupTable<SWordIndexRow>>>> tables;
        for (size_t l = 0; l < lists.size(); ++l) {
            IWordHits& list = *lists[l];
            if (typeid(list) != typeid(CMainHitRangeRow))
                continue;
            const auto& main = static_cast<const CMainHitRangeRow&>(list);
            auto table = std::find_if(tables.begin(), tables.end(),
                                      [&](const auto& t) { return t.first == main.WordId(); });
            if (table == tables.end())
                table = tables.insert(tables.end(), {main.WordId(), files->GetWordIndexFile(main.WordId())});
            // As the list reads itself: rows past the table's end (a damaged file) are no hits.
            SRead& read = m_read[l];
            read.whole = table->second && main.First() <= main.Last() && main.Last() < table->second->GetCount();
            read.single = main.First() == main.Last();
            if (read.single && read.whole)
                read.hit = TRowCodec<SWordIndexRow>::Decode(table->second->GetData() +
                                                            uint64_t(main.First()) * SWordIndexRow::kSize);
        }
    }
    // As each list's CollectDocuments.
    void CollectDocuments(DocumentSet& set, IWordIndexFiles* files) const
    {
        for (size_t l = 0; l < m_lists.size(); ++l)
            if (!m_read[l].single)
                m_lists[l]->CollectDocuments(set, files);
            else if (m_read[l].whole)
                set.insert(m_read[l].hit.docId);
    }
    // As each list's FilterInto(a, out, files, &b, 0), mine the documents of all the lists;
    // known gets, for each list put in out, its hit when it is one read here, else null.
    void FilterInto(const DocumentSet& a, const DocumentSet& b, const DocumentSet& mine, WordHitsList& out,
                    std::vector<const SWordIndexRow*>& known, IWordIndexFiles* files) const
    {
        DocumentSet kept = mine;
        kept.KeepCommon(a);
        kept.KeepCommon(b);
        const bool allKept = kept.size() == mine.size();
        for (size_t l = 0; l < m_lists.size(); ++l) {
            const SRead& read = m_read[l];
            const bool whole = read.whole && (allKept || (read.single && a.count(read.hit.docId) &&
                                                          b.count(read.hit.docId)));
            if (!whole) {
                if (read.single) // its one row is held nowhere or filtered out
                    continue;
                m_lists[l]->FilterInto(a, out, files, &b, 0);
                known.resize(out.size(), nullptr);
                continue;
            }
            // The list itself stands for its hits, as its own filter hands it on: a copy where
            // it would follow itself.
            const auto& main = static_cast<const CMainHitRangeRow&>(*m_lists[l]);
            if (!out.empty() && out.back().get() == m_lists[l].get())
                out.push_back(std::make_shared<CMainHitRangeRow>(main.WordId(), main.First(), main.Last()));
            else
                out.push_back(m_lists[l]);
            known.push_back(read.single ? &read.hit : nullptr);
        }
    }

private:
    struct SRead {
        bool whole = false;  // a main range whose every row its table holds
        bool single = false; // a main range of one row, read here
        SWordIndexRow hit;   // that row, when held
    };
    const WordHitsList& m_lists;
    std::vector<SRead> m_read;
};

} // namespace

void CSearchClient::ExtendNearChain(SNearWordList& words, const SWordIndexRow& start, IWordHits* startList,
                                    void* sideOfHits, bool forward, WordHitsList& out)
{
    CNearSide& side = *static_cast<CNearSide*>(sideOfHits);
    SWordIndexRow hit = start;
    IWordHits* from = startList;
    // Each step keeps a new hit, so the chain ends; the bound keeps a chain's steps as a
    // recursion of that depth kept them.
    for (int depth = 0; depth <= 4096; ++depth) {
        CNearSide::SDocument* doc = side.Find(hit.docId);
        if (!doc)
            return;
        const SSideHit* candidates = side.Hits(*doc);
        const uint32_t count = side.Count(*doc);
        bool stepped = false;
        // In a text, from a hit with its row, the walk below finds near and on the side exactly
        // the hits up to the next row (back to the row before): a hit at that row is one word
        // away, a hit without a row of its own between the two has no row between it and the
        // hit. A small group is scanned for those places; a large one is numbered once, and its
        // hits at the running number beside the hit's are those.
        const SNearPositions& positions = NearPositions(hit.docId);
        const std::vector<uint32_t>& rows = positions.byRunning;
        const bool text = positions.kind == SNearPositions::eText && !IsRectangle(hit);
        constexpr uint32_t kScanned = 64;
        std::optional<uint32_t> running, scanned;
        if (text && count <= kScanned && !doc->rectangles)
            scanned = RunningAt(rows, hit.position);
        else if (text && side.Number(*doc, rows, true))
            running = RunningAt(rows, hit.position);
        if (scanned) {
            const uint32_t r = *scanned;
            const uint32_t low = forward ? hit.position : (r >= 1 ? rows[r - 1] : 0);
            const uint32_t high = forward ? (r + 1 < rows.size() ? rows[r + 1] : UINT32_MAX) : hit.position;
            for (uint32_t j = 0; j < count; ++j) {
                const SSideHit& candidate = candidates[j];
                const uint32_t p = candidate.hit.position;
                const bool inside = forward ? p > low && p <= high : p >= low && p < high;
                if (!inside || candidate.list == from || candidate.hit == hit)
                    continue;
                if (KeepNearHit(*candidate.list, candidate.index, candidate.hit, out)) {
                    hit = candidate.hit;
                    from = candidate.list;
                    stepped = true;
                    break;
                }
            }
        } else if (running) {
            if (!forward && *running == 0)
                return;
            const uint32_t next = forward ? *running + 1 : *running - 1;
            for (auto* it = side.From(*doc, next); it != side.End(*doc) && it->first == next; ++it) {
                const SSideHit& candidate = candidates[it->second];
                if (candidate.list == from || candidate.hit == hit)
                    continue;
                if (KeepNearHit(*candidate.list, candidate.index, candidate.hit, out)) {
                    hit = candidate.hit;
                    from = candidate.list;
                    stepped = true;
                    break;
                }
            }
        } else {
            for (uint32_t j = 0; j < count; ++j) {
                const SSideHit& candidate = candidates[j];
                if (candidate.list == from || candidate.hit == hit)
                    continue;
                const SWordIndexRow& x = candidate.hit;
                const bool onSide = forward ? x.position > hit.position : x.position < hit.position;
                if (!onSide && !IsRectangle(hit))
                    continue;
                bool near = false;
                TestNear(words, x, hit, 1, near);
                if (near && KeepNearHit(*candidate.list, candidate.index, x, out)) {
                    hit = x;
                    from = candidate.list;
                    stepped = true;
                    break;
                }
            }
        }
        if (!stepped)
            return;
    }
}

ESCResult CSearchClient::FindNearHits(WordHitsList& out, const WordHitsList& left, const WordHitsList& right,
                                      uint32_t distance, bool ordered)
{
    m_nearKept.Clear();
    const DocumentSet empty;
    const DocumentSet& documents = m_pDocSet ? *m_pDocSet : empty;
    const CNearLists leftLists(left, this), rightLists(right, this);
    DocumentSet inLeft, inRight;
    leftLists.CollectDocuments(inLeft, this);
    rightLists.CollectDocuments(inRight, this);
    WordHitsList leftIn, rightIn;
    std::vector<const SWordIndexRow*> leftKnown, rightKnown; // the hits the lists above read
    leftLists.FilterInto(documents, inRight, inLeft, leftIn, leftKnown, this);
    rightLists.FilterInto(documents, inLeft, inRight, rightIn, rightKnown, this);
    // Without a sink to ask, left-hand main ranges whose every row the table holds, each
    // document one run of one of them (no chain to extend), are read from their rows as the
    // walk below needs them: most hits of a common word lie outside every window and are never
    // decoded. Otherwise the left-hand hits are read once, for the walk as for the chains.
    struct SRawList {
        CMainHitRangeRow* list;
        const SWordRuns* runs;
    };
    std::vector<SRawList> rawLeft;
    bool raw = !m_pSearchProgress && distance != 0;
    if (raw) {
        DocumentSet seen;
        rawLeft.reserve(leftIn.size());
        for (const WordHitsPtr& list : leftIn) {
            auto* main = dynamic_cast<CMainHitRangeRow*>(list.get());
            const SWordRuns* runs = main ? GetWordRuns(main->WordId(), main->First(), main->Last()) : nullptr;
            raw = runs && main->GetCount() != 0 && uint64_t(main->Last()) < runs->table->GetCount();
            if (raw)
                runs->ForEachRun(main->First(), uint64_t(main->Last()) + 1,
                                 [&](uint64_t, uint64_t, uint32_t docId) { raw = seen.insert(docId) && raw; });
            if (!raw)
                break;
            rawLeft.push_back({main, runs});
        }
    }
    std::vector<size_t> leftStarts;
    std::optional<CNearSide> leftSide;
    if (!raw)
        leftSide.emplace(leftIn, this, &leftStarts, &leftKnown);
    CNearSide rightSide(rightIn, this, nullptr, &rightKnown);
    const bool leftChains = leftSide && !leftSide->Contiguous();

    SNearWordList words;
    bool havePrevious = false;
    uint32_t previousDoc = 0;
    // One left-hand hit, the index-th of its list: false when the search was cancelled. known,
    // when given, is the window of the right-hand hits that holds the hit's position.
    auto visit = [&](const WordHitsPtr& a, uint32_t ai, const SWordIndexRow& hitA,
                     const CNearSide::SWindow* known = nullptr) -> bool {
        if (distance != 0 && havePrevious && hitA.docId != previousDoc)
            words = SNearWordList{};
        havePrevious = true;
        previousDoc = hitA.docId;
        CNearSide::SDocument* doc = rightSide.Find(hitA.docId);
        if (!doc)
            return true;
        const SSideHit* side = rightSide.Hits(*doc);
        const uint32_t count = rightSide.Count(*doc);
        // The first right-hand hit near a. While the document's positions hold the rows of a
        // and of every right-hand hit of the document, each pair is decided from those rows:
        // the first near hit is then the lowest-placed hit whose running number lies within
        // the distance, and the cancel tests are those the walk to it makes. Otherwise every
        // hit is tested in turn.
        uint32_t chosen = count;
        bool decided = false;
        if (distance != 0) {
            const SNearPositions& positions = NearPositions(hitA.docId);
            const bool usable =
                rightSide.Number(*doc, positions.byRunning, positions.kind == SNearPositions::eText);
            // Most hits of a common word have no right-hand hit anywhere near: they are told
            // from the windows of the right-hand hits, which both tests below would find empty.
            // A hit in a window has its row, if any, among the window's rows.
            const CNearSide::SWindow* window =
                usable && !IsRectangle(hitA)
                    ? (known ? known : rightSide.NearWindow(*doc, positions.byRunning, distance, hitA.position))
                    : nullptr;
            const bool far = usable && !IsRectangle(hitA) && !window;
            std::optional<uint32_t> rowA;
            if (window) {
                const auto first = positions.byRunning.begin() + static_cast<std::ptrdiff_t>(window->firstRow);
                const auto last = positions.byRunning.begin() + static_cast<std::ptrdiff_t>(window->lastRow + 1);
                const auto it = std::lower_bound(first, last, hitA.position);
                if (it != last && *it == hitA.position)
                    rowA = static_cast<uint32_t>(it - positions.byRunning.begin());
            }
            if (far) {
                decided = true;
                const uint32_t tests = m_pSearchProgress ? rightSide.CancelTests(*doc, count - 1) : 0;
                for (uint32_t t = 0; t < tests; ++t)
                    if (SearchCancelled())
                        return false;
            } else if (rowA) {
                decided = true;
                const uint64_t low = *rowA >= distance ? *rowA - distance : 0;
                const uint64_t high = uint64_t(*rowA) + distance;
                for (auto* it = rightSide.From(*doc, static_cast<uint32_t>(low));
                     it != rightSide.End(*doc) && it->first <= high; ++it) {
                    const SWordIndexRow& hitB = side[it->second].hit;
                    if (it->second >= chosen || (ordered && hitA.position >= hitB.position))
                        continue;
                    chosen = it->second;
                }
                // The tests the walk would have made, as a progress sink counts them.
                const uint32_t tests =
                    m_pSearchProgress ? rightSide.CancelTests(*doc, chosen < count ? chosen : count - 1) : 0;
                for (uint32_t t = 0; t < tests; ++t)
                    if (SearchCancelled())
                        return false;
            }
        }
        const IWordHits* lastList = nullptr;
        for (uint32_t j = 0; !decided && j < count; ++j) {
            const SSideHit& b = side[j];
            if (b.list != lastList) {
                lastList = b.list;
                if (SearchCancelled())
                    return false;
            }
            const SWordIndexRow& hitB = b.hit;
            if (ordered && hitA.position >= hitB.position && !IsRectangle(hitA))
                continue;
            bool isNear = distance == 0;
            if (!isNear)
                TestNear(words, hitA, hitB, distance, isNear);
            if (isNear) {
                chosen = j;
                break;
            }
        }
        if (chosen == count)
            return true;
        const SSideHit b = side[chosen];
        KeepNearHit(*a, ai, hitA, out);
        if (leftChains) {
            ExtendNearChain(words, hitA, a.get(), &*leftSide, false, out);
            ExtendNearChain(words, hitA, a.get(), &*leftSide, true, out);
        }
        KeepNearHit(*b.list, b.index, b.hit, out);
        if (!rightSide.Contiguous())
            ExtendNearChain(words, b.hit, b.list, &rightSide, true, out);
        return true;
    };
    // The windows of the right-hand hits of the document of a run of left-hand hits in position
    // order; null when the run's hits are each to be visited.
    auto windowsOf = [&](uint32_t docId, uint32_t& count) -> const CNearSide::SWindow* {
        CNearSide::SDocument* doc = rightSide.Find(docId);
        const SNearPositions& positions = NearPositions(docId);
        if (!rightSide.Number(*doc, positions.byRunning, positions.kind == SNearPositions::eText))
            return nullptr;
        const CNearSide::SWindow* windows = rightSide.Windows(*doc, positions.byRunning, distance);
        count = doc->windows;
        return windows;
    };
    // What visiting each hit of a run of one document does before deciding the hit.
    auto enterDocument = [&](uint32_t docId) {
        if (distance != 0 && havePrevious && docId != previousDoc)
            words = SNearWordList{};
        havePrevious = true;
        previousDoc = docId;
    };
    if (raw) {
        for (size_t l = 0; l < rawLeft.size(); ++l) {
            const WordHitsPtr& a = leftIn[l];
            if (SearchCancelled()) {
                m_nearKept.Clear();
                return ESCR_CANCELLED;
            }
            const CMainHitRangeRow& list = *rawLeft[l].list;
            const SWordRuns& runs = *rawLeft[l].runs;
            const uint8_t* data = runs.table->GetData();
            auto hitAt = [&](uint64_t row) { return TRowCodec<SWordIndexRow>::Decode(data + row * SWordIndexRow::kSize); };
            auto positionAt = [&](uint64_t row) { return wirow::GetU32(data + row * SWordIndexRow::kSize + 4); };
            bool cancelled = false;
            runs.ForEachRunIndexed(list.First(), uint64_t(list.Last()) + 1, [&](uint64_t begin, uint64_t end, size_t k) {
                if (cancelled)
                    return;
                // Each document is one run here, and a hit is kept only from hits of its own
                // document: no hit kept before this run can come again.
                m_nearKept.Clear();
                // Only a document the right-hand side has hits in reads its positions.
                if (k + 1 < runs.docIds.size() && rightSide.Has(runs.docIds[k + 1]))
                    PrefetchNearPositions(runs.docIds[k + 1]);
                const uint32_t docId = runs.docIds[k];
                if (!rightSide.Find(docId)) {
                    enterDocument(docId);
                    return;
                }
                uint32_t windowCount = 0;
                const CNearSide::SWindow* windows = runs.inOrder[k] ? windowsOf(docId, windowCount) : nullptr;
                if (!windows) {
                    for (uint64_t row = begin; row < end && !cancelled; ++row)
                        cancelled = !visit(a, static_cast<uint32_t>(row - list.First()), hitAt(row));
                    return;
                }
                enterDocument(docId);
                uint64_t row = begin;
                for (uint32_t w = 0; w < windowCount && row < end && !cancelled; ++w) {
                    // The first row of the run at or past the window's start.
                    for (row = TableRowFrom(data, row, end, windows[w].low);
                         row < end && positionAt(row) <= windows[w].high && !cancelled; ++row)
                        cancelled = !visit(a, static_cast<uint32_t>(row - list.First()), hitAt(row), &windows[w]);
                }
            });
            if (cancelled) {
                m_nearKept.Clear();
                return ESCR_CANCELLED;
            }
        }
        m_nearKept.Clear();
        return ESCR_OK;
    }
    const std::vector<SSideHit>& leftHits = leftSide->Ordered();
    for (size_t l = 0; l < leftIn.size(); ++l) {
        const WordHitsPtr& a = leftIn[l];
        if (SearchCancelled()) {
            m_nearKept.Clear();
            return ESCR_CANCELLED;
        }
        for (size_t at = leftStarts[l]; at < leftStarts[l + 1];) {
            // A run of the list's hits in one document. Without a sink to ask, a hit outside
            // every window of the right-hand hits is passed over with nothing to do: while the
            // run's hits come in the order of their positions, only those inside a window are
            // visited, found window by window.
            const uint32_t docId = leftHits[at].hit.docId;
            size_t runEnd = at + 1;
            bool inOrder = !IsRectangle(leftHits[at].hit);
            for (; runEnd < leftStarts[l + 1] && leftHits[runEnd].hit.docId == docId; ++runEnd)
                inOrder = inOrder && !IsRectangle(leftHits[runEnd].hit) &&
                          leftHits[runEnd - 1].hit.position <= leftHits[runEnd].hit.position;
            uint32_t windowCount = 0;
            const CNearSide::SWindow* windows = inOrder && distance != 0 && !m_pSearchProgress && rightSide.Find(docId)
                                                    ? windowsOf(docId, windowCount)
                                                    : nullptr;
            if (!windows) {
                for (; at < runEnd; ++at)
                    if (!visit(a, leftHits[at].index, leftHits[at].hit)) {
                        m_nearKept.Clear();
                        return ESCR_CANCELLED;
                    }
                continue;
            }
            enterDocument(docId);
            auto byPosition = [](const SSideHit& h, uint32_t position) { return h.hit.position < position; };
            for (uint32_t w = 0; w < windowCount && at < runEnd; ++w) {
                at = static_cast<size_t>(std::lower_bound(leftHits.begin() + static_cast<std::ptrdiff_t>(at),
                                                          leftHits.begin() + static_cast<std::ptrdiff_t>(runEnd),
                                                          windows[w].low, byPosition) -
                                         leftHits.begin());
                for (; at < runEnd && leftHits[at].hit.position <= windows[w].high; ++at)
                    if (!visit(a, leftHits[at].index, leftHits[at].hit, &windows[w])) {
                        m_nearKept.Clear();
                        return ESCR_CANCELLED;
                    }
            }
            at = runEnd;
        }
    }
    m_nearKept.Clear();
    return ESCR_OK;
}

namespace {

// A word of a phrase counted in one pass: its rows of the main index as runs of one document
// each, met in the order of their documents.
struct SPhraseWord {
    const IWordIndexFiles::SWordRuns* runs = nullptr;
    uint64_t first = 0, end = 0; // the word's rows
    size_t run = 0, runEnd = 0;  // the runs that meet them, the next one first
    uint64_t RunBegin(size_t k) const { return std::max<uint64_t>(runs->starts[k], first); }
    uint64_t RunEnd(size_t k) const
    {
        return std::min<uint64_t>(k + 1 < runs->starts.size() ? runs->starts[k + 1] : runs->end, end);
    }
};

// A kept hit of a phrase's word, where the pass hands on its hits and not only their count: the
// word (its place in the phrase) and its row of the word's table.
constexpr unsigned kTagWordShift = 48;
uint64_t RowTag(size_t word, uint64_t row) { return uint64_t(word) << kTagWordShift | row; }

// The pairs a near walk counts: each left-hand hit, then its near hit unless that was the last
// one kept; with tags, the rows of both in that order.
struct SNearPairs {
    uint64_t& count;
    const std::vector<uint64_t>* rightTags;
    std::vector<uint64_t>* outTags;
    bool chosen = false;
    uint32_t lastChosen = 0;

    void Keep(size_t word, uint64_t row, const std::vector<uint32_t>& right, size_t near)
    {
        ++count;
        if (outTags)
            outTags->push_back(RowTag(word, row));
        if (!chosen || right[near] != lastChosen) {
            ++count;
            if (outTags)
                outTags->push_back((*rightTags)[near]);
        }
        chosen = true;
        lastChosen = right[near];
    }
};

// The running numbers of the rows begin..end of a word's table in a text with these positions,
// ascending; false when some hit has no row, or two hits share one. tags, when given, gets the
// rows of the word (its place in the phrase) beside them.
bool NumberRows(const uint8_t* data, uint64_t begin, uint64_t end, const std::vector<uint32_t>& positions,
                std::vector<uint32_t>& rows, size_t word, std::vector<uint64_t>* tags)
{
    rows.clear();
    if (tags)
        tags->clear();
    size_t row = 0;
    for (uint64_t r = begin; r < end; ++r) {
        const uint32_t position = wirow::GetU32(data + r * SWordIndexRow::kSize + 4);
        if (!rows.empty() && positions[rows.back()] >= position)
            return false;
        row = RowFrom(positions, row, position);
        if (row == positions.size() || positions[row] != position)
            return false;
        rows.push_back(static_cast<uint32_t>(row));
        if (tags)
            tags->push_back(RowTag(word, r));
    }
    return true;
}

// What a phrase's step keeps of the right-hand row x (the i-th of the right) once its window is
// looked at: the left-hand hit on the row before it (start, at startRow of the left-hand word's
// table) and x itself, or x alone where chains carry on a kept row just before it.
struct SAdjacentKeeper {
    bool chains;
    std::vector<uint32_t>& out;
    size_t word;
    const std::vector<uint64_t>* rightTags;
    std::vector<uint64_t>* outTags;
    bool kept = false;
    uint32_t previous = 0;

    void Keep(size_t i, uint32_t x, bool start, uint64_t startRow)
    {
        if (start) {
            out.push_back(x - 1);
            if (outTags)
                outTags->push_back(RowTag(word, startRow));
        }
        const bool keep = start || (chains && kept && previous + 1 == x);
        if (keep) {
            out.push_back(x);
            if (outTags)
                outTags->push_back((*rightTags)[i]);
        }
        kept = keep;
        previous = x;
    }
};

// One step of a phrase's pairing, from the right: the running numbers a node keeps of its
// left-hand word's hits (the rows begin..end of the word's table, in the order of their
// positions) and of what the node to its right kept (right, ascending), into out, ascending. A
// left-hand hit stays when the right keeps the row after it, and with it that row; with chains,
// every further row of the right that follows on without a gap stays too (as a chain of near
// hits is extended). Only left-hand hits from the row before a right-hand one to the row after
// it are looked at, as the node looks only inside those windows; false when one there has no
// row of its own or shares one with a right-hand hit or another hit, which the node's own walk
// tells apart by more than rows. With tags (rightTags beside right, outTags beside out), each
// hit kept keeps its row too, the left-hand word's being word.
bool KeepAdjacentRows(const uint8_t* data, uint64_t begin, uint64_t end, const std::vector<uint32_t>& positions,
                      const std::vector<uint32_t>& right, bool chains, std::vector<uint32_t>& out, size_t word,
                      const std::vector<uint64_t>* rightTags, std::vector<uint64_t>* outTags)
{
    out.clear();
    if (outTags)
        outTags->clear();
    const auto positionAt = [&](uint64_t row) { return wirow::GetU32(data + row * SWordIndexRow::kSize + 4); };
    const size_t n = positions.size();
    uint64_t at = begin; // the first left-hand row not below the window at hand
    SAdjacentKeeper keeper{chains, out, word, rightTags, outTags};
    for (size_t i = 0; i < right.size(); ++i) {
        const uint32_t x = right[i];
        const uint32_t low = x > 0 ? positions[x - 1] : 0;
        const uint32_t high = x + 1 < n ? positions[x + 1] : UINT32_MAX;
        // The right-hand rows are mostly far apart in a common word's hits.
        at = TableRowFrom(data, at, end, low);
        bool start = false;
        uint64_t startRow = 0;
        for (uint64_t r = at; r < end; ++r) {
            const uint32_t p = positionAt(r);
            if (p > high)
                break;
            if (r > begin && positionAt(r - 1) >= p)
                return false;
            if (x > 0 && p == positions[x - 1]) {
                start = true;
                startRow = r;
            } else if (p == positions[x] || !(x + 1 < n && p == positions[x + 1])) {
                return false;
            }
        }
        keeper.Keep(i, x, start, startRow);
    }
    return true;
}

// The hits a node of two words within distance rows of each other keeps (after the left-hand
// one when ordered): from the left-hand hits (the rows begin..end of the word's table, in the
// order of their positions) those inside the windows of the right-hand hits (right, ascending),
// each with the first right-hand hit near it, counted once each. False, as above, where a
// left-hand hit in a window has no row of its own or shares one. With tags (rightTags beside
// right), outTags gets the rows of the hits kept in the order the node keeps them: each
// left-hand hit (of the word word), then its near hit unless that was kept already.
bool CountNearRows(const uint8_t* data, uint64_t begin, uint64_t end, const std::vector<uint32_t>& positions,
                   const std::vector<uint32_t>& right, uint32_t distance, bool ordered, uint64_t& count,
                   size_t word, const std::vector<uint64_t>* rightTags, std::vector<uint64_t>* outTags)
{
    count = 0;
    if (outTags)
        outTags->clear();
    const auto positionAt = [&](uint64_t row) { return wirow::GetU32(data + row * SWordIndexRow::kSize + 4); };
    const uint64_t n = positions.size();
    uint64_t at = begin;
    size_t row = 0;  // the row cursor of the left-hand hits, which come in position order
    size_t near = 0; // the first right-hand row not below the current hit's row - distance
    SNearPairs kept{count, rightTags, outTags};
    for (size_t i = 0; i < right.size() && at < end;) {
        // A window of rows, those of the right-hand hits that meet merged into it.
        uint64_t lastRow = std::min<uint64_t>(uint64_t(right[i]) + distance, n - 1);
        const uint32_t low = right[i] >= distance ? positions[right[i] - distance] : 0;
        for (++i; i < right.size() && (right[i] >= distance ? right[i] - distance : 0) <= lastRow; ++i)
            lastRow = std::max<uint64_t>(lastRow, std::min<uint64_t>(uint64_t(right[i]) + distance, n - 1));
        // Open-ended past the last row, as the last right-hand hit's window is then.
        const uint32_t high = uint64_t(right[i - 1]) + distance < n ? positions[lastRow] : UINT32_MAX;
        at = TableRowFrom(data, at, end, low);
        for (; at < end; ++at) {
            const uint32_t p = positionAt(at);
            if (p > high)
                break;
            if (at > begin && positionAt(at - 1) >= p)
                return false;
            row = RowFrom(positions, row, p);
            if (row == n || positions[row] != p)
                return false;
            const uint64_t from = ordered ? uint64_t(row) + 1 : (row >= distance ? row - distance : 0);
            while (near < right.size() && right[near] < from)
                ++near;
            // The hits of both words at one row are told apart by more than their rows.
            const auto same = std::lower_bound(right.begin() + static_cast<std::ptrdiff_t>(ordered ? 0 : near),
                                               right.end(), static_cast<uint32_t>(row));
            if (same != right.end() && *same == row)
                return false;
            if (near == right.size() || right[near] > uint64_t(row) + distance)
                continue;
            kept.Keep(word, at, right, near);
        }
    }
    return true;
}

// The first of ranks[from..n) not below rank (n when none): galloping from the first, as the
// next window of a walk mostly lies a few rows on.
size_t RankFrom(const uint32_t* ranks, size_t from, size_t n, uint32_t rank)
{
    size_t low = from, step = 1;
    if (low >= n || ranks[low] >= rank)
        return low;
    while (low + step < n && ranks[low + step] < rank) {
        low += step;
        step *= 2;
    }
    return static_cast<size_t>(std::lower_bound(ranks + low + 1, ranks + std::min(low + step + 1, n), rank) - ranks);
}

// KeepAdjacentRows over the running numbers of the left-hand word's rows begin..begin + count
// (ranks: each row its own, ascending), which tell what the positions tell: a left-hand hit lies
// in the window of the right-hand row x exactly when its row is x - 1, x or x + 1.
bool KeepAdjacentRanks(const uint32_t* ranks, uint64_t begin, size_t count, const std::vector<uint32_t>& right,
                       bool chains, std::vector<uint32_t>& out, size_t word, const std::vector<uint64_t>* rightTags,
                       std::vector<uint64_t>* outTags)
{
    out.clear();
    if (outTags)
        outTags->clear();
    size_t at = 0;
    SAdjacentKeeper keeper{chains, out, word, rightTags, outTags};
    for (size_t i = 0; i < right.size(); ++i) {
        const uint32_t x = right[i];
        at = RankFrom(ranks, at, count, x > 0 ? x - 1 : 0);
        bool start = false;
        uint64_t startRow = 0;
        for (size_t r = at; r < count && ranks[r] <= uint64_t(x) + 1; ++r) {
            if (ranks[r] == x)
                return false;
            if (ranks[r] + 1 == x) {
                start = true;
                startRow = begin + r;
            }
        }
        keeper.Keep(i, x, start, startRow);
    }
    return true;
}

// CountNearRows over the running numbers of the left-hand word's rows begin..begin + count
// (ranks: each row its own, ascending) in a document of n rows: a window of positions is then
// the window of the rows, and each hit's row is its rank.
bool CountNearRanks(const uint32_t* ranks, uint64_t begin, size_t count, uint64_t n,
                    const std::vector<uint32_t>& right, uint32_t distance, bool ordered, uint64_t& pairs, size_t word,
                    const std::vector<uint64_t>* rightTags, std::vector<uint64_t>* outTags)
{
    pairs = 0;
    if (outTags)
        outTags->clear();
    size_t at = 0;
    size_t near = 0; // the first right-hand row not below the current hit's row - distance
    size_t same = 0; // the first right-hand row not below the current hit's row
    SNearPairs kept{pairs, rightTags, outTags};
    for (size_t i = 0; i < right.size() && at < count;) {
        uint64_t lastRow = std::min<uint64_t>(uint64_t(right[i]) + distance, n - 1);
        const uint32_t low = right[i] >= distance ? right[i] - distance : 0;
        for (++i; i < right.size() && (right[i] >= distance ? right[i] - distance : 0) <= lastRow; ++i)
            lastRow = std::max<uint64_t>(lastRow, std::min<uint64_t>(uint64_t(right[i]) + distance, n - 1));
        for (at = RankFrom(ranks, at, count, low); at < count && ranks[at] <= lastRow; ++at) {
            const uint32_t row = ranks[at];
            const uint64_t from = ordered ? uint64_t(row) + 1 : (row >= distance ? row - distance : 0);
            while (near < right.size() && right[near] < from)
                ++near;
            while (same < right.size() && right[same] < row)
                ++same;
            if (same < right.size() && right[same] == row)
                return false;
            if (near == right.size() || right[near] > uint64_t(row) + distance)
                continue;
            kept.Keep(word, begin + at, right, near);
        }
    }
    return true;
}

} // namespace

const uint32_t* CSearchClient::RanksOfRun(SKeptWordRuns* kept, size_t run, const SNearDoc& doc)
{
    if (!kept || doc.snapshot || doc.kind != SNearPositions::eText)
        return nullptr;
    SWordRuns& runs = kept->runs;
    if (kept->ranked.empty()) {
        const size_t rows = static_cast<size_t>(runs.end - runs.first);
        if (m_nNearPositionsHeld + rows > kNearPositionsBound)
            return nullptr;
        kept->ranks.assign(rows, 0);
        kept->ranked.assign(runs.starts.size(), -1);
        m_nNearPositionsHeld += rows;
    }
    const uint64_t begin = std::max<uint64_t>(runs.starts[run], runs.first);
    const uint64_t end = run + 1 < runs.starts.size() ? runs.starts[run + 1] : runs.end;
    uint32_t* ranks = kept->ranks.data() + (begin - runs.first);
    int8_t& ranked = kept->ranked[run];
    if (ranked < 0) {
        const uint8_t* data = runs.table->GetData();
        const std::vector<uint32_t>& byRunning = doc.positions->byRunning;
        ranked = 1;
        size_t row = 0;
        for (uint64_t r = begin; r < end; ++r) {
            const uint32_t position = wirow::GetU32(data + r * SWordIndexRow::kSize + 4);
            if (r > begin && byRunning[ranks[r - begin - 1]] >= position) {
                ranked = 0;
                break;
            }
            row = RowFrom(byRunning, row, position);
            if (row == byRunning.size() || byRunning[row] != position) {
                ranked = 0;
                break;
            }
            ranks[r - begin] = static_cast<uint32_t>(row);
        }
    }
    return ranked ? ranks : nullptr;
}

bool CSearchClient::CountNearInOnePass(CSearchTree* node, uint64_t& count)
{
    if (!NearInOnePass(node, count, nullptr))
        return false;
    ++m_nOnePassNearCounts;
    return true;
}

bool CSearchClient::KeepNearInOnePass(CSearchTree* node, std::vector<CMainKeptRows::SRow>& rows)
{
    uint64_t count = 0;
    if (!NearInOnePass(node, count, &rows)) {
        rows.clear();
        return false;
    }
    ++m_nOnePassNearSearches;
    return true;
}

bool CSearchClient::NearInOnePass(CSearchTree* node, uint64_t& count, std::vector<CMainKeptRows::SRow>* rows)
{
    count = 0;
    // Only a phrase, or two words within some distance, of plain words that each stand for one
    // word of the main index, none twice, counted where nothing asks to cancel: every other
    // search keeps the node-by-node road.
    // Two words within n of each other (or n after) are a node of two terms alone.
    std::vector<CSearchTree*> terms;
    const bool near = node->m_nKind == CSearchTree::eWithin || node->m_nKind == CSearchTree::ePrecedes;
    if (near) {
        if (node->m_nDistance == 0 || !node->m_pLeft || !node->m_pLeft->IsTerm() || !node->m_pRight ||
            !node->m_pRight->IsTerm())
            return false;
        terms = {node->m_pLeft, node->m_pRight};
    }
    for (CSearchTree* n = node; !near && n; n = n->m_pRight) {
        if (n->IsTerm()) {
            terms.push_back(n);
            break;
        }
        if (n->m_nKind != CSearchTree::eAdjacent || n->m_nDistance != 1 || !n->m_pLeft || !n->m_pLeft->IsTerm())
            return false;
        terms.push_back(n->m_pLeft);
    }
    if (terms.size() < 2 || !terms.back()->IsTerm() || m_pSearchProgress || !m_pDocSet)
        return false;
    std::vector<SPhraseWord> words(terms.size());
    std::vector<uint32_t> wordIds(terms.size());
    std::vector<SKeptWordRuns*> keptRuns(terms.size(), nullptr); // where the words' running numbers are kept
    for (size_t j = 0; j < terms.size(); ++j) {
        const CSearchTree& term = *terms[j];
        if (term.m_bWildcard || term.m_words.size() != 1)
            return false;
        const auto* word = dynamic_cast<const CMainLocatableWord*>(term.m_words[0].get());
        if (!word)
            return false;
        for (size_t i = 0; i < j; ++i)
            if (static_cast<const CMainLocatableWord&>(*terms[i]->m_words[0]).WordId() == word->WordId())
                return false;
        const std::optional<SLookWordRow> row = GetWordRow(word->WordId());
        if (!row || row->first > row->last)
            return false;
        SPhraseWord& w = words[j];
        wordIds[j] = word->WordId();
        w.runs = GetWordRuns(word->WordId(), row->first, row->last);
        if (!w.runs || uint64_t(row->last) >= w.runs->table->GetCount())
            return false;
        w.first = row->first;
        w.end = uint64_t(row->last) + 1;
        // The runs that meet the rows, each document once and in ascending order: a document's
        // rows are then one run, found by walking all words' runs side by side.
        const std::vector<uint32_t>& starts = w.runs->starts;
        if (starts.empty() || starts[0] > w.first)
            return false;
        w.run = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), w.first) - starts.begin()) - 1;
        w.runEnd = w.run;
        while (w.runEnd < starts.size() && starts[w.runEnd] < w.end) {
            if (w.runEnd > w.run && w.runs->docIds[w.runEnd - 1] >= w.runs->docIds[w.runEnd])
                return false;
            ++w.runEnd;
        }
    }
    // A word's runs stay where they are until the client lets them go, past the bound while a
    // later word's were read: each word's are its entry's still, or the pass declines.
    for (size_t j = 0; j < words.size(); ++j) {
        const auto kept = m_wordRuns.find(wordIds[j]);
        if (kept == m_wordRuns.end() || &kept->second.runs != words[j].runs)
            return false;
        keptRuns[j] = &kept->second;
    }
    // The word with the fewest documents leads; the others follow it to each of its documents.
    size_t lead = 0;
    for (size_t j = 1; j < words.size(); ++j)
        if (words[j].runEnd - words[j].run < words[lead].runEnd - words[lead].run)
            lead = j;
    std::vector<uint32_t> kept, next;
    // Beside kept and next where the hits are handed on: their rows.
    std::vector<uint64_t> keptTags, nextTags;
    std::vector<uint64_t>* const tags = rows ? &keptTags : nullptr;
    std::vector<uint64_t>* const tagsOut = rows ? &nextTags : nullptr;
    if (rows)
        rows->clear();
    uint64_t total = 0;
    for (size_t k = words[lead].run; k < words[lead].runEnd; ++k) {
        const uint32_t docId = words[lead].runs->docIds[k];
        if (!m_pDocSet->count(docId))
            continue;
        bool everywhere = true;
        for (SPhraseWord& w : words) {
            const std::vector<uint32_t>& docIds = w.runs->docIds;
            while (w.run < w.runEnd && docIds[w.run] < docId)
                ++w.run;
            everywhere = everywhere && w.run < w.runEnd && docIds[w.run] == docId;
        }
        if (!everywhere)
            continue;
        const SNearDoc wheel = NearDoc(docId);
        if (wheel.kind == SNearPositions::eNoWheel)
            continue; // no pair is near where the document has no word list
        if (wheel.kind != SNearPositions::eText)
            return false;
        const std::vector<uint32_t>& byRunning = wheel.positions->byRunning; // read only where no ranks serve
        // From the last word leftwards, as the nodes nest: each keeps its word's hits before the
        // rows the node to its right kept, and only the nodes over kept hits extend chains.
        for (size_t j = words.size(); j-- > 0;) {
            SPhraseWord& w = words[j];
            if (!w.runs->inOrder[w.run])
                return false;
            const uint8_t* data = w.runs->table->GetData();
            const uint64_t begin = w.RunBegin(w.run), end = w.RunEnd(w.run);
            // The rows' running numbers, made once and kept with the word's runs: the walk then
            // reads them in order, and the positions only where they are not kept.
            const uint32_t* ranks = RanksOfRun(keptRuns[j], w.run, wheel);
            if (ranks)
                ranks += begin - std::max<uint64_t>(w.runs->starts[w.run], w.runs->first);
            const size_t count = static_cast<size_t>(end - begin);
            // The last word is the right-hand side of the innermost node, which numbers all its
            // hits; each word before it is looked at only near what the node to its right kept.
            if (j + 1 == words.size()) {
                if (ranks) {
                    kept.assign(ranks, ranks + count);
                    if (tags) {
                        keptTags.clear();
                        for (uint64_t r = begin; r < end; ++r)
                            keptTags.push_back(RowTag(j, r));
                    }
                } else if (!NumberRows(data, begin, end, byRunning, kept, j, tags)) {
                    return false;
                }
                continue;
            }
            if (near) {
                uint64_t pairs = 0;
                const bool ordered = node->m_nKind == CSearchTree::ePrecedes;
                if (!(ranks ? CountNearRanks(ranks, begin, count, wheel.rows, kept, node->m_nDistance,
                                             ordered, pairs, j, tags, tagsOut)
                            : CountNearRows(data, begin, end, byRunning, kept, node->m_nDistance, ordered,
                                            pairs, j, tags, tagsOut)))
                    return false;
                total += pairs;
                kept.clear();
                keptTags.swap(nextTags);
                break;
            }
            const bool chains = j + 2 < words.size();
            if (!(ranks ? KeepAdjacentRanks(ranks, begin, count, kept, chains, next, j, tags, tagsOut)
                        : KeepAdjacentRows(data, begin, end, byRunning, kept, chains, next, j, tags,
                                           tagsOut)))
                return false;
            kept.swap(next);
            keptTags.swap(nextTags);
            if (kept.empty())
                break;
        }
        total += kept.size(); // empty when a step left nothing to pair with
        // The node's hits of the document, in the order its walk keeps them.
        if (rows && (near || !kept.empty()))
            for (const uint64_t tag : keptTags) {
                const size_t j = static_cast<size_t>(tag >> kTagWordShift);
                const uint64_t row = tag & ((uint64_t(1) << kTagWordShift) - 1);
                const uint8_t* data = words[j].runs->table->GetData();
                rows->push_back({TRowCodec<SWordIndexRow>::Decode(data + row * SWordIndexRow::kSize), wordIds[j],
                                 static_cast<uint32_t>(row)});
            }
    }
    count = total;
    return true;
}
