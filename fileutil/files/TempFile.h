#pragma once
// Scratch space on disk that goes with its owner: one file, or one folder with its contents, in
// the user's temporary folder.
#include <string>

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

class CTempFolder {
public:
    CTempFolder();
    // Removes the folder with everything in it, when this object made it.
    virtual ~CTempFolder();
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    std::string m_strPath;

private:
    bool m_bCreated = false;
};
