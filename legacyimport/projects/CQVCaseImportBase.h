#pragma once
// The base of the importers that build a new case from an older or foreign source row by row:
// it makes the empty case database with its link file, and adds the case's content one row at a
// time (users, transcripts, documents, annotations, groups and members, structure entries,
// issues and attachments), copying content files into the case's folders. Each kind's query
// set opens on first use and stays open for the importer's life; issues are gathered in a merger
// and written together.
//
// The new case is a creation of several steps: its catalog, link file and folder are noted in
// the creation intent of the link file before each is made, and the intent stays held until
// the importer finishes (FinishCase) or removes the case (DeleteCase). An importer killed in
// between leaves the journal, and the next creation at that link file takes back what it names.
// A caller that registers the case hands in its own intent of the link file (UseCallerIntent):
// the importer notes there and leaves finishing or taking back the journal to the caller.
#include "legacyimport/qvfiles/CIProgressCXHandler.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CAnnotationData;
class CBasicAnnotationQuerySet;
class CBasicEntryQuerySet;
class CBasicGroupMemberQuerySet;
class CBasicGroupQuerySet;
class CCreationIntent;
class CDocumentData;
class CDocumentQuerySet;
class CEntryData;
class CIssueMerger;
class CKestrinDB;
class CNewAnnotationIssueLinks;
class CQVProjectFile;
class CTranscriptPoint;
class CTranscriptQuerySet;
class CTranscriptRecord;
class CTXSessionMgr;
class CUserQuerySet;

class CQVCaseImportBase : public CIProgressCXHandler {
public:
    CQVCaseImportBase();
    ~CQVCaseImportBase() override;

    // The new case database and its link file on the server (the local instance when empty);
    // false with the last user message set or logged.
    bool CreateEmptyCase(const std::string& server, bool repository);
    // The caller's intent of the link file for the next case this importer creates, held by the
    // caller with what a leftover of it named taken back; null for one of the importer's own.
    void UseCallerIntent(CCreationIntent* intent) { m_pCallerIntent = intent; }
    // Data folder, names and creation date of a new case's project file.
    void InitProjectFile(CQVProjectFile& file);

    bool AddUser(uint32_t userId, const std::string& userName);
    bool AddTranscript(const std::string& path, const std::string* secondPath, const CTranscriptRecord& record,
                       uint32_t* id);
    bool AddDocument(const std::string& path, const std::string* secondPath, const CDocumentData& data,
                     uint32_t* id);
    // Within a transaction of the caller, which takes back a failure. The issue links are
    // gathered and written many to a statement: WriteAnnotationLinks writes what is left of them
    // and must run before the caller commits.
    bool AddAnnotation(const CAnnotationData& annotation, const std::vector<uint32_t>& issueIds, uint32_t* id);
    bool WriteAnnotationLinks();
    bool AddGroupRecord(const std::string& name, uint32_t* id);
    bool AddGroupMemberRecord(uint32_t group, uint32_t transcript, uint32_t document);
    // With keepIdentity the row keeps the entry's id; without it the case gives a new one.
    bool AddStructureRecord(const CEntryData& entry, bool keepIdentity);
    bool AddIssue(uint32_t id, const std::string& name, int32_t color);
    bool WriteIssues();
    // Copies the attachment into the case's Attachments folder (unless a file of its name is
    // there) and turns path into the copy's path relative to the case's project folder.
    bool AddAttachment(std::string& path);
    // Logs "File or directory not found. %s" when there is nothing at the path.
    bool FileExists(const std::string& path);
    // Never over a file that is there.
    bool CopyFile(const std::string& source, const std::string& target);
    // Removes the new case: its database, its link file and its folder, with the creation
    // intent's journal once nothing it names is left (the caller's stays for the caller).
    void DeleteCase();
    // The new case's commits, which stopped waiting for the disk when it was made on a server,
    // are all on the disk, and later ones wait again (a local case's waited one by one); false
    // (logged, the last user message set) when they could not be put there. Before FinishCase:
    // until then the intent takes the case back.
    bool PutCaseOnDisk();
    // The new case stands: its creation intent's journal goes (the caller's stays for the
    // caller, who registers the case).
    void FinishCase();
    // The display location (printed page, line) of a point of a transcript this importer added.
    bool GetTranscriptDisplayPage(uint32_t transcriptId, const CTranscriptPoint& point, uint32_t& displayPage);

    std::string GetCaseFolder() const { return m_strCatalog; }
    std::string GetLastError() const { return m_strLastUserMessage; }
    void SetSeeLogMessage();

    const std::string& GetLinkFilePath() const { return m_strLinkFile; }
    const std::string& GetCatalog() const { return m_strCatalog; }
    CKestrinDB* GetCaseDatabase() const { return m_pDatabase.get(); }
    // The incoming issue id -> the case issue id of every issue WriteIssues wrote or matched.
    std::map<uint32_t, uint32_t> GetIssueIdMap() const;

protected:
    // Does nothing here.
    virtual void OnCaseCreated() {}

    std::string m_strLinkFile;
    std::string m_strLastUserMessage;

private:
    void ReleaseSets();
    bool CopyInto(const std::string& path, const std::string& folder, const char* nameFailure, std::string& target);

    std::string m_strCatalog;
    std::string m_strServer;
    std::unique_ptr<CKestrinDB> m_pDatabase;
    // The new case's intent: the caller's, or one of the importer's own.
    CCreationIntent* m_pIntent = nullptr;
    std::unique_ptr<CCreationIntent> m_ownIntent;
    CCreationIntent* m_pCallerIntent = nullptr;
    std::unique_ptr<CTranscriptQuerySet> m_pTranscripts;
    std::unique_ptr<CUserQuerySet> m_pUsersById;
    std::unique_ptr<CDocumentQuerySet> m_pDocuments;
    std::unique_ptr<CBasicAnnotationQuerySet> m_pAnnotations;
    std::unique_ptr<CNewAnnotationIssueLinks> m_pAnnotationLinks;
    std::unique_ptr<CBasicEntryQuerySet> m_pEntries;
    std::unique_ptr<CBasicGroupQuerySet> m_pGroups;
    std::unique_ptr<CBasicGroupMemberQuerySet> m_pGroupMembers;
    std::unique_ptr<CUserQuerySet> m_pUsers;
    std::string m_strAttachmentsFolder;
    std::map<uint32_t, std::string> m_transcriptPaths;
    std::unique_ptr<CTXSessionMgr> m_pSessions;
    std::unique_ptr<CIssueMerger> m_pIssueMerger;
    std::vector<uint32_t> m_incomingIssues;
};
