#pragma once
// A folder tree for the case commands: create, copy with include and exclude patterns, count
// and delete, telling a user of each file reached. Failures keep their text in the object and
// are logged under "FolderOp".
#include "foundation/text/LString.h"
#include "foundation/text/LWildcardList.h"

#include <functional>
#include <vector>

// Told of each file that a copy, a count or a delete reaches; an answer of 1 or 2 stops a copy.
class FolderOpUser {
public:
    virtual ~FolderOpUser() = default;
    virtual void OnFolderOpFile(const char* path, int* answer) = 0;
};

class FolderOp {
public:
    explicit FolderOp(FolderOpUser* user);
    FolderOp(const char* path, FolderOpUser* user);

    // Accepted only when IsValidPath accepts the tidied path; otherwise the path is emptied.
    bool SetPath(const char* path);
    QVFC::LString GetPath() const { return m_path; }
    bool Exists() const;
    // A drive path ("C:\..."), a network path ("\\server\share...") or an absolute POSIX path,
    // without the characters | < > * ? ".
    bool IsValidPath(const char* path);
    bool Create();
    bool Copy(const char* destination, const char* include, const char* exclude, bool keepReadOnly);
    int CountFiles(const char* include, const char* exclude);
    bool Delete(bool testRun);
    static QVFC::LString AddTrailingBackslash(const QVFC::LString& text);

    bool GetLastErrorText(char* buffer, int length) const;
    const QVFC::LString& ErrorText() const { return m_error; }

private:
    bool CopyFolder(const QVFC::LString& source, const QVFC::LString& destination, const QVFC::LWildcardList& include,
                    const QVFC::LWildcardList& exclude, bool keepReadOnly);
    int CountFolder(const QVFC::LString& folder, const QVFC::LWildcardList& include,
                    const QVFC::LWildcardList& exclude);
    bool DeleteFolder(const QVFC::LString& folder, bool testRun);
    bool Tell(const QVFC::LString& file);

    QVFC::LString m_path;
    QVFC::LString m_destination;
    QVFC::LString m_error;
    FolderOpUser* m_user;
};

// Collects the files below a root whose names match a pattern list, asking a call-back at each
// folder entered whether to go on.
class FolderFileFinder {
public:
    using Callback = bool (*)(void* user, int filesFound, int foldersEntered);
    FolderFileFinder(const QVFC::LString& root, const QVFC::LString& patterns, void* user, Callback callback);
    // False when the call-back stopped the walk.
    bool Find(std::vector<QVFC::LString>& found);
    int FilesFound() const { return m_files; }
    int FoldersEntered() const { return m_folders; }

private:
    bool Walk(const QVFC::LString& folder, std::vector<QVFC::LString>& found);
    QVFC::LString m_root;
    QVFC::LString m_patterns;
    void* m_user;
    Callback m_callback;
    int m_files = 0;
    int m_folders = 0;
};
