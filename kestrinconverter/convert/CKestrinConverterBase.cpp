// The run both converters share, their table copy procedure and the id counters' row.
#include "kestrinconverter/convert/CKestrinConverterBase.h"

#include "fileutil/files/CIntentJournal.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/StepHook.h"
#include "platform/win/XOSPath.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>

namespace KestrinConv {
namespace {

// The suffix goes after the database's translated path, so "case.mdb" gets the journal
// "case.mdb.converting". Taking back and starting must use the same name, or what a killed run
// left would not be found.
constexpr const char* kJournalSuffix = ".converting";

// What a conversion into this target that was killed (or stopped) left: its link file and its
// database, named by its journal beside the database, go, so that this one can start. Only the
// names this conversion derives itself are taken; false while another conversion runs there or
// when the journal is not this user's.
bool TakeBackConversion(const std::string& linkOs, const std::string& databaseOs)
{
    const std::string journalPath = databaseOs + kJournalSuffix;
    // With no journal there is nothing to take back, which counts as success; a database lying
    // there anyway is left for the caller to refuse.
    if (!CIntentJournal::IsThere(journalPath))
        return true;
    CIntentJournal journal;
    if (!journal.Adopt(journalPath))
        return false;
    // Files go only when the journal names exactly this database, and the link only when it names
    // this link too. A journal killed before its "database" note matches nothing, so no file is
    // removed on its account.
    if (journal.Value("database") == databaseOs) {
        for (const char* part : {"", "-journal", "-wal", "-shm", ".creating"})
            CIntentJournal::RemoveRegularFile(databaseOs + part);
        if (journal.Value("link") == linkOs)
            CIntentJournal::RemoveRegularFile(linkOs);
    }
    // The journal is settled last, so a kill during the removals leaves it in place and the next
    // start can repeat them. A failure here also stops the new conversion.
    return journal.Finish();
}

// "5.0x" gives "kestrin50x.".
std::string StepPrefix(const std::string& label)
{
    std::string digits;
    for (char c : label)
        if (c != '.')
            digits += c;
    return "kestrin" + digits + ".";
}

} // namespace

CKestrinConverterBase::CKestrinConverterBase(IConversionStepSink* window, const char* label, uint32_t sourceVersion)
    : m_window(window), m_label(label), m_stepPrefix(StepPrefix(label)), m_sourceVersion(sourceVersion)
{
}

CKestrinConverterBase::~CKestrinConverterBase() = default;

void CKestrinConverterBase::PostStep()
{
    if (m_window)
        m_window->PostStep();
}

// 0 stands for no database held, which is the case before a run and again after it, because the
// run lets go of both databases at its end.
uint32_t CKestrinConverterBase::TargetCase() const { return m_target ? m_target->GetProjectId() : 0; }

uint32_t CKestrinConverterBase::SourceCase() const { return m_source ? m_source->GetProjectId() : 0; }

void CKestrinConverterBase::Warn(const std::string& text) const
{
    CXLOG_REPORT(CXLOG_WARN, "The " + m_label + " conversion " + text);
}

bool CKestrinConverterBase::RunStages(const std::string& target, const std::string& source,
                                      const std::vector<Stage>& stages)
{
    const std::string conversion = "The " + m_label + " conversion ";
    PostStep();
    // Both databases, the skip total and the set of logged columns start afresh with each run, so
    // a second run on the same object logs its own cuts again.
    m_target = std::make_unique<CKestrinDatabase>(CKestrinDatabase::kVersion70);
    m_source = std::make_unique<CKestrinDatabase>(m_sourceVersion);
    m_targetPath = target;
    m_sourcePath = source;
    m_skippedTotal = 0;
    m_cutLogged.clear();

    // The new project's link: a Jet file beside it, named as the link with "mdb".
    CZelDbInit link(CZelDbInit::EMode::eConverter);
    link.Provider = CZelDbInit::eJet;
    link.ProjectID = 1;
    // A dot counts as the start of an extension only after the last slash: "/p/case.lnk" gives
    // "/p/case.mdb", while "/p.1/case" has its dot in the folder and gives "/p.1/case.mdb".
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
    // Once the journal may exist, every return must go through here. The databases are released
    // before the journal is settled, so a kill in between still leaves the journal for the next
    // run.
    const auto finish = [&](bool result) {
        m_target.reset();
        m_source.reset();
        // Success ends the journal; a failure only lets go of it, so that the next run into this
        // target finds it and clears the partial files.
        if (result)
            journal.Finish();
        else
            journal.Release();
        return result;
    };
    std::string linkOs, databaseOs;
    // The order matters. Leftovers are taken back before the check for an existing database,
    // otherwise a retry after a kill would be refused because of its own remains. The journal and
    // both notes come before the link file and the database are written.
    if (!XOSPath(target, linkOs) || linkOs.empty() || !XOSPath(link.Location, databaseOs) || databaseOs.empty() ||
        !TakeBackConversion(linkOs, databaseOs) || CIntentJournal::IsThere(databaseOs) || !journal.Create(databaseOs + kJournalSuffix) ||
        !journal.Note("link", linkOs) || !journal.Note("database", databaseOs)) {
        CXLOG_REPORT(CXLOG_ERROR, conversion + "cannot start at " + target);
        return finish(false);
    }
    StepHook::Reached(Step("journal").c_str());
    // The stages never run against a database that is not open: a target that cannot be
    // created or opened, or a source that cannot be opened (another layout's version among
    // them, which the open reports), ends the run.
    if (link.WriteLinkFile(target) != 1) {
        CXLOG_REPORT(CXLOG_ERROR, conversion + "cannot write the link file " + target);
        return finish(false);
    }
    StepHook::Reached(Step("link").c_str());
    m_target->SetLocation(target.c_str());
    // The new database is created, closed and opened again through the same link settings; the
    // stages work on the reopened one. A failed creation skips the open, and the log text tells
    // the two apart.
    const bool created = m_target->Create(link, true, false);
    PostStep();
    m_target->Close();
    PostStep();
    const bool targetOpen = created && m_target->Open(link, false);
    PostStep();
    StepHook::Reached(Step("opened").c_str());
    if (!targetOpen) {
        CXLOG_REPORT(CXLOG_ERROR, conversion + "cannot " + std::string(created ? "open" : "create") +
                                      " the new database " + link.Location);
        return finish(false);
    }

    CZelDbInit sourceLink(CZelDbInit::EMode::eConverter);
    m_source->SetLocation(source.c_str());
    const bool sourceOpen = sourceLink.ReadLinkFile(source) == 1 && m_source->Open(sourceLink, false);
    // From here until every stage succeeded the new project says that it is being converted.
    const bool marked = m_target->SetProjectFlag(true, kFlagConverting);
    if (!sourceOpen) {
        CXLOG_REPORT(CXLOG_ERROR, conversion + "cannot open the old project " + source);
        return finish(false);
    }
    if (!marked)
        return finish(false);
    PostStep();
    StepHook::Reached(Step("marked").c_str());

    // The stages run strictly in list order and the first failure ends the run. Each commits by
    // itself, so earlier stages stay stored in a target still marked as converting. Stage numbers
    // in the log and the step names count from 1.
    for (size_t i = 0; i < stages.size(); ++i) {
        const bool last = i + 1 == stages.size();
        if (!stages[i]()) {
            CXLOG_REPORT(CXLOG_ERROR, conversion + (last ? std::string("cannot write the id counters")
                                                         : "stopped at stage " + std::to_string(i + 1)));
            return finish(false);
        }
        if (!last)
            PostStep();
        StepHook::Reached(Step("stage." + std::to_string(i + 1)).c_str());
    }

    bool flagged = true;
    // The call stands before "&& flagged" so that the second flag is still tried when the first
    // one failed.
    for (uint32_t bit : kFlagsCopied)
        if (m_source->TestProjectFlag(bit))
            flagged = m_target->SetProjectFlag(true, bit) && flagged;
    // The converting mark is cleared last, and only when the copied flags were set; otherwise it
    // stays and the run answers false.
    flagged = flagged && m_target->SetProjectFlag(false, kFlagConverting);
    StepHook::Reached(Step("flags").c_str());
    // Skipped rows do not fail the run: it can answer true with a total above 0, so callers who
    // care must ask for the count.
    if (m_skippedTotal)
        CXLOG_REPORT(CXLOG_WARN, conversion + "skipped " + std::to_string(m_skippedTotal) +
                                     " rows that could not be stored");
    return finish(flagged);
}

bool CKestrinConverterBase::InStage(const char* table, const std::function<bool()>& work)
{
    m_skipped = 0;
    bool done = false;
    try {
        CTransaction transaction(&m_target->GetKestrinConnection().Database());
        // The commit is tried only when the work answered true. The target must already be open
        // here, since the transaction is taken on its connection.
        done = work() && transaction.Commit();
    } catch (const std::exception& e) {
        CXLOG_REPORT(CXLOG_ERROR, "The " + m_label + " conversion of " + table + " failed: " + e.what());
        done = false;
    }
    if (m_skipped)
        CXLOG_REPORT(CXLOG_WARN, "The " + m_label + " conversion of " + table + " skipped " +
                                     std::to_string(m_skipped) + " rows");
    // Rows skipped in a stage that failed are added as well, so the total can include rows of a
    // stage that was not kept.
    m_skippedTotal += m_skipped;
    return done;
}

std::string CKestrinConverterBase::SourceSelect(const CKestrinTable& table, const std::string& columns) const
{
    return "SELECT " + columns + " FROM " + table.GetTableName() + " WHERE CaseItemID = " + std::to_string(SourceCase());
}

bool CKestrinConverterBase::SourceOpened(const CKestrinTable& table, int32_t result)
{
    // Only S_OK counts as opened; another success code such as S_FALSE is reported as a failure
    // too.
    if (result != S_OK)
        CXLOG_REPORT(CXLOG_ERROR, "The old table " + table.GetTableName() + " cannot be read (result " +
                                      std::to_string(result) + ")");
    return result == S_OK;
}

void CKestrinConverterBase::Skipped(const std::string& table, uint32_t id, int32_t result)
{
    ++m_skipped;
    std::string reason = "result " + std::to_string(result);
    if (const _ConnectionPtr connection = m_target->GetKestrinConnection().GetAdoConnection()) {
        if (!connection->GetErrors().empty())
            reason += ": " + connection->GetErrors().back().description;
        // The errors are cleared after the last one is read, so the next skipped row does not show
        // this row's reason.
        connection->ClearErrors();
    }
    Warn("skipped row " + std::to_string(id) + " of " + table + " (" + reason + ")");
}

void CKestrinConverterBase::LogCut(const std::string& table, const char* column, size_t width)
{
    // The insert is both the test and the record: it succeeds only for the first cut of a column
    // in the run. This method only logs and leaves the text as it is.
    if (!m_cutLogged.insert(table + "." + column).second)
        return;
    Warn("cut texts of " + table + "." + column + " to " + std::to_string(width) +
         " characters (logged once for the column)");
}

bool CKestrinConverterBase::WriteCounters(const std::function<void(CNextIdsRow&)>& fill)
{
    CNextIdsTable* table = m_target->GetNextIdsTable();
    if (!table)
        return false;
    return InStage("NextIds", [&] {
        CKestrinCursor<CNextIdsRow> cursor(NextIdsColumns());
        if (!table->OpenByProject(TargetCase(), cursor))
            return false;
        const bool found = cursor.MoveNext();
        // No row can mean the end of the rows or an error. A negative result is an error and fails
        // the stage, so that no second counters row is inserted after a failed read.
        if (!found && cursor.GetLastResult() < 0)
            return false;
        CNextIdsRow& row = cursor.GetRow();
        if (!found) {
            // A case without its counters gets them.
            row = CNextIdsRow();
            row.dwProjID = TargetCase();
        }
        // On an existing row, columns that fill does not set keep their stored values, as the
        // whole buffer is written back.
        fill(row);
        return found ? cursor.SetData() : cursor.Insert();
    });
}

void CKestrinConverterBase::FillSharedCounters(const SSharedCounters& c, CNextIdsRow& row)
{
    // The floor wins for small projects: a largest issue id of 7 gives 20, while 35 stays 35.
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
    row.dwProperIssueList = 20;
    row.dwExhibitAnnotation = 20;
}

bool CKestrinConverterBase::IsStorableDate(double date)
{
    // 1 January 100 and the day after 31 December 9999.
    return std::isfinite(date) && date >= -657434.0 && date < 2958466.0;
}

double CKestrinConverterBase::StorableDate(double date, const std::string& table, const char* column)
{
    if (IsStorableDate(date))
        return date;
    // The "date " prefix keeps these entries apart from those for cut texts in the same set, so
    // one kind of warning cannot silence the other for a column.
    if (m_cutLogged.insert("date " + table + "." + column).second)
        Warn("stored no date for values of " + table + "." + column +
             " outside the years 100 to 9999 (logged once for the column)");
    return 0;
}

// The answer depends on the entries already added, so all of them must be added before the first
// parent is asked for.
uint32_t CKestrinConverterBase::CEntryParents::NewParent(uint32_t parent, uint32_t transcript) const
{
    if (parent == 0)
        return 0;
    if (m_entries.count(Pair(parent, transcript)))
        return parent + kEntryIdShift;
    // Suppose entry 7 was added only for transcript 3. There, parent 7 becomes 27 above, and
    // parent 27 stays 27 here; in transcript 4, parent 27 becomes 47. Below 20 the unsigned
    // subtraction wraps to a huge id, which normally finds nothing, so the parent is kept.
    const auto shifted = m_firstTranscript.find(parent - kEntryIdShift);
    return shifted == m_firstTranscript.end() || shifted->second == transcript ? parent : parent + kEntryIdShift;
}

} // namespace KestrinConv
