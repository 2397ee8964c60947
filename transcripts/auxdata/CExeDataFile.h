#pragma once
// The end of a written transcript file: for a protected transcript the password check record
// and the encipherment marker, else the marker 0; then the CRC-32 of everything before it and
// the offset at which the transcript began.
#include <cstdint>

struct CTXHeader;

class CExeDataFile {
public:
    static constexpr int kOpenTries = 5;
    static constexpr int kRetryPauseMs = 20;

    CExeDataFile() = default;
    virtual ~CExeDataFile() = default;
    CExeDataFile(const CExeDataFile&) = delete;
    CExeDataFile& operator=(const CExeDataFile&) = delete;

    // Opens the written file again (a holder that keeps it to itself is waited for a few times)
    // and appends the trailer. The check record is made with a cipher of its own, so a thread
    // that uses the program-wide cipher at the same time is not disturbed. The file is synced
    // before it is closed unless sync is false.
    bool AppendHeader(const char* path, int64_t bodyStart, const CTXHeader& header, bool sync = true);
};
