/*
 * Completes a transcript file that its writer has already closed: it appends the password check
 * record and the marker, reads the file back from the start for its CRC, then appends that CRC and
 * the body offset. Each step needs the bytes of the one before it on the same open handle.
 */
#include "transcripts/auxdata/CExeDataFile.h"

#include "fileutil/files/XFile.h"
#include "platform/devkitcx/CCXLogger.h"
#include "transcripts/file/CEncryptFile.h"
#include "transcripts/auxdata/CTXAuxData.h"
#include "transcripts/file/TxFileFunctions.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace {
void PutLe32(unsigned char* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
} // namespace

bool CExeDataFile::AppendHeader(const char* path, int64_t bodyStart, const CTXHeader& header, bool sync)
{
    XFile file;
    bool opened = false;
    // Five failed opens, each followed by a 20 ms pause, take about 100 ms before this gives up.
    for (int attempt = 0; attempt < kOpenTries && !opened; ++attempt) {
        opened = path && file.Open(path, XFile::modeReadWrite | XFile::shareExclusive);
        if (!opened)
            std::this_thread::sleep_for(std::chrono::milliseconds(kRetryPauseMs));
    }
    if (!opened) {
        CXLogPPError("Unable to open transcript file\tTXRAW CExeDataFile::AppendHeader");
        return false;
    }
    if (bodyStart < 0 || bodyStart > INT32_MAX || file.Seek(0, XFile::end) < 0)
        return false;
    const bool hasPassword = !header.m_pszPassword.empty();
    unsigned char tail[20] = {};
    unsigned used = 0;
    if (hasPassword) {
        if (!CEncryptFile::MakeCheckRecord(header.m_pszPassword.c_str(), tail)) {
            CXLogPPError("No cipher for the password check record\tTXRAW CExeDataFile::AppendHeader");
            return false;
        }
        used = 16;
    }
    PutLe32(tail + used, hasPassword ? kTxEncipheredMarker : 0u);
    used += 4;
    const bool written = file.Write(tail, used);
    std::memset(tail, 0, sizeof tail);
    if (!written)
        return false;
    // Measured after the tail is written, so the CRC covers it: 1000 bytes without a password grow
    // to 1004, the CRC runs over 1004, and the file ends at 1012.
    const int64_t length = file.GetLength();
    uint32_t crc = 0;
    if (length < 0 || !TxFileCrc(file.GetHandle(), 0, length, &crc))
        return false;
    unsigned char trailer[8];
    PutLe32(trailer, crc);
    PutLe32(trailer + 4, static_cast<uint32_t>(bodyStart));
    return file.Write(trailer, sizeof trailer) && (!sync || file.Flush()) && file.Close();
}
