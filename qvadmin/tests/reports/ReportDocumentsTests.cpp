// The report documents against golden files (each also parsed back and shown through its
// display style sheet), their escaping, the file writes that replace a report only whole, the
// case-list export and the report browser's decisions: save filter, save by type, layout.
// TAVREL_UPDATE_GOLDEN=1 rewrites the golden files from what the builders make.
#include "fileutil/files/ChooserFolder.h"
#include "fileutil/xml/XMLDoc.h"
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "foundation/files/ShellFolders.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/registry/tests/TempHome.h"
#include "qvadmin/base/Util.h"
#include "qvadmin/reports/CBrowserDlgLogic.h"
#include "qvadmin/reports/CHtmlUtils.h"
#include "qvadmin/reports/ReportDocuments.h"
#include "qvadmin/reports/ReportFiles.h"
#include "repositorydb/model/QvdbException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using QVFC::LDate;
using QVFC::LIdent;
using QVFC::LString;

namespace {

// Golden files and style sheets are read from the source tree, so the tests do not depend on an
// installed copy.
const std::string kGolden = std::string(TAVREL_SOURCE_ROOT) + "/qvadmin/tests/golden/reports/";
const std::string kSheets = std::string(TAVREL_SOURCE_ROOT) + "/qvadmin/reports/xsl/";

// Local calendar fields, so the formatted texts do not depend on the time zone.
LDate At(int year, int month, int day, int hour, int minute, int second)
{
    // The constructor takes years since 1900 and months from 0: At(2026, 3, 5, ...) passes 126, 2
    // and 5.
    return LDate(year - 1900, month - 1, day, hour, minute, second);
}

void WriteText(const std::string& path, const std::string& text)
{
    // Binary mode keeps line ends as given. The stream is a temporary that closes at the end of
    // the statement, so the file can be read right after.
    std::ofstream(path, std::ios::binary) << text;
}

// The text against its golden file; the text parses as XML and its display sheet shows it.
void ExpectGolden(const std::string& text, const std::string& name, const std::string& sheet)
{
    const std::string golden = kGolden + name;
    // In update mode the file is written before the comparison, which then passes; the parse and
    // the transform below still check the new text.
    if (std::getenv("TAVREL_UPDATE_GOLDEN"))
        WriteText(golden, text);
    EXPECT_EQ(ReadTestFile(golden), text) << name;

    TempHome home;
    // The transform reads a file, so the text is written to a temporary home first.
    const std::string xmlPath = home.File("report.xml");
    WriteText(xmlPath, text);
    XMLDoc xml(3, true);
    // A failed assertion leaves only this helper; the calling test goes on with its own checks.
    ASSERT_TRUE(xml.Load(xmlPath.c_str())) << name << " is not well-formed";
    std::string error;
    ASSERT_TRUE(ReportFiles::Transform(xmlPath, kSheets + sheet + ".xsl", home.File("page.html"), "Test", error))
        << error;
    // Searched without the closing bracket, so attributes on the element do not matter.
    EXPECT_NE(std::string::npos, ReadTestFile(home.File("page.html")).find("<html")) << name;
}

// The texts of the elements the path selects in the text.
std::vector<std::string> Select(const std::string& text, const char* xpath)
{
    XMLDoc doc(3, true);
    // Parsing undoes escaping and CDATA sections, so callers compare against the plain text a
    // reader would see.
    EXPECT_TRUE(doc.loadXML(text.c_str()));
    std::vector<std::string> out;
    IXMLDOMNodeListPtr nodes = XMLDoc::SelectNodes(doc.GetDocumentElement(), xpath);
    // The list is tested on each round, so a null one gives an empty result.
    for (long i = 0; nodes && i < nodes->length(); ++i)
        out.push_back(XMLDoc::GetNodeText(nodes->item(i)).str());
    return out;
}

// Sets just the id and the display name; the user lists of the case report are checked by name.
QVDB::SUserEntryEx User(int id, const std::string& name)
{
    QVDB::SUserEntryEx user;
    user.m_ident = LIdent(id);
    user.m_strDisplayName = name;
    return user;
}

// The report's user folder under a temporary home, for one test.
class ReportFolder : public ::testing::Test {
protected:
    // Sends the user data folder to the temporary home, so the tests write no reports into the
    // real one.
    void SetUp() override
    {
        ::setenv("XDG_DATA_HOME", m_home.File("data").c_str(), 1);
        // Must follow setenv, because the folder paths are worked out from the environment and
        // kept.
        QVFC::InitShellFolderPaths();
    }
    // Undoes the redirection before the temporary home goes away with the fixture.
    void TearDown() override
    {
        ::unsetenv("XDG_DATA_HOME");
        // Without this the next tests would keep the paths of the removed home.
        QVFC::InitShellFolderPaths();
    }
    TempHome m_home;
};

// Puts markup characters, quotes, a CDATA end and a percent sign into one name, so each way of
// writing text is tried at once.
const char* const kAwkward = "Tom <&> \"Jerry\" ]]> 100%";

} // namespace

TEST(ReportEscaping, EscapesMarkupAndSplitsSectionEnds)
{
    // The text is taken as plain, so an existing "&lt;" has its ampersand escaped again. Both
    // kinds of quotes stay as they are.
    EXPECT_EQ("a &amp;lt; &lt;b&gt; 'q' \"d\"", CHtmlUtils::EscapeText("a &lt; <b> 'q' \"d\""));
    EXPECT_EQ("<![CDATA[]]>", CHtmlUtils::WrapCData(""));
    // Each "]]>" is cut after its brackets: the first section holds "x]]", the second ">y]]" and
    // the third ">", so no section contains an end mark of its own.
    EXPECT_EQ("<![CDATA[x]]]]><![CDATA[>y]]]]><![CDATA[>]]>", CHtmlUtils::WrapCData("x]]>y]]>"));
    // The split section reads back as the text.
    EXPECT_EQ(std::vector<std::string>{"x]]>y]]>"},
              Select("<a>" + CHtmlUtils::WrapCData("x]]>y]]>") + "</a>", "/a"));
}

// One managed case takes the member lookup through its four outcomes, and then a second report
// leaves the members out.
TEST(CaseReportDocument, ManagedCaseWithGroupsMembersAndAwkwardNames)
{
    QVDB::SCaseEntry entry;
    entry.m_strName = "Smith & Sons <2020>";
    CaseReportViewXML::QuarrelMultimap groups;
    // Each id selects one outcome of the lookup below: 1 gives two names, 2 succeeds with none, 3
    // returns false and 4 throws.
    for (auto [id, name] : {std::pair{1, "Litigation"}, {2, "Empty"}, {3, "Gone"}, {4, "Broken"}}) {
        QVDB::SQuarrelEntry group;
        group.m_ident = LIdent(id);
        group.m_strName = name;
        groups.emplace(group.m_ident, group);
    }
    CaseReportViewXML::UserMultimap users, offline, open;
    // Tom has the lower id but sorts after Alice by name. The user list expected below starts with
    // him, so the document keeps the order of the map.
    users.emplace(LIdent(1), User(1, kAwkward));
    users.emplace(LIdent(2), User(2, "Alice Archer"));
    offline.emplace(LIdent(2), User(2, "Alice Archer"));
    open.emplace(LIdent(1), User(1, kAwkward));
    const std::vector<LString> categories = {"Privileged", "50% done"};
    auto members = [](const LIdent& group, std::vector<std::string>& names) {
        if (group == LIdent(1))
            names = {"Alice Archer", "Paul <P>"};
        // Nothing in the test catches this, so AddCase has to handle it and still finish the
        // report.
        if (group == LIdent(4))
            throw QVDB::Exception(QVDB::Exception::eSystem, "test", 1, 2, "lost");
        return !(group == LIdent(3));
    };

    CaseReportViewXML report;
    // The header goes first because the text is built up in call order.
    report.WriteHeader(false);
    report.AddCase(entry, groups, users, offline, open, categories, members);
    ExpectGolden(report.Text(), "CaseReport-managed.xml", "CaseReport");
    // Read back through the parser, the awkward name must be exactly the one put in.
    EXPECT_EQ((std::vector<std::string>{kAwkward, "Alice Archer"}), Select(report.Text(), "/CASE/USER"));
    EXPECT_EQ(std::vector<std::string>{"Smith & Sons <2020>"}, Select(report.Text(), "/CASE/CASENAME"));

    // Without the group members every group ends right behind its name.
    CaseReportViewXML plain;
    // Set before AddCase, which reads it while writing the groups.
    plain.m_bShowGroupUsers = false;
    plain.AddCase(entry, groups, users, offline, open, categories, members);
    EXPECT_EQ(std::string::npos, plain.Text().find("GROUPUSER"));
    // The closing tag directly behind the name shows that no empty member element is left either.
    EXPECT_NE(std::string::npos, plain.Text().find("<GROUPNAME>Litigation</GROUPNAME></GROUP>"));
}

// An unmanaged case replaces its groups and users by one placeholder each, but keeps its offline
// and open lists.
TEST(CaseReportDocument, UnmanagedCaseHasOneGroupAndOneUserButItsOtherLists)
{
    QVDB::SCaseEntry entry;
    entry.m_strName = "Open Matter";
    // Bit 2 decides even when another bit is set with it.
    entry.m_nState = 2 | 8;
    CaseReportViewXML::QuarrelMultimap groups;
    QVDB::SQuarrelEntry group;
    group.m_ident = LIdent(1);
    // The name would show up in the golden comparison if the real list were written.
    group.m_strName = "Never shown";
    groups.emplace(group.m_ident, group);
    CaseReportViewXML::UserMultimap users, offline, open;
    users.emplace(LIdent(1), User(1, "Never shown"));
    offline.emplace(LIdent(3), User(3, "Xena Fixed"));
    open.emplace(LIdent(4), User(4, "Paul Pending"));
    CaseReportViewXML report;
    report.WriteHeader(false);
    // The last argument is left empty, since no group's members are looked up for an unmanaged
    // case.
    report.AddCase(entry, groups, users, offline, open, {"No custom categories are defined for this case."}, {});
    ExpectGolden(report.Text(), "CaseReport-unmanaged.xml", "CaseReport");
    EXPECT_EQ(std::vector<std::string>{"[All Groups have access]"}, Select(report.Text(), "/CASE/GROUP/GROUPNAME"));
    EXPECT_EQ(std::vector<std::string>{"[All Users have access]"}, Select(report.Text(), "/CASE/USER"));
    // The offline user comes from the data, next to the placeholders.
    EXPECT_EQ(std::vector<std::string>{"Xena Fixed"}, Select(report.Text(), "/CASE/OLUSER"));
}

// With a null document there is no case to fetch, so AddCase adds nothing after the header and
// must not fail.
TEST(CaseReportDocument, WithoutADocumentOnlyTheHeaderIsWritten)
{
    CaseReportViewXML report;
    report.WriteHeader(false);
    report.AddCase(nullptr, LIdent(1));
    EXPECT_EQ("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<?xml-stylesheet type=\"text/xsl\" href=\"CaseReport.xsl\"?>",
              report.Text());
}

// Covers how rows are gathered into cases and how the state chooses between a text and the lease
// date.
TEST(OfflineReportDocument, GroupsFollowRowOrderAndStatesPickTheDateText)
{
    auto row = [](int caseId, const char* caseName, const char* user, int state, bool expired) {
        QVDB::SOfflineCaseEntry r;
        r.m_case = LIdent(caseId);
        r.m_strCaseName = caseName;
        r.m_strUserName = user;
        // Markup in the first name and an ampersand in the last check the escaping of both.
        r.m_strFirstName = "First <" + std::string(user) + ">";
        r.m_strLastName = "Last & Co";
        r.m_nState = state;
        r.m_bExpired = expired;
        r.m_leaseDate = At(2026, 3, 5, 14, 7, 0);
        return r;
    };
    COfflineCaseReportViewXML report;
    // The states give online for 0x300, offline for 0x100 and plain replicating for 0x80. The
    // expired row with 0x200 alone shows its lease date.
    report.Build({row(1, "Alpha", "ann", 0x300, false), row(1, "Alpha", "bob", 0x100, false),
                  row(2, "Beta <B>", "cid", 0x80, false), row(1, "Alpha", "dan", 0x200, true)});
    ExpectGolden(report.Text(), "OfflineCaseReport.xml", "OfflineCaseReport");
    // Only neighbouring rows share a case: the first two Alpha rows form one element, and the
    // fourth row, coming after Beta, starts another.
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta <B>", "Alpha"}), Select(report.Text(), "/CASES/CASE/CASENAME"));
    EXPECT_EQ((std::vector<std::string>{"Replicating online now", "Replicating offline now", "Replicating now",
                                        "Mar 05, 2026 2:07PM"}),
              Select(report.Text(), "//Date"));
    // The numbers follow the same rows: 1 for online, 2 for both offline and plain replicating,
    // and 0 where the date is shown.
    EXPECT_EQ((std::vector<std::string>{"1", "2", "2", "0"}), Select(report.Text(), "//Replicating"));
}

// Audit rows bring some texts already wrapped in CDATA and others plain; the builder must treat
// each in its own way.
TEST(AuditReportDocument, PeriodOnceThenEveryRowWithWrappedNamesAsReceived)
{
    auto row = [](const char* event, const char* item, const char* user, LDate when) {
        QVDB::SAdminAuditEntry r;
        r.m_modified = when;
        // Each row carries the first and last date of the whole period, but the report states the
        // period only once.
        r.m_first = At(2025, 1, 2, 8, 0, 0);
        r.m_last = At(2026, 11, 30, 23, 5, 0);
        r.m_strEvent = event;
        // Item, affected and case names arrive wrapped and go through as they are. Event and user
        // names are plain, so the builder escapes them: "Ada & Admin" must come back whole.
        r.m_strModified = CHtmlUtils::WrapCData(item);
        r.m_strAffected = "<![CDATA[none]]>";
        // An end mark inside the name makes a split section, which has to pass through unchanged
        // and read back as one text.
        r.m_strCaseName = CHtmlUtils::WrapCData("Case ]]> 9");
        r.m_strUserName = user;
        return r;
    };
    AuditCaseReportViewXML report;
    report.Build({row("User Added", "a <b>", "Ada & Admin", At(2026, 11, 30, 23, 5, 0)),
                  row("Case Deleted", "100%", "Ada", At(2025, 1, 2, 8, 0, 0))});
    ExpectGolden(report.Text(), "AuditReport.xml", "AuditReport");
    EXPECT_EQ((std::vector<std::string>{"a <b>", "100%"}), Select(report.Text(), "//Itemmodified"));
    EXPECT_EQ((std::vector<std::string>{"Case ]]> 9", "Case ]]> 9"}), Select(report.Text(), "//Casename"));
    EXPECT_EQ((std::vector<std::string>{"Ada & Admin", "Ada"}), Select(report.Text(), "//Username"));
    // Times use the 12-hour clock without a leading zero: 23:05 becomes 11:05PM and 08:00 becomes
    // 8:00AM.
    EXPECT_EQ((std::vector<std::string>{"11:05PM", "8:00AM"}), Select(report.Text(), "//Time"));
}

TEST(UserTrackingReportDocument, Durations)
{
    // The day part appears from 86400 seconds on and takes a plural from two days. 86400 + 3661 is
    // one day and 3661 seconds, which is 01:01:01, and a negative span counts as zero.
    const std::pair<int64_t, const char*> cases[] = {
        {86400, "1 day + 00:00:00"}, {86400 + 3661, "1 day + 01:01:01"}, {2 * 86400, "2 days + 00:00:00"},
        {59, "00:00:59"},           {0, "00:00:00"},                    {-3600, "00:00:00"},
        {86399, "23:59:59"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(text, CUserTrackingReportViewXML::Duration(seconds)) << seconds;
}

// The same three rows are grouped once by user and once by case.
TEST(UserTrackingReportDocument, ByUserAndByCase)
{
    auto row = [](int user, int caseId, const char* userName, const char* caseName, LDate opened, int64_t closed,
                  int auditFlags, int caseFlags) {
        QVDB::SUserTrackingReport r;
        r.m_nUserId = user;
        r.m_nCaseId = caseId;
        r.m_strUser = CHtmlUtils::WrapCData(userName);
        r.m_strCase = CHtmlUtils::WrapCData(caseName);
        r.m_caseOpened = opened;
        // The closing time is given as seconds after the opening; 0 stands for a session without
        // one and becomes the date -1.
        r.m_caseClosed = closed > 0 ? LDate(opened.GetTime() + closed) : LDate(int64_t(-1));
        r.m_nAuditFlags = auditFlags;
        r.m_nAuditCaseFlags = caseFlags;
        r.m_strClientApplication = "Viewer <7>";
        r.m_strClientMachine = "PC&1";
        return r;
    };
    const LDate opened = At(2026, 6, 1, 9, 30, 15);
    // The first row closes after a day, an hour, a minute and a second. The second has no closing
    // time and is ongoing; the third has none either, but audit flag 0x40 makes it expired.
    const std::vector<QVDB::SUserTrackingReport> rows = {
        row(1, 10, "Ann A (ann)", "Alpha", opened, 86400 + 3661, 0, 0),
        row(1, 11, "Ann A (ann)", "Beta", opened, 0, 0, 2 | 4),
        row(2, 10, "bob (Deleted)", "Alpha", opened, 0, 0x40, 2)};
    CUserTrackingReportViewXML byUser;
    byUser.Build(rows, true);
    ExpectGolden(byUser.Text(), "UserTrackingReport-byuser.xml", "UserTrackingReport");
    EXPECT_EQ((std::vector<std::string>{"Ann A (ann)", "bob (Deleted)"}), Select(byUser.Text(), "/Users/User/UserName/Name"));
    EXPECT_EQ((std::vector<std::string>{"1 day + 01:01:01", "Ongoing", "Expired"}), Select(byUser.Text(), "//Duration"));
    // 1 June 09:30:15 plus 90061 seconds is 2 June 10:31:16, hence 06/02/2026. Of the open
    // sessions, the ongoing one shows N/A and the expired one Unknown.
    EXPECT_EQ((std::vector<std::string>{"06/02/2026", "N/A", "Unknown"}), Select(byUser.Text(), "//LogoutDate"));
    // Case flag 2 means unmanaged, and 4 added to it makes it offline; no flag is managed.
    EXPECT_EQ((std::vector<std::string>{"Managed", "Unmanaged (Offline)", "Unmanaged"}), Select(byUser.Text(), "//CaseType"));
    EXPECT_EQ((std::vector<std::string>{"Viewer <7>", "Viewer <7>", "Viewer <7>"}), Select(byUser.Text(), "//Application"));

    CUserTrackingReportViewXML byCase;
    // The rows are passed as 0, 2, 1 so that the two Alpha rows stand together for the grouping by
    // case.
    byCase.Build({rows[0], rows[2], rows[1]}, false);
    ExpectGolden(byCase.Text(), "UserTrackingReport-bycase.xml", "UserTrackingReport");
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta"}), Select(byCase.Text(), "/Cases/Case/CaseName/Name"));
    // The second case is Beta, which has a single session.
    EXPECT_EQ((std::vector<std::string>{"09:30:15 AM"}), Select(byCase.Text(), "/Cases/Case[2]/User/LoginTime"));
}

// Gives the entries out of order, with two of the same name, and checks sorting, wrapping and line
// ends.
TEST(CaseListDocument, SortedByteWiseWithWrappedTextsAndCarriageReturnsRemoved)
{
    auto entry = [](const char* name, const char* location, const char* client, const char* comment) {
        QVDB::SCaseEntry e;
        e.m_strName = name;
        e.m_strLocation = location;
        e.m_strClientRef = client;
        e.m_strComment = comment;
        return e;
    };
    CaseListExportXML list;
    list.Build({entry("beta", "/b", "", "two\r\nlines"), entry("Beta", "/z", "CM-1", ""),
                entry("Beta", "/a", "CM-2", "x ]]> y"), entry("alpha <&>", "", "", "")});
    ExpectGolden(list.Text(), "CaseList.xml", "CaseList");
    // Capitals come before small letters in byte order, so both Beta entries precede "alpha", and
    // "beta" is last.
    EXPECT_EQ((std::vector<std::string>{"Beta", "Beta", "alpha <&>", "beta"}), Select(list.Text(), "//Casename"));
    // Entries of the same name are ordered by location: "/a" comes before "/z" although it was
    // given after it.
    EXPECT_EQ((std::vector<std::string>{"/a", "/z", "", "/b"}), Select(list.Text(), "//Location"));
    // The carriage return is gone but the line feed stays, and the end mark inside a comment
    // survives the wrapping.
    EXPECT_EQ((std::vector<std::string>{"x ]]> y", "", "", "two\nlines"}), Select(list.Text(), "//Casecomments"));
    // An empty comment gives an empty element, without a CDATA section in it.
    EXPECT_NE(std::string::npos, list.Text().find("<Casecomments></Casecomments>"));
}

// Writes over an earlier report, then fails on purpose, and looks at what each attempt leaves on
// disk.
TEST_F(ReportFolder, ReportFileIsReplacedWholeOrLeftAsItWas)
{
    const std::string path = Util::GetUserPath("AuditReport", "xml");
    // The earlier content must be gone completely after a successful write.
    WriteText(path, "earlier run");
    AuditCaseReportViewXML report;
    report.Build({});
    ASSERT_TRUE(report.WriteFile(path));
    EXPECT_FALSE(report.WriteFailed());
    std::string expected = report.Text();
    std::string crlf;
    for (char c : expected) {
        // The file has a carriage return before each line feed while Text has bare line feeds, so
        // the expected bytes are built from Text here.
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    EXPECT_EQ(crlf, ReadTestFile(path));

    // A folder that does not exist: nothing is written and the failure is known.
    EXPECT_FALSE(report.WriteFile(m_home.File("no-such-folder/AuditReport.xml")));
    // The failure is also kept in the report, so a caller can ask for it after WriteFile has
    // returned.
    EXPECT_TRUE(report.WriteFailed());
    // No temporary file is left beside the report.
    int files = 0;
    // Counts regular files next to the report; just the report itself may remain.
    for (const auto& item : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
        files += item.is_regular_file() ? 1 : 0;
    EXPECT_EQ(1, files);
}

// Exports one written list through each known sheet, then tries a type that has none.
TEST_F(ReportFolder, CaseListExportThroughItsSheetsAndAnUnknownType)
{
    // Takes the place of the real message boxes, so the test can check that none was shown.
    uitest::CScriptedUIServices ui;
    auto sink = std::make_shared<CCXMemorySink>();
    // Log lines go to memory from here on, so the message about the unknown type can be read back.
    CCXLogger::InitLoggerWithSink(sink);
    CaseListExportXML list;
    QVDB::SCaseEntry e;
    e.m_strName = "Case \"One\"";
    e.m_strLocation = "/cases/one";
    e.m_strComment = "first\r\nsecond";
    list.Build({e});
    const std::string xml = Util::GetUserPath("CaseList", "xml");
    // The list has to be on disk first, because SaveAs works from the XML file and not from the
    // object.
    ASSERT_TRUE(list.WriteFile(xml));

    std::string error;
    ASSERT_TRUE(list.SaveAs(xml, m_home.File("cases.csv"), CaseListExportXML::eCsv, error)) << error;
    // Quotes inside a value are doubled and every value is quoted, the empty one included. Rows
    // end with a carriage return and a line feed, while the break inside the comment is a line
    // feed alone.
    EXPECT_EQ("Case Name,Location,Client-Matter,Comments\r\n\"Case \"\"One\"\"\",\"/cases/one\",\"\",\"first\nsecond\"\r\n",
              ReadTestFile(m_home.File("cases.csv")));
    ASSERT_TRUE(list.SaveAs(xml, m_home.File("cases.txt"), CaseListExportXML::eText, error)) << error;
    EXPECT_NE(std::string::npos, ReadTestFile(m_home.File("cases.txt")).find("Case Name: Case \"One\"\r\n"));

    // Type 3 has no sheet: the unimplemented section is logged and the box has no detail.
    EXPECT_FALSE(list.DoSave(nullptr, m_home.File("x.csv"), 3));
    EXPECT_TRUE(ui.CallsOf("MessageBox").empty()); // without a document nothing is written or shown
    CaseListExportXML other;
    // A marker: an unknown type must leave the error text untouched, which is how the caller ends
    // up without a detail.
    error = "kept";
    EXPECT_FALSE(other.SaveAs(xml, m_home.File("x.csv"), 3, error));
    EXPECT_EQ("kept", error);
    const auto texts = sink->Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
        // The text is matched only up to the line number, so the check does not depend on where
        // the log call stands.
        return t.find("UNIMPLEMENTED CODE section.\nFile: ExportList\nLine: ") != std::string::npos;
    }));
    EXPECT_FALSE(std::filesystem::exists(m_home.File("x.csv")));
    // Ends the logger set up above, so later tests do not write into this sink.
    CCXLogger::Destroy();
}

// Checks the save filter, the step from filter index to type, and the titles and file names
// derived from the report.
TEST(ReportBrowserLogic, SaveFilterTitlesAndIndexes)
{
    // This form ends with a bar, and the RTF entry has spaces around the bar before its pattern;
    // both are part of the expected text.
    EXPECT_EQ("CSV File (*.csv)|*.csv|XML File (*.xml)|*.xml|HTML File (*.html)|*.html|Rich Text File(*.rtf) | *.rtf |",
              CAdminRptSaveAsFilter::GetFilter(true));
    EXPECT_EQ("CSV File (*.csv)|*.csv|XML File (*.xml)|*.xml|HTML File (*.html)|*.html|",
              CAdminRptSaveAsFilter::GetFilter(false));
    // The wildcard form is the same list without the closing bar and without the spaces around the
    // RTF pattern's bar.
    EXPECT_EQ("CSV File (*.csv)|*.csv|XML File (*.xml)|*.xml|HTML File (*.html)|*.html|Rich Text File(*.rtf)|*.rtf",
              CAdminRptSaveAsFilter::ToWildcard(CAdminRptSaveAsFilter::GetFilter(true)));
    EXPECT_EQ("CSV File (*.csv)|*.csv|XML File (*.xml)|*.xml|HTML File (*.html)|*.html",
              CAdminRptSaveAsFilter::ToWildcard(CAdminRptSaveAsFilter::GetFilter(false)));

    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink);
    // The filter lists CSV, XML, HTML and RTF, but the types are numbered 2, 3, 4 and 1, so an
    // index must not be used as a type. Anything outside 1 to 4 gives 0.
    const std::pair<int, int> indexes[] = {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {5, 0}, {0, 0}};
    for (const auto& [index, type] : indexes)
        EXPECT_EQ(type, CAdminRptSaveAsFilter::FilterIndexToType(index)) << index;
    const auto texts = sink->Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("Invalid Index: 5\t", 0) == 0; }));
    CCXLogger::Destroy();

    const CBrowserDlgLogic caseReport("CaseReport", 0), audit("AuditReport", 1), tracking("UserTrackingReport", 2);
    // The case report is for viewing only and offers no save; the other two do.
    EXPECT_FALSE(caseReport.ShowsSave());
    EXPECT_TRUE(audit.ShowsSave());
    EXPECT_TRUE(tracking.ShowsSave());
    // The default name is the save title with the date as year, month and day, so the names sort
    // by date.
    EXPECT_EQ("User Tracking Report 2026-03-01", tracking.DefaultFileName(At(2026, 3, 1, 12, 0, 0)));
    EXPECT_EQ("Audit Report 2025-12-31", audit.DefaultFileName(At(2025, 12, 31, 0, 0, 0)));
    // Print to File starts in the last folder a chooser used, not the working folder.
    {
        TempHome home;
        // Remembers a file, but only its folder is used: the report's own name is put in that
        // folder.
        ChooserFolder::Remember(home.File("chosen.html"));
        EXPECT_EQ(home.File("Audit Report 2025-12-31.pdf"), audit.PrintFilePath(At(2025, 12, 31, 0, 0, 0)));
        // Without a remembered folder the path falls back to the chooser's default folder.
        ChooserFolder::Forget();
        EXPECT_EQ(ChooserFolder::DefaultFolder() + "/Report 2025-12-31.pdf",
                  caseReport.PrintFilePath(At(2025, 12, 31, 0, 0, 0)));
    }
    // The case report has only this general title, which is also why its print file is named
    // "Report".
    EXPECT_EQ("Report", caseReport.SaveTitle());
    // The window takes the page's title; without one, the save title.
    const std::pair<const char*, const char*> titles[] = {
        {"<html><head><title>Case Permissions Report</title></head></html>", "Case Permissions Report"},
        {"<title>\n  Smith &amp; Jones &lt;A&gt; </title>", "Smith & Jones <A>"},
        {"<title>  </title>", "Report"},
        {"<title>cut short", "Report"},
        {"", "Report"},
    };
    // Entities in the title are decoded and blanks around it are trimmed. A blank, unfinished or
    // missing title falls back to the save title.
    for (const auto& [html, title] : titles)
        EXPECT_EQ(title, caseReport.WindowTitle(html)) << html;
    EXPECT_EQ("Audit Report", audit.WindowTitle(""));
    // The user-tracking report offers no RTF.
    EXPECT_EQ(CAdminRptSaveAsFilter::GetFilter(false), tracking.SaveFilter());
    EXPECT_EQ(CAdminRptSaveAsFilter::GetFilter(true), audit.SaveFilter());
}

// Fixes the positions for a 600 by 400 client area with three button sizes.
TEST(ReportBrowserLogic, ResizeArithmetic)
{
    using R = CBrowserDlgLogic::SRect;
    const CBrowserDlgLogic::SLayout layout = CBrowserDlgLogic::Layout(600, 400, R{0, 0, 80, 28}, R{0, 0, 70, 26},
                                                                      R{0, 0, 75, 27});
    // Print sits 12 from the right and the bottom: 600 - 12 - 80 = 508 and 400 - 12 - 28 = 360.
    EXPECT_EQ((R{508, 360, 80, 28}), layout.print);
    // Save stands 6 left of Print: 508 - 6 - 70 = 432. Each button is placed from the bottom by
    // its own height, so 400 - 12 - 26 = 362.
    EXPECT_EQ((R{432, 362, 70, 26}), layout.save);
    EXPECT_EQ((R{12, 361, 75, 27}), layout.cancel);
    // The view is 18 narrower than the client area and ends 5 above Print: 5 + 350 = 355.
    EXPECT_EQ((R{7, 5, 582, 350}), layout.browser);
    // Buttons taller than the room the view leaves them push its bottom up.
    const CBrowserDlgLogic::SLayout tall = CBrowserDlgLogic::Layout(600, 400, R{0, 0, 80, 40}, R{0, 0, 70, 26},
                                                                    R{0, 0, 75, 27});
    // With a height of 40, Print starts at 400 - 12 - 40 = 348, and the view ends 5 above it, at
    // 343.
    EXPECT_EQ((R{508, 348, 80, 40}), tall.print);
    EXPECT_EQ((R{7, 5, 582, 338}), tall.browser);
    EXPECT_LT(tall.browser.y + tall.browser.height, tall.print.y);
}

// ClientSizeFor is the reverse of Layout: the size it gives, put back through Layout, must yield a
// view as large as the page.
TEST(ReportBrowserLogic, StartSizeGivesTheViewThePageAndTheButtonsTheirRow)
{
    using R = CBrowserDlgLogic::SRect;
    // (page, buttons) -> client size; Layout of that size gives the view the page.
    struct SCase {
        int pageWidth, pageHeight;
        R print, save, cancel;
        R client;
    };
    // In the first row the width is 816 + 18 = 834 and the height 5 + 1056 + 5 + 28 + 12 = 1106.
    // In the last, the buttons need 12 + 130 + 12 + 110 + 6 + 120 + 12 = 402, more than the page's
    // 218.
    const SCase cases[] = {
        {816, 1056, R{0, 0, 80, 28}, R{0, 0, 70, 26}, R{0, 0, 75, 27}, R{0, 0, 834, 1106}},
        {816, 600, R{0, 0, 120, 44}, R{0, 0, 110, 44}, R{0, 0, 130, 44}, R{0, 0, 834, 666}},
        // Buttons wider than the page: the row sets the width.
        {200, 100, R{0, 0, 120, 30}, R{0, 0, 110, 30}, R{0, 0, 130, 30}, R{0, 0, 402, 152}},
    };
    for (const SCase& c : cases) {
        const R client = CBrowserDlgLogic::ClientSizeFor(c.pageWidth, c.pageHeight, c.print, c.save, c.cancel);
        EXPECT_EQ(c.client, client) << c.pageWidth << "x" << c.pageHeight;
        const CBrowserDlgLogic::SLayout layout = CBrowserDlgLogic::Layout(client.width, client.height, c.print, c.save, c.cancel);
        // When the buttons set the width, the view grows with it: 402 - 18 = 384 for a page of
        // 200.
        EXPECT_EQ(std::max(c.pageWidth, client.width - 18), layout.browser.width);
        EXPECT_EQ(c.pageHeight, layout.browser.height);
        // In the last row the gap is exactly met: Cancel ends at 142 and Save starts at 154.
        EXPECT_LE(layout.cancel.x + layout.cancel.width + 12, layout.save.x) << "the buttons apart";
    }
}

// Ranges come counted from 0 with both ends included and leave counted from 1: {0, 2} becomes
// "1-3", and {4, 4} the single page "5".
TEST(ReportBrowserLogic, PageRangesGoToThePrinterCountedFromOne)
{
    using Ranges = std::vector<std::pair<int, int>>;
    const std::pair<Ranges, std::string> cases[] = {
        {{}, ""},
        {{{0, 0}}, "1"},
        {{{0, 2}, {4, 4}, {9, 11}}, "1-3,5,10-12"},
        {{{3, 1}, {-1, 2}, {6, 7}}, "7-8"}, // backwards and before the first page left out
    };
    // An empty list gives an empty option, which is not the same as naming a page.
    for (const auto& [ranges, option] : cases)
        EXPECT_EQ(option, CBrowserDlgLogic::PageRangesOption(ranges));
}

// Saves one written report under each filter index and checks the target after successes and
// failures alike.
TEST_F(ReportFolder, BrowserSavesByTypeAndKeepsTheTargetOnFailure)
{
    auto sink = std::make_shared<CCXMemorySink>();
    CCXLogger::InitLoggerWithSink(sink);
    CUserTrackingReportViewXML report;
    QVDB::SUserTrackingReport row;
    row.m_nUserId = 1;
    row.m_strUser = "<![CDATA[Ann]]>";
    // A comma and quotes in the case name make the CSV quoting visible.
    row.m_strCase = "<![CDATA[Alpha, \"the\" case]]>";
    row.m_caseOpened = At(2026, 6, 1, 9, 0, 0);
    row.m_caseClosed = At(2026, 6, 1, 9, 0, 59);
    report.Build({row}, true);
    // The browser object holds only the report's name and number, so the file must be written
    // before it can render or save anything.
    ASSERT_TRUE(report.WriteFile(Util::GetUserPath("UserTrackingReport", "xml")));
    const CBrowserDlgLogic browser("UserTrackingReport", 2);

    std::string html;
    ASSERT_TRUE(browser.RenderPage(html));
    EXPECT_NE(std::string::npos, html.find("Alpha, \"the\" case"));

    // XML: the report's bytes, over an existing file.
    const std::string target = m_home.File("saved.xml");
    WriteText(target, "an older, longer file that must go entirely");
    // Index 2 is XML. SaveByIndex returns the message to show, so an empty string means success.
    EXPECT_EQ("", browser.SaveByIndex(target, 2));
    EXPECT_EQ(ReadTestFile(browser.ReportPath()), ReadTestFile(target));

    EXPECT_EQ("", browser.SaveByIndex(m_home.File("saved.csv"), 1));
    // The comma stays inside the quoted value and the inner quotes are doubled, so the row keeps
    // its columns.
    EXPECT_NE(std::string::npos, ReadTestFile(m_home.File("saved.csv")).find("\"Ann\",\"Alpha, \"\"the\"\" case\",\"06/01/2026\""));
    EXPECT_EQ("", browser.SaveByIndex(m_home.File("saved.html"), 3));
    // Saving as HTML must give the same page that the browser shows.
    EXPECT_EQ(html, ReadTestFile(m_home.File("saved.html")));

    // There is no RTF sheet of this report: the save fails and the chosen file stays.
    const std::string rtf = m_home.File("saved.rtf");
    WriteText(rtf, "keep me");
    std::string error;
    // SaveAs takes the type, while SaveByIndex takes the filter position, which is 4 for the same
    // format.
    EXPECT_FALSE(browser.SaveAs(rtf, CAdminRptSaveAsFilter::eRtf, error));
    EXPECT_EQ("Failed to open the xsl document: " + ReportFiles::StyleSheetPath("UserTrackingReport", "-rtf"), error);
    // The earlier content survives, so the target is not opened for writing before the transform
    // has succeeded.
    EXPECT_EQ("keep me", ReadTestFile(rtf));
    EXPECT_EQ(std::string(CBrowserDlgLogic::kSaveFailed) + error, browser.SaveByIndex(rtf, 4));

    // Index 5: logged, then the unimplemented type with an empty detail.
    EXPECT_EQ(CBrowserDlgLogic::kSaveFailed, browser.SaveByIndex(rtf, 5));
    const auto texts = sink->Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const std::string& t) { return t.rfind("Invalid Index: 5", 0) == 0; }));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& t) {
        return t.find("UNIMPLEMENTED CODE section.\nFile: BrowserView") != std::string::npos;
    }));
    // The sink has been read, so the logger can be taken down for the next test.
    CCXLogger::Destroy();
}

// The audit report does have an RTF sheet; this checks that values cannot break the format's own
// syntax.
TEST_F(ReportFolder, AuditRichTextEscapesItsValues)
{
    QVDB::SAdminAuditEntry row;
    // Braces open and close groups in RTF and the backslash starts a control word, so all three
    // need a backslash in front.
    row.m_strEvent = "Edit {x} \\y";
    row.m_strModified = row.m_strAffected = row.m_strCaseName = "<![CDATA[none]]>";
    row.m_strUserName = "Ada";
    AuditCaseReportViewXML report;
    report.Build({row});
    ASSERT_TRUE(report.WriteFile(Util::GetUserPath("AuditReport", "xml")));
    // Filter index 4 selects RTF, and the empty result means that the file was written.
    EXPECT_EQ("", CBrowserDlgLogic("AuditReport", 1).SaveByIndex(m_home.File("a.rtf"), 4));
    const std::string rtf = ReadTestFile(m_home.File("a.rtf"));
    EXPECT_EQ(0u, rtf.rfind("{\\rtf1", 0));
    // In the file each brace has one backslash before it and the single backslash has become two;
    // the \par behind it is the sheet's own paragraph mark.
    EXPECT_NE(std::string::npos, rtf.find("Edit \\{x\\} \\\\y\\par"));
    // The last byte closes the group opened at the start, so nothing follows the document.
    EXPECT_EQ('}', rtf.back());
}
