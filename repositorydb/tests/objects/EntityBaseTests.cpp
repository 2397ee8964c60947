// The operations every entity shares: sameness by identifier (and name), and copying.
#include "repositorydb/model/QvdbEntity.h"
#include "repositorydb/objects/LUserImpl.h"

#include <gtest/gtest.h>

namespace {
class Named : public QVDB::INamedEntity {
public:
    using QVDB::INamedEntity::Assign;
    bool Store() override { return false; }
    bool Delete() override { return false; }
    // An entity whose own copy does more than take the identifier.
    void Assign(const QVDB::IEntity& other) override
    {
        QVDB::INamedEntity::Assign(other);
        ++m_nOwnAssigns;
    }
    int m_nOwnAssigns = 0;
};

} // namespace

TEST(EntityBase, SamenessAndCopies)
{
    Named a, b;
    EXPECT_TRUE(a.IsSame(static_cast<const QVDB::IEntity&>(b))); // both identifiers empty
    a.GetIdent() = QVFC::LIdent(7);
    EXPECT_FALSE(a.IsSame(static_cast<const QVDB::IEntity&>(b)));
    b.GetIdent() = QVFC::LIdent(7);
    a.GetName() = "Smith";
    b.GetName() = "smith";
    EXPECT_TRUE(a.IsSame(static_cast<const QVDB::IEntity&>(b)));
    EXPECT_FALSE(a.IsSame(static_cast<const QVDB::INamedEntity&>(b))); // letter case counts

    Named c;
    c.Assign(static_cast<const QVDB::INamedEntity&>(a));
    EXPECT_EQ("Smith", c.GetName());
    EXPECT_TRUE(c.GetIdent() == QVFC::LIdent(7));
    EXPECT_EQ(1, c.m_nOwnAssigns);

    QVFC::TPtr<NGDB::LUserImpl> user(new NGDB::LUserImpl(QVFC::TPtr<NGDB::IDatabase>()));
    EXPECT_TRUE(user->GetIdent().IsEmpty());
    EXPECT_TRUE(user->GetUserName().empty());
    EXPECT_TRUE(user->GetPassword().GetEncoded().empty());
    EXPECT_EQ(1, user->GetRefCount());
}
