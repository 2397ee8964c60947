#pragma once
// SQLite locks a database by POSIX record locks, which the kernel drops for the whole process when
// any descriptor of the file in the process is closed. Code beside the engine that opens such a
// file (to mark it in use, to read its head) closes its descriptor through here: while a connection
// of this process marks the file in use, the descriptor stays open until the last mark goes.

#include <cstdint>

namespace fileuse {

struct FileIdentity {
    std::uint64_t dev = 0, ino = 0;
};
// A file whose identity cannot be read (fstat of an open descriptor) shares one identity with every
// other such file, which only delays closes.
FileIdentity IdentityOf(int fd);

// A connection's mark on the file fd is open on; fd is kept, with every descriptor handed over
// meanwhile, until the file's last mark is released.
FileIdentity Mark(int fd);
void Unmark(const FileIdentity& file);

// Closes fd, or keeps it with the marks of its file while the file is marked in use.
void CloseUnlessInUse(int fd);

} // namespace fileuse
