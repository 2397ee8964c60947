#pragma once
// Questions about one file-system path, asked afresh every time.
#include "foundation/text/LDate.h"
#include "foundation/text/LString.h"

#include <cstdint>

namespace QVFC {

// Attribute bits of a directory entry.
constexpr uint32_t LFILE_READONLY = 0x01;
constexpr uint32_t LFILE_HIDDEN = 0x02;
constexpr uint32_t LFILE_SYSTEM = 0x04;
constexpr uint32_t LFILE_DIRECTORY = 0x10;
constexpr uint32_t LFILE_ARCHIVE = 0x20;

class LFileInfo {
public:
    LFileInfo() = default;
    explicit LFileInfo(const char* path) : m_path(path ? path : "") {}
    explicit LFileInfo(const LString& path) : m_path(path) {}
    virtual ~LFileInfo() = default;

    void SetPath(const char* path) { m_path = path ? path : ""; }
    void SetPath(const LString& path) { m_path = path; }
    LString GetPath() const { return m_path; }

    bool Exists();
    bool IsReadOnly() { return Attribute(LFILE_READONLY); }
    bool IsHidden() { return Attribute(LFILE_HIDDEN); }
    bool IsSystem() { return Attribute(LFILE_SYSTEM); }
    bool IsDirectory() { return Attribute(LFILE_DIRECTORY); }
    bool IsArchive() { return Attribute(LFILE_ARCHIVE); }
    bool IsFile() { return !IsDirectory(); }
    uint32_t GetSize();
    LDate GetModifiedTime();
    LDate GetAccessTime();
    LDate GetCreationTime();
    // Deletes the file (or an empty folder); on success the path becomes empty.
    bool Delete();

private:
    // The directory entry of the path, or of its first match when it holds '*' or '?'.
    struct Entry {
        uint32_t attributes = 0;
        int64_t created = 0;
        int64_t accessed = 0;
        int64_t written = 0;
        uint32_t size = 0;
        LString name;
    };
    bool Search();
    bool Attribute(uint32_t bit) { return Search() && (m_entry.attributes & bit) != 0; }

    LString m_path;
    Entry m_entry;
};

} // namespace QVFC
