#pragma once
// The document indexers of a word-index build: one per document, of the document's kind. The
// indexer reads the document through its reader, cuts its text into words and records every
// occurrence, the speech runs, the line list and, for native documents, where each page line
// begins. Readers give UTF-8; the engine works in Windows-1252 bytes, so each line, run or word
// box is converted as it is read, and a character the code page lacks becomes '?', which ends a
// word.
#include "fileutil/text/CNoiseWords.h"
#include "kestrindb/upgrade/KestrinCaseUpgradeSteps.h"
#include "wordindex/files/ESCResult.h"
#include "wordindex/indexing/WordLocators.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CBuildProgressWrap;
class CTXFile;
class CTXSessionMgr;
class XMLDoc;
class IXMLDOMNode;
class IXMLDOMNodeList;
namespace QVFC {
class CNumberedLine;
class CTranscriptPage;
}

class CFileIndexer {
public:
    CFileIndexer();
    virtual ~CFileIndexer() = default;
    CFileIndexer(const CFileIndexer&) = delete;
    CFileIndexer& operator=(const CFileIndexer&) = delete;

    // Keeps the build's list (not owned).
    virtual bool SetNoiseWords(const NoiseWordMap* words);
    // Line-based documents: transcripts, realtime transcripts, texts.
    virtual ESCResult IndexLines(CBuildProgressWrap* progress, const std::string& path);
    // OCR documents.
    virtual ESCResult IndexWordBoxes(CBuildProgressWrap* progress, const std::string& path);
    // Native documents.
    virtual ESCResult IndexTextRuns(CBuildProgressWrap* progress, const std::string& path);
    // Empties the words, speeches and lines; the page lines stay.
    virtual bool Reset();
    virtual void AddWord(std::string& word, uint16_t page, uint32_t position, uint32_t place);

    // The words as an ordered map, for readers that keep or change it (the supplemental index):
    // the words read since the last call join it here, and from then on the map holds them.
    WordMapPtr GetWordMap();
    // The words in the word order, for a build that only reads them: the words read sorted
    // once, or the map's entries when a reader has taken the map. Valid until the next read,
    // Reset or GetWordMap.
    const WordRefs& OrderedWords();
    SpeechListPtr GetSpeechList() const { return m_speeches; }
    LineListPtr GetLineList() const { return m_lines; }
    PageLineListPtr GetPageLineList() const { return m_pageLines; }

protected:
    virtual bool Open(const std::string& path) { return true; }
    virtual uint32_t GetPageCount() { return 0; }
    // text null (or false) ends the document; text is Windows-1252 and lives until the next read.
    virtual bool ReadLine(const char*& text, bool& newSpeech, uint8_t& speaker, uint16_t& page, uint8_t& line,
                          uint16_t& printedPage, uint8_t& printedLine)
    {
        text = nullptr;
        return true;
    }
    virtual bool ReadTextRun(const char*& text, uint16_t& page, uint32_t& offset, uint8_t& line)
    {
        text = nullptr;
        return true;
    }
    virtual bool ReadWordBox(const char*& text, uint16_t& page, uint16_t& x1, uint16_t& y1, uint16_t& x2,
                             uint16_t& y2)
    {
        text = nullptr;
        return true;
    }
    virtual bool CanContinue() { return true; }
    virtual bool Close() { return true; }
    virtual bool UsesPrintedPositions() { return true; }

    CBuildProgressWrap* Progress() const { return m_pProgress; }

private:
    // A word read, with its occurrences. The entries are kept from document to document with
    // the room of their texts and lists, so a word new in a document costs no allocation and
    // no tree insert; the order is made once, when the build asks for it.
    struct SWordEntry {
        std::string word;
        WordLocators locators;
        size_t hash = 0;
    };
    // The words by hash: the number of the word's entry plus one, 0 for an empty slot.
    struct SWordSlot {
        size_t hash = 0;
        uint32_t entry = 0;
    };
    struct SOrderKey {
        uint64_t prefix;
        uint32_t entry;
    };
    WordLocators& LocatorsOf(const std::string& word);
    void GrowSlots();
    // Forgets the words read, keeping their entries' room.
    void DropEntries();

    bool m_bNoiseWords = false;
    WordMapPtr m_words;
    std::vector<SWordEntry> m_entries;
    size_t m_nEntries = 0;
    std::vector<SWordSlot> m_slots;
    std::vector<SOrderKey> m_orderKeys;
    WordRefs m_ordered;
    const NoiseWordMap* m_pNoiseWords = nullptr;
    SpeechListPtr m_speeches;
    LineListPtr m_lines;
    PageLineListPtr m_pageLines;
    CBuildProgressWrap* m_pProgress = nullptr;
};

// Portable transcript files, through a session manager of its own.
class CPtxFileIndexer : public CFileIndexer {
public:
    CPtxFileIndexer();
    ~CPtxFileIndexer() override;

protected:
    bool Open(const std::string& path) override;
    uint32_t GetPageCount() override { return m_nPageCount; }
    bool ReadLine(const char*& text, bool& newSpeech, uint8_t& speaker, uint16_t& page, uint8_t& line,
                  uint16_t& printedPage, uint8_t& printedLine) override;
    bool Close() override;

private:
    int m_nLineOrdinal = 0;
    uint32_t m_nPageIndex = 0;
    uint32_t m_nPageCount = 0;
    CTXFile* m_pFile = nullptr;
    std::unique_ptr<CTXSessionMgr> m_pSessions;
    QVFC::CNumberedLine* m_pLine = nullptr;
    QVFC::CTranscriptPage* m_pPage = nullptr;
    std::string m_strText;
};

// The realtime transcript source a realtime build reads; supplied by its caller.
class IIndexableRTXLine {
public:
    virtual ~IIndexableRTXLine() = default;
    // UTF-8; may be null.
    virtual const char* GetText() = 0;
    virtual uint8_t GetNumber() = 0;
    // 0x3000: a new speech begins; 0x0E: the speaker code.
    virtual uint16_t GetFlags() = 0;
    virtual bool IsIncomplete() = 0;
};

class IIndexableRTXPage {
public:
    virtual ~IIndexableRTXPage() = default;
    virtual uint16_t GetNumber() = 0;
    // The next line on each call, null after the last.
    virtual IIndexableRTXLine* NextLine() = 0;
    // The file's last page, which may still grow.
    virtual bool IsLastPage() = 0;
};

class IIndexableRTXFile {
public:
    virtual ~IIndexableRTXFile() = default;
    virtual void Prepare() = 0;
    virtual uint32_t GetPageCount() = 0;
    virtual IIndexableRTXPage* GetPage(uint32_t index) = 0;
    virtual void ReleasePage(IIndexableRTXPage* page) = 0;
};

class IIndexableRTXFileFactory {
public:
    virtual ~IIndexableRTXFileFactory() = default;
    virtual std::shared_ptr<IIndexableRTXFile> OpenFile(const std::string& path) = 0;
    virtual void CloseFile(std::shared_ptr<IIndexableRTXFile> file) = 0;
};

class CRtxFileIndexer : public CFileIndexer {
public:
    explicit CRtxFileIndexer(IIndexableRTXFileFactory* factory) : m_pFactory(factory) {}
    ~CRtxFileIndexer() override;

protected:
    bool Open(const std::string& path) override;
    uint32_t GetPageCount() override { return m_nPageCount; }
    bool ReadLine(const char*& text, bool& newSpeech, uint8_t& speaker, uint16_t& page, uint8_t& line,
                  uint16_t& printedPage, uint8_t& printedLine) override;
    bool Close() override;

private:
    int m_nLineOrdinal = 0;
    uint32_t m_nPageIndex = 0;
    uint32_t m_nPageCount = 0;
    std::shared_ptr<IIndexableRTXFile> m_file;
    IIndexableRTXLine* m_pLine = nullptr;
    IIndexableRTXPage* m_pPage = nullptr;
    IIndexableRTXFileFactory* m_pFactory;
    std::string m_strText;
};

// A text handed in place of a path (annotation comments, key facts, item notes), cut at line
// feeds; empty pieces are skipped.
class CSimpleTextIndexer : public CFileIndexer {
protected:
    bool Open(const std::string& text) override;
    uint32_t GetPageCount() override { return static_cast<uint32_t>(m_nLines); }
    bool ReadLine(const char*& text, bool& newSpeech, uint8_t& speaker, uint16_t& page, uint8_t& line,
                  uint16_t& printedPage, uint8_t& printedLine) override;
    bool UsesPrintedPositions() override { return false; }

private:
    // The text's lines are the first m_nLines; those after keep their room for the next text.
    std::vector<std::string> m_lines;
    size_t m_nLines = 0;
    size_t m_nNext = 0;
};

// OCR XML: Page elements of Word elements with the box attributes X1, Y1, X2, Y2.
class COcrFileIndexer : public CFileIndexer {
public:
    COcrFileIndexer();
    ~COcrFileIndexer() override;

protected:
    bool Open(const std::string& path) override;
    uint32_t GetPageCount() override { return m_nPageCount; }
    bool ReadWordBox(const char*& text, uint16_t& page, uint16_t& x1, uint16_t& y1, uint16_t& x2,
                     uint16_t& y2) override;
    bool Close() override;

private:
    void NextPage();

    uint32_t m_nWordIndex = 0;
    uint32_t m_nPageIndex = 0;
    uint32_t m_nPageCount = 0;
    uint32_t m_nWordCount = 0;
    std::string m_strText;
    std::unique_ptr<XMLDoc> m_pDoc;
    std::shared_ptr<IXMLDOMNode> m_word;
    std::shared_ptr<IXMLDOMNode> m_page;
    std::shared_ptr<IXMLDOMNodeList> m_words;
    std::shared_ptr<IXMLDOMNodeList> m_pages;
};

// Native documents through the document viewer's text-position reader. A program without a
// document viewer gives an empty factory, and such a document fails to open.
class CViewerTechFileIndexer : public CFileIndexer {
public:
    explicit CViewerTechFileIndexer(KestrinCaseUpgrade::ContentIndexerFactory factory)
        : m_factory(std::move(factory))
    {
    }
    // The reader makes the document's page and word information anew before reading it.
    void SetRecreate(bool recreate) { m_bRecreate = recreate; }

protected:
    bool Open(const std::string& path) override;
    uint32_t GetPageCount() override;
    bool ReadTextRun(const char*& text, uint16_t& page, uint32_t& offset, uint8_t& line) override;
    bool Close() override;

private:
    KestrinCaseUpgrade::ContentIndexerFactory m_factory;
    std::unique_ptr<KestrinCaseUpgrade::ICaseContentIndexer> m_pReader;
    std::string m_strText;
    bool m_bRecreate = false;
};
