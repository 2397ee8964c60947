#pragma once
// The program's access to the per-project settings in the current user's registry, below the
// application key (the root): for each project "<root>\Projects\<id>" with its path, the
// folders of its offline copy and word index, the synchronisation and rebuild flags, the
// server that holds it and its offline flag; and "<root>\Word Index Location" with the folders
// of shared word indexes. One object per process, made on first use with the root of its first
// caller. Used on the UI thread only; it takes no lock.
#include "kestrindb/core/CProjectIdManager.h"
#include "platform/registry/RegKeyHandle.h"

#include <string>
#include <vector>

// One line of the kernel's mount table.
struct SMountEntry {
    std::string device;     // "//server/share", "server:/export"
    std::string mountPoint; // escapes ("\040") decoded
    std::string type;       // "cifs", "nfs4", ...
};
// The lines of a mount table in the form of /proc/self/mounts; lines that are not whole are
// left out.
std::vector<SMountEntry> ParseMountTable(const std::string& text);

class CNetProjectMgr : public CProjectIdManager {
public:
    static CNetProjectMgr* GetInstance(const char* root);
    static void ReleaseNetProjectMgr();

    explicit CNetProjectMgr(const char* root);
    ~CNetProjectMgr() override = default;

    // Fills in the settings of a registered project (a null path: the current project). A
    // project not yet registered is registered under the given id when there is one and a
    // current project is set; without an id nothing is written and the answer is false. A
    // project that has its "Local Path" keeps its folders and flags: only "Server" and
    // "Offline" are written.
    bool RegisterProject(const char* path, bool flag, const char* id);
    // The Kestrin converter's name for the same set-up. The availability service it would tell
    // about the new offline project does not exist here: while its semaphore is there, the
    // set-up notes in the log that no service is reached, and goes on.
    bool EnableSynchronization(const char* path, bool flag, const char* id);
    // Whether the project (a null path: the current one) is used from its local copy: its "Local
    // Path" equals the path without regard to case. The answer is written as "Offline" (0 or 1);
    // false when the project is not registered or has no "Local Path".
    bool UpdateOfflineFlag(const char* path);
    void SetCurrentProject(const char* path) { m_strCurrentProject = path ? path : ""; }
    const std::string& GetCurrentProject() const { return m_strCurrentProject; }

    // Per-project reads (a null path: the current project): null or 0 when the project is not
    // registered or the value is absent. A text stays valid until the same getter is called
    // again.
    const char* GetServer(const char* path);
    uint32_t GetRebuildLocalWordIndex(const char* path);
    uint32_t GetRebuildMasterWordIndex(const char* path);
    const char* GetMasterWordIndexPath(const char* path);
    const char* GetNetworkWordIndexPath(const char* path);
    // Written for the current project; nothing happens when it is not registered.
    void SetRebuildLocalWordIndex(uint32_t value);
    void SetRebuildMasterWordIndex(uint32_t value);
    // A value under "<root>\Word Index Location", or null.
    const char* GetWordIndexLocation(const char* valueName);
    // The "Project Path" of every project that has one, in enumeration order.
    const std::vector<std::string>& GetProjectPaths();
    using CProjectIdManager::FindProjectId;
    bool FindProjectId(const char* path, CString& id) { return FindProjectId(path, id, false); }
    // The id of the current project; null when none is set or it is not registered.
    const char* GetCurrentProjectId();
    bool IsLocalPathRegistered(const char* path);
    bool IsProjectOnThisComputer(const char* path);

    // Whether the path lies on this computer, with the name of the computer that holds it: a
    // network path ("\\server\share\...", "//server/share/...") or a path on a network mount
    // (cifs or nfs) names its server; any other path is on this computer and gets its name. A
    // mount table that cannot be read, or a network name too long to take, is shown to the
    // person and answers false.
    bool IsPathOnThisComputer(const char* path, std::string& server);
    bool IsProgramOnThisComputer();
    // Whether the project-availability service of the older case-file product runs: its named
    // semaphore exists.
    bool IsProjectServiceRunning();
    static const char* ProjectServiceSemaphoreName();

    // A name that nothing yet has, in the path's folder (made when missing, one level): the
    // path itself, else the name cut and numbered 0 to 1023 before its extension. Failures are
    // reported to the thread's file-error handler.
    static bool MakeUniqueName(std::string& path);
    const std::string& GetComputerName() const { return m_strComputerName; }

    // The folder that holds the program's own Offline and WordIndex folders: the running
    // program's folder unless set.
    void SetProgramFolder(const std::string& folder) { m_strProgramFolder = folder; }
    const std::string& GetProgramFolder() const { return m_strProgramFolder; }
    // The mount table read by IsPathOnThisComputer: /proc/self/mounts unless set.
    void SetMountTable(const std::string& path) { m_strMountTable = path; }

private:
    std::string PathOrCurrent(const char* path) const;
    // The key of the registered project, opened with the access.
    bool OpenProject(const std::string& path, REGSAM access, RegKeyHandle& key);
    bool ReadProjectText(const char* path, const char* name, std::string& value);
    uint32_t ReadProjectNumber(const char* path, const char* name);
    void WriteCurrentNumber(const char* name, uint32_t value);
    bool ReportSynchronizationFailure(const std::string& why);

    std::string m_strComputerName;
    std::string m_strCurrentProject;
    std::vector<std::string> m_projectPaths;
    std::string m_strWordIndexPath;
    std::string m_strServer;
    std::string m_strLocation;
    std::string m_strBuiltPath;
    std::string m_strCurrentId;
    std::string m_strProgramFolder;
    std::string m_strMountTable = "/proc/self/mounts";
};
