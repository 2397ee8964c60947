// The Upgrade command over selected cases and the analysis before it: the texts the upgrade
// will repair are counted on each case database, reached on the repository's server with the
// repository's login; nothing is changed by the analysis.
#include "qvadmin/cases/CCaseManagement.h"

#include "qvadmin/base/AdminCommandLog.h"

#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/queryset/CSimpleQuerySet.h"
#include "CorvantisDB/connection/CSqlProc.h"
#include "CorvantisDB/schema/IDbStatements.h"
#include "CorvantisDB/schema/DBConnParams.h"
#include "fileutil/progress/CGlobalWaitCursor.h"
#include "fileutil/progress/IUIServices.h"
#include "fileutil/progress/ProcessInformationMgr.h"
#include "fileutil/progress/ReportException.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/core/CQVProjectFile.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/devkitcx/LogCaughtException.h"
#include "platform/win/XOSPath.h"
#include "qvadmin/base/AdminDBUpgradeRules.h"
#include "qvadmin/base/AdminIds.h"
#include "qvadmin/cases/CKestrinDBSpecifiedUpgradeCallBack_UI.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/document/IAdminWindows.h"
#include "repositorydb/model/QvdbConnect.h"
#include "repositorydb/model/QvdbException.h"

using ProcInfoMgmt::CDetailedProcessInformation;

namespace {

// Runs a command over a list of cases, one after the other, and gathers what happened to each in a
// result list for the user. UpgradeCases asks first, may send the cases through AnalyzeCases, and
// then opens each one with an upgrade call-back. The analysis does not use the project file: it
// connects straight to the case's catalog, reads the version, counts the texts to repair and adds
// them to totals shared by the whole run. A failure in one case ends in the log or the list, and
// the walk goes on to the next.
constexpr const char* kSourceFile = "CaseManagement";
constexpr unsigned kDefaultThird = 0x200; // the third button (Cancel) is the default
constexpr int32_t kVersionLocked = 0x10;

std::string WithText(const char* format, const std::string& text)
{
    // The text is passed as an argument and not as part of the format, so a percent sign in a case
    // name does no harm. The format must hold exactly one %s.
    return QVFC::LString::Formatted(format, text.c_str());
}

void Add(ProcInfoMgmt::IProcessInformationMgr* results, uint32_t type, const std::string& title,
         const std::string& detail)
{
    // Callers may pass null when they keep no list; the entry is then dropped.
    if (!results)
        return;
    CDetailedProcessInformation entry(title, type, detail);
    results->Add(&entry);
}

int Ask(const std::string& text)
{
    IUIServices* ui = GetUIServices();
    // With no user interface the answer is Cancel, so UpgradeCases returns before it touches a
    // case.
    return ui ? ui->MessageBox(text, XMB_YESNOCANCEL | XMB_ICONEXCLAMATION | kDefaultThird, 0) : AdminIds::kIdCancel;
}

void ShowResults(ProcInfoMgmt::IProcessInformationMgr& results, const std::string& title)
{
    if (IAdminWindows* windows = GetAdminWindows())
        windows->ShowProcessInformation(results, title);
}

} // namespace

// ---- the analysis ----

bool CCaseManagement::AnalyzeCases(CAdminDoc* doc, std::vector<QVDB::SCaseEntry> cases)
{
    // Returns true when the upgrade may go on, and false when the user stopped it, either in the
    // progress window or in the question at the end.
    ProcInfoMgmt::CCaseProcInfoMgr results;
    results.SetProcessTitle("Case Analysis");
    results.SetHelpId(3400);
    const QVDB::SConnect* connect = doc ? doc->GetSConnect() : nullptr;
    SAnalysisTotals totals;
    IUIServices* ui = GetUIServices();
    std::unique_ptr<IProgressWindow> progress = ui ? ui->OpenProgressWindow("Stop Analysis", true) : nullptr;
    if (progress) {
        progress->SetCaption("Analyzing selected cases...");
        progress->SetStatus("Initializing...");
    }
    bool cancelled = false;
    for (const QVDB::SCaseEntry& entry : cases) {
        results.SetCurrentCase(entry.m_strLocation, entry.m_strName);
        // A cancel is noticed between cases only: the case in work is finished first. From then on
        // the flag stays set, and each remaining case gets a warning entry instead of an analysis.
        if (cancelled || (progress && progress->IsCancelled())) {
            if (!cancelled && progress)
                progress->SetStatus("Cancelling...");
            cancelled = true;
            const std::string title = WithText("The case named %s was not analyzed.", entry.m_strName);
            Add(&results, ProcInfoMgmt::eWarning, title, title + "\r\nThe analysis process was canceled.");
            continue;
        }
        if (progress)
            progress->SetStatus(WithText("Analyzing %s...", entry.m_strName));
        if (connect)
            AnalyzeCase(entry, *connect, &results, totals);
    }
    // Releases the progress window before the question below is put to the user.
    progress.reset();
    if (cancelled)
        return false;
    // No case needs repair, so there is nothing to ask and the upgrade may go on.
    if (totals.cases == 0)
        return true;
    // If 2 of 5 selected cases need repair, with 3 notes, 4 annotations and 1 key fact between
    // them, the text says 2 out of 5 case(s) and 8 notes/descriptions.
    const int repairs = totals.notes + totals.annotations + totals.keyFacts;
    const QVFC::LString text = QVFC::LString::Formatted(
        "%d out of %d case(s) have %d notes/descriptions that need to be repaired.\r\nRepairs will lengthen the "
        "typical duration of the upgrade process.\r\nClick Yes to view a detailed case analysis report before "
        "starting the upgrade process. Click No to directly start the upgrade process. Click Cancel to abort the "
        "upgrade process.",
        totals.cases, static_cast<int>(cases.size()), repairs);
    switch (Ask(text)) {
    // Yes only puts the report before the upgrade: it returns true just as No does. Anything else,
    // Cancel included, stops the command.
    case AdminIds::kIdYes: ShowResults(results, "Case Analysis"); return true;
    case AdminIds::kIdNo: return true;
    default: return false;
    }
}

void CCaseManagement::AnalyzeCase(const QVDB::SCaseEntry& entry, const QVDB::SConnect& connect,
                                  ProcInfoMgmt::IProcessInformationMgr* results, SAnalysisTotals& totals)
{
    try {
        CCorvantisDB db;
        // A failed connection has already put its own entry into the list.
        if (!ConnectCaseDatabase(db, connect, entry, results))
            return;
        uint32_t major = 0, minor = 0;
        // The order matters: the version is read first, and the count is made only below 21, so a
        // case at version 20 is counted and one at 21 is not. totals.cases rises only for a case
        // with something to repair, not for each case analyzed, and AnalyzeCases relies on that
        // when it skips its question at 0.
        if (ReadCaseVersion(db, major, minor) && major < 21 && CheckCaseForRepair(db, results, totals)) {
            ++totals.cases;
        } else {
            const std::string text = WithText("The case '%s' does not require any repair", entry.m_strName);
            Add(results, ProcInfoMgmt::eInformation, text, text);
        }
        db.Close();
    } catch (...) {
        // Ends the analysis of this case alone; nothing is thrown on to the loop in AnalyzeCases.
        LogCaughtException(kSourceFile, __LINE__);
    }
}

bool CCaseManagement::ConnectCaseDatabase(CCorvantisDB& db, const QVDB::SConnect& connect,
                                          const QVDB::SCaseEntry& entry, ProcInfoMgmt::IProcessInformationMgr* results)
{
    // Built outside the try because both ways of failing use it: a refused connection adds the
    // error text from Open, an exception adds a pointer to the log.
    const std::string title = WithText("An error occurred while attempting to analyze the case '%s'", entry.m_strName);
    try {
        // The password is a value of the connection only: never logged, never shown.
        ISQLServerDBConnParams params;
        params.SetParam("User Id", connect.m_strUserName);
        params.SetParam("Password", connect.m_Password.GetClearText());
        params.SetParam("Data Source", connect.GetFormattedHost(true, true));
        // Only the catalog comes from the case entry; host and login are those of the repository,
        // the same for each case.
        params.SetParam("Initial Catalog", entry.m_strCatalog);
        std::string error;
        if (!db.Open(&params, &error)) {
            Add(results, ProcInfoMgmt::eError, title, error);
            return false;
        }
        return true;
    } catch (...) {
        LogCaughtException(kSourceFile, __LINE__);
    }
    Add(results, ProcInfoMgmt::eError, title, "Please check the log file for additional details.");
    return false;
}

bool CCaseManagement::ReadCaseVersion(CCorvantisDB& db, uint32_t& major, uint32_t& minor)
{
    // The return value speaks for major alone. A minor version that cannot be read stays 0 and the
    // result is still true.
    major = minor = 0;
    bool read = false;
    auto readOne = [&](const char* sql, const char* column, uint32_t& out) {
        CSimpleQuerySet set(&db);
        CString error;
        bool got = false;
        // An answer without rows counts as not read, and out keeps the value it had.
        if (set.Open(CString(sql), error) && set.GetRecordCount() > 0) {
            _variant_t value;
            if (set.GetFieldVar(value, column)) {
                out = static_cast<uint32_t>(static_cast<long>(value));
                got = true;
            }
        }
        set.Close();
        return got;
    };
    try {
        read = readOne("select Version as DbVersion from CaseInfo", "DbVersion", major);
        // Version 19 ends here with major 19 and minor 0; the second query is made from version 21
        // on.
        if (read && major > 20)
            readOne("select MinorVersion as minVer from CaseInfo", "minVer", minor);
    } catch (...) {
        LogCaughtException(kSourceFile, __LINE__);
    }
    return read;
}

bool CCaseManagement::CheckCaseForRepair(CCorvantisDB& db, ProcInfoMgmt::IProcessInformationMgr* results,
                                         SAnalysisTotals& totals)
{
    try {
        CSqlProc proc(&db, 2038);
        bool ran = false;
        {
            // The block ends the transaction before the counts are read from the procedure. Commit
            // is reached only if Execute succeeded, so ran means that both did.
            CTransaction transaction(&db);
            ran = proc.Execute() && transaction.Commit();
        }
        if (ran) {
            const int notes = static_cast<int>(proc.GetResultLong("Notescount"));
            const int annotations = static_cast<int>(proc.GetResultLong("AnnotCount"));
            const int keyFacts = static_cast<int>(proc.GetResultLong("KeyDescCount"));
            // Nothing to repair is no failure: no entry is added here, and AnalyzeCase writes the
            // one that says so.
            if (notes + annotations + keyFacts <= 0)
                return false;
            totals.notes += notes;
            totals.annotations += annotations;
            totals.keyFacts += keyFacts;
            // The arguments follow the sentence, not the order in which the counts were read:
            // Notescount 2, AnnotCount 3 and KeyDescCount 1 give 3 Annotation notes, 2 Doc-level
            // notes and 1 Key Facts descriptions.
            Add(results, ProcInfoMgmt::eWarning, "The case requires data repair.",
                QVFC::LString::Formatted("There are %d Annotation notes, %d Doc-level notes, and %d Key Facts "
                                         "descriptions which require repair.",
                                         annotations, notes, keyFacts));
            return true;
        }
    } catch (...) {
        LogCaughtException(kSourceFile, __LINE__);
    }
    // Reached both after an exception and when the procedure or its commit failed.
    Add(results, ProcInfoMgmt::eError, "An error occurred while analyzing the case.",
        "The Tavrel Administration log may have additional details.");
    return false;
}

// ---- the upgrade ----

bool CCaseManagement::UpgradeCases(CAdminDoc* doc, std::vector<QVDB::SCaseEntry> cases)
{
    // Yes leads through the analysis, where the user can still stop the command; No goes straight
    // on. Past this point the method returns true whatever becomes of the single cases, so a
    // caller learns of their failures only from the list shown.
    switch (Ask("Warning: The decision to upgrade a case cannot be undone.  Upgrading a case may impact the case "
                "compatibility or accessibility.\r\n\r\nRepairs may be required to the case(s) during the upgrade, "
                "which can lengthen the typical duration of the upgrade process. \r\nClick Yes to view a summary of "
                "the repairs before starting the upgrade process. Click No to directly start the upgrade process. "
                "Click Cancel to abort the upgrade process. ")) {
    case AdminIds::kIdYes:
        if (!AnalyzeCases(doc, cases))
            return false;
        break;
    case AdminIds::kIdNo: break;
    default: return false;
    }
    CXLogPPInfo("Admin user has opted to upgrade cases.");
    ProcInfoMgmt::CCaseProcInfoMgr results;
    results.SetProcessTitle("Case Upgrade");
    results.SetHelpId(3500);
    {
        auto rules = std::make_shared<CAdminDBUpgradeRulesForSpecifiedUpgrade>();
        const int administrator = doc ? static_cast<int>(doc->m_adminUserId.ToULong()) : 0;
        // One call-back serves all cases. It is given the address of results, which is therefore
        // declared outside this block and outlives it. Without a document the administrator's
        // number is 0.
        auto callback = std::make_shared<CKestrinDBSpecifiedUpgradeCallBack_UI>(rules, &results, administrator);
        callback->BeginCases(static_cast<int>(cases.size()));
        int done = 0;
        for (const QVDB::SCaseEntry& entry : cases) {
            QVFC::TPtr<QVDB::ICase> theCase;
            try {
                theCase = doc ? doc->GetCase(entry.m_ident) : QVFC::TPtr<QVDB::ICase>();
            } catch (const QVDB::Exception& e) {
                // A case the repository cannot give is logged and stays null. The upgrade is still
                // tried, because the open works from the location in the entry and not from this
                // object.
                QVDB::LogException(e);
            }
            // The call-back and the list are both switched to the new case before the open;
            // otherwise its messages would be filed under the case before it.
            callback->SetCase(entry.m_strName, theCase);
            results.SetCurrentCase(entry.m_strLocation, entry.m_strName);
            // The call-back shares this rules object, so the flag has to be set again for each
            // case, or a locked case would pass its lock on to the next. State 0x12 contains bit
            // 0x10 and sets the flag; 0x02 clears it.
            rules->SetFlag(_IVersionUpgrade::IVersionUpgradeRules::eVersionLocked, (entry.m_nState & kVersionLocked) != 0);
            AdminLog::CCommandLine line("Upgrade case", {std::string(entry.m_strName)});
            if (UpgradeQuorvaneCaseDatabase(doc, entry, callback, &results))
                line.Done();
            // The position moves on after a failed case too. The window is fetched again on each
            // turn, as there may be none.
            if (IProgressWindow* window = callback->GetProgressWindow())
                window->SetPos(++done);
        }
    }
    ShowResults(results, "Case Upgrade");
    return true;
}

bool CCaseManagement::UpgradeQuorvaneCaseDatabase(CAdminDoc*, const QVDB::SCaseEntry& entry,
                                                  const std::shared_ptr<IDatabaseUpgradeCallBack>& callback,
                                                  ProcInfoMgmt::IProcessInformationMgr* results)
{
    CXLogPPDebug("bool CCaseManagement::UpgradeQuorvaneCaseDatabase(CAdminDoc*, SCaseEntry*, "
                 "std::shared_ptr<IVersionUpgradeCallback>, IProcessInformationMgr*)");
    // Built before the try so that the handlers at the end can use it as well.
    const std::string failure = WithText("%s failed to upgrade.", entry.m_strName);
    CGlobalWaitCursor wait;
    try {
        CKestrinDB db;
        CQVProjectFile project;
        bool read = false;
        try {
            std::string path;
            read = XOSPath(entry.m_strLocation, path) && project.Read(path);
        } catch (const CCXException&) {
            // Treated like a plain false from Read: both lead to the entry about an invalid
            // project file below.
            read = false;
        }
        if (!read) {
            const std::string detail = WithText("Project file '%s' does not appear to be valid.", entry.m_strLocation);
            Add(results, ProcInfoMgmt::eError, failure, detail);
            CXLogPPError(detail.c_str());
            return false;
        }
        CXLogPPInfo("Online project file read.");
        CQVProjectDataSource* source = project.GetDataSource();
        UpgradeCallbackPtr openedWith = callback;
        // The upgrade takes place inside this open, through the call-back; there is no separate
        // step for it. The database is needed for nothing else, so it is closed at once, whether
        // or not it opened.
        const bool opened = source && source->Open(&db, project.GetDataDir(), project.GetCaseName(), openedWith);
        db.Close();
        if (opened)
            return true;
        // The detail for a failed open is the call-back's message text, or nothing when no
        // call-back was given.
        Add(results, ProcInfoMgmt::eError, failure, callback ? callback->GetMessageText() : std::string());
        return false;
    } catch (const CCXException& e) {
        // A CCXException brings its own text into the list. For the two handlers below, the detail
        // only repeats the title, and the exception itself goes to the log.
        LogCXException(e, kSourceFile, __LINE__);
        Add(results, ProcInfoMgmt::eError, failure, e.Text());
    } catch (const std::exception& e) {
        LogMFCException(e, kSourceFile, __LINE__);
        Add(results, ProcInfoMgmt::eError, failure, failure);
    } catch (...) {
        LogUnknownException(kSourceFile, __LINE__);
        Add(results, ProcInfoMgmt::eError, failure, failure);
    }
    return false;
}

// ---- the export ----

bool CCaseManagement::ExportCases(CAdminDoc* doc, std::vector<QVDB::SCaseEntry> cases)
{
    CXLogPPInfo("Admin user has opted to export cases.");
    ProcInfoMgmt::CCaseProcInfoMgr results;
    results.SetProcessTitle("Case Export Messages");
    // The result of each case is not looked at, so a false does not stop the walk.
    for (const QVDB::SCaseEntry& entry : cases)
        ExportQuorvaneCaseDatabase(doc, entry);
    ShowResults(results, "Case Export Messages");
    return true;
}

bool CCaseManagement::ExportQuorvaneCaseDatabase(CAdminDoc*, const QVDB::SCaseEntry&)
{
    // The export writes nothing yet: the command walks the cases and shows its empty list.
    CXLogPPDebug("bool CCaseManagement::ExportQuorvaneCaseDatabase(CAdminDoc*, SCaseEntry*)");
    return false;
}
