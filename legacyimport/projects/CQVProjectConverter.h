#pragma once
// The conversion of a project of the earlier product generation (a ".qvt" project file and its
// ".dir" data folder) into a new case: it makes the case database with its link file (".dud")
// and data folders, puts the importing users into the case, then runs the file parsers in a
// fixed order (issues, transcripts with their exhibits and video, annotations, CASE.INI,
// groups). Every problem goes to the result list and the progress sink.
//
// The new case is a creation of several steps: the link file, the catalog and the data folder
// are noted in an intent journal beside the link file before each is made, so that a failed
// conversion takes back what it made, and a killed one is taken back by the next conversion
// to the same link file. A target that was there before is never touched. A caller that
// registers the case hands in its own intent of the link file (SetCreationIntent): the
// conversion notes there and leaves finishing or taking back to the caller.
//
// Held so whole, the case needs no step of its own to reach the disk before the case is: its
// database's commits do not wait for the disk and its transcripts' files and journals are not
// synced one by one; they all go to the disk once, when the imports are over and before the
// intent goes.
#include "fileutil/files/CDeferredSyncs.h"
#include "foundation/text/LIdent.h"
#include "legacyimport/qvfiles/CIProgressCXHandler.h"
#include "legacyimport/repository/CMiniUser.h"
#include "legacyimport/projects/IQVProjectConverter.h"
#include "legacyimport/qvfiles/QVFileTranscriptData.h"
#include "platform/mfc/COleDateTime.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CAnnotationQVFileParser;
class CCreationIntent;
class CExhibitQVFileParser;
class CIProgressAdapter;
class CIssuesQVFileParser;
class CKestrinDB;
class CKestrinUser;
class CQVTCaseIniQVFileParser;
class CQVTCaseQVFileParser;
class CTranscriptQVFileParser;
class CXGroupsQVFileParser;
class CXscriptQVFileParser;
class IProgressCX;
class IProgressCXMimic;
namespace ProcInfoMgmt {
class IProcessInformationMgr;
}

class CQVProjectConverter : public IQVProjectConverter, public CIProgressCXHandler {
public:
    static constexpr HRESULT kPasswordRefused = static_cast<HRESULT>(0x80040256u);
    static constexpr int kMaxCaseName = 256;
    // Candidates of a free link-file name in folder mode.
    static constexpr int kMaxCandidates = 100000;
    static constexpr const char* kDefaultUserName = "UserTblDefault";
    static constexpr const char* kSettingsKey = "SOFTWARE\\Quorvane\\Talmer Quorvane";
    static constexpr const char* kLocalCasesKey = "Software\\Quorvane\\Quorvane\\Settings\\LocalCases";

    // results may be null.
    CQVProjectConverter(int dtdResource, const char* dtdType, ProcInfoMgmt::IProcessInformationMgr* results);
    ~CQVProjectConverter() override;

    // ---- IQVProjectConverter ----
    // The progress sinks of the interface are the user interface's; the second is preferred.
    HRESULT ConvertSecure(const std::string& server, const std::string& source, const std::string& target,
                          bool createNew, bool targetIsFolder, const std::string& login, const std::string& password,
                          std::string& projectFile, uicore::IProgress* progress,
                          const std::map<QVFC::LIdent, uint32_t>& userMap, const std::vector<CMiniUser>& users,
                          uint32_t owner, bool repository, std::map<uint32_t, uint32_t>* itemMap,
                          uicore::IProgress* secondProgress) override;
    std::string GetCatalog() override { return m_strCatalog; }
    COleDateTime GetCreationDate() override { return m_creationDate; }
    // Into a case file only: the conversion into a folder names its case file itself.
    bool SetCreationIntent(CCreationIntent* intent) override
    {
        m_pCallerIntent = intent;
        return true;
    }

    // Without users, importing user, repository flag and issue map.
    HRESULT Convert(const std::string& server, const std::string& source, const std::string& target, bool createNew,
                    bool targetIsFolder, const std::string& login, const std::string& password,
                    std::string& projectFile, IProgressCX* com, IProgressCXMimic* plain);
    // On the local instance.
    HRESULT ConvertLocal(const std::string& source, const std::string& target, bool createNew, bool targetIsFolder,
                         const std::string& login, const std::string& password, std::string& projectFile,
                         IProgressCX* com, IProgressCXMimic* plain);

    // Blanks become underscores; at most 256 characters.
    static std::string ModifyCaseName(const std::string& name);
    // A name as read from a project (or a file name) made fit to name a link file: path
    // separators, "..", control characters and the characters no file name may hold removed.
    static std::string SafeFileName(const std::string& name);

    // The repaired date of a record whose date is no calendar date (or lies before the date
    // arithmetic's zero), with the entry saying what changed. Always true.
    bool CorrectTranscriptDate(QVFileTranscriptData& record);
    // Whether the packed date (year << 16 | month << 8 | day) names a calendar date from
    // 30 December 1899 on.
    static bool IsValidTranscriptDate(uint32_t packed);

    // The "CurrentIssues" text of the local-cases settings as case issue numbers through the
    // map ("0xA, 0xC;" with 10 -> 101 and 12 -> 102 gives "101,102"); a missing number maps to 0.
    static std::string MigratedIssues(const std::string& currentIssues, std::map<uint32_t, uint32_t>& issueMap);

private:
    HRESULT _Convert(const std::string& server, const std::string& source, const std::string& target,
                     bool createNew, bool targetIsFolder, const std::string& login, const std::string& password,
                     std::string& projectFile, IProgressCX* com, IProgressCXMimic* plain,
                     const std::map<QVFC::LIdent, uint32_t>* userMap, const std::vector<CMiniUser>* users,
                     uint32_t owner, bool repository, std::map<uint32_t, uint32_t>* itemMap);
    HRESULT AbortConversion();
    void Clean();
    void Capture(const std::string& title, const std::string& detail, int type);
    bool OpenProject(bool repository, HRESULT* code);
    bool OpenZelDb(const std::string& linkPath, bool create, bool repository);
    static bool DoesFileExist(const std::string& path);
    static bool DoesDirectoryExist(const std::string& path);
    static bool DoesMDBFileExist(const std::string& path);
    static bool IsFileOpen(const std::string& path);
    static bool IsMDBFileOpen(const std::string& path);
    bool CheckPassword();
    bool Initialize();
    bool CreateKestrinUser(const std::vector<CMiniUser>* users, uint32_t owner);
    bool CreateDataDirectories();
    bool CreateDir(const std::string& path);
    bool WriteDTD();
    // Holds the intent journal of the link file, a leftover of a killed conversion taken back
    // first; false when another conversion holds it. With the caller's intent, that one when
    // it is held for this link file.
    bool TakeIntent(const std::string& linkPath);
    // The conversion's end for its intent: one of its own is finished (whole) or what it names
    // taken back; the caller's is left to the caller as it is.
    void EndIntent(bool whole);
    bool NoteFolder(const std::string& path);

    // ---- the import steps (CQVProjectConverterSteps.cpp) ----
    int ImportQVTCaseFile();
    bool ImportIssuesFile();
    bool ImportXscriptsFile();
    bool ImportTranscriptFiles();
    bool ImportAnnotationFiles(const std::map<QVFC::LIdent, uint32_t>* userMap);
    bool ImportCaseINI();
    bool ImportXgroupsFile();
    bool ImportVidFile(const std::string& vidPath, const QVFileTranscriptData& record);
    void MigrateTopIssues();
    void GetDisplayPage(const std::string& transcriptPath, int page, int& displayPage);
    // The place-holder text of a transcript whose text file is missing, written to the path.
    bool WritePlaceholderTranscript(const std::string& path);

    // The old project.
    std::string m_strServerName;
    std::string m_strProjectFile;
    std::string m_strTarget;
    std::string m_strLoginName;
    std::string m_strPassword;
    std::string m_strLinkPath;
    bool m_bCreateNew = true;
    bool m_bTargetIsFolder = true;
    std::string m_strProjectDataFolder;
    // The new case.
    std::string m_strCaseDataFolder;
    std::string m_strExhibitsFolder;
    std::string m_strTranscriptsFolder;
    std::string m_strVideoFolder;
    std::unique_ptr<CKestrinDB> m_pKestrinDB;
    std::string m_strCaseName;
    std::string m_strCatalog;
    // As the project file gives them.
    std::string m_strParsedCaseName;
    std::string m_strClientMatter;
    COleDateTime m_creationDate;
    std::string m_strComments;

    std::unique_ptr<CQVTCaseQVFileParser> m_pCaseParser;
    std::unique_ptr<CIssuesQVFileParser> m_pIssuesParser;
    std::unique_ptr<CXscriptQVFileParser> m_pXscriptParser;
    std::unique_ptr<CTranscriptQVFileParser> m_pTranscriptParser;
    std::unique_ptr<CAnnotationQVFileParser> m_pAnnotationParser;
    std::unique_ptr<CQVTCaseIniQVFileParser> m_pCaseIniParser;
    std::unique_ptr<CExhibitQVFileParser> m_pExhibitParser;
    std::unique_ptr<CXGroupsQVFileParser> m_pXGroupsParser;
    std::unique_ptr<std::map<uint32_t, uint32_t>> m_pIssueMap;
    std::unique_ptr<QVFileTranscriptList> m_pTranscripts;

    ProcInfoMgmt::IProcessInformationMgr* m_pProcInfoMgr;
    std::unique_ptr<CKestrinUser> m_pImportingUser;
    int m_nDtdResource;
    std::string m_strDtdType;
    // The user interface's sink as the converters' progress interface, while a conversion runs.
    std::unique_ptr<CIProgressAdapter> m_pAdapter;
    // The new case's intent while a conversion runs: the caller's, or one of the conversion's own.
    CCreationIntent* m_pIntent = nullptr;
    std::unique_ptr<CCreationIntent> m_ownIntent;
    CCreationIntent* m_pCallerIntent = nullptr; // for the next conversion
    // The transcripts' files put on the disk once the imports are over.
    CDeferredSyncs m_deferredSyncs;
};
