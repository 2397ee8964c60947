/*
 * Changes the references in an outline from one content item to another and puts the result in
 * place of the old outline file. UpdateFileReferences drives the work: it extracts the document,
 * has the text replaced line by line, builds a new pex file, backs up the old one and only then
 * renames the new file over it. Until that rename the outline in use is not written to, so an
 * earlier failure leaves it as it was.
 */
#include "kestrindb/core/KestrinPortableExhibits.h"

#include "fileutil/files/TempFile.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinDataTypes.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WriteAll.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

bool HasLineBreak(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// The line with each whole occurrence of the old text replaced.
std::string ReplaceWhole(const std::string& line, const std::string& oldText, const std::string& newText)
{
    std::string out;
    size_t from = 0;
    // The search runs over the original line, so replaced text is not searched again. The old text
    // must not be empty; the caller sees to that.
    for (size_t at = line.find(oldText); at != std::string::npos; at = line.find(oldText, at + 1)) {
        const size_t end = at + oldText.size();
        // A letter or digit after the match means a longer reference: "EX/12" is replaced in
        // "EX/12." but not in "EX/123".
        if (end < line.size() && std::isalnum(static_cast<unsigned char>(line[end])))
            continue;
        // Skips a match that overlaps the one just replaced, as the search moves on by one
        // character only.
        if (at < from)
            continue;
        out.append(line, from, at - from);
        out += newText;
        from = end;
    }
    out.append(line, from, std::string::npos);
    return out;
}

// Copies the file into a new one, failing when the target exists: the target is created
// exclusively, so two copies never meet in one file.
bool CopyExclusive(const std::string& source, const std::string& target, std::string& error)
{
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    char buffer[65536];
    bool ok = true;
    while (ok && in) {
        in.read(buffer, sizeof buffer);
        // The last read usually comes up short and ends the loop, but its bytes are still written.
        ok = WriteAll(fd, buffer, static_cast<size_t>(in.gcount()));
    }
    // End of file tells a full copy from a read error, and the sync puts the backup on disk before
    // the outline is replaced.
    ok = ok && in.eof() && ::fsync(fd) == 0;
    if (!ok)
        error = std::strerror(errno ? errno : EIO);
    ::close(fd);
    // Only a file created by this call is removed; an existing target has already returned above.
    if (!ok)
        ::unlink(target.c_str());
    return ok;
}

// Removes the file when the holder goes.
struct SRemoveOnExit {
    std::string path;
    ~SRemoveOnExit()
    {
        // With an error code the removal does not throw from the destructor, and a file already
        // renamed away is no error.
        std::error_code ec;
        if (!path.empty())
            fs::remove(path, ec);
    }
};

} // namespace

bool RewriteOutlineReferences(std::istream& in, std::ostream& out, const std::string& oldText,
                              const std::string& newText)
{
    // Matching goes line by line, so an old text with a break could not be found and a new one
    // would add lines.
    if (HasLineBreak(oldText) || HasLineBreak(newText))
        return false;
    std::string line;
    while (std::getline(in, line)) {
        out << (oldText.empty() ? line : ReplaceWhole(line, oldText, newText));
        // The last line keeps its missing break.
        if (!in.eof())
            out << '\n';
        out.flush();
        if (!out)
            return false;
    }
    return !in.bad() && static_cast<bool>(out);
}

std::string SOutlineLockRef::ReferenceText(int kind, const std::string& contentText)
{
    if (kind == CKestrinDataTypes::eDocument)
        return "EX/" + contentText;
    if (kind == CKestrinDataTypes::ePleading)
        return "PL/" + contentText;
    CXLOG_REPORT(CXLOG_ERROR, "Type not supported");
    return {};
}

SOutlineLockRef::EUpdateResult SOutlineLockRef::BackupFile(const std::string& source, const std::string& backupFolder,
                                                           std::string& backupPath) const
{
    // The path comes in as a file name, or empty for the guid's own name, and goes out as the full
    // path.
    backupPath = (fs::path(backupFolder) / (backupPath.empty() ? m_strGuid + ".pex" : backupPath)).string();
    std::string error;
    if (CopyExclusive(source, backupPath, error))
        return eUpdated;
    CXLOG_REPORT(CXLOG_ERROR, "Failed to copy outline backup file.\r\n" + error + "\r\n" + source + "\r\n" + backupPath);
    return eBackupFailed;
}

SOutlineLockRef::EUpdateResult SOutlineLockRef::UpdateFileReferences(IKestrinDB* db, IPortableExhibitFiles* files,
                                                                     const std::string& backupFolder) const
{
    // A null database gives an empty path and so ends as not found.
    const std::string outline = db ? db->GetContentPath(CKestrinDataTypes::eOutline, m_strGuid) : std::string();
    std::error_code ec;
    std::string extracted;
    if (outline.empty() || !files || !fs::is_regular_file(outline, ec) ||
        !files->ExtractFirstDocument(outline, extracted)) {
        CXLOG_REPORT(CXLOG_ERROR, "The pex file was not found.");
        return eNotFound;
    }
    const SRemoveOnExit document{extracted};
    CTempFile rewritten;
    // The new outline file is made beside the old one, so that it replaces it in one rename.
    const SRemoveOnExit fresh{outline + ".new-" + std::to_string(::getpid())};
    {
        // The inner block closes both streams before the new pex file is built from the rewritten
        // one.
        std::ifstream in(extracted, std::ios::binary);
        std::ofstream out(rewritten.m_strPath, std::ios::binary | std::ios::trunc);
        if (rewritten.m_bFailed || !out) {
            CXLOG_REPORT(CXLOG_ERROR, "The out file does not exist.");
            return eRewriteFailed;
        }
        if (!in) {
            CXLOG_REPORT(CXLOG_ERROR, "The in file does not exist.");
            return eRewriteFailed;
        }
        // An old kind without a reference form gives an empty text, and the document is then
        // copied unchanged.
        const std::string oldText = ReferenceText(m_nOldContentKind, m_strOldContentText);
        const std::string newText = ReferenceText(m_nNewContentKind, m_strNewContentText);
        // A reference without a text of its own to take would be cut out of the outline.
        if (newText.empty() && !oldText.empty())
            return eRewriteFailed;
        if (!RewriteOutlineReferences(in, out, oldText, newText)) {
            CXLOG_REPORT(CXLOG_ERROR, "An unexpected error has occurred");
            return eRewriteFailed;
        }
    }
    // Clears a leftover of the same name, which can exist when a process id comes round again.
    fs::remove(fresh.path, ec);
    if (files->BuildFromDocument(fresh.path, rewritten.m_strPath, m_strGuid, m_strTitle, true) != 0) {
        CXLOG_REPORT(CXLOG_ERROR, "Failed to create new outline pex file.");
        return eRewriteFailed;
    }
    std::string backup;
    // The backup takes the guid's name and never overwrites, so a backup of this outline already
    // in the folder stops the update here.
    if (BackupFile(outline, backupFolder, backup) != eUpdated)
        return eRewriteFailed;
    fs::rename(fresh.path, outline, ec);
    if (ec) {
        CXLOG_REPORT(CXLOG_ERROR,
                     "Failed to copy outline file.\r\n" + ec.message() + "\r\n" + fresh.path + "\r\n" + outline);
        return eRewriteFailed;
    }
    return eUpdated;
}
