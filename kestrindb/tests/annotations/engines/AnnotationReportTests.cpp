// The annotation report sets on every engine: the selections a report is created from with
// every scope and filter, the report over a caller's selection folding one row per issue, the
// issue id lists made from them, the annotations of one item and those a print admits.
#include "CorvantisDB/queryset/CJoinRestriction.h"
#include "CorvantisDB/queryset/CSortInfo.h"
#include "CorvantisDB/schema/StoredSql.h"
#include "kestrindb/issues/AnnotationIssueNames.h"
#include "kestrindb/annotations/AnnotationTblQuerySets.h"
#include "kestrindb/issues/IssueTblQuerySets.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/annotations/PrintAnnotationQuerySets.h"
#include "kestrindb/tests/support/CaseFixture.h"

#include <algorithm>
#include <map>

namespace {
namespace KS = KestrinSchema;
using Ids = std::vector<unsigned long>;

class AnnotationReports : public kestrintest::OpenedCaseTest {
protected:
    std::vector<int32_t> ItemTables() const override
    {
        return {KS::TVRITEM, KS::QVUSER,  KS::ANNOTATION,        KS::ISSUEANNOTATION,
                KS::QVGROUP, KS::GROUPMEMBERS, KS::GROUPCATEGORYFLAGS};
    }
    void SetUp() override
    {
        OpenedCaseTest::SetUp();
        if (IsSkipped())
            return;
        std::string view = LoadStoredSql(1049, m_setup->GetDialect().StoredSqlEngine()).str();
        view.replace(view.find("@ObjectName"), 11, "TVRGroupItemView");
        Exec(view);
        for (int user : {1, 2})
            Exec("INSERT INTO QvUser (UserId, UserRepUserId, UserLastName, UserFirstName, UserUserName, UserPassword, "
                 "UserGUID) VALUES (" + std::to_string(user) + ", 1, 'Last', 'First', 'user" + std::to_string(user) +
                 "', '', 'g" + std::to_string(user) + "')");
        tx = AddTranscript("Depo");
        doc = AddDocument("Scan");
        Exec("UPDATE Document SET Type = 'Letter', Author = 'Ann', BeginBates = 'B1', EndBates = 'B9', "
             "Date = '2004-05-06 00:00:00' WHERE DocumentId = " + std::to_string(doc));
        const long pl = AddPleading("Brief"), rs = AddResearch("Memo");
        aTx = Add("TranscriptId", tx, 1, "Hello WORLD", "notes.txt", true, 2 * 65536 + 3 * 256);
        aDoc = Add("DocumentId", doc, 2, "", "", false, 65536 + 65535);
        aPl = Add("PleadingId", pl, 1, "x", "a", false, 65536 + 65535);
        aRs = Add("ResearchId", rs, 1, "y", "b", false, 65536 + 65535);
        aBare = Add("TranscriptId", tx, 1, "z", "c", false, 65536);
        i1 = AddIssue("One", "002000000");
        i2 = AddIssue("Two", "001000000");
        for (auto [a, i] : {std::pair{aTx, i1}, {aTx, i2}, {aDoc, i1}, {aPl, i2}, {aRs, i1}})
            Exec("INSERT INTO IssueAnnotation (IssueId, AnnotationId) VALUES (" + std::to_string(i) + ", " +
                 std::to_string(a) + ")");
        // A group of the document, one of every transcript, one of the pleading and all research;
        // the ids 1, 4 and 5 name kinds of scope, not groups.
        AddGroup(false, false);
        docGroup = AddGroup(false, false);
        Exec("INSERT INTO GroupMembers (DocumentId, GroupId) VALUES (" + std::to_string(doc) + ", " +
             std::to_string(docGroup) + ")");
        txGroup = AddGroup(true, false);
        AddGroup(false, false);
        AddGroup(false, false);
        otherGroup = AddGroup(false, true);
        Exec("INSERT INTO GroupMembers (PleadingId, GroupId) VALUES (" + std::to_string(pl) + ", " +
             std::to_string(otherGroup) + ")");
    }
    long Add(const char* column, long content, int user, const std::string& comments, const std::string& attachment,
             bool followUp, long display)
    {
        Exec(std::string("INSERT INTO Annotation (UserId, ") + column +
             ", Comments, Attachment, FollowUpFlag, RawLocation1, RawLocation2, RawLocation3, RawLocation4, "
             "RawLocation5, DisplayLocationCache, RepresentativeTextCache, IsQuickMark, Type) VALUES (" +
             std::to_string(user) + ", " + std::to_string(content) + ", " + Quoted(comments) + ", " +
             Quoted(attachment) + ", " + Bool(followUp) + ", 1, 2, 3, 4, 5, " + std::to_string(display) + ", '', " +
             Bool(false) + ", 0)");
        return Scalar("SELECT MAX(AnnotationId) FROM Annotation");
    }
    long AddIssue(const std::string& name, const std::string& sortOrder)
    {
        Exec("INSERT INTO Issue (Color, Name, Numbering, SortOrder) VALUES (3, " + Quoted(name) + ", '1.0', " +
             Quoted(sortOrder) + ")");
        return Scalar("SELECT MAX(IssueId) FROM Issue");
    }
    long AddGroup(bool allTx, bool allRes)
    {
        const std::string f = Bool(false);
        Exec("INSERT INTO QvGroup (AllTx, Name, AllDoc, AllPle, AllRes, AllKF, AllChar, AllNotes, IsVisible) VALUES (" +
             Bool(allTx) + ", 'G', " + f + ", " + f + ", " + Bool(allRes) + ", " + f + ", " + f + ", " + f + ", " +
             Bool(true) + ")");
        return Scalar("SELECT MAX(GroupId) FROM QvGroup");
    }
    // The annotation id of every row, sorted: one per (annotation, issue).
    static Ids Rows(CKestrinQuerySet& set)
    {
        Ids ids;
        if (!set.Open(false)) {
            ADD_FAILURE() << "the set did not open: ";
            return ids;
        }
        CollectObjectIds(set, ids);
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    Ids Sorted(std::vector<long> ids) const
    {
        Ids out(ids.begin(), ids.end());
        std::sort(out.begin(), out.end());
        return out;
    }

    long tx = 0, doc = 0, aTx = 0, aDoc = 0, aPl = 0, aRs = 0, aBare = 0, i1 = 0, i2 = 0;
    long docGroup = 0, txGroup = 0, otherGroup = 0;
};

} // namespace

TEST_P(AnnotationReports, CreationScopesAndFilters)
{
    struct SCase {
        const char* what;
        int32_t scope;
        std::vector<int32_t> issues;
        Ids users;
        bool followUp, filterComments;
        const char* comment;
        bool filterAttachments, withAttachment;
        std::vector<long> expected;
    };
    const auto I1 = static_cast<int32_t>(i1), I2 = static_cast<int32_t>(i2);
    const Ids both{1, 2};
    const SCase cases[] = {
        {"kind 4: transcripts and documents", 4, {}, both, false, false, "", false, false, {aTx, aTx, aDoc}},
        {"kind 1: transcripts", 1, {}, both, false, false, "", false, false, {aTx, aTx}},
        {"kind 5: documents", 5, {}, both, false, false, "", false, false, {aDoc}},
        {"a group's member", static_cast<int32_t>(docGroup), {}, both, false, false, "", false, false, {aDoc}},
        {"a group's all flag", static_cast<int32_t>(txGroup), {}, both, false, false, "", false, false, {aTx, aTx}},
        {"a group of other kinds", static_cast<int32_t>(otherGroup), {}, both, false, false, "", false, false, {}},
        {"one issue", 4, {I2}, both, false, false, "", false, false, {aTx}},
        {"one user", 4, {}, {2}, false, false, "", false, false, {aDoc}},
        {"no users", 4, {}, {}, false, false, "", false, false, {}},
        {"follow-up only", 4, {}, both, true, false, "", false, false, {aTx, aTx}},
        {"comments like, any case", 4, {}, both, false, true, "%world%", false, false, {aTx, aTx}},
        {"comments not empty", 4, {I1}, both, false, true, "", false, false, {aTx}},
        {"with an attachment", 4, {}, both, false, false, "", true, true, {aTx, aTx}},
        {"without an attachment", 4, {}, both, false, false, "", true, false, {aDoc}},
    };
    for (const SCase& c : cases) {
        CCreateAnnReportQuerySet set(&m_db, c.scope, false, c.issues, c.users, c.followUp, c.filterComments,
                                     CString(c.comment), c.filterAttachments, c.withAttachment);
        EXPECT_EQ(Sorted(c.expected), Rows(set)) << c.what;
    }

    const struct {
        const char* what;
        int32_t scope;
        std::vector<int32_t> issues;
        std::vector<long> expected;
    } all[] = {
        {"kind 4: every annotation with issues", 4, {}, {aTx, aTx, aDoc, aRs, aPl}},
        {"kind 1", 1, {}, {aTx, aTx}},
        {"kind 5", 5, {}, {aDoc}},
        {"a group's member and all flag", static_cast<int32_t>(otherGroup), {}, {aPl, aRs}},
        {"one issue", 4, {I1}, {aTx, aDoc, aRs}},
    };
    for (const auto& c : all) {
        CCreateAllAnnReportQuerySet set(&m_db, c.scope, c.issues);
        EXPECT_EQ(Sorted(c.expected), Rows(set)) << c.what;
    }

    // What a row reads, and the display place in both forms.
    CCreateAnnReportQuerySet first(&m_db, 1, false, {}, both, false, false, CString(), false, false);
    ASSERT_TRUE(first.Open(false) && first.MoveFirst());
    EXPECT_EQ(static_cast<uint32_t>(tx), first.m_nTranscriptId);
    EXPECT_EQ(0u, first.m_nDocumentId);
    EXPECT_EQ(4u, first.m_nRawLocation4);
    EXPECT_EQ("2:03", first.GetDisplayLocationText(true).str());
    EXPECT_EQ("2", first.GetDisplayLocationText(false).str());
    EXPECT_FALSE(first.Update());
    CCreateAllAnnReportQuerySet research(&m_db, static_cast<int32_t>(otherGroup), {I1});
    ASSERT_TRUE(research.Open(false) && research.MoveFirst());
    EXPECT_EQ(static_cast<uint32_t>(aRs), research.m_nObjectId);
    EXPECT_NE(0u, research.m_nResearchId);
    EXPECT_EQ(static_cast<uint32_t>(i1), research.m_nIssueId);

    // The unfinished option only logs.
    CCreateAnnReportQuerySet option(&m_db, 5, true, {}, both, false, false, CString(), false, false);
    EXPECT_EQ(Sorted({aDoc}), Rows(option));
    EXPECT_EQ(3, Lines("UNIMPLEMENTED CODE section.", CXLOG_ERROR));
    EXPECT_TRUE(IsGroupScope(7) && !IsGroupScope(1) && !IsGroupScope(4) && !IsGroupScope(5));
    EXPECT_TRUE(IsKindFourOrFive(5) && !IsKindFourOrFive(1) && IsKindOneOrFour(1) && !IsKindOneOrFour(5));
}

TEST_P(AnnotationReports, ReportOverTheCallersSelectionFoldsIssues)
{
    CAnnotationReportQuerySet set(&m_db, 4);
    namespace AF = KS;
    for (int32_t f : {0, 1, 2, 3, 6, 7, 8, 9, 10, 11, 12, 13, 15})
        set.AddField(AF::ANNOTATION, f);
    for (int32_t f : {8, 1})
        set.AddField(AF::TRANSCRIPT, f);
    for (int32_t f : {1, 2, 3, 4, 5, 6, 7, 8})
        set.AddField(AF::DOCUMENT, f);
    set.AddField(AF::QVUSER, 4);
    for (int32_t f : {0, 1, 2})
        set.AddField(AF::ISSUE, f);
    const CJoinRestriction joins[] = {
        {AF::ANNOTATION, 2, AF::TRANSCRIPT, 0, jtLeftOuter},   {AF::ANNOTATION, 3, AF::DOCUMENT, 0, jtLeftOuter},
        {AF::ANNOTATION, 1, AF::QVUSER, 0, jtInner},           {AF::ANNOTATION, 0, AF::ISSUEANNOTATION, 1, jtInner},
        {AF::ISSUEANNOTATION, 0, AF::ISSUE, 0, jtInner},
    };
    for (const CJoinRestriction& join : joins)
        set.AddModifier(&join);
    const CSortInfo byId(AF::ANNOTATION, 0, true), bySort(AF::ISSUE, 4, true);
    set.SetSortInfo(AF::ANNOTATION, 0, &byId);
    set.AddModifier(&bySort);
    ASSERT_TRUE(set.Open(false));

    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> steps;
    ASSERT_TRUE(set.MoveFirst());
    do {
        std::unique_ptr<CIssueIDList> ids = set.MakeIssueIdList();
        EXPECT_TRUE(ids->FollowsEvents());
        steps.emplace_back(set.m_nObjectId, ids->GetIds());
        if (set.m_nObjectId == static_cast<uint32_t>(aTx)) {
            EXPECT_EQ("Depo", set.m_strContentName.str());
            EXPECT_EQ("tx-Depo", set.m_strTranscriptGuid.str());
            EXPECT_EQ("Hello WORLD", set.m_strComments.str());
            EXPECT_TRUE(set.m_bFollowUp);
            ASSERT_EQ(2u, set.m_issueEntries.size());
            EXPECT_EQ((SIssueEntry{"Two", 3, static_cast<uint32_t>(i2)}), set.m_issueEntries[0]);
        }
        if (set.m_nObjectId == static_cast<uint32_t>(aDoc)) {
            EXPECT_EQ("Scan", set.m_strContentName.str());
            EXPECT_EQ("Scan", set.m_strDocumentName2.str());
            EXPECT_EQ("Letter", set.m_strDocumentType.str());
            EXPECT_EQ("Ann", set.m_strDocumentAuthor.str());
            EXPECT_EQ("B1", set.m_strBeginBates.str());
            EXPECT_EQ("B9", set.m_strEndBates.str());
            EXPECT_EQ("doc-Scan", set.m_strDocumentGuid.str());
            EXPECT_EQ(CDate(COleDateTime(2004, 5, 6, 0, 0, 0)).Get(), set.m_nDocumentDate);
            EXPECT_EQ("user2", set.m_strUserName.str());
        }
    } while (set.MoveNext());
    // One step per annotation, its issues by sort order; the annotation without issues is not read.
    using Step = std::pair<uint32_t, std::vector<uint32_t>>;
    const auto I1 = static_cast<uint32_t>(i1), I2 = static_cast<uint32_t>(i2);
    EXPECT_EQ((std::vector<Step>{{static_cast<uint32_t>(aTx), {I2, I1}},
                                 {static_cast<uint32_t>(aDoc), {I1}},
                                 {static_cast<uint32_t>(aPl), {I2}},
                                 {static_cast<uint32_t>(aRs), {I1}}}),
              steps);
    EXPECT_FALSE(set.Update());

    // With the unfinished option on, the first row and each folded one log that it is missing.
    set.m_bOption = true;
    ASSERT_TRUE(set.MoveFirst());
    EXPECT_EQ(2, Lines("UNIMPLEMENTED CODE section.", CXLOG_ERROR));

    // The issue marks an annotation set holds, as a list.
    CAnnotationByIdQuerySet one(&m_db, static_cast<uint32_t>(aTx));
    ASSERT_TRUE(one.Open(false) && one.MoveFirst());
    std::unique_ptr<CIssueIDList> marks = one.MakeIssueIdList();
    EXPECT_TRUE(marks->FollowsEvents());
    EXPECT_EQ((std::vector<uint32_t>{I2, I1}), marks->GetIds());
    one.m_issueMarks.clear();
    EXPECT_EQ(0, one.MakeIssueIdList()->GetCount());

    // The unfinished issue sort of one annotation logs once and reads the annotation.
    CAnnotationIssueSortByIdQuerySet sort(&m_db, static_cast<uint32_t>(aDoc));
    EXPECT_EQ(3, Lines("UNIMPLEMENTED CODE section.", CXLOG_ERROR));
    ASSERT_TRUE(sort.Open(false) && sort.MoveFirst());
    EXPECT_EQ(static_cast<uint32_t>(aDoc), sort.m_nObjectId);
    EXPECT_FALSE(sort.Update());
}

TEST_P(AnnotationReports, AnnotationsOfAnItemAndThoseAPrintAdmits)
{
    const long aQuick = Add("TranscriptId", tx, 2, "quick", "", false, 65536 + 5);
    Exec("UPDATE Annotation SET IsQuickMark = " + Bool(true) + " WHERE AnnotationId = " + std::to_string(aQuick));
    Exec("UPDATE Annotation SET PrimaryIssue = " + std::to_string(i1) + " WHERE AnnotationId = " + std::to_string(aTx));

    // By display place: the bare annotation (page 1), the quick mark, then the one of page 2.
    CAnnotationsByContentQuerySet byContent(&m_db, static_cast<uint32_t>(tx), 0);
    ASSERT_TRUE(byContent.Open(false));
    Ids order;
    CollectObjectIds(byContent, order);
    EXPECT_EQ((Ids{static_cast<unsigned long>(aBare), static_cast<unsigned long>(aQuick),
                   static_cast<unsigned long>(aTx)}),
              order);
    ASSERT_TRUE(byContent.MoveFirst());
    EXPECT_EQ(-1, byContent.m_nPrimaryIssue);
    CContentLocation place;
    byContent.GetLocation(place);
    EXPECT_EQ(CContentLocation(1, 2, 3, 4, 5, 65536), place);
    EXPECT_EQ(2, CAnnotationsByContentQuerySet::GetContentColumn(0));
    EXPECT_EQ(5, CAnnotationsByContentQuerySet::GetContentColumn(20));
    EXPECT_EQ(-1, CAnnotationsByContentQuerySet::GetContentColumn(16));
    CAnnotationsByContentQuerySet none(&m_db, static_cast<uint32_t>(tx), 16);
    EXPECT_EQ(Ids{}, Rows(none));

    const auto I1 = static_cast<int32_t>(i1), I2 = static_cast<int32_t>(i2);
    const struct {
        const char* what;
        std::vector<int32_t> issues;
        bool withoutIssues, quickMarks;
        std::vector<long> expected;
    } cases[] = {
        {"every annotation with an issue", {-1}, false, false, {aTx}},
        {"no issues and both flags off", {}, false, false, {}},
        {"one issue of the annotation", {I2}, false, false, {aTx}},
        {"an issue the item's annotations lack", {I1 + I2 + 100}, false, false, {}},
        {"without issues, not quick marks", {I1}, true, false, {aTx, aBare}},
        {"quick marks only", {}, false, true, {aQuick}},
        {"both kinds without issues", {}, true, true, {aBare, aQuick}},
        {"the list ends at -1", {-1, I1}, false, false, {}},
    };
    for (const auto& c : cases) {
        CPrintAnnotationQuerySet set(&m_db, static_cast<uint32_t>(tx), 0, c.issues, c.withoutIssues, c.quickMarks);
        EXPECT_EQ(Sorted(c.expected), Rows(set)) << c.what;
    }

    // The issue list by the issues' sort order ("Two" sorts first), the colours by kind.
    CPrintAnnotationQuerySet print(&m_db, static_cast<uint32_t>(tx), 0, {-1}, true, true);
    ASSERT_TRUE(print.Open(false));
    std::map<long, std::shared_ptr<CPrintAnnotation>> records;
    std::string issueList;
    ASSERT_TRUE(print.MoveFirst());
    do {
        if (print.m_nObjectId == static_cast<uint32_t>(aTx))
            issueList = print.m_strIssueList.str();
        auto record = MakePrintAnnotation(false, false);
        print.FillPrintAnnotation(record);
        records[record->m_nAnnotationId] = record;
    } while (print.MoveNext());
    print.FillPrintAnnotation(nullptr);
    ASSERT_EQ(3u, records.size());
    const CPrintAnnotation& marked = *records[aTx];
    EXPECT_EQ(std::to_string(i2) + "," + std::to_string(i1) + ",", issueList);
    EXPECT_EQ((std::vector<int32_t>{I2, I1}), marked.m_issueIds);
    EXPECT_EQ(2, marked.m_nIssueCount);
    EXPECT_EQ(3u, marked.m_nColor); // the primary issue's colour code
    EXPECT_EQ("Hello WORLD", marked.m_strComments.str());
    EXPECT_EQ("user1", marked.m_strUserName.str());
    EXPECT_EQ(-1, marked.m_nLayoutIndex);
    EXPECT_EQ(0x0000FFFFu, records[aQuick]->m_nColor);
    EXPECT_TRUE(records[aQuick]->m_bQuickMark);
    EXPECT_EQ(0x00FFFF00u, records[aBare]->m_nColor);
    EXPECT_EQ(0, records[aBare]->m_nIssueCount);
    EXPECT_EQ(CContentLocation(1, 2, 3, 4, 5, 65536), static_cast<const CContentLocation&>(*records[aBare]));

    // The document's annotation through the document column.
    CPrintAnnotationQuerySet docs(&m_db, static_cast<uint32_t>(doc), 12, {-1}, false, false);
    EXPECT_EQ(Sorted({aDoc}), Rows(docs));
}

TEST_P(AnnotationReports, IssueMarksOfEveryRowAcrossTheStatementsThatReadThem)
{
    // 1,200 more annotations of the transcript: marks are read 500 annotations a statement.
    Exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1200) INSERT INTO Annotation "
         "(UserId, TranscriptId, Comments, Attachment, FollowUpFlag, RawLocation1, RawLocation2, RawLocation3, "
         "RawLocation4, RawLocation5, DisplayLocationCache, RepresentativeTextCache, IsQuickMark, Type) SELECT 1, " +
         std::to_string(tx) + ", 'c', '', " + Bool(false) + ", i, i, 0, 0, 0, i, '', " + Bool(false) + ", 0 FROM n");
    Exec("INSERT INTO IssueAnnotation (IssueId, AnnotationId) SELECT " + std::to_string(i1) +
         ", AnnotationId FROM Annotation WHERE AnnotationId > " + std::to_string(aBare) + " AND AnnotationId % 2 = 0");
    Exec("INSERT INTO IssueAnnotation (IssueId, AnnotationId) SELECT " + std::to_string(i2) +
         ", AnnotationId FROM Annotation WHERE AnnotationId > " + std::to_string(aBare) + " AND AnnotationId % 3 = 0");
    CTxAnnotationQuerySet set(&m_db, static_cast<uint32_t>(tx));
    ASSERT_TRUE(set.Open(false) && set.MoveFirst());
    int rows = 0, wrong = 0;
    const auto I1 = static_cast<uint32_t>(i1), I2 = static_cast<uint32_t>(i2);
    do {
        ++rows;
        const uint32_t id = set.m_nObjectId;
        std::vector<uint32_t> expected;
        if (id == static_cast<uint32_t>(aTx))
            expected = {I2, I1};
        else if (id > static_cast<uint32_t>(aBare)) {
            if (id % 3 == 0)
                expected.push_back(I2); // "Two" sorts first
            if (id % 2 == 0)
                expected.push_back(I1);
        }
        std::vector<uint32_t> read;
        for (const SIssueMark& mark : set.m_issueMarks)
            read.push_back(mark.m_nIssueId);
        wrong += read != expected;
    } while (set.MoveNext());
    EXPECT_EQ(1202, rows);
    EXPECT_EQ(0, wrong);
    // Walking back reads the marks again.
    ASSERT_TRUE(set.MoveFirst());
    ASSERT_TRUE(set.MoveTo(1100));
    EXPECT_EQ(set.m_nObjectId % 3 == 0 || set.m_nObjectId % 2 == 0, !set.m_issueMarks.empty());
}

TAVREL_ENGINE_SUITE(AnnotationReports);
