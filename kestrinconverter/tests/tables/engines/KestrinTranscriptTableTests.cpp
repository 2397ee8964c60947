// Transcripts on every engine: look-ups by file name and GUID, the caches, the loads in
// reverse order without the placeholder, an older table gaining its party columns, the
// folder's cascade and the dump.
#include "kestrinconverter/tests/tables/support/KestrinContentFixture.h"

using namespace KestrinConv;

namespace {

// Every case reaches the table through the owner that the base fixture sets up, so side effects on
// folders and other tables of the same owner can be checked in the same test.
class KestrinTranscriptTable : public kestrinconvtest::KestrinContentTest {
protected:
    // The reference binds to the owner's table. The base class is constructed before this member,
    // so owner must stay a member inherited from there.
    CTranscriptTable& transcripts = owner.transcripts;
};

TEST_P(KestrinTranscriptTable, FileNamesFindTheirGuidWhateverTheCaseAndExtension)
{
    const uint32_t abc = AddTranscript("abc", "Smith deposition");
    // The last two arguments put the row in folder 5 and mark it live, which later decides the
    // extension under which the cache files it.
    const uint32_t live = AddTranscript("def", "Live", 5, true);
    EXPECT_EQ(21u, abc) << "the first id after the defaults";

    // An id of 0 marks a name that must not be found. The names "abc" and "ab" are shorter than
    // the four characters cut off as extension, and ".ptx" leaves an empty stem.
    struct SCase {
        const char* name;
        uint32_t id;
    };
    // The extension is four characters, whatever their bytes.
    const SCase cases[] = {{"ABC.ptx", abc}, {"abc.rtx", abc}, {"abc.xyz", abc}, {"abc.pt\u00e9", abc},
                           {"def.ptx", live}, {"abc", 0}, {".ptx", 0}, {"ab", 0}, {"zzz.ptx", 0}};
    for (const SCase& c : cases) {
        // Starting from 99 shows that a failed look-up overwrites the caller's id with 0 and does
        // not leave the old value standing.
        uint32_t id = 99;
        EXPECT_EQ(c.id != 0, transcripts.FindIdByFileName(1, c.name, id)) << c.name;
        EXPECT_EQ(c.id, id) << c.name;
    }
    uint32_t id = 99;
    std::string description;
    ASSERT_TRUE(transcripts.FindIdAndDescriptionByFileName(1, "Abc.PTX", id, description));
    EXPECT_EQ("Smith deposition", description);
    EXPECT_FALSE(transcripts.FindIdByFileName(2, "abc.ptx", id)) << "another case";

    // A stem longer than any GUID is refused before a statement is composed.
    const std::string before = transcripts.GetSqlText();
    // The statement text serves as the probe here: if it is unchanged, the name was turned away
    // before any SQL was built. With 43 characters plus ".ptx" the stem is one over the limit,
    // while 42 still goes to the database and finds nothing.
    EXPECT_FALSE(transcripts.FindIdByFileName(1, std::string(43, 'a') + ".ptx", id));
    EXPECT_EQ(0u, id);
    EXPECT_EQ(before, transcripts.GetSqlText());
    EXPECT_FALSE(transcripts.FindIdByFileName(1, std::string(42, 'a') + ".ptx", id));
    EXPECT_NE(before, transcripts.GetSqlText()) << "42 characters are asked for";

    // The cache keys each row by the one extension its flags give, exactly.
    CTranscriptRowCache cache;
    // The cache is stricter than the SQL look-up above: there "def.ptx" finds the live row, here
    // only "def.rtx" does. A caller that switches from one to the other must therefore pass the
    // right extension.
    ASSERT_TRUE(transcripts.CacheByFileName(1, cache));
    EXPECT_EQ(2u, cache.GetCount()) << "never the placeholder";
    EXPECT_NE(nullptr, cache.FindByFileName("abc.ptx"));
    EXPECT_EQ(nullptr, cache.FindByFileName("abc.rtx"));
    EXPECT_NE(nullptr, cache.FindByFileName("def.rtx"));
    EXPECT_EQ(nullptr, cache.FindByFileName("def.ptx"));
    CKestrinTranscript loaded;
    // This is a static call that is handed the cache. An unknown name and a null target both
    // return false, the latter even though "def.rtx" is cached.
    ASSERT_TRUE(CTranscriptTable::LoadFromCache("def.rtx", &loaded, cache));
    EXPECT_EQ(live, loaded.ID);
    EXPECT_EQ("Live", loaded.Title);
    EXPECT_FALSE(CTranscriptTable::LoadFromCache("nope.ptx", &loaded, cache));
    EXPECT_FALSE(CTranscriptTable::LoadFromCache("def.rtx", nullptr, cache));

    CTranscriptRowCache byId;
    ASSERT_TRUE(transcripts.CacheById(1, byId));
    EXPECT_EQ(2u, byId.GetCount());
    ASSERT_NE(nullptr, byId.FindById(abc));
    EXPECT_EQ("abc", byId.FindById(abc)->szGUID);
    // The placeholder row has id 0, so asking for 0 shows that it was left out of this cache too.
    EXPECT_EQ(nullptr, byId.FindById(0));
}

TEST_P(KestrinTranscriptTable, GuidsStoredInUpperCaseAreFoundAndTextIsBound)
{
    CTranscriptAccessor row;
    row.dwProjID = 1;
    row.dwID = 30;
    row.dwFolderID = 5;
    row.szGUID = "ABCDEF-01";
    row.szDescription = "converted";
    ASSERT_TRUE(transcripts.InsertRow(row));
    EXPECT_EQ(30u, row.dwID) << "a free id is kept";
    // The copy still carries id 30, which now belongs to the first row, so the insert has to
    // allocate. It gets 21, which also shows that storing the free id 30 did not push the counter
    // forward.
    CTranscriptAccessor again = row;
    again.szGUID = "o'neil";
    ASSERT_TRUE(transcripts.InsertRow(again));
    EXPECT_EQ(21u, again.dwID) << "a taken id is replaced and written back";

    CKestrinTranscript transcript;
    // The row holds "ABCDEF-01", so a match on the lower-case text proves that letter case is
    // ignored on the stored side as well as in the argument.
    ASSERT_TRUE(transcripts.LoadByGUID(1, "abcdef-01", &transcript));
    EXPECT_EQ(30u, transcript.ID);
    EXPECT_TRUE(transcripts.ExistsByGUID(1, "ABCDEF-01"));
    EXPECT_TRUE(transcripts.ExistsByGUID(1, "AbCdEf-01"));
    EXPECT_TRUE(transcripts.ExistsByGUID(1, "O'Neil"));
    // Because the text is bound as a parameter, its quotes and the OR are only characters of a
    // GUID that no row has.
    EXPECT_FALSE(transcripts.ExistsByGUID(1, "x' OR '1'='1"));
    EXPECT_FALSE(transcripts.ExistsByGUID(2, "abcdef-01"));
    EXPECT_FALSE(transcripts.LoadByGUID(1, "abcdef-01", nullptr));
    uint32_t id = 0;
    EXPECT_TRUE(transcripts.FindIdByFileName(1, "abcdef-01.ptx", id));
    EXPECT_EQ(30u, id);
}

TEST_P(KestrinTranscriptTable, ReadsWritesAndLists)
{
    const uint32_t a = AddTranscript("a1", "First");
    const uint32_t b = AddTranscript("b2", "Second", 7);
    const uint32_t c = AddTranscript("c3", "Third");
    CTranscriptAccessor other;
    other.dwProjID = 2;
    other.dwID = 5;
    other.szGUID = "z9";
    // A transcript needs a folder in its own case, and case 2 has none yet. The row for other sets
    // no dwFolderID, so folder 0 is created here before the insert below.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
        "INSERT INTO FolderCX (CaseItemID, FolderItemID, ContentsTypeID, ParentFolderItemID, FolderName) "
        "VALUES (2, 0, 0, 0, '')",
        nullptr));
    ASSERT_TRUE(transcripts.InsertRow(other));

    CKestrinTranscriptChain chain;
    // One stale entry goes in first, so a list that is not emptied would end up with four entries
    // instead of three.
    chain.push_back(std::make_unique<CKestrinTranscript>());
    ASSERT_TRUE(transcripts.LoadList(1, chain));
    ASSERT_EQ(3u, chain.size()) << "emptied first, never the placeholder";
    EXPECT_EQ((std::vector<uint32_t>{chain[0]->ID, chain[1]->ID, chain[2]->ID}), (std::vector<uint32_t>{c, b, a}))
        << "the last row read first";
    uint32_t lastCase = 0;
    // The three rows of case 1 and the one of case 2 make four, again replacing what the chain
    // held. The second argument receives the highest case met, here 2.
    ASSERT_TRUE(transcripts.LoadListAllCases(chain, lastCase));
    EXPECT_EQ(4u, chain.size());
    EXPECT_EQ(2u, lastCase);

    std::string name, description;
    ASSERT_TRUE(transcripts.GetNameAndDescription(1, b, name, description));
    EXPECT_EQ("b2 base", name);
    EXPECT_EQ("Second", description);
    EXPECT_FALSE(transcripts.GetNameAndDescription(1, 99, name, description));

    // Saved again under its id: the row is updated, not added.
    CKestrinTranscript transcript;
    // The record is loaded before it is edited, so that the save writes back the fields this test
    // does not touch. Title and Name are checked for that further down.
    ASSERT_TRUE(transcripts.LoadById(1, b, &transcript));
    EXPECT_EQ(7u, transcript.ParentID);
    transcript.Notes = "noted";
    transcript.Time = 0x1234;
    transcript.Date = 20240501;
    transcript.DocType = 3;
    ASSERT_TRUE(transcripts.Save(1, &transcript));
    EXPECT_EQ(b, transcript.ID);
    // Three transcripts and the placeholder make four rows; a save that inserted would give five.
    EXPECT_EQ(4, Count("SELECT count(*) FROM TranscriptCX WHERE CaseItemID = 1"));
    CKestrinTranscript info;
    ASSERT_TRUE(transcripts.GetInfo(1, b, &info));
    // The record's field names do not follow the columns: FileBase holds the GUID "b2", Name holds
    // the base name, and Title holds the description.
    EXPECT_EQ("b2", info.FileBase);
    EXPECT_EQ("b2 base", info.Name);
    EXPECT_EQ("Second", info.Title);
    EXPECT_EQ("noted", info.Notes);
    EXPECT_EQ(0x1234, info.Time);
    EXPECT_EQ(20240501u, info.Date);
    EXPECT_EQ(3u, info.DocType);
    EXPECT_FALSE(transcripts.GetInfo(1, 99, &info));
    EXPECT_FALSE(transcripts.LoadById(1, 99, &info));

    // One cursor serves both queries: it is read to its end for folder 7 and then opened again for
    // the id list. Id 99 has no row and is passed over without an error, so two rows come back.
    CKestrinCursor<CTranscriptAccessor> cursor(transcripts.Columns());
    ASSERT_TRUE(transcripts.OpenByFolder(1, 7, cursor));
    ASSERT_TRUE(cursor.MoveNext());
    EXPECT_EQ(b, cursor.GetRow().dwID);
    EXPECT_FALSE(cursor.MoveNext());
    ASSERT_TRUE(transcripts.OpenByIdList(1, {a, c, 99}, cursor));
    int n = 0;
    while (cursor.MoveNext())
        ++n;
    EXPECT_EQ(2, n);

    // The result tells whether a row was removed, which is why the same call fails the second
    // time.
    EXPECT_TRUE(transcripts.Delete(1, &transcript));
    EXPECT_FALSE(transcripts.Delete(1, &transcript)) << "nothing left to delete";
    EXPECT_FALSE(transcripts.Save(1, nullptr));
}

TEST_P(KestrinTranscriptTable, DeletingAFolderDeletesItsTranscripts)
{
    AddTranscript("a1", "", 5);
    AddTranscript("b2", "", 7);
    AddTranscript("c3", "", 7);
    CKestrinFolder documents;
    documents.ID = 7;
    // Only the folder is deleted here. Of the three transcripts the two in folder 7 must go with
    // it, which leaves a1 in folder 5; the condition on the id keeps the placeholder out of the
    // count.
    ASSERT_TRUE(folders.Delete(1, &documents));
    EXPECT_EQ(1, Count("SELECT count(*) FROM TranscriptCX WHERE CaseItemID = 1 AND TranscriptItemID > 0"));
    // A transcript must lie in a folder of its case.
    CTranscriptAccessor row;
    row.dwProjID = 1;
    row.dwID = 40;
    // Folder 7 was deleted just above, so it no longer exists in case 1 and the insert must be
    // refused.
    row.dwFolderID = 7;
    EXPECT_FALSE(transcripts.InsertRow(row));
}

TEST_P(KestrinTranscriptTable, AnOlderTableGainsThePartyColumnsOnTheFirstCache)
{
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("DROP TABLE TranscriptCX", nullptr));
    CKestrinTableDef older(17, "TranscriptCX", m_connection.GetProvider());
    // The old shape is derived from the current column list by leaving out the three party
    // columns, so a column added to the list later also appears in this older table. A width above
    // 0 marks a text column; the others become long columns.
    for (const SKestrinColumn<CTranscriptAccessor>& c : transcripts.Columns()) {
        const std::string name = c.name;
        if (name == "szDefendant" || name == "szPlaintiff" || name == "szCaseNumber")
            continue;
        if (c.width > 0)
            older.AddTextColumn(name, c.width, false);
        else
            older.AddLongColumn(name, name == "CaseItemID" || name == "TranscriptItemID", false, false);
    }
    ASSERT_TRUE(m_connection.CreateTable(older));
    // The statement names only columns that the older table has. With dwFlags 16 the row is later
    // cached as "old.rtx".
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
        "INSERT INTO TranscriptCX (CaseItemID, TranscriptItemID, dwFlags, dwFileFormat, dwDate, dwTime, dwDocType, "
        "szFileBaseName, szDescription, szNotes, szDeponent, szDepoAttorney, szDepoParty, szVolume, szGUID, "
        "FolderItemID, BundleID) VALUES (1, 3, 16, 1, 0, 0, 1, 'base', 'old one', '', '', '', '', '', 'old', 5, 0)",
        nullptr));

    CKestrinTranscript transcript;
    // This has to run before the cache is filled, because loading by id does not add the columns
    // itself and fails while they are absent.
    EXPECT_FALSE(transcripts.LoadById(1, 3, &transcript)) << "the older table lacks the columns";
    EXPECT_EQ(ado::DB_E_PARAMNOTOPTIONAL, transcripts.GetLastResult());
    CTranscriptRowCache cache;
    // Filling the cache is the step that upgrades the table. The load by id that failed above
    // succeeds afterwards, and a save can write to the new column.
    ASSERT_TRUE(transcripts.CacheByFileName(1, cache));
    ASSERT_NE(nullptr, cache.FindByFileName("old.rtx"));
    EXPECT_EQ("old one", cache.FindByFileName("old.rtx")->szDescription);
    EXPECT_EQ("", cache.FindByFileName("old.rtx")->szCaseNumber) << "the rows there get empty texts";
    ASSERT_TRUE(transcripts.LoadById(1, 3, &transcript));
    transcript.CaseNumber = "CV-1";
    ASSERT_TRUE(transcripts.Save(1, &transcript));
    EXPECT_EQ(1, Count("SELECT count(*) FROM TranscriptCX WHERE szCaseNumber = 'CV-1'"));
}

TEST_P(KestrinTranscriptTable, Dump)
{
    // Nearly every column gets a value of its own, so a label printed with the wrong column's
    // value would show in the expected text.
    CTranscriptAccessor row;
    row.dwProjID = 1;
    row.dwID = 30;
    row.dwFlags = 16;
    row.dwFileFormat = 2;
    row.dwDate = 3;
    row.dwTime = 4;
    row.dwDocType = 5;
    row.dwFolderID = 5;
    row.dwBundleId = 9;
    row.szFileBaseName = "base";
    row.szDescription = "desc";
    row.szNotes = "notes";
    row.szDeponent = "dep";
    row.szDepoAttorney = "att";
    row.szDepoParty = "party";
    row.szVolume = "vol";
    row.szDefendant = "def";
    row.szPlaintiff = "pla";
    row.szCaseNumber = "cn";
    row.szGUID = "g";
    ASSERT_TRUE(transcripts.InsertRow(row));
    // The placeholder would be dumped as a further record, so it is removed to leave row 30 alone.
    ASSERT_TRUE(m_connection.Database().ExecuteNoRecords("DELETE FROM TranscriptCX WHERE TranscriptItemID = 0",
                                                         nullptr));
    const std::string path = Temp() + "/dump.txt";
    transcripts.Dump(path, 1);
    // The layout is compared byte for byte: dwBundleId stands apart from the other fields, after a
    // blank line, and another blank line ends the record.
    EXPECT_EQ("Dump of Table TranscriptCX\n"
              "dwProjID: 1\ndwID: 30\ndwFlags: 16\ndwFileFormat: 2\ndwDate: 3\ndwTime: 4\ndwDocType: 5\n"
              "dwFolderID: 5\nszFileBaseName: base\nszDescription: desc\nszNotes: notes\nszDeponent: dep\n"
              "szDepoAttorney: att\nszDepoParty: party\nszVolume: vol\nszDefendant: def\nszPlaintiff: pla\n"
              "szCaseNumber: cn\nszGUID: g\n\ndwBundleId: 9\n\n",
              ReadText(path));
}

} // namespace

// The tests are value-parameterised, so they need the suite to be set up under the fixture's exact
// class name before they run on any engine.
TAVREL_ENGINE_SUITE(KestrinTranscriptTable);
