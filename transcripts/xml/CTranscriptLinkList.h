#pragma once
// A transcript link list file: one Transcript element per transcript (by GUID) holding its
// links to published exhibits. The list edits links in place, saves after every change (by a
// temporary file and a rename) and announces each change as an event of category 25200.
// Selections compare GUID and exhibit texts in code, never inside a query built from them.
#include "CorvantisDB/connection/CEventHub.h"
#include "transcripts/xml/CPubLinkEvent.h"
#include "transcripts/xml/CTranscriptLink.h"

#include <memory>
#include <string>
#include <vector>

class CTXFile;

class CTranscriptLinkList : public CBundleXMLDoc, public CEventProducer {
public:
    // A new, empty list without a file.
    CTranscriptLinkList();
    // Opens the file, never writing it: older files without raw points get them in memory, and
    // the file keeps them from its next save.
    explicit CTranscriptLinkList(const char* path);
    CTranscriptLinkList(const CTranscriptLinkList& other);
    CTranscriptLinkList& operator=(const CTranscriptLinkList& other);
    // Saves when modified and a path is known, then leaves the event hub.
    ~CTranscriptLinkList() override;

    static const char* Skeleton();
    std::string GetName() const override { return "CTranscriptLinkList"; }

    bool IsValid() const { return m_bValid; }
    bool IsModified() const { return m_bModified; }

    int GetTranscriptCount() const;
    CTranscriptLinks* GetTranscript(int index) const;
    std::shared_ptr<CTranscriptLinks> GetTranscriptPtr(int index) const;
    // A copy of the transcript's element; null when the list has none of that GUID.
    CTranscriptLinks* GetTranscriptLinks(const char* guid) const;
    bool AddTranscript(const CTranscriptLinks& links);
    bool RemoveTranscript(const CTranscriptLinks& links);

    bool AddLink(const SIdAndName& transcript, const SIdAndName& exhibit, const CTranscriptRange& range);
    int AddLinks(const SIdAndName& transcript, const SIdAndName& exhibit, const std::vector<CTranscriptRange>& ranges);
    bool FindExhibitForRange(const SIdAndName& transcript, const CTranscriptRange& range, CString& exhibitID) const;
    int CountExhibitLinks(const SIdAndName& transcript, const SIdAndName& exhibit) const;
    bool RemoveLink(const SIdAndName& transcript, const SIdAndName& exhibit, const CTranscriptRange& range);
    int RemoveExhibitLinks(const SIdAndName& transcript, const SIdAndName& exhibit);
    int RemoveLinksByText(const SIdAndName& transcript, const char* text, CTXFile& file);
    // Removes the transcript's links that the selection covers, ends included.
    bool RemovePreviousLink(const SIdAndName& transcript, const CTranscriptRange& range);
    bool SaveToFile();

    // The DWORD "CheckAllLinks" of the current user's find-and-link settings, read every call.
    static bool IsCheckAllLinks();

private:
    IXMLDOMNodePtr TranscriptElement(const std::string& guid) const;
    std::vector<IXMLDOMNodePtr> Transcripts() const;
    // Whether any transcript still links the exhibit.
    bool ExhibitStillLinked(const std::string& exhibitID) const;
    bool AppendLink(const IXMLDOMNodePtr& transcript, const std::string& exhibitID, const CTranscriptRange& range);
    void MigrateRawPoints();
    void RegisterEvents();
    void Changed();

    bool m_bModified = false;
    bool m_bValid = false;
};

// "<prefix>Raw = s-e PageLinePos = p:l:c -  p:l:c" at debug level.
void LogRange(const char* prefix, const CTranscriptRange& range);
