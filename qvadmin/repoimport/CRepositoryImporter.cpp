// The import's engine: the progress window, the bookkeeping status, the mapping phases, the
// case phase and the closing result list.
#include "qvadmin/repoimport/CRepositoryImporter.h"

#include "fileutil/progress/IUIServices.h"
#include "platform/devkitcx/CCXLogger.h"
#include "fileutil/progress/ProcessInformation.h"
#include "qvadmin/document/IAdminWindows.h"
#include "repositorydb/model/QvdbException.h"

using QVFC::LIdent;
using QVFC::TPtr;

namespace {
// The message box's answer for Yes, the same number as the Windows IDYES.
constexpr int kYes = 6;
} // namespace

CRepositoryImporter::CRepositoryImporter(SRepositoryImportServices services) : m_services(std::move(services)) {}

// Defined here because the header only declares IProgressWindow, and destroying the unique_ptr
// members needs the complete type.
CRepositoryImporter::~CRepositoryImporter() = default;

void CRepositoryImporter::Capture(const std::string& text, uint32_t type)
{
    CRepositoryManagement::CaptureUserMsg(text, text, static_cast<ProcInfoMgmt::EStdType>(type));
}

// The format must hold one %s, which takes the case name; the overload below needs two, the case
// name first.
void CRepositoryImporter::CaptureCase(const char* format, const std::string& caseName, uint32_t type)
{
    Capture(QVFC::LString::Formatted(format, caseName.c_str()), type);
}

void CRepositoryImporter::CaptureCase(const char* format, const std::string& caseName, const std::string& second,
                                      uint32_t type)
{
    Capture(QVFC::LString::Formatted(format, caseName.c_str(), second.c_str()), type);
}

void CRepositoryImporter::Status(const std::string& text)
{
    // The progress window is optional: without one the status text is dropped and the import goes
    // on.
    if (m_pProgress)
        m_pProgress->SetStatus(text);
}

bool CRepositoryImporter::StopPressed()
{
    // Without a progress window there is no Stop button to read, so the run is not stopped this
    // way.
    return m_pProgress && m_pProgress->IsCancelled();
}

void CRepositoryImporter::Step(const char* step)
{
    if (m_services.stepHook)
        m_services.stepHook(step);
}

bool CRepositoryImporter::GetUpgradeStatus(TPtr<QVDB::IUpgradeFactory>& upgrades, const LIdent& key, unsigned& status,
                                           bool ask)
{
    // A missing factory gives 0, which ends in the error branch below just as a status of 0 read
    // from the repository does.
    status = upgrades ? upgrades->GetUpdateStatus(key) : 0;
    switch (status) {
    case 1:
    case 2:
    case QVDB::IUpgradeFactory::kStatusMet:
        return true;
    case QVDB::IUpgradeFactory::kStatusCompleted: {
        // Without ask a completed repository may be imported again with no question.
        if (!ask)
            return true;
        IUIServices* ui = GetUIServices();
        // Without UI services nobody can answer, which counts as No.
        return ui && ui->MessageBox("The selected repository has already been import.\nYou may attempt to import it "
                                    "again if you believe more data has been added to the previous version.\nOnly "
                                    "new cases, or new data specific to the repository can be transferred.\n\nWould "
                                    "you like to attempt an additional import?",
                                    (XMB_YESNO | XMB_ICONQUESTION), 0) == kYes;
    }
    case 0:
        CXLOG_REPORT(CXLOG_ERROR, "Error determining preliminary status of this import");
        if (IUIServices* ui = GetUIServices())
            ui->MessageBox("An error occurred. Unable to continue import.", XMB_ICONERROR, 0);
        return false;
    default:
        CXLOG_REPORT(CXLOG_ERROR, "Unable to determine preliminary status of this import");
        return false;
    }
}

LIdent CRepositoryImporter::GetBusinessID(Builder& builder)
{
    auto businesses = importrun::FactoryOf<QVDB::IBusinessFactory>(builder);
    // A missing factory and an empty list give the same fallback, so a caller can't tell them
    // apart by the result.
    if (!businesses)
        return LIdent(1);
    std::vector<QVDB::SBusinessEntry> list;
    businesses->GetBusinesses(list);
    return list.empty() ? LIdent(1) : list.front().m_ident;
}

bool CRepositoryImporter::UpgradeQV9or10Repository(const CRepImportOPtions& options, Builder& oldBuilder,
                                                   Builder& newBuilder, bool selectAll,
                                                   QVDB::CCaseEntryOptVecMgr& cases)
{
    // The result list and the progress window live for the run; an early end discards the
    // list unseen (its texts are in the log).
    m_pRun = std::make_unique<CRepositoryManagement::CBulkRun>();
    // A refused run must be dropped at once, before its list is taken or a progress window opened.
    if (m_pRun->IsRefused()) {
        m_pRun.reset();
        CXLOG_REPORT(CXLOG_ERROR, "Another bulk operation is running; the repository import is not started.");
        return false;
    }
    // Borrowed from m_pRun, so it is valid only as long as the run object lives.
    m_pResults = m_pRun->GetList();
    if (IUIServices* ui = GetUIServices())
        m_pProgress = ui->OpenProgressWindow("Stop Import", true);
    if (m_pProgress)
        m_pProgress->SetCaption("Importing Repository ...");
    // Cleans up on each way out from here on, exceptions included: the progress window closes, the
    // list pointer is cleared, and then the run that owns the list goes. It stands outside the try
    // block, so the catch branch can still add its message and show the list.
    struct SRunEnd {
        CRepositoryImporter& importer;
        ~SRunEnd()
        {
            importer.m_pProgress.reset();
            importer.m_pResults = nullptr;
            importer.m_pRun.reset();
        }
    } runEnd{*this};

    // A list of the old or new repository that cannot be read raises: the run ends there, its
    // messages are shown, and the next run takes up what this one left.
    try {
        // Other exception types are not caught here and pass on to the caller, with runEnd still
        // cleaning up.
        return RunImport(options, oldBuilder, newBuilder, selectAll, cases);
    } catch (const QVDB::Exception& e) {
        QVDB::LogException(e);
        Capture("The import stopped at a repository error: " + std::string(e.Info()), ProcInfoMgmt::eError);
        ShowMessages();
        return false;
    }
}

void CRepositoryImporter::ShowMessages()
{
    // Needs m_pResults, so it may be called only between the run's set-up and the end of runEnd.
    // The progress window is hidden, not closed, and remains usable until then.
    if (m_pProgress)
        m_pProgress->Show(false);
    m_pResults->SetProcessTitle("Import Messages");
    // The injected UI goes first and the program's windows come second; with neither, the list is
    // not shown.
    if (m_services.ui)
        m_services.ui->ShowResults(*m_pResults, "Import Messages");
    else if (IAdminWindows* port = GetAdminWindows())
        port->ShowProcessInformation(*m_pResults, "Import Messages");
}

bool CRepositoryImporter::RunImport(const CRepImportOPtions& options, Builder& oldBuilder, Builder& newBuilder,
                                    bool selectAll, QVDB::CCaseEntryOptVecMgr& cases)
{
    Status("Initializing repository connections...");
    if (!oldBuilder || !newBuilder || !oldBuilder->GetRepository()) {
        CXLOG_REPORT(CXLOG_ERROR, "Old Builder is not initialized");
        return false;
    }
    Status("Testing import status...");
    // Keeps references to the options and both builders, so it must not outlive this call.
    SCaseRun run(options, oldBuilder, newBuilder);
    run.selectAll = selectAll;
    run.upgrades = importrun::FactoryOf<QVDB::IUpgradeFactory>(newBuilder);
    if (!run.upgrades) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to get import factory.");
        return false;
    }
    auto newBusinesses = importrun::FactoryOf<QVDB::IBusinessFactory>(newBuilder);
    if (!newBusinesses) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to get business factory.");
        return false;
    }

    // All bookkeeping is filed under the old repository's identifier, which is how a later run
    // recognises what was copied from it.
    run.key = oldBuilder->GetRepository()->GetIdent();
    unsigned status = 0;
    // selectAll doubles as the ask flag: a completed repository brings up the question when
    // everything is to be imported, but chosen cases go ahead without it.
    if (!GetUpgradeStatus(run.upgrades, run.key, status, selectAll)) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to ensure that upgrade status tables have been created.");
        return false;
    }
    // These two states bring back the old-to-new numbers of earlier runs, so the mapping phases
    // start with what is already copied. With status 1 or 2 the maps start empty.
    if (status == QVDB::IUpgradeFactory::kStatusCompleted || status == QVDB::IUpgradeFactory::kStatusMet) {
        Status("Obtaining prior import data...");
        run.upgrades->ListUpgradedRoles(run.key, run.roles);
        run.upgrades->ListUpgradedUsers(run.key, run.users);
        run.upgrades->ListUpgradedQuarrels(run.key, run.groups);
        if (selectAll)
            run.upgrades->ListUpgradedCases(run.key, run.caseStatus);
        CXLogPPDebugF("this is not the first time we are importing this repository: %s",
                      run.key.ToBase32String().c_str());
    }

    Status("Mapping primary repository data...");
    // The importer object can run more than once; failures left from an earlier run would hold
    // back groups and cases that now could be copied.
    m_failedUsers.clear();
    m_failedGroups.clear();
    m_mappingFailures = 0;
    const LIdent oldBusiness = GetBusinessID(oldBuilder);
    run.newBusinessIdent = GetBusinessID(newBuilder);
    // GetBusinessID may have fallen back to number 1 without such a business existing; the run
    // then ends here, before any role, user or group is written.
    TPtr<QVDB::IBusiness> newBusiness = newBusinesses->FindByUID(run.newBusinessIdent);
    if (!newBusiness) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to get business.");
        return false;
    }
    // The order of the phases matters: users are given the role map, and groups are given both the
    // user and the role map, so each map must be filled before the next phase reads it.
    if (!MapRoles(run.key, oldBuilder, newBuilder, run.upgrades, run.roles)) {
        Capture("Unable to map user roles.", ProcInfoMgmt::eError);
        return false;
    }
    if (!MapUsers(run.key, oldBuilder, newBuilder, run.upgrades, run.users, run.miniUsers, newBusiness, oldBusiness,
                  run.roles)) {
        Capture("Unable to map users.", ProcInfoMgmt::eError);
        return false;
    }
    if (!MapGroups(run.key, oldBuilder, newBuilder, run.upgrades, run.groups, run.users, run.roles)) {
        Capture("Unable to map groups.", ProcInfoMgmt::eError);
        return false;
    }

    // Asked for after the mapping, so a missing case factory ends the run with the mapped roles,
    // users and groups already recorded.
    run.oldCases = importrun::FactoryOf<QVDB::ICaseFactory>(oldBuilder);
    if (!run.oldCases) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to obtain case list from previous repository.");
        return false;
    }
    run.newCases = importrun::FactoryOf<QVDB::ICaseFactory>(newBuilder);
    if (!run.newCases) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to write case info into the new repository.");
        return false;
    }

    if (selectAll) {
        CXLogPPInfo("Select all cases for import as per old functionality.");
        std::vector<QVDB::SCaseEntry> all;
        run.oldCases->GetCases(all);
        // Appends to the caller's own list, marked for import; entries already in it stay and are
        // imported too.
        for (const QVDB::SCaseEntry& entry : all)
            cases.push_back(std::make_shared<QVDB::CCaseEntryOpt>(entry, QVDB::CCaseEntryOpt::eImport));
    }
    run.server = newBuilder->GetConnection().GetFormattedHost(true, true);
    // The old repository's identifier is part of the name, so conversions pending from different
    // old repositories do not overwrite each other's note.
    run.pendingKey = "RepositoryImport.Conversion." + run.key.ToBase32String();
    // A leftover that can't be removed raises the failure count, which skips the case phase and
    // keeps the run from being recorded as completed. With an empty case list and nothing left
    // over, no converter is made and the run can still complete.
    if (!RemoveUnregisteredConversion(run)) {
        // Its target would be noted over: no case is converted until it is gone.
        ++run.failed;
    } else if (!cases.empty()) {
        // A maker given in the services replaces the installed one. Either way the converter
        // receives the run's result list for its messages.
        run.converter = m_services.converterMaker
                            ? m_services.converterMaker(kProjectConverterDtd, kProjectConverterDtdType, m_pResults)
                            : NewQVProjectConverter(kProjectConverterDtd, kProjectConverterDtdType, m_pResults);
        if (!run.converter) {
            // Without the conversion no case can be imported: nothing of the case phase is
            // tried, and the mapping done so far stays recorded for the next run.
            CXLOG_REPORT(CXLOG_ERROR, "Unable to create the project converter; no case can be imported.");
            return false;
        }
        ImportCases(run, cases);
        // The converter was handed the result list, so it is released before that list is shown.
        run.converter.reset();
    }

    // Reached after stopped and partly failed case phases too, so the person sees the messages
    // before the result is decided.
    ShowMessages();

    // A role, user or group that could not be stored is tried again by a later run, so the
    // import is not complete either.
    if (run.stopped || run.skipped != 0 || run.failed != 0 || m_mappingFailures != 0)
        return false;
    // Reached only when nothing was stopped, skipped or failed. If all cases were imported but one
    // user could not be stored, m_mappingFailures is 1 and the status stays as it was. Once it is
    // set, a later run with selectAll asks before importing again.
    run.upgrades->SetUpdateStatus(run.key, QVDB::IUpgradeFactory::kStatusCompleted);
    return true;
}
