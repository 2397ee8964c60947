// Opening a case database through its project file, and the path rules asked before a project
// file is touched.
#include "qvadmin/cases/CCaseManagement.h"

#include "CorvantisDB/creation/CCreationIntent.h"
#include "fileutil/progress/CGlobalWaitCursor.h"
#include "fileutil/progress/IUIServices.h"
#include "fileutil/progress/ReportException.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/services/CCustPropDefManager.h"
#include "kestrindb/core/CNetProjectMgr.h"
#include "kestrindb/core/KestrinDBUpgradeCallBacks.h"
#include "kestrindb/content/NavigationCategoryQuerySets.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/devkitcx/LogCaughtException.h"
#include "platform/win/PathMap.h"
#include "platform/win/XOSPath.h"
#include "qvadmin/base/AdminDBUpgradeRules.h"
#include "qvadmin/base/AdminUpgradeCallBacks.h"
#include "qvadmin/cases/ShareFolders.h"
#include "repositorydb/model/QvdbListEntries.h"

#include <algorithm>

#include <strings.h>
#include <unistd.h>

namespace {

// Opens a case database by way of the project file that names it, and answers questions about
// paths before a project file is touched: whether a place is on the network, and whether it holds
// a case. OpenQuorvaneCaseDatabase does the opening and fails by exception, unless the user has
// already been told. The quiet and the reporting form wrap it and turn an exception into false.
// The scenario picks the upgrade call-back that goes with the open. LoadCustomCategories opens a
// database of its own and closes it again, while the other openers fill one that belongs to the
// caller.
constexpr const char* kSourceFile = "CaseManagement";

std::string Formatted(const char* format, const std::string& path)
{
    // Only the first %s is replaced, and as plain text rather than by printf, so a percent sign in
    // the path cannot be taken for a format.
    std::string text = format;
    const size_t at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, path);
    return text;
}

// The extension after the last dot of the last component, without the dot.
std::string ExtensionOf(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    const size_t dot = path.rfind('.');
    // A dot before the last separator belongs to a folder name: "/cases.old/smith" has its dot at
    // 6 and its last slash at 10, so it has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot + 1);
}

// The path with its extension replaced (or added).
std::string WithExtension(const std::string& path, const char* extension)
{
    const size_t slash = path.find_last_of("\\/");
    size_t dot = path.rfind('.');
    // With no extension to replace, dot moves to the end and the new one is added:
    // "/cases.old/smith" becomes "/cases.old/smith.qvs", and "/cases/smith.qvc" becomes
    // "/cases/smith.qvs".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        dot = path.size();
    return path.substr(0, dot) + "." + extension;
}

bool IsReadableFile(const std::string& path)
{
    std::string os;
    // A path that XOSPath cannot convert counts as not readable; access is asked about the
    // converted path, not the given one.
    return XOSPath(path, os) && access(os.c_str(), R_OK) == 0;
}

// A case file that a creation killed on its way left is no case: the next creation at its place
// takes it back (CCreationIntent.h).
bool IsCaseFile(const std::string& path)
{
    std::string os;
    return IsReadableFile(path) && XOSPath(path, os) && !CCreationIntent::NamesLeftoverFile(os);
}

} // namespace

UpgradeCallbackPtr CCaseManagement::MakeUpgradeCallback(EUpgradeScenario scenario, bool versionLocked)
{
    if (scenario == eCaseReportView) {
        // Reading for a report: the rules never permit an upgrade and this call-back has no
        // user interface, so nothing is asked and nothing is upgraded.
        auto rules = std::make_shared<CAdminDBUpgradeRulesForCaseReportView>();
        rules->SetFlag(_IVersionUpgrade::IVersionUpgradeRules::eVersionLocked, versionLocked);
        return std::make_shared<KestrinDBUpgradeCallBacks::CKestrinDBUpgradeCallBack_NoUI>(rules);
    }
    // The other scenarios get the call-back with a user interface. OpenQuorvaneCaseDatabase later
    // looks for this very type to learn whether the user was already told of a failure.
    auto rules = std::make_shared<CAdminDBUpgradeRulesForLocalKestrinDBAccess>();
    rules->SetFlag(_IVersionUpgrade::IVersionUpgradeRules::eVersionLocked, versionLocked);
    return std::make_shared<CAdminKestrinDBUpgradeCallBack_UI>(rules);
}

// Reads the project file, then has its data source open db with the data folder and case name
// found there. A null path is read as an empty one. The path goes to Read as it is given, so
// LoadCustomCategories and PrepareChangeOwnership pass theirs through XOSPath first.
bool CCaseManagement::OpenQuorvaneCaseDatabase(const char* projectPath, bool versionLocked, CKestrinDB* db,
                                               EUpgradeScenario scenario)
{
    CXLogPPDebug("bool CCaseManagement::OpenQuorvaneCaseDatabase(const char*, bool, CKestrinDB*, EUpgradeScenario)");
    CGlobalWaitCursor wait;
    const std::string path = projectPath ? projectPath : "";
    CQVProjectFile project;
    bool read = false;
    try {
        read = project.Read(path);
    } catch (const CCXException&) {
        // A CCXException from Read and a plain false end in the same message below; exceptions of
        // other types pass on to the caller.
        read = false;
    }
    if (!read)
        throw CCXException(2, Formatted("Project file '%s' does not appear to be valid.", path), "", kSourceFile,
                           __LINE__);
    CXLogPPInfo("Online project file read.");
    UpgradeCallbackPtr callback = MakeUpgradeCallback(scenario, versionLocked);
    CQVProjectDataSource* source = project.GetDataSource();
    // A missing data source or a null db is not an error of its own: the short circuit makes it a
    // failed open, handled below.
    const bool opened = source && db && source->Open(db, project.GetDataDir(), project.GetCaseName(), callback);
    if (!opened) {
        // The cast gives null for the report call-back, so a failed open for a report throws. With
        // the other call-back, a user already notified leads to false instead, which keeps
        // OpenCaseDatabaseReporting from reporting the same failure twice.
        auto* ui = dynamic_cast<CAdminKestrinDBUpgradeCallBack_UI*>(callback.get());
        if (ui && ui->WasNotified())
            return false;
        throw CCXException(2, Formatted("Project file '%s' could not be opened.", path), "", kSourceFile, __LINE__);
    }
    CXLogPPInfo("Database opened.");
    // The case's custom property definitions are read through the manager its registry holds.
    CCustPropDefManager::InstallInto(*db);
    return true;
}

// False covers both a thrown failure, which is logged here, and one the user was already told of;
// the caller cannot tell them apart.
bool CCaseManagement::OpenCaseDatabaseQuietly(const char* projectPath, bool versionLocked, CKestrinDB* db)
{
    try {
        return OpenQuorvaneCaseDatabase(projectPath, versionLocked, db, eAdminAccess);
    } catch (...) {
        LogCaughtException(kSourceFile, __LINE__);
    }
    return false;
}

bool CCaseManagement::OpenCaseDatabaseReporting(const char* projectPath, bool versionLocked, CKestrinDB* db)
{
    try {
        return OpenQuorvaneCaseDatabase(projectPath, versionLocked, db, eAdminAccess);
    } catch (...) {
        ReportCurrentException();
    }
    return false;
}

bool CCaseManagement::IsNetworkFolder(const std::string& folder)
{
    // A UNC form, a folder under a share of the path map, or a folder on a network mount.
    if (folder.rfind("\\\\", 0) == 0 || folder.rfind("//", 0) == 0 || IsFolderOnShare(folder))
        return true;
    std::string os;
    // Only an absolute path can be put to the manager; one that does not convert, or converts to a
    // relative path, counts as local.
    if (!XOSPath(folder, os) || os.empty() || os.front() != '/')
        return false;
    CNetProjectMgr manager(nullptr);
    std::string server;
    // Both answers are needed: a folder said to be elsewhere but without a server name is still
    // taken as local.
    return !manager.IsPathOnThisComputer(os.c_str(), server) && !server.empty();
}

bool CCaseManagement::CanOpenFromLocation(const char* projectPath, bool show)
{
    const std::string path = projectPath ? projectPath : "";
    const size_t slash = path.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash);
    // A path with no separator, or with its only one at the start, leaves folder empty; the whole
    // path is tested then.
    if (!IsNetworkFolder(folder.empty() ? path : folder))
        return true;
    // Only qvp files are refused, in any letter case: on a share "smith.QVP" is refused and
    // "smith.qvs" is not.
    if (strcasecmp(ExtensionOf(path).c_str(), "qvp") != 0)
        return true;
    if (show)
        if (IUIServices* ui = GetUIServices())
            ui->MessageBox("Local cases may not be opened while located on the network.\nLocal cases located on the "
                           "network should be copied or moved to a local location before attempting to import them.",
                           XMB_OK | XMB_ICONERROR, 0);
    return false;
}

bool CCaseManagement::IsValidCaseLocation(const char* folder, const char* name, bool mustExist)
{
    // Refusing an empty folder here is also what makes the back() calls below valid.
    if (!folder || !*folder || !name || !*name)
        return false;
    // Joined with the separator of the folder's form, never doubled.
    std::string joined = folder;
    const char separator = PathMap::IsWindowsForm(joined) ? '\\' : '/';
    if (joined.back() != '\\' && joined.back() != '/')
        joined += separator;
    joined += name;
    // "smith", "smith.qvs" and "smith.qvc" all lead to the same pair, smith.qvs and smith.qvc,
    // since an extension is replaced and not added to.
    const std::string project = WithExtension(joined, "qvs");
    const std::string caseFile = WithExtension(joined, "qvc");
    // These refusals hold for both values of mustExist. The ".dir" may stand anywhere in the path,
    // the folder part included.
    if (project.find(".dir") != std::string::npos || IsReadableFile(caseFile))
        return false;
    // What a broken-off creation left behind is no case to IsCaseFile, so it fails as an existing
    // case but does not block a new one.
    return mustExist ? IsCaseFile(project) : !IsCaseFile(project);
}

// Fills names for display: the custom categories, or one sentence saying why there are none. On
// return the list is not empty, so a caller must not take an entry for a category name unchecked.
void CCaseManagement::LoadCustomCategories(const QVDB::SCaseEntry& entry, std::vector<QVFC::LString>& names)
{
    names.clear();
    CKestrinDB db;
    bool opened = false;
    try {
        std::string path;
        // Bit 0x10 of the case state: version-locked.
        opened = XOSPath(entry.m_strLocation, path) &&
                 OpenQuorvaneCaseDatabase(path.c_str(), (entry.m_nState & 0x10) != 0, &db, eCaseReportView);
    } catch (...) {
        LogCaughtException(kSourceFile, __LINE__);
    }
    if (!opened) {
        CXLogPPWarn("Error unless needing major upgrade - Unable to open selected case.");
        names.emplace_back("The case cannot be accessed. The most likely cause is that it must be upgraded.");
        db.Close();
        return;
    }
    {
        // The query set has a block of its own so that it is gone before db is closed.
        CTVRNavigationCategoryQuerySet set(&db, CTVRNavigationCategoryQuerySet::AllFields(), nullptr,
                                           CTVRNavigationCategoryQuerySet::ByOrder());
        std::vector<CTVRNavigationCategoryQuerySet::Record> categories;
        set.LoadCustom(categories);
        for (const auto& category : categories)
            names.emplace_back(category.GetName().str());
    }
    // Compared as std::string, so the order goes by character code: "Zeta" comes before "alpha".
    std::sort(names.begin(), names.end(),
              [](const QVFC::LString& a, const QVFC::LString& b) { return static_cast<const std::string&>(a) <
                                                                          static_cast<const std::string&>(b); });
    if (names.empty())
        names.emplace_back("No custom categories are defined for this case.");
    db.Close();
}
