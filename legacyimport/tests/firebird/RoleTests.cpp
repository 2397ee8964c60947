// Roles, permissions, document types and transcripts of the Firebird back end on seeded
// repositories.
#include "legacyimport/firebird/LDocTypeFactoryImpl.h"
#include "legacyimport/firebird/LRoleImpl.h"
#include "legacyimport/firebird/StatementRun.h"
#include "legacyimport/tests/support/RepositorySeed.h"
#include "repositorydb/model/QvdbException.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

using fbtest::Ident;
using QVFC::TPtr;

// Exercises the permission catalogue, the roles, the permissions a role holds, and the document
// type and transcript factories. SetUp seeds four permissions and three roles; the tests change
// them through the factories or through a role found by number, then compare lists or read the
// tables with SQL. A permission carries a state in the catalogue, pm_state, and another in the
// role's row, rp_state, and the tests keep the two apart. Lists are filled by appending.
std::set<std::string> Keys(const std::vector<QVDB::SPermissionEntry>& list)
{
    // The service is part of the key because two services may use the same permission name. A set
    // folds repeats, so it does not show a permission that is listed twice.
    std::set<std::string> keys;
    for (const auto& p : list)
        keys.insert(std::string(p.m_strServiceId) + "/" + std::string(p.m_strPermissionId));
    return keys;
}

class RoleTest : public fbtest::CSeededTest {
protected:
    void SetUp() override
    {
        CSeededTest::SetUp();
        // When the base class has skipped the test there is nothing to seed, and its skip does not
        // stop this function by itself.
        if (IsSkipped())
            return;
        m_roles = Factory<QVDB::IRoleFactory>();
        m_permissions = Factory<QVDB::IPermissionFactory>();
        ASSERT_TRUE(m_roles);
        ASSERT_TRUE(m_permissions);
        // The states 1, 4, 6 and 0 are chosen for the mask test: 6 shares a bit with mask 4, and 0
        // matches no mask but the empty one.
        m_seed->Permission("ADMIN", "open", "Open cases", 1)
            .Permission("ADMIN", "print", "Print", 4)
            .Permission("O'Hara svc", "edit", "Edit", 6)
            .Permission("VIEW", "read", "Read", 0);
        // Role 3 is of type 1, which Count and GetRoles pass over but GetAllRoles and FindByUID do
        // not.
        m_seed->Role(1, "Editor").Role(2, "Reader").Role(3, "Implicit", 1);
    }

    TPtr<QVDB::IRoleFactory> m_roles;
    TPtr<QVDB::IPermissionFactory> m_permissions;
};

TEST_F(RoleTest, PermissionCatalogueByMaskAndService)
{
    EXPECT_EQ(4, m_permissions->Count());
    // Permissions are handled as plain entries, so this factory has no entity to give out.
    EXPECT_FALSE(m_permissions->CreateEntity());
    // Mask 0 turns the filter off. Otherwise a permission needs a bit in common with the mask: for
    // mask 4, the states 4 and 6 pass, 1 and 0 do not.
    struct Row {
        int mask;
        std::set<std::string> expected;
    } rows[] = {
        {0, {"ADMIN/open", "ADMIN/print", "O'Hara svc/edit", "VIEW/read"}},
        {4, {"ADMIN/print", "O'Hara svc/edit"}},
        {1, {"ADMIN/open"}},
        {8, {}},
    };
    for (const Row& row : rows) {
        std::vector<QVDB::SPermissionEntry> list;
        m_permissions->GetPermissions(list, row.mask);
        EXPECT_EQ(row.expected, Keys(list)) << row.mask;
    }
    // One entry is in the list beforehand, so the permission found is at index 1.
    std::vector<QVDB::SPermissionEntry> list(1);
    m_permissions->GetServicePerms("O'Hara svc", list);
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ("Edit", list[1].m_strName);
    EXPECT_EQ(6, list[1].m_nState);

    QVDB::SPermissionEntry added;
    added.m_strServiceId = "VIEW";
    added.m_strPermissionId = "export";
    added.m_strName = "Export";
    // The state given here is not stored: the new row's pm_state is NULL and not 7.
    added.m_nState = 7;
    EXPECT_TRUE(m_permissions->Add(added));
    EXPECT_EQ(1, m_seed->Number("SELECT COUNT(*) FROM QVPermission WHERE pm_uid = 'export' AND pm_state IS NULL"));
    // Adding the same service and permission again throws; it does not return false.
    EXPECT_THROW(m_permissions->Add(added), QVDB::Exception);
}

TEST_F(RoleTest, RolesByTypeFoundAndAdded)
{
    EXPECT_EQ(2, m_roles->Count());
    std::vector<QVDB::SRoleEntry> roles(1);
    m_roles->GetRoles(roles);
    // One entry that was there plus roles 1 and 2.
    EXPECT_EQ(3u, roles.size());
    roles.clear();
    m_roles->GetAllRoles(roles);
    std::map<int, std::string> all;
    for (const auto& r : roles)
        all[r.m_nId] = std::string(r.m_strName) + ":" + std::to_string(r.m_nType);
    EXPECT_EQ((std::map<int, std::string> {{1, "Editor:0"}, {2, "Reader:0"}, {3, "Implicit:1"}}), all);

    auto implicit = m_roles->FindByUID(3);
    ASSERT_TRUE(implicit);
    EXPECT_EQ("Implicit", implicit->GetName());
    EXPECT_EQ(1, implicit->GetType());
    // A role is known by its number, from GetRoleId; the general identifier stays empty even on a
    // role that was found.
    EXPECT_TRUE(implicit->GetIdent().IsEmpty());
    EXPECT_FALSE(m_roles->FindByUID(77));

    // Counts statements to show that a null role is turned away before the sequence is touched.
    int draws = 0;
    FBDB::SetRunHook([&](const char*) { ++draws; });
    EXPECT_EQ(-1, m_roles->Add(nullptr));
    FBDB::SetRunHook(nullptr);
    EXPECT_EQ(0, draws);
    // GEN_ID with a step of 0 reads the sequence without moving it, so the check does not spoil
    // the 101 expected below.
    EXPECT_EQ(100, m_seed->Number("SELECT GEN_ID(SEQ_ROLE_UID, 0) FROM RDB$DATABASE")) << "no number drawn";

    TPtr<QVDB::IRole> role(dynamic_cast<QVDB::IRole*>(m_roles->CreateEntity().Get()));
    role->GetName() = "Auditor";
    role->GetType() = 0;
    EXPECT_EQ(101, m_roles->Add(role));
    // Add puts the drawn number into the role as well as returning it, which lets the same object
    // go on to Store and Delete. The group factory's Add leaves its entity's identifier alone.
    EXPECT_EQ(101, role->GetRoleId());
    EXPECT_EQ("Auditor", m_roles->FindByUID(101)->GetName());

    role->GetName() = "Chief auditor";
    role->GetType() = 1;
    EXPECT_TRUE(role->Store());
    EXPECT_EQ(1, m_roles->FindByUID(101)->GetType());
    EXPECT_TRUE(role->Delete());
    EXPECT_FALSE(m_roles->FindByUID(101));
}

TEST_F(RoleTest, PermissionsOfARole)
{
    auto editor = m_roles->FindByUID(1);
    EXPECT_FALSE(editor->HasPermission("ADMIN", "print"));
    EXPECT_TRUE(editor->AddPermission("ADMIN", "print", 1));
    EXPECT_TRUE(editor->HasPermission("ADMIN", "print"));
    EXPECT_FALSE(m_roles->FindByUID(2)->HasPermission("ADMIN", "print"));
    // Service names are compared by case.
    EXPECT_FALSE(editor->HasPermission("admin", "print"));

    // Setting adds bits and clearing takes them away: 1 with 2 set is 3, and 3 with 1 cleared is
    // 2. The SQL needs no WHERE, because the table holds a single row at this point.
    EXPECT_TRUE(editor->SetPermissionState("ADMIN", "print", 2));
    EXPECT_EQ(3, m_seed->Number("SELECT rp_state FROM QVRolePermission"));
    EXPECT_TRUE(editor->ClearPermissionState("ADMIN", "print", 1));
    EXPECT_EQ(2, m_seed->Number("SELECT rp_state FROM QVRolePermission"));
    // True does not mean that the role holds the permission: "nothing" was not added to it.
    EXPECT_TRUE(editor->SetPermissionState("ADMIN", "nothing", 2));

    EXPECT_TRUE(editor->AddPermission("O'Hara svc", "edit", 0));
    std::vector<QVDB::SPermissionEntry> held;
    editor->GetPermissions(held);
    std::map<std::string, int> states;
    for (const auto& p : held)
        states[p.m_strPermissionId] = p.m_nState;
    // The role's rows hold 2 and 0 here, but the list reports 4 and 6 from the catalogue. To learn
    // rp_state, GetPermissions is the wrong call.
    EXPECT_EQ((std::map<std::string, int> {{"print", 4}, {"edit", 6}}), states) << "the permission's own state";

    EXPECT_TRUE(editor->RemovePermission("ADMIN", "print"));
    EXPECT_FALSE(editor->HasPermission("ADMIN", "print"));
    // Removing a permission that is no longer held also returns true.
    EXPECT_TRUE(editor->RemovePermission("ADMIN", "print"));
}

TEST_F(RoleTest, DocumentTypesAndTranscripts)
{
    m_seed->DocumentType("0A1b", "Letter", "text/plain", "txt").DocumentType("ff00", "Scan", "image/tiff", "tif");
    auto types = Factory<QVDB::IDocTypeFactory>();
    ASSERT_TRUE(types);
    EXPECT_EQ(2, types->Count());
    EXPECT_FALSE(types->CreateEntity());
    std::vector<FBDB::SDocTypeEntry> entries;
    // The full entries are read through the implementation class. The cast is to a reference, so a
    // factory of another class would throw std::bad_cast and not yield null.
    dynamic_cast<FBDB::LDocTypeFactoryImpl&>(*types).GetTypes(entries);
    ASSERT_EQ(2u, entries.size());
    std::map<std::string, std::string> byIdent;
    for (const auto& e : entries) {
        // Identifiers are bytes, not text: "0A1b" is two bytes and prints in lower case as 0a1b.
        EXPECT_EQ(2, e.m_ident.GetLength());
        byIdent[e.m_ident.ToHexString()] = std::string(e.m_strName) + "|" + e.m_strMimeType + "|" + e.m_strExt;
    }
    EXPECT_EQ((std::map<std::string, std::string> {{"0a1b", "Letter|text/plain|txt"}, {"ff00", "Scan|image/tiff|tif"}}),
              byIdent);
    std::vector<QVFC::LString> names {"kept"};
    types->GetDocTypes(names);
    // "kept" and the two type names: GetDocTypes appends too.
    EXPECT_EQ(3u, names.size());

    auto transcripts = Factory<QVDB::ITranscriptFactory>();
    ASSERT_TRUE(transcripts);
    // Transcripts have a factory and an entity but no storage behind them in this back end. The
    // calls answer with -1, false or an empty value and do not throw, so callers must check the
    // results.
    EXPECT_EQ(-1, transcripts->Count());
    auto entity = transcripts->CreateEntity();
    TPtr<QVDB::ITranscript> transcript(dynamic_cast<QVDB::ITranscript*>(entity.Get()));
    ASSERT_TRUE(transcript);
    EXPECT_FALSE(transcript->Store());
    EXPECT_FALSE(transcript->Delete());
    EXPECT_FALSE(transcript->GetDocument());
    EXPECT_TRUE(transcripts->Add(transcript, nullptr).IsEmpty());
    EXPECT_FALSE(transcripts->FindByUID(Ident("01")));
}

} // namespace
