// Replication's report texts at each verbosity level, the level setting, and the process
// messages with and without a process-information list.
#include "fileutil/progress/ProcessInformationMgr.h"
#include "kestrindb/content/AnnotationData.h"
#include "kestrindb/replication/CKestrinDBProcMessages.h"
#include "kestrindb/issues/IssueTblQuerySets.h"
#include "kestrindb/replication/CReplicateMsgs.h"
#include "kestrindb/content/CharacterBasicInfo.h"
#include "kestrindb/properties/CustPropItem.h"
#include "kestrindb/annotations/KeyFactData.h"
#include "kestrindb/tests/support/KestrinTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using KestrinReplication::CReplicateMsgs;
using kestrintest::CHome;
using kestrintest::CountLines;

namespace {

// SetApplicationProfileKey and StoreLevel must both use this path: the level a test stores is
// found only where the code under test looks. If the two differed, stored levels 2 and 3 would not
// be seen and the check of the level in the first test would stop it.
constexpr const char* kProgramKey = "Software\\Quorvane\\Talmer Admin";

// Gives each test a home of its own and a fresh verbosity level. CReplicateMsgs keeps its profile
// key and the level it has read in static state, shared by the whole process, so the fixture sets
// both up before a test and puts them back after it.
class ReplicationMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The running test's name is part of the path, so tests of this fixture don't share a home
        // directory.
        home = std::make_unique<CHome>(::testing::TempDir() + "/replication-msgs-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
        CReplicateMsgs::SetApplicationProfileKey(kProgramKey);
        // A reset drops the level already read, and the next call of ReplicationVerbosityLevel
        // reads it anew, here under the key set just above.
        CReplicateMsgs::ResetReplicationVerbosityLevel();
    }
    void TearDown() override
    {
        // The static key and level outlive the fixture object. The empty key and the reset keep a
        // level stored by this test from showing up in the next one that uses the message
        // builders.
        CReplicateMsgs::SetApplicationProfileKey("");
        CReplicateMsgs::ResetReplicationVerbosityLevel();
        home.reset();
    }
    // Writes the level where CReplicateMsgs looks for it and makes it count at once. A failing
    // ASSERT in here leaves only this helper: the test is marked as failed, but its body goes on,
    // so a caller that depends on the level has to check it.
    static void StoreLevel(int32_t level)
    {
        RegKeyHandle key;
        // RegCreateKeyExA opens the key when it exists and creates it otherwise, so a test can
        // store one level after another.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kProgramKey) + "\\Settings\\Replication").c_str(),
                                                 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Receive(), nullptr));
        // A registry DWORD has no sign, so a negative level keeps its bits: -2 is stored as
        // 0xFFFFFFFE.
        const DWORD value = static_cast<DWORD>(level);
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key.Get(), "VerbosityLevel", 0, REG_DWORD,
                                                reinterpret_cast<const BYTE*>(&value), sizeof value));
        // The setting is read once and then remembered. Without this reset a level read earlier
        // would stay in force and the new value would go unnoticed.
        CReplicateMsgs::ResetReplicationVerbosityLevel();
    }
    // Counts in the sink that belongs to home, so it works only between SetUp and TearDown.
    int Lines(const std::string& text, int level = -1) const { return CountLines(*home->sink, text, level); }
    std::unique_ptr<CHome> home;
};

using Builder = std::function<CString()>;
// One message and its expected parts. The builder is a function and not a finished string because
// the text depends on the level in force when it is built: the table is made once, and each
// builder runs again at each of the three levels.
struct SCase {
    const char* name;
    Builder build;
    std::string text;    // at level 1
    std::string details; // appended from level 2
    std::string guid;    // appended from level 3
};

} // namespace

// Runs one table of messages through levels 1, 2 and 3, then checks what the builders write to the
// log, and last the two functions whose results don't fit the table.
TEST_F(ReplicationMessages, EveryBuilderAtEachVerbosity)
{
    using M = CReplicateMsgs;
    // The tail shared by the cases with offline id 12 and online id 57. In GetInsertNewContent(12,
    // "Memo", 12, 57) the two twelves differ: the first is the content type, which gives the word
    // "Document", and the second is the old id shown here.
    const std::string ids = "  << OldId: 12 NewId: 57 >>";
    // The type number picks the noun in the text: 0 gives Transcript, 12 Document, 17 Issue, 19
    // Pleading, 21 Key Fact, 22 Character, 30 Outline, 33 Smart Tag. The article follows the
    // annotation's label, as in "a designation" but "an annotation". The guid column is filled
    // only for GetUpdatedContentGuid, which holds its GUID back until level 3; the other builders
    // that show a GUID have it in the details or in the text itself. Spaces and line breaks count,
    // since whole strings are compared.
    const SCase cases[] = {
        {"InsertNewContent", [] { return M::GetInsertNewContent(12, "Memo", 12, 57); },
         "New Document named 'Memo' successfully replicated to the network.", ids, ""},
        {"InsertNewContentNoTitle", [] { return M::GetInsertNewContentNoTitle(12, 12, 57); },
         "New Document successfully replicated to the network.", ids, ""},
        {"InsertNewAnnotation", [] { return M::GetInsertNewAnnotation("Depo", "3:4", 12, 57, M::eQuickMark); },
         "New quick mark in content named 'Depo' at location 3:4 successfully replicated to the network.", ids, ""},
        {"UpdatedContentGuid", [] { return M::GetUpdatedContentGuid(12, "Memo", 12, 57, "{G}"); },
         "'Memo' successfully replicated to the network.", "  << Document OldId: 12 NewId: 57 >>", "  << {G} >>"},
        {"UpdatedAnnotation", [] { return M::GetUpdatedAnnotation(0, "Depo", "3:4", 12, 57); },
         "Updated annotation in Transcript named 'Depo' at location 3:4 was successfully replicated to the network.",
         ids, ""},
        {"IssueMerged", [] { return M::GetIssueMerged("Hot", 12, 57); },
         "The new issue named 'Hot' was successfully merged with an existing online issue.", ids, ""},
        {"AnnotationMerged", [] { return M::GetAnnotationMerged("Depo", "3:4", M::eDesignation); },
         "The designation created offline in content named Depo at location 3:4 was merged with a designation in the "
         "online case.",
         "", ""},
        {"AnnotationMergedAn", [] { return M::GetAnnotationMerged("Depo", "3:4"); },
         "The annotation created offline in content named Depo at location 3:4 was merged with an annotation in the "
         "online case.",
         "", ""},
        {"CustomPropertyData", [] { return M::GetInsertNewCustomPropertyData("Memo", "Status"); },
         "Data for the 'Status' property in 'Memo' successfully replicated to the network.", "", ""},
        {"CustomPropertyEntry", [] { return M::GetInsertNewCustomPropertyEntry("Colours", "Red"); },
         "Data 'Red' for the editable list 'Colours' successfully replicated to the network.", "", ""},
        {"AddedFullText", [] { return M::GetAddedFullTextSource(1, 2); },
         "A Full-Text Source for one Key Fact was replicated to the network.", "", ""},
        {"DeleteContent", [] { return M::GetDeleteContent(21, 8); }, "Deleted Key Fact [8].", "", ""},
        {"DeleteAnnotation", [] { return M::GetDeleteAnnotation(19, "Brief", "2", 12, 57); },
         "The annotation in Pleading named 'Brief' at location 2 successfully deleted in the online case.", ids, ""},
        {"DeleteFullText", [] { return M::GetDeleteFullTextSrc(1, 2); }, "The Full-Text Source was deleted.", "", ""},
        {"AlreadyFoundOnline", [] { return M::GetAlreadyFoundOnline(17, "Hot", 12, "{G}", " (2)"); },
         "The offline Issue (2) named 'Hot' exists in the online case. Skipping import.",
         "  << OldId: 12 GUID: {G} Additional:  (2) >>", ""},
        {"AlreadyFoundOnlineIds", [] { return M::GetAlreadyFoundOnlineMsgWithContentID(33, 12, "Tag", "Memo", 3, 4); },
         "The Smart Tag named 'Tag' for the Document named 'Memo' exists in the online case. Skipping import.",
         "  << OldPrimeId: 3 OldSecondId: 4  >>", ""},
        {"UpdateNotFoundOnlineGuid", [] { return M::GetUpdateNotFoundOnlineGuid(30, "Plan", 5, "{G}"); },
         "The updated Outline named 'Plan' does not exist in the online case. Someone working online may have deleted "
         "it.Skipping import of the Outline.",
         "  << OldId: 5 >>  << GUID: {G} >>", ""},
        {"ContentLocked", [] { return M::GetContentLocked(12, "Memo", 5); },
         "The Document named 'Memo' is currently locked by another user. ", "  << OldID: 5 >>", ""},
        {"Discard", [] { return M::GetDiscardCustomPropertyData("Memo", "Status"); },
         "Data for the 'Status' property in 'Memo' is being discarded because of a conflict.", "", ""},
        {"MergeIncomplete", [] { return M::GetAnnotMergeIncomplete("Depo", "3:4", M::eQuickMark); },
         "The quick mark in content named Depo at location 3:4 could not be completely merged with a quick mark in "
         "the destination case.",
         "", ""},
        {"SmartTagMerge", [] { return M::FailedToMergeSmartTag(1, 2, 3, 4, 22, "Ann"); },
         "A smart tag could not be merged with an existing smart tag in a Character named 'Ann'.",
         "  << Smart Tag/Content OffId: 1/3 OnId: 2/4 >>", ""},
        {"AddList", [] { return M::GetRepInfoAddList(12); },
         "Unable to tell if any Documents were added while working offline.", "", ""},
        {"SaveAnnotation", [] { return M::GetUnableToSaveAnnotation(0, "Depo", "4", 9); },
         "The annotation at page 4 in the Transcript 'Depo' could not be saved; it is most likely that an online user "
         "has deleted the annotated Transcript in the online case.",
         "  << OldAnnoID: 9 >>", ""},
        {"SaveFullText", [] { return M::GetUnableToSaveFullTextSrc(1, 2); },
         "The Full-Text Source could not be saved; an online user may have deleted the Key Fact or the Full-Text "
         "Source content.",
         "", ""},
        {"UpdateContent", [] { return M::GetUnableToUpdateContent(12, "Memo"); },
         "Content [Document: Memo] could not be updated; most likely an online user has deleted the Memo.", "", ""},
        {"WordIndex", [] { return M::GetUnableToUpdateWordIndex(12, 7); },
         "Unable to update the word index for the Document with id 7 in the online case.", "  << NewId: 7 >>", ""},
        {"Group", [] { return M::GetGroupUnableToUpdate("{G}"); },
         "Unable to update content group membership: GUID id: {G}", "", ""},
        {"DeleteNamed", [] { return M::GetUnableToDeleteContent(12, "Memo", 7); },
         "Unable to delete the Document named 'Memo' from the online case.", "  << OldId: 7 >>", ""},
        {"DeleteNoName", [] { return M::GetUnableDeleteContentMsgNoName(12, 7); },
         "Unable to delete Document from online case.", "  << OldID: 7 >>", ""},
        {"DeleteFullText2", [] { return M::GetUnableToDeleteFullTextSrc(1, 2); },
         "The Full-Text Source could not be deleted; most likely an online user has already deleted it.", "", ""},
        {"CopyFile", [] { return M::GetUnableToCopyFile(12, "/off/a.pdf", "/on/a.pdf", "x"); },
         "Unable to replicate a Document back to the online case.\r\nThe offline location of the Document is:\r\n"
         "/off/a.pdf\r\nThe server name and location of the Document online is:\r\n/on/a.pdf",
         "", ""},
        {"AnnoKeyFactSpec", [] { return M::GetFailAnnoKeyFactAssociationSpec("Meeting", "Memo", "3"); },
         "A key fact [Meeting] could not be associated with an annotation in content named [Memo] at location [3]; it "
         "is most likely that an online user has deleted the source.",
         "", ""},
        {"KeyFactAnno", [] { return M::GetFailKeyFactAnnoAssociation("Memo", "Unknown"); },
         "Key Facts could not be associated with an annotation in content named Memo at location Unknown.", "", ""},
        {"AnnotKeyFact", [] { return M::GetFailAnnotKeyFactAssociation("Meeting"); },
         "Annotations could not be associated with a key fact [Meeting].", "", ""},
        {"SmartTagAssociation", [] { return M::GetFailSmartTagAssociationSepc(1, 2, 3, 4, 12, "Memo"); },
         "A smart tag could not be associated with a Document named 'Memo'; it is most likely that an online user has "
         "deleted the Document or character associated with this smart tag.",
         "  << Smart Tag/Content OffId: 1/3 OnId: 2/4 >>", ""},
        // A name is data: a format sign in it is shown as it stands.
        {"NameIsData", [] { return M::GetInsertNewContent(12, "100%s %d", 12, 57); },
         "New Document named '100%s %d' successfully replicated to the network.", ids, ""},
    };
    for (int level : {1, 2, 3}) {
        StoreLevel(level);
        // Stops the test when the level did not take effect, for instance because StoreLevel
        // failed. The comparisons below would otherwise report many wrong texts for one cause.
        ASSERT_EQ(level, CReplicateMsgs::ReplicationVerbosityLevel());
        for (const SCase& c : cases) {
            // The parts add up. GetUpdatedContentGuid gives "'Memo' successfully replicated to the
            // network." at level 1, adds "  << Document OldId: 12 NewId: 57 >>" at level 2 and "
            // << {G} >>" at level 3.
            std::string expected = c.text;
            if (level >= 2)
                expected += c.details;
            if (level >= 3)
                expected += c.guid;
            // EXPECT lets the remaining cases run after a mismatch. The name and level are printed
            // because all cases share this one line.
            EXPECT_EQ(expected, c.build().str()) << c.name << " at level " << level;
        }
    }
    // The ids always reach the log, at the details' level.
    home->sink->Clear();
    // At level 1 the returned text leaves the ids out, so finding them in the log shows that
    // logging doesn't depend on the level. The sink had to be emptied first: the loop built the
    // same messages, and the counts below expect exactly one line.
    StoreLevel(1);
    CReplicateMsgs::GetAlreadyFoundOnline(17, "Hot", 12, "{G}");
    // One call writes two lines, the ids as a warning and the text as a debug line, so each is
    // counted at its own log level.
    EXPECT_EQ(1, Lines("OldId: 12 GUID: {G}", CXLOG_WARN));
    EXPECT_EQ(1, Lines("The offline Issue named 'Hot'", CXLOG_DEBUG));
    CReplicateMsgs::GetUnableToSaveAnnotation(0, "Depo", "4", 9);
    EXPECT_EQ(1, Lines("OldAnnoID: 9", CXLOG_INFO));
    CReplicateMsgs::GetGroupUnableToUpdate("{G}");
    // Here the log line puts the function's name before the text; the returned message in the
    // table has no such prefix.
    EXPECT_EQ(1, Lines("CReplicateMsgs::GetGroupUnableToUpdate: Unable to update", CXLOG_ERROR));

    CString message, detail;
    // This one fills two strings instead of returning one. The detail starts with the whole short
    // message and adds a possible reason after it, which is why the expected value is built from
    // message.
    CReplicateMsgs::GetAnnotPrimeIssueChanged("Depo", "3:4", message, detail, CReplicateMsgs::eAnnotation);
    EXPECT_EQ("The annotation in content named Depo at location 3:4 may display with a different color.", message.str());
    EXPECT_EQ(message.str() + "\r\nA possible reason for the change:\r\nSomeone working online may have deleted the "
                              "existing issue which defined the previous color.",
              detail.str());
    // The number 9 gets the general word "annotation", the same label that eAnnotation and an
    // omitted type give in the messages above.
    EXPECT_EQ("annotation", CReplicateMsgs::GetAnnotTypeLabel(9).str());
}

// Covers which stored values are accepted, that a level is remembered once read, and what happens
// when no application key is set.
TEST_F(ReplicationMessages, StoredLevelsOutsideTheRangeAndNoApplication)
{
    for (int32_t stored : {7, -2, 0}) {
        StoreLevel(stored);
        // 0 is a valid level and is kept. A value outside the range falls back to 1 and is not
        // moved to the nearest bound: 7 does not become 3, and -2 does not become 0.
        EXPECT_EQ(stored == 0 ? 0 : 1, CReplicateMsgs::ReplicationVerbosityLevel()) << stored;
    }
    // Read once: a changed setting counts from the next start (here: the next reset).
    StoreLevel(2);
    EXPECT_EQ(2, CReplicateMsgs::ReplicationVerbosityLevel());
    // The value 3 stays in the registry while the key is cleared below. The answer 1 therefore
    // comes from the empty key and not from the stored setting.
    StoreLevel(3);
    CReplicateMsgs::SetApplicationProfileKey("");
    CReplicateMsgs::ResetReplicationVerbosityLevel();
    EXPECT_EQ(1, CReplicateMsgs::ReplicationVerbosityLevel());
    EXPECT_EQ(1, Lines("ReplicationVerbosityLevel - no app", CXLOG_ERROR));
    // The fallback is remembered like a level that was read: the second call gives 1 again without
    // a second error line, so the count below stays at one.
    EXPECT_EQ(1, CReplicateMsgs::ReplicationVerbosityLevel());
    EXPECT_EQ(1, Lines("ReplicationVerbosityLevel - no app", CXLOG_ERROR));
}

// Without a list, a failure goes to the log and the information methods do nothing. With a list,
// each report becomes an entry in it, and the information methods also return their text.
TEST_F(ReplicationMessages, ProcessMessagesWithAndWithoutAList)
{
    CKestrinDBProcMessages logOnly;
    home->sink->Clear();
    logOnly.AddReplicationFailure("The link failed.");
    // The log line joins the entry's type number, its message and its detail. The list version
    // further down holds the same three parts separately: 1, "Replication failure" and the text.
    EXPECT_EQ(1, Lines("1 Replication failure: The link failed.", CXLOG_DEBUG));
    CAnnotationData annotation;
    annotation.m_strComments = "Note";
    // The failure above has already been logged, so the test compares the line count before and
    // after instead of expecting an empty sink.
    const size_t before = home->sink->Lines().size();
    // The annotation itself is valid, so the empty result is due to the absent list alone.
    EXPECT_TRUE(logOnly.AddAnnotationInfo(4, &annotation, "t", ProcInfoMgmt::eWarning).IsEmpty());
    EXPECT_TRUE(logOnly.AddFullTextSourceInfo(1, 2, "t", ProcInfoMgmt::eWarning).IsEmpty());
    EXPECT_EQ(before, home->sink->Lines().size());

    // The messages object is given the list's address, so the list is declared first; locals are
    // destroyed in reverse order and the list outlives its user.
    ProcInfoMgmt::CCaseProcInfoMgr list;
    CKestrinDBProcMessages messages(&list);
    annotation.AddIssueName("Hot", 3);
    // An index past the end yields an empty name, and the "Issue Name: " line is still written.
    annotation.m_nPrimaryIssue = 5; // beyond the list of names
    EXPECT_EQ("Annotation Information\r\nID: 4\r\nComments: Note\r\nIssue Name: \r\n",
              messages.AddAnnotationInfo(4, &annotation, "Annotation", ProcInfoMgmt::eWarning).str());
    // m_nPrimaryIssue is a position in the list of names and not the number given with a name:
    // "Hot" was added with 3 and is found at 0.
    annotation.m_nPrimaryIssue = 0;
    EXPECT_EQ("Annotation Information\r\nID: 4\r\nComments: Note\r\nIssue Name: Hot\r\n",
              messages.AddAnnotationInfo(4, &annotation, "Annotation", ProcInfoMgmt::eWarning).str());
    // A null item gives an empty text and adds no entry, even when there is a list.
    EXPECT_TRUE(messages.AddDocumentInfo(nullptr, "t", ProcInfoMgmt::eWarning).IsEmpty());
    messages.AddReplicationFailure("The link failed.");
    // Two annotation reports and one failure; the null document added nothing. This must hold
    // before entries 0 and 2 are looked up.
    ASSERT_EQ(3u, list.Size());
    // FindEntry's result is cast to the detailed type to reach its fields. The cast gives null for
    // another type, so it is checked before use.
    const auto* entry = dynamic_cast<const ProcInfoMgmt::CDetailedProcessInformation*>(list.FindEntry(0));
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("Annotation", entry->GetMessage());
    // An entry added with eWarning reports type 2, while the replication failure below reports
    // type 1.
    EXPECT_EQ(2u, entry->GetType());
    const auto* failure = dynamic_cast<const ProcInfoMgmt::CDetailedProcessInformation*>(list.FindEntry(2));
    ASSERT_NE(nullptr, failure);
    EXPECT_EQ("Replication failure", failure->GetMessage());
    EXPECT_EQ(1u, failure->GetType());
    EXPECT_EQ("The link failed.", failure->GetDetail());
    // The arguments are the key fact id and then the item id, but the report prints the item
    // first: (5, 9) becomes Item ID 9 and Key Fact ID 5.
    EXPECT_EQ("Full-Text Source\r\nItem ID: 9\r\nKey Fact ID: 5\r\n",
              messages.AddFullTextSourceInfo(5, 9, "t", ProcInfoMgmt::eWarning).str());
}

// The issue report needs both an issue and a list; it prints the name as given and the two flags
// as Yes or No.
TEST_F(ReplicationMessages, IssueReportsItsNameAndFlags)
{
    CIssueData issue;
    // A percent sign at the end would be lost or garbled if the name were ever used as a format
    // string.
    issue.m_strName = "Damages 100%";
    CKestrinDBProcMessages logOnly;
    home->sink->Clear();
    EXPECT_TRUE(logOnly.AddIssueInfo(&issue, "t", ProcInfoMgmt::eWarning).IsEmpty());
    // The information methods don't fall back to the log as a failure report does: without a list,
    // nothing is written at all.
    EXPECT_TRUE(home->sink->Lines().empty());

    ProcInfoMgmt::CCaseProcInfoMgr list;
    CKestrinDBProcMessages messages(&list);
    EXPECT_TRUE(messages.AddIssueInfo(nullptr, "t", ProcInfoMgmt::eWarning).IsEmpty());
    // A new CIssueData is expected to be active and not a quick mark, as neither flag has been set
    // here.
    EXPECT_EQ("Issue Information\r\nIssue Name: Damages 100%\r\nActive: Yes\r\nQuickMark: No\r\n",
              messages.AddIssueInfo(&issue, "Issue", ProcInfoMgmt::eWarning).str());
    // Both flags are turned round together, so Yes/No becomes No/Yes and a report that ignored
    // either flag would fail.
    issue.m_bActive = false;
    issue.m_bQuickMark = true;
    EXPECT_EQ("Issue Information\r\nIssue Name: Damages 100%\r\nActive: No\r\nQuickMark: Yes\r\n",
              messages.AddIssueInfo(&issue, "Issue", ProcInfoMgmt::eWarning).str());
    // One entry for each call with an issue; the call with null left none.
    ASSERT_EQ(2u, list.Size());
    const auto* entry = dynamic_cast<const ProcInfoMgmt::CDetailedProcessInformation*>(list.FindEntry(0));
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("Issue", entry->GetMessage());
    EXPECT_EQ(2u, entry->GetType());
}

// Checks three more report types with percent signs in names, titles and values, with empty dates,
// and with null items.
TEST_F(ReplicationMessages, KeyFactCharacterAndCustomPropertyReports)
{
    // Names that look like formats stay text.
    CKeyFactInfo keyFact;
    keyFact.SetTitle("Meeting %s at 100%");
    COleDateTime none;
    // In MFC a default COleDateTime is a valid date, 30 December 1899. The null status has to be
    // set for the report to print nothing after "Start Date: ".
    none.SetStatus(COleDateTime::null);
    keyFact.SetStartDate(none);
    keyFact.SetEndDate(none);
    CCharacterBasicInfo character;
    character.SetFirstName("Ann");
    character.SetLastName("O'Hara %n");
    character.WorkContact().m_strStreetAddress = "1 Main St";
    character.WorkContact().m_strCity = "Springfield";
    character.WorkContact().m_strStateProvince = "IL";
    character.WorkContact().m_strPostalCode = "62701";
    character.WorkContact().m_strPhone = "555-0100";
    character.WorkContact().m_strCell = "555-0199";
    // Only the home contact has this city, so it would stand out if the report took its address
    // from the wrong contact.
    character.HomeContact().m_strCity = "Elsewhere";
    // The report shows the first number as the Item ID, 12, and the second as the Custom Property
    // ID, 3.
    CCustPropItem property(12, 3, CustPropTypes::eText);
    property.SetStringData("50% off %d");

    CKestrinDBProcMessages logOnly;
    home->sink->Clear();
    EXPECT_TRUE(logOnly.AddKeyFactInfo(&keyFact, "t", ProcInfoMgmt::eWarning).IsEmpty());
    EXPECT_TRUE(logOnly.AddCharacterInfo(&character, "t", ProcInfoMgmt::eWarning).IsEmpty());
    EXPECT_TRUE(logOnly.AddCustomPropertyInfo(&property, "Doc", "Status", "t", ProcInfoMgmt::eWarning).IsEmpty());
    EXPECT_TRUE(home->sink->Lines().empty());

    ProcInfoMgmt::CCaseProcInfoMgr list;
    CKestrinDBProcMessages messages(&list);
    // The second argument doesn't appear in the returned report. It becomes the entry's message,
    // which is checked below with its "%s" intact.
    EXPECT_EQ("Key Fact Information\r\nTitle: Meeting %s at 100%\r\nStart Date: \r\nEnd Date: \r\n",
              messages.AddKeyFactInfo(&keyFact, "Key fact %s", ProcInfoMgmt::eWarning).str());
    // The time 14:30 is dropped and the date is printed as month, day and year with leading zeros:
    // 5 March 2024 gives 03/05/2024.
    keyFact.SetStartDate(COleDateTime(2024, 3, 5, 14, 30, 0));
    keyFact.SetEndDate(COleDateTime(2024, 12, 31, 0, 0, 0));
    EXPECT_EQ("Key Fact Information\r\nTitle: Meeting %s at 100%\r\nStart Date: 03/05/2024\r\n"
              "End Date: 12/31/2024\r\n",
              messages.AddKeyFactInfo(&keyFact, "Key fact", ProcInfoMgmt::eWarning).str());
    // The work address and phones; the home contact is not shown.
    EXPECT_EQ("Character Information\r\nName: O'Hara %n, Ann\r\nAddress: 1 Main St\r\nSpringfield, IL 62701\r\n"
              "Phone: 555-0100\r\nCell: 555-0199\r\n",
              messages.AddCharacterInfo(&character, "Character", ProcInfoMgmt::eError).str());
    // The content and property names come from the arguments and only the ids and the value from
    // the item. Each of the three texts holds a percent sign, so each is tested as plain text.
    EXPECT_EQ("Custom Property Information\r\nItem ID: 12\r\nCustom Property ID: 3\r\nContent: Exhibit %s\r\n"
              "Property Name: Status %x\r\nValue: 50% off %d\r\n",
              messages.AddCustomPropertyInfo(&property, "Exhibit %s", "Status %x", "Property", ProcInfoMgmt::eWarning)
                  .str());
    EXPECT_TRUE(messages.AddKeyFactInfo(nullptr, "t", ProcInfoMgmt::eWarning).IsEmpty());
    EXPECT_TRUE(messages.AddCharacterInfo(nullptr, "t", ProcInfoMgmt::eWarning).IsEmpty());
    EXPECT_TRUE(messages.AddCustomPropertyInfo(nullptr, "Doc", "Status", "t", ProcInfoMgmt::eWarning).IsEmpty());
    // Two key facts, one character and one custom property; the three null calls added nothing.
    ASSERT_EQ(4u, list.Size());
    const auto* first = dynamic_cast<const ProcInfoMgmt::CDetailedProcessInformation*>(list.FindEntry(0));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ("Key fact %s", first->GetMessage());
    EXPECT_EQ(2u, first->GetType());
    // The entry keeps the text as it was when it was added: the dates are still empty here, though
    // the key fact was given new ones afterwards.
    EXPECT_EQ("Key Fact Information\r\nTitle: Meeting %s at 100%\r\nStart Date: \r\nEnd Date: \r\n",
              first->GetDetail());
    const auto* character3 = dynamic_cast<const ProcInfoMgmt::CDetailedProcessInformation*>(list.FindEntry(2));
    ASSERT_NE(nullptr, character3);
    EXPECT_EQ("Character", character3->GetMessage());
    // The character was reported with eError, which reads back as 1, against 2 for eWarning.
    EXPECT_EQ(1u, character3->GetType());
}
