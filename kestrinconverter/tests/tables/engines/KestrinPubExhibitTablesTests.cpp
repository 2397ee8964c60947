// Published exhibits and their files on every engine: ids drawn or kept, texts cut to their
// columns, look-ups by GUID, the summary of a search-group reference, the order of files and
// the id lists that only ever carry numbers.
#include "kestrinconverter/model/CKestrinGroupMember.h"
#include "kestrinconverter/tables/CPubExhibitFileTable.h"
#include "kestrinconverter/tables/CPubExhibitTable.h"
#include "kestrinconverter/tests/tables/support/KestrinUserSideFixture.h"

using namespace KestrinConv;

namespace {

// Adds the exhibit and file tables to the shared fixture. Each draws from its own counter, so in
// case 1 the first exhibit and the first file both get id 21.
class KestrinPubExhibitTables : public kestrinconvtest::KestrinUserSideTest {
protected:
    void SetUp() override
    {
        KestrinUserSideTest::SetUp();
        // Needed because a fatal failure or skip in the base SetUp returns only from there; the
        // tables below need a working connection.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(exhibits.CreateTable());
        ASSERT_TRUE(files.CreateTable());
        ASSERT_TRUE(exhibits.SeedNextId());
        ASSERT_TRUE(files.SeedNextId());
    }
    // Derives number, title and name from one text, so a test can tell from any of them which
    // exhibit it got back. The other fields keep their defaults.
    static void Fill(CKestrinPubExhibit& exhibit, const std::string& number, const std::string& guid)
    {
        exhibit.SetNumberAndTitle(number, "Title " + number);
        exhibit.PubExhibitName = "Name " + number;
        exhibit.GUID = guid;
    }
    // Saves a visible, non-PDF file of type 3 without a title in case 1 and returns the id the
    // save left in the object. The default id, -1, asks for a new one; any other value is kept,
    // which lets a test place one file id under several exhibits.
    uint32_t AddFile(uint32_t exhibitId, uint32_t order, const std::string& path, uint32_t id = uint32_t(-1))
    {
        CKestrinPubExhibitFile file;
        file.SetID(id);
        file.Set(exhibitId, path, 3, nullptr, true, false);
        file.SetOrderNum(order);
        file.GUID = "g-" + path;
        EXPECT_TRUE(files.Save(1, &file)) << path;
        return file.ID;
    }
    static std::vector<std::string> Paths(const CPubExhibitFileList& list)
    {
        std::vector<std::string> paths;
        for (int i = 0; i < list.GetCount(); ++i)
            paths.push_back(list.GetAt(i)->OrigPath);
        return paths;
    }

    CPubExhibitTable exhibits{m_connection, &owner};
    CPubExhibitFileTable files{m_connection, &owner};
};

TEST_P(KestrinPubExhibitTables, ExhibitsDrawOrKeepTheirIdsAndCutTheirTexts)
{
    CKestrinPubExhibit drawn;
    Fill(drawn, "A1", "guid-a");
    drawn.Author = std::string(300, 'x');
    drawn.SetDate(20240102, true);
    ASSERT_TRUE(exhibits.Save(1, &drawn));
    EXPECT_EQ(21u, drawn.ID) << "id -1 draws from the seeded counter";
    CKestrinPubExhibit kept;
    Fill(kept, "A2", "guid-b");
    // 35 lies above the counter, which stands at 21 after the first save. Keeping the id must also
    // raise the counter to 35, or a later draw would run into it.
    kept.SetID(35);
    ASSERT_TRUE(exhibits.Save(1, &kept));
    EXPECT_EQ(35u, kept.ID);
    EXPECT_EQ(35u, Counter("dwPubExhibit"));

    CKestrinPubExhibit loaded;
    ASSERT_TRUE(exhibits.Load(1, 21, &loaded));
    EXPECT_EQ(std::string(255, 'x'), loaded.Author);
    EXPECT_EQ("A1", loaded.ExhibitNum);
    EXPECT_EQ("Title A1", loaded.FullTitle);
    EXPECT_TRUE(loaded.IsDateValid());
    EXPECT_EQ(20240102u, loaded.Date);

    // An update of the row, not a second one; DateValid 0 loads as not valid whatever Date holds.
    drawn.SetDate(20240102, false);
    drawn.Author = "b";
    // The object still holds id 21 from its first save, and that is what turns this one into an
    // update.
    ASSERT_TRUE(exhibits.Save(1, &drawn));
    EXPECT_EQ(2, Count("SELECT count(*) FROM PubExhibitCX"));
    ASSERT_TRUE(exhibits.Load(1, 21, &loaded));
    EXPECT_FALSE(loaded.IsDateValid());
    EXPECT_EQ("b", loaded.Author);
    EXPECT_FALSE(exhibits.Load(1, 99, &loaded));

    CPubExhibitList list;
    ASSERT_TRUE(exhibits.LoadAll(1, &list));
    EXPECT_EQ(2, list.GetCount());
    // The list still holds the two exhibits of case 1, so a count of 0 shows that LoadAll clears
    // it before reading.
    ASSERT_TRUE(exhibits.LoadAll(2, &list));
    EXPECT_EQ(0, list.GetCount()) << "emptied, and true without exhibits";

    CPubExhibitRow row;
    row.CaseItemID = 1;
    // This id belongs to a stored exhibit. Insert ignores it and writes the drawn one back into
    // the row, whereas Save keeps an id it is given.
    row.PubExhibitItemID = 21;
    row.GUID = "r";
    ASSERT_TRUE(exhibits.Insert(row));
    // The second save of id 21 drew 36 in its check of the counter.
    EXPECT_EQ(37u, row.PubExhibitItemID) << "an insert always takes a new id";
    EXPECT_TRUE(exhibits.Delete(1, &kept));
    EXPECT_FALSE(exhibits.Delete(1, &kept)) << "nothing left to delete";
}

TEST_P(KestrinPubExhibitTables, LookUpsByGuidBindTheText)
{
    // Quotes would end a literal and -- would start a comment if these texts were pasted into the
    // statement. The last one would then match every row.
    const std::vector<std::string> guids = {"guid-a", "o\"quote", "o'apostrophe", "a--b", "x\" OR \"1\"=\"1"};
    for (const std::string& guid : guids) {
        CKestrinPubExhibit exhibit;
    Fill(exhibit, guid, guid);
        ASSERT_TRUE(exhibits.Save(1, &exhibit)) << guid;
    }
    for (const std::string& guid : guids) {
        CKestrinPubExhibit found;
        ASSERT_TRUE(exhibits.LoadByGuid(1, guid.c_str(), &found)) << guid;
        // The number was filled with the same text as the GUID, so this proves that the exhibit's
        // own row was found and not just the first one that matched.
        EXPECT_EQ(guid, found.ExhibitNum);
        EXPECT_TRUE(exhibits.HasGuid(1, guid)) << guid;
    }
    CKestrinPubExhibit found;
    // LoadByGuid drops an .xml ending in any case before it compares, so all three names reach the
    // exhibit stored as guid-a.
    for (const char* named : {"guid-a.xml", "guid-a.XML", "guid-a.Xml"}) {
        ASSERT_TRUE(exhibits.LoadByGuid(1, named, &found)) << named;
        EXPECT_EQ("guid-a", found.GUID);
    }
    EXPECT_FALSE(exhibits.HasGuid(1, "guid-a.xml")) << "the suffix is part of the text here";
    // The whole text has to match within the given case: neither a part of a GUID nor the right
    // GUID under case 2 finds anything.
    EXPECT_FALSE(exhibits.LoadByGuid(1, "x", &found));
    EXPECT_FALSE(exhibits.LoadByGuid(2, "guid-a", &found));
    EXPECT_FALSE(exhibits.LoadByGuid(1, nullptr, &found));
    EXPECT_EQ(5, Count("SELECT count(*) FROM PubExhibitCX"));
}

TEST_P(KestrinPubExhibitTables, LoadSummaryFillsAReferenceNode)
{
    CKestrinPubExhibit exhibit;
    Fill(exhibit, "A1", "guid-a");
    exhibit.SetDate(20240102, true);
    ASSERT_TRUE(exhibits.Save(1, &exhibit));
    CKestrinGroupMember member;
    member.RefType = CKestrinGroupMember::kRefPubExhibit;
    // Notes, Time and Spare get values beforehand because the summary must reset them. A node that
    // is reused would otherwise keep data of its former reference.
    member.Notes = "old";
    member.Time = 7;
    member.Spare = 9;
    ASSERT_TRUE(exhibits.LoadSummary(1, exhibit.ID, &member));
    EXPECT_EQ(CKestrinNode::kGroupMember, member.Kind);
    EXPECT_EQ("Name A1", member.Name);
    // The GUID goes into FileBase; name and title come from the exhibit's own name and full title.
    EXPECT_EQ("guid-a", member.FileBase);
    EXPECT_EQ("Title A1", member.Title);
    EXPECT_EQ("", member.Notes);
    EXPECT_EQ(0, member.Time);
    EXPECT_EQ(0u, member.Spare);
    EXPECT_EQ(20240102u, member.Date);
    EXPECT_FALSE(exhibits.LoadSummary(1, 99, &member));
}

TEST_P(KestrinPubExhibitTables, FilesComeInTheOrderOfExhibitAndNumber)
{
    // The files are added out of order, so neither insertion order nor id order can pass for the
    // expected one. Across the case the exhibit counts first: z.tif of exhibit 29 leads despite
    // its number 5.
    AddFile(30, 2, "b.tif");
    AddFile(30, 1, "a.tif");
    AddFile(29, 5, "z.tif");
    CPubExhibitFileList list;
    ASSERT_TRUE(files.LoadForExhibit(1, &list, 30));
    EXPECT_EQ((std::vector<std::string>{"a.tif", "b.tif"}), Paths(list));
    EXPECT_EQ("a.tif", list.GetAt(0)->Title) << "a file without a title takes its name";
    ASSERT_TRUE(files.LoadAll(1, &list));
    EXPECT_EQ((std::vector<std::string>{"z.tif", "a.tif", "b.tif"}), Paths(list));

    // One file id under two exhibits: the first in order of exhibit and number answers.
    AddFile(40, 1, "second.tif", 21);
    // Id 21 was first drawn by b.tif under exhibit 30. Exhibit 12 is the lowest of those that use
    // it, so first.tif answers although it was saved last.
    AddFile(12, 1, "first.tif", 21);
    CKestrinPubExhibitFile file;
    ASSERT_TRUE(files.Load(1, 21, &file));
    EXPECT_EQ("first.tif", file.OrigPath);
    EXPECT_EQ(12u, file.PubExhibitID);
    EXPECT_TRUE(file.IsVisible());
    EXPECT_FALSE(file.IsPdf());
    EXPECT_EQ(3u, file.Type);

    ASSERT_TRUE(files.DeleteForExhibit(1, 30));
    EXPECT_FALSE(files.DeleteForExhibit(1, 30)) << "none left";
    EXPECT_FALSE(files.LoadForExhibit(1, nullptr, 30));
    // The list still holds files from the earlier load; a load that finds none must leave it empty
    // and return true.
    ASSERT_TRUE(files.LoadForExhibit(1, &list, 30));
    EXPECT_EQ(0, list.GetCount());
}

TEST_P(KestrinPubExhibitTables, FileIdsGuidsAndIdLists)
{
    const uint32_t first = AddFile(30, 1, "a.pdf");
    EXPECT_EQ(21u, first) << "id -1 draws from the seeded counter";
    const uint32_t second = AddFile(31, 1, "b.pdf");
    AddFile(32, 1, "c.pdf");

    // A GUID longer than its column is cut to the column on every engine.
    CKestrinPubExhibitFile file;
    ASSERT_TRUE(files.Load(1, first, &file));
    file.GUID = std::string(60, 'g');
    ASSERT_TRUE(files.Save(1, &file));
    ASSERT_TRUE(files.Load(1, first, &file));
    EXPECT_EQ(std::string(41, 'g'), file.GUID);
    EXPECT_EQ(3, Count("SELECT count(*) FROM PubExhibitFileCX"));

    // A list is digits separated by commas, with spaces allowed around the numbers. An unknown id
    // such as 99 is valid and opens a cursor without rows, which differs from a refusal. Refused
    // are the empty text, a trailing comma, hex, any other text, and 4294967296, which is one more
    // than 32 bits can hold.
    struct Case {
        std::string text;
        bool byExhibit;
        int rows; // -1: refused
    } cases[] = {
        {"21, 22", false, 2},   {" 21 ,23 ", false, 2}, {"30,32", true, 2},       {"99", false, 0},
        {"", false, -1},        {"21,", false, -1},     {"21) OR (1=1", false, -1}, {"0x15", false, -1},
        {"4294967296", true, -1}, {"21;DROP TABLE PubExhibitFileCX", false, -1},
    };
    for (const Case& c : cases) {
        CKestrinCursor<CPubExhibitFileRow> cursor(files.Columns());
        const bool opened = c.byExhibit ? files.OpenByExhibitList(1, c.text, cursor)
                                        : files.OpenByKeyList(1, c.text, cursor);
        ASSERT_EQ(c.rows >= 0, opened) << c.text;
        if (!opened) {
            // The error code tells a text refused for its form from a statement that the database
            // failed to run.
            EXPECT_EQ(E_INVALIDARG, files.GetLastResult()) << c.text;
            continue;
        }
        int rows = 0;
        while (cursor.MoveNext())
            ++rows;
        EXPECT_EQ(c.rows, rows) << c.text;
    }
    // The three files must still be there after the refused texts, one of which contains a DROP
    // TABLE.
    EXPECT_EQ(3, Count("SELECT count(*) FROM PubExhibitFileCX"));
    CKestrinPubExhibitFile gone;
    // Only the id is set, so Delete finds the row by case and file id without knowing the exhibit.
    gone.SetID(second);
    EXPECT_TRUE(files.Delete(1, &gone));
    EXPECT_FALSE(files.Delete(1, &gone));
}

TEST_P(KestrinPubExhibitTables, Dumps)
{
    CKestrinPubExhibit exhibit;
    Fill(exhibit, "A1", "guid-a");
    exhibit.Type = "Letter";
    exhibit.Author = "Ann";
    exhibit.Recipient = "Bob";
    exhibit.BeginBatesStr = "B1";
    exhibit.EndBatesStr = "B9";
    exhibit.SetDate(20240102, true);
    exhibit.Prefix = "P";
    exhibit.BundleID = 4;
    exhibit.Flags = 5;
    ASSERT_TRUE(exhibits.Save(1, &exhibit));
    CKestrinPubExhibitFile file;
    file.Set(21, "C:\\x\\a.pdf", 2, "Doc", false, true);
    file.SetOrderNum(3);
    file.SetNumImages(7);
    file.GUID = "fg";
    ASSERT_TRUE(files.Save(1, &file));
    const std::string path = Temp() + "/dump.txt";
    exhibits.Dump(path, 1);
    // Dump appends: the second call writes to the same path, and the expected text holds both
    // tables one after the other.
    files.Dump(path, 1);
    EXPECT_EQ("Dump of Table PubExhibitCX\n"
              "dwProjID: 1\ndwID: 21\nszExhibitNum: A1\n\nszFullTitle: Title A1\n\nszPubExhibitName: Name A1\n\n"
              "szType: Letter\n\nszAuthor: Ann\n\nszRecipient: Bob\n\nszBeginBates: B1\nszEndBates: B9\n"
              "bDateValid: 1\nnDate: 20240102\nszPrefix: P\n\nszGUID: guid-a\n\nnBundleId: 4\nnFlags: 5\n"
              "Dump of Table PubExhibitFileCX\n"
              "dwProjID: 1\ndwID: 21\ndwPubExhibitID: 21\nszOrigPath: C:\\x\\a.pdf\n\nszTitle: Doc\n\nszGUID: fg\n\n"
              "szType: 2\n\ndwOrderNum: 3\n\nbVisible: 0\n\nbPdf: 1\n\ndwNumImages: 7\n\n",
              ReadText(path));
}

} // namespace

TAVREL_ENGINE_SUITE(KestrinPubExhibitTables);
