#pragma once
// What the first page of a file says about it: whether it is a Jet (or ACE) database and which
// engine version wrote it.
#include <cstdint>
#include <string>

namespace jet {

enum class FileKind {
    Unreadable, // cannot be opened or read
    Jet,        // "Standard Jet DB" / "Standard ACE DB" at offset 4
    Sqlite,     // "SQLite format 3\0"
    Other,
};

FileKind SniffFile(const std::string& path);
// The engine version byte of a Jet header (offset 0x14: 0 Jet 3, 1 Jet 4, 2 and above ACE);
// -1 when the file is no Jet file or cannot be read.
int JetHeaderVersion(const std::string& path);
// The page size a Jet file of the header version uses (2048 for Jet 3, else 4096).
inline unsigned JetPageSize(int version) { return version == 0 ? 2048u : 4096u; }

} // namespace jet
