// Sessions, services, the search factory, the content factories and entities and the
// transaction log of the Firebird back end on seeded repositories.
#include "legacyimport/firebird/LAnnotationImpl.h"
#include "legacyimport/firebird/LDocumentImpl.h"
#include "legacyimport/firebird/LIssueMarkImpl.h"
#include "legacyimport/firebird/LLogFactoryImpl.h"
#include "legacyimport/firebird/LServiceFactoryImpl.h"
#include "legacyimport/firebird/LSessionFactoryImpl.h"
#include "legacyimport/firebird/LSessionImpl.h"
#include "legacyimport/firebird/StatementRun.h"
#include "legacyimport/tests/support/RepositorySeed.h"
#include "platform/win/PathMap.h"
#include "repositorydb/model/QvdbException.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

namespace {

using fbtest::Ident;
using QVFC::LIdent;
using QVFC::TPtr;
using Log = FBDB::LLogFactoryImpl;

// An entity of another class gives an empty pointer, because the cast yields null; callers check
// for that before use. The result holds the entity in its own right, so the pointer passed in may
// go away.
template <class T>
TPtr<T> Made(const TPtr<QVDB::IEntity>& entity)
{
    return TPtr<T>(dynamic_cast<T*>(entity.Get()));
}

using ContentTest = fbtest::CSeededTest;

TEST_F(ContentTest, EveryKindOfThisIssueIsMadeOnceWithItsKind)
{
    // Asking twice for a kind must give the same object, not an equal one: the builder keeps each
    // factory it has made.
    for (int kind : {3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16, 17, 20}) {
        auto factory = m_builder->GetFactory(kind);
        ASSERT_TRUE(factory) << kind;
        EXPECT_EQ(kind, factory->GetKind());
        EXPECT_EQ(factory, m_builder->GetFactory(kind)) << kind;
    }
}

TEST_F(ContentTest, SessionsFoundAddedListedWithTheirGroups)
{
    m_seed->Session("0A0B0C0D0E0F1011", "Morning").Session("1A", "Evening", 1);
    m_seed->Quarrel(1, "Team").Quarrel(2, "Own", 1).Quarrel(3, "Other", 2).Quarrel(4, "Second team");
    m_seed->SessionQuarrel("0A0B0C0D0E0F1011", 1).SessionQuarrel("0A0B0C0D0E0F1011", 2);
    m_seed->SessionQuarrel("0A0B0C0D0E0F1011", 3).SessionQuarrel("0A0B0C0D0E0F1011", 4);
    auto sessions = Factory<QVDB::ISessionFactory>();
    EXPECT_EQ(2, sessions->Count());
    auto found = sessions->FindByUID(Ident("0a0b0c0d0e0f1011"));
    ASSERT_TRUE(found);
    EXPECT_EQ("Morning", found->GetName());
    EXPECT_FALSE(sessions->FindByUID(Ident("99")));

    // The group and user calls are made on the concrete class. Casting to a reference throws if
    // the entity is of another class, so no check for null is needed.
    auto& session = dynamic_cast<FBDB::LSessionImpl&>(*found);
    std::vector<QVDB::SQuarrelEntry> groups;
    session.GetQuarrels(groups);
    std::set<int> numbers;
    for (const auto& g : groups) {
        numbers.insert(g.m_ident.ToInt());
        EXPECT_EQ(0, g.m_nType);
    }
    // Groups 2 and 3, seeded with 1 and 2 as their last argument, are linked to the session but
    // not listed.
    EXPECT_EQ((std::set<int> {1, 4}), numbers);
    EXPECT_TRUE(session.RemoveQuarrel(Ident("04000000")));
    EXPECT_TRUE(session.RemoveQuarrel(Ident("04000000")));
    // Links one removed and one added leave four. Group 5 has no row of its own, and the link is
    // written all the same.
    EXPECT_TRUE(session.AddQuarrel(Ident("05000000")));
    EXPECT_EQ(4, m_seed->Number("SELECT COUNT(*) FROM QVSessionQuarrel"));
    EXPECT_TRUE(session.AddUser(Ident("0c")));
    EXPECT_TRUE(session.RemoveUser(Ident("0c")));
    EXPECT_FALSE(session.RemoveUser(Ident("0c")));
    EXPECT_TRUE(session.GetFurtherIdent().IsEmpty());
    EXPECT_FALSE(found->Store());

    auto added = Made<QVDB::ISession>(sessions->CreateEntity());
    added->GetName() = "Late";
    // Add follows the same rule as for cases: nothing is written without a wanted identifier, and
    // a taken one is returned while its row stays as it was.
    EXPECT_TRUE(sessions->Add(added, nullptr).IsEmpty());
    const LIdent existing = Ident("1a");
    EXPECT_EQ(existing, sessions->Add(added, &existing));
    EXPECT_EQ("Evening", m_seed->Text("SELECT sn_name FROM QVSession WHERE sn_uid = '1A'"));
    const LIdent fresh = Ident("00ff00ff00ff00ff");
    EXPECT_EQ(fresh, sessions->Add(added, &fresh));
    EXPECT_EQ(1, m_seed->Number("SELECT COUNT(*) FROM QVSession WHERE sn_uid = '00FF00FF00FF00FF' AND sn_closed = 0 "
                                "AND sn_name = 'Late'"));

    std::vector<FBDB::SSessionEntry> entries;
    dynamic_cast<FBDB::LSessionFactoryImpl&>(*sessions).GetSessionEntries(entries);
    EXPECT_EQ(3u, entries.size());
    for (const auto& e : entries)
        EXPECT_TRUE(e.m_business.IsEmpty());
    // One blank identifier is there beforehand and three sessions are in the table, so four shows
    // that the call appends.
    std::vector<LIdent> idents(1);
    sessions->GetSessions(idents);
    EXPECT_EQ(4u, idents.size());
    EXPECT_TRUE(found->Delete());
    EXPECT_EQ(2, sessions->Count());
}

TEST_F(ContentTest, ServicesBySearchTextWithFirstCharactersAndTheSearchFactory)
{
    m_seed->Service("O'Hara svc", "Hara", "Typed", "Stopped").Service("PLAIN", "Plain", "", "R");
    auto services = Factory<QVDB::IServiceFactory>();
    auto& impl = dynamic_cast<FBDB::LServiceFactoryImpl&>(*services);
    EXPECT_EQ(2, services->Count());
    auto found = impl.FindByUID(QVFC::LString("O'Hara svc"));
    ASSERT_TRUE(found);
    auto& service = dynamic_cast<FBDB::LServiceImpl&>(*found);
    EXPECT_EQ("O'Hara svc", service.GetTextIdent());
    EXPECT_EQ("Hara", found->GetName());
    // Only the first character of each column is kept: "Typed" gives T and "Stopped" gives S.
    EXPECT_EQ('T', service.GetType());
    EXPECT_EQ('S', service.GetState());
    EXPECT_FALSE(found->Store());
    EXPECT_FALSE(found->Delete());
    // Service identifiers are compared with their letter case, unlike the prefix searches on
    // cases. The same text wrapped in an LIdent finds the service too.
    EXPECT_FALSE(impl.FindByUID(QVFC::LString("o'hara svc")));
    EXPECT_TRUE(services->FindByUID(LIdent("O'Hara svc")));
    try {
        // The type of PLAIN is an empty text, which has no first character to take, so reading the
        // row raises instead of returning a service.
        impl.FindByUID(QVFC::LString("PLAIN"));
        ADD_FAILURE();
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ("IServiceFactory::FindByUID", e.Origin());
    }
    EXPECT_EQ("", services->GetServiceText("a", "b"));

    auto search = Factory<QVDB::ISearchFactory>();
    int runs = 0;
    // Counts every statement run, whatever its origin. Staying at 0 proves that these factories
    // answer -1 without going to the database.
    FBDB::SetRunHook([&](const char*) { ++runs; });
    EXPECT_EQ(-1, search->Count());
    EXPECT_FALSE(search->CreateEntity());
    for (int kind : {4, 7, 8, 9, 14, 15})
        EXPECT_EQ(-1, m_builder->GetFactory(kind)->Count()) << kind;
    FBDB::SetRunHook(nullptr);
    EXPECT_EQ(0, runs);
}

TEST_F(ContentTest, AnnotationAndIssueMarkAreLockedExactlyWhenTheOwnerIsOffline)
{
    // Bit 4 in the state of the owner's case-user row decides. State 4 has it, so Lock answers 1;
    // state 3 is binary 011 and lacks it, giving 0; owner 0C has no row and also gives 0.
    m_seed->CaseUser({.caseUid = "C1", .userUid = "0A", .state = 4})
        .CaseUser({.caseUid = "C1", .userUid = "0B", .state = 3});
    auto annotation = Made<FBDB::LAnnotationImpl>(Factory<QVDB::IAnnotationFactory>()->CreateEntity());
    auto mark = Made<FBDB::LIssueMarkImpl>(Factory<QVDB::IIssueMarkFactory>()->CreateEntity());
    ASSERT_TRUE(annotation);
    ASSERT_TRUE(mark);
    EXPECT_EQ(-1, annotation->GetNumber(0));
    EXPECT_EQ(-1, annotation->GetNumber(3));
    struct Row {
        const char* owner;
        int locked;
    } rows[] = {{"0a", 1}, {"0b", 0}, {"0c", 0}};
    // The user passed plays no part: the owner's row alone answers.
    LIdent passed[] = {Ident("0a"), Ident("0f")};
    for (const Row& row : rows) {
        for (LIdent& who : passed) {
            annotation->GetCaseIdent() = Ident("c1");
            annotation->GetOwnerIdent() = Ident(row.owner);
            mark->GetCaseIdent() = Ident("c1");
            mark->GetOwnerIdent() = Ident(row.owner);
            EXPECT_EQ(row.locked, annotation->Lock(who)) << row.owner;
            EXPECT_EQ(row.locked, mark->Lock(who)) << row.owner;
            EXPECT_TRUE(annotation->Unlock(who));
            EXPECT_TRUE(mark->Unlock(who));
        }
    }
    EXPECT_FALSE(annotation->Store());
    EXPECT_FALSE(annotation->Delete());
    EXPECT_FALSE(mark->Store());
    EXPECT_FALSE(mark->Delete());

    // A database failure is raised, never answered as unlocked.
    FBDB::SetRunHook([](const char*) { throw ibpp::Exception("Statement::Execute", "lost", -902, 335544726); });
    LIdent anyone = Ident("0a");
    EXPECT_THROW(annotation->Lock(anyone), QVDB::Exception);
    EXPECT_THROW(mark->Lock(anyone), QVDB::Exception);
    FBDB::SetRunHook(nullptr);
}

TEST_F(ContentTest, DocumentsFoundAndTheirFilesRead)
{
    m_seed->Document("0D0D", "AB12", "Brief.pdf", 12, "f1ng3r");
    auto documents = Factory<QVDB::IDocumentFactory>();
    EXPECT_EQ(1, documents->Count());
    EXPECT_FALSE(documents->FindByUID(Ident("0e0e")));
    // The search by name finds nothing, although a document of just that name is in the table;
    // only the search by identifier reaches it.
    EXPECT_FALSE(documents->FindDocument("Brief.pdf"));
    auto found = documents->FindByUID(Ident("0d0d"));
    ASSERT_TRUE(found);
    auto& document = dynamic_cast<FBDB::LDocumentImpl&>(*found);
    EXPECT_EQ(Ident("0d0d"), found->GetIdent());
    EXPECT_EQ("Brief.pdf", found->GetName());
    EXPECT_EQ(Ident("ab12"), document.GetTypeIdent());
    EXPECT_EQ(12, document.GetLength());
    EXPECT_EQ("f1ng3r", document.GetFingerprint());
    // The path does not come from the row. GetContents reads whatever path the caller has set,
    // which the rows below make use of.
    EXPECT_TRUE(found->GetPath().empty());
    EXPECT_FALSE(found->Store());
    EXPECT_FALSE(found->Delete());

    // The process number in the name keeps test runs going on at the same time out of each other's
    // folder.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("fbdoc-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The stream is a temporary that closes at the end of the statement, so all twelve bytes are
    // in the file before the first read.
    std::ofstream(folder / "twelve.bin") << "0123456789AB";
    PathMap::Process().SetMapping("Q:", folder.string());
    char bytes[16] = {};
    struct Row {
        std::string path;
        uint32_t offset;
        int32_t wanted;
        int32_t read;
        std::string text;
    } rows[] = {
        {(folder / "twelve.bin").string(), 10, 5, 2, "AB"},
        {(folder / "twelve.bin").string(), 0, 4, 4, "0123"},
        {"Q:\\twelve.bin", 3, 3, 3, "345"},
        {"Z:\\twelve.bin", 0, 4, 0, ""},
        {(folder / "missing.bin").string(), 0, 4, 0, ""},
        {folder.string(), 0, 4, 0, ""},
        {"", 0, 4, 0, ""},
    };
    // The length goes in as the bytes wanted and comes back as the bytes read. From offset 10 of
    // twelve bytes only 2 of the 5 wanted are left, "AB". An unmapped drive, a missing file, a
    // folder and an empty path all give 0 and no exception.
    for (const Row& row : rows) {
        found->GetPath() = row.path;
        QVDB::SDocBuffer buffer;
        buffer.m_nOffset = row.offset;
        buffer.m_nLength = row.wanted;
        buffer.m_pData = bytes;
        found->GetContents(buffer);
        EXPECT_EQ(row.read, buffer.m_nLength) << row.path << " @" << row.offset;
        // The buffer is shared by all rows and still holds earlier bytes, so only the length
        // reported is compared. The lower bound of 0 keeps a negative length from turning into a
        // huge size.
        EXPECT_EQ(row.text, std::string(bytes, static_cast<size_t>(std::max(buffer.m_nLength, 0)))) << row.path;
    }
    // The mapping belongs to the whole process and would otherwise stay for later tests, pointing
    // at a folder that is deleted next.
    PathMap::Process().RemoveMapping("Q:");
    std::filesystem::remove_all(folder);
}

TEST_F(ContentTest, NotImplementedOperationsRaiseWithTheirOrigins)
{
    auto annotations = Factory<QVDB::IAnnotationFactory>();
    auto groups = Factory<QVDB::IGroupFactory>();
    auto marks = Factory<QVDB::IIssueMarkFactory>();
    auto issues = Factory<QVDB::IIssueFactory>();
    auto log = Factory<QVDB::ILogFactory>();
    const LIdent any = Ident("01");
    // Each call must raise under its own origin. Null entities are passed to Add, so the refusal
    // has to come without looking at the entity.
    struct Row {
        const char* origin;
        std::function<void()> call;
    } rows[] = {
        {"IAnnotationFactory::FindByUID", [&] { annotations->FindByUID(any); }},
        {"IAnnotationFactory::Add", [&] { annotations->Add(nullptr, &any); }},
        {"IGroupFactory::Add", [&] { groups->Add(nullptr, &any); }},
        {"IIssueMarkFactory::Add", [&] { marks->Add(nullptr); }},
        {"IIssueFactory::Add", [&] { issues->Add(nullptr, &any); }},
        {"IIssueFactory::FindByUID", [&] { issues->FindByUID(any, any); }},
        {"ILogFactory::WriteLogEntry", [&] { log->WriteLogEntry(1, "text"); }},
    };
    for (const Row& row : rows) {
        try {
            row.call();
            ADD_FAILURE() << row.origin;
        } catch (const QVDB::Exception& e) {
            EXPECT_EQ(row.origin, e.Origin());
        }
    }
    // These calls are not refused like the ones above: they answer with an empty pointer, and
    // callers have to check for it.
    EXPECT_FALSE(groups->FindByUID(any));
    EXPECT_FALSE(marks->FindMark(any, any, any));
    EXPECT_FALSE(log->CreateEntity());
    EXPECT_EQ(nullptr, log->CreateAuditLogger(any));
    for (auto entity : {groups->CreateEntity(), issues->CreateEntity()}) {
        ASSERT_TRUE(entity);
        EXPECT_FALSE(entity->Store());
        EXPECT_FALSE(entity->Delete());
    }
}

TEST_F(ContentTest, TransactionLogRowsCarryTheColumnsTheirFlagsChoose)
{
    // The pointer returned here is gone after the statement, so the reference relies on the
    // builder keeping its factories alive.
    auto& log = dynamic_cast<Log&>(*Factory<QVDB::ILogFactory>());
    FBDB::STransactionLogEntry entry;
    entry.m_date = QVFC::LDate(2021 - 1900, 6, 4, 10, 20, 30);
    entry.m_business = Ident("0102030405060708");
    entry.m_user = Ident("0a0b0c0d");
    entry.m_case = Ident("1112131415161718");
    entry.m_strService = "ADMIN";
    entry.m_strType = "";
    entry.m_strAction = "Renamed O'Brien's case";
    entry.m_strInfo = "it's done";
    // Joining text with NULL gives NULL in SQL, so COALESCE turns each empty column into "-".
    // tx_beuid is left bare, and a row without it gives NULL for the whole expression.
    const std::string columns = "tx_beuid || '|' || COALESCE(tx_uuid, '-') || '|' || COALESCE(tx_suid, '-') || '|' || "
                                "COALESCE(tx_cuid, '-') || '|' || COALESCE(tx_type, '-') || '|' || "
                                "COALESCE(tx_action, '-') || '|' || COALESCE(tx_info, '-')";
    struct Row {
        uint32_t flags;
        const char* expected; // the columns above, NULL tx_beuid giving "(null)"
        bool ownDate;
    } rows[] = {
        {0, "(null)", false},
        {Log::eLogNoColumn, "(null)", false},
        {Log::eLogOwnDate, "(null)", true},
        {Log::eLogBusiness | Log::eLogUser | Log::eLogCase, "0102030405060708|-|-|1112131415161718|-|-|-", false},
        {Log::eLogBusiness | Log::eLogService | Log::eLogType | Log::eLogAction | Log::eLogInfo | Log::eLogOwnDate,
         "0102030405060708|-|ADMIN|-|-|Renamed O'Brien's case|it's done", true},
    };
    int n = 0;
    // Each call writes one row, even when no column is chosen. In the third case the user flag is
    // set and tx_uuid still stays NULL; in the last one the type flag is set, but the empty type
    // is stored as NULL.
    for (const Row& row : rows) {
        // Emptied for each round, so the queries below need no condition to find the entry just
        // written.
        m_seed->Exec("DELETE FROM QVTransactionLog");
        const int64_t before = QVFC::LDate().GetTime();
        log.Add(entry, row.flags);
        EXPECT_EQ(1, m_seed->Number("SELECT COUNT(*) FROM QVTransactionLog")) << n;
        EXPECT_EQ(row.expected, m_seed->Text("SELECT " + columns + " FROM QVTransactionLog")) << n;
        // Counts the seconds since 1970 as if the stored timestamp were UTC, although it holds
        // local time; the lower bound below is worked out in the same way.
        const int64_t written = m_seed->Number(
            "SELECT DATEDIFF(SECOND FROM TIMESTAMP '1970-01-01 00:00:00' TO tx_date) FROM QVTransactionLog");
        if (row.ownDate) {
            // Month 6 counts from 0 and is therefore July. Cutting at 19 characters drops the
            // fraction of a second.
            EXPECT_EQ("2021-07-04 10:20:30", m_seed->Text("SELECT SUBSTRING(CAST(tx_date AS VARCHAR(24)) FROM 1 FOR 19) "
                                                          "FROM QVTransactionLog"))
                << n;
        } else {
            // Now, in local time to the second.
            const struct tm local = QVFC::LDate(before).GetLocalTm();
            // timegm reads the local clock time as UTC. Two hours east of UTC, 10:00 UTC becomes
            // 12:00 and the result is 7200 more than before, just like the value from the query.
            const int64_t localBefore = timegm(const_cast<struct tm*>(&local));
            EXPECT_LE(localBefore, written) << n;
            // The clock is read before the write, so the stored time may be a little later; five
            // seconds are allowed for a slow run.
            EXPECT_LE(written, localBefore + 5) << n;
        }
        ++n;
    }
    EXPECT_EQ(0, m_seed->Number("SELECT COUNT(*) FROM QVTransactionLog WHERE tx_uuid IS NOT NULL OR tx_pmuid IS NOT NULL"));
}

} // namespace
