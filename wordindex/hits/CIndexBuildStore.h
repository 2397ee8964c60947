#pragma once
// What a build stores of its documents before the merge: the word texts with their ids, the
// raw hits and the page, viewer page and speech rows. Nothing reads a new build folder before
// it is activated, so the vocabulary stays in memory for the whole document phase, the text
// lookup is written sorted once at the end, and rows go out in large appends instead of one
// open per word and document. The files then hold the same bytes as when every document is
// written out and the text lookup sorted after each one.
//
// Ids and offsets: a word new in a document gets the row count of the text lookup at the
// document's start plus one plus the number of new words before it in the document; its text
// offset is the size of the texts at the document's start plus the new words' texts before it.
// A document's words are looked up in the vocabulary as it stood when the document began.
#include "fileutil/text/CNoiseWords.h"
#include "platform/win/WinHandle.h"
#include "wordindex/files/WordIndexFiles.h"
#include "wordindex/files/WordIndexRows.h"
#include "wordindex/hits/WordWheelWriters.h"
#include "wordindex/indexing/WordLocators.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CIndexBuildStore {
public:
    // folder: the new index folder, ending in '/'.
    CIndexBuildStore(std::string folder, uint32_t wordsPerRawFile, bool caseBlind);
    CIndexBuildStore(const CIndexBuildStore&) = delete;
    CIndexBuildStore& operator=(const CIndexBuildStore&) = delete;

    // Reads the texts and the text lookup the folder holds and the row counts of its page,
    // viewer page and speech files. A missing or empty file counts as empty. False, with the
    // file named in error, when one cannot be read.
    bool Load(std::string& error);

    // Starts a document: its words are looked up against the vocabulary as it stands now.
    void BeginDocument();
    // The word's id: known, or the next id of this document (isNew then true).
    uint32_t WordId(const std::string& word, bool& isNew);
    // The document's new words join the vocabulary.
    void EndDocument();

    // Whether a noise word equals the word without regard to case (A-Z as a-z, as the "C"
    // locale's comparison has it). The list is read once per build.
    bool IsNoise(const NoiseWordMap& noiseWords, const std::string& word);

    void AddRawHit(const SWordIndexRawRow& row);
    // Room for the word's next rows raw hit rows at the end of its file's held bytes, for the
    // caller to encode them into: one look-up and one growth per word and document rather than
    // per hit. Valid until the next call or flush.
    uint8_t* ExtendRawHits(uint32_t wordId, size_t rows);
    // Appends the rows; answers (first, last) of the document, last = first - 1 without rows.
    SLookPageRow AddSpeech(const std::vector<CSpeechLocator>& entries);
    SLookPageRow AddPages(const std::vector<uint32_t>& entries);
    SLookPageRow AddVTPages(const std::vector<CVTPageLineInfo>& entries);

    // Whether the rows held in memory have grown past the flush size.
    bool WantsFlush() const { return m_nBuffered >= FlushBytes(); }
    // Appends the raw hits to their "%lu.wir" files and the page, viewer page and speech rows to
    // their files. False, with the file named in error, when one cannot be opened or written;
    // what was held stays held.
    bool FlushRows(std::string& error);
    // The page, viewer page and speech rows written, the new texts appended to "text.idx" and
    // "looktext.idx" written whole in the client's word order. The raw hits still held stay for
    // the merge, which takes them with TakeRawHits after the rows of their file.
    bool Finish(std::string& error);
    // The raw hit rows of the file held in memory, as the file's bytes would continue; they
    // leave the store.
    std::string TakeRawHits(uint32_t rawFileNumber);

    uint32_t WordCount() const { return static_cast<uint32_t>(m_rows.size()); }

    // Lent to each document's wheel writer in turn: one set of lists for the build.
    SWordWheelBuffers* WheelBuffers() { return &m_wheelBuffers; }

    // A handle on the folder (WordIndexFiles::OpenFolderHandle), opened at the first call and
    // kept for the build: the documents' files are made through it with one system call each.
    // -1 when it cannot be opened, and the next call tries again.
    int FolderHandle(const std::string& folder);

    // Sorts text lookup rows by their texts in the word order, equal texts keeping their order.
    static void SortTextRows(std::vector<SLookTextRow>& rows, std::string_view texts, bool caseBlind);
    // The order of raw hit rows (count encoded rows at rows) by word, document, page and
    // position, equal rows in the order they came: the order of a stable sort of them all, as
    // row numbers. A word's rows mostly come in that order already (documents are stored one
    // after the other, a document's hits of a word in reading order), so the rows are grouped
    // by word and only a word out of order is sorted.
    static void OrderRawRows(const uint8_t* rows, uint32_t count, std::vector<uint32_t>& order);

    // The rows held in memory before they go to their files, 64 MiB; tests make it small.
    static size_t FlushBytes();
    static void SetFlushBytes(size_t bytes);

private:
    std::string m_strFolder;
    uint32_t m_nWordsPerRawFile;
    bool m_bCaseBlind;
    // The texts as the folder held them, then the new ones.
    std::string m_texts;
    size_t m_nLoadedTextSize = 0;
    std::vector<SLookTextRow> m_rows;
    // The vocabulary: each word's key (its bytes in m_keys) and id in an open-addressed table
    // of a power-of-two size, at most half full. Every known word is looked up in each document
    // it occurs in: one probe into a flat table, where a node-based map pays a division and a
    // walk through nodes spread over the heap.
    struct SVocabularySlot {
        size_t hash = 0;
        uint32_t id = 0;
        uint32_t length = kNoKey;
        size_t offset = 0;
    };
    static constexpr uint32_t kNoKey = UINT32_MAX;
    const SVocabularySlot* FindKey(std::string_view key, size_t hash) const;
    // Adds the key unless the vocabulary knows it (the first id of a key stays).
    void AddKey(std::string_view key, uint32_t id);
    std::string_view KeyOf(const std::string& word);
    std::string m_keys;
    std::vector<SVocabularySlot> m_vocabulary;
    size_t m_nKeys = 0;
    std::string m_key;
    std::vector<std::pair<std::string, uint32_t>> m_docWords;
    uint32_t m_nDocFirstId = 1;
    uint32_t m_nDocNextOffset = 0;
    std::map<uint32_t, std::string> m_rawHits;
    // m_rawHits' entries by raw file number, found without a walk down the map; emptied
    // whenever an entry leaves it.
    std::vector<std::string*> m_rawHitsByNumber;
    SWordWheelBuffers m_wheelBuffers;
    std::string m_speech, m_pages, m_vtPages;
    uint32_t m_nSpeechRows = 0, m_nPageRows = 0, m_nVTPageRows = 0;
    size_t m_nBuffered = 0;
    const NoiseWordMap* m_pNoiseSource = nullptr;
    std::set<std::string> m_noise;
    std::string m_strHandleFolder;
    WinFd m_folderHandle;
};

// Appends the bytes to the file (made when missing), or writes them as the whole file; false
// with errno's text in error. The build flushes its folders' file system once, before it
// activates them, rather than every file.
bool AppendFileBytes(const std::string& path, std::string_view bytes, bool truncate, std::string& error);
