// Copying one data group of a case into a new case, on every engine of the run.
#include "kestrindb/copies/CKestrinDBCloner.h"
#include "kestrindb/groups/DataGroup.h"
#include "kestrindb/groups/DataGroupGuidMap.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/tests/support/CaseCopyFixture.h"

#include <sys/wait.h>
#include <unistd.h>

using kestrintest::CaseCopyTest;
namespace KS = KestrinSchema;

namespace {

// Dies, as a killed program would, when the copy reaches the table step.
class DieAtStep : public ICXCloneProgress {
public:
    // The count includes the call that dies: 1 exits on the first StepProgress call, 15 on the
    // fifteenth. Zero or a negative number acts like 1, because the counter is lowered before it
    // is tested.
    explicit DieAtStep(int step) : m_nLeft(step) {}
    void StepProgress(int) override
    {
        // _exit ends the process at once: no destructor, exit handler or exception path runs, so
        // the copy gets no chance to roll back or close its connections. Status 0 tells the
        // waiting parent that death came at the chosen step and not through another way out.
        if (--m_nLeft <= 0)
            _exit(0);
    }

private:
    int m_nLeft;
};

// Each test gets a fresh source and target case. The source holds what the group takes as well as
// rows it must leave behind, so an expectation fails both when something is missing and when too
// much is copied.
class GroupCopy : public CaseCopyTest {
protected:
    void SetUp() override
    {
        CaseCopyTest::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be checked again
        // here before any case is made.
        if (IsSkipped())
            return;
        StoreLogin(m_server);
        m_sourceCatalog = MakeCase("Source", Temp() + "/s/Source.qvs");
        m_targetCatalog = MakeCase("Target", Temp() + "/t/Target.qvs");
        ASSERT_TRUE(OpenOn(m_source, m_sourceCatalog, Temp() + "/s/Source.qvs"));
        ASSERT_TRUE(OpenOn(m_target, m_targetCatalog, Temp() + "/t/Target.qvs"));
        // FillSource must run first: the rows added next point at issue 1, key fact 8, user 7,
        // group 9 and others that AddOutsideTheGroup does not insert itself.
        FillSource(m_source);
        AddOutsideTheGroup();
    }
    void TearDown() override
    {
        m_source.Close();
        m_target.Close();
        CaseCopyTest::TearDown();
    }

    // Content the group leaves out, each with what hangs on it: transcript 13 with an
    // annotation (20) a key fact cites, its video, issue, structure and designation; document
    // 14 with a note, a property value and a reference. Group 20 selects transcript 3 and
    // document 4 and, as asked, every key fact.
    void AddOutsideTheGroup()
    {
        // Flags are bound as parameters, which keeps boolean literals, spelled differently by
        // different engines, out of the SQL text.
        const _variant_t T(true), F(false);
        CKestrinDB& db = m_source;
        Run(db, "INSERT INTO Transcript (TranscriptId, GUID, IsDraft, IsRealtime, IsSigned, HasVideo, DocumentType, "
                "Name) VALUES (13, 'tx-other', ?, ?, ?, ?, 0, 'Other depo')",
            {F, F, F, F});
        Run(db, "INSERT INTO " + Quoted(db, "Document") +
                    " (DocumentId, GUID, Name, HasOCR, IsImage) VALUES (14, 'doc-other', 'Letter', ?, ?)",
            {F, F});
        // Looked up after the document is inserted, since the id belongs to the pair of item type
        // 12 and document 14. The note, property and reference below hang on this item id, not on
        // 14.
        const long otherDoc = ItemOf(db, 12, 14);
        // The six locations all differ, 11 to 16, so that a swapped or dropped column shows when
        // the first test reads them back from Sources.
        Run(db, "INSERT INTO Annotation (AnnotationId, UserId, TranscriptId, Comments, Attachment, FollowUpFlag, "
                "RawLocation1, RawLocation2, RawLocation3, RawLocation4, RawLocation5, DisplayLocationCache, "
                "RepresentativeTextCache, IsQuickMark) VALUES (20, 7, 13, 'c', '', ?, 11, 12, 13, 14, 15, 16, 'r', ?)",
            {F, F});
        Run(db, "INSERT INTO AnnotationVideo (AnnotationId, BeginSourceIndex) VALUES (20, 1)");
        Run(db, "INSERT INTO IssueAnnotation (IssueId, AnnotationId) VALUES (1, 20)");
        Run(db, "INSERT INTO KeyFactsAnnotation (KeyFactId, AnnotationId) VALUES (8, 20)");
        Run(db, "INSERT INTO Structure (StructureId, Type, TopPos, BottomPos, TranscriptId, Action, Title, MetaData, "
                "DisplayPosition) VALUES (3, 0, 0, 1, 13, 0, 'c', '', 0)");
        const long type = Count(db, "SELECT MIN(TypeId) FROM DesignationType");
        Run(db, "INSERT INTO Designation (DesignationId, TranscriptId, UserId, TypeId, Notes, StartLocation, "
                "EndLocation, DisplayLocationStart, DisplayLocationEnd) VALUES (2, 13, 7, ?, 'n', 0, 1, 0, 1)",
            {_variant_t(type)});
        Run(db, "INSERT INTO DesignationVideo (DesignationId, EndSourceIndex) VALUES (2, 3)");
        Run(db, "INSERT INTO CharacterSmartTags (CharacterId, TranscriptId) VALUES (1, 13)");
        // A note is an item in its own right: 900 is its own id, while its parent is the item of
        // document 14. Neither may turn up in the copy, whereas note 100 must.
        Run(db, "INSERT INTO TVRItem (ItemId, ItemType, LegacyId) VALUES (900, 36, NULL)");
        Run(db, "INSERT INTO TVRItemNote (NoteItemId, ParentItemId, NoteContent, NoteType, UserId) VALUES "
                "(900, ?, 'other note', 0, 7)",
            {_variant_t(otherDoc)});
        Run(db, "INSERT INTO TVRItemCustProp (ItemId, CustPropId, StringData, EntryId) VALUES (?, 1, 'o', 1)",
            {_variant_t(otherDoc)});
        Run(db, "INSERT INTO DSXReference (ItemId) VALUES (?)", {_variant_t(otherDoc)});
        // The nine parameters bind in column order, passing over the literal name. The fifth,
        // AllKF, and the eighth, IsVisible, are the true ones; with AllTx and AllDoc false,
        // transcripts and documents come from the GroupMembers rows below.
        Run(db, "INSERT INTO QvGroup (GroupId, AllTx, Name, AllDoc, AllPle, AllRes, AllKF, AllChar, AllNotes, "
                "IsVisible, AllOutline) VALUES (20, ?, 'copied', ?, ?, ?, ?, ?, ?, ?, ?)",
            {F, F, F, F, T, F, F, T, F});
        Run(db, "INSERT INTO GroupMembers (TranscriptId, GroupId) VALUES (3, 20)");
        Run(db, "INSERT INTO GroupMembers (DocumentId, GroupId) VALUES (4, 20)");
        // Gives group 9 a member that group 20 does not take, so the tests can tell copying a
        // group's row from copying its memberships.
        Run(db, "INSERT INTO GroupMembers (TranscriptId, GroupId) VALUES (13, 9)");
    }

    // The map is handed the group's address, so callers declare the group first and it outlives
    // the map. The load is checked with EXPECT because a fatal ASSERT cannot be used in a function
    // that returns a value; after a failed load the test is marked failed but carries on.
    std::unique_ptr<CDataGroupGuidMap> LoadMap(CDataGroup& group, uint32_t groupId)
    {
        auto map = std::make_unique<CDataGroupGuidMap>();
        map->SetDataGroup(&group);
        EXPECT_TRUE(map->Load(&m_source, groupId, nullptr));
        return map;
    }
    // Turns the outcome into a value: a thrown CCXException is returned, and Kind 0 stands for a
    // copy that finished without one. Exceptions of other types still pass through to the test.
    CCXException Clone(CKestrinDB& target, CDataGroupGuidMap* map, ICXCloneProgress* progress = nullptr)
    {
        CKestrinDBCloner cloner(true);
        try {
            cloner.CloneKestrinDatabase(&m_source, &target, progress, map);
        } catch (const CCXException& e) {
            return e;
        }
        return CCXException(0, "", "", "", 0);
    }
    // Each row comes back as one string with a bar after every column and <null> for a missing
    // value. Expected lists are in text order, not numeric order, which is why 13 stands before 3
    // and group 20 before group 5.
    std::vector<std::string> Ids(CKestrinDB& db, const std::string& table, const std::string& column)
    {
        return Rows(db, table, column);
    }
    // Rows are gathered table by table in a fixed order, so two snapshots can be compared
    // directly. A change shows only in the tables named here.
    std::vector<std::vector<std::string>> Snapshot(CKestrinDB& db)
    {
        std::vector<std::vector<std::string>> all;
        for (const char* table : {"CaseInfo", "QvUser", "Issue", "NavigationCategory", "CustPropType", "TVRItem",
                                  "Transcript", "Annotation", "Sources", "KeyFactsAnnotationSources", "WIVersion"})
            all.push_back(Rows(db, table));
        return all;
    }

    CKestrinDB m_source, m_target;
    // Kept beyond SetUp because the child process in the last test opens the same catalogs again
    // over its own connections.
    std::string m_sourceCatalog, m_targetCatalog;
};

using V = std::vector<std::string>;

} // namespace

TEST_P(GroupCopy, TheGroupsContentAndWhatHangsOnItAndNothingElse)
{
    CDataGroup group(20, nullptr, &m_source);
    auto map = LoadMap(group, 20);
    const CCXException e = Clone(m_target, map.get());
    ASSERT_EQ(0, e.Kind()) << e.FullText();

    // Item ids are read from the source and then expected in the target, so the test also requires
    // the copy to keep ids unchanged.
    const long txItem = ItemOf(m_source, 0, 3), docItem = ItemOf(m_source, 12, 4), kfItem = ItemOf(m_source, 21, 8);
    EXPECT_EQ(V{"3|"}, Ids(m_target, "Transcript", "TranscriptId"));
    EXPECT_EQ(V{"4|"}, Ids(m_target, "Document", "DocumentId"));
    for (const char* table : {"Pleading", "Research", "Outline", "OutlineReference", "TranscriptSummary"})
        EXPECT_EQ(0, Count(m_target, std::string("SELECT COUNT(*) FROM ") + table)) << table;
    std::vector<std::string> items;
    // The suffix on 100L matters: the braced list needs one element type, and the other three are
    // long. The four are transcript 3, document 4, key fact 8 and note 100.
    for (long item : {txItem, docItem, kfItem, 100L})
        items.push_back(std::to_string(item) + "|");
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, Ids(m_target, "TVRItem", "ItemId"));
    EXPECT_EQ((V{"10|", "11|"}), Ids(m_target, "Annotation", "AnnotationId"));
    EXPECT_EQ(V{"10|"}, Ids(m_target, "AnnotationVideo", "AnnotationId"));
    EXPECT_EQ((V{"10|", "11|"}), Ids(m_target, "IssueAnnotation", "AnnotationId"));
    EXPECT_EQ((V{"1|", "2|"}), Ids(m_target, "Structure", "StructureId"));
    EXPECT_EQ(V{"1|"}, Ids(m_target, "Designation", "DesignationId"));
    EXPECT_EQ(V{"1|"}, Ids(m_target, "DesignationVideo", "DesignationId"));
    EXPECT_EQ(V{"3|"}, Ids(m_target, "CharacterSmartTags", "TranscriptId"));
    EXPECT_EQ(V{"100|"}, Ids(m_target, "TVRItemNote", "NoteItemId"));
    EXPECT_EQ(V{std::to_string(docItem) + "|"}, Ids(m_target, "TVRItemCustProp", "ItemId"));
    EXPECT_EQ(V{std::to_string(docItem) + "|"}, Ids(m_target, "DSXReference", "ItemId"));
    EXPECT_EQ(V{"8|"}, Ids(m_target, "KeyFact", "KeyFactId"));
    // The memberships of related groups whose content is copied: group 9's transcript is not.
    EXPECT_EQ((V{"20|3|<null>|", "20|<null>|4|", "5|3|<null>|"}),
              Ids(m_target, "GroupMembers", "GroupId, TranscriptId, DocumentId"));
    // Group 9 arrives as a row although its only expected member stays behind.
    EXPECT_EQ((V{"20|", "5|", "9|"}), Ids(m_target, "QvGroup", "GroupId"));

    // The annotation left out that the key fact cites is kept as its stored source.
    EXPECT_EQ(V{"8|10|"}, Ids(m_target, "KeyFactsAnnotation", "KeyFactId, AnnotationId"));
    EXPECT_EQ(V{"8|20|"}, Ids(m_target, "KeyFactsAnnotationSources", "KeyFactId, AnnotationId"));
    // Traces annotation 20 into its stored source: locations 11 to 16 come from the annotation,
    // while 13, the title and the GUID come from its transcript. The GUID is compared in upper
    // case so that the case in which it is stored does not matter.
    EXPECT_EQ(V{"20|11|12|13|14|15|16|0|13|Other depo|TX-OTHER|"},
              Ids(m_target, "Sources",
                  "AnnotationId, RawLocation1, RawLocation2, RawLocation3, RawLocation4, RawLocation5, "
                  "DisplayLocationCache, ContentType, SourceId, SourceTitle, UPPER(SourceGuid)"));
}

TEST_P(GroupCopy, WithoutItsKeyFactsAGroupLeavesNoKeyFactItemsNorSources)
{
    // The flag is changed before the group and map are built, so that loading sees it. With key
    // fact 8 gone, nothing in the copy cites annotation 20 and no source is needed for it.
    Run(m_source, "UPDATE QvGroup SET AllKF = ? WHERE GroupId = 20", {_variant_t(false)});
    CDataGroup group(20, nullptr, &m_source);
    auto map = LoadMap(group, 20);
    const CCXException e = Clone(m_target, map.get());
    ASSERT_EQ(0, e.Kind()) << e.FullText();
    EXPECT_EQ(0, Count(m_target, "SELECT COUNT(*) FROM TVRItem WHERE ItemType = 21"));
    for (const char* table : {"KeyFact", "KeyFactsAnnotation", "KeyFactsCharacters", "IssueKeyFacts", "Sources",
                              "KeyFactsAnnotationSources"})
        EXPECT_EQ(0, Count(m_target, std::string("SELECT COUNT(*) FROM ") + table)) << table;
    // These annotations belong to the group's own content and do not depend on the key fact that
    // cites one of them.
    EXPECT_EQ((V{"10|", "11|"}), Ids(m_target, "Annotation", "AnnotationId"));
}

TEST_P(GroupCopy, AskedToLeaveCitedAnnotationsOutNoStoredSourceIsWritten)
{
    CDataGroup group(20, nullptr, &m_source);
    auto map = LoadMap(group, 20);
    map->SetFourthOption(true);
    ASSERT_EQ(0, Clone(m_target, map.get()).Kind());
    // The link to annotation 20 is dropped along with its source, while the link to 10 stays
    // because that annotation is in the copy.
    EXPECT_EQ(V{"8|10|"}, Ids(m_target, "KeyFactsAnnotation", "KeyFactId, AnnotationId"));
    EXPECT_EQ(0, Count(m_target, "SELECT COUNT(*) FROM Sources"));
    EXPECT_EQ(0, Count(m_target, "SELECT COUNT(*) FROM KeyFactsAnnotationSources"));
}

TEST_P(GroupCopy, TakingEveryGroupCopiesTheMembersOfEveryCopiedGroup)
{
    CDataGroup group(20, nullptr, &m_source);
    CDataGroupGuidMap map;
    map.SetDataGroup(&group);
    // Set before Load, which is why this test builds its map by hand: LoadMap returns one that is
    // already loaded.
    map.SetAllGroupsOption(true);
    ASSERT_TRUE(map.Load(&m_source, 20, nullptr));
    ASSERT_EQ(0, Clone(m_target, &map).Kind());
    // Hidden group 6 and group 0 are not copied, so neither are their members; group 9's
    // transcript is not in the copy, and its member row would name a missing transcript.
    EXPECT_EQ((V{"20|3|<null>|", "20|<null>|4|", "5|3|<null>|"}),
              Ids(m_target, "GroupMembers", "GroupId, TranscriptId, DocumentId"));
    EXPECT_EQ(V{"3|"}, Ids(m_target, "Transcript", "TranscriptId"));
}

TEST_P(GroupCopy, AGroupTakingEveryTranscriptCopiesThemAll)
{
    Run(m_source, "UPDATE QvGroup SET AllTx = ? WHERE GroupId = 20", {_variant_t(true)});
    CDataGroup group(20, nullptr, &m_source);
    auto map = LoadMap(group, 20);
    ASSERT_EQ(0, Clone(m_target, map.get()).Kind());
    EXPECT_EQ((V{"13|", "3|"}), Ids(m_target, "Transcript", "TranscriptId"));
    // Annotation 20 now comes along with transcript 13, so the key fact can cite it directly and
    // Sources stays empty.
    EXPECT_EQ((V{"10|", "11|", "20|"}), Ids(m_target, "Annotation", "AnnotationId"));
    EXPECT_EQ(0, Count(m_target, "SELECT COUNT(*) FROM Sources"));
    EXPECT_EQ((V{"1|", "2|", "3|"}), Ids(m_target, "Structure", "StructureId"));
}

TEST_P(GroupCopy, TheFirstSwitchKeepsOnlyResearchIssueLinks)
{
    CDataGroup group(20, nullptr, &m_source);
    auto map = LoadMap(group, 20);
    map->SetThirdOption(true);
    // Rebuilds the clone list on each call, so it reflects the options set on the map at that
    // moment. For each relation starting at the given table it yields the second table, or -1
    // where the relation has a single table and thus no second one to ask for.
    auto tables = [&](int first) {
        std::vector<int> parts;
        for (const CTableIdRelation& relation : CKestrinDBCloner::BuildCloneList(&m_source, *map))
            if (relation.GetFirst() == first)
                parts.push_back(relation.m_tableIds.size() > 1 ? relation.GetSecond() : -1);
        return parts;
    };
    EXPECT_FALSE(tables(KS::STRUCTURE).empty());
    EXPECT_FALSE(tables(KS::TRANSCRIPTSUMMARY).empty()) << "asked for with the third switch";
    EXPECT_GT(tables(KS::ISSUEANNOTATION).size(), 1u);
    // The third option is deliberately left on, which makes the checks below show which of the two
    // wins.
    map->SetFirstOption(true);
    EXPECT_TRUE(tables(KS::STRUCTURE).empty());
    EXPECT_TRUE(tables(KS::TRANSCRIPTSUMMARY).empty()) << "the first switch overrides the third";
    EXPECT_TRUE(tables(KS::CHARACTERSMARTTAGS).empty());
    EXPECT_EQ(std::vector<int>{KS::RESEARCH}, tables(KS::ISSUEANNOTATION));
    EXPECT_FALSE(tables(KS::TRANSCRIPT).empty()) << "the content itself still goes";
}

TEST_P(GroupCopy, AnUnloadedMapIsRefusedAndAKilledCopyLeavesTheTargetAsItWasForARetry)
{
    const auto before = Snapshot(m_target);
    // Has neither a data group nor a load behind it; the copy must refuse it with kind 3 before
    // changing the target.
    CDataGroupGuidMap empty;
    const CCXException refused = Clone(m_target, &empty);
    EXPECT_EQ(3, refused.Kind());
    EXPECT_EQ(before, Snapshot(m_target));

    // Killed after the first table, in the middle and before the end: nothing of it stays.
    const size_t tables = [&] {
        // The length of the clone list places the kills: a list of 30 gives steps 1, 15 and 30.
        // Should progress be reported fewer times than that, the child finishes and exits with 3,
        // which fails the test.
        CDataGroup group(20, nullptr, &m_source);
        return CKestrinDBCloner::BuildCloneList(&m_source, *LoadMap(group, 20)).size();
    }();
    for (int step : {1, static_cast<int>(tables / 2), static_cast<int>(tables)}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child opens its own connections because the fixture's were inherited through
            // fork, and using them from two processes would mix up their state.
            CKestrinDB source, target;
            if (!OpenOn(source, m_sourceCatalog, Temp() + "/s/Source.qvs") ||
                !OpenOn(target, m_targetCatalog, Temp() + "/t/Target.qvs"))
                _exit(4);
            CDataGroup group(20, nullptr, &source);
            CDataGroupGuidMap map;
            map.SetDataGroup(&group);
            if (!map.Load(&source, 20, nullptr))
                _exit(5);
            DieAtStep progress(step);
            try {
                CKestrinDBCloner cloner(true);
                cloner.CloneKestrinDatabase(&source, &target, &progress, &map);
            } catch (...) {
                // Nothing may escape from the child into the test framework, or a second process
                // would go on running tests. Each way out has its own status: 4 for opening, 5 for
                // loading, 6 for a copy that threw, 3 for one that completed.
                _exit(6);
            }
            _exit(3); // the step was never reached
        }
        int status = 0;
        // Waiting makes sure the child is gone before the target is read.
        ASSERT_EQ(child, waitpid(child, &status, 0));
        // The exit status has meaning only after a normal exit, so a child ended by a signal is
        // caught here first.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(0, WEXITSTATUS(status)) << step;
        EXPECT_EQ(before, Snapshot(m_target)) << step;
    }
    // The retry runs on the parent's connections, open throughout, so it also fails if a killed
    // copy leaves something behind that blocks a new one.
    CDataGroup group(20, nullptr, &m_source);
    auto map = LoadMap(group, 20);
    const CCXException e = Clone(m_target, map.get());
    ASSERT_EQ(0, e.Kind()) << e.FullText();
    EXPECT_EQ(V{"3|"}, Ids(m_target, "Transcript", "TranscriptId"));
}

TAVREL_ENGINE_SUITE(GroupCopy);
