#pragma once
// The word wheel of a document: its words (noise words left out) with every occurrence, the
// occurrences numbered in the document's reading order. The file writer writes "%lu.wrd" (the
// words, each with its zero byte, then two zero bytes) and "%lu.idz" (22-byte rows in the order
// they were added); the memory writer builds the same in two blocks for the supplemental index.
#include "fileutil/text/CNoiseWords.h"
#include "platform/win/WinHandle.h"
#include "wordindex/files/WordIndexRows.h"
#include "wordindex/hits/WordHits.h"
#include "wordindex/indexing/WordLocators.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CWordWheelWriterBase {
public:
    CWordWheelWriterBase(uint32_t localId, uint32_t docType);
    virtual ~CWordWheelWriterBase() = default;
    CWordWheelWriterBase(const CWordWheelWriterBase&) = delete;
    CWordWheelWriterBase& operator=(const CWordWheelWriterBase&) = delete;

    // Word ids 1, 2, ... in map order for the words that are not noise words.
    virtual void WriteWords(const WordMap& words, const NoiseWordMap* noiseWords);
    virtual void AddWordText(const std::string& word) = 0;
    virtual void AddRow(const SWordWheelRowEx& row) = 0;
    virtual void Finish() = 0;

    void AddLocator(uint32_t wordId, const CWordLocator& locator);

    // Whether row a comes before row b in reading order: positions for transcripts and native
    // documents, otherwise page, then line (tops closer than half a box's height), then left to
    // right on a line and top to bottom between lines.
    static bool ReadsBefore(const SWordWheelRowEx& a, const SWordWheelRowEx& b);
    // Gives every row its rank in reading order as its running number; the rows stay in place.
    static void NumberRows(SWordWheelRowEx* rows, size_t count);
    // The same with the caller's room for the sort keys.
    static void NumberRows(SWordWheelRowEx* rows, size_t count, std::vector<uint64_t>& keys);

protected:
    uint32_t m_nLocalId;
    uint32_t m_nPseudoPage = 0;
    bool m_bReplacePlace = false;
};

// What a file writer holds of its document; a caller writing many documents lends one set to
// each writer in turn, so that no document grows its lists again from nothing.
struct SWordWheelBuffers {
    std::vector<SWordWheelRowEx> rows;
    std::vector<uint64_t> keys;
    std::string hitBytes, wordBytes;
};

// Both files are held in memory and each is written with one call when the writer closes.
class CWordWheelFileWriter : public CWordWheelWriterBase {
public:
    // folder ends in '/'; folderHandle, when not -1, is that folder opened by
    // WordIndexFiles::OpenFolderHandle (not owned), through which the files are made; buffers,
    // when given, are used in place of the writer's own (emptied first, not owned).
    CWordWheelFileWriter(std::string folder, uint32_t docId, uint32_t localId, uint32_t docType,
                         int folderHandle = -1, SWordWheelBuffers* buffers = nullptr);
    ~CWordWheelFileWriter() override;

    // Creates or empties both files, never through a link at their names or at the folder's;
    // when the rows' file cannot be made the words' is not tried.
    bool OpenForWrite();
    void AddWordText(const std::string& word) override;
    void AddRow(const SWordWheelRowEx& row) override;
    // AddLocator for each of a word's occurrences.
    void AddLocators(uint32_t wordId, const WordLocators& locators);
    void Finish() override;
    void Close();

private:
    std::string m_strFolder;
    uint32_t m_nDocId;
    int m_nFolderHandle;
    SWordWheelBuffers m_ownBuffers;
    SWordWheelBuffers& m_buffers;
    std::vector<SWordWheelRowEx>& m_rows;
    WinFd m_hits, m_words;
    std::string &m_hitBytes, &m_wordBytes;
};

class CWordWheelMemWriter : public CWordWheelWriterBase {
public:
    CWordWheelMemWriter(uint32_t localId, uint32_t docType) : CWordWheelWriterBase(localId, docType) {}

    // Counts first, then fills two blocks of exactly the size needed.
    void AppendWords(const WordMap& words, const NoiseWordMap* noiseWords);
    void AddWordText(const std::string& word) override;
    void AddRow(const SWordWheelRowEx& row) override;
    void Finish() override;
    std::shared_ptr<CMemWordWheelResultSet> GetResultSet() const;
    std::shared_ptr<CMemWordWheelNamesResultSet> GetNamesResultSet() const;

private:
    uint32_t m_nRows = 0;
    std::shared_ptr<uint8_t[]> m_rows;
    uint32_t m_nNextRow = 0;
    uint32_t m_nTextSize = 0;
    std::shared_ptr<uint8_t[]> m_text;
    uint32_t m_nNextText = 0;
};

// Whether the noise-word map holds the word exactly, byte by byte.
bool IsNoiseWord(const NoiseWordMap* noiseWords, const std::string& word);
