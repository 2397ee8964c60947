#pragma once
// Scratch space on disk that goes with its owner: one file, or one folder with its contents, in
// the user's temporary folder.
#include <functional>
#include <memory>
#include <string>

class CIntentJournal;
class XBaseFileName;

class CTempFile {
public:
    // With bCreate, a new empty file with a unique name; otherwise the object owns nothing.
    explicit CTempFile(bool bCreate = true);
    // With bCopy, a new file holding a copy of the path; otherwise the object takes the file at
    // the path over as its own and deletes it when destroyed.
    CTempFile(const char* path, bool bCopy);
    explicit CTempFile(const XBaseFileName& source);
    virtual ~CTempFile();
    CTempFile(const CTempFile&) = delete;
    CTempFile& operator=(const CTempFile&) = delete;

    void MakeTempName();
    void CreateTempFile(const char* source);
    bool Rename(const char* newPath);

    std::string m_strPath;
    bool m_bFailed = false;
};

// A folder "cxtmp<hex>" in the user's private temporary folder, named first in its intent journal
// "cxtmp<hex>.cxtmp" beside it, which the object holds while it lives: a folder whose journal no
// object holds is a killed writer's, removed by the next new temporary folder and when a case
// is opened (RemoveAbandoned).
class CTempFolder {
public:
    CTempFolder();
    // Removes the folder with everything in it, when this object made it.
    virtual ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    // The content imports' folders (contentfiles): "~QVTEMP<guid>", named first in the journal
    // "~QVTEMP<guid>.qvtemp" beside it.
    static constexpr const char* kImportFolderPrefix = "~QVTEMP";
    static constexpr const char* kImportJournalSuffix = ".qvtemp";
    // The transcript imports' temporary files (casedata): "~qv<guid>.tmp" or "~Ks<guid>.tmp",
    // named first by the journal "<file>.txtemp" beside it, which the import holds while it runs.
    static constexpr const char* kTranscriptTempSuffix = ".txtemp";
    static bool IsTranscriptTempName(const std::string& name);

    // Removes the folders of the temporary folders' and the content imports' journals, and the
    // files of the transcript imports' journals, that no running writer holds.
    static void RemoveAbandoned();
    // The same for journals with the suffix whose folder, beside the journal and named by its
    // stem, is the one ours accepts (a name that a writer of that kind makes); never through a
    // link.
    static void RemoveAbandoned(const std::string& suffix, const std::function<bool(const std::string&)>& ours);

    std::string m_strPath;

private:
    bool m_bCreated = false;
    std::unique_ptr<CIntentJournal> m_journal;
};
