#include "fileutil/files/TempFile.h"

#include "fileutil/files/CIntentJournal.h"

#include "fileutil/files/XDirectory.h"
#include "fileutil/files/XFileSys.h"
#include "fileutil/text/GuidText.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/WinRandom.h"
#include "platform/win/XOSPath.h"

#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CTempFile::CTempFile(bool bCreate)
{
    if (bCreate)
        MakeTempName();
}

CTempFile::CTempFile(const char* path, bool bCopy)
{
    if (bCopy)
        CreateTempFile(path);
    else if (path)
        m_strPath = path;
}

CTempFile::CTempFile(const XBaseFileName& source)
{
    CreateTempFile(source.GetFullName().c_str());
}

CTempFile::~CTempFile()
{
    std::string os;
    if (!m_strPath.empty() && XOSPath(m_strPath, os) && !os.empty())
        ::unlink(os.c_str());
}

void CTempFile::MakeTempName()
{
    XFileSys fs;
    std::string name;
    if (!fs.MakeTempFileName("~tt", XFileSys::GetTempPath().c_str(), name)) {
        m_bFailed = true;
        m_strPath.clear();
        return;
    }
    m_strPath = name;
}

void CTempFile::CreateTempFile(const char* source)
{
    MakeTempName();
    if (m_bFailed)
        return;
    XFileSys fs;
    if (!fs.Copy(source, m_strPath.c_str(), false, false)) {
        CXLOG_REPORT(CXLOG_ERROR, std::string("Unable to copy to temporary file: ") + (source ? source : "") +
                                      " : " + m_strPath);
        m_bFailed = true;
        // The failed copy removed its partial output; the object still owns its name.
        if (!XFileSys::Exists(m_strPath.c_str())) {
            std::string os;
            int fd = XOSPath(m_strPath, os) ? ::open(os.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600) : -1;
            if (fd >= 0)
                ::close(fd);
        }
    }
}

bool CTempFile::Rename(const char* newPath)
{
    std::string from, to;
    if (m_strPath.empty() || !newPath || !XOSPath(m_strPath, from) || !XOSPath(newPath, to) ||
        std::rename(from.c_str(), to.c_str()) != 0)
        return false;
    m_strPath = newPath;
    return true;
}

namespace {
constexpr const char* kFolderJournalSuffix = ".cxtmp";

bool IsTempFolderName(const std::string& name)
{
    return name.size() > 5 && name.rfind("cxtmp", 0) == 0 &&
           name.find_first_not_of("0123456789abcdef", 5) == std::string::npos;
}

// A content import's folder: the prefix and a GUID text without braces.
bool IsImportFolderName(const std::string& name)
{
    const size_t prefix = std::char_traits<char>::length(CTempFolder::kImportFolderPrefix);
    return name.size() > prefix && name.rfind(CTempFolder::kImportFolderPrefix, 0) == 0 && name[prefix] != '{' &&
           IsGuidText(name.substr(prefix));
}
} // namespace

bool CTempFolder::IsTranscriptTempName(const std::string& name)
{
    constexpr size_t prefix = 3, suffix = 4;
    return name.size() > prefix + suffix && (name.rfind("~qv", 0) == 0 || name.rfind("~Ks", 0) == 0) &&
           name.compare(name.size() - suffix, suffix, ".tmp") == 0 &&
           IsGuidText(name.substr(prefix, name.size() - prefix - suffix));
}

CTempFolder::CTempFolder()
{
    RemoveAbandoned();
    std::string temp = XFileSys::GetTempPath();
    for (int attempt = 0; !temp.empty() && attempt < 101; ++attempt) {
        uint32_t number = 0;
        if (!RandomUInt32(number))
            return;
        char name[32];
        std::snprintf(name, sizeof name, "cxtmp%x", number);
        std::string os;
        if (!XOSPath(temp + name, os))
            return;
        // The journal names the folder before it exists, so a kill at any later step leaves
        // nothing that the next temporary folder or case open does not remove.
        auto journal = std::make_unique<CIntentJournal>();
        if (!journal->Create(os + kFolderJournalSuffix))
            continue; // a name in use
        if (!journal->Note("folder", name)) {
            journal->Finish();
            return;
        }
        if (::mkdir(os.c_str(), 0700) == 0) {
            m_strPath = temp + name;
            m_bCreated = true;
            m_journal = std::move(journal);
            return;
        }
        journal->Finish();
    }
}

CTempFolder::~CTempFolder()
{
    // A folder of that name that somebody else made is not ours to remove.
    if (!m_bCreated)
        return;
    XDirectory dir;
    if (dir.Open(m_strPath.c_str(), 0))
        dir.Remove(true);
    m_journal->Finish();
}

void CTempFolder::RemoveAbandoned()
{
    RemoveAbandoned(kFolderJournalSuffix, IsTempFolderName);
    RemoveAbandoned(kImportJournalSuffix, IsImportFolderName);
    RemoveAbandoned(kTranscriptTempSuffix, IsTranscriptTempName);
}

void CTempFolder::RemoveAbandoned(const std::string& suffix, const std::function<bool(const std::string&)>& ours)
{
    std::string temp;
    if (!XOSPath(XFileSys::GetTempPath(), temp) || temp.empty())
        return;
    for (const std::string& found : CIntentJournal::Find(temp, suffix)) {
        const std::filesystem::path path(found);
        const std::string name = path.filename().string();
        const std::string stem = name.substr(0, name.size() - suffix.size());
        if (!ours(stem))
            continue;
        CIntentJournal journal;
        if (!journal.Adopt(found))
            continue; // its writer still runs
        // The folder (or file) is named from the journal's own name; a link in its place goes as
        // a link.
        std::error_code ec;
        std::filesystem::remove_all(path.parent_path() / stem, ec);
        journal.Finish();
    }
}
