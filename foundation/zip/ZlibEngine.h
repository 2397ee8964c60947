#pragma once
// Whole-file compression over zlib: zlib streams, gzip files and single-entry zip archives.
// Results are 0 on success or one of the ZLIB_* codes below.
#include "platform/win/WinHandle.h"
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <string>

namespace QVFC {

constexpr int ZLIB_OK = 0;
constexpr int ZLIB_SHORT_WRITE = -1;   // a write fell short, or a gzip read failed
constexpr int ZLIB_ABORTED = -7;       // the caller set the abort flag
constexpr int ZLIB_OPEN_INPUT = -50;   // the input cannot be opened (or there is none)
constexpr int ZLIB_CREATE_OUTPUT = -51; // the output cannot be created

// One entry of an archive: what the writer fills and the reader takes from the directory.
struct ZipEntryRecord {
    uint16_t versionMadeBy = 0;
    uint16_t versionNeeded = 0;
    uint16_t flags = 0;
    uint16_t method = 0; // 0 stored, 8 deflated
    uint32_t dosDateTime = 0; // time in the low half
    uint32_t crc = 0;
    uint32_t compressedSize = 0;
    uint32_t uncompressedSize = 0;
    uint32_t nameLength = 0;
    uint32_t localExtraLength = 0;
    uint32_t extraLength = 0;
    uint32_t commentLength = 0;
    uint16_t diskNumberStart = 0;
    uint16_t internalAttributes = 0;
    uint16_t localFlags = 0;
    uint32_t externalAttributes = 0;
    uint32_t localHeaderOffset = 0;
    bool valid = false; // false for a directory record that could not be read
    std::string localExtra;
    std::string extra;
    std::string comment;
    std::string name;

    // The record every entry written here starts from.
    static ZipEntryRecord ForWriting(const char* name, uint32_t size, uint32_t offset);
};


constexpr uint32_t kZipLocalHeaderSig = 0x04034B50;
constexpr uint32_t kZipDirEntrySig = 0x02014B50;
constexpr uint32_t kZipEndRecordSig = 0x06054B50;
constexpr size_t kZipLocalHeaderSize = 30;
constexpr size_t kZipDirEntrySize = 46;
constexpr size_t kZipEndRecordSize = 22;
constexpr size_t kZipMaxCommentSize = 65535;
// General-purpose flag: the entry's name (and comment) are UTF-8, else code page 437.
constexpr uint16_t kZipUtf8NameFlag = 0x0800;

bool WriteZipLocalHeader(FILE* f, const ZipEntryRecord& e);
bool WriteZipDirEntry(FILE* f, const ZipEntryRecord& e);
bool WriteZipEndRecord(FILE* f, uint16_t entries, uint32_t dirSize, uint32_t dirOffset);

class ZlibEngine {
public:
    ZlibEngine();
    virtual ~ZlibEngine();
    ZlibEngine(const ZlibEngine&) = delete;
    ZlibEngine& operator=(const ZlibEngine&) = delete;

    // zlib stream format.
    int Compress(const char* input, const char* output, int level);
    int Decompress(const char* input, const char* output);
    // gzip files, written at level 6.
    int GZIPcompress(const char* input, const char* output);
    int GZIPdecompress(const char* input, const char* output);
    // A new archive holding one deflated entry.
    int ZIPcompress(const char* input, const char* entryName, const char* zipPath, int level);

    // Overridden by callers that show progress; Progress may set the abort flag.
    virtual void Progress(int percent) {}
    virtual void Status(const char* text) {}

    int ErrorCode() const { return m_err; }
    void Abort() { m_abort = 1; }

protected:
    ZlibEngine(size_t inputBlock, size_t outputBlock);

    enum class Kind { Deflate, Inflate };
    // The block loop shared by Compress, Decompress and the deflated zip entries: streams the
    // input file through zlib into the output file. zlib must be initialised by the caller;
    // the loop ends it.
    void RunBlockLoop(Kind kind, bool reportProgress);
    // Ends the operation: closes the files, tells Status and gives the result code.
    int Finish();
    // Opens the input ("rb") and creates the output; 0, ZLIB_OPEN_INPUT or ZLIB_CREATE_OUTPUT.
    int OpenFiles(const char* input, const char* output);
    bool WriteOutput();
    void CloseFiles();
    void ResetOperation();

    z_stream m_z{};
    int32_t m_abort = 0;
    WinStdioFile m_in;
    WinStdioFile m_out;
    uint32_t m_inputLength = 0;
    int32_t m_err = 0;
    std::vector<unsigned char> m_inBuf;
    std::vector<unsigned char> m_outBuf;
    uint32_t m_crc = 0;

private:
    int ProgressPercent() const;
};

// Little-endian helpers of the zip layouts.
void ZipPut16(unsigned char* p, uint16_t v);
void ZipPut32(unsigned char* p, uint32_t v);
uint16_t ZipGet16(const unsigned char* p);
uint32_t ZipGet32(const unsigned char* p);

} // namespace QVFC
