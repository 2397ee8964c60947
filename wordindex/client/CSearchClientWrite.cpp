// The last stage of a search: its hits written to the result file in the score's order with their
// conflation, or counted.
#include "wordindex/client/CSearchClient.h"
#include "wordindex/client/SearchSteps.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <utility>

using namespace SearchSteps;

namespace {

// The rank of a kind in the score's order (the kinds' numbers 0 to 11; any other ranks last).
constexpr uint8_t kScoreRanks[12] = {30, 0, 5, 15, 10, 5, 10, 15, 25, 30, 20, 0};

uint32_t ScoreRank(uint32_t type) { return type < std::size(kScoreRanks) ? kScoreRanks[type] : 30; }

bool ByDocumentPageStart(const SResultSetRow& a, const SResultSetRow& b)
{
    if (a.localId != b.localId)
        return a.localId < b.localId;
    if (a.page != b.page)
        return a.page < b.page;
    return a.start < b.start;
}

} // namespace

ESCResult CSearchClient::CountResults(const WordHitsList& hits, uint32_t& count)
{
    uint64_t total = 0;
    for (const WordHitsPtr& list : hits)
        total += list->GetCount();
    count = total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
    return ESCR_OK;
}

namespace {
// The order WriteScore gives the rows: the kinds by their rank, each in document, page and
// place order.
bool ByScore(const SResultSetRow& a, const SResultSetRow& b)
{
    // The rank and document, then the page and place, each pair compared as one number: the
    // merges of a search's lists compare row after row.
    const uint64_t ha = uint64_t(ScoreRank(a.docType)) << 32 | a.localId;
    const uint64_t hb = uint64_t(ScoreRank(b.docType)) << 32 | b.localId;
    if (ha != hb)
        return ha < hb;
    return (uint64_t(a.page) << 32 | a.start) < (uint64_t(b.page) << 32 | b.start);
}
// Whether a row is in the order WriteScore gives them after the row before (rows of one
// document and kind differ in page and place only).
bool FollowsInScore(const SResultSetRow& row, const SResultSetRow& before)
{
    if (row.localId == before.localId && row.docType == before.docType)
        return before.page < row.page || (before.page == row.page && before.start <= row.start);
    return !ByScore(row, before);
}
// A stable sort of rows by ByScore, given the ends of the lists they came in: each list is
// mostly in order already (one word's hits, document by document), so the lists are sorted
// alone where they are not and then merged in pairs, a few passes in place of a sort's many.
// A list in order after the one before (a word's lists of one document range each, as a
// filter cuts them) joins its run, so the merges are about as many as the words, not the lists.
// A merge takes from the earlier list on a tie, so ties keep the rows' order as a stable sort.
// other is room for the merges, kept by the caller (its rows and rows's may trade places);
// runs is room for the runs' ends, as kept.
void SortListsMerged(IWordHits::HitResults& rows, const std::vector<size_t>& ends, IWordHits::HitResults& other,
                     std::vector<size_t>& runs)
{
    auto less = [](const IWordHits::SHitResult& a, const IWordHits::SHitResult& b) { return ByScore(a.row, b.row); };
    runs.assign(1, 0);
    for (const size_t end : ends)
        if (end > runs.back()) {
            const size_t begin = runs.back();
            if (!std::is_sorted(rows.begin() + begin, rows.begin() + end, less))
                std::stable_sort(rows.begin() + begin, rows.begin() + end, less);
            if (runs.size() > 1 && !less(rows[begin], rows[begin - 1]))
                runs.back() = end;
            else
                runs.push_back(end);
        }
    if (runs.size() <= 2)
        return;
    other.resize(rows.size());
    IWordHits::SHitResult* from = rows.data();
    IWordHits::SHitResult* to = other.data();
    while (runs.size() > 2) {
        // The merged runs' ends go over the ends read: the r-th is written after runs[2r] is read.
        size_t kept = 1;
        for (size_t r = 0; r + 1 < runs.size(); r += 2) {
            const size_t begin = runs[r], middle = runs[r + 1];
            const size_t end = r + 2 < runs.size() ? runs[r + 2] : middle;
            std::merge(from + begin, from + middle, from + middle, from + end, to + begin, less);
            runs[kept++] = end;
        }
        std::swap(from, to);
        runs.resize(kept);
    }
    if (from != rows.data())
        rows.swap(other);
}

} // namespace

ESCResult CSearchClient::WriteResultSet(const WordHitsList& hits, CSearchResultSet* results)
{
    m_pScoredResults = nullptr;
    if (!results->OpenAppendIn(m_fileCache.ResultFolder(), results->GetName()))
        return ESCR_NO_RESULT_SET;
    CRangeViewsHold views(m_rangeViews);
    CStopwatch watch;
    uint64_t total = 0, dropped = 0;
    for (const WordHitsPtr& list : hits)
        total += list->GetCount();
    // The rows are gathered and put in order here, then written in one piece: into a file that
    // held no rows before, in the order WriteScore gives them, so that nothing is mapped, read
    // and sorted twice (a stable sort by the score's order is the sort by document, page and
    // place followed by the score's). Rows a file held before are sorted with the new ones there.
    IWordHits::HitResults& out = m_hitResults;
    out.clear();
    const size_t most = static_cast<size_t>(std::min<uint64_t>(total, m_nMaxResultRows));
    out.reserve(most);
    // Each row is encoded where it goes as soon as it is whole; the buffer only grows (up to
    // what it keeps), so it is not cleared a search.
    constexpr size_t kKeptBytes = size_t(4) << 20;
    uint8_t* bytes = nullptr;
    // Room for the rows gathered so far: a list that gives more rows than it counted still fits.
    auto room = [&](size_t rows) {
        if (m_resultBytes.size() < rows * SResultSetRow::kSize)
            m_resultBytes.resize(rows * SResultSetRow::kSize);
        bytes = m_resultBytes.data();
    };
    room(most);
    auto encode = [&](size_t k) { out[k].row.EncodeTo(bytes + k * SResultSetRow::kSize); };
    auto write = [&](size_t rows) {
        // One write, also of no rows: a file written again in place is cut once, at its new end.
        const uint32_t size = static_cast<uint32_t>(rows * SResultSetRow::kSize);
        const bool written = results->Write(bytes, size) == size;
        if (m_resultBytes.size() > kKeptBytes) {
            std::vector<uint8_t>().swap(m_resultBytes);
            IWordHits::HitResults().swap(m_hitResults);
            IWordHits::HitResults().swap(m_mergedResults);
            std::vector<size_t>().swap(m_resultRunEnds);
            std::vector<size_t>().swap(m_sortedRunEnds);
        }
        if (!written)
            SEARCH_REPORT(CXLOG_ERROR, "CSearchClient::WriteResultSet - cannot write to " + results->GetName());
        return written;
    };
    // Whether the rows so far are in the order WriteScore gives them, row by row against the one
    // before.
    bool ordered = true;
    // Whether rows lie only in their bytes, not in out (the main lists' road).
    bool onlyEncoded = false;
    const bool fresh = results->AppendStart() == 0;
    SLastRange last;
    auto cancelled = [&] {
        return m_pSearchProgress && watch.ElapsedMs() > kCancelTestDelayMs && m_pSearchProgress->IsCancelled();
    };
    // Ranges for rows begin..end, each encoded where it goes and its local id put in; false when
    // the search is cancelled, the rows up to end written.
    auto take = [&](size_t begin, size_t end) {
        {
            // The lock the ranges take, held for the run, and not taken again a hit. Let go
            // before the cancel test, which may wait on another thread.
            CRangesLockHold ranges(*this);
            RangesOfRows(out.data() + begin, end - begin, last);
        }
        // Through locals: the encoded bytes' stores could otherwise alias the vector and the buffer.
        IWordHits::SHitResult* const rows = out.data();
        uint8_t* const to = bytes;
        bool inOrder = ordered;
        for (size_t k = begin; k < end; ++k) {
            SResultSetRow& row = rows[k].row;
            const uint32_t localId = rows[k].localId;
            uint8_t* const encoded = to + k * SResultSetRow::kSize;
            // Copied before the local id is stored into the row: a whole-row load right behind
            // that store would wait for it.
            row.EncodeTo(encoded);
            wirow::PutU32(encoded + 4, localId);
            row.localId = localId;
            if (inOrder && k > 0 && !FollowsInScore(row, rows[k - 1].row))
                inOrder = false;
        }
        ordered = inOrder;
        if (cancelled()) {
            write(end); // the rows so far
            return false;
        }
        return true;
    };
    // The rows a list gives within the limit, the rest counted as dropped.
    auto within = [&](const WordHitsPtr& list) {
        const uint32_t n = list->GetCount();
        const uint64_t written = out.size();
        const uint32_t taken =
            written >= m_nMaxResultRows ? 0 : static_cast<uint32_t>(std::min<uint64_t>(n, m_nMaxResultRows - written));
        dropped += n - taken;
        return taken;
    };
    // Each word's table, asked for once a search rather than once a list (a filter cuts a word's
    // hits into a list a range of documents).
    struct SHeldTable {
        uint32_t wordId;
        std::shared_ptr<TLookupTable<SWordIndexRow>> table;
    };
    std::vector<SHeldTable> heldTables;
    CMainHitRangeRow::SDocMemo docMemo;
    // A main list's first count rows filled at to from its word's held table.
    auto fillFromHeld = [&](CMainHitRangeRow& main, uint32_t count, IWordHits::SHitResult* to) {
        const uint32_t wordId = main.WordId();
        auto held = std::find_if(heldTables.begin(), heldTables.end(),
                                 [&](const SHeldTable& t) { return t.wordId == wordId; });
        if (held == heldTables.end())
            held = heldTables.insert(heldTables.end(), {wordId, GetWordIndexFile(wordId)});
        uint64_t rows = 0;
        const uint8_t* data = main.HeldRowsOf(held->table.get(), rows);
        main.FillHitResults(data, rows, 0, count, to, this, &docMemo);
    };
    auto gather = [&](const WordHitsPtr& list) {
        const uint32_t taken = within(list);
        if (CMainHitRangeRow* main = list->MainRange(); main && taken > 0) {
            // As its GetHitResults fills them, from the held table.
            const size_t base = out.size();
            out.resize(base + taken);
            fillFromHeld(*main, taken, out.data() + base);
        } else {
            list->GetHitResults(taken, out, this);
        }
        room(out.size());
    };
    // A main list of several hits whose rows its word's table holds: its rows straight from the
    // hits to their bytes, without a stop in out between (see WriteMainRows); false for any
    // other list, which gather and take serve.
    auto direct = [&](const WordHitsPtr& list) {
        // A phrase's one-hit lists, by the thousand, are told by their rows without another call.
        CMainHitRangeRow* main = list->MainRange();
        if (!main || main->Last() <= main->First())
            return false;
        std::shared_ptr<TLookupTable<SWordIndexRow>> table;
        uint64_t held = 0;
        const uint8_t* data = main->HeldRows(this, table, held);
        if (held < main->GetCount())
            return false;
        const size_t written = out.size();
        const uint32_t taken = within(list);
        out.resize(written + taken);
        room(out.size());
        {
            CRangesLockHold ranges(*this);
            WriteMainRows(*main, data, held, taken, out.data() + written, bytes + written * SResultSetRow::kSize,
                          written > 0, last, ordered, FollowsInScore);
        }
        onlyEncoded = true;
        return true;
    };
    // A phrase's one-hit lists come by the thousand, a document's together: a stretch of them is
    // gathered from their words' tables (each asked for once, not once a hit) and ranged in one
    // call, its lock taken once, so that a document's hits share its page rows as one run.
    // Returns the list past the stretch (from itself when hits[from] is no such list).
    constexpr size_t kStretch = 16384; // lists, kept rows or merged rows between cancel tests
    auto oneHitStretch = [&](size_t from) {
        size_t at = from;
        const size_t end = std::min(hits.size(), from + kStretch);
        // Room for the whole stretch at once, cut back to the rows taken after.
        size_t k = out.size();
        out.resize(k + (end - from));
        for (; at < end; ++at) {
            CMainHitRangeRow* main = hits[at]->MainRange();
            if (!main || main->Last() != main->First())
                break;
            // As within: one hit, taken while the limit allows.
            if (k >= m_nMaxResultRows) {
                ++dropped;
                continue;
            }
            fillFromHeld(*main, 1, out.data() + k++);
        }
        out.resize(k);
        room(out.size());
        return at;
    };
    // A node's kept rows (see CMainKeptRows) are taken as the one-hit lists they stand for: the
    // row limit counted the same way, a document's rows ranged as one run, in stretches of as
    // many rows between cancel tests. False when the search was cancelled.
    auto keptStretches = [&](CMainKeptRows& kept, const WordHitsPtr& list) {
        const size_t taken = within(list);
        for (size_t from = 0; from < taken; from += kStretch) {
            const size_t written = out.size(), n = std::min(kStretch, taken - from);
            out.resize(written + n);
            kept.FillHitResults(from, n, out.data() + written, this, docMemo);
            room(out.size());
            if (!take(written, out.size()))
                return false;
        }
        return true;
    };
    // Lists of a few hits each are taken one by one (a phrase's one-hit lists in stretches) while
    // their rows are in the cache. Longer lists' rows are gathered first: where a list starts in a
    // document before the last one of the list before, as each of several words' lists does (a
    // prefix's), they are put in the file's order before their ranges (see below).
    constexpr uint64_t kGatheredListRows = 8;
    if (!fresh || hits.size() < 2 || total < kGatheredListRows * hits.size()) {
        for (size_t i = 0; i < hits.size();) {
            const size_t written = out.size();
            if (const size_t past = oneHitStretch(i); past > i) {
                i = past;
                if (!take(written, out.size()))
                    return ESCR_CANCELLED;
                continue;
            }
            const WordHitsPtr& list = hits[i++];
            if (CMainKeptRows* kept = list->KeptRows()) {
                if (!keptStretches(*kept, list))
                    return ESCR_CANCELLED;
                continue;
            }
            if (direct(list)) {
                if (cancelled()) {
                    write(out.size()); // the rows so far
                    return ESCR_CANCELLED;
                }
                continue;
            }
            gather(list);
            if (!take(written, out.size()))
                return ESCR_CANCELLED;
        }
    } else {
        std::vector<size_t>& ends = m_resultRunEnds;
        ends.clear();
        bool crossed = false;
        for (const WordHitsPtr& list : hits) {
            const size_t written = out.size();
            gather(list);
            if (written > 0 && out.size() > written && out[written].row.localId < out[written - 1].row.localId)
                crossed = true;
            ends.push_back(out.size());
        }
        if (crossed) {
            // A document's hits of all the words then come together, its page rows set up and
            // walked once, not once a word, and nothing is sorted after. The key is what the rows
            // will hold (sorted as the written rows would be, ties kept in the lists' order); the
            // order check still stands behind it.
            for (IWordHits::SHitResult& result : out) {
                std::swap(result.row.localId, result.localId);
                result.row.start = RangeRowStart(result.row);
            }
            SortListsMerged(out, ends, m_mergedResults, m_sortedRunEnds);
            for (IWordHits::SHitResult& result : out)
                std::swap(result.row.localId, result.localId);
            // Taken in stretches, so that a cancel is still seen as often.
            ends.clear();
            for (size_t end = 0; end < out.size();)
                ends.push_back(end = std::min(out.size(), end + kStretch));
        }
        size_t begin = 0;
        for (const size_t end : ends) {
            if (!take(begin, end))
                return ESCR_CANCELLED;
            begin = end;
        }
    }
    if (fresh && !ordered) {
        if (onlyEncoded)
            for (size_t k = 0; k < out.size(); ++k)
                out[k].row = TRowCodec<SResultSetRow>::Decode(bytes + k * SResultSetRow::kSize);
        std::stable_sort(out.begin(), out.end(),
                         [](const IWordHits::SHitResult& a, const IWordHits::SHitResult& b) { return ByScore(a.row, b.row); });
        for (size_t k = 0; k < out.size(); ++k)
            encode(k);
    }
    if (!write(out.size()))
        return ESCR_WRITE_FAILED;
    if (dropped > 0)
        SEARCH_REPORT(CXLOG_WARN, "CSearchClient::WriteResultSet - " + std::to_string(dropped) +
                                      " hits beyond the limit of " + std::to_string(m_nMaxResultRows) +
                                      " result rows were left out");
    // An empty file has nothing to map or sort.
    if (results->ReopenReadWrite()) {
        if (fresh)
            m_pScoredResults = results;
        else
            results->Sort(ByDocumentPageStart);
    }
    return ESCR_OK;
}

ESCResult CSearchClient::WriteScore(CSearchResultSet* results)
{
    results->Sort(ByScore);
    return ESCR_OK;
}

ESCResult CSearchClient::WriteConflate(CConflationResultSet* results)
{
    TLookupTable<SConflateRow>& groups = results->GetConflationTable();
    if (!groups.OpenAppendIn(m_fileCache.ResultFolder(), groups.GetName()))
        return ESCR_NO_RESULT_SET;
    struct SGroup {
        uint32_t first = 0;
        uint32_t doc = 0, type = 0;
        uint32_t start = 0, end = 0;
        bool hasAccepted = false;
        uint16_t acceptedPage = 0;
    } group;
    bool open = false;
    ESCResult result = ESCR_OK;
    auto close = [&](uint32_t upTo) {
        for (uint32_t k = group.first; k < upTo; ++k) {
            SResultSetRow row = results->GetAt(k).Get();
            row.rangeStart = group.start;
            row.rangeEnd = group.end;
            results->SetAt(k, row);
        }
        if (!groups.Append(SConflateRow{group.first, upTo - group.first}))
            result = ESCR_WRITE_FAILED;
        open = false;
    };
    auto bounding = [&](const SResultSetRow& row) {
        const uint32_t left = std::min(group.start & 0xFFFF, row.rangeStart & 0xFFFF);
        const uint32_t top = std::min(group.start >> 16, row.rangeStart >> 16);
        const uint32_t right = std::max(group.end & 0xFFFF, row.rangeEnd & 0xFFFF);
        const uint32_t bottom = std::max(group.end >> 16, row.rangeEnd >> 16);
        group.start = left | top << 16;
        group.end = right | bottom << 16;
    };
    const uint32_t n = results->GetCount();
    for (uint32_t i = 0; i < n;) {
        const SResultSetRow row = results->GetAt(i).Get();
        const bool rectangle = row.page != 0 && row.docType != 3 && row.docType != 4 && row.docType != 5;
        if (!open) {
            open = true;
            group = SGroup{i, row.localId, row.docType, row.rangeStart, row.rangeEnd, false, 0};
            // The row that opens a group always belongs to it, whatever its range.
            const bool invalid = rectangle && !m_bMergeRectangles &&
                                 ((row.rangeEnd & 0xFFFF) < (row.rangeStart & 0xFFFF) ||
                                  (row.rangeEnd >> 16) < (row.rangeStart >> 16));
            if (invalid)
                SEARCH_REPORT(CXLOG_WARN, "Invalid rectangle when writing conflate information");
            else {
                group.hasAccepted = true;
                group.acceptedPage = row.page;
            }
            ++i;
            continue;
        }
        if (row.localId != group.doc || row.docType != group.type) {
            close(i);
            continue;
        }
        bool join = false;
        if (!rectangle) {
            join = (row.rangeStart >= group.start && row.rangeStart <= group.end) ||
                   (row.rangeEnd >= group.start && row.rangeEnd <= group.end) ||
                   (row.rangeStart < group.start && row.rangeEnd > group.end);
            if (join) {
                group.start = std::min(group.start, row.rangeStart);
                group.end = std::max(group.end, row.rangeEnd);
            }
        } else {
            const uint32_t left = row.rangeStart & 0xFFFF, top = row.rangeStart >> 16;
            const uint32_t right = row.rangeEnd & 0xFFFF, bottom = row.rangeEnd >> 16;
            const bool samePage = !group.hasAccepted || row.page == group.acceptedPage;
            if (m_bMergeRectangles) {
                join = samePage;
            } else if (right < left || bottom < top) {
                SEARCH_REPORT(CXLOG_WARN, "Invalid rectangle when writing conflate information");
                ++i; // counts towards the group, leaves its range alone
                continue;
            } else if (samePage) {
                join = (group.start & 0xFFFF) <= right && (group.end & 0xFFFF) >= left && (group.start >> 16) <= bottom &&
                       (group.end >> 16) >= top;
            }
            if (join)
                bounding(row);
        }
        if (!join) {
            close(i);
            continue;
        }
        group.hasAccepted = true;
        group.acceptedPage = row.page;
        ++i;
    }
    if (open)
        close(n);
    groups.ReopenReadWrite();
    results->SetConflate(false);
    return result;
}
