// The session-report factory and entity, the report factory's administrator audit rows, and
// the factories and entities of the kinds the repository does not keep, on every engine.
#include "platform/devkitcx/CCXAuditLogger.h"
#include "repositorydb/model/CGuid.h"
#include "repositorydb/objects/LContentFactories.h"
#include "repositorydb/objects/LMinorEntities.h"
#include "repositorydb/objects/LReportFactoryImpl.h"
#include "repositorydb/objects/LSmallFactories.h"
#include "repositorydb/objects/LWebSessionFactoryImpl.h"
#include "repositorydb/objects/LWebSessionReportFactoryImpl.h"
#include "repositorydb/objects/LWebSessionReportImpl.h"
#include "repositorydb/model/QvdbException.h"
#include "repositorydb/tests/support/GroupRoleFixture.h"

#include <fstream>

using QVFC::LIdent;
using QVFC::LString;
using QVFC::TPtr;

namespace {

// Exercises session reports, administrator audit rows and the factories whose kinds have no stored
// rows, mostly by calling a factory and then checking its answer, the table or the captured log.
// Session reports need a real session, and that session a user, so the parents are created first
// and their ids handed down. The audit factory remembers the row it added last, which makes the
// order of its calls matter. Factories without storage answer in one of two ways, with an empty
// result or with an exception that names the call, and the tests pin down which one applies. Log
// checks count lines in the fixture's sink, so earlier output can matter.
class SessionReports : public repotest::GroupRoleTest {
protected:
    TPtr<QVDB::IWebSessionReport> Report(NGDB::LWebSessionReportFactoryImpl& factory, const std::string& session,
                                         const char* guid, int type)
    {
        TPtr<QVDB::IEntity> entity = factory.CreateEntity();
        TPtr<QVDB::IWebSessionReport> report(dynamic_cast<QVDB::IWebSessionReport*>(entity.Get()));
        report->GetSessionId() = session;
        report->GetReportGuid() = guid;
        // The setters work through references and fill the entity in memory; no row exists until
        // the caller passes the report to Add.
        report->GetReportType() = type;
        return report;
    }
};

TEST_P(SessionReports, AddListTypeAndDelete)
{
    TPtr<NGDB::LWebSessionReportFactoryImpl> factory(new NGDB::LWebSessionReportFactoryImpl(m_pDatabase));
    EXPECT_EQ(24, factory->GetKind());
    // Reports belong to session rows, and those to users.
    TPtr<NGDB::LWebSessionFactoryImpl> sessions(new NGDB::LWebSessionFactoryImpl(m_pDatabase));
    const int32_t user = repotest::AddUser(m_db, "reader");
    auto session = [&] {
        TPtr<QVDB::IEntity> entity = sessions->CreateEntity();
        TPtr<QVDB::IWebSession> added(dynamic_cast<QVDB::IWebSession*>(entity.Get()));
        added->GetUserId() = static_cast<unsigned long>(user);
        const LIdent id = sessions->Add(added);
        // The text is built from pointer and length, so it does not rely on a terminating zero in
        // the identifier's data.
        return std::string(id.GetData(), static_cast<size_t>(id.GetLength()));
    };
    const std::string a = session(), b = session();
    TPtr<QVDB::IWebSessionReport> first = Report(*factory, a, "r-1", 3);
    const LIdent id = factory->Add(first);
    ASSERT_FALSE(id.IsEmpty());
    EXPECT_EQ(id, first->GetIdent());
    ASSERT_FALSE(factory->Add(Report(*factory, a, "r-2", 4)).IsEmpty());
    ASSERT_FALSE(factory->Add(Report(*factory, b, "r-3", 3)).IsEmpty());
    // A report for a session that does not exist is refused with an empty identifier, and the
    // count of 3 below shows that it left no row.
    EXPECT_TRUE(factory->Add(Report(*factory, "it's no session", "r-4", 3)).IsEmpty());
    EXPECT_EQ(3, factory->Count());

    std::vector<QVDB::SWebSessionReportEntry> list;
    factory->GetReports(list, LString(a));
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(id, list[0].m_ident);
    EXPECT_EQ(a, list[0].m_strSessionId); // in the form the session ids are handed out
    EXPECT_EQ("r-1", list[0].m_strReportGuid);
    EXPECT_EQ(3, list[0].m_nReportType);
    // The list is not cleared: the two reports already in it stay in front, and the one of type 4
    // becomes entry 2.
    factory->GetReportsOfType(list, LString(a), 4);
    ASSERT_EQ(3u, list.size());
    EXPECT_EQ("r-2", list[2].m_strReportGuid);
    factory->GetReportsOfType(list, LString(a), 9);
    // The quotes are part of the session id being looked for, so no session matches and the list
    // keeps its three entries. The call above, with a type that no report has, adds nothing
    // either.
    factory->GetReports(list, LString("x' OR '1'='1"));
    EXPECT_EQ(3u, list.size());
    EXPECT_EQ(4, factory->GetReportType(LString(a), LString("r-2")));
    // The report r-3 exists but belongs to the other session. The lookup needs session and guid to
    // match together, and -1 stands for not found.
    EXPECT_EQ(-1, factory->GetReportType(LString(a), LString("r-3")));

    // A report's store changes its own row only.
    first->GetReportGuid() = "r-1b";
    first->GetReportType() = 7;
    EXPECT_TRUE(first->Store());
    EXPECT_EQ(7, factory->GetReportType(LString(a), LString("r-1b")));
    EXPECT_EQ(3, factory->GetReportType(LString(b), LString("r-3")));

    // This removes both reports of the first session, the renamed one included, and leaves the
    // single report of the second.
    factory->DeleteReports(LString(a));
    EXPECT_EQ(1, factory->Count());
    list.clear();
    factory->GetReports(list, LString(a));
    EXPECT_TRUE(list.empty());
    TPtr<QVDB::IWebSessionReport> last = Report(*factory, b, "r-3", 3);
    factory->GetReports(list, LString(b));
    ASSERT_EQ(1u, list.size());
    // This entity was never passed to Add, so it has no identifier of its own. Taking over the
    // listed one is enough for Delete to reach the stored row.
    last->GetIdent() = list[0].m_ident;
    EXPECT_TRUE(last->Delete());
    EXPECT_EQ(0, factory->Count());
}

TEST_P(SessionReports, ReportFactoryWritesAndRenamesItsLastRow)
{
    TPtr<NGDB::LReportFactoryImpl> factory(new NGDB::LReportFactoryImpl(m_pDatabase));
    EXPECT_EQ(25, factory->GetKind());
    EXPECT_EQ(0, factory->Count());
    EXPECT_FALSE(factory->CreateEntity());
    const long session = AddSession(repotest::AddUser(m_db, "mover"), "PC");
    QVDB::SAdminAuditEntry entry;
    entry.m_session = LIdent(static_cast<int>(session));
    // The event travels as text but has to hold the category's number, so the number is looked up
    // by short name instead of being written into the test.
    entry.m_strEvent = std::to_string(Scalar("SELECT EC_ID FROM QVEVENTCATEGORY WHERE EC_SNAME = 'CADD'"));
    entry.m_strAffected = "first";
    entry.m_strModified = "changed";
    entry.m_strCaseName = "O'Brien's case";
    entry.m_strUserName = "mover";
    ASSERT_TRUE(factory->AddAdminAudit(entry));
    const long firstRow = Scalar("SELECT max(AA_UID) FROM QVAUDITADMIN");
    // The factory's last id must be that of the row just written, since the rename further down
    // has no other way to find its row.
    EXPECT_EQ(static_cast<uint32_t>(firstRow), factory->GetLastAddedId());
    entry.m_strAffected = "second";
    ASSERT_TRUE(factory->AddAdminAudit(entry));
    const long secondRow = Scalar("SELECT max(AA_UID) FROM QVAUDITADMIN");

    entry.m_strAffected = "renamed";
    // The entry carries no row number. The factory changes the row it added last, so after two
    // additions the second is renamed and the first keeps its text.
    EXPECT_TRUE(factory->UpdateAdminAuditItemName(entry));
    auto item = [&](long row) {
        return Text("SELECT AA_ITEMAFCT_NAME FROM QVAUDITADMIN WHERE AA_UID = " + std::to_string(row));
    };
    EXPECT_EQ("first", item(firstRow));
    EXPECT_EQ("renamed", item(secondRow));
    const std::string row = " FROM QVAUDITADMIN WHERE AA_UID = " + std::to_string(secondRow);
    EXPECT_EQ("O'Brien's case", Text("SELECT AA_CNAME" + row));
    // The comment is not taken from the entry; the factory writes a fixed text of its own. The
    // last check of this test uses that text to count the rows this factory wrote.
    EXPECT_EQ("Ferrowin", Text("SELECT AA_COMMENT" + row));
    EXPECT_EQ(0, Scalar("SELECT AA_ID" + row));
    EXPECT_EQ(session, Scalar("SELECT AA_ASUID" + row));
    // The entry was given no date here, yet the stored row must have one.
    EXPECT_EQ(1, Scalar("SELECT count(*)" + row + " AND AA_MOD_DATE IS NOT NULL"));

    // An event that is no category number is refused on every engine, and writes nothing.
    entry.m_strEvent = "CADD";
    // This is the short name of the category whose number was accepted above, so the refusal is
    // due to the form of the value and not to an unknown event.
    EXPECT_FALSE(factory->AddAdminAudit(entry));
    EXPECT_EQ(2, Scalar("SELECT count(*) FROM QVAUDITADMIN WHERE AA_COMMENT = 'Ferrowin'"));
}

TEST_P(SessionReports, KindsTheRepositoryDoesNotKeep)
{
    TPtr<QVDB::IFactory> factories[] = {
        new NGDB::LTranscriptFactoryImpl(m_pDatabase), new NGDB::LDocumentFactoryImpl(m_pDatabase),
        new NGDB::LIssueFactoryImpl(m_pDatabase),      new NGDB::LAnnotationFactoryImpl(m_pDatabase),
        new NGDB::LIssueMarkFactoryImpl(m_pDatabase),  new NGDB::LSessionFactoryImpl(m_pDatabase),
        new NGDB::LServiceFactoryImpl(m_pDatabase),    new NGDB::LSearchFactoryImpl(m_pDatabase),
        new NGDB::LGroupFactoryImpl(m_pDatabase),      new NGDB::LLogFactoryImpl(m_pDatabase),
        new NGDB::LDocTypeFactoryImpl(m_pDatabase)};
    // The two arrays below run parallel to the factories: position i holds the kind and whether
    // CreateEntity returns an object. A factory inserted above needs its entry at the same
    // position in both.
    const int kinds[] = {4, 5, 7, 8, 9, 10, 12, 13, 14, 15, 20};
    const bool entities[] = {true, true, true, true, true, true, true, false, true, false, false};
    for (size_t i = 0; i < std::size(factories); ++i) {
        EXPECT_EQ(kinds[i], factories[i]->GetKind());
        // The count is -1, not 0, which keeps a kind without storage apart from an empty table
        // such as the one the report factory counts.
        EXPECT_EQ(-1, factories[i]->Count()) << kinds[i];
        // The count is taken anew for each factory, after all of them exist, so the one extra
        // reference seen below can only come from the entity.
        const long references = m_pDatabase->GetRefCount();
        TPtr<QVDB::IEntity> entity = factories[i]->CreateEntity();
        EXPECT_EQ(entities[i], static_cast<bool>(entity)) << kinds[i];
        if (entity) {
            EXPECT_TRUE(entity->GetIdent().IsEmpty());
            EXPECT_EQ(references + 1, m_pDatabase->GetRefCount()); // each entity holds the database
            EXPECT_FALSE(entity->Store());
            EXPECT_FALSE(entity->Delete());
            // The first entity is still held here, so its address cannot be reused, and a
            // different pointer proves that a new object was made.
            EXPECT_NE(entity, factories[i]->CreateEntity());
        }
    }

    // Runs a call that must throw. Returning normally is recorded as a failure, and the
    // exception's origin must name the interface and method, so that one unimplemented call is not
    // mistaken for another. An exception of a different type is not caught here and ends the test.
    auto notImplemented = [](const char* origin, auto&& call) {
        try {
            call();
            ADD_FAILURE() << origin;
        } catch (const QVDB::Exception& e) {
            EXPECT_EQ(origin, e.Origin());
        }
    };
    const LIdent any(5);
    notImplemented("IIssueFactory::Add", [&] { NGDB::LIssueFactoryImpl(m_pDatabase).Add({}, nullptr); });
    notImplemented("IIssueFactory::FindByUID", [&] { NGDB::LIssueFactoryImpl(m_pDatabase).FindByUID(any, any); });
    notImplemented("IAnnotationFactory::FindByUID", [&] { NGDB::LAnnotationFactoryImpl(m_pDatabase).FindByUID(any); });
    notImplemented("IAnnotationFactory::Add", [&] { NGDB::LAnnotationFactoryImpl(m_pDatabase).Add({}, nullptr); });
    notImplemented("IIssueMarkFactory::Add", [&] { NGDB::LIssueMarkFactoryImpl(m_pDatabase).Add({}); });
    // The sink is emptied so that the single error line counted afterwards belongs to the group
    // factory's Add alone.
    m_sink->Clear();
    notImplemented("IGroupFactory::Add", [&] { NGDB::LGroupFactoryImpl(m_pDatabase).Add({}, nullptr); });
    EXPECT_EQ(1, LinesWith("groupfact", CXLOG_ERROR));

    // From here on the calls must not throw: a missing object comes back as a null pointer, a
    // refused Add as an empty identifier, and a missing text as an empty string.
    EXPECT_TRUE(NGDB::LTranscriptFactoryImpl(m_pDatabase).Add({}, nullptr).IsEmpty());
    EXPECT_FALSE(NGDB::LTranscriptFactoryImpl(m_pDatabase).FindByUID(any));
    EXPECT_FALSE(NGDB::LDocumentFactoryImpl(m_pDatabase).FindDocument(LString("x")));
    EXPECT_FALSE(NGDB::LIssueMarkFactoryImpl(m_pDatabase).FindMark(any, any, any));
    EXPECT_FALSE(NGDB::LSessionFactoryImpl(m_pDatabase).FindByUID(any));
    EXPECT_TRUE(NGDB::LSessionFactoryImpl(m_pDatabase).Add({}, nullptr).IsEmpty());
    EXPECT_TRUE(NGDB::LSessionFactoryImpl(m_pDatabase).Add({}, &any).IsEmpty());
    EXPECT_FALSE(NGDB::LServiceFactoryImpl(m_pDatabase).FindByUID(any));
    EXPECT_TRUE(NGDB::LServiceFactoryImpl(m_pDatabase).GetServiceText(LString("a"), LString("b")).empty());
    EXPECT_FALSE(NGDB::LGroupFactoryImpl(m_pDatabase).FindByUID(any));
    NGDB::LTranscriptImpl transcript(m_pDatabase);
    EXPECT_FALSE(transcript.GetDocument());
}

TEST_P(SessionReports, DocumentContentsAndOfflineOwners)
{
    const std::string path = Temp() + "/doc.bin";
    // The stream is a temporary, so it is closed at the end of this statement and the ten bytes
    // are in the file before the first read.
    std::ofstream(path) << "0123456789";
    NGDB::LDocumentImpl document(m_pDatabase);
    document.GetPath() = path;
    char bytes[8] = {};
    struct {
        uint32_t offset;
        int32_t wanted, got;
        // The length goes in as the number of bytes wanted and comes out as the number read.
        // Offset 6 with 8 wanted gives 4, as the file ends after "6789"; offset 10 is exactly the
        // end and 50 lies past it, and both give 0.
        const char* text;
    } reads[] = {{0, 4, 4, "0123"}, {6, 8, 4, "6789"}, {10, 4, 0, ""}, {50, 4, 0, ""}};
    for (const auto& r : reads) {
        QVDB::SDocBuffer buffer;
        // Clearing the buffer keeps bytes of the previous read from passing as the result of this
        // one.
        std::fill(std::begin(bytes), std::end(bytes), 0);
        buffer.m_nOffset = r.offset;
        buffer.m_nLength = r.wanted;
        buffer.m_pData = bytes;
        document.GetContents(buffer);
        EXPECT_EQ(r.got, buffer.m_nLength) << r.offset;
        // The string is cut to the returned length because the data has no terminator of its own;
        // the lower bound keeps a negative length from turning into a huge size.
        EXPECT_EQ(r.text, std::string(bytes, static_cast<size_t>(std::max(0, buffer.m_nLength))));
    }
    document.GetPath() = path + ".missing";
    QVDB::SDocBuffer missing;
    missing.m_nLength = 4;
    missing.m_pData = bytes;
    document.GetContents(missing);
    // A file that cannot be opened gives length 0 just like a read past the end; the error line in
    // the log is what tells the two apart.
    EXPECT_EQ(0, missing.m_nLength);
    EXPECT_EQ(1, LinesWith("Unable to open file!", CXLOG_ERROR));

    const int32_t owner = repotest::AddUser(m_db, "owner");
    const int32_t caseId = repotest::AddCase(m_db, repotest::AddBusiness(m_db));
    NGDB::LAnnotationImpl annotation(m_pDatabase, LIdent(77));
    annotation.GetCaseIdent() = LIdent(caseId);
    annotation.GetOwnerIdent() = LIdent(owner);
    EXPECT_EQ(-1, annotation.GetNumber(0));
    NGDB::LIssueMarkImpl mark(m_pDatabase);
    mark.GetCaseIdent() = LIdent(caseId);
    mark.GetOwnerIdent() = LIdent(owner);
    LIdent user(1);
    EXPECT_EQ(0, annotation.Lock(user)); // no case-user row
    EXPECT_EQ(0, mark.Lock(user));
    for (int32_t state : {1, 4, 12}) {
        // The old row is deleted first, so the state under test is the only one Lock can find.
        Exec("DELETE FROM QVCASEUSER");
        Exec("INSERT INTO QVCASEUSER (CU_CUID, CU_UUID, CU_DATE, CU_STATE) VALUES (" + std::to_string(caseId) + ", " +
             std::to_string(owner) + ", 0, " + std::to_string(state) + ")");
        // Bit 4 alone decides the expected answer: state 1 lacks it and gives 0, while 4 and 12,
        // which is 8 | 4, give 1. The row is the owner's, not that of the user passed to Lock.
        const int offline = (state & 4) ? 1 : 0;
        EXPECT_EQ(offline, annotation.Lock(user)) << state;
        EXPECT_EQ(offline, mark.Lock(user)) << state;
    }
    // The last state tried was 12, so Unlock reports success while the owner's row still has bit 4
    // set.
    EXPECT_TRUE(annotation.Unlock(user));
    EXPECT_TRUE(mark.Unlock(user));
}

TEST_P(SessionReports, AuditLoggerOfTheLogFactory)
{
    TPtr<NGDB::LLogFactoryImpl> factory(new NGDB::LLogFactoryImpl(m_pDatabase));
    IAuditLogger* logger = factory->CreateAuditLogger(LIdent(42));
    ASSERT_TRUE(logger);
    CAuditLoggerInstance::Start(logger);
    EXPECT_TRUE(CAuditLoggerInstance::IsStarted());
    // Starting the logger writes no such line; it appears at Stop, once, because no audit session
    // was opened in between. Counting before and after ties the message to the stop.
    EXPECT_EQ(0, LinesWith("A session was never opened"));
    CAuditLoggerInstance::Stop();
    EXPECT_FALSE(CAuditLoggerInstance::IsStarted());
    EXPECT_EQ(1, LinesWith("A session was never opened", CXLOG_INFO));
}

// The suite is named inside the unnamed namespace, where its class is declared; the tests above
// run only for a suite that is instantiated.
TAVREL_ENGINE_SUITE(SessionReports);

} // namespace
