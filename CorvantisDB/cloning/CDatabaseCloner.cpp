#include "CorvantisDB/cloning/CDatabaseCloner.h"

#include "CorvantisDB/cloning/CAutoNumberSuspender.h"
#include "CorvantisDB/connection/CCorvantisDB.h"
#include "CorvantisDB/cloning/CTriggerSuspender.h"
#include "CorvantisDB/schema/CTableKeyDdl.h"
#include "CorvantisDB/schema/IDdlRenderer.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/StepHook.h"

#include <algorithm>

namespace {
constexpr int kFailure = 3;
constexpr int kCancelled = 7;

[[noreturn]] void Raise(int kind, const char* text)
{
    ThrowCXExceptionFn(kind, text, __FILE__, __LINE__, "%s", "");
}

// Rows from which a table's straight copy builds the table's indexes after the rows instead of
// keeping them up row by row: taking an index away and making it again costs the server a
// millisecond or two, keeping it up some microseconds a row (PostgreSQL); SQLite's CREATE INDEX
// sorts the keys once where each row's insert would seek its place in the index.
constexpr unsigned long kRowsWorthSettingIndexesAside = 2000;

// The indexes of an empty table of the target set aside while many rows go into it, under a
// savepoint of the caller's transaction (so that a failure or a kill takes them back with the
// rest), and made again however the copy ends. Rows that break a unique one take everything
// since the savepoint back: the table is empty again with its indexes, and the caller copies
// again with them kept, so the copy fails where it fails without the set-aside.
class CIndexSetAside {
public:
    CIndexSetAside(CCorvantisDB* target, int tableId, unsigned long rows) : m_pDB(target)
    {
        if (rows < kRowsWorthSettingIndexesAside || !target || target->GetTransactionLevel() <= 0)
            return;
        const CDbDialect& dialect = target->GetDialect();
        m_table = target->GetTableName(static_cast<unsigned long>(tableId));
        _variant_t held;
        if (!target->ExecuteScalar("SELECT COUNT(*) FROM (SELECT " + dialect.Top(1) + "1 AS one FROM " +
                                       dialect.Ddl().Name(m_table) + dialect.Limit(1) + ") AS held",
                                   held) ||
            held.IsNullOrEmpty() || held.ToInt64() != 0)
            return; // rows there already: rebuilding their indexes could cost more than it saves
        std::string error;
        bool setAside = false;
        try {
            target->BeginTransaction();
            m_savepoint = true;
            setAside = dialect.TableKeys().SetAsideIndexes(*target, m_table, m_indexes, error);
        } catch (const ado::ComError& e) {
            error = e.Description();
        }
        if (!setAside) {
            if (m_savepoint)
                TakeBack(error);
            CXLogPPErrorF("CloneTable: the indexes of table %s could not be set aside: %s", m_table.c_str(), error.c_str());
            Raise(kFailure, "Database Copy Failure: Internal Table Modification Error.");
        }
        if (m_indexes.empty() && !Restore(error)) { // nothing to set aside: no savepoint kept
            CXLogPPErrorF("CloneTable: the savepoint of table %s could not be released: %s", m_table.c_str(),
                          error.c_str());
            Raise(kFailure, "Database Copy Failure: Internal Table Modification Error.");
        }
        StepHook::Reached("clone table indexes set aside");
    }
    CIndexSetAside(const CIndexSetAside&) = delete;
    CIndexSetAside& operator=(const CIndexSetAside&) = delete;
    ~CIndexSetAside()
    {
        std::string error;
        if (!Restore(error))
            CXLogPPErrorF("CloneTable: the indexes of table %s could not be made again: %s", m_table.c_str(), error.c_str());
    }
    // Makes the indexes again and lets the savepoint go; false with the engine's error when they
    // could not be made, everything since the savepoint then taken back where it could be
    // (TakenBack).
    bool Restore(std::string& error)
    {
        if (!m_savepoint)
            return true;
        std::vector<SSetAsideIndex> indexes;
        indexes.swap(m_indexes);
        if (!m_pDB->GetDialect().TableKeys().RestoreIndexes(*m_pDB, indexes, error)) {
            TakeBack(error);
            return false;
        }
        m_savepoint = false;
        try {
            if (m_pDB->CommitTransaction())
                return true;
            error = "the savepoint could not be released";
        } catch (const ado::ComError& e) {
            error = e.Description();
        }
        return false;
    }
    // Whether the table's rows and indexes are as they were before the set-aside.
    bool TakenBack() const { return m_takenBack; }

private:
    void TakeBack(std::string& error)
    {
        m_savepoint = false;
        try {
            m_pDB->RollbackTransaction();
            m_takenBack = true;
        } catch (const ado::ComError& e) {
            error += "; not taken back: " + e.Description();
        }
    }

    CCorvantisDB* m_pDB;
    std::string m_table;
    std::vector<SSetAsideIndex> m_indexes;
    bool m_savepoint = false;
    bool m_takenBack = false;
};
} // namespace

void CDatabaseCloner::PreValidateClonerAction(CCorvantisDB* source)
{
    if (!source) {
        CXLogPPError("CloneCorvantisDatabase: No Source Database.");
        Raise(kFailure, "Database Copy Failure: Internal Error.");
    }
    if (!source->IsOpen()) {
        CXLogPPError("CloneCorvantisDatabase: Source Database is not open.");
        Raise(kFailure, "Database Copy Failure: Internal Error.");
    }
}

bool CDatabaseCloner::PreValidateClonerDestAction(CCorvantisDB* target, const CTableIdRelationVector& relations)
{
    if (!target) {
        CXLogPPError("CloneCorvantisDatabase: No Destination Database.");
        Raise(kFailure, "Database Copy Failure: Internal Error.");
    }
    if (!target->IsOpen()) {
        CXLogPPError("CloneCorvantisDatabase: Destination Database is not open.");
        Raise(kFailure, "Database Copy Failure: Internal Error.");
    }
    if (relations.empty()) {
        CXLogPPWarn("CloneCorvantisDatabase: No table ids found. Copy not performed.");
        return false;
    }
    return true;
}

void CDatabaseCloner::CloneCorvantisDatabase(CCorvantisDB* source, CCorvantisDB* target,
                                             CTableIdRelationVector& relations, ICXCloneProgress* progress)
{
    CXLogPPDebug("* Starting Database Clone");
    PreValidateClonerAction(source);
    PreValidateClonerDestAction(target, relations);
    // Finishes the caller's progress however the copy ends.
    CDummyCXCloneProgress finisher(progress);
    ICXCloneProgress* sink = progress ? progress : &finisher;
    sink->StartProgress(static_cast<int>(relations.size()));
    sink->SetStatus("Synchronizing databases...");
    std::vector<const CTableIdRelation*> copied;
    for (const CTableIdRelation& relation : relations) {
        if (std::any_of(copied.begin(), copied.end(), [&](const CTableIdRelation* r) { return *r == relation; })) {
            CXLogPPWarnF("CloneCorvantisDatabase: duplicated table id found. Skipping second instance of table %d.",
                         relation.GetFirst());
            continue;
        }
        CloneRelation(source, target, relation, sink);
        if (sink->IsCancelled())
            Raise(kCancelled, "Database Copy cancelled.");
        copied.push_back(&relation);
        sink->StepProgress(1);
        if (sink->IsCancelled()) {
            CXLogPPInfo("CloneCorvantisDatabase: User Cancelled process.");
            Raise(kCancelled, "Operation cancelled.");
        }
    }
    CXLogPPDebug("* Finishing Database Clone Successfully");
}

CCXCloneTableQuerySet* CDatabaseCloner::GetTableQuerySet(CCorvantisDB* db, const CTableIdRelation& relation, bool)
{
    return new CCXCloneTableQuerySet(db, relation.GetFirst());
}

void CDatabaseCloner::CloneRelation(CCorvantisDB* source, CCorvantisDB* target, const CTableIdRelation& relation,
                                    ICXCloneProgress* progress)
{
    const int tableId = relation.GetFirst();
    const std::string name = source->GetTableName(tableId);
    CXLogPPDebugF("Database Clone: Cloning table name '%s'", name.c_str());
    progress->SetSubTaskStatus(name);

    // Declared so that leaving restores the triggers, then the identity, then deletes the
    // destination set and the source set.
    std::unique_ptr<CCXCloneTableQuerySet> sourceSet(GetTableQuerySet(source, relation, true));
    std::unique_ptr<CCXCloneTableQuerySet> destSet(GetTableQuerySet(target, relation, false));
    destSet->SetHandler(m_pHandler.get());
    destSet->SetCopyIdentityValues(m_bCopyIdentityValues);
    CAutoNumberSuspender identity(sourceSet->HasIdentityField() && m_bCopyIdentityValues, target, tableId);
    if (!identity.IsOk()) {
        CXLogPPErrorF("CloneTable: Destination table could not be modified for table %d.", tableId);
        Raise(kFailure, "Database Copy Failure: Internal Table Modification Error.");
    }
    CTriggerSuspender triggers(target, tableId);
    if (!triggers.IsOk()) {
        CXLogPPErrorF("CloneTable: Destination table could not disable triggers for table %d.", tableId);
        Raise(kFailure, "Database Copy Failure: Modification to Internal Table Error.");
    }
    CloneTable(sourceSet.get(), destSet.get(), tableId, progress);
}

bool CDatabaseCloner::CloneTable(CCXCloneTableQuerySet* sourceSet, CCXCloneTableQuerySet* destSet, int tableId,
                                 ICXCloneProgress* progress)
{
    destSet->SetMaster(sourceSet);
    // Plain copies of the rows a source's statement selects go straight from engine to engine;
    // the source set is then only counted, not opened.
    const bool straight = destSet->CanCopySelectedFromMaster();
    unsigned long count = 0;
    if (!(straight ? sourceSet->CountToCopyFrom(count) : sourceSet->OpenToCopyFrom(count))) {
        CXLogPPErrorF("CloneTable: Source table could not be opened for table %d.", tableId);
        Raise(kFailure, "Database Copy Failure: Internal Table Error.");
    }
    destSet->UseBatchedInserts();
    if (!destSet->Open(true)) {
        CXLogPPErrorF("CloneTable: Destination table could not be opened for table %d.", tableId);
        Raise(kFailure, "Database Copy Failure: Internal Table Error.");
    }
    auto recordFailure = [tableId] {
        CXLogPPErrorF("CloneTable: Could not save record for Destination table %d.", tableId);
        Raise(kFailure, "Database Copy Failure: Internal Record Error.");
    };
    auto cancelled = [] {
        CXLogPPInfo("CloneCorvantisDatabase: User Cancelled process.");
        Raise(kCancelled, "Operation cancelled.");
    };
    progress->StartSubProgress(static_cast<int>(count));
    if (straight) {
        // First with the table's indexes set aside; where the rows broke one, copied again with
        // them kept.
        int copied = 0;
        bool stopped = false;
        for (const bool setAside : {true, false}) {
            CIndexSetAside indexes(destSet->GetDatabase(), tableId, setAside ? count : 0);
            stopped = false;
            copied = destSet->CopyStraightFromMaster([&](size_t record) {
                progress->StepSubProgress(1);
                stopped = record % 100 == 0 && progress->IsCancelled();
                return !stopped;
            }, count);
            std::string error;
            if (indexes.Restore(error))
                break;
            if (!indexes.TakenBack()) {
                if (copied == 0)
                    recordFailure();
                CXLogPPErrorF("CloneTable: the indexes of table %d could not be made again: %s", tableId, error.c_str());
                Raise(kFailure, "Database Copy Failure: Internal Table Modification Error.");
            }
            CXLogPPWarnF("CloneTable: the rows of table %d break one of its indexes (%s); copied again with the "
                         "indexes kept.", tableId, error.c_str());
            StepHook::Reached("clone table copy taken back");
            progress->StartSubProgress(static_cast<int>(count));
        }
        if (copied == 0)
            recordFailure();
        if (stopped)
            cancelled();
        if (copied > 0) {
            StepHook::Reached("clone table indexes restored");
            return true;
        }
        // The engines have no straight copy between them: the rows come through the sets.
        if (!sourceSet->OpenToCopyFrom(count)) {
            CXLogPPErrorF("CloneTable: Source table could not be opened for table %d.", tableId);
            Raise(kFailure, "Database Copy Failure: Internal Table Error.");
        }
    }
    if (!sourceSet->MoveFirst())
        return true;
    for (long record = 0;; ++record) {
        if (!destSet->AddNew()) {
            destSet->FlushInserts(); // the records before this one stay copied
            recordFailure();
        }
        progress->StepSubProgress(1);
        if (record % 100 == 0 && progress->IsCancelled()) {
            if (!destSet->FlushInserts())
                recordFailure();
            cancelled();
        }
        if (!sourceSet->MoveNext())
            break;
    }
    if (!destSet->FlushInserts())
        recordFailure();
    return true;
}
