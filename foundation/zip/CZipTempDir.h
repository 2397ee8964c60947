#pragma once
// Extracts entries of an open archive on demand into a private temporary folder, which is
// removed with everything in it when the object goes.
#include "foundation/text/LString.h"
#include "foundation/zip/ZipEntryReader.h"

namespace QVFC {

class CZipTempDir {
public:
    // Neither the engine nor the handle is owned.
    CZipTempDir(IZipEntryReader* engine, ZipHandle* zip);
    ~CZipTempDir();
    CZipTempDir(const CZipTempDir&) = delete;
    CZipTempDir& operator=(const CZipTempDir&) = delete;

    // The entry as a file in the folder; true at once when that file exists already. Entry
    // names that would lead out of the folder are refused.
    bool GetZipFileTemp(int index, LString& path);
    // The folder, ending in a slash, made on first use; empty when it cannot be made.
    LString GetTempDir();

private:
    IZipEntryReader* m_engine;
    ZipHandle* m_zip;
    LString m_dir;
    bool m_tried = false;
};

// Whether an entry name may become a path below an extraction folder: not empty, not
// absolute, no drive, no "." or ".." part, no separator at its end.
bool IsSafeZipEntryName(const char* name);

} // namespace QVFC
