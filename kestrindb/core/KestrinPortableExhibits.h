#pragma once
// What the case database asks of portable exhibit files and of outline files when it copies
// content between cases and rewrites outline references. The file formats belong to the
// portable exhibit layer; the case database only reaches them through these interfaces.
#include <iosfwd>
#include <memory>
#include <string>

class IKestrinDB;

// The auxiliary data of a portable exhibit file; a copy replaces its name.
class IPexAuxData {
public:
    virtual ~IPexAuxData() = default;
    virtual void SetName(const std::string& name) = 0;
};

class IPortableExhibitFile {
public:
    virtual ~IPortableExhibitFile() = default;
    // The file's auxiliary data (its own object, owned by the file object).
    virtual bool ReadAuxData(int which) = 0;
    virtual IPexAuxData* GetAuxData() = 0;
};

class IPortableExhibitFiles {
public:
    virtual ~IPortableExhibitFiles() = default;
    // The file opened on the path, or null when it cannot be opened.
    virtual std::unique_ptr<IPortableExhibitFile> OpenPEXFile(const std::string& path, int flag) = 0;
    // Copies the file (failing when the target exists and the flag is set) and writes the
    // auxiliary data into the copy; the OCR file, when it exists, is added to the copy.
    virtual bool CopyPEXFile(const std::string& source, const std::string& target, const IPexAuxData& auxData,
                             const std::string& ocrSource, bool failIfExists, std::string& systemError) = 0;
    // Opens the file and extracts its first document to a new temporary file, whose path it
    // gives (the caller deletes it); false (logged) when the file cannot be opened, holds no
    // document or its data cannot be read.
    virtual bool ExtractFirstDocument(const std::string& path, std::string& documentPath) = 0;
    // Writes a new file holding the one document with the GUID and title: 0 done, 1001 the
    // target exists and may not be replaced, 1002 the writing failed.
    virtual int BuildFromDocument(const std::string& target, const std::string& documentPath, const std::string& guid,
                                  const std::string& title, bool failIfExists) = 0;
};

// One change of a content item's reference text for one outline: its references "EX/<text>"
// (documents, kind 12) or "PL/<text>" (pleadings, kind 19) are rewritten in the outline file,
// with a backup of the file kept first.
struct SOutlineLockRef {
    enum EUpdateResult { eUpdated = 1, eNotFound = 2, eBackupFailed = 3, eRewriteFailed = 4 };
    virtual ~SOutlineLockRef() = default;

    // Rewrites the references inside the outline file, keeping a backup in the folder: 1 done,
    // 2 no file or no document in it, 4 the rewrite, the backup or the replacement failed (the
    // file is then as it was). No temporary file is left behind.
    virtual EUpdateResult UpdateFileReferences(IKestrinDB* db, IPortableExhibitFiles* files,
                                               const std::string& backupFolder) const;
    // Copies the source into the backup folder, as "<GUID>.pex" when backupPath is empty (it
    // then receives the path), never over a file that exists: 1, or 3 (logged).
    EUpdateResult BackupFile(const std::string& source, const std::string& backupFolder,
                             std::string& backupPath) const;

    // "EX/<text>" for kind 12, "PL/<text>" for 19; empty (logged) for another kind.
    static std::string ReferenceText(int kind, const std::string& contentText);

    // The outline's title and GUID; the content text and kind before and after the change.
    std::string m_strTitle;
    std::string m_strGuid;
    std::string m_strOldContentText;
    std::string m_strNewContentText;
    int m_nOldContentKind = 12;
    int m_nNewContentKind = 12;
};

// Every line of the document with each whole reference to the old text replaced by the new:
// a match counts only where the next character is no letter or digit (EX/A-1 is not part of
// EX/A-10). Line breaks stay as they were; an empty old text copies the document unchanged.
// False, with nothing written, when either text holds a line break, or when writing fails.
bool RewriteOutlineReferences(std::istream& in, std::ostream& out, const std::string& oldText,
                              const std::string& newText);
