#pragma once
// Copies or moves a folder tree file by file, with rules for existing destination files, a
// progress call-back and hooks for subclasses; and a walker that lists files the same way.
#include <string>
#include <vector>

class CStdFolderCopy {
public:
    using ProgressFn = void (*)(const char* path, int percent, void* userData);

    CStdFolderCopy(bool overwrite, bool onlyNewer, bool deleteSource, ProgressFn progress, void* userData)
        : m_pUserData(userData), m_pfnProgress(progress), m_bOverwrite(overwrite), m_bOnlyNewer(onlyNewer),
          m_bDeleteSource(deleteSource)
    {
    }
    virtual ~CStdFolderCopy() = default;

    // Roots and the relative path end with a separator; the relative path may be empty.
    void CopyFolder(std::string& sourceRoot, std::string& relativePath, std::string& destinationRoot);
    void DeleteFolder(std::string& path);

    virtual bool IsSkippedFolder(const char* name);
    virtual bool IsSkippedExtension(const char* extension);
    virtual bool ForceCopy(const char* name);
    virtual bool CopyOneFile(const char* source, const char* destination);

protected:
    void* m_pUserData;
    ProgressFn m_pfnProgress;
    bool m_bOverwrite;
    bool m_bOnlyNewer;
    bool m_bDeleteSource;
};

class CStdFolderFileList {
public:
    virtual ~CStdFolderFileList() = default;
    void ListFiles(std::string& root, std::string& relativePath, std::string& pattern);
    virtual bool IsSkippedFolder(const char* name);
    virtual bool IsSkippedExtension(const char* extension);

    std::vector<std::string> m_files;
};
