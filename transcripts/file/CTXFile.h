#pragma once
// The reader of a portable transcript: page count, cached pages of numbered lines, printed
// page numbers, texts of ranges and plain-text export. Shared by the session manager, which
// counts its users; while any user holds it, a second read-only handle denies writers.
#include "foundation/transcript/CTranscriptPage.h"
#include "transcripts/file/CIndexLumpFile.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class CSimpleFileWrapper;
class CTXAuxData;

class CTXFile : public CIndexLumpFile {
public:
    using CTranscriptPage = QVFC::CTranscriptPage;
    using CNumberedLine = QVFC::CNumberedLine;

    explicit CTXFile(int bucketCount = 256);
    ~CTXFile() override;

    virtual int GetReserved() const { return 0; }
    virtual int GetPageCount() const { return m_pageCount & 0xFFFF; }
    virtual bool GetUnnumberedCounts(int* leading, int* trailing);
    // The page with one more reference, or null (no such page, or a damaged one).
    virtual CTranscriptPage* GetPage(int pageIndex);
    virtual void ReleasePage(CTranscriptPage* page);
    virtual bool NextPage(CTranscriptPage** page, int pageIndex, CNumberedLine** firstLine);
    virtual int32_t GetPageNumber(int pageIndex) const;
    // The first existing page, among the numbered ones unless asked, whose printed number is at
    // least the given one; 0xFFFF when none.
    virtual int FindPageIndex(int32_t printedNumber, bool includeUnnumbered);
    virtual bool GetLineText(int pageIndex, int lineNumber, char* destination, int size, int column, int* lineStart);
    virtual bool IsOpen() const { return IsHandleOpen(); }
    virtual int CountPhysicalLines(int pageIndex, int lineOrdinal, int column);
    virtual int GetMaxNoteLength();
    virtual int GetMaxLineWidth();
    // A new zero-terminated text (free with FreeText), or null when nothing was collected.
    virtual char* GetRangeText(const CTranscriptPoint& start, const CTranscriptPoint& end, bool withNumbers,
                               const char* separator);
    virtual void FreeText(char* text);
    virtual bool ExportText(CSimpleFileWrapper& writer, const CTranscriptPage::TextOptions& options);
    virtual int FindPhysicalLine(int pageIndex, int lineNumber, int column, int* index);

    virtual bool Open(const char* path, const char* password);
    // False when the use handle cannot be opened.
    virtual bool AddRef();
    virtual void Release();
    virtual bool IsInUse() const { return m_useCount > 0; }
    virtual void CloseFileIfUnused();
    virtual void FreePages();

    void GetText(const CTranscriptRange& range, std::vector<std::string>& out, const char* prefixFormat);
    void GetLines(int startPage, int startLine, int endPage, int endLine, std::vector<std::string>& out,
                  const char* prefixFormat);
    void GetTextBetween(std::string& out, int startPage, int startLine, int startColumn, int endPage, int endLine,
                        int endColumn, bool snapToWords, bool keepLineBreaks);
    CTranscriptPoint ToPrintedPoint(const CTranscriptPoint& point) const;
    // ---- auxiliary data ----
    // Groups 1 to 11 into auxData; the position after them relative to the auxiliary data, or
    // -1 (no auxiliary data, a malformed one, a short read or a damaged count or length), or -2
    // when an entry whose end cannot be found ended it (what was read stays).
    int64_t ReadAuxDataThroughPtxVersion11(CTXAuxData& auxData, bool* hdrFtrOn, int64_t* dataOffset,
                                           int32_t* version);
    // Everything, matching the transcript's print theme with the process's theme manager. A
    // damaged entry past group 11 ends the auxiliary data with what was read, and still answers
    // true with the page fields set.
    bool ReadAuxData(CTXAuxData& auxData, bool* hdrFtrOn, bool allowCreate, bool takeHdrFtr, bool pending,
                     int32_t* version);
    // Groups 1 to 6 and the transcript GUID; true when the file has auxiliary data.
    bool ReadBasicAuxData(CTXAuxData& auxData);
    void ComputeLineKinds(CTranscriptPage* page);
    int GetLastLineKind(int pageIndex);

    int GetUseCount() const { return m_useCount; }
    bool IsUseHandleOpen() const { return m_useHandle.IsOpen(); }
    const std::string& GetLongestNote() const { return m_longestNote; }
    // The file's identity at open, by which the session manager shares readers.
    dev_t GetDevice() const { return m_device; }
    ino_t GetInode() const { return m_inode; }

    // Session manager bookkeeping.
    CTXFile* m_next = nullptr;
    bool m_dropped = false; // left in use by CloseAll; deleted by its last release

private:
    // A page for looking at only: the cached one, or one decoded for the call (owned is set).
    CTranscriptPage* PeekPage(int pageIndex, bool* owned);
    int OwnLastKind(CTranscriptPage* page) const;

    int m_bucketCount;
    std::vector<CTranscriptPage*> m_cache;
    std::string m_longestNote;
    int m_leadingUnnumbered = -1;
    int m_trailingUnnumbered = -1;
    int m_widestLine = -1;
    int m_longestNoteLength = -1;
    XFile m_useHandle;
    int m_useCount = 0;
    // The signature records stored in group 7, kept or not: group 17 has a value for each.
    int m_storedSignatures = 0;
    std::vector<int16_t> m_lastKinds; // GetLastLineKind of each page, -1 until computed
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
