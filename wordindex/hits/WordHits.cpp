/*
 * Represents the hits of words, narrows them to sets of documents and turns them into result rows.
 * A main word's hits are a first and last row in the word index table, read through
 * IWordIndexFiles when asked for; a supplemental word's hits are locators in memory, passed on
 * with their owner. FilterInto tests documents against DocumentSet, which splits its ids between a
 * bitmap and a hash table, and appends what survives to a list. Proximity searches take one-hit
 * ranges through AddHit, whose main ranges come from per-thread blocks. Word wheels in memory tie
 * their rows to documents by runs.
 */
#include "wordindex/hits/WordHits.h"

#include "fileutil/xml/XMLDoc.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <istream>
#include <iterator>
#include <new>
#include <ostream>

// The text is an expression evaluated only when the level is logged, so callers can build strings
// in it without paying for them otherwise.
#define HITS_REPORT(level, text)                                                                                       \
    do {                                                                                                               \
        if (CXLogEnabled(level))                                                                                       \
            CXLogPP((level), (std::string(text) + CXLogLocation("MainHitRangeRow", __LINE__, __PRETTY_FUNCTION__)).c_str()); \
    } while (0)

namespace {

// With a = {1, 2, 3} and b = {2}, exclude 1 keeps 1 and 3, while any other value keeps 2. Without
// b only the first set counts, whatever exclude says.
bool Accepted(uint32_t docId, const DocumentSet& a, const DocumentSet* b, int exclude)
{
    if (!a.count(docId))
        return false;
    if (!b)
        return true;
    const bool inB = b->count(docId) != 0;
    return exclude == 1 ? !inB : inB;
}

// A decimal attribute; 0 when absent or not a number.
uint32_t DecimalAttribute(const IXMLDOMNodePtr& node, const char* name)
{
    const std::string text = static_cast<const char*>(XMLDoc::GetAttributeValue(node, name));
    uint32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits that fit in 32 bits: "12" gives 12, while "12x" and
    // "4294967296" give 0.
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

[[noreturn]] void ChildNotFound(int line) { throw CCXException(0, "XML child node not found", "", "XmlNode", line); }

} // namespace

// --- document sets ---

namespace {
// A bitmap of up to this many words (64 Ki ids, 8 KiB) is always taken; a larger one while it
// costs at most 32 bytes a member.
constexpr size_t kFreeWords = 1024;
// A word takes 8 bytes, so 4 words a member are the 32 bytes allowed. A bitmap of 2048 words is
// accepted from 511 members on.
bool DenseAffordable(size_t words, size_t members) { return words <= kFreeWords || words <= 4 * (members + 1); }
} // namespace

// Tries to grow the bitmap until it covers the id, and returns false with nothing changed when
// that would cost too much for the number of members. The id must lie past the present bitmap, or
// the resize could cut words off.
bool DocumentSet::Widen(uint32_t id, size_t members)
{
    const size_t needed = size_t(id >> 6) + 1;
    // Rounding up to a power of two spares repeated growth; the exact size is the fallback. Id
    // 100000 needs 1563 words: with 511 members it gets 2048, with 390 to 510 exactly 1563, and
    // with fewer it is refused.
    size_t words = std::bit_ceil(needed);
    if (!DenseAffordable(words, members))
        words = needed;
    if (!DenseAffordable(words, members))
        return false;
    m_bits.resize(words, 0);
    // The table holds only ids past the bitmap: those it now covers move over.
    if (m_nUsed != 0)
        TakeSparse([&](uint32_t held) {
            if (held < DenseEnd()) {
                m_bits[held >> 6] |= uint64_t(1) << (held & 63);
                // No test for a bit already set is needed: the table holds an id once, and the
                // words it moves into have just been added as zeros.
                ++m_nDense;
            } else {
                SparseInsert(held);
            }
        });
    return true;
}

// Counts the bitmap's members afresh, for callers that have changed whole words at a time and so
// lost track of single ids.
void DocumentSet::CountDense()
{
    m_nDense = 0;
    for (uint64_t word : m_bits)
        m_nDense += static_cast<size_t>(std::popcount(word));
}

// Adds an id to the hash table by linear probing and tells whether it was new. Slot value 0 means
// empty, so id 0 must never come here; it belongs in the bitmap, which Widen never refuses for ids
// below 65536.
bool DocumentSet::SparseInsert(uint32_t id)
{
    // The table stays at most half full, so a probe always meets an empty slot and ends. Sizes are
    // powers of two, as the index mask below requires; with m_nReserve at 100 the first table gets
    // 256 slots, the first doubling of 16 to reach 200.
    if ((m_nUsed + 1) * 2 > m_slots.size()) {
        size_t capacity = m_slots.empty() ? 16 : m_slots.size() * 2;
        while (capacity < 2 * m_nReserve)
            capacity *= 2;
        Rehash(capacity);
    }
    for (size_t i = Home(id);; i = (i + 1) & (m_slots.size() - 1)) {
        if (m_slots[i] == id)
            return false;
        if (m_slots[i] == 0) {
            m_slots[i] = id;
            ++m_nUsed;
            return true;
        }
    }
}

void DocumentSet::Rehash(size_t capacity)
{
    std::vector<uint32_t> old(capacity, 0);
    old.swap(m_slots);
    // The shift ends at 64 less the base-2 logarithm of the capacity. For 16 slots it is 60, and a
    // 64-bit value shifted right by 60 leaves 0 to 15.
    m_nShift = 64;
    for (size_t c = capacity; c > 1; c /= 2)
        --m_nShift;
    // The count restarts at zero because SparseInsert counts each id again. That call does not
    // grow the table in turn when the capacity has at least doubled, as it has when SparseInsert
    // asks for it.
    m_nUsed = 0;
    for (uint32_t id : old)
        if (id != 0)
            SparseInsert(id);
}

void DocumentSet::merge(const DocumentSet& other)
{
    if (other.m_bits.size() > m_bits.size()) {
        // Empty words at the end of the other bitmap are left out, so that rounding there does not
        // make this one larger than its ids need.
        size_t used = other.m_bits.size();
        while (used > m_bits.size() && other.m_bits[used - 1] == 0)
            --used;
        // The id passed is the last one of the last used word: 3 words give 191. The member count
        // is an upper bound, as ids in both sets are counted twice. Widen may refuse, and the ids
        // beyond this bitmap are then inserted singly below.
        if (used > m_bits.size())
            Widen(static_cast<uint32_t>(used * 64 - 1), size() + other.size());
    }
    const size_t common = std::min(m_bits.size(), other.m_bits.size());
    for (size_t w = 0; w < common; ++w)
        m_bits[w] |= other.m_bits[w];
    CountDense();
    // Each step takes the lowest set bit and clears it with word & (word - 1). Bit 5 of word 2 is
    // id 133.
    for (size_t w = common; w < other.m_bits.size(); ++w)
        for (uint64_t word = other.m_bits[w]; word != 0; word &= word - 1)
            insert(static_cast<uint32_t>(w * 64 + static_cast<unsigned>(std::countr_zero(word))));
    for (uint32_t id : other.m_slots)
        if (id != 0)
            insert(id);
}

void DocumentSet::KeepCommon(const DocumentSet& other)
{
    const size_t common = std::min(m_bits.size(), other.m_bits.size());
    for (size_t w = 0; w < common; ++w)
        m_bits[w] &= other.m_bits[w];
    // Past the other's bitmap its ids are in its table.
    for (size_t w = common; w < m_bits.size(); ++w) {
        uint64_t kept = 0;
        for (uint64_t word = m_bits[w]; word != 0; word &= word - 1) {
            const unsigned bit = static_cast<unsigned>(std::countr_zero(word));
            if (other.count(static_cast<uint32_t>(w * 64 + bit)))
                kept |= uint64_t(1) << bit;
        }
        m_bits[w] = kept;
    }
    // The bits were cleared by whole words, so the count is renewed. The ids in this set's own
    // table are checked next through count, since the other set may hold them in either form.
    CountDense();
    if (m_nUsed != 0)
        TakeSparse([&](uint32_t id) {
            if (other.count(id))
                SparseInsert(id);
        });
}

// --- main ranges ---

namespace {

// The rows of a range that its table holds, read straight from the table's bytes: a range of a
// damaged file may reach past the end, and its rows from there on are none.
struct SRangeRows {
    const uint8_t* data = nullptr;
    uint64_t first = 0;
    uint64_t end = 0; // past the last row held

    // Turns an inclusive range into a half-open one cut to the table. With 100 rows, 95 to 120
    // becomes 95 up to 100, and 150 to 160 becomes empty with end equal to first. The sum is made
    // in 64 bits so that a last row of UINT32_MAX does not wrap to 0.
    SRangeRows(TLookupTable<SWordIndexRow>& table, uint32_t firstRow, uint32_t lastRow)
    {
        const uint64_t count = table.GetCount();
        data = count ? table.GetData() : nullptr;
        first = firstRow;
        end = lastRow < firstRow ? first : std::min<uint64_t>(uint64_t(lastRow) + 1, count);
        if (end < first)
            end = first;
    }
    const uint8_t* Row(uint64_t i) const { return data + i * SWordIndexRow::kSize; }
    uint32_t DocId(uint64_t i) const { return wirow::GetU32(Row(i)); }
};

} // namespace

namespace {
// A range of this many rows or fewer (a kept hit is one) reads its rows: finding its runs costs more.
constexpr uint64_t kFewRows = 8;
} // namespace

void CMainHitRangeRow::FilterInto(const DocumentSet& a, WordHitsList& out, IWordIndexFiles* files,
                                  const DocumentSet* b, int exclude)
{
    const IWordIndexFiles::SWordRuns* runs = files ? files->GetWordRuns(m_nWordId, m_nFirst, m_nLast) : nullptr;
    // The table is fetched only when there are no runs to supply it. The shared pointer must live
    // to the end of the method, because the rows are read straight from the table's memory.
    std::shared_ptr<TLookupTable<SWordIndexRow>> held = runs || !files ? nullptr : files->GetWordIndexFile(m_nWordId);
    TLookupTable<SWordIndexRow>* table = runs ? runs->table.get() : held.get();
    if (!table)
        return;
    const SRangeRows rows(*table, m_nFirst, m_nLast);
    // A list's rows come document by document: each run is decided once, and the accepted
    // neighbouring runs make one range.
    bool open = false;
    uint64_t start = 0;
    // For rows 10 to 13 of documents 5, 5, 7, 9 with 5 and 9 accepted, the run at 10 opens a
    // range, the run at 12 closes it as 10 to 11, and the run at 13 opens another that is written
    // after the loop. Since runs adjoin, i - 1 is the last row of the accepted run before.
    auto decide = [&](uint64_t i, uint64_t, uint32_t docId) {
        if (Accepted(docId, a, b, exclude)) {
            if (!open)
                start = i;
            open = true;
        } else if (open) {
            out.push_back(std::make_shared<CMainHitRangeRow>(m_nWordId, static_cast<uint32_t>(start),
                                                             static_cast<uint32_t>(i - 1)));
            open = false;
        }
    };
    if (runs && rows.end - rows.first > kFewRows) {
        runs->ForEachRun(rows.first, rows.end, decide);
    } else {
        for (uint64_t i = rows.first; i < rows.end;) {
            const uint32_t docId = rows.DocId(i);
            uint64_t next = i + 1;
            while (next < rows.end && rows.DocId(next) == docId)
                ++next;
            decide(i, next, docId);
            i = next;
        }
    }
    if (!open)
        return;
    // Every hit kept: the list itself stands for them, no copy of it (a list is never changed).
    if (start == m_nFirst && rows.end - 1 == m_nLast && (out.empty() || out.back().get() != this))
        if (WordHitsPtr self = weak_from_this().lock()) {
            // The lock fails for an object that no shared pointer owns, such as the temporary in
            // CMainLocatableWord::GetHitsInDocuments. The code then falls through and makes a new
            // range.
            out.push_back(std::move(self));
            return;
        }
    out.push_back(std::make_shared<CMainHitRangeRow>(m_nWordId, static_cast<uint32_t>(start),
                                                     static_cast<uint32_t>(rows.end - 1)));
}

void CMainHitRangeRow::CollectDocuments(DocumentSet& set, IWordIndexFiles* files)
{
    const IWordIndexFiles::SWordRuns* runs = files ? files->GetWordRuns(m_nWordId, m_nFirst, m_nLast) : nullptr;
    std::shared_ptr<TLookupTable<SWordIndexRow>> held = runs || !files ? nullptr : files->GetWordIndexFile(m_nWordId);
    TLookupTable<SWordIndexRow>* table = runs ? runs->table.get() : held.get();
    if (!table)
        return;
    const SRangeRows rows(*table, m_nFirst, m_nLast);
    if (runs && rows.end - rows.first > kFewRows) {
        runs->ForEachRun(rows.first, rows.end, [&](uint64_t, uint64_t, uint32_t docId) { set.insert(docId); });
        return;
    }
    // Neighbouring rows of one document lead to one insert. The flag is needed because previous
    // starts at 0, which a first row of document 0 would otherwise match and be left out.
    bool any = false;
    uint32_t previous = 0;
    for (uint64_t i = rows.first; i < rows.end; ++i) {
        const uint32_t docId = rows.DocId(i);
        if (!any || docId != previous)
            set.insert(docId);
        any = true;
        previous = docId;
    }
}

void CMainHitRangeRow::GetHitAt(uint32_t index, SWordIndexRow& hit, IWordIndexFiles* files)
{
    hit = SWordIndexRow{};
    std::shared_ptr<TLookupTable<SWordIndexRow>> table = files ? files->GetWordIndexFile(m_nWordId) : nullptr;
    // The index counts from m_nFirst, so index 3 of a range starting at row 10 is row 13. The sum
    // is kept in 64 bits and refused past UINT32_MAX, as a wrapped value would name an unrelated
    // row.
    const uint64_t at = uint64_t(m_nFirst) + index;
    if (!table || at > UINT32_MAX)
        return;
    if (TRowPtr<SWordIndexRow> row = table->GetAt(static_cast<uint32_t>(at)))
        hit = row.Get();
}

void CMainHitRangeRow::GetHits(std::vector<SWordIndexRow>& out, IWordIndexFiles* files)
{
    const uint32_t n = GetCount();
    std::shared_ptr<TLookupTable<SWordIndexRow>> table = files && n ? files->GetWordIndexFile(m_nWordId) : nullptr;
    out.reserve(out.size() + n);
    // As GetHitAt: an empty hit for a row the table lacks.
    const uint64_t held = table ? SRangeRows(*table, m_nFirst, m_nLast).end : m_nFirst;
    const uint8_t* data = table && held > m_nFirst ? table->GetData() : nullptr;
    for (uint64_t at = m_nFirst; at < uint64_t(m_nFirst) + n; ++at)
        out.push_back(at < held ? TRowCodec<SWordIndexRow>::Decode(data + at * SWordIndexRow::kSize) : SWordIndexRow{});
}

void CMainHitRangeRow::GetHitResultAt(uint32_t index, SResultSetRow& row, uint32_t& localId, IWordIndexFiles* files)
{
    row.rangeStart = 0;
    row.rangeEnd = 0;
    auto clear = [&] {
        localId = 0;
        row.localId = 0;
        row.docType = 0;
        row.page = 0;
        row.start = 0;
        row.place = 0;
    };
    std::shared_ptr<TLookupTable<SWordIndexRow>> table = files ? files->GetWordIndexFile(m_nWordId) : nullptr;
    const uint64_t at = uint64_t(m_nFirst) + index;
    TRowPtr<SWordIndexRow> hitRow = table && at <= UINT32_MAX ? table->GetAt(static_cast<uint32_t>(at)) : TRowPtr<SWordIndexRow>();
    if (!hitRow) {
        HITS_REPORT(CXLOG_ERROR, "Index out of range, " + std::to_string(index));
        clear();
        return;
    }
    const SWordIndexRow hit = hitRow.Get();
    // A row was found, so files cannot be null from here on.
    std::optional<SLookDocIdRow> doc = files->GetDocRow(hit.docId);
    if (!doc) {
        HITS_REPORT(CXLOG_ERROR, "Word index document id out of range, " + std::to_string(hit.docId));
        clear();
        return;
    }
    // Two document numbers leave this method: localId receives the number from the document row,
    // while row.localId receives the id that the word index stores.
    localId = doc->localId;
    row.localId = hit.docId;
    row.docType = doc->docType;
    row.page = hit.page;
    row.start = hit.position;
    row.place = hit.place;
    row.wordId = m_nWordId;
}

const uint8_t* CMainHitRangeRow::HeldRows(IWordIndexFiles* files, std::shared_ptr<TLookupTable<SWordIndexRow>>& table,
                                          uint64_t& held)
{
    // The caller gets the table's shared pointer along with the address and must keep it for as
    // long as it reads the rows.
    table = files ? files->GetWordIndexFile(m_nWordId) : nullptr;
    return HeldRowsOf(table.get(), held);
}

const uint8_t* CMainHitRangeRow::HeldRowsOf(TLookupTable<SWordIndexRow>* table, uint64_t& held) const
{
    // The subtraction cannot go below zero, because SRangeRows never sets its end before its first
    // row. The returned address is that of row m_nFirst, so callers index from 0.
    held = table ? SRangeRows(*table, m_nFirst, m_nLast).end - m_nFirst : 0;
    return held > 0 ? table->GetData() + uint64_t(m_nFirst) * SWordIndexRow::kSize : nullptr;
}

void CMainHitRangeRow::GetHitResults(uint32_t count, HitResults& out, IWordIndexFiles* files)
{
    std::shared_ptr<TLookupTable<SWordIndexRow>> table;
    uint64_t held = 0;
    const uint8_t* data = count ? HeldRows(files, table, held) : nullptr;
    // Filled in place (a push a hit costs more than the row), every field of each row written.
    const size_t base = out.size();
    out.resize(base + count);
    // The address is taken after the resize, which may move the results. Rows the table lacks
    // still get an entry, so exactly count results are appended.
    FillHitResults(data, held, 0, count, out.data() + base, files);
}

namespace {

// A main hit's result row, every field written; the document row looked up only when the hit's
// document is not the one before.
void FillMainHitResult(const SWordIndexRow& hit, uint32_t wordId, IWordHits::SHitResult& result,
                       IWordIndexFiles* files, CMainHitRangeRow::SDocMemo& m)
{
    // Hits mostly follow each other by document, so one remembered row serves many. A failed
    // look-up is remembered too: have is set even when doc is empty, and the next hit of that
    // document is not looked up again.
    if (!m.have || hit.docId != m.docId) {
        m.doc = files->GetDocRow(hit.docId);
        m.docId = hit.docId;
        m.have = true;
    }
    if (!m.doc) {
        HITS_REPORT(CXLOG_ERROR, "Word index document id out of range, " + std::to_string(hit.docId));
        result = IWordHits::SHitResult{};
        return;
    }
    SResultSetRow& row = result.row;
    result.localId = m.doc->localId;
    row.localId = hit.docId;
    row.docType = m.doc->docType;
    row.page = hit.page;
    row.start = hit.position;
    row.place = hit.place;
    row.wordId = wordId;
    row.rangeStart = 0;
    row.rangeEnd = 0;
}

} // namespace

void CMainHitRangeRow::FillHitResults(const uint8_t* data, uint64_t held, uint32_t from, uint32_t count, SHitResult* to,
                                      IWordIndexFiles* files, SDocMemo* memo)
{
    SDocMemo own;
    // A caller that fills one list in several calls can pass its own memo to carry the last
    // document across them. A memo belongs to one index, since the same id may mean another
    // document elsewhere.
    SDocMemo& m = memo ? *memo : own;
    for (uint32_t index = from; index < from + count; ++index) {
        // The index counts rows from the start of the range, but the output starts at to[0]: from
        // 100 and count 50 fill to[0] up to to[49].
        SHitResult& result = to[index - from];
        if (!data || index >= held) {
            HITS_REPORT(CXLOG_ERROR, "Index out of range, " + std::to_string(index));
            result = SHitResult{};
            continue;
        }
        FillMainHitResult(TRowCodec<SWordIndexRow>::Decode(data + uint64_t(index) * SWordIndexRow::kSize), m_nWordId,
                          result, files, m);
    }
}

namespace {

// The one-hit ranges of a proximity search come by the thousand and mostly go together, with the
// search's result: they are carved out of blocks of their own, a block freed when the last range
// in it is, in place of an allocation each, which the allocator's free lists hold too few of.
// While a thread carves from a block, the block's users stand at kCarving less the ranges freed
// so far (any thread may free one): carving counts nothing shared, and the thread takes off what it
// did not carve when it lets the block go, so the users are then the ranges still held.
struct SHitBlock {
    static constexpr size_t kBytes = 16 * 1024;
    static constexpr size_t kLargest = 256; // a range and its counts fit in this, with room to spare
    // The number only has to exceed the ranges a block has room for, so that frees alone cannot
    // bring users to zero while the thread still carves.
    static constexpr size_t kCarving = size_t(1) << 48; // more than a block can ever hold
    std::atomic<size_t> users{kCarving};
    size_t used = 0;    // by the carving thread only
    size_t carved = 0;  // ranges carved, by the carving thread only
    alignas(std::max_align_t) unsigned char bytes[kBytes];

    static void Release(SHitBlock* block, size_t count = 1)
    {
        // fetch_sub returns the value before, so equality means this call brought users to zero
        // and must delete the block. With 3 ranges carved and 1 freed, users is kCarving - 1;
        // LetGo takes off kCarving - 3 and leaves 2, the ranges still held. The acquire and
        // release order makes other threads' last use of the block happen before the delete.
        if (block->users.fetch_sub(count, std::memory_order_acq_rel) == count)
            delete block;
    }
    // The carving thread is done with the block.
    static void LetGo(SHitBlock* block) { Release(block, kCarving - block->carved); }
};

template <typename T>
struct SHitBlockAllocator {
    using value_type = T;
    explicit SHitBlockAllocator(SHitBlock* block) : block(block) {}
    template <typename U>
    SHitBlockAllocator(const SHitBlockAllocator<U>& other) : block(other.block)
    {
    }
    T* allocate(size_t n)
    {
        static_assert(sizeof(T) <= SHitBlock::kLargest && alignof(T) <= alignof(std::max_align_t));
        // One range is asked for at a time, through allocate_shared, which converts the allocator
        // to the type that holds the object and its counts together.
        if (n != 1)
            throw std::bad_alloc();
        // The offset is rounded up to the type's alignment: 20 becomes 24 for an alignment of 8.
        // Space is not tested here, because CHitPool::One changes blocks before fewer than
        // kLargest bytes remain.
        const size_t at = (block->used + alignof(T) - 1) / alignof(T) * alignof(T);
        block->used = at + sizeof(T);
        ++block->carved;
        return reinterpret_cast<T*>(block->bytes + at);
    }
    // The bytes are not used again; the call only takes one user off the block.
    void deallocate(T*, size_t) { SHitBlock::Release(block); }
    template <typename U>
    bool operator==(const SHitBlockAllocator<U>& other) const
    {
        return block == other.block;
    }
    SHitBlock* block;
};

// Each thread carves from a block of its own.
class CHitPool {
public:
    ~CHitPool()
    {
        // When the thread ends, ranges it handed out may live on elsewhere. Letting go leaves the
        // block to them, and the last one freed deletes it.
        if (m_pBlock)
            SHitBlock::LetGo(m_pBlock);
    }
    WordHitsPtr One(uint32_t wordId, uint32_t row)
    {
        if (!m_pBlock || m_pBlock->used + SHitBlock::kLargest > SHitBlock::kBytes) {
            if (m_pBlock)
                SHitBlock::LetGo(m_pBlock);
            m_pBlock = new SHitBlock;
        }
        return std::allocate_shared<CMainHitRangeRow>(SHitBlockAllocator<CMainHitRangeRow>(m_pBlock), wordId, row, row);
    }

private:
    SHitBlock* m_pBlock = nullptr;
};

thread_local CHitPool t_hitPool;

} // namespace

bool CMainHitRangeRow::AddHit(uint32_t index, WordHitsList& out)
{
    // The index counts from the range's first row, so index 4 of a range starting at 100 becomes
    // the range 104 to 104. A range of the same word with that first row makes the call return
    // false; comparing first rows is enough while the list holds one-row ranges.
    const uint32_t at = m_nFirst + index;
    for (const WordHitsPtr& list : out)
        if (auto* main = dynamic_cast<CMainHitRangeRow*>(list.get()); main && main->m_nWordId == m_nWordId &&
                                                                      main->m_nFirst == at)
            return false;
    out.push_back(t_hitPool.One(m_nWordId, at));
    return true;
}

bool CMainHitRangeRow::IsSameWord(IWordHits& other)
{
    auto* main = dynamic_cast<CMainHitRangeRow*>(&other);
    return main && main->m_nWordId == m_nWordId;
}

// --- kept rows ---

void CMainKeptRows::FilterInto(const DocumentSet& a, WordHitsList& out, IWordIndexFiles*, const DocumentSet* b,
                               int exclude)
{
    std::vector<SRow> kept;
    for (const SRow& r : m_rows)
        if (Accepted(r.hit.docId, a, b, exclude))
            kept.push_back(r);
    // An empty selection adds no entry. The hits carry their document ids, so the filter needs no
    // index files.
    if (!kept.empty())
        out.push_back(std::make_shared<CMainKeptRows>(std::move(kept)));
}

void CMainKeptRows::CollectDocuments(DocumentSet& set, IWordIndexFiles*)
{
    for (const SRow& r : m_rows)
        set.insert(r.hit.docId);
}

void CMainKeptRows::GetHitAt(uint32_t index, SWordIndexRow& hit, IWordIndexFiles*)
{
    hit = index < m_rows.size() ? m_rows[index].hit : SWordIndexRow{};
}

void CMainKeptRows::GetHitResultAt(uint32_t index, SResultSetRow& row, uint32_t& localId, IWordIndexFiles* files)
{
    SHitResult result;
    if (index < m_rows.size()) {
        CMainHitRangeRow::SDocMemo memo;
        FillMainHitResult(m_rows[index].hit, m_rows[index].wordId, result, files, memo);
    } else {
        HITS_REPORT(CXLOG_ERROR, "Index out of range, " + std::to_string(index));
    }
    row = result.row;
    localId = result.localId;
}

void CMainKeptRows::GetHitResults(uint32_t count, HitResults& out, IWordIndexFiles* files)
{
    const size_t base = out.size();
    // At most the rows kept are appended, unlike the range form, which fills missing ones with
    // empty results.
    const size_t n = std::min<size_t>(count, m_rows.size());
    out.resize(base + n);
    CMainHitRangeRow::SDocMemo memo;
    FillHitResults(0, n, out.data() + base, files, memo);
}

void CMainKeptRows::FillHitResults(size_t from, size_t count, SHitResult* to, IWordIndexFiles* files,
                                   CMainHitRangeRow::SDocMemo& memo) const
{
    // The caller must keep from + count within the rows; GetHitResults does so by cutting its
    // count first.
    for (size_t k = 0; k < count; ++k)
        FillMainHitResult(m_rows[from + k].hit, m_rows[from + k].wordId, to[k], files, memo);
}

bool CMainKeptRows::AddHit(uint32_t index, WordHitsList& out)
{
    if (index >= m_rows.size())
        return false;
    // A one-row range is made from the stored table row, and its index 0 added, so the test for
    // repeats and the block allocation are those of the main ranges.
    return CMainHitRangeRow(m_rows[index].wordId, m_rows[index].row, m_rows[index].row).AddHit(0, out);
}

bool CMainKeptRows::IsSameWord(IWordHits& other)
{
    auto* main = dynamic_cast<CMainHitRangeRow*>(&other);
    // The check for rows comes first because all_of is true for an empty list. One row of another
    // word is enough for a no.
    return main && !m_rows.empty() &&
           std::all_of(m_rows.begin(), m_rows.end(), [&](const SRow& r) { return r.wordId == main->WordId(); });
}

bool CMainHitRangeRow::WriteXml(std::ostream& out, const WordHitsList& lists)
{
    // Other kinds of hits are left out. They are gathered before writing because the count stands
    // in the opening tag.
    std::vector<const CMainHitRangeRow*> mains;
    for (const WordHitsPtr& list : lists)
        if (auto* main = dynamic_cast<const CMainHitRangeRow*>(list.get()))
            mains.push_back(main);
    std::string text;
    char piece[128];
    std::snprintf(piece, sizeof piece, "<MainHitRange Count=\"%d\" Version=\"1.0\">", static_cast<int>(mains.size()));
    text += piece;
    for (const CMainHitRangeRow* main : mains) {
        // Decimal as stored: the word id signed, the indexes as long.
        std::snprintf(piece, sizeof piece, "<Hit WordID=\"%d\" BegIndex=\"%ld\" EndIndex=\"%ld\" /> ",
                      static_cast<int>(main->m_nWordId), static_cast<long>(main->m_nFirst),
                      static_cast<long>(main->m_nLast));
        text += piece;
    }
    text += "</MainHitRange>";
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    return true;
}

bool CMainHitRangeRow::ReadXml(std::istream& in, WordHitsList& out)
{
    try {
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        XMLDoc doc(1, false);
        // loadXML takes a NUL-terminated string and would see only the part before an embedded
        // NUL, so such a text is refused outright.
        if (text.find('\0') != std::string::npos || !doc.loadXML(text.c_str()))
            throw CCXException(0, "The hit ranges are no XML document.", "", "MainHitRangeRow", __LINE__);
        IXMLDOMElementPtr root = doc.GetDocumentElement();
        const std::string rootName = root ? root->nodeName() : std::string();
        if (rootName != "Hits") {
            HITS_REPORT(CXLOG_ERROR, "Unexpected root node (" + rootName + ").");
            return false;
        }
        IXMLDOMNodePtr ranges = XMLDoc::FindChildNode(root, "MainHitRange", 0);
        if (!ranges)
            ChildNotFound(__LINE__);
        // Count governs the loop: with Count 2 and three elements the third is ignored, and with
        // Count 3 and two elements the read fails. A missing Count gives 0 and a successful read
        // without hits.
        const uint32_t count = DecimalAttribute(ranges, "Count");
        // The hits are the range's elements in order; the blanks between them are no hit.
        std::vector<IXMLDOMNodePtr> hits;
        if (IXMLDOMNodeListPtr children = ranges->childNodes())
            for (long i = 0; i < children->length(); ++i)
                if (IXMLDOMNodePtr child = children->item(i); child && child->nodeType() == NODE_ELEMENT)
                    hits.push_back(child);
        for (uint32_t i = 0; i < count; ++i) {
            if (i >= hits.size())
                ChildNotFound(__LINE__);
            // The values pass through this object's own fields, so it ends up holding the last
            // range read. Ranges already added to the list stay there when a later one is missing
            // and the method returns false.
            m_nWordId = DecimalAttribute(hits[i], "WordID");
            m_nFirst = DecimalAttribute(hits[i], "BegIndex");
            m_nLast = DecimalAttribute(hits[i], "EndIndex");
            out.push_back(std::make_shared<CMainHitRangeRow>(m_nWordId, m_nFirst, m_nLast));
        }
        return true;
    } catch (const CCXException& e) {
        HITS_REPORT(CXLOG_ERROR, e.FullText() + " (" + e.SourceFile() + " " + std::to_string(e.Line()) + ")");
    } catch (const std::exception& e) {
        HITS_REPORT(CXLOG_ERROR, e.what());
    }
    return false;
}

// --- supplemental ranges ---

const CWordLocator* CSupplementalHitRangeRow::Hit(uint32_t index) const
{
    if (!m_pHits)
        return nullptr;
    // An object narrowed to one hit answers with that hit for any index, in keeping with its
    // GetCount of 1.
    const uint32_t at = m_single ? *m_single : index;
    return at < m_pHits->size() ? &(*m_pHits)[at] : nullptr;
}

uint32_t CSupplementalHitRangeRow::GetCount()
{
    if (m_single)
        return 1;
    return m_pHits ? static_cast<uint32_t>(m_pHits->size()) : 0;
}

void CSupplementalHitRangeRow::FilterInto(const DocumentSet& a, WordHitsList& out, IWordIndexFiles*,
                                          const DocumentSet* b, int exclude)
{
    // All locators here belong to one document, so a single test decides, and the word index files
    // are not needed.
    if (Accepted(m_nDocId, a, b, exclude))
        out.push_back(
            std::make_shared<CSupplementalHitRangeRow>(m_strWord, m_nDocId, m_nLocalId, m_nDocType, m_pHits, m_owner));
}

void CSupplementalHitRangeRow::GetHitAt(uint32_t index, SWordIndexRow& hit, IWordIndexFiles*)
{
    hit = SWordIndexRow{};
    // The document is filled in even when no locator exists at the index; position, place and page
    // then stay as in an empty row.
    hit.docId = m_nDocId;
    if (const CWordLocator* locator = Hit(index)) {
        hit.position = locator->position;
        hit.place = locator->place;
        hit.page = locator->page;
    }
}

void CSupplementalHitRangeRow::GetHitResultAt(uint32_t index, SResultSetRow& row, uint32_t& localId,
                                              IWordIndexFiles*)
{
    row.rangeStart = 0;
    row.rangeEnd = 0;
    localId = m_nLocalId;
    row.localId = m_nDocId;
    row.docType = m_nDocType;
    const CWordLocator* locator = Hit(index);
    row.start = locator ? locator->position : 0;
    row.place = locator ? locator->place : 0;
    row.page = locator ? locator->page : 0;
    // A supplemental word is known by its text and has no number in the main index, so the id is
    // 0.
    row.wordId = 0;
}

bool CSupplementalHitRangeRow::AddHit(uint32_t index, WordHitsList& out)
{
    out.push_back(
        std::make_shared<CSupplementalHitRangeRow>(m_strWord, m_nDocId, m_nLocalId, m_nDocType, m_pHits, m_owner, index));
    return true;
}

bool CSupplementalHitRangeRow::IsSameWord(IWordHits& other)
{
    auto* supplemental = dynamic_cast<CSupplementalHitRangeRow*>(&other);
    // The text alone is compared, so the same word in two documents counts as one word.
    return supplemental && supplemental->m_strWord == m_strWord;
}

// --- in-memory word wheels ---

CMemWordWheelResultSet::CMemWordWheelResultSet(std::shared_ptr<uint8_t[]> buffer, uint32_t rows)
    : m_buffer(std::move(buffer))
{
    Attach(rows * kRowSize, m_buffer.get());
}

CMemWordWheelResultSet::CMemWordWheelResultSet(std::shared_ptr<uint8_t[]> buffer, uint32_t rows,
                                               std::vector<SDocumentRun> runs)
    : CMemWordWheelResultSet(std::move(buffer), rows)
{
    m_runs = std::move(runs);
}

CMemWordWheelResultSet::~CMemWordWheelResultSet()
{
    // Close comes before the buffer is released, so that the attached table does not point at
    // freed memory if this was the last owner.
    Close();
    m_buffer.reset();
}

bool CMemWordWheelResultSet::GetDocIdAt(uint32_t row, uint32_t& docId)
{
    // With runs starting at row 0 for document 7 and at row 5 for document 9, row 4 gives 7 and
    // row 5 gives 9. The search needs the runs in rising order of firstRow; without a run at or
    // before the row the answer is false.
    if (row >= GetCount())
        return false;
    // The last run that starts at or before the row.
    auto after = std::upper_bound(m_runs.begin(), m_runs.end(), row,
                                  [](uint32_t r, const SDocumentRun& run) { return r < run.firstRow; });
    if (after == m_runs.begin())
        return false;
    docId = std::prev(after)->docId;
    return true;
}

std::shared_ptr<CMemWordWheelResultSet>
CMemWordWheelResultSet::Concatenate(const std::vector<std::shared_ptr<CMemWordWheelResultSet>>& wheels)
{
    uint64_t total = 0;
    for (const auto& wheel : wheels) {
        // One wheel that is missing or has no runs spoils the whole join, because its rows could
        // not be traced to documents.
        if (!wheel || wheel->m_runs.empty())
            return nullptr;
        total += wheel->GetCount();
    }
    // The size in bytes must fit in 32 bits, since the constructor multiplies rows by kRowSize for
    // Attach. Checking the 64-bit total first makes the narrowing below exact.
    if (total * kRowSize > UINT32_MAX)
        return nullptr;
    const auto rows = static_cast<uint32_t>(total);
    std::shared_ptr<uint8_t[]> buffer(new uint8_t[std::max<size_t>(1, size_t(rows) * kRowSize)]);
    std::vector<SDocumentRun> runs;
    uint32_t at = 0;
    for (const auto& wheel : wheels) {
        const uint32_t n = wheel->GetCount();
        if (n == 0)
            continue;
        std::memcpy(buffer.get() + size_t(at) * kRowSize, wheel->GetData(), size_t(n) * kRowSize);
        // Starts are moved by the rows already copied, and a run that goes on with the document
        // before is dropped. Four rows of document 7, joined with runs {0, 7} and {2, 9}, give {0,
        // 7} and {6, 9}.
        for (const SDocumentRun& run : wheel->m_runs)
            if (run.firstRow < n && (runs.empty() || runs.back().docId != run.docId))
                runs.push_back({at + run.firstRow, run.docId});
        at += n;
    }
    return std::make_shared<CMemWordWheelResultSet>(std::move(buffer), rows, std::move(runs));
}

CMemWordWheelNamesResultSet::CMemWordWheelNamesResultSet(std::shared_ptr<uint8_t[]> buffer, uint32_t bytes)
    : m_buffer(std::move(buffer))
{
    // The size passed here is already in bytes, unlike the row count that the other wheel class
    // multiplies.
    Attach(bytes, m_buffer.get());
}

CMemWordWheelNamesResultSet::~CMemWordWheelNamesResultSet()
{
    Close();
    m_buffer.reset();
}

// --- locatable words ---

WordHitsPtr CMainLocatableWord::GetAllHits(IWordIndexFiles* files)
{
    std::optional<SLookWordRow> row = files ? files->GetWordRow(m_nWordId) : std::nullopt;
    // An unknown word yields a null pointer, which callers must test for. For a known one only the
    // word row is read; the hits themselves stay unread until the range is used.
    if (!row)
        return nullptr;
    return std::make_shared<CMainHitRangeRow>(m_nWordId, row->first, row->last);
}

void CMainLocatableWord::GetHitsInDocuments(const DocumentSet& documents, WordHitsList& out, IWordIndexFiles* files)
{
    std::optional<SLookWordRow> row = files ? files->GetWordRow(m_nWordId) : std::nullopt;
    if (!row)
        return;
    CMainHitRangeRow(m_nWordId, row->first, row->last).FilterInto(documents, out, files, nullptr, 0);
}

WordHitsPtr CSupplementalLocatableWord::GetAllHits(IWordIndexFiles*)
{
    return std::make_shared<CSupplementalHitRangeRow>(m_strWord, m_nDocId, m_nLocalId,
                                                      static_cast<uint16_t>(m_nDocType), m_pHits, m_owner);
}

void CSupplementalLocatableWord::GetHitsInDocuments(const DocumentSet& documents, WordHitsList& out, IWordIndexFiles*)
{
    // The word map covers a single document, so one look-up decides, and a refused document leaves
    // the list untouched.
    if (documents.count(m_nDocId))
        out.push_back(std::make_shared<CSupplementalHitRangeRow>(m_strWord, m_nDocId, m_nLocalId,
                                                                 static_cast<uint16_t>(m_nDocType), m_pHits, m_owner));
}
