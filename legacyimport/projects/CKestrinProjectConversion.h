#pragma once
// The conversion of an old Kestrin project into a new case: the project's database, named by its
// link file, is read table by table (users, issues, transcripts, documents, transcript
// structure, annotations of transcripts and documents, search groups) and written into a case
// made through the case import base. Projects of the two oldest layouts go through the
// KestrinConverter library into a temporary folder first. Users are imported through the
// converter the caller hands in (CKestrinProjectConverter), which also gives the case user
// each old user's objects belong to.
//
// The project database is only read: a SQLite file opens read-only, a Jet file is copied into a
// private read-only SQLite file (platform/jet), a server link opens its catalog. Its SQL is the
// project's own (Jet), which both engines run unchanged.
#include "legacyimport/projects/CKestrinProjectConverter.h"
#include "legacyimport/projects/CQVCaseImportBase.h"
#include "legacyimport/projects/KestrinProjectLayout.h"
#include "platform/mfc/COleDateTime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

class CCorvantisDB;
class CSimpleQuerySet;
class CTempFolder;
class IProgressCXMimic;

// The text shown for a project whose version cannot be converted.
std::string GetUnsupportedVersionMessage();

class CKestrinProjectConversion : public CQVCaseImportBase, public IKestrinProjectConversion, public IKestrinCaseUsers {
public:
    // The layout versions of the project's CaseCX table: layout A is the 7.0 layout the
    // KestrinConverter library writes (KestrinProjectLayout.h), layout B a later one.
    static constexpr uint32_t kVersion50 = 0x00040000;
    static constexpr uint32_t kVersion55 = 0x00080000;
    static constexpr uint32_t kVersionA = kestrin70::kVersion;
    static constexpr uint32_t kVersionB = 0x00110002;

    CKestrinProjectConversion();
    ~CKestrinProjectConversion() override;

    // ---- IKestrinProjectConversion ----
    IKestrinCaseUsers* GetCaseUsers() override { return this; }
    HRESULT Convert(CKestrinProjectConverter& converter, const std::string& source, const std::string& target,
                    const std::string& server, bool repository, uicore::IProgress* progress) override;
    std::string GetCatalog() override { return CQVCaseImportBase::GetCatalog(); }
    std::string GetErrorText() override { return GetLastError(); }
    std::string GetNotSupportedText() override { return GetUnsupportedVersionMessage(); }
    void SetLibraryCall(LibraryCall call) override { m_libraryCall = std::move(call); }
    bool SetCreationIntent(CCreationIntent* intent) override
    {
        UseCallerIntent(intent);
        return true;
    }

    // ---- IKestrinCaseUsers ----
    bool AddUser(uint32_t number, const std::string& name) override { return CQVCaseImportBase::AddUser(number, name); }
    // Closes the project database (the case's stays with the base until it goes).
    void CloseDatabases() override;

    // The conversion with a plain progress sink: 0, E_FAIL, or 0x80070032 for a version that
    // cannot be converted.
    HRESULT Convert(CKestrinProjectConverter& converter, const std::string& project, const std::string& caseFile,
                    const std::string& server, bool repository, IProgressCXMimic* progress);
    HRESULT ConvertInternal(const std::string& project, const std::string& caseFile, const std::string& server,
                            bool repository);

    // The KestrinConverter library the oldest layouts go through (the one beside the program
    // unless set).
    void SetConverterLibrary(const std::string& path) { m_strConverterLibrary = path; }

    // The case user of an old user's objects, through the converter handed in (1 without one).
    uint32_t GetCaseUserId(uint32_t oldUser);
    bool ImportUser(uint32_t oldUser, const std::string& name);

    // ---- the steps, each answering false (logged) on failure ----
    bool OpenKestrinProject();
    bool InitProjectFolders();
    HRESULT CheckProjectVersion();
    bool ConvertPre6Project(uint32_t version);
    bool ImportUsers();
    bool ImportIssues();
    bool ImportTranscripts();
    bool ImportDocuments();
    bool ImportStructureTable();
    bool ImportAnnotations();
    bool ImportV6DocumentAnnotations();
    bool ImportSearchGroups();

    bool TxHasVideo(CSimpleQuerySet& query, const std::string& videoPath);
    bool HasOCR(CSimpleQuerySet& query);
    bool GetSourcePexFile(uint32_t documentId, const std::string& guid, const std::string& title, std::string& path,
                          bool& temporary);
    bool GetEntryDisplayLocation(CSimpleQuerySet& query, CEntryData& entry);
    struct SAnnotationColumns;
    bool GetAnnotationLocation(const SAnnotationColumns& columns, CAnnotationData& annotation);
    bool GetAnnotationIssues(uint32_t annotationId, std::vector<uint32_t>& issues);
    bool GetDocumentAnnotationIssues(uint32_t issueListId, std::vector<uint32_t>& issues);
    uint32_t LookupPubExhibitID(uint32_t documentFileId);
    bool GetGroupMemberID(CSimpleQuerySet& query, uint32_t& transcript, uint32_t& document);
    bool ResolveAttachment(std::string& attachment);

    // The packed date (year << 16 | month << 8 | day) with the packed time (hour << 8 |
    // minute, 0xFFFF for none) as the records keep it: invalid for a date that does not exist.
    static COleDateTime PackedDate(uint32_t date, uint32_t time);
    // The pages of a page file: TIFF directories for ".tif"/".tiff", else 1.
    static uint32_t CountPages(const std::string& path);

    bool IsLayoutA() const { return m_bLayoutA; }
    const std::map<uint32_t, uint32_t>& GetPageOffsets() const { return m_pageOffsets; }

private:
    struct SLayout {
        std::string transcriptQuery;
        std::string documentQuery;
        std::string annotationQuery;
        const char* annotationIdColumn;
        const char* firstLocationColumn;
        const char* secondLocationColumn;
        const char* annotationTranscriptColumn;
        std::string groupMemberQuery;
    };
    static const SLayout kLayoutA;
    static const SLayout kLayoutB;

    bool OpenQuery(CSimpleQuerySet& query, const std::string& sql);
    void CloseProject();
    // The conversion's private temporary folder, made when first asked for (empty when it cannot
    // be made): a CTempFolder, named in a journal of its own, so what a killed conversion left
    // there (a project's private copy, a converted older project) goes with the next temporary
    // folder or case open.
    std::string PrivateFolder();
    void RemoveTempFolder();
    // A lookup that answers 0 for an id the map does not hold (logging it as skipped when asked).
    static uint32_t Mapped(const std::map<uint32_t, uint32_t>& ids, uint32_t id);

    CKestrinProjectConverter* m_pConverter = nullptr;
    std::string m_strConverterLibrary;
    LibraryCall m_libraryCall;
    std::string m_strProjectPath;
    std::string m_strProjectDatabasePath;
    std::unique_ptr<CCorvantisDB> m_pProjectDB;
    // A Jet file's private SQLite copy in the private folder, removed with the project's close.
    std::string m_strPrivateCopy;
    std::string m_strLastDBError;
    std::string m_strProjectFolder;
    std::string m_strTranscriptsFolder;
    std::string m_strVideoFolder;
    std::string m_strExhibitsFolder;
    std::string m_strOCRFolder;
    std::unique_ptr<CTempFolder> m_pTempFolder;
    const SLayout* m_pLayout = &kLayoutB;
    bool m_bLayoutA = false;
    std::map<uint32_t, uint32_t> m_issueMap;
    // The project's annotation issue links as (annotation, issue), sorted and each once: read
    // once by GetAnnotationIssues.
    std::vector<std::pair<uint32_t, uint32_t>> m_annotationIssueRows;
    bool m_bAnnotationIssuesRead = false;
    std::map<uint32_t, uint32_t> m_transcriptMap;
    std::map<uint32_t, uint32_t> m_documentMap;
    std::map<uint32_t, uint32_t> m_pageOffsets;
};

// Installs the maker of these conversions for the case import (an empty maker removes it).
void InstallKestrinProjectConversion(bool install);
