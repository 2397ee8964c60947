#pragma once
// Extracts entries of an open archive on demand into a private temporary folder, which is
// removed with everything in it when the object goes.
#include "foundation/LString.h"

namespace QVFC {

class ZlibEngineEx;
struct ZipHandle;

class CZipTempDir {
public:
    // Neither the engine nor the handle is owned.
    CZipTempDir(ZlibEngineEx* engine, ZipHandle* zip);
    ~CZipTempDir();
    CZipTempDir(const CZipTempDir&) = delete;
    CZipTempDir& operator=(const CZipTempDir&) = delete;

    // The entry as a file in the folder; true at once when that file exists already. Entry
    // names that would lead out of the folder are refused.
    bool GetZipFileTemp(int index, LString& path);
    // The folder, ending in a slash, made on first use; empty when it cannot be made.
    LString GetTempDir();

private:
    ZlibEngineEx* m_engine;
    ZipHandle* m_zip;
    LString m_dir;
    bool m_tried = false;
};

} // namespace QVFC
