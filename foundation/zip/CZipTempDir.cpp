/*
 * Extracts single archive entries into a private temporary folder and hands out their paths.
 * GetZipFileTemp checks the entry name, has GetTempDir create the folder on first need, and copies
 * the entry through the engine block by block. A file already there counts as extracted, so a
 * failed copy must not leave one behind. The destructor removes the folder, and the paths handed
 * out are dead from then on.
 */
#include "foundation/zip/CZipTempDir.h"

#include "foundation/zip/ZlibEngine.h"
#include "platform/devkitcx/CCXLogger.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace QVFC {

// Checks the name part by part, with both slashes as separators. "a/../b", "./a" and "a/" are
// refused, while "a..b" passes because only a whole part of two dots counts.
bool IsSafeZipEntryName(const char* name)
{
    if (!name || !*name)
        return false;
    if (name[0] == '/' || name[0] == '\\')
        return false;
    if (std::strchr(name, ':'))
        return false; // drive letters and alternate streams
    const char* part = name;
    for (const char* p = name;; ++p) {
        if (*p == '/' || *p == '\\' || *p == '\0') {
            if (p - part == 2 && part[0] == '.' && part[1] == '.')
                return false;
            // "." or a trailing separator names the folder itself, which is no entry's file.
            if ((p - part == 1 && part[0] == '.') || (*p == '\0' && p == part))
                return false;
            if (*p == '\0')
                break;
            part = p + 1;
        }
    }
    return true;
}

CZipTempDir::CZipTempDir(IZipEntryReader* engine, ZipHandle* zip) : m_engine(engine), m_zip(zip) {}

CZipTempDir::~CZipTempDir()
{
    if (!m_dir.empty()) {
        // With an error code, remove_all reports a failed removal there instead of throwing out of
        // the destructor.
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(m_dir.c_str()), ec);
    }
}

LString CZipTempDir::GetTempDir()
{
    // Set before the attempt, so a failure is not retried: m_dir stays empty and later calls
    // return it so.
    if (!m_tried) {
        m_tried = true;
        // A fresh folder for every object, so two extractions never meet in one folder.
        std::error_code ec;
        std::string base = std::filesystem::temp_directory_path(ec).string();
        if (ec || base.empty())
            base = "/tmp";
        if (base.back() != '/')
            base += '/';
        std::string pattern = base + "zip.XXXXXX";
        // mkdtemp writes the final name over the X's, so it needs a writable, zero-terminated
        // copy.
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()))
            m_dir = LString(buf.data()) + "/";
    }
    return m_dir;
}

bool CZipTempDir::GetZipFileTemp(int index, LString& path)
{
    const uint32_t blockSize = m_engine->ReadBlockSize();
    if (CXLogEnabled(CXLOG_DEBUG))
        CXLogPPDebug(("GetZipFileTemp BlockSize: " + std::to_string(blockSize)).c_str());
    std::vector<unsigned char> buffer;
    try {
        buffer.resize(blockSize ? blockSize : 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const LString dir = GetTempDir();
    if (dir.empty())
        return false;
    const char* name = m_engine->GetEntryName(m_zip, index);
    if (!IsSafeZipEntryName(name)) {
        CXLOG_REPORT(CXLOG_ERROR, std::string("Refused zip entry name: ") + (name ? name : ""));
        return false;
    }
    path = dir + name;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::path(path.c_str()), ec))
        return true;
    WinStdioFile out(fopen(path.c_str(), "wb"));
    if (!out)
        return false;
    bool ok = m_engine->OpenEntry(m_zip, index) != nullptr;
    if (ok) {
        for (;;) {
            const int got = m_engine->ReadEntry(buffer.data(), static_cast<int>(buffer.size()), m_zip);
            if (got <= 0)
                break;
            if (fwrite(buffer.data(), 1, static_cast<size_t>(got), out.Get()) != static_cast<size_t>(got)) {
                ok = false;
                break;
            }
        }
        // The loop ends alike at the end of the entry and on a read error; only ReadError tells
        // them apart.
        ok = ok && m_engine->ReadError() == ZLIB_OK;
        m_engine->CloseEntry(m_zip);
    }
    // Buffered bytes may reach the disk only on closing, so a full disk can show up as late as
    // here.
    if (!out.Close())
        ok = false;
    if (!ok) {
        // A half-written file would be taken as extracted by the next call.
        unlink(path.c_str());
        return false;
    }
    return true;
}

} // namespace QVFC
