#pragma once
// Case databases made as the program makes them (keys, triggers and initial rows) on the test's
// server, a source case holding a row or more of every copied table with the cases a copy must
// leave out, and readers of whole tables.
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "kestrindb/tests/support/CaseFixture.h"
#include "platform/devkitcx/CCXException.h"

#include <algorithm>
#include <filesystem>

namespace kestrintest {

class CaseCopyTest : public CaseTest {
protected:
    void StoreLogin(const std::string& server)
    {
        qv_password_management_writer::CSqlServerPasswordWriter w;
        std::string l, p;
        w.EncryptText(m_user, l);
        w.EncryptText(m_password, p);
        ASSERT_TRUE(w.WriteLoginInfo(server, l, p, false));
    }

    // A name no other test of the run uses: the tests of a run share the cluster.
    static std::string Unique(const std::string& name)
    {
        static std::atomic<int> n{0};
        return name + "_" + std::to_string(getpid()) + "_" + std::to_string(n++);
    }
    // A new case database on the server; its catalog is dropped with the test.
    std::string MakeCase(const std::string& name, const std::string& dataPath, const std::string& server = "")
    {
        std::filesystem::create_directories(std::filesystem::path(dataPath).parent_path());
        CString catalog(Unique(name));
        CKestrinDB maker;
        maker.CreateSqlServerDatabase(catalog, (server.empty() ? m_server : server).c_str(), dataPath.c_str(), false,
                                      true, false, nullptr);
        m_catalogs.push_back(catalog.str());
        return catalog.str();
    }
    bool OpenOn(CKestrinDB& db, const std::string& catalog, const std::string& dataPath, bool check = true,
                const std::string& server = "")
    {
        UpgradeCallbackPtr none;
        return db.Open(m_user.c_str(), m_password.c_str(), catalog.c_str(), (server.empty() ? m_server : server).c_str(),
                       false, dataPath.c_str(), "Case", check, none);
    }

    static void Run(CCorvantisDB& db, const std::string& sql, const std::vector<_variant_t>& values = {})
    {
        std::string error;
        ASSERT_TRUE(db.ExecuteNoRecords(sql, values, &error)) << sql << ": " << error;
    }
    static long Count(CCorvantisDB& db, const std::string& sql)
    {
        _variant_t v;
        EXPECT_TRUE(db.ExecuteScalar(sql, v)) << sql;
        return v.IsNullOrEmpty() ? -1 : static_cast<long>(v.ToInt64());
    }
    static std::string Quoted(CCorvantisDB& db, const std::string& name) { return db.GetDialect().Ddl().Name(name); }
    // Every row the query answers as text, its values each followed by '|', sorted.
    static std::vector<std::string> Lines(CKestrinDB& db, const std::string& sql)
    {
        ado::ResultSet rows;
        std::string error;
        EXPECT_TRUE(db.QueryRows(sql, {}, rows, &error)) << sql << ": " << error;
        std::vector<std::string> out;
        for (const auto row : rows.rows) {
            std::string line;
            for (size_t i = 0; i < row.size(); ++i)
                line += (row[i].IsNullOrEmpty() ? std::string("<null>") : row[i].ToString()) + "|";
            out.push_back(line);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Every row of the table as text, sorted.
    static std::vector<std::string> Rows(CKestrinDB& db, const std::string& table, const std::string& columns = "*")
    {
        return Lines(db, "SELECT " + columns + " FROM " + Quoted(db, table));
    }
    static long ItemOf(CCorvantisDB& db, int type, int legacyId)
    {
        return Count(db, "SELECT ItemId FROM TVRItem WHERE ItemType = " + std::to_string(type) +
                             " AND LegacyId = " + std::to_string(legacyId));
    }

    // A row or more in every copied table, and rows a copy leaves out: an invisible group, a
    // group with id 0, an IssueAnnotation, OutlineReference and CharacterSmartTags row that
    // names no content of their parts, a DSXReference of a transcript item, and rows in the
    // tables that are never copied. The user 7 owns what has an owner.
    void FillSource(CKestrinDB& db)
    {
        const _variant_t T(true), F(false);
        Run(db, "INSERT INTO QvUser (UserId, UserRepUserId, UserLastName, UserFirstName, UserUserName, UserPassword, "
                "UserGUID) VALUES (7, 70, 'Lane', 'Ann', 'ann', 'pw', 'guid-7')");
        Run(db, "INSERT INTO Issue (IssueId, Color, Name) VALUES (1, 255, 'Liability')");
        Run(db, "INSERT INTO IssueRelationship (IssueId, ParentIssueId, Rank) VALUES (1, NULL, 0)");
        Run(db, "INSERT INTO AutoTag (AutoTagId, Phrase, UserId) VALUES (1, 'phrase', 7)");
        Run(db, "INSERT INTO VideoLocations (Precedence, LocationType, Location, SearchSubDir) VALUES (1, 0, 'v', ?)",
            {F});
        Run(db, "INSERT INTO Transcript (TranscriptId, GUID, IsDraft, IsRealtime, IsSigned, HasVideo, DocumentType, "
                "Name) VALUES (3, 'tx-guid', ?, ?, ?, ?, 0, 'Depo')",
            {F, F, F, T});
        Run(db, "INSERT INTO " + Quoted(db, "Document") +
                    " (DocumentId, GUID, Name, HasOCR, IsImage) VALUES (4, 'doc-guid', 'Contract', ?, ?)",
            {T, F});
        Run(db, "INSERT INTO Pleading (PleadingId, GUID, Name, HasOCR, IsImage) VALUES (5, 'pl-guid', 'Motion', ?, ?)",
            {F, F});
        Run(db, "INSERT INTO Research (ResearchId, IsVorbex, GUID, Title, IsImage, HasOCR) VALUES "
                "(6, ?, 're-guid', 'Case law', ?, ?)",
            {F, F, F});
        Run(db, "INSERT INTO KeyFact (KeyFactId, Title, IsUndisputed, UserId) VALUES (8, 'Signed', ?, 7)", {T});
        const long docItem = ItemOf(db, 12, 4), resItem = ItemOf(db, 20, 6), txItem = ItemOf(db, 0, 3);
        Run(db, "INSERT INTO TVRItem (ItemId, ItemType, LegacyId) VALUES (100, 36, NULL)");
        Run(db, "INSERT INTO TVRItemNote (NoteItemId, ParentItemId, NoteContent, NoteType, UserId) VALUES "
                "(100, ?, 'note', 0, 7)",
            {_variant_t(docItem)});
        Run(db, "INSERT INTO TVRItemIssue (ItemId, IssueId) VALUES (?, 1)", {_variant_t(docItem)});
        Run(db, "INSERT INTO TVRItemDate (ItemId, DatesTimeSet) VALUES (?, ?)", {_variant_t(docItem), T});
        for (long item : {docItem, resItem, txItem})
            Run(db, "INSERT INTO DSXReference (ItemId) VALUES (?)", {_variant_t(item)});
        Run(db, "INSERT INTO TVROCRSettings (SourceId) VALUES (?)", {_variant_t(docItem)});
        Run(db, "INSERT INTO CaseLocations (LocationId, Location) VALUES (1, 'here')");
        const long category = Count(db, "SELECT MIN(NC_FauxDbType) FROM NavigationCategory WHERE NC_GeneralOrder = 1");
        Run(db, "INSERT INTO NavigationCategoryOrder (NCO_Id, UserId, OrderId) VALUES (?, 7, 1)",
            {_variant_t(category)});
        Run(db, "INSERT INTO Outline (OutlineId, DeponentType, Title, OutlineType, Author, GUID) VALUES "
                "(2, 0, 'Outline', 0, 7, 'ol-guid')");
        Run(db, "INSERT INTO OutlineReference (ReferenceId, OutlineId, TranscriptId) VALUES (1, 2, 3)");
        Run(db, "INSERT INTO OutlineReference (ReferenceId, OutlineId, ResearchId) VALUES (2, 2, 6)");
        Run(db, "INSERT INTO OutlineReference (ReferenceId, OutlineId, RefURL) VALUES (3, 2, 'http://x')");
        Run(db, "INSERT INTO " + Quoted(db, "Character") +
                    " (CharacterId, Type, FirstName, LastName, Role, Organization, Phone, Fax, Cell, Email, "
                    "StreetAddress, City, StateProvince, PostalCode, CountryRegion, Comments) VALUES "
                    "(1, 0, 'Cy', 'Doe', '', '', '', '', '', '', '', '', '', '', '', '')");
        Run(db, "INSERT INTO CharacterAlias (AliasId, CharacterId, Name) VALUES (1, 1, 'C')");
        Run(db, "INSERT INTO CharacterSmartTags (CharacterId, TranscriptId) VALUES (1, 3)");
        Run(db, "INSERT INTO CharacterSmartTags (CharacterId) VALUES (1)");
        const char* const contents[] = {"3, NULL", "NULL, 4", "NULL, NULL"};
        for (int i = 0; i < 3; ++i) {
            const int annotation = 10 + i;
            const char* content = contents[i];
            Run(db, "INSERT INTO Annotation (AnnotationId, UserId, TranscriptId, DocumentId, Comments, Attachment, "
                    "FollowUpFlag, RawLocation1, RawLocation2, RawLocation3, RawLocation4, RawLocation5, "
                    "DisplayLocationCache, RepresentativeTextCache, IsQuickMark) VALUES (" +
                        std::to_string(annotation) + ", 7, " + content + ", 'c', 'att.pdf', ?, 1, 2, 3, 4, 5, 6, 'r', ?)",
                {F, F});
        }
        Run(db, "INSERT INTO AnnotationVideo (AnnotationId, BeginSourceIndex) VALUES (10, 1)");
        for (int annotation : {10, 11, 12})
            Run(db, "INSERT INTO IssueAnnotation (IssueId, AnnotationId) VALUES (1, " + std::to_string(annotation) + ")");
        Run(db, "INSERT INTO KeyFactsAnnotation (KeyFactId, AnnotationId) VALUES (8, 10)");
        Run(db, "INSERT INTO KeyFactsCharacters (KeyFactId, CharacterId) VALUES (8, 1)");
        Run(db, "INSERT INTO IssueKeyFacts (IssueId, KeyFactId) VALUES (1, 8)");
        Run(db, "INSERT INTO QvGroup (GroupId, AllTx, Name, AllDoc, AllPle, AllRes, AllKF, AllChar, AllNotes, "
                "IsVisible) VALUES (5, ?, 'seen', ?, ?, ?, ?, ?, ?, ?), (6, ?, 'hidden', ?, ?, ?, ?, ?, ?, ?), "
                "(0, ?, 'root', ?, ?, ?, ?, ?, ?, ?)",
            {F, F, F, F, F, F, F, T, F, F, F, F, F, F, F, F, F, F, F, F, F, F, F, T});
        for (int group : {5, 6, 0}) {
            Run(db, "INSERT INTO GroupMembers (TranscriptId, GroupId) VALUES (3, " + std::to_string(group) + ")");
            Run(db, "INSERT INTO GroupCategoryFlags (GroupId, NavCatId, AllSelected) VALUES (" + std::to_string(group) +
                        ", ?, ?)",
                {_variant_t(category), T});
        }
        Run(db, "INSERT INTO QvGroup (GroupId, AllTx, Name, AllDoc, AllPle, AllRes, AllKF, AllChar, AllNotes, "
                "IsVisible) VALUES (9, ?, 'child', ?, ?, ?, ?, ?, ?, ?)",
            {F, F, F, F, F, F, F, T});
        Run(db, "INSERT INTO TVRGroupRelationship (GroupId, ParentGroupId) VALUES (9, 5), (6, 5), (5, 0)");
        Run(db, "INSERT INTO Structure (StructureId, Type, TopPos, BottomPos, TranscriptId, Action, Title, MetaData, "
                "DisplayPosition) VALUES (2, 0, 0, 1, 3, 0, 'b', '', 0), (1, 0, 0, 1, 3, 0, 'a', '', 0)");
        Run(db, "INSERT INTO TranscriptSummary (SummaryId, TranscriptId, StartLocation, EndLocation, "
                "DisplayLocationStart, DisplayLocationEnd, UserId) VALUES (1, 3, 0, 1, 0, 1, 7)");
        const long type = Count(db, "SELECT MIN(TypeId) FROM DesignationType");
        Run(db, "INSERT INTO Designation (DesignationId, TranscriptId, UserId, TypeId, Notes, StartLocation, "
                "EndLocation, DisplayLocationStart, DisplayLocationEnd) VALUES (1, 3, 7, ?, 'n', 0, 1, 0, 1)",
            {_variant_t(type)});
        Run(db, "INSERT INTO DesignationVideo (DesignationId, EndSourceIndex) VALUES (1, 2)");
        const long propType = Count(db, "SELECT MIN(PropTypeId) FROM CustPropType");
        Run(db, "INSERT INTO CustPropDefinition (CustPropId, PropTypeId, Title, OwnerId, GUID) VALUES "
                "(1, ?, 'Prop', 0, 'cp-guid')",
            {_variant_t(propType)});
        Run(db, "INSERT INTO CustPropDefinedEntry (EntryId, CustPropId, EntryValue) VALUES (1, 1, 'e')");
        Run(db, "INSERT INTO CustPropRelationship (RelationshipId, CustPropId, ItemType) VALUES (1, 1, 12)");
        Run(db, "INSERT INTO TVRItemCustProp (ItemId, CustPropId, StringData, EntryId) VALUES (?, 1, 's', 1)",
            {_variant_t(docItem)});
        Run(db, "INSERT INTO WIDocuments (WIDocId, LocalId, Type, Status, Name) VALUES (1, 3, 0, 1, 'w')");
        // Never copied.
        Run(db, "INSERT INTO Sources (AnnotationId, SourceTitle) VALUES (12, 's')");
        Run(db, "INSERT INTO KeyFactsAnnotationSources (KeyFactId, AnnotationId) VALUES (8, 12)");
        Run(db, "INSERT INTO CharacterPropsMap (CharacterId) VALUES (1)");
        Run(db, "INSERT INTO ReplicateInfo (ReplicateValueStr) VALUES ('r')");
        Run(db, "INSERT INTO ContentLocks (ContentId, LockType, Expiration, LockOwner, ContentType) VALUES "
                "(3, 1, '2030-01-01 00:00:00', 'me', 0)");
        Run(db, "INSERT INTO CaseEvent (ClientID, EventClass, Event, ObjectId) VALUES ('c', 1, 2, 3)");
    }
};

} // namespace kestrintest
