// The database object's table operations on a new 7.0 database on every engine: what a Get
// answers for a row that is not there, the operations that combine tables (memberships, a
// published exhibit's files and entries, a report's results), GUIDs given to what has none,
// offline use through the project's registered local copy, the work of several tables
// taken back as a whole, and the loads into tree nodes with the transcript moves of the
// annotations and entries.
#include "kestrinconverter/model/CAnnotationSet.h"
#include "kestrinconverter/model/CContentsResult.h"
#include "kestrinconverter/model/CKestrinAnnotation.h"
#include "kestrinconverter/model/CKestrinBundle.h"
#include "kestrinconverter/model/CKestrinGroupMember.h"
#include "kestrinconverter/model/CKestrinOfflineDoc.h"
#include "kestrinconverter/model/CKestrinPubExhibit.h"
#include "kestrinconverter/model/CKestrinPubExhibitFile.h"
#include "kestrinconverter/model/CKestrinReport.h"
#include "kestrinconverter/model/CKestrinSearchGroup.h"
#include "kestrinconverter/model/CKestrinTOCEntry.h"
#include "kestrinconverter/model/CKestrinTranscript.h"
#include "kestrinconverter/model/CKestrinUserRecord.h"
#include "kestrinconverter/support/CConverterSettings.h"
#include "kestrinconverter/tables/CTOCEntryTable.h"
#include "kestrinconverter/tables/CTranscriptTable.h"
#include "kestrinconverter/tests/tables/support/KestrinDatabaseFixture.h"
#include "kestrindb/core/CNetProjectMgr.h"
#include "platform/registry/RegKeyHandle.h"

#include <filesystem>

using namespace KestrinConv;
namespace fs = std::filesystem;

namespace {

// An annotation of neither kind the tables store.
class COtherAnnotation : public CKestrinAnnotationBase {
public:
    // The class has no state of its own, so a fresh object is as good as a copy.
    std::unique_ptr<CKestrinAnnotationBase> Clone() const override { return std::make_unique<COtherAnnotation>(); }
    bool IsBlank() const override { return false; }
    bool IsEmpty() const override { return false; }
};

// Base of the engine-parameterised tests below. Its helpers write through the database object
// under test, while the checks on stored rows mostly go through the fixture's own SQL, so a wrong
// answer from the object cannot hide a wrong row.
class KestrinProjectOperations : public kestrinconvtest::KestrinDatabaseTest {
protected:
    void TearDown() override
    {
        // The project manager is one instance for the whole process and keeps the current project
        // set by RegisterOffline. Left in place, it would make the opens of the next test offline
        // ones.
        CNetProjectMgr::ReleaseNetProjectMgr();
        KestrinDatabaseTest::TearDown();
    }
    // A new database, open for a user who may change it.
    void OpenNew(CKestrinDatabase& database)
    {
        // The tables have to exist before Open. The helper returns void because ASSERT_TRUE can
        // only be used in a void function; on failure it leaves this helper, not the test that
        // called it.
        MakeTables();
        ASSERT_TRUE(database.Open(Link(), false));
    }
    // Saves one transcript and hands it to the caller, with the ID that later lookups and
    // memberships use. EXPECT_TRUE stands here instead of ASSERT_TRUE because the function returns
    // a value.
    std::unique_ptr<CKestrinTranscript> AddTranscript(CKestrinDatabase& database, const std::string& guid)
    {
        // The first six characters are the same for the GUIDs used in these tests ("7c1e5d"), so
        // transcripts are told apart by the title and by FileBase, which holds the full GUID and
        // is what the lookups by GUID match.
        auto transcript = std::make_unique<CKestrinTranscript>(nullptr, guid.substr(0, 6), "Day " + guid, false);
        transcript->FileBase = guid;
        transcript->ParentID = 5;
        EXPECT_TRUE(database.SaveTranscript(transcript.get()));
        return transcript;
    }
    // Puts one item into one group. The item is named by its ID together with its kind, since IDs
    // of different kinds are numbered separately and can be equal.
    uint32_t AddMember(CKestrinDatabase& database, uint32_t group, uint32_t item, uint32_t refType)
    {
        CKestrinGroupMember member;
        member.GroupID = group;
        member.ItemID = item;
        member.RefType = refType;
        EXPECT_TRUE(database.AddSearchGroupMember(&member));
        return member.ID;
    }
    // Counts the memberships of an item over all groups, so an item placed in two groups gives 2.
    int64_t MembersOf(uint32_t item, uint32_t refType)
    {
        // Without the RefType condition, a transcript and an exhibit with the same number would be
        // counted together.
        return Count("SELECT count(*) FROM SearchGroupMemberCX WHERE ItemID = " + std::to_string(item) +
                     " AND RefType = " + std::to_string(refType));
    }
    // The project registered at its network path, its local copy made; the process's current
    // project set to the copy makes the next open an offline one.
    std::string RegisterOffline()
    {
        CNetProjectMgr* manager = CNetProjectMgr::GetInstance(kConverterRegistryRoot);
        const std::string program = Temp() + "/program";
        fs::create_directories(program);
        manager->SetProgramFolder(program);
        manager->SetMountTable(Temp() + "/mounts");
        // The temporary stream is closed at the end of this statement, so the mount table is
        // complete on disk before the manager is asked to register a project. It lists a single
        // local root, which keeps the result independent of the mounts of the machine running the
        // tests.
        std::ofstream(Temp() + "/mounts") << "/dev/sda1 / ext4 rw 0 0\n";
        CString id;
        EXPECT_TRUE(manager->CreateProjectId(id, "/cases/Proj.dud", true));
        EXPECT_TRUE(manager->EnableSynchronization("/cases/Proj.dud", true, nullptr));
        // The copy keeps the file name of the network project, under the Offline folder of the
        // program folder set above. This comes after the registration and has to happen before the
        // database is opened.
        manager->SetCurrentProject((program + "/Offline/Proj.dud").c_str());
        return id.str();
    }
    // Reads a number from the project's registry key as text. A missing key and a missing value
    // give two different marker strings, so a failed comparison shows which of the two it was.
    static std::string RegistryValue(const std::string& id, const char* name)
    {
        RegKeyHandle key;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, (std::string(kConverterRegistryRoot) + "\\Projects\\" + id).c_str(), 0,
                          KEY_READ, key.Receive()) != ERROR_SUCCESS)
            return "<no key>";
        DWORD value = 0, type = 0, size = sizeof value;
        if (RegQueryValueExA(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
            return "<none>";
        return std::to_string(value);
    }
};

TEST_P(KestrinProjectOperations, AGetOfWhatIsNotThereAnswersNull)
{
    CKestrinDatabase database(CKestrinDatabase::kVersion70);
    OpenNew(database);
    EXPECT_EQ(nullptr, database.GetBundle(999));
    EXPECT_EQ(nullptr, database.GetBundleByGuid("none"));
    EXPECT_EQ(nullptr, database.GetUser(999));
    EXPECT_EQ(nullptr, database.GetUserByShortName("nobody"));
    EXPECT_EQ(nullptr, database.GetTranscript(999));
    EXPECT_EQ(nullptr, database.GetTranscriptByGuid("7c1e5d1a-0000-4000-8000-0000000000ff"));
    // A new database already has folders of its own, so these two must miss among existing rows
    // and not just in an empty table.
    EXPECT_EQ(nullptr, database.GetFolder(999));
    EXPECT_EQ(nullptr, database.GetFolderByName("No such folder"));
    EXPECT_EQ(nullptr, database.GetResult(999));
    EXPECT_EQ(nullptr, database.GetReport(999));
    EXPECT_EQ(nullptr, database.GetPubExhibit(999));
    EXPECT_EQ(nullptr, database.GetPubExhibitByGuid("none"));
    EXPECT_EQ(nullptr, database.GetPubExhibitFile(999));
    EXPECT_FALSE(database.FindTranscriptId("7c1e5d1a-0000-4000-8000-0000000000ff"));

    // A kind that is neither a transcript's annotation nor an exhibit's.
    COtherAnnotation annotation;
    // Both calls choose the table by the annotation's kind. With no table to choose, they answer
    // false.
    EXPECT_FALSE(database.DeleteAnyAnnotation(&annotation));
    EXPECT_FALSE(database.SaveAnyAnnotation(&annotation));

    // A user found by short name: only that one was found.
    CKestrinUserRecord user("ann", "pw");
    ASSERT_TRUE(database.SaveUser(&user));
    EXPECT_TRUE(database.FindUserId("ann"));
    EXPECT_FALSE(database.FindUserId("ben"));
}

TEST_P(KestrinProjectOperations, DeletingTakesTheMembershipsFilesAndEntriesWithIt)
{
    CKestrinDatabase database(CKestrinDatabase::kVersion70);
    OpenNew(database);
    std::unique_ptr<CKestrinTranscript> transcript = AddTranscript(database, "7c1e5d1a-0000-4000-8000-00000000000a");
    // Two groups, so that a deletion has to remove more than one membership of the same item.
    CKestrinSearchGroup first(nullptr, "First"), second(nullptr, "Second");
    ASSERT_TRUE(database.SaveSearchGroup(&first));
    ASSERT_TRUE(database.SaveSearchGroup(&second));

    // Published exhibits take a new GUID when they have none; so do their files.
    CKestrinPubExhibit exhibit, other;
    // The all-ones ID marks an object that has no row yet. Saving replaces it with the ID of the
    // new row, which the files, entries and memberships below refer to.
    exhibit.ID = other.ID = static_cast<uint32_t>(-1);
    ASSERT_TRUE(database.SavePubExhibit(&exhibit));
    ASSERT_TRUE(database.SavePubExhibit(&other));
    // The text form of a GUID is 32 hexadecimal digits and 4 hyphens, 36 characters without
    // braces.
    EXPECT_EQ(36u, exhibit.GUID.size()) << exhibit.GUID;
    EXPECT_NE(exhibit.GUID, other.GUID);
    EXPECT_TRUE(database.PubExhibitGuidExists(exhibit.GUID));
    CKestrinPubExhibitFile file, kept;
    file.SetID(static_cast<uint32_t>(-1));
    kept.SetID(static_cast<uint32_t>(-1));
    // A file names its exhibit by ID, so this has to follow the saving of the exhibits.
    file.Set(exhibit.ID, "/in/a.pdf", 3, nullptr, true, false);
    kept.Set(other.ID, "/in/b.pdf", 3, nullptr, true, false);
    kept.GUID = "given-guid";
    ASSERT_TRUE(database.SavePubExhibitFile(&file));
    ASSERT_TRUE(database.SavePubExhibitFile(&kept));
    EXPECT_EQ(36u, file.GUID.size()) << file.GUID;
    EXPECT_EQ("given-guid", kept.GUID);
    CTOCEntryTable entries(Db());
    // The rows go in through the table class with fixed IDs, 50 for the exhibit to be deleted and
    // 51 for the one that stays, so the SQL below can name them. Both belong to the same
    // transcript: only the exhibit number tells them apart.
    for (const auto& [id, exhibitId] : {std::pair{50u, exhibit.ID}, std::pair{51u, other.ID}}) {
        CTOCEntryAccessor row;
        row.dwProjID = 1;
        row.dwID = id;
        row.dwTranscriptID = transcript->ID;
        row.dwEntryType = 4;
        row.dwPubExhibitId = exhibitId;
        row.szEntry = "link";
        ASSERT_TRUE(entries.InsertRowWithId(row, id));
    }
    // Two groups with three items each make six rows, two for each item.
    for (CKestrinSearchGroup* group : {&first, &second}) {
        AddMember(database, group->ID, transcript->ID, CKestrinGroupMember::kRefTranscript);
        AddMember(database, group->ID, exhibit.ID, CKestrinGroupMember::kRefPubExhibit);
        AddMember(database, group->ID, other.ID, CKestrinGroupMember::kRefPubExhibit);
    }
    // A transcript and an exhibit may share an id: only the kind's memberships go.
    const uint32_t exhibitMembers = static_cast<uint32_t>(MembersOf(exhibit.ID, CKestrinGroupMember::kRefPubExhibit));
    ASSERT_EQ(2u, exhibitMembers);

    // One call has to clear four tables: the exhibit's memberships, its file, the entry that links
    // to it and its own row.
    ASSERT_TRUE(database.DeletePubExhibit(&exhibit));
    EXPECT_EQ(0, MembersOf(exhibit.ID, CKestrinGroupMember::kRefPubExhibit));
    EXPECT_EQ(0, Count("SELECT count(*) FROM PubExhibitFileCX WHERE dwPubExhibitID = " + std::to_string(exhibit.ID)));
    EXPECT_EQ(0, Count("SELECT count(*) FROM TranscriptTOCEntryCX WHERE TOCEntryItemID = 50"));
    EXPECT_EQ(nullptr, database.GetPubExhibit(exhibit.ID));
    EXPECT_EQ(2, MembersOf(other.ID, CKestrinGroupMember::kRefPubExhibit)) << "another exhibit's stay";
    EXPECT_EQ(1, Count("SELECT count(*) FROM PubExhibitFileCX WHERE dwPubExhibitID = " + std::to_string(other.ID)));
    EXPECT_EQ(1, Count("SELECT count(*) FROM TranscriptTOCEntryCX WHERE TOCEntryItemID = 51"));
    // The transcript's memberships are in the same groups and may carry the same item number as
    // the deleted exhibit, so this fails if the deletion goes by number alone.
    EXPECT_EQ(2, MembersOf(transcript->ID, CKestrinGroupMember::kRefTranscript));

    // A transcript in two groups leaves both.
    ASSERT_TRUE(database.DeleteTranscript(transcript.get()));
    EXPECT_EQ(0, MembersOf(transcript->ID, CKestrinGroupMember::kRefTranscript));
    EXPECT_EQ(nullptr, database.GetTranscript(transcript->ID));
    // The remaining exhibit keeps both memberships although the groups have now lost their other
    // items.
    EXPECT_EQ(2, MembersOf(other.ID, CKestrinGroupMember::kRefPubExhibit));
}

TEST_P(KestrinProjectOperations, WorkOfSeveralTablesThatFailsIsTakenBackWhole)
{
    CKestrinDatabase database(CKestrinDatabase::kVersion70);
    OpenNew(database);
    CKestrinSearchGroup group(nullptr, "Group");
    ASSERT_TRUE(database.SaveSearchGroup(&group));
    CKestrinPubExhibit exhibit;
    exhibit.ID = static_cast<uint32_t>(-1);
    ASSERT_TRUE(database.SavePubExhibit(&exhibit));
    CKestrinPubExhibitFile file;
    file.SetID(static_cast<uint32_t>(-1));
    file.Set(exhibit.ID, "/in/a.pdf", 3, nullptr, true, false);
    ASSERT_TRUE(database.SavePubExhibitFile(&file));
    AddMember(database, group.ID, exhibit.ID, CKestrinGroupMember::kRefPubExhibit);

    // The exhibit's own row cannot go (a row of another table still holds it): its memberships
    // and files stay too.
    Run("CREATE TABLE Holder (CaseItemID INTEGER NOT NULL, PubExhibitID INTEGER NOT NULL, "
        "FOREIGN KEY (CaseItemID, PubExhibitID) REFERENCES PubExhibitCX (CaseItemID, PubExhibitItemID))");
    // The 1 is the case number of the exhibit's row; the foreign key covers both columns, so the
    // pair has to match an existing row. The key has no ON DELETE action, so the engine refuses to
    // delete the exhibit while this row is there.
    Run("INSERT INTO Holder VALUES (1, " + std::to_string(exhibit.ID) + ")");
    // Each count after this was 1 before the call. If the dependent rows were deleted outside the
    // transaction of the exhibit's own row, the counts would be 0 here.
    EXPECT_FALSE(database.DeletePubExhibit(&exhibit));
    EXPECT_EQ(1, MembersOf(exhibit.ID, CKestrinGroupMember::kRefPubExhibit));
    EXPECT_EQ(1, Count("SELECT count(*) FROM PubExhibitFileCX WHERE dwPubExhibitID = " + std::to_string(exhibit.ID)));
    Run("DELETE FROM Holder");
    // The same object is deleted again on the same connection, which also shows that the failed
    // attempt left no open transaction or changed ID behind.
    EXPECT_TRUE(database.DeletePubExhibit(&exhibit)) << "once nothing holds it";
    EXPECT_EQ(0, MembersOf(exhibit.ID, CKestrinGroupMember::kRefPubExhibit));

    // The same for a report and its results.
    CConverterSettings::Get().SetProjectPath(Temp() + "/case.qvp");
    CKestrinReport report("", CKestrinReport::kSourceTranscript, 0);
    report.Title = "Report";
    ASSERT_TRUE(database.SaveReport(&report));
    // The braces matter: with std::string() in their place the line would declare a function named
    // result.
    CContentsResult result(std::string{});
    // The owner's ID exists only once the report has been saved.
    result.SetOwnerId(report.ID);
    result.SetDescription("Result");
    ASSERT_TRUE(database.SaveResult(&result));
    // The report is read back because the object saved above has no children: the result was tied
    // to it by ID only. The loaded one carries the result as a child node.
    std::unique_ptr<CKestrinReport> loaded = database.GetReport(report.ID);
    ASSERT_NE(nullptr, loaded);
    ASSERT_EQ(1, loaded->GetChildCount());
    Run("CREATE TABLE ReportHolder (CaseItemID INTEGER NOT NULL, ReportItemID INTEGER NOT NULL, "
        "FOREIGN KEY (CaseItemID, ReportItemID) REFERENCES ReportCX (CaseItemID, ReportItemID))");
    Run("INSERT INTO ReportHolder VALUES (1, " + std::to_string(report.ID) + ")");
    // The result's document stays with its row.
    auto* stored = dynamic_cast<CContentsResult*>(loaded->FirstChild);
    ASSERT_NE(nullptr, stored);
    const fs::path document = stored->GetDocumentPath();
    fs::create_directories(document.parent_path());
    // The test writes the document itself, at the path the result names, and the stream is closed
    // with this statement, so the file is there when the deletion runs.
    std::ofstream(document) << "<Result/>";
    // A rollback brings back rows but not files. The document may therefore be removed only once
    // the deletion of the rows is certain; removed earlier, it would be gone here while its row
    // came back.
    EXPECT_FALSE(database.DeleteReport(loaded.get()));
    EXPECT_EQ(1, Count("SELECT count(*) FROM ResultCX WHERE ResultItemID = " + std::to_string(result.ID)));
    EXPECT_TRUE(fs::exists(document));
    Run("DELETE FROM ReportHolder");
    // The loaded report is used again after the failure, so a failed deletion has to leave its
    // child nodes in place: the result's document is removed on this second attempt.
    EXPECT_TRUE(database.DeleteReport(loaded.get()));
    EXPECT_EQ(0, Count("SELECT count(*) FROM ResultCX WHERE ResultItemID = " + std::to_string(result.ID)));
    EXPECT_FALSE(fs::exists(document));
    EXPECT_EQ(0, Count("SELECT count(*) FROM ReportCX WHERE ReportItemID = " + std::to_string(report.ID)));
    CConverterSettings::Get().SetProjectPath("");
}

TEST_P(KestrinProjectOperations, ReportsLoadWithTheirResultsAndStopAtTheFirstFailure)
{
    CKestrinDatabase database(CKestrinDatabase::kVersion70);
    OpenNew(database);
    CConverterSettings::Get().SetProjectPath(Temp() + "/case.qvp");
    CKestrinReport first("", CKestrinReport::kSourceTranscript, 0), second("", CKestrinReport::kSourceTranscript, 0);
    first.Title = "First";
    second.Title = "Second";
    ASSERT_TRUE(database.SaveReport(&first));
    ASSERT_TRUE(database.SaveReport(&second));
    CContentsResult result(std::string{});
    // The result belongs to the second report, so the child counts 0 and 1 below show both the
    // order of the reports and that a result goes to its own report.
    result.SetOwnerId(second.ID);
    ASSERT_TRUE(database.SaveResult(&result));

    CKestrinNode container;
    ASSERT_TRUE(database.LoadReports(&container));
    ASSERT_EQ(2, container.GetChildCount());
    EXPECT_EQ(0, container.FirstChild->GetChildCount());
    EXPECT_EQ(1, container.FirstChild->Next->GetChildCount());

    // The results cannot be read: false at the first report, the reports loaded stay.
    database.Close();
    // PostgreSQL refuses to drop a table that other objects depend on unless CASCADE is given.
    Run(std::string("DROP TABLE ResultCX") + (IsPg() ? " CASCADE" : ""));
    ASSERT_TRUE(database.Open(Link(), false));
    CKestrinNode again;
    // The first report has no results, but reading them fails all the same because the table is
    // gone. Both reports are in the node by then, so the report rows are loaded before any
    // results, and a caller that gets false may still hold a partly filled node.
    EXPECT_FALSE(database.LoadReports(&again));
    EXPECT_EQ(2, again.GetChildCount());
    CConverterSettings::Get().SetProjectPath("");
}

TEST_P(KestrinProjectOperations, OfflineOnlyWhatIsActiveHereIsLoaded)
{
    // This has to come before OpenNew, because the current project decides at the open whether the
    // database is offline.
    const std::string id = RegisterOffline();
    CKestrinDatabase database(CKestrinDatabase::kVersion70);
    OpenNew(database);
    ASSERT_TRUE(database.IsOffline());
    // The name is taken from the database object, so the entries saved below carry the same name
    // that it compares with when loading.
    const std::string here = database.GetComputerName();
    std::unique_ptr<CKestrinTranscript> active = AddTranscript(database, "7c1e5d1a-0000-4000-8000-00000000000a");
    std::unique_ptr<CKestrinTranscript> inactive = AddTranscript(database, "7c1e5d1a-0000-4000-8000-00000000000b");
    std::unique_ptr<CKestrinTranscript> elsewhere = AddTranscript(database, "7c1e5d1a-0000-4000-8000-00000000000c");
    CKestrinPubExhibit exhibit;
    exhibit.ID = static_cast<uint32_t>(-1);
    exhibit.PubExhibitName = "Exhibit";
    ASSERT_TRUE(database.SavePubExhibit(&exhibit));
    // Saves an active offline entry for a transcript on a computer, tied to the transcript by
    // FileBase and not by ID. The entry is returned because deactivating needs the object; where
    // the result is dropped, only the object goes and the row stays.
    const auto offline = [&](const CKestrinTranscript& transcript, const std::string& computer) {
        auto entry = std::make_unique<CKestrinOfflineDoc>();
        entry->FileBase = transcript.FileBase;
        entry->ComputerName = computer;
        entry->SetActive(true);
        EXPECT_TRUE(database.SaveOfflineDoc(entry.get()));
        return entry;
    };
    offline(*active, here);
    std::unique_ptr<CKestrinOfflineDoc> gone = offline(*inactive, here);
    offline(*elsewhere, "ELSEWHERE");
    // Saving three active entries leaves the flag at 0. Only the deactivation that follows raises
    // it to 1.
    EXPECT_EQ("0", RegistryValue(id, "Rebuild Local Word Index"));
    ASSERT_TRUE(database.DeactivateOfflineDoc(gone.get()));
    EXPECT_EQ("1", RegistryValue(id, "Rebuild Local Word Index"));

    CKestrinSearchGroup group(nullptr, "Group");
    ASSERT_TRUE(database.SaveSearchGroup(&group));
    // Three transcripts here and the exhibit after them make four members, the number expected
    // once the database is online.
    for (const CKestrinTranscript* t : {active.get(), inactive.get(), elsewhere.get()})
        AddMember(database, group.ID, t->ID, CKestrinGroupMember::kRefTranscript);
    AddMember(database, group.ID, exhibit.ID, CKestrinGroupMember::kRefPubExhibit);
    // Lists the titles in the order of the node chain. The static_cast is unchecked, so this may
    // be used only on nodes whose children are all document references.
    const auto titles = [](const CKestrinNode& node) {
        std::vector<std::string> out;
        for (const CKestrinNode* c = node.FirstChild; c; c = c->Next)
            out.push_back(static_cast<const CKestrinDocRef*>(c)->Title);
        return out;
    };
    // A new object with the same ID starts without children, so what it holds after the load comes
    // from the tables alone.
    CKestrinSearchGroup contents(nullptr, "Group");
    contents.ID = group.ID;
    ASSERT_TRUE(database.LoadSearchGroupContents(&contents));
    // Of the four members one remains: the second transcript's entry was deactivated, the third is
    // active on another computer only, and the exhibit has no offline entry.
    EXPECT_EQ(titles(contents), std::vector<std::string>{active->Title}) << "no exhibit is offline here";
    CKestrinNode node;
    ASSERT_TRUE(database.LoadOfflineTranscripts(&node, here));
    EXPECT_EQ(titles(node), std::vector<std::string>{active->Title});

    // Online, every member; the offline entries of a computer are those active there.
    database.Close();
    // The current project is changed between Close and Open, since it takes effect at the open.
    // The same tables are then read as an online project.
    CNetProjectMgr::GetInstance(kConverterRegistryRoot)->SetCurrentProject("/cases/Proj.dud");
    ASSERT_TRUE(database.Open(Link(), false));
    ASSERT_FALSE(database.IsOffline());
    CKestrinSearchGroup online(nullptr, "Group");
    online.ID = group.ID;
    ASSERT_TRUE(database.LoadSearchGroupContents(&online));
    EXPECT_EQ(4, online.GetChildCount());
    CKestrinNode there;
    ASSERT_TRUE(database.LoadOfflineTranscripts(&there, "ELSEWHERE"));
    // The computer asked for decides, not the one the test runs on: the transcript left out above
    // is now the only one listed.
    EXPECT_EQ(titles(there), std::vector<std::string>{elsewhere->Title});
}

} // namespace

TEST_P(KestrinProjectOperations, ContentsLoadIntoNodesAndTranscriptsAreFoundByGuidWithOrWithoutACache)
{
    CKestrinDatabase database(CKestrinDatabase::kVersion70);
    OpenNew(database);
    const std::string guidA = "7c1e5d1a-0000-4000-8000-00000000001a", guidB = "7c1e5d1a-0000-4000-8000-00000000001b";
    std::unique_ptr<CKestrinTranscript> a = AddTranscript(database, guidA);
    CTranscriptRowCache cache;
    // The cache has to be filled between the two saves. It is a picture of the table at this
    // moment and does not learn of the second transcript.
    ASSERT_TRUE(database.GetTranscriptTable()->CacheByFileName(1, cache));
    std::unique_ptr<CKestrinTranscript> b = AddTranscript(database, guidB); // not in the cache
    CKestrinTOCEntry plain(nullptr, a.get(), "Opening", "", 2, 1, 1);
    CKestrinTOCEntry exhibit(nullptr, a.get(), "Exhibit 7", "", 3, 1, CTOCEntryTable::kExhibitEntry);
    // No exhibit 7 is saved in this test; the entry is stored and later found by the number it
    // carries.
    exhibit.PubExhibitID = 7;
    ASSERT_TRUE(database.SaveTocEntry(&plain));
    ASSERT_TRUE(database.SaveTocEntry(&exhibit));
    // Gives the IDs in chain order, so the comparisons below check the order of loading as well as
    // the content.
    const auto children = [](const CKestrinNode& node) {
        std::vector<uint32_t> ids;
        for (CKestrinNode* child = node.FirstChild; child; child = child->Next)
            ids.push_back(child->ID);
        return ids;
    };

    CKestrinNode transcripts, entries, folders;
    ASSERT_TRUE(database.LoadContents(&transcripts, &entries, &folders));
    EXPECT_EQ(children(transcripts), (std::vector<uint32_t>{a->ID, b->ID}));
    EXPECT_EQ(children(entries), (std::vector<uint32_t>{plain.ID, exhibit.ID}));
    EXPECT_EQ(children(folders).size(), 7u) << "the folders every database has";
    CKestrinNode more;
    EXPECT_TRUE(database.LoadContents(&more, nullptr, nullptr)) << "a missing node leaves its table out";
    EXPECT_EQ(children(more).size(), 2u);
    CKestrinNode into;
    ASSERT_TRUE(database.LoadTranscriptsInto(&into));
    EXPECT_EQ(children(into), (std::vector<uint32_t>{a->ID, b->ID}));
    CKestrinNode exhibitNodes;
    // Only the entry that carries exhibit 7 is loaded; the plain entry of the same transcript is
    // left out.
    ASSERT_TRUE(database.LoadTocEntryNodes(&exhibitNodes, 7));
    EXPECT_EQ(children(exhibitNodes), (std::vector<uint32_t>{exhibit.ID}));
    // Here a missing node is an error, unlike in LoadContents, where it only leaves a table out.
    EXPECT_FALSE(database.LoadTocEntryNodes(nullptr, 7));

    // By GUID: the cache knows only what was there when it was made; without one the table
    // answers, and the new transcript records the parent it was asked for.
    CKestrinNode parent;
    std::unique_ptr<CKestrinTranscript> found = database.GetTranscriptByGuid(&parent, guidA, &cache);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ID, a->ID);
    EXPECT_EQ(found->Parent, &parent);
    // The second transcript is in the table by now, yet the answer is null: a cache that is passed
    // in decides alone, and the table is not asked as well.
    EXPECT_EQ(database.GetTranscriptByGuid(&parent, guidB, &cache), nullptr);
    found = database.GetTranscriptByGuid(&parent, guidB, nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->ID, b->ID);
    found = database.GetTranscriptByGuidOnly(&parent, guidB);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Title, "Day " + guidB);
    EXPECT_EQ(database.GetTranscriptByGuidOnly(&parent, "7c1e5d1a-0000-4000-8000-0000000000ff"), nullptr);

    CKestrinTranscript byId;
    // The ID set on the object selects the row, and the load fills in the rest.
    byId.ID = b->ID;
    ASSERT_TRUE(database.LoadTranscript(&byId));
    EXPECT_EQ(byId.FileBase, guidB);
    byId.ID = 999;
    EXPECT_FALSE(database.LoadTranscript(&byId));
    EXPECT_FALSE(database.LoadTranscript(nullptr));

    // One value on the rows of an id: the annotations and the entries of a go to b.
    CKestrinAnnotation annotation;
    // The annotation names its transcript by file name. It is stored under the transcript whose
    // FileBase is that name without the extension, as the count for the first transcript below
    // shows.
    annotation.TranscriptFile = guidA + ".ptx";
    annotation.Comments = "moved";
    annotation.SetRange(CTranscriptPoint(3, 4, 0), CTranscriptPoint(3, 6, 255));
    ASSERT_TRUE(database.SaveAnnotation(&annotation));
    // Looks at the stored rows directly, while the next helper goes through the database object;
    // after the move the two have to agree.
    const auto rowsOf = [&](const char* table, uint32_t transcript) {
        return Count(std::string("SELECT count(*) FROM ") + table + " WHERE TranscriptItemID = " +
                     std::to_string(transcript));
    };
    const auto annotationsOf = [&](uint32_t transcript) {
        // Each call uses a new set, so counts do not add up between calls. A failed load gives -1,
        // which cannot be taken for an empty set.
        CAnnotationSet set(nullptr, 1, 1, 0, 0, false);
        return database.LoadAnnotationsOfKind(transcript, &set) ? set.GetCount() : -1;
    };
    EXPECT_EQ(annotationsOf(a->ID), 1);
    EXPECT_EQ(annotationsOf(b->ID), 0);
    // The first argument is the transcript ID the rows have now, the second the one they get.
    ASSERT_TRUE(database.SetAnnotationValue(a->ID, b->ID));
    EXPECT_EQ(rowsOf("AnnotationCX", a->ID), 0);
    EXPECT_EQ(rowsOf("AnnotationCX", b->ID), 1);
    EXPECT_EQ(annotationsOf(b->ID), 1);
    ASSERT_TRUE(database.SetTocEntryValue(a->ID, b->ID));
    EXPECT_EQ(rowsOf("TranscriptTOCEntryCX", a->ID), 0);
    // Both entries move, the plain one and the one with an exhibit.
    EXPECT_EQ(rowsOf("TranscriptTOCEntryCX", b->ID), 2);

    database.Close();
    // The nodes still hold what was loaded earlier; a closed database answers false whatever it is
    // handed.
    EXPECT_FALSE(database.LoadContents(&transcripts, &entries, &folders)) << "closed";
    EXPECT_FALSE(database.LoadTranscriptsInto(&into));
    EXPECT_FALSE(database.SetAnnotationValue(b->ID, a->ID));
}

// Tests written with TEST_P run only for the parameters their suite is instantiated with, so the
// fixture has to be named here for the tests above to run on the engines.
TAVREL_ENGINE_SUITE(KestrinProjectOperations);
