// The case folder beside a case database and the content files in it: names, copies, moves,
// deletions, the backup name of an upgrade and the cache of XSL documents.
#include "CorvantisDB/schema/DBConnParams.h"
#include "fileutil/files/XFileSys.h"
#include "foundation/files/CStagedFile.h"
#include "kestrindb/database/CKestrinDB.h"
#include "platform/win/ContentFileMode.h"
#include "platform/win/PathMap.h"
#include "kestrindb/core/CaseLocations.h"
#include "kestrindb/core/KestrinDBHelpers.h"
#include "platform/devkitcx/CCXLogger.h"

#include <strings.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace {
std::atomic<long long> g_putFilePauseMs{500};

std::shared_ptr<IPortableExhibitFiles>& PexFiles()
{
    static std::shared_ptr<IPortableExhibitFiles> files;
    return files;
}

bool SamePathIgnoringCase(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// A content name read from the database is a file name stem: it never names another folder.
bool IsSafeContentName(const std::string& name)
{
    return name.find_first_of("/\\") == std::string::npos && name.find('\0') == std::string::npos && name != "." &&
           name != "..";
}

bool RemoveFile(const std::string& path, std::error_code& ec)
{
    ec.clear();
    const bool removed = fs::remove(path, ec);
    if (!removed && !ec)
        ec = std::make_error_code(std::errc::no_such_file_or_directory);
    return removed;
}

// A link at a content file's name is no file of the case (a case folder copied from a share can
// hold one): it is removed as a link and the write refused, so nothing outside the case changes.
// The case and content folders themselves may be links (cases on another disk).
bool RefuseLinkAt(const std::string& target)
{
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(target, ec)))
        return false;
    fs::remove(target, ec);
    CXLogPPErrorF("Refused to write the content file %s: a symbolic link was in its place and was removed%s",
                  target.c_str(), ec ? (" (not: " + ec.message() + ")").c_str() : "");
    return true;
}

// A content file is replaced whole: copied under its staged name beside it and renamed over it,
// so a kill leaves the old file or the new one, never a part.
bool ReplaceContentFile(const std::string& source, const std::string& target)
{
    return !RefuseLinkAt(target) && CStagedFile::Replace(source, target);
}

std::string LocalStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return "-1-1-1-1-1";
    char text[32];
    std::snprintf(text, sizeof text, "%04d%03d%02d%02d%02d", local.tm_year + 1900, local.tm_yday + 1, local.tm_hour,
                  local.tm_min, local.tm_sec);
    return text;
}

std::string Joined(std::string folder, const std::string& name)
{
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    std::string path = folder + name;
    if (path.size() > 512)
        path.resize(512);
    return path;
}
} // namespace

void CKestrinDB::SetPutFileRetryPause(std::chrono::milliseconds pause)
{
    g_putFilePauseMs = pause.count();
}

void CKestrinDB::SetPortableExhibitFiles(std::shared_ptr<IPortableExhibitFiles> files)
{
    PexFiles() = std::move(files);
}

// ---- names ----

std::string CKestrinDB::GetCaseFolder() const
{
    if (GetDatabasePath().empty())
        return {};
    return fs::path(GetDatabasePath()).replace_extension(".dir").string();
}

std::string CKestrinDB::GetCaseIniPath() const
{
    return GetCaseFolder() + "/Case.ini";
}

std::string CKestrinDB::KindFolder(const char* folder) const
{
    // Before an open there is no case folder: no path may then fall to the file system's root.
    const std::string caseFolder = GetCaseFolder();
    return caseFolder.empty() ? std::string() : caseFolder + "/" + folder + "/";
}

std::string CKestrinDB::GetTranscriptPath(const std::string& name, bool raw, int)
{
    return GetTranscriptsFolder() + name + (raw ? ".rtx" : ".ptx");
}

std::string CKestrinDB::GetVideoPath(const std::string& name)
{
    return GetVideoFolder() + name + ".xml";
}

std::string CKestrinDB::GetDocumentPath(const std::string& name)
{
    return GetExhibitsFolder() + name + ".pex";
}

std::string CKestrinDB::GetOCRPath(const std::string& name)
{
    return GetOCRFolder() + name + ".xml";
}

std::string CKestrinDB::GetResearchPath(const std::string& name)
{
    return GetResearchFolder() + name + ".pex";
}

std::string CKestrinDB::GetPleadingPath(const std::string& name)
{
    return GetPleadingsFolder() + name + ".pex";
}

std::string CKestrinDB::GetOutlinePath(const std::string& name)
{
    return GetOutlinesFolder() + name + ".pex";
}

std::string CKestrinDB::GetStarAnnotationPath(const std::string& name)
{
    return KindFolder("StarAnnotations") + name + ".xml";
}

std::string CKestrinDB::GetContentPath(int dataType, const std::string& name)
{
    if (GetCaseFolder().empty()) {
        CXLogPPErrorF("CKestrinDB::GetContentPath has no case folder for type %d: the database is not open", dataType);
        return {};
    }
    if (!IsSafeContentName(name)) {
        CXLogPPErrorF("CKestrinDB::GetContentPath refused the content name '%s': it names another folder",
                      name.c_str());
        return {};
    }
    switch (dataType) {
    case eTranscript: return GetTranscriptPath(name, false);
    case eVideo: return GetVideoPath(name);
    case eDocument: return GetDocumentPath(name);
    case eOCR: return GetOCRPath(name);
    case eResearch: return GetResearchPath(name);
    case ePleading: return GetPleadingPath(name);
    case eOutline: return GetOutlinePath(name);
    case eStarAnnotation: return GetStarAnnotationPath(name);
    default:
        CXLogPPErrorF("CKestrinDB::GetContentPath failed to get the path for type %d", dataType);
        return {};
    }
}

// ---- files ----

bool CKestrinDB::PutFile(int dataType, const std::string& source, const CContentId& id)
{
    const std::string target = GetContentPath(dataType, id.GetName());
    if (target.empty())
        return false;
    if (SamePathIgnoringCase(source, target))
        return true;
    std::error_code ec;
    if (dataType == eStarAnnotation || dataType == eOutline) {
        const fs::path folder = fs::path(target).parent_path();
        if (!fs::is_directory(folder, ec) && !fs::create_directories(folder, ec) && !fs::is_directory(folder)) {
            CXLogPPErrorF("Failed to create directory %s GetLastError() = %d", folder.string().c_str(), ec.value());
            return false;
        }
    }
    if (RefuseLinkAt(target))
        return false;
    constexpr int kAttempts = 10;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        if (ReplaceContentFile(source, target))
            return true;
        const std::string text = "Failed to copy file " + source + " to " + target +
                                 " GetLastError() = " + std::to_string(errno);
        if (attempt == kAttempts) {
            CXLogPPError(text.c_str());
            break;
        }
        CXLogPPWarn(text.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(g_putFilePauseMs.load()));
    }
    return false;
}

bool CKestrinDB::CopyFile(const std::string& source, const std::string& target)
{
    if (SamePathIgnoringCase(source, target))
        return true;
    return ReplaceContentFile(source, target);
}

bool CKestrinDB::DeleteContentFile(int dataType, const CContentId& id)
{
    const std::string path = GetContentPath(dataType, id.GetName());
    if (path.empty())
        return false;
    if (dataType == eTranscript && !FileExists(path))
        return true;
    std::error_code ec;
    const std::string star = GetStarAnnotationPath(id.GetName());
    if (FileExists(star)) {
        fs::permissions(star, fs::perms::owner_write, fs::perm_options::add, ec);
        RemoveFile(star, ec);
    }
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    return RemoveFile(path, ec);
}

bool CKestrinDB::DeleteFile(bool mustExist, const std::string& path)
{
    if (!mustExist && !FileExists(path))
        return true;
    std::error_code ec;
    return RemoveFile(path, ec);
}

bool CKestrinDB::ContentFileExists(int dataType, const std::string& name)
{
    return FileExists(GetContentPath(dataType, name));
}

bool CKestrinDB::RefuseRemoteAccess(const char* signature)
{
    if (!IsRemoteAccess())
        return false;
    if (CXLogEnabled(CXLOG_ERROR))
        CXLogPP(CXLOG_ERROR, (std::string("virtual function signature out of sync.") +
                              CXLogLocation("KestrinDB", __LINE__, signature))
                                 .c_str());
    return true;
}

bool CKestrinDB::CopyContentFiles(const CopyContentParams& params, std::string& error)
{
    if (RefuseRemoteAccess(__PRETTY_FUNCTION__)) {
        error = "An unexpected error has occurred.";
        return false;
    }
    auto fail = [&](const char* format, const std::string& a, const std::string& b, const std::string& c) {
        char buffer[4096];
        std::snprintf(buffer, sizeof buffer, format, a.c_str(), b.c_str(), c.c_str());
        error = buffer;
        CXLogPPError(error.c_str());
        return false;
    };
    constexpr const char* kCopyFailed =
        "A copy of the source file could not be created in the target directory:\r\n%s\r\n%s\r\n%s";
    const std::shared_ptr<IPortableExhibitFiles> files = PexFiles();
    std::unique_ptr<IPortableExhibitFile> source = files ? files->OpenPEXFile(params.strSourcePath, 0) : nullptr;
    if (!source || !source->ReadAuxData(-1) || !source->GetAuxData())
        return fail(kCopyFailed, params.strSourcePath, params.strTargetPath, "The file meta data could not be read.");
    IPexAuxData* aux = source->GetAuxData();
    aux->SetName(params.strNewName);
    std::string systemError;
    if (!files->CopyPEXFile(params.strSourcePath, params.strTargetPath, *aux, params.strOCRSourcePath, true,
                            systemError))
        return fail(kCopyFailed, params.strSourcePath, params.strTargetPath, systemError);
    if (params.bCopyOCR) {
        std::error_code ec;
        if (!ContentFile::Copy(params.strOCRSourcePath, params.strOCRTargetPath, false, ec))
            return fail("A copy of the OCR source file could not be created in the target directory. The process has "
                        "been allowed to continue, but OCR data for the moved content may need to be "
                        "created.\r\n%s\r\n%s\r\n%s",
                        params.strOCRSourcePath, params.strOCRTargetPath,
                        ec ? ec.message() : std::string("The file exists."));
    }
    return true;
}

bool CKestrinDB::CleanUpFromCopy(bool deleteSource, const CopyContentParams& params, std::string& message)
{
    RefuseRemoteAccess(__PRETTY_FUNCTION__);
    message = "The following files were not deleted:";
    bool ok = true;
    std::error_code ec;
    const std::string& file = deleteSource ? params.strSourcePath : params.strTargetPath;
    if (!RemoveFile(file, ec)) {
        message += "\r\n" + file;
        ok = false;
    }
    if (params.bCopyOCR) {
        const std::string& ocr = deleteSource ? params.strOCRSourcePath : params.strOCRTargetPath;
        if (!RemoveFile(ocr, ec)) {
            message += "\r\n" + ocr;
            ok = false;
        }
    }
    if (!ok)
        CXLogPPWarn(message.c_str());
    return ok;
}

int CKestrinDB::UpdateOutlineReferencesinFile(const SOutlineLockRef& ref, std::string& backupFolder)
{
    if (RefuseRemoteAccess(__PRETTY_FUNCTION__))
        return SOutlineLockRef::eBackupFailed;
    if (backupFolder.empty()) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        COleDateTime date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec);
        // The low half of the date's value tells two backups of one day apart.
        const double value = date.GetDate();
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        char name[128];
        std::snprintf(name, sizeof name, "Move Backup %d %d, %d(%d)", local.tm_mon + 1, local.tm_mday,
                      local.tm_year + 1900, static_cast<int32_t>(bits & 0xFFFFFFFFu));
        const std::string folder = GetOutlinesFolder() + name;
        std::error_code ec;
        if (!fs::create_directories(folder, ec) && !fs::is_directory(folder)) {
            CXLogPPError(("Failed to create backup directory: " + folder).c_str());
            return SOutlineLockRef::eBackupFailed;
        }
        backupFolder = folder;
    }
    return ref.UpdateFileReferences(this, PexFiles().get(), backupFolder);
}

std::string CKestrinDB::GetDatabaseBackupPath(unsigned major, unsigned minor, bool createFolder)
{
    const std::string stamp = LocalStamp();
    if (IsAttachedLocalFile()) {
        CCaseLocations locations;
        std::string folder = locations.GetUpgradeBackupFolder();
        // A cases folder in Windows form that the path map does not cover names no folder
        // here; made as it is, it would appear relative to the working folder.
        if (createFolder && PathMap::IsWindowsForm(folder)) {
            CXLogPPErrorF("The upgrade backup folder %s maps to no folder on this machine", folder.c_str());
        } else if (createFolder) {
            std::error_code ec;
            if (!fs::is_directory(folder, ec) && !fs::create_directories(folder, ec)) {
                CXLogPPErrorF("Failed to create directory %s GetLastError() = %d", folder.c_str(), ec.value());
                locations.GetCasesLocation(folder);
            }
        }
        return folder + "/" + fs::path(GetDatabasePath()).stem().string() + "_" + std::to_string(major) + "_" +
               std::to_string(minor) + "_" + stamp + ".bak";
    }
    std::string name;
    if (GetConnParams())
        name = GetConnParams()->GetInitialCatalog();
    else {
        name = "UNKNOWN";
        CXLOG_REPORT(CXLOG_ERROR, "Failed to access catalog");
    }
    return name + "_" + std::to_string(major) + "_" + std::to_string(minor) + "_" + stamp + ".bak";
}

// ---- report results ----

std::string CKestrinDB::GetResultsFolder() const
{
    return GetCaseFolder() + "/Results";
}

std::string CKestrinDB::GetResultXmlPath(const std::string& name) const
{
    return GetResultsFolder() + "/" + name + ".xml";
}

std::string CKestrinDB::GetResultDataAuxPath(const std::string& name) const
{
    return GetResultsFolder() + "/" + name + ".dataux";
}

std::string CKestrinDB::GetPathToReportItems(const std::string& name)
{
    std::string folder = XFileSys::GetTempPath() + "Results";
    std::error_code ec;
    if (!fs::exists(folder, ec) && !fs::create_directories(folder, ec) && !fs::is_directory(folder)) {
        if (CXLogEnabled(CXLOG_WARN))
            CXLogPP(CXLOG_WARN, ("Failed to access directory(" + std::to_string(ec.value()) + "): " + folder +
                                 CXLogLocation("KestrinDB", __LINE__, __PRETTY_FUNCTION__))
                                    .c_str());
        folder = GetCaseFolder() + "/TVR-Results";
    }
    return folder + "/" + name + ".dat";
}

bool CKestrinDB::DeleteReportFiles(const std::string& name)
{
    for (const std::string& path : {GetResultXmlPath(name), GetPathToReportItems(name)}) {
        std::error_code ec;
        if (!RemoveFile(path, ec) && ec != std::errc::no_such_file_or_directory && CXLogEnabled(CXLOG_ERROR))
            CXLogPP(CXLOG_ERROR, ("Failed to delete file: " + path + "::" + std::to_string(ec.value()) +
                                  CXLogLocation("KestrinDB", __LINE__, __PRETTY_FUNCTION__))
                                     .c_str());
    }
    return true;
}

std::string CKestrinDB::GetExistingTranscriptPath(const std::string& name)
{
    const std::string path = GetTranscriptPath(name, false);
    return FileExists(path) ? path : GetTranscriptPath(name, true);
}

std::string CKestrinDB::GetDWIPath(const char* name)
{
    if (name)
        return Joined(GetCaseFolder(), name);
    return Joined(GetCaseFolder(), NewGuidString() + "DWI");
}

// ---- XSL documents ----

CKestrinXMLDoc* CKestrinDB::GetXSLDocument(const std::string& name, const std::string& folder)
{
    auto cached = m_xslCache.find(name);
    if (cached != m_xslCache.end() && FileExists(cached->second->GetFileName().str()))
        return cached->second.get();
    std::string path;
    if (folder.empty())
        path = XFileSys::GetModuleFolder(reinterpret_cast<const void*>(&GetKestrinDBEventSender)) + "XML/" + name;
    else
        path = Joined(folder, name);
    auto document = std::make_unique<CKestrinXMLDoc>();
    if (!document->Load(path.c_str())) {
        CXLogPPError("Unable to open XSL file in CKestrinDB.GetXSLDocument");
        return nullptr;
    }
    CKestrinXMLDoc* result = document.get();
    if (cached == m_xslCache.end())
        m_xslCache.emplace(name, std::move(document));
    else
        m_xslReloaded.push_back(std::move(document));
    return result;
}

bool CKestrinDB::ReleaseXSLCache()
{
    m_xslCache.clear();
    m_xslReloaded.clear();
    return true;
}
