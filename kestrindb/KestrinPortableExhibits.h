#pragma once
// What the case database asks of portable exhibit files and of outline files when it copies
// content between cases and rewrites outline references. The file formats belong to the
// portable exhibit layer; the case database only reaches them through these interfaces.
#include <memory>
#include <string>

class CKestrinDB;

// The auxiliary data of a portable exhibit file; a copy replaces its name.
class CPexAuxData {
public:
    virtual ~CPexAuxData() = default;
    virtual void SetName(const std::string& name) = 0;
};

class IPortableExhibitFile {
public:
    virtual ~IPortableExhibitFile() = default;
    // The file's auxiliary data (its own object, owned by the file object).
    virtual bool ReadAuxData(int which) = 0;
    virtual CPexAuxData* GetAuxData() = 0;
};

class IPortableExhibitFiles {
public:
    virtual ~IPortableExhibitFiles() = default;
    // The file opened on the path, or null when it cannot be opened.
    virtual std::unique_ptr<IPortableExhibitFile> OpenPEXFile(const std::string& path, int flag) = 0;
    // Copies the file (failing when the target exists and the flag is set) and writes the
    // auxiliary data into the copy; the OCR file, when it exists, is added to the copy.
    virtual bool CopyPEXFile(const std::string& source, const std::string& target, const CPexAuxData& auxData,
                             const std::string& ocrSource, bool failIfExists, std::string& systemError) = 0;
};

// One change of a content item's reference text for one outline.
struct SOutlineLockRef {
    enum EUpdateResult { eUpdated = 1, eNotFound = 2, eBackupFailed = 3, eRewriteFailed = 4 };
    virtual ~SOutlineLockRef() = default;
    // Rewrites the references inside the outline file, keeping a backup in the folder.
    virtual EUpdateResult UpdateFileReferences(CKestrinDB* db, const std::string& backupFolder) const = 0;
};
