// Copying tables from one database into another on every engine of the run.
#include "CorvantisDB/cloning/CDatabaseCloner.h"
#include "CorvantisDB/queryset/CDataRestriction.h"
#include "CorvantisDB/tests/support/FamilyDB.h"
#include "platform/ado/tests/support/EngineFixture.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/tests/support/KilledAtStep.h"

#include <functional>

using namespace familytest;

namespace {

class Recorder : public ICXCloneProgress {
public:
    void StartProgress(const int total) override { calls.push_back("start " + std::to_string(total)); }
    void FinishProgress() override { calls.push_back("finish"); }
    void SetStatus(const std::string& text) override { calls.push_back("status " + text); }
    void StepProgress(int) override { calls.push_back("step"); }
    void StartSubProgress(int total) override { calls.push_back("sub " + std::to_string(total)); }
    void SetSubTaskStatus(const std::string& text) override { calls.push_back("table " + text); }
    void StepSubProgress(int) override
    {
        if (++records == cancelAtRecord)
            cancelled = true;
    }
    bool IsCancelled() override { return cancelled; }

    std::vector<std::string> calls;
    int records = 0;
    int cancelAtRecord = -1; // cancels once this many records were written
    bool cancelled = false;
};

// Writes the parent's note itself.
class NoteHandler : public ISubClassHandler {
public:
    bool HandleStringField(CCXCloneTableQuerySet* set, int field) override
    {
        if (field != pNote)
            return false;
        return set->SetFieldString("handled " + set->GetMaster()->GetFieldString(kParent, pName), kParent, pNote);
    }
    bool HandleNumberField(CCXCloneTableQuerySet*, int) override { return false; }
};

class HandledCloner : public CDatabaseCloner {
public:
    explicit HandledCloner(bool copyIds) : CDatabaseCloner(copyIds) { m_pHandler = std::make_unique<NoteHandler>(); }
};

// The children of parent 5 (the flagged one), chosen by a join and a literal condition, by a
// bound value, or with a field of the parent's in the select list besides.
class ChosenChildren : public CCXCloneTableQuerySet {
public:
    enum EHow { kByLiteral, kByBoundValue, kWithParentsField };
    ChosenChildren(CCorvantisDB* db, EHow how) : CCXCloneTableQuerySet(db, kChild)
    {
        if (how == kWithParentsField)
            AddField(kParent, pName);
        else
            AddTable(kParent);
        CDataRestriction parent(kChild, cParentId, kParent, pId, rkFieldEquals);
        CDataRestriction flagged(kParent, pFlag, true);
        CDataRestriction five(kParent, pId, 5);
        AddModifier(&parent);
        AddModifier(how == kByBoundValue ? &five : &flagged);
    }

protected:
    bool SelectsByStatementOnly() const override { return true; }
};

class ChosenChildrenCloner : public CDatabaseCloner {
public:
    explicit ChosenChildrenCloner(ChosenChildren::EHow how) : CDatabaseCloner(true), m_how(how) {}

protected:
    CCXCloneTableQuerySet* GetTableQuerySet(CCorvantisDB* db, const CTableIdRelation& relation, bool isSource) override
    {
        if (isSource)
            return new ChosenChildren(db, m_how);
        return CDatabaseCloner::GetTableQuerySet(db, relation, isSource);
    }

private:
    ChosenChildren::EHow m_how;
};

class Cloner : public adotest::EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped())
            return;
        setenv("TZ", "UTC", 1);
        tzset();
        CCXLogger::InitLoggerWithSink(m_sink, CXLOG_DEBUG);
        std::string error;
        ASSERT_TRUE(m_source.OpenGeneric(ConnectionString().c_str(), &error)) << error;
        m_targetConnection = ConnectionStringFor(MakeDatabase());
        ASSERT_TRUE(m_target.OpenGeneric(m_targetConnection.c_str(), &error)) << error;
        m_source.CreateTables(IsPg());
        m_target.CreateTables(IsPg());
        m_source.Run("INSERT INTO Parent (Id, Name, Flag, Born, Amount, Note) VALUES "
                     "(5, 'ann', TRUE, '2014-03-07 15:04:59', 12.345, NULL), (9, 'bob', NULL, NULL, NULL, 'n''b'), "
                     "(12, 'cy', FALSE, '1999-12-31 23:59:58', -0.5, '')");
    }
    void TearDown() override
    {
        m_source.Close();
        m_target.Close();
        CCXLogger::Destroy();
        EngineTest::TearDown();
    }
    void AddChildren(int count, int firstId)
    {
        std::string rows;
        for (int i = 0; i < count; ++i)
            rows += (i ? ", (" : "(") + std::to_string(firstId + i) + ", 5, 't" + std::to_string(firstId + i) + "')";
        m_source.Run("INSERT INTO Child (Id, ParentId, Title) VALUES " + rows);
    }
    // The copy's exception, or kind 0 when it finished.
    CCXException Clone(CDatabaseCloner& cloner, CTableIdRelationVector relations, ICXCloneProgress* progress)
    {
        try {
            cloner.CloneCorvantisDatabase(&m_source, &m_target, relations, progress);
        } catch (const CCXException& e) {
            return e;
        }
        return CCXException(0, "", "", "", 0);
    }
    // Whether a clone of the children inside a transaction, in a process of its own, was killed
    // at the step.
    bool CloneKilledAt(const char* step)
    {
        const std::string source = ConnectionString(), target = m_targetConnection;
        return killtest::KilledAtStep(step, [&] {
            FamilyDB from, into;
            std::string error;
            if (!from.OpenGeneric(source.c_str(), &error) || !into.OpenGeneric(target.c_str(), &error))
                _exit(4);
            CTransaction transaction(&into);
            CDatabaseCloner cloner(true);
            CTableIdRelationVector relations{CTableIdRelation(kChild)};
            try {
                cloner.CloneCorvantisDatabase(&from, &into, relations, nullptr);
            } catch (const CCXException&) {
            }
            transaction.Commit();
        });
    }
    int Lines(int level, const std::string& text)
    {
        int n = 0;
        for (const auto& line : m_sink->Lines())
            n += line.level == level && line.text.find(text) != std::string::npos;
        return n;
    }

    std::shared_ptr<CCXMemorySink> m_sink = std::make_shared<CCXMemorySink>();
    FamilyDB m_source, m_target;
    std::string m_targetConnection;
};

TEST_P(Cloner, CopiesEveryKindKeepingIdentitiesWithTriggersOffAndProgress)
{
    AddChildren(3, 20);
    CDatabaseCloner cloner(true);
    Recorder progress;
    const CCXException e = Clone(cloner, {CTableIdRelation(kParent), CTableIdRelation(kChild), CTableIdRelation(kParent)},
                                 &progress);
    ASSERT_EQ(0, e.Kind()) << e.FullText();

    EXPECT_EQ(1, m_target.Scalar("SELECT COUNT(*) FROM Parent WHERE Id = 5 AND Name = 'ann' AND Flag = TRUE AND "
                                 "Born = '2014-03-07 15:04:59' AND Amount = 12.345 AND Note IS NULL"));
    // A NULL boolean arrives as the set's default, false; NULL date, decimal and text stay NULL.
    EXPECT_EQ(1, m_target.Scalar("SELECT COUNT(*) FROM Parent WHERE Id = 9 AND Name = 'bob' AND Flag = FALSE AND "
                                 "Born IS NULL AND Amount IS NULL AND Note = 'n''b'"));
    EXPECT_EQ(1, m_target.Scalar("SELECT COUNT(*) FROM Parent WHERE Id = 12 AND Flag = FALSE AND "
                                 "Born = '1999-12-31 23:59:58' AND Amount = -0.5 AND Note = ''"));
    EXPECT_EQ(3, m_target.Scalar("SELECT COUNT(*) FROM Child WHERE ParentId = 5 AND Id BETWEEN 20 AND 22"));

    // The trigger stayed off during the copy and is on again; new ids follow the copied ones.
    EXPECT_EQ(0, m_target.Scalar("SELECT COUNT(*) FROM Stamp"));
    m_target.Run("INSERT INTO Child (ParentId, Title) VALUES (5, 'new')");
    EXPECT_EQ(1, m_target.Scalar("SELECT COUNT(*) FROM Stamp WHERE Line = 'new'"));
    EXPECT_EQ(23, m_target.Scalar("SELECT Id FROM Child WHERE Title = 'new'"));
    m_target.Run("INSERT INTO Parent (Name) VALUES ('dee')");
    EXPECT_EQ(13, m_target.Scalar("SELECT Id FROM Parent WHERE Name = 'dee'"));

    const std::vector<std::string> calls = {"start 3",    "status Synchronizing databases...",
                                            "table Parent", "sub 3", "step", "table Child", "sub 3", "step",
                                            "finish"};
    EXPECT_EQ(calls, progress.calls);
    EXPECT_EQ(6, progress.records);
    EXPECT_EQ(1, Lines(CXLOG_WARN, "CloneCorvantisDatabase: duplicated table id found. Skipping second instance of "
                                   "table 1."));
}

TEST_P(Cloner, WithoutIdentityValuesTheTargetNumbersAndAHandlerWritesItsFields)
{
    m_target.Run("INSERT INTO Parent (Name) VALUES ('old')");
    HandledCloner cloner(false);
    const CCXException e = Clone(cloner, {CTableIdRelation(kParent)}, nullptr);
    ASSERT_EQ(0, e.Kind()) << e.FullText();
    EXPECT_EQ(4, m_target.Scalar("SELECT COUNT(*) FROM Parent"));
    EXPECT_EQ(4, m_target.Scalar("SELECT MAX(Id) FROM Parent"));
    EXPECT_EQ(1, m_target.Scalar("SELECT COUNT(*) FROM Parent WHERE Name = 'ann' AND Note = 'handled ann'"));
    EXPECT_EQ(1, m_target.Scalar("SELECT COUNT(*) FROM Parent WHERE Name = 'bob' AND Note = 'handled bob'"));
}

// SQLite holds a text longer than its declared size; the copy cuts it to the column's size in
// characters and says so. PostgreSQL refuses such a text in the first place.
TEST_P(Cloner, ATextLongerThanItsColumnArrivesCutWithAWarning)
{
    if (IsPg())
        GTEST_SKIP() << "PostgreSQL holds no text longer than its column";
    m_source.Run("INSERT INTO Parent (Id, Name, Note) VALUES (20, 'ééééééééééxy', 'tab\there\nline\\')");
    CDatabaseCloner cloner(true);
    ASSERT_EQ(0, Clone(cloner, {CTableIdRelation(kParent)}, nullptr).Kind());
    EXPECT_EQ(1, m_target.Scalar("SELECT COUNT(*) FROM Parent WHERE Id = 20 AND Name = 'éééééééééé' AND "
                                 "Note = 'tab\there\nline\\'"));
    EXPECT_EQ(1, Lines(CXLOG_WARN, "DB String Length Violation. Truncating string field table 1 field 1 from "
                                   "'ééééééééééxy' to 'éééééééééé'."));
    EXPECT_EQ(4, m_target.Scalar("SELECT COUNT(*) FROM Parent"));
}

TEST_P(Cloner, NothingToCopy)
{
    CDatabaseCloner cloner(true);
    Recorder progress;
    CCXException e = Clone(cloner, {}, &progress);
    EXPECT_EQ(0, e.Kind());
    const std::vector<std::string> none = {"start 0", "status Synchronizing databases...", "finish"};
    EXPECT_EQ(none, progress.calls);
    EXPECT_EQ(1, Lines(CXLOG_WARN, "CloneCorvantisDatabase: No table ids found. Copy not performed."));

    Recorder empty;
    e = Clone(cloner, {CTableIdRelation(kStamp)}, &empty);
    EXPECT_EQ(0, e.Kind());
    const std::vector<std::string> emptyTable = {"start 1", "status Synchronizing databases...", "table Stamp", "sub 0",
                                                 "step", "finish"};
    EXPECT_EQ(emptyTable, empty.calls);

    struct Case {
        CCorvantisDB* source;
        CCorvantisDB* target;
        const char* line;
    };
    FamilyDB closed;
    const Case cases[] = {{nullptr, &m_target, "CloneCorvantisDatabase: No Source Database."},
                          {&closed, &m_target, "CloneCorvantisDatabase: Source Database is not open."},
                          {&m_source, nullptr, "CloneCorvantisDatabase: No Destination Database."},
                          {&m_source, &closed, "CloneCorvantisDatabase: Destination Database is not open."}};
    for (const Case& c : cases) {
        CTableIdRelationVector relations{CTableIdRelation(kParent)};
        Recorder sink;
        try {
            cloner.CloneCorvantisDatabase(c.source, c.target, relations, &sink);
            ADD_FAILURE() << c.line;
        } catch (const CCXException& ex) {
            EXPECT_EQ(3, ex.Kind());
            EXPECT_EQ("Database Copy Failure: Internal Error.", ex.Text());
        }
        EXPECT_EQ(1, Lines(CXLOG_ERROR, c.line)) << c.line;
    }
    EXPECT_EQ(0, m_target.Scalar("SELECT COUNT(*) FROM Parent"));
}

TEST_P(Cloner, ACopyRunsOneStatementPerBatchOfRows)
{
    // The statements the target runs for a copy of the child table with that many rows (the
    // engine's look-ups in the catalog apart).
    const auto run = [&] {
        const auto counts = m_target.GetConnection()->Engine().Counts();
        return counts.statements - counts.catalog;
    };
    const auto statements = [&](int rows, bool inTransaction = false) {
        m_source.Run("DELETE FROM Child");
        m_target.Run("DELETE FROM Child");
        AddChildren(rows, 1);
        if (inTransaction)
            m_target.BeginTransaction();
        const uint64_t before = run();
        CDatabaseCloner cloner(true);
        EXPECT_EQ(0, Clone(cloner, {CTableIdRelation(kChild)}, nullptr).Kind());
        const uint64_t ran = run() - before;
        if (inTransaction) {
            EXPECT_TRUE(m_target.CommitTransaction());
        }
        EXPECT_EQ(rows, m_target.Scalar("SELECT COUNT(*) FROM Child"));
        return ran;
    };
    const uint64_t oneBatch = statements(120);
    // SQLite reads batches of 500 rows, each written by one statement from the copy's feed: two
    // batches and a rest of 200 in place of one batch; PostgreSQL streams 10,000 rows to a COPY
    // outside a transaction, and every row to one inside one (where the indexes go aside for
    // either size).
    EXPECT_EQ(oneBatch + (IsPg() ? 0 : 2), statements(1200));
    if (IsPg()) {
        EXPECT_EQ(oneBatch + 1, statements(10001));
        EXPECT_EQ(statements(2500, true), statements(10001, true));
    }
}

// A source set that only restricts its statement gives its rows straight to a plain target set;
// one that selects more than the table's fields goes through the sets. Either way the chosen
// rows arrive, and only they (a bound value, which PostgreSQL's straight copy cannot pass on,
// sends them through the sets too).
TEST_P(Cloner, RowsChosenByTheSourcesStatementAloneGoStraight)
{
    AddChildren(3, 20);
    m_source.Run("INSERT INTO Child (Id, ParentId, Title) VALUES (30, 12, 'x'), (31, 9, 'y'), (32, NULL, 'z')");
    const struct {
        ChosenChildren::EHow how;
        bool straight;
    } cases[] = {{ChosenChildren::kByLiteral, true},
                 {ChosenChildren::kByBoundValue, true},
                 {ChosenChildren::kWithParentsField, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.how));
        ChosenChildren source(&m_source, c.how);
        CCXCloneTableQuerySet target(&m_target, kChild);
        target.SetMaster(&source);
        EXPECT_EQ(c.straight, target.CanCopySelectedFromMaster());
        // The whole table's copy, which a copy by pages can stand for, stays for plain sets.
        EXPECT_FALSE(target.CanCopyStraightFromMaster());

        m_target.Run("DELETE FROM Child");
        ChosenChildrenCloner cloner(c.how);
        const CCXException e = Clone(cloner, {CTableIdRelation(kChild)}, nullptr);
        ASSERT_EQ(0, e.Kind()) << e.FullText();
        EXPECT_EQ(3, m_target.Scalar("SELECT COUNT(*) FROM Child"));
        EXPECT_EQ(3, m_target.Scalar("SELECT COUNT(*) FROM Child WHERE ParentId = 5 AND Id BETWEEN 20 AND 22 AND "
                                     "Title = 't' || Id"));
    }
}

TEST_P(Cloner, CancellationIsNoticedEveryHundredRecordsOrAfterTheTable)
{
    AddChildren(250, 1);
    struct Case {
        int cancelAtRecord;
        long rowsCopied;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, "Operation cancelled."},          // at record 0
        {2, 101, "Operation cancelled."},        // at record 100
        {150, 201, "Operation cancelled."},      // at record 200
        {202, 250, "Database Copy cancelled."},  // no record left to notice it: after the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancelAtRecord);
        m_target.Run("DELETE FROM Child");
        CDatabaseCloner cloner(true);
        Recorder progress;
        progress.cancelAtRecord = c.cancelAtRecord;
        const CCXException e = Clone(cloner, {CTableIdRelation(kChild), CTableIdRelation(kParent)}, &progress);
        EXPECT_EQ(7, e.Kind());
        EXPECT_EQ(c.text, e.Text());
        EXPECT_EQ(c.rowsCopied, m_target.Scalar("SELECT COUNT(*) FROM Child"));
        EXPECT_EQ(0, m_target.Scalar("SELECT COUNT(*) FROM Parent"));
        EXPECT_EQ("finish", progress.calls.back());
    }
}

TEST_P(Cloner, AFailedCopyLeavesTriggersOn)
{
    AddChildren(3, 1);
    m_target.Run("INSERT INTO Child (Id, ParentId, Title) VALUES (2, 0, 'taken')");
    CDatabaseCloner cloner(true);
    Recorder progress;
    const CCXException e = Clone(cloner, {CTableIdRelation(kChild)}, &progress);
    EXPECT_EQ(3, e.Kind());
    EXPECT_EQ("Database Copy Failure: Internal Record Error.", e.Text());
    EXPECT_EQ(1, Lines(CXLOG_ERROR, "CloneTable: Could not save record for Destination table 2."));
    EXPECT_EQ("finish", progress.calls.back());
    m_target.Run("INSERT INTO Child (ParentId, Title) VALUES (0, 'after')");
    EXPECT_EQ(1, m_target.Scalar("SELECT COUNT(*) FROM Stamp WHERE Line = 'after'"));
}

TEST_P(Cloner, ACopyInsideACallersTransactionRolledBackLeavesTheTargetAsItWas)
{
    AddChildren(120, 10);
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        m_target.Run("DELETE FROM Child");
        m_target.Run("DELETE FROM Stamp");
        m_target.Run(fails ? "INSERT INTO Child (Id, ParentId, Title) VALUES (100, 0, 'pre')"
                           : "INSERT INTO Child (Id, ParentId, Title) VALUES (1, 0, 'pre')");
        {
            CTransaction transaction(&m_target);
            CDatabaseCloner cloner(true);
            const CCXException e = Clone(cloner, {CTableIdRelation(kChild)}, nullptr);
            EXPECT_EQ(fails ? 3 : 0, e.Kind()) << e.FullText();
            if (!fails) {
                EXPECT_EQ(121, m_target.Scalar("SELECT COUNT(*) FROM Child"));
            }
        }
        EXPECT_EQ(1, m_target.Scalar("SELECT COUNT(*) FROM Child"));
        EXPECT_EQ(1, m_target.Scalar("SELECT COUNT(*) FROM Child WHERE Title = 'pre'"));
        EXPECT_EQ(1, m_target.Scalar("SELECT COUNT(*) FROM Stamp"));
        std::string error;
        EXPECT_TRUE(m_target.ExecuteNoRecords("INSERT INTO Child (ParentId, Title) VALUES (0, 'after')", &error))
            << error;
        EXPECT_EQ(1, m_target.Scalar("SELECT COUNT(*) FROM Stamp WHERE Line = 'after'"));
    }
}

// The target's indexes of the copied tables, each with its definition.
std::vector<std::string> Indexes(FamilyDB& db, bool pg)
{
    const ado::ResultSet rows = db.GetConnection()->ExecuteWithParams(
        pg ? "SELECT indexname || ' ' || indexdef FROM pg_indexes WHERE tablename IN ('parent', 'child') ORDER BY 1"
           : "SELECT name || ' ' || COALESCE(sql, '') FROM sqlite_master WHERE type = 'index' AND tbl_name IN "
             "('Parent', 'Child') ORDER BY 1",
        {});
    std::vector<std::string> names;
    for (const auto row : rows.rows)
        names.push_back(row[0].ToString());
    return names;
}

// Many rows into an empty table inside the caller's transaction: the table's indexes go while
// the rows come in and are made again after them, whole and as they were; a cancelled copy
// whose caller commits still has them.
TEST_P(Cloner, ManyRowsGoInBeforeTheirTablesIndexesAreMadeAgain)
{
    AddChildren(2500, 100);
    const std::vector<std::string> indexes = Indexes(m_target, IsPg());
    ASSERT_FALSE(indexes.empty());
    std::vector<std::string> whileCopied;
    StepHook::Set([&](const char* step) {
        if (std::string(step) == "clone table indexes set aside")
            whileCopied = Indexes(m_target, IsPg());
    });
    {
        CTransaction transaction(&m_target);
        CDatabaseCloner cloner(true);
        const CCXException e = Clone(cloner, {CTableIdRelation(kChild)}, nullptr);
        ASSERT_EQ(0, e.Kind()) << e.FullText();
        ASSERT_TRUE(transaction.Commit());
    }
    StepHook::Set(nullptr);
    EXPECT_EQ(2500, m_target.Scalar("SELECT COUNT(*) FROM Child"));
    EXPECT_EQ(indexes, Indexes(m_target, IsPg()));
    // The child's indexes were away, the parent's stayed.
    std::vector<std::string> parents;
    for (const std::string& index : indexes)
        if (index.find(IsPg() ? " ON public.parent " : " ON Parent") != std::string::npos)
            parents.push_back(index);
    ASSERT_LT(parents.size(), indexes.size());
    EXPECT_EQ(parents, whileCopied);
    std::string error;
    EXPECT_FALSE(m_target.ExecuteNoRecords("INSERT INTO Child (Id, ParentId, Title) VALUES (1, 0, 't100')", &error));
    EXPECT_FALSE(m_target.ExecuteNoRecords("INSERT INTO Child (Id, ParentId, Title) VALUES (100, 0, 'new')", &error));

    m_target.Run("DELETE FROM Child");
    {
        CTransaction transaction(&m_target);
        CDatabaseCloner cloner(true);
        Recorder progress;
        progress.cancelAtRecord = 1000;
        EXPECT_EQ(7, Clone(cloner, {CTableIdRelation(kChild)}, &progress).Kind());
        ASSERT_TRUE(transaction.Commit());
    }
    EXPECT_EQ(indexes, Indexes(m_target, IsPg()));
    EXPECT_FALSE(m_target.ExecuteNoRecords("INSERT INTO Child (Id, ParentId, Title) VALUES (100, 0, 'new')", &error));
}

// A clone in the caller's transaction killed while the indexes are away, or just after they came
// back, leaves the target as it was: no rows, every index.
TEST_P(Cloner, ACloneKilledWhileItsIndexesAreAwayLeavesTheTargetAsItWas)
{
    AddChildren(2500, 100);
    const std::vector<std::string> indexes = Indexes(m_target, IsPg());
    for (const char* step : {"clone table indexes set aside", "clone table indexes restored"}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(CloneKilledAt(step));
        FamilyDB db;
        std::string error;
        ASSERT_TRUE(db.OpenGeneric(m_targetConnection.c_str(), &error)) << error;
        EXPECT_EQ(0, db.Scalar("SELECT COUNT(*) FROM Child"));
        EXPECT_EQ(indexes, Indexes(db, IsPg()));
    }
}

// Rows that break a unique index set aside fail the clone as they do with the index kept: the
// same error, the batches before the failing one written, every index there; a cancelled copy
// whose rows break one is taken back to the empty table with its indexes. A kill after the copy
// was taken back leaves the target as it was.
TEST_P(Cloner, RowsThatBreakAUniqueIndexSetAsideFailAsWithTheIndexKept)
{
    m_source.Run("DROP INDEX ChildTitle");
    AddChildren(2500, 100);
    m_source.Run("UPDATE Child SET Title = 't150' WHERE Id = 2300"); // in the fifth batch of 500
    const std::vector<std::string> indexes = Indexes(m_target, IsPg());
    // Without a transaction nothing is set aside and each batch stays as it is written.
    FamilyDB kept;
    std::string error;
    ASSERT_TRUE(kept.OpenGeneric(ConnectionStringFor(MakeDatabase()).c_str(), &error)) << error;
    kept.CreateTables(IsPg());
    {
        CDatabaseCloner cloner(true);
        CTableIdRelationVector relations{CTableIdRelation(kChild)};
        EXPECT_THROW(cloner.CloneCorvantisDatabase(&m_source, &kept, relations, nullptr), CCXException);
    }
    // (PostgreSQL streams the rows by one statement: none stay, and its failed transaction
    // takes no more statements.)
    const long keptRows = kept.Scalar("SELECT COUNT(*) FROM Child");
    ASSERT_LT(keptRows, 2200);
    const char* sequence = "SELECT seq FROM sqlite_sequence WHERE name = 'Child'";
    for (const int cancelAt : {-1, 2450}) {
        SCOPED_TRACE(cancelAt);
        m_target.Run("DELETE FROM Child");
        m_target.Run("DELETE FROM Stamp");
        {
            CTransaction transaction(&m_target);
            CDatabaseCloner cloner(true);
            Recorder progress;
            progress.cancelAtRecord = cancelAt;
            const CCXException e = Clone(cloner, {CTableIdRelation(kChild)}, &progress);
            EXPECT_EQ(1, Lines(CXLOG_WARN, "copied again with the indexes kept"));
            m_sink->Clear();
            if (cancelAt < 0) {
                EXPECT_EQ(3, e.Kind());
                EXPECT_NE(std::string::npos, e.FullText().find("Internal Record Error")) << e.FullText();
                if (IsPg())
                    continue;
                EXPECT_GT(keptRows, 0);
                EXPECT_EQ(keptRows, m_target.Scalar("SELECT COUNT(*) FROM Child"));
                EXPECT_EQ(kept.Scalar("SELECT MAX(Id) FROM Child"), m_target.Scalar("SELECT MAX(Id) FROM Child"));
                EXPECT_EQ(kept.Scalar(sequence), m_target.Scalar(sequence));
            } else {
                EXPECT_EQ(7, e.Kind());
            }
            EXPECT_EQ(0, m_target.Scalar("SELECT COUNT(*) FROM Stamp"));
            EXPECT_EQ(indexes, Indexes(m_target, IsPg()));
            ASSERT_TRUE(transaction.Commit());
        }
        EXPECT_EQ(indexes, Indexes(m_target, IsPg()));
        EXPECT_FALSE(m_target.ExecuteNoRecords("INSERT INTO Child (Id, ParentId, Title) VALUES (1, 0, 't100')", &error));
    }
    m_target.Run("DELETE FROM Child");
    ASSERT_TRUE(CloneKilledAt("clone table copy taken back"));
    FamilyDB db;
    ASSERT_TRUE(db.OpenGeneric(m_targetConnection.c_str(), &error)) << error;
    EXPECT_EQ(0, db.Scalar("SELECT COUNT(*) FROM Child"));
    EXPECT_EQ(indexes, Indexes(db, IsPg()));
}

// SQLite: the indexes come back as the file held their texts, whatever their form; a table that
// another table's key refers to keeps its indexes while the rows come in.
TEST_P(Cloner, SqliteIndexesComeBackAsTheFileHeldThem)
{
    if (IsPg())
        GTEST_SKIP() << "SQLite's index texts";
    AddChildren(2500, 100);
    m_target.Run("create unique index \"odd \"\"name\"\"\" on Child (ParentId desc, Title collate NOCASE) "
                 "where OtherId > 2");
    m_target.Run("CREATE INDEX IF NOT EXISTS main.[ChildOther] ON Child(OtherId + 1, lower(Title))  ");
    const std::vector<std::string> indexes = Indexes(m_target, false);
    ASSERT_EQ(3u, indexes.size());
    for (const bool referred : {false, true}) {
        SCOPED_TRACE(referred);
        if (referred)
            m_target.Run("CREATE TABLE Ref (TitleRef VARCHAR(20) REFERENCES Child (Title))");
        m_target.Run("DELETE FROM Child");
        std::vector<std::string> whileCopied;
        StepHook::Set([&](const char* step) {
            if (std::string(step) == "clone table indexes set aside")
                whileCopied = Indexes(m_target, false);
        });
        CTransaction transaction(&m_target);
        CDatabaseCloner cloner(true);
        const CCXException e = Clone(cloner, {CTableIdRelation(kChild)}, nullptr);
        StepHook::Set(nullptr);
        ASSERT_EQ(0, e.Kind()) << e.FullText();
        ASSERT_TRUE(transaction.Commit());
        EXPECT_EQ(referred ? indexes : std::vector<std::string>(), whileCopied);
        EXPECT_EQ(indexes, Indexes(m_target, false));
        EXPECT_EQ(2500, m_target.Scalar("SELECT COUNT(*) FROM Child INDEXED BY ChildOther WHERE OtherId + 1 IS NULL"));
        _variant_t check;
        ASSERT_TRUE(m_target.ExecuteScalar("PRAGMA integrity_check", check));
        EXPECT_EQ("ok", check.ToString());
    }
}

TAVREL_ENGINE_SUITE(Cloner);

} // namespace
