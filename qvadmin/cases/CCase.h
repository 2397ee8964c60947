#pragma once
// One case file, short-lived: names a case (folder, file title, type by extension), creates its
// empty case file, writes its project file and creates its case database on the repository's
// server. The folder histories of the case dialogs are in CaseFolderHistory.h.
//
// The folder and the title are joined with the separator of the folder's form: a backslash for
// a Windows form (drive letter or UNC, reaching the OS only through the path map), "/" for a
// POSIX folder.
#include "foundation/text/LDate.h"
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"

#include <cstdio>
#include <memory>
#include <string>

class CAdminDoc;
class CCreationIntent;
class CKestrinDB;

class CCase {
public:
    // Case types by extension.
    enum ECaseType { eTranscript = 0, eLocalProject = 1, eSecure = 2, eKestrinProject = 3 };

    explicit CCase(const std::string& path);
    CCase(const std::string& path, int, int) : CCase(path) {}
    CCase(std::string folder, const std::string& fileName);
    CCase(std::string folder, const std::string& fileName, const QVFC::LDate& created, const std::string& comment);
    virtual ~CCase() = default;

    // Trims the caller's text itself, then stores it without one trailing separator.
    void SetFolder(std::string& folder);
    // Trimmed; a ".qvt", ".qvs" or ".qvp" ending (any letter case) is left out.
    void SetName(const std::string& name);
    void SetType(const std::string& path);
    void BuildSourcePath();

    void SetDisplayName(const std::string& name);
    const std::string& GetDisplayName() const { return m_strDisplayName; }
    void SetComment(const std::string& comment) { m_strComment = comment; }
    void AppendComment(const std::string& text) { m_strComment += text; }
    const std::string& GetComment() const { return m_strComment; }
    void SetClientMatter(const std::string& text) { m_strClientMatter = text; }
    const std::string& GetClientMatter() const { return m_strClientMatter; }
    void SetCreationDate(const QVFC::LDate& date);
    const std::string& GetCreationDate() const { return m_strCreationDate; }
    const std::string& GetCreationDateText() const { return m_strCreationDateText; }
    const std::string& GetSourcePath() const { return m_strSourcePath; }
    const std::string& GetFileTitle() const { return m_strFileTitle; }
    const std::string& GetFolder() const { return m_strFolder; }
    int GetCaseType() const { return m_nCaseType; }
    void SetDocument(CAdminDoc* doc) { m_pDoc = doc; }
    void SetRepositoryId(const std::string& id) { m_strRepositoryId = id; }
    void SetCaseId(const QVFC::LIdent& id) { m_caseId = id; }

    // The display name made unique among the repository's case names (Smith, Smith_1,
    // Smith_2...); unchanged without a document.
    std::string MakeUniqueName();
    // The next name of a numbered series: a trailing "_<number>" raised by one, else "_1".
    static std::string MakeNextNumberedName(const std::string& name);
    // Creates the empty case file "<title>.qvs" in the folder; an existing file is left as it
    // is and gives false (its name is taken). A hosted installation creates missing folders.
    bool CreateLockFile(const std::string& folder);
    // "<folder>/<title>.qvs" opened "a+b" or "w+b"; null (logged) when it cannot be opened.
    FILE* OpenLockFile(const std::string& folder, bool append);
    // Writes "<folder>/<title>.qvs" as the case's project file, with the repository's server and
    // the database name when given; false (reported) when it cannot be written.
    bool WriteProjectFile(const std::string& folder, bool readExisting, const char* databaseName);
    // Creates the case database on the repository's server and gives its name; null (reported)
    // on failure, with nothing left open. The caller owns the result. With an intent the name the
    // database takes is noted there before it is made (and the name it took, should that differ).
    std::unique_ptr<CKestrinDB> WriteKestrinDB(std::string& databaseName, CCreationIntent* intent = nullptr);
    // The database name of a case file title: the title less a trailing dot, and in a hosted
    // installation "<firm>_TV_<title>".
    static std::string DatabaseNameFor(const std::string& baseName);

    // "<folder><separator><name>" with the folder form's separator, never doubled.
    static std::string Join(const std::string& folder, const std::string& name);

private:
    CAdminDoc* m_pDoc = nullptr;
    std::string m_strDisplayName;
    std::string m_strComment;
    std::string m_strCreationDate;
    std::string m_strSourcePath;
    std::string m_strCreationDateText;
    std::string m_strFileTitle;
    std::string m_strFolder;
    std::string m_strRepositoryId;
    QVFC::LIdent m_caseId;
    std::string m_strClientMatter;
    int m_nCaseType = eLocalProject;
    std::string m_strSourceExtension = "qvp"; // the type's extension as the source spells it
};
