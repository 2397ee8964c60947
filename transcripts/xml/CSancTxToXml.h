#pragma once
// The transcript information document: the whole transcript in a layout view (pages, their
// physical lines and the spans on each) and a text view (the spans in speeches), its head, and
// the offsets of its lines in the transcript's video sources. Lines end in CR LF; text is
// escaped with the characters of the Windows code page as character references.
#include "transcripts/xml/CBundleXMLDoc.h"
#include "transcripts/file/CTranscriptPoint.h"
#include "platform/mfc/COleDateTime.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class CTXFile;
namespace QVFC {
class CNumberedLine;
class CTranscriptPage;
} // namespace QVFC

class CTXToXML {
public:
    virtual ~CTXToXML() = default;
    virtual bool WriteTranscript(CXmlStore& store, int indent, CTXFile& transcript);
    virtual void BeginTranscript(CXmlStore& store, int& indent, CTXFile& transcript);
    virtual void WriteHead(CXmlStore& store, int indent, CTXFile& transcript);
    virtual void WriteBody(CXmlStore& store, int indent, CTXFile& transcript, const CTranscriptPoint& start,
                           const CTranscriptPoint& end);
    virtual void EndTranscript(CXmlStore& store, int& indent, CTXFile& transcript);
    virtual void WritePageLayout(CXmlStore& store, int indent, QVFC::CTranscriptPage& page, int pageIndex,
                                 int32_t printedNumber, const CTranscriptPoint& start, const CTranscriptPoint& end);
    virtual void WritePageText(CXmlStore& store, QVFC::CTranscriptPage& page, int pageIndex,
                               const CTranscriptPoint& start, const CTranscriptPoint& end);
    virtual void WriteLineLayout(CXmlStore& store, int indent, int pageIndex, const QVFC::CNumberedLine& line,
                                 int startColumn, int endColumn);
    virtual void WriteLineText(CXmlStore& store, const QVFC::CNumberedLine& line, int startColumn, int endColumn);
    // length -1: up to the terminating zero.
    virtual void WriteEscaped(CXmlStore& store, const char* text, int length);
    virtual void StartSpeech(CXmlStore& store, const QVFC::CNumberedLine& line);
    // The text put before every Page, Line and Span identifier (and the SpanRef naming a span),
    // so that the excerpts of several items keep their identifiers apart in one document; none
    // here.
    virtual const char* GetLineIdPrefix() const { return nullptr; }

protected:
    // Blanks, the text, CR LF.
    static void Line(CXmlStore& store, int indent, const std::string& text);
    static void Indent(CXmlStore& store, int indent);
    std::string IdPrefix() const;

    bool m_bSpeechOpen = false;
    int m_nSpan = 0;
    int m_nPhysical = 0;
    int m_nTextIndent = 0;
};

struct CSancOffset {
    unsigned long m_nId;
    unsigned long m_nOffset;
};

class CSancTxToXmlSuper : public CTXToXML {
public:
    // date: year << 16 | month << 8 | day (year 65535: no date); time: hour << 8 | minute, 0 none.
    CSancTxToXmlSuper(CTXFile& transcript, const std::string& guidText, const std::string& title, uint32_t date,
                      int32_t time, bool draft);
    ~CSancTxToXmlSuper() override;
    CSancTxToXmlSuper(const CSancTxToXmlSuper&) = delete;
    CSancTxToXmlSuper& operator=(const CSancTxToXmlSuper&) = delete;

    static uint32_t PackDate(unsigned year, unsigned month, unsigned day) { return year << 16 | month << 8 | day; }
    static int32_t PackTime(int hour, int minute) { return hour * 256 + minute; }

    // False when the file cannot be made; nothing is written then.
    bool BeginInfo(const char* fileName);
    bool AddVideoSource(const char* source, unsigned long number, const char* label);
    bool AddOffset(unsigned long idNumber, unsigned long offset);
    bool EndVideoSource();
    bool EndInfo();

    void WriteHead(CXmlStore& store, int indent, CTXFile& transcript) override;
    void WriteEscaped(CXmlStore& store, const char* text, int length) override;

protected:
    std::string Escaped(const std::string& text);

    CTXFile& m_transcript;
    std::string m_strGuid;
    std::string m_strTitle;
    uint32_t m_nDate;
    int32_t m_nTime;
    bool m_bDraft;
    FILE* m_file = nullptr;
    std::unique_ptr<CXmlFileStore> m_store;
    std::vector<CSancOffset> m_offsets;
};

// The writer of a converted transcript; the project conversion hands it the record's values.
class CSancTxToXml : public CSancTxToXmlSuper {
public:
    using CSancTxToXmlSuper::CSancTxToXmlSuper;

    // From a transcript row of a case: its GUID, title, date with hour and minute, and draft
    // flag. A template, as the rows live in the case layers above this one.
    template <class TranscriptRow>
    CSancTxToXml(const TranscriptRow& row, CTXFile& transcript)
        : CSancTxToXmlSuper(transcript, std::string(row.GetGuid().str()), std::string(row.GetTitle().str()),
                            PackRowDate(row.GetDate()), PackRowTime(row.GetDate()), row.IsDraft())
    {
    }

    // An invalid date gives the year 65535 (no date) and the time 0 (none).
    static uint32_t PackRowDate(const COleDateTime& date);
    static int32_t PackRowTime(const COleDateTime& date);
};
