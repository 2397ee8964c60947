/*
 * Keeps a word index in memory, one entry per document id, and answers word, wildcard, page,
 * speech and word wheel look-ups from it. Adding a document builds a complete entry and then swaps
 * it into the map under the lock, so entries are replaced, not edited. Cloning copies only the map
 * of shared pointers, which lets a snapshot go on using entries the source has since replaced or
 * removed. The look-ups themselves take no lock and need a map that nobody changes meanwhile, as a
 * private clone offers. The views at the end share an entry's lists and search them by binary
 * search.
 */
#include "wordindex/hits/CInMemoryWordIndex.h"

#include "wordindex/hits/WordWheelWriters.h"

#include <algorithm>
#include <mutex>

namespace {

// LMutex as a lockable for the standard guards.
class CLockGuard {
public:
    explicit CLockGuard(QVFC::LMutex& lock) : m_lock(lock) { m_lock.Lock(); }
    ~CLockGuard() { m_lock.Unlock(); }
    // A copied guard would unlock the same mutex a second time.
    CLockGuard(const CLockGuard&) = delete;
    CLockGuard& operator=(const CLockGuard&) = delete;

private:
    QVFC::LMutex& m_lock;
};

template <typename T>
int LastIndex(const std::shared_ptr<std::vector<T>>& items)
{
    // A missing list and an empty one both give -1, so a loop from 0 to the last index runs zero
    // times.
    return items ? static_cast<int>(items->size()) - 1 : -1;
}

template <typename T>
bool InRange(const std::shared_ptr<std::vector<T>>& items, int index)
{
    return items && index >= 0 && static_cast<size_t>(index) < items->size();
}

} // namespace

void CInMemoryWordIndex::AddDocument(WordMapPtr words, SpeechListPtr speeches, LineListPtr lines,
                                     PageLineListPtr pageLines, uint32_t docId, uint32_t localId, uint32_t docType,
                                     const NoiseWordMap* noiseWords)
{
    // The entry is made whole before it is put in; an older entry that snapshots share stays as
    // it was.
    auto entry = std::make_shared<InMemoryWordIndex::CDocWordIndex>();
    entry->localId = localId;
    entry->type = docType;
    // Null lists become empty ones here, because later code such as FindWord dereferences the word
    // map without a check.
    entry->words = words ? std::move(words) : std::make_shared<WordMap>();
    entry->speeches = speeches ? std::move(speeches) : std::make_shared<std::vector<CSpeechLocator>>();
    entry->lines = lines ? std::move(lines) : std::make_shared<std::vector<uint32_t>>();
    entry->pageLines = pageLines ? std::move(pageLines) : std::make_shared<std::vector<CVTPageLineInfo>>();
    {
        // The wheel is built before the lock is taken, so other threads do not wait while the
        // words are written.
        CWordWheelMemWriter writer(localId, docType);
        writer.AppendWords(*entry->words, noiseWords);
        writer.Finish();
        entry->wordWheel = writer.GetResultSet();
        entry->wordWheel->SetDocumentId(docId);
        entry->wordWheelTexts = writer.GetNamesResultSet();
    }
    CLockGuard guard(m_lock);
    // Replaces an earlier entry for the same id. A clone holding the old pointer keeps that entry
    // alive.
    m_documents[docId] = std::move(entry);
    ++m_nChanges;
}

void CInMemoryWordIndex::RemoveDocument(uint32_t docId)
{
    CLockGuard guard(m_lock);
    m_documents.erase(docId);
    // Counts the call even when the id was not in the map, so a higher number does not prove that
    // the content differs.
    ++m_nChanges;
}

ISupplementalWordIndex* CInMemoryWordIndex::Clone()
{
    // The caller owns the returned object. Only this index needs locking, since no one else knows
    // the copy yet. The change count is not carried over.
    auto* copy = new CInMemoryWordIndex();
    CLockGuard guard(m_lock);
    copy->m_documents = m_documents;
    return copy;
}

uint64_t CInMemoryWordIndex::Changes()
{
    CLockGuard guard(m_lock);
    return m_nChanges;
}

bool CInMemoryWordIndex::Empty()
{
    CLockGuard guard(m_lock);
    return m_documents.empty();
}

CInMemoryWordIndex::Entry CInMemoryWordIndex::Find(uint32_t docId) const
{
    auto it = m_documents.find(docId);
    return it == m_documents.end() ? nullptr : it->second;
}

bool CInMemoryWordIndex::FindWord(const std::string& word, LocatableWords& out)
{
    bool any = false;
    for (const auto& [docId, entry] : m_documents) {
        auto it = entry->words->find(word);
        if (it == entry->words->end())
            continue;
        // The locators' address points into the entry's word map, so the shared pointer to that
        // map is handed over with it.
        out.push_back(std::make_shared<CSupplementalLocatableWord>(word, docId, entry->localId, entry->type,
                                                                   &it->second, entry->words));
        any = true;
    }
    return any;
}

bool CInMemoryWordIndex::FindWildcard(const SWildcardPattern& pattern, LocatableWords& out,
                                      const NoiseWordMap* noiseWords)
{
    bool any = false;
    for (const auto& [docId, entry] : m_documents) {
        CSupplementalWildCardWordFilter filter(docId, entry->localId, entry->type, entry->words, noiseWords);
        // Run stands left of the || on purpose: the other way round, the first match would
        // short-circuit the search of all later documents.
        any = filter.Run(pattern, out) || any;
    }
    return any;
}

std::shared_ptr<IDocPageIndex> CInMemoryWordIndex::GetDocPageIndex(uint32_t docId)
{
    Entry entry = Find(docId);
    return entry ? std::make_shared<CSupplementalDocPageIndex>(entry->lines) : nullptr;
}

std::shared_ptr<IDocVTPageIndex> CInMemoryWordIndex::GetDocVTPageIndex(uint32_t docId)
{
    Entry entry = Find(docId);
    return entry ? std::make_shared<CSupplementalDocVTPageIndex>(entry->pageLines) : nullptr;
}

std::shared_ptr<IDocSpeechIndex> CInMemoryWordIndex::GetDocSpeechIndex(uint32_t docId)
{
    Entry entry = Find(docId);
    return entry ? std::make_shared<CSupplementalDocSpeechIndex>(entry->speeches) : nullptr;
}

std::shared_ptr<CMemWordWheelResultSet> CInMemoryWordIndex::GetWordWheelResultSet(uint32_t docId)
{
    Entry entry = Find(docId);
    return entry ? entry->wordWheel : nullptr;
}

std::shared_ptr<CMemWordWheelNamesResultSet> CInMemoryWordIndex::GetWordWheelNamesResultSet(uint32_t docId)
{
    Entry entry = Find(docId);
    return entry ? entry->wordWheelTexts : nullptr;
}

// --- views ---

int CSupplementalDocPageIndex::GetLastIndex() { return LastIndex(m_lines); }

ESCResult CSupplementalDocPageIndex::Find(uint32_t point, int& index)
{
    if (!m_lines)
        return ESCR_POINT_NOT_FOUND;
    // Clears the low byte, so a point anywhere in a line finds the line's start: 0x10123 becomes
    // 0x10100. The list must be in ascending order, and a line that is not listed counts as not
    // found.
    const uint32_t key = point & ~0xFFu;
    auto it = std::lower_bound(m_lines->begin(), m_lines->end(), key);
    if (it == m_lines->end() || *it != key)
        return ESCR_POINT_NOT_FOUND;
    index = static_cast<int>(it - m_lines->begin());
    return ESCR_OK;
}

ESCResult CSupplementalDocPageIndex::Get(int index, uint32_t& linePoint)
{
    if (!InRange(m_lines, index))
        return ESCR_INVALID_ARGUMENT;
    linePoint = (*m_lines)[static_cast<size_t>(index)];
    return ESCR_OK;
}

int CSupplementalDocVTPageIndex::GetLastIndex() { return LastIndex(m_pageLines); }

ESCResult CSupplementalDocVTPageIndex::Find(uint32_t key, int& index)
{
    if (!m_pageLines)
        return ESCR_POINT_NOT_FOUND;
    // Needs the list sorted by pageLine. Only an exact match counts, and index stays untouched
    // otherwise.
    auto it = std::lower_bound(m_pageLines->begin(), m_pageLines->end(), key,
                               [](const CVTPageLineInfo& info, uint32_t value) { return info.pageLine < value; });
    if (it == m_pageLines->end() || it->pageLine != key)
        return ESCR_POINT_NOT_FOUND;
    index = static_cast<int>(it - m_pageLines->begin());
    return ESCR_OK;
}

ESCResult CSupplementalDocVTPageIndex::Get(int index, SVTPageIndexRow& row)
{
    if (!InRange(m_pageLines, index))
        return ESCR_INVALID_ARGUMENT;
    const CVTPageLineInfo& info = (*m_pageLines)[static_cast<size_t>(index)];
    row.value = info.offset;
    row.key = info.pageLine;
    return ESCR_OK;
}

int CSupplementalDocSpeechIndex::GetLastIndex() { return LastIndex(m_speeches); }

ESCResult CSupplementalDocSpeechIndex::Find(uint32_t point, int& index)
{
    if (!m_speeches)
        return ESCR_POINT_NOT_FOUND;
    // Finds the first speech whose end is not before the point, then checks that it has begun;
    // both ends belong to the speech. With speeches 0x100-0x1FF and 0x300-0x3FF, point 0x250 lands
    // on the second and is rejected, as it lies in the gap. The speeches must be in ascending
    // order of their ends.
    auto it = std::lower_bound(m_speeches->begin(), m_speeches->end(), point,
                               [](const CSpeechLocator& speech, uint32_t value) { return speech.end < value; });
    if (it == m_speeches->end() || point < it->begin)
        return ESCR_POINT_NOT_FOUND;
    index = static_cast<int>(it - m_speeches->begin());
    return ESCR_OK;
}

ESCResult CSupplementalDocSpeechIndex::Get(int index, SSpeechIndexRow& row)
{
    if (!InRange(m_speeches, index))
        return ESCR_INVALID_ARGUMENT;
    const CSpeechLocator& speech = (*m_speeches)[static_cast<size_t>(index)];
    row.beginPoint = speech.begin;
    row.endPoint = speech.end;
    row.flags = speech.speaker;
    return ESCR_OK;
}
