// The driver of the 5.0x conversion, what its stages share, and the id counters.
#include "kestrinconverter/convert/CKestrin50xConverter.h"

#include "fileutil/files/CIntentJournal.h"
#include "kestrinconverter/tables/CNextIdsTable.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/StepHook.h"
#include "platform/win/XOSPath.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace KestrinConv {
namespace {

constexpr const char* kStageSteps[] = {
    "kestrin50x.stage.1",  "kestrin50x.stage.2",  "kestrin50x.stage.3",  "kestrin50x.stage.4",
    "kestrin50x.stage.5",  "kestrin50x.stage.6",  "kestrin50x.stage.7",  "kestrin50x.stage.8",
    "kestrin50x.stage.9",  "kestrin50x.stage.10", "kestrin50x.stage.11", "kestrin50x.stage.12",
    "kestrin50x.stage.13", "kestrin50x.stage.14", "kestrin50x.stage.15", "kestrin50x.stage.16"};
constexpr const char* kJournalSuffix = ".converting";

bool IsThere(const std::string& os)
{
    struct stat st {};
    return ::lstat(os.c_str(), &st) == 0;
}

// A regular file (never a link) goes; nothing else.
void RemoveFile(const std::string& os)
{
    struct stat st {};
    if (::lstat(os.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::unlink(os.c_str());
}

// What a conversion into this target that was killed (or stopped) left: its link file and its
// database, named by its journal beside the database, go, so that this one can start. Only the
// names this conversion derives itself are taken; false while another conversion runs there or
// when the journal is not this user's.
bool TakeBackConversion(const std::string& linkOs, const std::string& databaseOs)
{
    const std::string journalPath = databaseOs + kJournalSuffix;
    if (!IsThere(journalPath))
        return true;
    CIntentJournal journal;
    if (!journal.Adopt(journalPath))
        return false;
    if (journal.Value("database") == databaseOs) {
        for (const char* part : {"", "-journal", "-wal", "-shm", ".creating"})
            RemoveFile(databaseOs + part);
        if (journal.Value("link") == linkOs)
            RemoveFile(linkOs);
    }
    return journal.Finish();
}

} // namespace

CKestrin50xConverter::CKestrin50xConverter(IConversionStepSink* window) : m_window(window) {}

CKestrin50xConverter::~CKestrin50xConverter() = default;

void CKestrin50xConverter::PostStep()
{
    if (m_window)
        m_window->PostStep();
}

uint32_t CKestrin50xConverter::TargetCase() const { return m_target ? m_target->GetProjectId() : 0; }

uint32_t CKestrin50xConverter::SourceCase() const { return m_source ? m_source->GetProjectId() : 0; }

bool CKestrin50xConverter::Run(const std::string& target, const std::string& source)
{
    PostStep();
    m_target = std::make_unique<CKestrinDatabase>(CKestrinDatabase::kVersion70);
    m_source = std::make_unique<CKestrinDatabase>(CKestrinDatabase::kVersion50);
    m_userNames.clear();
    m_counters = {};
    m_skippedTotal = 0;
    m_cutLogged.clear();

    // The new project's link: a Jet file beside it, named as the link with "mdb".
    CZelDbInit link(CZelDbInit::EMode::eConverter);
    link.Provider = CZelDbInit::eJet;
    link.ProjectID = 1;
    const size_t slash = target.find_last_of('/');
    const size_t dot = target.find_last_of('.');
    link.Location = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? target.substr(0, dot)
                                                                                              : target) +
                    ".mdb";
    link.Create = 0;
    link.ZxlLink = 0;
    link.Replicable = 1;

    // The conversion is noted before its first write: a next conversion into the same target
    // takes back what a killed or stopped one left (the old project is only read). A database
    // that is there otherwise is never taken.
    CIntentJournal journal;
    const auto finish = [&](bool result) {
        m_target.reset();
        m_source.reset();
        if (result)
            journal.Finish();
        else
            journal.Release();
        return result;
    };
    std::string linkOs, databaseOs;
    if (!XOSPath(target, linkOs) || linkOs.empty() || !XOSPath(link.Location, databaseOs) || databaseOs.empty() ||
        !TakeBackConversion(linkOs, databaseOs) || IsThere(databaseOs) || !journal.Create(databaseOs + kJournalSuffix) ||
        !journal.Note("link", linkOs) || !journal.Note("database", databaseOs)) {
        CXLOG_REPORT(CXLOG_ERROR, "The 5.0x conversion cannot start at " + target);
        return finish(false);
    }
    StepHook::Reached("kestrin50x.journal");
    // The stages never run against a database that is not open: a target that cannot be
    // created or opened, or a source that cannot be opened (another layout's version among
    // them, which the open reports), ends the run.
    if (link.WriteLinkFile(target) != 1) {
        CXLOG_REPORT(CXLOG_ERROR, "The 5.0x conversion cannot write the link file " + target);
        return finish(false);
    }
    StepHook::Reached("kestrin50x.link");
    m_target->SetLocation(target.c_str());
    const bool created = m_target->Create(link, true, false);
    PostStep();
    m_target->Close();
    PostStep();
    const bool targetOpen = created && m_target->Open(link, false);
    PostStep();
    StepHook::Reached("kestrin50x.opened");
    if (!targetOpen) {
        CXLOG_REPORT(CXLOG_ERROR, "The 5.0x conversion cannot " + std::string(created ? "open" : "create") +
                                      " the new database " + link.Location);
        return finish(false);
    }

    CZelDbInit sourceLink(CZelDbInit::EMode::eConverter);
    m_source->SetLocation(source.c_str());
    const bool sourceOpen = sourceLink.ReadLinkFile(source) == 1 && m_source->Open(sourceLink, false);
    // From here until every stage succeeded the new project says that it is being converted.
    const bool marked = m_target->SetProjectFlag(true, kFlagConverting);
    if (!sourceOpen) {
        CXLOG_REPORT(CXLOG_ERROR, "The 5.0x conversion cannot open the old project " + source);
        return finish(false);
    }
    if (!marked)
        return finish(false);
    PostStep();
    StepHook::Reached("kestrin50x.marked");

    using Stage = bool (CKestrin50xConverter::*)();
    static constexpr Stage kStages[] = {
        &CKestrin50xConverter::ConvertUsers,          &CKestrin50xConverter::ConvertSearchGroups,
        &CKestrin50xConverter::ConvertIssues,         &CKestrin50xConverter::ConvertFolders,
        &CKestrin50xConverter::ConvertTranscripts,    &CKestrin50xConverter::ConvertSearchGroupMembers,
        &CKestrin50xConverter::ConvertOfflineDocs,    &CKestrin50xConverter::ConvertAnnotations,
        &CKestrin50xConverter::ConvertSearchGroupSettings, &CKestrin50xConverter::ConvertReports,
        &CKestrin50xConverter::ConvertIssueLists,     &CKestrin50xConverter::ConvertResults,
        &CKestrin50xConverter::ConvertTOCEntries,     &CKestrin50xConverter::ConvertIssueSettings,
    };
    for (size_t i = 0; i < std::size(kStages); ++i) {
        if (!(this->*kStages[i])()) {
            CXLOG_REPORT(CXLOG_ERROR, "The 5.0x conversion stopped at stage " + std::to_string(i + 1));
            return finish(false);
        }
        PostStep();
        StepHook::Reached(kStageSteps[i]);
    }
    if (!ConvertNothing())
        return finish(false);
    PostStep();
    StepHook::Reached(kStageSteps[14]);
    if (!WriteNextIds()) {
        CXLOG_REPORT(CXLOG_ERROR, "The 5.0x conversion cannot write the id counters");
        return finish(false);
    }
    StepHook::Reached(kStageSteps[15]);

    bool flagged = true;
    for (uint32_t bit : kFlagsCopied)
        if (m_source->TestProjectFlag(bit))
            flagged = m_target->SetProjectFlag(true, bit) && flagged;
    flagged = flagged && m_target->SetProjectFlag(false, kFlagConverting);
    StepHook::Reached("kestrin50x.flags");
    if (m_skippedTotal)
        CXLOG_REPORT(CXLOG_WARN, "The 5.0x conversion skipped " + std::to_string(m_skippedTotal) +
                                     " rows that could not be stored");
    return finish(flagged);
}

bool CKestrin50xConverter::InStage(const char* table, const std::function<bool()>& work)
{
    m_skipped = 0;
    bool done = false;
    try {
        CTransaction transaction(&m_target->GetKestrinConnection().Database());
        done = work() && transaction.Commit();
    } catch (const std::exception& e) {
        CXLOG_REPORT(CXLOG_ERROR, std::string("The 5.0x conversion of ") + table + " failed: " + e.what());
        done = false;
    }
    if (m_skipped)
        CXLOG_REPORT(CXLOG_WARN, std::string("The 5.0x conversion of ") + table + " skipped " +
                                     std::to_string(m_skipped) + " rows");
    m_skippedTotal += m_skipped;
    return done;
}

std::string CKestrin50xConverter::SourceSelect(const CKestrinTable& table, const std::string& columns) const
{
    return "SELECT " + columns + " FROM " + table.GetTableName() + " WHERE CaseItemID = " + std::to_string(SourceCase());
}

bool CKestrin50xConverter::SourceOpened(const CKestrinTable& table, int32_t result)
{
    if (result != S_OK)
        CXLOG_REPORT(CXLOG_ERROR, "The old table " + table.GetTableName() + " cannot be read (result " +
                                      std::to_string(result) + ")");
    return result == S_OK;
}

void CKestrin50xConverter::Skipped(const std::string& table, uint32_t id, int32_t result)
{
    ++m_skipped;
    std::string reason = "result " + std::to_string(result);
    if (const _ConnectionPtr connection = m_target->GetKestrinConnection().GetAdoConnection()) {
        if (!connection->GetErrors().empty())
            reason += ": " + connection->GetErrors().back().description;
        connection->ClearErrors();
    }
    CXLOG_REPORT(CXLOG_WARN, "The 5.0x conversion skipped row " + std::to_string(id) + " of " + table + " (" +
                                 reason + ")");
}

void CKestrin50xConverter::LogCut(const std::string& table, const char* column, size_t width)
{
    if (!m_cutLogged.insert(table + "." + column).second)
        return;
    CXLOG_REPORT(CXLOG_WARN, "The 5.0x conversion cut texts of " + table + "." + column + " to " +
                                 std::to_string(width) + " characters (logged once for the column)");
}

bool CKestrin50xConverter::WriteNextIds()
{
    CNextIdsTable* table = m_target->GetNextIdsTable();
    if (!table)
        return false;
    return InStage("NextIds", [&] {
        CKestrinCursor<CNextIdsRow> cursor(NextIdsColumns());
        if (!table->OpenByProject(TargetCase(), cursor))
            return false;
        const bool found = cursor.MoveNext();
        if (!found && cursor.GetLastResult() < 0)
            return false;
        CNextIdsRow& row = cursor.GetRow();
        if (!found) {
            // A case without its counters gets them.
            row = CNextIdsRow();
            row.dwProjID = TargetCase();
        }
        const SCounters& c = m_counters;
        const auto atLeast = [](uint32_t counter, uint32_t floor) { return std::max(counter, floor); };
        row.dwIssue = atLeast(c.issues, 20);
        row.dwAnnot = atLeast(c.annotations, 20);
        row.dwUser = c.users;
        row.dwFolder = atLeast(c.folders, 20);
        row.dwGroup = atLeast(c.groups, 20);
        row.dwDocRef = atLeast(c.members, 20);
        row.dwTranscript = atLeast(c.transcripts, 20);
        row.dwEntry = atLeast(c.entries, 40);
        row.dwIssueListID = atLeast(c.issueLists, 20);
        row.dwExhibit = 20;
        row.dwExhibitList = 20;
        row.dwReport = atLeast(c.reports, 20);
        row.dwGroupSettings = atLeast(c.groupSettings, 20);
        row.dwIssueSettings = atLeast(c.issueSettings, 20);
        row.dwOfflineDocRef = atLeast(c.offlineDocs, 20);
        row.dwResult = atLeast(c.results, 20);
        row.dwPubExhibit = row.dwPubExhibitFile = row.dwBundle = row.dwOfflinePubExhibit = 20;
        row.dwProperIssueList = row.dwExhibitAnnotation = 20;
        // The report stage drew user-list ids from this counter: they stay drawn.
        row.dwUserList = atLeast(row.dwUserList, 20);
        return found ? cursor.SetData() : cursor.Insert();
    });
}

bool CKestrin50xConverter::IsStorableDate(double date)
{
    // 1 January 100 and the day after 31 December 9999.
    return std::isfinite(date) && date >= -657434.0 && date < 2958466.0;
}

double CKestrin50xConverter::StorableDate(double date, const std::string& table, const char* column)
{
    if (IsStorableDate(date))
        return date;
    if (m_cutLogged.insert("date " + table + "." + column).second)
        CXLOG_REPORT(CXLOG_WARN, "The 5.0x conversion stored no date for values of " + table + "." + column +
                                     " outside the years 100 to 9999 (logged once for the column)");
    return 0;
}

std::vector<std::string> CKestrin50xConverter::SplitUserList(const std::string& text)
{
    std::vector<std::string> names;
    size_t start = 0;
    for (size_t at = text.find(';'); at != std::string::npos; at = text.find(';', start)) {
        names.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    return names;
}

uint32_t CKestrin50xConverter::TranscriptPoint(uint32_t page, uint32_t line, uint32_t column)
{
    return (page & 0xFFFFu) << 16 | (line & 0xFFu) << 8 | (column & 0xFFu);
}

uint32_t Run50xConversion(const ConversionPaths* paths, uint32_t, IConversionStepSink* window)
{
    if (!paths)
        return 1;
    const std::string source = (*paths)[0];
    const std::string target = (*paths)[1];
    CKestrin50xConverter converter(window);
    return converter.Run(target, source) ? 0 : 1;
}

} // namespace KestrinConv
