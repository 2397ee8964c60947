#pragma once
// One TranscriptLink element of a link list (a transcript range tied to a published exhibit),
// and one Transcript element with its links. Objects handed out by the getters wrap deep copies:
// they share the document but changing them changes nothing in the list.
#include "transcripts/xml/CBundleXMLDoc.h"
#include "transcripts/file/CTranscriptPoint.h"

#include <memory>

class CTranscriptLink : public CBundleXMLDoc {
public:
    // The skeleton's only link, in a new document.
    CTranscriptLink();
    CTranscriptLink(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& element);
    // Copies number, exhibit, file, action and both points; not the title and the test.
    CTranscriptLink& operator=(const CTranscriptLink& other);

    static const char* Skeleton();

    bool IsValid() const { return m_bValid; }
    IXMLDOMNodePtr GetElement() const { return m_pElement; }

    // "BI-<n>"; 0 when absent.
    int GetID() const;
    void SetID(int number);
    CString GetExhibitID() const { return Attribute("ExhibitID"); }
    void SetExhibitID(const char* text) { SetAttr(m_pElement, "ExhibitID", text); }
    CString GetExhibitFile() const { return Attribute("ExhibitFile"); }
    void SetExhibitFile(const char* text) { SetAttr(m_pElement, "ExhibitFile", text); }
    CString GetAction() const { return Attribute("Action"); }
    void SetAction(const char* text) { SetAttr(m_pElement, "Action", text); }

    void GetStartPoint(int& page, int& line, int& pos) const { ReadPoint("StartPoint", page, line, pos); }
    void GetEndPoint(int& page, int& line, int& pos) const { ReadPoint("EndPoint", page, line, pos); }
    CTranscriptPoint GetStartPoint() const;
    CTranscriptPoint GetEndPoint() const;
    int GetStartPage() const;
    int GetStartLine() const;
    int GetStartPos() const;
    int GetEndPage() const;
    int GetEndLine() const;
    int GetEndPos() const;
    void SetStartPoint(int page, int line, int pos, int raw) { WritePoint("StartPoint", page, line, pos, raw); }
    void SetEndPoint(int page, int line, int pos, int raw) { WritePoint("EndPoint", page, line, pos, raw); }
    void SetStartPoint(const CTranscriptPoint& point);
    void SetEndPoint(const CTranscriptPoint& point);

    CString GetTitle() const { return ChildText("Title"); }
    void SetTitle(const char* text) { SetChildText("Title", text); }
    CString GetTest() const { return ChildText("Test"); }
    void SetTest(const char* text) { SetChildText("Test", text); }

    IXMLDOMNodePtr CloneNode() const;

    // Sets an attribute, adding it when missing.
    void SetAttr(const IXMLDOMNodePtr& node, const char* name, const char* value);

private:
    CString Attribute(const char* name) const;
    IXMLDOMNodePtr Child(const char* name) const;
    void ReadPoint(const char* child, int& page, int& line, int& pos) const;
    void WritePoint(const char* child, int page, int line, int pos, int raw);
    CString ChildText(const char* name) const;
    void SetChildText(const char* name, const char* text);

    IXMLDOMNodePtr m_pElement;
    bool m_bValid = false;
};

class CTranscriptLinks : public CBundleXMLDoc {
public:
    // The skeleton's empty Transcript, in a new document.
    CTranscriptLinks();
    CTranscriptLinks(const IXMLDOMDocumentPtr& doc, const IXMLDOMNodePtr& element);
    // Saves to the file name when modified.
    ~CTranscriptLinks() override;
    CTranscriptLinks(const CTranscriptLinks&) = delete;
    CTranscriptLinks& operator=(const CTranscriptLinks&) = delete;

    static const char* Skeleton();

    bool IsValid() const { return m_bValid; }
    bool IsModified() const { return m_bModified; }
    IXMLDOMNodePtr GetElement() const { return m_pElement; }

    CString GetGUID() const;
    void SetGUID(const char* text);
    int GetLinkCount() const;
    // A copy owned by the caller; null when out of range.
    CTranscriptLink* GetLink(int index) const;
    std::shared_ptr<CTranscriptLink> GetLinkPtr(int index) const;
    CTranscriptLink* FindLink(int number) const;
    bool AddLink(const CTranscriptLink& link);
    bool RemoveLink(const CTranscriptLink& link);
    bool UpdateLink(const CTranscriptLink& link);
    IXMLDOMNodePtr CloneNode() const;

private:
    std::vector<IXMLDOMNodePtr> Links() const;

    IXMLDOMNodePtr m_pElement;
    bool m_bModified = false;
    bool m_bValid = false;
};
