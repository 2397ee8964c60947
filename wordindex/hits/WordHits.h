#pragma once
// Hit lists and what passes between the main index, the supplemental index and the search: the
// main index's file access, the hit lists of one word (a run of rows of the word's ".wix" file,
// or one word of one document of the supplemental index), the words a search term stands for,
// the views of one document's page, viewer page and speech rows, and in-memory word wheels seen
// as word-wheel files.
#include "wordindex/files/ESCResult.h"
#include "wordindex/files/TLookupTable.h"
#include "wordindex/indexing/WordLocators.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

// A set of WIDocIds. A search fills and asks several of them per node, one entry a run of hits.
// WIDocIds are numbered from one up, so most sets are dense: those ids sit in a bitmap, whose
// union and intersection go a word of 64 ids at a time. An id far beyond the members (a bitmap
// grown to it would cost more than 32 bytes a member) sits in a flat table (open addressing);
// the table holds only ids at or past the bitmap's end.
class DocumentSet {
public:
    DocumentSet() = default;
    DocumentSet(std::initializer_list<uint32_t> ids)
    {
        for (uint32_t id : ids)
            insert(id);
    }
    bool insert(uint32_t id)
    {
        if (id >= DenseEnd() && !Widen(id, size()))
            return SparseInsert(id);
        uint64_t& word = m_bits[id >> 6];
        const uint64_t bit = uint64_t(1) << (id & 63);
        if (word & bit)
            return false;
        word |= bit;
        ++m_nDense;
        return true;
    }
    size_t count(uint32_t id) const
    {
        if (id < DenseEnd())
            return (m_bits[id >> 6] >> (id & 63)) & 1;
        return SparseCount(id);
    }
    // Room for n ids of the flat table; the bitmap grows by the ids themselves.
    void reserve(size_t n) { m_nReserve = std::max(m_nReserve, n); }
    size_t size() const { return m_nDense + m_nUsed; }
    bool empty() const { return size() == 0; }
    void clear()
    {
        m_bits.clear();
        m_nDense = 0;
        m_slots.clear();
        m_nUsed = 0;
        m_nShift = 64;
    }
    // Calls f for every id, in no particular order.
    template <typename F>
    void ForEach(F f) const
    {
        for (size_t w = 0; w < m_bits.size(); ++w)
            for (uint64_t word = m_bits[w]; word != 0; word &= word - 1)
                f(static_cast<uint32_t>(w * 64 + static_cast<unsigned>(std::countr_zero(word))));
        for (uint32_t id : m_slots)
            if (id != 0)
                f(id);
    }
    void merge(const DocumentSet& other);
    // Keeps the ids that other holds as well.
    void KeepCommon(const DocumentSet& other);
    bool operator==(const DocumentSet& other) const
    {
        if (size() != other.size())
            return false;
        bool same = true;
        ForEach([&](uint32_t id) { same = same && other.count(id); });
        return same;
    }

private:
    uint64_t DenseEnd() const { return uint64_t(m_bits.size()) * 64; }
    // Grows the bitmap to hold id where that costs little for a set of members ids; false: it
    // stays as it is.
    bool Widen(uint32_t id, size_t members);
    void CountDense();
    bool SparseInsert(uint32_t id);
    size_t SparseCount(uint32_t id) const
    {
        if (m_slots.empty() || id == 0) // 0 marks a free slot
            return 0;
        for (size_t i = Home(id);; i = (i + 1) & (m_slots.size() - 1)) {
            if (m_slots[i] == id)
                return 1;
            if (m_slots[i] == 0)
                return 0;
        }
    }
    // The high bits of a Fibonacci product: ids that differ in their high bits only spread too.
    size_t Home(uint32_t id) const { return static_cast<size_t>((id * 0x9E3779B97F4A7C15ull) >> m_nShift); }
    void Rehash(size_t capacity);
    // Empties the flat table and hands each id it held to f.
    template <typename F>
    void TakeSparse(F f)
    {
        std::vector<uint32_t> old;
        old.swap(m_slots);
        m_nUsed = 0;
        m_nShift = 64;
        for (uint32_t id : old)
            if (id != 0)
                f(id);
    }

    std::vector<uint64_t> m_bits; // id i: bit i % 64 of word i / 64
    size_t m_nDense = 0;
    std::vector<uint32_t> m_slots; // 0: free (the id 0 is always in the bitmap)
    size_t m_nUsed = 0;
    size_t m_nReserve = 0;
    unsigned m_nShift = 64;
};

// How hit lists reach the main index's files (the search client).
class IWordIndexFiles {
public:
    virtual ~IWordIndexFiles() = default;
    virtual std::optional<SLookWordRow> GetWordRow(uint32_t wordId) = 0;
    // The ".wix" table that holds the word's hits; empty when it cannot be opened.
    virtual std::shared_ptr<TLookupTable<SWordIndexRow>> GetWordIndexFile(uint32_t wordId) = 0;
    virtual std::optional<SLookDocIdRow> GetDocRow(uint32_t docId) = 0;

    // A word's rows as runs of one document each, read once for a search that asks its lists
    // over and over which documents they hold.
    struct SWordRuns {
        std::shared_ptr<TLookupTable<SWordIndexRow>> table;
        uint64_t first = 0, end = 0;  // the rows covered: from first up to end, which the table holds
        std::vector<uint32_t> starts; // the first row of each run, ascending; the first is first
        std::vector<uint32_t> docIds; // the document of each run
        std::vector<uint8_t> inOrder; // 1: the run's hits come in the order of their positions,
                                      // none of them a word rectangle
        // Calls f(begin, end, docId) for each run that rows from..to (past the last) meet, cut to
        // them: the runs of one document each of those rows alone.
        template <typename F>
        void ForEachRun(uint64_t from, uint64_t to, F f) const
        {
            ForEachRunIndexed(from, to, [&](uint64_t begin, uint64_t past, size_t k) { f(begin, past, docIds[k]); });
        }
        // As ForEachRun, with the run's index in place of its document.
        template <typename F>
        void ForEachRunIndexed(uint64_t from, uint64_t to, F f) const
        {
            if (from >= to)
                return;
            size_t k = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), from) - starts.begin()) - 1;
            for (; k < starts.size() && starts[k] < to; ++k)
                f(std::max<uint64_t>(starts[k], from), std::min<uint64_t>(k + 1 < starts.size() ? starts[k + 1] : end, to), k);
        }
    };
    // The runs that hold the rows first..last of the word's table which the table has; null when
    // the files keep none for it (the rows are then read one by one).
    virtual const SWordRuns* GetWordRuns(uint32_t /*wordId*/, uint32_t /*first*/, uint32_t /*last*/) { return nullptr; }
};

class IWordHits;
class CMainHitRangeRow;
class CMainKeptRows;
using WordHitsPtr = std::shared_ptr<IWordHits>;
using WordHitsList = std::vector<WordHitsPtr>;

class IWordHits {
public:
    virtual ~IWordHits() = default;
    // Appends the hits whose document is in a and, when b is given, in b (exclude: not in b).
    virtual void FilterInto(const DocumentSet& a, WordHitsList& out, IWordIndexFiles* files, const DocumentSet* b,
                            int exclude) = 0;
    virtual void CollectDocuments(DocumentSet& set, IWordIndexFiles* files) = 0;
    virtual uint32_t GetCount() = 0;
    virtual void GetHitResultAt(uint32_t index, SResultSetRow& row, uint32_t& localId, IWordIndexFiles* files) = 0;
    virtual void GetHitAt(uint32_t index, SWordIndexRow& hit, IWordIndexFiles* files) = 0;
    // Appends every hit, as GetHitAt gives them in turn.
    virtual void GetHits(std::vector<SWordIndexRow>& out, IWordIndexFiles* files)
    {
        const uint32_t n = GetCount();
        out.reserve(out.size() + n);
        for (uint32_t i = 0; i < n; ++i) {
            SWordIndexRow hit;
            GetHitAt(i, hit, files);
            out.push_back(hit);
        }
    }
    // The result rows of the first count hits, as GetHitResultAt gives them in turn (the
    // LocalId beside each row).
    struct SHitResult {
        SResultSetRow row;
        uint32_t localId = 0;
    };
    // Rows a resize adds are left unset, not zeroed: they are filled whole right after, and
    // zeroing them first was a third of a result row's cost. SHitResult is a plain aggregate
    // (implicit lifetime, trivially copied), so allocated storage holds it without a constructor
    // run; emplace_back and push_back with a value construct as usual.
    template <typename T>
    struct TUnsetRowsAllocator : std::allocator<T> {
        static_assert(std::is_aggregate_v<T> && std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
        template <typename U>
        struct rebind {
            using other = TUnsetRowsAllocator<U>;
        };
        TUnsetRowsAllocator() = default;
        template <typename U>
        TUnsetRowsAllocator(const TUnsetRowsAllocator<U>&) noexcept
        {
        }
        template <typename U>
        void construct(U*) noexcept
        {
        }
        template <typename U, typename... Args>
        void construct(U* p, Args&&... args)
        {
            ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
        }
    };
    using HitResults = std::vector<SHitResult, TUnsetRowsAllocator<SHitResult>>;
    // Every field of each row appended is written.
    virtual void GetHitResults(uint32_t count, HitResults& out, IWordIndexFiles* files)
    {
        out.reserve(out.size() + count);
        for (uint32_t i = 0; i < count; ++i) {
            SHitResult result;
            GetHitResultAt(i, result.row, result.localId, files);
            out.push_back(result);
        }
    }
    // The main index's run of rows this list is, for a writer that reads them straight; null
    // for any other list.
    virtual CMainHitRangeRow* MainRange() { return nullptr; }
    // The kept rows this list is, for the same writer; null for any other list.
    virtual CMainKeptRows* KeptRows() { return nullptr; }
    // True when a one-hit list of hit index was appended.
    virtual bool AddHit(uint32_t index, WordHitsList& out) = 0;
    virtual bool IsSameWord(IWordHits& other) = 0;
    virtual bool WriteXml(std::ostream& out, const WordHitsList& lists) = 0;
    virtual bool ReadXml(std::istream& in, WordHitsList& out) = 0;
};

// A run of rows first..last of the word's table in the active build's ".wix" file.
class CMainHitRangeRow : public IWordHits, public std::enable_shared_from_this<CMainHitRangeRow> {
public:
    CMainHitRangeRow(uint32_t wordId = 0, uint32_t first = 0, uint32_t last = 0)
        : m_nWordId(wordId), m_nFirst(first), m_nLast(last)
    {
    }
    void FilterInto(const DocumentSet& a, WordHitsList& out, IWordIndexFiles* files, const DocumentSet* b,
                    int exclude) override;
    void CollectDocuments(DocumentSet& set, IWordIndexFiles* files) override;
    // A range read from a damaged file may end before it begins: it holds no hit.
    uint32_t GetCount() override
    {
        if (m_nLast < m_nFirst)
            return 0;
        const uint64_t n = uint64_t(m_nLast) - m_nFirst + 1;
        return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n);
    }
    void GetHitResultAt(uint32_t index, SResultSetRow& row, uint32_t& localId, IWordIndexFiles* files) override;
    void GetHitAt(uint32_t index, SWordIndexRow& hit, IWordIndexFiles* files) override;
    // The word's file is asked for once.
    void GetHits(std::vector<SWordIndexRow>& out, IWordIndexFiles* files) override;
    // The word's file once, a document's row once per run of its hits.
    void GetHitResults(uint32_t count, HitResults& out, IWordIndexFiles* files) override;
    // The bytes of the rows the word's table has from First() on, held of them (null for none);
    // table keeps them mapped.
    const uint8_t* HeldRows(IWordIndexFiles* files, std::shared_ptr<TLookupTable<SWordIndexRow>>& table,
                            uint64_t& held);
    // The same from the word's table a caller already holds.
    const uint8_t* HeldRowsOf(TLookupTable<SWordIndexRow>* table, uint64_t& held) const;
    // The document row looked up last, which a caller filling many lists' rows keeps between
    // calls (a phrase's one-hit lists of a document come together).
    struct SDocMemo {
        bool have = false;
        uint32_t docId = 0;
        std::optional<SLookDocIdRow> doc;
    };
    // GetHitResults's rows of hits from..from+count-1 into to, read from HeldRows's bytes.
    void FillHitResults(const uint8_t* data, uint64_t held, uint32_t from, uint32_t count, SHitResult* to,
                        IWordIndexFiles* files, SDocMemo* memo = nullptr);
    CMainHitRangeRow* MainRange() override { return this; }
    bool AddHit(uint32_t index, WordHitsList& out) override;
    bool IsSameWord(IWordHits& other) override;
    // <MainHitRange Count="n" Version="1.0"> with a Hit element for each main range of lists.
    bool WriteXml(std::ostream& out, const WordHitsList& lists) override;
    // A "Hits" document holding a "MainHitRange"; false (logged) on any fault, with the ranges
    // read so far left in out.
    bool ReadXml(std::istream& in, WordHitsList& out) override;

    uint32_t WordId() const { return m_nWordId; }
    uint32_t First() const { return m_nFirst; }
    uint32_t Last() const { return m_nLast; }

private:
    uint32_t m_nWordId;
    uint32_t m_nFirst;
    uint32_t m_nLast;
};

// Hits of the main index kept by a search, each a row of its word's table, in the order they
// were kept: a node that keeps thousands of hits hands them on so, where a list of one hit each
// costs an allocation and a shared count a hit.
class CMainKeptRows : public IWordHits {
public:
    struct SRow {
        SWordIndexRow hit;
        uint32_t wordId = 0;
        uint32_t row = 0; // of the word's table
    };
    explicit CMainKeptRows(std::vector<SRow> rows) : m_rows(std::move(rows)) {}
    void FilterInto(const DocumentSet& a, WordHitsList& out, IWordIndexFiles* files, const DocumentSet* b,
                    int exclude) override;
    void CollectDocuments(DocumentSet& set, IWordIndexFiles* files) override;
    uint32_t GetCount() override { return static_cast<uint32_t>(std::min<size_t>(m_rows.size(), UINT32_MAX)); }
    void GetHitResultAt(uint32_t index, SResultSetRow& row, uint32_t& localId, IWordIndexFiles* files) override;
    void GetHitAt(uint32_t index, SWordIndexRow& hit, IWordIndexFiles* files) override;
    void GetHitResults(uint32_t count, HitResults& out, IWordIndexFiles* files) override;
    // GetHitResults's rows of hits from..from+count-1 into to, the document row looked up once a
    // run of hits in one document (memo kept between calls).
    void FillHitResults(size_t from, size_t count, SHitResult* to, IWordIndexFiles* files,
                        CMainHitRangeRow::SDocMemo& memo) const;
    CMainKeptRows* KeptRows() override { return this; }
    // The one-hit list of the row, as its word's range gives it.
    bool AddHit(uint32_t index, WordHitsList& out) override;
    bool IsSameWord(IWordHits& other) override;
    bool WriteXml(std::ostream&, const WordHitsList&) override { return false; }
    bool ReadXml(std::istream&, WordHitsList&) override { return false; }

    const std::vector<SRow>& Rows() const { return m_rows; }

private:
    std::vector<SRow> m_rows;
};

// The hits of one word in one document of the supplemental index, all of them or one.
class CSupplementalHitRangeRow : public IWordHits {
public:
    // The hits lie in the word map, which the list keeps alive.
    CSupplementalHitRangeRow(std::string word, uint32_t docId, uint32_t localId, uint16_t docType,
                             const WordLocators* hits, std::shared_ptr<const WordMap> owner,
                             std::optional<uint32_t> single = std::nullopt)
        : m_strWord(std::move(word)), m_nDocId(docId), m_nLocalId(localId), m_nDocType(docType), m_pHits(hits),
          m_owner(std::move(owner)), m_single(single)
    {
    }
    void FilterInto(const DocumentSet& a, WordHitsList& out, IWordIndexFiles* files, const DocumentSet* b,
                    int exclude) override;
    void CollectDocuments(DocumentSet& set, IWordIndexFiles*) override { set.insert(m_nDocId); }
    uint32_t GetCount() override;
    void GetHitResultAt(uint32_t index, SResultSetRow& row, uint32_t& localId, IWordIndexFiles* files) override;
    void GetHitAt(uint32_t index, SWordIndexRow& hit, IWordIndexFiles* files) override;
    bool AddHit(uint32_t index, WordHitsList& out) override;
    bool IsSameWord(IWordHits& other) override;
    bool WriteXml(std::ostream&, const WordHitsList&) override { return false; }
    bool ReadXml(std::istream&, WordHitsList&) override { return false; }

private:
    // The hit record index i stands for; null past the records.
    const CWordLocator* Hit(uint32_t index) const;

    std::string m_strWord;
    uint32_t m_nDocId;
    uint32_t m_nLocalId;
    uint16_t m_nDocType;
    const WordLocators* m_pHits;
    std::shared_ptr<const WordMap> m_owner;
    std::optional<uint32_t> m_single;
};

// A word of the index that a search term stands for.
class ILocatableWord {
public:
    virtual ~ILocatableWord() = default;
    virtual WordHitsPtr GetAllHits(IWordIndexFiles* files) = 0;
    virtual void GetHitsInDocuments(const DocumentSet& documents, WordHitsList& out, IWordIndexFiles* files) = 0;
};
using LocatableWords = std::vector<std::shared_ptr<ILocatableWord>>;

// The main index's word: its hits in the word's ".wix" file.
class CMainLocatableWord : public ILocatableWord {
public:
    explicit CMainLocatableWord(uint32_t wordId) : m_nWordId(wordId) {}
    WordHitsPtr GetAllHits(IWordIndexFiles* files) override;
    void GetHitsInDocuments(const DocumentSet& documents, WordHitsList& out, IWordIndexFiles* files) override;
    uint32_t WordId() const { return m_nWordId; }

private:
    uint32_t m_nWordId;
};

// A word of one document of the supplemental index; keeps the document's word map alive.
class CSupplementalLocatableWord : public ILocatableWord {
public:
    CSupplementalLocatableWord(std::string word, uint32_t docId, uint32_t localId, uint32_t docType,
                               const WordLocators* hits, std::shared_ptr<const WordMap> owner)
        : m_strWord(std::move(word)), m_nDocId(docId), m_nLocalId(localId), m_nDocType(docType), m_pHits(hits),
          m_owner(std::move(owner))
    {
    }
    WordHitsPtr GetAllHits(IWordIndexFiles* files) override;
    void GetHitsInDocuments(const DocumentSet& documents, WordHitsList& out, IWordIndexFiles* files) override;

private:
    std::string m_strWord;
    uint32_t m_nDocId;
    uint32_t m_nLocalId;
    uint32_t m_nDocType;
    const WordLocators* m_pHits;
    std::shared_ptr<const WordMap> m_owner;
};

// One document's rows of the page, viewer page and speech indexes.
class IDocPageIndex {
public:
    virtual ~IDocPageIndex() = default;
    virtual int GetLastIndex() = 0;
    // The row of the transcript line of the point (its column cleared).
    virtual ESCResult Find(uint32_t point, int& index) = 0;
    virtual ESCResult Get(int index, uint32_t& linePoint) = 0;
    // The document's rows (SPageIndexRow) as the mapped bytes from its first row, and how many
    // of them there are (Find looks among those, Get answers those); null when they lie
    // elsewhere or there are none. A writer of many hits reads them without a call a row.
    virtual const uint8_t* RowBytes(uint32_t& count)
    {
        count = 0;
        return nullptr;
    }
};

class IDocVTPageIndex {
public:
    virtual ~IDocVTPageIndex() = default;
    virtual ESCResult Find(uint32_t key, int& index) = 0;
    virtual ESCResult Get(int index, SVTPageIndexRow& row) = 0;
    virtual int GetLastIndex() = 0;
};

class IDocSpeechIndex {
public:
    virtual ~IDocSpeechIndex() = default;
    // The speech that holds the point.
    virtual ESCResult Find(uint32_t point, int& index) = 0;
    virtual ESCResult Get(int index, SSpeechIndexRow& row) = 0;
    virtual int GetLastIndex() = 0;
};

// An in-memory word wheel as a table of rows, and its texts as a table of bytes. The buffers
// are shared with the writer that made them and any other result set over them.
//
// Unlike a wheel read from a document's files, an in-memory wheel can tell the WIDocId of each
// of its rows: its rows come in runs, each of one document, which may be several.
class CMemWordWheelResultSet : public TLookupTable<SWordWheelRowEx> {
public:
    // The rows from firstRow up to the next run's are the document's.
    struct SDocumentRun {
        uint32_t firstRow = 0;
        uint32_t docId = 0;
        bool operator==(const SDocumentRun&) const = default;
    };

    CMemWordWheelResultSet(std::shared_ptr<uint8_t[]> buffer, uint32_t rows);
    CMemWordWheelResultSet(std::shared_ptr<uint8_t[]> buffer, uint32_t rows, std::vector<SDocumentRun> runs);
    ~CMemWordWheelResultSet() override;

    // Every row is the one document's.
    void SetDocumentId(uint32_t docId) { m_runs = {{0, docId}}; }
    const std::vector<SDocumentRun>& GetDocumentRuns() const { return m_runs; }
    // The WIDocId of the row; false past the end or when no run covers it.
    bool GetDocIdAt(uint32_t row, uint32_t& docId);
    // Of the row at the cursor.
    bool GetCurrentDocId(uint32_t& docId) { return GetDocIdAt(GetCursorOffset() / kRowSize, docId); }

    // One wheel of the rows of several, in their order, each run keeping its document; null
    // when a wheel is missing or cannot tell its documents.
    static std::shared_ptr<CMemWordWheelResultSet>
    Concatenate(const std::vector<std::shared_ptr<CMemWordWheelResultSet>>& wheels);

private:
    std::shared_ptr<uint8_t[]> m_buffer;
    std::vector<SDocumentRun> m_runs;
};

// The kind of document a word-wheel row belongs to, as its page and place tell it: 1 without a
// page, 3, 4 or 5 on the pseudo pages 0xFFFF, 0xFFFE and 0xFFFD, else 2.
inline uint32_t WheelRowDocType(const SWordWheelRowEx& row)
{
    if (row.page == 0)
        return 1;
    switch (row.place >> 16) {
    case 0xFFFF: return 3;
    case 0xFFFE: return 4;
    case 0xFFFD: return 5;
    default: return 2;
    }
}

class CMemWordWheelNamesResultSet : public TLookupTable<char> {
public:
    CMemWordWheelNamesResultSet(std::shared_ptr<uint8_t[]> buffer, uint32_t bytes);
    ~CMemWordWheelNamesResultSet() override;

private:
    std::shared_ptr<uint8_t[]> m_buffer;
};
