// Creation of a new 7.0 database by the database object: the file (or the catalog that
// exists), every table, its keys, the case's version row, placeholders and default rows, then
// replication. The rows and tables go in one transaction, so a creation broken off leaves none
// of them; a new file is noted in its intent journal "<file>.creating" before it is made, so
// the next creation or open at that place takes back what a killed one left.
#include "kestrinconverter/tables/database/CKestrinDatabase.h"

#include "fileutil/files/CIntentJournal.h"
#include "kestrindb/core/CNetProjectMgr.h"
#include "kestrinconverter/tables/CCaseTable.h"
#include "kestrinconverter/tables/CUserTable.h"
#include "kestrinconverter/tables/database/KestrinDatabaseTables.h"
#include "platform/win/StepHook.h"
#include "platform/win/XOSPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

namespace KestrinConv {
namespace {

constexpr const char* kJournalSuffix = ".creating";

using ETable = CKestrinDatabase::ETable;

// The order of each step of creation.
constexpr ETable kMissingTableOrder[] = {
    ETable::eCase,          ETable::eNextIds,         ETable::eAnnotation,       ETable::eIssueSettings,
    ETable::eIssue,         ETable::eIssuesList,      ETable::eTOCEntry,         ETable::eFolder,
    ETable::eSearchGroup,   ETable::eSearchGroupSettings, ETable::eSearchGroupMember, ETable::eOfflineDoc,
    ETable::eTranscript,    ETable::eExhibit,         ETable::eExhibitList,      ETable::eUser,
    ETable::eReport,        ETable::eResult,          ETable::ePubExhibit,       ETable::ePubExhibitFile,
    ETable::eBundle,        ETable::eOfflineEx,       ETable::eUserList,         ETable::eProperIssueList,
    ETable::eExhibitAnnotation};
constexpr ETable kForeignKeyOrder[] = {
    ETable::eAnnotation,  ETable::eTOCEntry,      ETable::eTranscript,          ETable::eSearchGroupMember,
    ETable::eOfflineDoc,  ETable::eExhibitList,   ETable::eIssuesList,          ETable::eSearchGroupSettings,
    ETable::eIssueSettings, ETable::eFolder,      ETable::eReport,              ETable::eResult,
    ETable::eOfflineEx,   ETable::eUserList,      ETable::eExhibitAnnotation};
constexpr ETable kPlaceholderOrder[] = {ETable::eFolder,      ETable::eTranscript, ETable::eTOCEntry,
                                        ETable::eSearchGroup, ETable::eReport,     ETable::eExhibitAnnotation,
                                        ETable::eAnnotation};
constexpr ETable kDefaultsOrder[] = {
    ETable::eAnnotation,  ETable::eTOCEntry,    ETable::eTranscript,  ETable::eSearchGroupMember,
    ETable::eOfflineDoc,  ETable::eExhibit,     ETable::eIssue,       ETable::eFolder,
    ETable::eReport,      ETable::eResult,      ETable::eSearchGroup, ETable::eIssuesList,
    ETable::eIssueSettings, ETable::eSearchGroupSettings, ETable::eUser, ETable::eExhibitList,
    ETable::ePubExhibit,  ETable::ePubExhibitFile, ETable::eBundle,   ETable::eOfflineEx,
    ETable::eProperIssueList, ETable::eExhibitAnnotation};

const SRecordSetKind& KindOf(ETable table) { return RecordSetKinds()[static_cast<size_t>(table) - 1]; }

} // namespace

bool CKestrinDatabase::TakeBackCreation(const std::string& location)
{
    std::string os;
    if (!XOSPath(location, os) || os.empty())
        return true;
    const std::string journalPath = os + kJournalSuffix;
    if (!CIntentJournal::IsThere(journalPath))
        return true;
    CIntentJournal journal;
    // Held: a creation runs there now. Not adoptable otherwise: not this user's to take back.
    if (!journal.Adopt(journalPath))
        return false;
    // Only the file the journal lies beside, and only when the journal names it.
    if (journal.Value("database") == os)
        for (const char* part : {"", "-journal", "-wal", "-shm"})
            CIntentJournal::RemoveRegularFile(os + part);
    return journal.Finish();
}

bool CKestrinDatabase::Create(const CZelDbInit& link, bool noSynchronisation, bool registerProject)
{
    Close();
    m_location = link.Location;
    m_conflictMode = m_legacyNames = false;
    CIntentJournal journal;
    switch (link.Provider) {
    case CZelDbInit::eJet: {
        std::string os;
        if (!XOSPath(m_location, os) || os.empty() || !TakeBackCreation(m_location) || CIntentJournal::IsThere(os))
            return false; // a file that is there is never taken
        if (!journal.Create(os + kJournalSuffix) || !journal.Note("database", os))
            return false;
        if (!m_connection.CreateJet(m_location)) {
            journal.Finish();
            return false;
        }
        StepHook::Reached("kestrin.create.file");
        break;
    }
    case CZelDbInit::eMSSQL:
        // The catalog must exist; its tables and rows are one transaction.
        if (!m_connection.OpenSqlServer(m_location, link.Catalog, link.User, link.Pass))
            return false;
        break;
    default:
        return false;
    }
    const bool built =
        BuildNewDatabase(m_locationText.c_str(), nullptr, link.Replicable != 0, noSynchronisation, registerProject);
    // Whole, or failed as the steps said (the file stays as it was left): nothing to take back.
    if (journal.IsHeld())
        journal.Finish();
    return built;
}

bool CKestrinDatabase::CreateMissingTables()
{
    for (ETable table : kMissingTableOrder) {
        if (m_connection.TableExists(TableName(table)))
            continue;
        CKestrinTable* recordSet = GetTable(table);
        const SRecordSetKind& kind = KindOf(table);
        if (!recordSet || !kind.createTable || !kind.createTable(*recordSet))
            return false;
    }
    return true;
}

bool CKestrinDatabase::BuildNewDatabase(const char* projectPath, CKestrinUserRecord* user, bool replicable,
                                        bool noSynchronisation, bool registerProject)
{
    bool built = false;
    if (m_connection.IsOpen()) {
        try {
            CTransaction transaction(&m_connection.Database());
            built = BuildTables(projectPath, user, replicable, noSynchronisation, registerProject) &&
                    transaction.Commit();
        } catch (const std::exception&) {
            built = false;
        }
    }
    if (!built) {
        Close();
        return false;
    }
    StepHook::Reached("kestrin.create.committed");
    m_open = true;
    const bool made = MakeReplicable();
    StepHook::Reached("kestrin.create.replicable");
    Close();
    return made;
}

bool CKestrinDatabase::BuildTables(const char* projectPath, CKestrinUserRecord* user, bool replicable,
                                   bool noSynchronisation, bool registerProject)
{
    // A step whose answer does not count takes back only its own writes when it fails, so the
    // transaction goes on (a server drops every later statement of a failed one).
    const auto apart = [this](const std::function<bool()>& work) {
        try {
            CTransaction step(&m_connection.Database());
            return work() && step.Commit();
        } catch (const std::exception&) {
            return false;
        }
    };

    CreateRecordSets();
    if (!CreateMissingTables())
        return false;
    StepHook::Reached("kestrin.create.tables");

    for (ETable table : kForeignKeyOrder)
        if (CKestrinTable* recordSet = GetTable(table); recordSet && KindOf(table).addForeignKeys)
            apart([&] { return KindOf(table).addForeignKeys(*recordSet); });
    StepHook::Reached("kestrin.create.keys");

    CString name;
    if (!m_projectIds.CreateProjectId(name, projectPath ? projectPath : "", registerProject))
        return false;
    if (!noSynchronisation && m_projectManager)
        m_projectManager->EnableSynchronization(projectPath, replicable, nullptr);

    m_versionRow = std::make_unique<CCaseRow>();
    m_versionRow->dwVersion = kVersion70;
    m_versionRow->szGUID = name.GetString();
    CCaseTable* cases = GetCaseTable();
    if (!cases || !cases->Save(m_versionRow.get()))
        return false;
    StepHook::Reached("kestrin.create.versionrow");

    const uint32_t caseId = GetProjectId();
    for (ETable table : kPlaceholderOrder) {
        CKestrinTable* recordSet = GetTable(table);
        if (!recordSet || !KindOf(table).insertPlaceholder || !KindOf(table).insertPlaceholder(*recordSet, caseId))
            return false;
    }
    StepHook::Reached("kestrin.create.placeholders");

    for (ETable table : kDefaultsOrder)
        if (CKestrinTable* recordSet = GetTable(table)) {
            apart([&] { return recordSet->CreateDefaults(); });
            apart([&] { return recordSet->SeedNextId(); });
        }
    StepHook::Reached("kestrin.create.defaults");

    if (user) {
        CUserTable* users = GetUserTable();
        if (!users || !users->Save(caseId, user))
            return false;
        m_user = std::make_unique<CKestrinUserRecord>(*user);
    }
    return true;
}

} // namespace KestrinConv
