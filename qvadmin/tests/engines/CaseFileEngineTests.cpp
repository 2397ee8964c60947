// The case file against a seeded repository on every engine: the unique case name, the project
// file (against the project-file golden), the case database it names, created and opened
// through it, and the version rules of the opening callers.
#include "CorvantisDB/creation/CCorvantisDBCreator.h"
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "kestrindb/database/CKestrinDB.h"
#include "platform/devkitcx/CCXException.h"
#include "qvadmin/cases/CCase.h"
#include "qvadmin/cases/CCaseManagement.h"
#include "kestrindb/services/CustPropDefInfo.h"
#include "qvadmin/cases/CChangeOwnershipDlgLogic.h"
#include "qvadmin/document/CAdminDoc.h"
#include "qvadmin/tests/support/CaseManagementFixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using QVFC::LIdent;

namespace {

using admintest::Replace;
using admintest::Slurp;
using CaseFileOnRepository = admintest::CaseManagementTest;

// Both seeded names matter. "Smith" is taken, so a number is needed, and "Smith_1" is taken too,
// so the result moves on to "Smith_2". The second try starts from a name that already ends in a
// number: "smith_1" meets "Smith_1" and becomes "smith_2", so the number is raised rather than a
// second one appended, and the letter case typed is kept. "Jones" meets nothing and comes back
// unchanged.
TEST_P(CaseFileOnRepository, UniqueNamesAmongTheRepositorysCases)
{
    AddCase("Smith", 0);
    AddCase("Smith_1", 0);
    CCase theCase(m_folder.string(), "Smith.qvs");
    theCase.SetDocument(m_doc.get());
    theCase.SetDisplayName("Smith");
    EXPECT_EQ(theCase.MakeUniqueName(), "Smith_2");
    // MakeUniqueName returns the new name and also stores it as the display name, so the name set
    // before the call is gone afterwards.
    EXPECT_EQ(theCase.GetDisplayName(), "Smith_2");
    theCase.SetDisplayName("smith_1"); // names compare without regard to case
    EXPECT_EQ(theCase.MakeUniqueName(), "smith_2");
    theCase.SetDisplayName("Jones");
    EXPECT_EQ(theCase.MakeUniqueName(), "Jones");
}

// The golden serves twice: copied to case.qvs as the input, and with two attributes replaced as
// the expected output. Comparing the whole text shows that everything else read from the file
// survives the rewrite, not just that the two new values arrive.
TEST_P(CaseFileOnRepository, TheProjectFileKeepsWhatWasReadAndNamesTheRepositorysServer)
{
    const fs::path golden = fs::path(TAVREL_SOURCE_ROOT) / "kestrindb/tests/data/ProjectFile.qvs";
    fs::copy_file(golden, m_folder / "case.qvs");
    fs::create_directories(m_folder / "case.dir");
    CCase theCase(m_folder.string(), "case.qvs");
    theCase.SetDocument(m_doc.get());
    theCase.SetRepositoryId("{R}");
    theCase.SetCaseId(m_managed);
    // The null database name leaves the catalog as it was read from the file; that is why no
    // catalog is replaced in the expected text below, whereas the later call with "Other_Catalog"
    // changes it.
    ASSERT_TRUE(theCase.WriteProjectFile(m_folder.string(), true, nullptr));
    std::string expected = Slurp(golden);
    // The case id is written in its Base32 text form and the server is the fixture's host, so the
    // expected text is worked out at run time for the engine under test instead of being fixed in
    // the golden.
    Replace(expected, "CaseUID=\"{C}\"", "CaseUID=\"" + m_managed.ToBase32String() + "\"");
    Replace(expected, "Server=\"(embedded)\"", "Server=\"" + Host() + "\"");
    EXPECT_EQ(Slurp(m_folder / "case.qvs"), expected);

    // With a database name the catalog follows it; always a ".qvs" file, whatever the type.
    CCase old(m_folder.string(), "case.qvp");
    old.SetDocument(m_doc.get());
    // This case was constructed with "case.qvp", yet the write lands in the "case.qvs" left by the
    // step above. The two checks below cover both halves: the new catalog is in the ".qvs" file
    // and no ".qvp" file appeared.
    ASSERT_TRUE(old.WriteProjectFile(m_folder.string(), true, "Other_Catalog"));
    EXPECT_NE(Slurp(m_folder / "case.qvs").find("Catalog=\"Other_Catalog\""), std::string::npos);
    EXPECT_FALSE(fs::exists(m_folder / "case.qvp"));

    // A new file without a database name and without a connection has no data source to write.
    CCase lone(m_folder.string(), "lone.qvs");
    EXPECT_FALSE(lone.WriteProjectFile(m_folder.string(), true, nullptr));
}

// The blocks share one database and depend on their order. The first sets the version back, the
// next ones rely on it still being behind, and only the accepted question at the end brings it
// forward. A refusal block moved behind that upgrade would find nothing to refuse.
TEST_P(CaseFileOnRepository, TheNewDatabaseOpensThroughItsProjectFile)
{
    std::string database;
    const std::string title = NewCatalog("Case");
    const std::string path = MakeCase(title, database);
    // Recorded before the first assertion that can end the test, so an early return cannot lose
    // the name of a database that was already made.
    m_catalogs.push_back(database);
    EXPECT_EQ(database, title);
    {
        CKestrinDB db;
        // The flag after the path is the version lock. With false an upgrade may be offered to the
        // administrator; with true, as in the next block, a case that is behind is turned down at
        // once.
        ASSERT_TRUE(CCaseManagement::OpenQuorvaneCaseDatabase(path.c_str(), false, &db, CCaseManagement::eAdminAccess));
        EXPECT_TRUE(db.IsOpen());
        // The opened case reads its custom property definitions through the registered manager.
        ASSERT_TRUE(db.GetObjectRegistry());
        EXPECT_NE(nullptr, db.GetObjectRegistry()->Find<ICustPropDefManager>());
        std::shared_ptr<ICustPropDefCollection> definitions;
        // The database object lives on the stack, so the shared pointer gets a deleter that does
        // nothing; the default one would delete a local variable. The infos must not outlive db,
        // which holds here because they are declared after it and so destroyed before it.
        CustPropDefInfos documents(3, std::shared_ptr<IKestrinDBManager>(&db, [](IKestrinDBManager*) {}));
        ASSERT_TRUE(documents.Get(definitions));
        // The reference form of dynamic_cast throws std::bad_cast when the collection is of
        // another type, so a wrong type fails the test instead of leading to a null dereference. A
        // newly made case has no definitions yet.
        EXPECT_TRUE(dynamic_cast<CustPropDefInfos&>(*definitions).empty());
        // One minor version behind.
        ASSERT_TRUE(db.ExecuteSQL("UPDATE CaseInfo SET MinorVersion = 0"));
        db.Close();
    }
    // The recorded calls are dropped between the blocks so that each count of message boxes covers
    // its own block alone.
    m_ui.ClearCalls();
    {
        // Version-locked: refused with 2016, told, nothing upgraded.
        CKestrinDB db;
        EXPECT_FALSE(CCaseManagement::OpenQuorvaneCaseDatabase(path.c_str(), true, &db, CCaseManagement::eAdminAccess));
        const auto boxes = m_ui.CallsOf("MessageBox");
        // Fatal on purpose of the next line: indexing the first box is valid only when there is
        // exactly one.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "The case is version locked and cannot be upgraded.");
        db.Close();
    }
    m_ui.ClearCalls();
    {
        // The report view asks nothing and upgrades nothing; the refusal is the caller's to report.
        CKestrinDB db;
        // The access mode decides how a refusal is told. With eCaseReportView the caller gets a
        // CCXException and no message box, while eAdminAccess returns false for the same case. A
        // caller that changes the mode has to change its error handling as well.
        EXPECT_THROW(CCaseManagement::OpenQuorvaneCaseDatabase(path.c_str(), false, &db,
                                                               CCaseManagement::eCaseReportView),
                     CCXException);
        EXPECT_TRUE(m_ui.CallsOf("MessageBox").empty());
        db.Close();
        // A missing project file is an ordinary false here, neither an exception nor a box.
        EXPECT_FALSE(CCaseManagement::OpenCaseDatabaseQuietly((m_folder / "missing.qvs").c_str(), false, &db));
        EXPECT_TRUE(m_ui.CallsOf("MessageBox").empty());
    }
    {
        // Still one minor behind: the administrator declines the upgrade.
        m_ui.ScriptMessageBoxAnswers({XID_NO});
        CKestrinDB db;
        EXPECT_FALSE(CCaseManagement::OpenQuorvaneCaseDatabase(path.c_str(), false, &db, CCaseManagement::eAdminAccess));
        db.Close();
        m_ui.ScriptMessageBoxAnswers({XID_YES});
        ASSERT_TRUE(CCaseManagement::OpenQuorvaneCaseDatabase(path.c_str(), false, &db, CCaseManagement::eAdminAccess));
        db.Close();
    }
}

// DeleteQuorvaneProject gets nothing but the path, so the database to drop is known only from the
// project file and has to be read before that file goes. The folder holds a nested file and a
// symbolic link, so the removal has to go down into subfolders without following links out of
// them.
TEST_P(CaseFileOnRepository, DeletingAProjectDropsItsDatabaseThenItsFileAndFolder)
{
    std::string database;
    const std::string path = MakeCase(NewCatalog("Gone"), database);
    m_catalogs.push_back(database);
    const fs::path folder = fs::path(path).replace_extension(".dir");
    fs::create_directories(folder / "sub");
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the deletion starts.
    std::ofstream(folder / "sub" / "a.txt") << "alpha";
    // A link inside the folder goes, never what it points to.
    std::ofstream(m_folder / "outside.txt") << "kept";
    fs::create_symlink(m_folder / "outside.txt", folder / "link.txt");
    // Without this check the later "does not exist" would also hold for a database that was never
    // made.
    ASSERT_TRUE(DatabaseExists(database));
    EXPECT_TRUE(CCaseManagement::DeleteQuorvaneProject(path.c_str()));
    EXPECT_FALSE(DatabaseExists(database));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(m_folder / "outside.txt"));
}

// Three cases are made in turn, each missing something else: the folder, the project file, and a
// readable project file. The variable database is overwritten by each MakeCase, so a check always
// speaks of the latest case, and each name is recorded before the next one replaces it.
TEST_P(CaseFileOnRepository, DeletingAProjectWithoutItsFileOrFolder)
{
    std::string database;
    const std::string path = MakeCase(NewCatalog("Lost"), database);
    m_catalogs.push_back(database);
    const fs::path folder = fs::path(path).replace_extension(".dir");

    // No content folder: logged, still a success.
    fs::remove_all(folder);
    EXPECT_TRUE(CCaseManagement::DeleteQuorvaneProject(path.c_str()));
    EXPECT_EQ(Logged("Unable to delete project files: " + folder.string()), 1);
    EXPECT_FALSE(DatabaseExists(database));

    // No project file: the files still go; the repository's catalog names the database to drop.
    const std::string again = MakeCase(NewCatalog("Lost"), database);
    m_catalogs.push_back(database);
    fs::remove(again);
    fs::create_directories(fs::path(again).replace_extension(".dir"));
    // With the project file gone the path no longer leads to a catalog, so the caller hands over
    // catalog and host. The path is still needed, because the content folder is found from it.
    EXPECT_TRUE(CCaseManagement::DeleteQuorvaneProject(again.c_str(), database.c_str(), Host().c_str()));
    EXPECT_EQ(Logged("Detach database failed as unable to read project file: " + again + "We will still attempt"), 1);
    EXPECT_FALSE(fs::exists(fs::path(again).replace_extension(".dir")));
    EXPECT_FALSE(DatabaseExists(database));

    // Without a catalog the database stays where it is, and the log says so.
    const std::string third = MakeCase(NewCatalog("Lost"), database);
    m_catalogs.push_back(database);
    // The file is emptied and refilled rather than removed, so it is there but cannot be read as a
    // project. As no catalog is passed either, nothing tells which database to drop: the call
    // still succeeds and removes the file, but leaves the database.
    std::ofstream(third, std::ios::trunc) << "not a project file";
    EXPECT_TRUE(CCaseManagement::DeleteQuorvaneProject(third.c_str()));
    EXPECT_FALSE(fs::exists(third));
    EXPECT_TRUE(DatabaseExists(database));
    EXPECT_EQ(Logged("The case's database stays on its server"), 1);
}

// The same entry is loaded three times: without categories, with a case that is behind, and after
// the upgrade. LoadCustomCategories reports trouble through the same list as the names, as one
// message in place of them. The list is not cleared between the calls, so the exact comparisons
// also show that old content is replaced.
TEST_P(CaseFileOnRepository, CustomCategoriesForTheCaseReport)
{
    std::string database;
    const std::string title = NewCatalog("Cats");
    const std::string path = MakeCase(title, database);
    m_catalogs.push_back(database);
    QVDB::SCaseEntry entry;
    entry.m_strLocation = path;
    std::vector<QVFC::LString> names;
    CCaseManagement::LoadCustomCategories(entry, names);
    EXPECT_EQ(names, std::vector<QVFC::LString>{"No custom categories are defined for this case."});

    {
        CKestrinDB db;
        ASSERT_TRUE(CCaseManagement::OpenCaseDatabaseQuietly(path.c_str(), false, &db));
        // Each row holds id, name and general order. The values are chosen to tell the orders
        // apart: insertion gives zeta, Alpha, alpha, the general order gives zeta, alpha, Alpha,
        // and only sorting by name gives the expected Alpha, alpha, zeta.
        const char* rows[][3] = {{"{6F1D0001-0000-4000-8000-000000000001}", "zeta", "1"},
                                 {"{6F1D0002-0000-4000-8000-000000000002}", "Alpha", "3"},
                                 {"{6F1D0003-0000-4000-8000-000000000003}", "alpha", "2"}};
        // The new rows hang under the root category with the lowest general order. The SELECT
        // supplies its NC_Id, so the test need not know which id the creation gave that root.
        for (const auto& row : rows)
            ASSERT_TRUE(db.ExecuteSQL(std::string("INSERT INTO NavigationCategory (NC_Id, NC_Name, NC_ParentId, "
                                                  "NC_GeneralOrder) SELECT '") +
                                      row[0] + "', '" + row[1] + "', NC_Id, " + row[2] +
                                      " FROM NavigationCategory WHERE NC_ParentId IS NULL AND NC_GeneralOrder = "
                                      "(SELECT min(NC_GeneralOrder) FROM NavigationCategory WHERE NC_ParentId IS NULL)"))
                << row[1];
        // One minor version behind: the report never upgrades.
        ASSERT_TRUE(db.ExecuteSQL("UPDATE CaseInfo SET MinorVersion = 0"));
        db.Close();
    }
    CCaseManagement::LoadCustomCategories(entry, names);
    EXPECT_EQ(names, std::vector<QVFC::LString>{
                         "The case cannot be accessed. The most likely cause is that it must be upgraded."});
    EXPECT_TRUE(m_ui.CallsOf("MessageBox").empty()) << "nothing is asked";
    {
        CKestrinDB db;
        // This open takes the scripted yes and brings the case up to date, which the loader does
        // not do by itself. Without it the third load would return the upgrade message again.
        m_ui.ScriptMessageBoxAnswers({XID_YES});
        ASSERT_TRUE(CCaseManagement::OpenCaseDatabaseQuietly(path.c_str(), false, &db));
        db.Close();
    }
    // Sorted, not in their order; names differing only in letter case are both kept, the capital first.
    CCaseManagement::LoadCustomCategories(entry, names);
    EXPECT_EQ(names, (std::vector<QVFC::LString>{"Alpha", "alpha", "zeta"}));
}

// One AutoTag row is followed through three attempts: same owner, new owner, unknown owner. Since
// the table has just that row, its UserId tells who owns the data after each attempt.
TEST_P(CaseFileOnRepository, OwnershipMovesToANewOwnerWhoGetsAUserRow)
{
    std::string database;
    const std::string path = MakeCase(NewCatalog("Own"), database);
    m_catalogs.push_back(database);
    CKestrinDB db;
    ASSERT_TRUE(CCaseManagement::OpenCaseDatabaseQuietly(path.c_str(), false, &db));
    EXPECT_FALSE(CCaseManagement::HasUserAssociations(&db, CCaseManagement::kAllOwnedKinds));
    const std::string xena = std::to_string(m_xena.ToULong()), alice = std::to_string(m_alice.ToULong());
    // Only Xena gets a QvUser row, with her ident in both UserId and UserRepUserId. Alice is left
    // without one so that the transfer has to create it.
    ASSERT_TRUE(db.ExecuteSQL("INSERT INTO QvUser (UserId, UserRepUserId, UserLastName, UserFirstName, UserUserName, "
                              "UserPassword, UserGUID) VALUES (" + xena + ", " + xena +
                              ", 'Fixed', 'Xena', 'xena', 'pw', 'guid-x')"));
    ASSERT_TRUE(db.ExecuteSQL("INSERT INTO AutoTag (AutoTagId, Phrase, UserId) VALUES (1, 'phrase', " + xena + ")"));
    EXPECT_TRUE(CCaseManagement::HasUserAssociations(&db, CCaseManagement::kAllOwnedKinds));
    // The last argument is a mask of kinds. With 0 no kind is looked at, so the answer is no
    // although the tag inserted above is still there.
    EXPECT_FALSE(CCaseManagement::HasUserAssociations(&db, 0));
    // Answers the first column of the first row. A failed query or an empty result gives -1, which
    // cannot be mistaken for a COUNT of 0, and the row is indexed only after both have been ruled
    // out.
    auto scalar = [&](const std::string& sql) {
        ado::ResultSet rows;
        std::string error;
        return db.QueryRows(sql, {}, rows, &error) && !rows.rows.empty() ? rows.rows[0][0].ToInt64() : -1;
    };

    // The same user on both sides changes nothing.
    QVDB::SUserEntry a, x;
    a.m_ident = m_alice;
    a.m_strName = "Alice Archer";
    x.m_ident = m_xena;
    x.m_strName = "Xena Fixed";
    // Xena is put first so that the sorting shows: Alice Archer ends up at position 0 of the new
    // owners and Xena Fixed at position 1. Of the two users only Xena owns data, so the current
    // owners hold one entry.
    const std::vector<QVDB::SUserEntry> users{x, a};
    CChangeOwnershipDlgLogic same(m_doc.get(), users, &db, CCaseManagement::kAllOwnedKinds);
    same.Init();
    ASSERT_EQ(same.CurrentOwners().size(), 1u);
    EXPECT_EQ(same.CurrentOwners()[0].text, "Xena Fixed");
    ASSERT_EQ(same.NewOwners().size(), 2u);
    EXPECT_EQ(same.NewOwners()[0].text, "Alice Archer") << "sorted";
    EXPECT_EQ(same.NewOwners()[same.m_nNew].text, "Xena Fixed") << "the owner himself is preselected";
    EXPECT_TRUE(same.OnOK());
    EXPECT_EQ(scalar("SELECT UserId FROM AutoTag"), static_cast<int64_t>(m_xena.ToULong()));

    // A new owner without a row gets one, then owns what the old one did.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM QvUser WHERE UserId = " + alice), 0);
    // Position 0 is Alice in the sorted list. The same logic object can be used again because the
    // first OnOK changed nothing and Xena is still the owner it started with.
    same.m_nNew = 0;
    EXPECT_TRUE(same.OnOK());
    // The user entry given to the logic carried only an ident and the name "Alice Archer", so the
    // login name "alice" in the new row has to come from the repository.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM QvUser WHERE UserId = " + alice + " AND UserUserName = 'alice'"), 1);
    EXPECT_EQ(scalar("SELECT UserId FROM AutoTag"), static_cast<int64_t>(m_alice.ToULong()));
    EXPECT_TRUE(m_ui.CallsOf("MessageBox").empty());

    // A new owner the repository does not know: refused, the dialog stays open.
    QVDB::SUserEntry ghost;
    ghost.m_ident = QVFC::LIdent(999999u);
    ghost.m_strName = "Nobody";
    // Alice is passed as the current owner because the step before made her so. The check below
    // shows that the refusal comes before any row is moved.
    EXPECT_FALSE(CCaseManagement::ChangeOwnership(m_doc.get(), &db, static_cast<uint32_t>(m_alice.ToULong()), &ghost,
                                                  CCaseManagement::kAllOwnedKinds));
    EXPECT_EQ(scalar("SELECT UserId FROM AutoTag"), static_cast<int64_t>(m_alice.ToULong()));
    db.Close();
}

// The refusals are taken in the order in which they apply: missing rights, then a case without
// owned data. Then one tag is added and the same call succeeds, and a null entry is refused at the
// end.
TEST_P(CaseFileOnRepository, ChangeOwnershipIsRefusedBeforeItsDialog)
{
    std::string database;
    const std::string path = MakeCase(NewCatalog("Prep"), database);
    m_catalogs.push_back(database);
    auto theCase = Cases()->FindByUID(m_managed);
    theCase->GetLocation() = path;
    ASSERT_TRUE(theCase->Store());
    // The location is stored first and the entry copied afterwards, so the copy leads to the
    // database made above. Copied earlier, it would carry the old location.
    QVDB::SCaseEntry entry = *m_doc->GetCaseEntry(m_managed);
    std::vector<QVDB::SUserEntry> users;
    // Reads the texts and clears the record in one go, so each use answers only for the boxes
    // shown since the last one.
    auto boxes = [&] {
        std::vector<std::string> texts;
        for (const auto& call : m_ui.CallsOf("MessageBox"))
            texts.push_back(call.text);
        m_ui.ClearCalls();
        return texts;
    };

    // Not an administrator: refused before the case is opened.
    m_doc->m_adminUserId = m_alice;
    {
        CKestrinDB db;
        EXPECT_FALSE(CCaseManagement::PrepareChangeOwnership(m_doc.get(), &entry, db, users));
        EXPECT_FALSE(db.IsOpen());
        EXPECT_EQ(boxes(), std::vector<std::string>{"You must have administrative rights in order to perform this action."});
    }
    m_doc->m_adminUserId = m_admin;
    {
        CKestrinDB db;
        EXPECT_FALSE(CCaseManagement::PrepareChangeOwnership(m_doc.get(), &entry, db, users));
        EXPECT_EQ(boxes(), std::vector<std::string>{"There is no data in the selected case which has a user association."});
        // This refusal can be given only after looking into the case, unlike the one for missing
        // rights, so the database may be open by now and is closed before the next block opens it.
        db.Close();
    }
    {
        CKestrinDB db;
        ASSERT_TRUE(CCaseManagement::OpenCaseDatabaseQuietly(path.c_str(), false, &db));
        // One row of one owned kind is enough to turn the refusal above into a success.
        ASSERT_TRUE(db.ExecuteSQL("INSERT INTO AutoTag (AutoTagId, Phrase, UserId) VALUES (1, 'phrase', 1)"));
        db.Close();
    }
    {
        CKestrinDB db;
        ASSERT_TRUE(CCaseManagement::PrepareChangeOwnership(m_doc.get(), &entry, db, users));
        EXPECT_TRUE(db.IsOpen());
        EXPECT_EQ(users.size(), 3u) << "alice and xena of the case itself, paul through his group";
        EXPECT_TRUE(boxes().empty());
        db.Close();
    }
    CKestrinDB unused;
    EXPECT_FALSE(CCaseManagement::PrepareChangeOwnership(m_doc.get(), nullptr, unused, users));
}

TAVREL_ENGINE_SUITE(CaseFileOnRepository);

} // namespace
