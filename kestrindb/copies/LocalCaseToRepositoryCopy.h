#pragma once
// Turns a local case (a project file beside its case folder, with its case database on the
// local instance) into a new secure case of a repository: checks the local case, creates the
// repository's case database and a project file for it, copies the rows with the repository
// user as the case's only user, marks the copy secure and copies the content folders. The local
// case is only read.
//
// Every failure raises a CCXException with its message; a cancel between the steps raises kind
// 7 "Operation cancelled.". On either, what the copy made itself (the new database, its project
// file, its case folder or the files copied into a folder that was there before) is removed
// again, so that the import can be run once more.
//
// The new case's catalog, project file and case folder are noted in its intent before each is
// made (CorvantisDB/creation/CCreationIntent.h), so that a copy killed on the way blocks
// nothing: the next copy into the same case file takes back what its intent names before it
// refuses an existing case.
#include "CorvantisDB/schema/VersionUpgrade.h"
#include "fileutil/progress/IProgress.h"
#include "kestrindb/core/CKestrinDBRaw.h"
#include "kestrindb/content/CKestrinUserBase.h"
#include "kestrindb/core/CQVProjectFile.h"

#include <memory>
#include <string>
#include <vector>

class CCreationIntent;
class CKestrinDB;

// The progress of a copy that shows nothing and is never cancelled.
class CDummyCloneProgress : public ICXCloneProgress {};

class CLocalCaseToRepositoryCopy {
public:
    CLocalCaseToRepositoryCopy(const std::string& repositoryInstance, const std::string& secureCasePath,
                               const std::string& localCasePath, const CKestrinUserBase& user,
                               uicore::IProgress* progress);
    virtual ~CLocalCaseToRepositoryCopy();
    CLocalCaseToRepositoryCopy(const CLocalCaseToRepositoryCopy&) = delete;
    CLocalCaseToRepositoryCopy& operator=(const CLocalCaseToRepositoryCopy&) = delete;

    // With nameFromFile the progress names the case by its file name, else by its whole path.
    // The call-back decides whether a local case of an older version is upgraded as it opens.
    // The intent, when given, is the new case's, held by a caller that goes on to register the
    // case (and has taken back what a leftover of it named): the copy notes there what it makes
    // and leaves it to the caller. Without one the copy holds an intent of its own at the new
    // case file and removes it once the copy is whole or taken back.
    void DoCopy(bool nameFromFile, UpgradeCallbackPtr callback, CCreationIntent* intent = nullptr);
    // The new case database's catalog; empty before it is created.
    const std::string& GetDatabaseName() const { return m_strDatabaseName; }
    // The local case's creation date as its project file holds it; read by DoCopy.
    const COleDateTime& GetCreationDate() const { return m_localProject.GetDateCreated(); }

    // Whether the path names a file (not a folder).
    static bool FileExists(const std::string& path);

protected:
    virtual void ProgressBegin();
    virtual void ProgressStart(const char* title, int steps);
    // False once the person has cancelled.
    virtual bool ProgressStep(int steps);
    virtual void ProgressStatus(const char* text);
    virtual void ProgressDetail(const char* text);

    void OpenLocalCase(UpgradeCallbackPtr& callback);
    void CreateRepCase();
    void CopyDatabase();
    void CopyFiles();
    void CopyAllFilesFromDirToDir(const std::string& sourceFolder, const std::string& targetFolder);

private:
    // Steps by n and raises kind 7 when the person has cancelled.
    void StepOrCancel(int steps);
    // Takes away what this copy made.
    void RemoveWhatWasMade();
    // Notes a thing in the intent before it is made (a catalog on the repository's server);
    // raises when it cannot be written.
    void NoteIntent(const std::string& key, const std::string& value);

    std::string m_strRepositoryInstance;
    std::string m_strSecureCasePath;
    std::string m_strSecureCaseFolder;
    std::string m_strLocalCasePath;
    CKestrinUserBase m_user;
    uicore::IProgress* m_pProgress;
    std::unique_ptr<CKestrinDB> m_pNewDB;
    std::unique_ptr<CKestrinDB> m_pLocalDB;
    CQVProjectFile m_newProject;
    CQVProjectFile m_localProject;
    std::string m_strDatabaseName;

    // The new case's intent: the caller's, or one of the copy's own.
    CCreationIntent* m_pIntent = nullptr;
    std::unique_ptr<CCreationIntent> m_ownIntent;
    // What this copy made, for the removal after a failure.
    bool m_bMadeDatabase = false;
    bool m_bWroteProject = false;
    bool m_bMadeCaseFolder = false;
    std::string m_strCaseFolder;
    std::vector<std::string> m_made; // files copied and folders created, in order
};
