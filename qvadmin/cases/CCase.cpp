#include "qvadmin/cases/CCase.h"

#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/creation/CCreationIntent.h"
#include "fileutil/progress/CGlobalWaitCursor.h"
#include "fileutil/progress/ReportException.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/PathMap.h"
#include "platform/win/XOSPath.h"
#include "qvadmin/base/CFirmInformationClient.h"
#include "qvadmin/document/CAdminDoc.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool EndsWithNoCase(const std::string& text, const char* ending)
{
    const size_t n = strlen(ending);
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, ending) == 0;
}

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

// The position after the folder part of a path (its last separator), 0 without one.
size_t NameStart(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? 0 : slash + 1;
}

const char* ExtensionOfType(int type)
{
    switch (type) {
    case CCase::eTranscript: return "qvt";
    case CCase::eSecure: return "qvs";
    case CCase::eKestrinProject: return "zxl";
    default: return "qvp";
    }
}

} // namespace

// ---- construction and names ----

CCase::CCase(const std::string& path)
{
    const size_t start = NameStart(path);
    std::string folder = path.substr(0, start);
    SetFolder(folder);
    std::string name = path.substr(start);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    SetName(name);
    SetType(path);
    BuildSourcePath();
}

CCase::CCase(std::string folder, const std::string& fileName)
{
    SetFolder(folder);
    SetName(fileName);
    SetType(fileName);
    m_pDoc = nullptr;
    BuildSourcePath();
}

CCase::CCase(std::string folder, const std::string& fileName, const QVFC::LDate& created, const std::string& comment)
{
    SetFolder(folder);
    SetName(fileName);
    SetType(fileName);
    SetCreationDate(created);
    SetComment(comment);
    BuildSourcePath();
}

void CCase::SetFolder(std::string& folder)
{
    folder = Trimmed(folder);
    m_strFolder = folder;
    // One trailing separator goes; a POSIX root stays "/".
    if (m_strFolder.size() > 1 && IsSeparator(m_strFolder.back()))
        m_strFolder.pop_back();
}

void CCase::SetName(const std::string& name)
{
    m_strFileTitle = Trimmed(name);
    for (const char* ending : {".qvt", ".qvs", ".qvp"})
        if (EndsWithNoCase(m_strFileTitle, ending)) {
            m_strFileTitle.erase(m_strFileTitle.size() - 4);
            break;
        }
}

void CCase::SetType(const std::string& path)
{
    const std::string name = path.substr(NameStart(path));
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    if (strcasecmp(extension.c_str(), ".qvt") == 0)
        m_nCaseType = eTranscript;
    else if (strcasecmp(extension.c_str(), ".qvs") == 0)
        m_nCaseType = eSecure;
    else if (strcasecmp(extension.c_str(), ".zxl") == 0)
        m_nCaseType = eKestrinProject;
    else
        m_nCaseType = eLocalProject;
    // The source is opened by its real name ("Smith.QVT" on a file system that tells the
    // cases apart); a name without the type's extension gets it in lower case.
    m_strSourceExtension = ExtensionOfType(m_nCaseType);
    if (extension.size() > 1 && strcasecmp(extension.c_str() + 1, m_strSourceExtension.c_str()) == 0)
        m_strSourceExtension = extension.substr(1);
}

std::string CCase::Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (IsSeparator(folder.back()))
        return folder + name;
    return folder + (PathMap::IsWindowsForm(folder) ? "\\" : "/") + name;
}

void CCase::BuildSourcePath()
{
    m_strSourcePath = Join(m_strFolder, m_strFileTitle + "." + m_strSourceExtension);
}

void CCase::SetDisplayName(const std::string& name)
{
    m_strDisplayName = Trimmed(name);
}

void CCase::SetCreationDate(const QVFC::LDate& date)
{
    m_strCreationDate = date.Format("%Y%m%d%H%M%S");
    m_strCreationDateText = date.Format("%#c");
}

std::string CCase::MakeNextNumberedName(const std::string& name)
{
    const size_t underscore = name.rfind('_');
    if (underscore != std::string::npos && underscore + 1 < name.size()) {
        const std::string digits = name.substr(underscore + 1);
        bool allDigits = digits.size() < 10;
        for (char c : digits)
            allDigits = allDigits && std::isdigit(static_cast<unsigned char>(c));
        if (allDigits)
            return name.substr(0, underscore + 1) + std::to_string(std::stoul(digits) + 1);
    }
    return name + "_1";
}

std::string CCase::MakeUniqueName()
{
    if (!m_pDoc)
        return m_strDisplayName;
    std::string candidate = m_strDisplayName;
    int tested = 0;
    for (; tested < 1000; ++tested) {
        if (!m_pDoc->CaseExistsByName(QVFC::LString(candidate)))
            break;
        candidate = MakeNextNumberedName(candidate);
    }
    if (tested == 1000)
        CXLogPPWarnF("No free name was found for the case %s in 1000 numbered names; %s is taken untested",
                     m_strDisplayName.c_str(), candidate.c_str());
    SetDisplayName(candidate);
    return m_strDisplayName;
}

// ---- the case file ----

bool CCase::CreateLockFile(const std::string& folder)
{
    const std::string path = Join(folder, m_strFileTitle + ".qvs");
    std::string os;
    if (!XOSPath(path, os)) {
        CXLogPPInfoF("Failed to open file (%d) %s", EINVAL, path.c_str());
        return false;
    }
    // Created only when no file of that name exists: an existing one may be another case's
    // project file, which emptying would destroy.
    int fd = ContentFile::Open(os, O_EXCL | O_WRONLY);
    if (fd < 0 && errno == ENOENT && IsHostedSolution()) {
        std::error_code error;
        std::string osFolder;
        if (XOSPath(folder, osFolder) && std::filesystem::create_directories(osFolder, error) && !error)
            fd = ContentFile::Open(os, O_EXCL | O_WRONLY);
    }
    if (fd < 0) {
        CXLogPPInfoF("Failed to open file (%d) %s", errno, path.c_str());
        return false;
    }
    close(fd);
    return true;
}

FILE* CCase::OpenLockFile(const std::string& folder, bool append)
{
    const std::string path = Join(folder, m_strFileTitle + ".qvs");
    std::string os;
    FILE* file = XOSPath(path, os) ? ContentFile::OpenStream(os, append ? "a+b" : "w+b") : nullptr;
    if (!file)
        CXLogPPInfoF("Failed to open file (%d) %s", errno, path.c_str());
    return file;
}

bool CCase::WriteProjectFile(const std::string& folder, bool readExisting, const char* databaseName)
{
    // The project file layer takes the operating system's path: a Windows form reaches the
    // disk only through the path map.
    std::string path;
    if (!XOSPath(Join(folder, m_strFileTitle + ".qvs"), path) || path.empty()) {
        CXLogPPErrorF("Cannot write project file \"%s\".", Join(folder, m_strFileTitle + ".qvs").c_str());
        return false;
    }
    CQVProjectFile project(path);
    struct stat status {};
    if (readExisting && stat(path.c_str(), &status) == 0 && status.st_size > 0) {
        try {
            project.Read(path);
        } catch (const CCXException& e) {
            // What was read stays; the write goes on with it.
            ReportCXException(e, true);
        }
    }
    project.SetIsSecure(true);
    project.SetRepositoryUID(m_strRepositoryId);
    project.SetCaseUID(m_caseId.ToBase32String());
    if (QVDB::SConnect* connect = m_pDoc ? m_pDoc->GetSConnect() : nullptr) {
        auto* source = dynamic_cast<CQVDataSqlServer*>(project.GetDataSource());
        std::unique_ptr<CQVDataSqlServer> made;
        if (!source) {
            made = std::make_unique<CQVDataSqlServer>();
            source = made.get();
        }
        source->SetServer(connect->GetFormattedHost(true, true));
        if (databaseName)
            source->SetCatalog(databaseName);
        source->SetLocal(false);
        project.SetDataSource(made ? made.release() : source);
    }
    try {
        return project.Write(path, true);
    } catch (const CCXException& e) {
        ReportCXException(e, true);
    }
    return false;
}

std::string CCase::DatabaseNameFor(const std::string& baseName)
{
    std::string name = Trimmed(baseName);
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    if (IsHostedSolution())
        return CFirmInformationClient::Instance().GetFirmAndUserData() + "_TV_" + name;
    return name;
}

std::unique_ptr<CKestrinDB> CCase::WriteKestrinDB(std::string& databaseName, CCreationIntent* intent)
{
    CXLogPPDebug("CKestrinDB* CCase::WriteKestrinDB(CString&)");
    CGlobalWaitCursor wait;
    std::unique_ptr<CKestrinDB> db;
    try {
        std::string host;
        if (QVDB::SConnect* connect = m_pDoc ? m_pDoc->GetSConnect() : nullptr)
            host = connect->GetFormattedHost(true, true);
        std::string base = m_strSourcePath.substr(NameStart(m_strSourcePath));
        const size_t dot = base.rfind('.');
        if (dot != std::string::npos)
            base.erase(dot);
        databaseName = DatabaseNameFor(base);
        db = std::make_unique<CKestrinDB>();
        CString catalog(databaseName.c_str());
        std::string source;
        if (!XOSPath(m_strSourcePath, source) || source.empty())
            ThrowCXExceptionFn(1, "The case file cannot be reached.", __FILE__, __LINE__, "%s", m_strSourcePath.c_str());
        std::string planned;
        if (intent) {
            planned = CKestrinDB::PlannedSqlServerCatalog(databaseName, host.c_str());
            if (!intent->NoteCatalog(host, planned))
                ThrowCXExceptionFn(3, "The new case cannot be noted.", __FILE__, __LINE__, "%s", planned.c_str());
            // A name taken since it was planned makes the database under another, noted before
            // it is made.
            db->SetCatalogNote(
                [&](const std::string& name) { return name == planned || intent->NoteCatalog(host, name); });
        }
        db->CreateSqlServerDatabase(catalog, host.c_str(), source.c_str(), false, true, true, nullptr);
        // The engine may give a long name a shorter unique one.
        databaseName = catalog.str();
        CCorvantisDBCreator::ReachedStep("case database");
        return db;
    } catch (...) {
        ReportCurrentException();
    }
    if (db)
        db->Close();
    return nullptr;
}
