// The display range of a hit: a few transcript lines, whole pairs of speeches, a whole page, a
// widened word rectangle, or a few units of a page-less text, under the client's options.
#include "wordindex/client/CSearchClient.h"

#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <memory>

namespace {

// The client whose lock this thread holds through CRangesLockHold.
thread_local const CSearchClient* t_rangesLockedBy = nullptr;

// The client's lock for one range, unless this thread holds it for the writer already.
class CRangeMutexHold {
public:
    CRangeMutexHold(QVFC::LMutex& mutex, const CSearchClient* client)
        : m_mutex(t_rangesLockedBy == client ? nullptr : &mutex)
    {
        if (m_mutex)
            m_mutex->Lock();
    }
    ~CRangeMutexHold()
    {
        if (m_mutex)
            m_mutex->Unlock();
    }
    CRangeMutexHold(const CRangeMutexHold&) = delete;
    CRangeMutexHold& operator=(const CRangeMutexHold&) = delete;

private:
    QVFC::LMutex* m_mutex;
};

constexpr uint16_t kRangeType = 13; // a caller's row that spans from its start to its place
constexpr uint16_t kSpeechOpensPair = 2;
constexpr uint16_t kSpeechClosesPair = 4;

uint32_t LineOf(uint32_t point) { return point & ~0xFFu; }

bool IsTranscriptType(uint32_t type) { return type == 1 || type == 11; }

// The page row of the point's line among a document's page rows (as CMainDocPageIndex::Find
// searches them), or -1.
inline int64_t FindLineRow(const uint8_t* bytes, uint32_t held, uint32_t point)
{
    const uint32_t key = LineOf(point);
    int64_t probed = -1;
    return SearchRowBytes<SPageIndexRow>(
        bytes, 0, int64_t(held) - 1,
        [&](const SPageIndexRow& r) { return r.linePoint < key ? -1 : (r.linePoint > key ? 1 : 0); }, probed);
}

// Whether a document's page rows ascend, looked at only up to a size where that costs less than
// the searches it saves.
inline bool RowsAscend(const uint8_t* bytes, uint32_t held)
{
    constexpr uint32_t kMostRows = 2048;
    if (held > kMostRows)
        return false;
    uint32_t descents = 0; // counted without a branch a row, which the compiler can widen
    for (uint32_t k = 1; k < held; ++k)
        descents |= wirow::GetU32(bytes + static_cast<size_t>(k) * SPageIndexRow::kSize) <=
                    wirow::GetU32(bytes + static_cast<size_t>(k - 1) * SPageIndexRow::kSize);
    return descents == 0;
}

// The first of the rows from..held-1 not before the line (held when there is none), over rows that
// ascend. Each halving picks its half by a conditional move, not a branch: a hit's line among a
// document's rows is not a thing a processor can guess, and a missed guess cost more than the rest.
inline uint32_t FirstRowNotBefore(const uint8_t* bytes, uint32_t from, uint32_t held, uint32_t line)
{
    // The next hit's row is mostly a few rows on: the rows before the line among the next few are
    // counted at once (no chain of loads), and only past them is the rest searched.
    constexpr uint32_t kNear = 16;
    if (from < held && held - from >= kNear) {
        const uint8_t* near = bytes + static_cast<size_t>(from) * SPageIndexRow::kSize;
        uint32_t before = 0;
        for (uint32_t j = 0; j < kNear; ++j)
            before += wirow::GetU32(near + static_cast<size_t>(j) * SPageIndexRow::kSize) < line ? 1 : 0;
        if (before < kNear)
            return from + before;
        from += kNear;
    }
    if (from >= held)
        return held;
    const uint8_t* base = bytes + static_cast<size_t>(from) * SPageIndexRow::kSize;
    for (uint32_t n = held - from; n > 1;) {
        const uint32_t half = n / 2;
        const uint8_t* mid = base + static_cast<size_t>(half) * SPageIndexRow::kSize;
        base = wirow::GetU32(mid - SPageIndexRow::kSize) < line ? mid : base;
        n -= half;
    }
    const uint32_t k = static_cast<uint32_t>((base - bytes) / SPageIndexRow::kSize);
    return k + (wirow::GetU32(base) < line ? 1 : 0);
}

// FindLineRow for a point over rows that ascend, searched from the first row not before the line
// last looked for (key): a document's hits mostly come in line order. Over rows that ascend the
// row found is FindLineRow's; at and key move on to the point.
inline int64_t NextLineRow(const uint8_t* bytes, uint32_t held, uint32_t point, uint32_t& at, uint32_t& key)
{
    const uint32_t line = LineOf(point);
    if (line < key || at > held) {
        at = 0;
    } else if (const uint64_t guess = uint64_t(at) + ((line - key) >> 8);
               guess < held && wirow::GetU32(bytes + static_cast<size_t>(guess) * SPageIndexRow::kSize) == line) {
        // The rows of a page's lines mostly lie as far apart as the lines: the line is looked
        // for there first. Found, it is the search's row (the rows ascend, none before at is
        // the line).
        at = static_cast<uint32_t>(guess);
        key = line;
        return int64_t(guess);
    }
    const uint32_t k = FirstRowNotBefore(bytes, at, held, line);
    at = k;
    key = line;
    return k < held && wirow::GetU32(bytes + static_cast<size_t>(k) * SPageIndexRow::kSize) == line ? int64_t(k) : -1;
}

// Widens the lines i..j of a range by more lines, taken one before and one after in turn, the
// first before; a side that runs out (line 0, line last) leaves its turns to the other.
inline void WidenByLines(int& i, int& j, int last, uint32_t more)
{
    const uint64_t roomBefore = i > 0 ? uint64_t(i) : 0, roomAfter = j < last ? uint64_t(last - j) : 0;
    uint64_t before = (uint64_t(more) + 1) / 2, after = more / 2;
    if (roomBefore < before) {
        before = roomBefore;
        after = std::min<uint64_t>(roomAfter, more - before);
    } else if (roomAfter < after) {
        after = roomAfter;
        before = std::min<uint64_t>(roomBefore, more - after);
    }
    i -= static_cast<int>(before);
    j += static_cast<int>(after);
}

// The lines a page-less hit's range takes, as LinesRange widens them.
struct SLineWidening {
    explicit SLineWidening(uint32_t lines)
        : more(lines > 1 ? lines - 1 : 0), before((int64_t(more) + 1) / 2), after(more / 2)
    {
    }
    // The range of the lines widened from row at of a document's held rows (its last index
    // last); false when they run past the rows held. In closed form where neither side runs
    // out, which is most rows; a row by itself (alone) takes WidenByLines's steps, cheaper on a
    // one-hit list.
    bool Range(const uint8_t* bytes, uint32_t held, int last, int64_t at, bool alone, uint32_t& start,
               uint32_t& end) const
    {
        int64_t i = at - before, j = at + after;
        if (alone || i < 0 || j > last || j >= int64_t(held)) {
            int a = static_cast<int>(at), b = a;
            WidenByLines(a, b, last, more);
            if (a < 0 || b < 0 || static_cast<uint32_t>(a) >= held || static_cast<uint32_t>(b) >= held)
                return false;
            i = a;
            j = b;
        }
        start = wirow::GetU32(bytes + static_cast<size_t>(i) * SPageIndexRow::kSize);
        end = wirow::GetU32(bytes + static_cast<size_t>(j) * SPageIndexRow::kSize);
        return true;
    }
    uint32_t more;
    int64_t before, after; // WidenByLines's turns where neither side runs out
};

// A line point never has its low byte set: no line matches the mark.
constexpr uint32_t kNoLine = 0xFFFFFFFFu;

// The line a document's run of hits ranged last and its range.
struct SRunLine {
    uint32_t line = kNoLine, start = 0, end = 0;
    bool ranged = false; // a line was ranged in this run
};

// The ranges of hits k.. of a document's run of page-less hits, over the document's page rows
// (bytes, held of them, the last index last; ascend: they ascend, and the search goes on from at
// and key): each the range its hit gets alone, a hit on the line of the one before sharing its
// range by the line alone. point(k, p) gives hit k's point (a transcript hit's line its place's),
// false past the run; alone(k, start, end) gives the range where the rows cannot; put(k, start,
// end) takes each. Returns the hit after the run.
template <typename Point, typename Alone, typename Put>
size_t RunRanges(const uint8_t* bytes, uint32_t held, int last, bool ascend, uint32_t& at, uint32_t& key,
                 const SLineWidening& widening, size_t k, size_t count, SRunLine& line, Point point, Alone alone, Put put)
{
    for (; k < count; ++k) {
        uint32_t p = 0;
        if (!point(k, p))
            break;
        const uint32_t l = LineOf(p);
        if (l != line.line) {
            const int64_t row = ascend ? NextLineRow(bytes, held, p, at, key) : FindLineRow(bytes, held, p);
            if (row < 0 || !widening.Range(bytes, held, last, row, false, line.start, line.end))
                alone(k, line.start, line.end);
            line.line = l;
            line.ranged = true;
        }
        put(k, line.start, line.end);
    }
    return k;
}

uint32_t DerivedType(uint16_t page, uint32_t place)
{
    if (page == 0)
        return 1;
    switch (place >> 16) {
    case 0xFFFF:
        return 3;
    case 0xFFFE:
        return 4;
    case 0xFFFD:
        return 5;
    default:
        return 2;
    }
}

// The number of page-index rows from the speech's begin to its end.
ESCResult SpeechLines(IDocPageIndex& lines, const SSpeechIndexRow& speech, uint32_t& count)
{
    int begin = 0, end = 0;
    if (ESCResult r = lines.Find(speech.beginPoint, begin); r != ESCR_OK)
        return r;
    if (ESCResult r = lines.Find(speech.endPoint, end); r != ESCR_OK)
        return r;
    count = end >= begin ? static_cast<uint32_t>(end - begin + 1) : 0;
    return ESCR_OK;
}

} // namespace

CSearchClient::CRangesLockHold::CRangesLockHold(CSearchClient& client)
    : m_client(client), m_pPrevious(t_rangesLockedBy)
{
    m_client.m_mutex.Lock();
    t_rangesLockedBy = &m_client;
}

CSearchClient::CRangesLockHold::~CRangesLockHold()
{
    t_rangesLockedBy = m_pPrevious;
    m_client.m_mutex.Unlock();
}

void CSearchClient::SetHitRangeOptions(uint32_t lines, uint32_t speeches, bool wholePage, uint32_t horizontalMargin,
                                       uint32_t verticalMargin, uint32_t units, bool wholeViewerPage,
                                       bool snapToSpeeches)
{
    m_nLines = lines;
    m_nSpeeches = speeches;
    m_bWholePage = wholePage;
    m_nHorizontalMargin = horizontalMargin;
    m_nVerticalMargin = verticalMargin;
    m_nUnits = units;
    m_bWholeViewerPage = wholeViewerPage;
    m_bSnapToSpeeches = snapToSpeeches;
}

void CSearchClient::SetSearchValues(uint32_t first, uint32_t second)
{
    m_nSearchValue1 = first;
    m_nSearchValue2 = second;
}

std::shared_ptr<IDocPageIndex> CSearchClient::RangePageIndex(uint32_t docId)
{
    if (!m_rangeViews.kept)
        return GetDocPageIndex(docId);
    KeptPageIndex(docId);
    return m_rangeViews.pages;
}

IDocPageIndex* CSearchClient::KeptPageIndex(uint32_t docId)
{
    if (!m_rangeViews.havePages || m_rangeViews.pageDoc != docId) {
        m_rangeViews.pages = GetDocPageIndex(docId);
        m_rangeViews.pageDoc = docId;
        m_rangeViews.havePages = true;
        m_rangeViews.pageRows = 0;
        m_rangeViews.pageBytes = m_rangeViews.pages ? m_rangeViews.pages->RowBytes(m_rangeViews.pageRows) : nullptr;
    }
    return m_rangeViews.pages.get();
}

void CSearchClient::KeepLines(uint32_t docId)
{
    // The main index's rows straight from its tables: making and dropping a view a document
    // costs more than most documents' ranges. A supplemental document's view, and any failure,
    // are HitRange's to meet.
    SRangeViews& v = m_rangeViews;
    v.haveLines = true;
    v.lineDoc = docId;
    v.lineBytes = nullptr;
    v.lineRows = 0;
    v.lineAt = 0;
    v.lineKey = 0;
    v.lineOrder = 0;
    // The two tables' bytes are taken once a writer's run, not through their rows' calls a
    // document (nothing reads their cursors).
    if (!v.haveTables) {
        v.haveTables = true;
        v.lookBytes = MainDocRowBytes(m_pageLookup.get(), 0, UINT32_MAX, v.lookRows);
        v.indexBytes = MainDocRowBytes(m_pageIndex.get(), 0, UINT32_MAX, v.indexRows);
        v.snapshotEmpty = m_snapshot && m_snapshot->Empty();
    }
    if (m_snapshot && (v.snapshotEmpty || !m_snapshot->GetDocPageIndex(docId)) && v.indexBytes && docId < v.lookRows) {
        const SLookPageRow rows = TRowCodec<SLookPageRow>::Decode(v.lookBytes + size_t(docId) * SLookPageRow::kSize);
        // The document's rows first..last that the index has, as MainDocRowBytes takes them.
        if (rows.first < v.indexRows && rows.last >= rows.first) {
            v.lineRows = std::min(rows.last, v.indexRows - 1) - rows.first + 1;
            v.lineBytes = v.indexBytes + size_t(rows.first) * SPageIndexRow::kSize;
        }
        v.lineLast = DocLastIndex(rows.first, rows.last);
    }
}

uint32_t CSearchClient::RangeRowStart(const SResultSetRow& row)
{
    return IsTranscriptType(row.docType) ? (row.start & ~0xFF00u) | (row.place & 0xFF00u) : row.start;
}

void CSearchClient::KeepRows(uint32_t docId, bool sole)
{
    SRangeViews& v = m_rangeViews;
    if (!v.haveLines || v.lineDoc != docId)
        KeepLines(docId);
    // The rows' order is looked at on a short document's first hit (about what one search of
    // them costs, in mispredicted steps) unless the rows show it is the document's only hit
    // here; a longer document's first hit is searched for, and its order looked at only for a
    // second.
    constexpr uint32_t kOrderAtFirstHit = 256;
    if (v.lineBytes && (v.lineOrder == 1 || (v.lineOrder == 0 && !sole && v.lineRows <= kOrderAtFirstHit))) {
        // Looked at once while the tables stay loaded: a document's rows do not change, and a
        // common word's search meets most documents again.
        if (m_pageRowOrders.size() < v.lookRows)
            m_pageRowOrders.resize(v.lookRows, 0);
        uint8_t& order = m_pageRowOrders[docId];
        if (order == 0)
            order = RowsAscend(v.lineBytes, v.lineRows) ? 2 : 3;
        v.lineOrder = order;
    }
}

bool CSearchClient::LinesAlone() const
{
    // A page-less hit of one line, when lines alone are asked for, takes the range LinesRange
    // gives it from the kept document's page rows, read here without a call.
    return m_rangeViews.kept && !m_bWholePage && m_nSpeeches == 0 && !m_bSnapToSpeeches;
}

void CSearchClient::RangesOfRows(IWordHits::SHitResult* rows, size_t count, SLastRange& last, bool lastAlone)
{
    SRangeViews& v = m_rangeViews;
    const bool linesAlone = LinesAlone();
    const SLineWidening widening(m_nLines);
    auto keptRange = [&](const SResultSetRow& row, bool sole, uint32_t& start, uint32_t& end) {
        KeepRows(row.localId, sole);
        const uint8_t* bytes = v.lineBytes;
        const uint32_t held = v.lineRows;
        if (!bytes)
            return false;
        // The row LinesRange's search finds, the widening and the rows it takes.
        int64_t at = 0;
        if (v.lineOrder == 2) {
            at = NextLineRow(bytes, held, row.start, v.lineAt, v.lineKey);
        } else {
            at = FindLineRow(bytes, held, row.start);
            if (v.lineOrder == 0) {
                v.lineOrder = 1;
                if (at >= 0) {
                    v.lineAt = static_cast<uint32_t>(at);
                    v.lineKey = LineOf(row.start);
                }
            }
        }
        return at >= 0 && widening.Range(bytes, held, v.lineLast, at, true, start, end);
    };
    // The rows from k on of one document and type, page-less and no range rows, once the
    // document's rows and their order are known: what holds for all of them is checked once.
    // Returns the row after them.
    auto documentRun = [&](size_t k) {
        const uint32_t docId = rows[k].row.localId;
        const uint16_t docType = rows[k].row.docType;
        const bool transcript = IsTranscriptType(docType);
        SRunLine line;
        if (last.valid && last.docId == docId && last.docType == docType && last.place == 0)
            line = {last.line, last.start, last.end, false};
        k = RunRanges(
            v.lineBytes, v.lineRows, v.lineLast, v.lineOrder == 2, v.lineAt, v.lineKey, widening, k, count, line,
            [&](size_t j, uint32_t& point) {
                SResultSetRow& row = rows[j].row;
                if (row.localId != docId || row.docType != docType || row.page != 0)
                    return false;
                if (transcript) // a transcript row's line is its place's
                    row.start = RangeRowStart(row);
                point = row.start;
                return true;
            },
            [&](size_t j, uint32_t& start, uint32_t& end) { HitRange(rows[j].row, start, end); },
            [&](size_t j, uint32_t start, uint32_t end) {
                rows[j].row.rangeStart = start;
                rows[j].row.rangeEnd = end;
            });
        if (line.ranged)
            last = {true, docId, line.line, 0, line.start, line.end, docType};
        return k;
    };
    for (size_t k = 0; k < count;) {
        SResultSetRow& row = rows[k].row;
        // A document's lone row costs less row by row than set up as a run.
        if (linesAlone && k + 1 < count && row.page == 0 && row.docType != kRangeType &&
            rows[k + 1].row.localId == row.localId) {
            KeepRows(row.localId);
            if (v.lineBytes && v.lineOrder >= 2) {
                k = documentRun(k);
                continue;
            }
        }
        ++k;
        row.start = RangeRowStart(row);
        if (row.page != 0) {
            HitRange(row, row.rangeStart, row.rangeEnd);
            continue;
        }
        // The display range of a page-less hit follows from its document, its line, its type and
        // (for a range row) its place.
        const uint32_t line = LineOf(row.start), place = row.docType == kRangeType ? row.place : 0;
        if (!last.valid || last.docId != row.localId || last.line != line || last.docType != row.docType ||
            last.place != place) {
            // The next row here in another document: this one's only hit (a prefix's words' rows
            // put in order mostly come so), whose rows' order would not pay.
            const bool sole = k < count ? rows[k].row.localId != row.localId : lastAlone;
            if (!linesAlone || row.docType == kRangeType || !keptRange(row, sole, row.rangeStart, row.rangeEnd))
                HitRange(row, row.rangeStart, row.rangeEnd);
            last = {true, row.localId, line, place, row.rangeStart, row.rangeEnd, row.docType};
        }
        row.rangeStart = last.start;
        row.rangeEnd = last.end;
    }
}

std::shared_ptr<IDocSpeechIndex> CSearchClient::RangeSpeechIndex(uint32_t docId)
{
    if (!m_rangeViews.kept)
        return GetDocSpeechIndex(docId);
    if (!m_rangeViews.haveSpeeches || m_rangeViews.speechDoc != docId) {
        m_rangeViews.speeches = GetDocSpeechIndex(docId);
        m_rangeViews.speechDoc = docId;
        m_rangeViews.haveSpeeches = true;
    }
    return m_rangeViews.speeches;
}

ESCResult CSearchClient::GetHitRange(const SResultSetRow& row, uint32_t& start, uint32_t& end)
{
    InitSearch();
    return HitRange(row, start, end);
}

ESCResult CSearchClient::HitRange(const SResultSetRow& row, uint32_t& start, uint32_t& end)
{
    const uint32_t docId = row.localId;
    if (row.page != 0) {
        if (IsPseudoPage(row.place)) {
            start = end = row.start;
            return ViewerRange(docId, row, start, end);
        }
        // A word rectangle widened by half of each margin on each side.
        const uint32_t h = static_cast<uint16_t>(m_nHorizontalMargin / 2);
        const uint32_t v = static_cast<uint16_t>(m_nVerticalMargin / 2);
        uint32_t left = row.start & 0xFFFF, top = row.start >> 16;
        uint32_t right = row.place & 0xFFFF, bottom = row.place >> 16;
        left = h >= left ? 0 : left - h;
        top = v >= top ? 0 : top - v;
        if (h != 0 && right + h <= 0xFFFF)
            right += h;
        if (v != 0 && bottom + v <= 0xFFFF)
            bottom += v;
        start = left | top << 16;
        end = right | bottom << 16;
        return ESCR_OK;
    }
    start = LineOf(row.start);
    end = LineOf(row.start) | 0xFF;
    if (m_bWholePage)
        return WholePageRange(docId, row, start, end);
    if (m_nSpeeches == 0)
        return LinesRange(docId, row, start, end);
    return SpeechesRange(docId, row, m_nLines != 0, start, end);
}

ESCResult CSearchClient::WholePageRange(uint32_t docId, const SResultSetRow& row, uint32_t& start, uint32_t& end)
{
    std::shared_ptr<IDocPageIndex> lines;
    {
        CRangeMutexHold hold(m_mutex, this);
        lines = RangePageIndex(docId);
    }
    if (!lines)
        return ESCR_NO_DOC_INDEX;
    CRangeMutexHold hold(m_mutex, this);
    int i = 0, j = 0;
    if (ESCResult r = lines->Find(row.start, i); r != ESCR_OK)
        return r;
    j = i;
    if (row.docType == kRangeType && lines->Find(row.place, j) != ESCR_OK)
        return ESCR_VT_POINT_NOT_FOUND;
    uint32_t point = 0, other = 0;
    if (ESCResult r = lines->Get(i, point); r != ESCR_OK)
        return r;
    while (i > 0 && lines->Get(i - 1, other) == ESCR_OK && other >> 16 == point >> 16)
        --i;
    uint32_t endPoint = 0;
    if (ESCResult r = lines->Get(j, endPoint); r != ESCR_OK)
        return r;
    const int last = lines->GetLastIndex();
    while (j < last && lines->Get(j + 1, other) == ESCR_OK && other >> 16 == endPoint >> 16)
        ++j;
    uint32_t first = 0, final = 0;
    lines->Get(i, first);
    lines->Get(j, final);
    start = first;
    end = final;
    return ESCR_OK;
}

ESCResult CSearchClient::LinesRange(uint32_t docId, const SResultSetRow& row, uint32_t& start, uint32_t& end)
{
    CRangeMutexHold hold(m_mutex, this);
    // The writer asks this for hit after hit: the document's view and its rows' bytes, where the
    // index has them, are those it keeps, and the bytes answer without a call a row (the same
    // search and the same rows as Find and Get).
    std::shared_ptr<IDocPageIndex> asked;
    IDocPageIndex* lines = nullptr;
    uint32_t held = 0;
    const uint8_t* bytes = nullptr;
    if (m_rangeViews.kept) {
        lines = KeptPageIndex(docId); // no copy of the shared view a hit

        bytes = m_rangeViews.pageBytes;
        held = m_rangeViews.pageRows;
    } else if ((asked = GetDocPageIndex(docId))) {
        lines = asked.get();
        bytes = lines->RowBytes(held);
    }
    if (!lines)
        return ESCR_NO_DOC_INDEX;
    auto find = [&](uint32_t point, int& index) {
        if (!bytes)
            return lines->Find(point, index);
        const int64_t at = FindLineRow(bytes, held, point);
        if (at < 0)
            return ESCR_POINT_NOT_FOUND;
        index = static_cast<int>(at);
        return ESCR_OK;
    };
    auto get = [&](int index, uint32_t& linePoint) {
        if (!bytes)
            return lines->Get(index, linePoint);
        if (index < 0 || static_cast<uint32_t>(index) >= held)
            return ESCR_INVALID_ARGUMENT;
        linePoint = wirow::GetU32(bytes + static_cast<size_t>(index) * SPageIndexRow::kSize);
        return ESCR_OK;
    };
    int i = 0, j = 0;
    if (ESCResult r = find(row.start, i); r != ESCR_OK)
        return r;
    j = i;
    const bool range = row.docType == kRangeType;
    if (range && find(row.place, j) != ESCR_OK)
        return ESCR_VT_POINT_NOT_FOUND;
    const uint32_t own = range ? 0 : 1;
    WidenByLines(i, j, lines->GetLastIndex(), m_nLines > own ? m_nLines - own : 0);
    uint32_t first = 0, final = 0;
    if (ESCResult r = get(i, first); r != ESCR_OK)
        return r;
    if (ESCResult r = get(j, final); r != ESCR_OK)
        return r;
    start = first;
    end = final;
    if (!m_bSnapToSpeeches)
        return ESCR_OK;
    std::shared_ptr<IDocSpeechIndex> speeches = RangeSpeechIndex(docId);
    if (!speeches)
        return ESCR_OK;
    int k = 0;
    SSpeechIndexRow speech, other;
    if (speeches->Find(LineOf(start), k) == ESCR_OK && speeches->Get(k, speech) == ESCR_OK) {
        if ((speech.flags & kSpeechClosesPair) && k > 0)
            start = speeches->Get(k - 1, other) == ESCR_OK ? other.beginPoint : speech.beginPoint;
        else if (speech.flags & kSpeechOpensPair)
            start = speech.beginPoint;
    }
    if (speeches->Find(LineOf(end), k) == ESCR_OK && speeches->Get(k, speech) == ESCR_OK) {
        if (speech.flags & kSpeechOpensPair) {
            if (k < speeches->GetLastIndex())
                end = speeches->Get(k + 1, other) == ESCR_OK ? other.endPoint : speech.endPoint;
            else if (speech.flags & kSpeechClosesPair)
                end = speech.endPoint;
        } else if (speech.flags & kSpeechClosesPair) {
            end = speech.endPoint;
        }
    }
    return ESCR_OK;
}

ESCResult CSearchClient::SpeechesRange(uint32_t docId, const SResultSetRow& row, bool withinLines, uint32_t& start,
                                       uint32_t& end)
{
    CRangeMutexHold hold(m_mutex, this);
    std::shared_ptr<IDocSpeechIndex> speeches = RangeSpeechIndex(docId);
    if (!speeches)
        return ESCR_INDEX_EMPTY;
    std::shared_ptr<IDocPageIndex> lines;
    if (withinLines) {
        lines = RangePageIndex(docId);
        if (!lines)
            return ESCR_NO_DOC_INDEX;
    }
    const bool range = row.docType == kRangeType;
    int i = 0, j = 0;
    if (ESCResult r = speeches->Find(LineOf(row.start), i); r != ESCR_OK)
        return r;
    j = i;
    if (range) {
        if (ESCResult r = speeches->Find(LineOf(row.place), j); r != ESCR_OK)
            return r;
    }
    SSpeechIndexRow speech;
    if (ESCResult r = speeches->Get(i, speech); r != ESCR_OK)
        return r;
    const uint32_t wanted = 2 * m_nSpeeches;
    const int last = speeches->GetLastIndex();

    // Speeches within lines: the lines of the speeches taken so far.
    uint32_t total = 0;
    if (withinLines) {
        if (!range) {
            if (ESCResult r = SpeechLines(*lines, speech, total); r != ESCR_OK)
                return r;
            if (total > m_nLines)
                return LinesRange(docId, row, start, end);
        } else {
            SSpeechIndexRow endSpeech;
            int startLine = 0, speechBegin = 0, endLine = 0, speechEnd = 0;
            if (speeches->Get(j, endSpeech) != ESCR_OK || lines->Find(speech.beginPoint, speechBegin) != ESCR_OK ||
                lines->Find(row.start, startLine) != ESCR_OK || lines->Find(endSpeech.endPoint, speechEnd) != ESCR_OK ||
                lines->Find(row.place, endLine) != ESCR_OK)
                return ESCR_VT_POINT_NOT_FOUND;
            total = static_cast<uint32_t>(std::max(0, startLine - speechBegin) + std::max(0, speechEnd - endLine));
        }
    }
    uint32_t count = range ? static_cast<uint32_t>(j - i + 1) : 1;
    bool before = (speech.flags & kSpeechOpensPair) == 0;
    bool lastStepBefore = true;
    bool stepped = false;
    auto more = [&] { return withinLines ? total < m_nLines && count < wanted : count < wanted; };
    if (wanted > 1) {
        while (more()) {
            int taken = -1;
            if (before) {
                if (i > 0) {
                    taken = --i;
                } else if (j >= last) {
                    break;
                }
            } else {
                if (j < last) {
                    taken = ++j;
                } else if (i == 0) {
                    break;
                }
            }
            if (taken >= 0) {
                ++count;
                stepped = true;
                lastStepBefore = before;
                if (withinLines) {
                    SSpeechIndexRow took;
                    uint32_t n = 0;
                    if (speeches->Get(taken, took) == ESCR_OK && SpeechLines(*lines, took, n) == ESCR_OK)
                        total += n;
                }
            }
            if (before)
                before = i == 0 ? false : (count % 2 == 1 || count % 4 == 2);
            else
                before = j >= last ? true : !(count % 2 == 1 || count % 4 == 0);
        }
    }
    SSpeechIndexRow first, final;
    if (ESCResult r = speeches->Get(i, first); r != ESCR_OK)
        return r;
    if (ESCResult r = speeches->Get(j, final); r != ESCR_OK)
        return r;
    start = first.beginPoint;
    end = LineOf(final.endPoint);
    if (withinLines && stepped && total > m_nLines) {
        // Cut the side taken last back so that the range holds exactly the lines asked for.
        const int excess = static_cast<int>(total - m_nLines);
        int at = 0;
        uint32_t point = 0;
        if (lines->Find(lastStepBefore ? start : end, at) != ESCR_OK ||
            lines->Get(lastStepBefore ? at + excess : at - excess, point) != ESCR_OK)
            return ESCR_VT_POINT_NOT_FOUND;
        (lastStepBefore ? start : end) = point;
    }
    return ESCR_OK;
}

ESCResult CSearchClient::ViewerRange(uint32_t docId, const SResultSetRow& row, uint32_t& start, uint32_t& end)
{
    CRangeMutexHold hold(m_mutex, this);
    std::shared_ptr<IDocVTPageIndex> units = GetDocVTPageIndex(docId);
    if (!units)
        return ESCR_NO_DOC_INDEX;
    const uint32_t key = static_cast<uint32_t>(row.page) << 16 | (row.place & 0xFFFF);
    int u = 0;
    if (ESCResult r = units->Find(key, u); r != ESCR_OK)
        return r;
    const int last = units->GetLastIndex();
    SVTPageIndexRow unit, other;
    if (ESCResult r = units->Get(u, unit); r != ESCR_OK)
        return r;
    if (m_bWholeViewerPage) {
        int i = u, j = u;
        while (i > 0 && units->Get(i - 1, other) == ESCR_OK && other.key >> 16 == unit.key >> 16)
            --i;
        while (j < last && units->Get(j + 1, other) == ESCR_OK && other.key >> 16 == unit.key >> 16)
            ++j;
        start = row.start;
        end = row.start;
        if (i != u && units->Get(i, other) == ESCR_OK)
            start = other.value;
        if (j != u && units->Get(j, other) == ESCR_OK)
            end = other.value;
        return ESCR_OK;
    }
    int i = u, j = u;
    if (m_nUnits != 0) {
        uint32_t count = 1;
        bool after = true;
        while (count < m_nUnits && (i > 0 || j < last)) {
            if (after && j < last) {
                ++j;
                ++count;
            } else if (!after && i > 0) {
                --i;
                ++count;
            }
            after = !after;
        }
    } else if (j < last) {
        ++j;
    }
    // In the last unit with no units asked for, the range is that unit's value at both ends.
    SVTPageIndexRow first, final;
    if (ESCResult r = units->Get(i, first); r != ESCR_OK)
        return r;
    if (ESCResult r = units->Get(j, final); r != ESCR_OK)
        return r;
    start = first.value;
    end = final.value;
    return ESCR_OK;
}

ESCResult CSearchClient::GetWheelRowHitRange(const SWordWheelRowEx& wheelRow, uint32_t& start, uint32_t& end)
{
    if (!IsOpen())
        return ESCR_DB_NOT_OPEN;
    const uint32_t type = DerivedType(wheelRow.page, wheelRow.place);
    uint32_t docId = 0;
    bool found = false;
    if (ResolveDocId(type, wheelRow.localId, docId, found) != ESCR_OK || !found)
        return ESCR_DB_QUERY_FAILED;
    SResultSetRow row;
    row.localId = docId;
    row.docType = static_cast<uint16_t>(type);
    row.page = wheelRow.page;
    row.start = wheelRow.position;
    row.place = wheelRow.place;
    GetHitRange(row, start, end);
    return ESCR_OK;
}

ESCResult CSearchClient::CalculateHitRanges(CSearchResultSet* table)
{
    if (!IsOpen())
        return ESCR_DB_NOT_OPEN;
    if (!table)
        return ESCR_NO_RESULT_SET;
    InitSearch();
    CRangeViewsHold views(m_rangeViews);
    bool havePrevious = false, found = false;
    uint32_t previousLocal = 0, previousType = 0, docId = 0;
    const uint32_t n = table->GetCount();
    for (uint32_t k = 0; k < n; ++k) {
        SResultSetRow row = table->GetAt(k).Get();
        if (!havePrevious || row.localId != previousLocal || row.docType != previousType) {
            const uint32_t type = row.docType == kRangeType ? 1 : 2;
            if (ResolveDocId(type, row.localId, docId, found) != ESCR_OK)
                found = false;
            havePrevious = true;
            previousLocal = row.localId;
            previousType = row.docType;
        }
        if (!found)
            continue;
        const uint32_t localId = row.localId;
        row.localId = docId;
        HitRange(row, row.rangeStart, row.rangeEnd);
        row.localId = localId;
        table->SetAt(k, row);
    }
    return ESCR_OK;
}

ESCResult CSearchClient::FindSpeech(uint32_t docId, uint16_t page, uint32_t point, int& index)
{
    CRangeMutexHold hold(m_mutex, this);
    std::shared_ptr<IDocSpeechIndex> speeches = GetDocSpeechIndex(docId);
    if (!speeches)
        return ESCR_INDEX_EMPTY;
    const uint32_t key = page != 0 ? static_cast<uint32_t>(page) << 16 : LineOf(point);
    return speeches->Find(key, index);
}

void CSearchClient::WriteMainRows(CMainHitRangeRow& list, const uint8_t* data, uint64_t held, uint32_t count,
                                  IWordHits::SHitResult* rows, uint8_t* to, bool after, SLastRange& last, bool& ordered,
                                  bool (*follows)(const SResultSetRow&, const SResultSetRow&))
{
    SRangeViews& v = m_rangeViews;
    const bool linesAlone = LinesAlone();
    const SLineWidening widening(m_nLines);
    const uint32_t wordId = list.WordId();
    auto hitAt = [&](size_t k) { return TRowCodec<SWordIndexRow>::Decode(data + k * SWordIndexRow::kSize); };
    bool inOrder = ordered;
    SResultSetRow before;
    if (after)
        before = TRowCodec<SResultSetRow>::Decode(to - SResultSetRow::kSize);
    // Rows k..end-1 as the list fills them, ranged by RangesOfRows and encoded.
    // The document row looked up for k's document, handed on so that it is not looked up again.
    CMainHitRangeRow::SDocMemo memo;
    auto byRows = [&](uint32_t k, uint32_t end) {
        list.FillHitResults(data, held, k, end - k, rows + k, this, &memo);
        RangesOfRows(rows + k, end - k, last, end < count);
        for (uint32_t j = k; j < end; ++j) {
            SResultSetRow& row = rows[j].row;
            row.localId = rows[j].localId;
            row.EncodeTo(to + size_t(j) * SResultSetRow::kSize);
            if (inOrder && (after || j > 0) && !follows(row, before))
                inOrder = false;
            before = row;
        }
    };
    // The row after k's document's rows.
    auto runEnd = [&](uint32_t k, uint32_t docId) {
        while (k < count && wirow::GetU32(data + size_t(k) * SWordIndexRow::kSize) == docId)
            ++k;
        return k;
    };
    for (uint32_t k = 0; k < count;) {
        const SWordIndexRow first = hitAt(k);
        const uint32_t docId = first.docId;
        memo.have = true;
        memo.docId = docId;
        memo.doc = WriterDocRow(docId);
        const std::optional<SLookDocIdRow>& doc = memo.doc;
        // Where RangesOfRows would take the document's rows in one loop (its run), they are
        // taken here from the hits themselves; any other rows are filled as the list fills them
        // and given to RangesOfRows.
        bool run = linesAlone && first.page == 0 && k + 1 < count && hitAt(k + 1).docId == docId && doc &&
                   doc->docType != kRangeType;
        if (run) {
            KeepRows(docId);
            run = v.lineBytes && v.lineOrder >= 2;
        }
        if (!run) {
            const uint32_t end = runEnd(k + 1, docId);
            byRows(k, end);
            k = end;
            continue;
        }
        const uint16_t docType = doc->docType;
        const bool transcript = IsTranscriptType(docType);
        SRunLine line;
        if (last.valid && last.docId == docId && last.docType == docType && last.place == 0)
            line = {last.line, last.start, last.end, false};
        SResultSetRow row;
        row.wordId = wordId;
        row.localId = doc->localId;
        row.docType = docType;
        row.page = 0;
        // The run's rows follow the row before as a whole when the first does; among themselves
        // (one document, one kind, no page) when their starts do not fall.
        bool firstRow = true;
        const size_t past = RunRanges(
            v.lineBytes, v.lineRows, v.lineLast, v.lineOrder == 2, v.lineAt, v.lineKey, widening, k, count, line,
            [&](size_t j, uint32_t& point) {
                const SWordIndexRow hit = hitAt(j);
                if (hit.docId != docId || hit.page != 0)
                    return false;
                row.start = hit.position;
                row.place = hit.place;
                if (transcript) // a transcript hit's line is its place's
                    row.start = RangeRowStart(row);
                point = row.start;
                return true;
            },
            [&](size_t, uint32_t& start, uint32_t& end) {
                SResultSetRow alone = row;
                alone.localId = docId; // the index's id, as RangesOfRows's rows hold it
                alone.rangeStart = alone.rangeEnd = 0;
                HitRange(alone, start, end);
            },
            [&](size_t j, uint32_t start, uint32_t end) {
                row.rangeStart = start;
                row.rangeEnd = end;
                row.EncodeTo(to + j * SResultSetRow::kSize);
                if (firstRow) {
                    if (inOrder && (after || j > 0) && !follows(row, before))
                        inOrder = false;
                    firstRow = false;
                } else if (row.start < before.start) {
                    inOrder = false;
                }
                before.start = row.start;
            });
        before = row;
        if (line.ranged)
            last = {true, docId, line.line, 0, line.start, line.end, docType};
        k = static_cast<uint32_t>(past);
        // A row with a page stops the run, as in RangesOfRows: the document's rows from it on
        // are RangesOfRows's.
        if (k < count && hitAt(k).docId == docId) {
            const uint32_t end = runEnd(k + 1, docId);
            byRows(k, end);
            k = end;
        }
    }
    ordered = inOrder;
}
