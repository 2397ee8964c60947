#include "kestrinconverter/convert/CLegacyTableReader.h"
#include "kestrinconverter/tests/support/EngineLink.h"
#include "kestrinconverter/tests/support/LegacyProjectBuilder.h"
#include "kestrinconverter/tests/tables/support/KestrinEngineTest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kestrinconvtest {
namespace {

using KestrinConv::CKestrinConnection;
using KestrinConv::CKestrinDatabase;
using namespace KestrinConv::Legacy;
using V = ado::Variant;

class LegacyTableReaderTest : public KestrinEngineTest {
protected:
    void SetUp() override
    {
        KestrinEngineTest::SetUp();
        if (IsSkipped())
            return;
        m_builder = std::make_unique<CLegacyProjectBuilder>(m_connection);
    }
    // The lines the reader logged about a column.
    size_t LoggedAbout(const std::string& table, const std::string& column)
    {
        size_t lines = 0;
        for (const std::string& text : m_home->sink->Texts())
            lines += text.find("The old table " + table + ": column " + column + " ") != std::string::npos;
        return lines;
    }
    // Every row of the record type's table, read to the end.
    template <typename Row>
    std::vector<Row> ReadAll(CLegacyTableReader<Row>& reader, const std::string& table)
    {
        EXPECT_EQ(S_OK, reader.Open(m_connection, LegacySelect<Row>(table)));
        std::vector<Row> rows;
        int32_t result = S_OK;
        while ((result = reader.MoveNext()) == S_OK)
            rows.push_back(reader.GetRow());
        EXPECT_EQ(kDbEndOfRowset, result);
        return rows;
    }
    V Date(double value) { return V::Date(value); }

    std::unique_ptr<CLegacyProjectBuilder> m_builder;
};

// The builder's project opens as a 5.0x source through its link file, and the reader takes the
// table's name and connection from the source's record set: an empty table gives no row.
TEST_P(LegacyTableReaderTest, BuiltProjectOpensAndAnEmptyTableGivesNoRow)
{
    ASSERT_TRUE(m_builder->CreateProject50(1, 6));
    const CZelDbInit link = kestrinconvtest::EngineLink(IsPg(), Cluster(), Database(), Database());
    const std::string dud = Database() + ".dud";
    ASSERT_TRUE(CLegacyProjectBuilder::WriteLink(IsPg() ? Temp() + "/project.dud" : dud, link));
    m_connection.Close();

    CZelDbInit read(CZelDbInit::EMode::eConverter);
    ASSERT_EQ(1, read.ReadLinkFile(IsPg() ? Temp() + "/project.dud" : dud));
    CKestrinDatabase source(CKestrinDatabase::kVersion50);
    ASSERT_TRUE(source.Open(read, false));
    EXPECT_EQ(1u, source.GetProjectId());
    EXPECT_TRUE(source.TestProjectFlag(2));
    EXPECT_TRUE(source.TestProjectFlag(4));

    CLegacyTableReader<CUserRow> users;
    KestrinConv::CKestrinTable* table = source.GetTable(LegacyLayout<CUserRow>::kTable);
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(S_OK, users.Open(*table));
    EXPECT_EQ(kDbEndOfRowset, users.MoveNext());
    EXPECT_EQ(kDbEndOfRowset, users.MoveNext());
    EXPECT_EQ(kDbEndOfRowset, users.MoveFirst());
    users.Close();
    source.Close();
}

// A text of N - 1 characters arrives whole, one more arrives cut to N - 1 characters (counted as
// characters, not bytes), logged once for the column however many rows are cut.
TEST_P(LegacyTableReaderTest, TextsArriveWholeUpToTheirWidthAndCutBeyond)
{
    ASSERT_TRUE(m_builder->CreateTable<CUserRow>());
    ASSERT_TRUE(m_builder->CreateTable<CAnnotationRow>());
    ASSERT_TRUE(m_builder->CreateTable<COfflineDocRow>());
    ASSERT_TRUE(m_builder->CreateTable<CTOCEntryRow50>());
    ASSERT_TRUE(m_builder->CreateTable<CTranscriptRow50>());
    const std::string e = "\xC3\xA9"; // one character, two bytes
    auto repeat = [](const std::string& unit, size_t n) {
        std::string text;
        for (size_t i = 0; i < n; ++i)
            text += unit;
        return text;
    };
    ASSERT_TRUE(m_builder->AddRows("UserCX", {{1, 1, 0, repeat("u", 16), "", "", ""},
                                              {1, 2, 0, repeat("u", 17), "", "", ""},
                                              {1, 3, 0, repeat(e, 17), "", "", ""}}));
    ASSERT_TRUE(m_builder->AddRows("AnnotationCX", {{1, 1, 0, 0, 0, 0, 0, repeat("c", 1024)},
                                                    {1, 2, 0, 0, 0, 0, 0, repeat("c", 1025)}}));
    ASSERT_TRUE(m_builder->AddRows("OfflineDocCX", {{1, 1, 0, 0, repeat("m", 15)}, {1, 2, 0, 0, repeat("m", 16)}}));
    ASSERT_TRUE(m_builder->AddRows("TranscriptTOCEntryCX", {{1, 1, 0, 0, 0, 0, 0, repeat("t", 125)},
                                                            {1, 2, 0, 0, 0, 0, 0, repeat("t", 126)}}));
    std::vector<V> transcript(19, V(0));
    for (size_t i = 7; i < 17; ++i)
        transcript[i] = V("");
    transcript[17] = V(repeat("g", 40));
    std::vector<V> longer = transcript;
    longer[1] = V(2);
    longer[17] = V(repeat("g", 41));
    ASSERT_TRUE(m_builder->AddRows("TranscriptCX", {transcript, longer}));

    CLegacyTableReader<CUserRow> users;
    const std::vector<CUserRow> userRows = ReadAll(users, "UserCX");
    ASSERT_EQ(3u, userRows.size());
    EXPECT_EQ(repeat("u", 16), userRows[0].UserNameShort);
    EXPECT_EQ(repeat("u", 16), userRows[1].UserNameShort);
    EXPECT_EQ(repeat(e, 16), userRows[2].UserNameShort);
    EXPECT_EQ(2u, users.GetMendedCells());
    EXPECT_EQ(1u, LoggedAbout("UserCX", "UserNameShort"));

    CLegacyTableReader<CAnnotationRow> annotations;
    const std::vector<CAnnotationRow> annotationRows = ReadAll(annotations, "AnnotationCX");
    ASSERT_EQ(2u, annotationRows.size());
    EXPECT_EQ(1024u, annotationRows[0].Comments.size());
    EXPECT_EQ(1024u, annotationRows[1].Comments.size());

    CLegacyTableReader<COfflineDocRow> offline;
    const std::vector<COfflineDocRow> offlineRows = ReadAll(offline, "OfflineDocCX");
    ASSERT_EQ(2u, offlineRows.size());
    EXPECT_EQ(repeat("m", 15), offlineRows[0].ComputerName);
    EXPECT_EQ(repeat("m", 15), offlineRows[1].ComputerName);

    CLegacyTableReader<CTOCEntryRow50> entries;
    const std::vector<CTOCEntryRow50> entryRows = ReadAll(entries, "TranscriptTOCEntryCX");
    ASSERT_EQ(2u, entryRows.size());
    EXPECT_EQ(125u, entryRows[0].EntryTitle.size());
    EXPECT_EQ(125u, entryRows[1].EntryTitle.size());

    CLegacyTableReader<CTranscriptRow50> transcripts;
    const std::vector<CTranscriptRow50> transcriptRows = ReadAll(transcripts, "TranscriptCX");
    ASSERT_EQ(2u, transcriptRows.size());
    EXPECT_EQ(repeat("g", 40), transcriptRows[0].szGUID);
    EXPECT_EQ(repeat("g", 40), transcriptRows[1].szGUID);
    EXPECT_EQ(1u, LoggedAbout("TranscriptCX", "szGUID"));
}

// NULL reads 0 or empty, a value of another kind too, and the rows after it still arrive: such a
// cell no longer ends the table. Ids stored signed (as a Jet Long holds them) read as their 32
// bits; an integer beyond 32 bits is no id.
TEST_P(LegacyTableReaderTest, NullAndOtherKindCellsReadAsZeroAndTheTableGoesOn)
{
    ASSERT_TRUE(m_builder->CreateTable<CIssueRow>({{"ColorIndex", ELegacyStorage::eText},
                                                   {"IssueName", ELegacyStorage::eLong}}));
    ASSERT_TRUE(m_builder->AddRows("IssueCX", {{1, 1, "7", 1},
                                               {1, 2, "red", 12},
                                               {V::Null(), 3, V::Null(), V::Null()},
                                               {1, int64_t{-2147483647}, "8", V::Null()},
                                               {1, int64_t{0x100000000}, "9", 3}}));
    CLegacyTableReader<CIssueRow> issues;
    const std::vector<CIssueRow> rows = ReadAll(issues, "IssueCX");
    ASSERT_EQ(5u, rows.size());
    // On SQLite a text column keeps "7" as text, on PostgreSQL too: a text is no number.
    EXPECT_EQ(0u, rows[0].ColorIndex);
    EXPECT_EQ("", rows[0].IssueName);
    EXPECT_EQ(2u, rows[1].IssueItemID);
    EXPECT_EQ(0u, rows[2].CaseItemID);
    EXPECT_EQ(3u, rows[2].IssueItemID);
    EXPECT_EQ("", rows[2].IssueName);
    EXPECT_EQ(0x80000001u, rows[3].IssueItemID);
    EXPECT_EQ(0u, rows[4].IssueItemID);
    EXPECT_EQ(1u, rows[4].CaseItemID);
    // Each kind once per column: ColorIndex (another kind, NULL), IssueName (another kind, NULL),
    // CaseItemID (NULL), IssueItemID (out of range).
    EXPECT_EQ(2u, LoggedAbout("IssueCX", "ColorIndex"));
    EXPECT_EQ(2u, LoggedAbout("IssueCX", "IssueName"));
    EXPECT_EQ(1u, LoggedAbout("IssueCX", "CaseItemID"));
    EXPECT_EQ(1u, LoggedAbout("IssueCX", "IssueItemID"));

    // Bytes and dates: yes/no as stored, a date as its automation date; a NUL ends a text.
    ASSERT_TRUE(m_builder->CreateTable<CResultRow>());
    ASSERT_TRUE(m_builder->AddRows("ResultCX", {{1, 1, 2, Date(45000.5), Date(45001.25), true, "g", "d", "n", "u"},
                                                {1, 2, 2, V::Null(), Date(45002.0), false}}));
    CLegacyTableReader<CResultRow> results;
    const std::vector<CResultRow> resultRows = ReadAll(results, "ResultCX");
    ASSERT_EQ(2u, resultRows.size());
    EXPECT_DOUBLE_EQ(45000.5, resultRows[0].CreationDate);
    EXPECT_DOUBLE_EQ(45001.25, resultRows[0].ModifyDate);
    EXPECT_EQ(1, resultRows[0].IsReadOnly);
    EXPECT_EQ("u", resultRows[0].szUser);
    EXPECT_DOUBLE_EQ(0.0, resultRows[1].CreationDate);
    EXPECT_EQ(0, resultRows[1].IsReadOnly);
    EXPECT_EQ("", resultRows[1].szUser); // not the last row's

    // A NUL ends a text, as it ended the old text buffer (SQLite keeps one inside a text).
    if (!IsPg()) {
        ASSERT_TRUE(m_connection.Database().ExecuteNoRecords(
            "INSERT INTO ResultCX (CaseItemID, ResultItemID, szUser) VALUES (1, 3, 'ab' || char(0) || 'cd')", nullptr));
        CLegacyTableReader<CResultRow> withNul;
        const std::vector<CResultRow> nulRows = ReadAll(withNul, "ResultCX");
        ASSERT_EQ(3u, nulRows.size());
        EXPECT_EQ("ab", nulRows[2].szUser);
    }
}

// The fields of a record type are bound by ordinal: the published-exhibit file row holds
// dwOrderNum after the two flags that are selected after it.
TEST_P(LegacyTableReaderTest, FieldsAreBoundByOrdinal)
{
    ASSERT_TRUE(m_builder->CreateTable<CPubExhibitFileRow>());
    ASSERT_TRUE(m_builder->AddRows("PubExhibitFileCX", {{1, 4, 3, "p", "t", "g", 9, 77, true, false}}));
    CLegacyTableReader<CPubExhibitFileRow> files;
    const std::vector<CPubExhibitFileRow> rows = ReadAll(files, "PubExhibitFileCX");
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(9u, rows[0].dwType);
    EXPECT_EQ(77u, rows[0].dwOrderNum);
    EXPECT_EQ(1, rows[0].bVisible);
    EXPECT_EQ(0, rows[0].bPdf);
    EXPECT_EQ("g", rows[0].szGUID);
    EXPECT_EQ(0u, files.GetMendedCells());
}

// MoveFirst starts the scan again from the top, after the end as well as in the middle.
TEST_P(LegacyTableReaderTest, MoveFirstRescans)
{
    ASSERT_TRUE(m_builder->CreateTable<CExhibitListRow>());
    ASSERT_TRUE(m_builder->AddRows("ExhibitListCX", {{1, 1, 10, 100}, {1, 2, 20, 200}, {1, 3, 30, 300}}));
    CLegacyTableReader<CExhibitListRow> lists;
    ASSERT_EQ(S_OK, lists.Open(m_connection, LegacySelect<CExhibitListRow>("ExhibitListCX")));
    ASSERT_EQ(S_OK, lists.MoveFirst());
    EXPECT_EQ(1u, lists.GetRow().ExhibitListItemID);
    ASSERT_EQ(S_OK, lists.MoveNext());
    EXPECT_EQ(2u, lists.GetRow().ExhibitListItemID);
    ASSERT_EQ(S_OK, lists.MoveFirst());
    EXPECT_EQ(1u, lists.GetRow().ExhibitListItemID);
    for (uint32_t id : {2u, 3u}) {
        ASSERT_EQ(S_OK, lists.MoveNext());
        EXPECT_EQ(id, lists.GetRow().ExhibitListItemID);
    }
    EXPECT_EQ(kDbEndOfRowset, lists.MoveNext());
    ASSERT_EQ(S_OK, lists.MoveFirst());
    EXPECT_EQ(1u, lists.GetRow().ExhibitListItemID);
    EXPECT_EQ(10u, lists.GetRow().ExhibitItemID);
}

// A failed Open answers the failure; Close after it (and on a reader never opened) is harmless,
// and the reader hands out no row.
TEST_P(LegacyTableReaderTest, CloseAfterAFailedOpen)
{
    CLegacyTableReader<CFolderRow> never;
    never.Close();
    EXPECT_EQ(E_UNEXPECTED, never.MoveNext());

    CLegacyTableReader<CFolderRow> missing;
    const int32_t missed = missing.Open(m_connection, LegacySelect<CFolderRow>("FolderCX"));
    EXPECT_LT(missed, 0);
    EXPECT_FALSE(missing.IsOpen());
    missing.Close();
    missing.Close();
    EXPECT_EQ(E_UNEXPECTED, missing.MoveNext());
    EXPECT_EQ(E_UNEXPECTED, missing.MoveFirst());

    // A statement whose result lacks a column of the map.
    ASSERT_TRUE(m_builder->CreateTable<CFolderRow>());
    ASSERT_TRUE(m_builder->AddRows("FolderCX", {{1, 20, 0, 0, "f"}}));
    CLegacyTableReader<CFolderRow> narrow;
    EXPECT_EQ(kDbBadOrdinal, narrow.Open(m_connection, "SELECT CaseItemID, FolderItemID FROM FolderCX"));
    narrow.Close();
    EXPECT_EQ(E_UNEXPECTED, narrow.MoveNext());
    // The same reader opens again on a whole statement.
    EXPECT_EQ(S_OK, narrow.Open(m_connection, LegacySelect<CFolderRow>("FolderCX")));
    ASSERT_EQ(S_OK, narrow.MoveNext());
    EXPECT_EQ("f", narrow.GetRow().FolderName);

    // A closed session.
    CKestrinConnection closed;
    CLegacyTableReader<CFolderRow> unopened;
    EXPECT_EQ(E_FAIL, unopened.Open(closed, LegacySelect<CFolderRow>("FolderCX")));
    unopened.Close();
}

TAVREL_ENGINE_SUITE(LegacyTableReaderTest);

// The column lists of the record types as the statements name them.
TEST(LegacyRows, ColumnListsAndKeyParameters)
{
    EXPECT_EQ("CaseItemID, ReportItemID, UserID, TranscriptItemID, SearchGroupItemID, ReportTypeID, "
              "IsAutoConflate, IsAutoSynonym, IsOnlyNonEmptyNotes, AttachTypeID, IsGroupByIssues, SortTypeID, "
              "CreationDate, SearchTerm, CommentText, Description, UserList, ReportName, QAPairs, LineLimit, "
              "IsEntireHighlight, IsLineLimit, IsQA, PrintFlags",
              LegacyColumnList<CReportRow>());
    EXPECT_EQ("CaseItemID, dwPubExhibitFileID, dwPubExhibitID, szOrigPath, szTitle, szGUID, dwType, dwOrderNum, "
              "bVisible, bPdf",
              LegacyColumnList<CPubExhibitFileRow>());
    EXPECT_EQ("SELECT CaseItemID, TOCEntryItemID, EntryTypeID, ParentItemID, TopPoint, BottomPoint, "
              "TranscriptItemID, PubExhibitID, ActionID, EntryTitle, MetaData FROM TranscriptTOCEntryCX",
              LegacySelect<CTOCEntryRow55>("TranscriptTOCEntryCX"));
    EXPECT_EQ(20u, LegacyLayout<CTranscriptRow55>::Columns().size());
    EXPECT_EQ("BundleID", std::string(LegacyLayout<CTranscriptRow55>::Columns()[19].name));
    const auto& action = LegacyLayout<CTOCEntryRow55>::Columns()[8];
    EXPECT_EQ(9u, action.ordinal);
    EXPECT_EQ(kDbTypeUI1, action.dbType);
    EXPECT_EQ(1u, action.bytes);
    EXPECT_EQ(kDbTypeR8, LegacyLayout<CResultRow>::Columns()[3].dbType);
    EXPECT_EQ(1025u, LegacyLayout<CAnnotationRow>::Columns()[7].bytes);

    const auto keys = LegacyKeyParameters<CAnnotationRow>();
    ASSERT_EQ(2u, keys.size());
    EXPECT_EQ(2u, keys[1].ordinal);
    EXPECT_EQ(&CAnnotationRow::AnnotationItemID, keys[1].field);
    EXPECT_TRUE(LegacyKeyParameters<CFolderRow>().empty());
    // Thirteen record types declare key parameters, ten do not.
    const bool keyed[] = {LegacyLayout<CExhibitListRow>::kKeyParameters, LegacyLayout<CSearchGroupMemberRow>::kKeyParameters,
                          LegacyLayout<CIssuesListRow>::kKeyParameters, LegacyLayout<CSearchGroupSettingsRow>::kKeyParameters,
                          LegacyLayout<CIssueSettingsRow>::kKeyParameters, LegacyLayout<CUserListRow>::kKeyParameters,
                          LegacyLayout<CTranscriptRow50>::kKeyParameters, LegacyLayout<CTranscriptRow55>::kKeyParameters,
                          LegacyLayout<CAnnotationRow>::kKeyParameters, LegacyLayout<CExhibitRow>::kKeyParameters,
                          LegacyLayout<CTOCEntryRow50>::kKeyParameters, LegacyLayout<CTOCEntryRow55>::kKeyParameters,
                          LegacyLayout<CIssueRow>::kKeyParameters, LegacyLayout<CFolderRow>::kKeyParameters,
                          LegacyLayout<CSearchGroupRow>::kKeyParameters, LegacyLayout<CUserRow>::kKeyParameters,
                          LegacyLayout<CReportRow>::kKeyParameters, LegacyLayout<CResultRow>::kKeyParameters,
                          LegacyLayout<COfflineDocRow>::kKeyParameters, LegacyLayout<CPubExhibitRow>::kKeyParameters,
                          LegacyLayout<CPubExhibitFileRow>::kKeyParameters, LegacyLayout<COfflineExRow>::kKeyParameters,
                          LegacyLayout<CBundleRow>::kKeyParameters};
    EXPECT_EQ(13, std::count(std::begin(keyed), std::end(keyed), true));
    EXPECT_EQ(10, std::count(std::begin(keyed), std::end(keyed), false));
}

} // namespace
} // namespace kestrinconvtest
