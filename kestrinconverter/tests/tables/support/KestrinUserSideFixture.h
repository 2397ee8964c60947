/*
 * Sets up the user-side tables on an open engine connection and ties them together through one
 * owner object. The tables that take the owner can reach their siblings, the current case and user
 * through its getters, while a test steers the answers by changing the owner's public fields.
 * SetUp opens the connection first and then creates the tables, so rows can be added from the
 * start of a test. The helpers save a user, read an id counter back and load a text file.
 */
#pragma once
// The user-side tables of a 7.0 database on the test's engine, with an owner that gives them
// their sibling tables (the exhibit-side ones those a test sets), the users of its current case,
// the current case and user and this computer's name.
#include "kestrinconverter/tables/CIssueSettingsTable.h"
#include "kestrinconverter/tables/CIssuesListTable.h"
#include "kestrinconverter/tables/CNextIdsTable.h"
#include "kestrinconverter/tables/COfflineDocTable.h"
#include "kestrinconverter/tables/CReportTable.h"
#include "kestrinconverter/tables/CSearchGroupSettingsTable.h"
#include "kestrinconverter/tables/CTranscriptTable.h"
#include "kestrinconverter/tables/CUserListTable.h"
#include "kestrinconverter/tables/CUserTable.h"
#include "kestrinconverter/tests/tables/support/KestrinEngineTest.h"

#include <fstream>
#include <sstream>

namespace KestrinConv {
// Declarations are enough because the owner merely stores and returns pointers to these types; a
// test that sets one needs the full header.
class COfflineExTable;
class CProperIssueListTable;
class CPubExhibitFileTable;
} // namespace KestrinConv

namespace kestrinconvtest {

class CTestOwner : public KestrinConv::IKestrinTableOwner {
public:
    // Several tables receive this while the owner is still being built, when sibling members
    // declared later do not exist yet. Calling the owner's getters becomes sound once construction
    // is complete.
    explicit CTestOwner(KestrinConv::CKestrinConnection& connection)
        : users(connection, this), issuesList(connection, this), userLists(connection, this), groupSettings(connection),
          issueSettings(connection), reports(connection, this), transcripts(connection), offlineDocs(connection)
    {
    }
    KestrinConv::CUserTable* GetUserTable() override { return &users; }
    KestrinConv::CIssuesListTable* GetIssuesListTable() override { return &issuesList; }
    // Clearing withUserLists makes the owner answer null, as if it had no such table, while the
    // member itself stays usable.
    KestrinConv::CUserListTable* GetUserListTable() override { return withUserLists ? &userLists : nullptr; }
    KestrinConv::CSearchGroupSettingsTable* GetSearchGroupSettingsTable() override { return &groupSettings; }
    KestrinConv::CIssueSettingsTable* GetIssueSettingsTable() override { return &issueSettings; }
    KestrinConv::CTranscriptTable* GetTranscriptTable() override { return &transcripts; }
    KestrinConv::COfflineDocTable* GetOfflineDocTable() override { return &offlineDocs; }
    KestrinConv::CPubExhibitFileTable* GetPubExhibitFileTable() override { return files; }
    KestrinConv::COfflineExTable* GetOfflineExTable() override { return offlineExhibits; }
    KestrinConv::CProperIssueListTable* GetProperIssueListTable() override { return properIssueLists; }
    uint32_t GetCurrentCaseId() const override { return caseId; }
    uint32_t GetCurrentUserId() const override { return userId; }
    std::string GetComputerName() const override { return computerName; }
    bool LoadUsers(KestrinConv::CKestrinUserList& list) override { return users.LoadAll(caseId, &list); }
    // Loads a new record from the current case on each call and hands it to the caller; a user
    // that cannot be loaded gives null.
    std::unique_ptr<KestrinConv::CKestrinUserRecord> GetUser(uint32_t id) override
    {
        auto user = std::make_unique<KestrinConv::CKestrinUserRecord>();
        return users.Load(caseId, id, user.get()) ? std::move(user) : nullptr;
    }

    KestrinConv::CUserTable users;
    KestrinConv::CIssuesListTable issuesList;
    KestrinConv::CUserListTable userLists;
    KestrinConv::CSearchGroupSettingsTable groupSettings;
    KestrinConv::CIssueSettingsTable issueSettings;
    KestrinConv::CReportTable reports;
    KestrinConv::CTranscriptTable transcripts;
    KestrinConv::COfflineDocTable offlineDocs;
    // The exhibit-side tables a test makes for itself, none until it does.
    KestrinConv::CPubExhibitFileTable* files = nullptr;
    KestrinConv::COfflineExTable* offlineExhibits = nullptr;
    KestrinConv::CProperIssueListTable* properIssueLists = nullptr;
    uint32_t caseId = 1;
    uint32_t userId = 0;
    std::string computerName = "HERE";
    bool withUserLists = true;
};

class KestrinUserSideTest : public KestrinEngineTest {
protected:
    void SetUp() override
    {
        KestrinEngineTest::SetUp();
        // A failed ASSERT in the base's SetUp returns from that function alone, so the failure is
        // checked here before using the connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The owner's transcripts and offlineDocs are not created here; a fixture that needs them
        // creates them itself.
        ASSERT_TRUE(nextIds.CreateTable());
        ASSERT_TRUE(owner.users.CreateTable());
        ASSERT_TRUE(owner.issuesList.CreateTable());
        ASSERT_TRUE(owner.userLists.CreateTable());
        ASSERT_TRUE(owner.groupSettings.CreateTable());
        ASSERT_TRUE(owner.issueSettings.CreateTable());
        ASSERT_TRUE(owner.reports.CreateTable());
    }
    // The user of the short name saved in the case, with its new id.
    uint32_t AddUser(const std::string& name, uint32_t caseId = 1)
    {
        KestrinConv::CKestrinUserRecord user(name, "pw-" + name);
        EXPECT_TRUE(owner.users.Save(caseId, &user)) << name;
        // Save fills in the id on the record passed to it.
        return user.ID;
    }
    uint32_t Counter(const char* column, uint32_t caseId = 1)
    {
        // Count gives -1 when there is no row or the value is NULL, which the cast turns into
        // 4294967295. The column name goes into the SQL as it stands.
        return static_cast<uint32_t>(
            Count(std::string("SELECT ") + column + " FROM NextIds WHERE dwProjID = " + std::to_string(caseId)));
    }
    static std::string ReadText(const std::string& path)
    {
        // Binary mode keeps line ends as stored. A file that cannot be opened yields an empty
        // string, the same as an empty file.
        std::ifstream in(path, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The connection is a base member, so it exists before the tables built on it, though it is
    // not opened until SetUp.
    KestrinConv::CNextIdsTable nextIds{m_connection};
    CTestOwner owner{m_connection};
};

} // namespace kestrinconvtest
