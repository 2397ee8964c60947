#pragma once
// The zlib engine with configurable block sizes, which also writes and reads zip archives.
#include "foundation/zip/ZipEntryReader.h"
#include "foundation/zip/ZlibEngine.h"

#include <cstdint>
#include <vector>

namespace QVFC {

constexpr uint32_t kDefaultZipBlockSize = 20480;

// An open archive: its directory table and the state of the one entry that may be open.
struct ZipHandle {
    int32_t entryCount = 0;
    int32_t entriesOpen = 0;
    int32_t openEntry = -1;
    FILE* file = nullptr;
    bool callersFile = false;
    std::vector<ZipEntryRecord> entries;
    // The open entry: compressed bytes still in the file, bytes produced, their CRC, and
    // whether the data reached its end.
    uint32_t compressedLeft = 0;
    uint32_t produced = 0;
    uint32_t crc = 0;
    bool ended = false;
};

class ZlibEngineEx : public ZlibEngine, public IZipEntryReader {
public:
    ZlibEngineEx();
    ~ZlibEngineEx() override;

    // The "BlockSize" setting of the current user (REG_DWORD), else 20480; read anew each call.
    static uint32_t ReadBlockSizeSetting();
    // The block sizes of the engines, read once per process.
    static uint32_t InputBlockSize();
    static uint32_t OutputBlockSize();

    // A new archive with one entry per source, in order; a true store flag stores that source.
    int ZIPcompressEx(int count, const char* const* sources, const char* const* names, const char* zipPath,
                      int level, const bool* store);

    // mode must be "r"; null when the file is not an archive that can be read. Names come out
    // as UTF-8: as stored when their entry has the UTF-8 flag, else taken from code page 437.
    ZipHandle* OpenZip(const char* path, const char* mode);
    // The file stays the caller's: CloseZip does not close it.
    ZipHandle* OpenZipFile(FILE* file);
    // 0, or -1 for a null handle or while an entry is open (then nothing is closed).
    int CloseZip(ZipHandle* zip);

    int GetEntryCount(const ZipHandle* zip) const;
    const char* GetEntryName(const ZipHandle* zip, int index) const override;
    uint32_t GetEntrySize(const ZipHandle* zip, int index) const;
    // The first entry whose name equals the name without regard to case, or -1.
    int FindEntry(const ZipHandle* zip, const char* name) const;

    ZipHandle* OpenEntry(ZipHandle* zip, int index) override;
    // Bytes read; 0 at the end of the entry or on an error (ErrorCode tells which). The data's
    // CRC and size are checked against the directory when the entry ends; data beyond the size
    // the directory gives is an error at once.
    int ReadEntry(void* buffer, int size, ZipHandle* zip) override;
    int CloseEntry(ZipHandle* zip) override;
    int ReadError() const override { return ErrorCode(); }
    uint32_t ReadBlockSize() const override { return ReadBlockSizeSetting(); }

    // The whole entry in a block from malloc that the caller frees; false for an empty entry
    // and for one whose data does not match its size and CRC.
    bool ExtractEntry(ZipHandle* zip, int index, void** block, uint32_t* length);
    bool ExtractFromZip(const char* zipPath, int index, void** block, uint32_t* length);

    // Rewrites the archive: entries named in removals are dropped, entries named like a new
    // entry take its source, the other new entries are appended.
    bool ReplaceZipEntries(const char* zipPath, int n, const char* const* names, const char* const* sources,
                           int m, const char* const* removals);

private:
    ZipHandle* ReadDirectory(FILE* file, bool callersFile);
    bool EntryEnded(ZipHandle* zip);
};

} // namespace QVFC
