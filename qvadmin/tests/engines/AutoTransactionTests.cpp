// The scoped repository transaction on every engine: kept when committed, rolled back when it
// goes out of scope uncommitted, nested inside a caller's transaction.
#include "qvadmin/base/CAutoTransaction.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"

using admintest::AdminRepositoryTest;

namespace {

class AutoTransaction : public AdminRepositoryTest {
protected:
    long Clients() { return BuilderScalar("SELECT COUNT(*) FROM QVCLIENT"); }
    void AddClient(const std::string& name)
    {
        BuilderExec("INSERT INTO QVCLIENT (CL_DESC) VALUES (" + Db().GetDialect().TextLiteral(name) + ")");
    }
};

TEST_P(AutoTransaction, CommittedWritesStayAndUncommittedOnesRollBack)
{
    const long before = Clients();
    {
        CAutoTransaction transaction(m_pBuilder);
        EXPECT_TRUE(transaction.IsActive());
        AddClient("Kept");
        EXPECT_TRUE(transaction.Commit());
        EXPECT_FALSE(transaction.IsActive());
        EXPECT_FALSE(transaction.Commit()) << "a second commit has nothing to commit";
    }
    EXPECT_EQ(before + 1, Clients());
    {
        CAutoTransaction transaction(m_pBuilder);
        AddClient("Dropped");
        EXPECT_EQ(before + 2, Clients());
    }
    EXPECT_EQ(before + 1, Clients());

    // Inside a caller's transaction only the inner writes roll back.
    ASSERT_TRUE(m_pBuilder->BeginTransaction());
    AddClient("Outer");
    {
        CAutoTransaction inner(m_pBuilder);
        AddClient("Inner");
    }
    EXPECT_EQ(before + 2, Clients());
    ASSERT_TRUE(m_pBuilder->CommitTransaction());
    EXPECT_EQ(before + 2, Clients());
}

TAVREL_ENGINE_SUITE(AutoTransaction);

} // namespace
