#pragma once
// The supplemental word index: documents indexed after the active build (the realtime
// transcripts the user holds), kept in memory beside the main index. A search works on a
// snapshot (Clone) taken when it starts; entries are shared between the live index and its
// snapshots and never change once made: adding a document again gives it a new entry, so a
// running search never sees a half-changed document.
#include "fileutil/text/CNoiseWords.h"
#include "foundation/threads/LMutex.h"
#include "wordindex/hits/WildCardWordFilters.h"
#include "wordindex/hits/WordHits.h"
#include "wordindex/indexing/WordLocators.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class ISupplementalWordIndex {
public:
    virtual ~ISupplementalWordIndex() = default;
    virtual void AddDocument(WordMapPtr words, SpeechListPtr speeches, LineListPtr lines, PageLineListPtr pageLines,
                             uint32_t docId, uint32_t localId, uint32_t docType, const NoiseWordMap* noiseWords) = 0;
    virtual void RemoveDocument(uint32_t docId) = 0;
    virtual bool FindWord(const std::string& word, LocatableWords& out) = 0;
    virtual bool FindWildcard(const SWildcardPattern& pattern, LocatableWords& out, const NoiseWordMap* noiseWords) = 0;
    // A snapshot; the caller owns it.
    virtual ISupplementalWordIndex* Clone() = 0;
    // Whether it holds no document (of a snapshot: as long as the snapshot stands).
    virtual bool Empty() = 0;
    // How many times documents were added or removed: a snapshot taken at the same count holds
    // what a new one would.
    virtual uint64_t Changes() = 0;
    virtual std::shared_ptr<IDocPageIndex> GetDocPageIndex(uint32_t docId) = 0;
    virtual std::shared_ptr<IDocVTPageIndex> GetDocVTPageIndex(uint32_t docId) = 0;
    virtual std::shared_ptr<IDocSpeechIndex> GetDocSpeechIndex(uint32_t docId) = 0;
    virtual std::shared_ptr<CMemWordWheelResultSet> GetWordWheelResultSet(uint32_t docId) = 0;
    virtual std::shared_ptr<CMemWordWheelNamesResultSet> GetWordWheelNamesResultSet(uint32_t docId) = 0;
};

namespace InMemoryWordIndex {

class CDocWordIndex {
public:
    virtual ~CDocWordIndex() = default;
    uint32_t localId = 0;
    uint32_t type = 0;
    WordMapPtr words;
    SpeechListPtr speeches;
    LineListPtr lines;
    PageLineListPtr pageLines;
    std::shared_ptr<CMemWordWheelResultSet> wordWheel;
    std::shared_ptr<CMemWordWheelNamesResultSet> wordWheelTexts;
};

} // namespace InMemoryWordIndex

class CInMemoryWordIndex : public ISupplementalWordIndex {
public:
    CInMemoryWordIndex() = default;
    void AddDocument(WordMapPtr words, SpeechListPtr speeches, LineListPtr lines, PageLineListPtr pageLines,
                     uint32_t docId, uint32_t localId, uint32_t docType, const NoiseWordMap* noiseWords) override;
    void RemoveDocument(uint32_t docId) override;
    bool FindWord(const std::string& word, LocatableWords& out) override;
    bool FindWildcard(const SWildcardPattern& pattern, LocatableWords& out, const NoiseWordMap* noiseWords) override;
    ISupplementalWordIndex* Clone() override;
    bool Empty() override;
    uint64_t Changes() override;
    std::shared_ptr<IDocPageIndex> GetDocPageIndex(uint32_t docId) override;
    std::shared_ptr<IDocVTPageIndex> GetDocVTPageIndex(uint32_t docId) override;
    std::shared_ptr<IDocSpeechIndex> GetDocSpeechIndex(uint32_t docId) override;
    std::shared_ptr<CMemWordWheelResultSet> GetWordWheelResultSet(uint32_t docId) override;
    std::shared_ptr<CMemWordWheelNamesResultSet> GetWordWheelNamesResultSet(uint32_t docId) override;

private:
    using Entry = std::shared_ptr<const InMemoryWordIndex::CDocWordIndex>;
    Entry Find(uint32_t docId) const;

    QVFC::LMutex m_lock;
    std::map<uint32_t, Entry> m_documents;
    uint64_t m_nChanges = 0;
};

// The views of one document of the supplemental index; each keeps its container alive.
class CSupplementalDocPageIndex : public IDocPageIndex {
public:
    explicit CSupplementalDocPageIndex(LineListPtr lines) : m_lines(std::move(lines)) {}
    int GetLastIndex() override;
    ESCResult Find(uint32_t point, int& index) override;
    ESCResult Get(int index, uint32_t& linePoint) override;

private:
    LineListPtr m_lines;
};

class CSupplementalDocVTPageIndex : public IDocVTPageIndex {
public:
    explicit CSupplementalDocVTPageIndex(PageLineListPtr pageLines) : m_pageLines(std::move(pageLines)) {}
    ESCResult Find(uint32_t key, int& index) override;
    ESCResult Get(int index, SVTPageIndexRow& row) override;
    int GetLastIndex() override;

private:
    PageLineListPtr m_pageLines;
};

class CSupplementalDocSpeechIndex : public IDocSpeechIndex {
public:
    explicit CSupplementalDocSpeechIndex(SpeechListPtr speeches) : m_speeches(std::move(speeches)) {}
    ESCResult Find(uint32_t point, int& index) override;
    ESCResult Get(int index, SSpeechIndexRow& row) override;
    int GetLastIndex() override;

private:
    SpeechListPtr m_speeches;
};
