// Identities and businesses of the Firebird back end on repositories of the test schema: the
// counters of the repository row, the business factory and the business entity.
#include "legacyimport/firebird/LBusinessFactoryImpl.h"
#include "legacyimport/firebird/LBusinessImpl.h"
#include "legacyimport/firebird/LFactoryBuilderImpl.h"
#include "legacyimport/firebird/LIdentFactoryImpl.h"
#include "legacyimport/tests/support/RepositorySeed.h"
#include "platform/ibpp/tests/support/FirebirdTestRun.h"
#include "repositorydb/model/QvdbException.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

using QVFC::LIdent;
using QVFC::TPtr;

// Adjacent string literals are joined at compile time, so TAVREL_SOURCE_ROOT must expand to a
// quoted literal. Only the two-process test loads this script itself; the fixture gets its
// database from CRepositorySeed.
const std::string kSchema = TAVREL_SOURCE_ROOT "/legacyimport/tests/firebird/data/qv-schema.sql";

// Gives the identifier whose stored text is the same digits: a business added under Hex("05") is
// found in SQL as be_uid = '05'. This lets a test mix factory calls and raw SQL on one row.
LIdent Hex(const char* text)
{
    LIdent ident;
    ident.AssignHex(text);
    return ident;
}

// Each test gets its own seed, builder and factories. The factories under test work through the
// builder's connection settings, while Exec, Count and Text go straight to m_db, so expectations
// are checked against stored rows and not only against what the factories return.
class BusinessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip or a failed ASSERT in SetUp also keeps the test body from running, so the tests
        // may use the factory pointers without checking them.
        if (!ibpptest::FindFirebirdRun())
            GTEST_SKIP() << "no Firebird run folder (fb-fixture)";
        m_seed = std::make_unique<fbtest::CRepositorySeed>();
        m_db = m_seed->Database();
        m_connect.m_strDBName = m_db->DatabaseName();
        m_connect.m_strUserName = ibpptest::kUser;
        m_builder = TPtr<QVDB::IFactoryBuilder>(new FBDB::LFactoryBuilderImpl(&m_connect));
        ASSERT_TRUE(m_builder->Init(nullptr, nullptr, false));
        // Alloc is called on the concrete class, hence the cast. A factory of another type would
        // give null here and stop at the ASSERT below.
        m_idents = TPtr<FBDB::LIdentFactoryImpl>(dynamic_cast<FBDB::LIdentFactoryImpl*>(m_builder->GetFactory(0).Get()));
        m_businesses = m_builder->GetFactoryOf<QVDB::IBusinessFactory>();
        ASSERT_TRUE(m_idents);
        ASSERT_TRUE(m_businesses);
    }

    // Commits before returning, so that the factories, which run in transactions of their own, can
    // see the change.
    void Exec(const std::string& sql)
    {
        auto tr = ibpp::TransactionFactory(m_db);
        tr->Start();
        ibpp::StatementFactory(m_db, tr)->ExecuteImmediate(sql);
        tr->Commit();
    }

    // Opens a new transaction on each call and so sees what was committed before it. The result
    // stays -1 when no row comes back, which can't be mistaken for a count of zero.
    int Count(const std::string& sql)
    {
        auto tr = ibpp::TransactionFactory(m_db, ibpp::AccessMode::ReadOnly);
        tr->Start();
        auto st = ibpp::StatementFactory(m_db, tr);
        st->Execute(sql);
        int32_t n = -1;
        if (st->Fetch())
            st->Get(1, n);
        return n;
    }

    // Reads the first column of the first row only. "(none)" marks a query without rows and keeps
    // that apart from an empty string in the column.
    std::string Text(const std::string& sql)
    {
        auto tr = ibpp::TransactionFactory(m_db, ibpp::AccessMode::ReadOnly);
        tr->Start();
        auto st = ibpp::StatementFactory(m_db, tr);
        st->Execute(sql);
        std::string value = "(none)";
        if (st->Fetch())
            st->Get(1, value);
        return value;
    }

    // Builds an entity in memory only; nothing is stored until a test passes it to Add or
    // UpdateBusiness. Leaving out the display name gives an empty one, which the add test relies
    // on.
    TPtr<QVDB::IBusiness> NewBusiness(const char* name, const char* display = "")
    {
        auto entity = m_businesses->CreateEntity();
        TPtr<QVDB::IBusiness> business(dynamic_cast<QVDB::IBusiness*>(entity.Get()));
        // The getters return references, so assigning to them is how the fields are set.
        business->GetName() = name;
        business->GetDisplayName() = display;
        business->GetType() = 'F';
        business->GetBillable() = 'N';
        return business;
    }

    std::unique_ptr<fbtest::CRepositorySeed> m_seed;
    ibpp::DatabasePtr m_db;
    // The builder is given the address of this object, so it is declared ahead of m_builder and
    // destroyed after it.
    QVDB::SConnect m_connect{QVDB::SConnect::eConnectFirebird};
    TPtr<QVDB::IFactoryBuilder> m_builder;
    TPtr<FBDB::LIdentFactoryImpl> m_idents;
    TPtr<QVDB::IBusinessFactory> m_businesses;
};

TEST_F(BusinessTest, FactoriesAreMadeOnceByKind)
{
    // The number passed to GetFactory is the kind the factory reports: 0 for identifiers, 1 for
    // businesses.
    EXPECT_EQ(m_builder->GetFactory(1), m_builder->GetFactory(1));
    EXPECT_EQ(m_builder->GetFactory(0), m_builder->GetFactory(0));
    EXPECT_EQ(0, m_builder->GetFactory(0)->GetKind());
    EXPECT_EQ(1, m_businesses->GetKind());
}

TEST_F(BusinessTest, AllocAdvancesAndStoresEachCounter)
{
    // The last byte stays fixed for each counter and the number ahead of it rises by one: 01AA,
    // then 02AA. Other kinds keep separate counters, so Alloc(1) still starts at 01BB after two
    // calls of Alloc(2).
    EXPECT_EQ(Hex("0000000000000001AA").ToHexString(), m_idents->Alloc(2).ToHexString());
    EXPECT_EQ(Hex("0000000000000002AA").ToHexString(), m_idents->Alloc(2).ToHexString());
    // The row holds the identifier last handed out, not the next one.
    EXPECT_EQ("0000000000000002AA", Text("SELECT r_uuid FROM QVRepository"));
    EXPECT_EQ(Hex("0000000000000001BB").ToHexString(), m_idents->Alloc(1).ToHexString());
    EXPECT_EQ(Hex("0000000000000100CC").ToHexString(), m_idents->Alloc(3).ToHexString());
    EXPECT_EQ(Hex("0000000000000001DD").ToHexString(), m_idents->Alloc(10).ToHexString());
    EXPECT_EQ("0000000000000001DD", Text("SELECT r_snuid FROM QVRepository"));

    // Inside the handle's transaction the counter is committed all the same.
    m_builder->BeginTransaction();
    // The counter goes from 02AA to 03AA and stays there after the rollback. A caller that rolls
    // back leaves a gap in the numbers, but its identifier is not handed out again.
    m_idents->Alloc(2);
    m_builder->RollbackTransaction();
    EXPECT_EQ("0000000000000003AA", Text("SELECT r_uuid FROM QVRepository"));
}

TEST_F(BusinessTest, AllocRefusesBadCountersAndAMissingRow)
{
    // The values are pasted into the SQL as they stand, so text carries its own quotes and NULL
    // has none. The last one has eight hex digits where a working counter has eighteen; it is
    // refused with the same code and message as a missing value.
    struct Case {
        const char* value;
        int32_t code;
    } cases[] = {{"NULL", 19}, {"''", 19}, {"'01020304'", 19}};
    for (const Case& c : cases) {
        Exec(std::string("UPDATE QVRepository SET r_uuid = ") + c.value);
        try {
            m_idents->Alloc(2);
            // Reached only when Alloc did not throw. The failure is not fatal, so the remaining
            // values are still tried.
            ADD_FAILURE() << c.value;
        } catch (const QVDB::Exception& e) {
            EXPECT_EQ(c.code, e.ErrorCode()) << c.value;
            EXPECT_EQ("Unexpected NULL in UID field", e.Info());
        }
    }
    // Without a row the error differs from that of a bad counter: code 8, with the origin naming
    // the call.
    Exec("DELETE FROM QVRepository");
    try {
        m_idents->Alloc(2);
        ADD_FAILURE();
    } catch (const QVDB::Exception& e) {
        EXPECT_EQ(8, e.ErrorCode());
        EXPECT_EQ("IIdentFactory::Alloc", e.Origin());
    }
}

// Two programs allocating user identifiers at once never receive the same one. The workers are
// made before this process first calls the client.
TEST(FirebirdIdentityProcesses, TwoProcessesNeverReceiveOneIdentifier)
{
    if (!ibpptest::FindFirebirdRun())
        GTEST_SKIP() << "no Firebird run folder (fb-fixture)";
    constexpr int kEach = 1000;
    // Runs in the worker process with the database path it is sent. Connection, builder and
    // factory are all made inside, so the two workers share nothing but the database.
    const auto work = [](const std::string& path) {
        QVDB::SConnect connect(QVDB::SConnect::eConnectFirebird);
        connect.m_strDBName = path;
        connect.m_strUserName = ibpptest::kUser;
        std::string out;
        try {
            TPtr<QVDB::IFactoryBuilder> builder(new FBDB::LFactoryBuilderImpl(&connect));
            builder->Init(nullptr, nullptr, false);
            auto* factory = dynamic_cast<FBDB::LIdentFactoryImpl*>(builder->GetFactory(0).Get());
            for (int n = 0; n < kEach; ++n)
                out += factory->Alloc(2).ToHexString() + "\n";
        } catch (const QVDB::Exception& e) {
            // An exception can't cross the process boundary, so it travels as a line of text that
            // the parent looks for. Identifiers allocated before it stay in the output.
            out += "error " + e.Info() + "\n";
        }
        return out;
    };
    ibpptest::ForkedWorker first(work);
    ibpptest::ForkedWorker second(work);
    auto db = ibpptest::DatabaseFromScript(kSchema, "repository.fdb");
    auto tr = ibpp::TransactionFactory(db);
    tr->Start();
    ibpp::StatementFactory(db, tr)->ExecuteImmediate(
        "INSERT INTO QVRepository (r_uid, r_version, r_uuid) VALUES ('0A', 1.1, '000000000000000001')");
    tr->Commit();
    // The path goes out only after the repository row is committed, since Alloc fails without it.
    // Both workers are started before either result is read, so that their allocations can
    // overlap.
    first.Send(db->DatabaseName());
    second.Send(db->DatabaseName());
    std::set<std::string> seen;
    int total = 0;
    for (ibpptest::ForkedWorker* worker : {&first, &second}) {
        const std::string all = worker->Result();
        size_t start = 0;
        // Takes only lines closed by a newline. A worker that fails on its 501st call yields 501
        // lines, the last of them the error.
        for (size_t end; (end = all.find('\n', start)) != std::string::npos; start = end + 1) {
            const std::string line = all.substr(start, end - start);
            EXPECT_EQ(std::string::npos, line.find("error")) << line;
            seen.insert(line);
            ++total;
        }
    }
    // The total shows that both workers finished, and the set shows that no value came twice. One
    // shared identifier would give 2000 lines but 1999 distinct values.
    EXPECT_EQ(2 * kEach, total);
    EXPECT_EQ(static_cast<size_t>(2 * kEach), seen.size());
}

TEST_F(BusinessTest, AddFindCountAndList)
{
    EXPECT_EQ(0, m_businesses->Count());
    // A null business is answered with an empty identifier, not an exception.
    EXPECT_TRUE(m_businesses->Add(nullptr, nullptr).IsEmpty());
    const LIdent firm = Hex("0000000000000001BB");
    auto business = NewBusiness("Harrow & Pike");
    business->GetCity() = "Leeds";
    EXPECT_EQ(firm, m_businesses->Add(business, &firm));
    EXPECT_EQ(1, m_businesses->Count());
    // Never set: the display name is the name.
    EXPECT_EQ("Harrow & Pike", Text("SELECT be_displayname FROM QVBusinessEntity"));

    auto other = NewBusiness("Other name", "Other display");
    // Adding under an identifier already in use returns that identifier and leaves the stored row
    // as it was.
    EXPECT_EQ(firm, m_businesses->Add(other, &firm));
    EXPECT_EQ(1, m_businesses->Count());
    EXPECT_EQ("Harrow & Pike", Text("SELECT be_name FROM QVBusinessEntity"));

    auto found = m_businesses->FindByUID(firm);
    ASSERT_TRUE(found);
    EXPECT_EQ(firm, found->GetIdent());
    EXPECT_EQ("Leeds", found->GetCity());
    EXPECT_EQ('F', found->GetType());
    EXPECT_EQ('N', found->GetBillable());
    EXPECT_FALSE(m_businesses->FindByUID(Hex("0102")));

    // Written by SQL to get an empty name beside a filled display name. On loading, the display
    // name then stands in for the name, the reverse of what Add does.
    Exec("INSERT INTO QVBusinessEntity (be_uid, be_name, be_displayname) VALUES ('0C', '', 'Shown name')");
    auto unnamed = m_businesses->FindByUID(Hex("0C"));
    ASSERT_TRUE(unnamed);
    EXPECT_EQ("Shown name", unnamed->GetName());

    // Starts with one entry to show that GetBusinesses appends and does not clear: 1 + 2 gives 3.
    // The two names are compared as a set because their order is not fixed.
    std::vector<QVDB::SBusinessEntry> list(1);
    m_businesses->GetBusinesses(list);
    ASSERT_EQ(3u, list.size());
    std::set<std::string> names{list[1].m_strDisplayName, list[2].m_strDisplayName};
    EXPECT_EQ((std::set<std::string>{"Harrow & Pike", "Shown name"}), names);
}

TEST_F(BusinessTest, MergeMovesEverythingToTheTarget)
{
    const LIdent source = Hex("05");
    const LIdent target = Hex("06");
    m_businesses->Add(NewBusiness("Source"), &source);
    Exec("INSERT INTO QVBusinessEntityUser VALUES ('05', 'A1')");
    Exec("INSERT INTO QVBusinessEntityUser VALUES ('05', 'A2')");
    Exec("INSERT INTO QVBusinessEntityUser VALUES ('06', 'A2')");  // a member of both
    Exec("INSERT INTO QVBusinessUserRole VALUES ('05', 'A1', 3)");
    Exec("INSERT INTO QVCase (c_uid, c_beuid) VALUES ('C1', '05')");
    Exec("INSERT INTO QVSession (sn_uid, sn_beuid) VALUES ('S1', '05')");
    Exec("INSERT INTO QVTransactionLog (tx_uid, tx_beuid) VALUES (1, '05')");

    // No business '06' exists yet, only a member row, so the merge also has to create the target
    // from the entity passed in.
    m_businesses->UpdateBusiness(source, target, NewBusiness("Target"));

    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM QVBusinessEntity WHERE be_uid = '05'"));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM QVBusinessEntity WHERE be_uid = '06'"));
    EXPECT_EQ(0, Count("SELECT COUNT(*) FROM QVBusinessEntityUser WHERE beu_beuid = '05'"));
    // Source members A1 and A2 join a target that already has A2, which makes two rows, not three.
    EXPECT_EQ(2, Count("SELECT COUNT(*) FROM QVBusinessEntityUser WHERE beu_beuid = '06'"));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM QVBusinessUserRole WHERE bur_beuid = '06'"));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM QVCase WHERE c_beuid = '06'"));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM QVSession WHERE sn_beuid = '06'"));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM QVTransactionLog WHERE tx_beuid = '06'"));

    // A failing step leaves all of it undone.
    m_businesses->Add(NewBusiness("Third"), &source);
    Exec("INSERT INTO QVCase (c_uid, c_beuid) VALUES ('C2', '05')");
    // Makes moving a session to '07' fail while rows under '05' remain valid, so the merge below
    // breaks off at the sessions.
    Exec("ALTER TABLE QVSession ADD CONSTRAINT no_merge CHECK (sn_beuid <> '07')");
    Exec("INSERT INTO QVSession (sn_uid, sn_beuid) VALUES ('S2', '05')");
    EXPECT_THROW(m_businesses->UpdateBusiness(source, Hex("07"), NewBusiness("Blocked")), QVDB::Exception);
    // C1 moved to '06' in the first merge, so the one case counted here is C2, still with its old
    // business.
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM QVCase WHERE c_beuid = '05'"));
    EXPECT_EQ(1, Count("SELECT COUNT(*) FROM QVBusinessEntity WHERE be_uid = '05'"));
}

TEST_F(BusinessTest, EntityListsItsUsers)
{
    const LIdent firm = Hex("05");
    m_businesses->Add(NewBusiness("Firm"), &firm);
    auto business = m_businesses->FindByUID(firm);
    ASSERT_TRUE(business);
    std::vector<QVDB::SUserEntry> none;
    business->GetUsers(none);
    EXPECT_TRUE(none.empty());

    // The shown name joins first and last name with a space, leaves out an empty part without a
    // stray space, and falls back to the e-mail when both parts are blank, as for A3.
    struct Case {
        const char* uid;
        const char* first;
        const char* last;
        const char* email;
        const char* shown;
    } cases[] = {
        {"A1", "Ada", "Lowe", "ada@firm", "Ada Lowe"},
        {"A2", "", "Lowe", "x@firm", "Lowe"},
        {"A3", "  ", " ", "blank@firm", "blank@firm"},
        {"A4", "Bo", "", "bo@firm", "Bo"},
    };
    for (const Case& c : cases) {
        Exec(std::string("INSERT INTO QVUser (u_uid, u_firstname, u_lastname, u_email) VALUES ('") + c.uid + "', '" +
             c.first + "', '" + c.last + "', '" + c.email + "')");
        EXPECT_TRUE(business->AddUser(Hex(c.uid)));
    }
    // GetUsers appends as well: one entry already there plus four users gives five, and the search
    // below starts at index 1.
    std::vector<QVDB::SUserEntry> list(1);
    business->GetUsers(list);
    ASSERT_EQ(5u, list.size());
    for (const Case& c : cases) {
        bool listed = false;
        for (size_t i = 1; i < list.size(); ++i)
            if (list[i].m_ident == Hex(c.uid)) {
                listed = true;
                EXPECT_EQ(c.shown, list[i].m_strName) << c.uid;
                EXPECT_EQ(-1, list[i].m_nNumber);
            }
        EXPECT_TRUE(listed) << c.uid;
    }

    // Once per granting role; the permission of no role lists nobody.
    Exec("INSERT INTO QVBusinessUserRole VALUES ('05', 'A1', 3)");
    Exec("INSERT INTO QVBusinessUserRole VALUES ('05', 'A1', 4)");
    Exec("INSERT INTO QVBusinessUserRole VALUES ('05', 'A2', 5)");
    Exec("INSERT INTO QVRolePermission VALUES (3, 'SVC', 'PERM', 0)");
    Exec("INSERT INTO QVRolePermission VALUES (4, 'SVC', 'PERM', 0)");
    Exec("INSERT INTO QVRolePermission VALUES (5, 'SVC', 'OTHER', 0)");
    std::vector<QVDB::SUserEntry> granted;
    business->GetUsersWithPerm("SVC", "PERM", granted);
    // A1 holds roles 3 and 4, both granting PERM, and so appears twice. A2 holds only role 5,
    // which grants OTHER, and is left out.
    ASSERT_EQ(2u, granted.size());
    EXPECT_EQ(Hex("A1"), granted[0].m_ident);
    EXPECT_EQ(Hex("A1"), granted[1].m_ident);
    std::vector<QVDB::SUserEntry> nobody;
    business->GetUsersWithPerm("SVC", "NONE", nobody);
    EXPECT_TRUE(nobody.empty());

    EXPECT_TRUE(business->RemoveUser(Hex("A4")));
    // The result tells whether a membership was there to remove, so the second call returns false.
    EXPECT_FALSE(business->RemoveUser(Hex("A4")));
    EXPECT_FALSE(business->Store());
    EXPECT_TRUE(business->Delete());
    // Delete, unlike RemoveUser, returns true again when the row is already gone. The entity in
    // memory keeps its fields, as the name check at the end shows.
    EXPECT_TRUE(business->Delete());
    EXPECT_FALSE(m_businesses->FindByUID(firm));
    EXPECT_EQ("Firm", business->GetName());
}

} // namespace
