#pragma once
// Transcript summaries files: one Summaries element for a transcript (by GUID) with a Summary
// per stretch of the transcript (subject, text, start and end page and line). The document
// carries its own DTD. Summaries handed out wrap deep copies of their elements.
#include "transcripts/xml/CBundleXMLDoc.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <memory>

class CTranscriptSummary : public CBundleXMLDoc {
public:
    // The skeleton's only summary, in a new document.
    CTranscriptSummary();
    CTranscriptSummary(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& element);
    // Copies ID, subject, text and both locations.
    CTranscriptSummary& operator=(const CTranscriptSummary& other);

    bool IsValid() const { return m_bValid; }
    IXMLDOMNodePtr GetElement() const { return m_pElement; }

    CString GetID() const;
    bool SetID(const char* text);
    CString GetSubject() const { return ChildText("Subject"); }
    bool SetSubject(const char* text) { return SetChildText("Subject", text); }
    CString GetSummaryText() const { return ChildText("SummaryText"); }
    bool SetSummaryText(const char* text) { return SetChildText("SummaryText", text); }
    // Page and line, column 0.
    CTranscriptPoint GetStartLocation() const { return Location("StartLocation"); }
    CTranscriptPoint GetEndLocation() const { return Location("EndLocation"); }
    // The column is dropped; false when the child is missing.
    bool SetStartLocation(const CTranscriptPoint& point) { return SetLocation("StartLocation", point); }
    bool SetEndLocation(const CTranscriptPoint& point) { return SetLocation("EndLocation", point); }

    IXMLDOMNodePtr CloneNode() const;

private:
    IXMLDOMNodePtr Child(const char* name) const;
    CString ChildText(const char* name) const;
    bool SetChildText(const char* name, const char* text);
    CTranscriptPoint Location(const char* name) const;
    bool SetLocation(const char* name, const CTranscriptPoint& point);
    bool SetAttr(const IXMLDOMNodePtr& node, const char* name, const char* value);

    IXMLDOMNodePtr m_pElement;
    bool m_bValid = false;
};

class CTranscriptSummaries : public CBundleXMLDoc {
public:
    // The skeleton (one empty summary), in a new document.
    CTranscriptSummaries();
    CTranscriptSummaries(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& element);
    CTranscriptSummaries(const CTranscriptSummaries& other);
    CTranscriptSummaries& operator=(const CTranscriptSummaries& other);

    // The skeleton's text, LF line ends, with its internal DTD.
    static const char* Skeleton();

    // Loads the file (white space kept unless asked otherwise), then parses later texts without
    // it; afterwards GUID and AddSummary address the loaded document's element.
    bool Load(const char* path, bool preserveWhiteSpace = true) override;

    bool IsValid() const { return m_bValid; }
    bool IsModified() const { return m_bModified; }
    IXMLDOMNodePtr GetElement() const { return m_pElement; }

    CString GetGUID() const;
    void SetGUID(const char* text);
    void SetModified(bool modified) { m_bModified = modified; }
    int GetSummaryCount() const;
    // A copy owned by the caller; null (logged) when out of range.
    CTranscriptSummary* GetTxSummary(int index) const;
    std::shared_ptr<CTranscriptSummary> GetSummary(int index) const;
    bool AddSummary(const CTranscriptSummary& summary);

private:
    std::vector<IXMLDOMNodePtr> Summaries() const;

    IXMLDOMNodePtr m_pElement;
    bool m_bValid = false;
    bool m_bModified = false;
};
