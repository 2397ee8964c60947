// The case users of imported cases on every engine: the case-user record filled from a
// repository user, the owners' list and map handed to the converters, and the Kestrin
// converter's users (an old name found by user name, a new one made an inactive user of the
// firm with a random password and a case user row, the fallbacks of the mapping).
#include "kestrindb/content/CKestrinUserBase.h"
#include "legacyimport/projects/CKestrinProjectConverter.h"
#include "qvadmin/cases/CRepKestrinProjectConverter.h"
#include "qvadmin/cases/ImportCaseUsers.h"
#include "foundation/text/TextHelpers.h"
#include "qvadmin/tests/support/AdminRepositoryFixture.h"

#include <gtest/gtest.h>

using admintest::SeededRepositoryTest;

namespace {

// The new case database's user table as the conversion would write it.
class RecordingCaseUsers : public IKestrinCaseUsers {
public:
    bool AddUser(uint32_t number, const std::string& name) override
    {
        rows.emplace_back(number, name);
        return answer;
    }
    void CloseDatabases() override { ++closed; }
    std::vector<std::pair<uint32_t, std::string>> rows;
    bool answer = true;
    int closed = 0;
};

class ImportCaseUsers : public SeededRepositoryTest {};

TEST_P(ImportCaseUsers, TheRecordAndTheConvertersListComeFromTheRepositoryUser)
{
    CKestrinUserBase local;
    EXPECT_TRUE(local.GetUserFlag());
    // Only the fourth permission question answers yes for a plain user.
    EXPECT_EQ((std::vector<bool>{local.PreferenceBit1(), local.PreferenceBit2(), local.PreferenceBit4(),
                                 local.PreferenceBit8Clear(), local.PreferenceBit256(), local.PreferenceBit512()}),
              (std::vector<bool>{false, false, false, true, false, false}));

    QVFC::TPtr<QVDB::IUser> alice = Users()->FindByUsername("alice");
    ASSERT_TRUE(alice);
    CKestrinUserBase record;
    ASSERT_TRUE(::ImportCaseUsers::FillKestrinUser(*alice, record));
    const auto number = static_cast<int>(m_alice.ToULong());
    EXPECT_EQ(record.GetUserId(), number);
    EXPECT_EQ(record.GetRepUserId(), number);
    EXPECT_FALSE(record.GetUserFlag());
    EXPECT_EQ(record.GetUserName(), "alice");
    EXPECT_EQ(record.GetDisplayName(), std::string(alice->GetName()));
    EXPECT_EQ(record.GetPassword(), std::string(alice->GetPassword().GetEncoded())); // enciphered as stored
    EXPECT_NE(record.GetPassword(), "pw-alice");
    // Copies keep every value.
    const CKestrinUserBase copy(record);
    EXPECT_EQ(copy.GetUserId(), number);
    EXPECT_EQ(copy.GetFirstName(), record.GetFirstName());
    EXPECT_EQ(copy.GetPassword(), record.GetPassword());

    // Two owners with the same user give one pair and one record.
    CImportCaseUsers owners;
    owners.Add(record);
    owners.Add(copy);
    ASSERT_EQ(owners.Users().size(), 1u);
    EXPECT_EQ(owners.Map().size(), 1u);
    EXPECT_EQ(owners.Map().at(QVFC::LIdent(static_cast<uint32_t>(number))), static_cast<uint32_t>(number));
    const CMiniUser expected("alice", static_cast<uint32_t>(number), record.GetFirstName().c_str(),
                             record.GetLastName().c_str(), nullptr);
    EXPECT_EQ(owners.Users()[0], expected);
    EXPECT_EQ(CMiniUser(owners.Users()[0]), expected);
    EXPECT_TRUE(expected.GetLegacyName().empty());

    // A missing document or user leaves the record alone.
    CKestrinUserBase untouched;
    EXPECT_FALSE(::ImportCaseUsers::DefineKestrinUser(nullptr, m_alice, &untouched));
    EXPECT_EQ(untouched.GetUserName(), "LocalUser");
    EXPECT_EQ(untouched.GetUserId(), 1);
}

TEST_P(ImportCaseUsers, OldProjectUsersBecomeRepositoryUsers)
{
    RecordingCaseUsers caseUsers;
    CRepKestrinProjectConverter converter(m_pBuilder, m_business, &caseUsers);
    const long before = BuilderScalar("SELECT COUNT(*) FROM QVUSER");
    // Nothing imported yet: 1, logged.
    EXPECT_EQ(converter.GetMappedUserId(4), 1u);

    // An old name equal to a repository user name maps to it.
    ASSERT_TRUE(converter.ImportUser(2, "paul"));
    const uint32_t paul = m_paul.ToULong();
    EXPECT_EQ(converter.GetMappedUserId(2), paul);
    EXPECT_TRUE(converter.GetCreatedUsers().empty());
    EXPECT_EQ(BuilderScalar("SELECT COUNT(*) FROM QVUSER"), before);

    // A new name makes an inactive user of the firm and a case user row of its number.
    ASSERT_TRUE(converter.ImportUser(1, "Old Timer"));
    ASSERT_EQ(converter.GetCreatedUsers().size(), 1u);
    QVFC::TPtr<QVDB::IUser> made = Users()->FindByUsername("Old Timer");
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetIdent(), converter.GetCreatedUsers().front());
    EXPECT_EQ(made->GetState(), 'I');
    EXPECT_EQ(std::string(made->GetFirstName()), "Old Timer");
    EXPECT_TRUE(std::string(made->GetEmail()).empty());
    const std::string password = made->GetPassword().GetClearText();
    EXPECT_EQ(QVFC::Trimmed(password).size(), 32u); // random, not the empty password
    std::vector<QVDB::SBusinessEntry> businesses;
    made->GetBusinesses(businesses);
    ASSERT_EQ(businesses.size(), 1u);
    EXPECT_EQ(businesses[0].m_ident, m_business);
    const uint32_t timer = made->GetIdent().ToULong();
    EXPECT_EQ(caseUsers.rows, (std::vector<std::pair<uint32_t, std::string>>{{paul, "paul"}, {timer, "Old Timer"}}));

    // An old number mapped already keeps its user; an unknown one falls back to old user 1.
    ASSERT_TRUE(converter.ImportUser(2, "alice"));
    EXPECT_EQ(converter.GetMappedUserId(2), paul);
    EXPECT_EQ(converter.GetMappedUserId(77), timer);

    // A second import of the project finds the made user by name.
    RecordingCaseUsers again;
    CRepKestrinProjectConverter next(m_pBuilder, m_business, &again);
    ASSERT_TRUE(next.ImportUser(1, "Old Timer"));
    EXPECT_TRUE(next.GetCreatedUsers().empty());
    EXPECT_EQ(next.GetMappedUserId(1), timer);

    // A case row that cannot be written fails the import of that user.
    again.answer = false;
    EXPECT_FALSE(next.ImportUser(3, "xena"));
    next.CloseDatabases();
    EXPECT_EQ(again.closed, 1);
    // Without a case database nothing is added.
    CRepKestrinProjectConverter none(m_pBuilder, m_business, nullptr);
    EXPECT_FALSE(none.ImportUser(1, "alice"));
}

TAVREL_ENGINE_SUITE(ImportCaseUsers);

} // namespace
