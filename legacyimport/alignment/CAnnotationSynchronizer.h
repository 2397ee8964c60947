#pragma once
// Maps positions of an older-generation transcript text (a line index from the start of the
// file and a column) onto points of the transcript converted from it. Both texts are read into
// line lists, aligned line by line through unique anchors (CSection), and a range query follows
// each old word to its partner, or, for an unmatched word, to the nearest matched neighbour.
//
// Both texts are compared as Windows-1252 bytes: the old file as it is read, the converted
// transcript's lines (UTF-8 in memory) converted back, so keys and columns count the same
// characters.
#include "legacyimport/alignment/CSList.h"
#include "legacyimport/alignment/CSQVLine.h"
#include "legacyimport/alignment/CSection.h"
#include "transcripts/file/CTXSessionMgr.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <memory>
#include <string>
#include <vector>

class XFile;
struct SWrittenLines;

class CAnnotationSynchronizer {
public:
    // The longest piece the old text is read in; a longer line is read as several lines.
    static constexpr size_t kMaxOldLine = 1023;

    CAnnotationSynchronizer();
    CAnnotationSynchronizer(const CAnnotationSynchronizer&) = delete;
    CAnnotationSynchronizer& operator=(const CAnnotationSynchronizer&) = delete;
    virtual ~CAnnotationSynchronizer();

    // False at once when already synchronized; else Load and, when that succeeds, Synchronize.
    bool Init(const char* oldTextPath, const char* newTranscriptPath,
              std::shared_ptr<const SWrittenLines> newLines = nullptr);
    // Opens the converted transcript through this synchronizer's session manager and the old
    // text for reading; false (everything closed) unless both opened. The transcript's lines are
    // taken from newLines, when whole and of as many pages, instead of its pages: its import's
    // own record of what it wrote (the same texts, without decoding them again).
    bool Load(const char* oldTextPath, const char* newTranscriptPath,
              std::shared_ptr<const SWrittenLines> newLines = nullptr);
    void Close();
    // ReadLines, then MatchLines.
    bool Synchronize();
    // Both texts read into fresh line lists (nothing matched) from the open files.
    bool ReadLines();
    // The read lines (and with them their words) aligned; the synchronizer is then synchronized.
    bool MatchLines();

    // Old lines are 0-based indexes into the old text's lines; columns are 0-based.
    bool GetTranscriptRange(int startLine, int startColumn, int endLine, int endColumn, CTranscriptRange& range);
    // The fallback: counts the converted transcript's lines (two for a line holding a line
    // break) to the index.
    bool GetRangeForLineIndex(int lineIndex, int startColumn, int endColumn, CTranscriptRange& range);
    // The point with its page index replaced by that page's printed number; without a
    // transcript, logged, the page index + 1.
    CTranscriptPoint GetTxDisplayLocation(const CTranscriptPoint& point) const;
    // The n-th old line, counted from 1.
    bool GetOldLine(int n, CSQVLine*& line) const;
    // The first old line on the point's page index and line number.
    bool FindLine(const CTranscriptPoint& point, CSQVLine*& line) const;

    bool IsSynchronized() const { return m_bSynchronized; }
    const CSList* GetOldLines() const { return m_pOldLines.get(); }
    const CSList* GetNewLines() const { return m_pNewLines.get(); }
    const CSList* GetOldSections() const { return m_pOldSections.get(); }
    const CSList* GetNewSections() const { return m_pNewSections.get(); }

private:
    bool ReadOldLines();
    bool ReadNewLines();
    bool Align(CSList* first, CSList* second);
    void BuildSections(CSList* lines, CSList& sections, int unmatchedType);
    int MatchUnmatchedSections();
    void AppendOldLine(std::string text, unsigned pageIndex, unsigned& lineNumber);
    CSQVLine* OldLineAt(int index) const;

    // A word of one text by its line's index and its node in that line's words; the walks go
    // through the words of all lines in order, as if they were one list.
    struct SWordAt {
        size_t line = 0;
        CListNode* node = nullptr;
    };
    static SWordAt NextWord(const std::vector<CSQVLine*>& lines, SWordAt at);
    static SWordAt PreviousWord(const std::vector<CSQVLine*>& lines, SWordAt at);
    // The old word's place, its line given; none when the word is not that line's.
    SWordAt OldWordAt(int lineIndex, const CSWord* word) const;
    // Where the partner of a matched old word lies among the new words.
    SWordAt PartnerAt(SWordAt old) const;

    CSWord* FindMatchedWord(SWordAt word, bool preferPreceding);
    CSWord* FindByPrecedingMatch(SWordAt word);
    CSWord* FindByFollowingMatch(SWordAt word);
    // One word's step through a line index, towards the text's end or its start.
    using Step = SWordAt (*)(const std::vector<CSQVLine*>& lines, SWordAt at);
    // Walks by toMatch to the nearest matched word, then from its partner as many words by back.
    CSWord* FindByMatch(SWordAt word, Step toMatch, Step back);

    bool m_bOpen = false;
    std::shared_ptr<const SWrittenLines> m_pWrittenLines; // while open
    bool m_bSynchronized = false;
    std::unique_ptr<XFile> m_pOldFile;
    CTXFile* m_pNewTranscript = nullptr;
    // A text's lines, their words and the words' list nodes, made in one store per text and
    // freed all together, rather than an allocation and a free or more for every line.
    struct STextStore {
        CSLine::SWordStore words;
        CNodeArena<CSQVLine> lines; // before the words go
    };
    std::unique_ptr<STextStore> m_pOldStore;
    std::unique_ptr<STextStore> m_pNewStore;
    // The lists point at the stores' lines.
    std::unique_ptr<CSList> m_pOldLines;
    std::unique_ptr<CSList> m_pNewLines;
    std::unique_ptr<CSList> m_pOldSections;
    std::unique_ptr<CSList> m_pNewSections;
    CTXSessionMgr m_sessionMgr;

    // Reached by index, where the lists alone would be walked for every query.
    std::vector<CSQVLine*> m_oldLineIndex;
    std::vector<CSQVLine*> m_newLineIndex;
};
