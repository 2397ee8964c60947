#pragma once
// An open load file or content file, read-only. Only regular files are opened, and the open
// never blocks (a FIFO or device named by a load file is refused). The descriptor is closed
// with the object.
#include <string>
#include <sys/types.h>

class LoadFileHandle {
public:
    // Numbers of the reasons an open failed, as shown in "CFile cause %d".
    enum Cause { causeNone = 0, causeGeneric = 1, causeFileNotFound = 2, causeBadPath = 3,
                 causeTooManyOpenFiles = 4, causeAccessDenied = 5 };

    LoadFileHandle() = default;
    ~LoadFileHandle() { Close(); }
    LoadFileHandle(const LoadFileHandle&) = delete;
    LoadFileHandle& operator=(const LoadFileHandle&) = delete;

    // False with the cause set when the path names no regular file that can be read.
    bool Open(const std::string& path, int& cause);
    // Whether Open would open the path, without keeping the file open.
    static bool Opens(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    // Bytes read (0 at the end), -1 on an error.
    ssize_t Read(char* buffer, size_t size);
    bool Rewind();

private:
    // Opens without blocking, a regular file only; the descriptor stays non-blocking.
    bool OpenRegular(const std::string& path, int& cause);

    int m_fd = -1;
};
