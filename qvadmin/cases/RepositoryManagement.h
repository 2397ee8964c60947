#pragma once
// Operations on the cases of the open repository as a whole: the word-index build of chosen
// cases with its closing message list, and the message capture that every bulk operation
// collects its per-case results with.
#include "fileutil/progress/ProcessInformation.h"
#include "fileutil/progress/ProcessInformationMgr.h"
#include "repositorydb/model/QvdbConnect.h"
#include "repositorydb/model/QvdbListEntries.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBuildProgress;

class CRepositoryManagement {
public:
    // One bulk run (a word-index build or an import): while it lives, its per-case list is the
    // process's current message list. A run made while another lives is refused (IsRefused):
    // it neither replaces nor frees the other run's list.
    class CBulkRun {
    public:
        CBulkRun();
        ~CBulkRun();
        CBulkRun(const CBulkRun&) = delete;
        CBulkRun& operator=(const CBulkRun&) = delete;
        bool IsRefused() const { return !m_pList; }
        ProcInfoMgmt::CCaseProcInfoMgr* GetList() const { return m_pList.get(); }

    private:
        std::unique_ptr<ProcInfoMgmt::CCaseProcInfoMgr> m_pList;
    };

    // Builds (or with rebuildAll rebuilds) the word index of each case in order behind the
    // word-index progress window, one message per case, and shows the messages at the end.
    // Refused, and logged, while another bulk run is going on.
    static void BuildWordIndexes(QVDB::SConnect* connect, std::vector<QVDB::SCaseEntry*>& cases, bool rebuildAll);

    // One case: true built, false failed (logged), no value cancelled by the administrator. A
    // version-locked case is not upgraded when it is opened.
    static std::optional<bool> BuildWordIndex(QVDB::SConnect* connect, const char* catalog,
                                              const char* projectFileName, bool rebuildAll, bool versionLocked,
                                              CBuildProgress* progress);

    // Adds the message to the current list, when there is one, and logs the detail: types 0
    // and 1 as errors, 2 as a warning, others as information.
    static void CaptureUserMsg(const std::string& summary, const std::string& detail, ProcInfoMgmt::EStdType type);

    // The current message list; null while no bulk operation runs.
    static ProcInfoMgmt::IProcessInformationMgr* GetCurrentMessageList();

    // The folder of the noise-word file ("noise-words.txt"): the program's own folder unless
    // set (an empty text returns to it).
    static void SetNoiseWordFolder(const std::string& folder);
    static std::string GetNoiseWordFile();
};
