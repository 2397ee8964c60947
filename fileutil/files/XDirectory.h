#pragma once
// A folder that can be opened, created with its parents, enumerated, emptied, removed and copied
// as a tree. Failures are raised through the thread's error handler and answered with false.
#include "fileutil/files/XFile.h"

#include <functional>
#include <memory>
#include <string>

struct XFindRecord {
    uint8_t attrib = 0;
    int64_t time_create = 0;
    int64_t time_access = 0;
    int64_t time_write = 0;
    uint32_t size = 0;
    std::string name;
};

// A run-time style enumeration of the entries of a folder that match a pattern.
class XFileFinder {
public:
    XFileFinder() = default;
    ~XFileFinder();
    XFileFinder(const XFileFinder&) = delete;
    XFileFinder& operator=(const XFileFinder&) = delete;

    // Starts an enumeration of "folder/pattern"; the handle, or -1.
    int FindFirst(const char* pattern, XFindRecord& record);
    // 0 and the next record, or -1 at the end.
    int FindNext(int handle, XFindRecord& record);

private:
    int m_handle = 0;
};

class XDirectory : public XFileErrObj {
public:
    XDirectory();
    ~XDirectory() override;
    XDirectory(const XDirectory&) = delete;
    XDirectory& operator=(const XDirectory&) = delete;

    // Flag bit 1 creates a missing folder, bit 2 with its parents.
    bool Open(const char* path, int flags);
    const std::string& GetPath() const { return m_name; }
    bool IsExistingFolder(XFileStatus* status = nullptr) const;
    bool Exists() const { return IsExistingFolder(); }
    bool Create(bool withParents);
    // Asks before each missing level is made; notFinished stays set when the person declined.
    bool CreateWithQuery(const char* path, void* owner, const char* caption, bool& notFinished);

    bool FindFirst(const char* pattern, bool withFolders, bool& found, XFileStatus& status,
                   std::string& name);
    bool FindNext(bool& found, XFileStatus& status, std::string& name);
    bool FindFirstFolder(bool& found, std::string& name);
    bool FindNextFolder(bool& found, std::string& name);
    bool IsEmpty();
    bool IsCurrentFolder(bool& answer) const;
    void Close();
    bool RemoveContents(bool recursive);
    bool Remove(bool recursive);
    bool CopyTree(const char* destination);

private:
    struct Enumeration;
    bool NextEntry(bool& found, XFileStatus& status, std::string& name);
    // Visits every entry, folders too, until a visit answers false; false then, or when the
    // enumeration failed.
    bool VisitEntries(const std::function<bool(const std::string& name, const XFileStatus& status)>& visit);
    std::unique_ptr<Enumeration> m_find;
    int m_findHandle = -1;
    int m_attributes = 0x27;
};
