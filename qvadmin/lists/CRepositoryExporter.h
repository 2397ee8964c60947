#pragma once
// The exports of an open repository: the group/user list file, the case list and the repository
// report. It reads the document's caches and fetches single objects through the document; the
// person's choices (save dialogs, report options) come from the windows, which also show the
// errors dialog and the report browser.
//
// User-interface thread only: progress windows open through the UI services.
#include "foundation/text/LIdent.h"
#include "foundation/text/TPtr.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/lists/CListExportWriter.h"
#include "repositorydb/model/QvdbCase.h"
#include "repositorydb/model/QvdbQuarrel.h"
#include "repositorydb/model/QvdbUser.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace QVDB {
class Exception;
}

// What the exports read of the open repository.
struct SExportSources {
    using CaseMap = std::map<QVFC::LIdent, QVDB::SCaseEntry, QVFC::LIdentCmp>;
    using UserMap = std::map<QVFC::LIdent, QVDB::SUserEntryEx, QVFC::LIdentCmp>;
    using QuarrelMap = std::map<QVFC::LIdent, QVDB::SQuarrelEntry, QVFC::LIdentCmp>;

    const CaseMap* m_pCases = nullptr;
    const UserMap* m_pUsers = nullptr;
    const QuarrelMap* m_pQuarrels = nullptr;
    QVFC::LIdent m_businessId;
    // Single objects by identifier (empty when gone); they may reconcile the caches, so the
    // exports walk copies of them.
    std::function<QVFC::TPtr<QVDB::IUser>(const QVFC::LIdent&)> m_getUser;
    std::function<QVFC::TPtr<QVDB::IQuarrel>(const QVFC::LIdent&)> m_getQuarrel;
    std::function<QVFC::TPtr<QVDB::ICase>(const QVFC::LIdent&)> m_getCase;
    // Told of a repository exception that ended the report; may be empty.
    std::function<void(const QVDB::Exception&)> m_onReportException;
};

// Saves a list of cases in the case-list format (CSV or text).
class ICaseListExporter {
public:
    virtual ~ICaseListExporter() = default;
    // filterType: 1 CSV, 2 text.
    virtual bool DoSave(const SExportSources::CaseMap& cases, const std::string& path, int filterType) = 0;
};

namespace RepositoryExport {

constexpr unsigned kExportErrorsHelp = 725;
constexpr const char* kCaseListPathValue = "CaseListExportPath";
constexpr const char* kUserListPathValue = "UserListExportPath";

// The value's path of the last export, "C:\" when none is stored: the save dialog's folder.
std::string ReadExportPath(const char* valueName);

struct SUserListResult {
    bool m_bWritten = false;
    // "<display name> (user)" and "<group name> (group)" of those that could not be read, for
    // the errors dialog (string AdminIds::kStrUnableToExport, help kExportErrorsHelp).
    std::vector<std::string> m_failures;
};

// Writes the group/user list file. When the file cannot be made or written whole, shows string
// AdminIds::kStrUnableToWrite and stores no path; else stores the path in "UserListExportPath".
SUserListResult ExportUserList(const SExportSources& sources, const std::string& path);

// With cached cases hands them to the exporter (false without one); without cases writes the
// heading line (string AdminIds::kStrUnableToWrite when it cannot). The path is stored in
// "CaseListExportPath" once written.
bool ExportCaseList(const SExportSources& sources, ICaseListExporter* exporter, const std::string& path,
                    int filterType);

// The report's entity elements for every cached case (or user) in identifier order; false (the
// report incomplete) after a repository exception, which is logged and handed on.
bool GenerateReport(const SExportSources& sources, const SRepositoryReportOptions& options,
                    CRepositoryReportXml& report);

// Builds the whole report and writes it to the user's data folder ("CaseUserReport.xml" or
// "UserCaseReport.xml"), its path in path. False with the message "Failed to generate report -
// sorry." shown when it cannot be built; false without a message when it cannot be written.
bool WriteRepositoryReport(const SExportSources& sources, const SRepositoryReportOptions& options, std::string& path);

} // namespace RepositoryExport
